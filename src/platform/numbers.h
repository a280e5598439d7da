#pragma once

#include <QString>

#include <optional>

namespace orbel {

// Number of decimals of a rounding pattern "%.Nf" (N = 0..4); -1 when the
// pattern is empty or not of that shape.
int patternDecimals(const QString &pattern);

// "%.0f" .. "%.4f"; decimals outside 0..4 count as 0.
QString patternForDecimals(int decimals);

// Display mask: "0", "0.0" .. "0.0000"; with thousands "#,##0" .. "#,##0.0000".
// Decimals outside 0..4 count as 0.
QString maskForDecimals(int decimals, bool thousands);

// The mask and pattern of a number of decimals as typed in the settings
// (anything but 1..4 counts as 0).
struct DecimalFormats {
    QString mask;     // sysset1 / cuery_for2: "0.00", "#,##0.00"
    QString pattern;  // sysset2 / cuery_for: "%.2f"
};
DecimalFormats decimalFormats(const QString &decimals, bool thousands);

// Rounding works on the value's shortest round-trip decimal form, so 1.005
// rounds like the 1.005 the user typed, not like its binary neighbour.
// Results are never -0; NaN and infinities pass unchanged; negative decimals
// count as 0.
double roundHalfAway(double value, int decimals);
double roundHalfEven(double value, int decimals);

// Round by a pattern "%.Nf", halves away from zero. An empty or malformed
// pattern leaves the value unchanged.
double roundByPattern(double value, const QString &pattern);

// The text the pattern gives with the same rounding ("0.00", never "-0.00").
// An empty or malformed pattern gives the shortest form.
QString formatByPattern(double value, const QString &pattern);

// Display by a mask such as "0", "0.00", "#,##0", "#,##0.00": rounds half away
// from zero to the mask's decimals; a ',' in the mask groups thousands. A '#'
// after the point is an optional decimal (trailing zeros dropped). An empty
// mask gives the shortest form of the value.
QString formatByMask(double value, const QString &mask);

// The shortest plain (never exponent) text that reads back as the value:
// 2.5 -> "2.5", 3.0 -> "3", 1e-7 -> "0.0000001"; never "-0".
QString shortestText(double value);

// Parse a typed number ("1,234.5", " 12 ", "-3", full-width digits too).
// Thousands separators must group by three; empty or invalid -> nullopt.
std::optional<double> parseNumber(const QString &text);

} // namespace orbel
