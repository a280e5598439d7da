#pragma once
// Users of a company and their program rights, as the rights window keeps them.

#include "platform/database.h"
#include "platform/refusal.h"
#include "frame/record_set.h"

#include <QString>
#include <QStringList>
#include <array>

namespace orbel {

// The columns of the rights grid, in their order, with their captions.
struct RightColumn {
    const char *column;
    const char *caption;
};
const std::array<RightColumn, 7> &rightColumns();

// Loads a user's rights as the grid shows them (never the "000"/"001" rows);
// a search text keeps the programs whose name contains it.
void loadUserRights(RecordSet &rights, const Db &db, const QString &comp, const QString &userNo,
                    const QString &search = {}, bool byCodeOnly = false);

// Checks before a user is saved: number, name and store filled, number free.
MaybeRefusal checkUser(const Db &db, const QString &comp, const QString &userNo, const QString &userName,
                       const QString &store, bool isNew);

// "Y" <-> "N"; anything else stays as it is.
QString toggledRight(const QString &value);

// Adds to the grid every catalogue program given to users that the user does
// not have yet, with the catalogue's default rights. Returns how many.
int mergeCatalogueRights(RecordSet &rights, const Db &db, const QString &comp, const QString &userNo);

// Replaces the target's rights by the source's, in one transaction.
MaybeRefusal copyRights(const Db &db, const QString &comp, const QString &fromUser, const QString &toUser);

// Deletes a user and the user's rights in one transaction. The administrator
// and a company's last user are refused.
MaybeRefusal deleteUser(const Db &db, const QString &comp, const QString &userNo);

}  // namespace orbel
