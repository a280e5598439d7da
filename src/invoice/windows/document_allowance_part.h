#pragma once
// The electronic invoice allowance on a return's or purchase's form:
// "發票折讓" hands the allowance to the uploader, "折讓作廢" its void. Both
// show only for a company on electronic invoices.

#include "documents/windows/document_form.h"
#include "invoice/einvoice.h"

#include <QObject>

namespace orbel {

class DocumentAllowancePart : public QObject {
    Q_OBJECT
public:
    // Attaches to the form's "發票折讓" and "折讓作廢" buttons; owned by the form.
    explicit DocumentAllowancePart(DocumentForm *form);

    // Adds the two buttons beside the grid where the configuration lacks them.
    static void addTo(DocumentFormConfig &config);

    void sendAllowance();
    void voidAllowance();

private:
    void refresh();
    // Browsing a saved document the user may write.
    bool mayAct() const;
    // The sent document shown again; a refusal shown instead.
    void finish(const MaybeRefusal &refused);
    EinvoiceJob job() const;
    QString text(const QString &column) const { return form_->text(column); }

    DocumentForm *form_;
};

}  // namespace orbel
