/*
 * Builds the shops that benchmarks run on and keeps them between runs. prepareSqlite generates a
 * SQLite shop once for each cache key into a temporary folder and marks it complete with a ready
 * file that holds its counts. preparePostgres copies that shop into a PostgreSQL database, which
 * it marks complete with the database's comment. openFixture then opens the connection and reads
 * the company, the store and the document context. shopFixture keeps each fixture per engine and
 * years, so a PostgreSQL fixture first makes its SQLite source; each step returns error text,
 * empty on success.
 */
#include "shop_fixture.h"

#include "platform/link_file.h"
#include "shell/app_folder.h"
#include "shell/company_setup.h"
#include "app/all_tables.h"
#include "frame/session.h"
#include "shell/startup.h"

#include "app/demo_generator.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>

namespace orbel::bench {

namespace {

// Bump when the generator's output changes without the schema changing, so
// an old cached shop is not measured as a new one.
const int kFixtureVersion = 4;
const quint32 kSeed = 20261213;
// A fixed last day, so a shop generated next month is the same shop.
const QDate kEndDate(2026, 11, 30);
// Written where the SQLite CSV has NULL; no data text looks like it.
const QString kNullMark = QStringLiteral("\\N");

QString fail(const QString &what, const QString &detail) { return what + QStringLiteral(": ") + detail; }

// Changes with every table, column and index of the schema.
QString schemaFingerprint()
{
    // Each table adds its name, then "|name:type:width" for each column and "#name:columns:unique"
    // for each index, so changing a column's type or width, or an index's uniqueness, changes the
    // hash.
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const Table &t : allTables()) {
        h.addData(t.name.toUtf8());
        for (const Column &c : t.columns) h.addData(QStringLiteral("|%1:%2:%3").arg(c.name).arg(int(c.type)).arg(c.width).toUtf8());
        for (const Index &ix : t.indexes)
            h.addData(QStringLiteral("#%1:%2:%3").arg(ix.name, ix.columns.join(u',')).arg(ix.unique).toUtf8());
    }
    // Keeps the first eight hex digits, which are the first four bytes of the SHA-1 digest.
    return QString::fromLatin1(h.result().toHex().left(8));
}

QString fixtureKey(int years)
{
    // For years 3 this gives "y3-s<seed>-e<end day>-v<version>-<fingerprint>". removeStale matches
    // on its "y3-" prefix, and pgDatabaseName derives the PostgreSQL name from it.
    return QStringLiteral("y%1-s%2-e%3-v%4-%5")
        .arg(years)
        .arg(kSeed)
        .arg(kEndDate.toString(QStringLiteral("yyyyMMdd")))
        .arg(kFixtureVersion)
        .arg(schemaFingerprint());
}

QString cacheRoot() { return QDir::temp().filePath(QStringLiteral("orbel-bench-shop")); }

// Counts of the generated shop, kept beside it.
struct Counts {
    qint64 documents = 0, lines = 0, products = 0, customers = 0;
};

void writeCounts(const QString &file, const Counts &c)
{
    // The counts are written in INI format as the ready file itself, and sync writes them before
    // prepareSqlite renames the partial folder.
    QSettings s(file, QSettings::IniFormat);
    s.setValue(QStringLiteral("documents"), c.documents);
    s.setValue(QStringLiteral("lines"), c.lines);
    s.setValue(QStringLiteral("products"), c.products);
    s.setValue(QStringLiteral("customers"), c.customers);
    s.sync();
}

Counts readCounts(const QString &file)
{
    QSettings s(file, QSettings::IniFormat);
    // A key that is missing reads as 0, because an invalid QVariant converts to 0.
    return {s.value(QStringLiteral("documents")).toLongLong(), s.value(QStringLiteral("lines")).toLongLong(),
            s.value(QStringLiteral("products")).toLongLong(), s.value(QStringLiteral("customers")).toLongLong()};
}

// A line redrawn in place on a terminal; into a log, a line every tenth.
void progressLine(int years, qint64 done, qint64 total)
{
    // Both statics are set once for the whole process, so lastTenth carries over from one
    // generated shop to the next.
    static const bool terminal = isatty(STDERR_FILENO);
    static qint64 lastTenth = -1;
    // With done 2500 of 10000 the tenth is 2. Into a log a line is printed only when the tenth
    // changes, so there are at most eleven lines; on a terminal every call redraws the line after
    // "\r". A total of 0 counts as tenth 0.
    const qint64 tenth = total > 0 ? done * 10 / total : 0;
    if (!terminal && tenth == lastTenth) return;
    lastTenth = tenth;
    std::fprintf(stderr, "%sgenerating a shop of %d years: %lld / %lld documents%s", terminal ? "\r" : "", years,
                 static_cast<long long>(done), static_cast<long long>(total), terminal ? "" : "\n");
    std::fflush(stderr);
}

// Generates the shop into dir (which must not exist); the error text, empty on success.
QString generate(const QString &dir, int years, Counts *counts)
{
    GeneratorOptions o;
    o.years = years;
    o.seed = kSeed;
    o.endDate = kEndDate;
    o.progress = [years](qint64 done, qint64 total) { progressLine(years, done, total); };
    const GeneratorResult r = generateShop(dir, o);
    // Ends the line that was redrawn with "\r"; in log mode each line already ends with a newline.
    if (isatty(STDERR_FILENO)) std::fputs("\n", stderr);
    *counts = {r.documents, r.lines, r.products, r.customers};
    return r.error;
}

// Removes other cached shops of the same years: they belong to an older schema or generator.
void removeStale(int years, const QString &keep)
{
    QDir root(cacheRoot());
    // The pattern "y1-*" does not match "y10-…", so only shops of the same year count are removed,
    // and the one named keep stays.
    for (const QString &name : root.entryList({QStringLiteral("y%1-*").arg(years)}, QDir::Dirs | QDir::NoDotAndDotDot))
        if (name != keep) QDir(root.filePath(name)).removeRecursively();
}

// The cached SQLite shop: <temp>/orbel-bench-shop/<key>/app, complete once <key>/ready exists.
QString prepareSqlite(ShopFixture &f)
{
    const QString key = fixtureKey(f.years);
    const QString dir = QDir(cacheRoot()).filePath(key);
    const QString ready = QDir(dir).filePath(QStringLiteral("ready"));
    f.appDir = QDir(dir).filePath(QStringLiteral("app"));
    // If the ready file is missing, the shop was never generated or its generation was
    // interrupted, so the folder and any leftover ".partial" are removed and the shop is built
    // again.
    if (!QFile::exists(ready)) {
        removeStale(f.years, key);
        QDir(dir).removeRecursively();
        const QString partial = dir + QStringLiteral(".partial");
        QDir(partial).removeRecursively();
        if (!QDir().mkpath(partial)) return fail(QStringLiteral("cannot create"), partial);
        QElapsedTimer t;
        t.start();
        Counts c;
        // The shop is generated under ".partial" and renamed to the key only after its ready file
        // is written, so a folder under the key without a ready file is never measured.
        if (QString err = generate(QDir(partial).filePath(QStringLiteral("app")), f.years, &c); !err.isEmpty())
            return fail(QStringLiteral("generating the shop"), err);
        // preparedSeconds is set only when the shop is generated here; shopFixture prints it as
        // "made in" and otherwise prints "reused from".
        f.preparedSeconds = t.nsecsElapsed() / 1e9;
        writeCounts(QDir(partial).filePath(QStringLiteral("ready")), c);
        if (!QDir().rename(partial, dir)) return fail(QStringLiteral("cannot rename"), partial);
    }
    const Counts c = readCounts(ready);
    f.documents = c.documents;
    f.lines = c.lines;
    f.products = c.products;
    f.customers = c.customers;
    // The generated application folder's link file names the SQLite database that the fixture
    // opens.
    const LinkReadResult link = readLinkFile(QDir(f.appDir).filePath(kLinkFileName));
    if (!link.settings) return link.error;
    const auto params = mainConnectionParams(*link.settings, f.appDir);
    if (!params) return QStringLiteral("link.txt of the cached shop names no database");
    f.params = *params;
    f.sqliteFile = params->sqliteFile;
    return {};
}

// Lower-cases the key and turns its hyphens into underscores to make a plain identifier, for
// example "orbel_bench_y1_s…_v4_…".
QString pgDatabaseName(int years) { return QStringLiteral("orbel_bench_") + fixtureKey(years).replace(u'-', u'_').toLower(); }

ConnectionParams pgParams(const PgServer &s, const QString &database)
{
    ConnectionParams p;
    p.kind = DbKind::Postgres;
    p.host = s.host;
    p.port = s.port;
    p.user = s.user;
    p.database = database;
    return p;
}

// The marker a complete copy carries, as the database's comment.
const QString kRestoredMark = QStringLiteral("orbel bench shop, complete");

// A missing database or a missing comment reads as an empty string, which is not the mark, so it
// counts as incomplete.
bool pgCopyComplete(const Db &admin, const QString &database)
{
    return admin.scalar(QStringLiteral("select shobj_description(oid, 'pg_database') from pg_database where datname = ?"),
                        {database})
               .toString() == kRestoredMark;
}

// Runs `sqlite3 -csv` on the source piped into psql's \copy; the error text, empty on success.
QString copyTable(const ShopFixture &source, const PgServer &s, const QString &database, const Table &t,
                  const QStringList &columns)
{
    // For a Double or Integer column "price" the select is nullif("price", ''), so an empty text
    // becomes NULL. sqlite3 prints NULL as kNullMark, and psql's null option reads that back as
    // NULL; the target column names are lower-cased.
    QStringList select, target;
    for (const QString &c : columns) {
        const Column *col = t.column(c);
        const bool number = col && (col->type == ColType::Double || col->type == ColType::Integer);
        // A number column holding '' would not load as a number.
        select << (number ? QStringLiteral("nullif(\"%1\", '')").arg(c) : QStringLiteral("\"%1\"").arg(c));
        target << QStringLiteral("\"%1\"").arg(c.toLower());
    }
    // sqlite3's standard output is piped into psql's standard input, so the rows stream without a
    // file in between.
    QProcess reader, writer;
    reader.setStandardOutputProcess(&writer);
    writer.start(QStringLiteral("psql"),
                 {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                  QStringLiteral("-h"), s.host, QStringLiteral("-p"), QString::number(s.port), QStringLiteral("-U"),
                  s.user, QStringLiteral("-d"), database, QStringLiteral("-c"),
                  QStringLiteral("\\copy \"%1\" (%2) from stdin with (format csv, null '%3')")
                      .arg(t.name.toLower(), target.join(u','), kNullMark)});
    reader.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-csv"), QStringLiteral("-nullvalue"), kNullMark, source.sqliteFile,
                  QStringLiteral("select %1 from \"%2\"").arg(select.join(u','), t.name)});
    // Each process may run for up to an hour; a nonzero exit code returns that tool's standard
    // error as the reason.
    const int hour = 3600 * 1000;
    if (!reader.waitForFinished(hour) || reader.exitCode() != 0)
        return fail(QStringLiteral("sqlite3 reading ") + t.name, QString::fromUtf8(reader.readAllStandardError()));
    if (!writer.waitForFinished(hour) || writer.exitCode() != 0)
        return fail(QStringLiteral("psql writing ") + t.name, QString::fromUtf8(writer.readAllStandardError()));
    return {};
}

