#pragma once
// Text measured in characters as a person counts them. A QString holds UTF-16
// units: a character outside the basic plane (🌸, 𠀋) is two of them, a
// surrogate pair, and half of one is no character at all; no database can
// store it.

#include <QString>
#include <QStringView>

namespace orbel {

// Characters of the text; a lone half counts as one.
qsizetype characterCount(QStringView text);
// The first n characters, never half of one.
QString leftCharacters(const QString &text, qsizetype n);
// Whether the text holds half of a surrogate pair.
bool hasBrokenCharacter(QStringView text);

}  // namespace orbel
