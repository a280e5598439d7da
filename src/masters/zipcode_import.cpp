/*
 * Builds and refills the ZIPCODE table. An empty table is seeded from a district list compiled
 * into the resources. An import replaces all rows with a postal 3+3 CSV file, plus English names
 * from translation CSV files. Files are decoded by byte-order mark, then strict UTF-8, then code
 * page 950, and the post file's header is matched to five fields by aliases. Each row's city and
 * area take English names from the translations first and the shipped districts second, and each
 * distinct road is translated once; all writes share one transaction.
 */
#include "zipcode_import.h"

#include "frame/record_set.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>

#include <algorithm>
#include <iconv.h>

namespace orbel {

namespace {

const QString kDataError = QStringLiteral("資料錯誤");

Refusal zipcodeDataError(const QString &text) { return {kDataError, text}; }

QString shortName(const QString &path) { return QFileInfo(path).fileName(); }

std::vector<DistrictName> loadDistricts()
{
    // Reads the tab-separated resource, skipping blank lines, lines starting with # and lines with
    // fewer than five fields; extra fields are ignored, and a missing resource ends the program
    // through qFatal.
    std::vector<DistrictName> out;
    QFile f(QStringLiteral(":/data/zipcode_districts.tsv"));
    if (!f.open(QIODevice::ReadOnly)) qFatal("postal districts missing from the build");
    while (!f.atEnd()) {
        QString line = QString::fromUtf8(f.readLine());
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList v = line.split(QLatin1Char('\t'));
        if (v.size() < 5) continue;
        out.push_back({v[0], v[1], v[2], v[3], v[4]});
    }
    return out;
}

// Big5 as Windows writes it (code page 950); nullopt when the bytes are not.
std::optional<QString> fromCp950(const QByteArray &bytes)
{
    iconv_t cd = iconv_open("UTF-8", "CP950");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    QByteArray out(bytes.size() * 2 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char *dst = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    const size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    // An invalid or incomplete sequence makes iconv fail or stop with input left over, and then
    // the whole text is refused rather than half-converted.
    if (rc == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
    // outLeft is the unused tail of out, cut off before decoding.
    out.truncate(out.size() - static_cast<qsizetype>(outLeft));
    return QString::fromUtf8(out);
}

std::optional<QString> decodeStrict(QStringConverter::Encoding e, QByteArrayView bytes)
{
    QStringDecoder d(e);
    QString s = d(bytes);
    // hasError reports any byte the decoder could not map; this is what lets readTextFile fall
    // back from UTF-8 to Big5.
    if (d.hasError()) return std::nullopt;
    return s;
}

QStringList textLines(const QString &text)
{
    // Splits on LF and drops a trailing CR, so LF and CRLF files give the same lines; a final
    // newline leaves an empty last line, which the readers skip as blank.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    return lines;
}

// 1 to 99 written in Chinese numerals, or in digits; 0 when it is neither.
int numberOf(const QString &s)
{
    bool ok = false;
    const int n = s.toInt(&ok);
    // Digits are tried first; otherwise 十二 gives 10+2 = 12, 二十 gives 2*10 = 20 and 二十三 gives
    // 2*10+3 = 23.
    if (ok) return n;
    static const QString digits = QString::fromUtf8("一二三四五六七八九");
    const QChar ten = QChar(0x5341);  // 十
    // indexOf gives -1 for a character outside the nine numerals, so digit() is 0 for it and 1 to
    // 9 for 一 to 九.
    auto digit = [&](QChar c) { return static_cast<int>(digits.indexOf(c)) + 1; };
    switch (s.size()) {
    case 1: return s[0] == ten ? 10 : digit(s[0]);
    case 2:
        if (s[0] == ten) return digit(s[1]) > 0 ? 10 + digit(s[1]) : 0;
        if (s[1] == ten) return digit(s[0]) > 0 ? digit(s[0]) * 10 : 0;
        return 0;
    case 3:
        return s[1] == ten && digit(s[0]) > 0 && digit(s[2]) > 0 ? digit(s[0]) * 10 + digit(s[2]) : 0;
    default: return 0;
    }
}

// 仁福二街 -> 仁福2街: the translations write the numbers of streets, lanes and sections in digits.
QString withDigits(const QString &name)
{
    // Only runs of numerals directly followed by 街, 路, 巷, 弄 or 段 are rewritten; the lookahead
    // keeps that character out of the match so it stays in place.
    static const QRegularExpression re(QString::fromUtf8("[一二三四五六七八九十]+(?=[街路巷弄段])"));
    QString out;
    qsizetype last = 0;
    for (auto it = re.globalMatch(name); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int n = numberOf(m.captured());
        // Copies the text between the previous match and this one; the tail after the last match
        // is added on return.
        out += name.mid(last, m.capturedStart() - last);
        // A run that numberOf reads as 0, such as 十十, is copied unchanged.
        out += n > 0 ? QString::number(n) : m.captured();
        last = m.capturedEnd();
    }
    return out + name.mid(last);
}

bool hasHan(const QString &s)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return s.contains(han);
}

}  // namespace

const std::vector<DistrictName> &shippedDistricts()
{
    // Loaded on first use and kept for the life of the program; the static is initialised once
    // even when several threads call.
    static const std::vector<DistrictName> rows = loadDistricts();
    return rows;
}

namespace {
void ensureZipcodeTable(const Db &db)
{
    ensureSchema(db, {zipcodeTable()});
    // A table converted from elsewhere comes without our keys.
    fillRowKeys(db, QStringLiteral("ZIPCODE"), QStringLiteral("zip_id"));
}
}  // namespace

int prepareZipcodeDatabase(const Db &db)
{
    ensureZipcodeTable(db);
    // Any existing row leaves the table as it is, and 0 is returned.
    if (db.exists(QStringLiteral("select 1 from ZIPCODE"))) return 0;
    Transaction tx(db);
    for (const DistrictName &d : shippedDistricts())
        db.exec(QStringLiteral("insert into ZIPCODE (ZIP, CITY, AREA, ROAD, NUM, ECITY, EAREA, EROAD, zip_id) "
                               "values (?, ?, ?, '', '', ?, ?, '', ?)"),
                {d.zip, d.city, d.area, d.ecity, d.earea, newRowId()});
    tx.commit();
    return static_cast<int>(shippedDistricts().size());
}

void NameTranslations::add(const QString &chinese, const QString &english)
{
    // Pairs with an empty side are ignored; a later English name for a Chinese name already
    // present is dropped.
    if (!chinese.isEmpty() && !english.isEmpty() && !names_.contains(chinese)) names_.insert(chinese, english);
}

QString NameTranslations::name(const QString &chinese) const { return names_.value(chinese); }

QString NameTranslations::plain(const QString &chinese) const
{
    // An exact entry is preferred over the digit form, so a file that lists 仁福二街 itself is used as
    // written.
    if (auto it = names_.constFind(chinese); it != names_.constEnd()) return *it;
    return names_.value(withDigits(chinese));
}

QString NameTranslations::street(const QString &chinese) const
{
    if (chinese.isEmpty()) return {};
    // A non-greedy road part followed by a number and 段: 中山北路二段 gives road 中山北路 and number 2.
    static const QRegularExpression section(QString::fromUtf8("^(.+?)([0-9]+|[一二三四五六七八九十]+)段$"));
    const QRegularExpressionMatch m = section.match(chinese);
    const int n = m.hasMatch() ? numberOf(m.captured(2)) : 0;
    if (n > 0) {
        const QString road = plain(m.captured(1));
        // When the road alone is known, the result is "Sec. 2, " followed by the road's English
        // name; otherwise the whole name is looked up below.
        if (!road.isEmpty()) return QStringLiteral("Sec. %1, %2").arg(n).arg(road);
    }
    QString english = plain(chinese);
    // Some translations name the road only: the section goes in front.
    if (n > 0 && !english.isEmpty() && !english.contains(QLatin1String("Sec.")))
        english = QStringLiteral("Sec. %1, %2").arg(n).arg(english);
    return english;
}

std::variant<QString, Refusal> readTextFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return zipcodeDataError(QStringLiteral("無法讀取 %1: %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    std::optional<QString> text;
    // A byte-order mark decides the encoding and is cut off before decoding. Without a mark,
    // strict UTF-8 is tried and Big5 is used only when that fails. A file whose mark does not
    // match its bytes is refused with no fallback.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = decodeStrict(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3));
    else if (bytes.startsWith("\xFF\xFE"))
        text = decodeStrict(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    else if (bytes.startsWith("\xFE\xFF"))
        text = decodeStrict(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    else if (!(text = decodeStrict(QStringConverter::Utf8, bytes)))
        text = fromCp950(bytes);
    if (!text)
        return zipcodeDataError(QStringLiteral("%1 的文字編碼無法辨認, 應為 UTF-8 或 Big5").arg(shortName(path)));
    return *text;
}

QStringList splitCsvLine(const QString &line)
{
    QStringList out;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A quote opens quoting anywhere in a field and a lone quote closes it, so a"b,c"d gives
        // the single field ab,cd; commas inside quotes stay in the field.
        if (quoted) {
            if (c != QLatin1Char('"')) field += c;
            else if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) field += line[++i];
            else quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            out << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is always added, so an empty line gives one empty field and a trailing comma
    // adds an empty one.
    out << field;
    return out;
}

std::variant<std::vector<ZipRow>, Refusal> readPostFile(const QString &path)
{
    auto read = readTextFile(path);
    if (auto *r = std::get_if<Refusal>(&read)) return *r;
    const QStringList lines = textLines(std::get<QString>(read));
    const QString name = shortName(path);

    // The header names the columns; Chunghwa Post has written them in English and in Chinese.
    qsizetype first = 0;
    while (first < lines.size() && lines[first].trimmed().isEmpty()) ++first;
    const QString header = first < lines.size() ? lines[first].trimmed() : QString();
    const QStringList names = splitCsvLine(header);
    const QList<QStringList> aliases{
        {QStringLiteral("ZIPCODE"), QStringLiteral("ZIP"), QStringLiteral("ZIP5"), QStringLiteral("ZIP6"), QStringLiteral("郵遞區號")},
        {QStringLiteral("CITY"), QStringLiteral("縣市"), QStringLiteral("縣市名稱")},
        {QStringLiteral("AREA"), QStringLiteral("鄉鎮市區"), QStringLiteral("鄉鎮區")},
        {QStringLiteral("ROAD"), QStringLiteral("路名"), QStringLiteral("原始路名"), QStringLiteral("街路")},
        {QStringLiteral("SCOOP"), QStringLiteral("SCOPE"), QStringLiteral("投遞範圍"), QStringLiteral("號碼範圍")}};
    std::array<qsizetype, 5> at{};
    for (size_t k = 0; k < at.size(); ++k) {
        at[k] = -1;
        for (qsizetype i = 0; i < names.size() && at[k] < 0; ++i)
            if (aliases[static_cast<qsizetype>(k)].contains(names[i].trimmed(), Qt::CaseInsensitive)) at[k] = i;
        if (at[k] < 0)
            return zipcodeDataError(QStringLiteral("%1 不是中華郵政 3+3 郵遞區號檔: 第一列應為 ZIPCODE,CITY,AREA,ROAD,SCOOP, 讀到「%2」")
                                 .arg(name, header.left(80)));
    }
    // needed is one past the rightmost matched column; a shorter data row is refused, and extra
    // columns are ignored.
    const qsizetype needed = *std::max_element(at.begin(), at.end()) + 1;

    // Three to six digits are accepted, so both three-digit and 3+3 codes pass.
    static const QRegularExpression code(QStringLiteral("^[0-9]{3,6}$"));
    std::vector<ZipRow> rows;
    rows.reserve(static_cast<size_t>(lines.size()));
    for (qsizetype n = first + 1; n < lines.size(); ++n) {
        if (lines[n].trimmed().isEmpty()) continue;
        const QStringList v = splitCsvLine(lines[n]);
        // lineNo is 1-based and counts blank and header lines, so it matches the line number an
        // editor shows.
        const QString lineNo = QString::number(n + 1);
        if (v.size() < needed)
            return zipcodeDataError(QStringLiteral("%1 第 %2 列應有 %3 欄, 讀到「%4」").arg(name, lineNo).arg(needed).arg(lines[n].left(80)));
        ZipRow r;
        r.zip = v[at[0]].trimmed();
        r.city = v[at[1]].trimmed();
        r.area = v[at[2]].trimmed();
        r.road = v[at[3]].trimmed();
        // The range keeps its blanks: they align the numbers, which orders the list.
        r.num = v[at[4]];
        if (!code.match(r.zip).hasMatch())
            return zipcodeDataError(QStringLiteral("%1 第 %2 列的郵遞區號「%3」不是 3 到 6 位數字").arg(name, lineNo, r.zip));
        if (r.city.isEmpty() || r.area.isEmpty())
            return zipcodeDataError(QStringLiteral("%1 第 %2 列缺少縣市或鄉鎮區").arg(name, lineNo));
        rows.push_back(std::move(r));
    }
    // A file with a header but no data lines is refused.
    if (rows.empty()) return zipcodeDataError(QStringLiteral("%1 沒有郵遞區號資料").arg(name));
    return rows;
}

MaybeRefusal readTranslations(const QString &path, NameTranslations &into)
{
    auto read = readTextFile(path);
    if (auto *r = std::get_if<Refusal>(&read)) return *r;
    const QStringList lines = textLines(std::get<QString>(read));
    bool first = true;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        if (lines[n].trimmed().isEmpty()) continue;
        const QStringList v = splitCsvLine(lines[n]);
        // Only the first non-blank line may be a title, and only when it has two fields and its
        // second holds Han characters: 中文,英文 is skipped, while a Chinese name with an English one
        // is read as data.
        const bool headerLike = first && v.size() == 2 && hasHan(v[1]);
        first = false;
        if (headerLike) continue;  // a title row such as 中文,英文
        // Any other line needs exactly two fields and a Chinese first field; the first bad line
        // refuses the file, though names already added stay in into.
        if (v.size() != 2 || !hasHan(v[0]))
            return zipcodeDataError(QStringLiteral("%1 不是中英文譯名檔: 第 %2 列應為 \"中文\",\"English\", 讀到「%3」")
                                 .arg(shortName(path))
                                 .arg(n + 1)
                                 .arg(lines[n].left(80)));
        into.add(v[0].trimmed(), v[1].trimmed());
    }
    return std::nullopt;
}

std::variant<ZipcodeImportResult, Refusal> importZipcodes(const Db &db, const QString &postFile, const QStringList &nameFiles)
{
    auto read = readPostFile(postFile);
    if (auto *r = std::get_if<Refusal>(&read)) return *r;
    std::vector<ZipRow> &rows = std::get<std::vector<ZipRow>>(read);
    NameTranslations names;
    // Files are read in order and the first translation of a name is kept, so earlier files win
    // over later ones.
    for (const QString &f : nameFiles)
        if (auto r = readTranslations(f, names)) return *r;

    QHash<QString, QString> cityEnglish, areaEnglish;
    for (const DistrictName &d : shippedDistricts()) {
        cityEnglish.insert(d.city, d.ecity);
        // Areas are keyed by city and area joined with a tab, so the same area name under two
        // cities keeps two entries.
        areaEnglish.insert(d.city + QLatin1Char('\t') + d.area, d.earea);
    }
    QHash<QString, QString> streetEnglish;
    ZipcodeImportResult result;
    for (ZipRow &r : rows) {
        r.ecity = names.name(r.city);
        if (r.ecity.isEmpty()) r.ecity = cityEnglish.value(r.city);
        r.earea = names.name(r.area);
        if (r.earea.isEmpty()) r.earea = areaEnglish.value(r.city + QLatin1Char('\t') + r.area);
        // Each distinct road is translated once. streets counts distinct non-empty roads, and
        // streetsTranslated counts those given an English name, so three rows on one road add at
        // most 1 to each.
        auto it = streetEnglish.constFind(r.road);
        if (it == streetEnglish.constEnd()) {
            it = streetEnglish.insert(r.road, names.street(r.road));
            if (!r.road.isEmpty()) {
                ++result.streets;
                if (!it->isEmpty()) ++result.streetsTranslated;
            }
        }
        r.eroad = *it;
    }

    try {
        ensureZipcodeTable(db);
        Transaction tx(db);
        // The delete and every insert run in the same transaction, which is committed only after
        // the last insert.
        db.exec(QStringLiteral("delete from ZIPCODE"));
        // One statement prepared once: the file has tens of thousands of rows.
        QSqlQuery q(db.handle());
        if (!q.prepare(QStringLiteral("insert into ZIPCODE (ZIP, CITY, AREA, ROAD, NUM, ECITY, EAREA, EROAD, zip_id) "
                                      "values (?, ?, ?, ?, ?, ?, ?, ?, ?)")))
            throw DbError(q.lastError().text());
        for (const ZipRow &r : rows) {
            for (const QString *v : {&r.zip, &r.city, &r.area, &r.road, &r.num, &r.ecity, &r.earea, &r.eroad})
                q.addBindValue(Db::bindable(*v));
            q.addBindValue(newRowId());
            if (!q.exec()) throw DbError(q.lastError().text());
        }
        tx.commit();
    } catch (const DbError &e) {
        // A database error becomes a data-error refusal carrying the driver's text.
        return zipcodeDataError(e.text());
    }
    // rows is the number of data rows read from the file.
    result.rows = static_cast<int>(rows.size());
    return result;
}

}  // namespace orbel
