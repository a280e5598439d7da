/*
 * Builds and prices the lines of a repair job as it is edited. Labour lines take their price and
 * cost from the company's price list. Part lines take their prices from the product record and
 * then run the quantity rule, and a maintenance package expands into both kinds of line. Prices
 * read from the database are divided by the job's rate before they are rounded by the session's
 * price pattern. recomputeRepairTotals drops incomplete lines, passes the remaining figures to
 * repairTotals, and writes a header total only where its value changed.
 */
#include "repair_job_lines.h"

#include "documents/document_rules.h"
#include "platform/numbers.h"

namespace orbel {

namespace {

// The column in which every appended line carries the company.
const QString kLineComp = QStringLiteral("comp");

// Reads the job's rate from ser_cash1. Any rate not above 0 becomes 1, so the divisions by rate
// below never divide by zero or flip a sign: 0 gives 1, and 30 stays 30.
double jobRate(const RepairJob &job)
{
    const double rate = job.number(QStringLiteral("ser_cash1"));
    return rate > 0 ? rate : 1.0;
}

// Null and whitespace-only values both count as blank, so a cleared cell counts as missing rather
// than as 0.
bool isBlankValue(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

}  // namespace

// ---- labour lines

std::optional<ServicePrice> servicePrice(const Db &db, const RepairContext &ctx, const QString &category,
                                         const QString &name, double rate)
{
    // The list may hold an item for several makes; the first row listed prices it.
    const auto rows = db.rows(QStringLiteral("select item_p, item_cost from service_list where comp = ? and item_cat = ? "
                                             "and item_name = ? order by sn limit 1"),
                              {ctx.comp, category, name});
    // When no row is listed, the result is nullopt, and callers leave the line's price and cost as
    // they are.
    if (rows.empty()) return std::nullopt;
    // The negated comparison also catches NaN, so any rate that is not above 0 divides as 1.
    if (!(rate > 0)) rate = 1;
    // Both figures are divided by the rate before rounding. For example, a listed price of 600 at
    // rate 30 gives 20 before the unit-price pattern is applied.
    return ServicePrice{roundByPattern(rows.front().value(0).toDouble() / rate, ctx.pricePattern),
                        roundByPattern(rows.front().value(1).toDouble() / rate, ctx.pricePattern)};
}

// The line is appended first and priced afterwards from its own stored category and name, and the
// returned row is the one that was priced.
int appendServiceLine(const Db &db, const RepairContext &ctx, RepairJob &job, const QString &category,
                      const QString &name)
{
    const int row = job.services.append({{kLineComp, ctx.comp},
                                         {QStringLiteral("ser_no"), job.value(QStringLiteral("ser_no"))},
                                         {QStringLiteral("ser_date"), job.value(QStringLiteral("ser_date"))},
                                         {QStringLiteral("item_cat"), category},
                                         {QStringLiteral("item_name"), name}});
    priceServiceLine(db, ctx, job, row);
    return row;
}

// Category and name are read back from the row, so the same call reprices a line after either
// field is edited.
void priceServiceLine(const Db &db, const RepairContext &ctx, RepairJob &job, int row)
{
    const auto price = servicePrice(db, ctx, job.services.text(row, QStringLiteral("item_cat")),
                                    job.services.text(row, QStringLiteral("item_name")), jobRate(job));
    if (!price) return;
    job.services.setValue(row, QStringLiteral("item_p"), price->price);
    job.services.setValue(row, QStringLiteral("item_cost"), price->cost);
}

// ---- part lines

PartFigures partFigures(double price, double quantity, double listPrice, const RepairContext &ctx)
{
    // The sale's line arithmetic, in double precision: a repair part leaves
    // stock (−1) and counts on the account as it is sold (+1).
    const LineFigures f = lineFigures(price, quantity, listPrice, -1, 1, ctx.qtyPattern, ctx.amountPattern);
    // Only the figures a part line stores are copied from the shared line arithmetic.
    PartFigures p;
    p.amount = f.amount;
    // With a list price of 0, the discount stays empty, and applyPartQuantity then clears
    // item_dis.
    if (listPrice != 0) p.discount = f.discount;
    p.stockNum = f.stockNum;
    p.acct = f.acct;
    return p;
}

double partPriceForDiscount(double listPrice, double percent)
{
    // Passes a one-decimal format, so the unit price that results from a typed percent carries one
    // decimal.
    return priceForDiscount(listPrice, percent, QStringLiteral("%.1f"));
}

int appendPartLine(const RepairContext &ctx, RepairJob &job)
{
    // The counter is raised before use and nothing here lowers it, so removing a line does not
    // free its number. A counter at 7 gives stock_sn "008", and numbers above 999 grow wider
    // instead of being cut.
    ++job.partCounter;
    return job.parts.append({{kLineComp, ctx.comp},
                             {QStringLiteral("stock_sn"), QStringLiteral("%1").arg(job.partCounter, 3, 10, QLatin1Char('0'))},
                             {QStringLiteral("stock_no"), job.value(QStringLiteral("ser_no"))},
                             {QStringLiteral("stock_type"), repairjob::Word},
                             {QStringLiteral("stock_date"), job.value(QStringLiteral("ser_date"))},
                             {QStringLiteral("stock_ip"), job.value(QStringLiteral("ser_ip"))},
                             {QStringLiteral("item_cash"), job.value(QStringLiteral("ser_cash"))},
                             {QStringLiteral("item_cash1"), shortestText(jobRate(job))},
                             {QStringLiteral("stock_store"), job.value(QStringLiteral("ser_store"))},
                             {QStringLiteral("rec_type"), QStringLiteral("S")}});
}

MaybeRefusal enterPartProduct(const Db &db, const RepairContext &ctx, RepairJob &job, int row, const QString &itemNo)
{
    RecordSet &parts = job.parts;
    // An unknown product number removes the line the caller just appended, so a refused entry
    // leaves no empty part line behind.
    const auto rows = db.rows(QStringLiteral("select * from item where item_no = ? and comp = ?"), {itemNo, ctx.comp});
    if (rows.empty()) {
        parts.remove(row);
        return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("產品編號錯誤!")};
    }
    const QSqlRecord &item = rows.front();
    const double rate = jobRate(job);
    parts.setValue(row, QStringLiteral("item_no"), itemNo);
    // The storage area comes from the item_store row for the line's own store, which was copied
    // from the header when the line was appended.
    parts.setValue(row, QStringLiteral("stock_area"),
                   db.scalar(QStringLiteral("select area from item_store where item_no = ? and store_no = ? and comp = ?"),
                             {itemNo, parts.text(row, QStringLiteral("stock_store")), ctx.comp})
                       .toString());
    // The repair price item_p2 becomes the unit price and item_p0 the list price, both divided by
    // the rate. For example, item_p2 450 at rate 1 stays 450.
    parts.setValue(row, QStringLiteral("item_p"),
                   roundByPattern(item.value(QStringLiteral("item_p2")).toDouble() / rate, ctx.pricePattern));
    parts.setValue(row, QStringLiteral("item_p0"),
                   roundByPattern(item.value(QStringLiteral("item_p0")).toDouble() / rate, ctx.pricePattern));
    parts.setValue(row, QStringLiteral("item_name"), text(item, QStringLiteral("item_name")));
    parts.setValue(row, QStringLiteral("item_ps"), text(item, QStringLiteral("item_ps")));
    // Quantity 1 is set first so that applyPartQuantity finds both price and quantity present and
    // does not return early.
    parts.setValue(row, QStringLiteral("item_q"), 1.0);
    applyPartQuantity(ctx, job, row);
    // Entering a product values the line at its price rounded to a whole
    // number, halves to even, after the quantity rule: the order it always had.
    parts.setValue(row, QStringLiteral("stock_acct"), roundHalfEven(parts.value(row, QStringLiteral("item_p")).toDouble(), 0));
    parts.setValue(row, QStringLiteral("item_sp"), QString());
    parts.setValue(row, QStringLiteral("item_sp1"), QString());
    // The cost is stored as read, without division by the rate, unlike the two prices above.
    parts.setValue(row, QStringLiteral("item_cost"), item.value(QStringLiteral("item_cost")).toDouble());
    return std::nullopt;
}

void applyPartQuantity(const RepairContext &ctx, RepairJob &job, int row)
{
    RecordSet &parts = job.parts;
    const QVariant p = parts.value(row, QStringLiteral("item_p"));
    const QVariant q = parts.value(row, QStringLiteral("item_q"));
    // While price or quantity is blank, the line keeps its old figures.
    if (isBlankValue(p) || isBlankValue(q)) return;
    // For example, price 20 and quantity 3 give an amount of 60 by the amount pattern, stock_num
    // −3 and account 60, as PartFigures describes.
    const PartFigures f =
        partFigures(p.toDouble(), q.toDouble(), parts.value(row, QStringLiteral("item_p0")).toDouble(), ctx);
    parts.setValue(row, QStringLiteral("item_s"), f.amount);
    // No list price: no discount, rather than a division by zero.
    parts.setValue(row, QStringLiteral("item_dis"), f.discount ? QVariant(*f.discount) : QVariant());
    parts.setValue(row, QStringLiteral("stock_num"), f.stockNum);
    parts.setValue(row, QStringLiteral("stock_acct"), f.acct);
}

void applyPartDiscount(const RepairContext &ctx, RepairJob &job, int row, double percent)
{
    // The percent applies to the list price, not to the current unit price, so typing a new
    // percent never compounds on an earlier discount.
    const double listPrice = job.parts.value(row, QStringLiteral("item_p0")).toDouble();
    job.parts.setValue(row, QStringLiteral("item_p"), partPriceForDiscount(listPrice, percent));
    applyPartQuantity(ctx, job, row);
}

MaybeRefusal removePartLine(const Db &db, const RepairContext &ctx, RepairJob &job, int row)
{
    // The check is by product on this job's number and type, so two lines of the same product
    // share one answer.
    if (db.exists(QStringLiteral("select 1 from stock_itemsn where stock_no = ? and stock_type = ? and comp = ? "
                                 "and item_no = ?"),
                  {job.value(QStringLiteral("ser_no")), repairjob::Word, ctx.comp,
                   job.parts.text(row, QStringLiteral("item_no"))}))
        return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("序號資料不為空無法刪除!")};
    job.parts.remove(row);
    return std::nullopt;
}

