#pragma once
// Stock on hand is never stored: it is the sum of the signed quantities
// (stock_num) of all document lines, per company, store and product. Lines
// without a store count nowhere.

#include "platform/database.h"

#include <QString>
#include <vector>

namespace orbel {

struct StoreStock {
    QString store;
    double quantity = 0;
    bool operator==(const StoreStock &) const = default;
};

struct StockListRow {
    QString store;
    QString itemNo;
    double quantity = 0;
    bool operator==(const StockListRow &) const = default;
};

// The stock enquiry's statement; its values are {product, company}. Columns 倉庫, 數量.
QString productStockSql();
// The product's stock in every store that has lines of it, stores in code-point order.
std::vector<StoreStock> productStock(const Db &db, const QString &comp, const QString &itemNo);
// The product's stock in one store; 0 without lines or without a store.
double stockOnHand(const Db &db, const QString &comp, const QString &store, const QString &itemNo);
// Stock of every product per store (of one store when given), by store and product.
std::vector<StockListRow> stockList(const Db &db, const QString &comp, const QString &store = {});
// The list's statement: values {company} or {company, store}.
QString stockListSql(bool oneStore);

}  // namespace orbel
