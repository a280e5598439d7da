#pragma once
// A named table of values for a report: column names and rows, read in full
// before layout so the engine can look ahead (group totals, detail rows).

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace orbel::report {

class Dataset {
public:
    Dataset() = default;
    Dataset(const QString &name, const QStringList &columns);

    // Reads every remaining row of an executed query.
    static Dataset fromQuery(const QString &name, QSqlQuery &query);
    // Rows as Db::rows() gives them; the columns come from the first record,
    // or from `columns` when there is no row (so field names still check).
    static Dataset fromRecords(const QString &name, const std::vector<QSqlRecord> &records,
                               const QStringList &columns = {});

    const QString &name() const { return name_; }
    const QStringList &columns() const { return columns_; }
    qsizetype rowCount() const { return columns_.isEmpty() ? 0 : qsizetype(cells_.size()) / columns_.size(); }

    // Case-insensitive; -1 when there is no such column.
    int columnIndex(const QString &field) const;

    // A row shorter than the columns is padded with nulls; extra values are dropped.
    void addRow(const QVariantList &values);

    // Null for a row or column out of range.
    const QVariant &value(qsizetype row, int column) const;
    QVariant value(qsizetype row, const QString &field) const;

private:
    QString name_;
    QStringList columns_;
    std::vector<QVariant> cells_;  // row after row, one allocation for the whole table
};

}  // namespace orbel::report
