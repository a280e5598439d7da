// The stores window driven as a user would, on both engines.

#include "masters/windows/store_window.h"
#include "shell/company_setup.h"
#include "shell/windows/color_grid.h"
#include "shell/windows/messages.h"
#include "shell/windows/toolbar.h"
#include "support/window_fixture.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace orbel;

class TestStoreWindow : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    QList<MessageRecord> &messages = f.messages;
    bool &answer = f.answer;

    WindowContext context(Rights r = {true, true, true, true, true, true})
    {
        WindowContext c;
        c.session.comp = QStringLiteral("ACME");
        c.session.userNo = kAdminUser;
        c.session.windowName = QStringLiteral("storebase");
        c.session.rights = r;
        return c;
    }
    int stores() { return Db(conn::Main).scalar(QStringLiteral("select count(*) from store where comp = 'ACME'")).toInt(); }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        if (test::currentEngine() == test::kPostgres && !test::postgresAvailable()) QSKIP("no PostgreSQL server given");
        const QString err = f.open(test::currentEngine());
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }
    void cleanup() { f.close(); }

    void addSaveAndDropUnnamedRows()
    {
        Tstorebase w(context());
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

    void duplicateNameIsRefusedAndKept()
    {
        Tstorebase w(context());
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

    void storeOfAUserKeepsItsName()
    {
        // The administrator's store is the head store.
        Tstorebase w(context());
        w.show();
        auto *m = w.grid()->model();
        QVERIFY(m->setData(m->index(0, 0), QStringLiteral("總店")));
        w.toolbar()->postButton()->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().text, QStringLiteral("門市倉庫「總公司」已有單據或使用者,不可更改名稱!"));
        QCOMPARE(Db(conn::Main).scalar(QStringLiteral("select store_no from store where comp = 'ACME'")).toString(), kHeadStore);
    }

    void deleteKeepsTheLastStore()
    {
        Db(conn::Main).exec(QStringLiteral("insert into store (comp, store_no) values ('ACME', '二號店')"));
        Tstorebase w(context());
        w.show();
        QCOMPARE(w.stores()->count(), 2);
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

    void searchAndLeavingWhileEditing()
    {
        Db(conn::Main).exec(QStringLiteral("insert into store (comp, store_no, store_tel) values ('ACME', '北區倉', '03-555')"));
        Tstorebase w(context());
        w.show();
        w.toolbar()->searchEdit()->setText(QStringLiteral("555"));
        w.toolbar()->searchButton()->click();
        QCOMPARE(w.stores()->count(), 1);
        QCOMPARE(w.stores()->text(0, QStringLiteral("store_no")), QStringLiteral("北區倉"));

        w.grid()->model()->setData(w.grid()->model()->index(0, 1), QStringLiteral("陳先生"));
        answer = false;
        QVERIFY(!w.close());
        QCOMPARE(messages.back().text, QStringLiteral("確定要離開嗎?"));
        answer = true;
        QVERIFY(w.close());
    }

    void noAddRight()
    {
        Tstorebase w(context({false, true, true, true, true, true}));
        w.show();
        QVERIFY(!w.toolbar()->insertButton()->isEnabled());
        QVERIFY(!w.runKeyAction(KeyAction::Insert));
        QCOMPARE(w.stores()->count(), 1);
    }
};

QTEST_MAIN(TestStoreWindow)
#include "test_store_window.moc"