// ---- packages

std::vector<Refusal> expandPackage(const Db &db, const RepairContext &ctx, RepairJob &job, const QString &packageCode)
{
    // Refusals are collected rather than ending the loop, so one unknown product does not block
    // the rest of the package.
    std::vector<Refusal> refused;
    const QVariant name = db.scalar(QStringLiteral("select main_name from maintain_m where comp = ? and main_no = ?"),
                                    {ctx.comp, packageCode});
    // An unknown package returns no refusals and leaves the job untouched, including ser_type.
    if (!name.isValid()) return refused;
    job.set(QStringLiteral("ser_type"), name.toString());
    const QString rowsSql = QStringLiteral("select * from maintain_item where comp = ? and main_no = ? and main_type = ? "
                                           "order by sn");
    // Parts are the package's rows of type item, in sn order, and they are all added before any
    // service.
    for (const QSqlRecord &r : db.rows(rowsSql, {ctx.comp, packageCode, QStringLiteral("item")})) {
        const int row = appendPartLine(ctx, job);
        // On refusal, enterPartProduct has already removed the appended line, so continue moves on
        // to the next product.
        if (auto refusal = enterPartProduct(db, ctx, job, row, text(r, QStringLiteral("item_no")))) {
            refused.push_back(*refusal);
            continue;
        }
        // Name, quantity and price from the package override the ones set on entry, and the
        // quantity rule runs again. stock_acct then follows that rule rather than the whole-number
        // value set on entry.
        job.parts.setValue(row, QStringLiteral("item_name"), text(r, QStringLiteral("item_name")));
        job.parts.setValue(row, QStringLiteral("item_q"), r.value(QStringLiteral("item_q")).toDouble());
        job.parts.setValue(row, QStringLiteral("item_p"), r.value(QStringLiteral("item_p")).toDouble());
        applyPartQuantity(ctx, job, row);
    }
    // Services come from the same package rows with main_type service, in sn order.
    for (const QSqlRecord &r : db.rows(rowsSql, {ctx.comp, packageCode, QStringLiteral("service")})) {
        // The price list gives the cost; the package's own price wins.
        const int row = appendServiceLine(db, ctx, job, text(r, QStringLiteral("item_cat")), text(r, QStringLiteral("item_name")));
        job.services.setValue(row, QStringLiteral("item_p"), r.value(QStringLiteral("item_p")).toDouble());
    }
    return refused;
}

