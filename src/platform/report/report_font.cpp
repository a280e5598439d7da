#include "report_font.h"

#include <QStringList>

namespace orbel::report {

QFont reportFont(const TextStyle &s)
{
    QStringList families;
    if (!s.family.isEmpty()) families << s.family;
    families << QStringLiteral("Noto Sans CJK TC") << QStringLiteral("Microsoft JhengHei");
    QFont f;
    f.setFamilies(families);
    f.setPointSizeF(std::max(0.1, s.sizePt));
    f.setBold(s.bold);
    f.setItalic(s.italic);
    f.setUnderline(s.underline);
    // Without hinting the text is as wide on screen as on paper. Without
    // shaping the font's plain digits are used, which PDF readers can map
    // back to characters (the shaped ones of CJK fonts came out blank).
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

}  // namespace orbel::report
