// The maintenance-package window and the service pickers, driven as a user
// would, with the pickers it opens answered by the test.

#include "frame/windows/color_grid.h"
#include "frame/windows/toolbar.h"
#include "service/maintenance_packages.h"
#include "service/windows/maintenance_package_window.h"
#include "service/windows/service_pickers.h"
#include "service/windows/vehicle_lookups.h"
#include "masters/windows/product_pickers.h"
#include "shell/company_setup.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace orbel;

namespace {

const QString kComp = QStringLiteral("ACME");
// A name holding a single quote, a double quote, the LIKE wildcards % and _, a backslash and a
// character outside the Basic Multilingual Plane. Product, service and memo text must come back
// from the grids and the database exactly as stored.
const QString kHostile = QStringLiteral("O'Brien \"%_\\ 𠀋");

Db mainDb() { return Db(conn::Main); }

// Runs a query on the main database and returns its records. The tests queue these records as the
// answers of the pickers, so a picker's answer is whatever rows the query returns.
std::vector<QSqlRecord> rowsOf(const QString &sql, const QVariantList &values = {}) { return mainDb().rows(sql, values); }

void addProduct(const QString &no, const QString &name, double repairPrice)
{
    // item_p1 is always 1, and item_p2 takes the repair price. The window uses item_p2 as a part's
    // unit price: P1's 1234.5 appears as "1,234.50".
    mainDb().exec(QStringLiteral("insert into item (comp, item_no, item_name, item_p1, item_p2) values (?, ?, ?, 1, ?)"),
                  {kComp, no, name, repairPrice});
}

void addService(const QString &comp, const QString &code, const QString &cat, const QString &name, double repair,
                double maintenance, const QString &make = {}, const QString &model = {})
{
    // item_p is the repair price and item_p1 the maintenance price. The window shows item_p1 as a
    // service's amount: S1's 500.4 appears as "500". item_cost is always 10, and make and model
    // default to empty.
    mainDb().exec(QStringLiteral("insert into service_list (comp, car_serno, item_cat, item_name, item_p, item_p1, item_cost, "
                                 "car_brand, car_kind) values (?, ?, ?, ?, ?, ?, 10, ?, ?)"),
                  {comp, code, cat, name, repair, maintenance, make, model});
}

void addModel(const QString &make, const QString &model, const QString &sn)
{
    // The catalogue id is make and model joined, e.g. "TOYOTA" + "VIOS" gives "TOYOTAVIOS". The
    // rows are typed "carkind", which is what the window's model list draws on for a make.
    mainDb().exec(QStringLiteral("insert into catlog (cat_id, comp, cat_type, cat_name, car_brand, sn) values (?, ?, ?, ?, ?, ?)"),
                  {make + model, kComp, QStringLiteral("carkind"), model, make, sn});
}

// Reads a cell's display text, so numbers come back already formatted by the session's masks, not
// as raw values.
QString cell(ColorGrid *g, int row, int column) { return g->model()->index(row, column).data().toString(); }

// Clicks a lookup's row as a user does.
void clickRow(RecordLookup &d, int row)
{
    // Clicks the centre of the row's first cell. The lookup must be shown and laid out, or the
    // rectangle is empty and the click lands nowhere.
    const QRect r = d.grid()->visualRect(d.rows()->index(row, 0));
    QTest::mouseClick(d.grid()->viewport(), Qt::LeftButton, {}, r.center());
}

}  // namespace

class TestMaintenancePackageWindow : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // Each message box the window raises is recorded here in order, with its caption and text.
    QList<MessageBoxQuestion> &messages = f.messages;
    // The reply the fixture gives to yes/no questions. Setting it false makes delete and close
    // back out.
    bool &answer = f.answer;

    // Masks used by the expected texts: quantities get one decimal (2.25 becomes "2.3"), prices
    // two decimals with thousands separators (1234.5 becomes "1,234.50"), and amounts no decimals
    // (1800 becomes "1,800").
    WindowContext context(Rights r = test::kAllRights)
    {
        WindowContext c = test::adminContext(QStringLiteral("maintain_setup"), r);
        c.session.qtyFormat = QStringLiteral("0.0");
        c.session.qtyPattern = QStringLiteral("%.1f");
        c.session.priceFormat = QStringLiteral("#,##0.00");
        c.session.pricePattern = QStringLiteral("%.2f");
        c.session.amountFormat = QStringLiteral("#,##0");
        c.session.amountPattern = QStringLiteral("%.0f");
        return c;
    }

    QStringList texts(const QList<MessageBoxQuestion> &boxes)
    {
        QStringList out;
        for (const MessageBoxQuestion &m : boxes) out << m.text;
        return out;
    }

