/*
 * Builds the modal dialog in which the buyer picks a paper invoice, a carrier or a donation. Each
 * choice button passes the carrier kind and both fields to buyerChoiceFor. A refusal keeps the
 * dialog open; otherwise the dialog stores the choice and accepts. ask does not open the dialog
 * itself: it asks the parent's dialogs object, which addInvoiceDialogs answers with showModal.
 */
#include "einvoice_buyer_dialog.h"

#include "frame/windows/dialogs.h"

#include "frame/windows/messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbel {


EinvoiceBuyerDialog::EinvoiceBuyerDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("電子發票"));
    setModal(true);
    kind_ = new QComboBox(this);
    kind_->addItems(carrierKinds());  // "手機" first, the preset
    carrierNo_ = new QLineEdit(this);
    donation_ = new QLineEdit(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("載具類別"), kind_);
    form->addRow(QStringLiteral("載具編號"), carrierNo_);
    form->addRow(QStringLiteral("捐贈愛心碼"), donation_);

    paper_ = new QPushButton(QStringLiteral("紙本"), this);
    carrier_ = new QPushButton(QStringLiteral("載具"), this);
    donate_ = new QPushButton(QStringLiteral("捐贈"), this);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    // Enter in a field must not press a button by itself.
    for (QPushButton *b : {paper_, carrier_, donate_, cancel_}) b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {paper_, carrier_, donate_, cancel_}) buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(paper_, &QPushButton::clicked, this, [this] { choose(BuyerButton::Paper); });
    connect(carrier_, &QPushButton::clicked, this, [this] { choose(BuyerButton::Carrier); });
    connect(donate_, &QPushButton::clicked, this, [this] { choose(BuyerButton::Donate); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Typing starts in the carrier number, the field the preset kind needs.
    carrierNo_->setFocus();
}

// The same check runs for every button; only the button tells buyerChoiceFor which of the values
// it must have.
void EinvoiceBuyerDialog::choose(BuyerButton button)
{
    const auto r = buyerChoiceFor(button, kind_->currentText(), carrierNo_->text(), donation_->text());
    if (const auto *refusal = std::get_if<Refusal>(&r)) {
        // The dialog stays open for the missing value.
        showRefusal(this, *refusal);
        (button == BuyerButton::Carrier ? carrierNo_ : donation_)->setFocus();
        return;
    }
    // choice_ is set only here, so after a cancel or a refusal choice() is still nullopt.
    choice_ = std::get<BuyerChoice>(r);
    accept();
}

// Whatever the dialogs object holds for ChooseEinvoiceBuyer gives the answer; addInvoiceDialogs
// makes that showModal.
std::optional<BuyerChoice> EinvoiceBuyerDialog::ask(QWidget *parent)
{
    return dialogsOf(parent).ask(parent, ChooseEinvoiceBuyer{});
}

std::optional<BuyerChoice> EinvoiceBuyerDialog::showModal(QWidget *parent)
{
    EinvoiceBuyerDialog d(parent);
    // A close that does not accept, such as 取消 or Escape (both reject), gives nullopt, which the
    // caller takes as a stop.
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.choice();
}

}  // namespace orbel
