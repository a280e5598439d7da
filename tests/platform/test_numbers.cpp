/*
 * Checks the number helpers: two rounding modes at a given count of decimals, the printf-style
 * patterns %.0f to %.4f and the display masks that go with them, rounding and formatting by
 * pattern or mask, and strict parsing of typed numbers. Rounding rows compare exact doubles
 * through same(), which tells 0 from -0, because several rows require a negative input that rounds
 * to zero to come back as +0. Formatting rows compare strings, and parsing rows compare both
 * validity and value.
 */
#include "platform/numbers.h"
#include "support/test_main.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace orbel;

namespace {

// Quiet NaN and infinity, used to check that non-finite values pass through rounding and
// formatting.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Exact equality that also tells 0 from -0 and accepts NaN for NaN.
bool same(double actual, double expected)
{
    // NaN never equals itself, so a NaN expectation is met by any NaN result.
    if (std::isnan(expected))
        return std::isnan(actual);
    // == treats -0.0 and 0.0 as equal, so signbit is also compared to catch a result of -0 where
    // +0 is expected.
    return actual == expected && std::signbit(actual) == std::signbit(expected);
}

// Prints both values with 17 significant digits, enough to tell any two doubles apart, so a
// failure shows even a last-bit difference.
QByteArray describe(double actual, double expected)
{
    return QByteArray("got ") + QByteArray::number(actual, 'g', 17) + " want "
        + QByteArray::number(expected, 'g', 17);
}

} // namespace

// Each slot pair runs one helper over its rows: the _data slot fills the table and its partner
// fetches and checks one row per run.
class TestNumbers : public QObject {
    Q_OBJECT

private slots:
    void roundHalfAway_data();
    void roundHalfAway();
    void roundHalfEven_data();
    void roundHalfEven();
    void patterns_data();
    void patterns();
    void maskForDecimals_data();
    void maskForDecimals();
    void roundByPattern_data();
    void roundByPattern();
    void formatByPattern_data();
    void formatByPattern();
    void formatByMask_data();
    void formatByMask();
    void parseNumber_data();
    void parseNumber();
};

