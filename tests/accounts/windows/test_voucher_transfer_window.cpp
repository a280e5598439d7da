// The voucher transfer window as the accountant uses it: opened from
// Alink.txt, a month of sales loaded and transferred, one row left out, the
// mark refused while its voucher exists and cleared after; no window without
// the accounting database.

#include "accounts/voucher_transfer.h"
#include "accounts/windows/voucher_transfer_window.h"
#include "frame/rights.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/toolbar.h"
#include "frame/windows/window_registry.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QToolButton>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

namespace {

// Voucher rows in the accounting database and sales in the main one both use this company code.
const QString ACME = QStringLiteral("ACME");
// The connection name used only while building the accounting database; the window later opens its
// own conn::Voucher from the link file.
const QString kAcct = QStringLiteral("acct_seed");

// An empty finc_no marks a sale as not yet transferred; a transfer writes the voucher number
// there.
void addSale(const char *no, const char *date, double total)
{
    Db(conn::Main).insert(QStringLiteral("stock_m"), {{"comp", ACME}, {"stock_type", QStringLiteral("銷貨")}, {"stock_no", no},
                                                      {"stock_date", date}, {"stock_ip", "C1"}, {"stock_sum", total},
                                                      {"stock_text", 0.0}, {"stock_total", total}, {"finc_no", QString()}});
}

// An accounting database in dir with ACME's posting rows, and Alink.txt naming it.
void makeAccounting(const QString &dir)
{
    // createIfMissing lets the SQLite file be made in the temporary directory.
    ConnectionParams p;
    p.sqliteFile = dir + QStringLiteral("/basedb.db");
    p.createIfMissing = true;
    QVERIFY(openConnection(kAcct, p).isEmpty());
    {
        const Db acct(kAcct);
        ensureSchema(acct, accountingTables());
        // The accounting side needs the company, its currency row and two posting rows for the D1
        // type before a transfer can write vouchers.
        acct.insert(QStringLiteral("company"), {{"comp_name", ACME}});
        acct.insert(QStringLiteral("cuery"), {{"comp", ACME}, {"cuery_no", "NT$"}, {"cuery_num", 1.0}, {"cuery_for", "%.0f"}});
        acct.insert(QStringLiteral("finset"), {{"comp", ACME}, {"fmc01c", "D1"}, {"fmc02c", "1131"}, {"fmc04c", "D"}, {"fmc07c", "0001"}});
        acct.insert(QStringLiteral("finset"), {{"comp", ACME}, {"fmc01c", "D1"}, {"fmc02c", "4101"}, {"fmc04c", "C"}, {"fmc07c", "0002"}});
    }
    // Closed so the window opens the file itself through the link file.
    closeConnection(kAcct);
    QFile f(dir + QLatin1Char('/') + kAccountingLinkFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A single comma-separated line whose seventh field is the directory with a trailing slash.
    f.write(QStringLiteral("2,,,,,,%1/,\n").arg(dir).toUtf8());
}

// Queries the connection the window opened, so it is valid only while a window is open and before
// cleanup closes it.
int acctCount(const QString &sql) { return Db(conn::Voucher).scalar(sql).toInt(); }

}  // namespace

class TestVoucherTransferWindow : public QObject {
    Q_OBJECT

    test::WindowFixture f;
    std::unique_ptr<QTemporaryDir> dir;
    WindowRegistry registry;

