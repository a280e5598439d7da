#include "trade_schema.h"

namespace orbel {

const std::vector<Table> &tradeTables()
{
    static const std::vector<Table> tables{
        // How each kind of document is numbered: prefix, date pattern, digits.
        {QStringLiteral("nosetup"),
         {txt("comp", 50), txt("no_type", 50), txt("no_mark", 50), txt("no_date", 50), integer("no_num")},
         {{QStringLiteral("nosetup_comp_type"), {QStringLiteral("comp"), QStringLiteral("no_type")}, true}}},
    };
    return tables;
}

}  // namespace orbel
