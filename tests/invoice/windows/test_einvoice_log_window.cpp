// 電子發票傳輸紀錄 after a day of electronic-invoice sales, one of them not
// sent by the uploader yet, on both engines.

#include "invoice/invoice_books.h"
#include "invoice/windows/einvoice_log_window.h"
#include "masters/demo_masters.h"
#include "platform/dates.h"
#include "shell/company_setup.h"
#include "frame/maintenance_password.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/designer_access.h"
#include "frame/windows/messages.h"
#include "frame/windows/toolbar.h"
#include "support/pdf_text.h"
#include "support/fake_shell.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "app/demo_documents.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace orbel;

namespace {

const QString kComp = QStringLiteral("ACME");
const QString kSale = QStringLiteral("銷貨");
const QString kElectronic = QStringLiteral("電子發票");
// All three sales fall on this day, and the window is opened on it.
const QDate kDay(2025, 3, 14);

using test::FakeShell;

// Three sales of the day with electronic invoices; returns their numbers.
QStringList sellOn(const Db &db, const QDate &day)
{
    DocumentContext c;
    c.comp = kComp;
    c.userName = QStringLiteral("管理者");
    c.store = kHeadStore;
    // Quantities and amounts are formatted with no decimals. The tax rate is 5% and the company is
    // on electronic invoices.
    c.qtyPattern = c.amountPattern = QStringLiteral("%.0f");
    c.taxRate = 0.05;
    c.companyInvType = kElectronic;
    DemoDocumentWriter w(db, c);
    // Called when the invoice book is empty. It generates numbers for the invoice period of the
    // date, starting at "EV00000001", and reports success only if at least one number was made.
    w.onBookEmpty = [](const Db &db, const QString &store, const QDate &date) {
        const InvoicePeriod p = invoicePeriod(date);
        const auto r = generateInvoiceNumbers(db, {kComp, p.year, p.month, kElectronic, store, kComp}, QStringLiteral("EV00000001"),
                                              QStringLiteral("20"));
        return std::holds_alternative<int>(r) && std::get<int>(r) > 0;
    };
    // The three sales use the first three customers, so at least three must exist.
    const std::vector<DemoPartner> customers = demoPartners(db, kComp, QStringLiteral("C"));
    // The item is the first by item_no that has a positive item_p1; that price is used on every
    // line.
    const QSqlRecord item =
        db.rows(QStringLiteral("select * from item where comp = ? and item_p1 > 0 order by item_no limit 1"), {kComp}).front();
    QStringList numbers;
    // Sale i sells a quantity of i + 1 at the item price, invoiced at 11:00:00, 11:01:00 and
    // 11:02:00.
    for (int i = 0; i < 3; ++i) {
        DemoDocument d;
        d.type = kSale;
        d.date = day;
        d.store = kHeadStore;
        d.partner = &customers[size_t(i)];
        const double p = item.value(QStringLiteral("item_p1")).toDouble();
        d.lines.push_back({text(item, QStringLiteral("item_no")), text(item, QStringLiteral("item_name")), text(item, QStringLiteral("item_ps")),
                           double(i + 1), p, p, 0});
        d.paidShare = 1.0;
        d.invoice = true;
        d.invoiceTime = QStringLiteral("11:0%1:00").arg(i);
        const auto saved = w.write(d);
        // A failed write returns an empty list, so the size check in init fails.
        if (!std::holds_alternative<QString>(saved)) return {};
        // The invoice number is read back by the document number the writer returned.
        numbers << db.scalar(QStringLiteral("select stock_ivno from stock_m where comp = ? and stock_type = ? and stock_no = ?"),
                             {kComp, kSale, std::get<QString>(saved)})
                       .toString();
    }
    return numbers;
}

using test::pdfText;

}  // namespace

