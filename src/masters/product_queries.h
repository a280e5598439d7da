#pragma once
// What the product lookups ask the database, and the small rules of the
// in-memory pick lists of the barcode and picture dialogs.

#include "platform/sql_text.h"

#include <QSqlRecord>
#include <QStringList>

#include <functional>
#include <vector>

namespace orbel {

// "產品搜尋": products whose number, name or category contain text.
SqlText productSearchQuery(const Db &db, const QString &comp, const QString &text);
// The products of a category, by number.
SqlText productsOfCategoryQuery(const QString &comp, const QString &category);
// "選取產品": the products of a category whose number, name or category
// contain text; an empty category means every category.
SqlText productPickQuery(const Db &db, const QString &comp, const QString &category, const QString &text);
// The product with exactly this number (a scanned barcode).
SqlText productByCodeQuery(const QString &comp, const QString &code);
// The picture catalogue: products with a picture; with a category, those of
// it whose name contains text, else those whose number or name contain it.
SqlText pictureProductsQuery(const Db &db, const QString &comp, const QString &category, const QString &text);

// A category list of a kind in its order (`catlog`).
SqlText categoryListQuery(const QString &comp, const QString &kind);
// The 規格 groups, and the 規格 of one group (by name;
// an empty group: all, in their order).
SqlText specGroupsQuery(const QString &comp);
SqlText specsQuery(const QString &comp, const QString &group);

// ---- pick lists of the barcode and picture dialogs (the layout of ptemp)

struct PickedProduct {
    QString code;          // P00
    QString name;          // P01
    double listPrice = 0;  // P02
    double unitPrice = 0;  // P03
    double quantity = 1;   // P04
    QString memo;          // P06
    bool operator==(const PickedProduct &) const = default;
};

// The unit price a document puts on a product, as its opener prices it (the
// customer's level or special price, or the cost), already rounded.
using ProductPrice = std::function<double(const QSqlRecord &item)>;
// The level-1 price rounded by the unit-price pattern: what a pick list
// offers when its opener names no price of its own.
ProductPrice levelOnePrice(const QString &pricePattern);

// A scanned or listed product: list price, the unit price by price, quantity 1.
PickedProduct scannedProduct(const QSqlRecord &item, const ProductPrice &price);
// A product clicked in the picture catalogue: number, name, quantity 1.
PickedProduct pictureProduct(const QSqlRecord &item);
// A quantity or price typed into a pick list: not above 0 becomes 0, else it
// is rounded by the pattern.
double typedPickValue(double value, const QString &pattern);

// The picture catalogue shows this many products a page.
inline constexpr int kPicturesPerPage = 8;
// Pages for rows (at least 1).
int pageCount(int rows, int perPage = kPicturesPerPage);
// "特價: 80 (是)": the special price shown by the price mask, and whether it is in force.
QString specialPriceLine(const QSqlRecord &item, const QString &priceMask);


}  // namespace orbel
