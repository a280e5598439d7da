#pragma once
// Documents and money rows for the money tests. stock_m belongs to the trade
// documents; until it is in the schema the tests make the columns they use.

#include "platform/database.h"
#include "platform/schema.h"

#include <QVariantMap>

namespace orbel::test {

inline void ensureDocumentTable(const Db &db)
{
    if (tableExists(db, QStringLiteral("stock_m"))) return;
    const QString t = columnTypeSql(db.kind(), ColType::Text);
    const QString d = columnTypeSql(db.kind(), ColType::Double);
    db.exec(QStringLiteral("create table if not exists stock_m (comp %1, stock_type %1, stock_no %1, stock_date %1, "
                           "stock_ip %1, stock_sname %1, stock_cash %1, stock_cash1 %2, stock_total %2, "
                           "stock_acct %2, stock_re1 %2, stock_re2 %2, stock_re %2, stock_ar %2, acct_type %1, "
                           "acct_style %1)")
                .arg(t, d));
}

// A document with its signed amount; the money fields start at a value no
// recompute gives, so a test sees whether they were written.
inline void addDocument(const Db &db, const QString &comp, const QString &type, const QString &no, double acct,
                        const QVariantMap &more = {})
{
    QVariantMap row{{QStringLiteral("comp"), comp},           {QStringLiteral("stock_type"), type},
                    {QStringLiteral("stock_no"), no},         {QStringLiteral("stock_acct"), acct},
                    {QStringLiteral("stock_total"), acct < 0 ? -acct : acct},
                    {QStringLiteral("stock_re1"), -7.0},      {QStringLiteral("stock_re2"), -7.0},
                    {QStringLiteral("stock_re"), -7.0},       {QStringLiteral("stock_ar"), -7.0}};
    for (auto it = more.cbegin(); it != more.cend(); ++it) row[it.key()] = it.value();
    db.insert(QStringLiteral("stock_m"), row);
}

// A money row of the document; acctType decides whether it is the document's own.
inline void addMoneyRow(const Db &db, const QString &comp, const QString &type, const QString &no,
                        const QString &acctType, const QString &acctNo, const QString &sn, double amount)
{
    db.insert(QStringLiteral("acct_stock"),
              {{QStringLiteral("comp"), comp},
               {QStringLiteral("stock_type"), type},
               {QStringLiteral("stock_no"), no},
               {QStringLiteral("acct_type"), acctType},
               {QStringLiteral("acct_no"), acctNo},
               {QStringLiteral("sn"), sn},
               {QStringLiteral("stock_re"), amount}});
}

struct Money {
    double re1 = 0, re2 = 0, re = 0, ar = 0;
};

inline Money readMoney(const Db &db, const QString &comp, const QString &type, const QString &no)
{
    const auto r = db.rows(QStringLiteral("select stock_re1, stock_re2, stock_re, stock_ar from stock_m "
                                          "where comp = ? and stock_type = ? and stock_no = ?"),
                           {comp, type, no});
    if (r.empty()) return {};
    return {r[0].value(0).toDouble(), r[0].value(1).toDouble(), r[0].value(2).toDouble(), r[0].value(3).toDouble()};
}

}  // namespace orbel::test
