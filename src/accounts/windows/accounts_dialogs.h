#pragma once
// How the program answers the questions of the accounts' dialogs.

namespace orbel {
class Dialogs;
void addAccountsDialogs(Dialogs &d);
}  // namespace orbel
