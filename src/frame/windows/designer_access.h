#pragma once
// Opening a window's report template in the designer, behind the maintenance
// password.

#include "platform/user_settings.h"

#include <QString>

class QWidget;

namespace orbel {

// Asks for the maintenance password (a masked TextQuestion "admin") and,
// when it is right, opens the template with the desktop (DesktopOpen). An
// empty path asks nothing. True when the template was opened.
bool openTemplateInDesigner(QWidget *parent, const QString &templatePath, const UserSettings &s);

}  // namespace orbel
