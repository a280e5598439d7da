#pragma once
// The stock and sales lists: what each one asks the database, from the
// filters the clerk filled in (an empty filter is no bound). Each list works
// from its own rows in memory: nothing is written, so two workstations
// running the same list at once see their own figures.

#include "masters/list_filter.h"
#include "platform/sql_text.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <vector>

namespace orbel {

enum class StockListKind {
    OnHand,     // `stocklist2` "庫存現量"
    ByStore,    // `stocklist5` "庫存分布"
    Movements,  // `stocklist18` "庫存異動明細"
    DailySales, // `stocklist3` "銷貨日報表"
    Detail,     // `stocklist3_1` "銷進貨明細表"
    Profit,     // `stocklist13` "銷貨利潤分析"
    ToolsLent,  // `stocklist6` "花具借出明細"
};

// The filter as the list window holds it. Daily sales' type: "銷貨",
// "銷貨退回" or "全部" (the sales-side documents: 銷貨, 銷貨退回, 維修); the
// detail list's: "銷貨" or "進貨" (with their returns); movements': one
// document type, or empty for all. Profit's angle: "產品別", "對象別",
// "單據別", "業務別".
using StockListFilter = ListFilter;

// The statement of a list; its columns are those the list's grid and
// template name.
SqlText stockListQuery(StockListKind kind, const Db &db, const QString &comp, const StockListFilter &f);

// The rows of a list. Stock on hand is rounded by the quantity pattern and
// leaves out products at 0 unless asked. Without the see-cost right the cost
// columns (item_cost, cost_total, profit) are empty.
using StockListRows = ListRows;
StockListRows runStockList(StockListKind kind, const Db &db, const QString &comp, const StockListFilter &f,
                           const QString &qtyPattern, bool seeCost);

// The angles of the profit list and the column each groups by.
QStringList profitAngles();

// What a list's chart shows: the daily sales per day (their total, stock_acct)
// in date order, the stock per store (stock_num) in store order; nothing for
// the other lists.
struct ChartPoint {
    QString label;
    double value = 0;
    bool operator==(const ChartPoint &) const = default;
};
std::vector<ChartPoint> chartPoints(StockListKind kind, const std::vector<QSqlRecord> &rows);
bool hasChart(StockListKind kind);

}  // namespace orbel
