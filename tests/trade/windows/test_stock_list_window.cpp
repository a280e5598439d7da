// The stock and sales list windows, on both engines: each list opens and
// runs from its description, the daily sales list fills its grid, asks to
// print, exports a workbook that reads back and prints to PDF, costs follow
// the right, and two windows with their own filters keep their own rows.

#include "documents/document_service.h"
#include "frame/rights.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"
#include "frame/windows/toolbar.h"
#include "platform/dates.h"
#include "platform/grid_export.h"
#include "support/document_form_driver.h"
#include "support/pdf_text.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "trade/windows/stock_list_chart.h"
#include "trade/windows/stock_list_window.h"

#include <QChart>
#include <QChartView>
#include <QImage>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

namespace {

// The company of the seeded item P1 and of every sale sell() saves, so the item and its sales
// belong to the same company.
const QString ACME = QStringLiteral("ACME");

// A new handle on the main connection at each call; the tests use it to insert, lock and read.
Db db() { return Db(conn::Main); }

// A sale of quantity units of P1 at price, on the day, at the head store.
QString sell(const QDate &day, double quantity, double price)
{
    // Both patterns print whole numbers, so a sale of 2 at 100 shows the amount 200 that
    // dailySalesListed reads back from the workbook and the chart title.
    DocumentContext c;
    c.comp = ACME;
    c.userName = QStringLiteral("王小明");
    c.store = kHeadStore;
    c.qtyPattern = QStringLiteral("%.0f");
    c.amountPattern = QStringLiteral("%.0f");
    c.taxRate = 0.05;
    DocumentService docs(db(), documentConfig(QStringLiteral("銷貨")), c);
    RecordSet head(QStringLiteral("stock_m"), documentHeaderKeys()), lines(QStringLiteral("stock_item"), documentLineKeys());
    // A true result from startNew() means no new document was begun, and the empty number tells
    // the caller no sale was made.
    if (docs.startNew(head, lines, day)) return {};
    head.setValue(QStringLiteral("stock_ip"), QStringLiteral("C001"));
    head.setValue(QStringLiteral("stock_name"), QStringLiteral("大發"));
    // The line's cost of 60 matches the cost of the item row that init() inserts.
    lines.append({{QStringLiteral("item_no"), QStringLiteral("P1")}, {QStringLiteral("item_name"), QStringLiteral("機油")},
                  {QStringLiteral("item_q"), quantity}, {QStringLiteral("item_p"), price}, {QStringLiteral("item_notext"), price},
                  {QStringLiteral("item_cost"), 60.0}});
    // A refused save also yields an empty number, which the callers that care check with
    // isEmpty().
    const SaveOutcome out = docs.save(head, lines);
    return out.refusal ? QString() : out.number;
}

}  // namespace

class TestStockListWindow : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // The questions the windows ask are recorded here, and f.answer gives the reply each one gets.
    QList<MessageBoxQuestion> &messages = f.messages;
    // Made again by init() for each test, holding the template of every list; its temp folder
    // receives the workbook export.
    std::unique_ptr<QTemporaryDir> folder;

    WindowContext context(const StockListDescription &d)
    {
        // Built anew for each window, so a test can change its own copy before opening the window,
        // as costsFollowTheRight does with the cost right.
        return test::documentWindowContext(db(), d.windowName, QStringLiteral("CA1"), QString(), folder->path());
    }

