/*
 * Edits the current company's stores in one grid. A RecordSet keyed by comp and store_no feeds a
 * RecordSetModel shown in a ColorGrid, and two connections keep the grid's current row and the
 * record set's current row in step. The toolbar actions insert, delete, post and search arrive
 * through the RecordWindow hooks: posting drops unnamed rows and saves, while deleting runs its
 * checks and writes the deletion on its own. A new row left without a name is removed only after
 * the event loop turns, so the grid can finish its edit first.
 */
#include "store_window.h"

#include "masters/stores.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/toolbar.h"

#include <QApplication>
#include <QHeaderView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel {

StoreWindow::StoreWindow(const WindowContext &ctx, QWidget *parent)
    : RecordWindow(ctx, parent),
      stores_(new RecordSet(QStringLiteral("store"), {QStringLiteral("comp"), QStringLiteral("store_no")}, this))
{
    setTitle(QStringLiteral("門市倉庫設定"));
    // Typing in the grid changes stores: it takes the right to save them.
    const bool mayEdit = rights().canSave;
    // Builds a column from a Latin-1 field name and a UTF-8 caption; every column gets the same
    // editability, mayEdit.
    auto edit = [mayEdit](const char *col, const char *caption) {
        return GridColumn{QString::fromLatin1(col), QString::fromUtf8(caption), mayEdit, QString()};
    };
    model_ = new RecordSetModel(stores_,
                                {edit("store_no", "門市倉庫"), edit("store_user", "聯絡人"), edit("store_tel", "電話"),
                                 edit("store_add", "地址"), edit("store_ip", "倉庫代號")},
                                this);
    grid_ = new ColorGrid(panel());
    grid_->setObjectName(QStringLiteral("storeGrid"));
    grid_->setModel(model_);
    grid_->setEditable(mayEdit);
    grid_->setTempFolder(session().folders.tempFolder);
    // Column 3, the address, takes whatever width is left; the first three columns get fixed pixel
    // widths.
    grid_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    grid_->setColumnWidth(0, 160);
    grid_->setColumnWidth(1, 120);
    grid_->setColumnWidth(2, 140);
    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(10, 6, 10, 10);
    layout->addWidget(grid_);

    bindRecordSets({stores_});
    // Each return to Browse queues a check for unnamed new rows.
    connect(stores_, &RecordSet::stateChanged, this, [this](DataState s) {
        if (s == DataState::Browse) dropUnnamedLater();
    });
    connect(stores_, &RecordSet::currentChanged, this, [this](int row) {
        // The grid is moved only when it is not already on the row, so this handler and the
        // selection handler below do not keep setting each other; a row of -1 leaves the grid
        // where it is.
        if (row >= 0 && grid_->currentIndex().row() != row) grid_->setCurrentIndex(model_->index(row, 0));
        dropUnnamedLater();
    });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (i.isValid()) stores_->setCurrent(i.row());
    });
    // reload fills stores_ before the empty check, so the insert below sees the loaded rows.
    reload();
    // A company without a store starts with a row to fill in.
    if (stores_->isEmpty() && rights().canAdd) onInsert();
}

void StoreWindow::reload(const QString &search)
{
    // A database error is shown and not rethrown; the state is still refreshed so the toolbar
    // matches whatever stores_ now holds.
    try {
        loadStores(*stores_, database(), session().comp, search);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    refreshRecordState();
}

void StoreWindow::adjustToolbar(TaskToolbar *bar)
{
    // This window's own rule: adding goes on while editing, deleting while not inserting.
    RecordWindow::adjustToolbar(bar);
    const DataState s = dataState();
    const int row = stores_->current();
    // Insert stays off while a row is being inserted, so only one new row is open at a time;
    // onInsert checks the same state.
    bar->insertButton()->setEnabled(s != DataState::Insert && rights().canAdd);
    bar->deleteButton()->setEnabled(s != DataState::Insert && row >= 0 && rights().canDelete);
    bar->postButton()->setEnabled(s != DataState::Browse && rights().canSave);
    bar->cancelButton()->setEnabled(s != DataState::Browse);
    // Printing and locking never apply to this window.
    for (QToolButton *b : {bar->printButton(), bar->lockButton(), bar->unlockButton()}) b->setEnabled(false);
}

void StoreWindow::dropUnnamedLater()
{
    // The grid may still be handing over the row's last cell: remove it after.
    if (dropQueued_) return;
    // dropQueued_ limits repeated triggers within one event-loop turn to a single timer; it is
    // cleared before the drop runs, so a change caused by the drop can queue another.
    dropQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        dropQueued_ = false;
        // The state is refreshed only when at least one row was removed.
        if (dropUnnamedStores(*stores_, true) > 0) refreshRecordState();
    });
}

