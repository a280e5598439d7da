// Drives the real login dialog and main window on the offscreen platform.

#include "app/all_tables.h"
#include "platform/password.h"
#include "platform/user_settings.h"
#include "shell/company_setup.h"
#include "shell/menu_table.h"
#include "frame/session.h"
#include "shell/windows/login_dialog.h"
#include "shell/windows/main_window.h"
#include "shell/windows/mdi_area.h"
#include "frame/windows/messages.h"
#include "shell/windows/window_bar.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

namespace {

// A window that may refuse to close, like one holding unsaved edits.
class FakeWindow : public TaskWindow {
public:
    using TaskWindow::TaskWindow;
    // When true, closeEvent ignores the close, so the window refuses to close the way one with
    // unsaved edits would.
    bool keepOpen = false;

protected:
    // Only the close decision is faked; everything else comes from TaskWindow.
    void closeEvent(QCloseEvent *e) override
    {
        if (keepOpen)
            e->ignore();
        else
            e->accept();
    }
};

// Twelve names: enough to reach the ten-window limit and still have more to try past it.
const QStringList kFakeNames{QStringLiteral("astock"),    QStringLiteral("astock_2"),   QStringLiteral("astock_3"),
                             QStringLiteral("astock_4"),  QStringLiteral("inv"),        QStringLiteral("stocklist3"),
                             QStringLiteral("stocklist2"), QStringLiteral("astore"),    QStringLiteral("storemg1"),
                             QStringLiteral("pacctlist2"), QStringLiteral("pacctlist3"), QStringLiteral("flower_tellf")};

// Each factory builds a FakeWindow and appends it to *made, so a test can count the windows built
// and reach each one; the list must outlive the registry's use.
WindowRegistry fakeRegistry(QList<FakeWindow *> *made)
{
    WindowRegistry r;
    for (const QString &n : kFakeNames)
        r.add(n, [made](const WindowContext &c) {
            auto *w = new FakeWindow(c);
            made->append(w);
            return w;
        });
    return r;
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    test::WindowFixture f;
    // Aliases into the fixture: messages collects every message box shown, and answer is what each
    // yes/no question gets back.
    QList<MessageBoxQuestion> &messages = f.messages;
    bool &answer = f.answer;
    // The temporary folder serves as the application folder for every test and data row of this
    // object, so files from one row may still be there in the next.
    QTemporaryDir appDir;
    // Pointers to windows the main window owns; they dangle once it is destroyed, which is why
    // init clears the list.
    QList<FakeWindow *> made;

    std::unique_ptr<MainWindow> makeMain(const QString &user = kAdminUser, UserSettings *settings = nullptr)
    {
        // Logs the given user in at ACME's head store with appDir as the application folder;
        // settings may be null.
        Session s = startSession(f.db->db(), QStringLiteral("ACME"), user, kHeadStore, appDir.path(), embeddedLinkSettingsFor());
        auto w = std::make_unique<MainWindow>(s, fakeRegistry(&made), allTables(), settings);
        // A fixed size keeps the window bar's button geometry predictable for the checks.
        w->resize(1400, 900);
        w->show();
        return w;
    }
    static LinkSettings embeddedLinkSettingsFor()
    {
        LinkSettings l;
        // With kind "2" the leave test expects the backup question that only the embedded database
        // gets, and the relative temp folder is expected to lie under appDir, where that test's
        // files are removed.
        l.kind = QStringLiteral("2");
        l.tempFolder = QStringLiteral("./temp/");
        return l;
    }

private slots:
    void init()
    {
        // The main window works on the main connection.
        const QString err = f.open(test::kSqlite, QStringLiteral("secret"), QStringLiteral("Acme"));
        // Any error text from opening the database fails the test at once; "secret" is the
        // administrator password the login tests type.
        QVERIFY2(err.isEmpty(), qPrintable(err));
        Db db(conn::Main);
        // A second user with no rights, a quoted name and a hashed password; the login dialog
        // lists it before the administrator.
        db.exec(QStringLiteral("insert into account (comp, user_no, user_name, user_pas, user_store) values (?,?,?,?,?)"),
                {QStringLiteral("ACME"), QStringLiteral("norights"), QStringLiteral("O'Neil"), hashPassword(QStringLiteral("x")),
                 kHeadStore});
        // Every yes/no question is answered no unless a test says otherwise.
        answer = false;
        made.clear();
    }

    void cleanup() { f.close(); }

    void loginDialogCascadesAndLogsIn()
    {
        // The dialog writes the last successful login to this ini file.
        UserSettings settings(appDir.filePath(QStringLiteral("orbel.ini")));
        LoginDialog dlg(Db(conn::Main), &settings, appDir.path());
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("使用者登入"));
        QCOMPARE(dlg.companyBox()->currentText(), QStringLiteral("ACME"));
        QCOMPARE(dlg.storeBox()->currentText(), kHeadStore);
        // Users of the store ordered by name: "O'Neil" before "管理者"; a
        // workstation without a remembered login starts as the administrator.
        QCOMPARE(dlg.userBox()->itemText(0), QStringLiteral("norights"));
        QCOMPARE(dlg.userBox()->currentText(), kAdminUser);

        // Enter moves on and never presses the login button.
        dlg.passwordEdit()->setFocus();
        QApplication::setActiveWindow(&dlg);
        // Return in the password edit moves focus to the login button rather than submitting.
        QTest::keyClick(dlg.passwordEdit(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dlg.loginButton()));
        // Return on the login button also only moves focus on, to the leave button; the dialog
        // stays open with no message.
        QTest::keyClick(dlg.loginButton(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dlg.leaveButton()));
        QVERIFY(dlg.isVisible());
        QVERIFY(dlg.result() != QDialog::Accepted);
        QVERIFY(messages.isEmpty());

        // The password check is case sensitive: "Secret" is refused with one message and the
        // dialog stays open.
        dlg.passwordEdit()->setText(QStringLiteral("Secret"));
        dlg.loginButton()->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().text, QStringLiteral("\n\r使用者名稱或密碼錯誤!請重新輸入!"));
        QVERIFY(dlg.result() != QDialog::Accepted);

