/*
 * Builds the form configuration shared by the tool-return and stock-adjustment slips, and the
 * window class that shows both. stockSlipConfig lays out header fields by row and column, adds
 * customer fields only when asked, and sets up a line grid priced at cost with one cost total. The
 * two public config functions specialize it. Each window's constructor hands its config to
 * DocumentForm and then calls start(). StockSlipWindow also sets the store of every newly started
 * document to the combo's first entry.
 */
#include "trade/windows/stock_slip_windows.h"

#include "documents/document_types.h"
#include "frame/windows/record_fields.h"

#include <QComboBox>

namespace orbel {

namespace {

DocumentFormConfig stockSlipConfig(const QString &stockType, const QString &title, const QString &storeCaption,
                                   bool withCustomer)
{
    using K = HeaderField::Kind;
    using B = HeaderField::Button;
    DocumentFormConfig c;
    c.stockType = stockType;
    c.title = title;
    c.header = {
        headerField(QStringLiteral("stock_date"), QStringLiteral("單據日期"), K::Edit, 0, 0, B::Date),
        headerField(QStringLiteral("stock_no"), QStringLiteral("單據號碼"), K::ReadOnly, 0, 1, B::Browse),
        headerField(QStringLiteral("stock_store"), storeCaption, K::Combo, 0, 2),
        headerField(QStringLiteral("stock_sale"), QStringLiteral("負責人員"), K::Combo, 0, 3),
    };
    // Index 0 is stock_date in the list just above; 10 characters hold a date such as
    // "2025/02/14".
    c.header[0].maxLength = 10;
    // With a customer, rows 1 and 2 hold the customer's number, name, phone and address, and the
    // memo shares row 2 with the address.
    if (withCustomer) {
        c.header.push_back(headerField(QStringLiteral("stock_ip"), QStringLiteral("客戶編號"), K::ReadOnly, 1, 0, B::Partner));
        c.header.push_back(headerField(QStringLiteral("stock_name"), QStringLiteral("名稱"), K::Edit, 1, 1));
        c.header.push_back(headerField(QStringLiteral("stock_tel1"), QStringLiteral("電話"), K::Edit, 1, 2));
        c.header.push_back(headerField(QStringLiteral("stock_add"), QStringLiteral("地址"), K::Edit, 2, 0, B::Address, 2));
        c.header.push_back(headerField(QStringLiteral("stock_memo1"), QStringLiteral("備註"), K::Edit, 2, 2, B::None, 2));
    } else {
        // Without a customer, the memo moves up to row 1, column 0.
        c.header.push_back(headerField(QStringLiteral("stock_memo1"), QStringLiteral("備註"), K::Edit, 1, 0, B::None, 4));
    }
    // The address and the memo are the long texts.
    for (HeaderField &f : c.header)
        if (f.column == QStringLiteral("stock_add") || f.column == QStringLiteral("stock_memo1")) f.maxLength = 255;
    using F = LineColumn::Figure;
    c.lines = {
        {QStringLiteral("stock_sn"), QStringLiteral("序號"), false, F::None, 50},
        {QStringLiteral("item_no"), QStringLiteral("產品編號"), true, F::None, 120},
        {QStringLiteral("item_name"), QStringLiteral("產品名稱"), true, F::None, 220},
        {QStringLiteral("item_q"), QStringLiteral("數量"), true, F::Quantity, 80},
        {QStringLiteral("item_ps"), QStringLiteral("單位"), false, F::None, 60},
        {QStringLiteral("item_memo"), QStringLiteral("備註"), true, F::None, 180},
        {QStringLiteral("stock_area"), QStringLiteral("儲位"), false, F::None, 80},
        {QStringLiteral("item_p"), QStringLiteral("成本"), false, F::Price, 80, true},
    };
    c.totals = std::vector<TotalField>{{QStringLiteral("stock_total"), QStringLiteral("成本總計"), true}};
    c.saverCaption = QStringLiteral("登錄人");
    c.saveChecks = SaveChecks{QString(), QStringLiteral("倉庫不可以為空!"), false};
    c.walkInPartner = false;
    c.productsNeedPartner = false;
    // New lines take their price from the item's cost, and the single total sums that cost.
    c.priceSource = PriceSource::Cost;
    c.storagePlace = true;
    c.enterOnNameAppends = true;
    c.printTemplate = QStringLiteral("astock2.xml");
    c.sideButtons = {QStringLiteral("選擇產品"), QStringLiteral("庫存查詢"), QStringLiteral("刪除產品"), QStringLiteral("刷取條碼")};
    return c;
}

}  // namespace

DocumentFormConfig toolReturnConfig()
{
    DocumentFormConfig c = stockSlipConfig(doctype::ToolReturn, QStringLiteral("花具歸還"), QStringLiteral("歸還倉庫"), true);
    // Only the tool return sets this; the adjustment keeps the config's default handling of
    // negative quantities.
    c.negativeQuantity = NegativeQuantity::Zero;
    return c;
}

DocumentFormConfig stockAdjustmentConfig()
{
    return stockSlipConfig(doctype::Adjustment, QStringLiteral("庫存調整"), QStringLiteral("調整倉庫"), false);
}

StockSlipWindow::StockSlipWindow(const WindowContext &ctx, DocumentFormConfig config, QWidget *parent)
    : DocumentForm(ctx, std::move(config), parent)
{
    // A new slip starts on the first store of the list, not the login store.
    connect(this, &DocumentForm::documentStarted, this, [this] {
        // This does nothing when the store field is not a combo or the combo has no entries; the
        // store then stays as DocumentForm set it.
        if (auto *stores = qobject_cast<QComboBox *>(field(QStringLiteral("stock_store"))); stores && stores->count() > 0)
            header()->setValue(QStringLiteral("stock_store"), stores->itemText(0));
    });
}

ToolReturnWindow::ToolReturnWindow(const WindowContext &ctx, QWidget *parent) : StockSlipWindow(ctx, toolReturnConfig(), parent)
{
    // start() runs after StockSlipWindow has connected its documentStarted handler, so a document
    // started here reaches that handler.
    start();
}

StockAdjustmentWindow::StockAdjustmentWindow(const WindowContext &ctx, QWidget *parent)
    : StockSlipWindow(ctx, stockAdjustmentConfig(), parent)
{
    start();
}

}  // namespace orbel
