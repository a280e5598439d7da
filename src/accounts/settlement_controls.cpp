#include "settlement_controls.h"

namespace orbel {

SettlementControls settlementControls(const SettlementState &s)
{
    SettlementControls c;
    if (!s.shown) {
        c.insert = s.canAdd;
        return c;
    }
    c.save = s.adding || (s.editing && s.canSave && !s.approved);
    c.cancel = s.adding || s.editing;
    c.insert = !c.save && s.canAdd;
    c.remove = !c.save && s.canDelete && !s.approved;
    c.print = !c.save && !c.cancel && s.canPrint;
    c.approve = !c.save && !s.approved && s.canLock;
    c.unapprove = !c.save && s.approved && s.canLock;
    c.browse = !s.adding && !s.editing;
    c.lookup = !c.save;
    c.newOnly = s.adding;
    // Once the money is applied (or saved) the lines stay as they are until the next 新增.
    c.loadDocuments = s.adding && !s.allocated;
    c.editApplied = s.adding && s.allocated;
    return c;
}

}  // namespace orbel
