/*
 * Returns false at once for an empty path, and also when the prompt is cancelled or the
 * maintenance password check fails. Otherwise it returns whether the desktop opened the template.
 */
#include "designer_access.h"

#include "dialogs.h"
#include "frame/maintenance_password.h"

namespace orbel {

bool openTemplateInDesigner(QWidget *parent, const QString &templatePath, const UserSettings &s)
{
    if (templatePath.isEmpty()) return false;
    const Dialogs &dialogs = dialogsOf(parent);
    const std::optional<QString> typed =
        dialogs.ask(parent, TextQuestion{QStringLiteral("admin"), QStringLiteral("input password"), {}, true});
    if (!typed || !checkMaintenancePassword(s, *typed)) return false;
    return dialogs.ask(parent, DesktopOpen{templatePath, false});
}

}  // namespace orbel
