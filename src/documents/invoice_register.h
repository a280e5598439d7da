#pragma once
// The invoice register (`inv_m`): one row per invoiced document, kept in step
// with the document's header whenever the document is saved.

#include "platform/database.h"

#include <QString>

namespace orbel {

// Copies the saved document's invoice values (stock_m) into its register row:
// the first row by invoice date and number is changed, or one is added when
// the document has none. Runs on the caller's transaction. Returns false
// when the document is not in stock_m (nothing is written).
// Removes the document's register rows (deleted document, voided invoice);
// on the caller's transaction.
void deleteInvoiceRegister(const Db &db, const QString &comp, const QString &stockType, const QString &stockNo);

bool writeInvoiceRegister(const Db &db, const QString &comp, const QString &stockType, const QString &stockNo,
                          const QString &loginStore);

}  // namespace orbel
