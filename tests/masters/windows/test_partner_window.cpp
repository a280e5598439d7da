// The customer and supplier windows and the partner lookups, driven as a
// user would, on both engines.

#include "masters/windows/address_wizard.h"
#include "masters/windows/partner_lookup.h"
#include "masters/windows/partner_window.h"
#include "platform/characters.h"
#include "platform/grid_export.h"
#include "platform/schema.h"
#include "shell/company_setup.h"
#include "frame/rights.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_history_tab.h"
#include "frame/windows/toolbar.h"
#include "support/rights_letters.h"
#include "support/fake_shell.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace orbel;

namespace {

// Records the drill-downs a window asks for.
using test::FakeShell;

}  // namespace

// Qt Test class that runs every test once per engine row. Each test begins with a fixture opened
// in init and closed in cleanup, and works on the company ACME. Windows are built from context(),
// so the session values and the fake shell below are what they see.
class TestPartnerWindow : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // Message boxes the fixture has recorded. Tests compare its size before and after an action to
    // tell whether the window asked or refused anything, and read back() for the latest caption
    // and text.
    QList<MessageBoxQuestion> &messages = f.messages;
    // Reply the fixture gives to the next question box. Tests set it before cancel, close or
    // delete to drive the window down its yes or no branch.
    bool &answer = f.answer;
    FakeShell shell;

    WindowContext context(const QString &window, Rights r = test::kAllRights)
    {
        WindowContext c = test::adminContext(window, r);
        c.session.userName = QStringLiteral("王小明");
        c.session.taxKind = QStringLiteral("外加");
        c.shell = &shell;
        return c;
    }
    // Opens the main connection on each call. The helpers are static so lambdas and data-driven
    // tests can reach the database without the object.
    static Db db() { return Db(conn::Main); }
    // Counts ACME's rows in custom. With no kind it counts every kind; otherwise the kind is bound
    // as a parameter, so partners("C") counts customers only.
    static int partners(const char *kind = nullptr)
    {
        if (!kind) return db().scalar(QStringLiteral("select count(*) from custom where comp = 'ACME'")).toInt();
        return db()
            .scalar(QStringLiteral("select count(*) from custom where comp = 'ACME' and cus_type = ?"), {QString::fromLatin1(kind)})
            .toInt();
    }
    // Seeds a partner straight into the table, bypassing the window. It starts from newPartnerRow
    // for ACME and the given kind, then sets number, short name and contact. The shared contact is
    // what partnerLookup later searches for.
    static void addPartner(const QString &kind, const QString &no, const QString &name)
    {
        QVariantMap row = newPartnerRow(QStringLiteral("ACME"), kind, QStringLiteral("內含"), QStringLiteral("甲"));
        row.insert(QStringLiteral("cus_no"), no);
        row.insert(QStringLiteral("cus_name"), name);
        row.insert(QStringLiteral("cus_att"), QStringLiteral("陳先生"));
        db().insert(QStringLiteral("custom"), row);
    }

