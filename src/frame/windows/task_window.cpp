/*
 * Names the window after its session and attaches the context's Dialogs, when given, for dialogs()
 * to find.
 */
#include "task_window.h"

#include "dialogs.h"

namespace orbel {

TaskWindow::TaskWindow(const WindowContext &ctx, QWidget *parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName(ctx.session.windowName);
    if (ctx.dialogs) setDialogs(this, ctx.dialogs);
}

const Dialogs &TaskWindow::dialogs() const { return dialogsOf(this); }

}  // namespace orbel
