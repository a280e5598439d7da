#pragma once
// The one way task windows edit their records.
//
// A RecordSet holds the rows of one table in memory: a document's header is
// one record set, its lines another. The window reads and changes the rows,
// moves the current row, appends and removes rows; nothing reaches the
// database until saveRecordSets() writes every pending change of every set
// it is given in one transaction, with the work-log row. cancel() returns to
// the last saved state.
//
//   RecordSet head("stock_m", {"comp", "stock_type", "stock_no"});
//   head.load(db, "select * from stock_m where comp = ? and stock_no = ?", {comp, no});
//   RecordSet lines("stock_item", {"comp", "stock_type", "stock_no", "sn"});
//   lines.load(db, "select * from stock_item where ...", {...});
//   head.setValue("stock_memo", text);        // Browse -> Edit
//   int r = lines.append({{"item_no", no}});  // -> Insert
//   if (auto refusal = saveRecordSets(db, {&head, &lines}, logEntry)) show(*refusal);
//
// Updates write only the columns that changed and find the row by its loaded
// key and the loaded values of those columns; when another workstation changed
// or deleted the row meanwhile, the save is refused (nothing is written) rather
// than overwriting that change.

#include "platform/database.h"
#include "platform/refusal.h"
#include "frame/data_state.h"
#include "frame/work_log.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <vector>

namespace orbel {

class RecordSet : public QObject {
    Q_OBJECT
public:
    // table: where changes are written; keys: the columns that identify a row.
    RecordSet(const QString &table, const QStringList &keyColumns, QObject *parent = nullptr);

    // Replaces the rows by the query's; state Browse; current row the first (or -1).
    // moreColumns: columns the query does not read that rows may be completed
    // with (see addColumns).
    void load(const Db &db, const QString &sql, const QVariantList &values = {}, const QSqlRecord &moreColumns = {});
    // Rows may be loaded with a few columns and completed one at a time (a
    // list of thousands shows a few columns; the row being worked on has them
    // all): addColumns() makes the record's other columns known, reading as
    // NULL on rows not completed, and completeRow() gives a saved row all its
    // values. A row is completed before any column it lacks is changed.
    void addColumns(const QSqlRecord &record);
    void completeRow(int row, const QSqlRecord &record);
    bool isComplete(int row) const;

    // A long list read a page at a time: the statement's rows (it has no
    // "order by") in the order of keyColumn, a column whose values are unique
    // among them; the first page now, the next ones when fetchMore() asks or
    // a row not read yet is made current. Rows whose key is NULL come first.
    // Each page is its own statement, so no cursor stays open between pages.
    void loadPaged(const Db &db, const QString &sql, const QVariantList &values, const QString &keyColumn,
                   int pageSize = 500, const QSqlRecord &moreColumns = {});
    // More rows to read, and nothing waiting to be saved (new rows stay last).
    bool canFetchMore() const;
    // Reads the next page; returns how many rows came.
    int fetchMore();
    // find(), reading further pages until the row comes or none are left.
    int findFetching(const QString &column, const QVariant &value);

    // Only these columns are written (default: every column the query gave).
    void setWritableColumns(const QStringList &columns) { writable_ = columns; }
    // A key column that append() fills with a new newRowId() when not given,
    // for tables whose rows have no natural key. Set it before load(): loaded
    // rows that lack it are given one in the database first, and a row that
    // still has none is never updated or deleted.
    void setGeneratedKey(const QString &column) { generatedKey_ = column; }

    const QString &table() const { return table_; }
    const QStringList &columns() const { return columns_; }
    int columnIndex(const QString &column) const;
    int count() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }

    int current() const { return current_; }
    // Moving to another row posts an edit in progress, as leaving a row does.
    // A row of a page not read yet is read first.
    bool setCurrent(int row);
    bool next() { return setCurrent(current_ + 1); }
    bool prior() { return setCurrent(current_ - 1); }
    // The first row whose column equals value, or -1.
    int find(const QString &column, const QVariant &value) const;

    QVariant value(const QString &column) const { return value(current_, column); }
    QVariant value(int row, const QString &column) const;
    // By the column's place in columns(); both in range.
    const QVariant &valueAt(int row, int column) const
    {
        const std::vector<QVariant> &v = rows_[size_t(row)].values;
        return size_t(column) < v.size() ? v[size_t(column)] : kNone;
    }
    // NULL reads as "".
    QString text(const QString &column) const { return value(column).toString(); }
    QString text(int row, const QString &column) const { return value(row, column).toString(); }
    void setValue(const QString &column, const QVariant &v) { setValue(current_, column, v); }
    void setValue(int row, const QString &column, const QVariant &v);

