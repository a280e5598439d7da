#pragma once
// What a list window's filters hold, as the clerk filled them in: dates
// 'yyyy/mm/dd' (a blank date is no bound), codes compared by code point, an
// empty value no bound. A list reads the fields it shows and ignores the rest.

#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <vector>

namespace orbel {

struct ListRange {
    QString from, to;
};

struct ListFilter {
    QString asOf;                 // up to this day (stock on hand)
    QString fromDate, toDate;
    QString fromPartner, toPartner;
    QString fromItem, toItem;
    QStringList items;            // products picked one by one ("複選產品")
    QString fromCat, toCat;       // item_cat
    QString fromCat1, toCat1;     // item_cat1
    QString fromSale, toSale;     // salesperson
    QString store;
    QString currency;
    // The list's one pick list: a document type, a category, a state.
    QString type;
    QString angle;                // the profit list's "統計角度"
    bool showZero = false;        // stock on hand: products at 0 too
    // The list's own ranges and ticks, by the key its description gives them.
    QHash<QString, ListRange> ranges;
    QHash<QString, bool> ticks;

    ListRange range(const QString &key) const { return ranges.value(key); }
    bool tick(const QString &key) const { return ticks.value(key); }
};

// A list's rows; the columns also when no row came.
struct ListRows {
    QStringList columns;
    std::vector<QSqlRecord> rows;
};

}  // namespace orbel
