/*
 * Tests the rights lookup, the choice of how to open a window, and the wait check. checkRights
 * reads the acctright row for a company, user and program and turns its columns into a Rights
 * value, which the tests compare with rightsOf applied to a string of letters. decideOpen picks an
 * OpenStep from the number of open windows, whether the same one is open, a single-instance flag
 * and an optional limit. The tests without a database still run per engine but skip every engine
 * except SQLite.
 */
#include "shell/open_protocol.h"
#include "frame/rights.h"
#include "support/rights_letters.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;
using orbel::test::rightsOf;

// Lets OpenStep be used as a QTest data column.
Q_DECLARE_METATYPE(orbel::OpenStep)

class TestRights : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngines(); }
    void checkRights_data();
    void checkRights();
    void rowOfSomeoneElse();
    void decideOpen_data();
    void decideOpen();
    void waitDoesAnything_data();
    void waitDoesAnything();
};

void TestRights::checkRights_data()
{
    QTest::addColumn<bool>("hasRow");
    // u_view, u_add, u_delete, u_save, u_ptint, u_lock, u_cost
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("flags");  // letters of rightsOf()

    const QStringList allY{"Y", "Y", "Y", "Y", "Y", "Y", "Y"};
    // With no row, checkRights returns an empty optional.
    QTest::newRow("no row") << false << QStringList{} << false << "";
    // u_view N refuses outright, even with every other right Y.
    QTest::newRow("view N") << true << QStringList{"N", "Y", "Y", "Y", "Y", "Y", "Y"} << false << "";
    // An empty u_view still allows opening, while empty other columns grant nothing.
    QTest::newRow("view empty allows") << true << QStringList{"", "", "", "", "", "", ""} << true << "";
    QTest::newRow("view Y, nothing else") << true << QStringList{"Y", "N", "N", "N", "N", "N", "N"} << true << "";
    // Each column after u_view maps to one letter: u_add a, u_delete d, u_save s, u_ptint p,
    // u_lock l, u_cost c.
    QTest::newRow("all Y") << true << allY << true << "asdplc";
    QTest::newRow("u_add") << true << QStringList{"Y", "Y", "N", "N", "N", "N", "N"} << true << "a";
    QTest::newRow("u_delete") << true << QStringList{"Y", "N", "Y", "N", "N", "N", "N"} << true << "d";
    QTest::newRow("u_save") << true << QStringList{"Y", "N", "N", "Y", "N", "N", "N"} << true << "s";
    QTest::newRow("u_ptint") << true << QStringList{"Y", "N", "N", "N", "Y", "N", "N"} << true << "p";
    QTest::newRow("u_lock") << true << QStringList{"Y", "N", "N", "N", "N", "Y", "N"} << true << "l";
    QTest::newRow("u_cost") << true << QStringList{"Y", "N", "N", "N", "N", "N", "Y"} << true << "c";
    QTest::newRow("all but cost, view empty") << true << QStringList{"", "Y", "Y", "Y", "Y", "Y", "N"} << true << "asdpl";
}

void TestRights::checkRights()
{
    QFETCH(bool, hasRow);
    QFETCH(QStringList, values);
    QFETCH(bool, allowed);
    QFETCH(QString, flags);
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    if (hasRow) {
        // comp, user_no and u_prog come first, then the seven row values in column order.
        QVariantList v{QStringLiteral("A"), QStringLiteral("u1"), QStringLiteral("CD01")};
        for (const QString &x : values) v << x;
        db.exec(QStringLiteral("insert into acctright (comp, user_no, u_prog, u_view, u_add, u_delete, u_save, u_ptint, "
                               "u_lock, u_cost) values (?,?,?,?,?,?,?,?,?,?)"),
                v);
    }
    const std::optional<Rights> r = orbel::checkRights(db, QStringLiteral("A"), QStringLiteral("u1"), QStringLiteral("CD01"));
    QCOMPARE(r.has_value(), allowed);
    // The granted rights are compared only when opening was allowed.
    if (r) QCOMPARE(*r, rightsOf(flags));
}

