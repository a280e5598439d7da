#pragma once
// How the program answers the questions of the trade windows: with their
// dialogs themselves.

namespace orbel {
class Dialogs;
void addTradeDialogs(Dialogs &d);
}  // namespace orbel
