#include "task_window.h"

namespace orbel {

TaskWindow::TaskWindow(const WindowContext &ctx, QWidget *parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName(ctx.session.windowName);
}

}  // namespace orbel