void TestNumbers::roundHalfAway_data()
{
    // Rows for rounding ties away from zero at the given number of decimals.
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");

    QTest::newRow("2.5") << 2.5 << 0 << 3.0;
    QTest::newRow("-2.5") << -2.5 << 0 << -3.0;
    QTest::newRow("0.125") << 0.125 << 2 << 0.13;
    // The double nearest 1.005 lies just below it, yet the expected result is 1.01, so the
    // rounding must treat the value as the decimal that was written, not as its exact binary
    // value.
    QTest::newRow("1.005 as typed, not as binary") << 1.005 << 2 << 1.01;
    QTest::newRow("-1.005") << -1.005 << 2 << -1.01;
    // 2.675 is likewise stored just below the tie but must still round up in magnitude.
    QTest::newRow("2.675") << 2.675 << 2 << 2.68;
    QTest::newRow("-2.675") << -2.675 << 2 << -2.68;
    QTest::newRow("-0.5") << -0.5 << 0 << -1.0;
    // Any result that rounds to zero comes back as +0, whatever the sign of the input, down to -0
    // itself.
    QTest::newRow("-0.4 gives +0") << -0.4 << 0 << 0.0;
    QTest::newRow("-0.001 gives +0") << -0.001 << 2 << 0.0;
    QTest::newRow("-0 gives +0") << -0.0 << 2 << 0.0;
    QTest::newRow("1e-20") << 1e-20 << 2 << 0.0;
    QTest::newRow("-1e-20") << -1e-20 << 4 << 0.0;
    // 5e-324, the smallest positive double, rounds to 0 like any other tiny value.
    QTest::newRow("denormal") << 5e-324 << 4 << 0.0;
    // A tie at each supported decimal count, from 0 to 4.
    QTest::newRow("tie 0 dec") << 0.5 << 0 << 1.0;
    QTest::newRow("tie 1 dec") << 0.05 << 1 << 0.1;
    QTest::newRow("tie 2 dec") << 0.005 << 2 << 0.01;
    QTest::newRow("tie 3 dec") << 0.0005 << 3 << 0.001;
    QTest::newRow("tie 4 dec") << 0.00005 << 4 << 0.0001;
    QTest::newRow("-tie 1 dec") << -1.45 << 1 << -1.5;
    // -1.0045 at 3 decimals goes away from zero to -1.005.
    QTest::newRow("-tie 3 dec") << -1.0045 << 3 << -1.005;
    QTest::newRow("-tie 4 dec") << -12.34565 << 4 << -12.3457;
    QTest::newRow("below tie") << 1.44999 << 1 << 1.4;
    // Rounding can carry into a new leading digit: 9.995 at 2 decimals gives 10.0, and -9.9999 at
    // 3 gives -10.0.
    QTest::newRow("carry to 10") << 9.995 << 2 << 10.0;
    QTest::newRow("carry to 100") << 99.5 << 0 << 100.0;
    QTest::newRow("-carry") << -9.9999 << 3 << -10.0;
    // At 1e15 doubles are spaced 0.125 apart, so 1e15 + 0.5 is an exact tie and must give
    // 1000000000000001 without losing the half.
    QTest::newRow("1e15+0.5") << 1e15 + 0.5 << 0 << 1000000000000001.0;
    QTest::newRow("-(1e15+0.5)") << -(1e15 + 0.5) << 0 << -1000000000000001.0;
    QTest::newRow("large with cents") << 123456789012.345 << 2 << 123456789012.35;
    // 1e20 has no fractional part to round and is expected unchanged.
    QTest::newRow("1e20 untouched") << 1e20 << 2 << 1e20;
    // 0.1 + 0.2 is 0.30000000000000004 as a double; rounding must give exactly 0.3, even when
    // asked for 16 decimals.
    QTest::newRow("0.1+0.2") << 0.1 + 0.2 << 2 << 0.3;
    QTest::newRow("0.1+0.2 at 16") << 0.1 + 0.2 << 16 << 0.3;
    // 1.15 * 100 comes out as 114.99999999999999 but is expected to round to 115.
    QTest::newRow("1.15*100") << 1.15 * 100 << 0 << 115.0;
    QTest::newRow("0.1+0.7") << 0.1 + 0.7 << 1 << 0.8;
    // Asking for more decimals than the value has leaves it unchanged, and a negative count acts
    // as 0.
    QTest::newRow("fewer decimals than asked") << 1.25 << 4 << 1.25;
    QTest::newRow("negative decimals as 0") << 2.5 << -1 << 3.0;
    // NaN and both infinities pass through unchanged.
    QTest::newRow("NaN") << kNaN << 2 << kNaN;
    QTest::newRow("inf") << kInf << 2 << kInf;
    QTest::newRow("-inf") << -kInf << 0 << -kInf;
}

void TestNumbers::roundHalfAway()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    const double actual = orbel::roundHalfAway(value, decimals);
    // Compared through same(), so a -0 result fails where +0 is expected.
    QVERIFY2(same(actual, expected), describe(actual, expected).constData());
}

