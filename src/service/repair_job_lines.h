#pragma once
// The lines of a repair job while the clerk edits them: labour priced from
// the price list, spare parts priced from the product, the part-line
// arithmetic, maintenance packages, receipts and history, and the job's
// totals. Amounts are worked out in double precision and rounded by the
// session's patterns; the discount and a part's first account value keep
// their halves-to-even rounding.

#include "service/repair_jobs.h"

#include <optional>

namespace orbel {

// ---- labour lines

// The price-list row of a category and item (the lowest sn first when the
// company lists it more than once): price and cost ÷ rate, by the unit-price
// pattern. nullopt when the company does not list it.
struct ServicePrice {
    double price = 0;
    double cost = 0;
};
std::optional<ServicePrice> servicePrice(const Db &db, const RepairContext &ctx, const QString &category,
                                         const QString &name, double rate);
// Appends a labour line of the job (its number, date, company) with the
// category and item; when the price list has the item, its price and cost.
int appendServiceLine(const Db &db, const RepairContext &ctx, RepairJob &job, const QString &category,
                      const QString &name);
// The item of a line chosen or typed: price and cost from the price list
// (left as they are when it does not list it).
void priceServiceLine(const Db &db, const RepairContext &ctx, RepairJob &job, int row);

// ---- part lines

// A part line's figures from its unit price, quantity and list price.
struct PartFigures {
    double amount = 0;           // item_s: price × quantity, by the amount pattern
    std::optional<int> discount; // item_dis: price ÷ list price in percent, halves to even; none without a list price
    double stockNum = 0;         // stock_num = −quantity
    double acct = 0;             // stock_acct = item_s
};
PartFigures partFigures(double price, double quantity, double listPrice, const RepairContext &ctx);
// The unit price of a typed discount: list price × percent ÷ 100, one decimal.
double partPriceForDiscount(double listPrice, double percent);

// Appends an empty part line: the next line number, the job's number, date,
// customer, currency, store, type "維修", rec_type "S".
int appendPartLine(const RepairContext &ctx, RepairJob &job);
// A product number entered on a part line: name, unit, list price and the
// repair price item_p2 (both ÷ rate, by the unit-price pattern), quantity 1
// with the quantity rule, the account value the price rounded halves to
// even, colour and size cleared, the product's cost, the storage place of the
// line's store. Unknown: "產品編號錯誤!" (caption "資料錯誤") and the line
// is removed.
MaybeRefusal enterPartProduct(const Db &db, const RepairContext &ctx, RepairJob &job, int row, const QString &itemNo);
// The quantity rule after a quantity or unit price changed (both present).
void applyPartQuantity(const RepairContext &ctx, RepairJob &job, int row);
// A typed discount: the unit price from the list price (one decimal), then
// the quantity rule, which works the discount out again from that price.
void applyPartDiscount(const RepairContext &ctx, RepairJob &job, int row, double percent);
// "序號資料不為空無法刪除!" when serial numbers are recorded for the line's
// product on this job; else the line is removed.
MaybeRefusal removePartLine(const Db &db, const RepairContext &ctx, RepairJob &job, int row);

// ---- packages

// The package's name as the job's 保養類別, then a part line for each of its
// parts (the product entered, then name, quantity and price from the
// package, with the quantity rule) and a labour line for each of its
// services (category and item priced by the price list, then the package's
// price). Products the company lacks give "產品編號錯誤!" once each and no
// line. A package the company lacks adds nothing.
std::vector<Refusal> expandPackage(const Db &db, const RepairContext &ctx, RepairJob &job, const QString &packageCode);

// ---- receipts and history

// A receipt of today by the user, in the job's currency, for what is still
// owed (ser_ar), of kind "現金".
int appendReceipt(const RepairContext &ctx, RepairJob &job);
// A history line of today by the user.
int appendHistoryLine(const RepairContext &ctx, RepairJob &job);

// ---- totals

struct RepairTotalsInput {
    std::vector<std::pair<double, double>> services;            // item_p, item_cost
    std::vector<std::tuple<double, double, double>> parts;      // item_s, item_cost, item_q
    std::vector<double> receipts;                               // ser_num
    std::vector<double> settlements;                            // stock_re
    QString taxType;                                            // 免稅, 外加, 內含
    double rate = 0.05;
    QString amountPattern;
};
struct RepairTotals {
    double sum = 0;    // ser_sum
    double tax = 0;    // ser_text
    double total = 0;  // ser_total
    double re = 0;     // ser_re
    double ar = 0;     // ser_ar
    double cost1 = 0;  // ser_cost1: labour cost
    double cost2 = 0;  // ser_cost2: parts cost (cost × quantity)
    bool operator==(const RepairTotals &) const = default;
};
RepairTotals repairTotals(const RepairTotalsInput &in);

// Drops labour lines without a category, part lines without a product and
// receipts whose amount is empty or 0, then puts the totals on the header.
void recomputeRepairTotals(const RepairContext &ctx, RepairJob &job);

}  // namespace orbel
