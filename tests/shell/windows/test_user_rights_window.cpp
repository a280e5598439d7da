// The rights window driven as a user would: pick users, edit, save, copy, toggle.

#include "platform/password.h"
#include "shell/company_setup.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/messages.h"
#include "shell/windows/user_rights_window.h"
#include "frame/windows/toolbar.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace orbel;

namespace {
// The handlers are the window's own; a test reaches them as the toolbar does.
class OpenTaccount : public UserRightsWindow {
public:
    using UserRightsWindow::UserRightsWindow;
    using UserRightsWindow::onDelete;
};

// Reads one column of a user's rights row for program prog in company ACME. The column name is
// spliced into the SQL text with arg, because placeholders bind only values; user and prog are
// bound.
QString rightOf(const Db &db, const QString &user, const QString &prog, const char *column)
{
    return db.scalar(QStringLiteral("select %1 from acctright where comp = 'ACME' and user_no = ? and u_prog = ?")
                         .arg(QLatin1String(column)),
                     {user, prog})
        .toString();
}
}  // namespace

// Each test runs once per database engine listed by initTestCase_data. init opens a fresh database
// and adds user amy, so the user grid holds two rows: the administrator at row 0 and amy at row 1.
// messages and answer alias the fixture's record of shown boxes and the reply it gives to
// questions.
class TestRightsWindow : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    QList<MessageBoxQuestion> &messages = f.messages;
    bool &answer = f.answer;

    // Builds the login every window here opens with: the administrator of ACME on window Taccount.
    // Only the rights vary between tests.
    WindowContext context(const Rights &r)
    {
        WindowContext c;
        c.session.comp = QStringLiteral("ACME");
        c.session.userNo = kAdminUser;
        c.session.userName = QStringLiteral("管理者");
        c.session.windowName = QStringLiteral("Taccount");
        c.session.rights = r;
        return c;
    }
    // All six rights granted; a test clears one flag, such as canDelete, to check that right
    // alone.
    static Rights all() { return {true, true, true, true, true, true}; }

