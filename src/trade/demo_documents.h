#pragma once
// A year of the demonstration shop's documents, written through the document
// service as the windows write them: purchases, sales (most paid at the
// counter, some on account) and a few returns, so that stock on hand and the
// receivables are real.

#include "platform/database.h"

#include <QDate>

namespace orbel {

struct DemoDocumentCounts {
    int purchases = 0, sales = 0, returns = 0;
};

// From the day after `to` minus a year up to `to`; the company needs its
// products, customers, suppliers and stores already.
DemoDocumentCounts addDemoDocuments(const Db &db, const QString &comp, const QString &userName, const QDate &to);

}  // namespace orbel
