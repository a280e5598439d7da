#include "platform/sql_text.h"

namespace orbel {

std::vector<QSqlRecord> runQuery(const Db &db, const SqlText &q) { return db.rows(q.sql, q.values); }

// " and (a like ? escape '\' or b like ? ...)" for a text found anywhere in
// any of the columns; nothing for an empty text.
void addContains(SqlText &q, const Db &db, const QStringList &columns, const QString &text)
{
    if (text.isEmpty()) return;
    const QString pattern = Db::containsPattern(text);
    QStringList ors;
    for (const QString &c : columns) {
        ors << QStringLiteral("%1 %2 ? escape '\\'").arg(c, db.likeOperator());
        q.values << pattern;
    }
    q.sql += QStringLiteral(" and (") + ors.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

SqlText inListCondition(const QString &column, const QStringList &values)
{
    if (values.isEmpty()) return {QStringLiteral("1 = 0"), {}};
    SqlText q{column + QStringLiteral(" in ("), {}};
    for (int i = 0; i < values.size(); ++i) {
        q.sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
        q.values << values[i];
    }
    q.sql += QLatin1Char(')');
    return q;
}

QStringList columnValues(const std::vector<QSqlRecord> &rows, const QString &column)
{
    QStringList out;
    for (const QSqlRecord &r : rows) out << text(r, column);
    return out;
}

}  // namespace orbel
