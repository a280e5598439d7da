#pragma once
// Taking the money for a saved trade document at the counter: the clerk picks
// payment kinds, each booking the amount due or the amount tendered, and on
// finishing the rows replace the document's own payments, its money fields
// follow, and a document with nothing left outstanding is reviewed. Nothing
// of a visit reaches the database before finish().
//
//   auto opened = PaymentVisit::open(db, paymentContext(session), type, no);
//   if (auto *r = std::get_if<Refusal>(&opened)) ...;
//   PaymentVisit &v = std::get<PaymentVisit>(opened);
//   v.pickKind(QStringLiteral("現金"), QStringLiteral("1000"));
//   if (auto r = v.finish(db)) ...;

#include "documents/money_rows.h"
#include "platform/database.h"
#include "platform/refusal.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace orbel {

struct Session;

struct PaymentContext {
    QString comp;
    QString userName;       // acct_sale of new rows, stock_lock on review
    QString amountPattern;  // C003, "%.0f" ...
    QDate today;            // invalid: the clock
};
PaymentContext paymentContext(const Session &s);

// "現金", "刷卡", "匯款", then the company's mobile-payment kinds (catlog
// rows of cat_type 'mpay' by sn); a name listed already or empty is left out.
QStringList paymentKinds(const Db &db, const QString &comp);

// The messages of a visit.
Refusal unsavedDocumentPaymentRefusal();  // the document is not in the database
Refusal paymentAmountRefusal();           // the amount field is no number
Refusal paymentSignRefusal();             // the amount goes the other way than the amount due
Refusal settledPaymentRefusal();          // the document is reviewed: it takes no more payments

class PaymentVisit {
public:
    // Loads the document, its own payment rows (by acct_date, sn), the sum
    // settled on it so far and the payment kinds. The amount due is stock_ar
    // (an order's stock_total), rounded by the amount pattern. Refused when
    // the document is not saved.
    static std::variant<PaymentVisit, Refusal> open(const Db &db, const PaymentContext &context,
                                                    const QString &stockType, const QString &stockNo);

    const PaymentContext &context() const { return context_; }
    const QSqlRecord &document() const { return doc_; }
    QString stockType() const;
    QString stockNo() const;
    bool reviewed() const;  // as the document was when opened (or last finished)
    const QStringList &kinds() const { return kinds_; }
    const std::vector<OwnPayment> &rows() const { return rows_; }
    double settled() const { return settled_; }  // by receivable or payable settlement, rounded
    double due() const { return due_; }          // still to book; the amount field shows it

    // The amount field's text rewritten by the amount pattern ("1000.4" ->
    // "1000" with "%.0f"); empty counts as 0; nullopt when it is no number.
    std::optional<QString> rewriteAmount(const QString &typed) const;
    QString amountText(double amount) const;

    // Books a row of the kind: the amount typed, or the amount due when the
    // amount typed is larger (for a sale with the remark "收<typed>,找零<change>").
    // A row of 0 is not kept. Refused when the document is reviewed, when the
    // text is no number or when its sign differs from the amount due's.
    MaybeRefusal pickKind(const QString &kind, const QString &typedAmount);
    // Drops row i; the amount due becomes stock_acct less the rows left and
    // the settled sum.
    void deleteRow(int i);
    // Ignored on a reviewed document: nothing of it can be written.
    void setMemo(int i, const QString &memo);

    // Rows booked, dropped or changed since opening (or the last finish).
    bool hasUnsavedRows() const;

    // In one transaction, against the document as the database has it then:
    // the rows replace the document's own payments (sn "001".., with its
    // currency and rate), stock_re1/stock_re2/stock_re/stock_ar follow, and
    // when nothing is outstanding the document is reviewed (stock_lock,
    // stock_locktime) with the work-log row "審核". Refused, with nothing
    // written, when the document is gone, reviewed, or its amount or own
    // payments were changed by someone else since opening.
    MaybeRefusal finish(const Db &db);
    // Whether the last finish() reviewed the document.
    bool reviewedOnFinish() const { return reviewedOnFinish_; }

private:
    PaymentVisit() = default;
    QString today() const;
    double round(double v) const;

    PaymentContext context_;
    QSqlRecord doc_;
    QStringList kinds_;
    std::vector<OwnPayment> loaded_;  // as the database had them
    std::vector<OwnPayment> rows_;
    double settled_ = 0;
    double due_ = 0;
    bool reviewedOnFinish_ = false;
};

}  // namespace orbel
