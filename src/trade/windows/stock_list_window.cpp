/*
 * Holds the table of stock and sales list descriptions that the generic list window runs. Each
 * entry first gets its window name, title, print template, filter flags and grid columns.
 * describeStockList then adds the query, the chart hooks and the extras that follow from the
 * entry's kind. The table is built once, on the first call, into a function-local static that is
 * never changed afterwards, so stockListDescription can hand out pointers into it and window
 * factories can keep references. StockListWindow only adds typed access to the chart widget made
 * by the base window.
 */
#include "trade/windows/stock_list_window.h"
#include "trade/windows/stock_list_chart.h"

#include "frame/session.h"

namespace orbel {

namespace {

const QString &kQtyMask = listmask::Qty, &kAmountMask = listmask::Amount, &kPriceMask = listmask::Price;

// A plain text column, 90 wide unless a width is given.
LookupColumn text(const char *column, const char *caption, int width = 90)
{
    return LookupColumn(QLatin1String(column), QString::fromUtf8(caption), width);
}
// A numeric column: the fourth argument is true and a mask is passed. The exchange-rate columns
// pass an empty QString as their mask.
LookupColumn figure(const char *column, const char *caption, const QString &mask, int width = 80)
{
    return LookupColumn(QLatin1String(column), QString::fromUtf8(caption), width, true, mask);
}

// Only these header fields are set here; columns and choices are assigned by the caller
// afterwards.
StockListDescription listOf(StockListKind kind, const QString &windowName, const QString &title, const QString &templateFile,
                            int filters, bool monthStart = false)
{
    StockListDescription d;
    d.kind = kind;
    d.windowName = windowName;
    d.title = title;
    d.templateFile = templateFile;
    d.filters = filters;
    d.monthStart = monthStart;
    return d;
}

// What every stock list does with its kind: its statement, its chart, its
// printed title.
void describeStockList(StockListDescription &d)
{
    // The kind is copied into each lambda, so the hooks do not depend on d, and copying the
    // description keeps them working.
    const StockListKind kind = d.kind;
    // The query runs for the session's company and quantity pattern, and seeCost is passed through
    // unchanged.
    d.run = [kind](const Db &db, const Session &s, const ListFilter &f, bool seeCost) {
        return runStockList(kind, db, s.comp, f, s.qtyPattern, seeCost);
    };
    // Angle choices exist only when AnglePick is in the filters; in the table below, only Profit
    // has it.
    if (d.filters & AnglePick) d.angleChoices = profitAngles();
    // Movements reads its type choices from the database each time: the distinct stock_type values
    // of the company's stock_item rows with rec_type 'S'. Other lists use fixed typeChoices or
    // none.
    if (d.kind == StockListKind::Movements)
        d.typeChoicesOf = [](const Db &db, const QString &comp) {
            QStringList types;
            for (const QSqlRecord &r : db.rows(QStringLiteral("select stock_type from stock_item where comp = ? "
                                                              "and rec_type = 'S' group by stock_type"),
                                               {comp}))
                types << r.value(0).toString();
            return types;
        };
    // Kinds without a chart leave all three chart hooks empty.
    if (hasChart(kind)) {
        d.makeChart = [kind](QWidget *parent) -> QWidget * { return makeListChart(kind, parent); };
        d.showChart = [kind](QWidget *chart, const ListRows &rows, const Session &s) {
            // The dynamic_cast gives nullptr for any other widget, and showChartPoints then does
            // nothing.
            showChartPoints(dynamic_cast<ListChartView *>(chart), kind, chartPoints(kind, rows.rows), s.amountFormat);
        };
        d.chartPicture = [kind](const ListRows &rows, const Session &s) {
            // The printed chart is always 1600 by 700 pixels.
            return chartPicture(kind, chartPoints(kind, rows.rows), s.amountFormat, 1600, 700);
        };
    }
    // The Detail print title is built from the chosen type: choosing 銷貨 prints "銷貨明細表".
    if (kind == StockListKind::Detail)
        d.fillReport = [](report::Report &, QVariantMap &vars, const Db &, const Session &, const ListFilter &f, const ListRows &) {
            vars.insert(QStringLiteral("title"), f.type + QStringLiteral("明細表"));
        };
}

}  // namespace

const std::vector<StockListDescription> &stockListDescriptions()
{
    using K = StockListKind;
    // The lambda runs only on the first call; C++ static initialization makes concurrent first
    // calls wait for it.
    static const std::vector<StockListDescription> lists = [] {
        std::vector<StockListDescription> v;
        // One d is reused, but each listOf assignment replaces the whole description. Because of
        // that, ByStore does not inherit OnHand's costColumns, and Detail does not inherit the
        // daily sales typeChoices.
        StockListDescription d;
        d = listOf(K::OnHand, QStringLiteral("stocklist2"), QStringLiteral("庫存現量"), QStringLiteral("list2.xml"),
             AsOfDate | ItemRange | StorePick | ShowZero);
        d.columns = {text("item_no", "產品編號", 120), text("item_name", "產品名稱", 200), text("item_cat", "類別"),
                     figure("stock_num", "數量", kQtyMask), text("item_ps", "單位", 50), figure("item_stock", "安全存量", kQtyMask),
                     figure("item_cost", "成本", kPriceMask)};
        d.costColumns = {QStringLiteral("item_cost")};
        v.push_back(d);
        d = listOf(K::ByStore, QStringLiteral("stocklist5"), QStringLiteral("庫存分布"), QStringLiteral("list5.xml"), AsOfDate | ItemRange);
        d.columns = {text("item_no", "產品編號", 120), text("item_name", "產品名稱", 200), text("stock_store", "門市倉庫"),
                     figure("stock_num", "庫存數量", kQtyMask), text("item_ps", "單位", 50)};
        v.push_back(d);
        d = listOf(K::Movements, QStringLiteral("stocklist18"), QStringLiteral("庫存異動明細"), QStringLiteral("list18.xml"),
             ItemRange | DateRange | StorePick | TypePick);
        d.columns = {text("stock_date", "日期"), text("stock_store", "倉庫"), text("stock_type", "單別"), text("stock_no", "單號", 110),
                     text("item_no", "產品編號", 120), text("item_name", "產品名稱", 200), figure("stock_num", "異動數量", kQtyMask)};
        v.push_back(d);
        d = listOf(K::DailySales, QStringLiteral("stocklist3"), QStringLiteral("銷貨日報表"), QStringLiteral("list3d.xml"),
             DateRange | PartnerRange | StorePick | TypePick | CurrencyPick | PrintDetails);
        // Daily sales picks from three fixed types instead of querying them.
        d.typeChoices = {QStringLiteral("銷貨"), QStringLiteral("銷貨退回"), QStringLiteral("全部")};
        d.columns = {text("stock_type", "單別", 70),      text("stock_store", "門市倉庫"),   text("stock_date", "單據日期"),
                     text("stock_no", "單號", 110),       text("stock_ip", "客戶編號"),      text("stock_name", "客戶名稱", 150),
                     text("stock_cash", "幣別", 50),      figure("stock_cash1", "匯率", QString(), 60),
                     figure("stock_sum", "小計", kAmountMask), figure("stock_text", "營業稅", kAmountMask),
                     figure("stock_acct", "總計", kAmountMask), text("stock_ivno", "發票號碼", 100),
                     figure("stock_re", "已收金額", kAmountMask), figure("stock_ar", "未收金額", kAmountMask)};
        v.push_back(d);
        d = listOf(K::Detail, QStringLiteral("stocklist3_1"), QStringLiteral("銷進貨明細表"), QStringLiteral("list31.xml"),
             DateRange | TypePick | PartnerRange | ItemRange | PickItems | CategoryRange | StorePick | CurrencyPick, true);
        // Detail asks for sale or purchase under its own caption, and that choice also names the
        // printed title.
        d.typeCaption = QStringLiteral("類別");
        d.typeChoices = {QStringLiteral("銷貨"), QStringLiteral("進貨")};
        d.columns = {text("item_cat", "產品大類"), text("item_no", "產品編號", 120), text("item_name", "產品名稱", 180),
                     text("stock_date", "日期"), text("stock_type", "單別", 70), text("stock_no", "單號", 110),
                     text("stock_store", "倉庫"), text("stock_ip", "對象編號"), text("item_cash", "幣別", 50),
                     figure("item_cash1", "匯率", QString(), 60), figure("item_q", "數量", kQtyMask),
                     figure("item_p", "單價", kPriceMask), figure("item_s", "小計", kAmountMask), text("memo1", "備註", 150)};
        v.push_back(d);
        d = listOf(K::Profit, QStringLiteral("stocklist13"), QStringLiteral("銷貨利潤分析"), QStringLiteral("list13.xml"),
             DateRange | PartnerRange | SaleRange | ItemRange | StorePick | CurrencyPick | AnglePick, true);
        d.columns = {text("stock_no", "單號", 110),       text("item_no", "產品編號", 120),  text("item_name", "產品名稱", 180),
                     text("stock_date", "日期"),          text("stock_type", "單別", 70),     text("stock_store", "倉庫"),
                     text("stock_sname", "對象簡稱"),     text("stock_sale", "業務"),         text("stock_cash", "幣別", 50),
                     figure("stock_cash1", "匯率", QString(), 60), figure("item_q", "數量", kQtyMask),
                     figure("item_p", "未稅單價", kPriceMask),     figure("stock_acct", "未稅小計", kAmountMask),
                     figure("item_cost", "成本單價", kPriceMask),  figure("profit", "毛利", kAmountMask)};
        d.costColumns = {QStringLiteral("item_cost"), QStringLiteral("profit")};
        v.push_back(d);
        d = listOf(K::ToolsLent, QStringLiteral("stocklist6"), QStringLiteral("花具借出明細"), QStringLiteral("list6.xml"),
             DateRange | PartnerRange | StorePick | ItemRange, true);
        d.columns = {text("stock_type", "單別", 60),   text("stock_store", "門市倉庫"), text("stock_date", "單據日期"),
                     text("stock_no", "單號", 110),    text("stock_ip", "客戶編號"),    text("cus_fname", "客戶名稱", 150),
                     text("item_no", "產品編號", 120), text("item_name", "產品名稱", 180), figure("stock_num", "異動數量", kQtyMask),
                     text("item_memo", "備註", 150)};
        v.push_back(d);
        // The hooks are added in place after every entry is built, so each stored description gets
        // them.
        for (StockListDescription &d : v) describeStockList(d);
        return v;
    }();
    return lists;
}

const StockListDescription *stockListDescription(const QString &windowName)
{
    // This is a linear search; the table's window names are all different, so at most one entry
    // matches. An unknown name gives nullptr.
    for (const StockListDescription &d : stockListDescriptions())
        if (d.windowName == windowName) return &d;
    return nullptr;
}

StockListWindow::StockListWindow(const WindowContext &ctx, const StockListDescription &description, QWidget *parent)
    : ListWindow(ctx, description, parent)
{
}

// The result is nullptr when the base window made no chart widget or made a widget of another
// type.
ListChartView *StockListWindow::chart() const { return dynamic_cast<ListChartView *>(chartWidget()); }

}  // namespace orbel

