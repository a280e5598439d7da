#pragma once
// Tables of trade documents and their numbering.

#include "platform/schema.h"

namespace orbel {

const std::vector<Table> &tradeTables();

}  // namespace orbel