private slots:
    // One data row per database engine, so every test function below is repeated on each engine.
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        ORBEL_OPEN_WINDOW_FIXTURE(f);
        // Cleared per test so drill assertions only see requests made by the current test.
        shell.drills.clear();
    }
    void cleanup() { f.close(); }

    // Walks a new customer through a refused empty save, then a good save with the columns the
    // window fills in itself. The supplier window is then shown to reject the same number, so
    // numbers are unique across kinds within a company.
    void addSaveAndRefuseDuplicateNumber()
    {
        PartnerWindow w(context(QStringLiteral("cusinput")), kCustomerKind);
        w.show();
        QCOMPARE(w.titleLabel()->text(), QStringLiteral("客戶資料管理"));
        QCOMPARE(w.partners()->count(), 0);
        // With an empty table there is no current row, so the number field is disabled until
        // Insert.
        QVERIFY(!w.field(QStringLiteral("cus_no"))->isEnabled());  // nothing to show yet
        // Starting on another tab checks that Insert switches back to the first tab.
        w.tabs()->setCurrentIndex(2);
        w.toolbar()->insertButton()->click();
        QCOMPARE(w.tabs()->currentIndex(), 0);
        QVERIFY(!w.field(QStringLiteral("cus_no"))->isReadOnly());
        QVERIFY(w.toolbar()->postButton()->isEnabled());
        QVERIFY(!w.toolbar()->insertButton()->isEnabled());
        // The list is locked while a new row is unsaved, so the user cannot move away from it.
        QVERIFY(!w.grid()->isEnabled());
        // A new partner's date defaults to today, written yyyy/MM/dd.
        QCOMPARE(w.field(QStringLiteral("cus_date"))->text(), QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
        QCOMPARE(w.taxKindBox()->currentText(), QStringLiteral("外加"));
        QCOMPARE(w.levelBox()->currentText(), QStringLiteral("1"));

        // Saving without a number is refused and the new partner stays on screen.
        w.toolbar()->postButton()->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.back().caption, QStringLiteral("資料錯誤"));
        QCOMPARE(messages.back().text, QStringLiteral("客戶編號不可以為空!"));
        // The refused save wrote nothing.
        QCOMPARE(partners(), 0);

        // keyClicks types the number key by key as a user would; the other fields are filled with
        // setText.
        QTest::keyClicks(w.field(QStringLiteral("cus_no")), QStringLiteral("C001"));
        w.field(QStringLiteral("cus_fname"))->setText(QStringLiteral("台北花卉有限公司"));
        w.field(QStringLiteral("cus_tel1"))->setText(QStringLiteral("02-2345"));
        w.levelBox()->setCurrentText(QStringLiteral("3"));
        w.toolbar()->postButton()->click();
        // Still one message: this save raised none.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(partners("C"), 1);
        const QSqlRecord r = db().rows(QStringLiteral("select * from custom where cus_no = 'C001'")).front();
        // cus_name was never typed, so the saved short name comes from the full name in cus_fname.
        QCOMPARE(text(r, QStringLiteral("cus_name")), QStringLiteral("台北花卉"));  // the short name rule
        // The type comes from the window's kind, the tax text from the session, and the sales
        // person from the session user. cus_acctbase is a default the window supplies.
        QCOMPARE(text(r, QStringLiteral("cus_type")), QStringLiteral("C"));
        QCOMPARE(text(r, QStringLiteral("cus_level")), QStringLiteral("3"));
        QCOMPARE(text(r, QStringLiteral("cus_text")), QStringLiteral("外加"));
        QCOMPARE(text(r, QStringLiteral("cus_sale")), QStringLiteral("王小明"));
        QCOMPARE(text(r, QStringLiteral("cus_acctbase")), QStringLiteral("日結"));
        // The change time is stamped as date-time. Only its shape is checked because the clock
        // value varies.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d-\\d\\d:\\d\\d:\\d\\d$"))
                    .match(text(r, QStringLiteral("cus_chtime")))
                    .hasMatch());
        // Back to browsing the saved partner; its number is fixed now.
        QCOMPARE(w.partners()->state(), DataState::Browse);
        QVERIFY(!w.partners()->hasChanges());
        QCOMPARE(w.partners()->text(QStringLiteral("cus_no")), QStringLiteral("C001"));
        QVERIFY(w.field(QStringLiteral("cus_no"))->isReadOnly());
        QVERIFY(!w.toolbar()->postButton()->isEnabled());
        QVERIFY(w.toolbar()->deleteButton()->isEnabled());
        // Print stays disabled even with a saved partner on screen.
        QVERIFY(!w.toolbar()->printButton()->isEnabled());
        QVERIFY(w.grid()->isEnabled());

        // The supplier window shares the numbers.
        PartnerWindow s(context(QStringLiteral("cusinput_2")), kSupplierKind);
        s.show();
        QCOMPARE(s.titleLabel()->text(), QStringLiteral("廠商資料管理"));
        QCOMPARE(s.partners()->count(), 0);
        s.toolbar()->insertButton()->click();
        s.field(QStringLiteral("cus_no"))->setText(QStringLiteral("C001"));
        s.toolbar()->postButton()->click();
        // The duplicate number is refused with a second message and the table still holds one row.
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.back().caption, QStringLiteral("資料錯誤"));
        QCOMPARE(messages.back().text, QStringLiteral("客戶編號重覆!"));
        QCOMPARE(partners(), 1);
        // A fresh number then saves as a supplier with no further message.
        s.field(QStringLiteral("cus_no"))->setText(QStringLiteral("S001"));
        s.toolbar()->postButton()->click();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(partners("S"), 1);
    }

    // A long name of characters outside the basic plane is cut at a whole
    // character and saved as it shows; saving again changes nothing.
    void longNamesKeepWholeCharacters()
    {
        QString typed;
        // 🌸 and 𠀋 lie outside the basic plane and take two UTF-16 units each, so one group is 4
        // characters and 6 units. Fifteen groups give the 60 and 90.
        for (int i = 0; i < 15; ++i) typed += QStringLiteral("台🌸𠀋台");  // 60 characters, 90 units
        PartnerWindow w(context(QStringLiteral("cusinput")), kCustomerKind);
        w.show();
        w.toolbar()->insertButton()->click();
        w.field(QStringLiteral("cus_no"))->setText(QStringLiteral("C9"));
        // All at once, as an input method or a paste hands it over.
        for (const char *column : {"cus_name", "cus_fname"})
            QTest::sendKeyEvent(QTest::Click, w.field(QString::fromLatin1(column)), Qt::Key_unknown, typed, Qt::NoModifier);
        QCOMPARE(w.field(QStringLiteral("cus_name"))->text(), leftCharacters(typed, 40));
        QCOMPARE(w.field(QStringLiteral("cus_fname"))->text(), leftCharacters(typed, 50));
        w.toolbar()->postButton()->click();
        // The cut names are accepted without a message.
        QCOMPARE(messages.size(), 0);
        const QString read = QStringLiteral("select cus_name, cus_fname from custom where comp = 'ACME' and cus_no = 'C9'");
        // The stored text equals the shown text, so the database keeps what the field shows with
        // no further cut.
        QSqlRecord r = db().rows(read).front();
        QCOMPARE(text(r, QStringLiteral("cus_name")), leftCharacters(typed, 40));
        QCOMPARE(text(r, QStringLiteral("cus_fname")), leftCharacters(typed, 50));
        QVERIFY(text(r, QStringLiteral("cus_name")).endsWith(QStringLiteral("台")));
        QVERIFY(text(r, QStringLiteral("cus_fname")).endsWith(QStringLiteral("🌸")));

        // A second save after an unrelated change reads back the same names, so saving does not
        // trim them again.
        w.field(QStringLiteral("cus_tel1"))->setText(QStringLiteral("02-1234"));
        w.toolbar()->postButton()->click();
        QCOMPARE(messages.size(), 0);
        r = db().rows(read).front();
        QCOMPARE(text(r, QStringLiteral("cus_name")), leftCharacters(typed, 40));
        QCOMPARE(text(r, QStringLiteral("cus_fname")), leftCharacters(typed, 50));
    }

    void editCancelDeleteAndLeave()
    {
        // Two customers and one supplier; the customer window is expected to list only the two
        // customers.
        addPartner(kCustomerKind, QStringLiteral("C1"), QStringLiteral("甲店"));
        addPartner(kCustomerKind, QStringLiteral("C2"), QStringLiteral("乙店"));
        addPartner(kSupplierKind, QStringLiteral("S1"), QStringLiteral("丙廠"));
        PartnerWindow w(context(QStringLiteral("cusinput")), kCustomerKind);
        w.show();
        QCOMPARE(w.partners()->count(), 2);
        // The first customer, C1, is current on opening.
        QCOMPARE(w.field(QStringLiteral("cus_name"))->text(), QStringLiteral("甲店"));
        w.toolbar()->nextButton()->click();
        QCOMPARE(w.field(QStringLiteral("cus_name"))->text(), QStringLiteral("乙店"));

        // A changed field puts the partner into editing; cancel asks, then restores.
        w.field(QStringLiteral("cus_tel1"))->setText(QStringLiteral("0800"));
        // Editing enables Post and disables navigation until the change is saved or cancelled.
        QVERIFY(w.toolbar()->postButton()->isEnabled());
        QVERIFY(!w.toolbar()->nextButton()->isEnabled());
        // The cancel confirmation is answered yes, so the seeded empty phone comes back and no
        // change is pending.
        answer = true;
        w.toolbar()->cancelButton()->click();
        QCOMPARE(messages.back().text, QStringLiteral("確定要取消嗎?"));
        QCOMPARE(w.field(QStringLiteral("cus_tel1"))->text(), QString());
        QVERIFY(!w.partners()->hasChanges());

        // Leaving while editing asks first.
        w.field(QStringLiteral("cus_tel1"))->setText(QStringLiteral("0800"));
        // A no answer to the leave question makes close() return false and keeps the window open.
        answer = false;
        QVERIFY(!w.close());
        QCOMPARE(messages.back().caption, QStringLiteral("離開確認"));
        QCOMPARE(messages.back().text, QStringLiteral("確定要離開嗎?"));
        // Cancelled with yes to get back to browsing before the delete steps.
        answer = true;
        w.toolbar()->cancelButton()->click();

        // Declining the delete question keeps both customers.
        answer = false;
        w.toolbar()->deleteButton()->click();
        QCOMPARE(messages.back().caption, QStringLiteral("刪除確認"));
        QCOMPARE(partners("C"), 2);
        answer = true;
        // Accepting deletes the current customer, C2 after the earlier Next. The supplier is
        // untouched and the list drops to one row.
        w.toolbar()->deleteButton()->click();
        QCOMPARE(partners("C"), 1);
        QCOMPARE(partners("S"), 1);
        QCOMPARE(w.partners()->count(), 1);
        // Once back in browsing, closing asks nothing, so the message count must not grow.
        const int shown = messages.size();
        QVERIFY(w.close());
        QCOMPARE(messages.size(), shown);  // nothing to ask about
    }

    void searchCategoriesAndButtons()
    {
        addPartner(kCustomerKind, QStringLiteral("C1"), QStringLiteral("甲店"));
        // Both names contain a quote, so the search must handle a quote in its text. The supplier
        // of the same name checks that the search stays within the window's kind.
        addPartner(kCustomerKind, QStringLiteral("C2"), QStringLiteral("O'Neil"));
        addPartner(kSupplierKind, QStringLiteral("S1"), QStringLiteral("O'Neil"));
        // Inserts a catlog row with a fresh id. Company, type and sort number vary per row to test
        // the category box's filter and order.
        auto addCategory = [&](const char *comp, const char *type, const char *name, const char *sn) {
            db().insert(QStringLiteral("catlog"), {{QStringLiteral("cat_id"), newRowId()},
                                                   {QStringLiteral("comp"), QString::fromLatin1(comp)},
                                                   {QStringLiteral("cat_type"), QString::fromLatin1(type)},
                                                   {QStringLiteral("cat_name"), QString::fromUtf8(name)},
                                                   {QStringLiteral("sn"), QString::fromLatin1(sn)}});
        };
        // Only ACME's ctype rows reach the box. They come after an empty first item and are
        // ordered by sn, so 001 comes before 002 whatever the insertion order. The C-type row and
        // the other company's row are left out.
        addCategory("ACME", "ctype", "批發", "002");
        addCategory("ACME", "ctype", "零售", "001");
        addCategory("ACME", "C", "花材", "001");
        addCategory("OTHER", "ctype", "別家", "001");

        PartnerWindow w(context(QStringLiteral("cusinput")), kCustomerKind);
        w.show();
        QStringList items;
        for (int i = 0; i < w.categoryBox()->count(); ++i) items << w.categoryBox()->itemText(i);
        QCOMPARE(items, (QStringList{QString(), QStringLiteral("零售"), QStringLiteral("批發")}));

        // The lower-case "o'n" finds "O'Neil", so the match ignores case. Only customer C2 is
        // returned; the same-named supplier is not.
        w.toolbar()->searchEdit()->setText(QStringLiteral("o'n"));
        w.toolbar()->searchButton()->click();
        QCOMPARE(w.partners()->count(), 1);
        QCOMPARE(w.partners()->text(0, QStringLiteral("cus_no")), QStringLiteral("C2"));

        // The customer window offers both import and export behind one button; & marks the
        // keyboard mnemonic in each action's text.
        QCOMPARE(w.transferButton()->text(), QStringLiteral("匯入匯出"));
        QVERIFY(w.importAction());
        QCOMPARE(w.importAction()->text(), QStringLiteral("資料&匯入"));
        QCOMPARE(w.exportAction()->text(), QStringLiteral("&資料匯出"));

        // The address wizard's address replaces the field; leaving it changes nothing.
        QVERIFY(w.addressButton()->isEnabled());
        // This local answer shadows the member of the same name. It is the address wizard's reply,
        // and resetting it later makes the fake wizard return nothing, as when the user leaves.
        std::optional<bool> askedWithEdit;
        std::optional<AddressResult> answer = AddressResult{QStringLiteral("(104)臺北市中山區一江街1號"), QString(), "104"};
        // The fake wizard records whether it was asked with zipcode editing allowed, then returns
        // the current reply.
        f.dialogs.answer<PickAddress>([&](QWidget *, const PickAddress &q) {
            askedWithEdit = q.canEditZipcodes;
            return answer;
        });
        w.addressButton()->click();
        QCOMPARE(askedWithEdit, std::optional<bool>(true));  // the administrator may change the settings
        QCOMPARE(w.field(QStringLiteral("cus_add"))->text(), QStringLiteral("(104)臺北市中山區一江街1號"));
        QCOMPARE(w.partners()->text(QStringLiteral("cus_add")), QStringLiteral("(104)臺北市中山區一江街1號"));
        answer.reset();
        // With no reply, the field keeps the address picked before.
        w.addressButton()->click();
        QCOMPARE(w.field(QStringLiteral("cus_add"))->text(), QStringLiteral("(104)臺北市中山區一江街1號"));
        w.toolbar()->cancelButton()->click();

        PartnerWindow s(context(QStringLiteral("cusinput_2")), kSupplierKind);
        // The supplier window has export only: its button says so and there is no import action at
        // all.
        QCOMPARE(s.transferButton()->text(), QStringLiteral("匯出"));
        // Both kinds share the same first column title in the list.
        QCOMPARE(s.grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("客戶編號"));
        QCOMPARE(w.grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("客戶編號"));
        QVERIFY(!s.importAction());
        // The supplier window lists the single supplier, S1.
        QCOMPARE(s.partners()->count(), 1);

        // Without the add right there is no import.
        PartnerWindow n(context(QStringLiteral("cusinput"), {false, true, true, true, true, true}), kCustomerKind);
        QVERIFY(!n.importAction()->isEnabled());
        QVERIFY(!n.toolbar()->insertButton()->isEnabled());
    }

    // Each row names an action and a letter string turned into rights by test::rightsOf. The
    // action is expected to be refused with those rights.
    void actionsRefusedWithoutTheirRight_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("rights");
        QTest::newRow("新增") << "insert" << "sdp";
        QTest::newRow("存檔 of a saved partner") << "post" << "adp";
        QTest::newRow("刪除") << "delete" << "asp";
        QTest::newRow("資料匯入") << "import" << "sdp";
    }
    // The button is forced on, or the method called directly, so the refusal must come from the
    // handler and not from a disabled button. Exactly one message, the standard no-right refusal,
    // must appear, and neither table nor list may change.
    void actionsRefusedWithoutTheirRight()
    {
        QFETCH(QString, action);
        QFETCH(QString, rights);
        addPartner(kCustomerKind, QStringLiteral("C1"), QStringLiteral("甲店"));
        PartnerWindow w(context(QStringLiteral("cusinput"), test::rightsOf(rights)), kCustomerKind);
        w.show();
        // A button left enabled, or a call from elsewhere: the handler itself refuses.
        auto press = [](QAbstractButton *b) {
            b->setEnabled(true);
            b->click();
        };
        if (action == QLatin1String("insert")) {
            press(w.toolbar()->insertButton());
        } else if (action == QLatin1String("post")) {
            w.field(QStringLiteral("cus_name"))->setText(QStringLiteral("改"));
            // Without the save right, typing a change does not enable Post; it is then forced on.
            QVERIFY(!w.toolbar()->postButton()->isEnabled());
            press(w.toolbar()->postButton());
        } else if (action == QLatin1String("delete")) {
            press(w.toolbar()->deleteButton());
        } else {
            // The path names a file in an empty temporary folder. Since exactly one message, the
            // rights refusal, is expected, the right must be checked before the file is read.
            QTemporaryDir dir;
            w.importFrom(dir.filePath(QStringLiteral("partners.xlsx")));
        }
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().caption, noRightRefusal().caption);
        QCOMPARE(messages.front().text, noRightRefusal().text);
        QCOMPARE(partners(), 1);
        QCOMPARE(db().scalar(QStringLiteral("select cus_name from custom where cus_no = 'C1'")).toString(), QStringLiteral("甲店"));
        QCOMPARE(w.partners()->count(), 1);
    }

    void importFromWorkbook()
    {
        addPartner(kCustomerKind, QStringLiteral("C1"), QStringLiteral("甲店"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("partners.xlsx"));
        // writeXlsxFile returns an empty string when it succeeds. The workbook repeats existing C1
        // under another name and adds C2 with a phone and a new category.
        QCOMPARE(writeXlsxFile(path, {QStringLiteral("客戶編號"), QStringLiteral("客戶名稱"), QStringLiteral("電話"),
                                      QStringLiteral("類別")},
                               {{QStringLiteral("C1"), QStringLiteral("舊的"), QString(), QString()},
                                {QStringLiteral("C2"), QStringLiteral("新店"), QStringLiteral("02-1"), QStringLiteral("批發")}},
                               {true, true, true, true}),
                 QString());
        PartnerWindow w(context(QStringLiteral("cusinput")), kCustomerKind);
        w.show();
        // One completion message and a reloaded list of two.
        w.importFrom(path);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.back().caption, QStringLiteral("完成"));
        QCOMPARE(messages.back().text, QStringLiteral("匯入完畢!"));
        QCOMPARE(w.partners()->count(), 2);  // reloaded
        // Existing C1 keeps its name: the import adds new numbers and leaves existing partners as
        // they are.
        QCOMPARE(db().scalar(QStringLiteral("select cus_name from custom where cus_no = 'C1'")).toString(), QStringLiteral("甲店"));
        QCOMPARE(db().scalar(QStringLiteral("select cus_tel1 from custom where cus_no = 'C2'")).toString(), QStringLiteral("02-1"));
        // The new category is offered at once.
        QVERIFY(w.categoryBox()->findText(QStringLiteral("批發")) >= 0);
        // Importing the same file again adds nothing.
        w.importFrom(path);  // again: nothing new
        QCOMPARE(partners("C"), 2);

        // A missing file gives a data error and changes nothing.
        w.importFrom(dir.filePath(QStringLiteral("missing.xlsx")));
        QCOMPARE(messages.back().caption, QStringLiteral("資料錯誤"));
        QCOMPARE(partners("C"), 2);
    }

    void documentsAndDrillDown()
    {
        addPartner(kCustomerKind, QStringLiteral("C1"), QStringLiteral("甲店"));
        PartnerWindow w(context(QStringLiteral("cusinput")), kCustomerKind);
        w.show();
        // On an engine where stock_m does not exist yet, querying gives an empty list and no
        // message. The test then creates the table itself so the rest runs on every engine.
        if (!tableExists(db(), QStringLiteral("stock_m"))) {
            // Before the trade tables exist the list is empty, without an error.
            w.documentsTab()->queryButton()->click();
            QCOMPARE(w.documents()->count(), 0);
            QVERIFY(messages.isEmpty());
            db().exec(QStringLiteral("create table stock_m (comp TEXT, stock_type TEXT, stock_no TEXT, stock_ip TEXT, "
                                     "stock_date TEXT, stock_store TEXT, stock_invtype TEXT, stock_sum REAL, "
                                     "stock_text REAL, stock_total REAL, stock_ar REAL)"));
        }
        // Three documents for C1: a sale and a purchase on the same day, and an order later.
        db().exec(QStringLiteral("insert into stock_m (comp, stock_type, stock_no, stock_ip, stock_date, stock_store, "
                                 "stock_invtype, stock_sum, stock_text, stock_total, stock_ar) "
                                 "values ('ACME', '銷貨', 'A001', 'C1', '2026/01/05', '總公司', '外加', "
                                 "100, 5, 105, 105), ('ACME', '訂購', 'B001', 'C1', '2026/02/05', '總公司', '外加', 10, 0, "
                                 "10, 0), ('ACME', '進貨', 'P001', 'C1', '2026/01/05', '總公司', '外加', 1, 0, 1, 0)"));
        // With an end date, only the sale is listed. The order falls after the end date, and the
        // purchase is left out although its date is in range.
        w.documentsTab()->toDateEdit()->setText(QStringLiteral("2026/01/31"));
        w.documentsTab()->queryButton()->click();
        QCOMPARE(w.documents()->count(), 1);
        QCOMPARE(w.documents()->text(0, QStringLiteral("stock_no")), QStringLiteral("A001"));
        // A sale opens in the sales slip; without that window there is nothing to open.
        QVERIFY(w.documentsTab()->openButton()->isEnabled());
        // Open depends on the current document's window being among the openable windows. A list
        // without astock disables it; adding astock enables it.
        w.setOpenableWindows({QStringLiteral("astock_3")});
        QVERIFY(!w.documentsTab()->openButton()->isEnabled());
        w.setOpenableWindows({QStringLiteral("astock")});
        QVERIFY(w.documentsTab()->openButton()->isEnabled());
        w.documentsTab()->openButton()->click();
        // The drill request names the window, the document type and the number.
        QCOMPARE(shell.drills, QStringList{QStringLiteral("astock|銷貨|A001")});

        w.documentsTab()->toDateEdit()->clear();
        w.documentsTab()->queryButton()->click();
        // Without an end date the order joins the sale, and the purchase still does not appear.
        QCOMPARE(w.documents()->count(), 2);
        w.documents()->setCurrent(1);  // the order
        // An order has no window to open, so Open is disabled on it.
        QVERIFY(!w.documentsTab()->openButton()->isEnabled());
    }

    void partnerLookup()
    {
        addPartner(kCustomerKind, QStringLiteral("C1"), QStringLiteral("甲店"));
        addPartner(kCustomerKind, QStringLiteral("C2"), QStringLiteral("乙店"));
        addPartner(kSupplierKind, QStringLiteral("S1"), QStringLiteral("甲廠"));
        // A single-pick lookup for ACME's customers. It opens empty and its first title depends on
        // the kind passed.
        PartnerLookup d(db(), QStringLiteral("ACME"), kCustomerKind);
        QCOMPARE(d.windowTitle(), QStringLiteral("對象查詢"));
        QCOMPARE(d.rowCount(), 0);  // opens empty
        QCOMPARE(d.titleText(0), QStringLiteral("客戶編號"));
        QCOMPARE(PartnerLookup(db(), QStringLiteral("ACME"), kSupplierKind).titleText(0), QStringLiteral("廠商編號"));

        // Both customers share the seeded contact, so searching it finds both. The supplier with
        // the same contact is not included.
        d.searchEdit()->setText(QStringLiteral("陳"));  // the contact
        d.searchButton()->click();
        QCOMPARE(d.rowCount(), 2);
        // The first click on a title sorts descending and marks it ▼; a second click on the same
        // title sorts ascending and marks it ▲.
        d.clickTitle(0);
        QCOMPARE(d.titleText(0), QStringLiteral("客戶編號 ▼"));
        QCOMPARE(text(d.record(0), QStringLiteral("cus_no")), QStringLiteral("C2"));
        d.clickTitle(0);
        QCOMPARE(d.titleText(0), QStringLiteral("客戶編號 ▲"));
        QCOMPARE(text(d.record(0), QStringLiteral("cus_no")), QStringLiteral("C1"));
        // A click on a title sorts; the grid's own title menu stays shut.
        d.show();
        emit d.grid()->horizontalHeader()->sectionClicked(1);
        QCOMPARE(d.titleText(1), QStringLiteral("簡稱 ▼"));
        QCOMPARE(d.titleText(0), QStringLiteral("客戶編號"));
        QCOMPARE(text(d.record(0), QStringLiteral("cus_name")), QStringLiteral("甲店"));  // 甲 U+7532 > 乙 U+4E59
        QVERIFY(!d.grid()->titleMenu()->isVisible());

        // A double click picks the row: the whole partner comes back.
        d.chooseIndex(d.grid()->model()->index(1, 2));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const std::optional<QSqlRecord> r = d.chosenRecord();
        QVERIFY(r);
        QCOMPARE(text(*r, QStringLiteral("cus_no")), QStringLiteral("C2"));
        // The chosen record carries columns the grid does not show, such as contact, level and tax
        // text.
        QCOMPARE(text(*r, QStringLiteral("cus_att")), QStringLiteral("陳先生"));
        QCOMPARE(text(*r, QStringLiteral("cus_level")), QStringLiteral("1"));
        QCOMPARE(text(*r, QStringLiteral("cus_text")), QStringLiteral("內含"));
    }

    void lookupByExactNumber()
    {
        addPartner(kCustomerKind, QStringLiteral("C1"), QStringLiteral("甲店"));
        addPartner(kSupplierKind, QStringLiteral("S1"), QStringLiteral("甲廠"));
        PartnerLookup d(db(), QStringLiteral("ACME"), kCustomerKind);
        d.show();
        // A supplier's number is not a customer.
        d.searchEdit()->setText(QStringLiteral("S1"));
        QTest::keyClick(d.searchEdit(), Qt::Key_Return);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.back().caption, QStringLiteral("資料錯誤"));
        QCOMPARE(messages.back().text, QStringLiteral("客戶不存在!"));
        QCOMPARE(d.searchEdit()->text(), QString());
        QVERIFY(d.isVisible());

        d.searchEdit()->setText(QStringLiteral("C1"));
        // The number is found, so the dialog asks before loading. A no answer keeps it open with
        // nothing chosen.
        answer = false;
        QTest::keyClick(d.searchEdit(), Qt::Key_Return);
        QCOMPARE(messages.back().caption, QStringLiteral("載入確認"));
        QCOMPARE(messages.back().text, QStringLiteral("確定要載入客戶?"));
        QVERIFY(d.isVisible());
        QVERIFY(!d.chosenRecord());
        // A yes answer closes the dialog as accepted with the matching partner chosen.
        answer = true;
        QTest::keyClick(d.searchEdit(), Qt::Key_Return);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(text(*d.chosenRecord(), QStringLiteral("cus_name")), QStringLiteral("甲店"));
    }

    void multiSelectLookup()
    {
        for (const char *no : {"C1", "C2", "C3"}) addPartner(kCustomerKind, QString::fromLatin1(no), QStringLiteral("店"));
        addPartner(kSupplierKind, QStringLiteral("S1"), QStringLiteral("廠"));
        {
            // The multi-pick lookup lists every customer of the company on opening; the supplier
            // is excluded.
            PartnerMultiLookup d(db(), QStringLiteral("ACME"), kCustomerKind);
            QCOMPARE(d.windowTitle(), QStringLiteral("瀏覽查詢"));
            QCOMPARE(d.rowCount(), 3);  // listed at once
            d.show();
            // Waiting for exposure gives the grid real geometry, so visualRect yields a point the
            // mouse click can hit.
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            const QRect cell = d.grid()->visualRect(d.grid()->model()->index(2, 0));
            // The click marks row 2. Toggling 0, then 1, then 0 again leaves rows 1 and 2 marked,
            // so Take returns C2 and C3 in row order.
            QTest::mouseClick(d.grid()->viewport(), Qt::LeftButton, {}, cell.center());
            d.toggleRow(0);
            d.toggleRow(1);
            d.toggleRow(0);  // a second click unmarks
            QVERIFY(d.isMarked(2));
            QVERIFY(!d.isMarked(0));
            d.takeButton()->click();
            QStringList nos;
            for (const QSqlRecord &r : d.chosenRecords()) nos << text(r, QStringLiteral("cus_no"));
            QCOMPARE(nos, (QStringList{QStringLiteral("C2"), QStringLiteral("C3")}));
        }
        {
            // Select all marks every row, but leaving rather than taking returns no records.
            PartnerMultiLookup d(db(), QStringLiteral("ACME"), kCustomerKind);
            d.selectAllButton()->click();
            QVERIFY(d.isMarked(0) && d.isMarked(1) && d.isMarked(2));
            d.leaveButton()->click();
            QVERIFY(d.chosenRecords().empty());
        }
    }

    void supplierLookup()
    {
        addPartner(kCustomerKind, QStringLiteral("C1"), QStringLiteral("甲店"));
        addPartner(kSupplierKind, QStringLiteral("S1"), QStringLiteral("甲廠"));
        // The supplier lookup has its own title and ten columns of partner data.
        SupplierLookup d(db(), QStringLiteral("ACME"));
        QCOMPARE(d.windowTitle(), QStringLiteral("廠商查詢"));
        QStringList titles;
        for (int i = 0; i < d.grid()->model()->columnCount(); ++i) titles << d.titleText(i);
        QCOMPARE(titles, (QStringList{"廠商編號", "廠商名稱", "電話", "手機", "地址", "傳真", "電子郵件", "統一編號",
                                      "發票抬頭", "連絡人"}));
        // 甲 matches both seeded names, but only the supplier is listed.
        d.searchEdit()->setText(QStringLiteral("甲"));
        d.searchButton()->click();
        QCOMPARE(d.rowCount(), 1);
        // A double click on the grid picks the row, and the chosen record is the supplier with
        // cus_type S.
        emit d.grid()->doubleClicked(d.grid()->model()->index(0, 0));
        QCOMPARE(text(*d.chosenRecord(), QStringLiteral("cus_no")), QStringLiteral("S1"));
        QCOMPARE(text(*d.chosenRecord(), QStringLiteral("cus_type")), QStringLiteral("S"));
    }
};

ORBEL_TEST_MAIN(TestPartnerWindow)
#include "test_partner_window.moc"
