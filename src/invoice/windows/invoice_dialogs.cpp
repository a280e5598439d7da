/*
 * Registers showModal as the answer to ChooseEinvoiceBuyer, so EinvoiceBuyerDialog::ask opens the
 * real dialog.
 */
#include "invoice_dialogs.h"

#include "invoice/windows/einvoice_buyer_dialog.h"
#include "frame/windows/dialogs.h"

namespace orbel {

void addInvoiceDialogs(Dialogs &d)
{
    d.answer<ChooseEinvoiceBuyer>(
        [](QWidget *parent, const ChooseEinvoiceBuyer &) { return EinvoiceBuyerDialog::showModal(parent); });
}

}  // namespace orbel