void TestNumbers::roundHalfEven_data()
{
    // Rows for rounding exact ties to the even neighbour; values off the tie still go to the
    // nearer neighbour.
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");

    QTest::newRow("2.5") << 2.5 << 0 << 2.0;
    QTest::newRow("3.5") << 3.5 << 0 << 4.0;
    QTest::newRow("1.5") << 1.5 << 0 << 2.0;
    QTest::newRow("9.5 carries") << 9.5 << 0 << 10.0;
    QTest::newRow("-2.5") << -2.5 << 0 << -2.0;
    QTest::newRow("-3.5") << -3.5 << 0 << -4.0;
    // 0.5 and -0.5 both go to the even neighbour 0, and the negative case must give +0.
    QTest::newRow("0.5 gives 0") << 0.5 << 0 << 0.0;
    QTest::newRow("-0.5 gives +0") << -0.5 << 0 << 0.0;
    // 0.125 goes to the even 0.12 and 0.135 to the even 0.14, so the direction of a tie depends on
    // the last kept digit.
    QTest::newRow("0.125") << 0.125 << 2 << 0.12;
    QTest::newRow("-0.125") << -0.125 << 2 << -0.12;
    QTest::newRow("0.135") << 0.135 << 2 << 0.14;
    QTest::newRow("0.0625") << 0.0625 << 3 << 0.062;
    QTest::newRow("0.0635") << 0.0635 << 3 << 0.064;
    // At 4 decimals 1.00005 goes down to 1.0 and 1.00015 goes up to 1.0002, each to the even last
    // digit.
    QTest::newRow("1.00005") << 1.00005 << 4 << 1.0;
    QTest::newRow("1.00015") << 1.00015 << 4 << 1.0002;
    QTest::newRow("0.25 at 1") << 0.25 << 1 << 0.2;
    QTest::newRow("above tie") << 2.5000001 << 0 << 3.0;
    QTest::newRow("below tie") << 3.4999 << 0 << 3.0;
    // 1e15 + 0.5 is an exact tie and stays at the even 1e15, while 1e15 + 1.5 goes up to
    // 1000000000000002.
    QTest::newRow("1e15+0.5") << 1e15 + 0.5 << 0 << 1e15;
    QTest::newRow("1e15+1.5") << 1e15 + 1.5 << 0 << 1000000000000002.0;
    QTest::newRow("0.1+0.2") << 0.1 + 0.2 << 1 << 0.3;
    QTest::newRow("-1e-20") << -1e-20 << 2 << 0.0;
    QTest::newRow("NaN") << kNaN << 2 << kNaN;
    QTest::newRow("-inf") << -kInf << 2 << -kInf;
}

void TestNumbers::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    const double actual = orbel::roundHalfEven(value, decimals);
    QVERIFY2(same(actual, expected), describe(actual, expected).constData());
}

void TestNumbers::patterns_data()
{
    // Only the exact patterns %.0f through %.4f map to a decimal count. Anything else gives -1,
    // including other precisions, a missing point, another conversion, trailing space or
    // upper-case F.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("decimals");

    QTest::newRow("0") << "%.0f" << 0;
    QTest::newRow("1") << "%.1f" << 1;
    QTest::newRow("2") << "%.2f" << 2;
    QTest::newRow("3") << "%.3f" << 3;
    QTest::newRow("4") << "%.4f" << 4;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("5 decimals") << "%.5f" << -1;
    QTest::newRow("10 decimals") << "%.10f" << -1;
    QTest::newRow("negative") << "%.-1f" << -1;
    QTest::newRow("no point") << "%2f" << -1;
    QTest::newRow("integer conversion") << "%.2d" << -1;
    QTest::newRow("trailing space") << "%.2f " << -1;
    QTest::newRow("upper F") << "%.2F" << -1;
    QTest::newRow("text") << "abc" << -1;
}

void TestNumbers::patterns()
{
    QFETCH(QString, pattern);
    QFETCH(int, decimals);
    QCOMPARE(patternDecimals(pattern), decimals);
    // For valid rows the pattern is also rebuilt from the count, so patternDecimals and
    // patternForDecimals must be exact inverses over 0 to 4.
    if (decimals >= 0)
        QCOMPARE(patternForDecimals(decimals), pattern);
}

void TestNumbers::maskForDecimals_data()
{
    // Each count gives a mask with that many zero decimals, prefixed with #,## when thousands
    // grouping is on, together with the matching pattern.
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("thousands");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("pattern");

    QTest::newRow("0") << 0 << false << "0" << "%.0f";
    QTest::newRow("1") << 1 << false << "0.0" << "%.1f";
    QTest::newRow("2") << 2 << false << "0.00" << "%.2f";
    QTest::newRow("3") << 3 << false << "0.000" << "%.3f";
    QTest::newRow("4") << 4 << false << "0.0000" << "%.4f";
    QTest::newRow("0 #") << 0 << true << "#,##0" << "%.0f";
    QTest::newRow("1 #") << 1 << true << "#,##0.0" << "%.1f";
    QTest::newRow("2 #") << 2 << true << "#,##0.00" << "%.2f";
    QTest::newRow("3 #") << 3 << true << "#,##0.000" << "%.3f";
    QTest::newRow("4 #") << 4 << true << "#,##0.0000" << "%.4f";
    // Counts outside 0 to 4, such as 5 or -1, are treated as 0 in both the mask and the pattern.
    QTest::newRow("5 as 0") << 5 << false << "0" << "%.0f";
    QTest::newRow("-1 as 0") << -1 << true << "#,##0" << "%.0f";
}

