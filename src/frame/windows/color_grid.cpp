/*
 * Implements ColorGrid, a QTableView whose GridDelegate paints each row from its visual position,
 * the current row and the focused cell. Editing starts by double click, by key or by a delayed
 * single click on the current cell; press, release, timer and key events share clickEdit_,
 * clickEditAt_ and pressedOnCurrent_. Enter, in the grid or in an editor, goes through enterKey.
 * The title menu records menuColumn_ in popupMenu, and the sort and search slots read it.
 * shownRows and shownColumns list logical indices in screen order, and searching, exporting and
 * row movement all work from them. Exports are written to the temp folder under a BusyGrid and
 * then opened through the widget's Dialogs.
 */
#include "color_grid.h"

#include "dialogs.h"
#include "messages.h"
#include "platform/grid_export.h"
#include "frame/grid_colours.h"
#include "frame/windows/form_widgets.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace orbel {


namespace {

QColor toColor(Rgb c) { return QColor(c.r, c.g, c.b); }

// Builds style-sheet colour text, e.g. {166, 202, 240} becomes "rgb(166,202,240)".
QString rgbCss(Rgb c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b); }

// Paints the stripes, the current row and the silver cell lines; Enter in an
// editor keeps the typed value and walks on like Enter outside it.
class GridDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the grid, so the grid deletes it and grid_ stays valid for the
    // delegate's whole life.
    explicit GridDelegate(ColorGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QModelIndex current = grid_->currentIndex();
        // Current is compared by row only, so every cell of the current record gets the current
        // colours, not just the focused cell.
        const bool isCurrent = current.isValid() && current.row() == index.row();
        const bool focusedCell = grid_->isEditable() && current == index;
        // The stripe number is the visual position plus one: a row moved to the top of the
        // vertical header is numbered 1 whatever its model row.
        const RowColours c =
            gridRowColours(grid_->verticalHeader()->visualIndex(index.row()) + 1, isCurrent, focusedCell);
        const QColor background = toColor(c.background);
        const QColor text = toColor(c.text);

        // The background is filled first so the computed colour shows even where the style draws
        // no background of its own.
        p->fillRect(opt.rect, background);
        // Clearing Selected and HasFocus stops the style painting its own highlight over the
        // computed colours.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        opt.backgroundBrush = background;
        opt.palette.setColor(QPalette::Text, text);
        opt.palette.setColor(QPalette::WindowText, text);
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);

        // Only the bottom and right edges are drawn, because the grid lines are turned off; each
        // cell's right and bottom lines together form the silver grid. save/restore keeps the pen
        // from leaking into later painting.
        p->save();
        p->setPen(toColor(kGridSilver));
        p->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
        p->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
        p->restore();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The cell's text limit, counted in characters.
        if (auto *line = qobject_cast<QLineEdit *>(editor)) limitLength(line, index.data(TextLimitRole).toInt());
        return editor;
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (isPlainEnter(e)) {
            if (auto *editor = qobject_cast<QWidget *>(o)) {
                // What the committed value sets off may reset the model and
                // take the editor with it; then there is nothing left to close.
                const QPointer<QWidget> alive(editor);
                emit commitData(editor);
                if (alive) emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                // After committing, Enter walks on exactly as it does outside an editor; returning
                // true keeps the key from reaching the editor.
                grid_->enterKey();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(o, e);
    }

private:
    ColorGrid *grid_;
};

// The wait cursor and a frozen grid while the rows are written out.
class BusyGrid {
public:
    // Override cursors stack, so each BusyGrid sets one and its destructor restores exactly one.
    // Updates come back on when the enclosing scope ends.
    explicit BusyGrid(QWidget *grid) : grid_(grid)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        grid_->setUpdatesEnabled(false);
    }
    ~BusyGrid()
    {
        grid_->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    BusyGrid(const BusyGrid &) = delete;
    BusyGrid &operator=(const BusyGrid &) = delete;

private:
    QWidget *grid_;
};

// Opens a written file with the program the desktop has for it; false when
// there is none.
bool openFile(QWidget *grid, const QString &path) { return dialogsOf(grid).ask(grid, DesktopOpen{path, false}); }

}  // namespace

