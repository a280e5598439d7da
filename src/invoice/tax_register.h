#pragma once
// The tax register (`inv`): the sales and purchase invoices of a period,
// loaded from the documents or typed in, coded for the bimonthly business tax
// return and totalled with their signs. Dates here are ROC "yyy/mm/dd",
// three-digit years, so that text order is date order.

#include "masters/partners.h"  // SqlText
#include "platform/database.h"
#include "platform/refusal.h"
#include "frame/record_set.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <variant>

namespace orbel {

// Categories ("進/銷", inv_st).
namespace taxcat {
inline const QString Sale = QStringLiteral("銷");
inline const QString SaleReturn = QStringLiteral("銷退");
inline const QString Purchase = QStringLiteral("進");
inline const QString PurchaseReturn = QStringLiteral("進退");
inline const QString Summary = QStringLiteral("彙整");
inline const QString SaleCash = QStringLiteral("銷收銀");
inline const QString PurchaseCash = QStringLiteral("進收銀");
}  // namespace taxcat

// What the filters offer: "銷", "銷退", "進", "進退" (the first is the preset),
// and the kinds "二聯式", "三聯式".
QStringList taxCategoryChoices();
QStringList taxKindChoices();

// ---- ROC dates

// "2024/12/31" -> "113/12/31"; "" when the text is no date.
QString rocFromGregorian(const QString &date);
// Year + 1911: "113/12/31" -> "2024/12/31", "000/01/01" -> "1911/01/01";
// "" when the text is not of the shape.
QString gregorianFromRoc(const QString &roc);
// A typed ROC date padded: "88/6/30" -> "088/06/30"; text that is no date is
// returned unchanged.
QString paddedRocDate(const QString &text);

// The two-month filing period a day falls in, first and last day in ROC.
struct TaxPeriod {
    QString from, to;
    bool operator==(const TaxPeriod &) const = default;
};
TaxPeriod taxPeriodOf(const QDate &day);

// ---- codes

// The filing format code of a typed row: kind "三聯式"/"二聯式" with "進"
// 21/22, with "銷" 31/32, with "彙整" 27/26; "銷退" 33 and "進退" 23 of any
// kind; "" otherwise.
QString entryFormatCode(const QString &kind, const QString &category);
// The code of a row loaded from a document: by the document's invoice kind
// (三聯式/二聯式/電子發票) and the category, "進" 21/22/25 and "銷" 31/32/35;
// a return by its own kind whatever the category: 進貨退回 23/24/23,
// 銷貨退回 33/34/33.
QString documentFormatCode(const QString &invoiceKind, const QString &category, const QString &docKind);

// A document kind's category and attribute ("屬性", inv_it): 銷貨 and 維修
// 銷/銷貨, 銷貨退回 銷退/銷退, 進貨 進/進貨, 進貨退回 進退/進退.
struct TaxClass {
    QString category, attribute;
    bool operator==(const TaxClass &) const = default;
};
TaxClass taxClassOfDocument(const QString &docKind);
// The attribute of a typed row by its category: 進, 進收銀 進貨; 銷, 銷收銀
// 銷貨; 彙整 費用; 進退 進退; 銷退 銷退.
QString attributeOfCategory(const QString &category);
// The document kinds a category loads: 銷 銷貨 and 維修, 銷退 銷貨退回,
// 進 進貨, 進退 進貨退回; none for other categories.
QStringList documentKindsOf(const QString &category);

// ---- amounts: 5 % fixed, whole dollars, halves away from zero

struct TaxAmounts {
    double amount = 0, tax = 0, total = 0;
    bool operator==(const TaxAmounts &) const = default;
};
// Typing the amount: tax = amount x 5 %, total = amount + tax.
TaxAmounts amountsFromAmount(double amount);
// Typing the total: amount = total / 1.05, tax = total - amount.
TaxAmounts amountsFromTotal(double total);

// What editing a cell of a row sets besides: the amount or the total gives
// the other two; a date is padded. Other columns change nothing.
void taxRowEdited(RecordSet &rows, int row, const QString &column);

// Rows of "進" and "銷退" count against the others.
bool subtractsInTotals(const QString &category);
// The signed totals of every row of the set.
TaxAmounts taxTotals(const RecordSet &rows);

// ---- the list

struct TaxRegisterFilter {
    QString comp;
    QString from, to;  // ROC; empty: no bound
    QString kind;      // inv_type; empty: every kind
    QString category;  // the start of inv_st ("銷" lists 銷退 and 銷收銀 too); empty: all
};

// The register's key columns for a RecordSet.
QStringList taxRegisterKeys();  // comp, inv_sn
// The rows of the filter, by date and number.
SqlText taxRegisterQuery(const Db &db, const TaxRegisterFilter &f);
void loadTaxRegister(RecordSet &rows, const Db &db, const TaxRegisterFilter &f);
// Deletes the rows of the filter's period and kind whose category is the
// filter's own (not those the list shows beside it: clearing "銷" keeps 銷退
// and 銷收銀); returns how many.
int clearTaxRegister(const Db &db, const TaxRegisterFilter &f);

// ---- typed rows

// The next running number: one past the company's highest, and past any row
// of pending (a window's unsaved rows).
int nextTaxSn(const Db &db, const QString &comp, const RecordSet *pending = nullptr);
// "AB12345678" -> "AB12345679"; "" when the number is not two characters and
// eight digits, or has no next.
QString nextInvoiceNumber(const QString &number);
// A new row of the category and kind: running number, today's date, the
// attribute and format code, amounts 0; for "銷" the number after the last
// "銷" row of the kind (saved, or pending in rows).
QVariantMap newTaxRow(const Db &db, const RecordSet &rows, const QString &comp, const QString &kind,
                      const QString &category, const QDate &today);
// Before saving: rows without an invoice number go (saved ones are deleted by
// the save). Returns how many.
int dropRowsWithoutNumber(RecordSet &rows);
// The window's save: rows without a number dropped, the rest written in one
// transaction. When another workstation took the running number of a new
// row meanwhile, the new rows are numbered on from the company's highest and
// the save tried again.
MaybeRefusal saveTaxRegister(const Db &db, RecordSet &rows, const QString &comp);

// The running numbers are unique per company. Rows of older data without
// one, or sharing one with an earlier row of their company (by date and
// invoice number), get the company's next free numbers; run before that key
// is added.
void numberTaxRegisterRows(const Db &db);

// ---- loading from the documents

// Only 銷, 銷退, 進 and 進退 load: "類別只可以為銷或進" (box "資料錯誤").
MaybeRefusal checkLoadCategory(const QString &category);
// In one transaction: clears what the list shows (when clearFirst), then adds
// a row for each invoiced document of the category whose invoice date falls
// in the filter's dates and whose number the register has not yet under that
// category. Numbers run on from the company's highest (again from the new
// highest when another workstation took them meanwhile); amounts are the
// document's times its rate, whole dollars. Returns how many rows were added.
std::variant<int, Refusal> loadTaxRegisterFromDocuments(const Db &db, const TaxRegisterFilter &f, bool clearFirst);

}  // namespace orbel
