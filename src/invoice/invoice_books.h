#pragma once
// The uniform-invoice numbers the tax office allots, kept one row per number
// (`inv_set`) per period, store, kind and invoicing company, and the one way
// a document takes the next free number.

#include "platform/database.h"
#include "platform/refusal.h"

#include <QDate>
#include <QSqlRecord>
#include <variant>
#include <vector>

namespace orbel {

inline const QString kInvoiceUnused = QStringLiteral("未使用");
inline const QString kInvoiceVoid = QStringLiteral("作廢");

// The two-month period a date falls in: the ROC year ("113") and the period's
// first month ("01", "03", ... "11").
struct InvoicePeriod {
    QString year;
    QString month;
    bool operator==(const InvoicePeriod &) const = default;
};
InvoicePeriod invoicePeriod(const QDate &date);
// "01-02" ... "11-12", as the period list shows them; the code is the first two characters.
QStringList invoicePeriodChoices();

// One book: the numbers of a period, kind, store and invoicing company.
struct InvoiceBook {
    QString comp;
    QString year, month;  // "113", "05"
    QString kind;         // inv_type: "二聯式", "三聯式", "電子發票"
    QString store;
    QString invComp;      // the invoicing company's code
};

// The book's numbers in order; none: "此月份尚未產生發票，請先設定發票!".
std::variant<std::vector<QSqlRecord>, Refusal> listInvoiceNumbers(const Db &db, const InvoiceBook &book);

// Adds count numbers from firstNumber (two letters and eight digits) to the
// book, in one transaction, passing over numbers the period already has in
// any store. Returns how many were added.
std::variant<int, Refusal> generateInvoiceNumbers(const Db &db, const InvoiceBook &book, const QString &firstNumber,
                                                  const QString &count);

// Deletes the unused numbers of the period, store and invoicing company (of
// every kind). Returns how many.
int clearUnusedInvoiceNumbers(const Db &db, const InvoiceBook &book);

// Voids an unused number of the book; used numbers are voided from their document.
MaybeRefusal voidUnusedInvoiceNumber(const Db &db, const InvoiceBook &book, const QString &number,
                                     const QDate &today = QDate::currentDate());

// What a document asks for its invoice.
struct InvoiceRequest {
    QString comp;
    QDate documentDate;  // chooses the period
    QString store;
    QString kind;        // the company's comp_invtype
    QString docKind;     // the document's stock_type, or "月結"
    QString docNo;
    QString issueDate;   // 'yyyy/mm/dd'
};

// Takes the lowest unused number of the document's period, store and kind
// and marks it used by the document. Runs on the caller's transaction (the
// document's save), in its own when none is open. Two workstations never get
// the same number: marking succeeds only while the number is still unused,
// otherwise the next one is taken. None left: "此月份無可用發票，請先設定發票!".
std::variant<QString, Refusal> takeInvoiceNumber(const Db &db, const InvoiceRequest &request);

// A document voids its own invoice: the number stays used up, marked void.
void voidDocumentInvoice(const Db &db, const QString &comp, const QString &number, const QString &kind);

}  // namespace orbel
