/*
 * Wires a document form's 結帳 and 結帳付款 buttons to the payment dialog. addTo has to place the
 * buttons in the configuration, because the constructor connects only buttons the form already
 * has. The 結帳付款 button's enabled state follows the form's payment control at construction and on
 * every controlsRefreshed.
 */
#include "document_payment_part.h"

#include "accounts/windows/payment_dialog.h"
#include "frame/windows/dialogs.h"

#include <QPushButton>

namespace orbel {

namespace {

const QString kCheckout = QStringLiteral("結帳");
const QString kPayment = QStringLiteral("結帳付款");

}  // namespace

void DocumentPaymentPart::addTo(DocumentFormConfig &config)
{
    // The contains checks keep a button from being listed twice when the configuration already
    // places it.
    if (!config.pictureButtons.contains(kCheckout)) config.pictureButtons << kCheckout;
    if (!config.sideButtons.contains(kPayment)) config.sideButtons << kPayment;
}

DocumentPaymentPart::DocumentPaymentPart(DocumentForm *form) : QObject(form), form_(form)
{
    if (QPushButton *b = form_->button(kCheckout)) connect(b, &QPushButton::clicked, this, &DocumentPaymentPart::checkout);
    if (QPushButton *b = form_->button(kPayment)) connect(b, &QPushButton::clicked, this, &DocumentPaymentPart::openPayment);
    const auto refresh = [this] {
        if (QPushButton *b = form_->button(kPayment)) b->setEnabled(form_->controls().payment);
    };
    connect(form_, &DocumentForm::controlsRefreshed, this, refresh);
    refresh();
}

void DocumentPaymentPart::checkout()
{
    // No current header row means there is no document to pay.
    if (form_->header()->current() < 0) return;
    // A reviewed document skips the save; a failed save stops the checkout before any payment.
    if (!form_->reviewed() && !form_->saveDocument()) return;
    if (form_->controls().payment) openPayment();
}

bool DocumentPaymentPart::openPayment()
{
    if (form_->header()->current() < 0) return false;
    // Payments go on the saved document only.
    if (!form_->controls().payment || form_->isAdding() || form_->editing()) return false;
    const QString type = form_->formConfig().stockType;
    const QString no = form_->text(QStringLiteral("stock_no"));
    // Asked through the form's Dialogs, which addAccountsDialogs answers with PaymentDialog::run.
    const bool written = dialogsOf(form_).ask(form_, TakePayment{&form_->session(), type, no});
    // The payments changed the document's money and maybe its review.
    if (written) form_->showDocument(no);
    return written;
}

}  // namespace orbel
