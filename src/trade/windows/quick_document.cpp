/*
 * Runs the shared quick path of a document window: start a document, choose its partner and
 * products, confirm, save and open the payment, stopping at the first step that fails or is
 * declined. offerSlipPrint is the optional slip step a window calls afterwards.
 */
#include "trade/windows/quick_document.h"

#include "accounts/windows/document_payment_part.h"
#include "documents/windows/document_form.h"
#include "frame/rights.h"
#include "frame/windows/messages.h"

namespace orbel {

bool quickDocument(DocumentForm *form, DocumentPaymentPart *payment, bool askPartner)
{
    if (!form->controls().insert || !form->startDocument()) return false;
    if (askPartner) form->pickPartner();
    // With no partner, whether none was asked for or the lookup was left, the new document stays
    // open unsaved and false is returned.
    if (form->text(QStringLiteral("stock_ip")).isEmpty()) return false;
    form->pickProducts();
    if (!askYesNo(form, MessageKind::Question, QStringLiteral("存檔確認"), QStringLiteral("是否存檔結帳?"))) return false;
    // Printing and the invoice follow only a document that reached the database.
    if (!form->saveDocument()) return false;
    payment->openPayment();
    return true;
}

void offerSlipPrint(DocumentForm *form)
{
    // Needs the print right and pos2 not "否"; an unset pos2 still prompts.
    if (form->rights().canPrint && form->session().companyValue(QStringLiteral("pos2")) != QStringLiteral("否") &&
        askYesNo(form, MessageKind::Question, QStringLiteral("列印確認"), QStringLiteral("是否列印單據?")))
        form->printDocument();
}

}  // namespace orbel
