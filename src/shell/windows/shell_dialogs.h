#pragma once
// How the program answers the questions of the shell's dialogs.

namespace orbel {
class Dialogs;
void addShellDialogs(Dialogs &d);
}  // namespace orbel
