/*
 * Keeps a window's data state in step with its bound record sets, and runs saving, cancelling and
 * deleting over them. Every signal of a bound set leads to refreshRecordState(), which takes
 * recordState() and the lock flag to setDataState(); adjustToolbar() then follows that state for
 * prior/next and the form. saveRecords() calls the window's hooks in a fixed order: validate(),
 * confirmSave() and prepareSave(), then a post on each set, then one saveRecordSets() call with
 * the log entry and writeAlso(), then afterSave().
 */
#include "record_window.h"

#include "frame/windows/form_layout.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/toolbar.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QToolButton>

namespace orbel {

RecordWindow::RecordWindow(const WindowContext &ctx, QWidget *parent) : ToolbarWindow(ctx, parent), db_(conn::Main) {}

void RecordWindow::bindRecordSets(const std::vector<RecordSet *> &sets)
{
    // The old sets are disconnected first, so binding again leaves neither two refreshes per
    // signal nor refreshes from sets no longer bound.
    for (RecordSet *s : sets_) disconnect(s, nullptr, this, nullptr);
    sets_ = sets;
    for (RecordSet *s : sets_) {
        connect(s, &RecordSet::stateChanged, this, [this](DataState) { refreshRecordState(); });
        connect(s, &RecordSet::reset, this, [this] { refreshRecordState(); });
        connect(s, &RecordSet::currentChanged, this, [this](int) { refreshRecordState(); });
        connect(s, &RecordSet::rowChanged, this, [this](int, int) { refreshRecordState(); });
        connect(s, &RecordSet::rowInserted, this, [this](int) { refreshRecordState(); });
        connect(s, &RecordSet::rowRemoved, this, [this](int) { refreshRecordState(); });
    }
    refreshRecordState();
}

bool RecordWindow::hasUnsavedChanges() const
{
    // A set out of Browse counts even without changes, because a row opened for edit or insert
    // waits too.
    for (const RecordSet *s : sets_)
        if (s->state() != DataState::Browse || s->hasChanges()) return true;
    return hasOwnChanges();
}

DataState RecordWindow::recordState() const
{
    // A new row that a save refused is still new, so the state stays Insert. Once nothing waits,
    // the window browses again.
    if (insertingUntilSaved_) {
        if (!hasUnsavedChanges()) return DataState::Browse;
        const RecordSet *m = mainRecords();
        return m && m->isNew(m->current()) ? DataState::Insert : DataState::Edit;
    }
    // Otherwise the main set's own Insert or Edit wins. A change only in another set, or in
    // hasOwnChanges(), shows as Edit.
    if (const RecordSet *m = mainRecords(); m && m->state() != DataState::Browse) return m->state();
    return hasUnsavedChanges() ? DataState::Edit : DataState::Browse;
}

void RecordWindow::setRecordForm(QWidget *list, RecordFields *form, QLineEdit *key)
{
    formList_ = list;
    form_ = form;
    formKey_ = key;
}

void RecordWindow::enableForm()
{
    const RecordSet *m = mainRecords();
    if (!m) return;
    const int row = m->current();
    // The list is off while anything waits, so another row cannot be picked away from unsaved
    // edits.
    if (formList_) formList_->setEnabled(!hasUnsavedChanges());
    // With no current row (-1) the form stays disabled.
    if (form_) form_->setEnabled(row >= 0);
    if (formKey_) setReadOnlyLook(formKey_, !m->isNew(row));
}

void RecordWindow::refreshRecordState() { setDataState(recordState(), recordLocked_); }

void RecordWindow::setRecordLocked(bool locked)
{
    recordLocked_ = locked;
    refreshRecordState();
}

bool RecordWindow::saveRecords()
{
    // Only validate() is inside this try. A DbError it throws is shown and stops the save before
    // anything is posted.
    try {
        if (auto r = validate()) {
            showRefusal(this, *r);
            return false;
        }
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return false;
    }
    // A refused confirmSave() returns false with no message, and no set has been posted yet.
    if (!confirmSave()) return false;
    prepareSave();
    for (RecordSet *s : sets_) s->post();
    // Each set writes on the one transaction; a refusal anywhere undoes them all.
    const MaybeRefusal refused =
        saveRecordSets(db_, sets_, saveLogEntry(), [this](const Db &db) { return writeAlso(db); });
    // On a refusal afterSave() does not run; the state is refreshed so the toolbar shows what
    // still waits.
    if (refused) {
        showRefusal(this, saveRefusal(*refused));
        refreshRecordState();
        return false;
    }
    afterSave();
    refreshRecordState();
    return true;
}

void RecordWindow::cancelRecords()
{
    for (RecordSet *s : sets_) s->cancel();
    afterCancel();
    refreshRecordState();
}

bool RecordWindow::deleteCurrentRecord()
{
    RecordSet *m = mainRecords();
    const int row = m ? m->current() : -1;
    // checkRight() runs last, only when there is a current row and nothing waits.
    if (row < 0 || hasUnsavedChanges() || !checkRight(this, rights().canDelete)) return false;
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return false;
    m->remove(row);
    // Only the main set is written, with no log entry and no writeAlso(). A refusal is shown and
    // the removal is cancelled on the set.
    if (auto r = saveRecordSets(db_, {m})) {
        showRefusal(this, *r);
        m->cancel();
    }
    refreshRecordState();
    // True even after a refusal: it says a delete was tried.
    return true;
}

void RecordWindow::onPost()
{
    if (hasUnsavedChanges()) saveRecords();
}

void RecordWindow::onCancel() { cancelRecords(); }

void RecordWindow::onPrior()
{
    // recordState() is read directly rather than dataState(), so moving is refused whenever
    // anything is being edited.
    if (RecordSet *m = mainRecords(); m && recordState() == DataState::Browse) m->prior();
}

void RecordWindow::onNext()
{
    if (RecordSet *m = mainRecords(); m && recordState() == DataState::Browse) m->next();
}

void RecordWindow::adjustToolbar(TaskToolbar *bar)
{
    const RecordSet *m = mainRecords();
    const bool browsing = dataState() == DataState::Browse;
    const int row = m ? m->current() : -1;
    bar->priorButton()->setEnabled(browsing && row > 0);
    // Next stays on at the last fetched row when more can be fetched. For example, with row 9 of
    // 10, 9+1<10 fails, so the button depends on canFetchMore().
    bar->nextButton()->setEnabled(browsing && row >= 0 && m && (row + 1 < m->count() || m->canFetchMore()));
    if (!sets_.empty()) enableForm();
}

void RecordWindow::closeEvent(QCloseEvent *event)
{
    // With the guard off, or nothing to confirm, the window closes without asking. A false
    // askLeave() keeps it open.
    if (closeGuard_ && needsCloseConfirmation() &&
        !askLeave(this)) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace orbel
