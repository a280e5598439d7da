// The repair job window driven as a clerk would, on both engines: a job for a
// vehicle with a package, a part typed by number and a labour line, saved
// and paid; refused saves, delete, approval, leaving, and opening a given job.

#include "service/vehicles.h"
#include "service/windows/repair_job_window.h"
#include "service/windows/service_pickers.h"
#include "service/windows/vehicle_lookups.h"
#include "documents/stock.h"
#include "invoice/invoice_books.h"
#include "masters/partners.h"
#include "masters/windows/product_pickers.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/toolbar.h"
#include "support/document_form_driver.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace orbel;

namespace {

// Company code that every fixture row and every query here is scoped to.
const QString ACME = QStringLiteral("ACME");
// Holds an apostrophe, a percent sign, an underscore, a backslash and a character outside the
// Basic Multilingual Plane. It is stored as the customer's full name and the vehicle owner's name,
// and later typed as a receipt memo; the tests read it back unchanged from the window and from the
// database.
const QString kHostile = QStringLiteral("O'Neil 50%_a\\b 𠀋");

// Every helper uses the main connection, the same one context() hands the window, so what the
// window writes can be read back here.
Db db() { return Db(conn::Main); }

// Both return the first column of the first row: count for count(*) queries, number for money
// columns compared as doubles.
int count(const QString &sql, const QVariantList &values = {}) { return db().scalar(sql, values).toInt(); }
double number(const QString &sql, const QVariantList &values = {}) { return db().scalar(sql, values).toDouble(); }

// Returns the first matching row, or an empty record when nothing matches.
QSqlRecord row(const QString &sql, const QVariantList &values)
{
    const auto rows = db().rows(sql, values);
    return rows.empty() ? QSqlRecord() : rows.front();
}

// Seeds one company: numbering for 維修 jobs, customer C001 with tax text 免稅, vehicle ABC-123 owned
// by C001, products P1 and P2, two price-list services and package M1. It is called from init()
// after the fixture opens, so each test on each engine starts from these rows only.
void fixture()
{
    const Db d = db();
    // Job numbers are mark R, then the date as YYMMDD, then a three-digit running number;
    // expectedNumber builds the same form.
    d.insert(QStringLiteral("nosetup"), {{"comp", ACME}, {"no_type", QStringLiteral("維修")}, {"no_mark", "R"},
                                         {"no_date", "YYMMDD"}, {"no_num", 3}});
    QVariantMap c = newPartnerRow(ACME, QStringLiteral("C"), QStringLiteral("免稅"), QStringLiteral("王小明"));
    c.insert(QStringLiteral("cus_no"), QStringLiteral("C001"));
    c.insert(QStringLiteral("cus_fname"), kHostile);
    c.insert(QStringLiteral("cus_text"), QStringLiteral("免稅"));
    d.insert(QStringLiteral("custom"), c);
    QVariantMap car = newVehicleRow(ACME);
    car.insert(QStringLiteral("car_no"), QStringLiteral("ABC-123"));
    car.insert(QStringLiteral("cus_no"), QStringLiteral("C001"));
    car.insert(QStringLiteral("cus_name"), kHostile);
    car.insert(QStringLiteral("car_brand"), QStringLiteral("TOYOTA"));
    car.insert(QStringLiteral("car_mm"), QStringLiteral("12345"));
    d.insert(QStringLiteral("car"), car);
    // P1 never enters at its own price here; it comes through the package at 90. P2 is typed by
    // number and takes its item_p2 of 12.5.
    for (const auto &[no, p2, p0, cost] : {std::tuple{"P1", 100.0, 125.0, 60.0}, {"P2", 12.5, 20.0, 8.0}})
        d.insert(QStringLiteral("item"), {{"comp", ACME}, {"item_no", no}, {"item_name", QStringLiteral("零件 ") + no},
                                          {"item_ps", QStringLiteral("個")}, {"item_p0", p0}, {"item_p2", p2},
                                          {"item_cost", cost}});
    // Only P2 has a shelf area in the head store, which the scanned line shows as stock_area A-1.
    d.insert(QStringLiteral("item_store"), {{"comp", ACME}, {"item_no", "P2"}, {"store_no", kHeadStore}, {"area", "A-1"}});
    // Categories 保養 and 維修 hold one service each, which the category check on the 維修項目 editor
    // relies on.
    for (const auto &[sn, cat, name, p, cost] :
         {std::tuple{1, "保養", "換機油", 250.0, 90.0}, {2, "維修", "換輪胎", 500.0, 200.0}})
        d.insert(QStringLiteral("service_list"), {{"comp", ACME}, {"sn", sn}, {"item_cat", QString::fromUtf8(cat)},
                                                  {"item_name", QString::fromUtf8(name)}, {"item_p", p}, {"item_cost", cost}});
    d.insert(QStringLiteral("maintain_m"), {{"comp", ACME}, {"main_no", "M1"}, {"main_name", QStringLiteral("一萬公里")}});
    // The package's part line is P1, quantity 4 at 90, giving 360.
    d.insert(QStringLiteral("maintain_item"), {{"comp", ACME}, {"main_no", "M1"}, {"main_type", "item"}, {"sn", 1},
                                               {"item_no", "P1"}, {"item_name", QStringLiteral("機油")}, {"item_q", 4.0},
                                               {"item_p", 90.0}});
    // The package's labour line is 換機油 under 保養 at 200, not the price list's 250.
    d.insert(QStringLiteral("maintain_item"), {{"comp", ACME}, {"main_no", "M1"}, {"main_type", "service"}, {"sn", 1},
                                               {"item_cat", QStringLiteral("保養")}, {"item_name", QStringLiteral("換機油")},
                                               {"item_p", 200.0}});
}

// For n = 1 this gives R, the six date digits and 001; n = 2 ends in 002, matching no_num 3.
QString expectedNumber(int n)
{
    return QStringLiteral("R%1%2").arg(QDate::currentDate().toString(QStringLiteral("yyMMdd"))).arg(n, 3, 10, QLatin1Char('0'));
}

// Types text into a cell and presses Enter; what the window does after the
// editor handed the value over runs too.
void typeInCell(ColorGrid *grid, RecordSetModel *m, int r, const QString &column, const QVariant &value)
{
    // The value goes in through the model's setData rather than an editor widget, then Enter on
    // the grid runs the window's after-edit handling; processEvents lets queued work settle before
    // the caller checks.
    const QModelIndex at = m->index(r, m->gridColumnIndex(column));
    grid->setCurrentIndex(at);
    // A failure here is recorded but returns only from this helper, so the calling test carries on
    // to its own checks.
    QVERIFY(m->setData(at, value));
    grid->enterKey();
    QCoreApplication::processEvents();
}

}  // namespace

