/*
 * Turns captions and rows of text into CSV text or an xlsx workbook, and reads the cells of a
 * workbook's first worksheet back as rows of text. CSV writing flattens each value onto one line.
 * Xlsx writing stores a value as a number when parseNumber accepts it and its column is not marked
 * as text. Reading opens the zip archive, finds the first sheet through workbook.xml and its
 * relationships, resolves shared strings, and pads every row to the widest one so the result is
 * rectangular.
 */
#include "platform/grid_export.h"

#include "platform/numbers.h"

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>

#include <xlsxwriter.h>
#include <zip.h>

namespace orbel {

namespace {

QString csvValue(QString v)
{
    // "\r\n" is replaced first so that it gives one space, not two: "a\r\nb" becomes "a b".
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Commas are dropped, not quoted, so "1,234" is written as "1234" and a value never splits
    // into two fields.
    v.remove(QLatin1Char(','));
    return v;
}

void appendCsvLine(QString &out, const QStringList &values)
{
    // Every value, the last one too, is followed by a comma, so a line of three values has three
    // commas before the CRLF.
    for (const QString &v : values) {
        out += csvValue(v);
        out += QLatin1Char(',');
    }
    out += QLatin1String("\r\n");
}

// The workbook keeps its own pointers to these texts only until the next call,
// so each write gets a fresh UTF-8 copy.
lxw_error writeCell(lxw_worksheet *ws, int row, int col, const QString &text, bool asText, lxw_format *textFormat)
{
    // In a non-text column "12.5" becomes a numeric cell; in a text column "007" keeps its leading
    // zeros.
    if (!asText) {
        if (const std::optional<double> n = parseNumber(text))
            return worksheet_write_number(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), *n, nullptr);
    }
    // An empty value outside text columns writes no cell at all, leaving it blank.
    if (text.isEmpty() && !asText) return LXW_NO_ERROR;
    const QByteArray utf8 = text.toUtf8();
    // The text format applies only in text columns; captions pass a null format and are written as
    // plain strings.
    return worksheet_write_string(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), utf8.constData(),
                                  asText ? textFormat : nullptr);
}

// --- reading ---

