#pragma once
// The task windows of the application shell, for the program's list of windows.

namespace orbel {
class WindowRegistry;
void addShellWindows(WindowRegistry &registry);
}  // namespace orbel
