// A thousand rows through the engine into a PDF, read back with pdftotext:
// headers on every page, group and grand totals, Chinese as typed.

#include "platform/report/engine.h"
#include "platform/report/report_output.h"
#include "support/test_main.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel::report;

namespace {

// Four stores; sales() gives each one a quarter of the rows, so kRows must stay divisible by four
// for the groups to come out equal.
const QStringList kStores{QStringLiteral("台北店"), QStringLiteral("台中店"), QStringLiteral("高雄店"), QStringLiteral("花蓮店")};
const int kRows = 1000;

// %1 is the amount field used by the detail band and by both SUMs, so one misspelt name, as in
// unknownNamesReported, breaks all three references. On A4 with a 10 mm margin the printable width
// is 190, which is why the full-width objects are 190 wide.
QString salesTemplate(const QString &amountField = QStringLiteral("amount"))
{
    return QStringLiteral(
               "<report pageSize=\"A4\" margin=\"10\" fontSize=\"9\">\n"
               "<band type=\"pageHeader\" height=\"12\">\n"
               "  <text x=\"0\" y=\"0\" width=\"190\" height=\"8\" fontSize=\"14\" align=\"center\">銷售明細表 [company]</text>\n"
               "</band>\n"
               "<band type=\"groupHeader\" name=\"store\" condition=\"[sales.store]\" height=\"7\">\n"
               "  <text x=\"0\" y=\"1\" width=\"190\" height=\"6\" bold=\"true\">門市：[sales.store]</text>\n"
               "</band>\n"
               "<band type=\"masterData\" dataset=\"sales\" height=\"5\">\n"
               "  <text x=\"0\" y=\"0\" width=\"30\" height=\"5\">[sales.no]</text>\n"
               "  <text x=\"30\" y=\"0\" width=\"100\" height=\"5\">[sales.item]</text>\n"
               "  <text x=\"140\" y=\"0\" width=\"50\" height=\"5\" align=\"right\">[sales.%1]</text>\n"
               "</band>\n"
               "<band type=\"groupFooter\" group=\"store\" height=\"7\">\n"
               "  <text x=\"60\" y=\"1\" width=\"130\" height=\"6\" align=\"right\">[sales.store]小計 [SUM(sales.%1)]</text>\n"
               "</band>\n"
               "<band type=\"summary\" height=\"8\">\n"
               "  <text x=\"60\" y=\"1\" width=\"130\" height=\"6\" align=\"right\">總計 [SUM(sales.%1)] 共 [COUNT()] 筆</text>\n"
               "</band>\n"
               "<band type=\"pageFooter\" height=\"6\">\n"
               "  <text x=\"0\" y=\"0\" width=\"190\" height=\"6\" align=\"center\">第 [Page] 頁 / 共 [TotalPages] 頁</text>\n"
               "</band>\n"
               "</report>\n")
        .arg(amountField);
}

// Rows in store order, 250 a store; the amount of row n is n.
Dataset sales()
{
    Dataset d(QStringLiteral("sales"), {QStringLiteral("no"), QStringLiteral("store"), QStringLiteral("item"),
                                        QStringLiteral("amount")});
    // The store index is (n - 1) / 250, so rows 1 to 250 go to the first store and 251 to 500 to
    // the second. The number is zero-padded to four digits, so row 7 is S0007.
    for (int n = 1; n <= kRows; ++n)
        d.addRow({QStringLiteral("S%1").arg(n, 4, 10, QLatin1Char('0')), kStores[(n - 1) / (kRows / 4)],
                  QStringLiteral("日用品 %1號").arg(n), n});
    return d;
}

std::optional<ReportDocument> prepared(const QString &xml, QString *error)
{
    // This file name is what appears in error messages, as unknownNamesReported checks.
    auto r = Report::fromText(xml, QStringLiteral("sales.xml"), error);
    if (!r) return std::nullopt;
    r->addDataset(sales());
    // Resolves [company] in the page header; every other name is left unresolved by returning
    // nullopt.
    r->setVariables([](const QString &name) -> std::optional<QVariant> {
        if (name == u"company") return QStringLiteral("頂好商行");
        return std::nullopt;
    });
    auto doc = r->prepare();
    // When prepare fails, the engine's error text goes back to the caller and the optional stays
    // empty.
    if (!doc) *error = r->error();
    return doc;
}

}  // namespace

class TestReportPdf : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QStringList pageTexts;  // pdftotext's text of each page
    QString failure;

