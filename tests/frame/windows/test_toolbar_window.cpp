// The common task-window frame on the offscreen platform: toolbar, looks,
// data state, cancel, search, favourites and the designer behind its password.

#include "platform/user_settings.h"
#include "frame/maintenance_password.h"
#include "frame/windows/designer_access.h"
#include "support/test_main.h"
#include "toolbar_window_harness.h"

#include <QLabel>
#include <QTemporaryDir>

using namespace orbel;
using namespace orbel::test;

// Checks a task window made by the shared harness on the offscreen platform. It covers each
// toolbar button's caption, tip and starting state, and the frame's size, fonts and colours. It
// also covers which buttons each data state leaves on, the cancel question, the search box and
// favourites, and the password in front of the designer. init and cleanup reset the fake shell and
// the dialog script around every test function, and each row builds its own window through
// Harness::make. DataState is registered as a metatype so it can be a QTest data column.
Q_DECLARE_METATYPE(orbel::DataState)

class TestTbase : public QObject {
    Q_OBJECT

    Harness h;

private slots:
    void init() { h.start(); }
    void cleanup() { h.stop(); }

    // One row per button: object name, caption, tool tip and whether it is enabled just after
    // show. The comparisons are exact, so spaces inside captions and tips, such as " 首 頁" or the
    // space after "ALT+A", count.
    void toolbarButtons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("favourites") << "favor" << "★" << "加入最愛" << true;
        QTest::newRow("search") << "SpeedButton10" << "搜尋" << "" << true;
        QTest::newRow("insert") << "sbinsert" << "新增" << "ALT+A " << false;
        QTest::newRow("delete") << "sbdelete" << "刪除" << "ALT+D" << false;
        QTest::newRow("post") << "sbpost" << "存檔" << "ALT+S" << false;
        QTest::newRow("cancel") << "sbcancel" << "取消" << "ALT+C" << false;
        QTest::newRow("print") << "sbprint" << "列印" << "ALT+P" << false;
        QTest::newRow("prior") << "sbprior" << "前筆" << "ALT+V" << false;
        QTest::newRow("next") << "sbnext" << "後筆" << "ALT+N" << false;
        QTest::newRow("lock") << "sblock" << "審核" << "ALT+L" << false;
        QTest::newRow("unlock") << "sbunlock" << "解鎖" << "ALT+U" << false;
        QTest::newRow("reload") << "SpeedButton2" << "重讀" << "ALT+R" << false;
        QTest::newRow("home") << "SpeedButton1" << " 首 頁" << "ALT+H" << true;
        QTest::newRow("exit") << "sbexit" << " 離 開" << "ALT+X" << true;
    }
    void toolbarButtons()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, tip);
        QFETCH(bool, enabled);
        // No data state is set here. Of the listed buttons, only favourites, search, home and exit
        // come up enabled.
        auto w = h.make();
        w->show();
        auto *b = w->toolbar()->findChild<QToolButton *>(name);
        QVERIFY(b);
        QCOMPARE(b->text(), text);
        QCOMPARE(b->toolTip(), tip);
        QCOMPARE(b->isEnabled(), enabled);
        // The reload button appears only where a window shows it.
        QCOMPARE(b->isVisible(), name != QLatin1String("SpeedButton2"));
        // The search box is found by the object name Edit1 inside the toolbar, next to the
        // buttons.
        QVERIFY(w->toolbar()->findChild<QLineEdit *>(QStringLiteral("Edit1")));
    }

    void frameLooks()
    {
        auto w = h.make();
        w->show();
        QCOMPARE(w->sizeHint(), QSize(1006, 630));
        QCOMPARE(w->toolbar()->height(), 41);
        QLabel *title = w->findChild<QLabel *>(QStringLiteral("title"));
        QVERIFY(title);
        QCOMPARE(title->pos(), QPoint(22, 43));
        QCOMPARE(title->font().families().value(0), QStringLiteral("微軟正黑體"));
        QCOMPARE(title->font().pointSize(), 14);
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(139, 13, 13));
        // grab paints the window into an image so single pixels can be read. (width-3, 20) lies
        // inside the 41-pixel toolbar. (5, 60) is the left margin below it. title+(2,1) is just
        // inside the label and must match the toolbar sample. inPanel is the panel's (1,1) mapped
        // into window coordinates.
        const QImage shot = w->grab().toImage();
        QCOMPARE(shot.pixelColor(w->width() - 3, 20), QColor(166, 202, 240));
        QCOMPARE(shot.pixelColor(5, 60), QColor(185, 208, 234));
        QCOMPARE(shot.pixelColor(title->x() + 2, title->y() + 1), QColor(166, 202, 240));
        const QPoint inPanel = w->panel()->mapTo(w.get(), QPoint(1, 1));
        QCOMPARE(shot.pixelColor(inPanel), QColor(192, 220, 192));
    }

    // enabled lists the captions of the enabled buttons in the order enabledButtons walks them,
    // separated by spaces. For example, "browse locked" leaves insert, print and unlock on and
    // turns delete and lock off.
    void dataState_data()
    {
        QTest::addColumn<DataState>("state");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("windowOwnRule");
        QTest::addColumn<QString>("enabled");
        QTest::newRow("browse") << DataState::Browse << false << false << "新增 刪除 列印 審核";
        QTest::newRow("browse locked") << DataState::Browse << true << false << "新增 列印 解鎖";
        QTest::newRow("edit") << DataState::Edit << false << false << "存檔 取消";
        QTest::newRow("edit locked") << DataState::Edit << true << false << "取消";
        QTest::newRow("insert") << DataState::Insert << false << false << "存檔 取消";
        // The window's hook runs after the rule: no new record here, browsing by record.
        QTest::newRow("browse, window's own rule") << DataState::Browse << false << true << "刪除 列印 前筆 後筆 審核";
    }
    void dataState()
    {
        QFETCH(DataState, state);
        QFETCH(bool, locked);
        QFETCH(bool, windowOwnRule);
        QFETCH(QString, enabled);
        auto w = h.make();
        if (windowOwnRule)
            w->extra = [](TaskToolbar *bar) {
                bar->insertButton()->setEnabled(false);
                bar->priorButton()->setEnabled(true);
                bar->nextButton()->setEnabled(true);
            };
        // The state is first set to Insert so every row starts from the same toolbar. The "insert"
        // row then sets Insert twice and still expects two adjust calls, so the hook runs on every
        // setDataState, not only on a change.
        w->setDataState(DataState::Insert, false);
        w->setDataState(state, locked);
        QCOMPARE(enabledButtons(w->toolbar()), enabled);
        QCOMPARE(w->dataState(), state);
        QCOMPARE(w->calls.value(QStringLiteral("adjust")), 2);
    }

    void cancelAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void cancelAsksFirst()
    {
        QFETCH(bool, yes);
        auto w = h.make();
        // Cancel asks only outside browsing. h.answer scripts the reply to the question box that
        // the click raises.
        w->setDataState(DataState::Edit, false);
        h.answer = yes;
        w->toolbar()->cancelButton()->click();
        // The question is shown on both rows, but the window's cancel handler runs only when the
        // answer is yes.
        QCOMPARE(h.messages.size(), 1);
        QCOMPARE(h.messages.front().caption, QStringLiteral("取消確認"));
        QCOMPARE(h.messages.front().text, QStringLiteral("確定要取消嗎?"));
        QVERIFY(h.messages.front().question);
        QCOMPARE(w->calls.value(QStringLiteral("cancel")), yes ? 1 : 0);
    }

    void searchAndFavourites()
    {
        auto w = h.make();
        QLineEdit *search = w->toolbar()->searchEdit();
        // The window must be active with the search box focused so the Return key event reaches
        // it.
        Harness::showActive(w.get(), search);
        search->setText(QStringLiteral("A001"));
        // Enter in the search box searches and stays there.
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(w->searched, QStringLiteral("A001"));
        QCOMPARE(QApplication::focusWidget(), search);
        w->toolbar()->favor()->click();
        // The favourites button adds the window's session name to the shell; Harness::make names
        // every window "counting".
        QCOMPARE(h.shell.favourites, QStringList{QStringLiteral("counting")});
    }

    // An empty templateFile means the window offers no template. An empty optional in typed is
    // what a cancelled password prompt returns.
    void designerBehindPassword_data()
    {
        QTest::addColumn<QString>("templateFile");
        QTest::addColumn<QString>("changedTo");  // the user's own password; empty: the default
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("opened");
        const QString tpl = QStringLiteral("sale.xml");  // made in a temporary folder
        const std::optional<QString> shipped = QStringLiteral("kelvotra");
        QTest::newRow("default password") << tpl << "" << shipped << true << true;
        QTest::newRow("wrong password") << tpl << "" << std::optional<QString>(QStringLiteral("guess")) << true << false;
        QTest::newRow("prompt cancelled") << tpl << "" << std::optional<QString>() << true << false;
        QTest::newRow("no template: nothing asked") << QString() << "" << shipped << false << false;
        // The window reads the settings it was given.
        QTest::newRow("the user's own password") << tpl << "維修" << std::optional<QString>(QStringLiteral("維修")) << true << true;
        // Once the user has set a password, the default one no longer opens the designer.
        QTest::newRow("default after a change") << tpl << "維修" << shipped << true << false;
        // A template that is not there is said so, and nothing is asked or opened.
        QTest::newRow("missing template") << QStringLiteral("missing.xml") << "" << shipped << false << false;
    }
    void designerBehindPassword()
    {
        QFETCH(QString, templateFile);
        QFETCH(QString, changedTo);
        QFETCH(std::optional<QString>, typed);
        QFETCH(bool, asked);
        QFETCH(bool, opened);
        // The temporary folder holds both the settings file and the template, and is removed when
        // the function returns.
        QTemporaryDir dir;
        UserSettings settings(dir.filePath(QStringLiteral("orbel.ini")));
        // The password is written into the settings before the window is given them, so the window
        // must read it from there.
        if (!changedTo.isEmpty()) setMaintenancePassword(settings, changedTo);
        if (!templateFile.isEmpty()) {
            const QString name = templateFile;
            templateFile = dir.filePath(name);
            // For the missing case only the path is built; no file is made.
            if (name != QLatin1String("missing.xml")) {
                // An empty file is enough: the rows expect the designer to be opened on any
                // template that exists.
                QFile f(templateFile);
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        }
        QStringList said;
        // Any message box is recorded and answered no. Only the missing-template row expects one,
        // and its text must name the path.
        h.dialogs.answer<MessageBoxQuestion>([&](QWidget *, const MessageBoxQuestion &m) {
            said << m.text;
            return false;
        });
        int prompts = 0;
        QStringList openedFiles;
        // Counts the password prompts and answers each one with the row's typed value.
        h.dialogs.answer<TextQuestion>([&](QWidget *, const TextQuestion &) {
            ++prompts;
            return typed;
        });
        // Records the file the window asks the desktop to open instead of launching anything, and
        // reports success.
        h.dialogs.answer<DesktopOpen>([&](QWidget *, const DesktopOpen &q) {
            openedFiles << q.target;
            return true;
        });
        auto w = h.make();
        w->setUserSettings(&settings);
        w->templateFile = templateFile;
        w->show();
        // A click on the title label is the way into the designer.
        QTest::mouseClick(w->titleLabel(), Qt::LeftButton);
        QCOMPARE(prompts, asked ? 1 : 0);
        QCOMPARE(openedFiles, opened ? QStringList{templateFile} : QStringList{});
        const bool missing = templateFile.endsWith(QLatin1String("missing.xml"));
        QCOMPARE(said.size(), missing ? 1 : 0);
        if (missing) QVERIFY(said.front().contains(templateFile));
    }
};

ORBEL_TEST_MAIN(TestTbase)
#include "test_toolbar_window.moc"
