#include "designer_access.h"

#include "frame/maintenance_password.h"

#include <QDesktopServices>
#include <QInputDialog>
#include <QLineEdit>
#include <QUrl>

namespace orbel {

namespace {
std::optional<QString> askPassword(QWidget *parent)
{
    bool ok = false;
    const QString typed = QInputDialog::getText(parent, QStringLiteral("admin"), QStringLiteral("input password"),
                                                QLineEdit::Password, QString(), &ok);
    if (!ok) return std::nullopt;
    return typed;
}

bool openWithDesktop(const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
}  // namespace

std::function<std::optional<QString>(QWidget *)> DesignerAccess::passwordPrompt = askPassword;
std::function<bool(const QString &)> DesignerAccess::openFile = openWithDesktop;

void DesignerAccess::reset()
{
    passwordPrompt = askPassword;
    openFile = openWithDesktop;
}

bool openTemplateInDesigner(QWidget *parent, const QString &templatePath, const UserSettings &s)
{
    if (templatePath.isEmpty() || !DesignerAccess::passwordPrompt) return false;
    const std::optional<QString> typed = DesignerAccess::passwordPrompt(parent);
    if (!typed || !checkMaintenancePassword(s, *typed)) return false;
    return DesignerAccess::openFile && DesignerAccess::openFile(templatePath);
}

}  // namespace orbel
