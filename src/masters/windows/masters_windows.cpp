/*
 * Registers the master-data task windows under their window names. Each one gets a factory that
 * builds a new window from the given context each time it is called.
 */
#include "masters/windows/masters_windows.h"

#include "frame/windows/window_registry.h"
#include "masters/windows/category_lists_window.h"
#include "masters/windows/partner_window.h"
#include "masters/windows/product_window.h"
#include "masters/windows/store_window.h"

namespace orbel {

void addMastersWindows(WindowRegistry &r)
{
    r.add(QStringLiteral("custype"), [](const WindowContext &c) { return new CategoryListsWindow(c); });
    r.add(QStringLiteral("storebase"), [](const WindowContext &c) { return new StoreWindow(c); });
    // One PartnerWindow class serves both lists: "C" gives the customers and "S" gives the
    // suppliers.
    r.add(QStringLiteral("cusinput"), [](const WindowContext &c) { return new PartnerWindow(c, QStringLiteral("C")); });
    r.add(QStringLiteral("cusinput_2"), [](const WindowContext &c) { return new PartnerWindow(c, QStringLiteral("S")); });
    r.add(QStringLiteral("iteminput"), [](const WindowContext &c) { return new ProductWindow(c); });
}

}  // namespace orbel
