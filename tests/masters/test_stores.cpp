#include "masters/stores.h"
#include "support/test_db.h"

#include <QTest>

using namespace orbel;

class TestStores : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    void deleteChecks()
    {
        ORBEL_TEST_DB(t);
        QCOMPARE(checkStoreDelete(t.db(), QStringLiteral("A"), QStringLiteral("S1"), 1)->text, QStringLiteral("不可刪除!"));
        // Before the trade tables exist no document can name a store.
        QCOMPARE(checkStoreDelete(t.db(), QStringLiteral("A"), QStringLiteral("S1"), 2), std::nullopt);
        t.db().exec(QStringLiteral("create table stock_m (comp TEXT, stock_store TEXT, stock_store1 TEXT)"));
        t.db().exec(QStringLiteral("insert into stock_m values ('A', 'S1', ''), ('A', '', 'S2'), ('B', 'S3', '')"));
        QCOMPARE(checkStoreDelete(t.db(), QStringLiteral("A"), QStringLiteral("S1"), 3)->text, QStringLiteral("已有單據不可刪除!"));
        // Only the document's own store protects it, and only in its company.
        QCOMPARE(checkStoreDelete(t.db(), QStringLiteral("A"), QStringLiteral("S2"), 3), std::nullopt);
        QCOMPARE(checkStoreDelete(t.db(), QStringLiteral("A"), QStringLiteral("S3"), 3), std::nullopt);
    }

    void unnamedRowsAndDuplicates()
    {
        ORBEL_TEST_DB(t);
        t.db().exec(QStringLiteral("insert into store (comp, store_no) values ('A', 'S1'), ('A', 'S2')"));
        RecordSet s(QStringLiteral("store"), {QStringLiteral("comp"), QStringLiteral("store_no")});
        loadStores(s, t.db(), QStringLiteral("A"));
        s.append({{QStringLiteral("comp"), QStringLiteral("A")}});
        s.append({{QStringLiteral("comp"), QStringLiteral("A")}, {QStringLiteral("store_no"), QStringLiteral(" ")}});
        QCOMPARE(dropUnnamedStores(s), 2);
        QCOMPARE(s.count(), 2);
        QCOMPARE(checkStoreNames(s), std::nullopt);
        s.append({{QStringLiteral("comp"), QStringLiteral("A")}, {QStringLiteral("store_no"), QStringLiteral("S2")}});
        QCOMPARE(checkStoreNames(s), duplicateStoreRefusal());
    }

    void searchByNameOrTelephone()
    {
        ORBEL_TEST_DB(t);
        t.db().exec(QStringLiteral("insert into store (comp, store_no, store_tel) values ('A', '總公司', '02-1'), "
                                   "('A', '50%店', '03-2'), ('B', '總公司', '02-1')"));
        RecordSet s(QStringLiteral("store"), {QStringLiteral("comp"), QStringLiteral("store_no")});
        loadStores(s, t.db(), QStringLiteral("A"), QStringLiteral("02"));
        QCOMPARE(s.count(), 1);
        loadStores(s, t.db(), QStringLiteral("A"), QStringLiteral("0%"));
        QCOMPARE(s.count(), 1);
        QCOMPARE(s.text(0, QStringLiteral("store_no")), QStringLiteral("50%店"));
        loadStores(s, t.db(), QStringLiteral("A"));
        QCOMPARE(s.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestStores)
#include "test_stores.moc"
