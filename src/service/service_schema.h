#pragma once
// Tables of the repair workshop: repair jobs with their service, receipt and
// history lines, the service price list, maintenance packages and vehicles.

#include "platform/schema.h"

namespace orbel {

const std::vector<Table> &serviceTables();

}  // namespace orbel
