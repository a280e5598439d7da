#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace orbel {

// Dates are stored as text "yyyy/mm/dd" so that text order is date order.
inline constexpr const char *kDatePattern = "yyyy/MM/dd";

QString dateText(const QDate &d);       // "2026/03/05"; invalid or outside years 1..9999 -> ""
QDate parseDate(const QString &text);   // "2026/03/05" or "2026/3/5"; invalid -> QDate()
QString timeText(const QTime &t);       // "09:05"; invalid -> ""
QString timeSecText(const QTime &t);    // "09:05:07"; invalid -> ""
QString stampText(const QDateTime &dt); // "2026/03/05-09:05:07"; invalid -> ""
QString todayText();
QString nowSecText();

// Taiwan (ROC) dates "yyy/mm/dd", year - 1911 padded to three digits so that
// text order stays date order. Years outside 1912..2910 give "".
QString rocDateText(const QDate &d);
// "115/01/05" -> 2026-01-05; an unpadded year ("88/06/30") is accepted too.
QDate parseRocDate(const QString &text);

// The system's format words ("yyyy/mm/dd", "hh:mm", "hh:mm:ss",
// "yyyy/mm/dd-hh:mm:ss", ...) as Qt patterns; unknown text passes unchanged.
QString qtPatternFor(const QString &systemFormat);

} // namespace orbel
