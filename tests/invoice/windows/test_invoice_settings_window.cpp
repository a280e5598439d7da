// The invoice settings window driven as the owner would.

#include "invoice/windows/invoice_settings_window.h"
#include "shell/company_setup.h"
#include "frame/rights.h"
#include "frame/windows/color_grid.h"
#include "support/rights_letters.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlField>
#include <QTest>

using namespace orbel;

class TestInvoiceSettingsWindow : public QObject {
    Q_OBJECT
    test::WindowFixture f;

    // Builds a session for company ACME at the head store as the admin user, with rights
    // defaulting to all six set. The session's company record carries a comp_invtype field of 三聯式,
    // which presetsFromTheSession expects to see as the window's kind.
    WindowContext context(Rights r = {true, true, true, true, true, true})
    {
        WindowContext c;
        c.session.comp = QStringLiteral("ACME");
        c.session.store = kHeadStore;
        c.session.userNo = kAdminUser;
        QSqlField kind(QStringLiteral("comp_invtype"), QMetaType(QMetaType::QString));
        kind.setValue(QStringLiteral("三聯式"));
        c.session.company.append(kind);
        c.session.rights = r;
        return c;
    }
    // Counts the inv_set rows whose memo is 未使用. Generating numbers adds such rows, while voiding
    // and clearing take them away, so the tests compare this count before and after each action.
    int unused() { return Db(conn::Main).scalar(QStringLiteral("select count(*) from inv_set where inv_memo = '未使用'")).toInt(); }

private slots:
    // Adds the engines as test data, so every test below runs once on each engine.
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        // A PostgreSQL run with no server given is skipped rather than failed.
        if (test::currentEngine() == test::kPostgres && !test::postgresAvailable()) QSKIP("no PostgreSQL server given");
        // f.open returns an error text, and an empty text means the fixture opened.
        const QString err = f.open(test::currentEngine());
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }
    // Closing the fixture after each test means the next test opens a fresh one.
    void cleanup() { f.close(); }

    void presetsFromTheSession()
    {
        InvoiceSettingsWindow w(context());
        // The window's period is expected to be the one that invoicePeriod gives for today's date.
        const InvoicePeriod now = invoicePeriod(QDate::currentDate());
        QCOMPARE(w.book().year, now.year);
        QCOMPARE(w.book().month, now.month);
        QCOMPARE(w.book().store, kHeadStore);
        QCOMPARE(w.book().invComp, QStringLiteral("ACME"));
        QCOMPARE(w.book().kind, QStringLiteral("三聯式"));
        // The kind and company boxes are disabled, so they keep the values taken from the session.
        QVERIFY(!w.kindBox()->isEnabled());
        QVERIFY(!w.companyBox()->isEnabled());
        QCOMPARE(w.countEdit()->text(), QStringLiteral("500"));
        QVERIFY(f.messages.isEmpty());  // opening on an empty period says nothing
        // Asking for the list of a period with no numbers is what brings the message.
        w.listButton()->click();
        QCOMPARE(f.messages.back().text, QStringLiteral("此月份尚未產生發票，請先設定發票!"));
    }

    void generateClearAndVoid()
    {
        InvoiceSettingsWindow w(context());
        // A start number whose last character is not a digit is refused with a message.
        w.firstNumberEdit()->setText(QStringLiteral("AB1234567X"));
        w.generateButton()->click();
        QCOMPARE(f.messages.back().text, QStringLiteral("請輸入起始號碼輸入錯誤!"));
        // Starting at AB12345650 with a count of 50 must fill 50 grid rows, all of them still 未使用.
        w.firstNumberEdit()->setText(QStringLiteral("AB12345650"));
        w.countEdit()->setText(QStringLiteral("50"));
        w.generateButton()->click();
        QCOMPARE(w.grid()->model()->rowCount(), 50);
        QCOMPARE(unused(), 50);

        // Voiding works on the current grid row, so the first row is selected first. It then reads
        // 作廢 in column 6, and one fewer number is unused.
        w.grid()->setCurrentIndex(w.grid()->model()->index(0, 0));
        w.voidButton()->click();
        QCOMPARE(unused(), 49);
        QCOMPARE(w.grid()->model()->index(0, 6).data().toString(), QStringLiteral("作廢"));

        // With the fixture answering no, clear only asks its question, shown under the caption
        // 清除確認, and nothing is removed.
        f.answer = false;
        w.clearButton()->click();
        QCOMPARE(f.messages.back().caption, QStringLiteral("清除確認"));
        QCOMPARE(unused(), 49);
        f.answer = true;
        w.clearButton()->click();
        QCOMPARE(unused(), 0);
        // Clear removes only the unused numbers, so the one voided row is left in the grid.
        QCOMPARE(w.grid()->model()->rowCount(), 1);  // the void number stays
    }

    void actionsRefusedWithoutTheirRight_data()
    {
        // Each row pairs an action with a rights string given to test::rightsOf. The test expects
        // that action's button to be disabled under those rights.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("rights");
        QTest::newRow("產生") << "generate" << "sdp";
        QTest::newRow("清除") << "clear" << "asp";
        QTest::newRow("作廢") << "void" << "adp";
    }
    void actionsRefusedWithoutTheirRight()
    {
        QFETCH(QString, action);
        QFETCH(QString, rights);
        {
            // In a scope of its own, a window with full rights generates 50 numbers, so that clear
            // and void have rows to act on. That window is gone before the restricted one opens.
            InvoiceSettingsWindow all(context());
            all.firstNumberEdit()->setText(QStringLiteral("AB12345650"));
            all.countEdit()->setText(QStringLiteral("50"));
            all.generateButton()->click();
        }
        QCOMPARE(unused(), 50);
        // The generation's messages are dropped, so only the refusal is counted below.
        f.messages.clear();
        InvoiceSettingsWindow w(context(test::rightsOf(rights)));
        // The CD prefix differs from the stored AB numbers, so any generation that went through
        // would raise the row count past 50.
        w.firstNumberEdit()->setText(QStringLiteral("CD12345650"));
        w.countEdit()->setText(QStringLiteral("50"));
        w.grid()->setCurrentIndex(w.grid()->model()->index(0, 0));
        QPushButton *b = action == QLatin1String("generate") ? w.generateButton()
                         : action == QLatin1String("clear")  ? w.clearButton()
                                                             : w.voidButton();
        // A button left enabled: the handler itself refuses.
        QVERIFY(!b->isEnabled());
        // Enabling the button by hand reaches the click handler, which has to refuse on its own.
        b->setEnabled(true);
        b->click();
        // Exactly one message is expected, equal to noRightRefusal, and both the unused count and
        // the total count of inv_set stay at 50.
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages.front().caption, noRightRefusal().caption);
        QCOMPARE(f.messages.front().text, noRightRefusal().text);
        QCOMPARE(unused(), 50);
        QCOMPARE(Db(conn::Main).scalar(QStringLiteral("select count(*) from inv_set")).toInt(), 50);
    }

    void rightsGateTheChanges()
    {
        // Only the fourth right is set: the three changing buttons are disabled while the list
        // button is not.
        InvoiceSettingsWindow w(context({false, false, false, true, false, false}));
        QVERIFY(!w.generateButton()->isEnabled());
        QVERIFY(!w.clearButton()->isEnabled());
        QVERIFY(!w.voidButton()->isEnabled());
        QVERIFY(w.listButton()->isEnabled());
    }
};

ORBEL_TEST_MAIN(TestInvoiceSettingsWindow)
#include "test_invoice_settings_window.moc"
