/*
 * Tests the grid export helpers: csvText and writeCsvFile turn caption and row strings into
 * comma-separated text, writeXlsxFile writes a workbook whose columns hold text or number cells,
 * and readXlsxCells reads a workbook's cells back as strings. The CSV rows pin an unusual shape:
 * every field ends with a comma, lines end in CRLF, commas inside values are dropped and line
 * breaks become spaces, with no quoting. Workbook tests write a file and compare what reads back,
 * and the error tests check that a failed write returns a message naming the path.
 */
#include "platform/grid_export.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

using Rows = QList<QStringList>;

class TestGridExport : public QObject {
    Q_OBJECT

private slots:
    void csvLines_data();
    void csvLines();
    void csvFileHasBomAndIsRewritten();
    void xlsxCellKinds_data();
    void xlsxCellKinds();
    void xlsxWholeSheetReadsBack();
    void unwritablePathGivesError_data();
    void unwritablePathGivesError();
    void readerRefusesNonWorkbook();
};

void TestGridExport::csvLines_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("expected");

    // With no rows, only the caption line is produced.
    QTest::newRow("header line only") << QStringList{"品號", "品名"} << Rows{} << "品號,品名,\r\n";
    QTest::newRow("plain, trailing comma on the last column")
        << QStringList{"a", "b"} << Rows{{"x", "y"}, {"1", "2"}} << "a,b,\r\nx,y,\r\n1,2,\r\n";
    // Commas are stripped from every value, not only numbers, as the address row also shows.
    QTest::newRow("thousands comma removed") << QStringList{"金額"} << Rows{{"1,234"}} << "金額,\r\n1234,\r\n";
    QTest::newRow("empty values keep their place")
        << QStringList{"a", "b", "c"} << Rows{{"", "x", ""}} << "a,b,c,\r\n,x,,\r\n";
    // A CRLF pair becomes one space, not two; a lone LF or CR each becomes one space.
    QTest::newRow("CRLF in a value is one space") << QStringList{"備註"} << Rows{{"第一行\r\n第二行"}}
                                                  << "備註,\r\n第一行 第二行,\r\n";
    QTest::newRow("lone LF and CR are spaces") << QStringList{"x"} << Rows{{"a\nb\rc"}} << "x,\r\na b c,\r\n";
    QTest::newRow("Chinese with a comma in it") << QStringList{"地址,全"} << Rows{{"台北市,中正區"}}
                                                << "地址全,\r\n台北市中正區,\r\n";
    // Quotes pass through as they are, since values are never quoted.
    QTest::newRow("no quoting of quotes") << QStringList{"x"} << Rows{{"5\" 管"}} << "x,\r\n5\" 管,\r\n";
}

void TestGridExport::csvLines()
{
    QFETCH(QStringList, captions);
    QFETCH(Rows, rows);
    QFETCH(QString, expected);
    QCOMPARE(csvText(captions, rows), expected);
}

void TestGridExport::csvFileHasBomAndIsRewritten()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("outfile.csv"));
    QCOMPARE(writeCsvFile(path, {"品號", "品名"}, {{"A1", "蘋果"}, {"A2", "香蕉"}, {"A3", "芭樂"}}), QString());
    // A shorter second export leaves nothing of the first behind.
    QCOMPARE(writeCsvFile(path, {"品號"}, {{"B1"}}), QString());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray body = f.readAll();
    // The file starts with the UTF-8 byte order mark, followed by the text.
    QVERIFY(body.startsWith("\xEF\xBB\xBF"));
    // Only the second, shorter export remains after the mark.
    QCOMPARE(QString::fromUtf8(body.mid(3)), QStringLiteral("品號,\r\nB1,\r\n"));
}

