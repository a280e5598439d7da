/*
 * Registers the shell's answer to AdminPasswordQuestion: SystemSettingsWindow::askAdminPassword
 * shown over the asking widget.
 */
#include "shell_dialogs.h"

#include "shell/windows/system_settings_window.h"
#include "frame/windows/dialogs.h"

namespace orbel {

void addShellDialogs(Dialogs &d)
{
    d.answer<AdminPasswordQuestion>(
        [](QWidget *parent, const AdminPasswordQuestion &) { return SystemSettingsWindow::askAdminPassword(parent); });
}

}  // namespace orbel
