/*
 * Checks the schedule module in two ways. The date-window helpers nextDays and periodBounds are
 * tested as plain functions over data rows. Saving, listing, deleting and customer picking each
 * run against a fresh test database, once for each engine row that initTestCase_data adds. Every
 * entry is stored under a company code, and the query test also saves an entry for another company
 * to show that results stay within kComp. In saveAndDelete the order of steps matters, because
 * later checks depend on the addresses that earlier saves assign.
 */
#include "shell/schedule.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QSqlField>
#include <QTest>

using namespace orbel;

namespace {
// The company code holds a quote and an SQL comment marker, so each query must pass it as a value;
// the schedule table still answering after every save shows the text never ran as SQL.
const QString kComp = QStringLiteral("A'; drop table schedule; --");

// Sets only date, time and title and leaves the other fields at their defaults; the title goes
// through UTF-8 because the tests use Chinese titles.
ScheduleEntry entry(const char *date, const char *time, const char *title)
{
    ScheduleEntry e;
    e.date = QString::fromLatin1(date);
    e.time = QString::fromLatin1(time);
    e.title = QString::fromUtf8(title);
    return e;
}

// Keeps the titles in result order, so a QCOMPARE checks both which entries came back and how they
// were sorted.
QStringList titles(const std::vector<ScheduleEntry> &list)
{
    QStringList out;
    for (const ScheduleEntry &e : list) out << e.title;
    return out;
}
}  // namespace

class TestSchedule : public QObject {
    Q_OBJECT

private slots:
    // Each test below runs once per engine row that addEngines adds.
    void initTestCase_data() { test::addEngines(); }
    void nextDaysBounds_data();
    void nextDaysBounds();
    void period_data();
    void period();
    void queries_data();
    void queries();
    void saveAndDelete();
    void customerPick();
};

void TestSchedule::nextDaysBounds_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // The bounds are today and today plus days, both as yyyy/MM/dd; 2026/02/20 plus 15 crosses
    // February's 28 days to 2026/03/07, and 2028 is a leap year, so 02/22 plus 7 lands on 02/29.
    QTest::newRow("7") << QDate(2026, 3, 5) << 7 << "2026/03/05" << "2026/03/12";
    QTest::newRow("15 over a month") << QDate(2026, 2, 20) << 15 << "2026/02/20" << "2026/03/07";
    QTest::newRow("30 over a year") << QDate(2026, 12, 14) << 30 << "2026/12/14" << "2027/01/13";
    QTest::newRow("leap day") << QDate(2028, 2, 22) << 7 << "2028/02/22" << "2028/02/29";
}

void TestSchedule::nextDaysBounds()
{
    QFETCH(QDate, today);
    QFETCH(int, days);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QCOMPARE(nextDays(today, days), (DateBounds{from, to}));
}

void TestSchedule::period_data()
{
    QTest::addColumn<QString>("fromBox");
    QTest::addColumn<QString>("toBox");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Empty boxes and mask-only boxes (underscores or spaces around the slashes) give an empty
    // bound; a short date such as 2026/3/1 is padded to 2026/03/01; month 13 or quoted text is
    // refused.
    QTest::newRow("both empty") << "" << "" << false << "" << "";
    QTest::newRow("mask only") << "____/__/__" << "    /  /  " << false << "" << "";
    QTest::newRow("both") << "2026/03/01" << "2026/03/31" << false << "2026/03/01" << "2026/03/31";
    QTest::newRow("from only, short") << "2026/3/1" << "____/__/__" << false << "2026/03/01" << "";
    QTest::newRow("not a date") << "2026/13/01" << "" << true << "" << "";
    QTest::newRow("quote") << "' or 1=1 --" << "" << true << "" << "";
}

void TestSchedule::period()
{
    QFETCH(QString, fromBox);
    QFETCH(QString, toBox);
    QFETCH(bool, refused);
    QFETCH(QString, from);
    QFETCH(QString, to);
    // Both bounds start as "stale" to show that periodBounds overwrites them, and on refusal it
    // leaves them empty.
    DateBounds b{QStringLiteral("stale"), QStringLiteral("stale")};
    const MaybeRefusal r = periodBounds(fromBox, toBox, b);
    QCOMPARE(bool(r), refused);
    if (r) QCOMPARE(r->caption, QStringLiteral("資料錯誤"));
    QCOMPARE(b, (DateBounds{from, to}));
}

void TestSchedule::queries_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("expected");
    // The results come sorted by date and then time, and both bounds are inclusive; an empty bound
    // leaves that side open, so "to only" 2026/03/05 keeps the 09:30 and 14:00 entries of that
    // day.
    QTest::newRow("everything") << "" << "" << QStringList{"早", "午", "次日", "下月"};
    QTest::newRow("a week") << "2026/03/05" << "2026/03/12" << QStringList{"早", "午", "次日"};
    QTest::newRow("from only") << "2026/03/06" << "" << QStringList{"次日", "下月"};
    QTest::newRow("to only") << "" << "2026/03/05" << QStringList{"早", "午"};
    QTest::newRow("none") << "2027/01/01" << "2027/12/31" << QStringList{};
}

