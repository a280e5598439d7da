#pragma once
// What the document tests share: the login of company "A" they save with
// (whole quantities and amounts, 5 % tax, 2025/03/14 10:30) and a document
// as a window holds it, header and lines.

#include "frame/record_set.h"
#include "documents/document_service.h"

namespace orbel::test {

inline DocumentContext documentTestContext(const QString &store = QStringLiteral("S1"),
                                           const QString &companyInvType = QStringLiteral("二聯式"))
{
    DocumentContext c;
    c.comp = QStringLiteral("A");
    c.userName = QStringLiteral("王小明");
    c.store = store;
    c.qtyPattern = QStringLiteral("%.0f");
    c.amountPattern = QStringLiteral("%.0f");
    c.taxRate = 0.05;
    c.companyInvType = companyInvType;
    c.now = QDateTime(QDate(2025, 3, 14), QTime(10, 30));
    return c;
}

struct TestDocument {
    RecordSet head{QStringLiteral("stock_m"), documentHeaderKeys()};
    RecordSet lines{QStringLiteral("stock_item"), documentLineKeys()};

    void addLine(const QString &item, double q, double p)
    {
        lines.append({{QStringLiteral("item_no"), item}, {QStringLiteral("item_q"), q}, {QStringLiteral("item_p"), p}});
    }
};

}  // namespace orbel::test
