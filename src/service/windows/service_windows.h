#pragma once
// The workshop's windows, for the program's list of windows.

namespace orbel {
class WindowRegistry;
void addServiceWindows(WindowRegistry &registry);
}  // namespace orbel
