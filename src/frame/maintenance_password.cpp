#include "maintenance_password.h"

#include "platform/password.h"

namespace orbel {

namespace {
// The hash of the password every installation starts with; the plain value is
// handed to the shop with the installation papers.
const QString kDefaultHash =
    QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$4prDlomuE1lx492dUTe4zw$BOvTAH5YkHsTmziNs4/hWVZJ8ldXftXwZ+cj9XonNr8");
}  // namespace

bool checkMaintenancePassword(const UserSettings &s, const QString &typed)
{
    QString stored = s.value(setting::MaintenancePassword);
    if (stored.isEmpty()) stored = kDefaultHash;
    // Only a hash counts: a plain value written into the file by hand opens nothing.
    if (!isPasswordHash(stored)) return false;
    return checkPassword(typed, stored) == PasswordMatch::Yes;
}

void setMaintenancePassword(UserSettings &s, const QString &plain)
{
    s.setValue(setting::MaintenancePassword, hashPassword(plain));
    s.sync();
}

}  // namespace orbel
