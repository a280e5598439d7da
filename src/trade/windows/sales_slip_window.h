#pragma once
// `astock` "銷貨單": the sales slip, the document form for the type "銷貨"
// with the invoice, the payment and the quick sale "開單".

#include "documents/windows/document_form.h"

namespace orbel {

class DocumentInvoicePart;
class DocumentPaymentPart;
class EinvoiceVoidWait;

DocumentFormConfig saleFormConfig();

class SalesSlipWindow : public DocumentForm {
    Q_OBJECT
public:
    explicit SalesSlipWindow(const WindowContext &ctx, QWidget *parent = nullptr);

    DocumentInvoicePart *invoices() const { return invoices_; }
    DocumentPaymentPart *payment() const { return payment_; }
    EinvoiceVoidWait *voidWait() const;

    // "開單": a new slip, the customer (when the company asks for one), the
    // products, then save, payment, slip and invoice as the company prints them.
    void quickSale();

private:
    DocumentInvoicePart *invoices_;
    DocumentPaymentPart *payment_;
};

}  // namespace orbel
