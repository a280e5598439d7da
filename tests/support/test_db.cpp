#include "test_db.h"

#include "app/all_tables.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <atomic>

namespace orbel::test {

namespace {
std::atomic<int> counter{0};

struct PgServer {
    QString host, user;
    int port = 5432;
    bool valid = false;
};

PgServer pgServer()
{
    PgServer s;
    const QString v = qEnvironmentVariable("ORBEL_TEST_PG");
    const QStringList parts = v.split(QLatin1Char(':'));
    if (parts.size() < 3) return s;
    s.host = parts[0];
    s.port = parts[1].toInt();
    s.user = parts[2];
    s.valid = !s.host.isEmpty() && s.port > 0;
    return s;
}

QString adminConnection(const PgServer &s)
{
    const QString name = QStringLiteral("pg-admin");
    if (!QSqlDatabase::contains(name)) {
        ConnectionParams p;
        p.kind = DbKind::Postgres;
        p.host = s.host;
        p.port = s.port;
        p.user = s.user;
        p.database = QStringLiteral("postgres");
        // Quiet the server's notices ("does not exist, skipping") in test output.
        if (openConnection(name, p).isEmpty())
            QSqlQuery(QSqlDatabase::database(name)).exec(QStringLiteral("SET client_min_messages TO warning"));
    }
    return name;
}
}  // namespace

void addEngines()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << kSqlite;
    QTest::newRow("postgres") << kPostgres;
}

QString currentEngine()
{
    const QString *e = static_cast<const QString *>(QTest::qGlobalData("engine", qMetaTypeId<QString>()));
    return e ? *e : kSqlite;
}

bool postgresAvailable() { return pgServer().valid; }

TestDb::TestDb(const QString &engine, bool withSchema)
{
    const int n = ++counter;
    name_ = QStringLiteral("test-%1-%2").arg(engine).arg(n);
    if (engine == kSqlite) {
        params_.kind = DbKind::Sqlite;
        params_.sqliteFile = dir_.filePath(QStringLiteral("basedb.db"));
        params_.createIfMissing = true;
    } else {
        PgServer s = pgServer();
        if (!s.valid) {
            error_ = QStringLiteral("ORBEL_TEST_PG not set");
            return;
        }
        pgDatabase_ = QStringLiteral("orbel_t%1_%2").arg(QCoreApplication::applicationPid()).arg(n);
        try {
            Db admin(adminConnection(s));
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(pgDatabase_));
            admin.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(pgDatabase_));
        } catch (const DbError &e) {
            error_ = e.text();
            return;
        }
        params_.kind = DbKind::Postgres;
        params_.host = s.host;
        params_.port = s.port;
        params_.user = s.user;
        params_.database = pgDatabase_;
    }
    error_ = openConnection(name_, params_);
    if (error_.isEmpty() && withSchema) {
        try {
            prepareDatabase(db());
        } catch (const DbError &e) {
            error_ = e.text();
        }
    }
}

TestDb::~TestDb()
{
    closeConnection(name_);
    if (!pgDatabase_.isEmpty()) {
        try {
            Db(adminConnection(pgServer())).exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(pgDatabase_));
        } catch (const DbError &) {
        }
    }
}

QStringList connectionArguments(const ConnectionParams &p)
{
    if (p.kind == DbKind::Sqlite) return {QStringLiteral("sqlite"), p.sqliteFile};
    return {QStringLiteral("postgres"), p.host, QString::number(p.port), p.user, p.database};
}

ConnectionParams connectionFromArguments(const QStringList &args, int *next)
{
    ConnectionParams p;
    int &i = *next;
    if (args.value(i++) == QLatin1String("sqlite")) {
        p.sqliteFile = args.value(i++);
        return p;
    }
    p.kind = DbKind::Postgres;
    p.host = args.value(i++);
    p.port = args.value(i++).toInt();
    p.user = args.value(i++);
    p.database = args.value(i++);
    return p;
}

}  // namespace orbel::test
