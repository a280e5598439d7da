#pragma once
// A grid's view of a record set: the columns it shows, with their captions,
// display masks and alignment. Edits in the grid go to the record set. A
// value never given (NULL) shows empty, a number too.

#include "frame/record_set.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

namespace orbel {

struct GridColumn {
    QString column;           // record set column
    QString caption;          // header text
    bool editable = false;
    QString mask;             // display mask for numbers, e.g. "#,##0.00"; empty: as stored
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // For a number column: what is typed is read as a number and rounded by
    // this pattern ("%.2f"); an emptied cell is no number (NULL), not 0.
    QString pattern = {};
    // For a text column: the longest text its editor takes, in characters
    // (the column's declared width); 0: no limit.
    int maxLength = 0;
};

class RecordSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    RecordSetModel(RecordSet *set, std::vector<GridColumn> columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    // A record set read a page at a time gives the view its next page when
    // the view scrolls to the end.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    RecordSet *recordSet() const { return set_; }
    const GridColumn &gridColumn(int i) const { return columns_[static_cast<size_t>(i)]; }
    int gridColumnIndex(const QString &column) const;
    // True while an edit from the grid is going into the record set: what
    // follows from it then (a refusal shown, rows added or removed) must wait
    // until the editor is done, or the view loses the editor it is handling.
    bool isCommitting() const { return committing_; }

private:
    QPointer<RecordSet> set_;
    bool committing_ = false;
    std::vector<GridColumn> columns_;
};

}  // namespace orbel
