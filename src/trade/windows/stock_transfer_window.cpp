/*
 * Configures the transfer slip form. Its header names the leaving store (stock_store1) and the
 * receiving store (stock_store) with their dates and shipping details. Its line grid has no price
 * column and no totals, and the save checks require both stores. The window passes this config to
 * DocumentForm and starts the first document in its constructor.
 */
#include "trade/windows/stock_transfer_window.h"

#include "documents/document_types.h"

namespace orbel {

DocumentFormConfig stockTransferConfig()
{
    using K = HeaderField::Kind;
    using B = HeaderField::Button;
    DocumentFormConfig c;
    c.stockType = doctype::Transfer;
    c.title = QStringLiteral("轉貨單");
    // Both dates are read-only and set through their date buttons.
    c.header = {
        headerField(QStringLiteral("stock_date"), QStringLiteral("單據日期"), K::ReadOnly, 0, 0, B::Date),
        headerField(QStringLiteral("stock_no"), QStringLiteral("單號"), K::ReadOnly, 0, 1, B::Browse),
        headerField(QStringLiteral("stock_store1"), QStringLiteral("轉出倉庫"), K::Combo, 0, 2),
        headerField(QStringLiteral("stock_store"), QStringLiteral("轉入倉庫"), K::Combo, 0, 3),
        headerField(QStringLiteral("stock_date1"), QStringLiteral("轉入日期"), K::ReadOnly, 1, 0, B::Date),
        headerField(QStringLiteral("stock_sale"), QStringLiteral("負責業務"), K::Combo, 1, 1),
        headerField(QStringLiteral("stock_memo1"), QStringLiteral("備註"), K::Edit, 1, 2, B::None, 2),
        // What the goods travel with.
        headerField(QStringLiteral("stock_express"), QStringLiteral("貨運行"), K::Edit, 2, 0),
        headerField(QStringLiteral("stock_exps"), QStringLiteral("件數"), K::Edit, 2, 1),
        headerField(QStringLiteral("send_date"), QStringLiteral("送貨日"), K::Edit, 2, 2),
        headerField(QStringLiteral("send_time"), QStringLiteral("時間"), K::Edit, 2, 3),
        headerField(QStringLiteral("stock_expno"), QStringLiteral("貨運單號"), K::Edit, 3, 0),
    };
    // Index 6 is stock_memo1 by its position in the list above; reordering that list would move
    // the 255 limit to another field.
    c.header[6].maxLength = 255;
    using F = LineColumn::Figure;
    c.lines = {
        {QStringLiteral("item_no"), QStringLiteral("產品編號"), true, F::None, 130},
        {QStringLiteral("item_name"), QStringLiteral("產品名稱"), true, F::None, 240},
        {QStringLiteral("item_q"), QStringLiteral("數量"), true, F::Quantity, 80},
        {QStringLiteral("item_ps"), QStringLiteral("單位"), false, F::None, 60},
        {QStringLiteral("item_memo"), QStringLiteral("備註"), true, F::None, 200},
        {QStringLiteral("stock_area"), QStringLiteral("儲位"), false, F::None, 80},
    };
    // An explicitly empty list, so the form shows no totals.
    c.totals = std::vector<TotalField>{};
    c.saverCaption = QStringLiteral("建檔人");
    // Goods leave one store and arrive at another: both are named.
    c.requiredStores = {QStringLiteral("stock_store1"), QStringLiteral("stock_store")};
    c.saveChecks = SaveChecks{QString(), QStringLiteral("倉庫編號不可以為空!"), true};
    c.walkInPartner = false;
    c.productsNeedPartner = false;
    c.priceSource = PriceSource::ListPrice;
    c.storagePlace = true;
    // Nothing moves backwards: a negative count is none, and the line goes.
    c.negativeQuantity = NegativeQuantity::Zero;
    c.printTemplate = QStringLiteral("store1.xml");
    // The side buttons are the same four as on the stock slips, in a different order.
    c.sideButtons = {QStringLiteral("庫存查詢"), QStringLiteral("刷取條碼"), QStringLiteral("選取產品"), QStringLiteral("刪除產品")};
    return c;
}

StockTransferWindow::StockTransferWindow(const WindowContext &ctx, QWidget *parent)
    : DocumentForm(ctx, stockTransferConfig(), parent)
{
    // The document starts only after the base form is fully built with this config.
    start();
}

}  // namespace orbel