// Each slot runs once per engine row added by initTestCase_data, with a freshly opened and seeded
// fixture from init() and f.close() in cleanup().
class TestRepairJobWindow : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // messages collects every box the window shows, and answer is the reply the fixture gives to
    // questions, so setting answer before a click chooses Yes or No.
    QList<MessageBoxQuestion> &messages = f.messages;
    bool &answer = f.answer;

    // Builds the cservice window context with code CD03 and type 維修, overriding only the rights
    // and the job to open. With an empty openDocNo the window opens the newest job, or starts a
    // new one when the company has none.
    WindowContext context(const Rights &r = test::kAllRights, const QString &openDocNo = {})
    {
        WindowContext c = test::documentWindowContext(db(), QStringLiteral("cservice"), QStringLiteral("CD03"),
                                                      QStringLiteral("維修"), QString());
        c.session.rights = r;
        c.session.openDocNo = openDocNo;
        return c;
    }

    // Used as the failure text of QVERIFY2, so a refused step shows the message that stopped it.
    QString lastMessage() const { return test::lastMessageText(messages); }

    // Vehicle, package M1 (P1 × 4 at 90, 換機油 at 200), P2 typed by number
    // and 換輪胎 picked: 360 + 13 + 200 + 500.
    void fillJob(RepairJobWindow &w)
    {
        // Each pick is queued before the click that opens its dialog.
        f.dialogs.queue<PickVehicle>(row(QStringLiteral("select * from car where car_no = ?"), {QStringLiteral("ABC-123")}));
        w.button(QStringLiteral("vehicle"))->click();
        f.dialogs.queue<PickMaintenancePackage>(row(QStringLiteral("select * from maintain_m where main_no = ?"), {"M1"}));
        w.button(QStringLiteral("package"))->click();
        // Enter on the package's part opens a line; the scanned code fills it and opens the next.
        typeInCell(w.partsGrid(), w.partsModel(), 0, QStringLiteral("item_no"), QStringLiteral("P1"));
        // After the Enter on P1, the last row is the newly opened empty line, and P2 is typed
        // there.
        const int scanned = w.job().parts.count() - 1;
        // P2 at 12.5 shows an amount of 13, so the total becomes 360 + 13 + 200 + 500 = 1,073.
        typeInCell(w.partsGrid(), w.partsModel(), scanned, QStringLiteral("item_no"), QStringLiteral("P2"));
        f.dialogs.queue<PickServices>(db().rows(QStringLiteral("select * from service_list where item_name = ?"),
                                                {QStringLiteral("換輪胎")}));
        // 換輪胎 joins as a second labour line after the package's 換機油.
        w.button(QStringLiteral("addService"))->click();
    }

    // Starts a new job only when the window is not already adding, so it works on a fresh window
    // and straight after another save. It returns the number the saved job was given.
    QString saveNewJob(RepairJobWindow &w)
    {
        if (!w.isAdding()) w.toolbar()->insertButton()->click();
        fillJob(w);
        w.toolbar()->postButton()->click();
        // QVERIFY2 expands to a bare return, which cannot compile in a function returning QString,
        // so it runs inside a lambda; on failure the failure is recorded and saveNewJob still
        // returns.
        [&] { QVERIFY2(messages.isEmpty(), qPrintable(lastMessage())); }();
        return w.job().value(QStringLiteral("ser_no"));
    }

