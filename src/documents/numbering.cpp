/*
 * Builds document numbers as a prefix, then the date written by a pattern, then a fixed-width
 * digit tail. numberRule takes the prefix, pattern and width from nosetup or from the series'
 * defaults, and formatDatePattern writes the date. nextNumber then reads the highest stored number
 * of that base and adds one. proposeNumber runs these steps in that order and refuses an invalid
 * date before reading either database. Nothing is reserved, so two callers can get the same
 * proposal; renumberedWarning is the message for a save that had to take the next number.
 */
#include "numbering.h"

#include "documents/document_types.h"

namespace orbel {

namespace {

// Whether pattern holds token (upper case) at i, letters compared without case.
bool tokenAt(const QString &pattern, int i, QLatin1String token)
{
    // A token that would run past the end never matches, so a trailing "YYY" reads as YY followed
    // by a literal Y.
    if (i + token.size() > pattern.size()) return false;
    for (int k = 0; k < token.size(); ++k)
        if (pattern.at(i + k).toUpper() != QLatin1Char(token.at(k))) return false;
    return true;
}

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Adds one to a run of decimal digits; false when it would need another digit.
bool increment(QString &digits)
{
    // Carries from the right as in hand addition: "0099" becomes "0100". "999" becomes "000" and
    // returns false, so the caller refuses instead of widening the tail.
    for (int i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return true;
        }
        digits[i] = QLatin1Char('0');
    }
    return false;
}

QString likeEscaped(const QString &text)
{
    QString p = text;
    // The backslash is doubled first so that the backslashes added before % and _ are not doubled
    // again; this matches the escape clause in nextNumber.
    p.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    return p;
}

}  // namespace

QString numberingKind(const QString &stockType)
{
    return stockType == doctype::ToolReturn ? doctype::Sale : stockType;
}

NumberSeries documentSeries(const QString &comp, const QString &stockType, const QString &kind)
{
    NumberSeries s;
    s.comp = comp;
    s.type = stockType;
    // An empty kind falls back to numberingKind, so a tool return still counts its own type's
    // numbers but takes the sale's rule.
    s.kind = kind.isEmpty() ? numberingKind(stockType) : kind;
    return s;
}

QString formatDatePattern(const QString &pattern, const QDate &date)
{
    QString out;
    int i = 0;
    while (i < pattern.size()) {
        // Longer tokens are tried first, so "YYYY" is never read as two "YY" and "MM" never as two
        // "M"; month 3 under "M/MM" gives "3/03".
        if (tokenAt(pattern, i, QLatin1String("YYYY"))) {
            out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            i += 4;
        } else if (tokenAt(pattern, i, QLatin1String("YY"))) {
            out += QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
            i += 2;
        } else if (tokenAt(pattern, i, QLatin1String("MM"))) {
            out += QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
            i += 2;
        } else if (tokenAt(pattern, i, QLatin1String("M"))) {
            out += QString::number(date.month());
            i += 1;
        } else if (tokenAt(pattern, i, QLatin1String("DD"))) {
            out += QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
            i += 2;
        } else if (tokenAt(pattern, i, QLatin1String("D"))) {
            out += QString::number(date.day());
            i += 1;
        } else {
            out += pattern.at(i);
            i += 1;
        }
    }
    return out;
}

NumberRule numberRule(const Db &db, const NumberSeries &series)
{
    NumberRule r;
    const auto rows = db.rows(QStringLiteral("select * from nosetup where comp = ? and no_type = ?"), {series.comp, series.kind});
    if (!rows.empty()) {
        const QSqlRecord &row = rows.front();
        r.prefix = text(row, QStringLiteral("no_mark"));
        r.datePattern = text(row, QStringLiteral("no_date"));
        r.width = row.value(QStringLiteral("no_num")).toInt();
    } else {
        // The fallback prefix is the series' own when it sets one, else the company's C006
        // setting.
        if (series.defaultPrefix)
            r.prefix = *series.defaultPrefix;
        else
            r.prefix = db.scalar(QStringLiteral("select sysval from sysset where comp = ? and sysno = ?"),
                                 {series.comp, QStringLiteral("C006")})
                           .toString();
        r.datePattern = series.defaultPattern;
        r.width = series.defaultWidth;
    }
    // A width of 0 would give every document of the base the same number.
    if (r.width < 1) r.width = 3;
    return r;
}

std::variant<QString, Refusal> nextNumber(const Db &db, const NumberSeries &s, const QString &base, int width)
{
    if (width < 1) width = 3;
    const QString col = db.ident(s.numberColumn);
    // Numbers of the base with a tail of width digits lie between base+"00..0"
    // and base+"99..9" in code-point order; the range keeps the search on the index.
    QString sql = QStringLiteral("select %1 from %2 where %1 like ? escape '\\'").arg(col, db.ident(s.table));
    QVariantList values{likeEscaped(base) + QLatin1Char('%')};
    if (!s.typeColumn.isEmpty()) {
        sql += QStringLiteral(" and %1 = ?").arg(db.ident(s.typeColumn));
        values << s.type;
    }
    // With base "A" and width 3 the bounds are "A000" and "A999" and the length must be 4, so
    // "A0001" or "A12" never reach the loop.
    sql += QStringLiteral(" and comp = ? and %1 >= ? and %1 <= ? and length(%1) = ? order by %1 DESC").arg(col);
    values << s.comp << base + QString(width, QLatin1Char('0')) << base + QString(width, QLatin1Char('9'))
           << int(base.size() + width);
    QSqlQuery q = db.exec(sql, values);
    while (q.next()) {
        const QString no = q.value(0).toString();
        // Rows come highest first, so the first row that passes these checks holds the highest
        // number. A tail such as "09X" sorts inside the range but is not digits, so it is passed
        // over for the next row.
        if (!no.startsWith(base)) continue;
        QString tail = no.mid(base.size());
        // A number typed by hand elsewhere does not stop the series.
        if (tail.size() != width || !allDigits(tail)) continue;
        if (!increment(tail))
            return Refusal{QStringLiteral("資料錯誤"),
                           QStringLiteral("單號 %1 的 %2 位流水號已用完, 無法再編號! 請加大單號位數或改用其他單別代號。")
                               .arg(base)
                               .arg(width)};
        return base + tail;
    }
    // With no usable number the series starts at 1, padded to the width: width 3 gives base +
    // "001". Width is at least 1 here, so the padding count is never negative.
    return base + QString(width - 1, QLatin1Char('0')) + QLatin1Char('1');
}

std::variant<QString, Refusal> proposeNumber(const Db &ruleDb, const Db &numbersDb, const NumberSeries &series,
                                             const QDate &date)
{
    if (!date.isValid()) return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("日期格式錯誤")};
    const NumberRule rule = numberRule(ruleDb, series);
    // The rule is read from ruleDb, while the existing numbers are counted in numbersDb.
    return nextNumber(numbersDb, series, rule.prefix + formatDatePattern(rule.datePattern, date), rule.width);
}

std::variant<QString, Refusal> proposeNumber(const Db &db, const NumberSeries &series, const QDate &date)
{
    return proposeNumber(db, db, series, date);
}

Refusal renumberedWarning() { return {QStringLiteral("警告"), QStringLiteral("單號重複自動續編!")}; }

}  // namespace orbel
