#pragma once
// The grid of every task window: striped rows, the current record in blue, a
// title menu to search and to hand the rows to a spreadsheet program, the
// mouse wheel stepping through records and Enter walking the cells.

#include <QPersistentModelIndex>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <optional>

class QAction;
class QMenu;

namespace orbel {

class ColorGrid : public QTableView {
    Q_OBJECT
public:
    explicit ColorGrid(QWidget *parent = nullptr);

    // Read-only unless the window makes it editable.
    void setEditable(bool editable);
    bool isEditable() const { return editable_; }

    // Where the exports are written (the session's temporary folder); made
    // when missing. Empty: the system's temporary folder.
    void setTempFolder(const QString &folder) { tempFolder_ = folder; }
    QString tempFolder() const;
    QString csvPath() const;   // <temp>/outfile.csv
    QString xlsxPath() const;  // <temp>/outfile.xlsx

    QMenu *titleMenu() const { return menu_; }
    QAction *sortAscendingAction() const { return sortAsc_; }
    QAction *sortDescendingAction() const { return sortDesc_; }
    QAction *searchAction() const { return search_; }
    QAction *exportCsvAction() const { return exportCsv_; }
    QAction *exportXlsxAction() const { return exportXlsx_; }
    // The column the menu works on: the title clicked, or the column under a
    // right click.
    int menuColumn() const { return menuColumn_; }
    void setMenuColumn(int column) { menuColumn_ = column; }
    void popupMenu(int column, const QPoint &globalPos);

    // The visible columns' captions and the displayed texts of every shown
    // row, in the order the grid shows them.
    QStringList visibleCaptions() const;
    QList<QStringList> visibleRows() const;
    // Columns not right-aligned count as text in a workbook.
    QList<bool> textColumns() const;

    // Enter's handler: true when it moved on itself, false for the next cell.
    void setEnterHandler(std::function<bool(const QModelIndex &from)> handler) { enterHandler_ = std::move(handler); }

public slots:
    void sortAscending();
    void sortDescending();
    // Asks for a text and moves to the first row whose text in the menu's
    // column starts with it; no such row: the position stays.
    void startSearch();
    // Moves to the first row whose text in the column starts with prefix;
    // false (position kept) when none does.
    bool searchPrefix(int column, const QString &prefix);
    void exportCsv();
    void exportXlsx();
    // The next cell, as Tab: the next column, or the first column of the next
    // row; the last cell stays where it is.
    void moveToNextCell();
    // What Enter does: the window's handler first, else the next cell.
    void enterKey();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    // everyRow: a model that fetches in batches reads all of them first.
    QList<int> shownRows(bool everyRow = true) const;
    // Reads batches until the model has a row after row (or has no more).
    void fetchBeyond(int row) const;
    QList<int> shownColumns() const;
    void stepRow(int delta);
    bool prepareTempFolder(QString *error) const;

    bool editable_ = false;
    // A click on the current cell edits it once no second click follows; a
    // key typed meanwhile (a scanner right after the click) edits it at once
    // and the click's edit is dropped, so nothing typed is lost.
    QTimer *clickEdit_;
    QPersistentModelIndex clickEditAt_;
    bool pressedOnCurrent_ = false;
    QString tempFolder_;
    QMenu *menu_;
    QAction *sortAsc_, *sortDesc_, *search_, *exportCsv_, *exportXlsx_;
    int menuColumn_ = -1;
    int wheelRest_ = 0;  // part of a wheel step from fine-grained wheels
    std::function<bool(const QModelIndex &)> enterHandler_;
};

}  // namespace orbel
