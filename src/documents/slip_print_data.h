#pragma once
// What a printed slip shows: the document's header and lines, the company
// row, the components of the current line's product and the named values the
// templates ask for. The window turns these into report datasets.

#include "platform/database.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace orbel {

// Dataset names the slip templates use.
namespace slipds {
inline const QString Header = QStringLiteral("stock_m");
inline const QString Lines = QStringLiteral("stock_item");
inline const QString Company = QStringLiteral("company");
inline const QString Bom = QStringLiteral("item_bom");
}  // namespace slipds

// Rows of one table; the columns are known also when there is no row, so a
// template's field names still check.
struct PrintTable {
    QStringList columns;
    std::vector<QSqlRecord> rows;
};

struct SlipPrintData {
    PrintTable header;   // the stock_m row
    PrintTable lines;    // its stock_item rows by stock_sn, plus net_p and net_s
    PrintTable company;  // the company row
    PrintTable bom;      // item_bom of the current line's product, by item_ano
    // title, sfor1 (amount mask), qfor1 (quantity mask), pfor1 (unit-price
    // mask); for the paper invoice also buyer_title, roc_year, roc_month,
    // roc_day and total_capital.
    QVariantMap variables;
};

// A line the document keeps outside its stock_item rows (a repair job's
// labour), printed after them so the invoice's lines add up to its total.
struct ExtraPrintLine {
    QString itemNo, name, unit;
    double qty = 0, price = 0, amount = 0;
};

// Reads the slip for printing. currentLine is the index of the line current in
// the window (-1: none). Without the see-cost right every cost column
// (item_cost of the lines and the components) is empty.
SlipPrintData loadSlipPrintData(const Db &db, const QString &comp, const QString &title, const QString &stockType,
                                const QString &stockNo, bool seeCost, int currentLine,
                                const std::vector<ExtraPrintLine> &extraLines = {});

// The display masks of the company's quantity (C001), unit-price (C002) and
// amount (C003) settings.
struct SlipMasks {
    QString qty, price, amount;
};
SlipMasks slipMasks(const Db &db, const QString &comp);

// The rows of a statement as a print table; with no rows, the columns the
// table has, so the template still finds its fields.
PrintTable printTableOf(const Db &db, const QString &table, const QString &sql, const QVariantList &values);

// Which template prints the slip: a receipt (company pos2 "收據") goes
// straight to the default printer, anything else to the preview.
struct SlipTemplate {
    QString fileName;  // under rep/
    bool printDirect = false;
};
SlipTemplate slipTemplateFor(const QString &pos2);

// The paper uniform invoice (三聯式).
inline const QString kPaperInvoiceTemplate = QStringLiteral("ainv1.xml");

// An amount in Chinese capital numerals as written on invoices and cheques:
// 1050 -> "壹仟零伍拾", 100000 -> "壹拾萬", 0 -> "零". Rounded to whole dollars
// first (halves away from zero); a negative amount starts with "負".
QString chineseCapitalAmount(double amount);

}  // namespace orbel
