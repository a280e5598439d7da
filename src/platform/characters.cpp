#include "characters.h"

namespace orbel {

namespace {
// UTF-16 units of the character that starts at i.
qsizetype unitsAt(QStringView text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}
}  // namespace

qsizetype characterCount(QStringView text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); i += unitsAt(text, i)) ++n;
    return n;
}

QString leftCharacters(const QString &text, qsizetype n)
{
    qsizetype units = 0;
    for (qsizetype chars = 0; chars < n && units < text.size(); ++chars) units += unitsAt(text, units);
    return units >= text.size() ? text : text.left(units);
}

bool hasBrokenCharacter(QStringView text)
{
    // A pair is stepped over whole, so any surrogate met alone is half of one.
    for (qsizetype i = 0; i < text.size(); i += unitsAt(text, i))
        if (text[i].isSurrogate() && unitsAt(text, i) == 1) return true;
    return false;
}

}  // namespace orbel
