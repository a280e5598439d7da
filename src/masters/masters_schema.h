#pragma once
#include "platform/schema.h"

namespace orbel {
// Tables of the master data.
const std::vector<Table> &mastersTables();
}  // namespace orbel
