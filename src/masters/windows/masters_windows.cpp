#include "masters/windows/masters_windows.h"

#include "frame/windows/window_registry.h"
#include "masters/windows/custype_window.h"
#include "masters/windows/partner_window.h"
#include "masters/windows/product_window.h"
#include "masters/windows/store_window.h"

namespace orbel {

void addMastersWindows(WindowRegistry &r)
{
    r.add(QStringLiteral("custype"), [](const WindowContext &c) { return new Tcustype(c); });
    r.add(QStringLiteral("storebase"), [](const WindowContext &c) { return new Tstorebase(c); });
    r.add(QStringLiteral("cusinput"), [](const WindowContext &c) { return new Tcusinput(c, QStringLiteral("C")); });
    r.add(QStringLiteral("cusinput_2"), [](const WindowContext &c) { return new Tcusinput(c, QStringLiteral("S")); });
    r.add(QStringLiteral("iteminput"), [](const WindowContext &c) { return new Titeminput(c); });
}

}  // namespace orbel
