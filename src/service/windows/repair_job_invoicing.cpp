// The repair job window's 開立發票 and 發票作廢: the rules are the job
// invoice's (service/repair_job_invoice.h); here the questions, the buyer's
// choice, the paper invoice's printer and the wait for the uploader's void.

#include "repair_job_window.h"

#include "service/repair_job_invoice.h"
#include "documents/document_rules.h"
#include "documents/windows/slip_printing.h"
#include "invoice/windows/einvoice_buyer_dialog.h"
#include "invoice/windows/einvoice_void_wait.h"
#include "platform/user_settings.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"

#include <QRandomGenerator>

namespace orbel {

namespace {

// Runs an invoice write that goes with the job's save, asking the save's
// question ("已經拋轉傳票確定修改存檔嗎?") when it comes; false when refused or declined.
bool runWithSave(QWidget *parent, const std::function<RepairSaveOutcome(bool voucherConfirmed)> &write)
{
    bool confirmed = false;
    for (;;) {
        const RepairSaveOutcome out = write(confirmed);
        if (out.question) {
            if (!askYesNo(parent, MessageKind::Question, out.question->caption, out.question->text)) return false;
            confirmed = true;
            continue;
        }
        if (out.refusal) {
            showRefusal(parent, *out.refusal);
            return false;
        }
        return true;
    }
}

}  // namespace

void RepairJobWindow::issueInvoice()
{
    if (job_.isEmpty() || !controls_.issueInvoice) return;
    if (job_.value(QStringLiteral("ser_invp")) == QStringLiteral("手開")) return;
    // Issuing writes the job.
    if (!checkRight(this, rights().canSave)) return;
    const QString uploader = userSettings().value(setting::InvoiceUploader);
    if (auto r = repairInvoiceRefusal(ctx_, job_, uploader)) {
        showRefusal(this, *r, MessageKind::Warning);
        return;
    }
    RepairInvoiceIssue issue;
    issue.random = invoiceRandomText(int(QRandomGenerator::global()->bounded(9999)));
    issue.appDir = session().appDir;
    issue.uploader = uploader;
    try {
        // Whatever could stop the invoice is settled before a number is taken.
        if (repairInvoiceNeedsBuyer(db_, ctx_, job_)) {
            issue.choice = EinvoiceBuyerDialog::ask(this);
            if (!issue.choice) return;
        }
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return;
    }
    if (ctx_.companyInvType == repairinvoice::Triplicate) {
        const auto destination = dialogsOf(this).ask(this, PrintRoute{QStringLiteral("ainv1.xml")});
        if (auto r = paperInvoiceRefusal(session(), userSettings(), destination)) {
            showRefusal(this, *r);
            return;
        }
        const QString no = job_.value(QStringLiteral("ser_no"));
        // Runs inside the issue, while this window waits for it.
        issue.print = [this, no, destination](const Db &d) {
            return printPaperInvoice(d, session(), repairjob::Word, no, userSettings(), destination, repairLabourLines(job_));
        };
    }
    const bool issued = runWithSave(this, [&](bool confirmed) {
        issue.voucherChangeConfirmed = confirmed;
        return issueRepairInvoice(db_, ctx_, job_, issue);
    });
    if (issued) {
        adding_ = false;
        lastShown_ = job_.value(QStringLiteral("ser_no"));
    }
    refresh();
}

void RepairJobWindow::voidInvoice()
{
    if (job_.isEmpty() || !controls_.voidInvoice) return;
    if (auto r = repairVoidRefusal(job_)) {
        showMessage(this, MessageKind::Information, r->caption, r->text);
        return;
    }
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("作廢確認"), QStringLiteral("確定要作廢嗎?"))) return;
    // Voiding writes the job.
    if (!checkRight(this, rights().canSave)) return;
    const auto voidHere = [this]() {
        const bool done = runWithSave(this, [this](bool confirmed) { return voidRepairInvoiceHere(db_, ctx_, job_, confirmed); });
        refresh();
        return done;
    };
    bool viaUploader = false;
    bool electronic = false;
    try {
        // The invoice's own kind decides, whatever the company issues now.
        electronic = repairInvoiceKind(db_, ctx_, job_) == repairinvoice::Electronic;
        viaUploader = repairVoidNeedsUploader(db_, ctx_, job_);
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return;
    }
    if (!viaUploader) {
        // Never sent to the service: nothing to tell it.
        if (voidHere() && electronic)
            showMessage(this, MessageKind::Information, QStringLiteral("注意"), QStringLiteral("電子發票尚未上傳，已直接作廢"));
        return;
    }
    if (auto r = exportRepairInvoiceVoid(db_, ctx_, job_, session().appDir, userSettings().value(setting::InvoiceUploader))) {
        showRefusal(this, *r);
        return;
    }
    auto *wait = new EinvoiceVoidWait(db_, ctx_.comp, repairjob::Word, job_.value(QStringLiteral("ser_no")), this);
    wait->setDeleteWhenDone(true);
    wait->setBlockedWidget(this);
    connect(wait, &EinvoiceVoidWait::confirmed, this, [this, voidHere] {
        if (voidHere()) showMessage(this, MessageKind::Information, QStringLiteral("資料完成"), QStringLiteral("電子發票作廢成功!"));
    });
    connect(wait, &EinvoiceVoidWait::failed, this, [this] { showRefusal(this, EinvoiceVoidWait::failure()); });
    wait->start();
}

}  // namespace orbel
