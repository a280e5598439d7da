/*
 * Checks the store master's rules against a fresh test database for each test, once per engine row
 * that test::addEngines adds. The rules covered are which tables block deleting a store, when a
 * stored store may not be renamed, how rows without a name are dropped or refused, duplicate
 * names, and the name-or-telephone filter of loadStores. Each test seeds tables with plain SQL
 * through Db::exec, loads company A's stores into a RecordSet with loadStores, edits the set, then
 * compares the MaybeRefusal a check returns. An empty optional means the step may go on; a Refusal
 * is compared whole, caption and text.
 */
#include "masters/stores.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;

class TestStores : public QObject {
    Q_OBJECT
private slots:
    // Qt runs every test below once for each global data row added here, so each rule is checked
    // on each database engine.
    void initTestCase_data() { test::addEngines(); }

    void deleteChecks_data()
    {
        QTest::addColumn<QString>("setup");  // SQL naming store S1 of company A
        QTest::addColumn<QString>("message");
        // The first row runs no setup, and an empty message means the check lets the delete go on.
        QTest::newRow("nothing names it") << "" << "";
        const char *doc = "insert into stock_m (comp, stock_type, stock_no, stock_store, stock_store1) values ";
        QTest::newRow("a document's store") << QString::fromUtf8(doc) + "('A', '銷貨', '1', 'S1', '')" << "已有單據不可刪除!";
        // The transfer row names S1 only in stock_store1, so that column is searched as well as
        // stock_store.
        QTest::newRow("a transfer's destination")
            << QString::fromUtf8(doc) + "('A', '轉貨調撥', '1', 'S2', 'S1')" << "已有單據不可刪除!";
        // Company B names S1 in both columns and still nothing is refused: the search is limited
        // to the company passed in.
        QTest::newRow("a document of another company") << QString::fromUtf8(doc) + "('B', '銷貨', '1', 'S1', 'S1')" << "";
        // Rows outside stock_m are refused with their own text, not the text used for documents.
        QTest::newRow("a user's store")
            << "insert into account (comp, user_no, user_store) values ('A', 'u1', 'S1')" << "已有資料不可刪除!";
        QTest::newRow("an invoice book") << "insert into inv_set (comp, inv_store) values ('A', 'S1')" << "已有資料不可刪除!";
        QTest::newRow("a storage place") << "insert into item_store (comp, store_no) values ('A', 'S1')" << "已有資料不可刪除!";
    }