    // appDir points at the temporary directory so the window finds the link file there, and
    // dialogs go to the fixture so messages are recorded.
    TaskWindow *open(const Rights &rights = test::kAllRights)
    {
        WindowContext c = test::adminContext(QStringLiteral("finc_tranf"), rights);
        c.session.appDir = dir->path();
        c.session.userName = QStringLiteral("會計");
        c.dialogs = &f.dialogs;
        return registry.create(QStringLiteral("finc_tranf"), c);
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void initTestCase() { addVoucherTransferWindows(registry); }
    void init()
    {
        // A fresh directory per test, so each test makes its own accounting database or leaves it
        // absent.
        dir = std::make_unique<QTemporaryDir>();
        ORBEL_OPEN_WINDOW_FIXTURE(f);
    }
    void cleanup()
    {
        // The voucher connection is closed before the directory is removed, so the SQLite file is
        // no longer held open when it is deleted.
        closeConnection(conn::Voucher);
        f.close();
        dir.reset();
    }

    // The empty directory has no link file, so create returns null after one error message.
    void noWindowWithoutAccountingDatabase()
    {
        QTemporaryDir empty;
        WindowContext c = test::adminContext(QStringLiteral("finc_tranf"));
        c.session.appDir = empty.path();
        c.dialogs = &f.dialogs;
        QCOMPARE(registry.create(QStringLiteral("finc_tranf"), c), nullptr);
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages.front().text, QStringLiteral("無法連結資料庫，請重新確認路徑！"));
        QCOMPARE(f.messages.front().caption, QStringLiteral("資料錯誤"));
    }

    void loadsTransfersAndClears()
    {
        makeAccounting(dir->path());
        addSale("S1", "2025/04/01", 100);
        addSale("S2", "2025/04/02", 200);
        addSale("S3", "2025/04/03", 300);
        std::unique_ptr<TaskWindow> tw(open());
        QVERIFY(tw);
        auto *w = qobject_cast<VoucherTransferWindow *>(tw.get());
        QVERIFY(w);
        QCOMPARE(w->pages()->currentIndex(), 0);
        QCOMPARE(w->companyBox()->currentText(), ACME);
        // Transfer stays disabled until something is loaded.
        QVERIFY(!w->transferButton(VoucherPage::Stock)->isEnabled());
        // The toolbar has no record to add, delete or print.
        for (QToolButton *b : {w->toolbar()->insertButton(), w->toolbar()->deleteButton(), w->toolbar()->printButton(),
                               w->toolbar()->lockButton()})
            QVERIFY(!b->isEnabled());

        w->dateFrom()->setText(QStringLiteral("2025/04/01"));
        w->dateTo()->setText(QStringLiteral("2025/04/30"));
        QTest::mouseClick(w->loadButton(VoucherPage::Stock), Qt::LeftButton);
        QCOMPARE(w->loadedCount(VoucherPage::Stock), 3);
        QVERIFY(w->transferButton(VoucherPage::Stock)->isEnabled());

        // S2 is taken out of the list: it stays untransferred.
        ColorGrid *grid = w->grid(VoucherPage::Stock);
        grid->setCurrentIndex(grid->model()->index(1, 0));
        // Row 1 is S2; removing it only takes it off the list, so its finc_no stays empty.
        QTest::mouseClick(w->removeButton(VoucherPage::Stock), Qt::LeftButton);
        QCOMPARE(grid->model()->rowCount(), 2);

        QTest::mouseClick(w->transferButton(VoucherPage::Stock), Qt::LeftButton);
        QCOMPARE(f.messages.back().text, QStringLiteral("拋轉完畢!"));
        QCOMPARE(f.messages.back().caption, QStringLiteral("資料完成"));
        QCOMPARE(acctCount(QStringLiteral("select count(*) from fincm")), 2);
        // Column 10 of the grid shows the voucher number written for the first remaining row, S1.
        QCOMPARE(grid->model()->index(0, 10).data().toString(), QStringLiteral("F250401001"));
        QCOMPARE(Db(conn::Main).scalar(QStringLiteral("select finc_no from stock_m where stock_no = 'S2'")).toString(), QString());

        // A second transfer of a fresh load writes only S2.
        QTest::mouseClick(w->loadButton(VoucherPage::Stock), Qt::LeftButton);
        QTest::mouseClick(w->transferButton(VoucherPage::Stock), Qt::LeftButton);
        QCOMPARE(acctCount(QStringLiteral("select count(*) from fincm")), 3);

        grid->setCurrentIndex(grid->model()->index(0, 0));
        const int before = f.messages.size();
        QTest::mouseClick(w->clearButton(VoucherPage::Stock), Qt::LeftButton);
        // Exactly one new message: the clear is refused because S1's voucher still exists.
        QCOMPARE(f.messages.size(), before + 1);
        QCOMPARE(f.messages.back().text, QStringLiteral("傳票存在不可清除, 請先刪除!"));

        // Once the voucher is gone, clearing succeeds and S1's finc_no and its grid cell go back
        // to empty.
        Db(conn::Voucher).exec(QStringLiteral("delete from fincm where finm_no = 'F250401001'"));
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::mouseClick(w->clearButton(VoucherPage::Stock), Qt::LeftButton);
        QCOMPARE(Db(conn::Main).scalar(QStringLiteral("select finc_no from stock_m where stock_no = 'S1'")).toString(), QString());
        QCOMPARE(grid->model()->index(0, 10).data().toString(), QString());
    }

