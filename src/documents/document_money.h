#pragma once
// A trade document's money fields follow from its money rows: what was
// received (or paid) on the document itself, what was settled later, and
// what is still outstanding.

#include "platform/database.h"

#include <QString>

namespace orbel {

// Recomputes stock_re1, stock_re2, stock_re and stock_ar of the document
// (comp, stock_type, stock_no) from its acct_stock rows, on the caller's
// transaction. amountPattern rounds the outstanding amount ("%.0f" ...).
// Does nothing when the document does not exist.
void recomputeDocumentMoney(const Db &db, const QString &comp, const QString &stockType, const QString &stockNo,
                            const QString &amountPattern);

}  // namespace orbel
