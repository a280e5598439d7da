#include "database.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>

namespace orbel {

namespace {

void forgetStatements(const QString &connection);

QString errorText(const QSqlError &e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.driverText().trimmed();
    if (t.isEmpty()) t = e.text().trimmed();
    return t;
}

}  // namespace

QString openConnection(const QString &name, const ConnectionParams &p)
{
    closeConnection(name);
    QSqlDatabase db;
    if (p.kind == DbKind::Sqlite) {
        // SQLite would create an empty database for a missing file and "succeed".
        QFileInfo fi(p.sqliteFile);
        if (!p.createIfMissing && !fi.isFile())
            return QStringLiteral("找不到資料庫檔案: %1").arg(p.sqliteFile);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(p.sqliteFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(p.host);
        db.setDatabaseName(p.database);
        db.setUserName(p.user);
        if (!p.password.isEmpty()) db.setPassword(p.password);
        db.setPort(p.port > 0 ? p.port : 5432);
        // Qt's driver sets the client encoding to UTF-8 itself; the rest
        // travels with the connection request, not as statements after it.
        db.setConnectOptions(QStringLiteral("connect_timeout=10;options='-c standard_conforming_strings=on'"));
    }
    if (!db.open()) {
        QString err = errorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return err.isEmpty() ? QStringLiteral("資料庫連結錯誤") : err;
    }
    if (p.kind == DbKind::Sqlite) {
        QSqlQuery q(db);
        // WAL lets other connections read while one writes.
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    }
    return {};
}

QString openCloneOf(const QString &source, const QString &name)
{
    closeConnection(name);
    QSqlDatabase db = QSqlDatabase::cloneDatabase(source, name);
    if (!db.open()) {
        QString err = errorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return err.isEmpty() ? QStringLiteral("資料庫連結錯誤") : err;
    }
    return {};
}

void closeConnection(const QString &name)
{
    // Prepared statements go before the connection they were prepared on.
    forgetStatements(name);
    if (!QSqlDatabase::contains(name)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

Db::Db(const QString &connectionName) : Db(QSqlDatabase::database(connectionName, false)) {}

Db::Db(QSqlDatabase db) : db_(std::move(db))
{
    kind_ = db_.driverName() == QLatin1String("QPSQL") ? DbKind::Postgres : DbKind::Sqlite;
}

QVariant Db::bindable(const QVariant &v)
{
    // Empty text is stored as '' rather than NULL; an invalid QVariant is NULL.
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        return QVariant(QString(QLatin1String("")));
    return v;
}

namespace {
// Prepared statements by connection and text. They are used while a
// StatementCache lives. On a server they stay prepared afterwards (finished,
// holding no rows) for the next one, up to kParkedStatements per connection,
// until the connection closes or its schema changes: there each statement
// prepared afresh is two more round trips (PREPARE before, DEALLOCATE after),
// and the server refuses, rather than misreads, a statement whose table
// changed shape. SQLite prepares in the program, and Qt's driver would read a
// changed table's rows by the old shape: its statements go with the cache.
constexpr int kParkedStatements = 300;
struct Statements {
    int users = 0;
    bool keep = false;
    QHash<QString, QSqlQuery> bySql;
};
QHash<QString, Statements> &statementCaches()
{
    // A connection lives in one thread, and so do its statements.
    thread_local QHash<QString, Statements> caches;
    return caches;
}

// Lets go of what the connection's cached statements were reading, so that a
// transaction starts from the database as it is now, not an old snapshot.
void releaseCachedStatements(const QString &connection)
{
    if (statementCaches().isEmpty()) return;
    const auto cache = statementCaches().find(connection);
    if (cache == statementCaches().end()) return;
    for (QSqlQuery &q : cache->bySql) q.finish();
}

void forgetStatements(const QString &connection) { statementCaches().remove(connection); }

// A statement that changes tables makes the prepared ones out of date.
bool changesSchema(const QString &sql)
{
    const QString head = sql.trimmed().left(6).toUpper();
    return head.startsWith(QLatin1String("CREATE")) || head.startsWith(QLatin1String("ALTER")) ||
           head.startsWith(QLatin1String("DROP"));
}
}  // namespace

StatementCache::StatementCache(const Db &db) : connection_(db.connectionName())
{
    Statements &s = statementCaches()[connection_];
    ++s.users;
    s.keep = db.kind() == DbKind::Postgres;
}

StatementCache::~StatementCache()
{
    auto it = statementCaches().find(connection_);
    if (it == statementCaches().end() || --it->users > 0) return;
    if (!it->keep) {
        statementCaches().erase(it);
        return;
    }
    it->users = 0;
    for (QSqlQuery &q : it->bySql) q.finish();
    if (it->bySql.size() > kParkedStatements) it->bySql.clear();
}

QSqlQuery Db::exec(const QString &sql, const QVariantList &values) const
{
    if (!db_.isValid() || !db_.isOpen()) throw DbError(QStringLiteral("資料庫尚未連結"));
    if (!statementCaches().isEmpty()) {
        const auto cache = statementCaches().find(db_.connectionName());
        // A statement without values (schema changes among them) runs as it
        // is, after the cached ones let go of the tables they were reading.
        if (cache != statementCaches().end() && values.isEmpty()) {
            if (changesSchema(sql))
                cache->bySql.clear();
            else
                for (QSqlQuery &q : cache->bySql) q.finish();
        } else if (cache != statementCaches().end() && cache->users > 0) {
            auto it = cache->bySql.find(sql);
            const bool prepared = it != cache->bySql.end();
            if (!prepared) {
                QSqlQuery q(db_);
                q.setForwardOnly(true);
                if (!q.prepare(sql)) throw DbError(errorText(q.lastError()) + QStringLiteral("\n") + sql);
                it = cache->bySql.insert(sql, std::move(q));
            }
            QSqlQuery &q = *it;
            for (int i = 0; i < values.size(); ++i) q.bindValue(i, bindable(values[i]));
            if (!q.exec()) {
                // Prepared before another workstation changed the table, it
                // is prepared again: now when no transaction has failed with
                // it, else on the next run.
                const QString err = errorText(q.lastError());
                cache->bySql.erase(it);
                if (prepared && !inTransaction()) return exec(sql, values);
                throw DbError(err + QStringLiteral("\n") + sql);
            }
            // The caller's query shares the cached statement's result on purpose.
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            return q;
            QT_WARNING_POP
        }
    }
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    // PostgreSQL prepares only SELECT, INSERT, UPDATE, DELETE and VALUES, so a
    // statement without values (schema changes, DROP, CREATE DATABASE) runs as it is.
    if (values.isEmpty()) {
        if (!q.exec(sql)) throw DbError(errorText(q.lastError()) + QStringLiteral("\n") + sql);
        return q;
    }
    if (!q.prepare(sql))
        throw DbError(errorText(q.lastError()) + QStringLiteral("\n") + sql);
    for (const QVariant &v : values) q.addBindValue(bindable(v));
    if (!q.exec())
        throw DbError(errorText(q.lastError()) + QStringLiteral("\n") + sql);
    return q;
}

QVariant Db::scalar(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q = exec(sql, values);
    if (q.next()) return q.value(0);
    return {};
}

std::vector<QSqlRecord> Db::rows(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q = exec(sql, values);
    std::vector<QSqlRecord> out;
    while (q.next()) out.push_back(q.record());
    return out;
}

bool Db::exists(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q = exec(sql, values);
    return q.next();
}

QString Db::containsPattern(const QString &text)
{
    QString p = text;
    p.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + p + QLatin1Char('%');
}

QString Db::ident(const QString &name) const
{
    QString n = kind_ == DbKind::Postgres ? name.toLower() : name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

void Db::insert(const QString &table, const QVariantMap &values) const
{
    QStringList cols, marks;
    QVariantList binds;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        cols << ident(it.key());
        marks << QStringLiteral("?");
        binds << it.value();
    }
    exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
         binds);
}

namespace {
// Open transactions per connection name; one user interface thread uses them.
QHash<QString, int> &openTransactions()
{
    static QHash<QString, int> open;
    return open;
}

// SQLite: take the write lock at the start, so two workstations wait on the
// busy timeout instead of failing on a read-to-write upgrade.
bool runControl(QSqlDatabase &db, const char *sql, QString *err)
{
    QSqlQuery q(db);
    if (q.exec(QString::fromLatin1(sql))) return true;
    if (err) *err = errorText(q.lastError());
    return false;
}
}  // namespace

Transaction::Transaction(const Db &db) : db_(db.handle()), sqlite_(db.kind() == DbKind::Sqlite)
{
    QString err;
    const int open = openTransactions().value(db_.connectionName());
    bool ok = false;
    if (open > 0) {
        savepoint_ = QStringLiteral("orbel_sp_%1").arg(open);
        ok = runControl(db_, QStringLiteral("SAVEPOINT %1").arg(savepoint_).toLatin1().constData(), &err);
    } else {
        releaseCachedStatements(db_.connectionName());
        ok = sqlite_ ? runControl(db_, "BEGIN IMMEDIATE", &err) : db_.transaction();
        if (!ok && !sqlite_) err = errorText(db_.lastError());
    }
    if (!ok) throw DbError(QStringLiteral("無法開始交易: ") + err);
    ++openTransactions()[db_.connectionName()];
}

bool Db::inTransaction() const { return openTransactions().value(db_.connectionName()) > 0; }

void Transaction::finish()
{
    done_ = true;
    int &n = openTransactions()[db_.connectionName()];
    if (--n <= 0) openTransactions().remove(db_.connectionName());
}

Transaction::~Transaction()
{
    if (done_) return;
    finish();
    rollback();
}

void Transaction::rollback()
{
    if (!savepoint_.isEmpty()) {
        runControl(db_, QStringLiteral("ROLLBACK TO SAVEPOINT %1").arg(savepoint_).toLatin1().constData(), nullptr);
        runControl(db_, QStringLiteral("RELEASE SAVEPOINT %1").arg(savepoint_).toLatin1().constData(), nullptr);
    } else if (sqlite_) {
        runControl(db_, "ROLLBACK", nullptr);
    } else {
        db_.rollback();
    }
}

void Transaction::commit()
{
    QString err;
    bool ok = false;
    if (!savepoint_.isEmpty())
        ok = runControl(db_, QStringLiteral("RELEASE SAVEPOINT %1").arg(savepoint_).toLatin1().constData(), &err);
    else if (sqlite_)
        ok = runControl(db_, "COMMIT", &err);
    else if (!(ok = db_.commit()))
        err = errorText(db_.lastError());
    if (!ok) {
        rollback();
        finish();
        throw DbError(QStringLiteral("存檔失敗: ") + err);
    }
    finish();
}

}  // namespace orbel
