#pragma once
// A new company and the rows it starts with: its administrator, its first
// store, the administrator's rights from the catalogue, the settings rows and
// the home currency.

#include "platform/database.h"
#include "platform/refusal.h"

#include <QString>

namespace orbel {

inline const QString kAdminUser = QStringLiteral("admin");
inline const QString kHeadStore = QStringLiteral("總公司");

// Codes go into every company column (10 characters) and into file names.
MaybeRefusal checkCompanyCode(const QString &comp);

struct NewCompany {
    QString comp;
    QString title;           // comp_title
    QString adminPassword;   // stored as a hash; may not be empty
};

// Creates the company row and its starting rows in one transaction.
MaybeRefusal createCompany(const Db &db, const NewCompany &c);

// The starting rows alone, for a company row that exists already; written on
// the caller's transaction. Rows of each kind are added only when the company
// has none of that kind. The company's own invoicing row is taken from its
// company row.
void createStartingRows(const Db &db, const QString &comp, const QString &adminPassword);

struct SettingRow {
    const char *sysno, *sysname, *sysval, *sysset1, *sysset2, *sysshow, *sysmemo;
};
// The 24 settings rows a new company gets, in their order.
const std::vector<SettingRow> &startingSettings();

}  // namespace orbel
