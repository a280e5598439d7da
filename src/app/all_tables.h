#pragma once
// Every table of the system: each subsystem declares its own, the program
// lists them all here.

#include "platform/schema.h"

namespace orbel {

std::vector<Table> allTables();
// Creates what is missing and adds the catalogue rows the program ships.
SchemaReport prepareDatabase(const Db &db);

}  // namespace orbel