// ---- receipts and history

int appendReceipt(const RepairContext &ctx, RepairJob &job)
{
    // The amount is whatever ser_ar holds on the header at the moment of the call. The date is
    // today, not the job's date.
    return job.receipts.append({{kLineComp, ctx.comp},
                                {QStringLiteral("ser_no"), job.value(QStringLiteral("ser_no"))},
                                {QStringLiteral("ser_date"), ctx.today()},
                                {QStringLiteral("ser_user"), ctx.userName},
                                {QStringLiteral("ser_cash"), job.value(QStringLiteral("ser_cash"))},
                                {QStringLiteral("ser_cash1"), shortestText(jobRate(job))},
                                {QStringLiteral("ser_num"), job.number(QStringLiteral("ser_ar"))},
                                {QStringLiteral("ser_type"), QStringLiteral("現金")}});
}

int appendHistoryLine(const RepairContext &ctx, RepairJob &job)
{
    // Dated today and stamped with the session's user, independent of the job's own date.
    return job.history.append({{kLineComp, ctx.comp},
                               {QStringLiteral("ser_no"), job.value(QStringLiteral("ser_no"))},
                               {QStringLiteral("ser_date"), ctx.today()},
                               {QStringLiteral("item_user"), ctx.userName}});
}

// ---- totals

