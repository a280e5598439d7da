#pragma once
// What a printed repair job slip (rep/service1.xml) shows: the jobs, one slip
// each, with their labour lines, spare parts and receipts, the company row
// with its letterhead picture, and the named values the template asks for.
// The windows turn these tables into report datasets.
//
//   RepairPrintSettings s = repairPrintSettings(session, rights.canSeeCost);
//   const RepairJobPrintData d = loadRepairJobPrint(db, session.comp, {jobNo}, s);

#include "platform/database.h"
#include "documents/slip_print_data.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace orbel {

struct Session;

namespace repairprint {
inline const QString Template = QStringLiteral("service1.xml");  // under rep/
inline const QString Jobs = QStringLiteral("service1");          // service_m rows
inline const QString Services = QStringLiteral("service2");      // service_item rows
inline const QString Company = QStringLiteral("service3");       // the company row
inline const QString Parts = QStringLiteral("service4");         // stock_item rows of type "維修"
inline const QString Receipts = QStringLiteral("service5");      // service_ar rows
// The slip's one table: labour, parts and receipts of every job in turn,
// each part opened by a title row and a caption row (see loadRepairJobPrint).
inline const QString Lines = QStringLiteral("service_lines");
inline const QString DefaultTitle = QStringLiteral("維修單");
}  // namespace repairprint

struct RepairPrintSettings {
    // Display masks: amounts (sfor1), unit prices (pfor1), quantities (qfor1).
    QString amountMask, priceMask, qtyMask;
    // The letterhead picture is <appDir>/<company>.1.jpg.
    QString appDir;
    QString title;             // the slip's heading; empty: "維修單"
    bool printAmounts = true;  // false: prices and amounts stay blank
    QString footer;            // printed under the totals
    bool seeCost = false;      // false: every cost column is blank
};
// The session's masks and program folder.
RepairPrintSettings repairPrintSettings(const Session &s, bool seeCost);

struct RepairJobPrintData {
    PrintTable jobs;      // service_m, by date then number
    PrintTable services;  // service_item of those jobs, by job and sn
    PrintTable company;   // the company row (one, blank when missing), plus
                          // letterhead (the picture's path, empty when there
                          // is none) and head_title / head_line (the name
                          // and address line, empty when the picture prints)
    PrintTable parts;     // stock_item, by job and stock_sn
    PrintTable receipts;  // service_ar, by job, date and sn
    // service_lines: ser_no, then on a title row `section` ("維修明細",
    // "零件明細", "收款明細"), on a caption row cap_sn, cap_a, cap_b, cap_c,
    // cap_q, cap_p, cap_s, cap_memo, and on a line line_sn, col_a, col_b,
    // col_c, item_q, item_ps, item_p, item_s, item_memo. A part with no line
    // of a job prints nothing, not even its title.
    PrintTable lines;
    // sfor1, pfor1, qfor1, title, smoney ("Y"/"N"), rep_foot, pichead ("1"
    // when the letterhead picture exists, else "0").
    QVariantMap variables;
};

// The company's jobs of the given numbers (unknown numbers are left out).
RepairJobPrintData loadRepairJobPrint(const Db &db, const QString &comp, const QStringList &jobNumbers,
                                      const RepairPrintSettings &settings);

// <appDir>/<company>.1.jpg when that file exists and the name stays inside
// the folder; empty otherwise.
QString repairLetterhead(const QString &appDir, const QString &comp);

}  // namespace orbel
