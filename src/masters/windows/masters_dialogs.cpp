/*
 * Registers on a Dialogs object one answer for each masters question type. Each answer is a lambda
 * that opens the matching modal dialog with the question's fields and returns that dialog's result
 * as the answer. Callers such as PartnerLookup::pick ask through Dialogs and never build these
 * dialogs themselves, so this function must run before any of these questions is asked.
 */
#include "masters_dialogs.h"

#include "masters/windows/address_wizard.h"
#include "masters/windows/partner_lookup.h"
#include "masters/windows/product_pickers.h"
#include "platform/database.h"
#include "frame/windows/dialogs.h"

namespace orbel {

void addMastersDialogs(Dialogs &d)
{
    d.answer<PickPartner>([](QWidget *parent, const PickPartner &q) {
        return PartnerLookup::showModal(parent, q.db, q.comp, q.kind);
    });
    d.answer<PickAddress>([](QWidget *parent, const PickAddress &q) {
        // The address wizard takes its Db from the zipcode connection here, not from the question.
        // Only the edit flag comes from the question.
        return AddressWizard::getAddress(parent, q.canEditZipcodes, Db(conn::Zipcode));
    });
    d.answer<PickProduct>([](QWidget *parent, const PickProduct &q) {
        // q.session is dereferenced, so every product question needs a non-null session.
        return ProductSearchDialog::showModal(parent, q.db, *q.session);
    });
    d.answer<PickProducts>([](QWidget *parent, const PickProducts &q) {
        return ProductMultiPicker::showModal(parent, q.db, *q.session, q.category);
    });
    d.answer<ScanProducts>([](QWidget *parent, const ScanProducts &q) {
        return BarcodePicker::showModal(parent, q.db, *q.session, q.price);
    });
    d.answer<PickProductPictures>([](QWidget *parent, const PickProductPictures &q) {
        return ProductPicturePicker::showModal(parent, q.db, *q.session);
    });
    d.answer<PickSpecifications>([](QWidget *parent, const PickSpecifications &q) {
        return SpecificationPicker::showModal(parent, q.db, *q.session, q.itemNo);
    });
    d.answer<PickCategory>([](QWidget *parent, const PickCategory &q) {
        return CategoryPicker::showModal(parent, q.db, *q.session, q.kind);
    });
}

}  // namespace orbel
