// The sales slip driven as a clerk would, on both engines: a new slip, a
// customer, codes scanned into the grid, saving, payment, the invoice and
// its void, and the refusals on the way.

#include "documents/document_money.h"
#include "accounts/slip_payment.h"
#include "accounts/windows/payment_dialog.h"
#include "invoice/einvoice.h"
#include "invoice/invoice_books.h"
#include "invoice/windows/einvoice_buyer_dialog.h"
#include "invoice/windows/einvoice_void_wait.h"
#include "masters/products.h"
#include "platform/dates.h"
#include "platform/user_settings.h"
#include "shell/company_setup.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/toolbar.h"
#include "support/test_main.h"
#include "support/document_form_driver.h"
#include "support/window_fixture.h"
#include "documents/windows/document_form.h"
#include "trade/windows/sales_slip_window.h"
#include "documents/windows/document_pickers.h"
#include "masters/windows/partner_lookup.h"
#include "masters/windows/product_pickers.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace orbel;

namespace {

// Company key that every seeded row and every query in these tests is scoped by.
const QString ACME = QStringLiteral("ACME");

// Each call builds a fresh Db on the main connection, so the helpers below hold no handle between
// calls.
Db db() { return Db(conn::Main); }

// Returns the first column of the first row as an int, with the values bound to the ? placeholders
// in order; a null or non-numeric result reads as 0 through QVariant::toInt.
int count(const char *sql, const QVariantList &values = {})
{
    return db().scalar(QString::fromUtf8(sql), values).toInt();
}

// Gives the first matching row, or an empty QSqlRecord when none match, so a value read from a
// missing row comes back invalid and its toString() is empty rather than a crash.
QSqlRecord row(const char *sql, const QVariantList &values)
{
    const auto rows = db().rows(QString::fromUtf8(sql), values);
    return rows.empty() ? QSqlRecord() : rows.front();
}

// Starts from newProductRow for the company and overwrites the code, name, three price columns and
// cost. The tests show which price applies: a walk-in customer gets item_p1 (P1 at 180) and a
// level-2 customer gets item_p2 (P1 at 150, P2 at 80).
void addProduct(const QString &no, const QString &name, double list, double p1, double p2, double cost)
{
    QVariantMap r = newProductRow(ACME);
    r.insert(QStringLiteral("item_no"), no);
    r.insert(QStringLiteral("item_name"), name);
    r.insert(QStringLiteral("item_p0"), list);
    r.insert(QStringLiteral("item_p1"), p1);
    r.insert(QStringLiteral("item_p2"), p2);
    r.insert(QStringLiteral("item_cost"), cost);
    db().insert(QStringLiteral("item"), r);
}

// Reads back the C001 row that init inserts, in full, so the partner picker gets the same record a
// real lookup would return.
QSqlRecord customer()
{
    return row("select * from custom where comp = ? and cus_no = ?", {ACME, QStringLiteral("C001")});
}

}  // namespace

