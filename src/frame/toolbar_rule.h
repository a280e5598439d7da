#pragma once
// Which toolbar buttons a task window offers, from what its records are doing,
// whether the shown document is locked, and the user's rights. Windows add
// their own conditions on top.

#include "frame/data_state.h"
#include "frame/session.h"

namespace orbel {

struct ToolbarState {
    bool insert = false, del = false, post = false, cancel = false, print = false, lock = false, unlock = false,
         showCost = false;
    bool operator==(const ToolbarState &) const = default;
};

ToolbarState toolbarRule(DataState state, bool locked, const Rights &r);

}  // namespace orbel
