#include "shell/wizard_figures.h"

#include "platform/sql_text.h"

namespace orbel {

namespace {
const QString kSale = QStringLiteral("銷貨");
const QString kSaleReturn = QStringLiteral("銷貨退回");

QString day(const QDate &d) { return d.toString(QStringLiteral("yyyy/MM/dd")); }

double number(const QSqlRecord &r, const QString &column) { return r.value(column).toDouble(); }
}  // namespace

WizardFigures readWizardFigures(const Db &db, const QString &comp, const QDate &today)
{
    WizardFigures f;
    const QDate monthStart(today.year(), today.month(), 1);
    const QDate lastMonthStart = monthStart.addMonths(-1);
    const QString todayText = day(today);
    const QString monthText = day(monthStart);
    // One row per type and day from the first of last month: the three sales
    // figures come from these few rows.
    const SqlText sales{QStringLiteral("select stock_type, stock_date, sum(stock_total) as total from stock_m"
                                       " where comp = ? and stock_type in (?, ?) and stock_date >= ? and stock_date <= ?"
                                       " group by stock_type, stock_date"),
                        {comp, kSale, kSaleReturn, day(lastMonthStart), todayText}};
    for (const QSqlRecord &r : runQuery(db, sales)) {
        const double sign = text(r, QStringLiteral("stock_type")) == kSaleReturn ? -1 : 1;
        const double v = sign * number(r, QStringLiteral("total"));
        const QString d = text(r, QStringLiteral("stock_date"));
        if (d >= monthText) {
            f.monthSales += v;
            if (d == todayText) f.todaySales += v;
        } else {
            f.lastMonthSales += v;
        }
    }
    const SqlText due{QStringLiteral("select stock_type, sum(stock_ar) as due from stock_m"
                                     " where comp = ? and stock_type in (?, ?) and stock_date <= ? and stock_ar <> 0"
                                     " group by stock_type"),
                      {comp, kSale, kSaleReturn, todayText}};
    for (const QSqlRecord &r : runQuery(db, due)) {
        const double sign = text(r, QStringLiteral("stock_type")) == kSaleReturn ? -1 : 1;
        f.receivablesDue += sign * number(r, QStringLiteral("due"));
    }
    return f;
}

}  // namespace orbel