void TestSchedule::queries()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, expected);
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    // The entries are saved out of date and time order, so the expected lists prove the query
    // sorts them; e is a copy, so the saves leave these temporaries untouched.
    for (ScheduleEntry e : {entry("2026/04/01", "08:00", "下月"), entry("2026/03/05", "14:00", "午"),
                            entry("2026/03/06", "09:00", "次日"), entry("2026/03/05", "09:30", "早")})
        QVERIFY(!saveSchedule(db, kComp, e));
    // Same date as kComp's entries but under company B; it must never appear in kComp's results.
    ScheduleEntry other = entry("2026/03/05", "10:00", "他家");
    QVERIFY(!saveSchedule(db, QStringLiteral("B"), other));
    QCOMPARE(titles(schedulesWithin(db, kComp, {from, to})), expected);
    QCOMPARE(titles(schedulesOn(db, kComp, QStringLiteral("2026/03/05"))), (QStringList{"早", "午"}));
    QVERIFY(schedulesOn(db, kComp, QStringLiteral("2026/03/07")).empty());
}

void TestSchedule::saveAndDelete()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    // Two identical entries stay two, and each is changed or deleted alone.
    ScheduleEntry a = newSchedule(QDate(2026, 3, 5));
    QCOMPARE(a.date, QStringLiteral("2026/03/05"));
    const MaybeRefusal empty = saveSchedule(db, kComp, a);
    QVERIFY(empty);
    QCOMPARE(empty->text, QStringLiteral("標題不可以為空!"));
    QCOMPARE(empty->caption, QStringLiteral("資料錯誤"));
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from schedule")).toInt(), 0);
    // A quote and a double quote in the title and a newline in the memo must come back unchanged.
    a.title = QStringLiteral("同'樣\"");
    a.memo = QStringLiteral("line1\nline2");
    ScheduleEntry b = a;
    QVERIFY(!saveSchedule(db, kComp, a));
    QVERIFY(!saveSchedule(db, kComp, b));
    // Each insert gives its entry a distinct non-empty address, so saving a again updates its own
    // row instead of adding a third.
    QVERIFY(!a.address.isEmpty());
    QVERIFY(a.address != b.address);
    a.time = QStringLiteral("10:00");
    a.remind = QStringLiteral("Y");
    QVERIFY(!saveSchedule(db, kComp, a));
    auto day = schedulesOn(db, kComp, QStringLiteral("2026/03/05"));
    QCOMPARE(day.size(), size_t(2));
    // The untouched copy b has an empty time and sorts before 10:00, so index 1 is the updated a.
    QCOMPARE(day[0].time, QString());
    QCOMPARE(day[1].time, QStringLiteral("10:00"));
    QCOMPARE(day[1].remind, QStringLiteral("Y"));
    QCOMPARE(day[1].memo, QStringLiteral("line1\nline2"));
    QCOMPARE(day[1].address, a.address);
    // Clearing the title of a saved entry is refused too and leaves it as it was.
    ScheduleEntry cleared = a;
    cleared.title.clear();
    // A refusal is a non-empty result, and the stored title at index 1 stays as it was.
    QVERIFY(saveSchedule(db, kComp, cleared));
    QCOMPARE(schedulesOn(db, kComp, QStringLiteral("2026/03/05"))[1].title, a.title);
    deleteSchedule(db, kComp, a.address);
    day = schedulesOn(db, kComp, QStringLiteral("2026/03/05"));
    QCOMPARE(day.size(), size_t(1));
    QCOMPARE(day[0].address, b.address);
    // Another company's delete does not reach it.
    deleteSchedule(db, QStringLiteral("B"), b.address);
    QCOMPARE(schedulesOn(db, kComp, QStringLiteral("2026/03/05")).size(), size_t(1));
}

void TestSchedule::customerPick()
{
    QSqlRecord r;
    // The record is built in memory with only the three customer columns that the test expects
    // takeCustomer to read; the name holds a quote.
    for (const char *c : {"cus_name", "cus_tel1", "cus_att"}) r.append(QSqlField(QString::fromLatin1(c), QMetaType(QMetaType::QString)));
    r.setValue(QStringLiteral("cus_name"), QStringLiteral("林's 車行"));
    r.setValue(QStringLiteral("cus_tel1"), QStringLiteral("02-1234"));
    r.setValue(QStringLiteral("cus_att"), QStringLiteral("林先生"));
    ScheduleEntry e = entry("2026/03/05", "", "x");
    takeCustomer(e, r);
    QCOMPARE(e.customer, QStringLiteral("林's 車行"));
    QCOMPARE(e.tel, QStringLiteral("02-1234"));
    QCOMPARE(e.contact, QStringLiteral("林先生"));
    // takeCustomer copies the name, first phone and contact, and it does not overwrite the title.
    QCOMPARE(e.title, QStringLiteral("x"));
}

ORBEL_TEST_GUILESS_MAIN(TestSchedule)
#include "test_schedule.moc"