QStringList sqliteColumns(const Db &db, const QString &table)
{
    QStringList out;
    // Lists the columns that the SQLite file actually has; only those the schema also knows are
    // copied.
    for (const QSqlRecord &r : db.rows(QStringLiteral("select name from pragma_table_info(?)"), {table}))
        out << text(r, QStringLiteral("name"));
    return out;
}

// A new database on the server with every table, then each table's rows
// copied from the SQLite shop with the indexes made afterwards.
QString restoreToPostgres(const ShopFixture &source, const PgServer &s, const QString &database)
{
    const QString admin = QStringLiteral("bench-pg-admin");
    const QString target = QStringLiteral("bench-pg-restore");
    QString error = openConnection(admin, pgParams(s, QStringLiteral("postgres")));
    if (!error.isEmpty()) return error;
    try {
        const Db a(admin);
        // Keeps the notices from DROP … IF EXISTS out of the output.
        a.exec(QStringLiteral("SET client_min_messages TO warning"));
        // Copies of older shops of the same years go, as their SQLite files do.
        const QString stale = QStringLiteral("orbel_bench_y%1_%").arg(source.years);
        for (const QSqlRecord &r : a.rows(QStringLiteral("select datname from pg_database where datname like ?"), {stale}))
            a.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(text(r, QStringLiteral("datname"))));
        a.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database));
        // template0 allows UTF8 to be set whatever encoding template1 has.
        a.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(database));
        error = openConnection(target, pgParams(s, database));
        if (error.isEmpty()) {
            const Db pg(target);
            // The first call makes the tables; their indexes are dropped next, so the bulk copy
            // does not update them, and the second call after the copy builds them.
            prepareDatabase(pg);
            const Db lite = source.db();
            const std::vector<Table> tables = allTables();
            for (const Table &t : tables)
                for (const Index &ix : t.indexes) pg.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(ix.name.toLower()));
            for (const Table &t : tables) {
                // A table absent from the SQLite file is not copied and stays as the schema step
                // made it.
                if (!tableExists(lite, t.name)) continue;
                QStringList columns;
                for (const QString &c : sqliteColumns(lite, t.name))
                    if (t.column(c)) columns << c;
                // The catalogue rows the schema step added come again with the copy.
                pg.exec(QStringLiteral("TRUNCATE \"%1\"").arg(t.name.toLower()));
                std::fprintf(stderr, "\rcopying %-20s to PostgreSQL", qPrintable(t.name));
                // The first failed table stops the loop with the error set, so the indexes,
                // ANALYZE and the completion mark are skipped and the next run restores again.
                if (error = copyTable(source, s, database, t, columns); !error.isEmpty()) break;
            }
            std::fputs("\n", stderr);
            if (error.isEmpty()) {
                prepareDatabase(pg);
                pg.exec(QStringLiteral("ANALYZE"));
                // The mark is written last, so pgCopyComplete accepts only a database whose every
                // table copied.
                a.exec(QStringLiteral("COMMENT ON DATABASE %1 IS '%2'").arg(database, kRestoredMark));
            }
        }
    } catch (const DbError &e) {
        error = e.text();
    }
    // Both connections are closed on success, on error and after a DbError alike.
    closeConnection(target);
    closeConnection(admin);
    return error;
}

