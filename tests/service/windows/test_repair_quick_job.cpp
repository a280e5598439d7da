// The repair job window's 快速開單: a new job, its vehicle, then package,
// labour and parts, save, print and the invoice, each asked in turn; the
// sequence stops where the clerk or the rights stop it.

#include "service/vehicles.h"
#include "service/windows/repair_job_printing.h"
#include "service/windows/repair_job_window.h"
#include "service/windows/repair_slip_dialog.h"
#include "service/windows/service_pickers.h"
#include "service/windows/vehicle_lookups.h"
#include "invoice/invoice_books.h"
#include "masters/partners.h"
#include "masters/windows/product_pickers.h"
#include "frame/rights.h"
#include "frame/windows/toolbar.h"
#include "support/document_form_driver.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace orbel;

namespace {

// Company code that every fixture row and every query here is scoped to.
const QString ACME = QStringLiteral("ACME");
const QString kEarlier = QStringLiteral("R0");  // a job saved before, shown when the window opens

// Same main connection the window is given, so its writes can be read back here.
Db db() { return Db(conn::Main); }

int count(const QString &sql, const QVariantList &values = {}) { return db().scalar(sql, values).toInt(); }

// Returns the first matching row, or an empty record when nothing matches.
QSqlRecord row(const QString &sql, const QVariantList &values)
{
    const auto rows = db().rows(sql, values);
    return rows.empty() ? QSqlRecord() : rows.front();
}

// Seeds numbering, customer C001 with tax text 外加, vehicle ABC-123, products, price-list services
// with zero cost, package M1 and one earlier job R0, so the window opens browsing rather than
// adding.
void fixture()
{
    const Db d = db();
    // Job numbers are R, then YYMMDD, then three digits, as expectedNumber builds them.
    d.insert(QStringLiteral("nosetup"), {{"comp", ACME}, {"no_type", QStringLiteral("維修")}, {"no_mark", "R"},
                                         {"no_date", "YYMMDD"}, {"no_num", 3}});
    // With this customer, the quick job's 1,073 is stored as 1,127, that is 1,073 × 1.05 =
    // 1,126.65.
    QVariantMap c = newPartnerRow(ACME, QStringLiteral("C"), QStringLiteral("外加"), QStringLiteral("王小明"));
    c.insert(QStringLiteral("cus_no"), QStringLiteral("C001"));
    c.insert(QStringLiteral("cus_fname"), QStringLiteral("大同機車行 O'Neil 50%_𠀋"));
    c.insert(QStringLiteral("cus_text"), QStringLiteral("外加"));
    d.insert(QStringLiteral("custom"), c);
    QVariantMap car = newVehicleRow(ACME);
    car.insert(QStringLiteral("car_no"), QStringLiteral("ABC-123"));
    car.insert(QStringLiteral("cus_no"), QStringLiteral("C001"));
    d.insert(QStringLiteral("car"), car);
    // Both products sell at their item_p2 for item_p0 too: P1 at 100, P2 at 12.5.
    for (const auto &[no, p2, cost] : {std::tuple{"P1", 100.0, 60.0}, {"P2", 12.5, 8.0}})
        d.insert(QStringLiteral("item"), {{"comp", ACME}, {"item_no", no}, {"item_name", QStringLiteral("零件 ") + no},
                                          {"item_ps", QStringLiteral("個")}, {"item_p0", p2}, {"item_p2", p2},
                                          {"item_cost", cost}});
    for (const auto &[sn, cat, name, p] : {std::tuple{1, "保養", "換機油", 250.0}, {2, "維修", "換輪胎", 500.0}})
        d.insert(QStringLiteral("service_list"), {{"comp", ACME}, {"sn", sn}, {"item_cat", QString::fromUtf8(cat)},
                                                  {"item_name", QString::fromUtf8(name)}, {"item_p", p}, {"item_cost", 0.0}});
    d.insert(QStringLiteral("maintain_m"), {{"comp", ACME}, {"main_no", "M1"}, {"main_name", QStringLiteral("一萬公里")}});
    d.insert(QStringLiteral("maintain_item"), {{"comp", ACME}, {"main_no", "M1"}, {"main_type", "item"}, {"sn", 1},
                                               {"item_no", "P1"}, {"item_name", QStringLiteral("機油")}, {"item_q", 4.0},
                                               {"item_p", 90.0}});
    d.insert(QStringLiteral("maintain_item"), {{"comp", ACME}, {"main_no", "M1"}, {"main_type", "service"}, {"sn", 1},
                                               {"item_cat", QStringLiteral("保養")}, {"item_name", QStringLiteral("換機油")},
                                               {"item_p", 200.0}});
    // The window opens on a job already there, so that 快速開單 can start the next.
    d.insert(QStringLiteral("service_m"), {{"comp", ACME}, {"ser_no", kEarlier}, {"ser_date", "2024/01/02"},
                                           {"ser_ip", "C001"}, {"car_no", "ABC-123"}});
}

// For n = 1 this gives R, the six date digits and 001.
QString expectedNumber(int n)
{
    return QStringLiteral("R%1%2").arg(QDate::currentDate().toString(QStringLiteral("yyMMdd"))).arg(n, 3, 10, QLatin1Char('0'));
}

// The questions in the order the quick job asks them: package, labour, parts, save, print and
// invoice; the tests compare prefixes of this list.
const QStringList kQuestions{QStringLiteral("是否選取保養?"), QStringLiteral("是否選取服務?"), QStringLiteral("是否選取零件?"),
                             QStringLiteral("是否存檔?"), QStringLiteral("是否列印?"), QStringLiteral("是否列印發票?")};

}  // namespace