ColorGrid::ColorGrid(QWidget *parent) : QTableView(parent), clickEdit_(new QTimer(this))
{
    clickEdit_->setSingleShot(true);
    connect(clickEdit_, &QTimer::timeout, this, [this] {
        // The timer rechecks everything when it fires: the grid is still editable, the clicked
        // cell is still current, and no editor was opened meanwhile by a typed key. clickEditAt_
        // is persistent, so a model reset makes it invalid and no edit starts.
        if (editable_ && clickEditAt_.isValid() && clickEditAt_ == currentIndex() && state() != EditingState)
            edit(currentIndex());
    });
    // Single cells and no column or row selection: a click on a title then
    // leaves the current record where it is.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // The grid starts read-only; setEditable switches the edit triggers on.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setItemDelegate(new GridDelegate(this));
    // Rows are the font's height plus 6 pixels, e.g. a 16-pixel font gives 22-pixel rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // %1 (grey) fills the table and header backgrounds; %2 (green) fills the column titles and the
    // corner button.
    setStyleSheet(QStringLiteral("QTableView, QHeaderView { background-color: %1; }"
                                 "QHeaderView::section { background-color: %2; color: black; border: none;"
                                 " border-right: 1px solid gray; border-bottom: 1px solid gray; padding: 2px 4px; }"
                                 "QTableCornerButton::section { background-color: %2; border: none; }")
                      .arg(rgbCss(kGridGrey), rgbCss(kGridMoneyGreen)));

    menu_ = new QMenu(this);
    sortAsc_ = menu_->addAction(QStringLiteral("&升序"), this, &ColorGrid::sortAscending);
    sortDesc_ = menu_->addAction(QStringLiteral("&降序"), this, &ColorGrid::sortDescending);
    search_ = menu_->addAction(QStringLiteral("&起始搜尋"), this, &ColorGrid::startSearch);
    exportCsv_ = menu_->addAction(QStringLiteral("&匯出資料"), this, &ColorGrid::exportCsv);
    exportXlsx_ = menu_->addAction(QStringLiteral("匯出&EXCEL"), this, &ColorGrid::exportXlsx);
    // The sort actions exist but stay hidden; a window can show them through sortAscendingAction
    // and sortDescendingAction, and their slots work either way.
    sortAsc_->setVisible(false);
    sortDesc_->setVisible(false);

    QHeaderView *titles = horizontalHeader();
    // A left click on a title opens the menu at the cursor and makes that title's column the menu
    // column.
    connect(titles, &QHeaderView::sectionClicked, this, [this](int section) { popupMenu(section, QCursor::pos()); });
    titles->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(titles, &QWidget::customContextMenuRequested, this, [this, titles](const QPoint &pos) {
        // Past the last title logicalIndexAt gives -1, and popupMenu then falls back to the
        // current cell's column.
        popupMenu(titles->logicalIndexAt(pos), titles->mapToGlobal(pos));
    });
}

void ColorGrid::setEditable(bool editable)
{
    editable_ = editable;
    // The click on a selected cell is answered here (mouseReleaseEvent), not
    // by the view's own delayed edit, which a key typed meanwhile would race.
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    // A pending single-click edit is dropped as soon as the grid turns read-only.
    if (!editable) clickEdit_->stop();
    // Repainted because the delegate colours the focused cell only while the grid is editable.
    viewport()->update();
}

QString ColorGrid::tempFolder() const { return tempFolder_.isEmpty() ? QDir::tempPath() : tempFolder_; }

QString ColorGrid::csvPath() const { return QDir(tempFolder()).filePath(QStringLiteral("outfile.csv")); }

QString ColorGrid::xlsxPath() const { return QDir(tempFolder()).filePath(QStringLiteral("outfile.xlsx")); }

void ColorGrid::popupMenu(int column, const QPoint &globalPos)
{
    // With no title under the click and no current cell this stays -1, and then sortAscending and
    // sortDescending do nothing.
    menuColumn_ = column >= 0 ? column : currentIndex().column();
    menu_->popup(globalPos);
}

void ColorGrid::fetchBeyond(int row) const
{
    QAbstractItemModel *m = model();
    while (m && row >= m->rowCount(rootIndex()) - 1 && m->canFetchMore(rootIndex())) m->fetchMore(rootIndex());
}

// Returns logical row numbers in the order the vertical header shows them, leaving out hidden
// rows.
QList<int> ColorGrid::shownRows(bool everyRow) const
{
    QList<int> rows;
    QAbstractItemModel *m = model();
    if (!m) return rows;
    // Models that fetch in batches give all their rows to searches and
    // exports; moving from row to row reads only the next batch.
    if (everyRow)
        while (m->canFetchMore(rootIndex())) m->fetchMore(rootIndex());
    const QHeaderView *h = verticalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!isRowHidden(logical)) rows << logical;
    }
    return rows;
}

QList<int> ColorGrid::shownColumns() const
{
    QList<int> cols;
    if (!model()) return cols;
    const QHeaderView *h = horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!isColumnHidden(logical)) cols << logical;
    }
    return cols;
}

