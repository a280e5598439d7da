/*
 * Maps a RepairJobState to the usable controls without touching the database or the window, so the
 * same state always gives the same controls.
 */
#include "repair_job_controls.h"

namespace orbel {

RepairJobControls repairJobControls(const RepairJobState &s)
{
    RepairJobControls c;
    const bool editing = s.headerEditing || s.servicesEditing || s.partsEditing || s.receiptsEditing || s.historyEditing;
    const bool headerBusy = s.adding || s.headerEditing;
    const bool printed = s.invoiceMode == QStringLiteral("列印");
    // Save needs adding, or an edited page with the right to save on a job that is not approved.
    // Editing an approved job gives save false but cancel true, which still keeps print off.
    c.save = s.adding || (editing && s.canSave && !s.approved);
    c.cancel = s.adding || editing;
    c.insert = !c.save && s.canAdd;
    c.remove = !c.save && s.canDelete && !s.approved;
    c.print = !c.save && !c.cancel && s.canPrint;
    c.approve = !c.save && !s.approved && s.canLock;
    c.unapprove = !c.save && s.approved && s.canLock;
    c.browse = !headerBusy;
    c.newOnly = s.adding;
    c.lineRemove = s.adding || s.canSave;
    c.invoiceMode = !s.hasInvoice;
    c.issueInvoice = printed && !headerBusy && !s.approved;
    c.voidInvoice = printed && !s.adding && !s.approved;
    c.invoiceFields = s.invoiceMode == QStringLiteral("手開");
    return c;
}

}  // namespace orbel
