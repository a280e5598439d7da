/*
 * Recomputes a repair job's paid and owed amounts after a settlement touched it, on the caller's
 * transaction. It reads the document row's stock_acct and sums counter receipts from service_ar
 * and settlement payments through documentPayments. From these it rewrites the paid columns of
 * stock_m and then ser_re and ser_ar on service_m. An approving receivable settlement also locks a
 * job that has no lock yet.
 */
#include "repair_job_settlement.h"

#include "documents/money_rows.h"
#include "platform/numbers.h"
#include "service/repair_jobs.h"

namespace orbel {

void recomputeRepairJobSettlement(const Db &db, const SettledDocument &doc)
{
    const QVariantList key{doc.comp, doc.stockType, doc.stockNo};
    const QVariant acct = db.scalar(
        QStringLiteral("select coalesce(stock_acct, 0) from stock_m where comp = ? and stock_type = ? and stock_no = ?"), key);
    // coalesce keeps stock_acct from being null, so an invalid value means there is no stock_m row
    // and nothing is written.
    if (!acct.isValid()) return;
    const auto round = [&](double v) { return roundByPattern(v, doc.amountPattern); };
    const DocumentPayments rows = documentPayments(db, doc.comp, doc.stockType, doc.stockNo);
    const double receipts = round(
        db.scalar(QStringLiteral("select coalesce(sum(ser_num), 0) from service_ar where comp = ? and ser_no = ?"),
                  {doc.comp, doc.stockNo})
            .toDouble());
    // For example, stock_acct 1000, receipts 300, own 200 and settled 100 give stock_re1 300,
    // stock_re2 300, stock_re 600 and stock_ar 400, each rounded to the amount pattern.
    const double settled = round(rows.own + rows.settled);
    const double re = round(receipts + settled);
    db.exec(QStringLiteral("update stock_m set stock_re1 = ?, stock_re2 = ?, stock_re = ?, stock_ar = ? "
                           "where comp = ? and stock_type = ? and stock_no = ?"),
            {receipts, settled, re, round(acct.toDouble() - re), doc.comp, doc.stockType, doc.stockNo});
    const QVariant total =
        db.scalar(QStringLiteral("select coalesce(ser_total, 0) from service_m where comp = ? and ser_no = ?"), {doc.comp, doc.stockNo});
    if (!total.isValid()) return;
    // ser_ar is taken from ser_total, not stock_acct; the save writes ser_total into both.
    db.exec(QStringLiteral("update service_m set ser_re = ?, ser_ar = ? where comp = ? and ser_no = ?"),
            {re, round(total.toDouble() - re), doc.comp, doc.stockNo});
    // Repair jobs are receivables only: a payable settlement never approves one.
    if (doc.approving && doc.receivable)
        db.exec(QStringLiteral("update service_m set ser_lock = ?, ser_locktime = ? where comp = ? and ser_no = ? "
                               "and coalesce(trim(ser_lock), '') = ''"),
                {doc.userName, doc.today, doc.comp, doc.stockNo});
}

void registerRepairJobSettlement() { setSettlementRecompute(repairjob::Word, recomputeRepairJobSettlement); }

}  // namespace orbel
