/*
 * Holds a report table as one flat, row-major vector of QVariant, so the row count is the cell
 * count divided by the column count. Every builder goes through addRow, which pads or cuts each
 * row to exactly the column count and keeps that division exact. Index lookups return a shared
 * null for anything out of range, and name lookups ignore case.
 */
#include "platform/report/dataset.h"

namespace orbel::report {

namespace {
// value() returns by reference, so out-of-range reads need a null that outlives the call.
const QVariant kNull;
}

Dataset::Dataset(const QString &name, const QStringList &columns)
    : name_(name), columns_(columns)
{
}

// Reads from the query's current position onward. Columns come from query.record(), and row values
// are taken by position.
Dataset Dataset::fromQuery(const QString &name, QSqlQuery &query)
{
    const QSqlRecord rec = query.record();
    QStringList columns;
    for (int i = 0; i < rec.count(); ++i)
        columns << rec.fieldName(i);
    Dataset d(name, columns);
    QVariantList values;
    while (query.next()) {
        values.clear();
        for (int i = 0; i < columns.size(); ++i)
            values << query.value(i);
        d.addRow(values);
    }
    return d;
}

// Later records are read by position i, so each one is matched to the first record's columns by
// order, not by name.
Dataset Dataset::fromRecords(const QString &name, const std::vector<QSqlRecord> &records,
                             const QStringList &columns)
{
    QStringList names = columns;
    if (!records.empty()) {
        names.clear();
        for (int i = 0; i < records.front().count(); ++i)
            names << records.front().fieldName(i);
    }
    Dataset d(name, names);
    d.cells_.reserve(records.size() * size_t(names.size()));
    QVariantList values;
    for (const QSqlRecord &r : records) {
        values.clear();
        for (int i = 0; i < names.size(); ++i)
            values << r.value(i);
        d.addRow(values);
    }
    return d;
}

// With names that differ only in case, the first one wins.
int Dataset::columnIndex(const QString &field) const
{
    for (int i = 0; i < columns_.size(); ++i) {
        if (columns_[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void Dataset::addRow(const QVariantList &values)
{
    for (int i = 0; i < columns_.size(); ++i)
        cells_.push_back(i < values.size() ? values[i] : QVariant());
}

const QVariant &Dataset::value(qsizetype row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columns_.size())
        return kNull;
    // Row-major: with 3 columns, row 2, column 1 is cell 2 * 3 + 1 = 7.
    return cells_[size_t(row) * size_t(columns_.size()) + size_t(column)];
}

QVariant Dataset::value(qsizetype row, const QString &field) const
{
    return value(row, columnIndex(field));
}

}  // namespace orbel::report
