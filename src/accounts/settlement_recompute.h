#pragma once
// What a settlement does to a document it touched: its paid and outstanding
// amounts follow from its money rows again. Most documents are plain trade
// documents (recomputeDocumentMoney); a kind whose document keeps money
// elsewhere too (a repair job's counter receipts) registers its own recompute
// here at start-up, so the settlement needs to know nothing of it.

#include "platform/database.h"

#include <QString>

#include <functional>

namespace orbel {

struct SettledDocument {
    QString comp;
    QString stockType;
    QString stockNo;
    QString amountPattern;  // rounds every sum ("%.0f" ...)
    QString userName;       // who approves, when approving
    QString today;          // "yyyy/mm/dd"
    bool receivable = true; // a receivable settlement (應收) touched it
    bool approving = false; // a save: documents not yet approved are approved
};

using SettlementRecompute = std::function<void(const Db &, const SettledDocument &)>;

// The recompute for documents of stockType; an empty function puts the
// default back. Called at start-up, before any settlement is saved.
void setSettlementRecompute(const QString &stockType, SettlementRecompute recompute);

// Runs the registered recompute of the document's type (else
// recomputeDocumentMoney) on the caller's transaction.
void recomputeSettledDocument(const Db &db, const SettledDocument &doc);

}  // namespace orbel
