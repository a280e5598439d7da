#pragma once
// What the history of a product's assemblies asks the database: the earlier
// assemblies of the product, and the materials one of them used.

#include "platform/sql_text.h"

#include <QString>

namespace orbel {

// The product lines of the five most recent assemblies of itemNo other than
// currentNo, newest stock_date first (on one day the higher number first, then by line).
SqlText recentAssembliesQuery(const QString &comp, const QString &itemNo, const QString &currentNo);

// The material lines of assembly stockNo that belong to the product line of
// productCode with this colour (item_sp) and size (item_sp1), by stock_sn.
// An empty colour or size matches only materials without one (NULL counts as
// empty), so two lines of one product never mix their materials.
SqlText assemblyMaterialsQuery(const QString &comp, const QString &stockNo, const QString &productCode,
                               const QString &colour, const QString &size);

}  // namespace orbel
