#pragma once
// The base of every task window: the toolbar, the title, the data panel, the
// keys every window answers, the phrase library on double click, and the way
// into the report designer.

#include "platform/user_settings.h"
#include "frame/data_state.h"
#include "frame/key_rules.h"
#include "frame/toolbar_rule.h"
#include "frame/windows/task_window.h"

#include <memory>

class QLabel;
class QToolButton;

namespace orbel {

class TaskToolbar;

class ToolbarWindow : public TaskWindow {
    Q_OBJECT
public:
    explicit ToolbarWindow(const WindowContext &ctx, QWidget *parent = nullptr);
    ~ToolbarWindow() override;

    TaskToolbar *toolbar() const { return toolbar_; }
    QLabel *titleLabel() const { return title_; }
    void setTitle(const QString &text);
    // The window's data area, below the title.
    QWidget *panel() const { return panel_; }

    // Recomputes the toolbar from the rule, then lets the window add its own conditions.
    void setDataState(DataState s, bool locked);
    DataState dataState() const { return state_; }
    bool isLocked() const { return locked_; }
    const ToolbarState &toolbarState() const { return toolbarState_; }

    // The settings the maintenance password is read from; not owned. Without
    // it the user's own settings file is read.
    void setUserSettings(UserSettings *s) { settings_ = s; }

    // What the keyboard does: the same as pressing the button, when it may be pressed.
    bool runKeyAction(KeyAction a);
    // Closes the window, its MDI frame too.
    void exitWindow();

protected:
    virtual void onInsert() {}
    virtual void onDelete() {}
    virtual void onPost() {}
    // Runs only after the user confirmed the cancel.
    virtual void onCancel() {}
    virtual void onPrint() {}
    virtual void onPrior() {}
    virtual void onNext() {}
    virtual void onLock() {}
    virtual void onUnlock() {}
    virtual void onReload() {}
    virtual void onSearch(const QString &text) { Q_UNUSED(text) }
    // After the rule set the toolbar: the window's own conditions.
    virtual void adjustToolbar(TaskToolbar *bar) { Q_UNUSED(bar) }
    // A phrase is about to go into a field: the window puts its record into editing.
    virtual void beginFieldEdit() {}
    // The window's report template; empty when it has none.
    virtual QString templatePath() const { return {}; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

public:
    // This workstation's settings (the one given, or the user's own file).
    const UserSettings &userSettings();

private:
    bool inside(QObject *o) const;
    bool handleKey(QWidget *receiver, QEvent *event);
    bool handleDoubleClick(QWidget *receiver);
    void moveFocus(bool forward);
    void askCancel();
    void openDesigner();
    QToolButton *buttonFor(KeyAction a) const;

    TaskToolbar *toolbar_ = nullptr;
    QLabel *title_ = nullptr;
    QWidget *panel_ = nullptr;
    DataState state_ = DataState::Browse;
    bool locked_ = false;
    ToolbarState toolbarState_;
    UserSettings *settings_ = nullptr;
    std::unique_ptr<UserSettings> ownSettings_;
};

}  // namespace orbel
