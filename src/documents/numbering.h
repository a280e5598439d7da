#pragma once
// Numbers of documents, settlements, repair jobs and vouchers: a prefix, the
// date written by a pattern, and a fixed-width sequence that starts again for
// every prefix and date. No counter is stored; the next number follows from
// the highest one of its base.

#include "platform/database.h"
#include "platform/refusal.h"

#include <QDate>
#include <QString>

#include <optional>
#include <variant>

namespace orbel {

struct NumberRule {
    QString prefix;
    QString datePattern;
    int width = 3;
    bool operator==(const NumberRule &) const = default;
};

// Which numbers a series counts and which rule makes them.
struct NumberSeries {
    QString comp;
    QString kind;  // nosetup.no_type that supplies the rule
    QString table = QStringLiteral("stock_m");
    QString numberColumn = QStringLiteral("stock_no");
    QString typeColumn = QStringLiteral("stock_type");  // empty: no type filter
    QString type;                                        // the numbers counted are of this type
    // When the company has no nosetup row for the kind; no prefix: setting C006.
    std::optional<QString> defaultPrefix;
    QString defaultPattern = QStringLiteral("YYMMDD");
    int defaultWidth = 3;
};

// The kind whose rule numbers a type: a tool return borrows the sale's.
QString numberingKind(const QString &stockType);
// A trade document's series: counted among its type, numbered by the kind
// (numberingKind(type) when empty).
NumberSeries documentSeries(const QString &comp, const QString &stockType, const QString &kind = {});

// YYYY, YY, MM, M (no leading zero), DD, D (no leading zero), read without
// regard to case, longest first; any other character is copied.
QString formatDatePattern(const QString &pattern, const QDate &date);

// The company's rule for the series' kind, else the defaults. A width below 1 counts as 3.
NumberRule numberRule(const Db &db, const NumberSeries &series);

// The number after the highest one of base followed by width digits; numbers
// of the base whose tail is not width digits are passed over. A sequence that
// would pass its width is refused.
std::variant<QString, Refusal> nextNumber(const Db &db, const NumberSeries &series, const QString &base, int width);

// The proposal for a document of that date. ruleDb holds nosetup and sysset,
// numbersDb the series' table (the voucher transfer numbers in its own database).
std::variant<QString, Refusal> proposeNumber(const Db &db, const NumberSeries &series, const QDate &date);
std::variant<QString, Refusal> proposeNumber(const Db &ruleDb, const Db &numbersDb, const NumberSeries &series,
                                             const QDate &date);

// The warning shown when a save found its number taken and took the next.
Refusal renumberedWarning();

}  // namespace orbel
