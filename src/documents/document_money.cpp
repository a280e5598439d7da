/*
 * Recomputes the money columns of one document header in stock_m from its payments. It reads the
 * document's total, sums its payments through documentPayments, rounds each figure by the amount
 * pattern and writes back the own and settled receipts, their sum and the balance still owed.
 */
#include "document_money.h"

#include "documents/money_rows.h"
#include "platform/numbers.h"

namespace orbel {

void recomputeDocumentMoney(const Db &db, const QString &comp, const QString &stockType, const QString &stockNo,
                            const QString &amountPattern)
{
    // A null total counts as 0, so a document without a total gets a negative balance once
    // anything is paid.
    const QVariant acct = db.scalar(
        QStringLiteral("select coalesce(stock_acct, 0) from stock_m where comp = ? and stock_no = ? and stock_type = ?"),
        {comp, stockNo, stockType});
    // An invalid value gives no total to work from, so the row is left as it is.
    if (!acct.isValid()) return;
    const DocumentPayments p = documentPayments(db, comp, stockType, stockNo);
    // Each sum is kept as the amount pattern shows it, so 0.1 + 0.2 stores as 0.3.
    const double re1 = roundByPattern(p.own, amountPattern);
    const double re2 = roundByPattern(p.settled, amountPattern);
    // The sum is rounded again after adding the two rounded parts.
    const double re = roundByPattern(re1 + re2, amountPattern);
    // For example, a total of 100 with 30 paid directly and 20 settled gives re = 50 and ar = 50.
    const double ar = roundByPattern(acct.toDouble() - re, amountPattern);
    db.exec(QStringLiteral("update stock_m set stock_re1 = ?, stock_re2 = ?, stock_re = ?, stock_ar = ? "
                           "where comp = ? and stock_no = ? and stock_type = ?"),
            {re1, re2, re, ar, comp, stockNo, stockType});
}

}  // namespace orbel
