/*
 * Rounds, formats and parses numbers on their decimal digits instead of binary fractions.
 * decompose turns a double into a Decimal through its shortest round-trip text, and roundTo rounds
 * the digits. compose then reads the result back into a double, or plainText writes it as text
 * with optional thousands grouping. The public functions differ only in where the number of
 * decimals and the tie rule come from: a "%.Nf" pattern, a mask, or a direct count. parseNumber
 * goes the other way, checking typed text and building a clean ASCII form before converting it.
 */
#include "platform/numbers.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace orbel {

namespace {

// value = (negative ? -1 : 1) * digits * 10^exponent, digits in ASCII.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

enum class Tie { AwayFromZero, ToEven };

// Finite values only. std::to_chars without a format gives the shortest text
// that reads back exactly; it may use an exponent, which we fold in.
Decimal decompose(double value)
{
    // The shortest form of any double takes well under 64 characters.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    const std::string_view s(buf, static_cast<size_t>(res.ptr - buf));

    Decimal d;
    size_t i = 0;
    if (i < s.size() && s[i] == '-') {
        d.negative = true;
        ++i;
    }
    int fractionDigits = 0;
    bool inFraction = false;
    // Example: "-1.25e-3" gives digits "125", fractionDigits 2 and exp -3, so exponent -5, that is
    // -125·10^-5.
    for (; i < s.size() && s[i] != 'e'; ++i) {
        if (s[i] == '.') {
            inFraction = true;
            continue;
        }
        d.digits.push_back(s[i]);
        if (inFraction)
            ++fractionDigits;
    }
    int exp = 0;
    if (i < s.size()) {
        ++i; // 'e'
        if (i < s.size() && s[i] == '+')
            ++i;
        // from_chars reads a leading '-', so only a '+' has to be skipped.
        std::from_chars(s.data() + i, s.data() + s.size(), exp);
    }
    d.exponent = exp - fractionDigits;

    const size_t firstNonZero = d.digits.find_first_not_of('0');
    // Leading zeros are stripped, but one digit always remains, so 0.0 gives "0". Example: "0.05"
    // gives digits "005" with exponent -2, which are trimmed to "5".
    d.digits.erase(0, firstNonZero == std::string::npos ? d.digits.size() - 1 : firstNonZero);
    return d;
}

bool isZero(const Decimal &d)
{
    return d.digits.find_first_not_of('0') == std::string::npos;
}

void roundTo(Decimal &d, int decimals, Tie tie)
{
    // Nothing changes when the value has no more decimals than wanted, e.g. exponent -1 with
    // decimals 2.
    if (d.exponent >= -decimals)
        return;
    // Example: digits "1005", exponent -3 and decimals 2 give drop 1, so "100" is kept and '5' is
    // the first dropped digit.
    const size_t drop = static_cast<size_t>(-decimals - d.exponent);
    // Leave at least one kept digit (a leading zero) so the carry has a home.
    if (d.digits.size() <= drop)
        d.digits.insert(0, drop + 1 - d.digits.size(), '0');
    const size_t keep = d.digits.size() - drop;
    const char first = d.digits[keep];
    // Nonzero digits after the first dropped one mean a 5 is more than a half. With ToEven, 0.125
    // to two decimals gives 0.12, while 0.1251 gives 0.13.
    const bool restNonZero = d.digits.find_first_not_of('0', keep + 1) != std::string::npos;

    bool up = first > '5';
    if (first == '5') {
        if (tie == Tie::AwayFromZero || restNonZero)
            up = true;
        else
            up = (d.digits[keep - 1] - '0') % 2 == 1;
    }
    d.digits.resize(keep);
    d.exponent = -decimals;
    if (up) {
        size_t pos = keep;
        // The carry runs through trailing nines: "0999" rounded up gives "1000". When every kept
        // digit is 9, a leading 1 is inserted, so "99" becomes "100".
        while (pos > 0 && d.digits[pos - 1] == '9')
            d.digits[--pos] = '0';
        if (pos == 0)
            d.digits.insert(d.digits.begin(), '1');
        else
            ++d.digits[pos - 1];
    }
    // A negative value that rounds to zero, such as -0.001 to two decimals, loses its sign, so no
    // "-0" can come out.
    if (isZero(d))
        d.negative = false;
}

// Plain text with at least minDecimals and (when the value allows) no more
// decimals than it has; trailing zeros beyond minDecimals are dropped.
std::string plainText(const Decimal &d, int minDecimals, bool thousands)
{
    std::string whole;
    std::string fraction;
    if (d.exponent >= 0) {
        whole = d.digits + std::string(static_cast<size_t>(d.exponent), '0');
    } else {
        const size_t fracLen = static_cast<size_t>(-d.exponent);
        // Example: digits "5" with exponent -3 give whole "0" and fraction "005"; digits "12345"
        // with exponent -2 give "123" and "45".
        if (d.digits.size() <= fracLen) {
            whole = "0";
            fraction = std::string(fracLen - d.digits.size(), '0') + d.digits;
        } else {
            whole = d.digits.substr(0, d.digits.size() - fracLen);
            fraction = d.digits.substr(d.digits.size() - fracLen);
        }
    }
    const size_t lead = whole.find_first_not_of('0');
    // Leading zeros are stripped but one is kept, so 0.5 prints as "0.5".
    whole.erase(0, lead == std::string::npos ? whole.size() - 1 : lead);

    const size_t minLen = static_cast<size_t>(minDecimals);
    // Trailing zeros are dropped only down to minDecimals. Fraction "500" becomes "50" with
    // minDecimals 2 and "5" with minDecimals 0.
    while (fraction.size() > minLen && fraction.back() == '0')
        fraction.pop_back();
    if (fraction.size() < minLen)
        fraction.append(minLen - fraction.size(), '0');

    if (thousands) {
        // Commas are inserted from the right: "1234567" becomes "1,234,567".
        for (size_t pos = whole.size(); pos > 3; pos -= 3)
            whole.insert(pos - 3, 1, ',');
    }
    std::string out;
    if (d.negative && !isZero(d))
        out.push_back('-');
    out += whole;
    if (!fraction.empty())
        out += '.' + fraction;
    return out;
}

double compose(const Decimal &d)
{
    if (isZero(d))
        return 0.0;
    // The digits are rebuilt as exponent text, e.g. "101e-2" for 1.01, so from_chars rounds to the
    // nearest double only once.
    std::string s = (d.negative ? "-" : "") + d.digits + 'e' + std::to_string(d.exponent);
    double out = 0.0;
    std::from_chars(s.data(), s.data() + s.size(), out);
    return out;
}

double roundWith(double value, int decimals, Tie tie)
{
    if (!std::isfinite(value))
        return value;
    // Both zeros return positive 0.0, so -0.0 never comes back.
    if (value == 0.0)
        return 0.0;
    Decimal d = decompose(value);
    roundTo(d, decimals < 0 ? 0 : decimals, tie);
    return compose(d);
}

int clampDecimals(int decimals)
{
    // Any count outside 0..4 gives 0, not the nearest bound.
    return decimals < 0 || decimals > 4 ? 0 : decimals;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

int patternDecimals(const QString &pattern)
{
    // Only the exact four-character form is accepted: "%.2f" gives 2, while "%.5f" or "%.10f" give
    // -1.
    if (pattern.size() != 4 || !pattern.startsWith(QLatin1String("%.")) || pattern[3] != QLatin1Char('f'))
        return -1;
    const QChar n = pattern[2];
    if (n < QLatin1Char('0') || n > QLatin1Char('4'))
        return -1;
    return n.unicode() - '0';
}

QString patternForDecimals(int decimals)
{
    return QStringLiteral("%.%1f").arg(clampDecimals(decimals));
}

QString maskForDecimals(int decimals, bool thousands)
{
    QString mask = thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
    const int n = clampDecimals(decimals);
    if (n > 0)
        mask += QLatin1Char('.') + QString(n, QLatin1Char('0'));
    return mask;
}

DecimalFormats decimalFormats(const QString &decimals, bool thousands)
{
    bool ok = false;
    int n = decimals.trimmed().toInt(&ok);
    // Text that is not an integer, 0, or a number above 4 gives 0 decimals.
    if (!ok || n < 1 || n > 4) n = 0;
    return {maskForDecimals(n, thousands), patternForDecimals(n)};
}

double roundHalfAway(double value, int decimals)
{
    return roundWith(value, decimals, Tie::AwayFromZero);
}

double roundHalfEven(double value, int decimals)
{
    return roundWith(value, decimals, Tie::ToEven);
}

double roundByPattern(double value, const QString &pattern)
{
    const int n = patternDecimals(pattern);
    return n < 0 ? value : roundHalfAway(value, n);
}

QString formatByPattern(double value, const QString &pattern)
{
    const int n = patternDecimals(pattern);
    if (n < 0)
        return shortestText(value);
    if (!std::isfinite(value))
        return QString::number(value); // "nan", "inf", "-inf"
    // -0.0 is passed on as +0.0, so decompose sees no minus sign.
    Decimal d = decompose(value == 0.0 ? 0.0 : value);
    roundTo(d, n, Tie::AwayFromZero);
    return QString::fromLatin1(plainText(d, n, false));
}

QString formatByMask(double value, const QString &mask)
{
    if (mask.isEmpty())
        return shortestText(value);
    if (!std::isfinite(value))
        return QString::number(value); // "nan", "inf", "-inf"

    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    // Only commas before the point turn on grouping. Example: "#,##0.0#" gives required 1 and
    // optional 1, so 2.5 prints "2.5" and 2.345 prints "2.35".
    const bool thousands = mask.left(point < 0 ? mask.size() : point).contains(QLatin1Char(','));
    int required = 0;
    int optional = 0;
    if (point >= 0) {
        for (qsizetype i = point + 1; i < mask.size(); ++i) {
            if (mask[i] == QLatin1Char('0'))
                ++required;
            else if (mask[i] == QLatin1Char('#'))
                ++optional;
        }
    }
    Decimal d = decompose(value == 0.0 ? 0.0 : value);
    roundTo(d, required + optional, Tie::AwayFromZero);
    return QString::fromLatin1(plainText(d, required, thousands));
}

QString shortestText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value); // "nan", "inf", "-inf"
    return QString::fromLatin1(plainText(decompose(value == 0.0 ? 0.0 : value), 0, false));
}

