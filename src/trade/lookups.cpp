#include "lookups.h"

#include "platform/numbers.h"
#include "platform/schema.h"

namespace orbel {

namespace {

// " and (a like ? escape '\' or b like ? ...)" for a text found anywhere in
// any of the columns; nothing for an empty text.
void addContains(SqlText &q, const Db &db, const QStringList &columns, const QString &text)
{
    if (text.isEmpty()) return;
    const QString pattern = Db::containsPattern(text);
    QStringList ors;
    for (const QString &c : columns) {
        ors << QStringLiteral("%1 %2 ? escape '\\'").arg(c, db.likeOperator());
        q.values << pattern;
    }
    q.sql += QStringLiteral(" and (") + ors.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

void addDateRange(SqlText &q, const QString &column, const QString &fromDate, const QString &toDate)
{
    if (!fromDate.isEmpty()) {
        q.sql += QStringLiteral(" and %1 >= ?").arg(column);
        q.values << fromDate;
    }
    if (!toDate.isEmpty()) {
        q.sql += QStringLiteral(" and %1 <= ?").arg(column);
        q.values << toDate;
    }
}

const QString kOpen = QStringLiteral(" and (stock_close = 'N' or stock_close is null or stock_close = '')");

}  // namespace

std::vector<QSqlRecord> runQuery(const Db &db, const SqlText &q) { return db.rows(q.sql, q.values); }

// ---- documents

SqlText unpaidTodayQuery(const QString &comp, const QString &type, const QString &today)
{
    // Transfers and adjustments never write stock_re1: they are unpaid too.
    return {QStringLiteral("select * from stock_m where stock_type = ? and comp = ? and stock_date = ?"
                           " and coalesce(stock_re1, 0) = 0 order by stock_no desc"),
            {type, comp, today}};
}

SqlText documentBrowseQuery(const Db &db, const QString &comp, const QString &type, const QString &fromDate,
                            const QString &toDate, const QString &text)
{
    SqlText q{QStringLiteral("select * from stock_m where stock_type = ? and comp = ?"), {type, comp}};
    addDateRange(q, QStringLiteral("stock_date"), fromDate, toDate);
    addContains(q, db,
                {QStringLiteral("stock_ip"), QStringLiteral("stock_no"), QStringLiteral("stock_name"),
                 QStringLiteral("stock_4"), QStringLiteral("stock_ivno")},
                text);
    q.sql += QStringLiteral(" order by stock_date desc, stock_no desc");
    return q;
}

SqlText openDocumentsQuery(const Db &db, const QString &comp, const QString &type, const QString &text)
{
    SqlText q{QStringLiteral("select * from stock_m where comp = ? and stock_type = ?") + kOpen, {comp, type}};
    addContains(q, db,
                {QStringLiteral("stock_ip"), QStringLiteral("stock_no"), QStringLiteral("stock_name"),
                 QStringLiteral("stock_ivno")},
                text);
    q.sql += QStringLiteral(" order by stock_date desc, stock_no desc");
    return q;
}

SqlText openDocumentByNumberQuery(const QString &comp, const QString &type, const QString &stockNo)
{
    // Sales and purchases never write stock_close: NULL is open as '' is.
    return {QStringLiteral("select * from stock_m where comp = ? and stock_type = ? and stock_no = ?"
                           " and (stock_close is null or stock_close <> 'Y')"),
            {comp, type, stockNo}};
}

std::optional<SqlText> repairJobsQuery(const Db &db, const QString &comp, const QString &fromDate,
                                       const QString &toDate, const QString &text)
{
    if (!tableExists(db, QStringLiteral("service_m"))) return std::nullopt;
    SqlText q{QStringLiteral("select * from service_m where comp = ?"), {comp}};
    addDateRange(q, QStringLiteral("ser_date"), fromDate, toDate);
    addContains(q, db,
                {QStringLiteral("ser_ip"), QStringLiteral("ser_name"), QStringLiteral("car_no"),
                 QStringLiteral("car_brand"), QStringLiteral("ser_no"), QStringLiteral("ser_ivno"),
                 QStringLiteral("ser_tel1")},
                text);
    q.sql += QStringLiteral(" order by ser_date asc, ser_no asc");
    return q;
}

SqlText transactionHistoryQuery(const QString &comp, const QString &type, const QString &itemNo,
                                const QString &partner)
{
    SqlText q{QStringLiteral("select * from stock_item where comp = ?"), {comp}};
    if (type == QStringLiteral("銷貨") || type == QStringLiteral("銷貨退回")) {
        q.sql += QStringLiteral(" and stock_type like ?");
        q.values << QStringLiteral("銷%");
    } else if (type == QStringLiteral("進貨") || type == QStringLiteral("進貨退回")) {
        q.sql += QStringLiteral(" and stock_type like ?");
        q.values << QStringLiteral("進%");
    }
    q.sql += QStringLiteral(" and item_no = ? and stock_ip = ? order by stock_date desc, stock_no desc, stock_sn");
    q.values << itemNo << partner;
    return q;
}

// ---- products

SqlText productSearchQuery(const Db &db, const QString &comp, const QString &text)
{
    SqlText q{QStringLiteral("select * from item where comp = ?"), {comp}};
    addContains(q, db, {QStringLiteral("item_no"), QStringLiteral("item_name"), QStringLiteral("item_cat")}, text);
    q.sql += QStringLiteral(" order by item_no");
    return q;
}

SqlText productsOfCategoryQuery(const QString &comp, const QString &category)
{
    return {QStringLiteral("select * from item where comp = ? and item_cat = ? order by item_no"), {comp, category}};
}

SqlText productPickQuery(const Db &db, const QString &comp, const QString &category, const QString &text)
{
    SqlText q{QStringLiteral("select * from item where comp = ?"), {comp}};
    // Without a category the products of every category, those without one too.
    if (!category.isEmpty()) {
        q.sql += QStringLiteral(" and item_cat = ?");
        q.values << category;
    }
    addContains(q, db, {QStringLiteral("item_no"), QStringLiteral("item_name"), QStringLiteral("item_cat")}, text);
    q.sql += QStringLiteral(" order by item_no");
    return q;
}

SqlText productByCodeQuery(const QString &comp, const QString &code)
{
    return {QStringLiteral("select * from item where comp = ? and item_no = ? order by item_no"), {comp, code}};
}

SqlText pictureProductsQuery(const Db &db, const QString &comp, const QString &category, const QString &text)
{
    SqlText q{QStringLiteral("select * from item where comp = ? and item_pic is not null and item_pic <> ''"), {comp}};
    if (!category.isEmpty()) {
        q.sql += QStringLiteral(" and item_cat = ?");
        q.values << category;
        addContains(q, db, {QStringLiteral("item_name")}, text);
    } else {
        addContains(q, db, {QStringLiteral("item_no"), QStringLiteral("item_name")}, text);
    }
    q.sql += QStringLiteral(" order by item_no");
    return q;
}

SqlText categoryListQuery(const QString &comp, const QString &kind)
{
    return {QStringLiteral("select * from catlog where comp = ? and cat_type = ? order by sn"), {comp, kind}};
}

SqlText specGroupsQuery(const QString &comp)
{
    return {QStringLiteral("select sp_type from catlog where comp = ? and cat_type = 'spec' group by sp_type"
                           " order by sp_type"),
            {comp}};
}

SqlText specsQuery(const QString &comp, const QString &group)
{
    if (group.isEmpty())
        return {QStringLiteral("select * from catlog where comp = ? and cat_type = 'spec' order by sn"), {comp}};
    return {QStringLiteral("select * from catlog where comp = ? and cat_type = 'spec' and sp_type = ?"
                           " order by cat_name"),
            {comp, group}};
}

SqlText inListCondition(const QString &column, const QStringList &values)
{
    if (values.isEmpty()) return {QStringLiteral("1 = 0"), {}};
    SqlText q{column + QStringLiteral(" in ("), {}};
    for (int i = 0; i < values.size(); ++i) {
        q.sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
        q.values << values[i];
    }
    q.sql += QLatin1Char(')');
    return q;
}

QStringList columnValues(const std::vector<QSqlRecord> &rows, const QString &column)
{
    QStringList out;
    for (const QSqlRecord &r : rows) out << text(r, column);
    return out;
}

// ---- pick lists

ProductPrice levelOnePrice(const QString &pricePattern)
{
    return [pricePattern](const QSqlRecord &item) {
        return roundByPattern(item.value(QStringLiteral("item_p1")).toDouble(), pricePattern);
    };
}

PickedProduct scannedProduct(const QSqlRecord &item, const ProductPrice &price)
{
    PickedProduct p;
    p.code = text(item, QStringLiteral("item_no"));
    p.name = text(item, QStringLiteral("item_name"));
    p.listPrice = item.value(QStringLiteral("item_p0")).toDouble();
    p.unitPrice = price(item);
    p.quantity = 1;
    return p;
}

PickedProduct pictureProduct(const QSqlRecord &item)
{
    PickedProduct p;
    p.code = text(item, QStringLiteral("item_no"));
    p.name = text(item, QStringLiteral("item_name"));
    p.quantity = 1;
    return p;
}

double typedPickValue(double value, const QString &pattern)
{
    if (!(value > 0)) return 0;
    return roundByPattern(value, pattern);
}

int pageCount(int rows, int perPage)
{
    if (perPage < 1 || rows < 1) return 1;
    return (rows + perPage - 1) / perPage;
}

QString specialPriceLine(const QSqlRecord &item, const QString &priceMask)
{
    const QVariant price = item.value(QStringLiteral("item_pt"));
    const QString shown = price.isNull() ? QString() : formatByMask(price.toDouble(), priceMask);
    return QStringLiteral("特價:%1 (%2)").arg(shown, text(item, QStringLiteral("item_pts")));
}

void ProductTitleSort::click(int column)
{
    descending_ = column == column_ ? !descending_ : false;
    column_ = column;
}

QString ProductTitleSort::caption(int column, const QString &title) const
{
    if (column != column_ || column_ < 0) return title;
    return title + (descending_ ? QStringLiteral(" ▼") : QStringLiteral(" ▲"));
}

}  // namespace orbel
