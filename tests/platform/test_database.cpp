/*
 * Exercises the Db wrapper and ensureSchema on every engine that test::addEngines supplies as
 * global data, so each slot runs once per engine. Each slot gets a database from ORBEL_TEST_DB and
 * creates its own notes table with ensureSchema. The counts assume the table starts absent and
 * empty, which ensureSchemaCreates shows by expecting notes among the created tables. Values
 * travel as bound parameters, and a failing statement or schema change throws DbError.
 */
#include "platform/database.h"
#include "platform/schema.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

namespace {
// A small table of its own, so these tests do not depend on the shop's tables.
Table notes()
{
    // The name, the columns (text of 10 and of 50, then a double) and one index notes_code on
    // code, whose true flag makes code unique, as uniqueIndexRefusesDuplicates relies on.
    return {QStringLiteral("notes"),
            {txt("code", 10), txt("body", 50), dbl("amount")},
            {{QStringLiteral("notes_code"), {QStringLiteral("code")}, true}}};
}

int count(const Db &db, const QString &sql, const QVariantList &values = {})
{
    // Reads a single value, such as a count(*), as an int.
    return db.scalar(sql, values).toInt();
}
}  // namespace

class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    // Global data: every slot below runs once for each engine row.
    void initTestCase_data() { test::addEngines(); }
    void emptyTextIsNotNull();
    void quotesRoundTrip_data();
    void quotesRoundTrip();
    void transaction_data();
    void transaction();
    void nestedTransaction_data();
    void nestedTransaction();
    void ensureSchemaCreates();
    void ensureSchemaAddsColumn();
    void uniqueIndexRefusesDuplicates();
    void uniqueIndexOnDuplicateRows();
    void rowKeyIndexKeysTheRowsThere();
    void codePointOrder();
    void missingSqliteFileIsNotCreated();
    void textSearchTakesPatternCharactersLiterally();
};

void TestDatabase::emptyTextIsNotNull()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    ensureSchema(db, {notes()});
    // A null QString, an empty one and a row built by emptyRow() all store ''.
    db.exec(QStringLiteral("insert into notes (code, body) values (?, ?)"), {QStringLiteral("a"), QString()});
    db.exec(QStringLiteral("insert into notes (code, body) values (?, ?)"), {QStringLiteral("b"), QStringLiteral("")});
    QVariantMap row = emptyRow(notes());
    row[QStringLiteral("code")] = QStringLiteral("c");
    db.insert(QStringLiteral("notes"), row);

    QCOMPARE(count(db, QStringLiteral("select count(*) from notes where body = ''")), 3);
    QCOMPARE(count(db, QStringLiteral("select count(*) from notes where body is null")), 0);
    // Numbers of a new row stay NULL.
    QCOMPARE(count(db, QStringLiteral("select count(*) from notes where amount is null")), 3);
}

void TestDatabase::quotesRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("apostrophe") << "O'Brien";
    // Quotes and comment markers must reach the table as data, since the value is bound and not
    // pasted into the SQL.
    QTest::newRow("injection attempt") << "'a'';--";
    QTest::newRow("double quote and backslash") << "say \"hi\" \\ 100%";
    QTest::newRow("chinese") << "王小明's 店";
}

void TestDatabase::quotesRoundTrip()
{
    QFETCH(QString, value);
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    ensureSchema(db, {notes()});
    db.exec(QStringLiteral("insert into notes (code, body) values (?, ?)"), {QStringLiteral("k"), value});
    QCOMPARE(db.scalar(QStringLiteral("select body from notes where code = ?"), {QStringLiteral("k")}).toString(), value);
    QCOMPARE(count(db, QStringLiteral("select count(*) from notes where body = ?"), {value}), 1);
    // A single row shows that the value added no statements of its own.
    QCOMPARE(count(db, QStringLiteral("select count(*) from notes")), 1);
}

void TestDatabase::transaction_data()
{
    QTest::addColumn<bool>("commit");
    QTest::addColumn<int>("expected");
    QTest::newRow("not committed: rolled back") << false << 0;
    QTest::newRow("committed: kept") << true << 2;
}