QStringList ColorGrid::visibleCaptions() const
{
    QStringList out;
    for (int c : shownColumns()) out << model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

QList<QStringList> ColorGrid::visibleRows() const
{
    QList<QStringList> out;
    const QList<int> cols = shownColumns();
    for (int r : shownRows()) {
        QStringList line;
        // The display text is exported, so the file holds what the grid shows rather than the raw
        // values.
        for (int c : cols) line << model()->index(r, c, rootIndex()).data(Qt::DisplayRole).toString();
        out << line;
    }
    return out;
}

QList<bool> ColorGrid::textColumns() const
{
    QList<bool> out;
    const QList<int> rows = shownRows();
    for (int c : shownColumns()) {
        bool text = true;
        if (!rows.isEmpty()) {
            // Each column's kind comes from the first shown row's alignment alone; with no rows
            // every column counts as text.
            const QVariant a = model()->index(rows.first(), c, rootIndex()).data(Qt::TextAlignmentRole);
            text = !(Qt::Alignment(a.toInt()) & Qt::AlignRight);
        }
        out << text;
    }
    return out;
}

void ColorGrid::sortAscending()
{
    if (menuColumn_ >= 0) sortByColumn(menuColumn_, Qt::AscendingOrder);
}

void ColorGrid::sortDescending()
{
    if (menuColumn_ >= 0) sortByColumn(menuColumn_, Qt::DescendingOrder);
}

void ColorGrid::startSearch()
{
    // The column to search falls back from the menu column to the current cell's column, and then
    // to the first shown column.
    int column = menuColumn_ >= 0 ? menuColumn_ : currentIndex().column();
    if (column < 0) {
        const QList<int> cols = shownColumns();
        if (cols.isEmpty()) return;
        column = cols.first();
    }
    const std::optional<QString> text =
        dialogsOf(this).ask(this, TextQuestion{QStringLiteral("搜尋"), QStringLiteral("輸入起始字串"), {}, false});
    // A cancelled prompt gives no text, and nothing is searched.
    if (text) searchPrefix(column, *text);
}

bool ColorGrid::searchPrefix(int column, const QString &prefix)
{
    // Out-of-range columns, including -1, are refused before any model index is built.
    if (!model() || column < 0 || column >= model()->columnCount(rootIndex())) return false;
    const QList<int> rows = shownRows();
    QStringList values;
    for (int r : rows) values << model()->index(r, column, rootIndex()).data(Qt::DisplayRole).toString();
    // The hit is a position in the shown order, mapped back to a model row through rows[hit]; a
    // negative hit means no match.
    const int hit = prefixSearch(values, prefix);
    if (hit < 0) return false;
    const QModelIndex target = model()->index(rows[hit], column, rootIndex());
    setCurrentIndex(target);
    scrollTo(target);
    return true;
}

bool ColorGrid::prepareTempFolder(QString *error) const
{
    const QString folder = tempFolder();
    // mkpath also succeeds when the folder already exists. On failure, error must point to a
    // QString, which receives the message.
    if (QDir().mkpath(folder)) return true;
    *error = QStringLiteral("無法建立暫存資料夾 %1").arg(folder);
    return false;
}

void ColorGrid::exportCsv()
{
    if (!model()) return;
    const QString path = csvPath();
    QString error;
    {
        // The busy scope closes before any message, so the cursor is restored and the grid
        // repaints before a message box appears.
        BusyGrid busy(this);
        // The writer's result is an error text; an empty text is taken as success.
        if (prepareTempFolder(&error)) error = writeCsvFile(path, visibleCaptions(), visibleRows());
    }
    if (!error.isEmpty()) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), error);
        return;
    }
    // For CSV, a failure to open the written file is not reported; the workbook export below does
    // warn.
    openFile(this, path);
}

void ColorGrid::exportXlsx()
{
    if (!model()) return;
    const QString path = xlsxPath();
    QString error;
    {
        BusyGrid busy(this);
        // textColumns tells the workbook writer which columns to treat as text.
        if (prepareTempFolder(&error)) error = writeXlsxFile(path, visibleCaptions(), visibleRows(), textColumns());
    }
    if (!error.isEmpty()) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), error);
        return;
    }
    showMessage(this, MessageKind::Information, QStringLiteral("資料輸出發送"), QStringLiteral("轉檔完成!"));
    if (!openFile(this, path))
        showMessage(this, MessageKind::Warning, QStringLiteral("使用Microsoft Excel"),
                    QStringLiteral("您沒有安裝Microsoft   Excel"));
}

void ColorGrid::enterKey()
{
    // The window's handler gets the first say; when it returns true, the grid does not move.
    if (enterHandler_ && enterHandler_(currentIndex())) return;
    moveToNextCell();
}

