/*
 * Keeps one table's rows in memory, each marked Saved, New or Modified, plus a list of removed
 * rows, and turns them into DELETE, UPDATE and INSERT statements when saved. Loading runs through
 * takeColumns, readRows and finishLoad; paged loading keeps the statement and the last key read in
 * paging_, so that fetchMore can run the next page as a new statement. An edited row keeps its
 * loaded values in original, so that updates and deletes can match the row by those values and
 * detect a conflict, and cancel can restore it by seq. saveRecordSets posts every set, writes all
 * of them in one Transaction, and calls acceptChanges only after the commit.
 */
#include "record_set.h"

#include "platform/characters.h"
#include "platform/schema.h"

#include <QUuid>

#include <algorithm>
#include <iterator>

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orbel {

RecordSet::RecordSet(const QString &table, const QStringList &keyColumns, QObject *parent)
    : QObject(parent), table_(table), keys_(keyColumns)
{
}

// Rebuilds the column names, the lower-cased name index and the column types from the query's
// record, then appends moreColumns. Positions in index_ follow the order in which readRows takes
// the values. Everything is cleared first because a reload may bring different columns.
void RecordSet::takeColumns(const QSqlRecord &rec, const QSqlRecord &moreColumns)
{
    columns_.clear();
    types_.clear();
    index_.clear();
    for (int i = 0; i < rec.count(); ++i) {
        // PostgreSQL answers in lower case; the program names columns as declared.
        columns_ << rec.fieldName(i);
        index_.insert(rec.fieldName(i).toLower(), i);
        types_.push_back(rec.field(i).metaType());
    }
    addColumns(moreColumns);
}

// Reads every remaining row of q, taking only its first columns values. seq continues after the
// rows already held and those read in this call: with 3 rows in rows_, a page of 2 gets seq 3 and
// 4.
std::vector<RecordSet::Row> RecordSet::readRows(QSqlQuery &q, int columns)
{
    std::vector<Row> out;
    while (q.next()) {
        Row r;
        r.values.reserve(size_t(columns));
        for (int i = 0; i < columns; ++i) r.values.push_back(q.value(i));
        r.seq = static_cast<int>(rows_.size() + out.size());
        out.push_back(std::move(r));
    }
    return out;
}

// The common end of load and loadPaged: deletions pending from before are dropped, the first row
// becomes current, the state returns to Browse, and reset is emitted before currentChanged.
void RecordSet::finishLoad()
{
    deleted_.clear();
    current_ = rows_.empty() ? -1 : 0;
    setState(DataState::Browse);
    emit reset();
    emit currentChanged(current_);
}

void RecordSet::load(const Db &db, const QString &sql, const QVariantList &values, const QSqlRecord &moreColumns)
{
    // An empty Paging has done set, so after a plain load canFetchMore is false and no page is
    // ever read.
    paging_ = {};
    QSqlQuery q = db.exec(sql, values);
    const QSqlRecord rec = q.record();
    takeColumns(rec, moreColumns);
    rows_.clear();
    rows_ = readRows(q, rec.count());
    // Rows made without their generated key (before it existed, or by other
    // programs) are given one first: each row is then written on its own,
    // however alike two rows are.
    if (const int k = generatedKey_.isEmpty() || table_.isEmpty() ? -1 : columnIndex(generatedKey_); k >= 0 && k < rec.count()) {
        const bool unkeyed = std::any_of(rows_.cbegin(), rows_.cend(),
                                         [k](const Row &r) { return r.values[size_t(k)].toString().isEmpty(); });
        if (unkeyed) {
            // The first result is released before fillRowKeys runs, and the same statement is read
            // again. The columns stay those of the first record, so rec.count() still sizes the
            // rows.
            q.finish();
            fillRowKeys(db, table_, generatedKey_);
            QSqlQuery again = db.exec(sql, values);
            rows_.clear();
            rows_ = readRows(again, rec.count());
        }
    }
    finishLoad();
}

void RecordSet::loadPaged(const Db &db, const QString &sql, const QVariantList &values, const QString &keyColumn,
                          int pageSize, const QSqlRecord &moreColumns)
{
    paging_ = {};
    // The key's NULLs sort first on one engine and last on the other, and
    // "key > ?" never finds them: they are read at once, ahead of the pages.
    const QString key = db.ident(keyColumn);
    // The statement is wrapped as a subquery named page. This first query reads only the NULL-key
    // rows, and its record also defines the columns for every later page.
    QSqlQuery q = db.exec(QStringLiteral("select * from (%1) page where %2 is null").arg(sql, key), values);
    const QSqlRecord rec = q.record();
    takeColumns(rec, moreColumns);
    rows_.clear();
    rows_ = readRows(q, rec.count());
    q.finish();
    paging_.connection = db.connectionName();
    paging_.sql = sql;
    paging_.values = values;
    paging_.key = key;
    // At least 1, because readPage ends paging when a page is shorter than pageSize; a size of 0
    // would read empty pages.
    paging_.pageSize = std::max(1, pageSize);
    paging_.keyIndex = columnIndex(keyColumn);
    if (paging_.keyIndex < 0) throw DbError(QStringLiteral("%1 沒有欄位 %2").arg(table_, keyColumn));
    paging_.done = false;
    std::vector<Row> page = readPage();
    std::move(page.begin(), page.end(), std::back_inserter(rows_));
    finishLoad();
}

// Keyset paging: the first page takes the non-NULL keys, and later pages take keys greater than
// lastKey, ordered by the key and limited. With pageSize 500 and lastKey 1200 it runs "... where
// key > ? order by key limit 500" bound with 1200 after the statement's own values.
std::vector<RecordSet::Row> RecordSet::readPage()
{
    QVariantList values = paging_.values;
    QString sql = QStringLiteral("select * from (%1) page").arg(paging_.sql);
    if (paging_.lastKey.isValid()) {
        sql += QStringLiteral(" where %1 > ?").arg(paging_.key);
        values << paging_.lastKey;
    } else {
        sql += QStringLiteral(" where %1 is not null").arg(paging_.key);
    }
    sql += QStringLiteral(" order by %1 limit %2").arg(paging_.key).arg(paging_.pageSize);
    // The Db is made again from the stored connection name for each page.
    QSqlQuery q = Db(paging_.connection).exec(sql, values);
    std::vector<Row> page = readRows(q, q.record().count());
    // A short page ends paging. A full last page leaves done false, so the next call reads 0 rows
    // and ends it then: 1000 rows in pages of 500 give 500, 500, then 0.
    if (int(page.size()) < paging_.pageSize) paging_.done = true;
    if (!page.empty()) paging_.lastKey = page.back().values[size_t(paging_.keyIndex)];
    return page;
}

// No page is read in Edit or Insert, or while any change is pending, so setCurrent and
// findFetching then stop at the rows already read.
bool RecordSet::canFetchMore() const { return !paging_.done && state_ == DataState::Browse && !hasChanges(); }

// The page is appended between the two signals so that a view can announce the range. With 500
// rows and a page of 200, the range is 500..699 and the return value is 200.
int RecordSet::fetchMore()
{
    if (!canFetchMore()) return 0;
    std::vector<Row> page = readPage();
    if (page.empty()) return 0;
    const int first = count();
    const int last = first + int(page.size()) - 1;
    emit rowsAboutToBeFetched(first, last);
    std::move(page.begin(), page.end(), std::back_inserter(rows_));
    emit rowsFetched(first, last);
    return last - first + 1;
}

// Each pass searches only the rows added since the last pass (from), then fetches another page. It
// returns -1 for an unknown column or when no page comes.
int RecordSet::findFetching(const QString &column, const QVariant &v)
{
    for (int from = 0;;) {
        const int c = columnIndex(column);
        if (c < 0) return -1;
        for (int i = from; i < count(); ++i)
            if (valueAt(i, c) == v) return i;
        from = count();
        if (fetchMore() == 0) return -1;
    }
}

// index_ holds lower-cased names, so "Stock_No" and "stock_no" find the same column; -1 when the
// name is unknown.
int RecordSet::columnIndex(const QString &column) const
{
    // Names mostly come in lower case already: no new string for those.
    if (const auto it = index_.constFind(column); it != index_.cend()) return *it;
    return index_.value(column.toLower(), -1);
}

// Pages are read until the row exists or none come. Moving to the row that is already current
// returns true without posting or signalling.
bool RecordSet::setCurrent(int row)
{
    while (row >= count() && fetchMore() > 0) {
    }
    if (row < 0 || row >= count()) return false;
    if (row == current_) return true;
    post();
    current_ = row;
    emit currentChanged(current_);
    return true;
}

// Searches only the rows already read; it never fetches.
int RecordSet::find(const QString &column, const QVariant &v) const
{
    const int c = columnIndex(column);
    if (c < 0) return -1;
    for (int i = 0; i < count(); ++i)
        if (valueAt(i, c) == v) return i;
    return -1;
}

// Names already known are skipped in any letter case, so repeating a record adds nothing. New
// columns go at the end; rows shorter than columns_ read kNone through valueAt.
void RecordSet::addColumns(const QSqlRecord &record)
{
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        if (columnIndex(name) >= 0) continue;
        index_.insert(name.toLower(), int(columns_.size()));
        columns_ << name;
        types_.push_back(record.field(i).metaType());
    }
}

