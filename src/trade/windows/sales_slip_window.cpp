/*
 * Builds the sales slip window, whose "開單" runs the shared quick document and then offers the slip
 * and, when pos3 is "Y", the invoice. saleFormConfig adds the invoice and payment parts, which the
 * window then creates and keeps.
 */
#include "trade/windows/sales_slip_window.h"

#include "accounts/windows/document_payment_part.h"
#include "documents/document_types.h"
#include "frame/windows/messages.h"
#include "invoice/windows/document_invoice_part.h"
#include "trade/windows/quick_document.h"

#include <QPushButton>

namespace orbel {

namespace {

const QString kQuickSale = QStringLiteral("開單");

}  // namespace

DocumentFormConfig saleFormConfig()
{
    DocumentFormConfig c = partnerDocumentConfig(doctype::Sale, QStringLiteral("銷貨單"));
    c.pictureButtons = {kQuickSale, QStringLiteral("產品"), QStringLiteral("結帳"), QStringLiteral("刪單"), QStringLiteral("發票")};
    c.sideButtons << QStringLiteral("結帳付款") << QStringLiteral("發票作廢");
    DocumentInvoicePart::addTo(c);
    DocumentPaymentPart::addTo(c);
    return c;
}

SalesSlipWindow::SalesSlipWindow(const WindowContext &ctx, QWidget *parent)
    : DocumentForm(ctx, saleFormConfig(), parent), invoices_(new DocumentInvoicePart(this)),
      payment_(new DocumentPaymentPart(this))
{
    connect(button(kQuickSale), &QPushButton::clicked, this, &SalesSlipWindow::quickSale);
    // "開單" is shown only while the form allows inserting.
    connect(this, &DocumentForm::controlsRefreshed, this, [this] { button(kQuickSale)->setVisible(controls().insert); });
    start();
}

EinvoiceVoidWait *SalesSlipWindow::voidWait() const { return invoices_->voidWait(); }

void SalesSlipWindow::quickSale()
{
    const Session &s = session();
    // Stops without offering the slip or the invoice unless the quick document was saved.
    if (!quickDocument(this, payment_, s.companyValue(QStringLiteral("pos1")) == QStringLiteral("Y"))) return;
    offerSlipPrint(this);
    // The invoice prompt comes after the slip offer and only when the company value pos3 is "Y".
    if (s.companyValue(QStringLiteral("pos3")) == QStringLiteral("Y") &&
        askYesNo(this, MessageKind::Question, QStringLiteral("列印確認"), QStringLiteral("是否列印發票?")))
        invoices_->issue();
}

}  // namespace orbel
