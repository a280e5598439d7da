#pragma once
// A statement with its bound values, and the pieces searches are built from:
// a text found anywhere in some columns, a list of values. The typed text is
// always a bound value, so quotes, % and _ are plain characters.

#include "platform/database.h"

#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace orbel {

struct SqlText {
    QString sql;
    QVariantList values;
};

std::vector<QSqlRecord> runQuery(const Db &db, const SqlText &q);

// Appends " and (a like ? escape '\' or b like ? ...)" for a text found
// anywhere in any of the columns, case-insensitive; nothing for an empty text.
void addContains(SqlText &q, const Db &db, const QStringList &columns, const QString &text);

// " and column >= ?" and " and column <= ?" for the bounds given; an empty
// bound is open. Text columns compare by code point on both engines.
void addRange(SqlText &q, const QString &column, const QString &from, const QString &to);
// " and column = ?" when value is given.
void addEqual(SqlText &q, const QString &column, const QString &value);

// A text expression read as a number on either engine ('' and NULL as 0).
QString numberOf(const Db &db, const QString &textExpression);

// "column in (?, ?, ...)" with the values bound, for lists of picked codes;
// an empty list gives a condition that holds for no row.
SqlText inListCondition(const QString &column, const QStringList &values);
QStringList columnValues(const std::vector<QSqlRecord> &rows, const QString &column);

}  // namespace orbel
