// The settings window driven as a user would: companies, currencies,
// parameters, invoicing companies, trade settings and the letterhead.

#include "masters/windows/category_list.h"
#include "platform/password.h"
#include "shell/company_setup.h"
#include "frame/rights.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/messages.h"
#include "shell/windows/system_settings_window.h"
#include "frame/windows/toolbar.h"
#include "support/rights_letters.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace orbel;

namespace {
Db db() { return Db(conn::Main); }
int count(const QString &sql, const QVariantList &v = {}) { return db().scalar(sql, v).toInt(); }

// Focuses the field, selects all of its text and then inserts, so the new text replaces the old
// one through the field's editing path rather than through setText. Inserting an empty string
// clears the field. The later move of focus to another field is what lets the window check the
// value.
void type(QLineEdit *e, const QString &text)
{
    // As typed (an input method puts the Chinese in the same way).
    e->setFocus();
    e->selectAll();
    e->insert(text);
}
}  // namespace

// Each test builds a SystemSettingsWindow for the session company ACME on the fixture's database.
// It clicks toolbar or tab buttons, or writes into grid models, and then checks two things: the
// message boxes the fixture captured and the rows stored through the main connection.
class TestSyssetWindow : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // These are references into the fixture. messages collects every message box the window
    // raises, in order. answer is the reply a yes/no question gets, so a test sets it before the
    // click that asks.
    QList<MessageBoxQuestion> &messages = f.messages;
    bool &answer = f.answer;
    // This is what each admin password question returns. Calling reset() leaves it empty, which
    // stands for the user cancelling. init puts the value back before every test.
    std::optional<QString> password = QStringLiteral("new pw");
    // One folder lives for the whole test case, for every row and engine. Files a test writes into
    // it, such as the letterhead picture, must be removed by that test.
    QTemporaryDir appDir;

    // By default all six rights flags are true. Tests narrow them either with rightsOf letters or
    // with explicit flags, as viewOnlyUser does.
    WindowContext context(Rights r = {true, true, true, true, true, true})
    {
        WindowContext c;
        c.session.comp = QStringLiteral("ACME");
        c.session.userNo = kAdminUser;
        c.session.windowName = QStringLiteral("sysset");
        c.session.appDir = appDir.path();
        c.session.rights = r;
        return c;
    }

