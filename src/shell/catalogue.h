#pragma once
// The program catalogue `sampleright`: one row per program, shipped with the
// program and copied into every database. It names each window's program,
// its menu item, and the rights a new user gets.

#include "platform/database.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace orbel {

struct CatalogueRow {
    QString mainitem, mainitem2, itemname, u_prog, u_progname;
    std::array<QString, 7> rights;  // u_view, u_add, u_delete, u_save, u_ptint, u_lock, u_cost
    QString class_name, form_name;
};

inline const std::array<const char *, 7> kRightColumns{"u_view", "u_add", "u_delete", "u_save", "u_ptint", "u_lock", "u_cost"};

// The rows shipped in data/sampleright.tsv.
const std::vector<CatalogueRow> &shippedCatalogue();
// Adds shipped rows the database lacks (by program code and window name); changes nothing else.
int syncCatalogue(const Db &db);
// The program name of a window (its bar caption); empty when unknown.
QString programName(const Db &db, const QString &windowName);

// Program codes that several windows share, each with their program names in
// catalogue order. Rights are kept per code, so those windows share them.
struct SharedProgramCode {
    QString code;
    QStringList names;
};
std::vector<SharedProgramCode> sharedProgramCodes(const Db &db);
// "共用權限: B04 車輛資料資料、維修資料設定; ..." or empty when no code is shared.
QString sharedProgramCodesNote(const std::vector<SharedProgramCode> &shared);

}  // namespace orbel
