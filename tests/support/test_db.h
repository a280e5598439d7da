#pragma once
// A fresh database for each test: an SQLite file in a temporary folder, or a
// new database on the PostgreSQL server named by ORBEL_TEST_PG
// ("host:port:user"), dropped again afterwards.

#include "platform/database.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace orbel::test {

inline const QString kSqlite = QStringLiteral("sqlite");
inline const QString kPostgres = QStringLiteral("postgres");

// Adds the rows "sqlite" and "postgres" to a global data table, so every test
// function of the class runs on both engines. Use in initTestCase_data().
void addEngines();
// The engine of the current global data row.
QString currentEngine();
bool postgresAvailable();

// A connection as a child process's arguments, and back: the race tests
// hand their database to writers started as separate programs.
QStringList connectionArguments(const ConnectionParams &p);
// Reads them from args at *next and moves *next past them.
ConnectionParams connectionFromArguments(const QStringList &args, int *next);

class TestDb {
public:
    // Skips the current test (QSKIP from the caller) when the engine is not
    // available: check ok() right after construction.
    explicit TestDb(const QString &engine, bool withSchema = true);
    ~TestDb();
    TestDb(const TestDb &) = delete;
    TestDb &operator=(const TestDb &) = delete;

    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    Db db() const { return Db(name_); }
    QString connectionName() const { return name_; }
    ConnectionParams params() const { return params_; }
    QString dir() const { return dir_.path(); }

private:
    QString name_;
    QString pgDatabase_;
    QString error_;
    ConnectionParams params_;
    QTemporaryDir dir_;
};

// Opens a TestDb for the current global engine; skips the test when the
// engine is PostgreSQL and no server was given.
#define ORBEL_TEST_DB(var)                                                          \
    if (::orbel::test::currentEngine() == ::orbel::test::kPostgres &&               \
        !::orbel::test::postgresAvailable())                                         \
        QSKIP("no PostgreSQL server given (ORBEL_TEST_PG)");                         \
    ::orbel::test::TestDb var(::orbel::test::currentEngine());                      \
    QVERIFY2(var.ok(), qPrintable(var.error()))

}  // namespace orbel::test