RepairTotals repairTotals(const RepairTotalsInput &in)
{
    // Labour adds its price to the sum and its cost to cost1. Parts add their amount to the sum
    // and their cost times quantity to cost2.
    double sum = 0, cost1 = 0, cost2 = 0, re = 0;
    for (const auto &[p, cost] : in.services) {
        sum += p;
        cost1 += cost;
    }
    for (const auto &[s, cost, q] : in.parts) {
        sum += s;
        // For example, a cost of 40 at quantity 3 adds 120 to cost2.
        cost2 += cost * q;
    }
    for (double r : in.receipts) re += r;
    // Settlements count as money received, alongside the receipts.
    for (double r : in.settlements) re += r;
    const QString &pattern = in.amountPattern;
    // documentTotals splits the sum by tax type and rate into net, tax and total.
    const DocumentTotals t = documentTotals(sum, in.taxType, in.rate, 0, pattern);
    RepairTotals out;
    out.sum = t.net;
    out.tax = t.tax;
    out.total = t.total;
    out.cost1 = roundByPattern(cost1, pattern);
    out.cost2 = roundByPattern(cost2, pattern);
    out.re = roundByPattern(re, pattern);
    // The amount owed is taken from the already rounded total and received figures. For example, a
    // total of 1050 less 300 received gives 750.
    out.ar = roundByPattern(out.total - out.re, pattern);
    return out;
}

void recomputeRepairTotals(const RepairContext &ctx, RepairJob &job)
{
    if (job.isEmpty()) return;
    // The loops run backwards, so removing a row does not shift the indices still to be visited.
    for (int i = job.services.count() - 1; i >= 0; --i)
        if (job.services.text(i, QStringLiteral("item_cat")).trimmed().isEmpty()) job.services.remove(i);
    for (int i = job.parts.count() - 1; i >= 0; --i)
        if (job.parts.text(i, QStringLiteral("item_no")).trimmed().isEmpty()) job.parts.remove(i);
    for (int i = job.receipts.count() - 1; i >= 0; --i) {
        const QVariant v = job.receipts.value(i, QStringLiteral("ser_num"));
        // A receipt whose amount is blank or zero is removed, so a receipt appended while ser_ar
        // was 0 disappears here.
        if (isBlankValue(v) || v.toDouble() == 0) job.receipts.remove(i);
    }

    RepairTotalsInput in;
    const auto num = [](const RecordSet &s, int row, const char *column) { return s.value(row, QLatin1String(column)).toDouble(); };
    for (int i = 0; i < job.services.count(); ++i)
        in.services.emplace_back(num(job.services, i, "item_p"), num(job.services, i, "item_cost"));
    for (int i = 0; i < job.parts.count(); ++i)
        in.parts.emplace_back(num(job.parts, i, "item_s"), num(job.parts, i, "item_cost"), num(job.parts, i, "item_q"));
    for (int i = 0; i < job.receipts.count(); ++i) in.receipts.push_back(num(job.receipts, i, "ser_num"));
    for (const RepairSettlement &s : job.settlements) in.settlements.push_back(s.stockRe);
    in.taxType = job.value(QStringLiteral("ser_invtype"));
    const QVariant rate = job.header.value(job.h(), QStringLiteral("ser_rate"));
    // A blank header rate falls back to the session's tax rate, while an explicit 0 on the header
    // is kept.
    in.rate = isBlankValue(rate) ? ctx.taxRate : rate.toDouble();
    in.amountPattern = ctx.amountPattern;
    const RepairTotals t = repairTotals(in);

    // Unchanged values stay unchanged, so a loaded job is not marked edited.
    const auto put = [&](const char *column, double v) {
        const QVariant was = job.header.value(job.h(), QLatin1String(column));
        // A null old value is always overwritten, even when the new total is 0.
        if (!was.isNull() && was.toDouble() == v) return;
        job.set(QLatin1String(column), v);
    };
    put("ser_sum", t.sum);
    put("ser_text", t.tax);
    put("ser_total", t.total);
    put("ser_cost1", t.cost1);
    put("ser_cost2", t.cost2);
    put("ser_re", t.re);
    put("ser_ar", t.ar);
}

}  // namespace orbel
