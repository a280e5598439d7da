#include "receivables.h"

namespace orbel {

QString openDocumentsSql(const Db &db, const OpenDocumentFilter &f, QVariantList *values)
{
    QString sql = QStringLiteral("select * from stock_m where comp = ? and stock_ar <> 0 and stock_ip = ?");
    *values = {f.comp, f.counterparty};
    if (!f.currency.isEmpty()) {
        sql += QStringLiteral(" and stock_cash = ?");
        *values << f.currency;
    }
    // The kinds are lower-case words; the operator keeps both engines alike.
    sql += QStringLiteral(" and acct_type %1 ?").arg(db.likeOperator());
    *values << (f.payables ? QStringLiteral("ap%") : QStringLiteral("ar%"));
    const std::pair<const QString *, const char *> bounds[]{{&f.fromDate, "stock_date >= ?"},
                                                            {&f.toDate, "stock_date <= ?"},
                                                            {&f.fromMonth, "stock_acctmon >= ?"},
                                                            {&f.toMonth, "stock_acctmon <= ?"}};
    for (const auto &[value, condition] : bounds) {
        if (value->isEmpty()) continue;
        sql += QStringLiteral(" and ") + QLatin1String(condition);
        *values << *value;
    }
    return sql + QStringLiteral(" order by acct_style desc, stock_date, stock_no");
}

std::vector<QSqlRecord> openDocuments(const Db &db, const OpenDocumentFilter &f)
{
    QVariantList values;
    const QString sql = openDocumentsSql(db, f, &values);
    return db.rows(sql, values);
}

std::vector<QSqlRecord> openReceivables(const Db &db, const QString &comp, const QString &cusNo)
{
    OpenDocumentFilter f;
    f.comp = comp;
    f.counterparty = cusNo;
    return openDocuments(db, f);
}

}  // namespace orbel
