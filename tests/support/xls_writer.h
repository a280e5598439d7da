#pragma once
// Small binary .xls workbooks for tests of the sheet readers and imports:
// texts, numbers and dates in BIFF8 worksheets inside a version-3 compound
// file, the least that FreeXL reads.

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace orbel::test::xls {

// A cell of a test sheet: QString text, double number, QDate date; an
// invalid QVariant is an empty cell.
using Sheet = QList<QVariantList>;

inline void put16(QByteArray &b, quint16 v)
{
    char d[2];
    qToLittleEndian(v, d);
    b.append(d, 2);
}
inline void put32(QByteArray &b, quint32 v)
{
    char d[4];
    qToLittleEndian(v, d);
    b.append(d, 4);
}
inline void putDouble(QByteArray &b, double v)
{
    quint64 bits;
    memcpy(&bits, &v, sizeof bits);
    char d[8];
    qToLittleEndian(bits, d);
    b.append(d, 8);
}
inline void putUtf16(QByteArray &b, const QString &s)
{
    for (QChar c : s) put16(b, c.unicode());
}
inline void record(QByteArray &stream, quint16 type, const QByteArray &data)
{
    put16(stream, type);
    put16(stream, quint16(data.size()));
    stream.append(data);
}
inline QByteArray bof(quint16 kind)
{
    QByteArray d;
    put16(d, 0x0600);  // BIFF8
    put16(d, kind);
    put16(d, 0x0DBB);
    put16(d, 0x07CC);
    put32(d, 0);
    put32(d, 0x06);
    return d;
}

// The smallest BIFF8 workbook stream FreeXL reads: globals (code page, two
// cell formats, sheet list, shared strings) and one substream per sheet.
inline QByteArray biffStream(const QList<Sheet> &sheets)
{
    enum : quint16 { kGeneralXf = 0, kDateXf = 1 };
    QStringList strings;
    int textCells = 0;
    QList<QByteArray> bodies;
    for (const Sheet &g : sheets) {
        QByteArray s;
        record(s, 0x0809, bof(0x0010));
        int cols = 0;
        for (const QVariantList &r : g) cols = std::max(cols, int(r.size()));
        QByteArray dim;
        put32(dim, 0);
        put32(dim, quint32(g.size()));
        put16(dim, 0);
        put16(dim, quint16(cols));
        put16(dim, 0);
        record(s, 0x0200, dim);
        for (int r = 0; r < g.size(); ++r) {
            for (int c = 0; c < g[r].size(); ++c) {
                const QVariant &v = g[r][c];
                if (!v.isValid()) continue;
                QByteArray d;
                put16(d, quint16(r));
                put16(d, quint16(c));
                if (v.typeId() == QMetaType::QString) {
                    ++textCells;
                    qsizetype at = strings.indexOf(v.toString());
                    if (at < 0) {
                        at = strings.size();
                        strings << v.toString();
                    }
                    put16(d, kGeneralXf);
                    put32(d, quint32(at));
                    record(s, 0x00FD, d);  // LABELSST
                } else if (v.typeId() == QMetaType::QDate) {
                    put16(d, kDateXf);
                    putDouble(d, double(QDate(1899, 12, 30).daysTo(v.toDate())));
                    record(s, 0x0203, d);  // NUMBER
                } else {
                    put16(d, kGeneralXf);
                    putDouble(d, v.toDouble());
                    record(s, 0x0203, d);
                }
            }
        }
        record(s, 0x000A, {});
        bodies << s;
    }

    auto globals = [&](const QList<quint32> &sheetOffsets) {
        QByteArray g;
        record(g, 0x0809, bof(0x0005));
        QByteArray cp;
        put16(cp, 1200);  // UTF-16
        record(g, 0x0042, cp);
        for (quint16 format : {quint16(0), quint16(14)}) {  // general; built-in date m/d/yy
            QByteArray xf;
            put16(xf, 0);
            put16(xf, format);
            put16(xf, 0x0001);
            xf.append(14, '\0');
            record(g, 0x00E0, xf);
        }
        for (int i = 0; i < sheets.size(); ++i) {
            QByteArray bs;
            put32(bs, sheetOffsets.value(i));
            bs.append('\0');  // visible
            bs.append('\0');  // worksheet
            const QString name = QStringLiteral("Sheet%1").arg(i + 1);
            bs.append(char(name.size()));
            bs.append('\x01');
            putUtf16(bs, name);
            record(g, 0x0085, bs);
        }
        QByteArray sst;
        put32(sst, quint32(textCells));
        put32(sst, quint32(strings.size()));
        for (const QString &s : strings) {
            put16(sst, quint16(s.size()));
            sst.append('\x01');
            putUtf16(sst, s);
        }
        record(g, 0x00FC, sst);
        record(g, 0x000A, {});
        return g;
    };
    QList<quint32> offsets;
    quint32 at = quint32(globals(QList<quint32>(sheets.size(), 0)).size());
    for (const QByteArray &b : bodies) {
        offsets << at;
        at += quint32(b.size());
    }
    QByteArray stream = globals(offsets);
    for (const QByteArray &b : bodies) stream += b;
    return stream;
}

// The stream in a version-3 compound file: header, one FAT sector, one
// directory sector, then the stream. The stream is padded to the mini-stream
// cut-off so it lives in ordinary sectors.
inline QByteArray compoundFile(QByteArray workbook)
{
    const quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD;
    const quint32 size = quint32(std::max<qsizetype>(workbook.size(), 4096));
    workbook.append(QByteArray(qsizetype(size) - workbook.size(), '\0'));
    const quint32 sectors = (size + 511) / 512;
    workbook.append(QByteArray(qsizetype(sectors * 512) - workbook.size(), '\0'));

    QByteArray h("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h.append(16, '\0');
    put16(h, 0x003E);
    put16(h, 0x0003);
    put16(h, 0xFFFE);
    put16(h, 9);
    put16(h, 6);
    h.append(6, '\0');
    put32(h, 0);      // directory sectors (version 3: 0)
    put32(h, 1);      // FAT sectors
    put32(h, 1);      // first directory sector
    put32(h, 0);
    put32(h, 4096);   // mini-stream cut-off
    put32(h, kEnd);   // no mini FAT
    put32(h, 0);
    put32(h, kEnd);   // no DIFAT sectors
    put32(h, 0);
    put32(h, 0);      // the FAT is sector 0
    for (int i = 1; i < 109; ++i) put32(h, kFree);

    QByteArray fat;
    put32(fat, kFatSector);
    put32(fat, kEnd);
    for (quint32 i = 0; i < sectors; ++i) put32(fat, i + 1 < sectors ? 3 + i : kEnd);
    while (fat.size() < 512) put32(fat, kFree);

    auto entry = [](const QString &name, quint8 type, quint32 child, quint32 start, quint32 streamSize) {
        QByteArray e;
        putUtf16(e, name);
        e.append(64 - e.size(), '\0');
        put16(e, quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2));
        e.append(char(type));
        e.append(char(1));  // black
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e.append(16 + 4 + 16, '\0');  // class, state, times
        put32(e, start);
        put32(e, streamSize);
        put32(e, 0);
        return e;
    };
    QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    dir += entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 2, size);
    dir += entry({}, 0, 0xFFFFFFFF, 0, 0);
    dir += entry({}, 0, 0xFFFFFFFF, 0, 0);
    return h + fat + dir + workbook;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Writes the sheets as an .xls file; false when the file cannot be written.
inline bool writeXlsFile(const QString &path, const QList<Sheet> &sheets)
{
    return writeFile(path, compoundFile(biffStream(sheets)));
}
inline bool writeXlsFile(const QString &path, const Sheet &sheet) { return writeXlsFile(path, QList<Sheet>{sheet}); }

}  // namespace orbel::test::xls
