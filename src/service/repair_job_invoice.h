#pragma once
// A repair job's uniform invoice, issued and voided through the same road as
// a sale's (invoice/document_invoice.h), on the job's "維修" trade-document
// row. Each runs inside the job's save: the number, the trade-document row,
// the register row and the job are written together, so a save refused
// after the number was taken leaves the number unused and nothing written.
//
//   if (auto r = repairInvoiceRefusal(ctx, job, uploader)) show it;
//   if (repairInvoiceNeedsBuyer(db, ctx, job)) issue.choice = ask the buyer;
//   RepairSaveOutcome out = issueRepairInvoice(db, ctx, job, issue);
//
// Voiding follows the kind the invoice was issued as, not the company's
// current kind: a paper or a never-sent electronic invoice is voided here at
// once; a sent electronic one goes through the uploader first
// (exportRepairInvoiceVoid), then voidRepairInvoiceHere once it confirmed.

#include "service/repair_job_save.h"
#include "invoice/einvoice.h"
#include "documents/slip_print_data.h"

#include <functional>
#include <optional>

namespace orbel {

namespace repairinvoice {
inline const QString Electronic = QStringLiteral("電子發票");
inline const QString Triplicate = QStringLiteral("三聯式");
}  // namespace repairinvoice

struct RepairInvoiceIssue {
    QString random;                     // inv_rand, four digits
    std::optional<BuyerChoice> choice;  // an electronic invoice's carrier or donation
    bool voucherChangeConfirmed = false;
    // The electronic invoice's files go to einvoiceFolder(appDir) and the
    // uploader is started there.
    QString appDir, uploader;
    QDateTime now;  // invalid: the clock
    // Runs last, inside the transaction, for a paper invoice once the job's
    // trade-document row holds its number (printing it). A refusal undoes all.
    std::function<MaybeRefusal(const Db &)> print;
};

// Why the job's invoice cannot be issued now: a number already on the job
// ("已經輸入不可再開!"), a tax-free job ("免稅不可開發票!"); for an electronic
// invoice a tax added on top ("需為內含") or the uploader missing
// ("電子發票設定錯誤"). A hand-written invoice ("手開") is no business of
// this and gives none (issueRepairInvoice then does nothing).
MaybeRefusal repairInvoiceRefusal(const RepairContext &ctx, const RepairJob &job, const QString &uploader);

// The company issues electronic invoices and the job's trade-document row
// holds neither a carrier, a donation nor an upload mark: the buyer is asked.
bool repairInvoiceNeedsBuyer(const Db &db, const RepairContext &ctx, const RepairJob &job);

// Issues the invoice with the job's save (repair_job_save.h's checks and
// question come first): the lowest unused number of the book of the job's
// period, kind (the company's) and parts store, written on the job
// (ser_ivno, ser_invdate = the job's date, ser_invtype1 = the kind), on its
// trade-document row (with the time, the random number and the buyer's
// choice) and in the invoice register; then the hand-over: the electronic
// invoice's files, whose details are the part lines and the labour lines,
// and the uploader; or issue.print. A "手開" job, or one whose trade-document
// row already has a number, is left alone (an empty outcome).
RepairSaveOutcome issueRepairInvoice(const Db &db, const RepairContext &ctx, RepairJob &job, const RepairInvoiceIssue &issue);

// The electronic invoice of the job as the uploader's files carry it: the
// trade-document row's values with the part lines and then the labour lines
// (quantity 1 at the line's amount) as details.
std::variant<EinvoiceData, Refusal> repairEinvoiceData(const Db &db, const RepairContext &ctx, const RepairJob &job);

// The labour lines as an invoice bills them: each service line once, at its
// amount, its category as the code; lines without a category are left out.
std::vector<ExtraPrintLine> repairLabourLines(const RepairJob &job);

// ---- void

// "無開立不可以作廢" when the job holds no invoice number.
MaybeRefusal repairVoidRefusal(const RepairJob &job);
// The kind the job's invoice was issued as: its trade-document row's
// stock_invtype1, else the job's ser_invtype1, else the company's kind.
QString repairInvoiceKind(const Db &db, const RepairContext &ctx, const RepairJob &job);
// The invoice is electronic and was sent (stock_4 set): the void goes
// through the uploader before it is done here.
bool repairVoidNeedsUploader(const Db &db, const RepairContext &ctx, const RepairJob &job);
// The void's files and the uploader ("電子發票設定錯誤" when it is missing).
MaybeRefusal exportRepairInvoiceVoid(const Db &db, const RepairContext &ctx, const RepairJob &job, const QString &appDir,
                                     const QString &uploader);
// Voids the invoice here with the job's save: its number marked "作廢" in
// the book of its own kind, the register rows removed, the invoice fields of
// the trade-document row and the job cleared.
RepairSaveOutcome voidRepairInvoiceHere(const Db &db, const RepairContext &ctx, RepairJob &job,
                                        bool voucherChangeConfirmed = false);

}  // namespace orbel
