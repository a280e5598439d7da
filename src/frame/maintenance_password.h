#pragma once
// The password that guards opening report templates in the designer: a
// per-user setting holding an Argon2id hash; empty means the shipped default.

#include "platform/user_settings.h"

#include <QString>

namespace orbel {

namespace setting {
inline const QString MaintenancePassword = QStringLiteral("maintenance_password");
}

bool checkMaintenancePassword(const UserSettings &s, const QString &typed);
// Stores the hash of plain, never plain itself.
void setMaintenancePassword(UserSettings &s, const QString &plain);

}  // namespace orbel
