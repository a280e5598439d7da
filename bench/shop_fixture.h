#pragma once
// The generated shops the benchmarks run on: N years of documents made once
// by the demo generator and kept in the temporary folder, keyed by years,
// seed and schema, so later runs reuse them. On PostgreSQL (ORBEL_BENCH_PG
// "host:port:user") the SQLite shop is restored into a database of its own.

#include "platform/database.h"
#include "documents/document_service.h"

#include <QString>
#include <QStringList>

namespace orbel::bench {

enum class Engine { Sqlite, Postgres };
// "sqlite/1y", "pg/10y"
QString shopLabel(Engine engine, int years);

struct PgServer {
    QString host, user;
    int port = 5432;
    bool valid() const { return !host.isEmpty() && port > 0; }
};
// ORBEL_BENCH_PG; invalid when not given.
PgServer benchPgServer();

// The years to measure: ORBEL_BENCH_YEARS ("1,10"), by default 1.
QList<int> benchYears();

struct ShopFixture {
    Engine engine = Engine::Sqlite;
    int years = 1;
    QString label;       // shopLabel()
    QString appDir;      // an application folder whose link.txt names this database
    QString sqliteFile;  // the generated file (the source of the PostgreSQL copy)
    ConnectionParams params;
    QString connection;  // open for the benchmarks
    QString comp, user, store;
    DocumentContext context;  // the administrator's login, for the document service
    QString error;            // not empty: the fixture cannot be used
    double preparedSeconds = 0;  // generated or restored in this run; 0 when reused
    qint64 documents = 0, lines = 0, products = 0, customers = 0;

    Db db() const { return Db(connection); }
    bool isSqlite() const { return engine == Engine::Sqlite; }
};

// Made or reused on first use and kept open for the rest of the run.
const ShopFixture &shopFixture(Engine engine, int years);

// The user the writing benchmarks save as; what it saved is removed again.
inline const QString kBenchUser = QStringLiteral("效能測試");
// Deletes the documents and work-log rows kBenchUser left behind.
void removeBenchDocuments(const ShopFixture &f);

}  // namespace orbel::bench