// The PostgreSQL copy of the SQLite shop, restored when missing, and an
// application folder whose link.txt names it.
QString preparePostgres(ShopFixture &f, const ShopFixture &source)
{
    const PgServer s = benchPgServer();
    // ORBEL_BENCH_PG takes the form host:port:user.
    if (!s.valid()) return QStringLiteral("set ORBEL_BENCH_PG to host:port:user");
    const QString database = pgDatabaseName(f.years);
    bool complete = false;
    {
        const QString admin = QStringLiteral("bench-pg-check");
        if (QString err = openConnection(admin, pgParams(s, QStringLiteral("postgres"))); !err.isEmpty()) return err;
        try {
            // A failed check counts as incomplete and leads to a fresh restore.
            complete = pgCopyComplete(Db(admin), database);
        } catch (const DbError &) {
        }
        closeConnection(admin);
    }
    if (!complete) {
        QElapsedTimer t;
        t.start();
        if (QString err = restoreToPostgres(source, s, database); !err.isEmpty())
            return fail(QStringLiteral("restoring to PostgreSQL"), err);
        f.preparedSeconds = t.nsecsElapsed() / 1e9;
    }
    f.params = pgParams(s, database);
    f.sqliteFile = source.sqliteFile;
    f.documents = source.documents;
    f.lines = source.lines;
    f.products = source.products;
    f.customers = source.customers;

    // The program's own folder for this database; the postal codes stay SQLite.
    f.appDir = QDir(source.appDir).filePath(QStringLiteral("../pg-%1-%2").arg(s.host).arg(s.port));
    f.appDir = QDir::cleanPath(f.appDir);
    LinkSettings link = embeddedLinkSettings();
    // Kind "1" points the link at the server, where openFixture uses "2" for a SQLite shop.
    link.kind = QStringLiteral("1");
    link.host = s.host;
    link.database = database;
    link.user = s.user;
    link.port = QString::number(s.port);
    const AppFolders folders = resolveFolders(link, f.appDir);
    for (const QString &d : {folders.databaseFolder, folders.pictureFolder, folders.tempFolder}) QDir().mkpath(d);
    if (QString err = writeLinkFile(QDir(f.appDir).filePath(kLinkFileName), link); !err.isEmpty()) return err;
    const QString zip = QDir(folders.databaseFolder).filePath(kZipcodeDbFile);
    // The postal code file is copied from the SQLite shop's database folder only when it is not
    // there yet.
    if (!QFile::exists(zip)) QFile::copy(QDir(source.appDir).filePath(QStringLiteral("database/") + kZipcodeDbFile), zip);
    return {};
}

