/*
 * Issues and voids a repair job's uniform invoice by giving saveRepairJob a step to run, so the
 * invoice is written in the same transaction as the job. The issue step writes the job's
 * trade-document row, passes it to issueDocumentInvoice and copies the invoice fields back onto
 * the job; the void step voids the number locally and clears those fields. saveWithStep wraps both
 * and puts the job back as it was shown when the save is refused or asks a question. For
 * electronic invoices, the uploader's data is the trade-document row's values with details rebuilt
 * from the job's parts and labour lines.
 */
#include "repair_job_invoice.h"

#include "invoice/document_invoice.h"
#include "documents/document_rules.h"
#include "documents/document_service.h"

namespace orbel {

namespace {

const QString kHandWritten = QStringLiteral("手開");
const QString kNo = QStringLiteral("ser_no");

QString jobComp(const RepairContext &ctx, const RepairJob &job)
{
    const QString comp = job.value(QStringLiteral("comp"));
    // The job's own company, or the context's when the job has none.
    return comp.isEmpty() ? ctx.comp : comp;
}

// The job's trade-document row as the database has it; none for a job never saved.
std::optional<QSqlRecord> savedMirror(const Db &db, const RepairContext &ctx, const RepairJob &job)
{
    const auto rows = db.rows(QStringLiteral("select * from stock_m where comp = ? and stock_type = ? and stock_no = ?"),
                              {jobComp(ctx, job), repairjob::Word, job.value(kNo)});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}


// The job takes its invoice fields back from its trade-document row.
void takeInvoiceFields(RepairJob &job, const RecordSet &head)
{
    // Row 0 is the job's trade-document row that the caller loaded and issueDocumentInvoice filled
    // in.
    job.set(QStringLiteral("ser_ivno"), head.text(0, QStringLiteral("stock_ivno")));
    job.set(QStringLiteral("ser_invdate"), head.text(0, QStringLiteral("stock_invdate")));
    job.set(QStringLiteral("ser_invname"), head.text(0, QStringLiteral("stock_invname")));
    job.set(QStringLiteral("ser_invtype1"), head.text(0, QStringLiteral("stock_invtype1")));
}

MaybeRefusal exportIssue(const Db &db, const RepairContext &ctx, const RepairJob &job, const RepairInvoiceIssue &issue)
{
    const auto data = repairEinvoiceData(db, ctx, job);
    if (const auto *r = std::get_if<Refusal>(&data)) return *r;
    const EinvoiceData &d = std::get<EinvoiceData>(data);
    // Falls back to the clock, while the issue step's inv.now falls back to ctx.now.
    const QDateTime now = issue.now.isValid() ? issue.now : QDateTime::currentDateTime();
    const auto line = einvsetLine(d, EinvoiceAction::Issue, now);
    if (const auto *r = std::get_if<Refusal>(&line)) return *r;
    // The files are written before the uploader starts; a refusal from either one goes back to the
    // step and refuses the whole save.
    if (auto r = writeEinvoiceFiles(issue.appDir, std::get<QString>(line), einvxmlIssue(d))) return r;
    return startUploader(issue.uploader, einvoiceFolder(issue.appDir));
}

// The save with the invoice's step. A refused save leaves the job as it was
// shown: a job with nothing unsaved is read again, else the invoice fields
// the step set are put back.
RepairSaveOutcome saveWithStep(const Db &db, const RepairContext &ctx, RepairJob &job, const RepairSaveOptions &options)
{
    static const QStringList fields{QStringLiteral("ser_ivno"), QStringLiteral("ser_invdate"), QStringLiteral("ser_invname"),
                                    QStringLiteral("ser_invtype1")};
    // Only a saved job with no unsaved edits can be restored by reading it again.
    const bool clean = !job.isNew() && !job.hasChanges();
    const QString no = job.value(kNo);
    QVariantList was;
    // Snapshot of the invoice fields, since the step sets them on the job before the save may
    // still be refused.
    for (const QString &f : fields) was << job.header.value(job.h(), f);
    RepairSaveOutcome out = saveRepairJob(db, ctx, job, options);
    if (!out.refusal && !out.question) return out;
    if (clean) {
        try {
            // If the reload fails with a DbError, the code falls through to restoring the saved
            // field values instead.
            loadRepairJob(db, ctx, job, no);
            return out;
        } catch (const DbError &) {
        }
    }
    if (!job.isEmpty())
        for (int i = 0; i < fields.size(); ++i)
            if (job.header.value(job.h(), fields[i]) != was[i]) job.set(fields[i], was[i]);
    return out;
}

}  // namespace

MaybeRefusal repairInvoiceRefusal(const RepairContext &ctx, const RepairJob &job, const QString &uploader)
{
    // An empty job or a hand-written invoice needs no checks.
    if (job.isEmpty() || job.value(QStringLiteral("ser_invp")) == kHandWritten) return std::nullopt;
    const QString taxMode = job.value(QStringLiteral("ser_invtype"));
    if (auto r = invoiceIssueRefusal(job.value(QStringLiteral("ser_ivno")), taxMode)) return r;
    // The carrier's tax mode and the uploader matter only when the company issues electronic
    // invoices.
    if (ctx.companyInvType == repairinvoice::Electronic) {
        if (auto r = einvoiceTaxModeRefusal(taxMode)) return r;
        if (auto r = uploaderReady(uploader)) return r;
    }
    return std::nullopt;
}

bool repairInvoiceNeedsBuyer(const Db &db, const RepairContext &ctx, const RepairJob &job)
{
    if (ctx.companyInvType != repairinvoice::Electronic) return false;
    const auto mirror = savedMirror(db, ctx, job);
    // With no saved row the buyer is always asked; a non-blank inv_code, inv_love or stock_4 means
    // the choice is already made.
    if (!mirror) return true;
    for (const char *c : {"inv_code", "inv_love", "stock_4"})
        if (!text(*mirror, QLatin1String(c)).trimmed().isEmpty()) return false;
    return true;
}

std::variant<EinvoiceData, Refusal> repairEinvoiceData(const Db &db, const RepairContext &ctx, const RepairJob &job)
{
    EinvoiceJob j;
    j.comp = jobComp(ctx, job);
    j.kind = repairjob::Word;
    j.no = job.value(kNo);
    auto data = loadEinvoiceData(db, j);
    if (auto *d = std::get_if<EinvoiceData>(&data)) {
        // The labour is billed as well: the details add up to the total.
        d->items.clear();
        for (int i = 0; i < job.parts.count(); ++i) {
            const auto v = [&](const char *c) { return job.parts.value(i, QLatin1String(c)); };
            if (v("item_no").toString().trimmed().isEmpty()) continue;
            d->items.push_back({v("item_no").toString(), v("item_name").toString(), v("item_ps").toString(),
                                v("item_p").toDouble(), v("item_q").toDouble(), v("item_s").toDouble()});
        }
        for (const ExtraPrintLine &l : repairLabourLines(job))
            d->items.push_back({l.itemNo, l.name, l.unit, l.price, l.qty, l.amount});
    }
    return data;
}

std::vector<ExtraPrintLine> repairLabourLines(const RepairJob &job)
{
    std::vector<ExtraPrintLine> out;
    for (int i = 0; i < job.services.count(); ++i) {
        const auto v = [&](const char *c) { return job.services.value(i, QLatin1String(c)); };
        if (v("item_cat").toString().trimmed().isEmpty()) continue;
        const double amount = v("item_p").toDouble();
        // Billed once at the line's amount: an item_p of 800 gives unit 次, price 800, quantity 1,
        // amount 800.
        out.push_back({v("item_cat").toString(), v("item_name").toString(), QStringLiteral("次"), 1, amount, amount});
    }
    return out;
}

RepairSaveOutcome issueRepairInvoice(const Db &db, const RepairContext &ctx, RepairJob &job, const RepairInvoiceIssue &issue)
{
    RepairSaveOutcome out;
    if (job.isEmpty() || job.value(QStringLiteral("ser_invp")) == kHandWritten) return out;
    if (auto r = repairInvoiceRefusal(ctx, job, issue.uploader)) {
        out.refusal = r;
        return out;
    }
    // The company's current kind; voiding uses repairInvoiceKind instead.
    const QString kind = ctx.companyInvType;
    RepairSaveOptions options;
    options.voucherChangeConfirmed = issue.voucherChangeConfirmed;
    options.step = [&](const Db &d, RepairJob &j) -> MaybeRefusal {
        // The invoice is taken on the job's current figures.
        writeJobMirror(d, j);
        RecordSet head(QStringLiteral("stock_m"), documentHeaderKeys());
        head.load(d, QStringLiteral("select * from stock_m where comp = ? and stock_type = ? and stock_no = ?"),
                  {j.value(QStringLiteral("comp")), repairjob::Word, j.value(kNo)});
        // The row is gone after the write: the job was changed elsewhere.
        if (head.isEmpty()) return conflictRefusal();
        InvoiceIssue inv;
        inv.comp = j.value(QStringLiteral("comp"));
        inv.kind = kind;
        inv.loginStore = ctx.store;
        inv.userName = ctx.userName;
        inv.now = issue.now.isValid() ? issue.now : ctx.now;
        inv.random = issue.random;
        inv.writeLog = false;  // the job's save logs it
        if (kind == repairinvoice::Electronic) {
            inv.choice = issue.choice;
            // The electronic files are written and the uploader started inside the transaction, so
            // a refusal there undoes the number as well.
            inv.handOver = [&](const Db &hd) { return exportIssue(hd, ctx, j, issue); };
        } else if (issue.print) {
            // Without a print callback, a paper invoice gets no hand-over.
            inv.handOver = issue.print;
        }
        const auto issued = issueDocumentInvoice(d, head, inv);
        if (const auto *r = std::get_if<Refusal>(&issued)) return *r;
        takeInvoiceFields(j, head);
        return std::nullopt;
    };
    return saveWithStep(db, ctx, job, options);
}

MaybeRefusal repairVoidRefusal(const RepairJob &job)
{
    if (job.isEmpty() || job.value(QStringLiteral("ser_ivno")).trimmed().isEmpty())
        return Refusal{QString(), QStringLiteral("無開立不可以作廢")};
    return std::nullopt;
}

QString repairInvoiceKind(const Db &db, const RepairContext &ctx, const RepairJob &job)
{
    // The kind recorded on the trade-document row wins, then the job's own, then the company's.
    if (const auto mirror = savedMirror(db, ctx, job)) {
        const QString own = text(*mirror, QStringLiteral("stock_invtype1")).trimmed();
        if (!own.isEmpty()) return own;
    }
    const QString own = job.value(QStringLiteral("ser_invtype1")).trimmed();
    return own.isEmpty() ? ctx.companyInvType : own;
}

bool repairVoidNeedsUploader(const Db &db, const RepairContext &ctx, const RepairJob &job)
{
    if (repairInvoiceKind(db, ctx, job) != repairinvoice::Electronic) return false;
    const auto mirror = savedMirror(db, ctx, job);
    // A job never saved has no row and needs no uploader.
    return mirror && needsTransmittedVoid(*mirror);
}

MaybeRefusal exportRepairInvoiceVoid(const Db &db, const RepairContext &ctx, const RepairJob &job, const QString &appDir,
                                     const QString &uploader)
{
    // The uploader is checked before any file is written.
    if (auto r = uploaderReady(uploader)) return r;
    EinvoiceJob j;
    j.comp = jobComp(ctx, job);
    j.kind = repairjob::Word;
    j.no = job.value(kNo);
    j.appDir = appDir;
    j.uploader = uploader;
    j.now = ctx.now;
    return exportEinvoiceVoid(db, j);
}

RepairSaveOutcome voidRepairInvoiceHere(const Db &db, const RepairContext &ctx, RepairJob &job, bool voucherChangeConfirmed)
{
    RepairSaveOutcome out;
    if (auto r = repairVoidRefusal(job)) {
        out.refusal = r;
        return out;
    }
    QString kind;
    try {
        // The kind and the number are read before the save, because the step clears ser_invtype1
        // and ser_ivno on the job. A database error refuses with "資料錯誤".
        kind = repairInvoiceKind(db, ctx, job);
    } catch (const DbError &e) {
        out.refusal = Refusal{QStringLiteral("資料錯誤"), e.text()};
        return out;
    }
    const QString number = job.value(QStringLiteral("ser_ivno"));
    RepairSaveOptions options;
    options.voucherChangeConfirmed = voucherChangeConfirmed;
    options.step = [&](const Db &d, RepairJob &j) -> MaybeRefusal {
        if (auto r = voidInvoiceLocally(d, j.value(QStringLiteral("comp")), repairjob::Word, j.value(kNo), number, kind))
            return r;
        // ser_invname stays on the job; only the number, date and kind are cleared.
        for (const char *c : {"ser_ivno", "ser_invdate", "ser_invtype1"}) j.set(QLatin1String(c), QString());
        return std::nullopt;
    };
    return saveWithStep(db, ctx, job, options);
}

}  // namespace orbel