void ColorGrid::moveToNextCell()
{
    // Batched models fetch first, so that the next row exists before it is looked up.
    if (currentIndex().isValid()) fetchBeyond(currentIndex().row() + 1);
    const QList<int> rows = shownRows(false);
    const QList<int> cols = shownColumns();
    if (rows.isEmpty() || cols.isEmpty()) return;
    const QModelIndex current = currentIndex();
    // Positions are indices into the shown lists; a current cell in a hidden row or column gives
    // -1.
    qsizetype r = current.isValid() ? rows.indexOf(current.row()) : -1;
    qsizetype c = current.isValid() ? cols.indexOf(current.column()) : -1;
    // Example with three shown columns: at shown column 2 of shown row 0, the next cell is column
    // 0 of row 1; at the last column of the last row, nothing moves.
    if (r < 0) {
        r = 0;
        c = 0;
    } else if (c < 0) {
        c = 0;
    } else if (c + 1 < cols.size()) {
        ++c;
    } else if (r + 1 < rows.size()) {
        ++r;
        c = 0;
    } else {
        return;  // the last cell: Enter stays in the grid
    }
    const QModelIndex target = model()->index(rows[r], cols[c], rootIndex());
    setCurrentIndex(target);
    scrollTo(target);
}

void ColorGrid::stepRow(int delta)
{
    // Only forward steps fetch more rows; stepping back needs no new batch.
    if (currentIndex().isValid() && delta > 0) fetchBeyond(currentIndex().row() + delta);
    const QList<int> rows = shownRows(false);
    const QList<int> cols = shownColumns();
    if (rows.isEmpty() || cols.isEmpty()) return;
    const QModelIndex current = currentIndex();
    const qsizetype at = current.isValid() ? rows.indexOf(current.row()) : -1;
    // The step is clamped to the shown rows, e.g. at position 8 of 10, a step of +3 lands on 9,
    // and at 2 a step of -5 lands on 0; with no current cell it goes to the first row.
    const qsizetype to = at < 0 ? 0 : std::clamp<qsizetype>(at + delta, 0, rows.size() - 1);
    const int column = current.isValid() ? current.column() : cols.first();
    const QModelIndex target = model()->index(rows[to], column, rootIndex());
    setCurrentIndex(target);
    scrollTo(target);
}

void ColorGrid::mousePressEvent(QMouseEvent *e)
{
    const QModelIndex at = indexAt(e->position().toPoint());
    // Recorded before the base handler runs, because the base press makes the clicked cell current
    // and every click would then look like a click on the current cell.
    pressedOnCurrent_ = at.isValid() && at == currentIndex() && selectionModel() && selectionModel()->isSelected(at);
    QTableView::mousePressEvent(e);
}

void ColorGrid::mouseReleaseEvent(QMouseEvent *e)
{
    QTableView::mouseReleaseEvent(e);
    const QModelIndex at = indexAt(e->position().toPoint());
    if (editable_ && pressedOnCurrent_ && e->button() == Qt::LeftButton && at.isValid() && at == currentIndex() &&
        state() != EditingState) {
        clickEditAt_ = at;
        // Waiting one double-click interval lets a second click arrive first and cancel this edit
        // in mouseDoubleClickEvent.
        clickEdit_->start(QApplication::doubleClickInterval());
    }
    pressedOnCurrent_ = false;
}

void ColorGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A double click cancels the pending single-click edit; the DoubleClicked trigger then opens
    // the editor.
    clickEdit_->stop();
    QTableView::mouseDoubleClickEvent(e);
}

void ColorGrid::keyPressEvent(QKeyEvent *e)
{
    // Any key cancels the pending click edit; with AnyKeyPressed on, the key itself opens the
    // editor at once.
    clickEdit_->stop();
    if (isPlainEnter(e)) {
        enterKey();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void ColorGrid::wheelEvent(QWheelEvent *e)
{
    const int dy = e->angleDelta().y();
    if (dy == 0) {
        QTableView::wheelEvent(e);  // sideways wheels still scroll the columns
        return;
    }
    // Partial wheel deltas add up. With 120 per step, three events of 40 make one step and leave
    // 0; one event of -120 gives -1 step, which becomes stepRow(+1). Integer division truncates
    // toward zero, so a remainder keeps its sign.
    wheelRest_ += dy;
    const int steps = wheelRest_ / QWheelEvent::DefaultDeltasPerStep;
    wheelRest_ -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0) stepRow(-steps);  // wheel up (positive) goes to earlier rows
    // Accepted so the wheel never scrolls a parent widget.
    e->accept();
}

void ColorGrid::contextMenuEvent(QContextMenuEvent *e)
{
    // Right-clicking outside any column gives -1, and the menu then uses the current cell's
    // column.
    popupMenu(columnAt(e->pos().x()), e->globalPos());
    e->accept();
}

void ColorGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // The whole row changes colour, not only the cell.
    viewport()->update();
}

}  // namespace orbel
