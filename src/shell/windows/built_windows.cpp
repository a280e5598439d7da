#include "invoice/windows/einvoice_log_window.h"
#include "invoice/windows/invoice_settings_window.h"
#include "invoice/windows/tax_register_window.h"
#include "masters/windows/custype_window.h"
#include "masters/windows/partner_window.h"
#include "masters/windows/product_window.h"
#include "masters/windows/store_window.h"
#include "shell/windows/rights_window.h"
#include "shell/windows/sysset_window.h"
#include "shell/windows/window_registry.h"
#include "trade/windows/document_form.h"

namespace orbel {

WindowRegistry builtWindows()
{
    WindowRegistry r;
    // Each task window adds its line here as it is built.
    r.add(QStringLiteral("Tinv_set"), [](const WindowContext &c) { return new Tinv_set(c); });
    r.add(QStringLiteral("Taccount"), [](const WindowContext &c) { return new Taccount(c); });
    r.add(QStringLiteral("custype"), [](const WindowContext &c) { return new Tcustype(c); });
    r.add(QStringLiteral("sysset"), [](const WindowContext &c) { return new Tsysset(c); });
    r.add(QStringLiteral("storebase"), [](const WindowContext &c) { return new Tstorebase(c); });
    r.add(QStringLiteral("cusinput"), [](const WindowContext &c) { return new Tcusinput(c, QStringLiteral("C")); });
    r.add(QStringLiteral("cusinput_2"), [](const WindowContext &c) { return new Tcusinput(c, QStringLiteral("S")); });
    r.add(QStringLiteral("iteminput"), [](const WindowContext &c) { return new Titeminput(c); });
    r.add(QStringLiteral("astock"), [](const WindowContext &c) { return new Tastock(c); });
    r.add(QStringLiteral("inv"), [](const WindowContext &c) { return new Tinv(c); });
    r.add(QStringLiteral("stocklist39"), [](const WindowContext &c) { return new Tstocklist39(c); });
    return r;
}

}  // namespace orbel
