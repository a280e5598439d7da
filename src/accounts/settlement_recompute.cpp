/*
 * Keeps a map from document type to a recompute function. setSettlementRecompute adds or removes
 * an entry, and recomputeSettledDocument runs the entry for the document's type, or
 * recomputeDocumentMoney when there is none. The map is a plain static with no lock, so
 * registration belongs before settlements run.
 */
#include "settlement_recompute.h"

#include "documents/document_money.h"

#include <QHash>

namespace orbel {

namespace {
QHash<QString, SettlementRecompute> &settlementRecomputes()
{
    static QHash<QString, SettlementRecompute> r;
    return r;
}
}  // namespace

void setSettlementRecompute(const QString &stockType, SettlementRecompute recompute)
{
    if (recompute) settlementRecomputes().insert(stockType, std::move(recompute));
    else settlementRecomputes().remove(stockType);
}

void recomputeSettledDocument(const Db &db, const SettledDocument &doc)
{
    const auto it = settlementRecomputes().constFind(doc.stockType);
    if (it != settlementRecomputes().constEnd()) {
        (*it)(db, doc);
        return;
    }
    recomputeDocumentMoney(db, doc.comp, doc.stockType, doc.stockNo, doc.amountPattern);
}

}  // namespace orbel
