#pragma once
// The demonstration workshop: vehicles of the company's customers, a service
// price list and maintenance packages, so that the workshop's windows have
// something to show.

#include "platform/database.h"

namespace orbel {

// Written on the caller's transaction, after the customers, products and the
// catalogue (service categories "M", makes and models). scale multiplies the
// base amounts: 200 vehicles, 60 services in the six categories, 8 packages.
// The same seed writes the same workshop.
void addDemoWorkshop(const Db &db, const QString &comp, int scale = 1, quint32 seed = 20261214);

}  // namespace orbel