private slots:
    // Qt runs every test once for each global data row added here.
    void initTestCase_data() { test::addEngines(); }
    // Runs before each test. Three services belong to ACME, and X1 belongs to OTHER so the pickers
    // can be shown to list only the session's company. S3 alone carries a make and model.
    void init()
    {
        ORBEL_OPEN_WINDOW_FIXTURE(f);
        addProduct(QStringLiteral("P1"), QStringLiteral("機油"), 1234.5);
        addProduct(QStringLiteral("P2"), kHostile, 80.125);
        addService(kComp, QStringLiteral("S1"), QStringLiteral("保養"), QStringLiteral("換機油"), 600, 500.4);
        addService(kComp, QStringLiteral("S2"), QStringLiteral("保養"), QStringLiteral("檢查煞車"), 300, 250);
        addService(kComp, QStringLiteral("S3"), QStringLiteral("鈑金"), kHostile, 2000, 1800, QStringLiteral("TOYOTA"),
                   QStringLiteral("VIOS"));
        addService(QStringLiteral("OTHER"), QStringLiteral("X1"), QStringLiteral("別家類別"), QStringLiteral("別家項目"), 1, 1);
    }
    // Closes the fixture after each test, so the next test starts from freshly seeded data.
    void cleanup() { f.close(); }

    void packageSavedFoundAndDeleted()
    {
        MaintenancePackageWindow w(context());
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("定期保養"));
        QCOMPARE(w.titleLabel()->text(), QStringLiteral("定期保養設定"));
        QCOMPARE(w.pages()->tabText(0), QStringLiteral("更換料件"));
        QCOMPARE(w.pages()->tabText(1), QStringLiteral("維修項目"));
        // No package yet: the first one is begun at once, its code open.
        QCOMPARE(w.packages()->count(), 1);
        QVERIFY(w.packages()->isNew(0));
        QVERIFY(!w.codeEdit()->isReadOnly());
        QVERIFY(!w.findPackageButton()->isEnabled());
        TaskToolbar *bar = w.toolbar();
        QVERIFY(bar->postButton()->isEnabled());
        QVERIFY(bar->cancelButton()->isEnabled());
        QVERIFY(!bar->insertButton()->isEnabled());
        QVERIFY(!bar->deleteButton()->isEnabled());
        QVERIFY(!bar->printButton()->isEnabled());
        QVERIFY(!bar->searchButton()->isEnabled());
        QVERIFY(!bar->searchEdit()->isEnabled());

        // The code is typed key by key, as a user would, rather than set directly.
        QTest::keyClicks(w.codeEdit(), QStringLiteral("M1"));
        w.nameEdit()->setText(QStringLiteral("一萬公里保養"));
        w.memoEdit()->setText(kHostile);
        // Queues the answer for the next car-model request. The button below consumes it and fills
        // both the make and the model.
        f.dialogs.queue<PickCarModel>(CarModel{QStringLiteral("TOYOTA"), QStringLiteral("ALTIS")});
        w.chooseModelButton()->click();
        QCOMPARE(w.makeEdit()->text(), QStringLiteral("TOYOTA"));
        QCOMPARE(w.modelBox()->currentText(), QStringLiteral("ALTIS"));

        // Ordered by item_no, so grid row 0 is P1 and row 1 is P2.
        f.dialogs.queue<PickProducts>(rowsOf(QStringLiteral("select * from item where comp = ? order by item_no"), {kComp}));
        w.addPartsButton()->click();
        QCOMPARE(w.parts()->count(), 2);
        // Quantity 1, the repair price as the unit price, shown by the session's masks.
        QCOMPARE(cell(w.partGrid(), 0, 0), QStringLiteral("P1"));
        QCOMPARE(cell(w.partGrid(), 0, 2), QStringLiteral("1.0"));
        QCOMPARE(cell(w.partGrid(), 0, 3), QStringLiteral("1,234.50"));
        QCOMPARE(cell(w.partGrid(), 1, 1), kHostile);
        QCOMPARE(cell(w.partGrid(), 1, 3), QStringLiteral("80.13"));
        // A quantity typed is rounded by the quantity pattern.
        QVERIFY(w.partGrid()->model()->setData(w.partGrid()->model()->index(1, 2), QStringLiteral("2.25")));
        QCOMPARE(cell(w.partGrid(), 1, 2), QStringLiteral("2.3"));

        // Limited to ACME, so X1 is excluded and exactly three services are added.
        f.dialogs.queue<PickServiceItems>(rowsOf(QStringLiteral("select * from service_list where comp = ? order by car_serno"), {kComp}));
        w.addServicesButton()->click();
        // Adding services moves the tabs to the service page.
        QCOMPARE(w.pages()->currentIndex(), 1);
        QCOMPARE(w.services()->count(), 3);
        // The code, category and name of the service, its maintenance price as the amount.
        QCOMPARE(cell(w.serviceGrid(), 0, 0), QStringLiteral("S1"));
        QCOMPARE(cell(w.serviceGrid(), 0, 1), QStringLiteral("保養"));
        QCOMPARE(cell(w.serviceGrid(), 0, 3), QStringLiteral("500"));
        QCOMPARE(cell(w.serviceGrid(), 2, 2), kHostile);
        QCOMPARE(cell(w.serviceGrid(), 2, 3), QStringLiteral("1,800"));

        bar->postButton()->click();
        // No message at all means every save check passed.
        QCOMPARE(texts(messages), QStringList());
        const std::optional<MaintenancePackage> saved = readPackage(mainDb(), kComp, QStringLiteral("M1"));
        QVERIFY(saved);
        QCOMPARE(saved->name, QStringLiteral("一萬公里保養"));
        QCOMPARE(saved->brand, QStringLiteral("TOYOTA"));
        QCOMPARE(saved->kind, QStringLiteral("ALTIS"));
        QCOMPARE(saved->memo, kHostile);
        QCOMPARE(saved->parts.size(), size_t(2));
        QCOMPARE(saved->parts[0].price, 1234.5);
        QCOMPARE(saved->parts[1].quantity, std::optional<double>(2.3));
        // The stored price is the rounded 80.13, not the raw 80.125 from the item row.
        QCOMPARE(saved->parts[1].price, 80.13);
        QCOMPARE(saved->services.size(), size_t(3));
        QCOMPARE(saved->services[0].price, 500.0);
        QCOMPARE(saved->services[2].itemName, kHostile);
        // Browsing the saved package: its code closed, the lookup open.
        QVERIFY(!w.packages()->isNew(w.packages()->current()));
        QVERIFY(w.codeEdit()->isReadOnly());
        QVERIFY(w.findPackageButton()->isEnabled());
        QVERIFY(!bar->postButton()->isEnabled());
        QVERIFY(bar->insertButton()->isEnabled());
        QVERIFY(bar->deleteButton()->isEnabled());

        // A second package, of services only.
        bar->insertButton()->click();
        QCOMPARE(w.parts()->count(), 0);
        QTest::keyClicks(w.codeEdit(), QStringLiteral("M2"));
        w.nameEdit()->setText(QStringLiteral("煞車保養"));
        // There is no company filter here, but S2 exists only for ACME.
        f.dialogs.queue<PickServiceItems>(rowsOf(QStringLiteral("select * from service_list where car_serno = 'S2'")));
        w.addServicesButton()->click();
        bar->postButton()->click();
        QCOMPARE(texts(messages), QStringList());
        // After the save the window stays on the package it just saved, M2.
        QCOMPARE(w.packages()->text(QStringLiteral("main_no")), QStringLiteral("M2"));
        QCOMPARE(w.services()->count(), 1);

        // Picked again through "保養查詢": both pages come back.
        f.dialogs.queue<PickMaintenancePackage>(rowsOf(QStringLiteral("select * from maintain_m where main_no = 'M1'")).front());
        w.findPackageButton()->click();
        QCOMPARE(w.codeEdit()->text(), QStringLiteral("M1"));
        QCOMPARE(w.parts()->count(), 2);
        QCOMPARE(w.services()->count(), 3);
        QCOMPARE(cell(w.partGrid(), 1, 2), QStringLiteral("2.3"));

        // Deleting asks; No keeps it.
        answer = false;
        bar->deleteButton()->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].caption, QStringLiteral("刪除確認"));
        QCOMPARE(messages[0].text, QStringLiteral("確定要刪除嗎?"));
        QVERIFY(readPackage(mainDb(), kComp, QStringLiteral("M1")));
        answer = true;
        bar->deleteButton()->click();
        QCOMPARE(readPackage(mainDb(), kComp, QStringLiteral("M1")), std::nullopt);
        // Deleting the header also removes its lines from maintain_item.
        QCOMPARE(mainDb().scalar(QStringLiteral("select count(*) from maintain_item where main_no = 'M1'")).toInt(), 0);
        QCOMPARE(w.packages()->count(), 1);
        // The window moves to the remaining package, M2.
        QCOMPARE(w.codeEdit()->text(), QStringLiteral("M2"));
    }

    // Refusals come one at a time in this order: empty code, then empty name, then both pages
    // empty. Each refusal keeps the new package and what was typed into it.
    void refusedSavesKeepTheChanges()
    {
        MaintenancePackageWindow w(context());
        w.show();
        TaskToolbar *bar = w.toolbar();
        const QStringList expected{QStringLiteral("編號不可以為空!"), QStringLiteral("保養名稱不可以為空!"),
                                   QStringLiteral("維修及更換零件不可以均為空!")};
        bar->postButton()->click();
        QTest::keyClicks(w.codeEdit(), QStringLiteral("M1"));
        bar->postButton()->click();
        w.nameEdit()->setText(QStringLiteral("保養"));
        bar->postButton()->click();
        QCOMPARE(texts(messages), expected);
        // Every refusal uses the same caption.
        for (const MessageBoxQuestion &m : messages) QCOMPARE(m.caption, QStringLiteral("資料錯誤"));
        QVERIFY(w.packages()->isNew(0));
        QCOMPARE(w.codeEdit()->text(), QStringLiteral("M1"));

        // One part and a save; then the same code again.
        f.dialogs.queue<PickProducts>(rowsOf(QStringLiteral("select * from item where item_no = 'P1'")));
        w.addPartsButton()->click();
        // This save succeeds, so the message count stays at three.
        bar->postButton()->click();
        QCOMPARE(messages.size(), 3);
        bar->insertButton()->click();
        // Reusing M1 sets up the duplicate-code refusal below.
        QTest::keyClicks(w.codeEdit(), QStringLiteral("M1"));
        w.nameEdit()->setText(QStringLiteral("又一個"));
        f.dialogs.queue<PickProducts>(rowsOf(QStringLiteral("select * from item where item_no = 'P2'")));
        w.addPartsButton()->click();
        // The "..." of a number cell adds rows as "新增" does.
        f.dialogs.queue<PickProducts>(rowsOf(QStringLiteral("select * from item where item_no = 'P1'")));
        const QRect numberCell = w.partGrid()->visualRect(w.partGrid()->model()->index(0, 0));
        // A click 6 px inside the cell's right edge hits the cell's "..." button rather than the
        // cell's text.
        QTest::mouseClick(w.partGrid()->viewport(), Qt::LeftButton, {}, QPoint(numberCell.right() - 6, numberCell.center().y()));
        // Lets events posted by the click run before the row count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(w.parts()->count(), 2);
        // The page's "刪除" takes its current row.
        QCOMPARE(w.parts()->current(), 1);
        w.deletePartButton()->click();
        QCOMPARE(w.parts()->count(), 1);
        QCOMPARE(cell(w.partGrid(), 0, 0), QStringLiteral("P2"));
        bar->postButton()->click();
        QCOMPARE(messages.last().text, QStringLiteral("編號重覆!"));
        // The refused duplicate stays a new package and keeps its lines.
        QVERIFY(w.packages()->isNew(w.packages()->current()));
        QCOMPARE(w.parts()->count(), 1);

        // Cancel asks, then goes back to the saved package as the database has it.
        messages.clear();
        bar->cancelButton()->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(w.packages()->count(), 1);
        QCOMPARE(w.codeEdit()->text(), QStringLiteral("M1"));
        QCOMPARE(w.nameEdit()->text(), QStringLiteral("保養"));
        QCOMPARE(cell(w.partGrid(), 0, 0), QStringLiteral("P1"));

        // Changes to a saved package are dropped by cancel too: its pages are read again.
        w.deletePartButton()->click();
        QCOMPARE(w.parts()->count(), 0);
        QVERIFY(bar->postButton()->isEnabled());
        QVERIFY(!w.findPackageButton()->isEnabled());
        bar->cancelButton()->click();
        QCOMPARE(w.parts()->count(), 1);
        QVERIFY(!bar->postButton()->isEnabled());
        // The database still holds the one part, so cancel reloads the saved lines rather than
        // saving the edit.
        QCOMPARE(readPackage(mainDb(), kComp, QStringLiteral("M1"))->parts.size(), size_t(1));
    }

    // Models are offered only for a chosen make. The list starts with an empty entry, and choosing
    // a model writes it into the package's main_kind.
    void modelListNeedsAMake()
    {
        addModel(QStringLiteral("TOYOTA"), QStringLiteral("VIOS"), QStringLiteral("002"));
        addModel(QStringLiteral("TOYOTA"), QStringLiteral("ALTIS"), QStringLiteral("001"));
        MaintenancePackageWindow w(context());
        w.show();
        // Without a make, offerModels returns false, shows a message, and leaves the list empty.
        QVERIFY(!w.offerModels());
        QCOMPARE(texts(messages), QStringList{QStringLiteral("請先選擇汽車廠牌！")});
        QCOMPARE(w.modelBox()->count(), 0);
        f.dialogs.queue<PickCarModel>(CarModel{QStringLiteral("TOYOTA"), QStringLiteral("VIOS")});
        w.chooseModelButton()->click();
        QVERIFY(w.offerModels());
        QStringList offered;
        for (int i = 0; i < w.modelBox()->count(); ++i) offered << w.modelBox()->itemText(i);
        QCOMPARE(offered, (QStringList{QString(), QStringLiteral("ALTIS"), QStringLiteral("VIOS")}));
        QCOMPARE(w.packages()->text(QStringLiteral("main_kind")), QStringLiteral("VIOS"));
        // Choosing index 1 of the list writes ALTIS into the package.
        w.modelBox()->setCurrentIndex(1);
        QCOMPARE(w.packages()->text(QStringLiteral("main_kind")), QStringLiteral("ALTIS"));
    }

    void leavingWithChangesAsks()
    {
        // Created on the heap with delete-on-close, so a close that goes through destroys the
        // window. The QPointer turns null once that happens.
        auto *w = new MaintenancePackageWindow(context());
        w->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<MaintenancePackageWindow> alive(w);
        w->show();
        answer = false;
        // With "No", the close is refused and the window stays visible.
        w->close();
        QCOMPARE(texts(messages), QStringList{QStringLiteral("確定要離開嗎?")});
        QVERIFY(alive && alive->isVisible());
        answer = true;
        w->close();
        // Processes the deferred delete that delete-on-close posts, so the QPointer can be
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
    }

    // The lookup opens with no rows, and "全部選取" is disabled until a search fills the list.
    void serviceItemLookupMarksAndRefusesNothing()
    {
        Session s = context().session;
        ServiceItemLookup d(mainDb(), s);
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("維修項目查詢"));
        QCOMPARE(d.rowCount(), 0);
        QVERIFY(!d.selectAllButton()->isEnabled());
        QCOMPARE(d.takeButton()->text(), QStringLiteral("選取後離開"));
        QCOMPARE(d.leaveButton()->text(), QStringLiteral("離開"));

        // By category: the company's services of it.
        d.fieldBox()->setCurrentIndex(d.fieldBox()->findText(QStringLiteral("維修類別")));
        d.searchEdit()->setText(QStringLiteral("保養"));
        d.searchButton()->click();
        // Only ACME's two "保養" services are found; OTHER's rows are never listed.
        QCOMPARE(d.rowCount(), 2);
        QVERIFY(d.selectAllButton()->isEnabled());

        // Nothing marked: it says so and stays open.
        d.takeButton()->click();
        QCOMPARE(texts(messages), QStringList{QStringLiteral("請先選取維修項目!")});
        QVERIFY(d.isVisible());
        // A click marks a row, a click on a marked row unmarks it.
        clickRow(d, 1);
        QVERIFY(d.isMarked(1));
        clickRow(d, 0);
        clickRow(d, 1);
        QVERIFY(!d.isMarked(1));
        QVERIFY(d.isMarked(0));
        d.takeButton()->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(columnValues(d.chosenRecords(), QStringLiteral("car_serno")), QStringList{QStringLiteral("S1")});

        // The wildcards of a text are plain characters; "全部選取" marks the list.
        ServiceItemLookup all(mainDb(), s);
        all.show();
        all.fieldBox()->setCurrentIndex(all.fieldBox()->findText(QStringLiteral("維修項目")));
        // The search text is %, _ and a backslash. Only S3, whose name holds them literally,
        // matches; if the wildcards were live, all three services would match.
        all.searchEdit()->setText(QStringLiteral("%_\\"));
        all.searchButton()->click();
        QCOMPARE(all.rowCount(), 1);
        // Field index 0 with empty text lists all of ACME's services: three, not four.
        all.fieldBox()->setCurrentIndex(0);
        all.searchEdit()->clear();
        all.searchButton()->click();
        QCOMPARE(all.rowCount(), 3);  // the company's own only
        all.selectAllButton()->click();
        all.takeButton()->click();
        QCOMPARE(columnValues(all.chosenRecords(), QStringLiteral("car_serno")),
                 (QStringList{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")}));

        // "離開" hands back nothing, whatever was marked.
        ServiceItemLookup leave(mainDb(), s);
        leave.show();
        leave.searchButton()->click();
        leave.selectAllButton()->click();
        // Leaving discards the marks, so chosenRecords is empty even after everything was marked.
        leave.leaveButton()->click();
        QVERIFY(!leave.isVisible());
        QCOMPARE(leave.chosenRecords().size(), size_t(0));
    }

    // The multi-service picker opens already filled with the company's services. It filters by a
    // category list and returns marked rows in list order.
    void servicePickersListTheCompany()
    {
        Session s = context().session;
        ServicePicker d(mainDb(), s);
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("選取服務"));
        // Opens on the company's whole list, by category; "全部選取" ready.
        QCOMPARE(d.rowCount(), 3);
        // The rows come sorted by category, so a "保養" row comes first.
        QCOMPARE(text(d.record(0), QStringLiteral("item_cat")), QStringLiteral("保養"));
        QVERIFY(d.selectAllButton()->isEnabled());
        QStringList categories;
        for (int i = 0; i < d.categoryBox()->count(); ++i) categories << d.categoryBox()->itemText(i);
        // The category list starts with an empty entry and holds only ACME's distinct categories;
        // "別家類別" is absent.
        QCOMPARE(categories, (QStringList{QString(), QStringLiteral("保養"), QStringLiteral("鈑金")}));
        d.categoryBox()->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, and the picker filters on activated. The signal
        // is therefore emitted by hand, as a user's choice would emit it.
        emit d.categoryBox()->activated(2);
        QCOMPARE(d.rowCount(), 1);
        d.categoryBox()->setCurrentIndex(0);
        emit d.categoryBox()->activated(0);
        QCOMPARE(d.rowCount(), 3);
        // Rows 0 and 2 are S1 and S3, and they come back in that order.
        clickRow(d, 0);
        clickRow(d, 2);
        d.takeButton()->click();
        QCOMPARE(columnValues(d.chosenRecords(), QStringLiteral("car_serno")),
                 (QStringList{QStringLiteral("S1"), QStringLiteral("S3")}));

        // "離開" after marking everything: nothing chosen.
        ServicePicker none(mainDb(), s);
        none.show();
        none.selectAllButton()->click();
        none.leaveButton()->click();
        QVERIFY(none.chosenRecords().empty());

        // One service: the current row; an empty list chooses nothing.
        SingleServicePicker one(mainDb(), s);
        one.show();
        QCOMPARE(one.rowCount(), 3);
        one.grid()->setCurrentIndex(one.rows()->index(1, 0));
        one.takeButton()->click();
        QVERIFY(one.chosenRecord());
        QCOMPARE(text(*one.chosenRecord(), QStringLiteral("car_serno")), QStringLiteral("S2"));
        SingleServicePicker empty(mainDb(), s);
        empty.show();
        empty.searchEdit()->setText(QStringLiteral("沒有這種服務"));
        empty.searchButton()->click();
        QCOMPARE(empty.rowCount(), 0);
        // With no rows, taking closes the picker as Rejected and returns no record.
        empty.takeButton()->click();
        QVERIFY(!empty.isVisible());
        QCOMPARE(empty.result(), int(QDialog::Rejected));
        QVERIFY(!empty.chosenRecord());
    }
};

ORBEL_TEST_MAIN(TestMaintenancePackageWindow)
#include "test_maintenance_package_window.moc"
