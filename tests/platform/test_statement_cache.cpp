#include "platform/database.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;

class TestStatementCache : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    // The same statements with other values give the answers they give uncached.
    void valuesChangeFromRunToRun()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        db.exec(QStringLiteral("create table t (k TEXT, v INTEGER)"));
        const StatementCache cache(db);
        for (int i = 0; i < 5; ++i) db.exec(QStringLiteral("insert into t (k, v) values (?, ?)"), {QStringLiteral("k%1").arg(i), i * 10});
        QCOMPARE(db.scalar(QStringLiteral("select v from t where k = ?"), {QStringLiteral("k3")}).toInt(), 30);
        QCOMPARE(db.scalar(QStringLiteral("select v from t where k = ?"), {QStringLiteral("k1")}).toInt(), 10);
        QVERIFY(!db.scalar(QStringLiteral("select v from t where k = ?"), {QStringLiteral("none")}).isValid());
        QVERIFY(db.exists(QStringLiteral("select 1 from t where v > ?"), {35}));
        QVERIFY(!db.exists(QStringLiteral("select 1 from t where v > ?"), {40}));
        QCOMPARE(db.rows(QStringLiteral("select k from t where v >= ? order by k"), {20}).size(), size_t(3));
        QCOMPARE(db.exec(QStringLiteral("update t set v = v + 1 where v < ?"), {25}).numRowsAffected(), 3);
        QCOMPARE(db.exec(QStringLiteral("update t set v = v + 1 where v < ?"), {2}).numRowsAffected(), 1);
        // A failing run throws and leaves the statement usable.
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("insert into nowhere (k) values (?)"), {QStringLiteral("x")}));
        QCOMPARE(db.scalar(QStringLiteral("select v from t where k = ?"), {QStringLiteral("k0")}).toInt(), 2);
    }

    // A statement that stopped reading halfway does not hold its table
    // against a schema change, nor does the cache outlive itself.
    void schemaChangesAndNesting()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        db.exec(QStringLiteral("create table t (k TEXT)"));
        db.exec(QStringLiteral("create table u (k TEXT)"));
        {
            const StatementCache outer(db);
            {
                const StatementCache inner(db);
                db.exec(QStringLiteral("insert into t (k) values (?)"), {QStringLiteral("a")});
                db.exec(QStringLiteral("insert into t (k) values (?)"), {QStringLiteral("b")});
            }
            QVERIFY(db.exists(QStringLiteral("select 1 from t where k <> ?"), {QStringLiteral("z")}));
            db.exec(QStringLiteral("drop table t"));
            QVERIFY(db.exists(QStringLiteral("select 1 from u where k <> ? or k is null"), {QStringLiteral("z")}) == false);
        }
        db.exec(QStringLiteral("drop table u"));
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("select 1 from t where k = ?"), {QStringLiteral("a")}));
    }

    // On a server statements stay prepared from one cache to the next on the
    // connection (each fresh one costs two more round trips), until a schema
    // change, here or on another connection, outdates them; SQLite's go with
    // the cache. Either way a changed table is read in its new shape.
    void statementsOutliveTheCache()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        db.exec(QStringLiteral("create table t (k TEXT, v INTEGER)"));
        const bool server = db.kind() == DbKind::Postgres;
        const auto prepared = [&db] { return db.scalar(QStringLiteral("select count(*) from pg_prepared_statements")).toInt(); };
        const QString select = QStringLiteral("select * from t where v <= ? order by v");
        for (int round = 0; round < 3; ++round) {
            const StatementCache cache(db);
            db.exec(QStringLiteral("insert into t (k, v) values (?, ?)"), {QStringLiteral("k%1").arg(round), round});
            QCOMPARE(db.rows(select, {round}).size(), size_t(round + 1));
        }
        if (server) QCOMPARE(prepared(), 2);

        // Another workstation adds a column: the prepared select no longer
        // fits the table and is prepared again, outside a transaction at once.
        // (Many workstations share a server only; Qt's SQLite driver cannot
        // read a table another connection changed after it last read it.)
        int columns = 2;
        if (server) {
            const QString other = QStringLiteral("other-workstation");
            QCOMPARE(openConnection(other, t.params()), QString());
            Db(other).exec(QStringLiteral("alter table t add column w INTEGER"));
            closeConnection(other);
            const StatementCache cache(db);
            const auto rows = db.rows(select, {5});
            QCOMPARE(rows.size(), size_t(3));
            QCOMPARE(rows.front().count(), ++columns);
        }
        // A change made here lets every prepared statement go.
        db.exec(QStringLiteral("alter table t add column x INTEGER"));
        if (server) QCOMPARE(prepared(), 0);
        const StatementCache cache(db);
        QCOMPARE(db.rows(select, {5}).front().count(), ++columns);
    }
};

ORBEL_TEST_GUILESS_MAIN(TestStatementCache)
#include "test_statement_cache.moc"
