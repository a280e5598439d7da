#pragma once
// The settings of a printed slip kept per company and document word in table
// `report` (rep_memo the footer, set1 whether amounts print, set11 the
// heading), the jobs the slip printing dialog lists, and the file name its
// exports are written under.
//
//   RepairSlipSettings s = loadRepairSlipSettings(db, comp, repairslip::Word);
//   saveRepairSlipFooter(db, comp, repairslip::Word, footer, printAmounts);

#include "platform/database.h"
#include "platform/sql_text.h"

#include <QString>

namespace orbel {

namespace repairslip {
inline const QString Table = QStringLiteral("report");
inline const QString Word = QStringLiteral("維修");             // rep_type of the repair job slip
inline const QString DefaultHeading = QStringLiteral("維修單");  // what an empty heading prints
}  // namespace repairslip

struct RepairSlipSettings {
    QString footer;            // rep_memo
    bool printAmounts = true;  // set1: "-1" yes, "0" no; empty keeps the default
    QString title;             // set11, as saved (may be empty)
    bool stored = false;       // a row exists

    // The heading shown and printed: an empty one is "維修單".
    QString heading() const { return title.trimmed().isEmpty() ? repairslip::DefaultHeading : title; }
};

// The row of (comp, repType); the defaults when there is none. Throws DbError.
RepairSlipSettings loadRepairSlipSettings(const Db &db, const QString &comp, const QString &repType);

// "儲存": the footer and whether amounts print. The row is added when
// missing; another workstation saving at the same moment finds the one row.
// Throws DbError, nothing written then.
void saveRepairSlipFooter(const Db &db, const QString &comp, const QString &repType, const QString &footer,
                          bool printAmounts);
// "儲存設定": whether amounts print and the heading, the same way.
void saveRepairSlipHeading(const Db &db, const QString &comp, const QString &repType, bool printAmounts,
                           const QString &heading);

// The company's jobs within the numbers and dates given (an empty bound is
// open), by date then number.
SqlText repairSlipJobsQuery(const QString &comp, const QString &fromNo, const QString &toNo, const QString &fromDate,
                            const QString &toDate);

// The base name an export of the job is written under, inside its folder
// whatever the number holds: characters a file name may not hold (path
// separators among them) and dots become "_", so no ".." remains and the
// page number and extension stay the only dotted parts; an empty number
// gives "報表匯出".
QString slipExportBaseName(const QString &jobNo);

}  // namespace orbel
