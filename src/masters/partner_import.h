#pragma once
// Customers or suppliers from a workbook: row 1 holds the captions of the
// partner grid, each further row one partner.

#include "masters/sheet_import.h"
#include "platform/database.h"
#include "platform/refusal.h"

#include <QList>
#include <QStringList>

#include <variant>
#include <vector>

namespace orbel {

struct PartnerImportContext {
    QString comp;
    QString kind;      // "C" or "S"
    QString taxRate;   // session tax rate, for cus_rate
    QString taxKind;   // session tax kind word, for cus_text
    QString userName;  // for cus_sale
};

struct PartnerImportResult {
    int added = 0;
    int skipped = 0;  // empty numbers and numbers this kind already has
};

// Adds the sheet's new partners and their missing partner categories in one
// transaction. A number that the other kind already uses, or that the sheet
// repeats, refuses the whole import naming the sheet row; nothing is written.
std::variant<PartnerImportResult, Refusal> importPartners(const Db &db, const PartnerImportContext &ctx,
                                                          const QList<QStringList> &cells,
                                                          const std::vector<ImportColumn> &columns);

}  // namespace orbel