void TestNumbers::maskForDecimals()
{
    QFETCH(int, decimals);
    QFETCH(bool, thousands);
    QFETCH(QString, mask);
    QFETCH(QString, pattern);
    QCOMPARE(orbel::maskForDecimals(decimals, thousands), mask);
    QCOMPARE(patternForDecimals(decimals), pattern);
}

void TestNumbers::roundByPattern_data()
{
    // Rounding by pattern applies the half-away rule at the pattern's decimal count, and a pattern
    // that patternDecimals rejects leaves the value untouched.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("expected");

    QTest::newRow("2.5 %.0f") << 2.5 << "%.0f" << 3.0;
    QTest::newRow("0.125 %.2f") << 0.125 << "%.2f" << 0.13;
    QTest::newRow("1.23456 %.4f") << 1.23456 << "%.4f" << 1.2346;
    // -0.001 at 2 decimals gives +0, as in roundHalfAway, while -0.05 at 1 decimal is a tie that
    // goes to -0.1.
    QTest::newRow("-0.001 %.2f") << -0.001 << "%.2f" << 0.0;
    QTest::newRow("-0.05 %.1f") << -0.05 << "%.1f" << -0.1;
    QTest::newRow("empty keeps") << 2.345 << "" << 2.345;
    QTest::newRow("%.5f keeps") << 2.345 << "%.5f" << 2.345;
    QTest::newRow("%.2d keeps") << 2.345 << "%.2d" << 2.345;
    QTest::newRow("garbage keeps") << 2.345 << "abc" << 2.345;
    QTest::newRow("NaN") << kNaN << "%.2f" << kNaN;
    QTest::newRow("inf") << kInf << "%.2f" << kInf;
}

void TestNumbers::roundByPattern()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(double, expected);
    const double actual = orbel::roundByPattern(value, pattern);
    QVERIFY2(same(actual, expected), describe(actual, expected).constData());
}

void TestNumbers::formatByPattern_data()
{
    // Formatting rounds half away from zero first, then pads to the pattern's decimals without
    // grouping.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    QTest::newRow("2.5") << 2.5 << "%.0f" << "3";
    QTest::newRow("0.125") << 0.125 << "%.2f" << "0.13";
    QTest::newRow("1.005") << 1.005 << "%.2f" << "1.01";
    QTest::newRow("-2.675") << -2.675 << "%.2f" << "-2.68";
    // -0.001 rounds to zero and prints with no sign, but -0.005 is a tie that rounds away to
    // -0.01.
    QTest::newRow("-0.001") << -0.001 << "%.2f" << "0.00";
    QTest::newRow("-0.005") << -0.005 << "%.2f" << "-0.01";
    QTest::newRow("-0") << -0.0 << "%.1f" << "0.0";
    QTest::newRow("zero 4") << 0.0 << "%.4f" << "0.0000";
    QTest::newRow("pads") << 1.0 << "%.2f" << "1.00";
    QTest::newRow("carry") << 9.9999 << "%.3f" << "10.000";
    QTest::newRow("exact") << 123.456 << "%.3f" << "123.456";
    QTest::newRow("no grouping") << 1234567.891 << "%.2f" << "1234567.89";
    QTest::newRow("1e15+0.5") << 1e15 + 0.5 << "%.0f" << "1000000000000001";
    // 1e20 prints in positional form, all 21 digits followed by .0, not in exponent form.
    QTest::newRow("1e20") << 1e20 << "%.1f" << "100000000000000000000.0";
    QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "%.2f" << "0.30";
    QTest::newRow("tiny") << 1e-20 << "%.4f" << "0.0000";
    // An empty or unsupported pattern prints the value unrounded, here 2.5.
    QTest::newRow("empty pattern") << 2.5 << "" << "2.5";
    QTest::newRow("bad pattern") << 2.5 << "%.9f" << "2.5";
    // NaN and negative infinity print as nan and -inf.
    QTest::newRow("NaN") << kNaN << "%.2f" << "nan";
    QTest::newRow("-inf") << -kInf << "%.2f" << "-inf";
}

