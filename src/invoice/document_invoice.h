#pragma once
// A document's own uniform invoice: issuing it (the next number of its book,
// the header's invoice fields, the register row) and voiding it here (the
// number marked void, the fields cleared, the register row gone). Both write
// only what the invoice touches, so a reviewed document takes or loses its
// invoice without being unlocked, and each is one transaction.

#include "invoice/einvoice.h"
#include "platform/database.h"
#include "platform/refusal.h"
#include "frame/record_set.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <variant>

namespace orbel {

struct InvoiceIssue {
    QString comp;
    QString kind;        // the company's comp_invtype: the book's kind
    QString loginStore;  // the register row's inv_store
    QString userName;    // the work-log row
    QDateTime now;       // stock_invtime; invalid: the clock
    std::optional<BuyerChoice> choice;  // an electronic invoice's carrier or donation
    QString random;      // inv_rand, four digits
    // False when the issue runs inside a save that writes its own work-log
    // row: the action is logged once.
    bool writeLog = true;
    // Runs last on the issue's transaction, when the document holds its
    // number as saved: printing the paper invoice, or writing the electronic
    // invoice's files and starting the uploader. A refusal (or DbError)
    // undoes the whole issue: the number stays unused.
    std::function<MaybeRefusal(const Db &)> handOver;
};

// Issues the invoice of the saved document in header (its one stock_m row,
// no edits pending): takes the lowest unused number of the book of the
// document's period and store, and writes stock_ivno, stock_invdate (the
// document's date, as its save does), stock_invtime, stock_invtype1, the
// buyer's choice (inv_code, inv_code1, inv_love) and inv_rand, the register
// row and the work-log row "存檔"; then the hand-over. Returns the number.
// On refusal nothing is written; header may hold the refused values, so the
// caller shows the document again from the database.
std::variant<QString, Refusal> issueDocumentInvoice(const Db &db, RecordSet &header, const InvoiceIssue &issue);

// Voids the document's invoice here: the number is marked "作廢" in its book,
// the header's stock_ivno, stock_invdate, stock_invtype1 and inv_rand are
// cleared and the register rows removed. Refused, with nothing written, when
// the document no longer carries that number (voided or changed elsewhere).
MaybeRefusal voidInvoiceLocally(const Db &db, const QString &comp, const QString &stockType, const QString &stockNo,
                                const QString &number, const QString &kind);

}  // namespace orbel
