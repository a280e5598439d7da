#pragma once
// The product assembly's rules: what a product made of its materials costs,
// and the rows its materials are written as.

#include "platform/database.h"
#include "platform/refusal.h"

#include <QString>
#include <QVariantMap>

#include <tuple>
#include <vector>

namespace orbel {

// Product lines carry this in indus_no; a material line carries its product's code.
inline const QString kAssembledProduct = QStringLiteral("母件成品");

// Which product line a material belongs to: the product's code, colour and size.
struct AssemblyProductKey {
    QString itemNo, colour, size;  // item_no, item_sp, item_sp1 of the product line
    bool operator==(const AssemblyProductKey &) const = default;
    bool operator<(const AssemblyProductKey &o) const
    {
        return std::tie(itemNo, colour, size) < std::tie(o.itemNo, o.colour, o.size);
    }
};

struct MaterialUse {
    double quantity = 0;  // item_q
    double cost = 0;      // item_cost, per unit
};

// The unit cost of a product made quantity times from the materials: their
// cost over the quantity, rounded by the unit-price pattern. Without a
// quantity or without material cost it stays as it was.
double assemblyUnitCost(const std::vector<MaterialUse> &materials, double quantity, double current,
                        const QString &pricePattern);

// A typed quantity of either line: not above 0 is 0, else rounded by the quantity pattern.
double assemblyQuantity(double typed, const QString &qtyPattern);

// The stock_item rows of one product's materials as written: numbered "01"..
// in their order, dated and stored as the header says, leaving stock.
struct AssemblyHeader {
    QString comp, stockNo, date, materialStore;
};
std::vector<QVariantMap> materialRows(const AssemblyHeader &h, const AssemblyProductKey &product,
                                      const std::vector<QVariantMap> &materials, const QString &qtyPattern);

// Replaces the document's material rows by rows, on the caller's transaction.
void writeMaterialRows(const Db &db, const AssemblyHeader &h, const std::vector<QVariantMap> &rows);

// The document's material rows by their product, in line order.
std::vector<std::pair<AssemblyProductKey, std::vector<QVariantMap>>> readMaterials(const Db &db, const QString &comp,
                                                                                     const QString &stockNo);

}  // namespace orbel
