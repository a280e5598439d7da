#include "trade/windows/sales_slip_window.h"

#include "documents/document_types.h"

namespace orbel {

DocumentFormConfig saleFormConfig()
{
    DocumentFormConfig c;
    c.stockType = doctype::Sale;
    c.title = QStringLiteral("銷貨單");
    return c;
}

SalesSlipWindow::SalesSlipWindow(const WindowContext &ctx, QWidget *parent) : DocumentForm(ctx, saleFormConfig(), parent) {}

}  // namespace orbel