    void deleteChecks()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // With 1 as the last argument the call refuses with a fixed text before any table is
        // seeded; with 2 it passes on the empty tables; with 3 its result depends on the row's
        // setup.
        QCOMPARE(checkStoreDelete(db, QStringLiteral("A"), QStringLiteral("S1"), 1)->text, QStringLiteral("不可刪除!"));
        // Nothing names it yet.
        QCOMPARE(checkStoreDelete(db, QStringLiteral("A"), QStringLiteral("S1"), 2), std::nullopt);
        // The tables come with other parts of the program; here only the columns that name a store matter.
        db.exec(QStringLiteral("create table if not exists stock_m (comp TEXT, stock_type TEXT, stock_no TEXT, "
                               "stock_store TEXT, stock_store1 TEXT)"));
        // The setup runs only after stock_m exists, since most rows insert into it.
        if (!setup.isEmpty()) db.exec(setup);
        const MaybeRefusal r = checkStoreDelete(db, QStringLiteral("A"), QStringLiteral("S1"), 3);
        // A missing refusal reads as an empty string, which matches the rows whose expected
        // message is empty.
        QCOMPARE(r ? r->text : QString(), message);
        // storeInUse is true exactly for the rows that expect a refusal, whichever table names the
        // store.
        QCOMPARE(storeInUse(db, QStringLiteral("A"), QStringLiteral("S1")), !message.isEmpty());
    }

    void renames()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        db.exec(QStringLiteral("insert into store (comp, store_no) values ('A', 'S1'), ('A', 'S2'), ('A', 'S3')"));
        // Only S1 is named, by user u1, so only a rename of S1 can be refused.
        db.exec(QStringLiteral("insert into account (comp, user_no, user_store) values ('A', 'u1', 'S1')"));
        RecordSet s(QStringLiteral("store"), {QStringLiteral("comp"), QStringLiteral("store_no")});
        loadStores(s, db, QStringLiteral("A"));
        // A store nobody names may be renamed; a new row is no rename.
        s.setValue(1, QStringLiteral("store_no"), QStringLiteral("二號店"));
        s.append({{QStringLiteral("comp"), QStringLiteral("A")}, {QStringLiteral("store_no"), QStringLiteral("S9")}});
        QCOMPARE(checkStoreRenames(db, QStringLiteral("A"), s), std::nullopt);
        // Other columns of a named store may change; its name may not.
        s.setValue(0, QStringLiteral("store_tel"), QStringLiteral("02-1"));
        QCOMPARE(checkStoreRenames(db, QStringLiteral("A"), s), std::nullopt);
        s.setValue(0, QStringLiteral("store_no"), QStringLiteral("總店"));
        const MaybeRefusal r = checkStoreRenames(db, QStringLiteral("A"), s);
        QVERIFY(r);
        // The refusal quotes the name the store had when it was loaded, S1, not the new text.
        QCOMPARE(r->text, QStringLiteral("門市倉庫「S1」已有單據或使用者,不可更改名稱!"));
    }

    void unnamedRowsAndDuplicates()
    {
        ORBEL_TEST_DB(t);
        t.db().exec(QStringLiteral("insert into store (comp, store_no) values ('A', 'S1'), ('A', 'S2')"));
        RecordSet s(QStringLiteral("store"), {QStringLiteral("comp"), QStringLiteral("store_no")});
        loadStores(s, t.db(), QStringLiteral("A"));
        s.append({{QStringLiteral("comp"), QStringLiteral("A")}});
        s.append({{QStringLiteral("comp"), QStringLiteral("A")}, {QStringLiteral("store_no"), QStringLiteral(" ")}});
        // Both appended rows count as unnamed: one has no store_no and the other only a space. So
        // 2 rows go and the two loaded rows stay.
        QCOMPARE(dropUnnamedStores(s), 2);
        QCOMPARE(s.count(), 2);
        QCOMPARE(checkStoreNames(s), std::nullopt);
        s.append({{QStringLiteral("comp"), QStringLiteral("A")}, {QStringLiteral("store_no"), QStringLiteral("S2")}});
        // The appended S2 clashes with a loaded row, so the duplicate refusal comes back.
        QCOMPARE(checkStoreNames(s), duplicateStoreRefusal());
    }

    void aSavedStoreKeepsItsRowWithoutAName()
    {
        ORBEL_TEST_DB(t);
        t.db().exec(QStringLiteral("insert into store (comp, store_no) values ('A', 'S1'), ('A', 'S2')"));
        RecordSet s(QStringLiteral("store"), {QStringLiteral("comp"), QStringLiteral("store_no")});
        loadStores(s, t.db(), QStringLiteral("A"));
        // Dropping a stored row would delete the store past the delete checks.
        s.setValue(0, QStringLiteral("store_no"), QString());
        // Row 0 has been stored, so it is kept and 0 rows go; checkStoreNames refuses its empty
        // name instead.
        QCOMPARE(dropUnnamedStores(s), 0);
        QCOMPARE(checkStoreNames(s), (Refusal{QStringLiteral("資料錯誤"), QStringLiteral("倉庫名稱不可以為空!")}));
        // The new row being typed in stays while it is typed in; left, it goes.
        s.append({{QStringLiteral("comp"), QStringLiteral("A")}});
        // With true, the appended row still being edited is spared. After post() ends its editing,
        // the same call drops it, leaving the 2 loaded rows.
        QCOMPARE(dropUnnamedStores(s, true), 0);
        s.post();
        QCOMPARE(dropUnnamedStores(s, true), 1);
        QCOMPARE(s.count(), 2);
    }

    void searchByNameOrTelephone()
    {
        ORBEL_TEST_DB(t);
        t.db().exec(QStringLiteral("insert into store (comp, store_no, store_tel) values ('A', '總公司', '02-1'), "
                                   "('A', '50%店', '03-2'), ('B', '總公司', '02-1')"));
        RecordSet s(QStringLiteral("store"), {QStringLiteral("comp"), QStringLiteral("store_no")});
        // Filter "02" matches company A's one row with telephone 02-1; company B's copy of it is
        // left out.
        loadStores(s, t.db(), QStringLiteral("A"), QStringLiteral("02"));
        QCOMPARE(s.count(), 1);
        // Filter "0%" finds only the name 50%店, so the percent sign is matched as itself; as a
        // wildcard it would also match both telephones and give 2 rows.
        loadStores(s, t.db(), QStringLiteral("A"), QStringLiteral("0%"));
        QCOMPARE(s.count(), 1);
        QCOMPARE(s.text(0, QStringLiteral("store_no")), QStringLiteral("50%店"));
        loadStores(s, t.db(), QStringLiteral("A"));
        // Without a filter both company A rows load, and the earlier result is replaced, not added
        // to.
        QCOMPARE(s.count(), 2);
    }
};

ORBEL_TEST_GUILESS_MAIN(TestStores)
#include "test_stores.moc"
