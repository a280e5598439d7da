#pragma once
#include "platform/schema.h"

namespace orbel {
// Every table of the system, subsystem by subsystem.
std::vector<Table> fullSchema();
// Creates what is missing and adds the catalogue rows the program ships.
SchemaReport prepareDatabase(const Db &db);
}  // namespace orbel