private slots:
    void initTestCase()
    {
        // QSKIP here skips every test in the class, since all of them read pageTexts.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty()) QSKIP("pdftotext is not installed");
        QString error;
        const auto doc = prepared(salesTemplate(), &error);
        QVERIFY2(doc, qPrintable(error));
        const QString pdf = dir.filePath(QStringLiteral("sales.pdf"));
        // writePdf reports success with an empty string, so on failure the comparison shows its
        // message.
        QCOMPARE(writePdf(*doc, pdf), QString());
        QProcess p;
        // -layout keeps each printed line on one text line, and - sends the text to standard
        // output.
        p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        // Regular and bold text each have a corrected character map; poppler
        // complains here if the file around them no longer adds up.
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
        // pdftotext ends each page with a form feed, and SkipEmptyParts drops the empty piece
        // after the last one, so the list holds one entry per page.
        pageTexts = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pageTexts.size(), int(doc->pages.size()));
        QVERIFY(pageTexts.size() > 10);  // a thousand rows of 5 mm do not fit on a few pages
    }

    void everyPageHasItsHeaderAndFooter()
    {
        const int total = int(pageTexts.size());
        for (int i = 0; i < total; ++i) {
            const QString &t = pageTexts[i];
            QVERIFY2(t.contains(QStringLiteral("銷售明細表 頂好商行")), qPrintable(QString::number(i + 1)));
            // Page numbers start at 1 and TotalPages is the final count, so the third of twenty
            // pages reads 第 3 頁 / 共 20 頁.
            QVERIFY2(t.contains(QStringLiteral("第 %1 頁 / 共 %2 頁").arg(i + 1).arg(total)), qPrintable(t.right(200)));
        }
    }

    void everyRowOnceInOrder()
    {
        const QString all = pageTexts.join(QLatin1Char('\n'));
        // Each match is one detail row. Its number, the number in its item name and its amount
        // must all equal the running count, so a lost, repeated or reordered row fails where it
        // first happens.
        static const QRegularExpression row(QStringLiteral("S(\\d{4})\\s+日用品 (\\d+)號\\s+(\\d+)"));
        int expected = 1;
        for (auto it = row.globalMatch(all); it.hasNext();) {
            const auto m = it.next();
            QCOMPARE(m.captured(1).toInt(), expected);
            QCOMPARE(m.captured(2).toInt(), expected);
            QCOMPARE(m.captured(3).toInt(), expected);
            ++expected;
        }
        // expected ends one past the last matched row, so 1000 means no row was lost at the end
        // either.
        QCOMPARE(expected - 1, kRows);
    }

    void groupTotals_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("lastRow");
        for (int s = 0; s < 4; ++s) {
            qint64 sum = 0;
            // The sum of rows s*250+1 to (s+1)*250: 31375 for the first store and 218875 for the
            // last, with the four adding up to 500500.
            for (int n = s * 250 + 1; n <= (s + 1) * 250; ++n) sum += n;
            QTest::newRow(qPrintable(kStores[s])) << kStores[s] << sum << (s + 1) * 250;
        }
    }
    void groupTotals()
    {
        QFETCH(QString, store);
        QFETCH(qint64, total);
        QFETCH(int, lastRow);
        const QString all = pageTexts.join(QLatin1Char('\n'));
        // The header and the footer each appear once, so a group that spans pages does not repeat
        // its header.
        QCOMPARE(all.count(QStringLiteral("門市：") + store), 1);
        QCOMPARE(all.count(store + QStringLiteral("小計 ")), 1);
        QVERIFY2(all.contains(store + QStringLiteral("小計 ") + QString::number(total)), qPrintable(store));
        // The footer comes between the group's last row and the next group's first.
        const auto rowAt = [&all](int n) { return all.indexOf(QStringLiteral("S%1").arg(n, 4, 10, QLatin1Char('0'))); };
        // rowAt finds a row by its four-digit label, which is unique in the text. The footer is
        // found by the store name followed by its subtotal label.
        const qsizetype footer = all.indexOf(store + QStringLiteral("小計"));
        QVERIFY(footer > rowAt(lastRow));
        // The last store has no following group to compare with.
        if (lastRow < kRows) QVERIFY(footer < rowAt(lastRow + 1));
    }

    void grandTotalOnTheLastPage()
    {
        // 1 + 2 + ... + 1000 = 500500 and COUNT() counts all 1000 rows. The summary appears once,
        // after every group.
        QVERIFY(pageTexts.last().contains(QStringLiteral("總計 500500 共 1000 筆")));
        for (int i = 0; i + 1 < pageTexts.size(); ++i) QVERIFY(!pageTexts[i].contains(QStringLiteral("總計")));
    }

    void unknownNamesReported_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("inError");
        QTest::newRow("unknown field") << salesTemplate(QStringLiteral("amout")) << "amout";
        QString ds = salesTemplate();
        // replace changes ds in place and returns it, so this row gets the template with its
        // dataset renamed.
        QTest::newRow("unknown dataset") << ds.replace(QStringLiteral("dataset=\"sales\""), QStringLiteral("dataset=\"sale\""))
                                         << "sale";
    }
    void unknownNamesReported()
    {
        QFETCH(QString, xml);
        QFETCH(QString, inError);
        QString error;
        // Either mistake must make prepare fail instead of producing an empty report.
        QVERIFY(!prepared(xml, &error));
        QVERIFY2(error.contains(inError), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("sales.xml:")), qPrintable(error));  // where in the template
    }
};

ORBEL_TEST_MAIN(TestReportPdf)
#include "test_report_pdf.moc"
