#pragma once
// The task windows of master data, for the program's list of windows.

namespace orbel {
class WindowRegistry;
void addMastersWindows(WindowRegistry &registry);
}  // namespace orbel