void RecordSet::fillRow(Row &r) const
{
    // Pads the row with nulls of each missing column's type, up to the column count.
    for (size_t i = r.values.size(); i < size_t(columns_.size()); ++i) r.values.push_back(nullOf(int(i)));
}

void RecordSet::completeRow(int row, const QSqlRecord &record)
{
    if (row < 0 || row >= count()) return;
    addColumns(record);
    Row &r = rows_[static_cast<size_t>(row)];
    const size_t had = r.values.size();
    fillRow(r);
    // The saved copy of a Modified row is padded too, so that original and values stay the same
    // length.
    if (r.state == RowState::Modified) {
        // The edits stay; the values the row lacked are saved ones.
        while (r.original.size() < r.values.size()) r.original.push_back(nullOf(int(r.original.size())));
    }
    for (int i = 0; i < record.count(); ++i) {
        const int c = columnIndex(record.fieldName(i));
        // A Saved row takes every value in the record, while a Modified row takes only the columns
        // it lacked, so its edits survive. Example: a Modified row had 3 values and the record
        // gives columns 1 and 5; column 1 keeps the edit, and column 5 is set in both values and
        // original.
        if (r.state == RowState::Saved || size_t(c) >= had) r.values[size_t(c)] = record.value(i);
        if (r.state == RowState::Modified && size_t(c) >= had) r.original[size_t(c)] = record.value(i);
    }
}

