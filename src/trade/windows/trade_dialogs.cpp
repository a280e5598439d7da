/*
 * Makes the material history dialog the answer to PickMaterialHistory questions, returning
 * whatever its showModal returns.
 */
#include "trade/windows/trade_dialogs.h"

#include "frame/windows/dialogs.h"
#include "trade/windows/material_history_dialog.h"

namespace orbel {

void addTradeDialogs(Dialogs &d)
{
    d.answer<PickMaterialHistory>([](QWidget *parent, const PickMaterialHistory &q) {
        // The session is passed on by reference, so q.session must not be null.
        return MaterialHistoryDialog::showModal(parent, q.db, *q.session, q.itemNo, q.currentNo);
    });
}

}  // namespace orbel
