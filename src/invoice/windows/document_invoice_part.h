#pragma once
// The uniform invoice on a trade document's form: its header fields (how it
// is issued, its number and form), "發票" to issue it on paper or
// electronically, and "發票作廢" to void it, here or through the uploader.

#include "documents/windows/document_form.h"
#include "invoice/einvoice.h"
#include "invoice/windows/einvoice_void_wait.h"

#include <QObject>
#include <QPointer>

namespace orbel {

class DocumentInvoicePart : public QObject {
    Q_OBJECT
public:
    // Attaches to the form's "發票" and "發票作廢" buttons; owned by the form.
    explicit DocumentInvoicePart(DocumentForm *form);

    // Adds the invoice fields to the header's fourth row and the buttons
    // the part answers, where the configuration does not place them.
    static void addTo(DocumentFormConfig &config);
    // The invoice's number and form alone, for documents that record an
    // invoice without issuing one (a supplier's on a purchase).
    static void addNumberFieldsTo(DocumentFormConfig &config);

    void issue();
    void voidInvoice();
    // The electronic void being waited for, while it is.
    EinvoiceVoidWait *voidWait() const { return voidWait_.data(); }

private:
    void refresh();
    // The invoice's kind: its own once issued, else the company's.
    QString invoiceKind() const;
    bool voidHere();
    bool prepareElectronicInvoice(std::optional<BuyerChoice> &choice);
    EinvoiceJob einvoiceJob(const std::optional<BuyerChoice> &choice) const;
    QString uploaderPath() const;
    QString text(const QString &column) const { return form_->text(column); }

    DocumentForm *form_;
    QPointer<EinvoiceVoidWait> voidWait_;
};

}  // namespace orbel