    // Adds a row at the end and makes it current; state Insert.
    int append(const QVariantMap &values = {});
    // Removes a row; written on save.
    void remove(int row);
    // Ends editing of the current row; its change stays pending until saved.
    void post();
    // Drops every pending change: back to the last loaded or saved rows.
    void cancel();
    void clear();

    DataState state() const { return state_; }
    bool hasChanges() const;
    bool isNew(int row) const;
    // The value as loaded or last saved; null for a new row.
    QVariant savedValue(int row, const QString &column) const;
    bool isModified(int row) const;
    // Whether anything but this row's own edit waits to be written.
    bool hasChangesBesides(int row) const;

    // Writes the pending changes on the caller's open transaction: deletes,
    // then updates, then inserts. Throws DbError (among others when a text to
    // write holds half of a character: brokenTextRefusal), and ConflictError
    // when a row to update or delete was changed by someone else.
    void writeChanges(const Db &db) const;
    // After the transaction committed: what was written becomes the saved state.
    void acceptChanges();

signals:
    void reset();
    void rowChanged(int row, int column);
    void rowInserted(int row);
    void rowRemoved(int row);
    // A page read by fetchMore(): rows first..last are about to be added, and then added.
    void rowsAboutToBeFetched(int first, int last);
    void rowsFetched(int first, int last);
    void currentChanged(int row);
    void stateChanged(DataState state);

private:
    enum class RowState { Saved, New, Modified };
    struct Row {
        std::vector<QVariant> values;
        std::vector<QVariant> original;  // the saved values, kept only while Modified
        RowState state = RowState::Saved;
        int seq = -1;  // place among the saved rows, so cancel() restores their order
        const std::vector<QVariant> &saved() const { return state == RowState::Modified ? original : values; }
    };
    static inline const QVariant kNone;  // a column a row was not loaded with
    void setState(DataState s);
    void fillRow(Row &r) const;
    QVariant nullOf(int column) const;
    std::vector<int> writableIndexes() const;
    QString keyWhere(const Db &db, const Row &row, const std::vector<int> &extra, QVariantList &binds) const;
    void takeColumns(const QSqlRecord &rec, const QSqlRecord &moreColumns);
    std::vector<Row> readRows(QSqlQuery &q, int columns);
    std::vector<Row> readPage();
    void finishLoad();

    // Paging: the statement, its values, the key column and the last key read;
    // the connection by name, so that no copy of it outlives its closing.
    struct Paging {
        QString connection;
        QString sql;
        QVariantList values;
        QString key;
        int pageSize = 0;
        int keyIndex = -1;
        QVariant lastKey;  // invalid: no page of non-NULL keys read yet
        bool done = true;
    };
    Paging paging_;

    QString table_;
    QStringList keys_;
    QStringList columns_;
    QHash<QString, int> index_;  // lower-cased name -> column
    QStringList writable_;
    QString generatedKey_;
    std::vector<QMetaType> types_;
    std::vector<Row> rows_;
    std::vector<Row> deleted_;
    int current_ = -1;
    DataState state_ = DataState::Browse;
};

class ConflictError : public DbError {
public:
    using DbError::DbError;
};

// A new unique identifier for tables whose rows have no natural key.
QString newRowId();

// The message shown when another workstation changed the records first.
Refusal conflictRefusal();
// The message of a save refused because a text of the column holds half of a
// character (a lone surrogate).
Refusal brokenTextRefusal(const QString &column);

// Deleting a row writes that deletion alone: refused while other rows of the
// set wait to be saved, since saving them takes their own checks.
MaybeRefusal checkDeleteAlone(const RecordSet &set, int row);

// Posts and writes every set in one transaction with the work-log row (when
// given); on success each set's changes become saved. On failure nothing is
// written, the sets keep their pending changes, and the refusal says why.
//
// alsoWrite, when given, runs on the same transaction after the sets are
// written (rows that follow from the saved ones); a refusal it returns, or a
// DbError it throws, undoes everything.
using AlsoWrite = std::function<MaybeRefusal(const Db &)>;
MaybeRefusal saveRecordSets(const Db &db, const std::vector<RecordSet *> &sets,
                            const std::optional<WorkLogEntry> &log = std::nullopt, const AlsoWrite &alsoWrite = {});
inline MaybeRefusal saveRecordSets(const Db &db, std::initializer_list<RecordSet *> sets,
                                   const std::optional<WorkLogEntry> &log = std::nullopt, const AlsoWrite &alsoWrite = {})
{
    return saveRecordSets(db, std::vector<RecordSet *>(sets), log, alsoWrite);
}

}  // namespace orbel
