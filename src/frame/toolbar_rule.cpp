#include "toolbar_rule.h"

namespace orbel {

ToolbarState toolbarRule(DataState state, bool locked, const Rights &r)
{
    const bool browse = state == DataState::Browse;
    const bool edit = state == DataState::Edit;
    const bool insert = state == DataState::Insert;
    ToolbarState t;
    t.insert = browse && r.canAdd;
    t.del = browse && !locked && r.canDelete;
    // A new record is always savable: the right to add was checked when it began.
    t.post = insert || (edit && r.canSave && !locked);
    t.cancel = edit || insert;
    t.print = browse && r.canPrint;
    t.lock = browse && !locked && r.canLock;
    t.unlock = browse && locked && r.canLock;
    t.showCost = r.canSeeCost;
    return t;
}

}  // namespace orbel
