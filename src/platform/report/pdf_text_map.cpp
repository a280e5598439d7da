#include "pdf_text_map.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace orbel::report {

namespace {

// CJK radicals that Noto CJK and similar fonts draw with an ideograph's glyph;
// the ideograph is what was typed. (The Kangxi radicals, U+2F00 on, need no
// table: their compatibility form is the ideograph.)
const std::pair<char32_t, char32_t> kRadicalTwins[] = {
    {0x2E82, 0x4E5B}, {0x2E83, 0x4E5A}, {0x2E85, 0x4EBB}, {0x2E89, 0x5202}, {0x2E8B, 0x353E}, {0x2E8F, 0x5C23},
    {0x2E90, 0x5C22}, {0x2E92, 0x5DF3}, {0x2E93, 0x5E7A}, {0x2E94, 0x5F51}, {0x2E96, 0x5FC4}, {0x2E98, 0x624C},
    {0x2E99, 0x6535}, {0x2E9E, 0x6B7A}, {0x2E9F, 0x6BCD}, {0x2EA0, 0x6C11}, {0x2EA1, 0x6C35}, {0x2EA3, 0x706C},
    {0x2EA4, 0x722B}, {0x2EA6, 0x4E2C}, {0x2EA8, 0x72AD}, {0x2EAD, 0x793B}, {0x2EAF, 0x7CF9}, {0x2EB0, 0x7E9F},
    {0x2EB1, 0x7F53}, {0x2EB9, 0x8002}, {0x2EBA, 0x8080}, {0x2EBF, 0x8279}, {0x2EC0, 0x8279}, {0x2EC2, 0x8864},
    {0x2EC5, 0x89C1}, {0x2EC8, 0x8BA0}, {0x2EC9, 0x8D1D}, {0x2ECB, 0x8F66}, {0x2ECE, 0x8FB6}, {0x2ED0, 0x9485},
    {0x2ED1, 0x9577}, {0x2ED2, 0x9578}, {0x2ED3, 0x957F}, {0x2ED4, 0x95E8}, {0x2ED6, 0x961D}, {0x2ED9, 0x97E6},
    {0x2EDA, 0x9875}, {0x2EDB, 0x98CE}, {0x2EDC, 0x98DE}, {0x2EE0, 0x9963}, {0x2EE2, 0x9A6C}, {0x2EE5, 0x9C7C},
    {0x2EE6, 0x9E1F}, {0x2EE7, 0x5364}, {0x2EE8, 0x9EA6}, {0x2EE9, 0x9EC4}, {0x2EEA, 0x9EFE}, {0x2EEB, 0x6589},
    {0x2EEC, 0x9F50}, {0x2EEE, 0x9F7F}, {0x2EF0, 0x9F99}, {0x2EF1, 0x9F9C}, {0x2EF2, 0x4E80},
};

// Full-width signs a Taiwanese keyboard types, sharing a glyph with rarer ones.
const std::pair<char32_t, char32_t> kSignTwins[] = {{0x2035, 0xFF40}, {0x2215, 0xFF0F}, {0x301C, 0xFF5E}};

char32_t lookup(const auto &table, char32_t c)
{
    const auto it = std::lower_bound(std::begin(table), std::end(table), std::make_pair(c, char32_t(0)));
    return it != std::end(table) && it->first == c ? it->second : 0;
}

struct Token {
    enum Kind { Hex, Word, Open, Close } kind;
    QByteArray text;
};

std::vector<Token> tokens(const QByteArray &s, qsizetype from, qsizetype to)
{
    std::vector<Token> out;
    for (qsizetype i = from; i < to;) {
        const char c = s.at(i);
        if (c == '<') {
            const qsizetype e = s.indexOf('>', i);
            if (e < 0 || e >= to) break;
            out.push_back({Token::Hex, s.mid(i + 1, e - i - 1)});
            i = e + 1;
        } else if (c == '[') {
            out.push_back({Token::Open, {}});
            ++i;
        } else if (c == ']') {
            out.push_back({Token::Close, {}});
            ++i;
        } else if (QChar::isSpace(static_cast<uchar>(c))) {
            ++i;
        } else {
            qsizetype e = i;
            while (e < to && !QChar::isSpace(static_cast<uchar>(s.at(e))) && !std::strchr("<[]", s.at(e))) ++e;
            out.push_back({Token::Word, s.mid(i, e - i)});
            i = e;
        }
    }
    return out;
}

QString unitsOf(const QByteArray &hex)
{
    QString out;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4) out += QChar(static_cast<char16_t>(hex.mid(i, 4).toUInt(nullptr, 16)));
    return out;
}

