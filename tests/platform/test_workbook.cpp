/*
 * Checks readWorkbookCells, which takes a path and picks the format from the file's content rather
 * than its name. It returns the first sheet as rows of strings, or std::nullopt. When an error
 * pointer is passed, it also fills in a message. Each file is built on the spot in a
 * QTemporaryDir, which removes it afterwards: either a BIFF stream wrapped in a compound file, or
 * an xlsx written by writeXlsxFile.
 */
#include "platform/grid_export.h"
#include "platform/workbook.h"
#include "support/test_main.h"
#include "support/xls_writer.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace orbel;
using namespace orbel::test::xls;

class TestWorkbook : public QObject {
    Q_OBJECT
private slots:
    void xlsFirstSheetAsTexts()
    {
        QTemporaryDir dir;
        // A Chinese file name and an extension that says nothing: the content decides.
        const QString path = dir.filePath(QStringLiteral("客戶資料.dat"));
        const QVariant none;
        // Each kind of cell appears: text, a fraction, whole numbers held as doubles, a negative,
        // dates and empty cells; the last row is one cell short of the header.
        const Sheet first = {
            {QStringLiteral("客戶編號"), QStringLiteral("名稱"), QStringLiteral("稅率"), QStringLiteral("建檔日期")},
            {QStringLiteral("C001"), QStringLiteral("王小明商行"), 0.05, QDate(2026, 3, 5)},
            {none, QStringLiteral("O'Neil 50%\\"), 12.0, none},
            {1001.0, none, -3.25, QDate(1999, 12, 31)},
            {none, none, 1234567.0},
        };
        // A second sheet is written so that reading only the first one can be seen.
        const Sheet second = {{QStringLiteral("不該讀到")}};
        QVERIFY(writeFile(path, compoundFile(biffStream({first, second}))));

        QString error;
        const auto cells = readWorkbookCells(path, &error);
        QVERIFY2(cells, qPrintable(error));
        // Numbers come back without a trailing .0 (12.0 as 12, 1234567.0 as 1234567), dates as
        // yyyy/MM/dd, empty cells as empty strings, and the short last row padded to four columns.
        const QList<QStringList> expected = {
            {QStringLiteral("客戶編號"), QStringLiteral("名稱"), QStringLiteral("稅率"), QStringLiteral("建檔日期")},
            {QStringLiteral("C001"), QStringLiteral("王小明商行"), QStringLiteral("0.05"), QStringLiteral("2026/03/05")},
            {QString(), QStringLiteral("O'Neil 50%\\"), QStringLiteral("12"), QString()},
            {QStringLiteral("1001"), QString(), QStringLiteral("-3.25"), QStringLiteral("1999/12/31")},
            {QString(), QString(), QStringLiteral("1234567"), QString()},
        };
        QCOMPARE(*cells, expected);
    }

    void xlsxThroughTheZipReader()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("partners.xls"));  // misnamed on purpose
        // An empty string back from writeXlsxFile means the file was written.
        QCOMPARE(writeXlsxFile(path, {QStringLiteral("客戶編號"), QStringLiteral("名稱"), QStringLiteral("金額")},
                               {{QStringLiteral("C001"), QStringLiteral("台北花坊"), QStringLiteral("12")},
                                {QStringLiteral("C002"), QString(), QStringLiteral("0.05")}},
                               {true, true, false}),
                 QString());
        QString error;
        const auto cells = readWorkbookCells(path, &error);
        QVERIFY2(cells, qPrintable(error));
        const QList<QStringList> expected = {
            {QStringLiteral("客戶編號"), QStringLiteral("名稱"), QStringLiteral("金額")},
            {QStringLiteral("C001"), QStringLiteral("台北花坊"), QStringLiteral("12")},
            {QStringLiteral("C002"), QString(), QStringLiteral("0.05")},
        };
        QCOMPARE(*cells, expected);
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("content");  // empty: no file at all
        QTest::addColumn<QString>("errorStart");
        // Only the start of each message is fixed, ending with the file name, so the check below
        // uses startsWith and leaves the rest of the text free.
        QTest::newRow("missing") << QByteArray() << QStringLiteral("無法開啟檔案 book.xls");
        QTest::newRow("text") << QByteArray("編號,名稱\r\nC001,王\r\n") << QStringLiteral("檔案 book.xls 不是 Excel 檔案");
        // Going by the row names, these begin as a compound file and a zip would and then carry
        // junk, so both end in the same reading message rather than the one for a file that is not
        // Excel.
        QTest::newRow("broken compound file")
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1garbage", 15) << QStringLiteral("無法讀取檔案 book.xls");
        QTest::newRow("broken zip") << QByteArray("PK\x03\x04garbage", 11) << QStringLiteral("無法讀取檔案 book.xls");
    }

    void unreadableFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, errorStart);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.xls"));
        // The missing row writes nothing, so the reader meets a path with no file behind it.
        if (!content.isEmpty()) QVERIFY(writeFile(path, content));
        QString error;
        QCOMPARE(readWorkbookCells(path, &error), std::nullopt);
        QVERIFY2(error.startsWith(errorStart), qPrintable(error));
        QCOMPARE(readWorkbookCells(path), std::nullopt);  // no error wanted: no crash either
    }
};

ORBEL_TEST_GUILESS_MAIN(TestWorkbook)
#include "test_workbook.moc"
