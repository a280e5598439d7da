/*
 * Reads and writes the acct_stock money rows of a trade document. A row whose acct_type equals the
 * document's type is its own payment; any other acct_type, NULL included, counts as settlement.
 * replaceOwnPayments deletes the own rows, inserts new ones built by ownPaymentRow with fresh
 * numbers, then calls recomputeDocumentMoney so the header follows the rows. settlementLineRow
 * copies a document's current amounts into a settlement line, and applyPayment spreads one payment
 * over open amounts.
 */
#include "money_rows.h"

#include "documents/documents_schema.h"
#include "documents/document_money.h"
#include "platform/numbers.h"

namespace orbel {

namespace {
// Built once from the schema and copied on each call, so every row starts with all acct_stock
// columns present.
QVariantMap emptyMoneyRow()
{
    static const QVariantMap row = emptyRow(*findTable(documentsTables(), QStringLiteral("acct_stock")));
    return row;
}

// Zero-pads n to width: numbered(7, 3) gives "007". A wider number is not cut: numbered(1234, 3)
// gives "1234".
QString numbered(int n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }
}  // namespace

// Both sums come from one pass; stockType is bound three times, twice in the case tests and once
// in the where clause.
DocumentPayments documentPayments(const Db &db, const QString &comp, const QString &stockType, const QString &stockNo)
{
    // A row with a NULL acct_type is not the document's own, so it counts as settled.
    const std::vector<QSqlRecord> r =
        db.rows(QStringLiteral("select sum(case when acct_type = ? then stock_re else 0 end) as own_re, "
                               "sum(case when acct_type = ? then 0 else stock_re end) as settled_re "
                               "from acct_stock where comp = ? and stock_no = ? and stock_type = ?"),
                {stockType, stockType, comp, stockNo, stockType});
    DocumentPayments p;
    if (!r.empty()) {
        p.own = r.front().value(0).toDouble();
        p.settled = r.front().value(1).toDouble();
    }
    return p;
}

// The is null test is needed because acct_type <> ? is unknown for NULL and would hide those rows;
// with it, this agrees with documentPayments' settled sum.
bool hasSettlementRows(const Db &db, const QString &comp, const QString &stockType, const QString &stockNo)
{
    return db.exists(QStringLiteral("select 1 from acct_stock where comp = ? and stock_no = ? and stock_type = ? "
                                    "and (acct_type <> ? or acct_type is null)"),
                     {comp, stockNo, stockType, stockType});
}

// Only an exact acct_type match is deleted, so rows with a NULL acct_type stay, as settlement rows
// do.
void deleteOwnPayments(const Db &db, const QString &comp, const QString &stockType, const QString &stockNo)
{
    db.exec(QStringLiteral("delete from acct_stock where stock_no = ? and comp = ? and stock_type = ? and acct_type = ?"),
            {stockNo, comp, stockType, stockType});
}

QString paymentSn(int n) { return numbered(n, 3); }
QString settlementSn(int n) { return numbered(n, 2); }

// Setting acct_type to the document's own type is what makes documentPayments count this row as
// own money; acct_no and the other columns keep the empty row's values.
QVariantMap ownPaymentRow(const QSqlRecord &doc, const OwnPayment &payment, const QString &sn)
{
    QVariantMap row = emptyMoneyRow();
    const QString type = text(doc, QStringLiteral("stock_type"));
    row[QStringLiteral("comp")] = text(doc, QStringLiteral("comp"));
    row[QStringLiteral("stock_type")] = type;
    row[QStringLiteral("acct_type")] = type;
    row[QStringLiteral("stock_no")] = text(doc, QStringLiteral("stock_no"));
    row[QStringLiteral("stock_cash")] = text(doc, QStringLiteral("stock_cash"));
    row[QStringLiteral("stock_cash1")] = doc.value(QStringLiteral("stock_cash1")).toDouble();
    row[QStringLiteral("acct_date")] = payment.date;
    row[QStringLiteral("acct_sale")] = payment.user;
    row[QStringLiteral("acct_retype")] = payment.kind;
    row[QStringLiteral("stock_re")] = payment.amount;
    row[QStringLiteral("acct_memo")] = payment.memo;
    row[QStringLiteral("sn")] = sn;
    return row;
}

bool replaceOwnPayments(const Db &db, const QString &comp, const QString &stockType, const QString &stockNo,
                        const std::vector<OwnPayment> &payments, const QString &amountPattern)
{
    const std::vector<QSqlRecord> doc = db.rows(
        QStringLiteral("select * from stock_m where comp = ? and stock_no = ? and stock_type = ?"), {comp, stockNo, stockType});
    if (doc.empty()) return false;
    // Deleting first lets numbering restart at "001"; an empty payments list removes every own row
    // and still recomputes the header.
    deleteOwnPayments(db, comp, stockType, stockNo);
    int n = 0;
    for (const OwnPayment &p : payments) db.insert(QStringLiteral("acct_stock"), ownPaymentRow(doc.front(), p, paymentSn(++n)));
    recomputeDocumentMoney(db, comp, stockType, stockNo, amountPattern);
    return true;
}

QVariantMap settlementLineRow(const QSqlRecord &doc, const QString &kind, const QString &acctNo)
{
    QVariantMap row = emptyMoneyRow();
    for (const char *c : {"comp", "stock_no", "stock_date", "stock_type", "stock_ip", "stock_cash", "acct_style"}) {
        const QString col = QString::fromLatin1(c);
        row[col] = text(doc, col);
    }
    for (const char *c : {"stock_acct", "stock_ar", "stock_cash1"}) {
        const QString col = QString::fromLatin1(c);
        row[col] = doc.value(col).toDouble();
    }
    row[QStringLiteral("stock_name")] = text(doc, QStringLiteral("stock_sname"));
    row[QStringLiteral("acct_type")] = kind;
    row[QStringLiteral("acct_no")] = acctNo;
    return row;
}

std::vector<AppliedLine> applyPayment(const std::vector<double> &openAmounts, double money, const QString &amountPattern)
{
    std::vector<AppliedLine> out(openAmounts.size());
    // Every amount and every remainder is rounded by the pattern, so comparisons do not drift by
    // fractions.
    double remaining = roundByPattern(money, amountPattern);
    // Credits (returns) first, wherever they stand: what they give back pays
    // the documents after them, so a sale and its return settle at their net.
    for (size_t i = 0; i < openAmounts.size(); ++i) {
        const double open = roundByPattern(openAmounts[i], amountPattern);
        if (open >= 0) continue;
        out[i].applied = open;
        remaining = roundByPattern(remaining - open, amountPattern);
    }
    for (size_t i = 0; i < openAmounts.size(); ++i) {
        const double open = roundByPattern(openAmounts[i], amountPattern);
        AppliedLine &line = out[i];
        line.open = open < 0 ? 0 : open;
        if (open < 0) continue;
        // The money runs out here: this line takes what is left, and every later line then takes
        // 0.
        if (open > remaining) {
            line.applied = remaining;
            remaining = 0;
        } else {
            line.applied = open;
            remaining = roundByPattern(remaining - open, amountPattern);
        }
    }
    return out;
}

// Example: cash 500, checks 300, overpaid 50, the rest 0, gives 750.
double settlementMoney(double cash, double checks, double transfers, double allowance, double creditUsed, double overpaid)
{
    return cash + allowance + transfers + checks + creditUsed - overpaid;
}

}  // namespace orbel