// Opens the connection and reads the administrator's login.
QString openFixture(ShopFixture &f)
{
    // The connection name follows the label, for example "bench-pg/1y", so each shop has its own
    // connection.
    f.connection = QStringLiteral("bench-") + f.label;
    if (QString err = openConnection(f.connection, f.params); !err.isEmpty()) return err;
    try {
        const Db db = f.db();
        // The first company name in sort order is the one measured.
        f.comp = db.scalar(QStringLiteral("select comp_name from company order by comp_name LIMIT 1")).toString();
        f.user = kAdminUser;
        f.store = db.scalar(QStringLiteral("select user_store from account where comp = ? and user_no = ?"), {f.comp, f.user})
                      .toString();
        // An administrator account without a store falls back to kHeadStore.
        if (f.store.isEmpty()) f.store = kHeadStore;
        LinkSettings link;
        link.kind = f.isSqlite() ? QStringLiteral("2") : QStringLiteral("1");
        const Session s = startSession(db, f.comp, f.user, f.store, f.appDir, link);
        f.context = documentContext(s);
        // Removes documents that an interrupted run left under kBenchUser before any benchmark
        // uses the shop.
        removeBenchDocuments(f);
    } catch (const DbError &e) {
        return e.text();
    }
    return {};
}

}  // namespace

