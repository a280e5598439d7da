#include "trade/windows/trade_windows.h"

#include "frame/windows/window_registry.h"
#include "trade/windows/sales_slip_window.h"

namespace orbel {

void addTradeWindows(WindowRegistry &r)
{
    r.add(QStringLiteral("astock"), [](const WindowContext &c) { return new SalesSlipWindow(c); });
}

}  // namespace orbel
