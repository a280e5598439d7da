/*
 * Reads the first worksheet of an .xls or .xlsx into rows of cell texts. readWorkbookCells looks
 * at the first bytes to choose the reader: compound files go through FreeXL cell by cell, zip
 * archives to readXlsxCells. Each failure stops the read with nullopt and, when an error pointer
 * is given, a message naming the file.
 */
#include "workbook.h"

#include "grid_export.h"
#include "numbers.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

namespace orbel {

namespace {

// An .xls is a compound file; an .xlsx is a zip archive.
const QByteArray kCompoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
const QByteArray kZipSignature("PK\x03\x04", 4);

// Lets every reader accept a null error pointer.
void setError(QString *error, const QString &text)
{
    if (error) *error = text;
}

// FreeXL writes dates as "YYYY-MM-DD" and date-times as "YYYY-MM-DD HH:MM:SS".
QString dateCellText(const char *text)
{
    QString s = QString::fromUtf8(text);
    // Only the two separators change, so a date-time keeps its time part: YYYY-MM-DD hh:mm:ss
    // becomes YYYY/MM/DD hh:mm:ss.
    if (s.size() >= 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-')) {
        s[4] = QLatin1Char('/');
        s[7] = QLatin1Char('/');
    }
    return s;
}

QString cellText(const FreeXL_CellValue &v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return shortestText(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        return v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        return v.value.text_value ? dateCellText(v.value.text_value) : QString();
    // Empty and unhandled cell types give an empty text, so the row still keeps one entry per
    // column.
    default:
        return {};
    }
}

std::optional<QList<QStringList>> readXlsCells(const QString &path, const QString &name, QString *error)
{
    const void *handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    // FreeXL wants a close even after a failed open.
    struct Closer {
        // Holds a reference, so it sees the handle freexl_open wrote and closes it on every return
        // below.
        const void *&h;
        ~Closer() { if (h) freexl_close(h); }
    } closer{handle};

    if (opened != FREEXL_OK) {
        setError(error, QStringLiteral("無法讀取檔案 %1, 檔案可能已損壞或不是 Excel 檔案!").arg(name));
        return std::nullopt;
    }
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        setError(error, QStringLiteral("檔案 %1 有密碼保護, 無法讀取!").arg(name));
        return std::nullopt;
    }
    // Only sheet 0 is read; a workbook without sheets, or where selecting that sheet fails, is
    // refused.
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0 ||
        freexl_select_active_worksheet(handle, 0) != FREEXL_OK) {
        setError(error, QStringLiteral("檔案 %1 沒有工作表!").arg(name));
        return std::nullopt;
    }
    unsigned int rowCount = 0;
    unsigned short colCount = 0;
    if (freexl_worksheet_dimensions(handle, &rowCount, &colCount) != FREEXL_OK) {
        setError(error, QStringLiteral("無法讀取檔案 %1 的工作表!").arg(name));
        return std::nullopt;
    }

    QList<QStringList> rows;
    rows.reserve(qsizetype(rowCount));
    // Every row gets colCount cells, which gives the padding to the widest row for .xls files.
    for (unsigned int r = 0; r < rowCount; ++r) {
        QStringList row;
        row.reserve(colCount);
        for (unsigned short c = 0; c < colCount; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) {
                // Rows are numbered from 1 for the user; one unreadable cell discards the whole
                // sheet.
                setError(error, QStringLiteral("無法讀取檔案 %1 的第 %2 列!").arg(name).arg(r + 1));
                return std::nullopt;
            }
            row << cellText(v);
        }
        rows << row;
    }
    return rows;
}

}  // namespace

std::optional<QList<QStringList>> readWorkbookCells(const QString &path, QString *error)
{
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // Falls back to the full path when it has no file-name part.
        setError(error, QStringLiteral("無法開啟檔案 %1!").arg(name.isEmpty() ? path : name));
        return std::nullopt;
    }
    // The content decides, not the extension: users rename files freely.
    const QByteArray head = f.read(8);
    // Closed before the chosen reader opens the file again by path.
    f.close();

    if (head.startsWith(kCompoundSignature)) return readXlsCells(path, name, error);
    if (head.startsWith(kZipSignature)) {
        auto cells = readXlsxCells(path);
        if (!cells) setError(error, QStringLiteral("無法讀取檔案 %1, 檔案可能已損壞或不是 Excel 檔案!").arg(name));
        return cells;
    }
    // Files shorter than four bytes, or that match neither signature, end here.
    setError(error, QStringLiteral("檔案 %1 不是 Excel 檔案 (.xls 或 .xlsx)!").arg(name));
    return std::nullopt;
}

}  // namespace orbel
