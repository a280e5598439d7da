/*
 * Thin wrapper over one owned INI-format QSettings; every member forwards to it and values are
 * read back as strings.
 */
#include "user_settings.h"

namespace orbel {

UserSettings::UserSettings()
    : s_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("marlowen"),
                                     QStringLiteral("orbel")))
{
}

UserSettings::UserSettings(const QString &iniFile) : s_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

QString UserSettings::value(const QString &name) const { return s_->value(name).toString(); }

void UserSettings::setValue(const QString &name, const QString &value) { s_->setValue(name, value); }

// Writes pending changes to disk and picks up changes made by other processes.
void UserSettings::sync() { s_->sync(); }

QString UserSettings::fileName() const { return s_->fileName(); }

}  // namespace orbel
