#pragma once
// Every task window of the program, each subsystem adding its own. A menu
// item whose window is not here is disabled.

#include "frame/windows/window_registry.h"

namespace orbel {
class Dialogs;

WindowRegistry allWindows();
// The program's answers to every question its windows ask.
void addAllDialogs(Dialogs &d);
}  // namespace orbel
