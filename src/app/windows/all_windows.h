#pragma once
// Every task window of the program, each subsystem adding its own. A menu
// item whose window is not here is disabled.

#include "frame/windows/window_registry.h"

namespace orbel {
WindowRegistry allWindows();
}  // namespace orbel
