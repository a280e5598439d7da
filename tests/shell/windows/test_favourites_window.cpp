/*
 * Drives FavouritesWindow and TodaysTodoDialog on the main connection that the window fixture
 * opens before each test. Favourites are seeded straight into myfavor for ACME and the
 * administrator; the tests then press the numbered buttons, whose clicks go to the fake shell as
 * menu item names or to the desktop-open answer as paths. The edit panel is worked through add,
 * delete and save, and the result reloaded with loadFavourites. The shell is a member shared by
 * every test, so init empties what it has recorded.
 */
#include "shell/favourites.h"
#include "shell/schedule.h"
#include "shell/windows/favourites_window.h"
#include "shell/windows/todays_todo_dialog.h"
#include "support/fake_shell.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <tuple>

using namespace orbel;

namespace {
// Stores a favourite for ACME and kAdminUser under the given sn; an empty item gives the button no
// menu item to send, and an empty path no file to open.
void addRow(int sn, const QString &caption, const QString &item, const QString &path)
{
    Db(conn::Main).exec(QStringLiteral("insert into myfavor (comp_no, user_no, sn, itemname, u_progname, u_prog, out_path, "
                                       "out_p) values ('ACME', ?, ?, ?, ?, '', ?, '')"),
                        {kAdminUser, sn, item, caption, path});
}
}  // namespace