class TestEinvoiceLogWindow : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    QList<MessageBoxQuestion> &messages = f.messages;
    FakeShell shell;
    QStringList numbers;
    // Serves as the session's temporary folder and as the default place for the PDF.
    QTemporaryDir out;

    WindowContext context(Rights r = {false, false, false, true, false, false})
    {
        WindowContext c;
        c.session.comp = kComp;
        c.session.userNo = kAdminUser;
        c.session.store = kHeadStore;
        // Fields assigned after loadSession override anything it loaded into them.
        loadSession(Db(conn::Main), c.session);
        // The source directory is set so the report template rep/list3.xml is found there.
        c.session.appDir = QStringLiteral(ORBEL_SOURCE_DIR);
        c.session.folders.tempFolder = out.path();
        c.session.windowName = QStringLiteral("stocklist39");
        c.session.rights = r;
        c.shell = &shell;
        return c;
    }

    // The window on the day of the sales.
    std::unique_ptr<EinvoiceLogWindow> open()
    {
        auto w = std::make_unique<EinvoiceLogWindow>(context());
        w->show();
        // Both date edits are set to the sale day, and the list is loaded before any test looks at
        // rows.
        w->fromDateEdit()->setText(dateText(kDay));
        w->toDateEdit()->setText(dateText(kDay));
        w->list();
        return w;
    }

    QStringList listed(const EinvoiceLogWindow &w)
    {
        QStringList n;
        for (int i = 0; i < w.rows()->count(); ++i) n << w.rows()->text(i, QStringLiteral("stock_ivno"));
        // Rows are sorted so they can be compared with the sorted numbers, whatever order the
        // window lists them in.
        n.sort();
        return n;
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        if (test::currentEngine() == test::kPostgres && !test::postgresAvailable()) QSKIP("no PostgreSQL server given");
        // The company name given here is the one the printed list is expected to show.
        const QString err = f.open(test::currentEngine(), QStringLiteral("pw"), QStringLiteral("頂好汽車保養廠"));
        QVERIFY2(err.isEmpty(), qPrintable(err));
        const Db db(conn::Main);
        {
            // The masters are committed before selling, because the sales read customers and items
            // from them.
            Transaction tx(db);
            addDemoMasters(db, kComp, QStringLiteral("管理者"));
            tx.commit();
        }
        numbers = sellOn(db, kDay);
        QCOMPARE(numbers.size(), 3);
        // After sorting, numbers[0] is the lowest number. That one is marked as sent; the other
        // two keep an empty stock_4.
        numbers.sort();
        // The uploader sent the first invoice, as the statement it is handed does.
        db.exec(QStringLiteral("update stock_m set stock_4 = '2025/03/14-11:05' where comp = ? and stock_ivno = ?"), {kComp, numbers[0]});
        // Drills and messages left from setup are cleared so the tests count only their own.
        shell.drills.clear();
        messages.clear();
    }
    void cleanup()
    {
        f.close();
    }

    void opensOnThisMonth()
    {
        // Built without open(), the window shows its defaults: from the first of the current month
        // to today.
        EinvoiceLogWindow w(context());
        QCOMPARE(w.windowName(), QStringLiteral("stocklist39"));
        QCOMPARE(w.titleLabel()->text(), QStringLiteral("電子發票傳輸紀錄"));
        const QDate today = QDate::currentDate();
        QCOMPARE(w.fromDateEdit()->text(), dateText(QDate(today.year(), today.month(), 1)));
        QCOMPARE(w.toDateEdit()->text(), dateText(today));
        QCOMPARE(w.kindBox()->currentText(), kSale);
        QVERIFY(!w.failuresOnlyBox()->isChecked());
        QCOMPARE(w.failuresOnlyBox()->text(), QStringLiteral("僅列印異常"));
    }

    void failuresOnlyListsWhatWasNotSent()
    {
        auto w = open();
        QCOMPARE(listed(*w), numbers);
        w->failuresOnlyBox()->setChecked(true);
        w->queryButton()->click();
        // Failures only leaves the rows whose stock_4 is empty, numbers[1] and numbers[2].
        QCOMPARE(listed(*w), numbers.mid(1));
        QVERIFY(w->rows()->text(0, QStringLiteral("stock_4")).isEmpty());
        // Purchases have none; a number range narrows.
        w->failuresOnlyBox()->setChecked(false);
        // A lower-case start number still lists numbers[1] onwards, so the range ignores case, and
        // numbers[0] falls below it.
        w->fromNoEdit()->setText(numbers[1].toLower());
        w->queryButton()->click();
        QCOMPARE(listed(*w), numbers.mid(1));
        // No purchases were written. The list is empty and the open button turns disabled.
        w->kindBox()->setCurrentText(QStringLiteral("進貨"));
        w->queryButton()->click();
        QCOMPARE(w->rows()->count(), 0);
        QVERIFY(!w->openDocumentButton()->isEnabled());
        QVERIFY(messages.isEmpty());
    }

    void openDocumentDrillsDownToTheSlip()
    {
        auto w = open();
        // The open button is enabled only while "astock" is among the openable windows.
        w->setOpenableWindows({QStringLiteral("astock")});
        w->rows()->setCurrent(1);
        QVERIFY(w->openDocumentButton()->isEnabled());
        w->openDocumentButton()->click();
        const QString no = w->rows()->text(1, QStringLiteral("stock_no"));
        // The drill request is the window name, document type and document number, joined by "|".
        QCOMPARE(shell.drills, QStringList{QStringLiteral("astock|銷貨|") + no});
        // Not while the slip window is not there to open.
        w->setOpenableWindows({});
        QVERIFY(!w->openDocumentButton()->isEnabled());
        // Called directly rather than clicked, it still requests nothing while the window cannot
        // be opened.
        w->openDocument();
        QCOMPARE(shell.drills.size(), 1);
    }

    void exportsAndPrint()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) QSKIP("pdftotext is not installed");
        auto w = open();
        QStringList opened;
        // DesktopOpen is answered by recording the target instead of opening it. The Excel and CSV
        // exports each open their own file.
        f.dialogs.answer<DesktopOpen>([&](QWidget *, const DesktopOpen &q) {
            opened << q.target;
            return true;
        });
        w->excelButton()->click();
        w->csvButton()->click();
        QCOMPARE(opened, (QStringList{w->grid()->xlsxPath(), w->grid()->csvPath()}));
        messages.clear();

        w->failuresOnlyBox()->setChecked(true);
        w->queryButton()->click();
        // Setting ORBEL_INV_PDF_DIR keeps the PDF in that folder; otherwise it goes to the
        // temporary folder.
        const QString keep = qEnvironmentVariable("ORBEL_INV_PDF_DIR");
        const QString pdf = QDir(keep.isEmpty() ? out.path() : keep).filePath(QStringLiteral("list3.pdf"));
        QVERIFY(w->printList(ReportTarget::Pdf, pdf));
        QVERIFY(messages.isEmpty());
        const QString t = pdfText(pdf);
        // Spaces are stripped for the summary check, so that spacing in the extracted text cannot
        // break the match.
        const QString flat = QString(t).remove(QLatin1Char(' '));
        QVERIFY2(t.contains(QStringLiteral("電子發票傳輸紀錄")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("頂好汽車保養廠")));
        QVERIFY(t.contains(QStringLiteral("僅列印異常")));
        QVERIFY(t.contains(QStringLiteral("2025/03/14 ～ 2025/03/14")));
        // With failures only, the sent invoice numbers[0] is absent from the print.
        QVERIFY(!t.contains(numbers[0]));
        QVERIFY(t.contains(numbers[1]) && t.contains(numbers[2]));
        QCOMPARE(t.count(QStringLiteral("未上傳")), 3);  // two rows and the count
        QVERIFY(flat.contains(QStringLiteral("共2張，未上傳2張")));
    }

    void titleOpensTheTemplateBehindThePassword()
    {
        QTemporaryDir dir;
        UserSettings settings(dir.filePath(QStringLiteral("orbel.ini")));
        setMaintenancePassword(settings, QStringLiteral("s3cret"));
        std::optional<QString> typed = QStringLiteral("wrong");
        QStringList opened;
        // The lambda returns typed by reference, so changing typed changes the next answer. The
        // wrong password opens nothing; the right one opens the template under the source
        // directory.
        f.dialogs.answer<TextQuestion>([&](QWidget *, const TextQuestion &) { return typed; });
        f.dialogs.answer<DesktopOpen>([&](QWidget *, const DesktopOpen &q) {
            opened << q.target;
            return true;
        });
        auto w = open();
        w->setUserSettings(&settings);
        QTest::mouseClick(w->titleLabel(), Qt::LeftButton);
        QVERIFY(opened.isEmpty());
        typed = QStringLiteral("s3cret");
        QTest::mouseClick(w->titleLabel(), Qt::LeftButton);
        QCOMPARE(opened, QStringList{QDir(QStringLiteral(ORBEL_SOURCE_DIR)).filePath(QStringLiteral("rep/list3.xml"))});
    }
};

ORBEL_TEST_MAIN(TestEinvoiceLogWindow)
#include "test_einvoice_log_window.moc"
