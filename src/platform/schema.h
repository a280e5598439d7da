#pragma once
// Tables as data: each subsystem declares the tables it owns, and start-up
// creates what is missing (tables, columns, indexes) without dropping anything.

#include "database.h"

#include <QString>
#include <functional>
#include <vector>

namespace orbel {

enum class ColType { Text, Memo, Double, Integer };

struct Column {
    QString name;
    ColType type = ColType::Text;
    int width = 0;  // the longest text the windows accept; 0 = unlimited
};

struct Index {
    QString name;
    QStringList columns;
    bool unique = false;
    // Run on the rows already there just before the index is made (a key
    // added to an older database): makes them fit it.
    std::function<void(const Db &)> prepare = {};
};

struct Table {
    QString name;
    std::vector<Column> columns;
    std::vector<Index> indexes;

    const Column *column(const QString &name) const;
};

// Shorthands for declaring tables.
inline Column txt(const char *name, int width) { return {QString::fromLatin1(name), ColType::Text, width}; }
inline Column memo(const char *name) { return {QString::fromLatin1(name), ColType::Memo, 0}; }
inline Index index(const char *name, std::initializer_list<const char *> cols, bool unique = false)
{
    Index ix{QString::fromLatin1(name), {}, unique};
    for (const char *c : cols) ix.columns << QString::fromLatin1(c);
    return ix;
}
inline Column dbl(const char *name) { return {QString::fromLatin1(name), ColType::Double, 0}; }
inline Column integer(const char *name) { return {QString::fromLatin1(name), ColType::Integer, 0}; }

// A new row: every text column '', every number NULL.
QVariantMap emptyRow(const Table &t);
const Table *findTable(const std::vector<Table> &tables, const QString &name);

// Whether the database has the table (a later part of the program may not have made it yet).
bool tableExists(const Db &db, const QString &table);
// The database's tables that have the column, lower-cased, in name order.
QStringList tablesWithColumn(const Db &db, const QString &column);

QString columnTypeSql(DbKind kind, ColType type);

// Gives every row of the table whose column is empty a new unique identifier
// of its own (rows made before the column existed, or by other programs).
// Returns how many rows were given one.
int fillRowKeys(const Db &db, const QString &table, const QString &column);
// The unique index of a generated row key, for tables whose rows have no
// natural key; when it is added to an older table its rows get their keys.
Index rowKeyIndex(const QString &name, const QString &table, const QString &column);

struct SchemaReport {
    QStringList createdTables;
    QStringList addedColumns;  // "table.column"
    QStringList createdIndexes;
};

// Creates missing tables, columns and indexes; throws DbError (for example
// when existing rows break a unique key that is being added).
SchemaReport ensureSchema(const Db &db, const std::vector<Table> &tables);

}  // namespace orbel