void TestNumbers::formatByPattern()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(orbel::formatByPattern(value, pattern), expected);
}

void TestNumbers::formatByMask_data()
{
    // The first part of the table checks every mask maskForDecimals builds against the same
    // values; the rows after the loop add masks with optional # decimals and the empty mask.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");

    // One entry per mask: its decimal count and grouping flag, followed by the expected text for
    // each of the values named beside the fields.
    struct Row {
        int decimals;
        bool thousands;
        const char *big;      // 1234567.891
        const char *negative; // -1234.5
        const char *zero;     // 0
        const char *nearZero; // -0.00004
    };
    // For example, with 2 decimals and grouping, 1234567.891 gives 1,234,567.89 and -1234.5 gives
    // -1,234.50.
    const Row rows[] = {
        {0, false, "1234568", "-1235", "0", "0"},
        {1, false, "1234567.9", "-1234.5", "0.0", "0.0"},
        {2, false, "1234567.89", "-1234.50", "0.00", "0.00"},
        {3, false, "1234567.891", "-1234.500", "0.000", "0.000"},
        {4, false, "1234567.8910", "-1234.5000", "0.0000", "0.0000"},
        {0, true, "1,234,568", "-1,235", "0", "0"},
        {1, true, "1,234,567.9", "-1,234.5", "0.0", "0.0"},
        {2, true, "1,234,567.89", "-1,234.50", "0.00", "0.00"},
        {3, true, "1,234,567.891", "-1,234.500", "0.000", "0.000"},
        {4, true, "1,234,567.8910", "-1,234.5000", "0.0000", "0.0000"},
    };
    // Rows are named after the mask itself. -0 reuses the zero expectation, so negative zero
    // prints no minus sign, and -0.00004 also rounds to zero without a sign.
    for (const Row &r : rows) {
        const QString mask = orbel::maskForDecimals(r.decimals, r.thousands);
        const QByteArray m = mask.toLatin1();
        QTest::newRow(m + " big") << 1234567.891 << mask << r.big;
        QTest::newRow(m + " negative") << -1234.5 << mask << r.negative;
        QTest::newRow(m + " zero") << 0.0 << mask << r.zero;
        QTest::newRow(m + " -0") << -0.0 << mask << r.zero;
        QTest::newRow(m + " near zero") << -0.00004 << mask << r.nearZero;
    }

    // Masks also round half away from zero: 0.5 gives 1 and -0.5 gives -1, and 999.5 carries into
    // a new group, giving 1,000.
    QTest::newRow("0.5") << 0.5 << "0" << "1";
    QTest::newRow("-0.5") << -0.5 << "0" << "-1";
    QTest::newRow("group boundary") << 999.5 << "#,##0" << "1,000";
    QTest::newRow("three digits") << -999.0 << "#,##0" << "-999";
    QTest::newRow("four digits") << 1000.0 << "#,##0" << "1,000";
    QTest::newRow("1e15+0.5") << 1e15 + 0.5 << "#,##0" << "1,000,000,000,000,001";
    QTest::newRow("-0.05 tie") << -0.05 << "#,##0.0" << "-0.1";
    QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "#,##0.00" << "0.30";
    // # decimals are optional and trailing zeros among them are dropped, so 2.0 gives 2 under 0.##
    // while 2.345 rounds to 2.35. 0 decimals are always shown, so #,##0.0# keeps one decimal and
    // allows a second.
    QTest::newRow("optional decimals trimmed") << 2.0 << "0.##" << "2";
    QTest::newRow("optional decimals kept") << 2.5 << "0.##" << "2.5";
    QTest::newRow("optional decimals rounded") << 2.345 << "0.##" << "2.35";
    QTest::newRow("mixed decimals") << 1234.5 << "#,##0.0#" << "1,234.5";
    QTest::newRow("mixed decimals rounded") << 1234.567 << "#,##0.0#" << "1,234.57";
    // An empty mask prints the value with as many digits as it needs and no exponent: 1e-7 gives
    // 0.0000001, and 0.1 + 0.2 shows all its digits.
    QTest::newRow("empty mask") << 2.5 << "" << "2.5";
    QTest::newRow("empty mask whole") << 3.0 << "" << "3";
    QTest::newRow("empty mask -0") << -0.0 << "" << "0";
    QTest::newRow("empty mask tiny") << 1e-7 << "" << "0.0000001";
    QTest::newRow("empty mask negative") << -1234567.891 << "" << "-1234567.891";
    QTest::newRow("empty mask 0.1+0.2") << 0.1 + 0.2 << "" << "0.30000000000000004";
    QTest::newRow("NaN") << kNaN << "#,##0.00" << "nan";
}

