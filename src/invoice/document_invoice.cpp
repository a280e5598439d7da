/*
 * issueDocumentInvoice takes a number through takeInvoiceNumber and writes it, with the buyer's
 * fields, into the header row. It then saves through saveRecordSets, with the register row and the
 * hand-over run on the same connection. voidInvoiceLocally clears the header fields with a guarded
 * update before voiding the number and deleting the register row. Each works inside one
 * Transaction, turns a DbError into a Refusal and reaches commit only when nothing refused.
 */
#include "document_invoice.h"

#include "invoice/invoice_books.h"
#include "documents/invoice_register.h"
#include "platform/dates.h"

namespace orbel {

std::variant<QString, Refusal> issueDocumentInvoice(const Db &db, RecordSet &header, const InvoiceIssue &issue)
{
    const int h = header.current();
    // Refuses when there is no current row or the row is new and unsaved.
    if (h < 0 || header.isNew(h)) return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("沒有可以存檔的單據!")};
    const QString type = header.text(h, QStringLiteral("stock_type"));
    const QString no = header.text(h, QStringLiteral("stock_no"));
    const QString date = header.text(h, QStringLiteral("stock_date"));
    // Only the time of now goes into stock_invtime; stock_invdate takes the document's own date.
    const QDateTime now = issue.now.isValid() ? issue.now : QDateTime::currentDateTime();
    MaybeRefusal refusal;
    QString number;
    try {
        Transaction tx(db);
        const InvoiceRequest request{issue.comp, parseDate(date), header.text(h, QStringLiteral("stock_store")),
                                     issue.kind, type, no, date};
        const auto taken = takeInvoiceNumber(db, request);
        // A refusal from the number book returns before commit, with no header field changed yet.
        if (const auto *r = std::get_if<Refusal>(&taken)) return *r;
        number = std::get<QString>(taken);
        header.setValue(h, QStringLiteral("stock_ivno"), number);
        header.setValue(h, QStringLiteral("stock_invdate"), date);
        header.setValue(h, QStringLiteral("stock_invtime"), now.time().toString(QStringLiteral("hh:mm:ss")));
        header.setValue(h, QStringLiteral("stock_invtype1"), issue.kind);
        if (issue.choice) {
            header.setValue(h, QStringLiteral("inv_love"), issue.choice->donation);
            header.setValue(h, QStringLiteral("inv_code"), issue.choice->carrierNo);
            header.setValue(h, QStringLiteral("inv_code1"), issue.choice->carrierType);
        }
        header.setValue(h, QStringLiteral("inv_rand"), issue.random);
        std::optional<WorkLogEntry> log;
        if (issue.writeLog) log = WorkLogEntry{issue.comp, no, date, type, QStringLiteral("存檔"), issue.userName};
        // The callback writes the register row first and then runs the hand-over, whose refusal
        // becomes the save's refusal.
        refusal = saveRecordSets(db, {&header}, log, [&](const Db &d) -> MaybeRefusal {
            writeInvoiceRegister(d, issue.comp, type, no, issue.loginStore);
            return issue.handOver ? issue.handOver(d) : std::nullopt;
        });
        // Commits only when the save and the hand-over both passed.
        if (!refusal) tx.commit();
    } catch (const DbError &e) {
        refusal = Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    if (refusal) return *refusal;
    return number;
}

MaybeRefusal voidInvoiceLocally(const Db &db, const QString &comp, const QString &stockType, const QString &stockNo,
                                const QString &number, const QString &kind)
{
    try {
        Transaction tx(db);
        const int cleared =
            db.exec(QStringLiteral("update stock_m set stock_ivno = '', stock_invdate = '', stock_invtype1 = '', inv_rand = '' "
                                   "where comp = ? and stock_type = ? and stock_no = ? and stock_ivno = ?"),
                    {comp, stockType, stockNo, number})
                .numRowsAffected();
        // The update also matches stock_ivno, so it clears exactly one row only while the document
        // still carries this number. Zero rows means the invoice was voided or changed elsewhere,
        // and the refusal comes before anything else is written.
        if (cleared != 1) return conflictRefusal();
        voidDocumentInvoice(db, comp, number, kind);
        deleteInvoiceRegister(db, comp, stockType, stockNo);
        tx.commit();
    } catch (const DbError &e) {
        return Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    return std::nullopt;
}

}  // namespace orbel
