/*
 * Registers each trade window under its window name, with a factory the registry calls with a
 * WindowContext. The fixed slips come first, then one entry for each stock list description.
 */
#include "trade/windows/trade_windows.h"

#include "frame/windows/window_registry.h"
#include "trade/windows/assembly_window.h"
#include "trade/windows/partner_document_windows.h"
#include "trade/windows/sales_slip_window.h"
#include "trade/windows/stock_list_window.h"
#include "trade/windows/stock_slip_windows.h"
#include "trade/windows/stock_transfer_window.h"

namespace orbel {

void addTradeWindows(WindowRegistry &r)
{
    r.add(QStringLiteral("astock"), [](const WindowContext &c) { return new SalesSlipWindow(c); });
    r.add(QStringLiteral("astock_2"), [](const WindowContext &c) { return new SalesReturnWindow(c); });
    r.add(QStringLiteral("astock_3"), [](const WindowContext &c) { return new PurchaseWindow(c); });
    r.add(QStringLiteral("astock_4"), [](const WindowContext &c) { return new PurchaseReturnWindow(c); });
    r.add(QStringLiteral("astock_5"), [](const WindowContext &c) { return new ToolReturnWindow(c); });
    r.add(QStringLiteral("storemg1"), [](const WindowContext &c) { return new StockAdjustmentWindow(c); });
    r.add(QStringLiteral("astore"), [](const WindowContext &c) { return new StockTransferWindow(c); });
    r.add(QStringLiteral("bstoremg1"), [](const WindowContext &c) { return new AssemblyWindow(c); });
    for (const StockListDescription &d : stockListDescriptions())
        r.add(d.windowName, [&d](const WindowContext &c) { return new StockListWindow(c, d); });
}

}  // namespace orbel
