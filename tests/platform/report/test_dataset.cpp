/*
 * Checks report Dataset against an in-memory SQLite connection named "ds", which is created once
 * before the tests and removed after them. fromQuery must copy a forward-only query's column names
 * (aliases included) and its cells, keep NULL cells null, and keep the columns when no row
 * matches. columnLookup builds a dataset by hand and checks lookup by column name in any letter
 * case: -1 for an unknown name, and null for a cell missing from a short row or for a row past the
 * end.
 */
#include "platform/report/dataset.h"
#include "support/test_main.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QTest>

using namespace orbel::report;

class TestDataset : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fromQuery_data();
    void fromQuery();
    void columnLookup_data();
    void columnLookup();
};

void TestDataset::initTestCase()
{
    // A named connection keeps this database off the default connection. fromQuery reopens it by
    // the same name.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ds"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY2(db.open(), qPrintable(db.lastError().text()));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("create table account (user_no text, user_name text, amount real)")));
    // Row 002 has a NULL name and row 003 a NULL amount; these are the "<null>" cells expected in
    // fromQuery_data.
    QVERIFY(q.exec(QStringLiteral("insert into account values ('001', '王小明', 12.5), ('002', null, 3), ('003', '陳美玲', null)")));
}

void TestDataset::cleanupTestCase()
{
    QSqlDatabase::database(QStringLiteral("ds")).close();
    QSqlDatabase::removeDatabase(QStringLiteral("ds"));
}

void TestDataset::fromQuery_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("cells");  // row after row; "<null>" for NULL

    QTest::newRow("all rows") << QStringLiteral("select user_no, user_name, amount from account order by user_no")
                              << QStringList{"user_no", "user_name", "amount"}
                              << QStringList{"001", "王小明", "12.5", "002", "<null>", "3", "003", "陳美玲", "<null>"};
    // "where 0" is false for every row, so the result has columns but no rows. The alias "no" must
    // become the column name in place of user_no.
    QTest::newRow("no rows keep their columns") << QStringLiteral("select user_no as no, amount from account where 0")
                                                << QStringList{"no", "amount"} << QStringList{};
}

void TestDataset::fromQuery()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, cells);

    QSqlQuery q(QSqlDatabase::database(QStringLiteral("ds")));
    // Forward-only means the query can be walked once, so fromQuery must take everything in a
    // single pass.
    q.setForwardOnly(true);
    QVERIFY(q.exec(sql));
    const Dataset d = Dataset::fromQuery(QStringLiteral("users"), q);
    QCOMPARE(d.name(), QStringLiteral("users"));
    QCOMPARE(d.columns(), columns);
    // The expected row count comes from the flat cell list: 9 cells over 3 columns is 3 rows, and
    // 0 cells over 2 columns is 0.
    QCOMPARE(d.rowCount(), cells.size() / columns.size());
    QStringList got;
    for (qsizetype r = 0; r < d.rowCount(); ++r) {
        for (int c = 0; c < columns.size(); ++c)
            got << (d.value(r, c).isNull() ? QStringLiteral("<null>") : d.value(r, c).toString());
    }
    QCOMPARE(got, cells);
}

void TestDataset::columnLookup_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");  // of row 1

    QTest::newRow("exact") << QStringLiteral("user_name") << 1 << QStringLiteral("李大華");
    QTest::newRow("other case") << QStringLiteral("USER_Name") << 1 << QStringLiteral("李大華");
    // Row 1 was added with two values, so its user_tel cell, column 2, must read as null. A null's
    // toString() is empty, matching QString().
    QTest::newRow("short row padded") << QStringLiteral("user_tel") << 2 << QString();
    // A prefix of a column name does not match, so the lookup goes by the whole name and the value
    // read through it is empty.
    QTest::newRow("unknown") << QStringLiteral("user_nam") << -1 << QString();
}

void TestDataset::columnLookup()
{
    QFETCH(QString, field);
    QFETCH(int, column);
    QFETCH(QString, value);

    Dataset d(QStringLiteral("users"), {"user_no", "user_name", "user_tel"});
    d.addRow({"001", "王小明", "0912"});
    d.addRow({"002", "李大華"});  // no phone
    QCOMPARE(d.columnIndex(field), column);
    QCOMPARE(d.value(1, field).toString(), value);
    QVERIFY(d.value(2, 0).isNull());  // past the last row
}

ORBEL_TEST_MAIN(TestDataset)
#include "test_dataset.moc"