private slots:
    void initTestCase_data() { test::addEngines(); }

    void init()
    {
        // PostgreSQL rows are skipped, not failed, when no server is configured.
        if (test::currentEngine() == test::kPostgres && !test::postgresAvailable()) QSKIP("no PostgreSQL server given");
        const QString err = f.open(test::currentEngine());
        QVERIFY2(err.isEmpty(), qPrintable(err));
        Db db(conn::Main);
        db.exec(QStringLiteral("insert into store (comp, store_no) values ('ACME', '二號店')"));
        db.exec(QStringLiteral("insert into account (comp, user_no, user_name, user_pas, user_store) values "
                               "('ACME', 'amy', 'Amy', '', '總公司')"));
    }
    void cleanup() { f.close(); }

    void editAUserAndSave()
    {
        UserRightsWindow w(context(all()));
        w.show();
        QCOMPARE(w.users()->count(), 2);
        QCOMPARE(w.userNoEdit()->text(), kAdminUser);  // opens on the logged-in user
        QVERIFY(w.userNoEdit()->isReadOnly());
        QVERIFY(w.rightsSet()->count() > 10);
        QVERIFY(!w.toolbar()->deleteButton()->isEnabled());  // admin

        // Selecting row 1 loads amy into the form; unlike the administrator she may be deleted, so
        // the delete button turns on.
        w.userGrid()->setCurrentIndex(w.userGrid()->model()->index(1, 0));
        QCOMPARE(w.userNoEdit()->text(), QStringLiteral("amy"));
        QVERIFY(w.toolbar()->deleteButton()->isEnabled());
        // keyClicks appends to the loaded name "Amy", giving "Amy Chen". The typing marks the
        // record edited, which enables post and cancel.
        QTest::keyClicks(w.userNameEdit(), QStringLiteral(" Chen"));
        QTest::keyClicks(w.passwordEdit(), QStringLiteral("new pw"));
        QVERIFY(w.toolbar()->postButton()->isEnabled());
        QVERIFY(w.toolbar()->cancelButton()->isEnabled());
        w.toolbar()->postButton()->click();
        QVERIFY(messages.isEmpty());
        Db db(conn::Main);
        QCOMPARE(db.scalar(QStringLiteral("select user_name from account where user_no = 'amy'")).toString(),
                 QStringLiteral("Amy Chen"));
        const QString stored = db.scalar(QStringLiteral("select user_pas from account where user_no = 'amy'")).toString();
        // The column holds a password hash, so it is checked with checkPassword rather than
        // compared as text.
        QCOMPARE(checkPassword(QStringLiteral("new pw"), stored), PasswordMatch::Yes);
        QCOMPARE(w.passwordEdit()->text(), QString());  // never shows what is stored
        QVERIFY(!w.toolbar()->postButton()->isEnabled());
    }

    void newUserChecksAndGetsRightsFromTheCatalogue()
    {
        UserRightsWindow w(context(all()));
        w.show();
        // Windows sharing a program code share its rights, and the window says so.
        const auto *note = w.findChild<QLabel *>(QStringLiteral("sharedCodesNote"));
        QVERIFY(note);
        QVERIFY(note->text().contains(QStringLiteral("B04 車輛資料資料、維修資料設定")));
        // Insert opens a blank record whose user number is editable, with the store box on its
        // first entry.
        w.toolbar()->insertButton()->click();
        QVERIFY(!w.userNoEdit()->isReadOnly());
        QCOMPARE(w.storeBox()->currentText(), w.storeBox()->itemText(0));
        // An empty number is refused, then amy as a duplicate. Each refusal adds one box, and the
        // save as ben adds none, so the count stays at 2.
        w.toolbar()->postButton()->click();
        QCOMPARE(messages.back().text, QStringLiteral("帳號不可以為空!"));
        QCOMPARE(messages.back().caption, QStringLiteral("資料錯誤"));
        QTest::keyClicks(w.userNoEdit(), QStringLiteral("amy"));
        QTest::keyClicks(w.userNameEdit(), QStringLiteral("Another Amy"));
        w.toolbar()->postButton()->click();
        QCOMPARE(messages.back().text, QStringLiteral("帳號不可以重複!"));
        w.userNoEdit()->setText(QStringLiteral("ben"));
        w.toolbar()->postButton()->click();
        QCOMPARE(messages.size(), 2);
        Db db(conn::Main);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from account where comp = 'ACME' and user_no = 'ben'")).toInt(), 1);
        QVERIFY(w.userNoEdit()->isReadOnly());

        // Loading fills the rights set from the catalogue only in memory. acctright holds no rows
        // for ben until the next post, which writes one row per rights-set row.
        QVERIFY(w.loadButton()->isEnabled());
        w.loadButton()->click();
        QVERIFY(w.rightsSet()->count() > 10);
        QVERIFY(w.toolbar()->postButton()->isEnabled());  // written by the next save
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from acctright where user_no = 'ben'")).toInt(), 0);
        w.toolbar()->postButton()->click();
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from acctright where user_no = 'ben'")).toInt(), w.rightsSet()->count());
    }

    void toggleSelectAllAndCancel()
    {
        UserRightsWindow w(context(all()));
        w.show();
        // find gives the row holding CD01, or a negative number when there is none.
        const int row = w.rightsSet()->find(QStringLiteral("u_prog"), QStringLiteral("CD01"));
        QVERIFY(row >= 0);
        w.toggleCell(row, 3);  // 刪除
        QCOMPARE(w.rightsSet()->text(row, QStringLiteral("u_delete")), QStringLiteral("N"));
        // Cancelling asks first; the fixture answers Yes and the rights are reloaded, so CD01's
        // cell is Y again.
        w.toolbar()->cancelButton()->click();  // answered Yes
        QCOMPARE(messages.back().text, QStringLiteral("確定要取消嗎?"));
        QCOMPARE(w.rightsSet()->text(w.rightsSet()->find(QStringLiteral("u_prog"), QStringLiteral("CD01")), QStringLiteral("u_delete")),
                 QStringLiteral("Y"));

        w.toggleCell(row, 3);
        // Buttons are numbered apart from grid columns: button 2 sets the same column that
        // toggleCell reaches as column 3, undoing the N set just before it.
        w.selectAllButton(2)->click();  // 刪除 column back to Y everywhere
        w.toggleCell(row, 7);           // 成本
        // Posting saves the administrator's rights. Only the cost cell of CD01 ends as N; the
        // delete cell was restored by the select-all.
        w.toolbar()->postButton()->click();
        Db db(conn::Main);
        QCOMPARE(rightOf(db, kAdminUser, QStringLiteral("CD01"), "u_delete"), QStringLiteral("Y"));
        QCOMPARE(rightOf(db, kAdminUser, QStringLiteral("CD01"), "u_cost"), QStringLiteral("N"));
    }

    void copyFromAnotherUser()
    {
        Db db(conn::Main);
        // Only amy has rights rows, one viewable and one not. After the copy the administrator
        // holds exactly those two, with the same values, and the rights set shows two rows.
        db.exec(QStringLiteral("insert into acctright (comp, user_no, u_prog, u_progname, u_view) values "
                               "('ACME', 'amy', 'CD01', '銷貨單', 'Y'), ('ACME', 'amy', 'CD02', '銷退單', 'N')"));
        UserRightsWindow w(context(all()));
        w.show();
        w.copyButton()->click();
        QVERIFY(w.copyPanel()->isVisible());
        w.copyRunButton()->click();
        // Running the copy with no source chosen is refused with a box. The source list offers
        // only amy, the one user besides the logged-in one.
        QCOMPARE(messages.back().text, QStringLiteral("請選取來源帳號!"));
        QCOMPARE(w.copySources()->count(), 1);
        w.copySources()->setCurrentRow(0);
        w.copyRunButton()->click();
        QVERIFY(!w.copyPanel()->isVisible());
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from acctright where comp = 'ACME' and user_no = 'admin'")).toInt(), 2);
        QCOMPARE(rightOf(db, kAdminUser, QStringLiteral("CD02"), "u_view"), QStringLiteral("N"));
        QCOMPARE(w.rightsSet()->count(), 2);
    }

    void deleteNeedsTheRightAndNeverTakesTheAdministrator()
    {
        Rights noDelete = all();
        noDelete.canDelete = false;
        {
            // The block destroys this window before the second one is built on the same database.
            OpenTaccount w(context(noDelete));
            w.show();
            w.userGrid()->setCurrentIndex(w.userGrid()->model()->index(1, 0));
            QVERIFY(!w.toolbar()->deleteButton()->isEnabled());
            // runKeyAction reports false when the delete key is refused for lack of the right.
            QVERIFY(!w.runKeyAction(KeyAction::Delete));
            w.onDelete();  // the handler checks as well
            // Both accounts remain: neither the key nor the direct handler call deleted amy.
            QCOMPARE(Db(conn::Main).scalar(QStringLiteral("select count(*) from account where comp = 'ACME'")).toInt(), 2);
        }
        OpenTaccount w(context(all()));
        w.show();
        // The window opens on the logged-in administrator, who is never deleted, so the handler
        // only shows a box.
        w.onDelete();  // on admin
        QCOMPARE(messages.back().text, QStringLiteral("不可刪除!"));
        w.userGrid()->setCurrentIndex(w.userGrid()->model()->index(1, 0));
        // With the confirmation declined amy stays listed; answered Yes, she is removed from the
        // list and no rights rows remain under her number.
        answer = false;
        w.toolbar()->deleteButton()->click();
        QCOMPARE(messages.back().text, QStringLiteral("確定要刪除嗎?"));
        QCOMPARE(w.users()->count(), 2);
        answer = true;
        w.toolbar()->deleteButton()->click();
        QCOMPARE(w.users()->count(), 1);
        QCOMPARE(Db(conn::Main).scalar(QStringLiteral("select count(*) from acctright where user_no = 'amy'")).toInt(), 0);
    }
};

ORBEL_TEST_MAIN(TestRightsWindow)
#include "test_user_rights_window.moc"
