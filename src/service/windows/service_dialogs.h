#pragma once
// The workshop's questions answered by real dialogs: the vehicle, make and
// model and package lookups, and the service pickers.

namespace orbel {
class Dialogs;
void addServiceDialogs(Dialogs &d);
}  // namespace orbel
