/*
 * Tests the date and time text helpers with Qt's data-driven tests, where each _data slot builds a
 * table and the matching slot fetches one row per run and compares. The Gregorian text is
 * zero-padded year/month/day joined by slashes. The ROC text counts 1912 as year 1 and pads the
 * year to three digits. Invalid or out-of-range input gives an empty string or an invalid QDate,
 * and roundTripAndOrder ties writers to readers by walking every day of a stretch.
 */
#include "platform/dates.h"
#include "support/test_main.h"

#include <QTest>
#include <QTimeZone>

using namespace orbel;

// Qt runs each slot named X_data before X, then calls X once per row that X_data added.
class TestDates : public QObject {
    Q_OBJECT

private slots:
    void dateText_data();
    void dateText();
    void parseDate_data();
    void parseDate();
    void roundTripAndOrder_data();
    void roundTripAndOrder();
    void timeTexts_data();
    void timeTexts();
    void stampText_data();
    void stampText();
    void currentTexts();
    void rocDateText_data();
    void rocDateText();
    void parseRocDate_data();
    void parseRocDate();
    void qtPatternFor_data();
    void qtPatternFor();
};

void TestDates::dateText_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");

    QTest::newRow("padded") << QDate(2026, 3, 5) << "2026/03/05";
    QTest::newRow("year end") << QDate(1999, 12, 31) << "1999/12/31";
    QTest::newRow("year start") << QDate(2000, 1, 1) << "2000/01/01";
    QTest::newRow("leap day") << QDate(2024, 2, 29) << "2024/02/29";
    // The year is padded to four digits, so year 1 becomes 0001.
    QTest::newRow("year 1") << QDate(1, 1, 1) << "0001/01/01";
    QTest::newRow("invalid") << QDate() << "";
    // QDate rejects 30 February itself, so this row reaches the helper as an invalid date.
    QTest::newRow("no such day") << QDate(2026, 2, 30) << "";
    // QDate accepts negative years, so the empty result shows the helper refuses years below 1,
    // not just invalid dates.
    QTest::newRow("before year 1") << QDate(-5, 1, 1) << "";
}

void TestDates::dateText()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QCOMPARE(orbel::dateText(date), expected);
    // Qt's own formatting still produces text for the valid negative-year row, so only rows with a
    // non-empty result are cross-checked against kDatePattern.
    if (!expected.isEmpty())
        QCOMPARE(date.toString(QLatin1String(kDatePattern)), expected);
}

void TestDates::parseDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("padded") << "2026/03/05" << QDate(2026, 3, 5);
    // Month and day may have one digit on input even though output always pads to two.
    QTest::newRow("single digits") << "2026/3/5" << QDate(2026, 3, 5);
    QTest::newRow("mixed") << "2026/12/5" << QDate(2026, 12, 5);
    QTest::newRow("december") << "2026/12/31" << QDate(2026, 12, 31);
    QTest::newRow("january") << "2027/01/01" << QDate(2027, 1, 1);
    QTest::newRow("leap day") << "2024/02/29" << QDate(2024, 2, 29);
    // 2023 is not divisible by 4; 1900 is divisible by 100 but not by 400, so neither has 29
    // February.
    QTest::newRow("not leap") << "2023/02/29" << QDate();
    QTest::newRow("century not leap") << "1900/02/29" << QDate();
    QTest::newRow("month 13") << "2026/13/01" << QDate();
    QTest::newRow("month 0") << "2026/00/10" << QDate();
    QTest::newRow("day 32") << "2026/01/32" << QDate();
    QTest::newRow("day 31 in april") << "2026/04/31" << QDate();
    QTest::newRow("year 0") << "0000/01/01" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("text") << "abc" << QDate();
    // The remaining rows pin the exact shape: exactly four year digits, at most two month digits,
    // slash separators, no whitespace, sign, full-width digit or trailing part.
    QTest::newRow("dashes") << "2026-03-05" << QDate();
    QTest::newRow("short year") << "26/03/05" << QDate();
    QTest::newRow("long year") << "02026/03/05" << QDate();
    QTest::newRow("long month") << "2026/003/05" << QDate();
    QTest::newRow("leading space") << " 2026/03/05" << QDate();
    QTest::newRow("trailing space") << "2026/03/05 " << QDate();
    QTest::newRow("extra part") << "2026/03/05/01" << QDate();
    QTest::newRow("signed month") << "2026/+3/05" << QDate();
    QTest::newRow("empty day") << "2026/03/" << QDate();
    QTest::newRow("full-width year") << QString::fromUtf8("２０２６/03/05") << QDate();
    QTest::newRow("with time") << "2026/03/05-09:00:00" << QDate();
}