void TestNumbers::formatByMask()
{
    QFETCH(double, value);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(orbel::formatByMask(value, mask), expected);
}

void TestNumbers::parseNumber_data()
{
    // Accepted text has optional surrounding spaces, one sign, digits with at most one point, and
    // commas only as groups of three after a head of one to three digits.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("expected");

    QTest::newRow("grouped with decimals") << "1,234.5" << true << 1234.5;
    QTest::newRow("spaces") << " 12 " << true << 12.0;
    QTest::newRow("negative") << "-3" << true << -3.0;
    QTest::newRow("plus") << "+3" << true << 3.0;
    QTest::newRow("two groups") << "1,234,567.89" << true << 1234567.89;
    QTest::newRow("negative grouped") << "-1,234" << true << -1234.0;
    QTest::newRow("ungrouped") << "1234567" << true << 1234567.0;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("0.1 exactly") << "0.1" << true << 0.1;
    // -0 parses as +0.
    QTest::newRow("-0 is +0") << "-0" << true << 0.0;
    // Full-width digits, comma, point and minus are read like their ASCII forms.
    QTest::newRow("full-width") << QString::fromUtf8("１，２３４．５") << true << 1234.5;
    QTest::newRow("full-width minus") << QString::fromUtf8("－１２") << true << -12.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "   " << false << 0.0;
    QTest::newRow("text") << "abc" << false << 0.0;
    QTest::newRow("trailing letter") << "12a" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    // Grouping rules: each group after a comma has exactly three digits, the head before the first
    // comma has at most three, and commas may not lead, repeat, trail or appear in the fraction.
    QTest::newRow("short group") << "1,23" << false << 0.0;
    QTest::newRow("long head") << "1234,567" << false << 0.0;
    QTest::newRow("leading comma") << ",123" << false << 0.0;
    QTest::newRow("double comma") << "1,,234" << false << 0.0;
    QTest::newRow("trailing comma") << "1,234," << false << 0.0;
    QTest::newRow("comma in fraction") << "1.2,3" << false << 0.0;
    QTest::newRow("inner space") << "1 234" << false << 0.0;
    QTest::newRow("sign only") << "-" << false << 0.0;
    QTest::newRow("point only") << "." << false << 0.0;
    QTest::newRow("double sign") << "--1" << false << 0.0;
    QTest::newRow("spaced sign") << "- 1" << false << 0.0;
    // Exponent notation is rejected, and a 400-digit number beyond the range of double is invalid
    // rather than infinite.
    QTest::newRow("exponent") << "1e5" << false << 0.0;
    QTest::newRow("out of range") << QString(400, QLatin1Char('9')) << false << 0.0;
}

void TestNumbers::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, expected);
    const std::optional<double> actual = orbel::parseNumber(text);
    QCOMPARE(actual.has_value(), valid);
    // Invalid rows check only that no value comes back, so their 0.0 expectation is never used.
    if (valid)
        QVERIFY2(same(*actual, expected), describe(*actual, expected).constData());
}

// The .moc include below is needed because the class with Q_OBJECT is declared in this source
// file.
ORBEL_TEST_APPLESS_MAIN(TestNumbers)
#include "test_numbers.moc"
