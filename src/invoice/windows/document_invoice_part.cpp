/*
 * Adds the invoice fields and buttons to a document form and carries out issuing and voiding. The
 * constructor connects the buttons and presets the issue mode for each new document from the
 * company's pos3. It also dates a typed invoice number with the slip, and refreshes enabling
 * whenever the form's controls change. Issuing saves pending edits and checks everything that
 * could stop the hand-over before issueDocumentInvoice takes a number. Voiding happens locally for
 * a 三聯式 company or for an electronic invoice never transmitted. Otherwise it exports a void and
 * leaves the local void to a wait object that acts when the uploader confirms.
 */
#include "document_invoice_part.h"

#include "frame/rights.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "invoice/document_invoice.h"
#include "invoice/windows/einvoice_buyer_dialog.h"

#include <QPushButton>
#include <QRandomGenerator>

namespace orbel {

namespace {

const QString kElectronicInvoice = QStringLiteral("電子發票");
const QString kIssue = QStringLiteral("發票");
const QString kVoidInvoice = QStringLiteral("發票作廢");

}  // namespace

namespace {

// Every invoice field passes the same 3 to headerField and differs only by its slot: mode 1,
// number 2, kind 3.
HeaderField invoiceField(const char *column, const char *caption, HeaderField::Kind kind, int slot)
{
    return headerField(QLatin1String(column), QString::fromUtf8(caption), kind, 3, slot);
}

}  // namespace

void DocumentInvoicePart::addNumberFieldsTo(DocumentFormConfig &config)
{
    HeaderField no = invoiceField("stock_ivno", "發票號碼", HeaderField::Kind::Edit, 2);
    // Ten characters fit an invoice number of two characters and eight digits, such as
    // "AB12345678".
    no.maxLength = 10;
    HeaderField form = invoiceField("stock_invtype1", "發票總類", HeaderField::Kind::Combo, 3);
    form.choices = {QStringLiteral("三聯式"), QStringLiteral("二聯式")};
    config.header.insert(config.header.end(), {no, form});
}

void DocumentInvoicePart::addTo(DocumentFormConfig &config)
{
    HeaderField mode = invoiceField("stock_invp", "發票開立方式", HeaderField::Kind::Combo, 1);
    mode.choices = {QStringLiteral("手開"), QStringLiteral("列印")};
    config.header.push_back(mode);
    addNumberFieldsTo(config);
    // Buttons already configured are not added again. Fields, by contrast, are appended on every
    // call.
    if (!config.pictureButtons.contains(kIssue)) config.pictureButtons << kIssue;
    if (!config.sideButtons.contains(kVoidInvoice)) config.sideButtons << kVoidInvoice;
}

DocumentInvoicePart::DocumentInvoicePart(DocumentForm *form) : QObject(form), form_(form)
{
    if (QPushButton *b = form_->button(kIssue)) connect(b, &QPushButton::clicked, this, &DocumentInvoicePart::issue);
    if (QPushButton *b = form_->button(kVoidInvoice)) connect(b, &QPushButton::clicked, this, &DocumentInvoicePart::voidInvoice);
    connect(form_, &DocumentForm::controlsRefreshed, this, &DocumentInvoicePart::refresh);
    // A new document starts in 列印 mode when pos3 is "Y" and 手開 otherwise. issue() proceeds only in
    // 列印 mode.
    connect(form_, &DocumentForm::documentStarted, this, [this] {
        const bool printed = form_->session().companyValue(QStringLiteral("pos3")) == QStringLiteral("Y");
        form_->header()->setValue(QStringLiteral("stock_invp"), printed ? QStringLiteral("列印") : QStringLiteral("手開"));
    });
    connect(form_->fields(), &RecordFields::edited, this, [this](const QString &column) {
        // A hand-written invoice is dated with the slip.
        if (column == QStringLiteral("stock_ivno"))
            form_->header()->setValue(QStringLiteral("stock_invdate"), text(QStringLiteral("stock_date")));
    });
    refresh();
}

void DocumentInvoicePart::refresh()
{
    const SlipControls c = form_->controls();
    // A reviewed slip disables the three invoice fields whatever the controls allow. The issue and
    // void buttons do not look at review.
    const bool locked = form_->reviewed();
    if (QPushButton *b = form_->button(kIssue)) b->setVisible(c.issueInvoice);
    if (QPushButton *b = form_->button(kVoidInvoice)) b->setEnabled(c.voidInvoice);
    if (QWidget *w = form_->field(QStringLiteral("stock_ivno"))) w->setEnabled(c.invoiceFields && !locked);
    if (QWidget *w = form_->field(QStringLiteral("stock_invtype1"))) w->setEnabled(c.invoiceFields && !locked);
    if (QWidget *w = form_->field(QStringLiteral("stock_invp"))) w->setEnabled(c.invoiceMode && !locked);
}

void DocumentInvoicePart::issue()
{
    // Returns without a message when there is no row, when the document is still being added, or
    // when the invoice is hand-written.
    if (form_->header()->current() < 0 || form_->isAdding() || text(QStringLiteral("stock_invp")) != QStringLiteral("列印"))
        return;
    if (auto r = invoiceIssueRefusal(text(QStringLiteral("stock_ivno")), text(QStringLiteral("stock_invtype")))) {
        showRefusal(form_, *r, MessageKind::Warning);
        return;
    }
    // Issuing writes the slip.
    if (!form_->rights().canSave) {
        showRefusal(form_, noRightRefusal(), MessageKind::Confirmation);
        return;
    }
    // Edits not yet saved are saved first; a reviewed slip takes none.
    if (form_->editing()) {
        if (form_->reviewed()) {
            showRefusal(form_, reviewedSaveRefusal());
            return;
        }
        if (!form_->saveDocument()) return;
    }
    const Session &s = form_->session();
    const QString kind = invoiceKind();
    const QString docNo = text(QStringLiteral("stock_no"));
    const QString stockType = form_->formConfig().stockType;
    InvoiceIssue issue;
    issue.comp = s.comp;
    issue.kind = kind;
    issue.loginStore = s.store;
    issue.userName = s.userName;
    // bounded(9999) yields 0 to 9998, and that number is passed to invoiceRandomText.
    issue.random = invoiceRandomText(int(QRandomGenerator::global()->bounded(9999)));
    // Whatever could stop the invoice on its way out is checked before a
    // number is taken; what fails on the way out still undoes the issue.
    if (kind == kElectronicInvoice) {
        // May open the buyer dialog. Cancelling it, or any refusal, returns here before a number
        // is taken.
        if (!prepareElectronicInvoice(issue.choice)) return;
        const EinvoiceJob job = einvoiceJob(issue.choice);
        if (auto r = einvoiceIssueRefusal(form_->db(), job, issue.choice)) {
            showRefusal(form_, *r);
            return;
        }
        // The job is captured by value. issueDocumentInvoice calls handOver with its own db, after
        // the issue has been written.
        issue.handOver = [job](const Db &db) { return exportEinvoiceIssue(db, job); };
    } else if (kind == QStringLiteral("三聯式")) {
        const auto destination = dialogsOf(form_).ask(form_, PrintRoute{QStringLiteral("ainv1.xml")});
        if (auto r = paperInvoiceRefusal(s, form_->userSettings(), destination)) {
            showRefusal(form_, *r);
            return;
        }
        // Captures this, so form_'s session and settings are read when the hand-over runs. A kind
        // that is neither electronic nor 三聯式, such as 二聯式, leaves handOver unset.
        issue.handOver = [this, stockType, docNo, destination](const Db &db) {
            return printPaperInvoice(db, form_->session(), stockType, docNo, form_->userSettings(), destination);
        };
    }
    const auto issued = issueDocumentInvoice(form_->db(), *form_->header(), issue);
    // The document is reloaded even when the issue was refused, so the form shows what the
    // database holds; the refusal is shown after that.
    form_->showDocument(docNo);
    if (const auto *r = std::get_if<Refusal>(&issued)) showRefusal(form_, *r);
}

QString DocumentInvoicePart::invoiceKind() const
{
    // With stock_ivno "AB12345678" and stock_invtype1 "二聯式" the result is "二聯式". With either one
    // empty, the result is the company's comp_invtype.
    const QString own = text(QStringLiteral("stock_invtype1"));
    // A slip not yet invoiced follows the company; an issued one keeps its own.
    return text(QStringLiteral("stock_ivno")).isEmpty() || own.isEmpty()
               ? form_->session().companyValue(QStringLiteral("comp_invtype"))
               : own;
}

QString DocumentInvoicePart::uploaderPath() const { return form_->userSettings().value(setting::InvoiceUploader); }

bool DocumentInvoicePart::prepareElectronicInvoice(std::optional<BuyerChoice> &choice)
{
    // Checked before a number is taken, so a refused issue consumes none.
    if (auto r = einvoiceTaxModeRefusal(text(QStringLiteral("stock_invtype")))) {
        showRefusal(form_, *r, MessageKind::Warning);
        return false;
    }
    if (auto r = uploaderReady(uploaderPath())) {
        showRefusal(form_, *r);
        return false;
    }
    // A filled inv_code, inv_love or stock_4 means the buyer is already set, so no dialog is
    // shown. Cancelling the dialog leaves choice empty and returns false.
    const bool chosen = !text(QStringLiteral("inv_code")).isEmpty() || !text(QStringLiteral("inv_love")).isEmpty() ||
                        !text(QStringLiteral("stock_4")).isEmpty();
    if (chosen) return true;
    choice = EinvoiceBuyerDialog::ask(form_);
    return choice.has_value();
}

EinvoiceJob DocumentInvoicePart::einvoiceJob(const std::optional<BuyerChoice> &choice) const
{
    EinvoiceJob job;
    job.comp = form_->session().comp;
    job.kind = form_->formConfig().stockType;
    job.no = text(QStringLiteral("stock_no"));
    job.appDir = form_->session().appDir;
    job.uploader = uploaderPath();
    // choiceCode is set only when the dialog was used, and the void path passes nullopt.
    if (choice) job.choiceCode = choice->code;
    job.currentItem = std::max(0, form_->lines()->current());
    return job;
}

void DocumentInvoicePart::voidInvoice()
{
    if (form_->header()->current() < 0 || !form_->controls().voidInvoice) return;
    // voidWait_ holds the wait started below. While it is set, another click does nothing.
    if (voidWait_) return;  // a void is already on its way
    if (text(QStringLiteral("stock_ivno")).isEmpty()) {
        showMessage(form_, MessageKind::Information, QString(), QStringLiteral("無開立不可以作廢"));
        return;
    }
    if (!askYesNo(form_, MessageKind::Warning, QStringLiteral("作廢確認"), QStringLiteral("確定要作廢嗎?"))) return;
    // Voiding writes the slip: unsaved edits are saved first, under the same gate.
    if (!form_->rights().canSave) {
        showRefusal(form_, noRightRefusal(), MessageKind::Confirmation);
        return;
    }
    if (!form_->mayWrite()) return;
    if (form_->editing() && !form_->saveDocument()) return;
    // The route follows the company's invoice type, not this slip's invoiceKind.
    if (form_->session().companyValue(QStringLiteral("comp_invtype")) == QStringLiteral("三聯式")) {
        voidHere();
        return;
    }
    std::optional<QSqlRecord> saved;
    try {
        // The saved header is read again after any save above. A DbError is shown under 資料錯誤, and
        // a missing record returns without a message.
        saved = form_->service().savedHeader(text(QStringLiteral("stock_no")));
    } catch (const DbError &e) {
        showMessage(form_, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    if (!saved) return;
    if (!needsTransmittedVoid(*saved)) {
        // Never sent to the service: nothing to tell it.
        if (voidHere())
            showMessage(form_, MessageKind::Information, QStringLiteral("注意"), QStringLiteral("電子發票尚未上傳，已直接作廢"));
        return;
    }
    if (auto r = uploaderReady(uploaderPath())) {
        showRefusal(form_, *r);
        return;
    }
    const EinvoiceJob job = einvoiceJob(std::nullopt);
    // The void is exported before any wait exists, so a refused export leaves voidWait_ untouched.
    if (auto r = exportEinvoiceVoid(form_->db(), job)) {
        showRefusal(form_, *r);
        return;
    }
    // The wait has no parent: once the uploader confirms, it voids the
    // invoice here even when this window was closed meanwhile.
    auto *wait = new EinvoiceVoidWait(form_->db(), job.comp, job.kind, job.no);
    // The invoice number and kind are taken now. The wait uses them for the local void, which can
    // happen after this form has gone.
    wait->setLocalVoid(text(QStringLiteral("stock_ivno")), invoiceKind());
    wait->setDeleteWhenDone(true);
    wait->setBlockedWidget(form_);
    voidWait_ = wait;
    // The local void is done by the wait. This handler only reads that void's refusal, reloads the
    // document and shows the refusal.
    connect(wait, &EinvoiceVoidWait::confirmed, this, [this, wait, no = job.no] {
        const MaybeRefusal refused = wait->localVoidRefusal();
        form_->showDocument(no);
        if (refused) showRefusal(form_, *refused);
    });
    connect(wait, &EinvoiceVoidWait::failed, this, [this] { showRefusal(form_, EinvoiceVoidWait::failure()); });
    wait->start();
}

bool DocumentInvoicePart::voidHere()
{
    const QString no = text(QStringLiteral("stock_no"));
    // Returns true only when the local void met no refusal. A caller then adds its own note, as
    // the untransmitted path does.
    const MaybeRefusal refused = voidInvoiceLocally(form_->db(), form_->session().comp, form_->formConfig().stockType, no,
                                                    text(QStringLiteral("stock_ivno")), invoiceKind());
    form_->showDocument(no);
    if (refused) showRefusal(form_, *refused);
    return !refused;
}

}  // namespace orbel
