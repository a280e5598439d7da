/*
 * Builds parameterised SQL by appending conditions to an SqlText, whose sql and values grow in
 * step: each '?' added is matched by one value appended in the same order. The add helpers skip
 * empty inputs, so callers can pass every search field without checking it first.
 */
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
        // The same pattern is bound once per column, e.g. two columns add two '?' and two copies
        // of the pattern.
        q.values << pattern;
    }
    q.sql += QStringLiteral(" and (") + ors.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

void addRange(SqlText &q, const QString &column, const QString &from, const QString &to)
{
    if (!from.isEmpty()) {
        // Bounds are inclusive; with only to given, just the upper test is added.
        q.sql += QStringLiteral(" and %1 >= ?").arg(column);
        q.values << from;
    }
    if (!to.isEmpty()) {
        q.sql += QStringLiteral(" and %1 <= ?").arg(column);
        q.values << to;
    }
}

void addEqual(SqlText &q, const QString &column, const QString &value)
{
    if (value.isEmpty()) return;
    q.sql += QStringLiteral(" and %1 = ?").arg(column);
    q.values << value;
}

QString numberOf(const Db &db, const QString &textExpression)
{
    // Blank or all-space text and NULL both become '0' before the cast, e.g. ' 12 ' gives 12.
    return QStringLiteral("cast(coalesce(nullif(trim(%1), ''), '0') as %2)")
        .arg(textExpression, db.kind() == DbKind::Postgres ? QStringLiteral("double precision") : QStringLiteral("real"));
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