void StoreWindow::onInsert()
{
    // Refuses while a row is already being inserted, so a second append cannot start before the
    // first is posted or cancelled.
    if (!checkRight(this, rights().canAdd) || stores_->state() == DataState::Insert) return;
    // The new row carries the session's company, the first key column; store_no is left for the
    // user to type.
    stores_->append({{QStringLiteral("comp"), session().comp}});
    grid_->setCurrentIndex(model_->index(stores_->current(), 0));
    grid_->setFocus();
    refreshRecordState();
}

void StoreWindow::onPost()
{
    if (!checkRight(this, rights().canSave) || !hasUnsavedChanges()) return;
    // A cell still being typed is committed by its editor losing the focus.
    if (QWidget *f = QApplication::focusWidget(); f && f != grid_ && grid_->isAncestorOf(f)) grid_->setFocus();
    // Rows still without a name are removed first, so saveRecords sees only named rows.
    dropUnnamedStores(*stores_);
    saveRecords();
}

MaybeRefusal StoreWindow::validate()
{
    // The in-memory name checks come first; the database is queried for renames only when those
    // pass.
    if (auto r = checkStoreNames(*stores_)) return r;
    return checkStoreRenames(database(), session().comp, *stores_);
}

Refusal StoreWindow::saveRefusal(const Refusal &r) const
{
    // The text is matched in any case: a refusal containing "unique constraint failed" becomes
    // duplicateStoreRefusal(), and any other text is passed on unchanged.
    const bool duplicate = r.text.contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive) ||
                           r.text.contains(QLatin1String("duplicate"), Qt::CaseInsensitive);
    return duplicate ? duplicateStoreRefusal() : r;
}

void StoreWindow::onDelete()
{
    if (!checkRight(this, rights().canDelete)) return;
    const int row = stores_->current();
    // Nothing is deleted during an insert or when there is no current row.
    if (row < 0 || stores_->state() == DataState::Insert) return;
    if (stores_->isNew(row)) {
        // Never written: nothing names it, nothing to write.
        stores_->remove(row);
        refreshRecordState();
        return;
    }
    // Deleting writes the deletion alone: other edits wait for "存檔" and its checks.
    if (auto r = checkDeleteAlone(*stores_, row)) {
        showRefusal(this, *r);
        return;
    }
    // What documents and users hold is the stored name.
    const QString name = stores_->savedValue(row, QStringLiteral("store_no")).toString();
    try {
        // count is the company's number of stores in the database; it goes to checkStoreDelete
        // together with the stored name.
        const int count = database().scalar(QStringLiteral("select count(*) from store where comp = ?"), {session().comp}).toInt();
        if (auto r = checkStoreDelete(database(), session().comp, name, count)) {
            showRefusal(this, *r);
            return;
        }
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    // The user is asked only after every check above has passed.
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return;
    stores_->remove(row);
    // If the save is refused, cancel on stores_ takes back the removal; the state refreshes either
    // way.
    if (auto r = saveRecordSets(database(), {stores_})) {
        showRefusal(this, *r);
        stores_->cancel();
    }
    refreshRecordState();
}

void StoreWindow::onSearch(const QString &text)
{
    // Searching reloads stores_ and would lose unsaved edits, so it is ignored while any change is
    // pending.
    if (stores_->hasChanges()) return;
    reload(text);
}

}  // namespace orbel
