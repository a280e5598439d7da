#include "invoice_schema.h"

namespace orbel {

const std::vector<Table> &invoiceTables()
{
    static const std::vector<Table> tables{
        // The companies a shop may invoice under (the first one is itself).
        {QStringLiteral("comp_inv"),
         {txt("comp", 50), txt("inv_name", 255), txt("inv_no", 255), txt("inv_title", 255), txt("inv_add", 255),
          txt("inv_tel", 255), txt("inv_id", 255)},
         {{QStringLiteral("comp_inv_comp_name"), {QStringLiteral("comp"), QStringLiteral("inv_name")}, true}}},
    };
    return tables;
}

}  // namespace orbel
