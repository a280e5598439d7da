#pragma once
// The task windows of trade documents, for the program's list of windows.

namespace orbel {
class WindowRegistry;
void addTradeWindows(WindowRegistry &registry);
}  // namespace orbel
