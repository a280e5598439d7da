#pragma once
// A grid's captions and displayed texts written out for a spreadsheet program:
// as comma-separated text or as a workbook. The workbook reader serves the
// tests and the workbook imports.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orbel {

// Line 1 the captions, then one line per row. Every value, the last one too,
// is followed by ','; commas inside a value are dropped (there is no quoting);
// a line break inside a value ("\r\n", "\r" or "\n") becomes one space. Lines
// end with "\r\n".
QString csvText(const QStringList &captions, const QList<QStringList> &rows);

// csvText as UTF-8 with a byte-order mark, so spreadsheet programs read the
// Chinese; an existing file is rewritten. Returns the error text, empty on
// success.
QString writeCsvFile(const QString &path, const QStringList &captions, const QList<QStringList> &rows);

// One worksheet: row 1 the captions, the data from row 2. A column flagged in
// textColumns is written as text with the text format "@"; any other value is
// written as a number when it reads as one (thousands separators allowed),
// otherwise as text. Missing flags count as false. Returns the error text,
// empty on success.
QString writeXlsxFile(const QString &path, const QStringList &captions, const QList<QStringList> &rows,
                      const QList<bool> &textColumns);

// The cells of a workbook's first worksheet, row by row from row 1; every row
// padded with empty texts to the widest row. Shared and inline strings come
// back as written, numbers as their shortest text, booleans as "1"/"0".
// nullopt when the file is no readable workbook.
std::optional<QList<QStringList>> readXlsxCells(const QString &path);

}  // namespace orbel