// Each slot opens a fresh database through the fixture, on every engine that addEngines registers.
// It then drives a SalesSlipWindow through its buttons and checks the screen and the stored rows.
// Dialogs are answered through f.dialogs, and message boxes are collected in messages rather than
// shown.
class TestSalesSlip : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // Alias for the fixture's record of every message box raised; tests clear it before a step
    // whose messages they check, and read back() for the latest.
    QList<MessageBoxQuestion> &messages = f.messages;
    // A new temporary folder per test, made in init; the window context, the uploader script, the
    // ini file and copied report files all live under it.
    std::unique_ptr<QTemporaryDir> folder;

    // Both arguments have defaults, so most tests get a two-part paper invoice type (二聯式) and pos3
    // Y; electronic and three-part tests pass their own type.
    WindowContext context(const QString &companyInvType = QStringLiteral("二聯式"), const QString &pos3 = QStringLiteral("Y"))
    {
        // Only the company row whose comp_name is ACME changes; pos1 and pos2 are fixed here for
        // every test.
        db().exec(QStringLiteral("update company set comp_invtype = ?, pos1 = 'N', pos2 = '否', pos3 = ? where comp_name = ?"),
                  {companyInvType, pos3, ACME});
        // Called after the update, so anything the context reads from the company row sees the
        // values just written; the temporary folder's path goes in as the working folder.
        return test::documentWindowContext(db(), QStringLiteral("astock"), QStringLiteral("CD01"), QStringLiteral("銷貨"),
                                           folder->path());
    }

    static void scan(DocumentForm &w, const QString &code) { test::scanCode(w, code); }
    static void type(DocumentForm &w, int row, const QString &column, const QString &text)
    {
        test::typeInCell(w, row, column, text);
    }

    // Registers an answer for the partner picker that returns C001, then asks the window to pick.
    // The window therefore receives the record with no dialog shown, and the answer stays
    // registered for later picks in the same test.
    void pickCustomer(DocumentForm &w)
    {
        f.dialogs.answer<PickPartner>([](QWidget *, const PickPartner &) { return std::optional<QSqlRecord>(customer()); });
        w.pickPartner();
    }

    // Prints go to this PDF file instead of the preview or a printer.
    void printTo(const QString &pdf)
    {
        // The lambda captures the path by value, so the answer remains valid after printTo
        // returns, and every later print in the test goes to the same file.
        f.dialogs.answer<PrintRoute>([pdf](QWidget *, const PrintRoute &) {
            return std::optional<PrintDestination>(PrintDestination{ReportTarget::Pdf, pdf});
        });
    }

    // The session is captured by value, so the registered answer can run later when the window
    // asks for payment.
    void payInFull(const Session &s)
    {
        // The answer returns true only when the payment went through. A refusal to open, or a
        // failure when picking the kind or finishing, makes it false.
        f.dialogs.answer<TakePayment>([s](QWidget *, const TakePayment &q) {
            auto opened = PaymentVisit::open(db(), paymentContext(s), q.stockType, q.stockNo);
            // PaymentVisit::open gives either a Refusal or a visit, and a Refusal ends the payment
            // at once.
            if (std::holds_alternative<Refusal>(opened)) return false;
            PaymentVisit &v = std::get<PaymentVisit>(opened);
            // Pays in cash for exactly the amount due, formatted by amountText. A truthy result
            // from pickKind signals failure here, as it does from finish on the next line.
            if (v.pickKind(QStringLiteral("現金"), v.amountText(v.due()))) return false;
            return !v.finish(db());
        });
    }

    // Generates numbers for the current invoice period, starting at AB10000000 with count 5. Later
    // tests find five numbers marked unused after this call, and take AB10000000 first and
    // AB10000001 next.
    void addBook(const QString &kind)
    {
        // The period comes from today's date, so the book always covers the slip dates the tests
        // use.
        const InvoicePeriod p = invoicePeriod(QDate::currentDate());
        const auto r = generateInvoiceNumbers(db(), {ACME, p.year, p.month, kind, kHeadStore, ACME},
                                              QStringLiteral("AB10000000"), QStringLiteral("5"));
        // generateInvoiceNumbers returns an int on success; any other alternative fails the test
        // inside this helper.
        QVERIFY(std::holds_alternative<int>(r));
    }

    // A day of the current invoice period other than today.
    static QDate otherDayOfPeriod()
    {
        // The period starts on day 1 of an odd month. For month 4 the start is day 1 of month 3,
        // and for month 3 it is day 1 of month 3 itself.
        const QDate today = QDate::currentDate();
        const QDate start(today.year(), today.month() % 2 ? today.month() : today.month() - 1, 1);
        // If today is that first day, the next day is used, so the result always differs from
        // today while staying in the same period.
        return start == today ? start.addDays(1) : start;
    }

    // The uploader the slip starts: a script of the given body.
    std::unique_ptr<UserSettings> settings;
    // The settings object is kept in a member rather than a local, because the window keeps only
    // the pointer it is given; cleanup releases it before the fixture closes.
    void useUploader(DocumentForm &w, const QByteArray &body)
    {
        // Truncating means a second call in the same test replaces the script body instead of
        // appending to it.
        const QString uploader = folder->filePath(QStringLiteral("uploader.sh"));
        QFile script(uploader);
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(body);
        script.close();
        // The owner-execute bit lets the window start the file as a program; without it, the body
        // would never run.
        QFile::setPermissions(uploader, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The ini file sits in the temporary folder, so the setting is gone once the folder is
        // removed.
        settings = std::make_unique<UserSettings>(folder->filePath(QStringLiteral("orbel.ini")));
        settings->setValue(setting::InvoiceUploader, uploader);
        w.setUserSettings(settings.get());
    }

    // A saved slip of P1 for the customer, on the electronic road.
    QString savedElectronicSlip(DocumentForm &w)
    {
        // The customer is picked before the tax mode is set, because picking a customer overwrites
        // stock_invtype (see customerTaxMode).
        pickCustomer(w);
        // 內含 is the tax mode that the electronic-road tests put on their slips.
        qobject_cast<QComboBox *>(w.field(QStringLiteral("stock_invtype")))->setCurrentText(QStringLiteral("內含"));
        scan(w, QStringLiteral("P1"));
        // Posting saves the slip; the number read afterwards is the one the database assigned.
        w.toolbar()->postButton()->click();
        return w.header()->text(QStringLiteral("stock_no"));
    }

    // Types a code into the last line's code cell with key presses and Enter,
    // as a clerk or a scanner does on the real grid.
    static void typeWithKeys(DocumentForm &w, const QString &code)
    {
        // The code goes into the last line, which is where the entry line waits for the next scan.
        RecordSetModel *m = w.linesModel();
        const int last = w.lines()->count() - 1;
        QVERIFY(last >= 0);
        // Editors closed before are gone, so the one found is this code's.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w.grid()->setFocus();
        w.grid()->setCurrentIndex(m->index(last, m->gridColumnIndex(QStringLiteral("item_no"))));
        // The first key is sent to the grid itself so the grid opens its cell editor; the
        // remaining characters are then typed into that editor.
        QTest::keyClick(w.grid(), code.at(0).toLatin1());
        // Only the editor just opened can be found, because the earlier ones were deleted above.
        auto *editor = w.grid()->findChild<QLineEdit *>();
        QVERIFY(editor);
        QTest::keyClicks(editor, code.mid(1));
        // Return commits the cell. processEvents then lets the queued product lookup, and any
        // message box it raises, run before the caller checks the result.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // True when there is at least one line and the last one has no code, meaning one empty line is
    // waiting for the next scan.
    static bool entryLineReady(const DocumentForm &w)
    {
        const int last = w.lines()->count() - 1;
        return last >= 0 && w.lines()->text(last, QStringLiteral("item_no")).isEmpty();
    }

    // A number still free in the book carries kInvoiceUnused in inv_memo. A fresh book has 5, so a
    // refused issue leaves 5 and one issued invoice leaves 4.
    int unusedNumbers() { return count("select count(*) from inv_set where comp = ? and inv_memo = ?", {ACME, kInvoiceUnused}); }

private slots:
    // Every slot runs once per engine row that addEngines adds.
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        // Skips the PostgreSQL run when no server was configured; the other engine still runs.
        if (test::currentEngine() == test::kPostgres && !test::postgresAvailable()) QSKIP("no PostgreSQL server given");
        // f.open reports failure as a non-empty string, which becomes the failure text.
        const QString err = f.open(test::currentEngine());
        QVERIFY2(err.isEmpty(), qPrintable(err));
        // A fresh folder per test, so the scripts, ini files and PDFs of one test never reach the
        // next.
        folder = std::make_unique<QTemporaryDir>();
        // P1 is priced at list 200, level-1 180, level-2 150 and cost 100; P2 at list 100, level-1
        // 90, level-2 80 and cost 40. The worked totals in the tests come from these figures.
        addProduct(QStringLiteral("P1"), QStringLiteral("機油"), 200, 180, 150, 100);
        addProduct(QStringLiteral("P2"), QStringLiteral("濾芯"), 100, 90, 80, 40);
        // C001 is a level-2 customer whose own tax mode is 外加; those two fields decide the prices
        // and the tax in most tests.
        db().insert(QStringLiteral("custom"), {{"comp", ACME}, {"cus_no", "C001"}, {"cus_fname", "大發汽車有限公司"},
                                               {"cus_name", "大發"}, {"cus_tel1", "02-2345-6789"}, {"cus_add", "台北市中山區"},
                                               {"cus_inv", "12345675"}, {"cus_level", "2"}, {"cus_title", "大發汽車"},
                                               {"cus_text", "外加"}, {"cus_type", "C"}});
        // USD at rate 30 gives currencyChange its conversion, for example 180 / 30 = 6.
        db().insert(QStringLiteral("cuery"), {{"comp", ACME}, {"cuery_no", "USD"}, {"cuery_num", 30.0}});
        // XXX has a rate of zero, which the window refuses as a currency with no rate.
        db().insert(QStringLiteral("cuery"), {{"comp", ACME}, {"cuery_no", "XXX"}, {"cuery_num", 0.0}});
    }
    // The member settings are released first, because windows may still point at them; the fixture
    // is closed after.
    void cleanup()
    {
        settings.reset();
        f.close();
    }

    // The main path: a new slip for the walk-in customer, then the real customer, two scans, a
    // quantity change, saving and full payment, with totals checked at each step.
    void roadOfOneSale()
    {
        const WindowContext c = context();
        SalesSlipWindow w(c);
        w.show();
        QCOMPARE(w.titleLabel()->text(), QStringLiteral("銷貨單"));
        // No slip yet: a new one is started at once, for the walk-in customer.
        QVERIFY(w.isAdding());
        // A new slip begins with partner 000, the walk-in name, print mode 列印, tax mode 外加 and the
        // unsettled account marker 未結.
        QCOMPARE(w.header()->text(QStringLiteral("stock_ip")), QStringLiteral("000"));
        QCOMPARE(w.header()->text(QStringLiteral("stock_name")), QStringLiteral("門市客"));
        QCOMPARE(w.header()->text(QStringLiteral("stock_invp")), QStringLiteral("列印"));
        QCOMPARE(w.header()->text(QStringLiteral("stock_invtype")), QStringLiteral("外加"));
        QCOMPARE(w.header()->text(QStringLiteral("acct_no")), QStringLiteral("未結"));
        // Starting the new slip logs exactly one 新增 entry.
        QCOMPARE(count("select count(*) from syslog where log_type = ?", {QStringLiteral("新增")}), 1);

        pickCustomer(w);
        QCOMPARE(w.header()->text(QStringLiteral("stock_name")), QStringLiteral("大發汽車有限公司"));
        QCOMPARE(w.header()->text(QStringLiteral("stock_cuslevel")), QStringLiteral("2"));
        scan(w, QStringLiteral("P1"));
        scan(w, QStringLiteral("P2"));
        // Enter after each code left an empty line ready for the next scan.
        QCOMPARE(w.lines()->count(), 3);
        QCOMPARE(w.lines()->text(2, QStringLiteral("item_no")), QString());
        // Level-2 price for P1 is 150. item_dis is 150 / 200 × 100 = 75, the price as a percentage
        // of list.
        QCOMPARE(w.lines()->value(0, QStringLiteral("item_p")).toDouble(), 150.0);  // level 2
        QCOMPARE(w.lines()->value(0, QStringLiteral("item_dis")).toInt(), 75);
        QCOMPARE(w.lines()->value(1, QStringLiteral("item_name")).toString(), QStringLiteral("濾芯"));
        // The totals follow each scan, and the line waiting for the next one stays.
        QCOMPARE(w.header()->value(QStringLiteral("stock_sum")).toDouble(), 230.0);
        // Sum 150 + 80 = 230, and 5% added tax of 11.5 rounds to 12, giving a total of 242.
        QCOMPARE(w.header()->value(QStringLiteral("stock_total")).toDouble(), 242.0);
        type(w, 1, QStringLiteral("item_q"), QStringLiteral("3"));
        // Enter in the quantity recomputed the totals; the line waiting for the next code stays.
        QCOMPARE(w.lines()->count(), 3);
        QCOMPARE(w.lines()->text(2, QStringLiteral("item_no")), QString());
        // P2 at quantity 3 is 3 × 80 = 240, so the sum becomes 150 + 240 = 390.
        QCOMPARE(w.lines()->value(1, QStringLiteral("item_s")).toDouble(), 240.0);
        QCOMPARE(w.header()->value(QStringLiteral("stock_sum")).toDouble(), 390.0);
        // 5% of 390 is 19.5, which rounds away from zero to 20, so the total is 410.
        QCOMPARE(w.header()->value(QStringLiteral("stock_text")).toDouble(), 20.0);  // 19.5 away from zero
        QCOMPARE(w.header()->value(QStringLiteral("stock_total")).toDouble(), 410.0);

        w.toolbar()->postButton()->click();
        // Prints the last message's text if saving raised one.
        QVERIFY2(messages.isEmpty(), messages.isEmpty() ? "" : qPrintable(messages.back().text));
        QVERIFY(!w.isAdding());
        const QString no = w.header()->text(QStringLiteral("stock_no"));
        QVERIFY(!no.isEmpty());
        const QSqlRecord saved = row("select * from stock_m where comp = ? and stock_no = ?", {ACME, no});
        QCOMPARE(saved.value(QStringLiteral("stock_total")).toDouble(), 410.0);
        // Before any payment the outstanding amount stock_ar equals the whole total.
        QCOMPARE(saved.value(QStringLiteral("stock_ar")).toDouble(), 410.0);
        QCOMPARE(saved.value(QStringLiteral("stock_ip")).toString(), QStringLiteral("C001"));
        QCOMPARE(count("select count(*) from stock_item where comp = ? and stock_no = ?", {ACME, no}), 2);
        // Every line is stored with the header's partner, not the walk-in partner that was on the
        // slip when it began.
        QCOMPARE(count("select count(*) from stock_item where comp = ? and stock_no = ? and stock_ip = 'C001'", {ACME, no}), 2);
        // A sale lowers stock: the quantity of 3 is stored as -3.
        QCOMPARE(db().scalar(QStringLiteral("select sum(stock_num) from stock_item where comp = ? and item_no = 'P2'"), {ACME})
                     .toDouble(),
                 -3.0);
        // Every saved sale has its register row, still without a number.
        QCOMPARE(count("select count(*) from inv_m where comp = ? and stock_no = ? and (inv_no is null or inv_no = '')",
                       {ACME, no}),
                 1);

        // Payment in full reviews the slip.
        QVERIFY(w.button(QStringLiteral("結帳付款"))->isEnabled());
        // The answer is registered before the click, because the click asks for payment
        // synchronously.
        payInFull(c.session);
        w.button(QStringLiteral("結帳付款"))->click();
        QCOMPARE(w.header()->value(QStringLiteral("stock_ar")).toDouble(), 0.0);
        // Full payment both zeroes stock_ar and fills stock_lock with the reviewing user, which
        // marks the slip as reviewed.
        QCOMPARE(w.header()->text(QStringLiteral("stock_lock")), QStringLiteral("王小明"));
        // The payment is stored as one 現金 row in acct_stock against the slip.
        QCOMPARE(count("select count(*) from acct_stock where comp = ? and stock_no = ? and acct_retype = ?",
                       {ACME, no, QStringLiteral("現金")}),
                 1);
        // A reviewed slip can no longer be deleted nor changed, but it still takes its invoice.
        QVERIFY(!w.toolbar()->deleteButton()->isEnabled());
        QVERIFY(w.toolbar()->unlockButton()->isEnabled());
        QVERIFY(!w.button(QStringLiteral("發票"))->isHidden());
    }

    // An unknown code gets one 資料錯誤 message and never stays on a line.
    void unknownCodeIsRemoved()
    {
        SalesSlipWindow w(context());
        pickCustomer(w);
        scan(w, QStringLiteral("NOPE"));
        // Lets any message queued after the lookup arrive before counting them.
        QCoreApplication::processEvents();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.back().caption, QStringLiteral("資料錯誤"));
        QCOMPARE(messages.back().text, QStringLiteral("產品編號錯誤!"));
        // Every line is checked, so the code must be gone from whichever line it was typed into.
        for (int i = 0; i < w.lines()->count(); ++i) QVERIFY(w.lines()->text(i, QStringLiteral("item_no")) != "NOPE");
    }

    // Saving with no coded line is refused, and choosing products without a customer is refused.
    void refusalsBeforeSaving()
    {
        SalesSlipWindow w(context());
        // Lines without codes are dropped by the totals; nothing is left to save.
        w.appendLine();
        w.appendLine();
        // The two appended lines have no code, so the totals drop them and nothing is left to
        // save.
        w.toolbar()->postButton()->click();
        QCOMPARE(messages.back().text, QStringLiteral("產品內容不可以為空!"));
        // Nothing but the line waiting for the first code.
        QCOMPARE(w.lines()->count(), 1);
        QCOMPARE(w.lines()->text(0, QStringLiteral("item_no")), QString());
        // The refusal wrote no header row at all.
        QCOMPARE(count("select count(*) from stock_m"), 0);

        // Choosing products needs a customer.
        w.header()->setValue(QStringLiteral("stock_ip"), QString());
        // An empty pick list is registered so the picker could be answered, but the missing
        // customer is checked before the picker is reached.
        f.dialogs.answer<PickProducts>([](QWidget *, const PickProducts &) { return std::vector<QSqlRecord>{}; });
        w.pickProducts();
        // forget removes the answer, so it cannot serve a later pick in this test.
        f.dialogs.forget<PickProducts>();
        QCOMPARE(messages.back().caption, QStringLiteral("操作錯誤"));
        QCOMPARE(messages.back().text, QStringLiteral("請選取客戶!"));
    }

    // Changing the currency converts the header rate and the line prices; a currency without a
    // rate is refused with no partial change left behind.
    void currencyChange()
    {
        SalesSlipWindow w(context());
        scan(w, QStringLiteral("P1"));
        auto *cash = qobject_cast<QComboBox *>(w.field(QStringLiteral("stock_cash")));
        QVERIFY(cash);
        // No customer was picked, so P1 carries the walk-in price of 180, which becomes 180 / 30 =
        // 6 at the USD rate.
        cash->setCurrentText(QStringLiteral("USD"));
        QCOMPARE(w.header()->value(QStringLiteral("stock_cash1")).toDouble(), 30.0);
        QCOMPARE(w.lines()->value(0, QStringLiteral("item_p")).toDouble(), 6.0);  // 180 / 30
        // Cost 100 / 30 = 3.333… is stored at two decimals, 3.33.
        QCOMPARE(w.lines()->value(0, QStringLiteral("item_cost")).toDouble(), 3.33);
        // A currency without a rate is refused: the currency, rate and prices
        // from just before stay together.
        cash->setCurrentText(QStringLiteral("XXX"));
        // XXX has rate 0, so the change is refused.
        QCOMPARE(messages.back().text, QStringLiteral("此幣別沒有匯率，請先設定匯率!"));
        QCOMPARE(w.header()->text(QStringLiteral("stock_cash")), QStringLiteral("USD"));
        QCOMPARE(cash->currentText(), QStringLiteral("USD"));
        QCOMPARE(w.header()->value(QStringLiteral("stock_cash1")).toDouble(), 30.0);
        QCOMPARE(w.lines()->value(0, QStringLiteral("item_p")).toDouble(), 6.0);
        // The line's own currency column also stays USD, so header and lines still agree.
        QCOMPARE(w.lines()->text(0, QStringLiteral("item_cash")), QStringLiteral("USD"));
    }

    // The first number from the book is issued, a second issue and a delete are refused, and the
    // void returns the slip to having no invoice.
    void invoiceIssueAndVoid()
    {
        // Without a book the issue would be refused, as exemptAndMissingBook shows.
        addBook(QStringLiteral("二聯式"));
        SalesSlipWindow w(context());
        pickCustomer(w);
        scan(w, QStringLiteral("P1"));
        w.toolbar()->postButton()->click();
        const QString no = w.header()->text(QStringLiteral("stock_no"));
        // A line changed and not yet saved is saved with the invoice.
        RecordSetModel *m = w.linesModel();
        // The memo is changed through the model after saving, so the line is dirty when the
        // invoice is issued.
        QVERIFY(m->setData(m->index(0, m->gridColumnIndex(QStringLiteral("item_memo"))), QStringLiteral("急件")));
        QVERIFY(!w.button(QStringLiteral("發票"))->isHidden());
        w.button(QStringLiteral("發票"))->click();
        QVERIFY2(messages.isEmpty(), messages.isEmpty() ? "" : qPrintable(messages.back().text));
        // The first number of the book, AB10000000, is taken.
        QCOMPARE(w.header()->text(QStringLiteral("stock_ivno")), QStringLiteral("AB10000000"));
        // A four-character random code is set with the invoice.
        QCOMPARE(w.header()->text(QStringLiteral("inv_rand")).size(), 4);
        // The dirty memo reached stock_item, so issuing saved the pending edit.
        QCOMPARE(count("select count(*) from stock_item where stock_no = ? and item_memo = ?", {no, QStringLiteral("急件")}), 1);
        // The book row's inv_memo changes from the unused marker to the slip number that took it.
        QCOMPARE(row("select * from inv_set where comp = ? and inv_no = ?", {ACME, QStringLiteral("AB10000000")})
                     .value(QStringLiteral("inv_memo"))
                     .toString(),
                 no);
        QCOMPARE(row("select * from inv_m where comp = ? and stock_no = ?", {ACME, no}).value(QStringLiteral("inv_no")).toString(),
                 QStringLiteral("AB10000000"));
        // Once is enough.
        w.button(QStringLiteral("發票"))->click();
        // A second issue on an invoiced slip is refused.
        QCOMPARE(messages.back().text, QStringLiteral("已經輸入不可再開!"));
        // An invoiced slip cannot be deleted.
        w.toolbar()->deleteButton()->click();
        QCOMPARE(messages.back().text, QStringLiteral("已經開立發票不可以刪除!"));

        // The void gives the number up and clears the slip's invoice.
        messages.clear();
        w.button(QStringLiteral("發票作廢"))->click();
        // The void first asks for confirmation, and the fixture answers yes.
        QCOMPARE(messages.front().text, QStringLiteral("確定要作廢嗎?"));
        QCOMPARE(w.header()->text(QStringLiteral("stock_ivno")), QString());
        QCOMPARE(row("select * from inv_set where comp = ? and inv_no = ?", {ACME, QStringLiteral("AB10000000")})
                     .value(QStringLiteral("inv_memo"))
                     .toString(),
                 QStringLiteral("作廢"));
        // The void removes the slip's register row entirely, rather than only clearing its number.
        QCOMPARE(count("select count(*) from inv_m where comp = ? and stock_no = ?", {ACME, no}), 0);
        messages.clear();
        // With no invoice left, a second void is refused.
        w.button(QStringLiteral("發票作廢"))->click();
        QCOMPARE(messages.back().text, QStringLiteral("無開立不可以作廢"));
    }

    // Without a book for the period the issue is refused; on a tax-exempt (免稅) slip it is refused
    // as well.
    void exemptAndMissingBook()
    {
        SalesSlipWindow w(context());
        pickCustomer(w);
        scan(w, QStringLiteral("P1"));
        w.toolbar()->postButton()->click();
        // addBook was not called, so there is no number for this month.
        w.button(QStringLiteral("發票"))->click();
        QCOMPARE(messages.back().text, QStringLiteral("此月份無可用發票，請先設定發票!"));
        QCOMPARE(w.header()->text(QStringLiteral("stock_ivno")), QString());
        // The slip is switched to 免稅 and saved again before the second attempt.
        qobject_cast<QComboBox *>(w.field(QStringLiteral("stock_invtype")))->setCurrentText(QStringLiteral("免稅"));
        w.toolbar()->postButton()->click();
        w.button(QStringLiteral("發票"))->click();
        QCOMPARE(messages.back().text, QStringLiteral("免稅不可開發票!"));
    }

    // A configured uploader path that does not exist stops the electronic issue before any number
    // is used.
    void electronicInvoiceWithoutUploader()
    {
        addBook(QStringLiteral("電子發票"));
        SalesSlipWindow w(context(QStringLiteral("電子發票")));
        pickCustomer(w);
        qobject_cast<QComboBox *>(w.field(QStringLiteral("stock_invtype")))->setCurrentText(QStringLiteral("內含"));
        scan(w, QStringLiteral("P1"));
        w.toolbar()->postButton()->click();
        // A local settings object is enough here, because it lives until the end of the test,
        // which outlasts the window's use of it.
        UserSettings settings(folder->filePath(QStringLiteral("orbel.ini")));
        settings.setValue(setting::InvoiceUploader, folder->filePath(QStringLiteral("no-such-uploader")));
        w.setUserSettings(&settings);
        w.button(QStringLiteral("發票"))->click();
        // The missing program is reported as a setting error.
        QCOMPARE(messages.back().text, QStringLiteral("電子發票設定錯誤"));
        // The number stays in the book.
        QCOMPARE(w.header()->text(QStringLiteral("stock_ivno")), QString());
        // All five numbers are still free.
        QCOMPARE(count("select count(*) from inv_set where comp = ? and inv_memo = ?", {ACME, kInvoiceUnused}), 5);
    }

    // The whole electronic road with a stand-in uploader that marks the
    // invoice sent, and later the void sent, as the real one does.
    void electronicInvoiceIssueAndVoid()
    {
        // The steps are issue, files written, uploader started, an immediate void while unsent, a
        // second issue, and a void that waits for confirmation.
        addBook(QStringLiteral("電子發票"));
        SalesSlipWindow w(context(QStringLiteral("電子發票")));
        pickCustomer(w);
        qobject_cast<QComboBox *>(w.field(QStringLiteral("stock_invtype")))->setCurrentText(QStringLiteral("內含"));
        scan(w, QStringLiteral("P1"));
        w.toolbar()->postButton()->click();
        const QString no = w.header()->text(QStringLiteral("stock_no"));

        const QString uploader = folder->filePath(QStringLiteral("uploader.sh"));
        const QString ran = folder->filePath(QStringLiteral("ran.txt"));
        {
            QFile script(uploader);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The script writes only its working folder into ran.txt, which shows it was started
            // and where.
            script.write(QStringLiteral("#!/bin/sh\npwd >> '%1'\n").arg(ran).toUtf8());
        }
        QFile::setPermissions(uploader, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        UserSettings settings(folder->filePath(QStringLiteral("orbel.ini")));
        settings.setValue(setting::InvoiceUploader, uploader);
        w.setUserSettings(&settings);

        // The buyer asks for the invoice on a mobile carrier.
        f.dialogs.answer<ChooseEinvoiceBuyer>([](QWidget *, const ChooseEinvoiceBuyer &) {
            // The buyer answer supplies the carrier fields that end up in inv_code and inv_code1;
            // its first field selects the kind of buyer.
            return std::optional<BuyerChoice>(BuyerChoice{QStringLiteral("0"), QStringLiteral("/ABC+123"),
                                                          QStringLiteral("3J0002"), QString()});
        });
        w.button(QStringLiteral("發票"))->click();
        // The answer is removed, so the second issue later in this test does not reuse it.
        f.dialogs.forget<ChooseEinvoiceBuyer>();
        QVERIFY2(messages.isEmpty(), messages.isEmpty() ? "" : qPrintable(messages.back().text));
        QCOMPARE(w.header()->text(QStringLiteral("stock_ivno")), QStringLiteral("AB10000000"));
        QCOMPARE(w.header()->text(QStringLiteral("inv_code")), QStringLiteral("/ABC+123"));
        QCOMPARE(w.header()->text(QStringLiteral("inv_code1")), QStringLiteral("3J0002"));
        // The electronic invoice files are written under einvoiceFolder of the working folder, and
        // the XML carries the issued number.
        const QString files = einvoiceFolder(folder->path());
        QVERIFY(QFile::exists(files + QStringLiteral("/einvset.txt")));
        QFile xml(files + QStringLiteral("/einvxml.txt"));
        QVERIFY(xml.open(QIODevice::ReadOnly));
        QVERIFY(xml.readAll().contains("<InvoiceNumber>AB10000000</InvoiceNumber>"));
        // The uploader runs asynchronously, so ran.txt is polled for up to five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ran), 5000);  // started, in the files' folder

        // Never sent: voided here at once, with its own message.
        messages.clear();
        // The slip was never marked sent, so the void completes at once, with its own message and
        // no wait object.
        w.button(QStringLiteral("發票作廢"))->click();
        QCOMPARE(messages.back().text, QStringLiteral("電子發票尚未上傳，已直接作廢"));
        QCOMPARE(w.header()->text(QStringLiteral("stock_ivno")), QString());
        QVERIFY(!w.voidWait());

        // Issued again and sent: the void waits until the uploader has sent it too.
        db().exec(QStringLiteral("update inv_set set inv_memo = ? where comp = ? and inv_no = 'AB10000001'"), {kInvoiceUnused, ACME});
        // AB10000001 was set to unused just above, so this issue has a free number to take.
        w.button(QStringLiteral("發票"))->click();
        const QString second = w.header()->text(QStringLiteral("stock_ivno"));
        QVERIFY(!second.isEmpty());
        // A non-empty stock_4 is how this test makes the slip count as sent. showDocument then
        // reloads the slip so the window sees the change.
        db().exec(QStringLiteral("update stock_m set stock_4 = '2026/12/13-10:00' where comp = ? and stock_no = ?"), {ACME, no});
        w.showDocument(no);
        messages.clear();
        w.button(QStringLiteral("發票作廢"))->click();
        // A void of a sent invoice creates a wait object instead of clearing the number.
        QVERIFY(w.voidWait());
        QCOMPARE(w.header()->text(QStringLiteral("stock_ivno")), second);  // not before it is confirmed
        // Clearing stock_4 is what the wait watches for as confirmation; within six seconds it
        // finishes, clears the number and deletes the register row.
        db().exec(QStringLiteral("update stock_m set stock_4 = '' where comp = ? and stock_no = ?"), {ACME, no});
        QTRY_VERIFY_WITH_TIMEOUT(!w.voidWait(), 6000);
        QCOMPARE(w.header()->text(QStringLiteral("stock_ivno")), QString());
        QCOMPARE(count("select count(*) from inv_m where comp = ? and stock_no = ?", {ACME, no}), 0);
    }

    // A trigger that rejects writes to inv_m makes saving fail midway, and the test checks that
    // nothing written before that point survives.
    void failedSaveLeavesNothing()
    {
        // A book is present, so the failure comes only from the trigger, not from a missing book.
        addBook(QStringLiteral("二聯式"));
        // The register row fails to be written: the save is one transaction.
        const bool pg = test::currentEngine() == test::kPostgres;
        // PostgreSQL needs a plpgsql function, and one trigger covers both insert and update.
        if (pg) {
            db().exec(QStringLiteral("create function orbel_fail() returns trigger as $$ begin raise exception 'injected'; "
                                     "end $$ language plpgsql"));
            db().exec(QStringLiteral("create trigger fail_inv_m before insert or update on inv_m for each row "
                                     "execute function orbel_fail()"));
        } else {
            // In this syntax each trigger takes one event, so insert and update get one trigger
            // each.
            db().exec(QStringLiteral("create trigger fail_inv_m before insert on inv_m begin select raise(abort, 'injected'); end"));
            db().exec(QStringLiteral("create trigger fail_inv_m2 before update on inv_m begin select raise(abort, 'injected'); end"));
        }
        SalesSlipWindow w(context());
        pickCustomer(w);
        scan(w, QStringLiteral("P1"));
        w.toolbar()->postButton()->click();
        // The failure is shown as a 資料錯誤 message.
        QCOMPARE(messages.back().caption, QStringLiteral("資料錯誤"));
        QVERIFY(w.isAdding());  // the edits stay on the screen
        // None of the tables the save writes to keeps a row, and no 存檔 log entry remains.
        for (const char *table : {"stock_m", "stock_item", "acct_stock", "inv_m", "syslog where log_type = '存檔'"})
            QCOMPARE(count(qPrintable(QStringLiteral("select count(*) from ") + QLatin1String(table))), 0);
        // No invoice number was consumed.
        QCOMPARE(count("select count(*) from inv_set where inv_memo = ?", {kInvoiceUnused}), 5);
    }

    // Two saved slips are browsed with prior and next, then a second window opens on the newest
    // slip and deletes it.
    void browsingAndNavigation()
    {
        SalesSlipWindow w(context());
        QStringList numbers;
        for (const QString &code : {QStringLiteral("P1"), QStringLiteral("P2")}) {
            // The first pass uses the slip that opens in adding mode, and the second pass starts a
            // new slip with insert.
            if (!w.isAdding()) w.toolbar()->insertButton()->click();
            // Only the first slip picks a customer; the second sets stock_ip directly after its
            // line is entered.
            if (numbers.isEmpty()) pickCustomer(w);
            scan(w, code);
            // The second slip's partner is changed after its line was entered.
            if (!numbers.isEmpty()) w.header()->setValue(QStringLiteral("stock_ip"), QStringLiteral("C001"));
            w.toolbar()->postButton()->click();
            numbers << w.header()->text(QStringLiteral("stock_no"));
        }
        // From the newest slip, prior shows the first slip.
        w.toolbar()->priorButton()->click();
        QCOMPARE(w.header()->text(QStringLiteral("stock_no")), numbers[0]);
        // Prior on the first slip does not move.
        w.toolbar()->priorButton()->click();  // the first stays
        QCOMPARE(w.header()->text(QStringLiteral("stock_no")), numbers[0]);
        w.toolbar()->nextButton()->click();
        QCOMPARE(w.header()->text(QStringLiteral("stock_no")), numbers[1]);
        // A new window opens on the newest slip.
        SalesSlipWindow again(context());
        // A window constructed on existing slips shows the newest, not a new one.
        QCOMPARE(again.header()->text(QStringLiteral("stock_no")), numbers[1]);
        QCOMPARE(again.lines()->text(0, QStringLiteral("item_no")), QStringLiteral("P2"));
        // Its line was saved with the header's partner.
        QCOMPARE(count("select count(*) from stock_item where stock_no = ? and stock_ip = 'C001'", {numbers[1]}), 1);
        // Deleting shows the one before.
        again.toolbar()->deleteButton()->click();
        // After the delete the window shows the slip before, and both the header row and the
        // register row of the deleted slip are gone.
        QCOMPARE(again.header()->text(QStringLiteral("stock_no")), numbers[0]);
        QCOMPARE(count("select count(*) from stock_m where stock_no = ?", {numbers[1]}), 0);
        QCOMPARE(count("select count(*) from inv_m where stock_no = ?", {numbers[1]}), 0);
    }

    void editedSlipAsksBeforeClosing()
    {
        SalesSlipWindow w(context());
        w.show();
        scan(w, QStringLiteral("P1"));
        // f.answer is the reply given to question boxes, so false refuses to leave.
        f.answer = false;
        // close() returns false while the unsaved slip stays open.
        QVERIFY(!w.close());
        QCOMPARE(messages.back().text, QStringLiteral("確定要離開嗎?"));
        // A yes lets the same close go through.
        f.answer = true;
        QVERIFY(w.close());
    }

    // The unknown code typed with real keys: its message comes while the
    // editor is done (the hook plays the message box's own event loop), the
    // line goes, and the next code goes into the line left waiting.
    void unknownCodeTypedWithKeys()
    {
        // The view losing the editor it is handling says so before it crashes.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("closeEditor|does not belong to this view")));
        // The failOnWarning above makes any such view warning fail this test.
        SalesSlipWindow w(context());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        pickCustomer(w);
        // This answer replaces the fixture's default for message boxes. It records the message and
        // spins events while answering, just as a modal box's own loop would while the editor is
        // closing.
        f.dialogs.answer<MessageBoxQuestion>([this](QWidget *, const MessageBoxQuestion &m) {
            messages << m;
            QCoreApplication::processEvents();
            return true;
        });
        typeWithKeys(w, QStringLiteral("NOPE"));
        // Flushes anything queued by the rejected code before counting.
        QCoreApplication::processEvents();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.back().text, QStringLiteral("產品編號錯誤!"));
        // The rejected line is removed, leaving only the empty entry line.
        QCOMPARE(w.lines()->count(), 1);
        QVERIFY(entryLineReady(w));
        typeWithKeys(w, QStringLiteral("P1"));
        QCOMPARE(w.lines()->count(), 2);
        QCOMPARE(w.lines()->text(0, QStringLiteral("item_no")), QStringLiteral("P1"));
        QVERIFY(entryLineReady(w));
        // The valid code raised no further message.
        QCOMPARE(messages.size(), 1);
    }

    // Whatever happens on a slip being edited, one empty line waits at the
    // end for the next scanned code.
    void scannerKeepsItsLine()
    {
        // Even a slip just started has its one waiting line.
        SalesSlipWindow w(context());
        QVERIFY(entryLineReady(w));
        scan(w, QStringLiteral("P1"));
        // Picking a customer after a scan keeps the waiting line and does not add another one.
        pickCustomer(w);  // chosen after the first scan
        QCOMPARE(w.lines()->count(), 2);
        QVERIFY(entryLineReady(w));
        // The refused code neither adds a line nor removes the waiting one.
        scan(w, QStringLiteral("NOPE"));  // refused
        QCOMPARE(w.lines()->count(), 2);
        QVERIFY(entryLineReady(w));
        scan(w, QStringLiteral("P2"));
        QCOMPARE(w.lines()->count(), 3);
        w.lines()->setCurrent(1);
        w.button(QStringLiteral("刪除產品"))->click();  // line deleted
        QCOMPARE(w.lines()->count(), 2);
        QVERIFY(entryLineReady(w));
        f.dialogs.answer<PickProducts>([](QWidget *, const PickProducts &) { return std::vector<QSqlRecord>{}; });
        // An empty pick adds nothing, and the waiting line stays at the end.
        w.button(QStringLiteral("選取產品"))->click();  // dialog closed without a pick
        QVERIFY(entryLineReady(w));
        QCOMPARE(w.lines()->count(), 2);
        // The next code lands in the waiting line.
        RecordSetModel *m = w.linesModel();
        // Writing through the model, as a committed cell edit does, turns the waiting line into P2
        // at the level-2 price of 80, and a new waiting line follows it.
        QVERIFY(m->setData(m->index(1, m->gridColumnIndex(QStringLiteral("item_no"))), QStringLiteral("P2")));
        QCoreApplication::processEvents();
        QCOMPARE(w.lines()->text(1, QStringLiteral("item_no")), QStringLiteral("P2"));
        QCOMPARE(w.lines()->value(1, QStringLiteral("item_p")).toDouble(), 80.0);
        QVERIFY(entryLineReady(w));
    }

    // Typed, scanned through the barcode dialog or picked, a product costs
    // the customer the same: the level-2 price here.
    void oneProductOnePrice_data()
    {
        // Each row adds P1 in a different way, and all three must give the level-2 price.
        QTest::addColumn<QString>("way");
        QTest::newRow("typed") << "typed";
        QTest::newRow("barcode dialog") << "barcode";
        QTest::newRow("pick dialog") << "pick";
    }
    // P1 at the level-2 price is 150, and at quantity 1 the line amount is also 150.
    void oneProductOnePrice()
    {
        QFETCH(QString, way);
        const WindowContext c = context();
        SalesSlipWindow w(c);
        pickCustomer(w);
        if (way == QLatin1String("typed")) {
            scan(w, QStringLiteral("P1"));
        } else if (way == QLatin1String("barcode")) {
            // The answer builds a real BarcodePicker with the price level the window passes in
            // q.price and scans P1 into it. That way the price comes from the window's request,
            // not from the test.
            f.dialogs.answer<ScanProducts>([session = c.session](QWidget *, const ScanProducts &q) {
                BarcodePicker d(db(), session, q.price);
                d.scan(QStringLiteral("P1"));
                return std::optional<std::vector<PickedProduct>>(d.pickList());
            });
            w.button(QStringLiteral("刷取條碼"))->click();
        } else {
            // The picker returns the raw item row, and the window prices it itself.
            f.dialogs.answer<PickProducts>([](QWidget *, const PickProducts &) {
                return std::vector<QSqlRecord>{row("select * from item where comp = ? and item_no = 'P1'", {ACME})};
            });
            w.button(QStringLiteral("選取產品"))->click();
        }
        // find locates the line by code, because the line index differs between the three ways.
        const int line = w.lines()->find(QStringLiteral("item_no"), QStringLiteral("P1"));
        QVERIFY(line >= 0);
        QCOMPARE(w.lines()->value(line, QStringLiteral("item_p")).toDouble(), 150.0);
        QCOMPARE(w.lines()->value(line, QStringLiteral("item_s")).toDouble(), 150.0);
    }

    // Choosing a customer always sets the tax mode: its own, else the company's.
    void customerTaxMode_data()
    {
        // An empty cus_text stands for a customer with no mode of its own.
        QTest::addColumn<QString>("customerMode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("customer's own") << "內含" << "內含";
        QTest::newRow("none: company default") << "" << "外加";
    }
    // Picking a customer overwrites the mode on both the header value and the combo box, whatever
    // was there before.
    void customerTaxMode()
    {
        QFETCH(QString, customerMode);
        QFETCH(QString, expected);
        db().exec(QStringLiteral("update custom set cus_text = ? where comp = ? and cus_no = 'C001'"), {customerMode, ACME});
        SalesSlipWindow w(context());
        // 免稅 is set first, so the result visibly differs from both expected modes.
        qobject_cast<QComboBox *>(w.field(QStringLiteral("stock_invtype")))->setCurrentText(QStringLiteral("免稅"));
        pickCustomer(w);
        QCOMPARE(w.header()->text(QStringLiteral("stock_invtype")), expected);
        QCOMPARE(qobject_cast<QComboBox *>(w.field(QStringLiteral("stock_invtype")))->currentText(), expected);
    }

    // While a slip is edited its outstanding amount is its signed total less
    // what was received on it and what was settled later.
    void outstandingWhileEditing()
    {
        // Outstanding is the signed total less the acct_stock amounts on the slip.
        SalesSlipWindow w(context());
        pickCustomer(w);
        scan(w, QStringLiteral("P1"));  // 150, 外加: 158
        w.toolbar()->postButton()->click();
        const QString no = w.header()->text(QStringLiteral("stock_no"));
        // Two rows are added, a 銷貨 row of 100 and a 收款 row of 50, so 150 is counted against the
        // slip.
        for (const auto &[kind, amount, sn] : {std::tuple{"銷貨", 100.0, "001"}, {"收款", 50.0, "002"}})
            db().insert(QStringLiteral("acct_stock"), {{"comp", ACME}, {"stock_type", QStringLiteral("銷貨")},
                                                       {"acct_type", QString::fromUtf8(kind)}, {"stock_no", no},
                                                       {"stock_re", amount}, {"sn", QString::fromUtf8(sn)}});
        // Recomputes the stored money with the %.0f format, and showDocument reloads it into the
        // window.
        recomputeDocumentMoney(db(), ACME, QStringLiteral("銷貨"), no, QStringLiteral("%.0f"));
        w.showDocument(no);
        // 158 − 100 − 50 = 8.
        QCOMPARE(w.header()->value(QStringLiteral("stock_ar")).toDouble(), 8.0);
        // Quantity 2 gives 300; 5% added tax of 15 makes 315.
        type(w, 0, QStringLiteral("item_q"), QStringLiteral("2"));  // 300, 外加: 315
        QCOMPARE(w.header()->value(QStringLiteral("stock_total")).toDouble(), 315.0);
        // 315 − 100 − 50 = 165, so the outstanding amount follows the edited total at once.
        QCOMPARE(w.header()->value(QStringLiteral("stock_ar")).toDouble(), 165.0);
    }

    // Quick sale: saved, paid in full (which reviews the slip), then the
    // invoice, issued on the reviewed slip without unlocking it.
    void quickSaleInvoicesAfterFullPayment()
    {
        // The quick sale issues its invoice from this book.
        addBook(QStringLiteral("二聯式"));
        const WindowContext c = context();
        SalesSlipWindow w(c);
        // Quick sale starts from a slip shown, not from one being entered.
        pickCustomer(w);
        // The slip is saved first, so the quick sale starts from a slip being shown.
        scan(w, QStringLiteral("P2"));
        w.toolbar()->postButton()->click();
        // Only the questions asked by the quick sale are checked.
        messages.clear();
        payInFull(c.session);
        // The pick answer supplies P1 if the quick sale asks for products.
        f.dialogs.answer<PickProducts>([](QWidget *, const PickProducts &) {
            return std::vector<QSqlRecord>{row("select * from item where comp = ? and item_no = 'P1'", {ACME})};
        });
        // The 開單 click raises exactly two yes/no questions, save-and-settle and print-invoice, and
        // both are answered yes.
        w.button(QStringLiteral("開單"))->click();
        QStringList asked;
        // Any message that is not a question fails the loop with its text.
        for (const MessageBoxQuestion &m : messages) {
            QVERIFY2(m.question, qPrintable(m.text));
            asked << m.text;
        }
        QCOMPARE(asked, (QStringList{QStringLiteral("是否存檔結帳?"), QStringLiteral("是否列印發票?")}));
        const QString no = w.header()->text(QStringLiteral("stock_no"));
        const QSqlRecord saved = row("select * from stock_m where comp = ? and stock_no = ?", {ACME, no});
        // The stored slip is reviewed, fully paid and invoiced, and has exactly one register row.
        QCOMPARE(saved.value(QStringLiteral("stock_lock")).toString(), QStringLiteral("王小明"));
        QCOMPARE(saved.value(QStringLiteral("stock_ar")).toDouble(), 0.0);
        QCOMPARE(saved.value(QStringLiteral("stock_ivno")).toString(), QStringLiteral("AB10000000"));
        QCOMPARE(count("select count(*) from inv_m where comp = ? and stock_no = ? and inv_no = 'AB10000000'", {ACME, no}), 1);
        QCOMPARE(count("select count(*) from inv_m where comp = ? and stock_no = ?", {ACME, no}), 1);
        // A reviewed slip takes no edit anywhere.
        QVERIFY(!w.field(QStringLiteral("stock_invp"))->isEnabled());
        QVERIFY(!w.field(QStringLiteral("stock_invtype"))->isEnabled());
        QVERIFY(qobject_cast<QLineEdit *>(w.field(QStringLiteral("stock_name")))->isReadOnly());
        QVERIFY(!w.grid()->isEditable());
        QVERIFY(!w.toolbar()->cancelButton()->isEnabled());
        QVERIFY(w.toolbar()->unlockButton()->isEnabled());
        QVERIFY(w.button(QStringLiteral("發票"))->isHidden());  // it has its invoice now
    }

    // The book row and the slip carry the same invoice date: the slip's.
    void invoiceDatedWithTheSlip()
    {
        // The slip date is moved off today, so a date taken from today could not match.
        addBook(QStringLiteral("二聯式"));
        SalesSlipWindow w(context());
        pickCustomer(w);
        scan(w, QStringLiteral("P1"));
        // dateText gives the same text form that stock_date holds.
        const QString day = dateText(otherDayOfPeriod());
        w.header()->setValue(QStringLiteral("stock_date"), day);
        w.toolbar()->postButton()->click();
        const QString no = w.header()->text(QStringLiteral("stock_no"));
        w.button(QStringLiteral("發票"))->click();
        QVERIFY2(messages.isEmpty(), messages.isEmpty() ? "" : qPrintable(messages.back().text));
        // The slip's invoice date, the book row and the register row all carry the slip's date.
        QCOMPARE(w.header()->text(QStringLiteral("stock_invdate")), day);
        QCOMPARE(row("select * from inv_set where comp = ? and inv_no = 'AB10000000'", {ACME}).value(QStringLiteral("inv_date")).toString(),
                 day);
        QCOMPARE(row("select * from inv_m where comp = ? and stock_no = ?", {ACME, no}).value(QStringLiteral("inv_date")).toString(),
                 day);
    }

    // A paper invoice that cannot reach its printer uses no number.
    void paperInvoiceNeedsItsPrinter_data()
    {
        // An empty printer name keeps whatever default the window would otherwise use.
        QTest::addColumn<QString>("printer");  // setting prt1
        QTest::addColumn<QString>("pdf");      // a PDF file instead of the printer; empty: none
        QTest::addColumn<QString>("message");  // empty: printed
        // A named printer that does not exist gives a message starting with 找不到印表機 followed by its
        // name.
        QTest::newRow("no such printer") << "no-such-printer" << "" << "找不到印表機 no-such-printer";
        // A plain file named blocker sits where the PDF's folder would have to be, so creating
        // that folder fails.
        QTest::newRow("sending fails") << "" << "blocker/invoice.pdf" << "無法建立資料夾";
        // An empty message marks the row where the print succeeds.
        QTest::newRow("printed") << "" << "out/invoice.pdf" << "";
    }
    // Every refusal leaves the slip, the book and the register as if no issue had been tried.
    void paperInvoiceNeedsItsPrinter()
    {
        QFETCH(QString, printer);
        QFETCH(QString, pdf);
        QFETCH(QString, message);
        addBook(QStringLiteral("三聯式"));
        // The invoice report ainv1.xml is copied from the source tree into rep under the working
        // folder, where the window loads it.
        QDir().mkpath(folder->filePath(QStringLiteral("rep")));
        QVERIFY(QFile::copy(QStringLiteral(ORBEL_SOURCE_DIR "/rep/ainv1.xml"), folder->filePath(QStringLiteral("rep/ainv1.xml"))));
        // The blocker file is created in every row, but only the blocker/invoice.pdf path runs
        // into it.
        QFile blocker(folder->filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Three-part invoices (三聯式) are the ones printed on paper here.
        SalesSlipWindow w(context(QStringLiteral("三聯式")));
        // The ini file carries prt1, so each row's printer setting reaches the window.
        UserSettings own(folder->filePath(QStringLiteral("orbel.ini")));
        own.setValue(setting::Prt1, printer);
        w.setUserSettings(&own);
        // Rows with a PDF path answer the print route with it; the no-printer row registers no
        // answer at all.
        if (!pdf.isEmpty()) printTo(folder->filePath(pdf));
        pickCustomer(w);
        scan(w, QStringLiteral("P1"));
        w.toolbar()->postButton()->click();
        const QString no = w.header()->text(QStringLiteral("stock_no"));
        w.button(QStringLiteral("發票"))->click();
        // Printed: a non-empty PDF exists and one of the five numbers is used.
        if (message.isEmpty()) {
            QVERIFY2(messages.isEmpty(), messages.isEmpty() ? "" : qPrintable(messages.back().text));
            QCOMPARE(w.header()->text(QStringLiteral("stock_ivno")), QStringLiteral("AB10000000"));
            QVERIFY(QFileInfo(folder->filePath(pdf)).size() > 0);
            QCOMPARE(unusedNumbers(), 4);
            return;
        }
        // startsWith is used because the printer message continues after the printer name.
        QVERIFY(!messages.isEmpty());
        QVERIFY2(messages.back().text.startsWith(message), qPrintable(messages.back().text));
        QCOMPARE(w.header()->text(QStringLiteral("stock_ivno")), QString());
        QCOMPARE(row("select * from stock_m where comp = ? and stock_no = ?", {ACME, no}).value(QStringLiteral("stock_ivno")).toString(),
                 QString());
        // Both the window and the stored slip lack a number, and all five remain free.
        QCOMPARE(unusedNumbers(), 5);
        QCOMPARE(count("select count(*) from inv_m where comp = ? and stock_no = ? and inv_no <> ''", {ACME, no}), 0);
    }

    // An electronic invoice that cannot be handed to the uploader uses no
    // number: a product name outside CP950 is refused before one is taken,
    // an uploader that does not start undoes the issue.
    void electronicInvoiceThatCannotGoOut_data()
    {
        // Each row gives a product name, an uploader script body and the expected message.
        QTest::addColumn<QString>("productName");
        QTest::addColumn<QByteArray>("uploader");
        QTest::addColumn<QString>("message");
        // The emoji has no CP950 encoding. The message is left empty here, so any message is
        // accepted, but one must appear.
        QTest::newRow("name outside CP950") << "機油🌸" << QByteArray("#!/bin/sh\nexit 0\n") << "";
        // The bytes are not a runnable program, so starting the uploader fails.
        QTest::newRow("uploader does not start") << "機油" << QByteArray("\x01\x02 not a program\n") << "電子發票設定錯誤";
    }
    // Whichever step refuses, the slip stays without a number and the book keeps all five.
    void electronicInvoiceThatCannotGoOut()
    {
        QFETCH(QString, productName);
        QFETCH(QByteArray, uploader);
        QFETCH(QString, message);
        addBook(QStringLiteral("電子發票"));
        // The name is changed before the window opens, so the scan takes the new name.
        db().exec(QStringLiteral("update item set item_name = ? where comp = ? and item_no = 'P1'"), {productName, ACME});
        SalesSlipWindow w(context(QStringLiteral("電子發票")));
        const QString no = savedElectronicSlip(w);
        // The uploader is set after saving, because it matters only when the invoice is issued.
        useUploader(w, uploader);
        f.dialogs.answer<ChooseEinvoiceBuyer>([](QWidget *, const ChooseEinvoiceBuyer &) {
            return std::optional<BuyerChoice>(BuyerChoice{QStringLiteral("2"), QString(), QString(), QString()});
        });
        w.button(QStringLiteral("發票"))->click();
        QVERIFY(!messages.isEmpty());
        // Only a non-empty expected message is compared, since the first row accepts any message.
        if (!message.isEmpty()) QCOMPARE(messages.back().text, message);
        QCOMPARE(w.header()->text(QStringLiteral("stock_ivno")), QString());
        QCOMPARE(row("select * from stock_m where comp = ? and stock_no = ?", {ACME, no}).value(QStringLiteral("stock_ivno")).toString(),
                 QString());
        // No number is consumed, whether the refusal came before taking one or the issue was
        // undone after.
        QCOMPARE(unusedNumbers(), 5);
    }

    // Closed while the uploader's void is awaited, the slip still ends
    // voided: the slip, its book and its register agree.
    void voidFinishesAfterTheWindowCloses()
    {
        // The void outlives its window: the window is closed and deleted while the wait continues.
        addBook(QStringLiteral("電子發票"));
        // The window is on the heap, so the test can delete it while the wait is running.
        auto *w = new SalesSlipWindow(context(QStringLiteral("電子發票")));
        const QString no = savedElectronicSlip(*w);
        useUploader(*w, "#!/bin/sh\nexit 0\n");
        f.dialogs.answer<ChooseEinvoiceBuyer>([](QWidget *, const ChooseEinvoiceBuyer &) {
            return std::optional<BuyerChoice>(BuyerChoice{QStringLiteral("2"), QString(), QString(), QString()});
        });
        w->button(QStringLiteral("發票"))->click();
        const QString number = w->header()->text(QStringLiteral("stock_ivno"));
        QCOMPARE(number, QStringLiteral("AB10000000"));
        // A non-empty stock_4 makes the invoice count as sent, so the void has to wait.
        db().exec(QStringLiteral("update stock_m set stock_4 = '2026/12/13-10:00' where comp = ? and stock_no = ?"), {ACME, no});
        w->showDocument(no);
        w->button(QStringLiteral("發票作廢"))->click();
        // The QPointer becomes null when the wait object is deleted, which is how the end of the
        // wait is observed.
        QPointer<EinvoiceVoidWait> wait = w->voidWait();
        QVERIFY(wait);
        // A 50 ms interval lets the wait notice the change well within the timeout.
        wait->setInterval(50);
        // close() must succeed with a void pending.
        QVERIFY(w->close());
        delete w;
        // The wait object still exists after its window is gone.
        QVERIFY(wait);  // the wait goes on without its window
        // Clearing stock_4 gives the wait its confirmation.
        db().exec(QStringLiteral("update stock_m set stock_4 = '' where comp = ? and stock_no = ?"), {ACME, no});
        // The wait deletes itself once it is done, which nulls the pointer.
        QTRY_VERIFY_WITH_TIMEOUT(!wait, 5000);
        QCOMPARE(row("select * from stock_m where comp = ? and stock_no = ?", {ACME, no}).value(QStringLiteral("stock_ivno")).toString(),
                 QString());
        QCOMPARE(row("select * from inv_set where comp = ? and inv_no = ?", {ACME, number}).value(QStringLiteral("inv_memo")).toString(),
                 kInvoiceVoid);
        QCOMPARE(count("select count(*) from inv_m where comp = ? and stock_no = ?", {ACME, no}), 0);
    }

    // The counter's road: two products, the customer chosen after the first
    // scan, an unknown code between, saved, paid in full, invoiced on paper.
    void roadAtTheCounter()
    {
        // Three-part paper invoice, printed to a PDF through printTo.
        addBook(QStringLiteral("三聯式"));
        QDir().mkpath(folder->filePath(QStringLiteral("rep")));
        QVERIFY(QFile::copy(QStringLiteral(ORBEL_SOURCE_DIR "/rep/ainv1.xml"), folder->filePath(QStringLiteral("rep/ainv1.xml"))));
        // The print answer is registered before the window exists, so the invoice print goes to
        // this file.
        printTo(folder->filePath(QStringLiteral("invoice.pdf")));
        const WindowContext c = context(QStringLiteral("三聯式"));
        SalesSlipWindow w(c);
        // P1 is scanned while the slip still has the walk-in partner, which is why it stays at
        // 180.
        scan(w, QStringLiteral("P1"));
        pickCustomer(w);
        // The unknown code raises the single expected message, which is then cleared so the later
        // steps must raise none.
        scan(w, QStringLiteral("NOPE"));
        QCOMPARE(messages.size(), 1);
        messages.clear();
        // The barcode answer prices P2 at the level the window requests, now level 2 with the
        // customer chosen.
        f.dialogs.answer<ScanProducts>([session = c.session](QWidget *, const ScanProducts &q) {
            BarcodePicker d(db(), session, q.price);
            d.scan(QStringLiteral("P2"));
            return std::optional<std::vector<PickedProduct>>(d.pickList());
        });
        w.button(QStringLiteral("刷取條碼"))->click();
        // Saving, paying in full and issuing happen in that order; the reviewed slip still takes
        // its invoice.
        w.toolbar()->postButton()->click();
        payInFull(c.session);
        w.button(QStringLiteral("結帳付款"))->click();
        w.button(QStringLiteral("發票"))->click();
        QVERIFY2(messages.isEmpty(), messages.isEmpty() ? "" : qPrintable(messages.back().text));
        const QString no = w.header()->text(QStringLiteral("stock_no"));
        const QSqlRecord saved = row("select * from stock_m where comp = ? and stock_no = ?", {ACME, no});
        // Reviewed, invoiced with the first number, the book row's inv_memo names the slip, and
        // there is one register row.
        QVERIFY(!saved.value(QStringLiteral("stock_lock")).toString().isEmpty());
        QCOMPARE(saved.value(QStringLiteral("stock_ivno")).toString(), QStringLiteral("AB10000000"));
        const QSqlRecord book = row("select * from inv_set where comp = ? and inv_no = 'AB10000000'", {ACME});
        QCOMPARE(book.value(QStringLiteral("inv_memo")).toString(), no);
        // The book's date matches the stored slip date.
        QCOMPARE(book.value(QStringLiteral("inv_date")).toString(), saved.value(QStringLiteral("stock_date")).toString());
        QCOMPARE(count("select count(*) from inv_m where comp = ? and stock_no = ?", {ACME, no}), 1);
        // Each at the price of the customer it was entered for: P1 scanned for
        // the walk-in customer (level 1), P2 through the barcode dialog once
        // the level-2 customer was chosen, as typing it would have.
        QCOMPARE(db().scalar(QStringLiteral("select item_p from stock_item where comp = ? and stock_no = ? and item_no = 'P1'"), {ACME, no})
                     .toDouble(),
                 180.0);
        QCOMPARE(db().scalar(QStringLiteral("select item_p from stock_item where comp = ? and stock_no = ? and item_no = 'P2'"), {ACME, no})
                     .toDouble(),
                 80.0);
        QVERIFY(QFileInfo(folder->filePath(QStringLiteral("invoice.pdf"))).size() > 0);
    }
};

// Expands to the test program's entry point for this class.
ORBEL_TEST_MAIN(TestSalesSlip)
#include "test_sales_slip.moc"
