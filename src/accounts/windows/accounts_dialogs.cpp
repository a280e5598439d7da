/*
 * Registers the answer to TakePayment: PaymentDialog::run's result, true when payments were
 * written.
 */
#include "accounts_dialogs.h"

#include "accounts/windows/payment_dialog.h"
#include "frame/windows/dialogs.h"

namespace orbel {

void addAccountsDialogs(Dialogs &d)
{
    d.answer<TakePayment>([](QWidget *parent, const TakePayment &q) {
        return PaymentDialog::run(parent, *q.session, q.stockType, q.stockNo);
    });
}

}  // namespace orbel
