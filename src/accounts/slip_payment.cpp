/*
 * Takes a counter payment for one saved trade document, keeping the clerk's rows in memory until
 * finish writes them. open reads the document, its own payment rows, the sum settled on it by
 * settlements and the payment kinds; pickKind and deleteRow change only rows_ and due_. finish
 * checks the database's current document against doc_ and loaded_, replaces the own payments, and
 * reviews the document when its stock_ar is settled. loaded_ is the snapshot that both
 * hasUnsavedRows and finish's conflict check compare with, so it is replaced only after a commit.
 */
#include "slip_payment.h"

#include "documents/document_money.h"
#include "platform/dates.h"
#include "platform/numbers.h"
#include "frame/record_set.h"
#include "frame/session.h"
#include "documents/document_service.h"
#include "documents/document_types.h"

#include <cmath>

namespace orbel {

namespace {

const QString kCash = QStringLiteral("現金");

std::vector<QSqlRecord> readDocument(const Db &db, const QString &comp, const QString &type, const QString &no)
{
    return db.rows(QStringLiteral("select * from stock_m where comp = ? and stock_no = ? and stock_type = ?"),
                   {comp, no, type});
}

// Own payments are the acct_stock rows whose acct_type equals the document's type, which keeps
// settlement lines of other acct_types out. The acct_date, sn order keeps the sequence stable for
// samePayments.
std::vector<OwnPayment> readOwnPayments(const Db &db, const QString &comp, const QString &type, const QString &no)
{
    std::vector<OwnPayment> out;
    for (const QSqlRecord &r :
         db.rows(QStringLiteral("select * from acct_stock where comp = ? and stock_no = ? and stock_type = ? "
                                "and acct_type = ? order by acct_date, sn"),
                 {comp, no, type, type}))
        out.push_back({text(r, QStringLiteral("acct_date")), text(r, QStringLiteral("acct_sale")),
                       text(r, QStringLiteral("acct_retype")), r.value(QStringLiteral("stock_re")).toDouble(),
                       text(r, QStringLiteral("acct_memo"))});
    return out;
}

// Compares in order and field by field, with amounts compared exactly, so two equal rows in
// swapped positions count as different.
bool samePayments(const std::vector<OwnPayment> &a, const std::vector<OwnPayment> &b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].date != b[i].date || a[i].user != b[i].user || a[i].kind != b[i].kind ||
            a[i].amount != b[i].amount || a[i].memo != b[i].memo)
            return false;
    return true;
}

double amountOf(const QSqlRecord &doc, const char *column) { return doc.value(QString::fromLatin1(column)).toDouble(); }

}  // namespace

// today is left invalid, so the visit reads the date from the clock.
PaymentContext paymentContext(const Session &s) { return {s.comp, s.userName, s.amountPattern, {}}; }

QStringList paymentKinds(const Db &db, const QString &comp)
{
    // The three fixed kinds always come first; a catlog row named like one of them, or like an
    // earlier row, adds nothing.
    QStringList kinds{kCash, QStringLiteral("刷卡"), QStringLiteral("匯款")};
    for (const QSqlRecord &r :
         db.rows(QStringLiteral("select * from catlog where comp = ? and cat_type = 'mpay' order by sn"), {comp})) {
        const QString name = text(r, QStringLiteral("cat_name")).trimmed();
        if (!name.isEmpty() && !kinds.contains(name)) kinds << name;
    }
    return kinds;
}

Refusal unsavedDocumentPaymentRefusal() { return {QStringLiteral("資料錯誤"), QStringLiteral("單據尚未存檔，不能結帳付款!")}; }
Refusal paymentAmountRefusal() { return {QStringLiteral("資料錯誤"), QStringLiteral("金額輸入錯誤!")}; }
Refusal paymentSignRefusal() { return {QStringLiteral("資料錯誤"), QStringLiteral("金額正負需與應收金額相同!")}; }
Refusal settledPaymentRefusal() { return {QStringLiteral("注意"), QStringLiteral("此單據已經審核結清!")}; }

