#pragma once
// Tables of trade documents, their numbering and their money rows.

#include "platform/schema.h"

namespace orbel {

const std::vector<Table> &documentsTables();

}  // namespace orbel