        dlg.passwordEdit()->setText(QStringLiteral("secret"));
        dlg.loginButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The successful login writes user, company and store to the settings.
        QCOMPARE(settings.value(setting::User), kAdminUser);
        QCOMPARE(settings.value(setting::Comp), QStringLiteral("ACME"));
        QCOMPARE(settings.value(setting::Store), kHeadStore);
        // Two attempts passed the company check: empty counter -> 1, then +1 each.
        QCOMPARE(Db(conn::Main).scalar(QStringLiteral("select comp_no from company")).toInt(), 3);
    }

    void loginStartsOnTheRememberedOrTheHeadStore_data()
    {
        QTest::addColumn<QString>("rememberedStore");
        QTest::addColumn<QString>("rememberedUser");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("user");
        QTest::newRow("nothing remembered") << "" << "" << kHeadStore << kAdminUser;
        QTest::newRow("the last login") << "二號店" << "clerk2" << "二號店" << "clerk2";
    }

    // The second store sorts before the head store, and its clerk's name before the administrator's.
    void loginStartsOnTheRememberedOrTheHeadStore()
    {
        QFETCH(QString, rememberedStore);
        QFETCH(QString, rememberedUser);
        QFETCH(QString, store);
        QFETCH(QString, user);
        Db db(conn::Main);
        // A second store for ACME whose name sorts before the head store, with two clerks; their
        // passwords are never typed here.
        db.exec(QStringLiteral("insert into store (comp, store_no) values (?,?)"), {QStringLiteral("ACME"), QStringLiteral("二號店")});
        for (const char *no : {"clerk2", "aclerk"})
            db.exec(QStringLiteral("insert into account (comp, user_no, user_name, user_pas, user_store) values (?,?,?,?,?)"),
                    {QStringLiteral("ACME"), QString::fromLatin1(no), QStringLiteral("Lee"), QStringLiteral("x"), QStringLiteral("二號店")});
        UserSettings settings(appDir.filePath(QStringLiteral("remembered.ini")));
        // With nothing remembered the company is left empty as well, so the dialog must fall back
        // to the head store and the administrator.
        settings.setValue(setting::Comp, rememberedStore.isEmpty() ? QString() : QStringLiteral("ACME"));
        settings.setValue(setting::Store, rememberedStore);
        settings.setValue(setting::User, rememberedUser);
        LoginDialog dlg(db, &settings, appDir.path());
        dlg.show();
        QCOMPARE(dlg.companyBox()->currentText(), QStringLiteral("ACME"));
        // The store list starts with 二號店, so landing on the head store with nothing remembered is
        // a choice, not the first item.
        QCOMPARE(dlg.storeBox()->itemText(0), QStringLiteral("二號店"));
        QCOMPARE(dlg.storeBox()->currentText(), store);
        // The remembered user is selected over any other user of that store.
        QCOMPARE(dlg.userBox()->currentText(), user);
        QVERIFY(messages.isEmpty());
    }

    // At the program's start the login shows before the database opens:
    // empty lists and nothing to log in to, until the database is given.
    void loginShownBeforeItsDatabase()
    {
        UserSettings settings(appDir.filePath(QStringLiteral("early.ini")));
        // This constructor takes no database; the boxes stay empty and the login button disabled
        // until setDatabase.
        LoginDialog dlg(&settings, appDir.path());
        dlg.show();
        QCOMPARE(dlg.companyBox()->count(), 0);
        QVERIFY(!dlg.loginButton()->isEnabled());
        dlg.passwordEdit()->setText(QStringLiteral("secret"));
        // invokeMethod presses the disabled button through its slot; the dialog must neither
        // accept nor show a message.
        QMetaObject::invokeMethod(dlg.loginButton(), "click");
        QVERIFY(dlg.result() != QDialog::Accepted);
        QVERIFY(messages.isEmpty());

        // Supplying the database fills the boxes and enables login; the password typed earlier
        // then matches.
        dlg.setDatabase(Db(conn::Main));
        QVERIFY(dlg.loginButton()->isEnabled());
        QCOMPARE(dlg.companyBox()->currentText(), QStringLiteral("ACME"));
        QCOMPARE(dlg.userBox()->currentText(), kAdminUser);
        dlg.loginButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void captionAndMenu()
    {
        auto w = makeMain();
        // The caption shows the company and the logged-in user's display name.
        QCOMPARE(w->windowTitle(), QStringLiteral("Tarnwell  登入公司: ACME  登入人員: 管理者"));
        for (const MenuEntry &e : menuTable()) {
            QAction *a = w->menuAction(e.itemName);
            QVERIFY2(a, qPrintable(e.itemName));
            QCOMPARE(a->text(), e.item);
            // Every menu table entry has an action with its own text; entries hidden, or hidden at
            // start, are not visible.
            if (e.hidden || e.hiddenAtStart) QVERIFY2(!a->isVisible(), qPrintable(e.itemName));
        }
        // Built windows are enabled; the rest stay in the menu, disabled.
        QVERIFY(w->menuAction(QStringLiteral("mi_astock"))->isEnabled());
        // mi_cservice stays in the menu but disabled, while mi_about is enabled.
        QVERIFY(!w->menuAction(QStringLiteral("mi_cservice"))->isEnabled());
        QVERIFY(!w->menuAction(QStringLiteral("mi_stocklist39"))->isVisible());
        QVERIFY(w->menuAction(QStringLiteral("mi_about"))->isEnabled());
    }

    void openFromMenuBringsForwardAndBuildsBar()
    {
        auto w = makeMain();
        // The session handed to the new astock window carries program code CD01, document kind 銷貨
        // and the administrator's add right.
        w->menuAction(QStringLiteral("mi_astock"))->trigger();
        QCOMPARE(w->childWindows().size(), 1);
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.front()->session().progCode, QStringLiteral("CD01"));
        QCOMPARE(made.front()->session().docKind, QStringLiteral("銷貨"));
        QVERIFY(made.front()->rights().canAdd);

        QCOMPARE(w->openWindow(QStringLiteral("inv")), OpenResult::Opened);
        // Asking again for an open window activates it instead of building another, so made stays
        // at 2.
        QCOMPARE(w->openWindow(QStringLiteral("astock")), OpenResult::BroughtForward);
        QCOMPARE(w->childWindows().size(), 2);
        QCOMPARE(made.size(), 2);

        // Active window first and blue; each button brings its own window.
        auto buttons = w->windowBar()->buttons();
        // Two buttons, the active window's first.
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons[0]->text(), QStringLiteral("銷貨單"));
        QCOMPARE(buttons[1]->text(), QStringLiteral("發票統計"));
        QVERIFY(buttons[0]->property("active").toBool());
        QVERIFY(!buttons[1]->property("active").toBool());
        // Buttons are 130 wide and 30 high side by side, so the second starts at x 130.
        QCOMPARE(buttons[1]->geometry(), QRect(130, 0, 130, 30));
        // Clicking a button activates its window and marks that button active.
        buttons[1]->click();
        QCOMPARE(w->mdiArea()->activeSubWindow(), w->findChildWindow(QStringLiteral("inv")));
        QVERIFY(buttons[1]->property("active").toBool());

        // Closing a window rebuilds the bar from the windows that remain.
        w->findChildWindow(QStringLiteral("inv"))->close();
        // The bar is rebuilt only after the close is processed, hence the retry until one button
        // remains.
        QTRY_COMPARE(w->windowBar()->buttons().size(), 1);
        QCOMPARE(w->windowBar()->buttons()[0]->text(), QStringLiteral("銷貨單"));
    }

    void windowLimitRefusesEvenAnOpenWindow()
    {
        auto w = makeMain();
        // Ten windows is the limit: the eleventh is refused, and so is bringing forward one
        // already open, each with the same message.
        for (int i = 0; i < 10; ++i) QCOMPARE(w->openWindow(kFakeNames[i]), OpenResult::Opened);
        QCOMPARE(w->openWindow(kFakeNames[10]), OpenResult::RefusedLimit);
        QCOMPARE(w->openWindow(kFakeNames[0]), OpenResult::RefusedLimit);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.back().text, QStringLiteral("\n\r超過最大模組數!請先關閉其他模組"));
        // Refusals open nothing and add no bar button.
        QCOMPARE(w->childWindows().size(), 10);
        QCOMPARE(w->windowBar()->buttons().size(), 10);
    }

    void noRightRefuses()
    {
        // The norights user added in init has no right to astock, so the window is refused with a
        // message and nothing opens.
        auto w = makeMain(QStringLiteral("norights"));
        QCOMPARE(w->openWindow(QStringLiteral("astock")), OpenResult::RefusedRights);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().text, QStringLiteral("\n\r沒有權限!"));
        QVERIFY(w->childWindows().isEmpty());
    }

    void openMenuItemByNameFindsHiddenItems()
    {
        auto w = makeMain();
        // The action exists but is hidden; opening by item name still finds it and builds
        // flower_tellf, while an unknown name returns false.
        QVERIFY(!w->menuAction(QStringLiteral("mi_flower_tellf"))->isVisible());
        QVERIFY(w->openMenuItemByName(QStringLiteral("mi_flower_tellf")));
        QVERIFY(w->findChildWindow(QStringLiteral("flower_tellf")));
        QVERIFY(!w->openMenuItemByName(QStringLiteral("no_such_item")));
    }

    void drillDownAsksAndRespectsTheWindowsOwnClose()
    {
        auto w = makeMain();
        QCOMPARE(w->openWindow(QStringLiteral("astock")), OpenResult::Opened);
        // From here closing astock is refused, as with unsaved edits.
        made.front()->keepOpen = true;

        // With astock already open, drillDown asks before switching; answering no leaves the open
        // window and builds nothing.
        answer = false;
        w->drillDown(QStringLiteral("astock"), QStringLiteral("借出"), QStringLiteral("A001"));
        QCOMPARE(messages.back().caption, QStringLiteral("調閱確認"));
        QCOMPARE(messages.back().text, QStringLiteral("視窗已開啟確定要切換嗎?"));
        QCOMPARE(made.size(), 1);

        // Yes, but the window keeps itself open: nothing else happens.
        answer = true;
        // A yes whose close is refused also leaves things as they were.
        w->drillDown(QStringLiteral("astock"), QStringLiteral("借出"), QStringLiteral("A001"));
        QCOMPARE(made.size(), 1);

        made.front()->keepOpen = false;
        // Once the window may close, drillDown replaces it with a fresh astock carrying document
        // number A001 and kind 借出; the retry waits for the new window.
        w->drillDown(QStringLiteral("astock"), QStringLiteral("借出"), QStringLiteral("A001"));
        QTRY_COMPARE(made.size(), 2);
        QCOMPARE(made.back()->session().openDocNo, QStringLiteral("A001"));
        QCOMPARE(made.back()->session().docKind, QStringLiteral("借出"));
        // The number was for that window only.
        QCOMPARE(w->session().openDocNo, QString());
        // The old window is gone, so exactly one remains.
        QCOMPARE(w->childWindows().size(), 1);

        // A window the program lacks says so instead of doing nothing.
        w->drillDown(QStringLiteral("no_such_window"), QStringLiteral("維修"), QStringLiteral("R001"));
        // A name not in the registry shows "<name> 尚未提供" and opens nothing.
        QCOMPARE(messages.back().text, QStringLiteral("no_such_window 尚未提供"));
        QCOMPARE(w->childWindows().size(), 1);
    }

    void workLogAndFavourites()
    {
        auto w = makeMain();
        // The quote in the document number reaches rec_no unchanged, and log_user holds 管理者, the
        // name shown in the caption.
        w->writeWorkLog(QStringLiteral("A'1"), QStringLiteral("2026/12/13"), QStringLiteral("存檔"), QStringLiteral("銷貨"));
        auto rows = Db(conn::Main).rows(QStringLiteral("select * from syslog"));
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(text(rows[0], QStringLiteral("rec_no")), QStringLiteral("A'1"));
        QCOMPARE(text(rows[0], QStringLiteral("log_user")), QStringLiteral("管理者"));

        // Adding the same window twice reports success then a duplicate, each through one message
        // box captioned 加入最愛.
        w->addToFavourites(QStringLiteral("astock"));
        w->addToFavourites(QStringLiteral("astock"));
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0].text, QStringLiteral("加入完成!"));
        QCOMPARE(messages[1].text, QStringLiteral("重複加入!"));
        QCOMPARE(messages[1].caption, QStringLiteral("加入最愛"));
    }

    void leavingAsksClosesWindowsAndEmptiesTemp()
    {
        auto w = makeMain();
        // A file and a subfolder in the temp folder under appDir, to see what leaving removes.
        QDir(appDir.path()).mkpath(QStringLiteral("temp/sub"));
        QFile csv(appDir.filePath(QStringLiteral("temp/outfile.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.close();
        QCOMPARE(w->openWindow(QStringLiteral("astock")), OpenResult::Opened);

        answer = false;
        // Answering no to the leave question keeps the window open and returns false.
        QVERIFY(!w->leave(true));
        QCOMPARE(messages.back().text, QStringLiteral("確定要離開嗎?"));
        QCOMPARE(w->childWindows().size(), 1);

        // A window that keeps its edits stops the leaving.
        made.front()->keepOpen = true;
        answer = true;
        // Even after a yes, a child window refusing to close stops the leave before the temp
        // folder is touched.
        QVERIFY(!w->leave(false));
        QVERIFY(QFile::exists(csv.fileName()));

        made.front()->keepOpen = false;
        messages.clear();
        answer = false;  // "確定要離開嗎?" No
        QVERIFY(!w->leave(false));
        messages.clear();
        // Yes only to the leave confirmation, no to anything else, such as the backup question.
        f.dialogs.answer<MessageBoxQuestion>([this](QWidget *, const MessageBoxQuestion &m) {
            messages << m;
            return m.caption == QStringLiteral("離開確認");  // leave: yes, backup: no
        });
        QVERIFY(w->leave(false));
        // Leaving removes the temp folder's files but keeps its subfolder.
        QVERIFY(!QFile::exists(csv.fileName()));
        QVERIFY(QDir(appDir.filePath(QStringLiteral("temp/sub"))).exists());
        // The close box offers a backup only on the embedded database: it is embedded here.
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.back().text, QStringLiteral("是否要備份?"));
    }

    // An outside program that ends this one: nothing is given up before it has started.
    void programAndEndGivesUpOnlyOnceStarted_data()
    {
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("relative");  // named by a path relative to the working folder
        QTest::addColumn<QString>("refusal"); // the message before the path; empty: started
        QTest::newRow("relative path") << true << true << QStringLiteral("程式路徑必須是完整路徑: ");
        QTest::newRow("not executable") << false << false << QStringLiteral("無法執行: ");
        QTest::newRow("started") << true << false << QString();
    }

    void programAndEndGivesUpOnlyOnceStarted()
    {
        QFETCH(bool, executable);
        QFETCH(bool, relative);
        QFETCH(QString, refusal);
        // appDir is shared across data rows, so the previous row's script is removed before it is
        // written again.
        const QString script = appDir.filePath(QStringLiteral("trandata.sh"));
        QFile::remove(script);
        QFile program(script);
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\nexit 0\n");
        program.close();
        // Owner read and write, plus execute only for the rows that expect the program to run.
        QFile::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (executable) perms |= QFileDevice::ExeOwner;
        QVERIFY(QFile::setPermissions(script, perms));
        // The relative row names the script relative to the current working folder, which the main
        // window must refuse.
        const QString tool = relative ? QDir::current().relativeFilePath(script) : script;
        UserSettings settings(appDir.filePath(QStringLiteral("program.ini")));
        // The tool path is read from these settings when mi_trandata is triggered.
        settings.setValue(setting::TransferTool, tool);
        QDir(appDir.path()).mkpath(QStringLiteral("temp"));
        QFile csv(appDir.filePath(QStringLiteral("temp/outfile.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.close();

        auto w = makeMain(kAdminUser, &settings);
        QCOMPARE(w->openWindow(QStringLiteral("astock")), OpenResult::Opened);
        w->menuAction(QStringLiteral("mi_trandata"))->trigger();

        // A refusal shows one message, the reason followed by the path as configured, and keeps
        // the connection, the window, the temp file and the main window; a start gives all of them
        // up: the main connection becomes invalid, the windows close, the temp file goes and the
        // main window hides.
        const bool started = refusal.isEmpty();
        QCOMPARE(messages.size(), started ? 0 : 1);
        if (!started) QCOMPARE(messages.front().text, refusal + tool);
        QCOMPARE(Db(conn::Main).isValid(), !started);
        QCOMPARE(w->childWindows().size(), started ? 0 : 1);
        QCOMPARE(QFile::exists(csv.fileName()), !started);
        QCOMPARE(w->isVisible(), !started);
    }
};

ORBEL_TEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
