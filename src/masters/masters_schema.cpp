#include "masters_schema.h"

namespace orbel {

const std::vector<Table> &mastersTables()
{
    static const std::vector<Table> tables{
        {QStringLiteral("store"),
         {txt("comp", 10), txt("store_no", 20), txt("store_user", 50), txt("store_add", 50), txt("store_tel", 50),
          txt("store_ip", 50)},
         {{QStringLiteral("store_comp_no"), {QStringLiteral("comp"), QStringLiteral("store_no")}, true}}},
    };
    return tables;
}

}  // namespace orbel
