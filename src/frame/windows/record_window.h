#pragma once
// The base of every window that edits records: it binds the window's record
// sets, keeps the data state and the toolbar in step with them, walks the main
// set with prior/next, cancels, guards closing while changes are unsaved, and
// saves every set in one transaction. What is checked before saving and what
// follows a save stay with the window.
//
//   class StoreWindow : public RecordWindow {
//       StoreWindow(...) { bindRecordSets({stores_}); }
//       MaybeRefusal validate() override { return checkStoreNames(*stores_); }
//   };

#include "platform/database.h"
#include "platform/refusal.h"
#include "frame/record_set.h"
#include "frame/windows/toolbar_window.h"

#include <QPointer>

#include <optional>
#include <vector>

class QCloseEvent;
class QLineEdit;

namespace orbel {

class RecordFields;

class RecordWindow : public ToolbarWindow {
    Q_OBJECT
public:
    explicit RecordWindow(const WindowContext &ctx, QWidget *parent = nullptr);

    // The sets the window edits and saves together; the first is the main one,
    // the one prior/next walk and whose adding makes the window "inserting".
    void bindRecordSets(const std::vector<RecordSet *> &sets);
    const std::vector<RecordSet *> &recordSets() const { return sets_; }
    RecordSet *mainRecords() const { return sets_.empty() ? nullptr : sets_.front(); }

    // Where the sets are saved (the main connection unless given).
    void setDatabase(const Db &db) { db_ = db; }
    const Db &database() const { return db_; }

    // Whether anything waits to be saved: a set being edited or holding
    // changes, or a change the window keeps itself (hasOwnChanges()).
    bool hasUnsavedChanges() const;
    // Inserting while the main set adds a row, editing while anything waits, else browsing.
    virtual DataState recordState() const;
    // For a window that adds one record at a time: the main set's current row,
    // until it is saved, keeps the window inserting, even after a refused save.
    void setInsertingUntilSaved(bool on) { insertingUntilSaved_ = on; }
    // A window that shows the main set's current record in a form below the
    // list: the list waits while anything is unsaved, the form opens on a
    // record, and the key (when given) is typed once, for a new record.
    void setRecordForm(QWidget *list, RecordFields *form, QLineEdit *key = nullptr);
    // Sets the data state (and so the toolbar) from the sets.
    void refreshRecordState();
    // A reviewed record: shown, not changed.
    void setRecordLocked(bool locked);
    bool isRecordLocked() const { return recordLocked_; }
    // Closing asks while changes are unsaved; a window that never asked may turn it off.
    void setCloseGuard(bool on) { closeGuard_ = on; }

    // validate(), confirmSave(), prepareSave(), then every set (and writeAlso(), and the work
    // log) in one transaction, then afterSave(). A refusal is shown and nothing is written.
    bool saveRecords();
    // Drops every set's pending changes, then afterCancel().
    void cancelRecords();
    // Deletes the main set's current record alone, written at once: not while
    // anything is unsaved, only with the right to delete, and after
    // "確定要刪除嗎?"; a refusal of the database is shown and undone. False
    // when nothing was tried.
    bool deleteCurrentRecord();

protected:
    // Checked before anything is written; a refusal stops the save. A DbError
    // thrown here is shown as the database's message.
    virtual MaybeRefusal validate() { return std::nullopt; }
    // The last word before writing (a password asked of the user); false stops
    // the save without a message.
    virtual bool confirmSave() { return true; }
    // After validate() and confirmSave() passed, before writing: what follows from the edits
    // (a key trimmed, a password hashed).
    virtual void prepareSave() {}
    // Rows that follow from the saved ones, on the same transaction.
    virtual MaybeRefusal writeAlso(const Db &db) { Q_UNUSED(db) return std::nullopt; }
    // The work-log row written with the save, if any.
    virtual std::optional<WorkLogEntry> saveLogEntry() const { return std::nullopt; }
    // A refusal of the database, in the window's own words.
    virtual Refusal saveRefusal(const Refusal &r) const { return r; }
    virtual void afterSave() {}
    virtual void afterCancel() {}
    // A change the window holds outside its sets (a password typed, a setting).
    virtual bool hasOwnChanges() const { return false; }
    // Whether closing asks first: unsaved changes, and any the window keeps
    // apart from its state (another tab's list).
    virtual bool needsCloseConfirmation() const { return hasUnsavedChanges(); }

    // The form and the lists follow the state, as the toolbar does; run with
    // every toolbar update once the sets are bound. By default: what
    // setRecordForm() was given.
    virtual void enableForm();

    void onPost() override;
    void onCancel() override;
    void onPrior() override;
    void onNext() override;
    // Prior/next by the main set's place, only while browsing; then enableForm().
    void adjustToolbar(TaskToolbar *bar) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Db db_;
    std::vector<RecordSet *> sets_;
    bool recordLocked_ = false;
    bool closeGuard_ = true;
    bool insertingUntilSaved_ = false;
    QPointer<QWidget> formList_;
    QPointer<RecordFields> form_;
    QPointer<QLineEdit> formKey_;
};

}  // namespace orbel