private slots:
    // Every test runs once for each engine that addEngines registers.
    void initTestCase_data() { test::addEngines(); }
    void initTestCase()
    {
        // The layout file is copied into srep of the shared folder only once, before the first
        // test, since appDir outlives the tests.
        QDir(appDir.path()).mkpath(QStringLiteral("srep"));
        QVERIFY(QFile::copy(QStringLiteral(ORBEL_SOURCE_DIR "/srep/comp.xml"), appDir.filePath(QStringLiteral("srep/comp.xml"))));
    }
    void init()
    {
        // PostgreSQL rows are skipped when no server is given; the SQLite rows still run.
        if (test::currentEngine() == test::kPostgres && !test::postgresAvailable()) QSKIP("no PostgreSQL server given");
        const QString err = f.open(test::currentEngine());
        QVERIFY2(err.isEmpty(), qPrintable(err));
        password = QStringLiteral("new pw");
        // The lambda reads password through this each time the question is asked. A change made
        // inside a test therefore applies to the next question the window asks.
        f.dialogs.answer<AdminPasswordQuestion>([this](QWidget *, const AdminPasswordQuestion &) { return password; });
    }
    void cleanup() { f.close(); }

    // With AAA created there are two companies, yet the window starts on ACME because the session
    // says so. An existing company's code is shown read-only.
    void opensOnTheSessionCompany()
    {
        QVERIFY(!createCompany(db(), {QStringLiteral("AAA"), QStringLiteral("甲"), QStringLiteral("pw")}));
        SystemSettingsWindow w(context());
        w.show();
        QCOMPARE(w.companies()->count(), 2);
        QCOMPARE(w.companies()->text(QStringLiteral("comp_name")), QStringLiteral("ACME"));
        QCOMPARE(w.field(QStringLiteral("comp_name"))->text(), QStringLiteral("ACME"));
        QVERIFY(w.field(QStringLiteral("comp_name"))->isReadOnly());
        // A company starts with a single currency, NT$.
        QCOMPARE(w.currencies()->count(), 1);
        QCOMPARE(w.currencies()->text(0, QStringLiteral("cuery_no")), QStringLiteral("NT$"));
        // Only the rows meant to be shown.
        QStringList shown;
        for (int i = 0; i < w.settings()->count(); ++i) shown << w.settings()->text(i, QStringLiteral("sysno"));
        QCOMPARE(shown, (QStringList{"C001", "C002", "C003", "C004", "C006", "C011"}));
        QCOMPARE(w.invoiceCompanies()->count(), 1);
        // The shared folder holds no letterhead picture yet, so the label shows its placeholder
        // text instead of an image.
        QCOMPARE(w.letterhead()->text(), QStringLiteral("沒有公司表頭圖檔"));
        QCOMPARE(w.field(QStringLiteral("comp_K"))->text(), QStringLiteral("1.0000"));
        QCOMPARE(w.choice(QStringLiteral("pos2"))->currentText(), QStringLiteral("否"));
        // There is no system date format to correct here.
        for (QPushButton *b : w.findChildren<QPushButton *>()) QVERIFY(b->text() != QStringLiteral("修正日期格式"));
    }

    void newCompanyGetsItsStartingRows()
    {
        SystemSettingsWindow w(context());
        w.show();
        w.activateWindow();
        // Focus-out events only arrive in an active window, and the code check runs when focus
        // leaves the code field.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.toolbar()->insertButton()->click();
        QLineEdit *code = w.field(QStringLiteral("comp_name"));
        QVERIFY(!code->isReadOnly());
        // The tabs stay disabled while a new company is being entered, and come back once it is
        // saved.
        QVERIFY(!w.tabs()->isEnabled());
        // A code that exists is refused and the old value kept.
        type(code, QStringLiteral("ACME"));
        w.field(QStringLiteral("comp_title"))->setFocus();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().caption, QStringLiteral(" 錯誤"));
        QCOMPARE(messages.front().text, QStringLiteral("公司編號不可以重複"));
        QCOMPARE(code->text(), QString());
        // Saving without a code.
        w.toolbar()->postButton()->click();
        QCOMPARE(messages.back().text, QStringLiteral("公司編號不可以為空!"));

        type(code, QStringLiteral("O'K"));
        w.field(QStringLiteral("comp_title"))->setFocus();
        QCOMPARE(messages.back().text, QStringLiteral("公司編號不可以含有引號、斜線、空白或路徑字元!"));
        type(code, QStringLiteral("乙店"));
        // The apostrophe and percent sign reach the database unchanged, as the query at the title
        // check shows.
        type(w.field(QStringLiteral("comp_title")), QStringLiteral("乙's 50% 公司"));
        type(w.field(QStringLiteral("comp_invno")), QStringLiteral("12345678"));
        // The message count is recorded here so the check after the click proves that a good save
        // shows no message.
        const int shown = messages.size();
        w.toolbar()->postButton()->click();
        QCOMPARE(messages.size(), shown);

        QCOMPARE(count(QStringLiteral("select count(*) from company")), 2);
        QCOMPARE(db().scalar(QStringLiteral("select comp_title from company where comp_name = ?"), {"乙店"}).toString(),
                 QStringLiteral("乙's 50% 公司"));
        QCOMPARE(db().scalar(QStringLiteral("select comp_invtype from company where comp_name = ?"), {"乙店"}).toString(),
                 QStringLiteral("三聯式"));
        // The new company's account stores a hash of the password the question returned, "new pw",
        // not the text itself.
        const QString hash = db().scalar(QStringLiteral("select user_pas from account where comp = ?"), {"乙店"}).toString();
        QCOMPARE(checkPassword(QStringLiteral("new pw"), hash), PasswordMatch::Yes);
        QCOMPARE(count(QStringLiteral("select count(*) from store where comp = ?"), {"乙店"}), 1);
        // Saving a new company adds its starting rows: one store, 24 parameters, one currency, and
        // an invoice company row carrying the tax number typed.
        QCOMPARE(count(QStringLiteral("select count(*) from sysset where comp = ?"), {"乙店"}), 24);
        QCOMPARE(count(QStringLiteral("select count(*) from cuery where comp = ?"), {"乙店"}), 1);
        QCOMPARE(db().scalar(QStringLiteral("select inv_no from comp_inv where comp = ?"), {"乙店"}).toString(),
                 QStringLiteral("12345678"));
        // The window shows the new company with its tabs.
        QCOMPARE(w.companies()->text(QStringLiteral("comp_name")), QStringLiteral("乙店"));
        QVERIFY(code->isReadOnly());
        QVERIFY(w.tabs()->isEnabled());
        QCOMPARE(w.currencies()->count(), 1);
    }

    // With password empty the question counts as cancelled. Nothing reaches the company or account
    // tables, and the unsaved row stays current on the screen.
    void cancelledPasswordWritesNothing()
    {
        SystemSettingsWindow w(context());
        w.show();
        w.toolbar()->insertButton()->click();
        type(w.field(QStringLiteral("comp_name")), QStringLiteral("B"));
        password.reset();
        w.toolbar()->postButton()->click();
        QCOMPARE(count(QStringLiteral("select count(*) from company")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from account where comp = 'B'")), 0);
        QVERIFY(w.companies()->isNew(w.companies()->current()));  // still on the screen
    }

    // ACME plus six more makes seven companies. Insert is refused before any new row appears, so
    // the count stays at 7.
    void companyLimit()
    {
        for (const char *c : {"B", "C", "D", "E", "F", "G"})
            QVERIFY(!createCompany(db(), {QString::fromLatin1(c), {}, QStringLiteral("pw")}));
        SystemSettingsWindow w(context());
        w.show();
        w.toolbar()->insertButton()->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().text, QStringLiteral("最多僅可以新增5家公司!"));
        QCOMPARE(w.companies()->count(), 7);
    }

    // The session company cannot be deleted. After moving to B, answering no to the confirmation
    // keeps both companies, and answering yes deletes B together with its parameter rows.
    void deleteCompany()
    {
        QVERIFY(!createCompany(db(), {QStringLiteral("B"), {}, QStringLiteral("pw")}));
        SystemSettingsWindow w(context());
        w.show();
        w.toolbar()->deleteButton()->click();
        QCOMPARE(messages.back().text, QStringLiteral("不可刪除目前登入的公司!"));
        w.toolbar()->nextButton()->click();
        QCOMPARE(w.companies()->text(QStringLiteral("comp_name")), QStringLiteral("B"));
        answer = false;
        w.toolbar()->deleteButton()->click();
        QCOMPARE(messages.back().text, QStringLiteral("確定要刪除嗎?"));
        QCOMPARE(count(QStringLiteral("select count(*) from company")), 2);
        answer = true;
        w.toolbar()->deleteButton()->click();
        QCOMPARE(count(QStringLiteral("select count(*) from company")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from sysset where comp = 'B'")), 0);
        QCOMPARE(w.companies()->count(), 1);
    }

    // Row 0 holds NT$, and clicking add puts the new row at row 1. Column 1 is the rate and column
    // 2 the decimal count. Two decimals give the format %.2f. The rate 30.123456 is stored as
    // 30.1235, rounded to four places. With thousands separators off, the second format is "0.00".
    void currencies()
    {
        SystemSettingsWindow w(context());
        w.show();
        w.button(QStringLiteral("currency新增"))->click();
        auto *m = w.currencyGrid()->model();
        QVERIFY(m->setData(m->index(1, 0), QStringLiteral("USD")));
        QVERIFY(m->setData(m->index(1, 1), QStringLiteral("30.123456")));
        QVERIFY(m->setData(m->index(1, 2), QStringLiteral("2")));
        QCOMPARE(w.currencies()->text(1, QStringLiteral("cuery_for")), QStringLiteral("%.2f"));
        w.button(QStringLiteral("currency存檔"))->click();
        QVERIFY(messages.isEmpty());
        QCOMPARE(db().scalar(QStringLiteral("select cuery_num from cuery where comp = 'ACME' and cuery_no = 'USD'")).toDouble(),
                 30.1235);
        QCOMPARE(db().scalar(QStringLiteral("select cuery_for2 from cuery where comp = 'ACME' and cuery_no = 'USD'")).toString(),
                 QStringLiteral("0.00"));

        // Decimals beyond 4 are refused.
        QVERIFY(m->setData(m->index(1, 2), QStringLiteral("6")));
        QCOMPARE(messages.back().text, QStringLiteral("小數位數僅支援到 4 位"));
        QCOMPARE(w.currencies()->text(1, QStringLiteral("cuery_for")), QStringLiteral("%.0f"));

        // The home currency stays.
        w.currencyGrid()->setCurrentIndex(m->index(0, 0));
        w.button(QStringLiteral("currency刪除"))->click();
        QCOMPARE(messages.back().text, QStringLiteral("NT$ 不可刪除!"));
        QVERIFY(m->setData(m->index(0, 1), QStringLiteral("0")));
        w.button(QStringLiteral("currency存檔"))->click();
        QCOMPARE(messages.back().text, QStringLiteral("NT$ 的匯率不可以為 0!"));
        // Both refusals leave NT$ and the USD row saved earlier, so two rows remain.
        QCOMPARE(count(QStringLiteral("select count(*) from cuery where comp = 'ACME'")), 2);
    }

    // Column 1 of the parameter grid holds the value. Setting C002 to 2 decimals gives %.2f. C004
    // takes a plain value, 0.08. Asking C001 for 7 decimals is refused and its value goes back to
    // 0. Ticking the thousands box then changes the formats: C002 with 2 decimals stores
    // "#,##0.00", and C001 with 0 decimals stores "#,##0".
    void parameters()
    {
        SystemSettingsWindow w(context());
        w.show();
        auto *m = w.settingsGrid()->model();
        const int c002 = w.settings()->find(QStringLiteral("sysno"), QStringLiteral("C002"));
        QVERIFY(m->setData(m->index(c002, 1), QStringLiteral("2")));
        QCOMPARE(w.settings()->text(c002, QStringLiteral("sysset2")), QStringLiteral("%.2f"));
        const int c004 = w.settings()->find(QStringLiteral("sysno"), QStringLiteral("C004"));
        QVERIFY(m->setData(m->index(c004, 1), QStringLiteral("0.08")));
        const int c001 = w.settings()->find(QStringLiteral("sysno"), QStringLiteral("C001"));
        QVERIFY(m->setData(m->index(c001, 1), QStringLiteral("7")));
        QCOMPARE(messages.back().text, QStringLiteral("小數位數僅支援到 4 位"));
        QCOMPARE(w.settings()->text(c001, QStringLiteral("sysval")), QStringLiteral("0"));
        w.thousandsBox()->click();
        w.button(QStringLiteral("settings存檔"))->click();
        // The column name is spliced into the SQL with arg because it is an identifier. The
        // parameter number is bound as a value.
        auto stored = [](const char *no, const char *col) {
            return db().scalar(QStringLiteral("select %1 from sysset where comp = 'ACME' and sysno = ?").arg(QLatin1String(col)),
                               {QString::fromLatin1(no)})
                .toString();
        };
        QCOMPARE(stored("C002", "sysset1"), QStringLiteral("#,##0.00"));
        QCOMPARE(stored("C002", "sysset2"), QStringLiteral("%.2f"));
        QCOMPARE(stored("C001", "sysset1"), QStringLiteral("#,##0"));
        QCOMPARE(stored("C004", "sysval"), QStringLiteral("0.08"));
        QCOMPARE(stored("C004", "sysset1"), QStringLiteral("0.08"));
        // The currencies follow the same box.
        QCOMPARE(db().scalar(QStringLiteral("select cuery_for2 from cuery where comp = 'ACME'")).toString(), QStringLiteral("#,##0"));
        // Reopened, the box shows what was saved.
        SystemSettingsWindow again(context());
        QVERIFY(again.thousandsBox()->isChecked());
    }

    // comp_key is stored straight into the table. The field shows the password echo mode but stays
    // empty, and saving the invoice tab with that empty field still leaves the stored key as it
    // was.
    void invoiceCompaniesAndKey()
    {
        db().exec(QStringLiteral("update company set comp_key = 'SECRET-KEY' where comp_name = 'ACME'"));
        SystemSettingsWindow w(context());
        w.show();
        QLineEdit *key = w.field(QStringLiteral("comp_key"));
        QCOMPARE(key->echoMode(), QLineEdit::Password);
        QCOMPARE(key->text(), QString());  // never shown, not even masked
        w.button(QStringLiteral("invoice新增"))->click();
        auto *m = w.invoiceGrid()->model();
        QVERIFY(m->setData(m->index(1, 0), QStringLiteral("分公司")));
        QVERIFY(m->setData(m->index(1, 1), QStringLiteral("87654321")));
        w.button(QStringLiteral("invoice存檔"))->click();
        // The company's own row had no tax number yet; only the complete row stays.
        QCOMPARE(count(QStringLiteral("select count(*) from comp_inv where comp = 'ACME'")), 1);
        QCOMPARE(db().scalar(QStringLiteral("select inv_name from comp_inv where comp = 'ACME'")).toString(),
                 QStringLiteral("分公司"));
        QCOMPARE(db().scalar(QStringLiteral("select comp_key from company where comp_name = 'ACME'")).toString(),
                 QStringLiteral("SECRET-KEY"));
    }

    // This sets up two complete rows: ACME's own row, now with a tax number, and a branch row. It
    // then adds a third row that has a name but no tax number.
    void deletingAnInvoiceCompanyWritesThatAlone()
    {
        db().exec(QStringLiteral("update comp_inv set inv_no = '12345678' where comp = 'ACME'"));
        db().insert(QStringLiteral("comp_inv"), {{QStringLiteral("comp"), QStringLiteral("ACME")},
                                                 {QStringLiteral("inv_name"), QStringLiteral("分公司")},
                                                 {QStringLiteral("inv_no"), QStringLiteral("87654321")}});
        SystemSettingsWindow w(context());
        w.show();
        auto *m = w.invoiceGrid()->model();
        QCOMPARE(w.invoiceCompanies()->count(), 2);
        const int branch = w.invoiceCompanies()->find(QStringLiteral("inv_name"), QStringLiteral("分公司"));
        w.button(QStringLiteral("invoice新增"))->click();
        QVERIFY(m->setData(m->index(2, 0), QStringLiteral("無統編")));
        w.invoiceGrid()->setCurrentIndex(m->index(branch, 0));
        // Because the third row is unsaved, the delete is refused with a single message before any
        // confirmation is asked, so messages holds exactly one entry.
        w.button(QStringLiteral("invoice刪除"))->click();
        // Refused, saying why, before asking: the row without a tax number is not written.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().caption, QStringLiteral("操作錯誤"));
        QCOMPARE(messages.front().text, QStringLiteral("尚有未存檔的修改, 請先存檔或取消後再刪除!"));
        QCOMPARE(count(QStringLiteral("select count(*) from comp_inv where comp = 'ACME'")), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from comp_inv where inv_name = '無統編'")), 0);

        // Saved, the row takes the grid's checks; then the deletion goes alone.
        w.button(QStringLiteral("invoice存檔"))->click();
        QCOMPARE(count(QStringLiteral("select count(*) from comp_inv where comp = 'ACME'")), 2);
        // The branch row is looked up again instead of reusing the old index, because the grid's
        // rows after saving may not match the earlier positions.
        w.invoiceGrid()->setCurrentIndex(m->index(w.invoiceCompanies()->find(QStringLiteral("inv_name"), QStringLiteral("分公司")), 0));
        // The fixture's answer is left unchanged here. The delete asks for confirmation, removes
        // only the branch row, and leaves ACME's own tax number in place.
        w.button(QStringLiteral("invoice刪除"))->click();
        QCOMPARE(messages.back().text, QStringLiteral("確定要刪除嗎?"));
        QCOMPARE(count(QStringLiteral("select count(*) from comp_inv where comp = 'ACME'")), 1);
        QCOMPARE(db().scalar(QStringLiteral("select inv_no from comp_inv where comp = 'ACME'")).toString(), QStringLiteral("12345678"));
    }

    // The letters "adp" lack s, the letter the save rows below also omit. Without it the grid is
    // not editable, setData fails and no change is recorded.
    void invoiceCompaniesTakeTheSaveRightToEdit()
    {
        SystemSettingsWindow w(context(test::rightsOf(QStringLiteral("adp"))));
        w.show();
        auto *m = w.invoiceGrid()->model();
        QVERIFY(!w.invoiceGrid()->isEditable());
        QVERIFY(!m->setData(m->index(0, 1), QStringLiteral("87654321")));
        QVERIFY(!w.invoiceCompanies()->hasChanges());
    }

    // Each row's rights leave out just the letter of its action, judging by the rows: a for add, d
    // for delete and s for save.
    void actionsRefusedWithoutTheirRight_data()
    {
        QTest::addColumn<QString>("button");  // a toolbar button's caption, or a tab's button
        QTest::addColumn<QString>("rights");
        QTest::newRow("新增") << "新增" << "sdp";
        QTest::newRow("刪除") << "刪除" << "asp";
        QTest::newRow("存檔") << "存檔" << "adp";
        QTest::newRow("幣別 新增") << "currency新增" << "sdp";
        QTest::newRow("幣別 刪除") << "currency刪除" << "asp";
        QTest::newRow("幣別 存檔") << "currency存檔" << "adp";
        QTest::newRow("參數 存檔") << "settings存檔" << "adp";
        QTest::newRow("發票公司 新增") << "invoice新增" << "sdp";
        QTest::newRow("發票公司 刪除") << "invoice刪除" << "asp";
        QTest::newRow("發票公司 存檔") << "invoice存檔" << "adp";
        QTest::newRow("貿易 存檔") << "trade存檔" << "adp";
    }
    void actionsRefusedWithoutTheirRight()
    {
        QFETCH(QString, button);
        QFETCH(QString, rights);
        QVERIFY(!createCompany(db(), {QStringLiteral("B"), {}, QStringLiteral("pw")}));
        // This counts the rows of the six tables this window writes to, so any write that gets
        // past a refusal would change the list.
        auto rowsNow = [] {
            QList<int> n;
            for (const char *t : {"company", "cuery", "sysset", "comp_inv", "trade_set", "nosetup"})
                n << count(QStringLiteral("select count(*) from %1").arg(QLatin1String(t)));
            return n;
        };
        const QList<int> before = rowsNow();
        SystemSettingsWindow w(context(test::rightsOf(rights)));
        w.show();
        // The test moves to B so that the rule against deleting the logged-in company cannot be
        // the reason a delete is refused.
        w.toolbar()->nextButton()->click();  // B: a company that could be deleted
        QCOMPARE(w.companies()->text(QStringLiteral("comp_name")), QStringLiteral("B"));
        // Toolbar buttons are chosen by caption and tab buttons by the window's button name. The
        // static_cast gives the conditional chain a common pointer type.
        QAbstractButton *b = button == QStringLiteral("新增")   ? w.toolbar()->insertButton()
                             : button == QStringLiteral("刪除") ? w.toolbar()->deleteButton()
                             : button == QStringLiteral("存檔") ? static_cast<QAbstractButton *>(w.toolbar()->postButton())
                                                                : w.button(button);
        QVERIFY(b);
        // A button left enabled: the handler itself refuses.
        QVERIFY(!b->isEnabled());
        // The button is forced back on so the click reaches its handler, which must refuse on its
        // own with the no-right message and write nothing.
        b->setEnabled(true);
        b->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().caption, noRightRefusal().caption);
        QCOMPARE(messages.front().text, noRightRefusal().text);
        QCOMPARE(rowsNow(), before);
        QCOMPARE(w.companies()->count(), 2);
        QVERIFY(!w.currencies()->hasChanges());
        QVERIFY(!w.invoiceCompanies()->hasChanges());
    }

    // A valid date is stored zero-padded, so 2026/3/5 becomes 2026/03/05, and an empty date is
    // accepted. An impossible day, a day-first order or words are refused, and then stored stays
    // empty.
    void stockClosingDateAndStatementRemarks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // empty when refused
        QTest::addColumn<bool>("refused");
        QTest::newRow("a date") << "2026/03/31" << "2026/03/31" << false;
        QTest::newRow("without leading zeros") << "2026/3/5" << "2026/03/05" << false;
        QTest::newRow("none") << "" << "" << false;
        QTest::newRow("no such day") << "2026/02/30" << "" << true;
        QTest::newRow("day first") << "31/03/2026" << "" << true;
        QTest::newRow("words") << "月底" << "" << true;
    }
    void stockClosingDateAndStatementRemarks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, refused);
        // A known earlier closing date shows whether a refused save left the stored value
        // untouched.
        db().exec(QStringLiteral("update company set stock_lock = '2025/12/31' where comp_name = 'ACME'"));
        SystemSettingsWindow w(context());
        w.show();
        QLineEdit *lock = w.field(QStringLiteral("stock_lock"));
        QVERIFY(lock && w.field(QStringLiteral("acct_mono1")) && w.field(QStringLiteral("acct_mono2")));
        QCOMPARE(lock->text(), QStringLiteral("2025/12/31"));
        type(w.field(QStringLiteral("acct_mono1")), QStringLiteral("請於每月 25 日前付款"));
        type(w.field(QStringLiteral("acct_mono2")), QStringLiteral("匯款帳號 012-345"));
        type(lock, typed);
        w.toolbar()->postButton()->click();
        auto column = [](const char *c) {
            return db().scalar(QStringLiteral("select %1 from company where comp_name = 'ACME'").arg(QLatin1String(c))).toString();
        };
        if (refused) {
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages.front().caption, QStringLiteral("資料錯誤"));
            QCOMPARE(messages.front().text, QStringLiteral("庫存關帳日期錯誤, 請以 yyyy/mm/dd 輸入!"));
            // Nothing of the company was written; the edits stay on the screen.
            QCOMPARE(column("stock_lock"), QStringLiteral("2025/12/31"));
            QCOMPARE(column("acct_mono1"), QString());
            QVERIFY(w.companies()->hasChanges());
            return;
        }
        QVERIFY(messages.isEmpty());
        QCOMPARE(column("stock_lock"), stored);
        QCOMPARE(column("acct_mono1"), QStringLiteral("請於每月 25 日前付款"));
        QCOMPARE(column("acct_mono2"), QStringLiteral("匯款帳號 012-345"));
        // After saving, the field shows the normalized date rather than what was typed.
        QCOMPARE(lock->text(), stored);
    }

    // The test moves to B and opens tab 5. The trade fields show B's values and save only B's
    // rows, so ACME gains no rows for these settings.
    void tradeSettingsOfTheCompanyShown()
    {
        QVERIFY(!createCompany(db(), {QStringLiteral("B"), {}, QStringLiteral("pw")}));
        SystemSettingsWindow w(context());
        w.show();
        w.toolbar()->nextButton()->click();
        w.tabs()->setCurrentIndex(5);
        QCOMPARE(w.tradeField(QStringLiteral("quot"))->text(), QStringLiteral("Q"));
        w.tradeField(QStringLiteral("quot"))->setText(QStringLiteral("FQ"));
        w.tradeChoice(QStringLiteral("pro"))->setCurrentText(QStringLiteral("除"));
        w.button(QStringLiteral("trade存檔"))->click();
        QCOMPARE(count(QStringLiteral("select count(*) from nosetup where comp = 'ACME'")), 0);
        QCOMPARE(db().scalar(QStringLiteral("select no_mark from nosetup where comp = 'B' and no_type = '國外報價'")).toString(),
                 QStringLiteral("FQ"));
        QCOMPARE(db().scalar(QStringLiteral("select pro from trade_set where comp = 'B'")).toString(), QStringLiteral("除"));
    }

    // Only the fourth flag is true. Every add, delete and save control is disabled, including the
    // category list's add button and the thousands box, and typing into a field marks nothing as
    // changed.
    void viewOnlyUser()
    {
        SystemSettingsWindow w(context({false, false, false, true, false, false}));
        w.show();
        QVERIFY(!w.toolbar()->insertButton()->isEnabled());
        QVERIFY(!w.toolbar()->deleteButton()->isEnabled());
        for (const char *b : {"currency新增", "currency刪除", "currency存檔", "settings存檔", "invoice新增", "invoice存檔",
                              "trade存檔"})
            QVERIFY2(!w.button(QString::fromUtf8(b))->isEnabled(), b);
        QVERIFY(!w.categoryList()->addButton()->isEnabled());
        QVERIFY(!w.thousandsBox()->isEnabled());
        // Typing into a field changes nothing.
        type(w.field(QStringLiteral("comp_title")), QStringLiteral("x"));
        QVERIFY(!w.companies()->hasChanges());
    }

    // Tab 1 opens on the C kind. The added category lands in row 0 and is saved under ACME with
    // cat_type C.
    void categoriesOfTheCompany()
    {
        SystemSettingsWindow w(context());
        w.show();
        w.tabs()->setCurrentIndex(1);
        QCOMPARE(w.categoryKind()->currentData().toString(), QStringLiteral("C"));
        w.categoryList()->addButton()->click();
        auto *m = w.categoryList()->grid()->model();
        QVERIFY(m->setData(m->index(0, 0), QStringLiteral("機油")));
        w.categoryList()->saveButton()->click();
        QCOMPARE(db().scalar(QStringLiteral("select cat_name from catlog where comp = 'ACME' and cat_type = 'C'")).toString(),
                 QStringLiteral("機油"));
    }

    // The title and phone number are set first, then a header is generated. The picture is written
    // as ACME.1.jpg in the app folder, 180 mm at 300 dpi gives 2126 pixels, and the label shows a
    // scaled copy within 305 by 57. The test removes the file because the folder is shared with
    // later tests.
    void letterhead()
    {
        db().exec(QStringLiteral("update company set comp_title = '艾克米汽車', comp_tel = '02-2345-6789' where comp_name = 'ACME'"));
        SystemSettingsWindow w(context());
        w.show();
        w.button(QStringLiteral("letterhead產生表頭"))->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().caption, QStringLiteral("轉圖訊息"));
        QCOMPARE(messages.front().text, QStringLiteral("轉圖已完成!"));
        const QImage picture(appDir.filePath(QStringLiteral("ACME.1.jpg")));
        QVERIFY(!picture.isNull());
        // 180 / 25.4 × 300 = 2125.98, which rounds to 2126.
        QCOMPARE(picture.width(), 2126);  // 180 mm at 300 dpi
        QVERIFY(!w.letterhead()->pixmap().isNull());
        QVERIFY(w.letterhead()->pixmap().width() <= 305 && w.letterhead()->pixmap().height() <= 57);
        QFile::remove(appDir.filePath(QStringLiteral("ACME.1.jpg")));
    }

    // An unsaved currency row makes closing ask first. Answering no keeps the window open, and
    // answering yes lets it close.
    void leavingWithUnsavedTabAsks()
    {
        SystemSettingsWindow w(context());
        w.show();
        w.button(QStringLiteral("currency新增"))->click();
        answer = false;
        QVERIFY(!w.close());
        QCOMPARE(messages.back().text, QStringLiteral("確定要離開嗎?"));
        answer = true;
        QVERIFY(w.close());
    }
};

ORBEL_TEST_MAIN(TestSyssetWindow)
#include "test_system_settings_window.moc"
