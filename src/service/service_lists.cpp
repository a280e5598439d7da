/*
 * Builds and runs the statements of the six workshop lists (item statistics, progress, accounts,
 * profit, history and parts usage), each over the company's repair jobs and narrowed by the filter
 * through the shared add helpers. serviceListQuery picks the statement for a kind; runServiceList
 * runs it into a ListRows, nulling the cost columns for a user without the see-cost right.
 * serviceAccountTotals then sums the account list's money columns. The file also reads the price
 * list's categories and the catalogue's repair states.
 */
#include "service/service_lists.h"

#include "platform/numbers.h"
#include "service/repair_jobs.h"
#include "service/service_list_queries.h"

namespace orbel {

namespace {

// The job columns the line lists share; the customer's name is the short one.
const QString kJobOfLine = QStringLiteral(
    "m.ser_ip as ser_ip, m.ser_add as ser_add, m.ser_sname as ser_name, m.ser_att as ser_att, "
    "m.ser_tel1 as ser_tel1, m.ser_no as ser_no, m.ser_date as ser_date, m.car_brand as car_brand, "
    "m.car_kind as car_kind, m.car_no as car_no, m.ser_itemno as ser_itemno, m.ser_itemname as ser_itemname");

// Every list narrows a job date column by the filter's from and to dates.
void addDates(SqlText &q, const ListFilter &f, const QString &column)
{
    addRange(q, column, f.fromDate, f.toDate);
}

// The service lines with their jobs: what the item statistics and the
// history both read.
SqlText serviceLines(const QString &comp)
{
    // The join matches company as well as job number, so a line is never paired with another
    // company's job of the same number; the company is the first bound value.
    return {QStringLiteral("select %1, m.ser_itemsn as ser_itemsn, i.item_cat as item_cat, i.item_name as item_name, "
                           "i.item_p as item_p from service_item i inner join service_m m "
                           "on m.comp = i.comp and m.ser_no = i.ser_no where m.comp = ?")
                .arg(kJobOfLine),
            {comp}};
}

SqlText itemStatsQuery(const QString &comp, const ListFilter &f)
{
    SqlText q = serviceLines(comp);
    addDates(q, f, QStringLiteral("m.ser_date"));
    addEqual(q, QStringLiteral("i.item_cat"), f.type);
    // One box: typed, the items from that name up; picked, exactly that item.
    const ListRange service = f.range(servicelist::Service);
    // The service box's from and to narrow the item name.
    addRange(q, QStringLiteral("i.item_name"), service.from, service.to);
    // Only the plate box's from value is used here, as an exact match.
    addEqual(q, QStringLiteral("m.car_no"), f.range(servicelist::Plate).from);
    q.sql += QStringLiteral(" order by i.item_cat, m.ser_itemno, m.ser_date, m.ser_no, i.sn");
    return q;
}

SqlText progressQuery(const Db &db, const QString &comp, const ListFilter &f)
{
    // The history entry's own date comes out as item_date so it does not clash with the job's
    // ser_date.
    SqlText q{QStringLiteral("select m.ser_no as ser_no, m.ser_date as ser_date, m.car_brand as car_brand, "
                             "m.car_kind as car_kind, m.car_no as car_no, h.item_state as item_state, "
                             "h.item_memo as item_memo, h.item_user as item_user, m.ser_ip as ser_ip, "
                             "m.ser_name as ser_name, m.ser_att as ser_att, m.ser_tel1 as ser_tel1, "
                             "m.ser_mail as ser_mail, h.ser_date as item_date, m.ser_itemno as ser_itemno, "
                             "m.ser_itemname as ser_itemname, m.ser_itemsn as ser_itemsn "
                             "from service_his h inner join service_m m on m.comp = h.comp and m.ser_no = h.ser_no "
                             "where m.comp = ?"),
              {comp}};
    addDates(q, f, QStringLiteral("m.ser_date"));
    addEqual(q, QStringLiteral("h.item_state"), f.type);
    // A part of the plate is enough here.
    addContains(q, db, {QStringLiteral("m.car_no")}, f.range(servicelist::Plate).from);
    q.sql += QStringLiteral(" order by m.ser_date, m.ser_no, h.sn");
    return q;
}

SqlText accountsQuery(const QString &comp, const ListFilter &f)
{
    SqlText q{QStringLiteral("select ser_date, ser_no, ser_ip, ser_name, ser_att, ser_tel1, ser_invtype, ser_sum, "
                             "ser_text, ser_total, ser_re, ser_ar, car_brand, car_kind, car_no, ser_sname, ser_ivno "
                             "from service_m where comp = ?"),
              {comp}};
    addDates(q, f, QStringLiteral("ser_date"));
    // The account list takes one customer, an exact match on the from value.
    addEqual(q, QStringLiteral("ser_ip"), f.fromPartner);
    q.sql += QStringLiteral(" order by ser_date, ser_no");
    return q;
}

// ser_bon is the job's profit: a total of 5000 with costs of 1200 and none gives 3800. Customer
// and plate are ranges here.
SqlText profitQuery(const QString &comp, const ListFilter &f)
{
    // A cost never entered counts as none.
    SqlText q{QStringLiteral("select ser_date, ser_no, ser_ip, ser_sname, ser_invtype, ser_sum, ser_text, ser_total, "
                             "ser_cost1, ser_cost2, "
                             "coalesce(ser_total, 0) - coalesce(ser_cost1, 0) - coalesce(ser_cost2, 0) as ser_bon, "
                             "ser_re, ser_ar, car_brand, car_kind, car_no, ser_name from service_m where comp = ?"),
              {comp}};
    addDates(q, f, QStringLiteral("ser_date"));
    addRange(q, QStringLiteral("ser_ip"), f.fromPartner, f.toPartner);
    const ListRange plate = f.range(servicelist::Plate);
    addRange(q, QStringLiteral("car_no"), plate.from, plate.to);
    q.sql += QStringLiteral(" order by ser_date, ser_no");
    return q;
}

SqlText historyQuery(const QString &comp, const ListFilter &f)
{
    // Shares the line statement with the item statistics but takes plate and customer ranges and
    // orders by job first.
    SqlText q = serviceLines(comp);
    addDates(q, f, QStringLiteral("m.ser_date"));
    addEqual(q, QStringLiteral("i.item_cat"), f.type);
    const ListRange plate = f.range(servicelist::Plate);
    addRange(q, QStringLiteral("m.car_no"), plate.from, plate.to);
    addRange(q, QStringLiteral("m.ser_ip"), f.fromPartner, f.toPartner);
    q.sql += QStringLiteral(" order by m.ser_date, m.ser_no, i.item_cat, i.item_name, i.sn");
    return q;
}

SqlText partsUsageQuery(const QString &comp, const ListFilter &f)
{
    SqlText q{QStringLiteral("select %1, l.item_no as item_no, l.item_name as item_name, l.item_q as item_q, "
                             "l.item_p as item_p, l.item_s as item_s, l.item_ps as item_ps "
                             "from stock_item l inner join service_m m on m.comp = l.comp and m.ser_no = l.stock_no "
                             "where m.comp = ?")
                  .arg(kJobOfLine),
              {comp}};
    addDates(q, f, QStringLiteral("m.ser_date"));
    // The stock type is bound right after its placeholder, so the bound values keep the
    // placeholders' order as the later ranges append theirs.
    q.sql += QStringLiteral(" and l.stock_type = ?");
    q.values << repairjob::Word;
    addRange(q, QStringLiteral("l.item_no"), f.fromItem, f.toItem);
    const ListRange plate = f.range(servicelist::Plate);
    addRange(q, QStringLiteral("m.car_no"), plate.from, plate.to);
    addRange(q, QStringLiteral("m.ser_ip"), f.fromPartner, f.toPartner);
    // Grouped by part number, then by job date and job, so each part's uses read in time order.
    q.sql += QStringLiteral(" order by l.item_no, m.ser_date, m.ser_no, l.stock_sn");
    return q;
}

// An amount as a whole number, halves to even, as the account totals add them.
double wholeEven(const QVariant &v) { return roundHalfEven(v.toDouble(), 0); }

}  // namespace

SqlText serviceListQuery(ServiceListKind kind, const Db &db, const QString &comp, const ListFilter &f)
{
    switch (kind) {
    case ServiceListKind::ItemStats: return itemStatsQuery(comp, f);
    case ServiceListKind::Progress: return progressQuery(db, comp, f);
    case ServiceListKind::Accounts: return accountsQuery(comp, f);
    case ServiceListKind::Profit: return profitQuery(comp, f);
    case ServiceListKind::History: return historyQuery(comp, f);
    case ServiceListKind::PartsUsage: return partsUsageQuery(comp, f);
    }
    // Reached only with a value outside the enumeration.
    return {};
}

ListRows runServiceList(ServiceListKind kind, const Db &db, const QString &comp, const ListFilter &f, bool seeCost)
{
    const SqlText q = serviceListQuery(kind, db, comp, f);
    QSqlQuery query = db.exec(q.sql, q.values);
    ListRows out;
    // Columns come from the result's record, so a list with no rows still has them.
    const QSqlRecord shape = query.record();
    const int n = shape.count();
    for (int c = 0; c < n; ++c) out.columns << shape.fieldName(c);
    // The columns a user without the see-cost right gets empty.
    std::vector<int> costs;
    // Of the statements here only the profit list selects these columns; for the others none is
    // found and nothing is nulled.
    if (!seeCost)
        for (const char *c : {"ser_cost1", "ser_cost2", "ser_bon"})
            if (const int i = shape.indexOf(QLatin1String(c)); i >= 0) costs.push_back(i);
    while (query.next()) {
        QSqlRecord r = shape;
        for (int c = 0; c < n; ++c) r.setValue(c, query.value(c));
        // Each row is copied first and then nulled, so the template gets empty cells instead of
        // the stored costs.
        for (const int c : costs) r.setNull(c);
        out.rows.push_back(std::move(r));
    }
    return out;
}

// The filter's categories are those the price list uses.
QStringList serviceCategoriesOf(const Db &db, const QString &comp) { return serviceListCategories(db, comp); }

QStringList repairStatesOf(const Db &db, const QString &comp)
{
    QStringList out;
    // Repair states are the catalogue entries of kind S, ordered by sn and then name; blank names
    // are skipped.
    for (const QSqlRecord &r : db.rows(QStringLiteral("select cat_name from catlog where comp = ? and cat_type = ? "
                                                      "order by sn, cat_name"),
                                       {comp, QStringLiteral("S")}))
        if (const QString name = text(r, QStringLiteral("cat_name")); !name.isEmpty()) out << name;
    return out;
}

ServiceAccountTotals serviceAccountTotals(const ListRows &rows)
{
    double outstanding = 0, received = 0, total = 0;
    for (const QSqlRecord &r : rows.rows) {
        outstanding += wholeEven(r.value(QStringLiteral("ser_ar")));
        received += wholeEven(r.value(QStringLiteral("ser_re")));
        total += wholeEven(r.value(QStringLiteral("ser_total")));
    }
    // The three sums go out as text through shortestText.
    return {shortestText(outstanding), shortestText(received), shortestText(total)};
}

}  // namespace orbel