void TestDatabase::transaction()
{
    QFETCH(bool, commit);
    QFETCH(int, expected);
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    ensureSchema(db, {notes()});
    {
        // Leaving the scope without commit() rolls back, which is why the uncommitted row expects
        // 0.
        Transaction tx(db);
        db.exec(QStringLiteral("insert into notes (code) values ('x')"));
        db.exec(QStringLiteral("insert into notes (code) values ('y')"));
        // Inside the transaction the rows are already visible to the same connection.
        QCOMPARE(count(db, QStringLiteral("select count(*) from notes")), 2);
        if (commit) tx.commit();
    }
    QCOMPARE(count(db, QStringLiteral("select count(*) from notes")), expected);
    // The connection is usable again afterwards, outside any transaction.
    db.exec(QStringLiteral("insert into notes (code) values ('z')"));
    QCOMPARE(count(db, QStringLiteral("select count(*) from notes")), expected + 1);
}

void TestDatabase::nestedTransaction_data()
{
    QTest::addColumn<bool>("innerCommit");
    QTest::addColumn<bool>("outerCommit");
    QTest::addColumn<QString>("expected");  // codes kept
    QTest::newRow("both committed") << true << true << "a,b,c";
    // Rolling back the inner scope drops only b, and the outer commit keeps a and c.
    QTest::newRow("inner rolled back") << false << true << "a,c";
    // An outer rollback drops everything, including b, which the inner scope committed.
    QTest::newRow("outer rolled back") << true << false << "";
}

void TestDatabase::nestedTransaction()
{
    QFETCH(bool, innerCommit);
    QFETCH(bool, outerCommit);
    QFETCH(QString, expected);
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    ensureSchema(db, {notes()});
    {
        Transaction outer(db);
        db.exec(QStringLiteral("insert into notes (code) values ('a')"));
        {
            Transaction inner(db);
            db.exec(QStringLiteral("insert into notes (code) values ('b')"));
            if (innerCommit) inner.commit();
        }
        // Ending the inner scope leaves the outer transaction open.
        QVERIFY(db.inTransaction());
        // After an inner failure the outer transaction goes on (PostgreSQL too).
        {
            Transaction failing(db);
            // The bad statement throws and the scope ends without commit, which undoes only that
            // scope.
            QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("insert into no_such_table values (1)")));
        }
        db.exec(QStringLiteral("insert into notes (code) values ('c')"));
        if (outerCommit) outer.commit();
    }
    QVERIFY(!db.inTransaction());
    QStringList codes;
    // Ordered by code so the joined string can be compared.
    for (const QSqlRecord &r : db.rows(QStringLiteral("select code from notes order by code"))) codes << text(r, "code");
    QCOMPARE(codes.join(QLatin1Char(',')), expected);
}

void TestDatabase::ensureSchemaCreates()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    const SchemaReport first = ensureSchema(db, {notes()});
    QCOMPARE(first.createdTables, QStringList{QStringLiteral("notes")});
    QCOMPARE(first.createdIndexes, QStringList{QStringLiteral("notes_code")});
    QVERIFY(first.addedColumns.isEmpty());
    db.exec(QStringLiteral("insert into notes (code, body, amount) values ('a', 'b', 1.5)"));
    QCOMPARE(db.scalar(QStringLiteral("select amount from notes")).toDouble(), 1.5);

    // A second run finds nothing to do and keeps the row.
    const SchemaReport second = ensureSchema(db, {notes()});
    QVERIFY(second.createdTables.isEmpty());
    QVERIFY(second.addedColumns.isEmpty());
    QVERIFY(second.createdIndexes.isEmpty());
    QCOMPARE(count(db, QStringLiteral("select count(*) from notes")), 1);
}

