/*
 * Saves, deletes, approves and un-approves a repair job held as five record sets (header, labour,
 * parts, receipts, history) plus its settlement list. saveRepairJob runs the checks and the
 * totals, then loops: it stamps the lines, runs the caller's step and writes the sets, the stock_m
 * mirror row, the invoice register row and the work-log row in one transaction, retrying with a
 * fresh number when a new job's number was taken meanwhile. deleteRepairJob re-reads the stored
 * row inside its transaction before removing the job from every table. Save and delete end by
 * reading the job back from the database.
 */
#include "repair_job_save.h"

#include "service/repair_job_lines.h"
#include "documents/document_types.h"
#include "platform/dates.h"
#include "platform/numbers.h"
#include "frame/work_log.h"
#include "documents/invoice_register.h"

namespace orbel {

namespace {

// Column names the header shares with its labour, receipt and history lines; part lines share only
// comp and use stock_no and stock_sn instead.
const QString kSaveComp = QStringLiteral("comp");
const QString kSaveNo = QStringLiteral("ser_no");
const QString kSaveSn = QStringLiteral("sn");

// The caption every data refusal in this file carries; only the text differs.
Refusal saveDataError(const QString &text) { return {QStringLiteral("資料錯誤"), text}; }

// Sets a value only when it differs, so unchanged rows stay unchanged.
void putChanged(RecordSet &s, int row, const QString &column, const QVariant &v)
{
    const QVariant was = s.value(row, column);
    // Null and non-null never count as equal, even when both print as empty. Otherwise values are
    // compared as text, so 1 and "1" count as unchanged.
    if (was.isNull() == v.isNull() && was.toString() == v.toString()) return;
    s.setValue(row, column, v);
}

// Zero-based index to a one-based, zero-padded line number: index 0 gives "001" and index 11 gives
// "012". From index 999 on, the text grows to four digits.
QString savedLineNo(int i) { return QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')); }

// Counts part lines whose item_no is not blank. The save asks for a store only when this is above
// zero, so lines without a product never require one.
int partLinesWithProduct(const RepairJob &job)
{
    int n = 0;
    for (int i = 0; i < job.parts.count(); ++i)
        if (!job.parts.text(i, QStringLiteral("item_no")).trimmed().isEmpty()) ++n;
    return n;
}

// The lines numbered "001".. in the order shown and given the job's values.
void stampJobLines(const RepairContext &ctx, RepairJob &job)
{
    // The job's number as it stands now; stampJobLines runs again after the save step, so a number
    // the step changes still reaches the lines.
    const QString no = job.value(kSaveNo);
    // A header with no company yet takes the session's, so no line is written with an empty comp.
    const QString comp = job.value(kSaveComp).isEmpty() ? ctx.comp : job.value(kSaveComp);
    // Walks backwards so a removal does not shift the rows still to be checked. Blank-status
    // history lines go before numbering, so the numbers have no gaps.
    for (int i = job.history.count() - 1; i >= 0; --i)
        if (job.history.text(i, QStringLiteral("item_state")).trimmed().isEmpty()) job.history.remove(i);
    // Each line's sn is its position in the set. Deleting a line therefore renumbers every line
    // after it, and putChanged rewrites only those that moved.
    for (RecordSet *set : {&job.services, &job.receipts, &job.history})
        for (int i = 0; i < set->count(); ++i) {
            putChanged(*set, i, kSaveSn, savedLineNo(i));
            putChanged(*set, i, kSaveNo, no);
            putChanged(*set, i, kSaveComp, comp);
        }
    // A missing, zero or negative exchange rate is treated as 1, so no part line carries a zero
    // rate.
    const double rate = job.number(QStringLiteral("ser_cash1")) > 0 ? job.number(QStringLiteral("ser_cash1")) : 1.0;
    RecordSet &parts = job.parts;
    // Each part line copies the header's date, customer, currency, store and invoice type, so a
    // header edit reaches every part on the next save.
    for (int i = 0; i < parts.count(); ++i) {
        putChanged(parts, i, QStringLiteral("stock_sn"), savedLineNo(i));
        putChanged(parts, i, kSaveComp, comp);
        putChanged(parts, i, QStringLiteral("stock_type"), repairjob::Word);
        putChanged(parts, i, QStringLiteral("stock_no"), no);
        putChanged(parts, i, QStringLiteral("stock_date"), job.value(QStringLiteral("ser_date")));
        putChanged(parts, i, QStringLiteral("stock_ip"), job.value(QStringLiteral("ser_ip")));
        putChanged(parts, i, QStringLiteral("item_cash"), job.value(QStringLiteral("ser_cash")));
        putChanged(parts, i, QStringLiteral("item_cash1"), shortestText(rate));
        putChanged(parts, i, QStringLiteral("stock_store"), job.value(QStringLiteral("ser_store")));
        putChanged(parts, i, QStringLiteral("item_invtype"), job.value(QStringLiteral("ser_invtype")));
        putChanged(parts, i, QStringLiteral("rec_type"), QStringLiteral("S"));
        // Stock follows the quantity whatever path set it.
        putChanged(parts, i, QStringLiteral("stock_num"),
            roundByPattern(-parts.value(i, QStringLiteral("item_q")).toDouble(), ctx.qtyPattern));
    }
    // The job's status is the last remaining history line's. With no history lines, ser_state
    // keeps whatever it had.
    if (job.history.count() > 0)
        putChanged(job.header, job.h(), QStringLiteral("ser_state"),
            job.history.text(job.history.count() - 1, QStringLiteral("item_state")));
    // An empty ser_save marks a job never saved; later saves keep the first saver and time.
    if (job.value(QStringLiteral("ser_save")).isEmpty()) {
        job.set(QStringLiteral("ser_save"), ctx.userName);
        job.set(QStringLiteral("ser_savetime"), ctx.today());
    }
}


// Work-log row filed under the session's company and user and the "維修" kind, with the job's
// number, date and the action given.
WorkLogEntry jobLogEntry(const RepairContext &ctx, const QString &no, const QString &date, const QString &action)
{
    return {ctx.comp, no, date, repairjob::Word, action, ctx.userName};
}

}  // namespace

// The job's "維修" trade-document row: inserted the first time, then updated.
void writeJobMirror(const Db &db, const RepairJob &job)
{
    // The key is read from the header, which the save has already stamped with a company.
    const QString comp = job.value(kSaveComp), no = job.value(kSaveNo);
    QVariantMap values = repairMirrorValues(job);
    // Insert and update share repairMirrorValues. Only the insert also sets the key,
    // stock_acctdate from ser_date and acct_no "未結", and later updates leave those as they are.
    const bool exists = db.exists(QStringLiteral("select 1 from stock_m where comp = ? and stock_type = ? and stock_no = ?"),
                                  {comp, repairjob::Word, no});
    if (!exists) {
        values.insert(kSaveComp, comp);
        values.insert(QStringLiteral("stock_type"), repairjob::Word);
        values.insert(QStringLiteral("stock_no"), no);
        values.insert(QStringLiteral("stock_acctdate"), job.value(QStringLiteral("ser_date")));
        values.insert(QStringLiteral("acct_no"), QStringLiteral("未結"));
        db.insert(QStringLiteral("stock_m"), values);
        return;
    }
    // One "column = ?" per mirror value, quoted through db.ident. The three key binds are appended
    // last, in the where clause's order.
    QStringList sets;
    QVariantList binds;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        sets << db.ident(it.key()) + QStringLiteral(" = ?");
        binds << it.value();
    }
    binds << comp << repairjob::Word << no;
    db.exec(QStringLiteral("update stock_m set %1 where comp = ? and stock_type = ? and stock_no = ?").arg(sets.join(QStringLiteral(", "))),
            binds);
}

// Maps header columns to stock_m columns. stock_acct and stock_total both take ser_total, and
// stock_acctmon is the first seven characters of ser_date.
QVariantMap repairMirrorValues(const RepairJob &job)
{
    const auto v = [&](const char *column) { return job.value(QLatin1String(column)); };
    const auto n = [&](const char *column) { return job.number(QLatin1String(column)); };
    // receipts sums ser_num over the counter receipt lines, and settled sums stockRe over the
    // settlement list. For example, receipts of 300 and 200 plus one settlement of 500 give
    // stock_re1 500 and stock_re2 500.
    double receipts = 0, settled = 0;
    for (int i = 0; i < job.receipts.count(); ++i) receipts += job.receipts.value(i, QStringLiteral("ser_num")).toDouble();
    for (const RepairSettlement &s : job.settlements) settled += s.stockRe;
    return {{QStringLiteral("stock_date"), v("ser_date")},
            {QStringLiteral("stock_name"), v("ser_name")},
            {QStringLiteral("stock_sale"), v("ser_user")},
            {QStringLiteral("stock_sname"), v("ser_sname")},
            {QStringLiteral("stock_ip"), v("ser_ip")},
            {QStringLiteral("stock_acctmon"), v("ser_date").left(7)},
            {QStringLiteral("stock_acct"), n("ser_total")},
            {QStringLiteral("stock_sum"), n("ser_sum")},
            {QStringLiteral("stock_text"), n("ser_text")},
            {QStringLiteral("stock_total"), n("ser_total")},
            {QStringLiteral("stock_store"), v("ser_store")},
            {QStringLiteral("stock_ar"), n("ser_ar")},
            {QStringLiteral("stock_re"), n("ser_re")},
            // What the counter took and what settlements applied, as a sale keeps them.
            {QStringLiteral("stock_re1"), receipts},
            {QStringLiteral("stock_re2"), settled},
            {QStringLiteral("stock_cash"), v("ser_cash")},
            {QStringLiteral("stock_cash1"), n("ser_cash1")},
            {QStringLiteral("stock_rate"), n("ser_rate")},
            {QStringLiteral("acct_type"), QStringLiteral("ar")},
            {QStringLiteral("acct_style"), QStringLiteral("1")},
            {QStringLiteral("stock_ivno"), v("ser_ivno")},
            {QStringLiteral("stock_invdate"), v("ser_invdate")},
            {QStringLiteral("stock_invname"), v("ser_invname")},
            {QStringLiteral("stock_invtype"), v("ser_invtype")},
            {QStringLiteral("stock_invtype1"), v("ser_invtype1")},
            {QStringLiteral("stock_tel1"), v("ser_tel1")},
            {QStringLiteral("stock_add"), v("ser_add")},
            {QStringLiteral("stock_title"), v("ser_title")}};
}

RepairSaveOutcome saveRepairJob(const Db &db, const RepairContext &ctx, RepairJob &job, const RepairSaveOptions &options)
{
    RepairSaveOutcome out;
    // Posts every set before any check reads values from them.
    for (RecordSet *s : {&job.header, &job.services, &job.parts, &job.receipts, &job.history}) s->post();
    if (job.isEmpty()) {
        out.refusal = saveDataError(QStringLiteral("沒有可以存檔的單據!"));
        return out;
    }
    const bool isNew = job.isNew();
    const int h = job.h();
    // The approval as loaded decides; one given elsewhere meanwhile fails on the changed row.
    if (!isNew && isReviewed(job.header.savedValue(h, QStringLiteral("ser_lock")).toString())) {
        out.refusal = reviewedSaveRefusal();
        return out;
    }
    // Each check returns at its first failure, with nothing written.
    if (job.value(QStringLiteral("car_no")).trimmed().isEmpty()) {
        out.refusal = saveDataError(QStringLiteral("維修產品不可以為空!"));
        return out;
    }
    if (job.value(QStringLiteral("ser_ip")).trimmed().isEmpty()) {
        out.refusal = saveDataError(QStringLiteral("客戶編號不可以為空!"));
        return out;
    }
    // This returns a question, not a refusal: calling again with voucherChangeConfirmed passes it.
    // A new job is never asked.
    if (!isNew && isTransferred(job.value(QStringLiteral("finc_no"))) && !options.voucherChangeConfirmed) {
        out.question = RepairQuestion{QStringLiteral("存檔確認"), QStringLiteral("已經拋轉傳票確定修改存檔嗎?")};
        return out;
    }
    if (partLinesWithProduct(job) > 0 && job.value(QStringLiteral("ser_store")).trimmed().isEmpty()) {
        out.refusal = saveDataError(QStringLiteral("倉庫不可以為空!"));
        return out;
    }
    try {
        // Settlements made elsewhere since loading count too.
        if (!isNew) job.settlements = repairSettlements(db, ctx.comp, job.value(kSaveNo));
        recomputeRepairTotals(ctx, job);
        // A negative ser_ar after the recompute stops the save before any number is drawn.
        if (job.number(QStringLiteral("ser_ar")) < 0) {
            out.refusal = saveDataError(QStringLiteral("收款金額不得大於未收金額!"));
            return out;
        }
        if (job.value(kSaveComp).isEmpty()) job.set(kSaveComp, ctx.comp);
        // The date is parsed once; every renumbering pass draws from it.
        const QDate date = parseDate(job.value(QStringLiteral("ser_date")));
        QString no = job.value(kSaveNo);
        // proposed keeps the number the clerk saw, to tell afterwards whether the save had to
        // renumber.
        const QString proposed = no;
        // The loop writes at most 50 times; only a DbError on a new job whose number turned out
        // taken goes round again, and the 50th failure ends as a refusal.
        constexpr int kTries = 50;
        for (int attempt = 0;; ++attempt) {
            // A new job's number may have been taken since it was proposed.
            if (isNew && (no.isEmpty() || jobNumberTaken(db, ctx.comp, no))) {
                const auto next = proposeJobNumber(db, ctx.comp, date);
                if (const auto *r = std::get_if<Refusal>(&next)) {
                    out.refusal = *r;
                    return out;
                }
                no = std::get<QString>(next);
                job.set(kSaveNo, no);
            }
            // Stamped before the transaction, so the step already sees the final number on every
            // line.
            stampJobLines(ctx, job);
            MaybeRefusal refused;
            try {
                // Nothing is committed unless commit is reached, so a refusal from the step, or
                // any throw, leaves the database as it was.
                Transaction tx(db);
                if (options.step) refused = options.step(db, job);
                if (!refused) {
                    // A step may have changed the header: the lines follow it.
                    stampJobLines(ctx, job);
                    for (RecordSet *s : {&job.services, &job.parts, &job.history, &job.receipts, &job.header})
                        s->writeChanges(db);
                    writeJobMirror(db, job);
                    // An invoiced job's register row follows its figures.
                    if (!job.value(QStringLiteral("ser_ivno")).trimmed().isEmpty())
                        writeInvoiceRegister(db, job.value(kSaveComp), repairjob::Word, no, ctx.store);
                    writeWorkLog(db, jobLogEntry(ctx, no, job.value(QStringLiteral("ser_date")), QStringLiteral("存檔")));
                    tx.commit();
                }
            } catch (const ConflictError &) {
                // A conflict is refused at once, without a retry.
                refused = conflictRefusal();
            } catch (const DbError &e) {
                refused = saveDataError(e.text());
                // Lost the number to another workstation between the check and the write.
                if (isNew && attempt + 1 < kTries && jobNumberTaken(db, ctx.comp, no)) continue;
            }
            if (refused) {
                out.refusal = refused;
                return out;
            }
            break;
        }
        // renumbered is set only when a non-empty proposed number was replaced; a job that had no
        // number and got its first one does not count as renumbered.
        out.number = no;
        out.renumbered = isNew && !proposed.isEmpty() && no != proposed;
        // Reading back replaces the sets with the stored rows, which drops the edit state and
        // refreshes the settlements and partCounter.
        loadRepairJob(db, ctx, job, no);
    } catch (const DbError &e) {
        // DbErrors outside the write transaction, such as the settlement read, the number lookups
        // or the read-back, end as the same data refusal.
        out.refusal = saveDataError(e.text());
    }
    return out;
}

RepairDeleteOutcome deleteRepairJob(const Db &db, const RepairContext &ctx, RepairJob &job, bool voucherConfirmed)
{
    RepairDeleteOutcome out;
    // An empty job gives an empty outcome: nothing refused, nothing asked.
    if (job.isEmpty()) return out;
    if (job.isNew()) {
        // Never written: there is nothing to delete.
        job.cancel();
        return out;
    }
    const int h = job.h();
    // Key and date come from the saved values, so unsaved edits to the number or date cannot
    // redirect the delete.
    const QString comp = job.header.savedValue(h, kSaveComp).toString();
    const QString no = job.header.savedValue(h, kSaveNo).toString();
    const QString date = job.header.savedValue(h, QStringLiteral("ser_date")).toString();
    // A first check on the sets as loaded, before any database work; the transaction repeats it
    // against the tables.
    if (job.receipts.count() > 0 || !job.settlements.empty()) {
        out.refusal = saveDataError(QStringLiteral("已有收款紀錄不可刪除!"));
        return out;
    }
    try {
        Transaction tx(db);
        // The job as the database has it now decides.
        const auto rows = db.rows(QStringLiteral("select * from service_m where ser_no = ? and comp = ?"), {no, comp});
        // A job that is no longer stored counts as a conflict; returning here leaves the
        // transaction uncommitted.
        if (rows.empty()) {
            out.refusal = conflictRefusal();
            return out;
        }
        const QSqlRecord &saved = rows.front();
        if (db.exists(QStringLiteral("select 1 from service_ar where ser_no = ? and comp = ?"), {no, comp}) ||
            db.exists(QStringLiteral("select 1 from acct_stock where stock_no = ? and stock_type = ? and comp = ?"),
                      {no, repairjob::Word, comp})) {
            out.refusal = saveDataError(QStringLiteral("已有收款紀錄不可刪除!"));
            return out;
        }
        if (isInvoiced(text(saved, QStringLiteral("ser_ivno")))) {
            out.refusal = invoicedDeleteRefusal();
            return out;
        }
        if (isReviewed(text(saved, QStringLiteral("ser_lock")))) {
            out.refusal = reviewedDeleteRefusal();
            return out;
        }
        // The voucher question comes only after every refusal has passed, so it is never asked for
        // a job that would be refused anyway.
        if (isTransferred(text(saved, QStringLiteral("finc_no"))) && !voucherConfirmed) {
            out.question = RepairQuestion{QStringLiteral("刪除確認"), QStringLiteral("已經拋轉傳票確定刪除嗎?")};
            return out;
        }
        const QVariantList key{no, comp};
        // Child rows go first, then the stock_m row, then the header, all in one transaction.
        db.exec(QStringLiteral("delete from stock_item where stock_no = ? and comp = ? and stock_type = ?"),
                {no, comp, repairjob::Word});
        // Serial numbers recorded on the job's parts go with them, as a sale's do.
        db.exec(QStringLiteral("delete from stock_itemsn where stock_no = ? and comp = ? and stock_type = ?"),
                {no, comp, repairjob::Word});
        db.exec(QStringLiteral("delete from service_item where ser_no = ? and comp = ?"), key);
        db.exec(QStringLiteral("delete from service_his where ser_no = ? and comp = ?"), key);
        db.exec(QStringLiteral("delete from service_ar where ser_no = ? and comp = ?"), key);
        db.exec(QStringLiteral("delete from stock_m where stock_no = ? and comp = ? and stock_type = ?"),
                {no, comp, repairjob::Word});
        db.exec(QStringLiteral("delete from service_m where ser_no = ? and comp = ?"), key);
        writeWorkLog(db, jobLogEntry(ctx, no, date, QStringLiteral("刪除")));
        tx.commit();
        // Reloading the deleted number finds no rows, which is how the sets end up empty.
        loadRepairJob(db, ctx, job, no);
    } catch (const DbError &e) {
        out.refusal = saveDataError(e.text());
    }
    return out;
}

MaybeRefusal approveRepairJob(const Db &db, const RepairContext &ctx, RepairJob &job)
{
    // An empty, unsaved or already approved job is left alone, and no refusal is returned.
    if (job.isEmpty() || job.isNew() || job.isApproved()) return std::nullopt;
    job.set(QStringLiteral("ser_lock"), ctx.userName);
    job.set(QStringLiteral("ser_locktime"), ctx.today());
    // Only the header is written, with the "審核" log row. On a refusal the header's edits are
    // cancelled, so ser_lock no longer shows the approval.
    if (auto r = saveRecordSets(db, {&job.header},
                                jobLogEntry(ctx, job.value(kSaveNo), job.value(QStringLiteral("ser_date")), QStringLiteral("審核")))) {
        job.header.cancel();
        return r;
    }
    return std::nullopt;
}

MaybeRefusal unapproveRepairJob(const Db &db, const RepairContext &ctx, RepairJob &job)
{
    if (job.isEmpty() || job.isNew()) return std::nullopt;
    const QString comp = job.value(kSaveComp), no = job.value(kSaveNo);
    // The same refusal serves both the loaded settlements and the recheck against the table.
    const Refusal settled{QStringLiteral("資料錯誤"), QStringLiteral("已有月結收款不取消覆核!")};
    if (!job.settlements.empty()) return settled;
    job.set(QStringLiteral("ser_lock"), QString());
    job.set(QStringLiteral("ser_locktime"), QString());
    // Passed to saveRecordSets together with the header write, so it sees settlement lines that
    // the loaded list lacks.
    const AlsoWrite check = [&](const Db &d) -> MaybeRefusal {
        // A settlement made elsewhere since loading counts too.
        if (d.exists(QStringLiteral("select 1 from acct_stock where stock_no = ? and stock_type = ? and comp = ?"),
                     {no, repairjob::Word, comp}))
            return settled;
        return std::nullopt;
    };
    if (auto r = saveRecordSets(db, {&job.header},
                                jobLogEntry(ctx, no, job.value(QStringLiteral("ser_date")), QStringLiteral("解鎖")), check)) {
        job.header.cancel();
        return r;
    }
    return std::nullopt;
}

}  // namespace orbel
