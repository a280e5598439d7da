#include "app/windows/all_windows.h"

#include "invoice/windows/invoice_windows.h"
#include "masters/windows/masters_windows.h"
#include "shell/windows/shell_windows.h"
#include "trade/windows/trade_windows.h"

namespace orbel {

WindowRegistry allWindows()
{
    WindowRegistry r;
    addShellWindows(r);
    addMastersWindows(r);
    addInvoiceWindows(r);
    addTradeWindows(r);
    return r;
}

}  // namespace orbel
