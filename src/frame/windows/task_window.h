#pragma once
// What every task window is given by the main window that opens it, and the
// services the main window offers back.

#include "frame/session.h"

#include <QPointer>
#include <QWidget>

namespace orbel {

class Dialogs;

class ShellServices {
public:
    virtual ~ShellServices() = default;
    // One work-log row for a document action ("新增", "存檔", "刪除", "審核", "解鎖").
    virtual void writeWorkLog(const QString &docNo, const QString &docDate, const QString &action,
                              const QString &docKind) = 0;
    virtual void addToFavourites(const QString &windowName) = 0;
    // Opens a document in its own window.
    virtual void drillDown(const QString &windowName, const QString &docKind, const QString &docNo) = 0;
    // Whether this program has the window (a drill-down into it can be offered).
    virtual bool canOpen(const QString &windowName) const = 0;
    // Waits while the windows keep working; 0 and 10 or more do nothing.
    virtual void wait(int seconds) = 0;
    // Brings the start page forward, when it is open.
    virtual void showHome() = 0;
    // Clicks the main-menu item of that name (hidden ones too), so its window opens the way the
    // menu opens it, rights check included. Whether there was such an item.
    virtual bool openMenuItem(const QString &itemName)
    {
        Q_UNUSED(itemName)
        return false;
    }
};

struct WindowContext {
    Session session;  // a copy: prog_code, doc_kind, open_doc_no and rights as the opening set them
    ShellServices *shell = nullptr;
    // Answers the window's questions; not owned. None: the program's.
    const Dialogs *dialogs = nullptr;
};

class TaskWindow : public QWidget {
    Q_OBJECT
public:
    explicit TaskWindow(const WindowContext &ctx, QWidget *parent = nullptr);

    QString windowName() const { return ctx_.session.windowName; }
    const Session &session() const { return ctx_.session; }
    const Rights &rights() const { return ctx_.session.rights; }
    ShellServices *shell() const { return ctx_.shell; }
    // The object that answers this window's questions (set on the window, so
    // what it opens finds it too).
    const Dialogs &dialogs() const;

    // The size the window is designed for.
    QSize sizeHint() const override { return {1006, 630}; }

private:
    WindowContext ctx_;
};

}  // namespace orbel
