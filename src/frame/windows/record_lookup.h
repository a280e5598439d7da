#pragma once
// The common piece of the lookups over database rows: the rows with their
// marks and title sorting, a lookup that picks a row, one that marks rows,
// and the date range some of them search within. The document, product and
// partner lookups are built on it.

#include "frame/title_sort.h"
#include "frame/windows/lookup_dialog.h"
#include "platform/sql_text.h"

#include <QAbstractTableModel>
#include <QSqlRecord>

#include <functional>
#include <optional>
#include <vector>

class QAbstractItemView;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orbel {

struct Session;

// A column of a lookup grid. A number column shows its value by the mask
// (empty mask: the shortest form), right-aligned; NULL shows empty.
struct LookupColumn {
    LookupColumn(QString column_, QString caption_, int width_ = 90, bool number_ = false, QString mask_ = {})
        : column(std::move(column_)), caption(std::move(caption_)), width(width_), number(number_), mask(std::move(mask_))
    {
    }
    QString column, caption;
    int width = 90;
    bool number = false;
    QString mask;
};

// The rows of a lookup: database records, each with a mark, in the order a
// title click chose.
class LookupRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int MarkedRole = Qt::UserRole + 1;

    // startDescending: a column clicked first sorts descending (the partner lookups).
    LookupRowsModel(std::vector<LookupColumn> columns, QObject *parent = nullptr, bool startDescending = false);

    void setRecords(std::vector<QSqlRecord> records);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    const LookupColumn &lookupColumn(int i) const { return columns_[size_t(i)]; }
    const QSqlRecord &record(int row) const { return rows_[size_t(row)].record; }
    bool marked(int row) const;
    void setMarked(int row, bool on);
    void markAll();
    // The marked records in the order shown.
    std::vector<QSqlRecord> markedRecords() const;

    // Sorts as a click on the column's title does (ascending, then flipping).
    void clickTitle(int column);

private:
    struct Row {
        QSqlRecord record;
        bool marked = false;
    };
    void arrange();

    std::vector<LookupColumn> columns_;
    std::vector<Row> rows_;
    TitleSort sort_;
};

// The grid draws marked rows (LookupRowsModel::MarkedRole) in inverse colours.
void showMarks(QAbstractItemView *grid);

// A lookup over database rows: the grid shows the records of the last query;
// a double click or Enter on a row picks it.
class RecordLookup : public LookupDialog {
    Q_OBJECT
public:
    RecordLookup(const Db &db, const Session &session, std::vector<LookupColumn> columns, QWidget *parent = nullptr);

    int rowCount() const;
    QSqlRecord record(int row) const;  // in the order shown
    // The row picked; nullopt until one is, and when left by "離開".
    std::optional<QSqlRecord> chosenRecord() const;
    QString titleText(int column) const;
    LookupRowsModel *rows() const { return model_; }

    // Clicks on the titles sort the rows instead of opening the grid's menu.
    void clickTitle(int column);

protected:
    // Runs the query and shows its rows; a database failure is shown and
    // leaves the list empty. False on failure.
    bool showRows(const SqlText &q);
    void showNothing();
    void sortByTitles();
    // The row of the search box and buttons, to add fields to.
    QBoxLayout *topRow() const;
    // Enter in the search box runs what f does instead of moving on.
    void onSearchEnter(std::function<void()> f);
    bool eventFilter(QObject *o, QEvent *e) override;

    Db db_;
    QString comp_;

private:
    LookupRowsModel *model_;
    std::function<void()> searchEnter_;
};

// A lookup whose rows are marked by clicks (or Enter) instead of picked;
// "選取後離開" hands back the marked rows.
class MarkingLookup : public RecordLookup {
    Q_OBJECT
public:
    MarkingLookup(const Db &db, const Session &session, std::vector<LookupColumn> columns, QWidget *parent = nullptr);

    void toggleRow(int row);
    bool isMarked(int row) const;
    // The marked rows in the order shown; empty unless left by "選取後離開".
    std::vector<QSqlRecord> chosenRecords() const;
    QPushButton *takeButton() const { return take_; }
    // "已選 n 筆"; empty while nothing is marked.
    QLabel *markCountLabel() const { return markCount_; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QPushButton *take_;
    QLabel *markCount_;
    bool taken_ = false;
};

// A date range "單據日期" with calendar buttons "日曆", put in front of the
// search box.
class DateRangeFields {
public:
    void build(QWidget *parent, QBoxLayout *row, const QString &caption);
    QLineEdit *from = nullptr;
    QLineEdit *to = nullptr;
    QPushButton *fromCalendar = nullptr;
    QPushButton *toCalendar = nullptr;
    // The bound typed, as 'yyyy/mm/dd' when it reads as a date.
    static QString bound(const QLineEdit *edit);
};

}  // namespace orbel
