// The workshop's list windows, on both engines: each opens with its heading
// and runs; the buttons wait for the first query; "瀏覽" fills the boxes by
// the rule; "調閱單據" opens the row's job; the account list prints its
// totals.

#include "frame/windows/color_grid.h"
#include "frame/windows/toolbar.h"
#include "service/windows/service_list_windows.h"
#include "service/windows/service_pickers.h"
#include "service/windows/vehicle_lookups.h"
#include "support/document_form_driver.h"
#include "support/fake_shell.h"
#include "support/pdf_text.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "service/service_list_fixture.h"

#include <QComboBox>
#include <QFileInfo>
#include <QSqlField>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;
namespace shop = orbel::test::workshop;

namespace {

// Each call wraps the conn::Main connection: shop::open fills it in init(), and every window
// context built below reads from it, so windows and fixture see the same rows.
Db db() { return Db(conn::Main); }

// Builds a one-field record holding only car_no, standing for the row a PickVehicle pick returns;
// the browse test shows the window takes the plate from this column.
QSqlRecord carRow(const QString &plate)
{
    QSqlRecord r;
    QSqlField f(QStringLiteral("car_no"), QMetaType(QMetaType::QString));
    f.setValue(plate);
    r.append(f);
    return r;
}

// Same as carRow but with item_name, standing for the row a PickService pick returns to the
// serlist1 item box.
QSqlRecord serviceRow(const QString &name)
{
    QSqlRecord r;
    QSqlField f(QStringLiteral("item_name"), QMetaType(QMetaType::QString));
    f.setValue(name);
    r.append(f);
    return r;
}

}  // namespace

// Each slot runs once per engine through initTestCase_data, and init() rebuilds the fixture, the
// drill log and the template folder before every slot, so no test sees another's state.
class TestServiceListWindows : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    test::FakeShell shell;
    // Rebuilt in each init() with every list's template; the PDFs printed by the tests are also
    // written here, so they vanish with it.
    std::unique_ptr<QTemporaryDir> folder;

    // Every window opens on company A with the fake shell, so opening a job is recorded in
    // shell.drills instead of opening a real window.
    WindowContext context(const ServiceListDescription &d)
    {
        WindowContext c = test::documentWindowContext(db(), d.windowName, QStringLiteral("M05"), QString(), folder->path());
        c.session.comp = shop::A;
        c.shell = &shell;
        return c;
    }

