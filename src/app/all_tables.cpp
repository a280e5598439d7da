/*
 * Concatenates each subsystem's table list in a fixed order, shell tables first and service tables
 * last. The result goes to main-database preparation, so all tables of the program are prepared
 * together.
 */
#include "app/all_tables.h"

#include "accounts/accounts_schema.h"
#include "documents/documents_schema.h"
#include "invoice/invoice_schema.h"
#include "masters/masters_schema.h"
#include "service/service_schema.h"
#include "shell/startup.h"
#include "shell/shell_schema.h"

namespace orbel {

std::vector<Table> allTables()
{
    std::vector<Table> all;
    for (const auto *part : {&shellTables(), &mastersTables(), &documentsTables(), &invoiceTables(), &accountsTables(), &serviceTables()})
        all.insert(all.end(), part->begin(), part->end());
    return all;
}

SchemaReport prepareDatabase(const Db &db) { return prepareMainDatabase(db, allTables()); }

}  // namespace orbel
