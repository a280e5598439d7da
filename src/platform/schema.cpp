/*
 * Turns declared tables into schema on SQLite or PostgreSQL. ensureSchema reads what exists once
 * through existingSchema, compares names lower-cased, and adds every missing table, column and
 * index in one transaction. Nothing is dropped or retyped. A column missing from a table is added
 * as a new column, and an index made by rowKeyIndex first fills empty keys through its prepare
 * step.
 */
#include "schema.h"

#include <QHash>
#include <QSet>

namespace orbel {

// Linear search; the first exact, case-sensitive name match, or nullptr.
const Column *Table::column(const QString &n) const
{
    for (const Column &c : columns)
        if (c.name == n) return &c;
    return nullptr;
}

// Text and Memo columns get an empty string; Double and Integer get a null QVariant.
QVariantMap emptyRow(const Table &t)
{
    QVariantMap m;
    for (const Column &c : t.columns)
        m.insert(c.name, c.type == ColType::Text || c.type == ColType::Memo ? QVariant(QString(QLatin1String("")))
                                                                             : QVariant());
    return m;
}

const Table *findTable(const std::vector<Table> &tables, const QString &name)
{
    for (const Table &t : tables)
        if (t.name == name) return &t;
    return nullptr;
}

bool tableExists(const Db &db, const QString &table)
{
    // On Postgres the lower-cased name is compared as stored, so only lower-case table names
    // match; SQLite lower-cases both sides.
    return db.kind() == DbKind::Postgres
        ? db.exists(QStringLiteral("select 1 from information_schema.tables where table_schema = current_schema() "
                                   "and table_name = ?"),
                    {table.toLower()})
        : db.exists(QStringLiteral("select 1 from sqlite_master where type = 'table' and lower(name) = ?"), {table.toLower()});
}

QString columnTypeSql(DbKind kind, ColType type)
{
    switch (type) {
    case ColType::Text:
    case ColType::Memo:
        // Code-point order on both engines (SQLite's default BINARY is already that).
        return kind == DbKind::Postgres ? QStringLiteral("TEXT COLLATE \"C\"") : QStringLiteral("TEXT");
    case ColType::Double:
        return kind == DbKind::Postgres ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    case ColType::Integer:
        return QStringLiteral("INTEGER");
    }
    // Reached only for a value outside the enumeration.
    return QStringLiteral("TEXT");
}

int fillRowKeys(const Db &db, const QString &table, const QString &column)
{
    // ident is applied to both the table and the column names.
    const QString col = db.ident(column);
    // One statement: the engine makes a random value for each row.
    const QString fresh = db.kind() == DbKind::Postgres ? QStringLiteral("md5(random()::text || clock_timestamp()::text)")
                                                        : QStringLiteral("lower(hex(randomblob(16)))");
    // Only rows whose key is NULL or '' are changed; both expressions yield 32 hex digits per row.
    // The count comes from numRowsAffected.
    return db.exec(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL OR %2 = ''").arg(db.ident(table), col, fresh))
        .numRowsAffected();
}

Index rowKeyIndex(const QString &name, const QString &table, const QString &column)
{
    // A unique index on the one column; the table and column are captured by value for the prepare
    // step.
    return {name, {column}, true, [table, column](const Db &db) { fillRowKeys(db, table, column); }};
}

namespace {

// What the database has: table -> its columns, and the index names. On a
// server one statement over the catalogue (the information_schema views cost
// milliseconds at every start).
struct ExistingSchema {
    QHash<QString, QSet<QString>> columns;
    QSet<QString> indexes;
};

ExistingSchema existingSchema(const Db &db)
{
    ExistingSchema out;
    if (db.kind() == DbKind::Postgres) {
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT c.relname, a.attname, c.relkind FROM pg_class c "
            "JOIN pg_namespace n ON n.oid = c.relnamespace "
            "LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND c.relkind IN ('r', 'v') AND a.attnum > 0 AND NOT a.attisdropped "
            "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'i')"));
        while (q.next()) {
            const QString name = q.value(0).toString().toLower();
            if (q.value(2).toString() == QLatin1String("i"))
                out.indexes.insert(name);
            else if (!q.value(1).isNull())
                out.columns[name].insert(q.value(1).toString().toLower());
        }
        return out;
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                                         "WHERE m.type = 'table'"));
    while (q.next()) out.columns[q.value(0).toString().toLower()].insert(q.value(1).toString().toLower());
    QSqlQuery ix = db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    while (ix.next()) out.indexes.insert(ix.value(0).toString().toLower());
    return out;
}

}  // namespace

QStringList tablesWithColumn(const Db &db, const QString &column)
{
    QStringList out;
    // The keys of the map are already lower-cased, so the lower-cased column matches regardless of
    // the caller's case.
    const auto all = existingSchema(db).columns;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (it.value().contains(column.toLower())) out << it.key();
    out.sort();
    return out;
}

SchemaReport ensureSchema(const Db &db, const std::vector<Table> &tables)
{
    SchemaReport report;
    const ExistingSchema existing = existingSchema(db);
    const auto &columns = existing.columns;
    const auto &indexes = existing.indexes;
    bool changes = false;
    // A first pass only detects gaps, so a database that already matches returns an empty report
    // without opening a transaction.
    for (const Table &t : tables) {
        auto it = columns.find(t.name.toLower());
        bool missingSomething = it == columns.end();
        if (!missingSomething)
            for (const Column &c : t.columns)
                if (!it->contains(c.name.toLower())) missingSomething = true;
        for (const Index &ix : t.indexes)
            if (!indexes.contains(ix.name.toLower())) missingSomething = true;
        changes = changes || missingSomething;
    }
    if (!changes) return report;

    Transaction tx(db);
    for (const Table &t : tables) {
        auto it = columns.find(t.name.toLower());
        if (it == columns.end()) {
            QStringList defs;
            for (const Column &c : t.columns) defs << db.ident(c.name) + QLatin1Char(' ') + columnTypeSql(db.kind(), c.type);
            db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(db.ident(t.name), defs.join(QStringLiteral(", "))));
            report.createdTables << t.name;
        } else {
            for (const Column &c : t.columns) {
                if (it->contains(c.name.toLower())) continue;
                db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                            .arg(db.ident(t.name), db.ident(c.name), columnTypeSql(db.kind(), c.type)));
                report.addedColumns << t.name + QLatin1Char('.') + c.name;
            }
        }
        // existed refers to the snapshot from before this call, so a table created above counts as
        // new.
        const bool existed = it != columns.end();
        for (const Index &ix : t.indexes) {
            if (indexes.contains(ix.name.toLower())) continue;
            // prepare runs only on tables that existed before, since a new table has no rows. It
            // runs before CREATE INDEX so that old empty keys do not break a unique index.
            if (ix.prepare && existed) ix.prepare(db);
            QStringList cols;
            for (const QString &c : ix.columns) cols << db.ident(c);
            db.exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                        .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), db.ident(ix.name), db.ident(t.name),
                             cols.join(QStringLiteral(", "))));
            report.createdIndexes << ix.name;
        }
    }
    // If any exec throws, this commit is never reached.
    tx.commit();
    return report;
}

}  // namespace orbel
