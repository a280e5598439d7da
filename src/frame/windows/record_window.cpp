#include "record_window.h"

#include "frame/windows/messages.h"
#include "frame/windows/toolbar.h"

#include <QCloseEvent>
#include <QToolButton>

namespace orbel {

RecordWindow::RecordWindow(const WindowContext &ctx, QWidget *parent) : ToolbarWindow(ctx, parent), db_(conn::Main) {}

void RecordWindow::bindRecordSets(const std::vector<RecordSet *> &sets)
{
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
    for (const RecordSet *s : sets_)
        if (s->state() != DataState::Browse || s->hasChanges()) return true;
    return hasOwnChanges();
}

DataState RecordWindow::recordState() const
{
    if (const RecordSet *m = mainRecords(); m && m->state() != DataState::Browse) return m->state();
    return hasUnsavedChanges() ? DataState::Edit : DataState::Browse;
}

void RecordWindow::refreshRecordState() { setDataState(recordState(), recordLocked_); }

void RecordWindow::setRecordLocked(bool locked)
{
    recordLocked_ = locked;
    refreshRecordState();
}

bool RecordWindow::saveRecords()
{
    try {
        if (auto r = validate()) {
            showRefusal(this, *r);
            return false;
        }
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return false;
    }
    if (!confirmSave()) return false;
    prepareSave();
    for (RecordSet *s : sets_) s->post();
    // Each set writes on the one transaction; a refusal anywhere undoes them all.
    const MaybeRefusal refused =
        saveRecordSets(db_, sets_, saveLogEntry(), [this](const Db &db) { return writeAlso(db); });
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

void RecordWindow::onPost()
{
    if (hasUnsavedChanges()) saveRecords();
}

void RecordWindow::onCancel() { cancelRecords(); }

void RecordWindow::onPrior()
{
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
    bar->nextButton()->setEnabled(browsing && row >= 0 && m && (row + 1 < m->count() || m->canFetchMore()));
}

void RecordWindow::closeEvent(QCloseEvent *event)
{
    if (closeGuard_ && needsCloseConfirmation() &&
        !askLeave(this)) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace orbel
