/*
 * Looks up Taiwanese postal data in the ZIPCODE table: it declares the table, searches streets,
 * builds English addresses, and drives a five-list address cascade of city, district, postal code,
 * street and number range. AddressCascade keeps a list and a chosen value for each of the five;
 * every choose call sets its value, narrows the lists below it with distinct queries and ends with
 * compose, which rebuilds the Chinese address and its English form. open must run first to fill
 * the cities, while takeRow sets all five at once from a search result. The keypad keys and
 * backspace edit the composed text by hand, one grapheme at a time.
 */
#include "address.h"

#include <QSet>
#include <QTextBoundaryFinder>

namespace orbel {

const Table &zipcodeTable()
{
    // Built once; the first index, on zip_id, is unique.
    static const Table t{QStringLiteral("ZIPCODE"),
                         {txt("ZIP", 255), txt("CITY", 255), txt("AREA", 255), txt("ROAD", 255), txt("NUM", 255),
                          txt("ECITY", 15), txt("EAREA", 25), txt("EROAD", 70), txt("zip_id", 40)},
                         {{QStringLiteral("zipcode_id"), {QStringLiteral("zip_id")}, true},
                          // The wizard's lists go from the city down, or from the street.
                          {QStringLiteral("zipcode_city"),
                           {QStringLiteral("CITY"), QStringLiteral("AREA"), QStringLiteral("ROAD"), QStringLiteral("NUM")},
                           false},
                          {QStringLiteral("zipcode_road"), {QStringLiteral("ROAD"), QStringLiteral("CITY")}, false}}};
    return t;
}

ZipRow zipRowOf(const QSqlRecord &r)
{
    // Fields go in ZipRow's order; zip_id is not carried.
    return {text(r, QStringLiteral("ZIP")),   text(r, QStringLiteral("CITY")),  text(r, QStringLiteral("AREA")),
            text(r, QStringLiteral("ROAD")),  text(r, QStringLiteral("NUM")),   text(r, QStringLiteral("ECITY")),
            text(r, QStringLiteral("EAREA")), text(r, QStringLiteral("EROAD"))};
}

std::vector<ZipRow> searchStreets(const Db &db, const QString &text)
{
    std::vector<ZipRow> out;
    // The database supplies its LIKE operator; backslash is the escape character of the pattern
    // Db::containsPattern builds.
    const auto rows = db.rows(QStringLiteral("select * from ZIPCODE where ROAD %1 ? escape '\\' "
                                             "order by CITY, AREA, ROAD, NUM, ZIP")
                                  .arg(db.likeOperator()),
                              {Db::containsPattern(text)});
    out.reserve(rows.size());
    for (const QSqlRecord &r : rows) out.push_back(zipRowOf(r));
    return out;
}

QString englishAddress(const QString &eroad, const QString &earea, const QString &ecity, const QString &zip)
{
    QStringList parts;
    // City and code are joined by a space and trimmed, so a missing code leaves no trailing space.
    // Example: "A Rd.", "B Dist.", "C City", "100" give "A Rd.,B Dist.,C City 100, Taiwan
    // (R.O.C)".
    for (const QString &p : {eroad.trimmed(), earea.trimmed(), (ecity.trimmed() + QLatin1Char(' ') + zip).trimmed()})
        if (!p.isEmpty()) parts << p;
    // All parts empty gives an empty text, not the country alone.
    if (parts.isEmpty()) return {};
    return parts.join(QLatin1Char(',')) + QStringLiteral(", Taiwan (R.O.C)");
}

QString withoutLastCharacter(const QString &text)
{
    if (text.isEmpty()) return text;
    // Grapheme boundaries make a character made of two UTF-16 units, or with a combining mark, go
    // as one.
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
    f.toEnd();
    const qsizetype p = f.toPreviousBoundary();
    // Text of a single grapheme gives the empty string.
    return p <= 0 ? QString() : text.left(p);
}

const QStringList &addressKeypadKeys()
{
    // Built once: the digits 0–9, then signs, then address words; "郵政" and "信箱" are two-character
    // keys.
    static const QStringList keys = [] {
        QStringList k;
        for (int d = 0; d <= 9; ++d) k << QString::number(d);
        k << QString::fromUtf8("一 二 三 四 五 六 七 八 九 十 ＊ Ｂ ～ ， Ｆ －").split(QLatin1Char(' '));
        k << QString::fromUtf8("鄰 路 段 區 里 村 街 巷 弄 衖 號 樓 之 東 南 西 北 院 棟 座 間 室 郵政 信箱")
                 .split(QLatin1Char(' '));
        return k;
    }();
    return keys;
}

AddressCascade::AddressCascade(const Db &db) : db_(db) {}

// Duplicates are dropped only when adjacent, so each query must order by its first column, as
// every caller's does.
QStringList AddressCascade::values(const QString &sql, const QVariantList &binds) const
{
    QStringList out;
    for (const QSqlRecord &r : db_.rows(sql, binds)) {
        const QString v = r.value(0).toString();
        // Rows of a district with no streets have empty streets and ranges: nothing to choose.
        if (!v.isEmpty() && (out.isEmpty() || out.back() != v)) out << v;
    }
    return out;
}

void AddressCascade::open()
{
    // Opening starts from nothing: all lists, choices and both addresses are cleared.
    for (auto &l : lists_) l.clear();
    for (auto &c : chosen_) c.clear();
    address_.clear();
    english_.clear();
    // A city whose codes start with two digits (one odd street across a
    // border) is listed once, where its codes first appear.
    QSet<QString> seen;
    // Ordered by the code's first digit and then city, so cities come grouped by where their codes
    // start.
    for (const QSqlRecord &r : db_.rows(QStringLiteral("select distinct substr(ZIP, 1, 1), CITY from ZIPCODE order by 1, 2"))) {
        const QString city = r.value(1).toString();
        if (!city.isEmpty() && !seen.contains(city)) {
            seen.insert(city);
            listRef(AddressList::City) << city;
        }
    }
}

void AddressCascade::fillZips(const QString &sql, const QVariantList &binds)
{
    // A previous code survives only if still listed; a single code is chosen at once, e.g. ["100"]
    // gives "100".
    QStringList &zips = listRef(AddressList::Zip);
    zips = values(sql, binds);
    QString &zip = choice(AddressList::Zip);
    if (!zips.contains(zip)) zip.clear();
    // The only code there is needs no choosing.
    if (zips.size() == 1) zip = zips.front();
}

void AddressCascade::fillRanges()
{
    // With no street there are no ranges; otherwise ranges are limited to the chosen city and
    // district.
    const QString &street = chosen(AddressList::Street);
    listRef(AddressList::Range) =
        street.isEmpty() ? QStringList()
                         : values(QStringLiteral("select distinct NUM from ZIPCODE where ROAD = ? and CITY = ? and AREA = ? order by NUM"),
                                  {street, chosen(AddressList::City), chosen(AddressList::District)});
}

void AddressCascade::chooseCity(const QString &city)
{
    // Choosing a city resets the four lists below it and their choices.
    for (AddressList l : {AddressList::District, AddressList::Zip, AddressList::Street, AddressList::Range}) {
        listRef(l).clear();
        choice(l).clear();
    }
    choice(AddressList::City) = city;
    if (!city.isEmpty()) {
        listRef(AddressList::District) =
            values(QStringLiteral("select distinct AREA from ZIPCODE where CITY = ? order by AREA"), {city});
        fillZips(QStringLiteral("select distinct ZIP from ZIPCODE where CITY = ? order by ZIP"), {city});
        listRef(AddressList::Street) =
            values(QStringLiteral("select distinct ROAD from ZIPCODE where CITY = ? order by ROAD"), {city});
    }
    // compose runs even for an empty city, so the address is cleared too.
    compose();
}

void AddressCascade::chooseDistrict(const QString &district)
{
    const QString &city = chosen(AddressList::City);
    // The code and range are dropped; the street is kept only if it lies in the new district.
    choice(AddressList::District) = district;
    choice(AddressList::Zip).clear();
    choice(AddressList::Range).clear();
    listRef(AddressList::Street) =
        values(QStringLiteral("select distinct ROAD from ZIPCODE where CITY = ? and AREA = ? order by ROAD"), {city, district});
    // A street of another district would leave no postal code to choose.
    QString &street = choice(AddressList::Street);
    if (!list(AddressList::Street).contains(street)) street.clear();
    // A kept street narrows the codes to that street within the district.
    if (street.isEmpty())
        fillZips(QStringLiteral("select distinct ZIP from ZIPCODE where AREA = ? and CITY = ? order by ZIP"), {district, city});
    else
        fillZips(QStringLiteral("select distinct ZIP from ZIPCODE where AREA = ? and CITY = ? and ROAD = ? order by ZIP"),
                 {district, city, street});
    fillRanges();
    compose();
}

void AddressCascade::chooseZip(const QString &zip)
{
    // No narrowing: the code is taken from the list already shown.
    choice(AddressList::Zip) = zip;
    compose();
}

void AddressCascade::chooseStreet(const QString &street)
{
    const QString &city = chosen(AddressList::City);
    choice(AddressList::Street) = street;
    choice(AddressList::Range).clear();
    // The street decides the district: the last one it runs through.
    QStringList &districts = listRef(AddressList::District);
    // Districts are ordered by AREA and the last one is taken, e.g. ["A","B"] gives "B".
    districts = values(QStringLiteral("select distinct AREA from ZIPCODE where CITY = ? and ROAD = ? order by AREA"), {city, street});
    choice(AddressList::District) = districts.isEmpty() ? QString() : districts.back();
    fillRanges();
    // The codes are narrowed to the street in that district; the previous code stays if still
    // listed.
    fillZips(QStringLiteral("select distinct ZIP from ZIPCODE where ROAD = ? and CITY = ? and AREA = ? order by ZIP"),
             {street, city, chosen(AddressList::District)});
    compose();
}

void AddressCascade::chooseRange(const QString &range)
{
    choice(AddressList::Range) = range;
    // A range that several codes share takes the last of them.
    QStringList &zips = listRef(AddressList::Zip);
    // If codes ["105","110"] share the range, "110" is chosen; no codes clears the choice.
    zips = values(QStringLiteral("select distinct ZIP from ZIPCODE where NUM = ? and CITY = ? and ROAD = ? and AREA = ? order by ZIP"),
                  {range, chosen(AddressList::City), chosen(AddressList::Street), chosen(AddressList::District)});
    choice(AddressList::Zip) = zips.isEmpty() ? QString() : zips.back();
    compose();
}

void AddressCascade::takeRow(const ZipRow &row)
{
    choice(AddressList::City) = row.city;
    choice(AddressList::District) = row.area;
    choice(AddressList::Street) = row.road;
    choice(AddressList::Range) = row.num;
    choice(AddressList::Zip) = row.zip;
    // The lists as if the row had been chosen step by step, so that the next choice goes on from it.
    if (!list(AddressList::City).contains(row.city)) listRef(AddressList::City) << row.city;
    listRef(AddressList::District) =
        values(QStringLiteral("select distinct AREA from ZIPCODE where CITY = ? order by AREA"), {row.city});
    // Unlike chooseCity, the street list is narrowed to the row's district.
    listRef(AddressList::Street) = values(
        QStringLiteral("select distinct ROAD from ZIPCODE where CITY = ? and AREA = ? order by ROAD"), {row.city, row.area});
    fillRanges();
    listRef(AddressList::Zip) =
        values(QStringLiteral("select distinct ZIP from ZIPCODE where NUM = ? and CITY = ? and ROAD = ? and AREA = ? order by ZIP"),
               {row.num, row.city, row.road, row.area});
    compose();
    // The English is taken from the row itself, replacing what compose found, so it matches the
    // picked row.
    english_ = englishAddress(row.eroad, row.earea, row.ecity, row.zip);
}

// Typed keys append to the address; any later choice recomposes it and drops them.
void AddressCascade::press(const QString &key) { address_ += key; }

void AddressCascade::backspace() { address_ = withoutLastCharacter(address_); }

MaybeRefusal AddressCascade::hintOnOpening(AddressList list) const
{
    const QString caption = QStringLiteral("提示");
    // District, code and street need a city first; a range needs a street; a city needs nothing.
    switch (list) {
    case AddressList::District:
    case AddressList::Zip:
    case AddressList::Street:
        if (chosen(AddressList::City).isEmpty()) return Refusal{caption, QStringLiteral("請先選擇縣（市）！")};
        break;
    case AddressList::Range:
        if (chosen(AddressList::Street).isEmpty()) return Refusal{caption, QStringLiteral("請先選擇街路村里！")};
        break;
    case AddressList::City:
        break;
    }
    return std::nullopt;
}

void AddressCascade::compose()
{
    const QString &city = chosen(AddressList::City), &area = chosen(AddressList::District),
                  &street = chosen(AddressList::Street), &range = chosen(AddressList::Range),
                  &zip = chosen(AddressList::Zip);
    // The range is not part of the text: code "100", city X, district Y, street Z give "(100)XYZ",
    // and with no code just "XYZ".
    address_ = (zip.isEmpty() ? QString() : QLatin1Char('(') + zip + QLatin1Char(')')) + city + area + street;

    // The English follows the same choices, from the row of the chosen range
    // and postal code when there is one.
    english_.clear();
    // Without a city the English stays empty.
    if (city.isEmpty()) return;
    QString sql = QStringLiteral("select ECITY, EAREA, EROAD from ZIPCODE where CITY = ?");
    QVariantList binds{city};
    // Each chosen value narrows the query; an empty one is left out.
    auto also = [&](const char *column, const QString &value) {
        if (value.isEmpty()) return;
        sql += QStringLiteral(" and %1 = ?").arg(QLatin1String(column));
        binds << value;
    };
    also("AREA", area);
    also("ROAD", street);
    also("NUM", range);
    // The code narrows the English only when a range is chosen too.
    if (!range.isEmpty()) also("ZIP", zip);
    // Of several matching rows the one with the lowest code is used.
    const auto rows = db_.rows(sql + QStringLiteral(" order by ZIP LIMIT 1"), binds);
    if (rows.empty()) return;
    const QSqlRecord &r = rows.front();
    // Road and district English appear only when chosen; the code comes from the choice, not the
    // row.
    english_ = englishAddress(street.isEmpty() ? QString() : text(r, QStringLiteral("EROAD")),
                              area.isEmpty() ? QString() : text(r, QStringLiteral("EAREA")), text(r, QStringLiteral("ECITY")),
                              zip);
}

}  // namespace orbel