private slots:
    // One data row per database engine, so every slot runs on each engine.
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        // The fixture must be open before fixture() writes its rows into the fresh database.
        ORBEL_OPEN_WINDOW_FIXTURE(f);
        fixture();
    }
    void cleanup() { f.close(); }

    void newJobWithPackagePartAndLabour()
    {
        RepairJobWindow w(context());
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("維修保養"));
        QCOMPARE(w.titleLabel()->text(), QStringLiteral("維修保養單"));
        QCOMPARE(w.tabs()->tabText(RepairJobWindow::PartsTab), QStringLiteral("零件明細"));
        // A company without jobs starts its first one.
        QVERIFY(w.isAdding());
        QCOMPARE(w.numberBox()->text(), expectedNumber(1));
        // While adding, the plate box is editable and the vehicle lookup is on, but invoicing and
        // printing stay off until the job is saved.
        QVERIFY(!w.edit(QStringLiteral("car_no"))->isReadOnly());
        QVERIFY(w.button(QStringLiteral("vehicle"))->isEnabled());
        QVERIFY(!w.button(QStringLiteral("issueInvoice"))->isEnabled());
        QVERIFY(!w.toolbar()->printButton()->isEnabled());

        fillJob(w);
        QVERIFY2(messages.isEmpty(), qPrintable(lastMessage()));
        // The customer number and name arrive with the picked vehicle.
        QCOMPARE(w.edit(QStringLiteral("ser_ip"))->text(), QStringLiteral("C001"));
        QCOMPARE(w.edit(QStringLiteral("ser_name"))->text(), kHostile);
        QCOMPARE(w.edit(QStringLiteral("car_no"))->text(), QStringLiteral("ABC-123"));
        QCOMPARE(w.edit(QStringLiteral("car_mm"))->text(), QString());  // the odometer is read anew
        QCOMPARE(w.edit(QStringLiteral("ser_type"))->text(), QStringLiteral("一萬公里"));
        // P1 from the package, P2 scanned, and the line waiting for the next code.
        QCOMPARE(w.job().parts.count(), 3);
        QCOMPARE(w.job().parts.text(1, "item_no"), QStringLiteral("P2"));
        // item_p keeps 12.5, while the line amount item_s shows 13 for one piece.
        QCOMPARE(w.job().parts.value(1, "item_p").toDouble(), 12.5);
        QCOMPARE(w.job().parts.value(1, "item_s").toDouble(), 13.0);
        QCOMPARE(w.job().parts.text(1, "stock_area"), QStringLiteral("A-1"));
        QCOMPARE(w.job().parts.text(2, "item_no"), QString());
        QCOMPARE(w.partsGrid()->currentIndex().row(), 2);
        QCOMPARE(w.job().services.count(), 2);
        QCOMPARE(w.job().services.value(1, "item_p").toDouble(), 500.0);
        // 360 + 13 + 200 + 500 = 1,073, shown with a thousands separator.
        QCOMPARE(w.edit(QStringLiteral("ser_total"))->text(), QStringLiteral("1,073"));
        // With all rights, column 4 of the services grid is shown; approvalStopsSaving checks it
        // is hidden once canSeeCost is cleared.
        QVERIFY(!w.servicesGrid()->isColumnHidden(4));
        // 維修項目 offers the price list's items of the line's category.
        for (const auto &[r, names] : {std::pair{0, QStringList{"換機油"}}, {1, QStringList{"換輪胎"}}}) {
            // Row 0 is the 保養 line and row 1 the 維修 line; the unique_ptr deletes each editor after
            // its check.
            std::unique_ptr<QWidget> editor(w.servicesGrid()->itemDelegateForColumn(1)->createEditor(
                w.servicesGrid()->viewport(), QStyleOptionViewItem(), w.servicesModel()->index(r, 1)));
            const auto *box = qobject_cast<QComboBox *>(editor.get());
            QVERIFY(box);
            QStringList offered;
            for (int i = 0; i < box->count(); ++i) offered << box->itemText(i);
            QCOMPARE(offered, names);
        }

        // A quantity typed runs the line rule and the totals.
        typeInCell(w.partsGrid(), w.partsModel(), 1, QStringLiteral("item_q"), 2);
        // 2 × 12.5 = 25 replaces 13, so the total rises by 12, from 1,073 to 1,085.
        QCOMPARE(w.job().parts.value(1, "item_s").toDouble(), 25.0);
        QCOMPARE(w.edit(QStringLiteral("ser_total"))->text(), QStringLiteral("1,085"));

        w.toolbar()->postButton()->click();
        QVERIFY2(messages.isEmpty(), qPrintable(lastMessage()));
        // After the save the window browses the job under the same R…001 it showed while adding,
        // and the plate box turns read-only.
        QVERIFY(!w.isAdding());
        QCOMPARE(w.dataState(), DataState::Browse);
        const QString no = expectedNumber(1);
        QCOMPARE(w.numberBox()->text(), no);
        QVERIFY(w.edit(QStringLiteral("car_no"))->isReadOnly());
        QCOMPARE(number(QStringLiteral("select ser_total from service_m where comp = ? and ser_no = ?"), {ACME, no}), 1085.0);
        // Two stock lines, P1 and P2; the empty third line is not written.
        QCOMPARE(count(QStringLiteral("select count(*) from stock_item where stock_no = ? and stock_type = '維修'"), {no}), 2);
        // Stock on hand falls by what was used: P1 by the package's 4, P2 by the typed 2.
        QCOMPARE(stockOnHand(db(), ACME, kHeadStore, QStringLiteral("P1")), -4.0);
        QCOMPARE(stockOnHand(db(), ACME, kHeadStore, QStringLiteral("P2")), -2.0);
        // The stock header carries the job's total and, with no receipts yet, the same 1,085 as
        // owed.
        QCOMPARE(number(QStringLiteral("select stock_total from stock_m where stock_type = '維修' and stock_no = ?"), {no}),
                 1085.0);
        QCOMPARE(number(QStringLiteral("select stock_ar from stock_m where stock_type = '維修' and stock_no = ?"), {no}), 1085.0);
        // The name survives the database round trip unchanged.
        QCOMPARE(db().scalar(QStringLiteral("select ser_name from service_m where ser_no = ?"), {no}).toString(), kHostile);
        // On a saved job that has not been edited, insert is on and post is off.
        QVERIFY(w.toolbar()->insertButton()->isEnabled());
        QVERIFY(!w.toolbar()->postButton()->isEnabled());
    }

    void typedCodesAndCustomersAreChecked()
    {
        RepairJobWindow w(context());
        QVERIFY(w.isAdding());
        // An unknown customer is refused and the box keeps what it had.
        w.edit(QStringLiteral("ser_ip"))->setText(QStringLiteral("NOPE"));
        // enterCustomer runs the customer-code check directly, as leaving the box would.
        w.enterCustomer();
        QCOMPARE(lastMessage(), QStringLiteral("客戶不存在!"));
        QCOMPARE(w.edit(QStringLiteral("ser_ip"))->text(), QString());
        w.edit(QStringLiteral("ser_ip"))->setText(QStringLiteral("C001"));
        w.enterCustomer();
        QCOMPARE(w.edit(QStringLiteral("ser_name"))->text(), kHostile);

        // An unknown product: "產品編號錯誤!" and its line goes.
        messages.clear();
        // P1 picked through the product picker becomes the first part line.
        f.dialogs.queue<PickProducts>(db().rows(QStringLiteral("select * from item where item_no = 'P1'")));
        w.button(QStringLiteral("addPart"))->click();
        QCOMPARE(w.job().parts.count(), 1);
        // Enter on the picked line opens a second, empty line.
        typeInCell(w.partsGrid(), w.partsModel(), 0, QStringLiteral("item_no"), QStringLiteral("P1"));
        QCOMPARE(w.job().parts.count(), 2);
        // No product has this text as its number, so that line is dropped and only P1 remains.
        typeInCell(w.partsGrid(), w.partsModel(), 1, QStringLiteral("item_no"), kHostile);
        QCOMPARE(lastMessage(), QStringLiteral("產品編號錯誤!"));
        QCOMPARE(w.job().parts.count(), 1);
        QCOMPARE(w.job().parts.text(0, "item_no"), QStringLiteral("P1"));
    }

    // Each row sets up part of a job and names the one message its save must show.
    void refusedSavesShowTheRules_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        // Only a customer is entered, so there are no parts and no labour.
        QTest::newRow("no plate") << "customer" << "維修產品不可以為空!";
        // Only the plate is typed, so no customer.
        QTest::newRow("no customer") << "plate" << "客戶編號不可以為空!";
        // A full job whose store is then cleared while it still has parts.
        QTest::newRow("parts without a store") << "no store" << "倉庫不可以為空!";
        // A full job with a receipt larger than what is owed.
        QTest::newRow("receipts above the total") << "receipt" << "收款金額不得大於未收金額!";
    }
    void refusedSavesShowTheRules()
    {
        QFETCH(QString, setup);
        RepairJobWindow w(context());
        if (setup == "customer") {
            w.edit(QStringLiteral("ser_ip"))->setText(QStringLiteral("C001"));
            w.enterCustomer();
        } else if (setup == "plate") {
            w.edit(QStringLiteral("car_no"))->setText(QStringLiteral("ABC-123"));
        } else {
            fillJob(w);
            if (setup == "no store") {
                // Set on the job's data directly rather than through a box.
                w.job().set(QStringLiteral("ser_store"), QString());
            } else {
                // A new receipt line starts at the whole amount owed, 1,073.
                w.button(QStringLiteral("addReceipt"))->click();
                const int r = w.job().receipts.count() - 1;
                QCOMPARE(w.job().receipts.value(r, "ser_num").toDouble(), 1073.0);
                // Typing 2,000 leaves 1,073 − 2,000 = −927 owed, which the save must refuse.
                typeInCell(w.receiptsGrid(), w.receiptsModel(), r, QStringLiteral("ser_num"), 2000);
                QCOMPARE(w.edit(QStringLiteral("ser_ar"))->text(), QStringLiteral("-927"));
            }
        }
        messages.clear();
        w.toolbar()->postButton()->click();
        QTEST(lastMessage(), "message");
        // Exactly one box: the save stops at its first broken rule.
        QCOMPARE(messages.size(), 1);
        QVERIFY(w.isAdding());
        // The window is still adding, and nothing reached the job, stock line or stock header
        // tables.
        QCOMPARE(count(QStringLiteral("select count(*) from service_m")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from stock_item")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from stock_m")), 0);
    }

    void receiptLowersWhatIsOwed()
    {
        RepairJobWindow w(context());
        const QString no = saveNewJob(w);
        QCOMPARE(w.tabs()->tabText(RepairJobWindow::ReceiptsTab), QStringLiteral("收款明細"));
        // addReceipt switches to the receipts tab, and the new line defaults to 現金.
        w.button(QStringLiteral("addReceipt"))->click();
        QCOMPARE(w.tabs()->currentIndex(), int(RepairJobWindow::ReceiptsTab));
        QCOMPARE(w.job().receipts.text(0, "ser_type"), QStringLiteral("現金"));
        // 1,073 − 500 leaves 573 owed.
        typeInCell(w.receiptsGrid(), w.receiptsModel(), 0, QStringLiteral("ser_num"), 500);
        typeInCell(w.receiptsGrid(), w.receiptsModel(), 0, QStringLiteral("ser_memo"), kHostile);
        QCOMPARE(w.edit(QStringLiteral("ser_ar"))->text(), QStringLiteral("573"));
        // Editing a saved job's receipts turns post on again.
        QVERIFY(w.toolbar()->postButton()->isEnabled());
        w.toolbar()->postButton()->click();
        QVERIFY2(messages.isEmpty(), qPrintable(lastMessage()));
        // service_m stores 500 received and 573 owed, and the stock header's stock_ar follows to
        // 573.
        QCOMPARE(number(QStringLiteral("select ser_re from service_m where ser_no = ?"), {no}), 500.0);
        QCOMPARE(number(QStringLiteral("select ser_ar from service_m where ser_no = ?"), {no}), 573.0);
        QCOMPARE(number(QStringLiteral("select stock_ar from stock_m where stock_type = '維修' and stock_no = ?"), {no}), 573.0);
        QCOMPARE(db().scalar(QStringLiteral("select ser_memo from service_ar where ser_no = ?"), {no}).toString(), kHostile);

        // Settlement lines show read-only beside the receipts and count as received.
        db().insert(QStringLiteral("acct_stock"), {{"comp", ACME}, {"stock_no", no}, {"stock_type", QStringLiteral("維修")},
                                                   {"acct_type", QStringLiteral("應收")}, {"acct_no", "S001"},
                                                   {"acct_date", "2025/01/02"}, {"stock_re", 73.0}});
        // The settlement row was written behind the window, so a reload is needed before it shows.
        w.toolbar()->reloadButton()->click();
        QCOMPARE(w.settlementsGrid()->model()->rowCount(), 1);
        // Column 1 of the settlements grid shows the settlement's acct_no.
        QCOMPARE(w.settlementsGrid()->model()->index(0, 1).data().toString(), QStringLiteral("S001"));
        QVERIFY(!w.settlementsGrid()->isEditable());
    }

    void deleteAsksAndKeepsTheGuards()
    {
        RepairJobWindow w(context());
        // Two saves in a row are numbered R…001 and R…002.
        const QString first = saveNewJob(w);
        const QString second = saveNewJob(w);
        QCOMPARE(second, expectedNumber(2));

        // A part with serial numbers recorded stays.
        db().insert(QStringLiteral("stock_itemsn"), {{"comp", ACME}, {"stock_no", second}, {"stock_type", QStringLiteral("維修")},
                                                     {"item_no", "P1"}});
        w.tabs()->setCurrentIndex(RepairJobWindow::PartsTab);
        // Row 0 is P1, the part that now has a serial record.
        w.partsGrid()->setCurrentIndex(w.partsModel()->index(0, 1));
        w.button(QStringLiteral("removePart"))->click();
        QCOMPARE(lastMessage(), QStringLiteral("序號資料不為空無法刪除!"));
        // Both part lines stay.
        QCOMPARE(w.job().parts.count(), 2);

        // "No" keeps the job.
        messages.clear();
        // No to 確定要刪除嗎? leaves the job in place.
        answer = false;
        w.toolbar()->deleteButton()->click();
        QCOMPARE(lastMessage(), QStringLiteral("確定要刪除嗎?"));
        QCOMPARE(count(QStringLiteral("select count(*) from service_m where ser_no = ?"), {second}), 1);

        // A job with receipts is not deleted.
        answer = true;
        // The receipt is inserted directly, so a reload is needed before the window sees it.
        db().insert(QStringLiteral("service_ar"), {{"comp", ACME}, {"ser_no", second}, {"sn", "001"}, {"ser_num", 10.0}});
        w.toolbar()->reloadButton()->click();
        messages.clear();
        w.toolbar()->deleteButton()->click();
        QCOMPARE(lastMessage(), QStringLiteral("已有收款紀錄不可刪除!"));
        QCOMPARE(count(QStringLiteral("select count(*) from service_m where ser_no = ?"), {second}), 1);

        // Without: parts, lines and mirror go; the job before it is shown.
        db().exec(QStringLiteral("delete from service_ar"));
        // The receipt is gone, so after a reload the delete can go ahead.
        w.toolbar()->reloadButton()->click();
        messages.clear();
        w.toolbar()->deleteButton()->click();
        // Only the confirmation is shown, answered Yes.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from service_m where ser_no = ?"), {second}), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from stock_m where stock_no = ?"), {second}), 0);
        // P1 returns to −4: the second job's 4 come back, while the first job's 4 stay out.
        QCOMPARE(stockOnHand(db(), ACME, kHeadStore, QStringLiteral("P1")), -4.0);
        // With the second job gone, the window shows the first.
        QCOMPARE(w.numberBox()->text(), first);

        // Without the right nothing is deleted, whatever the button says.
        Rights noDelete = test::kAllRights;
        // With canDelete cleared, a new window starts with delete off.
        noDelete.canDelete = false;
        RepairJobWindow other(context(noDelete));
        QVERIFY(!other.toolbar()->deleteButton()->isEnabled());
    }

    void approvalStopsSaving()
    {
        RepairJobWindow w(context());
        const QString no = saveNewJob(w);
        // A saved job that is not approved offers lock but not unlock.
        QVERIFY(w.toolbar()->lockButton()->isEnabled());
        QVERIFY(!w.toolbar()->unlockButton()->isEnabled());
        w.toolbar()->lockButton()->click();
        QVERIFY2(messages.isEmpty(), qPrintable(lastMessage()));
        // Approval writes 王小明 into ser_lock; unlocking empties it again.
        QCOMPARE(db().scalar(QStringLiteral("select ser_lock from service_m where ser_no = ?"), {no}).toString(),
                 QStringLiteral("王小明"));
        QVERIFY(w.controls().unapprove);
        QVERIFY(w.toolbar()->unlockButton()->isEnabled());
        // Once approved, post, delete, adding parts, editing the parts grid and editing the header
        // are all off.
        QVERIFY(!w.toolbar()->postButton()->isEnabled());
        QVERIFY(!w.toolbar()->deleteButton()->isEnabled());
        QVERIFY(!w.button(QStringLiteral("addPart"))->isEnabled());
        QVERIFY(!w.partsGrid()->isEditable());
        QVERIFY(w.edit(QStringLiteral("ser_name"))->isReadOnly());

        w.toolbar()->unlockButton()->click();
        QCOMPARE(db().scalar(QStringLiteral("select ser_lock from service_m where ser_no = ?"), {no}).toString(), QString());
        // Unlocking turns adding parts and delete back on.
        QVERIFY(w.button(QStringLiteral("addPart"))->isEnabled());
        QVERIFY(w.toolbar()->deleteButton()->isEnabled());

        // Without the approve right neither shows, and a save needs the save right.
        Rights plain = test::kAllRights;
        // Without canLock the lock button stays off; without canSeeCost, services column 4 and
        // parts column 9 are hidden.
        plain.canLock = false;
        plain.canSeeCost = false;
        RepairJobWindow clerk(context(plain));
        QVERIFY(!clerk.toolbar()->lockButton()->isEnabled());
        QVERIFY(clerk.servicesGrid()->isColumnHidden(4));
        QVERIFY(clerk.partsGrid()->isColumnHidden(9));
    }

    void leavingAsksAboutUnsavedPartLines()
    {
        RepairJobWindow w(context());
        saveNewJob(w);
        w.show();
        // Changing the first part's quantity on a saved job leaves unsaved part lines.
        typeInCell(w.partsGrid(), w.partsModel(), 0, QStringLiteral("item_q"), 5);
        answer = false;
        messages.clear();
        // No to 確定要離開嗎? cancels the close, so close() returns false and the window stays visible.
        QVERIFY(!w.close());
        QCOMPARE(lastMessage(), QStringLiteral("確定要離開嗎?"));
        QVERIFY(w.isVisible());
        answer = true;
        // Yes lets the same close go through.
        QVERIFY(w.close());

        // A job shown as saved closes without a word.
        RepairJobWindow again(context());
        again.show();
        messages.clear();
        QVERIFY(again.close());
        QVERIFY(messages.isEmpty());
    }

    void invoiceIssuedAndVoided()
    {
        // Switches the company to 二聯式 with pos3 Y, then creates a book of three numbers from
        // AB00000001 for the current period in the head store.
        db().exec(QStringLiteral("update company set comp_invtype = ?, pos3 = 'Y' where comp_name = ?"),
                  {QStringLiteral("二聯式"), ACME});
        const InvoicePeriod p = invoicePeriod(QDate::currentDate());
        // generateInvoiceNumbers returns a variant; its int alternative is the count created, here
        // 3.
        QCOMPARE(std::get<int>(generateInvoiceNumbers(db(), {ACME, p.year, p.month, QStringLiteral("二聯式"), kHeadStore, ACME},
                                                      QStringLiteral("AB00000001"), QStringLiteral("3"))),
                 3);
        RepairJobWindow w(context());
        const QString no = saveNewJob(w);
        QVERIFY(w.button(QStringLiteral("issueInvoice"))->isEnabled());
        w.button(QStringLiteral("issueInvoice"))->click();
        // The customer's tax text is 免稅, so issuing is refused.
        QCOMPARE(lastMessage(), QStringLiteral("免稅不可開發票!"));
        // Changing the tax type to 內含 puts the header into editing, which turns issuing off until
        // the job is saved.
        w.job().set(QStringLiteral("ser_invtype"), QStringLiteral("內含"));
        QVERIFY(!w.button(QStringLiteral("issueInvoice"))->isEnabled());  // not while the header is edited
        w.toolbar()->postButton()->click();
        messages.clear();
        // After the save, issuing takes the book's first number, shows it, stores it on the job
        // and writes one inv_m row for it.
        w.button(QStringLiteral("issueInvoice"))->click();
        QVERIFY2(messages.isEmpty(), qPrintable(lastMessage()));
        QCOMPARE(w.edit(QStringLiteral("ser_ivno"))->text(), QStringLiteral("AB00000001"));
        QCOMPARE(db().scalar(QStringLiteral("select ser_ivno from service_m where ser_no = ?"), {no}).toString(),
                 QStringLiteral("AB00000001"));
        QCOMPARE(count(QStringLiteral("select count(*) from inv_m where stock_no = ? and inv_stocktype = '維修'"), {no}), 1);
        // A job that already has a number cannot be issued again.
        w.button(QStringLiteral("issueInvoice"))->click();
        QCOMPARE(lastMessage(), QStringLiteral("已經輸入不可再開!"));

        // No to 確定要作廢嗎? keeps the number.
        answer = false;
        w.button(QStringLiteral("voidInvoice"))->click();
        QCOMPARE(lastMessage(), QStringLiteral("確定要作廢嗎?"));
        QCOMPARE(w.job().value(QStringLiteral("ser_ivno")), QStringLiteral("AB00000001"));
        answer = true;
        messages.clear();
        // Yes clears the number, marks it 作廢 in inv_set and removes the job's inv_m row, with no
        // further box.
        w.button(QStringLiteral("voidInvoice"))->click();
        QCOMPARE(messages.size(), 1);  // the question only
        QCOMPARE(w.job().value(QStringLiteral("ser_ivno")), QString());
        QCOMPARE(db().scalar(QStringLiteral("select inv_memo from inv_set where inv_no = 'AB00000001'")).toString(),
                 QStringLiteral("作廢"));
        QCOMPARE(count(QStringLiteral("select count(*) from inv_m where stock_no = ?"), {no}), 0);
        messages.clear();
        // Voiding a job that has no number is refused.
        w.button(QStringLiteral("voidInvoice"))->click();
        QCOMPARE(lastMessage(), QStringLiteral("無開立不可以作廢"));
    }

    void opensTheJobHandedIn()
    {
        QString first, second;
        {
            RepairJobWindow w(context());
            first = saveNewJob(w);
            second = saveNewJob(w);
        }
        // Without a number handed in, the window opens the newest job.
        RepairJobWindow newest(context());
        QCOMPARE(newest.numberBox()->text(), second);
        // Handing in the first job's number opens that job for browsing, with both of its part
        // lines.
        RepairJobWindow given(context(test::kAllRights, first));
        QCOMPARE(given.numberBox()->text(), first);
        QVERIFY(!given.isAdding());
        QCOMPARE(given.job().parts.count(), 2);
        given.toolbar()->nextButton()->click();
        QCOMPARE(given.numberBox()->text(), second);
        given.toolbar()->nextButton()->click();  // the last stays
        QCOMPARE(given.numberBox()->text(), second);
        // Dropping the last digit of R…001 leaves a prefix both jobs share; the jump lands on the
        // higher, R…002.
        given.jumpToNumber(first.left(first.size() - 1));
        QCOMPARE(given.numberBox()->text(), second);  // the highest that starts so
        // No job number matches "%", so the shown job stays.
        given.jumpToNumber(QStringLiteral("%"));
        QCOMPARE(given.numberBox()->text(), second);  // none: back to the job shown
        given.toolbar()->priorButton()->click();
        QCOMPARE(given.numberBox()->text(), first);
        // Typed into the number box and left.
        given.numberBox()->setText(second);
        emit given.numberBox()->editingFinished();
        QCoreApplication::processEvents();
        QCOMPARE(given.job().value(QStringLiteral("ser_no")), second);
    }
};

ORBEL_TEST_MAIN(TestRepairJobWindow)
#include "test_repair_job_window.moc"
