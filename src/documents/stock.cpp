/*
 * Reports stock by summing stock_item.stock_num in three ways: per store for one product, for one
 * store and product, or per store and product for a list. Lines with an empty or null store are
 * left out of the grouped statements.
 */
#include "stock.h"

#include <algorithm>

namespace orbel {

QString productStockSql()
{
    return QStringLiteral("select stock_store as 倉庫, sum(stock_num) as 數量 from stock_item where item_no = ? and comp = ? "
                          "and stock_store <> '' and stock_store is not null group by comp, stock_store, item_no");
}

std::vector<StoreStock> productStock(const Db &db, const QString &comp, const QString &itemNo)
{
    std::vector<StoreStock> out;
    QSqlQuery q = db.exec(productStockSql(), {itemNo, comp});
    while (q.next()) out.push_back({q.value(0).toString(), q.value(1).toDouble()});
    // The grouping gives no order on PostgreSQL.
    std::sort(out.begin(), out.end(), [](const StoreStock &a, const StoreStock &b) { return a.store < b.store; });
    return out;
}

double stockOnHand(const Db &db, const QString &comp, const QString &store, const QString &itemNo)
{
    // An empty store returns 0 without a query, and a store with no lines gives a null sum, read
    // as 0.
    if (store.isEmpty()) return 0;
    return db.scalar(QStringLiteral("select sum(stock_num) from stock_item where comp = ? and stock_store = ? and item_no = ?"),
                     {comp, store, itemNo})
        .toDouble();
}

QString stockListSql(bool oneStore)
{
    return QStringLiteral("select stock_store, item_no, sum(stock_num) as stock_num from stock_item where comp = ? "
                          "and stock_store <> '' and stock_store is not null%1 "
                          "group by comp, stock_store, item_no order by stock_store, item_no")
        .arg(oneStore ? QStringLiteral(" and stock_store = ?") : QString());
}

std::vector<StockListRow> stockList(const Db &db, const QString &comp, const QString &store)
{
    QVariantList values{comp};
    // The store is bound only when given, and the same test chooses the statement with the extra
    // placeholder, so values and placeholders match in count.
    if (!store.isEmpty()) values << store;
    std::vector<StockListRow> out;
    QSqlQuery q = db.exec(stockListSql(!store.isEmpty()), values);
    while (q.next()) out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble()});
    return out;
}

}  // namespace orbel