QString shopLabel(Engine engine, int years)
{
    // For example "sqlite/3y" or "pg/1y".
    return QStringLiteral("%1/%2y").arg(engine == Engine::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("pg")).arg(years);
}

PgServer benchPgServer()
{
    PgServer s;
    const QStringList parts = qEnvironmentVariable("ORBEL_BENCH_PG").split(u':');
    // With fewer than three parts a default PgServer is returned; parts beyond the third are
    // ignored, and a port that is not a number becomes 0.
    if (parts.size() < 3) return s;
    s.host = parts[0];
    s.port = parts[1].toInt();
    s.user = parts[2];
    return s;
}

QList<int> benchYears()
{
    QList<int> out;
    // "1, 5,5,x,0" gives [1, 5]: values are trimmed, anything that is not a positive number is
    // dropped, duplicates are dropped and order is kept; an empty result becomes [1].
    for (const QString &y : qEnvironmentVariable("ORBEL_BENCH_YEARS", QStringLiteral("1")).split(u',', Qt::SkipEmptyParts))
        if (const int n = y.trimmed().toInt(); n > 0 && !out.contains(n)) out << n;
    if (out.isEmpty()) out << 1;
    return out;
}

const ShopFixture &shopFixture(Engine engine, int years)
{
    // Kept for the whole process, so each shop is prepared once. A failed fixture is kept too,
    // with its error, and is not retried.
    static std::map<std::pair<int, int>, std::unique_ptr<ShopFixture>> made;
    auto &slot = made[{int(engine), years}];
    if (slot) return *slot;
    slot = std::make_unique<ShopFixture>();
    ShopFixture &f = *slot;
    f.engine = engine;
    f.years = years;
    f.label = shopLabel(engine, years);
    if (engine == Engine::Sqlite) {
        f.error = prepareSqlite(f);
    } else {
        // Makes or reuses the SQLite shop of the same years first; its error becomes this
        // fixture's error without trying the server.
        const ShopFixture &source = shopFixture(Engine::Sqlite, years);
        f.error = source.error.isEmpty() ? preparePostgres(f, source) : source.error;
    }
    // The connection is opened only for a shop that was prepared without error.
    if (f.error.isEmpty()) f.error = openFixture(f);
    if (!f.error.isEmpty())
        std::fprintf(stderr, "shop %s: %s\n", qPrintable(f.label), qPrintable(f.error));
    else
        std::fprintf(stderr, "shop %s: %lld documents, %lld lines, %lld products, %lld customers; %s\n", qPrintable(f.label),
                     static_cast<long long>(f.documents), static_cast<long long>(f.lines),
                     static_cast<long long>(f.products), static_cast<long long>(f.customers),
                     f.preparedSeconds > 0 ? qPrintable(QStringLiteral("made in %1 s").arg(f.preparedSeconds, 0, 'f', 0))
                                           : qPrintable(QStringLiteral("reused from ") + f.appDir));
    return f;
}

void removeBenchDocuments(const ShopFixture &f)
{
    const Db db = f.db();
    // A copy of the context with kBenchUser as the user, so removal runs as the user that saved
    // the documents.
    DocumentContext c = f.context;
    c.userName = kBenchUser;
    const auto left = db.rows(QStringLiteral("select stock_type, stock_no from stock_m where comp = ? and stock_save = ?"),
                              {f.comp, kBenchUser});
    for (const QSqlRecord &r : left) {
        // Each leftover document is loaded and removed through DocumentService with its own type's
        // configuration; a refusal is printed and the loop goes on to the next document.
        const DocumentService docs(db, documentConfig(text(r, QStringLiteral("stock_type"))), c);
        RecordSet head(QStringLiteral("stock_m"), documentHeaderKeys());
        RecordSet lines(QStringLiteral("stock_item"), documentLineKeys());
        docs.load(head, lines, text(r, QStringLiteral("stock_no")));
        if (const auto refusal = docs.remove(head, lines))
            std::fprintf(stderr, "cannot remove %s: %s\n", qPrintable(text(r, QStringLiteral("stock_no"))),
                         qPrintable(refusal->text));
    }
    // The work-log rows of kBenchUser go last, including any that the removals above wrote.
    db.exec(QStringLiteral("delete from syslog where log_comp = ? and log_user = ?"), {f.comp, kBenchUser});
}

}  // namespace orbel::bench