std::optional<double> parseNumber(const QString &text)
{
    // NFKC folds full-width digits, comma, point and minus to ASCII.
    const QString t = text.normalized(QString::NormalizationForm_KC).trimmed();
    qsizetype i = 0;
    std::string clean;
    // One leading sign is accepted; a '+' is dropped.
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        if (t[i] == QLatin1Char('-'))
            clean.push_back('-');
        ++i;
    }

    // Integer part; once a ',' appears every group after it has three digits.
    std::string whole;
    int group = 0;
    bool grouped = false;
    for (; i < t.size() && t[i] != QLatin1Char('.'); ++i) {
        if (isAsciiDigit(t[i])) {
            whole.push_back(char(t[i].unicode()));
            ++group;
        } else if (t[i] == QLatin1Char(',')) {
            // Example: "1,234,567" passes. "12,34" fails at the final check because its last group
            // has two digits, "1234,567" fails because its first group has four, and ",123" fails
            // on the empty group.
            if (group == 0 || group > 3 || (grouped && group != 3))
                return std::nullopt;
            grouped = true;
            group = 0;
        } else {
            return std::nullopt;
        }
    }
    if (grouped && group != 3)
        return std::nullopt;

    std::string fraction;
    if (i < t.size()) {
        // Digits after the point take no separators, so a ',' or a second '.' there rejects the
        // text.
        for (++i; i < t.size(); ++i) {
            if (!isAsciiDigit(t[i]))
                return std::nullopt;
            fraction.push_back(char(t[i].unicode()));
        }
    }
    // A bare sign or a lone "." is rejected. ".5" is read as "0.5", and "5." as "5".
    if (whole.empty() && fraction.empty())
        return std::nullopt;

    clean += whole.empty() ? std::string("0") : whole;
    if (!fraction.empty())
        clean += '.' + fraction;
    double out = 0.0;
    const auto res = std::from_chars(clean.data(), clean.data() + clean.size(), out);
    // from_chars also reports values too large or too small for a double as errors, so these give
    // nullopt.
    if (res.ec != std::errc() || res.ptr != clean.data() + clean.size())
        return std::nullopt;
    // "-0" is folded to positive zero.
    return out == 0.0 ? 0.0 : out;
}

} // namespace orbel