void TestDates::parseDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QCOMPARE(orbel::parseDate(text), expected);
}

// Every day of a stretch: both text forms read back, and sort like the dates.
void TestDates::roundTripAndOrder_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");

    // Each stretch crosses a boundary: the first ROC year, the 2000 leap day (divisible by 400),
    // ROC 99 to 100, and a year change.
    QTest::newRow("ROC year 1") << QDate(1912, 1, 1) << QDate(1912, 3, 5);
    QTest::newRow("2000 leap") << QDate(1999, 12, 20) << QDate(2000, 3, 5);
    // Unpadded, 99/12/31 would sort after 100/01/01 as text; the three-digit padding (099) keeps
    // the order check passing.
    QTest::newRow("ROC 99 to 100") << QDate(2010, 12, 20) << QDate(2011, 1, 10);
    QTest::newRow("2025 to 2026") << QDate(2025, 12, 1) << QDate(2026, 2, 1);
}

void TestDates::roundTripAndOrder()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    // Both start empty, and an empty string sorts before any non-empty one, so the first day
    // passes the order check only if its text is not empty.
    QString previousText;
    QString previousRoc;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        const QString text = orbel::dateText(d);
        const QString roc = orbel::rocDateText(d);
        QCOMPARE(orbel::parseDate(text), d);
        QCOMPARE(orbel::parseRocDate(roc), d);
        // Text order must match date order, e.g. 2000/02/29 before 2000/03/01, which only holds
        // because every field is padded to a fixed width.
        QVERIFY2(previousText < text, qPrintable(previousText + QLatin1String(" !< ") + text));
        QVERIFY2(previousRoc < roc, qPrintable(previousRoc + QLatin1String(" !< ") + roc));
        previousText = text;
        previousRoc = roc;
    }
}

void TestDates::timeTexts_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");

    QTest::newRow("padded") << QTime(9, 5, 7) << "09:05" << "09:05:07";
    QTest::newRow("midnight") << QTime(0, 0, 0) << "00:00" << "00:00:00";
    QTest::newRow("last second") << QTime(23, 59, 59) << "23:59" << "23:59:59";
    // Milliseconds are dropped, not rounded: 12:30:00.999 stays 12:30:00.
    QTest::newRow("milliseconds dropped") << QTime(12, 30, 0, 999) << "12:30" << "12:30:00";
    QTest::newRow("invalid") << QTime() << "" << "";
    // QTime treats hour 24 as invalid, so both texts are empty.
    QTest::newRow("hour 24") << QTime(24, 0, 0) << "" << "";
}

void TestDates::timeTexts()
{
    QFETCH(QTime, time);
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    QCOMPARE(timeText(time), minutes);
    QCOMPARE(timeSecText(time), seconds);
}

void TestDates::stampText_data()
{
    QTest::addColumn<QDateTime>("stamp");
    QTest::addColumn<QString>("expected");

    const QTimeZone utc = QTimeZone::utc();
    // Date and time are joined by a dash, each padded as in dateText and timeSecText.
    QTest::newRow("padded") << QDateTime(QDate(2026, 3, 5), QTime(9, 5, 7), utc) << "2026/03/05-09:05:07";
    QTest::newRow("year end") << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59), utc)
                              << "2025/12/31-23:59:59";
    QTest::newRow("year start") << QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0), utc) << "2026/01/01-00:00:00";
    QTest::newRow("invalid") << QDateTime() << "";
}

void TestDates::stampText()
{
    QFETCH(QDateTime, stamp);
    QFETCH(QString, expected);
    QCOMPARE(orbel::stampText(stamp), expected);
}

// Only the shape is checked: the values depend on the clock.
void TestDates::currentTexts()
{
    // todayText must read back through parseDate, and its ten characters mean a four-digit year
    // with padded month and day.
    QVERIFY(orbel::parseDate(todayText()).isValid());
    QCOMPARE(todayText().size(), 10);
    QVERIFY(QTime::fromString(nowSecText(), QStringLiteral("HH:mm:ss")).isValid());
}

