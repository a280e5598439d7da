#pragma once
// The task windows of invoices, for the program's list of windows.

namespace orbel {
class WindowRegistry;
void addInvoiceWindows(WindowRegistry &registry);
}  // namespace orbel
