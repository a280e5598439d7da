#pragma once
// A repair job's part of a receivable settlement. The job is settled through
// its "維修" trade-document row, but its money lives in two places: receipts
// taken at the counter (service_ar) and settlement lines (acct_stock). After
// a settlement touched it, both the job (ser_re, ser_ar) and its row in
// stock_m (stock_re1, stock_re2, stock_re, stock_ar) follow from the two,
// and a receivable settlement's save approves the job.

#include "accounts/settlement_recompute.h"

namespace orbel {

// On the caller's transaction; nothing when the job's document row is gone.
void recomputeRepairJobSettlement(const Db &db, const SettledDocument &doc);

// Makes the settlement use it for "維修" documents; called once at start-up.
void registerRepairJobSettlement();

}  // namespace orbel
