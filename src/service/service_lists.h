#pragma once
// The workshop's lists: what each one asks of the repair tables from the
// filters the clerk filled in (an empty filter is no bound), always the
// company's own jobs and lines. Nothing is written; the run uses only the
// connection it is given, so a list window may run it on a worker.
//
//   ListFilter f;
//   f.fromDate = QStringLiteral("2025/03/01");
//   f.ranges[QStringLiteral("plate")] = {QStringLiteral("ABC-123"), {}};
//   const ListRows rows = runServiceList(ServiceListKind::ItemStats, db, comp, f, rights.canSeeCost);

#include "masters/list_filter.h"
#include "platform/sql_text.h"

#include <QString>
#include <QStringList>

namespace orbel {

enum class ServiceListKind {
    ItemStats,   // `serlist1` "維修項目統計": the service lines, by category
    Progress,    // `serlist2` "維修狀況查詢": the progress history lines
    Accounts,    // `serlist3` "維修帳款查詢": the jobs with their money
    Profit,      // `serlist5` "維修利潤統計": the jobs with their costs and profit
    History,     // `serlist6` "維修歷史查詢": the service lines, by job
    PartsUsage,  // `serlist10` "零件使用統計": the spare-part lines, by product
};

// The keys of ListFilter::ranges and ::ticks the workshop lists read.
namespace servicelist {
// 車號. ItemStats: `from` exact; Progress: `from` found anywhere in the
// plate; Profit, History, PartsUsage: from..to.
inline const QString Plate = QStringLiteral("plate");
// 維修項目 (ItemStats): `from` is the lowest item name; `to` the highest, set
// only when an item was picked (then both hold it: exactly that item).
inline const QString Service = QStringLiteral("service");
// 列印維修明細 (Accounts), 列印明細 (Profit); 列印收款明細 (Accounts).
inline const QString Detail = QStringLiteral("detail");
inline const QString Detail2 = QStringLiteral("detail2");
}  // namespace servicelist

// Which filters a list reads: dates (fromDate, toDate) always; `type` (維修類別
// for ItemStats and History, 處理狀況 for Progress); the customer: fromPartner
// alone, exact (Accounts), or fromPartner..toPartner (Profit, History,
// PartsUsage); the product fromItem..toItem (PartsUsage); the ranges above.
//
// The columns each list gives (ser_no on every row, for opening the job):
//   ItemStats  ser_no ser_date item_cat item_name item_p car_brand car_kind car_no ser_name (the
//              short name) ser_ip ser_att ser_tel1 ser_add ser_itemno ser_itemname ser_itemsn
//   Progress   ser_no ser_date car_brand car_kind car_no item_state item_memo item_user ser_ip ser_name
//              ser_att ser_tel1 ser_mail item_date (the step's day) ser_itemno ser_itemname ser_itemsn
//   Accounts   ser_date ser_no ser_ip ser_name ser_att ser_tel1 ser_invtype ser_sum ser_text ser_total
//              ser_re ser_ar car_brand car_kind car_no ser_sname ser_ivno
//   Profit     ser_date ser_no ser_ip ser_sname ser_invtype ser_sum ser_text ser_total ser_cost1
//              ser_cost2 ser_bon ser_re ser_ar car_brand car_kind car_no ser_name
//   History    ser_date ser_no ser_ip ser_name (the short name) ser_att ser_tel1 car_brand car_kind car_no
//              item_cat item_name item_p ser_add
//   PartsUsage ser_ip ser_name (the short name) ser_att ser_no ser_date car_brand car_kind car_no item_no
//              item_name item_q item_p item_s item_ps ser_tel1 ser_add ser_itemno ser_itemname
SqlText serviceListQuery(ServiceListKind kind, const Db &db, const QString &comp, const ListFilter &f);

// The rows of a list. Without the see-cost right the cost and profit
// columns (ser_cost1, ser_cost2, ser_bon) are empty.
ListRows runServiceList(ServiceListKind kind, const Db &db, const QString &comp, const ListFilter &f, bool seeCost);

// The pick lists: the service categories the company's price list uses (維修類別,
// 服務類別), and the company's job states (處理狀況, catalogue kind "S", in its order).
QStringList serviceCategoriesOf(const Db &db, const QString &comp);
QStringList repairStatesOf(const Db &db, const QString &comp);

// The totals of the account list, whole numbers as text: num1 the amounts
// outstanding (ser_ar), num2 received (ser_re), num3 the totals (ser_total),
// each amount rounded to a whole number, halves to even, before it is added
// (10.5 + 11.5 gives "22"). An empty list gives "0" for each.
struct ServiceAccountTotals {
    QString outstanding, received, total;  // num1, num2, num3
    bool operator==(const ServiceAccountTotals &) const = default;
};
ServiceAccountTotals serviceAccountTotals(const ListRows &rows);

}  // namespace orbel
