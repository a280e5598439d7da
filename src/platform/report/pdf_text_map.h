#pragma once
// Qt's PDF writer tells readers which character each glyph stands for by
// taking the lowest code point the font draws with that glyph. CJK fonts
// share glyphs between ideographs and the Kangxi radicals (用 and ⽤), and
// between a few full-width signs and rarer ones, so copied or extracted text
// came out with look-alike characters. This puts the common ones back.

#include <QByteArray>
#include <QString>

namespace orbel::report {

// The character a PDF reader should get for c, when Qt chose a look-alike.
char32_t preferredCharacter(char32_t c);

// The file with its text maps corrected and its cross-reference table
// rebuilt; unchanged when nothing needed correcting or the layout is not the
// one Qt writes.
QByteArray fixPdfTextMaps(const QByteArray &pdf);

// Corrects a PDF file in place. Returns the error text, empty on success.
QString fixPdfTextMapsInFile(const QString &path);

}  // namespace orbel::report
