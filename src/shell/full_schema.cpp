#include "full_schema.h"

#include "accounts/accounts_schema.h"
#include "invoice/invoice_schema.h"
#include "masters/masters_schema.h"
#include "shell/catalogue.h"
#include "shell/shell_schema.h"
#include "trade/trade_schema.h"

namespace orbel {

std::vector<Table> fullSchema()
{
    std::vector<Table> all;
    for (const auto *part : {&shellTables(), &mastersTables(), &tradeTables(), &invoiceTables(), &accountsTables()}) all.insert(all.end(), part->begin(), part->end());
    return all;
}

SchemaReport prepareDatabase(const Db &db)
{
    SchemaReport r = ensureSchema(db, fullSchema());
    syncCatalogue(db);
    return r;
}

}  // namespace orbel
