/*
 * Formats and parses dates and times as fixed-width text built from zero-padded numbers, so the
 * output depends neither on locale nor on calendar. Gregorian "yyyy/mm/dd" and ROC "yyy/mm/dd"
 * text both go through splitDate, which checks only digits and part lengths; QDate then rejects
 * days that do not exist. A timestamp is the date text and the seconds time joined by a hyphen.
 * qtPatternFor maps the system's lower-case format words to Qt patterns.
 */
#include "platform/dates.h"

namespace orbel {

namespace {

// The ROC year is the Gregorian year minus this: 2026 gives 115, and 1912 gives 1.
constexpr int kRocOffset = 1911;

// Built by hand rather than with toString(format) so the text never depends on
// the locale or calendar in force.
QString pad(int value, int width)
{
    // Pads only and never cuts: 5 at width 2 gives "05", but 12345 at width 4 stays "12345".
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Reads "Y/M/D" where Y has yearMinDigits..yearMaxDigits ASCII digits and M, D
// one or two; anything else (signs, spaces, extra parts) fails.
bool splitDate(const QString &text, int yearMinDigits, int yearMaxDigits, int &y, int &m, int &d)
{
    // split keeps empty parts, so "2026//05" has three parts and then fails the middle part's
    // minimum length of 1; "2026/1/5/7" has four parts and fails here.
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return false;
    const int minLen[3] = {yearMinDigits, 1, 1};
    const int maxLen[3] = {yearMaxDigits, 2, 2};
    int values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const QString &p = parts[i];
        // At most four digits per part, so the value built below stays far inside int.
        if (p.size() < minLen[i] || p.size() > maxLen[i])
            return false;
        for (QChar c : p) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            values[i] = values[i] * 10 + (c.unicode() - '0');
        }
    }
    y = values[0];
    m = values[1];
    d = values[2];
    return true;
}

} // namespace

QString dateText(const QDate &d)
{
    // The year bounds keep the year part exactly four digits, because pad would not shorten year
    // 12345.
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return QString();
    return pad(d.year(), 4) + QLatin1Char('/') + pad(d.month(), 2) + QLatin1Char('/') + pad(d.day(), 2);
}

QDate parseDate(const QString &text)
{
    int y = 0, m = 0, d = 0;
    // The year needs exactly four digits: "2026/3/5" passes and "26/3/5" fails.
    if (!splitDate(text, 4, 4, y, m, d))
        return QDate();
    return QDate(y, m, d); // invalid when the day does not exist
}

QString timeText(const QTime &t)
{
    if (!t.isValid())
        return QString();
    return pad(t.hour(), 2) + QLatin1Char(':') + pad(t.minute(), 2);
}

QString timeSecText(const QTime &t)
{
    if (!t.isValid())
        return QString();
    // "09:05" from timeText, then ":07" appended.
    return timeText(t) + QLatin1Char(':') + pad(t.second(), 2);
}

QString stampText(const QDateTime &dt)
{
    // An invalid stamp, or a date outside years 1..9999, gives "" and no time part is written.
    const QString date = dt.isValid() ? dateText(dt.date()) : QString();
    if (date.isEmpty())
        return QString();
    return date + QLatin1Char('-') + timeSecText(dt.time());
}

QString todayText()
{
    return dateText(QDate::currentDate());
}

QString nowSecText()
{
    return timeSecText(QTime::currentTime());
}

QString rocDateText(const QDate &d)
{
    if (!d.isValid())
        return QString();
    const int rocYear = d.year() - kRocOffset;
    // ROC years 1..999 are Gregorian 1912..2910, the range three padded digits can hold.
    if (rocYear < 1 || rocYear > 999)
        return QString();
    return pad(rocYear, 3) + QLatin1Char('/') + pad(d.month(), 2) + QLatin1Char('/') + pad(d.day(), 2);
}

QDate parseRocDate(const QString &text)
{
    int y = 0, m = 0, d = 0;
    // Three digits at most, so a Gregorian "2026/01/05" is not read as ROC 2026.
    if (!splitDate(text, 1, 3, y, m, d) || y < 1)
        return QDate();
    // "88/06/30" gives year 88 + 1911 = 1999; a day that does not exist gives an invalid QDate.
    return QDate(y + kRocOffset, m, d);
}

QString qtPatternFor(const QString &systemFormat)
{
    struct Word {
        const char *system;
        const char *qt;
    };
    // Matching is exact and case-sensitive, so "YYYY/MM/DD" passes unchanged. The month "mm"
    // becomes "MM" because Qt reads "mm" as minutes, and "hh" becomes the 24-hour "HH".
    static constexpr Word kWords[] = {
        {"yyyy/mm/dd", "yyyy/MM/dd"},
        {"yyyy/mm", "yyyy/MM"},
        {"mm/dd", "MM/dd"},
        {"hh:mm", "HH:mm"},
        {"hh:mm:ss", "HH:mm:ss"},
        {"yyyy/mm/dd-hh:mm", "yyyy/MM/dd-HH:mm"},
        {"yyyy/mm/dd-hh:mm:ss", "yyyy/MM/dd-HH:mm:ss"},
        {"yyyy/mm/dd hh:mm", "yyyy/MM/dd HH:mm"},
        {"yyyy/mm/dd hh:mm:ss", "yyyy/MM/dd HH:mm:ss"},
    };
    for (const Word &w : kWords) {
        if (systemFormat == QLatin1String(w.system))
            return QLatin1String(w.qt);
    }
    return systemFormat;
}

} // namespace orbel
