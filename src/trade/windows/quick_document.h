#pragma once
// "開單", the quick way through a document: a new one, its partner, its
// products, then save and payment in one go. What follows (the slip, the
// invoice) is the window's own.

class QString;

namespace orbel {

class DocumentForm;
class DocumentPaymentPart;

// A new document; the partner lookup when askPartner; the product picker;
// "是否存檔結帳?", the save and the payment dialog. True when the document
// was saved.
bool quickDocument(DocumentForm *form, DocumentPaymentPart *payment, bool askPartner);

// "是否列印單據?" when the company prints slips (pos2 not "否") and the user
// may print; prints when answered yes.
void offerSlipPrint(DocumentForm *form);

}  // namespace orbel