    void writesOnlyWithTheSaveRight()
    {
        makeAccounting(dir->path());
        addSale("S1", "2025/04/01", 100);
        Rights readOnly = test::kAllRights;
        // Everything except saving is allowed, so load works but transfer must refuse and write
        // nothing.
        readOnly.canSave = false;
        std::unique_ptr<TaskWindow> tw(open(readOnly));
        auto *w = qobject_cast<VoucherTransferWindow *>(tw.get());
        QVERIFY(w);
        w->dateFrom()->setText(QStringLiteral("2025/04/01"));
        w->dateTo()->setText(QStringLiteral("2025/04/30"));
        QTest::mouseClick(w->loadButton(VoucherPage::Stock), Qt::LeftButton);
        QCOMPARE(w->loadedCount(VoucherPage::Stock), 1);
        QTest::mouseClick(w->transferButton(VoucherPage::Stock), Qt::LeftButton);
        QCOMPARE(f.messages.back().text, noRightRefusal().text);
        QCOMPARE(acctCount(QStringLiteral("select count(*) from fincm")), 0);
        QCOMPARE(Db(conn::Main).scalar(QStringLiteral("select finc_no from stock_m where stock_no = 'S1'")).toString(), QString());
    }

    void refusesLoadWithoutCompany()
    {
        makeAccounting(dir->path());
        std::unique_ptr<TaskWindow> tw(open());
        auto *w = qobject_cast<VoucherTransferWindow *>(tw.get());
        QVERIFY(w);
        // Index -1 leaves no company selected; page 1 is the settlement page.
        w->companyBox()->setCurrentIndex(-1);
        w->pages()->setCurrentIndex(1);
        QTest::mouseClick(w->loadButton(VoucherPage::Settlement), Qt::LeftButton);
        QCOMPARE(f.messages.back().text, QStringLiteral("請先選擇拋轉公司！"));
        QVERIFY(!w->transferButton(VoucherPage::Settlement)->isEnabled());
    }

    void calendarFromSetsBothDates()
    {
        makeAccounting(dir->path());
        std::unique_ptr<TaskWindow> tw(open());
        auto *w = qobject_cast<VoucherTransferWindow *>(tw.get());
        QVERIFY(w);
        // With true, picking a day sets both dates; with false, only the end date changes.
        w->showCalendar(true);
        emit w->calendar()->activated(QDate(2025, 4, 9));
        QCOMPARE(w->dateFrom()->text(), QStringLiteral("2025/04/09"));
        QCOMPARE(w->dateTo()->text(), QStringLiteral("2025/04/09"));
        w->showCalendar(false);
        emit w->calendar()->activated(QDate(2025, 4, 20));
        QCOMPARE(w->dateFrom()->text(), QStringLiteral("2025/04/09"));
        QCOMPARE(w->dateTo()->text(), QStringLiteral("2025/04/20"));
    }
};

ORBEL_TEST_MAIN(TestVoucherTransferWindow)
#include "test_voucher_transfer_window.moc"