void TestDates::rocDateText_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");

    // The ROC year is the Gregorian year minus 1911: 2026 - 1911 = 115.
    QTest::newRow("115") << QDate(2026, 1, 5) << "115/01/05";
    QTest::newRow("100") << QDate(2011, 12, 31) << "100/12/31";
    // 1999 - 1911 = 88, padded to 088.
    QTest::newRow("088 padded") << QDate(1999, 6, 30) << "088/06/30";
    QTest::newRow("first day") << QDate(1912, 1, 1) << "001/01/01";
    QTest::newRow("december") << QDate(2025, 12, 31) << "114/12/31";
    QTest::newRow("january") << QDate(2026, 1, 1) << "115/01/01";
    QTest::newRow("leap day") << QDate(2024, 2, 29) << "113/02/29";
    // 2910 - 1911 = 999 is the last three-digit year; the 2911 row would need 1000 and gives empty
    // text.
    QTest::newRow("last three digits") << QDate(2910, 12, 31) << "999/12/31";
    QTest::newRow("before ROC") << QDate(1911, 12, 31) << "";
    QTest::newRow("past three digits") << QDate(2911, 1, 1) << "";
    QTest::newRow("invalid") << QDate() << "";
}

void TestDates::rocDateText()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QCOMPARE(orbel::rocDateText(date), expected);
}

void TestDates::parseRocDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("padded") << "115/01/05" << QDate(2026, 1, 5);
    // The parser accepts the year with or without padding zeros.
    QTest::newRow("unpadded year") << "88/06/30" << QDate(1999, 6, 30);
    QTest::newRow("padded year") << "088/06/30" << QDate(1999, 6, 30);
    QTest::newRow("single digits") << "115/1/5" << QDate(2026, 1, 5);
    QTest::newRow("first day") << "001/01/01" << QDate(1912, 1, 1);
    QTest::newRow("first day short") << "1/1/1" << QDate(1912, 1, 1);
    QTest::newRow("100") << "100/12/31" << QDate(2011, 12, 31);
    QTest::newRow("leap day") << "113/02/29" << QDate(2024, 2, 29);
    QTest::newRow("not leap") << "115/02/29" << QDate();
    // ROC year 0 would be 1911, before the first ROC year, so it is refused in both widths.
    QTest::newRow("year 0") << "000/01/01" << QDate();
    QTest::newRow("year 0 short") << "0/01/01" << QDate();
    QTest::newRow("month 13") << "115/13/01" << QDate();
    // Read as an ROC year, 2026 would mean 3937; a four-digit year is refused rather than
    // converted.
    QTest::newRow("gregorian") << "2026/01/05" << QDate();
    QTest::newRow("negative") << "-1/01/01" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("text") << "abc" << QDate();
    QTest::newRow("missing day") << "115/01" << QDate();
}

void TestDates::parseRocDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QCOMPARE(orbel::parseRocDate(text), expected);
}

void TestDates::qtPatternFor_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("qt");
    QTest::addColumn<QString>("sample"); // 2026-03-05 09:05:07 in the Qt pattern

    // The system notation uses lower-case mm for both month and minutes; the mapping turns it into
    // MM in the date part and keeps mm after hh, and hh becomes the 24-hour HH.
    QTest::newRow("date") << "yyyy/mm/dd" << "yyyy/MM/dd" << "2026/03/05";
    QTest::newRow("minutes") << "hh:mm" << "HH:mm" << "09:05";
    QTest::newRow("seconds") << "hh:mm:ss" << "HH:mm:ss" << "09:05:07";
    QTest::newRow("stamp") << "yyyy/mm/dd-hh:mm:ss" << "yyyy/MM/dd-HH:mm:ss" << "2026/03/05-09:05:07";
    QTest::newRow("stamp minutes") << "yyyy/mm/dd-hh:mm" << "yyyy/MM/dd-HH:mm" << "2026/03/05-09:05";
    QTest::newRow("month") << "yyyy/mm" << "yyyy/MM" << "2026/03";
    // Text that is not one of the known system patterns passes through unchanged.
    QTest::newRow("unknown") << "dd.MM.yyyy" << "dd.MM.yyyy" << "05.03.2026";
    QTest::newRow("empty") << "" << "" << "";
}

void TestDates::qtPatternFor()
{
    QFETCH(QString, system);
    QFETCH(QString, qt);
    QFETCH(QString, sample);
    QCOMPARE(orbel::qtPatternFor(system), qt);
    // Formatting a fixed stamp with the mapped pattern shows the Qt pattern reads fields in the
    // intended order and padding.
    const QDateTime stamp(QDate(2026, 3, 5), QTime(9, 5, 7), QTimeZone::utc());
    QCOMPARE(stamp.toString(qt), sample);
}

ORBEL_TEST_APPLESS_MAIN(TestDates)
#include "test_dates.moc"
