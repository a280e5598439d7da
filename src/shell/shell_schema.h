#pragma once
#include "platform/schema.h"

namespace orbel {
// Tables of the application shell: work log, favourites, users and rights,
// program catalogue, companies and their settings, currencies, trade settings.
const std::vector<Table> &shellTables();
}  // namespace orbel