void TestRights::rowOfSomeoneElse()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    db.exec(QStringLiteral("insert into acctright (comp, user_no, u_prog, u_view, u_add, u_delete, u_save, u_ptint, "
                           "u_lock, u_cost) values ('A','u1','CD01','Y','Y','Y','Y','Y','Y','Y')"));
    QVERIFY(orbel::checkRights(db, QStringLiteral("A"), QStringLiteral("u1"), QStringLiteral("CD01")));
    QVERIFY(!orbel::checkRights(db, QStringLiteral("A"), QStringLiteral("u1"), QStringLiteral("CD02")));
    QVERIFY(!orbel::checkRights(db, QStringLiteral("A"), QStringLiteral("u2"), QStringLiteral("CD01")));
    QVERIFY(!orbel::checkRights(db, QStringLiteral("B"), QStringLiteral("u1"), QStringLiteral("CD01")));
    // Matching is case-sensitive: U1 and cd01 find nothing.
    QVERIFY(!orbel::checkRights(db, QStringLiteral("A"), QStringLiteral("U1"), QStringLiteral("cd01")));
    // The fixed refusal used when rights are missing.
    QCOMPARE(noRightRefusal(), (Refusal{QStringLiteral("確認"), QStringLiteral("\n\r沒有權限!")}));
}

void TestRights::decideOpen_data()
{
    QTest::addColumn<int>("openCount");
    QTest::addColumn<bool>("alreadyOpen");
    QTest::addColumn<bool>("singleInstance");
    QTest::addColumn<int>("limit");  // 0: the default of ten
    QTest::addColumn<OpenStep>("step");

    QTest::newRow("none open") << 0 << false << true << 0 << OpenStep::CheckRights;
    QTest::newRow("one open, another") << 1 << false << true << 0 << OpenStep::CheckRights;
    QTest::newRow("one open, same") << 1 << true << true << 0 << OpenStep::BringForward;
    // With the single-instance check off, an open window is opened again after a rights check.
    QTest::newRow("one open, same, no single check") << 1 << true << false << 0 << OpenStep::CheckRights;
    QTest::newRow("five open, same") << 5 << true << true << 0 << OpenStep::BringForward;
    QTest::newRow("nine open, another") << 9 << false << true << 0 << OpenStep::CheckRights;
    QTest::newRow("nine open, same") << 9 << true << true << 0 << OpenStep::BringForward;
    QTest::newRow("nine open, same, no single check") << 9 << true << false << 0 << OpenStep::CheckRights;
    QTest::newRow("ten open, another") << 10 << false << true << 0 << OpenStep::RefuseLimit;
    // The limit is checked before the same-window check, so with ten open even the same window is
    // refused rather than brought forward.
    QTest::newRow("ten open, same: limit first") << 10 << true << true << 0 << OpenStep::RefuseLimit;
    QTest::newRow("ten open, no single check") << 10 << true << false << 0 << OpenStep::RefuseLimit;
    QTest::newRow("eleven open") << 11 << false << false << 0 << OpenStep::RefuseLimit;
    QTest::newRow("limit three, two open") << 2 << false << true << 3 << OpenStep::CheckRights;
    // Three open under a limit of three is already at the limit.
    QTest::newRow("limit three, three open") << 3 << true << true << 3 << OpenStep::RefuseLimit;
}

void TestRights::decideOpen()
{
    // decideOpen needs no database, so only one engine's run checks it.
    if (test::currentEngine() != test::kSqlite) QSKIP("no database involved");
    QFETCH(int, openCount);
    QFETCH(bool, alreadyOpen);
    QFETCH(bool, singleInstance);
    QFETCH(int, limit);
    QFETCH(OpenStep, step);
    if (limit == 0) {
        QCOMPARE(orbel::decideOpen(openCount, alreadyOpen, singleInstance), step);
        // Leaving out the flag must behave like passing true.
        if (singleInstance) QCOMPARE(orbel::decideOpen(openCount, alreadyOpen), step);
    } else {
        QCOMPARE(orbel::decideOpen(openCount, alreadyOpen, singleInstance, limit), step);
    }
    QCOMPARE(windowLimitMessage(), QStringLiteral("\n\r超過最大模組數!請先關閉其他模組"));
}

void TestRights::waitDoesAnything_data()
{
    // Only 1 to 9 seconds count as a wait; zero, negative values and 10 or more do not.
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("waits");
    QTest::newRow("-1") << -1 << false;
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << true;
    QTest::newRow("9") << 9 << true;
    QTest::newRow("10") << 10 << false;
    QTest::newRow("11") << 11 << false;
}

void TestRights::waitDoesAnything()
{
    if (test::currentEngine() != test::kSqlite) QSKIP("no database involved");
    QFETCH(int, seconds);
    QFETCH(bool, waits);
    QCOMPARE(orbel::waitDoesAnything(seconds), waits);
}

ORBEL_TEST_GUILESS_MAIN(TestRights)
#include "test_rights.moc"
