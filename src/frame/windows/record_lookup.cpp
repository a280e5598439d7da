/*
 * Implements the lookups over database rows. LookupRowsModel holds a query's records with a mark
 * per row and reorders them by TitleSort when a title is clicked. MarkDelegate draws marked rows
 * inverted and hands every other cell to the grid's previous delegate. RecordLookup puts a
 * LookupRowsModel into LookupDialog's grid, fills it through showRows, and can take over Enter in
 * the search box. MarkingLookup turns clicks and Enter in the grid into mark toggles, keeps a
 * count label, and returns the marked records only after "選取後離開". DateRangeFields puts a from/to
 * pair with calendar buttons at the front of a layout row.
 */
#include "frame/windows/record_lookup.h"

#include "frame/session.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"
#include "platform/dates.h"
#include "platform/numbers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <algorithm>

namespace orbel {

namespace {

// Marked rows in inverse colours; every other cell as the grid draws it.
class MarkDelegate : public QStyledItemDelegate {
public:
    // base_ is the delegate the grid had before showMarks; it still draws every unmarked cell.
    MarkDelegate(QAbstractItemDelegate *base, QObject *parent) : QStyledItemDelegate(parent), base_(base) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!index.data(LookupRowsModel::MarkedRole).toBool()) {
            base_->paint(p, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        p->fillRect(opt.rect, Qt::black);
        // Without the selected and focus states, the style draws no selection over the black fill,
        // so a marked row looks the same whether or not it is current.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        opt.backgroundBrush = QBrush(Qt::black);
        opt.palette.setColor(QPalette::Text, Qt::white);
        // Falls back to the application style when the option carries no widget.
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
    }

private:
    QAbstractItemDelegate *base_;
};

QString cellText(const QSqlRecord &r, const LookupColumn &c)
{
    const QVariant v = r.value(c.column);
    if (!c.number) return v.toString();
    if (v.isNull() || v.toString().isEmpty()) return {};
    return formatByMask(v.toDouble(), c.mask);
}

}  // namespace

// The new delegate wraps the current one and has the grid as its parent.
void showMarks(QAbstractItemView *grid) { grid->setItemDelegate(new MarkDelegate(grid->itemDelegate(), grid)); }

// ---- rows

LookupRowsModel::LookupRowsModel(std::vector<LookupColumn> columns, QObject *parent, bool startDescending)
    : QAbstractTableModel(parent), columns_(std::move(columns)), sort_(startDescending)
{
}

// New records arrive with every mark cleared and are rearranged by the current sort, so a new
// query keeps the order chosen by a title click.
void LookupRowsModel::setRecords(std::vector<QSqlRecord> records)
{
    beginResetModel();
    rows_.clear();
    rows_.reserve(records.size());
    for (QSqlRecord &r : records) rows_.push_back({std::move(r), false});
    arrange();
    endResetModel();
}

int LookupRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int LookupRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant LookupRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row &r = rows_[size_t(index.row())];
    const LookupColumn &c = columns_[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return cellText(r.record, c);
    case Qt::TextAlignmentRole:
        return int((c.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case MarkedRole:
        return r.marked;
    default:
        return {};
    }
}

QVariant LookupRowsModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return sort_.caption(section, columns_[size_t(section)].caption);
    // Vertical titles number the rows from 1.
    if (o == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return {};
}

bool LookupRowsModel::marked(int row) const { return row >= 0 && row < rowCount() && rows_[size_t(row)].marked; }

void LookupRowsModel::setMarked(int row, bool on)
{
    if (row < 0 || row >= rowCount()) return;
    rows_[size_t(row)].marked = on;
    // The whole row is reported so the delegate repaints every cell in inverse colours.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void LookupRowsModel::markAll()
{
    // The return avoids index(-1, …) on an empty list.
    if (rows_.empty()) return;
    for (Row &r : rows_) r.marked = true;
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

std::vector<QSqlRecord> LookupRowsModel::markedRecords() const
{
    std::vector<QSqlRecord> out;
    for (const Row &r : rows_)
        if (r.marked) out.push_back(r.record);
    return out;
}

void LookupRowsModel::clickTitle(int column)
{
    if (column < 0 || column >= columnCount()) return;
    beginResetModel();
    sort_.click(column);
    arrange();
    endResetModel();
    // The titles change too because sort_.caption decorates the sorted column's caption; a reset
    // alone does not refresh the header text.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void LookupRowsModel::arrange()
{
    const int c = sort_.column();
    // Until a title is clicked, rows stay in query order.
    if (c < 0) return;
    const LookupColumn &col = columns_[size_t(c)];
    const bool desc = sort_.descending();
    // stable_sort keeps the query order among equal keys: two rows with the same amount stay as
    // the database returned them.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row &a, const Row &b) {
        if (col.number) {
            // A NULL number reads as 0 and sorts among the zeros.
            const double x = a.record.value(col.column).toDouble(), y = b.record.value(col.column).toDouble();
            return desc ? x > y : x < y;
        }
        // Code-point order, as the databases sort text.
        const int cmp = text(a.record, col.column).compare(text(b.record, col.column));
        return desc ? cmp > 0 : cmp < 0;
    });
}

// ---- the common lookup

RecordLookup::RecordLookup(const Db &db, const Session &session, std::vector<LookupColumn> columns, QWidget *parent)
    : LookupDialog(parent), db_(db), comp_(session.comp), model_(new LookupRowsModel(columns, this))
{
    setModel(model_);
    grid()->setTempFolder(session.folders.tempFolder);
    for (int i = 0; i < int(columns.size()); ++i) grid()->setColumnWidth(i, columns[size_t(i)].width);
    // The spare width goes to the last column, unless that is a number: a
    // number far from its row is hard to read, so the widest text column takes it.
    QHeaderView *titles = grid()->horizontalHeader();
    const int last = int(columns.size()) - 1;
    int stretch = last;
    // With columns code (text, 80), name (text, 200) and price (number, 90), the last column is a
    // number, so name (index 1) stretches. With no text column before it, the last column
    // stretches anyway. On equal widths the first one wins, because the comparison is strict.
    if (last >= 0 && columns.back().number) {
        int widest = -1;
        for (int i = 0; i < last; ++i)
            if (!columns[size_t(i)].number && (widest < 0 || columns[size_t(i)].width > columns[size_t(widest)].width))
                widest = i;
        if (widest >= 0) stretch = widest;
    }
    if (stretch == last) {
        titles->setStretchLastSection(true);
    } else {
        titles->setStretchLastSection(false);
        titles->setSectionResizeMode(stretch, QHeaderView::Stretch);
    }
    // Ahead of the base's Enter handling, which only moves on.
    searchEdit()->installEventFilter(this);
}

int RecordLookup::rowCount() const { return model_->rowCount(); }

QSqlRecord RecordLookup::record(int row) const { return model_->record(row); }

std::optional<QSqlRecord> RecordLookup::chosenRecord() const
{
    // A chosen row beyond the current rows, as after a new query, gives nullopt.
    if (const std::optional<int> row = chosenRow(); row && *row < rowCount()) return record(*row);
    return std::nullopt;
}

QString RecordLookup::titleText(int column) const
{
    return model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void RecordLookup::clickTitle(int column) { model_->clickTitle(column); }

bool RecordLookup::showRows(const SqlText &q)
{
    try {
        model_->setRecords(runQuery(db_, q));
        return true;
    } catch (const DbError &e) {
        // Clearing drops the previous query's rows so they are not shown as this query's result.
        model_->setRecords({});
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return false;
    }
}

void RecordLookup::showNothing() { model_->setRecords({}); }

void RecordLookup::sortByTitles()
{
    QHeaderView *titles = grid()->horizontalHeader();
    // Removes the grid's own handling of title clicks before title clicks are routed to sorting.
    disconnect(titles, &QHeaderView::sectionClicked, grid(), nullptr);
    connect(titles, &QHeaderView::sectionClicked, this, &RecordLookup::clickTitle);
    titles->setSectionsClickable(true);
}

// Takes the dialog layout's first item as the top row; qobject_cast gives nullptr if that item is
// not a box layout.
QBoxLayout *RecordLookup::topRow() const { return qobject_cast<QBoxLayout *>(layout()->itemAt(0)->layout()); }

void RecordLookup::onSearchEnter(std::function<void()> f) { searchEnter_ = std::move(f); }

bool RecordLookup::eventFilter(QObject *o, QEvent *e)
{
    // Only while onSearchEnter has a function; otherwise Enter takes the base's handling.
    if (o == searchEdit() && searchEnter_ && isPlainEnter(e)) {
        searchEnter_();
        return true;
    }
    return LookupDialog::eventFilter(o, e);
}

// ---- marking

MarkingLookup::MarkingLookup(const Db &db, const Session &session, std::vector<LookupColumn> columns, QWidget *parent)
    : RecordLookup(db, session, std::move(columns), parent)
{
    ColorGrid *g = grid();
    take_ = fieldButton(QStringLiteral("選取後離開"), this);
    markCount_ = new QLabel(this);
    markCount_->setObjectName(QStringLiteral("markCount"));
    topRow()->insertWidget(topRow()->indexOf(leaveButton()), take_);
    // The label goes in front of take_, which goes in front of "離開": count, "選取後離開", "離開".
    topRow()->insertWidget(topRow()->indexOf(take_), markCount_);
    const auto count = [this] {
        int n = 0;
        // Recounts over all rows on each change or reset; zero marks show no text.
        for (int r = 0; r < rowCount(); ++r) n += rows()->marked(r) ? 1 : 0;
        markCount_->setText(n ? QStringLiteral("已選 %1 筆").arg(n) : QString());
    };
    connect(rows(), &QAbstractItemModel::dataChanged, this, count);
    connect(rows(), &QAbstractItemModel::modelReset, this, count);
    g->setToolTip(QStringLiteral("按一下選取或取消"));
    showMarks(g);
    // Clicks mark rows; a double click is two of them, not a pick.
    disconnect(g, &QAbstractItemView::doubleClicked, this, &LookupDialog::chooseIndex);
    connect(g, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (i.isValid()) toggleRow(i.row());
    });
    connect(take_, &QPushButton::clicked, this, [this] {
        // taken_ separates leaving through "選取後離開" from any other close, so chosenRecords stays
        // empty otherwise.
        taken_ = true;
        accept();
    });
}

void MarkingLookup::toggleRow(int row) { rows()->setMarked(row, !rows()->marked(row)); }

bool MarkingLookup::isMarked(int row) const { return rows()->marked(row); }

std::vector<QSqlRecord> MarkingLookup::chosenRecords() const
{
    if (!taken_) return {};
    return rows()->markedRecords();
}

bool MarkingLookup::eventFilter(QObject *o, QEvent *e)
{
    // Enter in the grid marks the row, as a click does.
    if (o == grid() && isPlainEnter(e)) {
        // With no current index the row is -1; marked(-1) is false and setMarked ignores the row,
        // so nothing changes.
        toggleRow(grid()->currentIndex().row());
        return true;
    }
    return RecordLookup::eventFilter(o, e);
}

// ---- date range

void DateRangeFields::build(QWidget *parent, QBoxLayout *row, const QString &caption)
{
    from = new QLineEdit(parent);
    to = new QLineEdit(parent);
    from->setObjectName(QStringLiteral("fromDate"));
    to->setObjectName(QStringLiteral("toDate"));
    for (QLineEdit *e : {from, to}) {
        e->setMaximumWidth(100);
        e->setPlaceholderText(QStringLiteral("yyyy/mm/dd"));
    }
    fromCalendar = fieldButton(QStringLiteral("日曆"), parent);
    toCalendar = fieldButton(QStringLiteral("日曆"), parent);
    for (QPushButton *b : {fromCalendar, toCalendar}) b->setFixedWidth(48);
    int at = 0;
    // Inserting from index 0 puts the range in front of whatever the row already holds, with
    // spacing after it.
    for (QWidget *w : std::initializer_list<QWidget *>{new QLabel(caption, parent), from, fromCalendar,
                                                       new QLabel(QStringLiteral("~"), parent), to, toCalendar})
        row->insertWidget(at++, w);
    row->insertSpacing(at, 12);
    for (auto [edit, button] : {std::pair{from, fromCalendar}, std::pair{to, toCalendar}}) {
        QLineEdit *target = edit;
        // The edit is the connection's context object, so the connection ends when the edit is
        // destroyed.
        QObject::connect(button, &QPushButton::clicked, target, [target] {
            popupCalendar(target, target->text(), [target](const QString &d) { target->setText(d); });
        });
    }
    const QDate today = QDate::currentDate();
    // Defaults to the first of the current month through today.
    from->setText(dateText(QDate(today.year(), today.month(), 1)));
    to->setText(dateText(today));
}

QString DateRangeFields::bound(const QLineEdit *edit)
{
    const QString typed = edit->text().trimmed();
    const QDate d = parseDate(typed);
    // Text that parses is rewritten by dateText; otherwise the trimmed text is returned as typed,
    // and an empty box gives an empty bound.
    return d.isValid() ? dateText(d) : typed;
}


}  // namespace orbel