std::variant<PaymentVisit, Refusal> PaymentVisit::open(const Db &db, const PaymentContext &context,
                                                       const QString &stockType, const QString &stockNo)
{
    PaymentVisit v;
    v.context_ = context;
    try {
        const auto doc = readDocument(db, context.comp, stockType, stockNo);
        // A matching row with an empty number is refused all the same.
        if (doc.empty() || stockNo.isEmpty()) return unsavedDocumentPaymentRefusal();
        v.doc_ = doc.front();
        v.kinds_ = paymentKinds(db, context.comp);
        v.loaded_ = readOwnPayments(db, context.comp, stockType, stockNo);
        v.settled_ = v.round(documentPayments(db, context.comp, stockType, stockNo).settled);
    } catch (const DbError &e) {
        return Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    // rows_ starts equal to loaded_, so hasUnsavedRows is false until something changes.
    v.rows_ = v.loaded_;
    v.due_ = v.round(amountOf(v.doc_, stockType == doctype::Order ? "stock_total" : "stock_ar"));
    return v;
}

QString PaymentVisit::stockType() const { return text(doc_, QStringLiteral("stock_type")); }
QString PaymentVisit::stockNo() const { return text(doc_, QStringLiteral("stock_no")); }
bool PaymentVisit::reviewed() const { return isReviewed(text(doc_, QStringLiteral("stock_lock"))); }

QString PaymentVisit::today() const { return context_.today.isValid() ? dateText(context_.today) : todayText(); }
double PaymentVisit::round(double v) const { return roundByPattern(v, context_.amountPattern); }
QString PaymentVisit::amountText(double amount) const { return formatByPattern(amount, context_.amountPattern); }

std::optional<QString> PaymentVisit::rewriteAmount(const QString &typed) const
{
    if (typed.trimmed().isEmpty()) return amountText(0);
    const std::optional<double> v = parseNumber(typed);
    if (!v) return std::nullopt;
    return amountText(*v);
}

MaybeRefusal PaymentVisit::pickKind(const QString &kind, const QString &typedAmount)
{
    // reviewed() reads doc_, the document as it was at open or the last finish.
    if (reviewed()) return settledPaymentRefusal();
    double a = 0;
    // An empty field leaves a at 0, which books no row at all.
    if (!typedAmount.trimmed().isEmpty()) {
        const std::optional<double> v = parseNumber(typedAmount);
        if (!v) return paymentAmountRefusal();
        a = round(*v);
    }
    // For example, with due -300 a typed 200 is refused, while -500 passes the sign check.
    const double d = due_;
    // A payment against a refund (or the other way) would book the wrong direction.
    if (a != 0 && d != 0 && (a > 0) != (d > 0)) return paymentSignRefusal();

    OwnPayment p{today(), context_.userName, kind, a, QString()};
    // With due 800 and 1000 typed, the row books 800 and a sale gets the memo "收1000,找零200"; due
    // becomes 0. With due -300 and -500 typed, the row books -300.
    if (std::abs(a) > std::abs(d)) {
        p.amount = d;
        if (stockType() == doctype::Sale)
            p.memo = QStringLiteral("收") + amountText(a) + QStringLiteral(",找零") + amountText(a - d);
    }
    // This also covers a due of 0, where any typed amount is cut down to 0.
    if (p.amount == 0) return std::nullopt;
    rows_.push_back(p);
    due_ = round(d - p.amount);
    return std::nullopt;
}

void PaymentVisit::deleteRow(int i)
{
    if (i < 0 || i >= int(rows_.size())) return;
    rows_.erase(rows_.begin() + i);
    double own = 0;
    for (const OwnPayment &p : rows_) own += p.amount;
    // Recomputed from stock_acct rather than by adding the row back. For example, stock_acct 1000,
    // settled 200 and 300 in the remaining rows give 500. It reads stock_acct for orders too.
    due_ = round(amountOf(doc_, "stock_acct") - own - settled_);
}

void PaymentVisit::setMemo(int i, const QString &memo)
{
    if (reviewed() || i < 0 || i >= int(rows_.size())) return;
    rows_[size_t(i)].memo = memo;
}

// rows_ is compared with loaded_, so booking a row and then deleting it again counts as no change.
bool PaymentVisit::hasUnsavedRows() const { return !samePayments(rows_, loaded_); }

MaybeRefusal PaymentVisit::finish(const Db &db)
{
    // Cleared first, so any refusal or error leaves reviewedOnFinish() false.
    reviewedOnFinish_ = false;
    const QString &comp = context_.comp;
    const QString type = stockType(), no = stockNo();
    QSqlRecord doc;
    bool reviewedNow = false;
    try {
        Transaction tx(db);
        // The document as the database has it now decides.
        const auto now = readDocument(db, comp, type, no);
        if (now.empty()) return conflictRefusal();
        if (isReviewed(text(now.front(), QStringLiteral("stock_lock")))) return reviewedSaveRefusal();
        // If another user changed the amount or the own payments since the visit opened, the
        // loaded snapshot is stale and the attempt is refused.
        if (amountOf(now.front(), "stock_acct") != amountOf(doc_, "stock_acct") ||
            !samePayments(readOwnPayments(db, comp, type, no), loaded_))
            return conflictRefusal();

        if (!replaceOwnPayments(db, comp, type, no, rows_, context_.amountPattern)) return conflictRefusal();
        // stock_ar is read again after the replacement because the replacement updates it;
        // coalesce treats a null as 0, which counts as settled.
        const double ar = db.scalar(QStringLiteral("select coalesce(stock_ar, 0) from stock_m "
                                                   "where comp = ? and stock_no = ? and stock_type = ?"),
                                    {comp, no, type})
                              .toDouble();
        if (isSettled(ar, context_.amountPattern)) {
            DocumentContext dc;
            dc.comp = comp;
            dc.userName = context_.userName;
            // The review uses the document's own date and today's date.
            DocumentService(db, documentConfig(type), dc).markReviewed(no, text(now.front(), QStringLiteral("stock_date")), today());
            reviewedNow = true;
        }
        const auto after = readDocument(db, comp, type, no);
        if (after.empty()) return conflictRefusal();
        doc = after.front();
        settled_ = round(documentPayments(db, comp, type, no).settled);
        tx.commit();
    } catch (const DbError &e) {
        return Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    // doc_, loaded_ and the review flag change only after the commit, so a refusal leaves the
    // visit's rows in place for another try.
    doc_ = doc;
    loaded_ = rows_;
    reviewedOnFinish_ = reviewedNow;
    // due is taken again from the stored document rather than from the running due_ total.
    due_ = round(amountOf(doc_, type == doctype::Order ? "stock_total" : "stock_ar"));
    return std::nullopt;
}

}  // namespace orbel
