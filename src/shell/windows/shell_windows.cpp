/*
 * Adds the shell's three task windows to the registry as Taccount, sysset and favor, each factory
 * building a new window from the WindowContext it is given.
 */
#include "shell/windows/shell_windows.h"

#include "frame/windows/window_registry.h"
#include "shell/windows/favourites_window.h"
#include "shell/windows/user_rights_window.h"
#include "shell/windows/system_settings_window.h"

namespace orbel {

void addShellWindows(WindowRegistry &r)
{
    r.add(QStringLiteral("Taccount"), [](const WindowContext &c) { return new UserRightsWindow(c); });
    r.add(QStringLiteral("sysset"), [](const WindowContext &c) { return new SystemSettingsWindow(c); });
    r.add(QStringLiteral("favor"), [](const WindowContext &c) { return new FavouritesWindow(c); });
}

}  // namespace orbel
