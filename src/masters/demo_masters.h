#pragma once
// Master data of the demonstration company: currencies, pick lists, customers
// and suppliers, so that a new user has something to look at and sell to.

#include "platform/database.h"

#include <QDate>

namespace orbel {

// Written on the caller's transaction; partners are dated from since on.
void addDemoMasters(const Db &db, const QString &comp, const QString &userName, const QDate &since = QDate(2024, 1, 8));

// 200 products in a few categories with barcodes and four price levels, a
// special price on a few, and two kits with their components.
void addDemoProducts(const Db &db, const QString &comp, const QDate &since = QDate(2024, 2, 1));

// Many more partners and products for a shop of many years, made from the
// seed alone, dated between from and to (a fifth of them from the first day,
// the rest coming one by one): customers numbered on from C0021, suppliers
// from S0006, products numbered by their EAN-13 barcode "4712..." with four
// price levels and the cost. On the caller's transaction.
void addGeneratedPartners(const Db &db, const QString &comp, const QString &userName, int customers, int suppliers,
                          quint32 seed, const QDate &from, const QDate &to);
void addGeneratedProducts(const Db &db, const QString &comp, int count, quint32 seed, const QDate &from, const QDate &to);

// A valid uniform business number (統一編號) made from a 7-digit seed: the
// check digit is chosen so that the weighted digit sum divides by 10.
QString demoTaxNumber(int seed);

}  // namespace orbel