// Each slot runs once per engine, with a fresh fixture, app folder and dialog answers from init().
class TestRepairQuickJob : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // Temporary app folder holding the repair print template; created in init() and released in
    // cleanup().
    std::unique_ptr<QTemporaryDir> app;
    QString declined;      // the question answered No; every other box is answered Yes
    QStringList routed;    // the templates a print was routed for
    // File inside the app folder that a routed print writes to.
    QString pdf;

    WindowContext context(const Rights &r = test::kAllRights)
    {
        // Unlike the job-window tests, the context is given the app folder, so printing can find
        // its template.
        WindowContext c = test::documentWindowContext(db(), QStringLiteral("cservice"), QStringLiteral("CD03"),
                                                      QStringLiteral("維修"), app->path());
        c.session.rights = r;
        return c;
    }

    // The texts of the boxes shown, in order.
    QStringList shown() const
    {
        QStringList out;
        for (const MessageBoxQuestion &m : f.messages) out << m.text;
        return out;
    }

    // The company prints invoices (pos3 "Y") on two-part paper from a book of three numbers.
    void printInvoices()
    {
        db().exec(QStringLiteral("update company set comp_invtype = ?, pos3 = 'Y' where comp_name = ?"),
                  {QStringLiteral("二聯式"), ACME});
        const InvoicePeriod p = invoicePeriod(QDate::currentDate());
        // The int alternative of the returned variant is the count of numbers created, here 3.
        QCOMPARE(std::get<int>(generateInvoiceNumbers(db(), {ACME, p.year, p.month, QStringLiteral("二聯式"), kHeadStore, ACME},
                                                      QStringLiteral("AB00000001"), QStringLiteral("3"))),
                 3);
    }

    // Each pick the quick job opens answered: the vehicle, package M1, 換輪胎 and P2.
    void queuePicks()
    {
        // Queued in the order the quick job opens its pickers: vehicle, package, labour, then
        // products.
        f.dialogs.queue<PickVehicle>(row(QStringLiteral("select * from car where car_no = ?"), {QStringLiteral("ABC-123")}));
        f.dialogs.queue<PickMaintenancePackage>(row(QStringLiteral("select * from maintain_m where main_no = ?"), {"M1"}));
        f.dialogs.queue<PickServices>(db().rows(QStringLiteral("select * from service_list where item_name = ?"),
                                                {QStringLiteral("換輪胎")}));
        f.dialogs.queue<PickProducts>(db().rows(QStringLiteral("select * from item where item_no = ?"), {"P2"}));
    }

    // The only service_m row is the earlier R0, and no labour line, stock line or stock header was
    // written.
    void expectNothingWritten()
    {
        QCOMPARE(count(QStringLiteral("select count(*) from service_m")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from service_item")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from stock_item")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from stock_m")), 0);
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        ORBEL_OPEN_WINDOW_FIXTURE(f);
        fixture();
        // QVERIFY stops init() if the folder could not be made.
        app = test::appFolderWith({repairprint::Template});
        QVERIFY(app);
        declined.clear();
        routed.clear();
        pdf = QDir(app->path()).filePath(QStringLiteral("quick.pdf"));
        // Every box is recorded. A question gets Yes unless its text equals declined, and a box
        // that is not a question gets false.
        f.dialogs.answer<MessageBoxQuestion>([this](QWidget *, const MessageBoxQuestion &m) {
            f.messages << m;
            return m.question && m.text != declined;
        });
        // The slip dialog opens on the saved job and prints it.
        f.dialogs.answer<PrintRepairSlips>([](QWidget *parent, const PrintRepairSlips &q) {
            // Builds the real slip dialog from the request's session, rights and job number and
            // prints without showing it.
            RepairSlipDialog d(*q.session, q.canPrint, q.seeCost, q.jobNo, parent);
            d.print();
        });
        // Records each routed template and sends the print to pdf, so the test can check that a
        // file was written.
        f.dialogs.answer<PrintRoute>([this](QWidget *, const PrintRoute &q) {
            routed << q.report;
            return std::optional<PrintDestination>(PrintDestination{ReportTarget::Pdf, pdf});
        });
    }
    void cleanup()
    {
        // The fixture closes before the app folder is removed.
        f.close();
        app.reset();
    }

    void enabledLikeNew()
    {
        RepairJobWindow w(context());
        // The window opens browsing R0.
        QCOMPARE(w.job().value(QStringLiteral("ser_no")), kEarlier);
        QPushButton *quick = w.button(QStringLiteral("quickJob"));
        QCOMPARE(quick->text(), QStringLiteral("快速開單"));
        QVERIFY(quick->isEnabled());
        // startJob begins adding, and the quick-job button turns off while a job is being added.
        QVERIFY(w.startJob());
        QVERIFY(!quick->isEnabled());  // not while a job is being added

        Rights noAdd = test::kAllRights;
        // Without canAdd, the quick-job button starts off.
        noAdd.canAdd = false;
        RepairJobWindow clerk(context(noAdd));
        QVERIFY(!clerk.button(QStringLiteral("quickJob"))->isEnabled());
        // The handler checks the right too, whatever the button says.
        clerk.button(QStringLiteral("quickJob"))->setEnabled(true);
        clerk.button(QStringLiteral("quickJob"))->click();
        // Only the refusal is shown; no question is asked and the window stays on R0.
        QCOMPARE(shown(), QStringList{noRightRefusal().text});
        QVERIFY(!clerk.isAdding());
        QCOMPARE(clerk.job().value(QStringLiteral("ser_no")), kEarlier);
    }

    // The same full run with and without an invoice book.
    void allYesSavesPrintsAndIssues_data()
    {
        QTest::addColumn<bool>("invoices");
        QTest::newRow("company prints invoices") << true;
        QTest::newRow("invoices written by hand") << false;
    }
    void allYesSavesPrintsAndIssues()
    {
        QFETCH(bool, invoices);
        if (invoices) printInvoices();
        RepairJobWindow w(context());
        w.show();
        queuePicks();
        w.button(QStringLiteral("quickJob"))->click();

        // When the company does not print invoices, the sixth question is not asked, so only the
        // first five appear.
        QCOMPARE(shown(), invoices ? kQuestions : kQuestions.mid(0, 5));
        // No dialog opened that the test had not queued or answered.
        QVERIFY(f.dialogs.unexpected.isEmpty());
        const QString no = expectedNumber(1);
        QVERIFY(!w.isAdding());
        QCOMPARE(w.job().value(QStringLiteral("ser_no")), no);
        QCOMPARE(w.tabs()->currentIndex(), int(RepairJobWindow::PartsTab));
        // Package M1 (P1 × 4 at 90, 換機油 at 200), 換輪胎 500 and P2 at 12.5 → 13: 1,073 and 5 % tax added.
        QCOMPARE(db().scalar(QStringLiteral("select car_no from service_m where comp = ? and ser_no = ?"), {ACME, no}).toString(),
                 QStringLiteral("ABC-123"));
        // 1,073 plus 5 % is 1,126.65, stored as 1,127.
        QCOMPARE(db().scalar(QStringLiteral("select ser_total from service_m where ser_no = ?"), {no}).toDouble(), 1127.0);
        // Two labour lines (換機油 from the package and 換輪胎), then P1 and P2 as two stock lines under
        // one stock header.
        QCOMPARE(count(QStringLiteral("select count(*) from service_item where ser_no = ?"), {no}), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from stock_item where stock_no = ? and stock_type = '維修'"), {no}), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from stock_m where stock_no = ? and stock_type = '維修'"), {no}), 1);

        // Only service1.xml is routed, and the PDF it produced is not empty.
        QCOMPARE(routed, QStringList{QStringLiteral("service1.xml")});
        QVERIFY(QFileInfo(pdf).size() > 0);

        const QString ivno = db().scalar(QStringLiteral("select ser_ivno from service_m where ser_no = ?"), {no}).toString();
        // A number is issued only when the company prints invoices.
        QCOMPARE(ivno, invoices ? QStringLiteral("AB00000001") : QString());
        QCOMPARE(count(QStringLiteral("select count(*) from inv_m where stock_no = ? and inv_stocktype = '維修'"), {no}),
                 invoices ? 1 : 0);
    }

    void stopsWhereTheClerkOrTheRightsSay_data()
    {
        QTest::addColumn<QString>("decline");   // the question answered No
        QTest::addColumn<QString>("withhold");  // the right the user lacks
        QTest::addColumn<bool>("vehicle");      // a vehicle chosen in the lookup
        QTest::addColumn<QStringList>("expected");
        const QString refused = noRightRefusal().text;
        // The vehicle lookup is closed without a pick, so nothing is asked at all.
        QTest::newRow("vehicle lookup left") << "" << "" << false << QStringList();
        // No to saving: the first four questions are asked, then the run stops.
        QTest::newRow("no to saving") << "是否存檔?" << "" << true << kQuestions.mid(0, 4);
        // Without the save right, the four questions are followed by the refusal.
        QTest::newRow("no save right") << "" << "save" << true << (kQuestions.mid(0, 4) << refused);
        // Without the print right, the refusal takes the print question's place and the invoice
        // question is still asked.
        QTest::newRow("no print right") << "" << "print" << true << (kQuestions.mid(0, 5) << refused << kQuestions[5]);
    }
    void stopsWhereTheClerkOrTheRightsSay()
    {
        QFETCH(QString, decline);
        QFETCH(QString, withhold);
        QFETCH(bool, vehicle);
        printInvoices();
        // Set before the click, so the answer handler from init() compares each question against
        // it.
        declined = decline;
        Rights r = test::kAllRights;
        // Each right is cleared only in its own row.
        r.canSave = withhold != QStringLiteral("save");
        r.canPrint = withhold != QStringLiteral("print");
        RepairJobWindow w(context(r));
        w.show();
        if (vehicle) {
            queuePicks();
        } else {
            // An empty result stands for the lookup being closed without a vehicle.
            f.dialogs.queue<PickVehicle>(std::nullopt);
        }
        w.button(QStringLiteral("quickJob"))->click();

        QTEST(shown(), "expected");
        QVERIFY(f.dialogs.unexpected.isEmpty());
        // No row routes a print or writes the PDF.
        QVERIFY(routed.isEmpty());
        QVERIFY(!QFileInfo::exists(pdf));
        // Only the print is refused, so the job was saved and issued its first invoice number.
        if (withhold == QStringLiteral("print")) {
            // Saved and invoiced; only the print was refused.
            const QString no = expectedNumber(1);
            QVERIFY(!w.isAdding());
            QCOMPARE(count(QStringLiteral("select count(*) from service_item where ser_no = ?"), {no}), 2);
            QCOMPARE(db().scalar(QStringLiteral("select ser_ivno from service_m where ser_no = ?"), {no}).toString(),
                     QStringLiteral("AB00000001"));
            return;
        }
        // The new job stays open, unsaved, with what was picked.
        QVERIFY(w.isAdding());
        QCOMPARE(w.job().value(QStringLiteral("ser_no")), expectedNumber(1));
        QCOMPARE(w.job().value(QStringLiteral("car_no")), vehicle ? QStringLiteral("ABC-123") : QString());
        QCOMPARE(w.job().services.count(), vehicle ? 2 : 0);
        expectNothingWritten();
        // All three numbers in the book remain 未使用.
        QCOMPARE(count(QStringLiteral("select count(*) from inv_set where inv_memo = '未使用'")), 3);
    }
};

ORBEL_TEST_MAIN(TestRepairQuickJob)
#include "test_repair_quick_job.moc"