bool RecordSet::isComplete(int row) const
{
    return row >= 0 && row < count() && rows_[static_cast<size_t>(row)].values.size() >= size_t(columns_.size());
}

// A bad row or column gives an invalid QVariant, not a typed null.
QVariant RecordSet::value(int row, const QString &column) const
{
    const int c = columnIndex(column);
    if (row < 0 || row >= count() || c < 0) return {};
    return valueAt(row, c);
}

void RecordSet::setValue(int row, const QString &column, const QVariant &v)
{
    const int c = columnIndex(column);
    if (row < 0 || row >= count()) throw DbError(QStringLiteral("沒有目前的資料列"));
    if (c < 0) throw DbError(QStringLiteral("%1 沒有欄位 %2").arg(table_, column));
    Row &r = rows_[static_cast<size_t>(row)];
    // A row without this cell yet is padded first, so that the index below is in range.
    if (r.values.size() <= size_t(c)) fillRow(r);
    QVariant &cell = r.values[static_cast<size_t>(c)];
    // Only a differing value or a differing nullness counts as a change. Otherwise nothing
    // happens: no state change and no signal.
    if (cell == v && cell.isNull() == v.isNull()) return;
    if (r.state == RowState::Saved) {
        // The saved values are kept only for rows that change.
        r.original = r.values;
        r.state = RowState::Modified;
    } else if (r.state == RowState::Modified) {
        while (r.original.size() < r.values.size()) r.original.push_back(nullOf(int(r.original.size())));
    }
    r.values[static_cast<size_t>(c)] = v;
    // Only a move out of Browse: Insert for a New row and Edit otherwise. A set already in Edit or
    // Insert stays as it is.
    if (state_ == DataState::Browse) setState(r.state == RowState::New ? DataState::Insert : DataState::Edit);
    emit rowChanged(row, c);
}

// A QVariant built from the column's meta type: a null of that type.
QVariant RecordSet::nullOf(int column) const { return QVariant(types_[static_cast<size_t>(column)]); }

