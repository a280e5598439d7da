#include "trade/assembly_history.h"

#include "documents/document_types.h"
#include "trade/assembly.h"

namespace orbel {

SqlText recentAssembliesQuery(const QString &comp, const QString &itemNo, const QString &currentNo)
{
    return {QStringLiteral("select * from stock_item where comp = ? and item_no = ? and stock_no <> ? "
                           "and stock_type = ? and indus_no = ? "
                           "order by stock_date desc, stock_no desc, stock_sn limit 5"),
            {comp, itemNo, currentNo, doctype::Assembly, kAssembledProduct}};
}

SqlText assemblyMaterialsQuery(const QString &comp, const QString &stockNo, const QString &productCode,
                               const QString &colour, const QString &size)
{
    return {QStringLiteral("select * from stock_item where stock_no = ? and stock_type = ? and comp = ? "
                           "and indus_no = ? and coalesce(stockitem_1, '') = ? and coalesce(stockitem_2, '') = ? "
                           "order by stock_sn"),
            {stockNo, doctype::Assembly, comp, productCode, colour, size}};
}

}  // namespace orbel
