/*
 * Builds the SQL statement of each stock and sales list from the clerk's filter, then runs it into
 * rows held in memory. stockListQuery sends each kind to its own builder. Each builder starts from
 * a fixed select bound to the company and adds conditions through addRange, addEqual and the item
 * and type helpers, so the bound values line up with the placeholders in the order they are
 * written. runStockList runs that statement and copies its rows, then rounds and filters stock on
 * hand and empties the cost columns for users without the right. chartPoints sums the finished
 * rows per date or per store for the two lists that have a chart.
 */
#include "trade/stock_lists.h"

#include "documents/document_types.h"
#include "platform/numbers.h"

#include <QSqlField>

#include <map>

namespace orbel {

namespace {

// " and column in (...)" of the document types whose word begins with prefix
// ("銷貨": 銷貨 and 銷貨退回), so the type's index serves the list.
void addTypesBeginningWith(SqlText &q, const QString &column, const QStringList &prefixes)
{
    // Each matching type word is taken once, in the order of documentTypes, even when two prefixes
    // match it, so ("銷", "換貨") never binds a word twice. When nothing matches, words is empty and
    // inListCondition gives a condition that holds for no row, so the list comes back empty.
    QStringList words;
    for (const DocumentType &t : documentTypes())
        for (const QString &p : prefixes)
            if (t.word.startsWith(p) && !words.contains(t.word)) words << t.word;
    const SqlText in = inListCondition(column, words);
    // The condition's values go after those already in q, matching where its placeholders sit in
    // the text.
    q.sql += QStringLiteral(" and ") + in.sql;
    q.values << in.values;
}

// The filters every line list shares: partner, dates, products, store.
void addLineFilters(SqlText &q, const StockListFilter &f, const QString &prefix)
{
    // The prefix lets these filters serve both the unaliased header table in dailySales ("") and
    // the line table aliased as "l.".
    addRange(q, prefix + QStringLiteral("stock_ip"), f.fromPartner, f.toPartner);
    addRange(q, prefix + QStringLiteral("stock_date"), f.fromDate, f.toDate);
    addEqual(q, prefix + QStringLiteral("stock_store"), f.store);
}

void addItemFilters(SqlText &q, const StockListFilter &f, const QString &column)
{
    // The range and the picked list both apply. When both are given, a product must lie in the
    // range and also be among the picked items.
    addRange(q, column, f.fromItem, f.toItem);
    if (!f.items.isEmpty()) {
        const SqlText in = inListCondition(column, f.items);
        q.sql += QStringLiteral(" and ") + in.sql;
        q.values << in.values;
    }
}

// Stock as of f.asOf is the sum of every line up to that date, per product, limited to the chosen
// products and store. The safety stock comes from item_store, summed over all stores unless one
// store is chosen. The left joins keep products that have no item row (their name is NULL) and
// give 0 safety stock to products with no item_store row.
SqlText onHand(const QString &comp, const StockListFilter &f)
{
    SqlText inner{QStringLiteral("select item_no, sum(stock_num) as stock_num from stock_item where comp = ?"), {comp}};
    addRange(inner, QStringLiteral("stock_date"), QString(), f.asOf);
    addItemFilters(inner, f, QStringLiteral("item_no"));
    addEqual(inner, QStringLiteral("stock_store"), f.store);
    inner.sql += QStringLiteral(" group by item_no");
    SqlText safety{QStringLiteral("select item_no, sum(item_stock) as item_stock from item_store where comp = ?"), {comp}};
    addEqual(safety, QStringLiteral("store_no"), f.store);
    safety.sql += QStringLiteral(" group by item_no");
    SqlText q{QStringLiteral("select s.item_no as item_no, i.item_name as item_name, i.item_cat as item_cat, i.item_ps as item_ps, "
                             "i.item_cost as item_cost, s.stock_num as stock_num, coalesce(st.item_stock, 0) as item_stock "
                             "from (%1) s left join item i on i.comp = ? and i.item_no = s.item_no "
                             "left join (%2) st on st.item_no = s.item_no order by s.item_no")
                  .arg(inner.sql, safety.sql),
              {}};
    // The binds follow the text: inner's values fill %1, comp fills the "i.comp = ?" of the join,
    // and safety's values fill %2. q starts with no values because its own text has no placeholder
    // before %1.
    q.values << inner.values << comp << safety.values;
    return q;
}

SqlText byStore(const QString &comp, const StockListFilter &f)
{
    SqlText q{QStringLiteral("select l.item_no as item_no, max(i.item_name) as item_name, l.stock_store as stock_store, "
                             "sum(l.stock_num) as stock_num, max(l.item_ps) as item_ps "
                             "from stock_item l left join item i on i.comp = l.comp and i.item_no = l.item_no "
                             "where l.comp = ? and l.stock_store <> ''"),
              {comp}};
    // The store filter is not applied here, since every store is a column of the result. Lines
    // with an empty store are left out, and "having" drops any product and store pair whose total
    // is 0 or below.
    addRange(q, QStringLiteral("l.stock_date"), QString(), f.asOf);
    addItemFilters(q, f, QStringLiteral("l.item_no"));
    q.sql += QStringLiteral(" group by l.item_no, l.stock_store having sum(l.stock_num) > 0 order by l.item_no, l.stock_store");
    return q;
}

SqlText movements(const QString &comp, const StockListFilter &f)
{
    // Only lines with rec_type 'S' that actually move stock (quantity not 0) are listed.
    SqlText q{QStringLiteral("select stock_date, stock_store, stock_type, stock_no, item_no, item_name, stock_num from stock_item "
                             "where comp = ? and rec_type = 'S' and stock_num <> 0"),
              {comp}};
    addItemFilters(q, f, QStringLiteral("item_no"));
    addRange(q, QStringLiteral("stock_date"), f.fromDate, f.toDate);
    addEqual(q, QStringLiteral("stock_store"), f.store);
    addEqual(q, QStringLiteral("stock_type"), f.type);
    q.sql += QStringLiteral(" order by item_no, stock_date, stock_type, stock_no");
    return q;
}

SqlText dailySales(const QString &comp, const StockListFilter &f)
{
    SqlText q{QStringLiteral("select stock_type, stock_store, stock_date, stock_no, stock_ip, stock_name, stock_cash, stock_cash1, "
                             "stock_sum, stock_text, stock_acct, stock_ivno, stock_re, stock_ar from stock_m "
                             "where comp = ? and stock_ip <> ''"),
              {comp}};
    // Example: the type "銷貨退回" goes through addTypesBeginningWith and matches only the types whose
    // word begins with it. An empty type adds no condition on stock_type.
    if (f.type == QStringLiteral("全部")) {
        // The sales side only: not purchases or lending.
        q.sql += QStringLiteral(" and stock_type in ('銷貨', '銷貨退回', '維修')");
    } else if (!f.type.isEmpty()) {
        // "銷貨" takes its returns too: they begin with the same word.
        addTypesBeginningWith(q, QStringLiteral("stock_type"), {f.type});
    }
    // The header table is queried without an alias, so the shared filters get an empty prefix.
    addLineFilters(q, f, QString());
    addEqual(q, QStringLiteral("stock_cash"), f.currency);
    q.sql += QStringLiteral(" order by stock_date, stock_no");
    return q;
}

SqlText detail(const QString &comp, const StockListFilter &f)
{
    SqlText q{QStringLiteral("select i.item_cat as item_cat, l.item_no as item_no, l.item_name as item_name, l.stock_date as stock_date, "
                             "l.stock_type as stock_type, l.stock_no as stock_no, l.stock_store as stock_store, l.stock_ip as stock_ip, "
                             "l.item_cash as item_cash, l.item_cash1 as item_cash1, l.item_q as item_q, l.item_p as item_p, "
                             "l.item_s as item_s, l.item_memo as memo1 "
                             "from stock_item l left join item i on i.comp = l.comp and i.item_no = l.item_no where l.comp = ?"),
              {comp}};
    // An empty type lists sales, with their returns. "進貨" lists purchases and purchase returns in
    // the same way.
    const QString kind = f.type.isEmpty() ? QStringLiteral("銷貨") : f.type;
    addTypesBeginningWith(q, QStringLiteral("l.stock_type"), {kind});
    addLineFilters(q, f, QStringLiteral("l."));
    addItemFilters(q, f, QStringLiteral("l.item_no"));
    addRange(q, QStringLiteral("i.item_cat"), f.fromCat, f.toCat);
    addRange(q, QStringLiteral("i.item_cat1"), f.fromCat1, f.toCat1);
    addEqual(q, QStringLiteral("l.item_cash"), f.currency);
    q.sql += QStringLiteral(" order by l.item_no, l.stock_date, l.stock_type, l.stock_no");
    return q;
}

SqlText profit(const Db &db, const QString &comp, const StockListFilter &f)
{
    // Any angle outside the four named ones falls back to grouping by product. "單據別" groups on the
    // number joined to the type, so two documents with the same number but different types stay
    // apart; it sorts by type and then by number.
    const QString angle = f.angle.isEmpty() ? QStringLiteral("產品別") : f.angle;
    QString group = QStringLiteral("l.item_no"), order = QStringLiteral("l.item_no");
    if (angle == QStringLiteral("對象別")) group = order = QStringLiteral("h.stock_ip");
    else if (angle == QStringLiteral("單據別")) group = QStringLiteral("h.stock_no || h.stock_type"), order = QStringLiteral("h.stock_type");
    else if (angle == QStringLiteral("業務別")) group = order = QStringLiteral("h.stock_sale");
    // The expression numberOf gives for the header's acct_style multiplies both the sales amount
    // and the cost. Example with a factor of 1: item_q 2, item_notext 50 and item_cost 30 give
    // stock_acct 100, cost_total 60 and profit 40.
    const QString sign = numberOf(db, QStringLiteral("h.acct_style"));
    SqlText q{QStringLiteral("select %1 as mgrp, h.stock_no as stock_no, l.item_no as item_no, l.item_name as item_name, "
                             "h.stock_date as stock_date, h.stock_type as stock_type, h.stock_store as stock_store, "
                             "h.stock_sname as stock_sname, h.stock_sale as stock_sale, h.stock_cash as stock_cash, "
                             "h.stock_cash1 as stock_cash1, l.item_q as item_q, l.item_notext as item_p, "
                             "l.item_q * l.item_notext * %2 as stock_acct, l.item_cost as item_cost, "
                             "l.item_q * l.item_cost * %2 as cost_total, "
                             "l.item_q * l.item_notext * %2 - l.item_q * l.item_cost * %2 as profit "
                             // The documents of the period first, then their lines:
                             // a cross join keeps that order on SQLite too.
                             "from stock_m h cross join stock_item l where l.comp = h.comp and l.stock_no = h.stock_no "
                             "and l.stock_type = h.stock_type and h.comp = ?")
                  .arg(group, sign),
              {comp}};
    addRange(q, QStringLiteral("h.stock_ip"), f.fromPartner, f.toPartner);
    addRange(q, QStringLiteral("h.stock_date"), f.fromDate, f.toDate);
    addRange(q, QStringLiteral("h.stock_sale"), f.fromSale, f.toSale);
    addItemFilters(q, f, QStringLiteral("l.item_no"));
    addEqual(q, QStringLiteral("h.stock_store"), f.store);
    addEqual(q, QStringLiteral("h.stock_cash"), f.currency);
    // The sales and their returns (and exchanges, where a shop has them).
    addTypesBeginningWith(q, QStringLiteral("h.stock_type"), {QStringLiteral("銷"), QStringLiteral("換貨")});
    // Inside each group the rows run by document number.
    q.sql += QStringLiteral(" order by %1, h.stock_no").arg(order);
    return q;
}

SqlText toolsLent(const QString &comp, const StockListFilter &f)
{
    // Only lending and return lines that have a partner are listed. The partner's full name comes
    // from the customer rows (cus_type 'C'), and it is NULL when there is no such customer.
    SqlText q{QStringLiteral("select l.stock_type as stock_type, l.stock_store as stock_store, l.stock_date as stock_date, "
                             "l.stock_no as stock_no, l.stock_ip as stock_ip, c.cus_fname as cus_fname, l.item_no as item_no, "
                             "l.item_name as item_name, l.stock_num as stock_num, l.item_memo as item_memo "
                             "from stock_item l left join custom c on c.comp = l.comp and c.cus_no = l.stock_ip and c.cus_type = 'C' "
                             "where l.comp = ? and l.stock_type in ('借出', '歸還') and l.stock_ip <> ''"),
              {comp}};
    addLineFilters(q, f, QStringLiteral("l."));
    addItemFilters(q, f, QStringLiteral("l.item_no"));
    q.sql += QStringLiteral(" order by l.stock_ip, l.stock_date, l.stock_no");
    return q;
}

// A column the list does not have is skipped, so one loop can empty the cost columns of every
// list.
void blank(QSqlRecord &r, const QString &column)
{
    const int i = r.indexOf(column);
    if (i >= 0) r.setNull(i);
}

}  // namespace

bool hasChart(StockListKind kind) { return kind == StockListKind::DailySales || kind == StockListKind::ByStore; }

std::vector<ChartPoint> chartPoints(StockListKind kind, const std::vector<QSqlRecord> &rows)
{
    if (!hasChart(kind)) return {};
    const bool sales = kind == StockListKind::DailySales;
    const QString labelColumn = sales ? QStringLiteral("stock_date") : QStringLiteral("stock_store");
    const QString valueColumn = sales ? QStringLiteral("stock_acct") : QStringLiteral("stock_num");
    // Example: rows for store A with 3 and 2, and one for store B with 4, give the points (A, 5)
    // and (B, 4).
    std::map<QString, double> sums;  // by label: dates and stores sort as text
    for (const QSqlRecord &r : rows) sums[r.value(labelColumn).toString()] += r.value(valueColumn).toDouble();
    std::vector<ChartPoint> points;
    for (const auto &[label, value] : sums) points.push_back({label, value});
    return points;
}

QStringList profitAngles()
{
    return {QStringLiteral("產品別"), QStringLiteral("對象別"), QStringLiteral("單據別"), QStringLiteral("業務別")};
}

SqlText stockListQuery(StockListKind kind, const Db &db, const QString &comp, const StockListFilter &f)
{
    switch (kind) {
    case StockListKind::OnHand: return onHand(comp, f);
    case StockListKind::ByStore: return byStore(comp, f);
    case StockListKind::Movements: return movements(comp, f);
    case StockListKind::DailySales: return dailySales(comp, f);
    case StockListKind::Detail: return detail(comp, f);
    case StockListKind::Profit: return profit(db, comp, f);
    case StockListKind::ToolsLent: return toolsLent(comp, f);
    }
    // Reached only for a value outside the enumeration, which gets an empty statement.
    return {};
}

StockListRows runStockList(StockListKind kind, const Db &db, const QString &comp, const StockListFilter &f,
                           const QString &qtyPattern, bool seeCost)
{
    const SqlText q = stockListQuery(kind, db, comp, f);
    QSqlQuery query = db.exec(q.sql, q.values);
    StockListRows out;
    // The record taken before the first next() gives the column names in select order, even when
    // no rows follow.
    const QSqlRecord shape = query.record();
    for (int c = 0; c < shape.count(); ++c) out.columns << shape.fieldName(c);
    std::vector<QSqlRecord> rows;
    // Each row a copy of the one shape with its values: cheaper than asking
    // the driver for the columns again on every row.
    const int n = shape.count();
    while (query.next()) {
        QSqlRecord r = shape;
        for (int c = 0; c < n; ++c) r.setValue(c, query.value(c));
        rows.push_back(std::move(r));
    }
    // Rounding comes before the zero test, so a sum that rounds to 0 under the quantity pattern
    // counts as 0 and is dropped unless showZero is set. The safety stock of the rows that are
    // kept is rounded by the same pattern.
    if (kind == StockListKind::OnHand) {
        std::vector<QSqlRecord> kept;
        kept.reserve(rows.size());
        for (QSqlRecord &r : rows) {
            const double q = roundByPattern(r.value(QStringLiteral("stock_num")).toDouble(), qtyPattern);
            if (q == 0 && !f.showZero) continue;
            r.setValue(QStringLiteral("stock_num"), q);
            r.setValue(QStringLiteral("item_stock"), roundByPattern(r.value(QStringLiteral("item_stock")).toDouble(), qtyPattern));
            kept.push_back(std::move(r));
        }
        rows = std::move(kept);
    }
    // The values are set to NULL rather than removed, so the columns and the grid's layout stay
    // the same.
    if (!seeCost)
        for (QSqlRecord &r : rows)
            for (const char *c : {"item_cost", "cost_total", "profit"}) blank(r, QLatin1String(c));
    out.rows = std::move(rows);
    return out;
}

}  // namespace orbel