int RecordSet::append(const QVariantMap &values)
{
    // Columns are known only after a load, since each new row needs one typed null per column.
    if (columns_.isEmpty()) throw DbError(QStringLiteral("%1 尚未載入").arg(table_));
    post();
    Row r;
    for (int i = 0; i < columns_.size(); ++i) r.values.push_back(nullOf(i));
    // An unknown name throws before the row is added, so nothing changes.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int c = columnIndex(it.key());
        if (c < 0) throw DbError(QStringLiteral("%1 沒有欄位 %2").arg(table_, it.key()));
        r.values[static_cast<size_t>(c)] = it.value();
    }
    if (!generatedKey_.isEmpty()) {
        const int k = columnIndex(generatedKey_);
        if (k < 0) throw DbError(QStringLiteral("%1 沒有欄位 %2").arg(table_, generatedKey_));
        // An empty or NULL generated key gets a fresh id. A New row keeps seq -1, and cancel drops
        // such rows anyway.
        if (r.values[static_cast<size_t>(k)].toString().isEmpty()) r.values[static_cast<size_t>(k)] = newRowId();
    }
    r.state = RowState::New;
    rows_.push_back(std::move(r));
    const int row = count() - 1;
    emit rowInserted(row);
    current_ = row;
    emit currentChanged(current_);
    setState(DataState::Insert);
    return row;
}

void RecordSet::remove(int row)
{
    if (row < 0 || row >= count()) return;
    Row r = std::move(rows_[static_cast<size_t>(row)]);
    rows_.erase(rows_.begin() + row);
    // A New row was never written, so it is simply dropped; any other row waits in deleted_ for
    // its DELETE.
    if (r.state != RowState::New) deleted_.push_back(std::move(r));
    emit rowRemoved(row);
    // Removing the last of 3 rows while it is current moves current to 1; removing the only row
    // gives -1.
    if (current_ >= count()) current_ = count() - 1;
    setState(DataState::Browse);
    emit currentChanged(current_);
}

void RecordSet::post() { setState(DataState::Browse); }

// New rows are dropped, Modified rows get their loaded values back, and removed rows return.
void RecordSet::cancel()
{
    const int keep = current_;
    std::vector<Row> rows;
    rows.reserve(rows_.size() + deleted_.size());
    auto restore = [&rows](Row &r) {
        if (r.state == RowState::New) return;
        if (r.state == RowState::Modified) r.values = std::move(r.original);
        r.original.clear();
        r.state = RowState::Saved;
        rows.push_back(std::move(r));
    };
    for (Row &r : rows_) restore(r);
    for (Row &r : deleted_) restore(r);
    // Sorting by seq puts restored rows back in their loaded order: remaining seq 0 and 2 plus a
    // removed seq 1 give 0, 1, 2.
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.seq < b.seq; });
    rows_ = std::move(rows);
    deleted_.clear();
    current_ = rows_.empty() ? -1 : std::min(std::max(keep, 0), count() - 1);
    setState(DataState::Browse);
    emit reset();
    emit currentChanged(current_);
}

// Keeps the columns and their types, so append still works after a clear.
void RecordSet::clear()
{
    paging_ = {};
    rows_.clear();
    deleted_.clear();
    current_ = -1;
    setState(DataState::Browse);
    emit reset();
    emit currentChanged(current_);
}

bool RecordSet::hasChanges() const
{
    if (!deleted_.empty()) return true;
    for (const Row &r : rows_)
        if (r.state != RowState::Saved) return true;
    return false;
}

bool RecordSet::isNew(int row) const { return row >= 0 && row < count() && rows_[static_cast<size_t>(row)].state == RowState::New; }
bool RecordSet::isModified(int row) const
{
    return row >= 0 && row < count() && rows_[static_cast<size_t>(row)].state == RowState::Modified;
}

// As hasChanges, but the given row's own state is ignored; a pending deletion always counts.
bool RecordSet::hasChangesBesides(int row) const
{
    if (!deleted_.empty()) return true;
    for (int i = 0; i < count(); ++i)
        if (i != row && rows_[static_cast<size_t>(i)].state != RowState::Saved) return true;
    return false;
}

void RecordSet::setState(DataState s)
{
    // stateChanged is emitted only on a real change.
    if (s == state_) return;
    state_ = s;
    emit stateChanged(s);
}

// An empty writable_ means every column. Names are matched case-insensitively, and names that are
// not among the columns are ignored.
std::vector<int> RecordSet::writableIndexes() const
{
    std::vector<int> out;
    for (int i = 0; i < columns_.size(); ++i)
        if (writable_.isEmpty() || writable_.contains(columns_[i], Qt::CaseInsensitive)) out.push_back(i);
    return out;
}