QByteArray hexOf(const QString &text)
{
    QByteArray out;
    for (QChar c : text) out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out;
}

// cid -> text of one ToUnicode map, between its first "beginbf..." and last "endbf...".
bool parseMap(const QByteArray &s, qsizetype from, qsizetype to, std::map<uint, QString> *map)
{
    const std::vector<Token> t = tokens(s, from, to);
    size_t i = 0;
    auto hexAt = [&](size_t k) { return k < t.size() && t[k].kind == Token::Hex; };
    while (i < t.size()) {
        if (t[i].kind == Token::Word && t[i].text == "beginbfchar") {
            for (++i; hexAt(i) && hexAt(i + 1); i += 2) (*map)[t[i].text.toUInt(nullptr, 16)] = unitsOf(t[i + 1].text);
        } else if (t[i].kind == Token::Word && t[i].text == "beginbfrange") {
            for (++i; hexAt(i) && hexAt(i + 1);) {
                const uint lo = t[i].text.toUInt(nullptr, 16), hi = t[i + 1].text.toUInt(nullptr, 16);
                i += 2;
                if (hexAt(i)) {
                    QString base = unitsOf(t[i].text);
                    if (base.isEmpty()) return false;
                    for (uint cid = lo; cid <= hi; ++cid) {
                        (*map)[cid] = base;
                        base.back() = QChar(static_cast<char16_t>(base.back().unicode() + 1));
                    }
                    ++i;
                } else if (i < t.size() && t[i].kind == Token::Open) {
                    uint cid = lo;
                    for (++i; hexAt(i); ++i) (*map)[cid++] = unitsOf(t[i].text);
                    if (i >= t.size() || t[i].kind != Token::Close) return false;
                    ++i;
                } else {
                    return false;
                }
            }
        } else {
            ++i;
        }
    }
    return true;
}

// The corrected map in place of the old ranges; empty when nothing changed.
QByteArray correctedMap(const QByteArray &s, qsizetype streamStart, qsizetype streamEnd)
{
    const qsizetype first = s.indexOf("beginbf", streamStart);
    if (first < 0 || first >= streamEnd) return {};
    const qsizetype blockStart = s.lastIndexOf('\n', first) + 1;  // the count before "beginbf..."
    qsizetype last = -1;
    for (const char *end : {"endbfrange", "endbfchar"}) {
        const qsizetype e = s.lastIndexOf(end, streamEnd);
        if (e >= first) last = std::max(last, e + static_cast<qsizetype>(qstrlen(end)));
    }
    if (last < 0) return {};
    std::map<uint, QString> map;
    if (!parseMap(s, blockStart, last, &map)) return {};
    bool changed = false;
    for (auto &[cid, text] : map) {
        if (text.size() != 1) continue;
        const char32_t better = preferredCharacter(text.at(0).unicode());
        if (better != text.at(0).unicode()) {
            text = QString(QChar(static_cast<char16_t>(better)));
            changed = true;
        }
    }
    if (!changed) return {};
    QByteArray out = s.mid(streamStart, blockStart - streamStart);
    auto it = map.begin();
    while (it != map.end()) {
        const size_t n = std::min<size_t>(100, std::distance(it, map.end()));  // at most 100 a block
        out += QByteArray::number(n) + " beginbfchar\n";
        for (size_t k = 0; k < n; ++k, ++it)
            out += '<' + QByteArray::number(it->first, 16).rightJustified(4, '0').toUpper() + "> <" + hexOf(it->second) + ">\n";
        out += "endbfchar\n";
    }
    out += s.mid(last, streamEnd - last);
    return out;
}

struct Replacement {
    qsizetype start, end;
    QByteArray bytes;
};

}  // namespace

