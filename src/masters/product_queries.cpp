/*
 * Builds the SqlText queries behind the product and category lookups, plus the small values the
 * barcode and picture pick lists work with. Each query binds comp first, then any category, then
 * whatever addContains appends for the search text. It ends with its order by, so placeholders and
 * values stay in step. The pick-list helpers turn an item record into a PickedProduct, round typed
 * values by a pattern and count catalogue pages.
 */
#include "masters/product_queries.h"

#include "platform/numbers.h"

namespace orbel {

SqlText productSearchQuery(const Db &db, const QString &comp, const QString &text)
{
    SqlText q{QStringLiteral("select * from item where comp = ?"), {comp}};
    // addContains extends both SQL and values; it runs before order by so its conditions land in
    // the where clause.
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
    // Both null and empty item_pic are left out.
    SqlText q{QStringLiteral("select * from item where comp = ? and item_pic is not null and item_pic <> ''"), {comp}};
    // With a category the text is sought in the name only; without one, in number and name.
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
    // One row per distinct sp_type among the company's spec rows.
    return {QStringLiteral("select sp_type from catlog where comp = ? and cat_type = 'spec' group by sp_type"
                           " order by sp_type"),
            {comp}};
}

SqlText specsQuery(const QString &comp, const QString &group)
{
    // An empty group lists every spec by sn; a named group lists its specs by cat_name instead.
    if (group.isEmpty())
        return {QStringLiteral("select * from catlog where comp = ? and cat_type = 'spec' order by sn"), {comp}};
    return {QStringLiteral("select * from catlog where comp = ? and cat_type = 'spec' and sp_type = ?"
                           " order by cat_name"),
            {comp, group}};
}

// ---- pick lists

ProductPrice levelOnePrice(const QString &pricePattern)
{
    // The pattern is captured by value, so the function stays usable after the caller's string is
    // gone; a null item_p1 reads as 0 before rounding.
    return [pricePattern](const QSqlRecord &item) {
        return roundByPattern(item.value(QStringLiteral("item_p1")).toDouble(), pricePattern);
    };
}

PickedProduct scannedProduct(const QSqlRecord &item, const ProductPrice &price)
{
    PickedProduct p;
    p.code = text(item, QStringLiteral("item_no"));
    p.name = text(item, QStringLiteral("item_name"));
    // listPrice is item_p0 unrounded, while unitPrice is whatever the given price function
    // returns.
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
    // Prices stay at their zero defaults and memo stays empty.
    p.quantity = 1;
    return p;
}

double typedPickValue(double value, const QString &pattern)
{
    // The negated test also turns NaN into 0, since NaN > 0 is false; e.g. -3 gives 0, while 2.345
    // is rounded by the pattern.
    if (!(value > 0)) return 0;
    return roundByPattern(value, pattern);
}

int pageCount(int rows, int perPage)
{
    // At least one page even with no rows or a page size below 1; otherwise a rounded-up division,
    // e.g. 17 rows at 8 a page gives (17+7)/8 = 3.
    if (perPage < 1 || rows < 1) return 1;
    return (rows + perPage - 1) / perPage;
}

QString specialPriceLine(const QSqlRecord &item, const QString &priceMask)
{
    const QVariant price = item.value(QStringLiteral("item_pt"));
    // A null item_pt shows an empty price rather than a formatted 0; item_pts follows in the
    // parentheses as stored.
    const QString shown = price.isNull() ? QString() : formatByMask(price.toDouble(), priceMask);
    return QStringLiteral("特價:%1 (%2)").arg(shown, text(item, QStringLiteral("item_pts")));
}



}  // namespace orbel
