#pragma once
// The floor of a query: the same statement run bare by the database's own
// command-line program (sqlite3, psql) on the same database.

#include "shop_fixture.h"

#include <QString>
#include <QVariantList>

namespace orbel::bench {

struct Statement {
    QString sql;
    QVariantList values;
};

// The statement with its values written in as literals, for a command-line program.
QString inlineValues(const QString &sql, const QVariantList &values);

// The mean seconds one run of the statements takes in the program, over
// `repeats` runs, output thrown away: sqlite3's ".timer" (its CPU time below
// 10 ms, where its wall time is shown in whole milliseconds) or psql's
// "\timing". -1 with the reason in *error when the program cannot run.
double bareSeconds(const ShopFixture &f, const QList<Statement> &statements, int repeats, QString *error);

}  // namespace orbel::bench