std::optional<QByteArray> zipEntry(zip_t *za, const char *name)
{
    zip_stat_t st;
    zip_stat_init(&st);
    // The size must be known because the buffer is allocated to exactly that size before reading.
    if (zip_stat(za, name, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return std::nullopt;
    zip_file_t *f = zip_fopen(za, name, 0);
    if (!f) return std::nullopt;
    QByteArray body(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(f, body.data(), st.size);
    zip_fclose(f);
    // A short or failed read counts as a missing entry.
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) return std::nullopt;
    return body;
}

// The workbook format writes control characters as _xHHHH_.
QString unescapeText(const QString &s)
{
    if (!s.contains(QLatin1String("_x"))) return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A match needs "_x", four characters, and "_" at i + 6: "_x0009_" becomes a tab, and i +=
        // 6 plus the loop's ++i moves past the closing underscore. When the four are not hex
        // digits, the underscore is copied as plain text.
        if (s[i] == QLatin1Char('_') && i + 6 < s.size() && s[i + 1] == QLatin1Char('x') && s[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = s.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// At the start of <si> or <is>: the text of its runs, without phonetic hints.
QString readRichText(QXmlStreamReader &x)
{
    QString text;
    // depth starts at 1 for the <si> or <is> itself. Each <t> is read whole, its end included, and
    // <rPh> is skipped with its children. Any other element, such as <r>, adds a level, so the
    // loop ends at the matching end element.
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (x.name() == u"rPh")
                x.skipCurrentElement();
            else if (x.name() == u"t")
                text += x.readElementText(QXmlStreamReader::IncludeChildElements);
            else
                ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return unescapeText(text);
}

QStringList sharedStrings(const QByteArray &xml)
{
    QStringList out;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        // A string's position in this list is the index that cells of type "s" refer to.
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si") out << readRichText(x);
    }
    return out;
}

QString attribute(const QXmlStreamReader &x, QStringView localName)
{
    // The local name is matched, so a prefixed attribute such as r:id is found by "id".
    for (const QXmlStreamAttribute &a : x.attributes())
        if (a.name() == localName) return a.value().toString();
    return {};
}

// The first worksheet named by the workbook; sheet1.xml when the workbook says
// nothing usable.
QByteArray firstSheetName(zip_t *za)
{
    const QByteArray fallback("xl/worksheets/sheet1.xml");
    const auto book = zipEntry(za, "xl/workbook.xml");
    const auto rels = zipEntry(za, "xl/_rels/workbook.xml.rels");
    if (!book || !rels) return fallback;
    QString id;
    // Only the first <sheet> in the workbook's order is used.
    for (QXmlStreamReader x(*book); !x.atEnd() && id.isEmpty();)
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet") id = attribute(x, u"id");
    if (id.isEmpty()) return fallback;
    for (QXmlStreamReader x(*rels); !x.atEnd();) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != u"Relationship") continue;
        if (attribute(x, u"Id") != id) continue;
        const QString target = attribute(x, u"Target");
        if (target.isEmpty()) return fallback;
        // Targets are relative to the xl folder: "worksheets/sheet2.xml" gives
        // "xl/worksheets/sheet2.xml"; a leading "/" is dropped instead.
        return target.startsWith(QLatin1Char('/')) ? target.mid(1).toUtf8() : ("xl/" + target).toUtf8();
    }
    return fallback;
}

// "BC12" -> 54 (0-based column); -1 when there are no letters.
int columnOfReference(const QString &ref)
{
    int col = 0;
    qsizetype i = 0;
    // Base 26 with no zero digit: "A" is 1 and "Z" is 26, so "BC" is 2*26 + 3 = 55, and the result
    // is 54. The row digits end the loop.
    for (; i < ref.size() && ref[i].isLetter(); ++i) col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    return i == 0 ? -1 : col - 1;
}

QString numberText(const QString &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Text that does not read as a number comes back unchanged.
    return ok ? shortestText(d) : v;
}

}  // namespace

QString csvText(const QStringList &captions, const QList<QStringList> &rows)
{
    QString out;
    appendCsvLine(out, captions);
    for (const QStringList &r : rows) appendCsvLine(out, r);
    return out;
}

QString writeCsvFile(const QString &path, const QStringList &captions, const QList<QStringList> &rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("無法寫入檔案 %1：%2").arg(path, f.errorString());
    const QByteArray body = QByteArray("\xEF\xBB\xBF") + csvText(captions, rows).toUtf8();
    if (f.write(body) != body.size() || !f.flush())
        return QStringLiteral("無法寫入檔案 %1：%2").arg(path, f.errorString());
    return {};
}

QString writeXlsxFile(const QString &path, const QStringList &captions, const QList<QStringList> &rows,
                      const QList<bool> &textColumns)
{
    const QByteArray fileName = QFile::encodeName(path);
    lxw_workbook *wb = workbook_new(fileName.constData());
    if (!wb) return QStringLiteral("無法建立檔案 %1").arg(path);
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *textFormat = workbook_add_format(wb);
    if (!ws || !textFormat) {
        lxw_workbook_free(wb);
        return QStringLiteral("無法建立檔案 %1").arg(path);
    }
    // "@" is the text number format, so the spreadsheet keeps cells in text columns as typed
    // instead of reading them as numbers.
    format_set_num_format(textFormat, "@");

    lxw_error err = LXW_NO_ERROR;
    // Captions go in row 0 and data rows start at row 1; an empty caption leaves its header cell
    // blank.
    for (qsizetype c = 0; c < captions.size() && !err; ++c)
        if (!captions[c].isEmpty()) err = writeCell(ws, 0, int(c), captions[c], true, nullptr);
    for (qsizetype r = 0; r < rows.size() && !err; ++r) {
        const QStringList &row = rows[r];
        for (qsizetype c = 0; c < row.size() && !err; ++c)
            err = writeCell(ws, int(r + 1), int(c), row[c], textColumns.value(c, false), textFormat);
    }
    if (err) {
        // Nothing is written: the file on disk stays as it was.
        lxw_workbook_free(wb);
        return QStringLiteral("無法寫入檔案 %1：%2").arg(path, QString::fromUtf8(lxw_strerror(err)));
    }
    // workbook_close writes the file and frees wb, so wb is not freed again on either path.
    err = workbook_close(wb);
    if (err) return QStringLiteral("無法寫入檔案 %1：%2").arg(path, QString::fromUtf8(lxw_strerror(err)));
    return {};
}

std::optional<QList<QStringList>> readXlsxCells(const QString &path)
{
    int zerr = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zerr);
    if (!za) return std::nullopt;
    const QByteArray sheetName = firstSheetName(za);
    const auto sheet = zipEntry(za, sheetName.constData());
    const auto shared = zipEntry(za, "xl/sharedStrings.xml");
    // zip_discard closes the archive without writing; both entries are already copied into byte
    // arrays.
    zip_discard(za);
    if (!sheet) return std::nullopt;
    // Without a shared strings part, every cell of type "s" reads as empty text.
    const QStringList strings = shared ? sharedStrings(*shared) : QStringList{};

    QList<QStringList> rows;
    int rowIndex = -1;
    int colIndex = -1;
    QXmlStreamReader x(*sheet);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == u"row") {
            bool ok = false;
            const int r = attribute(x, u"r").toInt(&ok);
            // r is 1-based; a missing or unreadable r continues after the previous row. r="5"
            // right after row 1 gives index 4, and rows 2 to 4 are added as empty lists.
            rowIndex = ok && r > 0 ? r - 1 : rowIndex + 1;
            colIndex = -1;
            while (rows.size() <= rowIndex) rows.append(QStringList{});
        } else if (x.name() == u"c" && rowIndex >= 0) {
            const int c = columnOfReference(attribute(x, u"r"));
            // "C7" gives column 2; a cell without a reference goes one column right of the
            // previous one.
            colIndex = c >= 0 ? c : colIndex + 1;
            const QString type = attribute(x, u"t");
            QString value;
            while (!x.atEnd()) {
                const auto token = x.readNext();
                if (token == QXmlStreamReader::EndElement && x.name() == u"c") break;
                if (token != QXmlStreamReader::StartElement) continue;
                if (x.name() == u"is") {
                    value = readRichText(x);
                } else if (x.name() == u"v") {
                    const QString v = x.readElementText();
                    // A shared string index out of range gives empty text.
                    if (type == u"s")
                        value = strings.value(v.toInt());
                    else if (type == u"str" || type == u"e" || type == u"b")
                        value = unescapeText(v);
                    else
                        value = numberText(v);
                } else {
                    x.skipCurrentElement();  // formulas and the like
                }
            }
            QStringList &row = rows[rowIndex];
            while (row.size() <= colIndex) row.append(QString());
            row[colIndex] = value;
        }
    }
    // An XML error anywhere fails the whole read, and no partial rows are returned.
    if (x.hasError()) return std::nullopt;
    qsizetype width = 0;
    // Padding to the widest row gives every row the same number of columns.
    for (const QStringList &r : rows) width = std::max(width, r.size());
    for (QStringList &r : rows)
        while (r.size() < width) r.append(QString());
    return rows;
}

}  // namespace orbel