void TestDatabase::ensureSchemaAddsColumn()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    Table older = notes();
    // amount is the last column, so pop_back removes exactly it.
    older.columns.pop_back();  // without amount
    ensureSchema(db, {older});
    db.exec(QStringLiteral("insert into notes (code, body) values ('a', 'kept')"));
    db.exec(QStringLiteral("insert into notes (code, body) values ('b', 'kept too')"));

    Table newer = notes();
    newer.columns.push_back(txt("remark", 20));
    const SchemaReport r = ensureSchema(db, {newer});
    // Columns are reported as table.column, in the order they appear in the table.
    QCOMPARE(r.addedColumns, (QStringList{QStringLiteral("notes.amount"), QStringLiteral("notes.remark")}));
    QVERIFY(r.createdTables.isEmpty());
    // Existing rows survive the added columns.
    QCOMPARE(count(db, QStringLiteral("select count(*) from notes")), 2);
    QCOMPARE(db.scalar(QStringLiteral("select body from notes where code = 'a'")).toString(), QStringLiteral("kept"));
    db.exec(QStringLiteral("update notes set amount = 2, remark = 'new' where code = 'b'"));
    QCOMPARE(count(db, QStringLiteral("select count(*) from notes where remark = 'new' and amount = 2")), 1);
}

void TestDatabase::uniqueIndexRefusesDuplicates()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    ensureSchema(db, {notes()});
    db.exec(QStringLiteral("insert into notes (code) values (?)"), {QStringLiteral("A1")});
    QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("insert into notes (code) values (?)"), {QStringLiteral("A1")}));
    // Text keys compare exactly: another case is another key.
    db.exec(QStringLiteral("insert into notes (code) values (?)"), {QStringLiteral("a1")});
    QCOMPARE(count(db, QStringLiteral("select count(*) from notes")), 2);
}

void TestDatabase::uniqueIndexOnDuplicateRows()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    Table plain = notes();
    plain.indexes.clear();
    ensureSchema(db, {plain});
    db.exec(QStringLiteral("insert into notes (code) values ('d')"));
    db.exec(QStringLiteral("insert into notes (code) values ('d')"));
    // The key cannot be added over rows that break it; nothing is half done.
    QVERIFY_THROWS_EXCEPTION(DbError, ensureSchema(db, {notes()}));
    // Both rows are still there after the refused change.
    QCOMPARE(count(db, QStringLiteral("select count(*) from notes")), 2);
    db.exec(QStringLiteral("delete from notes"));
    // With the duplicates gone, the same call creates the index.
    QCOMPARE(ensureSchema(db, {notes()}).createdIndexes, QStringList{QStringLiteral("notes_code")});
}

void TestDatabase::rowKeyIndexKeysTheRowsThere()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    Table plain = notes();
    plain.indexes.clear();
    ensureSchema(db, {plain});
    // Three identical rows, so no existing column can tell them apart.
    for (int i = 0; i < 3; ++i) db.exec(QStringLiteral("insert into notes (code, body) values ('same', 'twin')"));
    // A key the rows never had: each row gets its own, and the index goes on.
    Table keyed = plain;
    keyed.columns.push_back(txt("row_id", 40));
    keyed.indexes.push_back(rowKeyIndex(QStringLiteral("notes_row"), QStringLiteral("notes"), QStringLiteral("row_id")));
    QCOMPARE(ensureSchema(db, {keyed}).createdIndexes, QStringList{QStringLiteral("notes_row")});
    // Creating the index gave each of the three rows a distinct, non-empty row_id.
    QCOMPARE(count(db, QStringLiteral("select count(distinct row_id) from notes where row_id <> ''")), 3);
    // Rows made later without one are keyed on demand; keyed rows keep theirs.
    const QString kept = db.scalar(QStringLiteral("select min(row_id) from notes")).toString();
    // A row inserted with an empty row_id is the one left to key.
    db.exec(QStringLiteral("insert into notes (code, body, row_id) values ('same', 'twin', '')"));
    // fillRowKeys returns how many rows it keyed, here the single empty one.
    QCOMPARE(fillRowKeys(db, QStringLiteral("notes"), QStringLiteral("row_id")), 1);
    QCOMPARE(count(db, QStringLiteral("select count(distinct row_id) from notes where row_id <> ''")), 4);
    // The row keyed earlier still holds its value.
    QCOMPARE(count(db, QStringLiteral("select count(*) from notes where row_id = ?"), {kept}), 1);
}

