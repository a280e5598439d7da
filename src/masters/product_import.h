#pragma once
// Products from a workbook: row 1 holds the captions of the product grid
// (產品編號, 產品名稱, 標準定價, ...), each further row one product.

#include "masters/partner_import.h"
#include "platform/database.h"
#include "platform/refusal.h"

#include <QList>
#include <QStringList>

#include <variant>
#include <vector>

namespace orbel {

struct ProductImportContext {
    QString comp;
    QString pricePattern;  // prices are rounded as typed ones are
};

struct ProductImportResult {
    int added = 0;
    int skipped = 0;  // numbers the company already has, and rows without a number
    int categoriesAdded = 0;
};

// The grid's columns as import columns (caption -> column).
std::vector<ImportColumn> productImportColumns();

// Adds the sheet's new products in one transaction, then the brands, units,
// categories, makes and models the company's products use that their pick
// lists lack. Existing products stay as they are. A number the sheet
// repeats, or one longer than 20 characters, refuses the whole import naming
// the sheet row; nothing is written.
std::variant<ProductImportResult, Refusal> importProducts(const Db &db, const ProductImportContext &ctx,
                                                          const QList<QStringList> &cells,
                                                          const std::vector<ImportColumn> &columns);

// The pick-list values the company's products use that their lists lack, added
// at the end of each list; runs on the caller's transaction. Returns how many.
int addMissingProductCategories(const Db &db, const QString &comp);

}  // namespace orbel
