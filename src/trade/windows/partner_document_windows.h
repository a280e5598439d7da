#pragma once
// The documents that repeat the sales slip with another partner or
// direction: the sales return, the purchase and the purchase return. One
// window class, described per document by partnerDocumentKind(); the
// classes below name them.

#include "documents/windows/document_form.h"

namespace orbel {

class DocumentPaymentPart;

// How one of the three differs from the sales slip.
struct PartnerDocumentKind {
    QString stockType;   // "銷貨退回"
    QString title;       // "銷退單"
    bool purchaseSide = false;  // supplier, cost prices, stock enquiry, no slip prompt
    QString copiesFrom;  // "轉單": the type a new one is copied from; empty: none
};
const PartnerDocumentKind &salesReturnKind();
const PartnerDocumentKind &purchaseKind();
const PartnerDocumentKind &purchaseReturnKind();

DocumentFormConfig partnerDocumentFormConfig(const PartnerDocumentKind &kind);

class PartnerDocumentWindow : public DocumentForm {
    Q_OBJECT
public:
    PartnerDocumentWindow(const WindowContext &ctx, const PartnerDocumentKind &kind, QWidget *parent = nullptr);

    const PartnerDocumentKind &kind() const { return kind_; }
    DocumentPaymentPart *payment() const { return payment_; }

    // "開單": a new document, the partner (always on the purchase side, which
    // has no walk-in supplier), the products, save and payment; the sales
    // return then offers its slip.
    void quickDocument();
    // "轉單": a new document copied from the source picked, then saved.
    void copySource();
    // "列印發票" (purchase side, when the invoice printing tool is set up):
    // the invoice number after the last one of this type in the document's
    // month, saved, and the invoice in the preview.
    void printNextInvoice();

private:
    // Browsing, or on a new document with nothing typed yet.
    bool mayCopy() const;
    // The invoice printing tool is set up on this workstation.
    bool invoiceToolReady();

    PartnerDocumentKind kind_;
    DocumentPaymentPart *payment_;
};

// `astock_2` "銷退單": goods come back from a customer; the receivable drops.
class SalesReturnWindow : public PartnerDocumentWindow {
    Q_OBJECT
public:
    explicit SalesReturnWindow(const WindowContext &ctx, QWidget *parent = nullptr);
};

// `astock_3` "進貨單": goods bought from a supplier at cost; a payable.
class PurchaseWindow : public PartnerDocumentWindow {
    Q_OBJECT
public:
    explicit PurchaseWindow(const WindowContext &ctx, QWidget *parent = nullptr);
};

// `astock_4` "進退單": goods sent back to a supplier; the payable drops.
class PurchaseReturnWindow : public PartnerDocumentWindow {
    Q_OBJECT
public:
    explicit PurchaseReturnWindow(const WindowContext &ctx, QWidget *parent = nullptr);
};

}  // namespace orbel
