#pragma once
// What the document and product lookups ask the database, and the small
// rules of their in-memory pick lists. Searches are case-insensitive
// "contains" searches with the typed text bound as a value, so quotes,
// % and _ are plain characters.

#include "masters/partners.h"  // SqlText

#include <QSqlRecord>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace orbel {

std::vector<QSqlRecord> runQuery(const Db &db, const SqlText &q);

// ---- documents

// "單據瀏覽" on opening: today's documents of the type not yet paid on the
// document (a payment never written counts as 0), newest number first.
SqlText unpaidTodayQuery(const QString &comp, const QString &type, const QString &today);
// Its search: documents dated within from..to (an empty bound is open) whose
// partner, number, name, invoice status or invoice number contain text;
// newest date first.
SqlText documentBrowseQuery(const Db &db, const QString &comp, const QString &type, const QString &fromDate,
                            const QString &toDate, const QString &text);

// Source documents for a return or an order carry-over: documents of the type
// not closed (stock_close 'N', '' or NULL) whose partner, number, name or
// invoice number contain text; newest date first.
SqlText openDocumentsQuery(const Db &db, const QString &comp, const QString &type, const QString &text);
// The document of the type with exactly this number unless it is closed
// ("Y"); an empty or never written stock_close counts as open.
SqlText openDocumentByNumberQuery(const QString &comp, const QString &type, const QString &stockNo);

// Repair jobs dated within from..to whose partner, name, plate, make, number,
// invoice number or telephone contain text, oldest first. nullopt while the
// repair tables do not exist yet.
std::optional<SqlText> repairJobsQuery(const Db &db, const QString &comp, const QString &fromDate,
                                       const QString &toDate, const QString &text);

// "交易查詢": the lines of one product with one partner; sales and sales
// returns for "銷貨"/"銷貨退回", purchases and purchase returns for
// "進貨"/"進貨退回", every type otherwise. Newest first.
SqlText transactionHistoryQuery(const QString &comp, const QString &type, const QString &itemNo,
                                const QString &partner);

// ---- products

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
// The specification groups, and the specifications of one group (by name;
// an empty group: all, in their order).
SqlText specGroupsQuery(const QString &comp);
SqlText specsQuery(const QString &comp, const QString &group);

// "column in (?, ?, ...)" with the values bound, for lists of picked codes;
// an empty list gives a condition that holds for no row.
SqlText inListCondition(const QString &column, const QStringList &values);
QStringList columnValues(const std::vector<QSqlRecord> &rows, const QString &column);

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

// Sorting the product lookups by a click on a column title: a new column
// sorts ascending, the same column again flips the order; the title carries
// " ▲" or " ▼".
class ProductTitleSort {
public:
    void click(int column);
    int column() const { return column_; }
    bool descending() const { return descending_; }
    QString caption(int column, const QString &title) const;

private:
    int column_ = -1;
    bool descending_ = false;
};

}  // namespace orbel
