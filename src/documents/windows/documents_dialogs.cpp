/*
 * Registers one handler for each of the five picker questions; each handler opens the matching
 * picker's modal dialog and returns its answer, except ShowTradeHistory, whose handler returns
 * nothing.
 */
#include "documents_dialogs.h"

#include "documents/windows/document_pickers.h"
#include "frame/windows/dialogs.h"

namespace orbel {

void addDocumentsDialogs(Dialogs &d)
{
    d.answer<PickDocument>([](QWidget *parent, const PickDocument &q) {
        // q.session is dereferenced here and in every handler below, so each question must carry a
        // non-null session.
        return DocumentBrowser::showModal(parent, q.db, *q.session, q.type);
    });
    d.answer<PickReturnSource>([](QWidget *parent, const PickReturnSource &q) {
        return ReturnSourcePicker::showModal(parent, q.db, *q.session, q.type);
    });
    d.answer<PickStoreOrder>([](QWidget *parent, const PickStoreOrder &q) {
        return StoreOrderPicker::showModal(parent, q.db, *q.session);
    });
    d.answer<PickRepairJob>([](QWidget *parent, const PickRepairJob &q) {
        return RepairJobPicker::showModal(parent, q.db, *q.session);
    });
    d.answer<ShowTradeHistory>([](QWidget *parent, const ShowTradeHistory &q) {
        TradeHistoryDialog::showModal(parent, q.db, *q.session, q.type, q.itemNo, q.partner);
    });
}

}  // namespace orbel
