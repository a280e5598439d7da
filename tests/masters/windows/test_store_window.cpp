// The stores window driven as a user would, on both engines.

#include "masters/windows/store_window.h"
#include "shell/company_setup.h"
#include "frame/rights.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/messages.h"
#include "frame/windows/toolbar.h"
#include "support/rights_letters.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace orbel;

// Each test builds its own StoreWindow between init and cleanup, so no window outlives a test. The
// whole set runs once for each row that initTestCase_data adds.
class TestStoreWindow : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // These alias the fixture's members rather than copy them. Tests read the recorded message
    // boxes through messages, and set answer to steer the yes/no reply that a confirmation
    // question returns: with false, delete and close back out.
    QList<MessageBoxQuestion> &messages = f.messages;
    bool &answer = f.answer;

    // The default grants every right. Refusal tests pass a narrower Rights value built from rights
    // letters or from explicit flags.
    WindowContext context(Rights r = test::kAllRights) { return test::adminContext(QStringLiteral("storebase"), r); }
    // Counts the rows in the database, not in the window. Comparing it with w.stores()->count()
    // separates what was saved from what is still only on screen.
    int stores() { return Db(conn::Main).scalar(QStringLiteral("select count(*) from store where comp = 'ACME'")).toInt(); }
    // Names come back in the database's store_no order, which is why the expected lists below are
    // not in insertion order.
    QStringList storedNames()
    {
        QStringList names;
        for (const QSqlRecord &r : Db(conn::Main).rows(QStringLiteral("select store_no from store where comp = 'ACME' order by store_no")))
            names << text(r, QStringLiteral("store_no"));
        return names;
    }
    void addStores()
    {
        // Together with the one store the fixture starts with, this gives three stored stores. The
        // window then opens with three rows, and a new row lands at index 3.
        Db(conn::Main).exec(QStringLiteral("insert into store (comp, store_no) values ('ACME', '二號店'), ('ACME', '三號店')"));
    }
    // The window's current row follows the grid's current index, and the current row is what
    // delete acts on. QVERIFY and QCOMPARE here return only from go, so a failure is recorded but
    // the calling test carries on.
    void go(StoreWindow &w, const QString &name)
    {
        const int row = w.stores()->find(QStringLiteral("store_no"), name);
        QVERIFY(row >= 0);
        w.grid()->setCurrentIndex(w.grid()->model()->index(row, 0));
        QCOMPARE(w.stores()->current(), row);
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        ORBEL_OPEN_WINDOW_FIXTURE(f);
    }
    void cleanup() { f.close(); }

    // A fresh window shows only the fixture's store. A single post must write the named new row
    // with its telephone, leave two rows both in the database and on screen, show no message, and
    // disable post again.
    void addSaveAndDropUnnamedRows()
    {
        StoreWindow w(context());
        w.show();
        QCOMPARE(w.stores()->count(), 1);
        QVERIFY(!w.toolbar()->postButton()->isEnabled());
        w.toolbar()->insertButton()->click();
        QVERIFY(!w.toolbar()->insertButton()->isEnabled());  // not while inserting
        QVERIFY(w.toolbar()->postButton()->isEnabled());
        auto *m = w.grid()->model();
        QVERIFY(m->setData(m->index(1, 0), QStringLiteral("二號店")));
        QVERIFY(m->setData(m->index(1, 2), QStringLiteral("02-1234")));
        w.toolbar()->insertButton()->click();  // a row left without a name
        QVERIFY(!w.toolbar()->insertButton()->isEnabled());
        w.toolbar()->postButton()->click();
        QVERIFY(messages.isEmpty());
        QCOMPARE(stores(), 2);
        QCOMPARE(w.stores()->count(), 2);
        QCOMPARE(Db(conn::Main).scalar(QStringLiteral("select store_tel from store where store_no = '二號店'")).toString(),
                 QStringLiteral("02-1234"));
        QVERIFY(!w.toolbar()->postButton()->isEnabled());
    }

    // Naming a new row after the existing head store must fail on post with one error message. The
    // unsaved row stays in the window (2 rows) while the database keeps its single store.
    void duplicateNameIsRefusedAndKept()
    {
        StoreWindow w(context());
        w.show();
        w.toolbar()->insertButton()->click();
        auto *m = w.grid()->model();
        QVERIFY(m->setData(m->index(1, 0), kHeadStore));
        w.toolbar()->postButton()->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().text, QStringLiteral("編號重複!"));
        QCOMPARE(messages.front().caption, QStringLiteral("資料錯誤"));
        QCOMPARE(w.stores()->count(), 2);  // the edits stay on the screen
        QCOMPARE(stores(), 1);
    }

    // Renaming the head store in row 0 is refused on post, and the stored name is checked
    // unchanged in the database.
    void storeOfAUserKeepsItsName()
    {
        // The administrator's store is the head store.
        StoreWindow w(context());
        w.show();
        auto *m = w.grid()->model();
        QVERIFY(m->setData(m->index(0, 0), QStringLiteral("總店")));
        w.toolbar()->postButton()->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().text, QStringLiteral("門市倉庫「總公司」已有單據或使用者,不可更改名稱!"));
        QCOMPARE(Db(conn::Main).scalar(QStringLiteral("select store_no from store where comp = 'ACME'")).toString(), kHeadStore);
    }

    // Three clicks trace the delete path: answering no leaves both stores, answering yes removes
    // the second, and the last store is refused outright whatever the answer.
    void deleteKeepsTheLastStore()
    {
        Db(conn::Main).exec(QStringLiteral("insert into store (comp, store_no) values ('ACME', '二號店')"));
        StoreWindow w(context());
        w.show();
        QCOMPARE(w.stores()->count(), 2);
        // Sets the current row through the data side directly, unlike go, which moves the grid.
        w.stores()->setCurrent(w.stores()->find(QStringLiteral("store_no"), QStringLiteral("二號店")));
        answer = false;
        w.toolbar()->deleteButton()->click();
        QCOMPARE(messages.back().text, QStringLiteral("確定要刪除嗎?"));
        QCOMPARE(stores(), 2);
        answer = true;
        w.toolbar()->deleteButton()->click();
        QCOMPARE(stores(), 1);
        w.toolbar()->deleteButton()->click();
        QCOMPARE(messages.back().text, QStringLiteral("不可刪除!"));
        QCOMPARE(stores(), 1);
    }

    // The search text matches a telephone fragment, so only the store whose store_tel holds "555"
    // is left in the window.
    void searchAndLeavingWhileEditing()
    {
        Db(conn::Main).exec(QStringLiteral("insert into store (comp, store_no, store_tel) values ('ACME', '北區倉', '03-555')"));
        StoreWindow w(context());
        w.show();
        w.toolbar()->searchEdit()->setText(QStringLiteral("555"));
        w.toolbar()->searchButton()->click();
        QCOMPARE(w.stores()->count(), 1);
        QCOMPARE(w.stores()->text(0, QStringLiteral("store_no")), QStringLiteral("北區倉"));

        // An unsaved edit in column 1 makes close ask first. Answering no keeps the window open,
        // so close() returns false.
        w.grid()->model()->setData(w.grid()->model()->index(0, 1), QStringLiteral("陳先生"));
        answer = false;
        QVERIFY(!w.close());
        QCOMPARE(messages.back().text, QStringLiteral("確定要離開嗎?"));
        answer = true;
        QVERIFY(w.close());
    }

    void deleteWritesTheDeletionAlone_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("a new store") << "new";
        QTest::newRow("a store renamed") << "rename";
        QTest::newRow("a telephone changed") << "telephone";
    }
    // Each data row leaves a different unsaved edit: a new row at index 3, a renamed head store,
    // or a changed telephone. Delete must then be refused before any confirmation, so neither the
    // edit nor the deletion is written.
    void deleteWritesTheDeletionAlone()
    {
        QFETCH(QString, edit);
        addStores();
        StoreWindow w(context());
        w.show();
        auto *m = w.grid()->model();
        if (edit == QLatin1String("new")) {
            w.toolbar()->insertButton()->click();
            QVERIFY(m->setData(m->index(3, 0), QStringLiteral("四號店")));
        } else if (edit == QLatin1String("rename")) {
            QVERIFY(m->setData(m->index(w.stores()->find(QStringLiteral("store_no"), kHeadStore), 0), QStringLiteral("總店")));
        } else {
            QVERIFY(m->setData(m->index(w.stores()->find(QStringLiteral("store_no"), QStringLiteral("三號店")), 2),
                               QStringLiteral("02-1")));
        }
        go(w, QStringLiteral("二號店"));
        QVERIFY(w.toolbar()->deleteButton()->isEnabled());
        w.toolbar()->deleteButton()->click();
        // Refused, saying why, before asking: nothing is written.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().caption, QStringLiteral("操作錯誤"));
        QCOMPARE(messages.front().text, QStringLiteral("尚有未存檔的修改, 請先存檔或取消後再刪除!"));
        // Both the stored names and the still-empty telephone of 三號店 show that nothing from the
        // pending edit reached the database.
        QCOMPARE(storedNames(), (QStringList{QStringLiteral("三號店"), QStringLiteral("二號店"), kHeadStore}));
        QVERIFY(Db(conn::Main).scalar(QStringLiteral("select store_tel from store where store_no = '三號店'")).toString().isEmpty());
        QVERIFY(w.stores()->hasChanges());  // the edit stays on the screen

        // Cancelled, the deletion goes alone.
        w.toolbar()->cancelButton()->click();
        // The current row is set again after cancelling rather than relied on.
        go(w, QStringLiteral("二號店"));
        w.toolbar()->deleteButton()->click();
        QCOMPARE(messages.back().text, QStringLiteral("確定要刪除嗎?"));
        // answer is not set in this test, so the deletion going through relies on the fixture
        // replying yes by default.
        QCOMPARE(storedNames(), (QStringList{QStringLiteral("三號店"), kHeadStore}));
    }

    void theDeleteRightAloneEditsNothing()
    {
        addStores();
        // Only the delete letter is granted. The grid, the model flags and setData must all refuse
        // edits, while delete still works.
        StoreWindow w(context(test::rightsOf(QStringLiteral("d"))));
        w.show();
        auto *m = w.grid()->model();
        // The head store is the administrator's: its name is kept, by the grid too.
        QVERIFY(!w.grid()->isEditable());
        QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!m->setData(m->index(w.stores()->find(QStringLiteral("store_no"), kHeadStore), 0), QStringLiteral("總店")));
        QVERIFY(!w.stores()->hasChanges());
        go(w, QStringLiteral("二號店"));
        w.toolbar()->deleteButton()->click();
        QCOMPARE(messages.back().text, QStringLiteral("確定要刪除嗎?"));
        QCOMPARE(storedNames(), (QStringList{QStringLiteral("三號店"), kHeadStore}));
    }

    void unnamedNewRowGoesWhenLeft_data()
    {
        QTest::addColumn<QString>("telephone");
        QTest::newRow("nothing typed") << "";
        QTest::newRow("only a telephone") << "02-1234";
    }
    // An unnamed new row stays while it is current and is dropped once the user moves to another
    // row, whether or not a telephone was typed. Events are processed before each check, so the
    // drop may arrive through the event loop; the first round shows that processing events alone
    // does not remove a row that is still current.
    void unnamedNewRowGoesWhenLeft()
    {
        QFETCH(QString, telephone);
        StoreWindow w(context());
        w.show();
        w.toolbar()->insertButton()->click();
        QCOMPARE(w.stores()->count(), 2);
        if (!telephone.isEmpty()) QVERIFY(w.grid()->model()->setData(w.grid()->model()->index(1, 2), telephone));
        // Still being typed in: it stays.
        QCoreApplication::processEvents();
        QCOMPARE(w.stores()->count(), 2);
        go(w, kHeadStore);
        QCoreApplication::processEvents();
        QCOMPARE(w.stores()->count(), 1);
        QVERIFY(!w.stores()->hasChanges());
        QVERIFY(!w.toolbar()->postButton()->isEnabled());
        QVERIFY(w.toolbar()->insertButton()->isEnabled());
        QVERIFY(messages.isEmpty());
        QCOMPARE(stores(), 1);
    }

    // Clearing a stored row's name and moving away must not drop that row, since dropping it would
    // delete it. The empty name is caught only on post, with a data error, and all three stores
    // stay in the database.
    void savedStoreKeepsAName()
    {
        addStores();
        StoreWindow w(context());
        w.show();
        auto *m = w.grid()->model();
        QVERIFY(m->setData(m->index(w.stores()->find(QStringLiteral("store_no"), QStringLiteral("二號店")), 0), QString()));
        go(w, kHeadStore);
        QCoreApplication::processEvents();
        QCOMPARE(w.stores()->count(), 3);  // a stored row is not dropped: that would delete it
        w.toolbar()->postButton()->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().caption, QStringLiteral("資料錯誤"));
        QCOMPARE(messages.front().text, QStringLiteral("倉庫名稱不可以為空!"));
        QCOMPARE(stores(), 3);
    }

    void actionsRefusedWithoutTheirRight_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("rights");
        QTest::newRow("新增") << "insert" << "sd";
        QTest::newRow("存檔") << "post" << "ad";
        QTest::newRow("刪除") << "delete" << "as";
    }
    // Each rights string omits just the letter for its action. The button must be disabled, and
    // when it is forced enabled the handler itself must refuse with the standard no-right message
    // and write nothing.
    void actionsRefusedWithoutTheirRight()
    {
        QFETCH(QString, action);
        QFETCH(QString, rights);
        addStores();
        StoreWindow w(context(test::rightsOf(rights)));
        w.show();
        go(w, QStringLiteral("二號店"));
        QToolButton *b = action == QLatin1String("insert") ? w.toolbar()->insertButton()
                         : action == QLatin1String("post") ? w.toolbar()->postButton()
                                                           : w.toolbar()->deleteButton();
        // Posting needs a pending change, so a row is inserted first. That works because "ad"
        // keeps the insert letter, and the window goes to 4 rows.
        if (action == QLatin1String("post")) {
            w.toolbar()->insertButton()->click();  // a new row, which the user may not save
            QCOMPARE(w.stores()->count(), 4);
        }
        // A button left enabled: the handler itself refuses.
        QVERIFY(!b->isEnabled());
        b->setEnabled(true);
        b->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().caption, noRightRefusal().caption);
        QCOMPARE(messages.front().text, noRightRefusal().text);
        QCOMPARE(stores(), 3);
        // Only the post case keeps its unsaved inserted row on screen.
        QCOMPARE(w.stores()->count(), action == QLatin1String("post") ? 4 : 3);
    }

    void noAddRight()
    {
        // With the first of the six flags off and the rest on, the toolbar button and the Insert
        // key action must both refuse, and the window keeps its one row.
        StoreWindow w(context({false, true, true, true, true, true}));
        w.show();
        QVERIFY(!w.toolbar()->insertButton()->isEnabled());
        QVERIFY(!w.runKeyAction(KeyAction::Insert));
        QCOMPARE(w.stores()->count(), 1);
    }
};

ORBEL_TEST_MAIN(TestStoreWindow)
#include "test_store_window.moc"
