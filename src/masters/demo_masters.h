#pragma once
// Master data of the demonstration company: currencies, pick lists, customers
// and suppliers, so that a new user has something to look at and sell to.

#include "platform/database.h"

namespace orbel {

// Written on the caller's transaction.
void addDemoMasters(const Db &db, const QString &comp, const QString &userName);

// 200 products in a few categories with barcodes and four price levels, a
// special price on a few, and two kits with their components.
void addDemoProducts(const Db &db, const QString &comp);

// A valid uniform business number (統一編號) made from a 7-digit seed: the
// check digit is chosen so that the weighted digit sum divides by 10.
QString demoTaxNumber(int seed);

}  // namespace orbel