char32_t preferredCharacter(char32_t c)
{
    if (c > 0 && c < 0x20) return 0x20;  // a tab shares the space's glyph; 0 is the missing glyph's own
    if (c >= 0x2F00 && c <= 0x2FDF) {
        const QString k = QString(QChar(static_cast<char16_t>(c))).normalized(QString::NormalizationForm_KC);
        return k.size() == 1 ? k.at(0).unicode() : c;
    }
    if (c >= 0x2E80 && c <= 0x2EFF) {
        const char32_t t = lookup(kRadicalTwins, c);
        return t ? t : c;
    }
    const char32_t sign = lookup(kSignTwins, c);
    return sign ? sign : c;
}

QByteArray fixPdfTextMaps(const QByteArray &pdf)
{
    // The cross-reference table Qt writes: "xref", sections, "trailer", "startxref".
    const qsizetype sx = pdf.lastIndexOf("startxref");
    if (sx < 0) return pdf;
    bool ok = false;
    const qsizetype xref = pdf.mid(sx + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= sx || !pdf.mid(xref).startsWith("xref")) return pdf;
    const qsizetype trailer = pdf.indexOf("trailer", xref);
    if (trailer < 0 || trailer > sx || pdf.mid(trailer, sx - trailer).contains("/Prev")) return pdf;

    std::vector<Replacement> reps;
    for (qsizetype at = pdf.indexOf("begincmap"); at >= 0 && at < xref; at = pdf.indexOf("begincmap", at + 1)) {
        const qsizetype streamKw = pdf.lastIndexOf("stream\n", at);
        const qsizetype dict = pdf.lastIndexOf("<<", streamKw);
        const qsizetype obj = pdf.lastIndexOf(" 0 obj", at);
        const qsizetype endStream = pdf.indexOf("\nendstream", at);
        if (streamKw < 0 || dict < obj || obj < 0 || endStream < 0) return pdf;
        const QByteArray dictText = pdf.mid(dict, streamKw - dict);
        // A compressed map, or one whose length is given elsewhere, is left alone.
        if (dictText.contains("/Filter") || dictText.contains(" R")) continue;
        const qsizetype streamStart = streamKw + 7;
        const QByteArray map = correctedMap(pdf, streamStart, endStream);
        if (map.isEmpty()) continue;
        reps.push_back({dict, endStream,
                        "<< /Length " + QByteArray::number(map.size()) + " >>\nstream\n" + map});
    }
    if (reps.empty()) return pdf;

    auto moved = [&reps](qsizetype offset) {
        qsizetype d = 0;
        for (const Replacement &r : reps)
            if (r.end <= offset) d += r.bytes.size() - (r.end - r.start);
        return offset + d;
    };
    QByteArray out;
    out.reserve(pdf.size() + 4096);
    qsizetype pos = 0;
    for (const Replacement &r : reps) {
        out += pdf.mid(pos, r.start - pos);
        out += r.bytes;
        pos = r.end;
    }
    out += pdf.mid(pos, xref - pos);

    // The table again, each offset moved by what was replaced before it.
    const QList<QByteArray> words = pdf.mid(xref + 4, trailer - xref - 4).simplified().split(' ');
    QByteArray table = "xref\n";
    for (qsizetype i = 0; i + 1 < words.size();) {
        const int count = words.at(i + 1).toInt();
        table += words.at(i) + ' ' + words.at(i + 1) + '\n';
        i += 2;
        for (int k = 0; k < count && i + 2 < words.size(); ++k, i += 3) {
            const qsizetype off = words.at(i).toLongLong();
            const bool used = words.value(i + 2) == "n";
            table += QByteArray::number(used ? moved(off) : off).rightJustified(10, '0') + ' ' +
                     words.value(i + 1).rightJustified(5, '0') + ' ' + words.value(i + 2) + " \n";
        }
    }
    const qsizetype newXref = out.size();
    out += table;
    out += pdf.mid(trailer, sx - trailer);
    out += "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
    return out;
}

QString fixPdfTextMapsInFile(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return QStringLiteral("無法讀取 %1: %2").arg(path, in.errorString());
    const QByteArray before = in.readAll();
    in.close();
    const QByteArray after = fixPdfTextMaps(before);
    if (after == before) return {};
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(after) != after.size() || !out.commit())
        return QStringLiteral("無法寫入 %1: %2").arg(path, out.errorString());
    return {};
}

}  // namespace orbel::report