void TestDatabase::codePointOrder()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    ensureSchema(db, {notes()});
    for (const QString &v : {QStringLiteral("中"), QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("b"),
                             QStringLiteral("A")})
        db.exec(QStringLiteral("insert into notes (code) values (?)"), {v});
    QStringList got;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select code from notes order by code")))
        got << text(r, QStringLiteral("code"));
    // Code point order puts capitals before lower case and Han after all ASCII, with no locale
    // collation.
    QCOMPARE(got, (QStringList{"A", "B", "a", "b", "中"}));
    // Only A and B sort before a.
    QCOMPARE(count(db, QStringLiteral("select count(*) from notes where code < 'a'")), 2);
}

// The connection's settings (on a server given with the connection request)
// make "\\" in SQL text a plain character and every text UTF-8.
void TestDatabase::textSearchTakesPatternCharactersLiterally()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    ensureSchema(db, {notes()});
    for (const QString &v : {QStringLiteral("100% 棉"), QStringLiteral("1000 棉"), QStringLiteral("a_b"), QStringLiteral("axb")})
        db.exec(QStringLiteral("insert into notes (code, body) values (?, ?)"), {v, v});
    const auto matches = [&db](const QString &text) {
        // likeOperator supplies each engine's operator, and containsPattern turns the text into a
        // match-anywhere pattern with % and _ escaped by backslash, which the escape clause
        // declares.
        return count(db, QStringLiteral("select count(*) from notes where body %1 ? escape '\\'").arg(db.likeOperator()),
                     {Db::containsPattern(text)});
    };
    // If % were a wildcard, 0% would match 1000 棉 as well, but only 100% 棉 contains it literally.
    QCOMPARE(matches(QStringLiteral("0%")), 1);
    // Likewise _ matches a_b but not axb.
    QCOMPARE(matches(QStringLiteral("_")), 1);
    // Plain text matches wherever it occurs, so both rows containing 棉 count.
    QCOMPARE(matches(QStringLiteral("棉")), 2);
    if (db.kind() == DbKind::Postgres) {
        QCOMPARE(db.scalar(QStringLiteral("show standard_conforming_strings")).toString(), QStringLiteral("on"));
        // Qt's driver asks for UTF-8 by its older name.
        QVERIFY(QStringList({QStringLiteral("UTF8"), QStringLiteral("UNICODE")})
                    .contains(db.scalar(QStringLiteral("show client_encoding")).toString()));
    }
}

void TestDatabase::missingSqliteFileIsNotCreated()
{
    // The slot still runs once per engine, but only the SQLite row does anything.
    if (test::currentEngine() != test::kSqlite) QSKIP("about SQLite files only");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("nothere.db"));
    ConnectionParams p;
    p.kind = DbKind::Sqlite;
    p.sqliteFile = file;
    const QString name = QStringLiteral("missing-file");
    // openConnection returns an error text, empty on success. Without createIfMissing a missing
    // file is an error that names its path, and the file is not created.
    const QString err = openConnection(name, p);
    QVERIFY(!err.isEmpty());
    QVERIFY(err.contains(file));
    QVERIFY(!QFile::exists(file));
    // The failed name gives an invalid Db whose statements throw.
    QVERIFY(!Db(name).isValid());
    QVERIFY_THROWS_EXCEPTION(DbError, Db(name).exec(QStringLiteral("select 1")));

    // Asked to create, the same call opens a new database.
    p.createIfMissing = true;
    QCOMPARE(openConnection(name, p), QString());
    QVERIFY(Db(name).isValid());
    QCOMPARE(Db(name).scalar(QStringLiteral("select 1")).toInt(), 1);
    // Closes the connection this test opened under its own name.
    closeConnection(name);
}

ORBEL_TEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
