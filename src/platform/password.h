#pragma once
// Account passwords are kept as Argon2id hashes.

#include <QString>

namespace orbel {

QString hashPassword(const QString &plain);
bool isPasswordHash(const QString &stored);

enum class PasswordMatch { No, Yes, YesLegacyPlain };
// Exact comparison (case and blanks count). A stored value that is not a hash
// is an old plain password: it matches when equal, and the caller replaces it
// by its hash.
PasswordMatch checkPassword(const QString &typed, const QString &stored);

// A readable random password for new installations.
QString randomPassword(int length = 12);

}  // namespace orbel
