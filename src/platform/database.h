#pragma once
// Named database connections and the one way the program runs SQL: every
// run-time value is a bound parameter, empty text is written as '' and
// NULL reads back as empty text.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <stdexcept>
#include <vector>

namespace orbel {

enum class DbKind { Sqlite, Postgres };

// Names of the connections every window shares.
namespace conn {
inline const QString Main = QStringLiteral("main");
inline const QString Zipcode = QStringLiteral("zipcode");
inline const QString Voucher = QStringLiteral("voucher");
}  // namespace conn

struct ConnectionParams {
    DbKind kind = DbKind::Sqlite;
    QString sqliteFile;  // kind Sqlite
    QString host;        // kind Postgres
    QString database;
    QString user;
    QString password;    // empty: libpq's own password file may supply it
    int port = 5432;
    // A missing SQLite file is a failure unless the caller is creating one.
    bool createIfMissing = false;

    bool operator==(const ConnectionParams &) const = default;
};

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }

private:
    QString text_;
};

// Opens (or reopens) the named connection; returns the error text, empty on success.
QString openConnection(const QString &name, const ConnectionParams &params);
void closeConnection(const QString &name);
// A second connection named name to the database of source, for a worker
// thread (call it on that thread; the connection belongs to it). Empty on
// success, else why not.
QString openCloneOf(const QString &source, const QString &name);

class Db {
public:
    Db() = default;
    explicit Db(const QString &connectionName);
    explicit Db(QSqlDatabase db);

    bool isValid() const { return db_.isValid() && db_.isOpen(); }
    DbKind kind() const { return kind_; }
    QSqlDatabase handle() const { return db_; }
    QString connectionName() const { return db_.connectionName(); }

    // Runs one statement; throws DbError on failure. The query is forward-only.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {}) const;
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;
    // Every row, read at once so no cursor stays open on the connection.
    std::vector<QSqlRecord> rows(const QString &sql, const QVariantList &values = {}) const;
    bool exists(const QString &sql, const QVariantList &values = {}) const;
    // Column names are code; values are bound.
    void insert(const QString &table, const QVariantMap &values) const;

    // "LIKE" on SQLite (case-insensitive for ASCII), "ILIKE" on PostgreSQL.
    QString likeOperator() const { return kind_ == DbKind::Postgres ? QStringLiteral("ILIKE") : QStringLiteral("LIKE"); }

    // The engine's own address of a row (SQLite rowid, PostgreSQL ctid), for
    // rows that have no key of their own: rowAddress() reads it as a column,
    // rowAddressIs() is the condition that finds it again ("... where " +
    // rowAddressIs(), the address bound). An update gives a PostgreSQL row a
    // new address.
    QString rowAddress() const { return kind_ == DbKind::Postgres ? QStringLiteral("ctid::text") : QStringLiteral("rowid"); }
    QString rowAddressIs() const
    {
        return kind_ == DbKind::Postgres ? QStringLiteral("ctid = cast(? as tid)") : QStringLiteral("rowid = ?");
    }

    // True while a Transaction of this program is open on the connection.
    bool inTransaction() const;

    static QVariant bindable(const QVariant &v);
    // The bound value for "column LIKE ? ESCAPE '\'" that finds text anywhere
    // in the column, % and _ in it taken literally.
    static QString containsPattern(const QString &text);
    // A column or table name for SQL text: quoted (some are key words, like
    // "order"); on PostgreSQL lower-cased, as its unquoted names are.
    QString ident(const QString &name) const;

private:
    QSqlDatabase db_;
    DbKind kind_ = DbKind::Sqlite;
};

// While one is alive, a statement with values that Db runs on the
// connection is prepared the first time and run again after: for a bulk
// writer saving thousands of documents, whose time would go to parsing the
// same statements, and for a save on a server, where each statement prepared
// afresh costs two more round trips. A query Db::exec returned is then valid
// only until the same statement runs again. On PostgreSQL the statements stay
// prepared for the next StatementCache on the connection until it closes
// (closeConnection) or a statement changes a table on it. Destroy it before
// closing the connection.
class StatementCache {
public:
    explicit StatementCache(const Db &db);
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

private:
    QString connection_;
};

// One transaction for one user action: rolls back unless commit() was called.
// Opened while another is open on the connection, it is a savepoint inside
// it: its rollback undoes only its own work, and its commit keeps that work
// for the outer transaction to commit (bulk writers put many actions in one).
class Transaction {
public:
    explicit Transaction(const Db &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    void finish();
    void rollback();

    QSqlDatabase db_;
    bool sqlite_ = true;
    bool done_ = false;
    QString savepoint_;  // empty for the outermost transaction
};

// Reads a text column; NULL gives "".
inline QString text(const QSqlRecord &r, const QString &column) { return r.value(column).toString(); }

}  // namespace orbel