private slots:
    // Global data makes QTest repeat the whole test case for each engine addEngines adds.
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        ORBEL_OPEN_WINDOW_FIXTURE(f);
        // Cleared so openTheRowsJob compares against its own single drill, not ones left by
        // earlier slots.
        shell.drills.clear();
        QStringList templates;
        // The folder holds every list's template, so any window or printList call in any slot
        // finds its file.
        for (const ServiceListDescription &d : serviceListDescriptions()) templates << d.templateFile;
        folder = test::appFolderWith(templates);
        QVERIFY(folder);
        // Filled after the folder exists; it holds companies A and B with overlapping job numbers,
        // which the row counts below rely on.
        shop::open(db());
    }
    void cleanup() { f.close(); }

    void everyListOpensAndRuns_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("rows");
        // Company A's lines only: never B's of the same numbers.
        QTest::newRow("serlist1") << "serlist1" << 5;
        QTest::newRow("serlist2") << "serlist2" << 4;
        QTest::newRow("serlist3") << "serlist3" << 3;
        QTest::newRow("serlist5") << "serlist5" << 3;
        QTest::newRow("serlist6") << "serlist6" << 5;
        QTest::newRow("serlist10") << "serlist10" << 3;
    }

    void everyListOpensAndRuns()
    {
        QFETCH(QString, window);
        QFETCH(int, rows);
        const ServiceListDescription *d = serviceListDescription(window);
        QVERIFY(d);
        ListWindow w(context(*d), *d);
        QCOMPARE(w.titleLabel()->text(), d->title);
        // Nothing to print, open or export before the first query.
        QVERIFY(!w.toolbar()->printButton()->isEnabled());
        QVERIFY(!w.openButton()->isEnabled());
        QVERIFY(!w.excelButton()->isEnabled());
        QVERIFY(!w.csvButton()->isEnabled());
        // Its filters find the rows: the toolbar's search is off.
        QVERIFY(!w.toolbar()->searchEdit()->isEnabled());
        QVERIFY(!w.toolbar()->searchButton()->isEnabled());
        // The dates start blank-free at today; the fixture is older: no bound.
        w.edit(QStringLiteral("fromDate"))->clear();
        w.edit(QStringLiteral("toDate"))->clear();
        // The date boxes were cleared, so the query has no date bound; the expected count is
        // company A's lines only.
        QVERIFY(w.query());
        QCOMPARE(int(w.rows().size()), rows);
        QVERIFY(w.toolbar()->printButton()->isEnabled());
        QVERIFY(w.openButton()->isEnabled());
        QVERIFY(w.excelButton()->isEnabled());
        QVERIFY(f.messages.isEmpty());
        // Every column the grid names comes with the rows.
        for (const LookupColumn &c : d->columns) QVERIFY2(w.rows().front().indexOf(c.column) >= 0, qPrintable(c.column));
        // And the template takes them.
        const QString pdf = folder->filePath(window + QStringLiteral(".pdf"));
        // Printing through the window's own template checks that it accepts every column the query
        // returned.
        QVERIFY(w.printList(ReportTarget::Pdf, pdf));
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    void pickListsComeFromTheCompany()
    {
        // Company A's categories come after an empty first entry; company B's must not appear.
        ListWindow items(context(*serviceListDescription(QStringLiteral("serlist1"))), *serviceListDescription(QStringLiteral("serlist1")));
        QStringList cats;
        for (int i = 0; i < items.box(QStringLiteral("type"))->count(); ++i) cats << items.box(QStringLiteral("type"))->itemText(i);
        QCOMPARE(cats, (QStringList{QString(), QStringLiteral("保養"), QStringLiteral("板金")}));
        ListWindow progress(context(*serviceListDescription(QStringLiteral("serlist2"))), *serviceListDescription(QStringLiteral("serlist2")));
        QStringList states;
        for (int i = 0; i < progress.box(QStringLiteral("type"))->count(); ++i) states << progress.box(QStringLiteral("type"))->itemText(i);
        // The states are compared in this exact order, so a change in how the box is filled breaks
        // the test.
        QCOMPARE(states, (QStringList{QString(), QStringLiteral("待料"), QStringLiteral("進廠"), QStringLiteral("完工")}));
    }

    void browseFillsTheBoxesByTheRule()
    {
        const ServiceListDescription &profit = *serviceListDescription(QStringLiteral("serlist5"));
        ListWindow w(context(profit), profit);
        // The from-box's choice goes into both boxes, the to-box's into its own.
        f.dialogs.queue<PickVehicle>(carRow(QStringLiteral("ABC-123")));
        w.browseButton(QStringLiteral("plateFrom"))->click();
        QCOMPARE(w.edit(QStringLiteral("plateFrom"))->text(), QStringLiteral("ABC-123"));
        QCOMPARE(w.edit(QStringLiteral("plateTo"))->text(), QStringLiteral("ABC-123"));
        f.dialogs.queue<PickVehicle>(carRow(QStringLiteral("XYZ-789")));
        w.browseButton(QStringLiteral("plateTo"))->click();
        QCOMPARE(w.edit(QStringLiteral("plateFrom"))->text(), QStringLiteral("ABC-123"));
        QCOMPARE(w.edit(QStringLiteral("plateTo"))->text(), QStringLiteral("XYZ-789"));
        // Left without a choice: nothing changes.
        f.dialogs.queue<PickVehicle>(std::nullopt);
        w.browseButton(QStringLiteral("plateFrom"))->click();
        QCOMPARE(w.edit(QStringLiteral("plateFrom"))->text(), QStringLiteral("ABC-123"));
        // Only fromDate is cleared; toDate stays at today, which is later than the fixture, so the
        // plate range ABC-123 to XYZ-789 alone leaves 2 rows.
        w.edit(QStringLiteral("fromDate"))->clear();
        QVERIFY(w.query());
        QCOMPARE(int(w.rows().size()), 2);

        // The one item box: a pick means exactly that item, typing a lower bound.
        const ServiceListDescription &items = *serviceListDescription(QStringLiteral("serlist1"));
        ListWindow stats(context(items), items);
        f.dialogs.queue<PickService>(serviceRow(QStringLiteral("換機油")));
        stats.browseButton(QStringLiteral("serviceFrom"))->click();
        // The pick set both ends of the service range to the same name, so the query below returns
        // only that item's single row.
        ListFilter picked = stats.filter();
        QCOMPARE(picked.range(QStringLiteral("service")).from, QStringLiteral("換機油"));
        QCOMPARE(picked.range(QStringLiteral("service")).to, QStringLiteral("換機油"));
        stats.edit(QStringLiteral("fromDate"))->clear();
        QVERIFY(stats.query());
        QCOMPARE(int(stats.rows().size()), 1);
        // Typing into the box counts as an edit; the to bound is dropped, and setting the text
        // back to the same name leaves it as a lower bound only.
        QTest::keyClicks(stats.edit(QStringLiteral("serviceFrom")), QStringLiteral("x"));
        stats.edit(QStringLiteral("serviceFrom"))->setText(QStringLiteral("換機油"));
        QCOMPARE(stats.filter().range(QStringLiteral("service")).to, QString());
        QVERIFY(stats.query());
        // From 換機油 upwards: 換機油, 換機油濾芯, 烤漆, 煞車; not O'Brien.
        QCOMPARE(int(stats.rows().size()), 4);
    }

    void openTheRowsJob()
    {
        const ServiceListDescription &d = *serviceListDescription(QStringLiteral("serlist3"));
        ListWindow w(context(d), d);
        // With an empty list nothing happens.
        QVERIFY(!w.openCurrentDocument());
        w.edit(QStringLiteral("fromDate"))->clear();
        QVERIFY(w.query());
        // Row 1 is the grid's second row, whose job is R002, so the drill must name R002 and not
        // R001.
        w.grid()->setCurrentIndex(w.grid()->model()->index(1, 0));
        w.openButton()->click();
        // The fake shell logs one entry per open; exactly one proves a single click opens a single
        // job.
        QCOMPARE(shell.drills, QStringList{QStringLiteral("cservice|維修|R002")});
    }

    void accountTotalsPrinted()
    {
        // Skipped before any window opens, since only the PDF's text can show the totals.
        if (!test::hasPdfText()) QSKIP("pdftotext is not installed");
        const ServiceListDescription &d = *serviceListDescription(QStringLiteral("serlist3"));
        ListWindow w(context(d), d);
        // The month's bounds leave two of company A's jobs, R001 and R002, whose outstanding
        // amounts give the total checked below.
        w.edit(QStringLiteral("fromDate"))->setText(QStringLiteral("2025/03/01"));
        w.edit(QStringLiteral("toDate"))->setText(QStringLiteral("2025/03/31"));
        QVERIFY(w.query());
        QCOMPARE(int(w.rows().size()), 2);
        const QString pdf = folder->filePath(QStringLiteral("accounts.pdf"));
        // printList writes through the template in the app folder; the result is read back as text
        // to find the title, the total and both job numbers.
        QVERIFY(w.printList(ReportTarget::Pdf, pdf));
        const QString text = test::pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("維修帳款查詢")), qPrintable(text));
        // 10.5 + 11.5 outstanding, each to a whole number first, halves to even.
        QVERIFY2(text.contains(QStringLiteral("22")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("R001")) && text.contains(QStringLiteral("R002")), qPrintable(text));
    }
};

ORBEL_TEST_MAIN(TestServiceListWindows)
#include "test_service_list_windows.moc"
