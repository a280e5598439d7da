#include "shell/windows/shell_windows.h"

#include "frame/windows/window_registry.h"
#include "shell/windows/rights_window.h"
#include "shell/windows/sysset_window.h"

namespace orbel {

void addShellWindows(WindowRegistry &r)
{
    r.add(QStringLiteral("Taccount"), [](const WindowContext &c) { return new Taccount(c); });
    r.add(QStringLiteral("sysset"), [](const WindowContext &c) { return new Tsysset(c); });
}

}  // namespace orbel
