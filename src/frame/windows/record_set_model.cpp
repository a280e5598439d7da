/*
 * Adapts a RecordSet to a Qt table model over a fixed list of GridColumns, reading each cell by
 * column name and writing edits back through setValue. Changes the set reports become view
 * notifications: a changed row becomes dataChanged, inserts, removals and resets become full
 * resets, and a page read becomes a row insertion bracketed by rowsAboutToBeFetched and
 * rowsFetched. set_ is a QPointer, so the methods give empty results once the set is destroyed.
 * committing_ is raised only while setData runs.
 */
#include "record_set_model.h"

#include "platform/numbers.h"
#include "frame/windows/form_widgets.h"

#include <QScopedValueRollback>

namespace orbel {

RecordSetModel::RecordSetModel(RecordSet *set, std::vector<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), set_(set), columns_(std::move(columns))
{
    connect(set, &RecordSet::reset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(set, &RecordSet::rowChanged, this, [this](int row, int) {
        // The column argument is ignored; the whole row is refreshed.
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    // The record set has already changed when it tells; a reset keeps the view consistent.
    connect(set, &RecordSet::rowInserted, this, [this](int) {
        beginResetModel();
        endResetModel();
    });
    connect(set, &RecordSet::rowRemoved, this, [this](int) {
        beginResetModel();
        endResetModel();
    });
    // A page read keeps the view where it is: rows are added below.
    connect(set, &RecordSet::rowsAboutToBeFetched, this, [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(set, &RecordSet::rowsFetched, this, [this](int, int) { endInsertRows(); });
}

bool RecordSetModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && set_ && set_->canFetchMore(); }

void RecordSetModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && set_) set_->fetchMore();
}

int RecordSetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() || !set_ ? 0 : set_->count(); }

int RecordSetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : static_cast<int>(columns_.size()); }

int RecordSetModel::gridColumnIndex(const QString &column) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].column.compare(column, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

QVariant RecordSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !set_) return {};
    const GridColumn &c = columns_[static_cast<size_t>(index.column())];
    const QVariant v = set_->value(index.row(), c.column);
    switch (role) {
    case Qt::DisplayRole:
        if (v.isNull()) return QString();
        // The mask applies only when the value converts to a number; text that does not convert is
        // shown as stored.
        if (!c.mask.isEmpty() && v.toString() != QString()) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (ok) return formatByMask(d, c.mask);
        }
        return v.toString();
    case Qt::EditRole:
        if (v.isNull()) return QString();
        // Pattern columns open their editor on shortestText of the number, not on the masked
        // display text.
        if (!c.pattern.isEmpty()) return v.toString().isEmpty() ? QString() : shortestText(v.toDouble());
        return v;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(c.alignment);
    case TextLimitRole:
        return c.maxLength > 0 ? QVariant(c.maxLength) : QVariant();
    default:
        return {};
    }
}

bool RecordSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !set_) return false;
    const GridColumn &c = columns_[static_cast<size_t>(index.column())];
    if (!c.editable) return false;
    // The rollback restores the previous value even if setValue throws, so isCommitting is true
    // only for signals raised during this call.
    const QScopedValueRollback<bool> committing(committing_, true);
    if (!c.pattern.isEmpty()) {
        const QString t = value.toString();
        // A blank entry stores a NULL double. Unparseable text such as "abc" reads as 0.0, which
        // is then rounded by the pattern.
        const QVariant number = t.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::Double))
                                                      : QVariant(roundByPattern(parseNumber(t).value_or(0.0), c.pattern));
        set_->setValue(index.row(), c.column, number);
        return true;
    }
    set_->setValue(index.row(), c.column, value);
    return true;
}

Qt::ItemFlags RecordSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Cells are editable only in columns marked editable; setData refuses the rest.
    if (columns_[static_cast<size_t>(index.column())].editable) f |= Qt::ItemIsEditable;
    return f;
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return columns_[static_cast<size_t>(section)].caption;
    if (o == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return {};
}

}  // namespace orbel
