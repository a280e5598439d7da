#pragma once
// Opening a window's report template in the designer, behind the maintenance
// password.

#include "platform/user_settings.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace orbel {

struct DesignerAccess {
    // Asks for the password; std::nullopt when the user cancelled. Tests
    // answer here instead of a person.
    static std::function<std::optional<QString>(QWidget *parent)> passwordPrompt;
    // Hands the template file to the designer; true when that was started.
    static std::function<bool(const QString &path)> openFile;
    // Puts back the real prompt and opener.
    static void reset();
};

// Asks for the maintenance password and, when it is right, opens the
// template. An empty path asks nothing. True when the template was opened.
bool openTemplateInDesigner(QWidget *parent, const QString &templatePath, const UserSettings &s);

}  // namespace orbel
