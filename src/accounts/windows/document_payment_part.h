#pragma once
// The payment on a trade document's form: "結帳付款" takes the money for the
// saved document in the payment dialog; "結帳" saves first, then does the same.

#include "documents/windows/document_form.h"

#include <QObject>

namespace orbel {

class DocumentPaymentPart : public QObject {
    Q_OBJECT
public:
    // Attaches to the form's "結帳" and "結帳付款" buttons; owned by the form.
    explicit DocumentPaymentPart(DocumentForm *form);

    // Adds the buttons the part answers where the configuration does not place them.
    static void addTo(DocumentFormConfig &config);

    // The payment dialog on the saved document; true when payments were written.
    bool openPayment();
    // Saves the document (unless reviewed), then the payment.
    void checkout();

private:
    DocumentForm *form_;
};

}  // namespace orbel