void TestGridExport::xlsxCellKinds_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("textColumn");
    QTest::addColumn<QString>("readBack");

    // A text column keeps leading zeros and separators exactly as given.
    QTest::newRow("digits in a text column stay text") << "00123" << true << "00123";
    QTest::newRow("number in a text column stays as shown") << "1,234.5" << true << "1,234.5";
    // A number column drops the thousands comma and stores the value as a number, so 007 reads
    // back as 7.
    QTest::newRow("thousands become a number") << "1,234.5" << false << "1234.5";
    QTest::newRow("leading zeros in a number column") << "007" << false << "7";
    QTest::newRow("negative") << "-3" << false << "-3";
    QTest::newRow("decimal") << "0.1" << false << "0.1";
    // A value that is not a number stays as text even in a number column.
    QTest::newRow("word in a number column") << "abc" << false << "abc";
    QTest::newRow("Chinese in a number column") << "十二" << false << "十二";
    QTest::newRow("Chinese text") << "蘋果汁 500ml" << true << "蘋果汁 500ml";
    QTest::newRow("empty number cell") << "" << false << "";
}

void TestGridExport::xlsxCellKinds()
{
    QFETCH(QString, value);
    QFETCH(bool, textColumn);
    QFETCH(QString, readBack);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("outfile.xlsx"));
    // The second column is always the text x, so only the first column's cell kind varies between
    // rows.
    QCOMPARE(writeXlsxFile(path, {"欄位", "後"}, {{value, "x"}}, {textColumn, true}), QString());
    const auto cells = readXlsxCells(path);
    QVERIFY(cells.has_value());
    // readXlsxCells returns the caption row first, then the data rows.
    QCOMPARE(*cells, (Rows{{"欄位", "後"}, {readBack, "x"}}));
}

void TestGridExport::xlsxWholeSheetReadsBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("outfile.xlsx"));
    const QStringList captions{"品號", "品名", "數量", "金額"};
    const Rows rows{{"00123", "蘋果", "12", "1,234.5"}, {"A-2", "", "", "-40"}, {"B 3", "香蕉\n大", "3.25", "0"}};
    // A flag list shorter than the columns: the rest are number columns.
    QCOMPARE(writeXlsxFile(path, captions, rows, {true, true}), QString());
    const auto cells = readXlsxCells(path);
    QVERIFY(cells.has_value());
    // Only the fourth column changes on read-back: 1,234.5 becomes 1234.5, while 12, 3.25, -40 and
    // 0 read as written.
    const Rows expected{captions, {"00123", "蘋果", "12", "1234.5"}, {"A-2", "", "", "-40"}, {"B 3", "香蕉\n大", "3.25", "0"}};
    QCOMPARE(*cells, expected);
}

void TestGridExport::unwritablePathGivesError_data()
{
    QTest::addColumn<bool>("workbook");
    QTest::addColumn<QString>("where");  // under a fresh temporary folder
    // The writers do not create a missing parent folder, and a path that is an existing folder
    // cannot be written over.
    QTest::newRow("csv in a missing folder") << false << "missing/outfile.csv";
    QTest::newRow("workbook in a missing folder") << true << "missing/outfile.xlsx";
    QTest::newRow("csv over a folder") << false << "folder";
    QTest::newRow("workbook over a folder") << true << "folder";
}

void TestGridExport::unwritablePathGivesError()
{
    QFETCH(bool, workbook);
    QFETCH(QString, where);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString path = dir.filePath(where);
    // An empty flag list makes every column a number column.
    const QString error = workbook ? writeXlsxFile(path, {"a"}, {{"1"}}, {}) : writeCsvFile(path, {"a"}, {{"1"}});
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.contains(path), qPrintable(error));
}

void TestGridExport::readerRefusesNonWorkbook()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("outfile.csv"));
    QCOMPARE(writeCsvFile(csv, {"a"}, {{"1"}}), QString());
    // A CSV file and a missing file both give no value rather than an empty grid.
    QVERIFY(!readXlsxCells(csv).has_value());
    QVERIFY(!readXlsxCells(dir.filePath(QStringLiteral("none.xlsx"))).has_value());
}

ORBEL_TEST_GUILESS_MAIN(TestGridExport)
#include "test_grid_export.moc"
