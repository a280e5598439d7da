#pragma once
// The company's stores (門市倉庫): where stock is kept and users log in.

#include "platform/database.h"
#include "platform/refusal.h"
#include "frame/record_set.h"

namespace orbel {

// The last store, and a store a document, a user, an invoice book or a
// product's storage place names, are kept.
MaybeRefusal checkStoreDelete(const Db &db, const QString &comp, const QString &storeNo, int storesOfCompany);
// Whether anything names the store (documents, users, invoice books, storage places).
bool storeInUse(const Db &db, const QString &comp, const QString &storeNo);
// A saved store whose name was changed while something names it: refused,
// since the name is what they hold.
MaybeRefusal checkStoreRenames(const Db &db, const QString &comp, const RecordSet &stores);

// New rows left without a name are dropped; keepTyped spares the row being
// typed in (the current one while inserting). Returns how many.
int dropUnnamedStores(RecordSet &stores, bool keepTyped = false);
// Two rows with the same name: "編號重複!". A saved store's name emptied is
// refused: dropping it would delete the store past the delete checks.
MaybeRefusal checkStoreNames(const RecordSet &stores);
Refusal duplicateStoreRefusal();

// The stores whose name or telephone contains text (all when empty).
void loadStores(RecordSet &stores, const Db &db, const QString &comp, const QString &search = {});

}  // namespace orbel
