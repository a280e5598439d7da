#pragma once
// Tables of money records: settlements, the money applied to documents,
// checks, transfers, deposits on orders and the bank lists.

#include "platform/schema.h"

namespace orbel {

const std::vector<Table> &accountsTables();

}  // namespace orbel
