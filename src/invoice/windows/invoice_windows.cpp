/*
 * Registers the three invoice task windows, each under its key with a factory that builds a new
 * window from the context it is given, so the registry can open one by that key.
 */
#include "invoice/windows/invoice_windows.h"

#include "frame/windows/window_registry.h"
#include "invoice/windows/einvoice_log_window.h"
#include "invoice/windows/invoice_settings_window.h"
#include "invoice/windows/tax_register_window.h"

namespace orbel {

void addInvoiceWindows(WindowRegistry &r)
{
    r.add(QStringLiteral("Tinv_set"), [](const WindowContext &c) { return new InvoiceSettingsWindow(c); });
    r.add(QStringLiteral("inv"), [](const WindowContext &c) { return new TaxRegisterWindow(c); });
    r.add(QStringLiteral("stocklist39"), [](const WindowContext &c) { return new EinvoiceLogWindow(c); });
}

}  // namespace orbel
