#pragma once
// Tables of uniform invoices.

#include "platform/schema.h"

namespace orbel {

const std::vector<Table> &invoiceTables();

}  // namespace orbel
