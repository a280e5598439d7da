#pragma once
// The figures the start page shows an owner first: today's sales, this
// month's against last month's, and what customers owe that is due.

#include "platform/database.h"

#include <QDate>
#include <QString>

namespace orbel {

struct WizardFigures {
    double todaySales = 0;      // sales less sales returns dated today
    double monthSales = 0;      // the same from the first of this month to today
    double lastMonthSales = 0;  // the same over the whole of last month
    double receivablesDue = 0;  // open amounts (stock_ar) of sales documents dated up to today, returns less
};

// Two statements over the type-and-date index; dates are 'yyyy/mm/dd' text.
WizardFigures readWizardFigures(const Db &db, const QString &comp, const QDate &today);

}  // namespace orbel
