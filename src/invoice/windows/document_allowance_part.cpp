/*
 * Wires the two allowance buttons of a document form to the electronic invoice export. The
 * constructor connects the clicks and calls refresh again each time the form's controls change, so
 * visibility and enabling track the shown document. Each action checks, in this order, the form
 * state, the save right, a refusal for the document itself, the uploader, and then the user's
 * confirmation, and only then exports. The export job is built from the session, the form
 * configuration and the shown document. When the export succeeds the document is reloaded by its
 * number; otherwise the refusal is shown.
 */
#include "document_allowance_part.h"

#include "frame/rights.h"
#include "frame/windows/messages.h"
#include "invoice/einvoice_allowance.h"

#include <QPushButton>

namespace orbel {

namespace {

// The captions are also the keys the form's buttons are found by, so addTo and the constructor
// must use the same text.
const QString kSend = QStringLiteral("發票折讓");
const QString kVoid = QStringLiteral("折讓作廢");

}  // namespace

void DocumentAllowancePart::addTo(DocumentFormConfig &config)
{
    // A caption already in the configuration is skipped, so calling addTo twice adds no second
    // button.
    for (const QString &caption : {kSend, kVoid})
        if (!config.sideButtons.contains(caption)) config.sideButtons << caption;
}

DocumentAllowancePart::DocumentAllowancePart(DocumentForm *form) : QObject(form), form_(form)
{
    // A caption the configuration lacks gives no button, and nothing is connected for it.
    if (QPushButton *b = form_->button(kSend)) connect(b, &QPushButton::clicked, this, &DocumentAllowancePart::sendAllowance);
    if (QPushButton *b = form_->button(kVoid)) connect(b, &QPushButton::clicked, this, &DocumentAllowancePart::voidAllowance);
    connect(form_, &DocumentForm::controlsRefreshed, this, &DocumentAllowancePart::refresh);
    refresh();
}

void DocumentAllowancePart::refresh()
{
    // Visibility depends only on the company's invoice type. A company not on 電子發票 never sees the
    // buttons, even when mayAct would enable them.
    const bool electronic = form_->session().companyValue(QStringLiteral("comp_invtype")) == QStringLiteral("電子發票");
    const bool enabled = mayAct();
    for (const QString &caption : {kSend, kVoid}) {
        if (QPushButton *b = form_->button(caption)) {
            b->setVisible(electronic);
            b->setEnabled(enabled);
        }
    }
}

bool DocumentAllowancePart::mayAct() const
{
    return form_->header()->current() >= 0 && form_->controls().browse && form_->rights().canSave;
}

void DocumentAllowancePart::sendAllowance()
{
    // The gates of mayAct are checked again here. A missing row or a form not in browse mode
    // returns without a message, while a missing save right is reported.
    if (form_->header()->current() < 0 || !form_->controls().browse) return;
    // Sending marks the document.
    if (!form_->rights().canSave) {
        showRefusal(form_, noRightRefusal(), MessageKind::Confirmation);
        return;
    }
    // The allowance is judged from stock_ivno, and the void below from stock_4. Either refusal is
    // shown before the uploader is checked.
    if (auto r = allowanceRefusal(text(QStringLiteral("stock_ivno")))) {
        showRefusal(form_, *r, MessageKind::Warning);
        return;
    }
    if (auto r = uploaderReady(form_->userSettings().value(setting::InvoiceUploader))) {
        showRefusal(form_, *r);
        return;
    }
    if (!askYesNo(form_, MessageKind::Question, QStringLiteral("折讓確認"), QStringLiteral("確定要上傳折讓嗎?"))) return;
    finish(exportAllowance(form_->db(), job()));
}

void DocumentAllowancePart::voidAllowance()
{
    if (form_->header()->current() < 0 || !form_->controls().browse) return;
    if (!form_->rights().canSave) {
        showRefusal(form_, noRightRefusal(), MessageKind::Confirmation);
        return;
    }
    if (auto r = allowanceVoidRefusal(text(QStringLiteral("stock_4")))) {
        showRefusal(form_, *r, MessageKind::Information);
        return;
    }
    if (auto r = uploaderReady(form_->userSettings().value(setting::InvoiceUploader))) {
        showRefusal(form_, *r);
        return;
    }
    if (!askYesNo(form_, MessageKind::Warning, QStringLiteral("作廢確認"), QStringLiteral("確定要作廢折讓嗎?"))) return;
    finish(exportAllowanceVoid(form_->db(), job()));
}

void DocumentAllowancePart::finish(const MaybeRefusal &refused)
{
    if (refused) {
        showRefusal(form_, *refused);
        return;
    }
    form_->showDocument(text(QStringLiteral("stock_no")));
}

EinvoiceJob DocumentAllowancePart::job() const
{
    EinvoiceJob j;
    j.comp = form_->session().comp;
    j.kind = form_->formConfig().stockType;
    j.no = text(QStringLiteral("stock_no"));
    j.appDir = form_->session().appDir;
    j.uploader = form_->userSettings().value(setting::InvoiceUploader);
    // With no current line in the grid, current() is below zero and the job uses item 0.
    j.currentItem = std::max(0, form_->lines()->current());
    return j;
}

}  // namespace orbel
