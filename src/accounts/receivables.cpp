#include "receivables.h"

#include "platform/sql_text.h"

#include <QSqlQuery>

namespace orbel {

QString openDocumentsSql(const Db &db, const OpenDocumentFilter &f, QVariantList *values)
{
    // Only what a line takes: a whole stock_m row is some ninety columns,
    // and turning each into a record cost more than the query.
    QString sql = QStringLiteral(
        "select comp, stock_no, stock_date, stock_type, stock_acct, stock_ar, stock_ip, stock_sname, stock_cash,"
        " stock_cash1, acct_type, acct_style from stock_m where comp = ? and stock_ar <> 0 and stock_ip = ?");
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
    // acct_style is text ("1", "-1"): read as a number, so both engines put sales first alike.
    return sql + QStringLiteral(" order by %1 desc, stock_date, stock_no").arg(numberOf(db, QStringLiteral("acct_style")));
}

std::vector<OpenDocument> openDocuments(const Db &db, const OpenDocumentFilter &f)
{
    QVariantList values;
    const QString sql = openDocumentsSql(db, f, &values);
    QSqlQuery q = db.exec(sql, values);
    std::vector<OpenDocument> out;
    while (q.next()) {
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toString(), q.value(7).toString(),
                       q.value(8).toString(), q.value(9).toDouble(), q.value(10).toString(),
                       q.value(11).toString()});
    }
    return out;
}

std::vector<OpenDocument> openReceivables(const Db &db, const QString &comp, const QString &cusNo)
{
    OpenDocumentFilter f;
    f.comp = comp;
    f.counterparty = cusNo;
    return openDocuments(db, f);
}

}  // namespace orbel