// Builds a WHERE clause from the key columns plus the extra columns, comparing the row's saved
// values. It appends binds in the order of its placeholders, after whatever the caller put there
// first.
QString RecordSet::keyWhere(const Db &db, const Row &row, const std::vector<int> &extra, QVariantList &binds) const
{
    QStringList parts;
    std::vector<int> cols;
    for (const QString &k : keys_) {
        const int c = columnIndex(k);
        if (c < 0) throw DbError(QStringLiteral("%1 沒有鍵欄位 %2").arg(table_, k));
        cols.push_back(c);
    }
    const std::vector<QVariant> &saved = row.saved();
    // A column the row was not loaded with cannot be compared; keys always are.
    for (int c : extra)
        if (size_t(c) < saved.size() && std::find(cols.begin(), cols.end(), c) == cols.end()) cols.push_back(c);
    for (int c : cols) {
        // Every key column must be among the row's saved values.
        if (size_t(c) >= saved.size()) throw DbError(QStringLiteral("%1 沒有鍵欄位 %2").arg(table_, columns_[c]));
        const QVariant &v = saved[static_cast<size_t>(c)];
        // Without its generated key a row cannot be told from its twins.
        if (v.toString().isEmpty() && !generatedKey_.isEmpty() && columns_[c].compare(generatedKey_, Qt::CaseInsensitive) == 0)
            throw DbError(QStringLiteral("%1 的資料列沒有識別碼, 請重新載入後再存檔!").arg(table_));
        // NULL and '' are the same empty text to the program.
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) {
            // For an empty text the clause matches both NULL and '' with no bind, as in "(memo IS
            // NULL OR memo = '')". For other types only IS NULL is used.
            const bool isText = types_[static_cast<size_t>(c)].id() == QMetaType::QString;
            parts << (isText ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(db.ident(columns_[c]))
                             : QStringLiteral("%1 IS NULL").arg(db.ident(columns_[c])));
        } else {
            parts << QStringLiteral("%1 = ?").arg(db.ident(columns_[c]));
            binds << v;
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

void RecordSet::writeChanges(const Db &db) const
{
    if (!hasChanges()) return;
    if (table_.isEmpty()) throw DbError(QStringLiteral("這些資料不能存檔"));
    const std::vector<int> writable = writableIndexes();
    // Half a character would be stored as bytes that are no text, and read
    // back as something else: nothing is written then.
    for (const Row &r : rows_) {
        if (r.state == RowState::Saved) continue;
        for (int c : writable) {
            if (size_t(c) >= r.values.size()) continue;
            const QVariant &v = r.values[size_t(c)];
            if (v.typeId() != QMetaType::QString) continue;
            if (r.state == RowState::Modified && size_t(c) < r.original.size() && v == r.original[size_t(c)]) continue;
            if (hasBrokenCharacter(v.toString())) throw DbError(brokenTextRefusal(columns_[c]).text);
        }
    }
    auto affected = [](QSqlQuery &q) { return q.numRowsAffected(); };
    for (const Row &r : deleted_) {
        QVariantList binds;
        // A row someone else changed since it was loaded is not deleted unseen.
        const QString where = keyWhere(db, r, writable, binds);
        QSqlQuery q = db.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(db.ident(table_), where), binds);
        if (affected(q) < 1) throw ConflictError(conflictRefusal().text);
    }
    for (const Row &r : rows_) {
        if (r.state != RowState::Modified) continue;
        std::vector<int> changed;
        QStringList sets;
        QVariantList binds;
        for (int c : writable) {
            // Columns made known after the row changed were not changed on it.
            if (size_t(c) >= r.values.size() || size_t(c) >= r.original.size()) continue;
            const QVariant &now = r.values[static_cast<size_t>(c)];
            const QVariant &was = r.original[static_cast<size_t>(c)];
            // A column is written when its value or its nullness differs from the loaded one.
            if (now == was && now.isNull() == was.isNull()) continue;
            changed.push_back(c);
            sets << QStringLiteral("%1 = ?").arg(db.ident(columns_[c]));
            binds << now;
        }
        if (changed.empty()) continue;
        // binds already holds the SET values, and keyWhere appends the WHERE values after them,
        // matching the placeholder order of "SET ... WHERE ...".
        const QString where = keyWhere(db, r, changed, binds);
        QSqlQuery q = db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(db.ident(table_), sets.join(QStringLiteral(", ")), where),
                              binds);
        if (affected(q) < 1) throw ConflictError(conflictRefusal().text);
    }
    // On a server new rows go in together, a few statements for many rows
    // (each statement is a round trip); the values per statement stay well
    // within what PostgreSQL takes. SQLite runs in the program: there one
    // prepared row is quickest.
    std::vector<const Row *> fresh;
    for (const Row &r : rows_)
        if (r.state == RowState::New) fresh.push_back(&r);
    if (fresh.empty() || writable.empty()) return;
    QStringList cols;
    for (int c : writable) cols << db.ident(columns_[c]);
    const QString oneRow = QLatin1Char('(') + QStringList(int(writable.size()), QStringLiteral("?")).join(QLatin1Char(',')) +
                           QLatin1Char(')');
    // With 12 writable columns a statement takes 30000/12 = 2500 rows, so 6000 new rows take
    // statements of 2500, 2500 and 1000.
    const size_t perStatement = db.kind() == DbKind::Sqlite ? 1 : std::max<size_t>(1, 30000 / writable.size());
    for (size_t first = 0; first < fresh.size(); first += perStatement) {
        const size_t n = std::min(perStatement, fresh.size() - first);
        QVariantList binds;
        binds.reserve(qsizetype(n * writable.size()));
        for (size_t i = first; i < first + n; ++i)
            for (int c : writable)
                binds << (size_t(c) < fresh[i]->values.size() ? fresh[i]->values[static_cast<size_t>(c)] : nullOf(c));
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                    .arg(db.ident(table_), cols.join(QStringLiteral(", ")), QStringList(qsizetype(n), oneRow).join(QLatin1Char(','))),
                binds);
    }
}

