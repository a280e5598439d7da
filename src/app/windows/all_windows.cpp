/*
 * Builds the program's lists of task windows and of dialog answers. Each function starts from an
 * empty collection and calls one registration function per subsystem in turn, each adding its own
 * entries.
 */
#include "app/windows/all_windows.h"

#include "accounts/windows/account_enquiry_windows.h"
#include "accounts/windows/accounts_dialogs.h"
#include "accounts/windows/settlement_dialogs.h"
#include "accounts/windows/settlement_window.h"
#include "accounts/windows/voucher_transfer_window.h"
#include "documents/windows/documents_dialogs.h"
#include "frame/windows/dialogs.h"
#include "invoice/windows/invoice_dialogs.h"
#include "invoice/windows/invoice_windows.h"
#include "masters/windows/masters_dialogs.h"
#include "masters/windows/masters_windows.h"
#include "service/windows/service_dialogs.h"
#include "service/windows/service_windows.h"
#include "shell/windows/shell_dialogs.h"
#include "shell/windows/shell_windows.h"
#include "trade/windows/trade_dialogs.h"
#include "trade/windows/trade_windows.h"

namespace orbel {

// The registry holds the shell, masters, invoice, settlement, account enquiry, voucher transfer,
// trade and service windows; a window not added by one of these calls is absent from the result.
WindowRegistry allWindows()
{
    WindowRegistry r;
    addShellWindows(r);
    addMastersWindows(r);
    addInvoiceWindows(r);
    addSettlementWindows(r);
    addAccountEnquiryWindows(r);
    addVoucherTransferWindows(r);
    addTradeWindows(r);
    addServiceWindows(r);
    return r;
}

// Fills the caller's Dialogs object in place, one subsystem after another, from the desktop
// dialogs through to the shell's.
void addAllDialogs(Dialogs &d)
{
    addDesktopDialogs(d);
    addMastersDialogs(d);
    addDocumentsDialogs(d);
    addAccountsDialogs(d);
    addSettlementDialogs(d);
    addInvoiceDialogs(d);
    addTradeDialogs(d);
    addServiceDialogs(d);
    addShellDialogs(d);
}

}  // namespace orbel
