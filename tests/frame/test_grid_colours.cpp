/*
 * Checks two grid helpers against tables: gridRowColours, which picks background and text colours
 * from the record number, whether it is current and whether its cell has focus; and prefixSearch,
 * which returns the first row whose value starts with a prefix, ignoring case.
 */
#include "frame/grid_colours.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;

namespace {
// Maps the colour names used in the tables to RGB; an unknown name gives -1 components, which no
// real colour equals, so a misspelt name fails the comparison.
Rgb named(const QString &name)
{
    if (name == u"cream") return {255, 251, 240};
    if (name == u"white") return {255, 255, 255};
    if (name == u"blue") return {0, 68, 255};
    if (name == u"black") return {0, 0, 0};
    return {-1, -1, -1};
}
}  // namespace

class TestGridColours : public QObject {
    Q_OBJECT

private slots:
    void rowColours_data();
    void rowColours();
    void prefixSearch_data();
    void prefixSearch();
};

void TestGridColours::rowColours_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("focusedCell");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("text");

    // Records that are not current alternate: odd ones cream, even ones white, all with black
    // text.
    QTest::newRow("record 1") << 1 << false << false << "cream" << "black";
    QTest::newRow("record 2") << 2 << false << false << "white" << "black";
    QTest::newRow("record 3") << 3 << false << false << "cream" << "black";
    QTest::newRow("record 10") << 10 << false << false << "white" << "black";
    // A current record is blue with white text whatever its parity.
    QTest::newRow("current odd") << 1 << true << false << "blue" << "white";
    QTest::newRow("current even") << 4 << true << false << "blue" << "white";
    // A focused cell in the current record turns this around to white with blue text.
    QTest::newRow("editable focused cell, odd") << 5 << true << true << "white" << "blue";
    QTest::newRow("editable focused cell, even") << 6 << true << true << "white" << "blue";
}

void TestGridColours::rowColours()
{
    QFETCH(int, record);
    QFETCH(bool, current);
    QFETCH(bool, focusedCell);
    QFETCH(QString, background);
    QFETCH(QString, text);
    const RowColours c = gridRowColours(record, current, focusedCell);
    QCOMPARE(c.background, named(background));
    QCOMPARE(c.text, named(text));
}

void TestGridColours::prefixSearch_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("row");

    // Matching ignores case, and of "Apple" and "apricot" the one nearer the top wins.
    QTest::newRow("lower case finds capital") << "ap" << 0;
    QTest::newRow("upper case finds lower") << "APR" << 1;
    QTest::newRow("first from the top wins") << "a" << 0;
    QTest::newRow("whole value") << "banana" << 2;
    QTest::newRow("Chinese") << "蘋" << 3;
    // Only the start of a value counts, a prefix longer than the value misses, and a miss or an
    // empty prefix gives -1.
    QTest::newRow("inside, not at the start") << "pple" << -1;
    QTest::newRow("longer than the value") << "apple pie" << -1;
    QTest::newRow("miss") << "z" << -1;
    QTest::newRow("empty finds nothing") << "" << -1;
}

void TestGridColours::prefixSearch()
{
    QFETCH(QString, prefix);
    QFETCH(int, row);
    const QStringList values{"Apple", "apricot", "Banana", "蘋果"};
    QCOMPARE(orbel::prefixSearch(values, prefix), row);
}

ORBEL_TEST_GUILESS_MAIN(TestGridColours)
#include "test_grid_colours.moc"