// seq is renumbered to the present order, so a later cancel restores this order rather than the
// one first loaded.
void RecordSet::acceptChanges()
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        rows_[i].original.clear();
        rows_[i].state = RowState::Saved;
        rows_[i].seq = static_cast<int>(i);
    }
    deleted_.clear();
    setState(DataState::Browse);
}

QVariant RecordSet::savedValue(int row, const QString &column) const
{
    const int c = columnIndex(column);
    if (row < 0 || row >= count() || c < 0) return {};
    const Row &r = rows_[static_cast<size_t>(row)];
    // A New row has no saved state, so it gives an invalid QVariant.
    if (r.state == RowState::New) return {};
    const std::vector<QVariant> &saved = r.saved();
    return size_t(c) < saved.size() ? saved[static_cast<size_t>(c)] : QVariant();
}

// A random UUID as text, without braces.
QString newRowId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

Refusal brokenTextRefusal(const QString &column)
{
    return {QStringLiteral("資料錯誤"), QStringLiteral("%1 的文字有不完整的字元, 請重新輸入後再存檔!").arg(column)};
}

Refusal conflictRefusal()
{
    return {QStringLiteral("資料錯誤"), QStringLiteral("資料已被其他使用者修改或刪除, 請重讀後再存檔!")};
}

MaybeRefusal checkDeleteAlone(const RecordSet &set, int row)
{
    // A refusal comes from any pending deletion or any other unsaved row.
    if (!set.hasChangesBesides(row)) return std::nullopt;
    return Refusal{QStringLiteral("操作錯誤"), QStringLiteral("尚有未存檔的修改, 請先存檔或取消後再刪除!")};
}

MaybeRefusal saveRecordSets(const Db &db, const std::vector<RecordSet *> &sets, const std::optional<WorkLogEntry> &log,
                            const AlsoWrite &alsoWrite)
{
    // Posting first moves every set to Browse before anything is written.
    for (RecordSet *s : sets) s->post();
    try {
        Transaction tx(db);
        // The sets are written in the order given, so their statements run in that order inside
        // the transaction.
        for (RecordSet *s : sets) s->writeChanges(db);
        if (alsoWrite)
            if (auto r = alsoWrite(db)) return r;  // the transaction rolls back unless committed
        if (log) writeWorkLog(db, *log);
        // Any return or throw before this line leaves the transaction uncommitted. Exceptions
        // other than DbError pass through to the caller.
        tx.commit();
    } catch (const ConflictError &) {
        return conflictRefusal();
    } catch (const DbError &e) {
        return Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    // Reached only after the commit, so a refused save leaves every set's pending changes in
    // place.
    for (RecordSet *s : sets) s->acceptChanges();
    return std::nullopt;
}

}  // namespace orbel