class TestFavouritesWindow : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    test::FakeShell shell;

    WindowContext context()
    {
        // Routes the window's menu requests to the fake shell, which records each item name.
        WindowContext c = test::adminContext(QStringLiteral("favor"));
        c.shell = &shell;
        return c;
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        ORBEL_OPEN_WINDOW_FIXTURE(f);
        // The shell outlives each test, so names recorded earlier would break the list
        // comparisons.
        shell.menuItems.clear();
    }
    void cleanup() { f.close(); }

    void buttonsAndPress()
    {
        addRow(1, QStringLiteral("銷貨單"), QStringLiteral("mi_astock"), {});
        addRow(3, QStringLiteral("文件"), {}, QStringLiteral("/tmp/報價 'a'.docx"));
        addRow(4, QStringLiteral("兩者"), QStringLiteral("mi_cusinput"), QStringLiteral("/tmp/b.pdf"));
        // sn 16 has no button: favouriteButton(15) stays hidden, so the row does not spill into
        // the last slot.
        addRow(16, QStringLiteral("no button"), QStringLiteral("mi_x"), {});
        QStringList opened;
        // Records each target handed to the desktop instead of opening it; returning true reports
        // success.
        f.dialogs.answer<DesktopOpen>([&](QWidget *, const DesktopOpen &q) {
            opened << q.target;
            return true;
        });
        FavouritesWindow w(context());
        QVERIFY(!w.favouriteButton(1)->isHidden());
        QCOMPARE(w.favouriteButton(1)->text(), QStringLiteral("銷貨單"));
        // No row has sn 2, so that slot stays hidden.
        QVERIFY(w.favouriteButton(2)->isHidden());
        QCOMPARE(w.favouriteButton(3)->text(), QStringLiteral("文件"));
        QVERIFY(w.favouriteButton(15)->isHidden());

        w.favouriteButton(1)->click();
        QCOMPARE(shell.menuItems, QStringList{QStringLiteral("mi_astock")});
        QVERIFY(opened.isEmpty());
        w.favouriteButton(3)->click();
        // The path reaches the desktop as stored, space and quotes included.
        QCOMPARE(opened, QStringList{QStringLiteral("/tmp/報價 'a'.docx")});
        w.favouriteButton(4)->click();
        // A row with both a menu item and a path does both: the item goes to the shell and the
        // path is opened, so opened reaches 2.
        QCOMPARE(shell.menuItems, (QStringList{QStringLiteral("mi_astock"), QStringLiteral("mi_cusinput")}));
        QCOMPARE(opened.size(), 2);
        // Pressing an empty slot neither opens anything nor asks the shell.
        w.press(2);  // nothing there
        QCOMPARE(shell.menuItems.size(), 2);
        QCOMPARE(opened.size(), 2);
    }

    void editPanel()
    {
        addRow(1, QStringLiteral("a"), QStringLiteral("mi_a"), {});
        addRow(2, QStringLiteral("b"), QStringLiteral("mi_b"), {});
        FavouritesWindow w(context());
        w.editButton()->click();
        QVERIFY(w.editing());
        QCOMPARE(w.grid()->rowCount(), 2);
        // The grid lists the highest sn first, so "b" (sn 2) leads.
        QCOMPARE(w.grid()->item(0, 0)->text(), QStringLiteral("b"));

        // Refusals write nothing.
        w.pathEdit()->setText(QStringLiteral("/usr/bin/true"));
        // A path alone is refused for its missing name, then a name alone for its missing path;
        // each refusal shows one message and adds no grid row.
        w.addButton()->click();
        w.nameEdit()->setText(QStringLiteral("工具"));
        w.pathEdit()->clear();
        w.addButton()->click();
        QCOMPARE(f.messages.size(), 2);
        QCOMPARE(f.messages[0].text, QStringLiteral("程式名稱不可以為空!"));
        QCOMPARE(f.messages[1].text, QStringLiteral("程式路徑不可以為空!"));
        QCOMPARE(f.messages[1].caption, QStringLiteral("資料錯誤"));
        QCOMPARE(w.grid()->rowCount(), 2);

        // The pick button asks through a FileQuestion and puts the chosen path in the edit.
        f.dialogs.answer<FileQuestion>([](QWidget *, const FileQuestion &) { return QStringLiteral("/usr/bin/true"); });
        w.pickButton()->click();
        QCOMPARE(w.pathEdit()->text(), QStringLiteral("/usr/bin/true"));
        w.addButton()->click();
        QCOMPARE(w.grid()->rowCount(), 3);
        // A new entry goes to the top of the grid.
        QCOMPARE(w.grid()->item(0, 0)->text(), QStringLiteral("工具"));

        // Delete the middle one, save: the order shown stays.
        w.grid()->setCurrentCell(1, 0);
        w.deleteButton()->click();
        w.saveButton()->click();
        // After "b" is deleted and the grid saved, the numbers follow the shown order: the top row
        // "工具" gets sn 2 and "a" sn 1, and loadFavourites returns them highest first.
        const auto list = loadFavourites(Db(conn::Main), QStringLiteral("ACME"), kAdminUser);
        QCOMPARE(list.size(), size_t(2));
        QCOMPARE(list[0].caption, QStringLiteral("工具"));
        QCOMPARE(list[0].sn, 2);
        QCOMPARE(list[1].caption, QStringLiteral("a"));
        QCOMPARE(list[1].sn, 1);

        w.leaveButton()->click();
        QVERIFY(!w.editing());
        // Leaving the editor redraws the buttons from the saved numbers: slot 2 holds 工具, slot 1
        // holds "a", and slot 3 is hidden.
        QCOMPARE(w.favouriteButton(2)->text(), QStringLiteral("工具"));
        QVERIFY(!w.favouriteButton(2)->isHidden());
        QVERIFY(!w.favouriteButton(1)->isHidden());
        QVERIFY(w.favouriteButton(3)->isHidden());
    }

    void todaysTodo()
    {
        const Db db(conn::Main);
        const QDate today(2026, 3, 5);
        for (auto [date, time, title] : {std::tuple{"2026/03/05", "14:00", "午"}, std::tuple{"2026/03/05", "09:00", "早"},
                                         std::tuple{"2026/03/06", "09:00", "明天"}}) {
            ScheduleEntry e;
            e.date = QString::fromLatin1(date);
            e.time = QString::fromLatin1(time);
            e.title = QString::fromUtf8(title);
            // saveSchedule's result is false-like on success, so each entry must save without one.
            QVERIFY(!saveSchedule(db, QStringLiteral("ACME"), e));
        }
        Session s = context().session;
        TodaysTodoDialog d(db, s, today);
        QCOMPARE(d.windowTitle(), QStringLiteral("今日待辦事項"));
        // Only the two entries dated 2026/03/05 appear, earliest time first: row 0 is the 09:00
        // "早" and row 1 the 14:00 one, with the time in column 1 and the title in column 2.
        QCOMPARE(d.entryCount(), 2);
        QCOMPARE(d.grid()->item(0, 2)->text(), QStringLiteral("早"));
        QCOMPARE(d.grid()->item(1, 1)->text(), QStringLiteral("14:00"));
        // Two days later has no entries, and another company sees none of ACME's.
        QCOMPARE(TodaysTodoDialog(db, s, today.addDays(2)).entryCount(), 0);
        s.comp = QStringLiteral("OTHER");
        QCOMPARE(TodaysTodoDialog(db, s, today).entryCount(), 0);
    }
};

ORBEL_TEST_MAIN(TestFavouritesWindow)
#include "test_favourites_window.moc"