private slots:
    // Every test runs once for each engine that test::addEngines() registers.
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        // The PostgreSQL run needs a server; without one, each of its tests is skipped, not
        // failed.
        if (test::currentEngine() == test::kPostgres && !test::postgresAvailable()) QSKIP("no PostgreSQL server given");
        const QString err = f.open(test::currentEngine());
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QStringList templates;
        for (const StockListDescription &d : stockListDescriptions()) templates << d.templateFile;
        folder = test::appFolderWith(templates);
        QVERIFY(folder);
        // Every test starts from this single item and no sales.
        db().insert(QStringLiteral("item"), {{"comp", ACME}, {"item_no", "P1"}, {"item_name", "機油"}, {"item_cost", 60.0}});
    }
    void cleanup() { f.close(); }

    void everyListOpensAndRuns_data()
    {
        QTest::addColumn<QString>("window");
        // One data row per list description, named by its window name.
        for (const StockListDescription &d : stockListDescriptions()) QTest::newRow(qPrintable(d.windowName)) << d.windowName;
    }

    void everyListOpensAndRuns()
    {
        QFETCH(QString, window);
        const StockListDescription *d = stockListDescription(window);
        QVERIFY(d);
        StockListWindow w(context(*d), *d);
        QCOMPARE(w.titleLabel()->text(), d->title);
        // Printing stays off until a query has filled the grid.
        QVERIFY(!w.toolbar()->printButton()->isEnabled());
        // With no sales saved, a query still succeeds, lists no rows and asks nothing.
        QVERIFY(w.query());
        QCOMPARE(w.rows().size(), size_t(0));
        QVERIFY(messages.isEmpty());
        // The store starts on the login store where the list has one.
        if (QComboBox *store = w.box(QStringLiteral("store"))) QCOMPARE(store->currentText(), kHeadStore);
        // Each range is filled from its first edit to its second.
        for (const char *range : {"Date", "Partner", "Item", "Cat", "Cat1", "Sale"}) {
            QLineEdit *from = w.edit(QStringLiteral("from") + QLatin1String(range));
            QLineEdit *to = w.edit(QStringLiteral("to") + QLatin1String(range));
            if (from && to) QCOMPARE(from->nextInFocusChain(), to);
        }
    }

    void dailySalesListed()
    {
        // Two units at 100: the amount 200 is checked in the grid export, the chart title and the
        // PDF.
        const QString no = sell(QDate::currentDate(), 2, 100);
        QVERIFY(!no.isEmpty());
        const StockListDescription &d = *stockListDescription(QStringLiteral("stocklist3"));
        StockListWindow w(context(d), d);
        w.show();
        // The print question after the query is answered no, so the click only lists.
        f.answer = false;
        w.queryButton()->click();
        QCOMPARE(w.rows().size(), size_t(1));
        // That question is the only message the query raises.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.back().text, QStringLiteral("是否要列印?"));
        QCOMPARE(messages.back().caption, QStringLiteral("列印確認"));
        QVERIFY(w.toolbar()->printButton()->isEnabled());

        // The workbook holds what the grid shows.
        f.dialogs.answer<DesktopOpen>([](QWidget *, const DesktopOpen &) { return true; });
        // The export writes temp/outfile.xlsx under the app folder; the request to open it is
        // answered by the handler set just above.
        w.excelButton()->click();
        const auto cells = readXlsxCells(QDir(folder->filePath(QStringLiteral("temp"))).filePath(QStringLiteral("outfile.xlsx")));
        QVERIFY(cells.has_value());
        QCOMPARE(cells->size(), 2);
        // Row 0 holds the headers and row 1 the one sale; column 3 is the number and column 10 the
        // amount, 2 × 100 = 200.
        QCOMPARE(cells->at(0).at(3), QStringLiteral("單號"));
        QCOMPARE(cells->at(1).at(3), no);
        QCOMPARE(cells->at(1).at(10), QStringLiteral("200"));

        // The day's sales beside the grid, with the period's total.
        QVERIFY(w.chart());
        QCOMPARE(w.chart()->chart()->title(), QStringLiteral("期間合計 200"));
        QImage picture;
        // The same rows drawn to a PNG at a requested size must decode at exactly that size.
        QVERIFY(picture.loadFromData(chartPicture(StockListKind::DailySales, chartPoints(StockListKind::DailySales, w.rows()),
                                                  QStringLiteral("#,##0"), 800, 350)));
        QCOMPARE(picture.size(), QSize(800, 350));

        // Without pdftotext the PDF part is left out by returning, so the checks above still
        // count.
        if (!test::hasPdfText()) return;
        const QString pdf = folder->filePath(QStringLiteral("daily.pdf"));
        QVERIFY(w.printList(ReportTarget::Pdf, pdf));
        const QString text = test::pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("銷貨日報表")), qPrintable(text));
        QVERIFY(text.contains(no));
    }

    // A list held up by the database shows its progress, and "取消" gives the
    // window back at once with what it showed before.
    void cancelGivesTheWindowBack()
    {
        if (db().kind() != DbKind::Postgres) QSKIP("holding a reader up takes the server's table lock");
        const StockListDescription &d = *stockListDescription(QStringLiteral("stocklist3"));
        StockListWindow w(context(d), d);
        w.show();
        // The open transaction keeps the exclusive lock on stock_m until commit, so the query's
        // read of stock_m waits.
        Transaction hold(db());
        db().exec(QStringLiteral("lock table stock_m in access exclusive mode"));
        bool shown = false;
        // After 1.5 s the timer looks for a visible progress dialog and clicks its 取消 button, and
        // records that it found one.
        QTimer::singleShot(1500, &w, [&w, &shown] {
            for (QProgressDialog *p : w.findChildren<QProgressDialog *>())
                if (p->isVisible())
                    for (QPushButton *b : p->findChildren<QPushButton *>())
                        if (b->text() == QStringLiteral("取消")) {
                            shown = true;
                            b->click();
                        }
        });
        // A cancelled query returns false and leaves the rows as they were, here empty.
        QVERIFY(!w.query());
        QVERIFY(shown);
        QVERIFY(w.rows().empty());
        // Committing releases the lock, so the abandoned read can finish.
        hold.commit();
        // The worker ends on its own and lets its connection go.
        const auto workerGone = [] {
            const QStringList names = QSqlDatabase::connectionNames();
            // The worker's connection is recognised by its "stocklist-" name prefix.
            return std::none_of(names.cbegin(), names.cend(), [](const QString &n) { return n.startsWith(QStringLiteral("stocklist-")); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(workerGone(), 10000);
    }

    void costsFollowTheRight()
    {
        const StockListDescription *d = stockListDescription(QStringLiteral("stocklist13"));
        WindowContext c = context(*d);
        // The cost right is removed on this copy only, before the window is built from it.
        c.session.rights.canSeeCost = false;
        sell(QDate::currentDate(), 1, 100);
        StockListWindow w(c, *d);
        f.answer = false;
        QVERIFY(w.query());
        QCOMPARE(w.rows().size(), size_t(1));
        // The cost comes back null in the row, not just hidden in the grid.
        QVERIFY(w.rows().front().value(QStringLiteral("item_cost")).isNull());
        // Each grid column is hidden exactly when it is one of the description's cost columns.
        for (int i = 0; i < int(d->columns.size()); ++i)
            QCOMPARE(w.grid()->isColumnHidden(i), d->costColumns.contains(d->columns[size_t(i)].column));
    }

    void eachWindowItsOwnRows()
    {
        const QDate today = QDate::currentDate();
        sell(today, 1, 100);
        // Forty days back is always before the first of the current month, since no month has more
        // than 31 days, yet within the 60 days the longer window asks for.
        sell(today.addDays(-40), 3, 100);
        const StockListDescription &d = *stockListDescription(QStringLiteral("stocklist13"));
        StockListWindow month(context(d), d), longer(context(d), d);
        // Only the longer window moves its start date; the other keeps its default.
        longer.edit(QStringLiteral("fromDate"))->setText(dateText(today.addDays(-60)));
        QVERIFY(month.query());
        QVERIFY(longer.query());
        // One ran after the other: each still shows its own.
        QCOMPARE(longer.rows().size(), size_t(2));
        QCOMPARE(month.rows().size(), size_t(1));
        // The default start date is the first day of the current month, which is why the older
        // sale falls outside it.
        QCOMPARE(month.filter().fromDate, dateText(QDate(today.year(), today.month(), 1)));
    }
};

// Runs the test class's slots, once for each engine row that initTestCase_data adds.
ORBEL_TEST_MAIN(TestStockListWindow)
#include "test_stock_list_window.moc"
