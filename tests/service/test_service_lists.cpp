// The workshop's lists on both engines, over two companies whose jobs share
// their numbers: each list with no criteria and with each criterion filled,
// checked against the same question asked of the database directly; the
// plate exact, in part and as a range; the service item from a name up or
// exactly; the orders; the account totals with halves to even; costs left
// out without the right; the pick lists; and what the templates are given.

#include "service/service_list_fixture.h"
#include "service/service_list_print.h"
#include "service/service_lists.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QSet>
#include <QTest>

using namespace orbel;
namespace ws = orbel::test::workshop;

// Checks six workshop lists, each against its own database question. Table-driven cases pair a
// filter, built with the chaining helper F, with a where clause and values; these are appended to
// a per-kind base query, so the list, the direct count and a hand count must all agree. Further
// slots check column sets, row order, the cost right, the rounded account totals, the pick lists
// and the datasets and variables handed to each template. Every slot except the column check first
// loads the shared fixture with ws::open, and every slot runs once per engine row from
// initTestCase_data.
Q_DECLARE_METATYPE(orbel::ServiceListKind)

namespace {

using K = ServiceListKind;

// A filter built up criterion by criterion.
struct F {
    // The filter being built; each setter writes into it and returns the builder, so calls chain
    // as in F().dates(a, b).type(t).
    ListFilter f;
    // Each one-line setter uses the comma operator: it assigns the fields, then yields *this as
    // the expression's value.
    F &dates(const QString &from, const QString &to) { return f.fromDate = from, f.toDate = to, *this; }
    F &type(const QString &t) { return f.type = t, *this; }
    // Leaving the upper bound empty gives the "from this value up" form; the cases pair it with a
    // ">= ?" clause and a one-sided range with an "= ?" clause.
    F &partners(const QString &from, const QString &to = {}) { return f.fromPartner = from, f.toPartner = to, *this; }
    F &items(const QString &from, const QString &to) { return f.fromItem = from, f.toItem = to, *this; }
    // Keyed ranges hold criteria that have no field of their own, such as the plate or the service
    // item. Writing the same key again replaces the earlier pair.
    F &range(const QString &key, const QString &from, const QString &to = {})
    {
        f.ranges[key] = {from, to};
        return *this;
    }
    // Only ever stores true. A test that needs an explicit false writes f.ticks directly.
    F &tick(const QString &key) { return f.ticks[key] = true, *this; }
    // Implicit conversion lets a chain be passed or stored wherever a ListFilter is expected, as
    // in the case table.
    operator ListFilter() const { return f; }
};

// The range keys used with F::range for the plate and the service-item criteria.
const QString kPlate = servicelist::Plate, kService = servicelist::Service;

// What each list is checked against: the count and a column's sum of the
// rows the same criteria give when asked directly (joins written out in
// the where clause, the company bound once).
struct Direct {
    // The base text ends in the company condition, so a case's where clause must begin with " and
    // ". The second column is the sum, or a constant 0 when there is nothing to sum.
    QString sql;  // "select count(*), sum from ... where <company> = ?" to which a case adds " and ..."
    // Values bound before the case's own; the company always comes first.
    QVariantList values;
    QString sumColumn;  // of the list; empty: the count only
};

// Returns the base question for a kind. Joins are written as where conditions on matching comp and
// ser_no, and coalesce makes the sum 0 rather than null when no row matches. For example, "items:
// typed item" runs the line query plus " and i.item_name >= ?" with values {ws::A, that name}.
Direct directOf(K kind)
{
    // Item statistics and history both count service lines joined to their job and sum the line
    // amount.
    const QString lines = QStringLiteral("select count(*), coalesce(sum(i.item_p), 0) from service_item i, service_m m "
                                         "where i.comp = ? and m.comp = i.comp and m.ser_no = i.ser_no");
    // Accounts and profit count whole jobs and sum the job total.
    const QString jobs = QStringLiteral("select count(*), coalesce(sum(m.ser_total), 0) from service_m m where m.comp = ?");
    switch (kind) {
    case K::ItemStats:
    case K::History: return {lines, {ws::A}, QStringLiteral("item_p")};
    // Progress has no summed column, so only the count is compared.
    case K::Progress:
        return {QStringLiteral("select count(*), 0 from service_his h, service_m m "
                               "where h.comp = ? and m.comp = h.comp and m.ser_no = h.ser_no"),
                {ws::A}, {}};
    case K::Accounts:
    case K::Profit: return {jobs, {ws::A}, QStringLiteral("ser_total")};
    // Parts usage joins stock lines to the job by stock_no and also binds the stock type. This
    // limits it to lines of that type and leaves out other stock lines that share the job's
    // number.
    case K::PartsUsage:
        return {QStringLiteral("select count(*), coalesce(sum(l.item_q), 0) from stock_item l, service_m m "
                               "where l.comp = ? and l.stock_type = ? and m.comp = l.comp and m.ser_no = l.stock_no"),
                {ws::A, QStringLiteral("維修")}, QStringLiteral("item_q")};
    }
    // Reached only for a value outside the six handled kinds, giving an empty question.
    return {};
}

// One row of the criterion test. The list, the direct question and the hand count must all agree.
struct ListCase {
    const char *name;
    K kind;
    ListFilter filter;
    // Appended as-is after the base question's company condition; empty for the unfiltered case.
    QString where;  // added to the direct question
    // Appended after the base question's own values, in placeholder order.
    QVariantList values;
    int count;      // as counted by hand from the fixture
};

// The table is a function-local static, so it is built on the first call and every later call
// returns the same vector. The _data slot and the test slot can therefore index it consistently.
const std::vector<ListCase> &listCases()
{
    const QString march1 = QStringLiteral("2025/03/01"), march31 = QStringLiteral("2025/03/31");
    // Shared date clause: both bounds inclusive, compared on the job's date.
    const QString inPeriod = QStringLiteral(" and m.ser_date >= ? and m.ser_date <= ?");
    // Items with one bound select from that name up; with equal bounds, only that name. A typed
    // plate on item stats must match the whole plate, so "ABC" finds nothing. On progress, "bc-1"
    // in either case finds the same rows as the full plate "ABC-123", and a lone % or _ matches
    // only the plate that contains that character.
    static const std::vector<ListCase> all{
        // 維修項目統計
        {"items: every line", K::ItemStats, F(), {}, {}, 5},
        {"items: dates", K::ItemStats, F().dates(march1, march31), inPeriod, {march1, march31}, 3},
        {"items: category", K::ItemStats, F().type(QStringLiteral("保養")), QStringLiteral(" and i.item_cat = ?"),
         {QStringLiteral("保養")}, 3},
        {"items: typed item, from that name up", K::ItemStats, F().range(kService, QStringLiteral("換機油")),
         QStringLiteral(" and i.item_name >= ?"), {QStringLiteral("換機油")}, 4},
        {"items: picked item, exactly", K::ItemStats, F().range(kService, QStringLiteral("換機油"), QStringLiteral("換機油")),
         QStringLiteral(" and i.item_name = ?"), {QStringLiteral("換機油")}, 1},
        {"items: picked item with quotes, % and _", K::ItemStats, F().range(kService, ws::HostileItem, ws::HostileItem),
         QStringLiteral(" and i.item_name = ?"), {ws::HostileItem}, 1},
        {"items: plate exact", K::ItemStats, F().range(kPlate, QStringLiteral("ABC-123")), QStringLiteral(" and m.car_no = ?"),
         {QStringLiteral("ABC-123")}, 2},
        {"items: part of a plate is no plate", K::ItemStats, F().range(kPlate, QStringLiteral("ABC")),
         QStringLiteral(" and m.car_no = ?"), {QStringLiteral("ABC")}, 0},
        {"items: plate with % and _", K::ItemStats, F().range(kPlate, ws::HostilePlate), QStringLiteral(" and m.car_no = ?"),
         {ws::HostilePlate}, 2},
        // 維修狀況查詢
        {"progress: every step", K::Progress, F(), {}, {}, 4},
        {"progress: dates", K::Progress, F().dates(march1, march31), inPeriod, {march1, march31}, 3},
        {"progress: state", K::Progress, F().type(QStringLiteral("進廠")), QStringLiteral(" and h.item_state = ?"),
         {QStringLiteral("進廠")}, 2},
        {"progress: state with quotes, % and _", K::Progress, F().type(ws::HostileState),
         QStringLiteral(" and h.item_state = ?"), {ws::HostileState}, 1},
        {"progress: part of the plate, any case", K::Progress, F().range(kPlate, QStringLiteral("bc-1")),
         QStringLiteral(" and m.car_no = ?"), {QStringLiteral("ABC-123")}, 2},
        {"progress: a % in the plate", K::Progress, F().range(kPlate, QStringLiteral("%")), QStringLiteral(" and m.car_no = ?"),
         {ws::HostilePlate}, 1},
        {"progress: an _ in the plate", K::Progress, F().range(kPlate, QStringLiteral("_")),
         QStringLiteral(" and m.car_no = ?"), {ws::HostilePlate}, 1},
        // 維修帳款查詢
        {"accounts: every job", K::Accounts, F(), {}, {}, 3},
        {"accounts: dates", K::Accounts, F().dates(march1, march31), inPeriod, {march1, march31}, 2},
        {"accounts: one customer", K::Accounts, F().partners(QStringLiteral("C1")), QStringLiteral(" and m.ser_ip = ?"),
         {QStringLiteral("C1")}, 1},
        {"accounts: the customer is exact", K::Accounts, F().partners(QStringLiteral("C")),
         QStringLiteral(" and m.ser_ip = ?"), {QStringLiteral("C")}, 0},
        {"accounts: customer with quotes, % and _", K::Accounts, F().partners(ws::Hostile),
         QStringLiteral(" and m.ser_ip = ?"), {ws::Hostile}, 1},
        // 維修利潤統計
        {"profit: every job", K::Profit, F(), {}, {}, 3},
        {"profit: dates", K::Profit, F().dates(QStringLiteral("2025/04/01"), QStringLiteral("2025/04/30")), inPeriod,
         {QStringLiteral("2025/04/01"), QStringLiteral("2025/04/30")}, 1},
        {"profit: customers", K::Profit, F().partners(QStringLiteral("C1"), QStringLiteral("C2")),
         QStringLiteral(" and m.ser_ip >= ? and m.ser_ip <= ?"), {QStringLiteral("C1"), QStringLiteral("C2")}, 2},
        {"profit: plates", K::Profit, F().range(kPlate, QStringLiteral("ABC-000"), QStringLiteral("ABC-999")),
         QStringLiteral(" and m.car_no >= ? and m.car_no <= ?"), {QStringLiteral("ABC-000"), QStringLiteral("ABC-999")}, 1},
        {"profit: plates from", K::Profit, F().range(kPlate, QStringLiteral("ABC-000")), QStringLiteral(" and m.car_no >= ?"),
         {QStringLiteral("ABC-000")}, 2},
        // 維修歷史查詢
        {"history: every line", K::History, F(), {}, {}, 5},
        {"history: dates", K::History, F().dates(march1, march31), inPeriod, {march1, march31}, 3},
        {"history: category", K::History, F().type(QStringLiteral("板金")), QStringLiteral(" and i.item_cat = ?"),
         {QStringLiteral("板金")}, 1},
        {"history: plates", K::History, F().range(kPlate, QStringLiteral("ABC-123"), QStringLiteral("ABC-123")),
         QStringLiteral(" and m.car_no = ?"), {QStringLiteral("ABC-123")}, 2},
        {"history: customers", K::History, F().partners(QStringLiteral("C2"), QStringLiteral("C2")),
         QStringLiteral(" and m.ser_ip = ?"), {QStringLiteral("C2")}, 1},
        {"history: customer with quotes, % and _", K::History, F().partners(ws::Hostile, ws::Hostile),
         QStringLiteral(" and m.ser_ip = ?"), {ws::Hostile}, 2},
        // 零件使用統計
        {"parts: every part line", K::PartsUsage, F(), {}, {}, 3},
        {"parts: dates", K::PartsUsage, F().dates(march1, march31), inPeriod, {march1, march31}, 2},
        {"parts: products", K::PartsUsage, F().items(QStringLiteral("P1"), QStringLiteral("P1")),
         QStringLiteral(" and l.item_no = ?"), {QStringLiteral("P1")}, 2},
        {"parts: products from", K::PartsUsage, F().items(QStringLiteral("P2"), {}), QStringLiteral(" and l.item_no >= ?"),
         {QStringLiteral("P2")}, 1},
        {"parts: plates", K::PartsUsage, F().range(kPlate, QStringLiteral("ABC-123"), QStringLiteral("ABC-123")),
         QStringLiteral(" and m.car_no = ?"), {QStringLiteral("ABC-123")}, 2},
        {"parts: customers with quotes, % and _", K::PartsUsage, F().partners(ws::Hostile, ws::Hostile),
         QStringLiteral(" and m.ser_ip = ?"), {ws::Hostile}, 1},
    };
    // Returned by reference; callers must not keep iterators across anything that could destroy
    // the static, which lives until program exit.
    return all;
}

// The columns each kind's grid must contain, written as one space-separated string per kind and
// split into a list.
QStringList columnsOf(K kind)
{
    const char *names = "";
    switch (kind) {
    case K::ItemStats:
        names = "ser_no ser_date item_cat item_name item_p car_brand car_kind car_no ser_name ser_ip ser_att ser_tel1 ser_add";
        break;
    case K::Progress:
        names = "ser_no ser_date car_brand car_kind car_no item_state item_memo item_user ser_ip ser_att ser_tel1 ser_mail";
        break;
    case K::Accounts:
        names = "ser_date ser_no ser_ip ser_name ser_att ser_tel1 ser_invtype ser_sum ser_text ser_total ser_re ser_ar "
                "car_brand car_kind car_no";
        break;
    case K::Profit:
        names = "ser_date ser_no ser_ip ser_sname ser_invtype ser_sum ser_text ser_total ser_cost1 ser_cost2 ser_bon "
                "ser_re ser_ar car_brand car_kind car_no";
        break;
    case K::History:
        names = "ser_date ser_no ser_ip ser_name ser_att ser_tel1 car_brand car_kind car_no item_cat item_name item_p";
        break;
    case K::PartsUsage:
        names = "ser_ip ser_name ser_att ser_no ser_date car_brand car_kind car_no item_no item_name item_q item_p item_s";
        break;
    }
    return QString::fromLatin1(names).split(u' ');
}

// Every kind once, used as the row set for the per-kind slots.
const std::vector<K> kAllKinds{K::ItemStats, K::Progress, K::Accounts, K::Profit, K::History, K::PartsUsage};

// One key per row, "a" alone or "a:b" when b is given, read with text(). Tests compare these keys
// to check order and membership. Print tables are wrapped as {{}, rows} so that they can be passed
// here.
QStringList keysOf(const ListRows &rows, const QString &a, const QString &b = {})
{
    QStringList out;
    for (const QSqlRecord &r : rows.rows)
        out << (b.isEmpty() ? text(r, a) : text(r, a) + u':' + text(r, b));
    return out;
}

// Three display masks handed to every print call. whatEachTemplateIsGiven expects the sfor1
// variable to equal its amount member.
const SlipMasks kMasks{QStringLiteral("#,##0"), QStringLiteral("#,##0.00"), QStringLiteral("#,##0")};

// Keeps only rows whose section is non-empty, as "ser_no:section", giving the section headings of
// a job-lines table in order.
QStringList titlesOf(const PrintTable &lines)
{
    QStringList out;
    for (const QSqlRecord &r : lines.rows)
        if (const QString s = text(r, QStringLiteral("section")); !s.isEmpty()) out << text(r, QStringLiteral("ser_no")) + u':' + s;
    return out;
}

}  // namespace

class TestServiceLists : public QObject {
    Q_OBJECT
private slots:
    // Global data: QTest runs every slot below once for each engine row added here.
    void initTestCase_data() { test::addEngines(); }

    void eachCriterionAsAskedDirectly_data()
    {
        QTest::addColumn<int>("index");
        // The row name is the case's name and the data is its index, because the case holds types
        // such as ListFilter that are not given a metatype here.
        for (size_t i = 0; i < listCases().size(); ++i) QTest::newRow(listCases()[i].name) << int(i);
    }

    void eachCriterionAsAskedDirectly()
    {
        QFETCH(int, index);
        const ListCase &c = listCases()[size_t(index)];
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        ws::open(db);
        // The last argument is true in every criterion case, so cost columns are filled where the
        // kind has them.
        const ListRows rows = runServiceList(c.kind, db, ws::A, c.filter, true);
        const Direct d = directOf(c.kind);
        // front() assumes the aggregate query returns one row, which a count without group by
        // always does.
        const QSqlRecord direct = db.rows(d.sql + c.where, d.values + c.values).front();
        QCOMPARE(int(rows.rows.size()), c.count);
        // Checking the direct count against the hand count as well means a wrong where clause in
        // the table cannot pass merely by agreeing with the list.
        QCOMPARE(direct.value(0).toInt(), c.count);
        if (!d.sumColumn.isEmpty()) {
            double sum = 0;
            // Sums the list's column row by row and compares it exactly with the database sum; the
            // fixture's amounts are expected to add without rounding error.
            for (const QSqlRecord &r : rows.rows) sum += r.value(d.sumColumn).toDouble();
            QCOMPARE(sum, direct.value(1).toDouble());
        }
        // Only the company's jobs: none of the other company's amounts (999, 111).
        for (const QSqlRecord &r : rows.rows)
            for (const char *column : {"item_p", "ser_total"})
                if (r.contains(QLatin1String(column)))
                    QVERIFY((!QList<double>{999, 111}.contains(r.value(QLatin1String(column)).toDouble())));
    }

    void theGridsColumnsEachOnce_data()
    {
        QTest::addColumn<ServiceListKind>("kind");
        // The row name is the kind's template name, so failures name the template.
        for (K k : kAllKinds) QTest::newRow(qPrintable(serviceListTemplate(k))) << k;
    }

    void theGridsColumnsEachOnce()
    {
        QFETCH(ServiceListKind, kind);
        ORBEL_TEST_DB(t);
        // No ws::open here, so the tables hold no fixture rows. Together with a date far in the
        // future, this yields an empty list, yet the column names still have to come back.
        const Db db = t.db();
        // No rows: the columns are known all the same.
        const ListRows rows = runServiceList(kind, db, ws::A, F().dates(QStringLiteral("2099/01/01"), {}), true);
        QVERIFY(rows.rows.empty());
        for (const QString &c : columnsOf(kind)) QVERIFY2(rows.columns.contains(c), qPrintable(c));
        // Equal sizes for the set and the list mean no column name appears twice.
        QCOMPARE(QSet<QString>(rows.columns.begin(), rows.columns.end()).size(), rows.columns.size());
        // Every statement binds what was typed, and names its columns.
        const QString typed = QStringLiteral("2025'/01");
        const SqlText q = serviceListQuery(kind, db, ws::A, F().dates(typed, {}));
        // The company is always the first bound value, matching the order in the direct questions.
        QCOMPARE(q.values.first().toString(), ws::A);
        QVERIFY(q.values.contains(typed));
        QVERIFY(!q.sql.contains(typed));
        // No "*" means the statement lists its columns by name.
        QVERIFY(!q.sql.contains(QStringLiteral("*")));
    }

    void theListsOrder_data()
    {
        QTest::addColumn<ServiceListKind>("kind");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("expected");
        const QString h = ws::HostileItem;
        // Each expected key is first:second. Row order is the only thing checked, under an empty
        // filter.
        QTest::newRow("items: by category, then job") << K::ItemStats << "ser_no" << "item_name"
                                                      << QStringList{"R001:換機油", "R002:換機油濾芯", "R003:" + h, "R001:烤漆", "R003:煞車"};
        QTest::newRow("progress: by job, then step") << K::Progress << "ser_no" << "item_state"
                                                     << QStringList{"R001:進廠", "R001:完工", "R002:進廠", "R003:" + ws::HostileState};
        QTest::newRow("accounts: by date") << K::Accounts << "ser_date" << "ser_no"
                                           << QStringList{"2025/03/01:R001", "2025/03/10:R002", "2025/04/02:R003"};
        QTest::newRow("profit: by date") << K::Profit << "ser_date" << "ser_no"
                                         << QStringList{"2025/03/01:R001", "2025/03/10:R002", "2025/04/02:R003"};
        QTest::newRow("history: by job, then category") << K::History << "ser_no" << "item_name"
                                                        << QStringList{"R001:換機油", "R001:烤漆", "R002:換機油濾芯", "R003:" + h, "R003:煞車"};
        // Parts are ordered by product first, so P1's jobs R001 and R003 come before P2's R001.
        QTest::newRow("parts: by product, then date") << K::PartsUsage << "item_no" << "ser_no"
                                                      << QStringList{"P1:R001", "P1:R003", "P2:R001"};
    }

    void theListsOrder()
    {
        QFETCH(ServiceListKind, kind);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QStringList, expected);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        ws::open(db);
        // {} is an empty ListFilter, with no criterion set.
        QCOMPARE(keysOf(runServiceList(kind, db, ws::A, {}, true), first, second), expected);
    }

    void profitAndCostsOnlyWithTheRight()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        ws::open(db);
        // Fetched with the cost right, so cost and profit columns are filled.
        const ListRows seen = runServiceList(K::Profit, db, ws::A, {}, true);
        QCOMPARE(seen.rows.size(), size_t(3));
        for (const QSqlRecord &r : seen.rows)
            QCOMPARE(r.value(QStringLiteral("ser_bon")).toDouble(),
                     r.value(QStringLiteral("ser_total")).toDouble() - r.value(QStringLiteral("ser_cost1")).toDouble() -
                         r.value(QStringLiteral("ser_cost2")).toDouble());
        QCOMPARE(seen.rows.front().value(QStringLiteral("ser_bon")).toDouble(), 6.0);  // 11 - 3 - 2

        // Without the right, the same columns and the same rows come back, with only the cost and
        // profit values null.
        const ListRows hidden = runServiceList(K::Profit, db, ws::A, {}, false);
        QCOMPARE(hidden.columns, seen.columns);
        QCOMPARE(hidden.rows.size(), seen.rows.size());
        for (const QSqlRecord &r : hidden.rows) {
            for (const char *c : {"ser_cost1", "ser_cost2", "ser_bon"}) QVERIFY2(r.isNull(QLatin1String(c)), c);
            // Totals still come through, so nulling is limited to cost-related columns.
            QVERIFY(r.value(QStringLiteral("ser_total")).toDouble() > 0);
        }
        // And in what the template gets: the list, and the lines' costs.
        const ServiceListPrint p = serviceListPrint(K::Profit, db, ws::A, F().tick(servicelist::Detail), hidden, kMasks, false);
        for (const char *name : {"slist5rep2", "slist5rep3", "slist5lines"}) {
            const PrintTable *table = p.table(QLatin1String(name));
            QVERIFY2(table && !table->rows.empty(), name);
            for (const QSqlRecord &r : table->rows) QVERIFY2(r.isNull(QStringLiteral("item_cost")), name);
        }
        // The list dataset given to the template carries the nulled profit too.
        QVERIFY(p.table(QStringLiteral("slist5rep1"))->rows.front().isNull(QStringLiteral("ser_bon")));
    }

    void accountTotals_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // Expected strings, in the order num1 (outstanding), num2 (received), num3 (total).
        QTest::addColumn<QStringList>("expected");  // num1 (ser_ar), num2 (ser_re), num3 (ser_total)
        // ser_ar 10.5 + 11.5, ser_re 0.5 + 2.5: each whole, halves to even.
        QTest::newRow("halves to even") << "" << "2025/03/01" << "2025/03/31" << QStringList{"22", "2", "25"};
        QTest::newRow("every job") << "" << "" << "" << QStringList{"1702", "2", "1705"};
        // A customer with no jobs gives an empty list, and the totals must still read 0 rather
        // than be empty.
        QTest::newRow("an empty list") << "nobody" << "" << "" << QStringList{"0", "0", "0"};
    }

    void accountTotals()
    {
        QFETCH(QString, customer);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, expected);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        ws::open(db);
        // An empty customer or empty dates leave that criterion out, so "every job" lists all
        // three of company A's jobs.
        const ListFilter f = F().partners(customer).dates(from, to);
        const ListRows rows = runServiceList(K::Accounts, db, ws::A, f, true);
        const ServiceAccountTotals totals = serviceAccountTotals(rows);
        // Totals are computed from the listed rows alone, not from another query.
        QCOMPARE((QStringList{totals.outstanding, totals.received, totals.total}), expected);
        // The template is given the same, also for an empty list.
        const ServiceListPrint p = serviceListPrint(K::Accounts, db, ws::A, f, rows, kMasks, true);
        // The template's num1 to num3 must carry the same strings as the totals.
        QCOMPARE((QStringList{p.variables.value("num1").toString(), p.variables.value("num2").toString(),
                              p.variables.value("num3").toString()}),
                 expected);
    }

    void thePickLists()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        ws::open(db);
        // Categories of company A only, in the order shown.
        QCOMPARE(serviceCategoriesOf(db, ws::A), (QStringList{QStringLiteral("保養"), QStringLiteral("板金")}));
        // Kind "S" only, by number, then name.
        QCOMPARE(repairStatesOf(db, ws::A), (QStringList{QStringLiteral("待料"), QStringLiteral("進廠"), QStringLiteral("完工")}));
        // Company B's state list is separate from A's.
        QCOMPARE(repairStatesOf(db, ws::B), QStringList{QStringLiteral("別家狀況")});
    }

    void whatEachTemplateIsGiven_data()
    {
        QTest::addColumn<ServiceListKind>("kind");
        QTest::addColumn<QStringList>("datasets");
        QTest::addColumn<QStringList>("variables");
        QTest::newRow("slist1") << K::ItemStats << QStringList{"slist1rep0", "slist1rep1"}
                                << QStringList{"date1", "date2", "item1", "item2", "pfor1", "sfor1", "sn1", "stype"};
        QTest::newRow("slist2") << K::Progress << QStringList{"slist2rep0", "slist2rep1"}
                                << QStringList{"date1", "date2", "sfor1", "stype"};
        QTest::newRow("slist3") << K::Accounts
                                << QStringList{"slist3rep0", "slist3rep1", "slist3rep2", "slist3rep3", "slist3rep4", "slist3lines"}
                                << QStringList{"cusno", "date1", "date2", "detail", "detail2", "num1", "num2", "num3",
                                               "pfor1", "qfor1", "sfor1"};
        QTest::newRow("slist5") << K::Profit << QStringList{"slist5rep0", "slist5rep1", "slist5rep2", "slist5rep3", "slist5lines"}
                                << QStringList{"cus1", "cus2", "date1", "date2", "detail", "item1", "item2", "pfor1",
                                               "qfor1", "sfor1"};
        QTest::newRow("slist6") << K::History << QStringList{"slist6rep0", "slist6rep1"}
                                << QStringList{"cus1", "cus2", "date1", "date2", "item1", "item2", "pfor1", "sfor1", "stype"};
        // Parts usage has no rep0: its list is rep1 and its company row is rep2, unlike the other
        // kinds.
        QTest::newRow("slist10") << K::PartsUsage << QStringList{"slist10rep1", "slist10rep2"}
                                 << QStringList{"cus1", "cus2", "date1", "date2", "item1", "item2", "pfor1", "qfor1", "sfor1"};
    }

    void whatEachTemplateIsGiven()
    {
        QFETCH(ServiceListKind, kind);
        QFETCH(QStringList, datasets);
        QFETCH(QStringList, variables);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        ws::open(db);
        // The same filter is used for every kind, with a date range and a type. Each kind then
        // reports what it was given.
        const ListFilter f = F().dates(QStringLiteral("2025/03/01"), QStringLiteral("2025/03/31")).type(QStringLiteral("保養"));
        const ListRows rows = runServiceList(kind, db, ws::A, f, true);
        const ServiceListPrint p = serviceListPrint(kind, db, ws::A, f, rows, kMasks, true);
        QStringList names;
        // Dataset names are collected in the order the print result holds them.
        for (const auto &[name, table] : p.datasets) names << name;
        QCOMPARE(names, datasets);
        QCOMPARE(p.variables.keys(), variables);
        QCOMPARE(p.variables.value("date1").toString(), QStringLiteral("2025/03/01"));
        // The amount mask reaches the template unchanged as sfor1.
        QCOMPARE(p.variables.value("sfor1").toString(), kMasks.amount);
        // The company row is the company's own; the list is the rows given.
        const PrintTable *company = p.table(kind == K::PartsUsage ? "slist10rep2" : datasets.front());
        QCOMPARE(company->rows.size(), size_t(1));
        // The company dataset holds exactly one row, and it belongs to company A, not B.
        QCOMPARE(text(company->rows.front(), QStringLiteral("comp_title")), QStringLiteral("頂好汽車修護廠"));
        const PrintTable *list = p.table(kind == K::PartsUsage ? "slist10rep1" : datasets[1]);
        // The list dataset is the given rows unchanged: same columns, same number of rows.
        QCOMPARE(list->columns, rows.columns);
        QCOMPARE(list->rows.size(), rows.rows.size());
    }

    void theAccountListsJobLines_data()
    {
        QTest::addColumn<bool>("detail");
        QTest::addColumn<bool>("detail2");
        QTest::addColumn<QStringList>("titles");
        const QString labour = QStringLiteral("維修明細"), parts = QStringLiteral("零件明細"), money = QStringLiteral("收款明細");
        // detail adds the service and parts sections, detail2 the receipts. R002 has no parts
        // section because it has no repair-part lines.
        QTest::newRow("both") << true << true
                              << QStringList{"R001:" + labour, "R001:" + parts, "R001:" + money, "R002:" + labour, "R002:" + money};
        QTest::newRow("services and parts") << true << false
                                            << QStringList{"R001:" + labour, "R001:" + parts, "R002:" + labour};
        QTest::newRow("receipts") << false << true << QStringList{"R001:" + money, "R002:" + money};
        QTest::newRow("neither") << false << false << QStringList{};
    }

    void theAccountListsJobLines()
    {
        QFETCH(bool, detail);
        QFETCH(bool, detail2);
        QFETCH(QStringList, titles);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        ws::open(db);
        // Built step by step because the ticks must be stored as false too, which tick() cannot
        // do.
        F f;
        f.dates(QStringLiteral("2025/03/01"), QStringLiteral("2025/03/31"));
        f.f.ticks[servicelist::Detail] = detail;
        f.f.ticks[servicelist::Detail2] = detail2;
        const ListRows rows = runServiceList(K::Accounts, db, ws::A, f, true);
        const ServiceListPrint p = serviceListPrint(K::Accounts, db, ws::A, f, rows, kMasks, true);
        // Both ticks reach the template as the strings "true" or "false".
        QCOMPARE(p.variables.value("detail").toString(), detail ? QStringLiteral("true") : QStringLiteral("false"));
        QCOMPARE(p.variables.value("detail2").toString(), detail2 ? QStringLiteral("true") : QStringLiteral("false"));
        const PrintTable *lines = p.table(QStringLiteral("slist3lines"));
        QCOMPARE(titlesOf(*lines), titles);

        // The lines of the listed jobs, whatever the ticks: the repair parts
        // only (not the sale of the same number), the company's own.
        QCOMPARE(keysOf({{}, p.table("slist3rep2")->rows}, "ser_no", "item_no"), (QStringList{"R001:P1", "R001:P2"}));
        QCOMPARE(keysOf({{}, p.table("slist3rep3")->rows}, "ser_no", "item_name"),
                 (QStringList{"R001:換機油", "R001:烤漆", "R002:換機油濾芯"}));
        // Receipts keep their fractional amounts here; only the totals are rounded.
        QCOMPARE(keysOf({{}, p.table("slist3rep4")->rows}, "ser_no", "ser_num"), (QStringList{"R001:0.5", "R002:2.5"}));
        // A part line prints its figures under the captions.
        if (detail) {
            // A part line carries the product number in col_a.
            const auto part = std::find_if(lines->rows.begin(), lines->rows.end(), [](const QSqlRecord &r) {
                return text(r, QStringLiteral("col_a")) == QStringLiteral("P1");
            });
            QVERIFY(part != lines->rows.end());
            QCOMPARE(text(*part, QStringLiteral("ser_no")), QStringLiteral("R001"));
            // Quantity and selling figure of R001's part P1, from the fixture.
            QCOMPARE(part->value(QStringLiteral("item_q")).toDouble(), 2.0);
            QCOMPARE(part->value(QStringLiteral("item_s")).toDouble(), 250.0);
            QVERIFY(part->isNull(QStringLiteral("item_cost")));  // the account list shows no cost
        }
    }

    void theProfitListsLineCosts()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        ws::open(db);
        // C1 alone with both ticks: only job R001 is listed.
        const ListFilter f = F().tick(servicelist::Detail).tick(servicelist::Detail2).partners("C1", "C1");
        const ListRows rows = runServiceList(K::Profit, db, ws::A, f, true);
        const ServiceListPrint p = serviceListPrint(K::Profit, db, ws::A, f, rows, kMasks, true);
        // No receipts in the profit list, ticked or not.
        QVERIFY(!p.table(QStringLiteral("slist5rep4")));
        QVERIFY(!p.variables.contains("detail2"));
        const PrintTable *lines = p.table(QStringLiteral("slist5lines"));
        QCOMPARE(titlesOf(*lines), (QStringList{"R001:維修明細", "R001:零件明細"}));
        // Services at their cost, parts at cost times quantity: 90 + 1000 + 60 × 2 + 50.
        double cost = 0;
        for (const QSqlRecord &r : lines->rows) cost += r.value(QStringLiteral("item_cost")).toDouble();
        // Services count at their cost and parts at cost times quantity: 90 + 1000 + 60 × 2 + 50 =
        // 1260.
        QCOMPARE(cost, 1260.0);
    }

    void manyJobsInTheirLines()
    {
        // More listed jobs than one statement asks for at once.
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        ws::open(db);
        {
            // All 1203 jobs and their parts go into one transaction, committed once before
            // listing.
            Transaction tx(db);
            for (int i = 1; i <= 1203; ++i) {
                // Numbers X0001 to X1203, zero-padded to four digits so they sort in order as
                // text.
                const QString no = QStringLiteral("X%1").arg(i, 4, 10, QLatin1Char('0'));
                ws::addJob(db, {ws::A, no, "2025/05/01", "C9", "丁", "ZZZ-1", 1, 0, 1, 0, 1, 0, 0});
                // One repair-type part line per job, for product P1.
                ws::addPart(db, ws::A, QStringLiteral("維修"), no, "001", "P1", 1, 1, 1);
            }
            tx.commit();
        }
        const ListFilter f = F().partners("C9").tick(servicelist::Detail);
        const ListRows rows = runServiceList(K::Accounts, db, ws::A, f, true);
        // All of customer C9's jobs are listed, and no fixture job belongs to C9.
        QCOMPARE(rows.rows.size(), size_t(1203));
        const ServiceListPrint p = serviceListPrint(K::Accounts, db, ws::A, f, rows, kMasks, true);
        // Every listed job's part line must reach the lines dataset, although they outnumber what
        // one statement asks for.
        QCOMPARE(p.table("slist3rep2")->rows.size(), size_t(1203));
        // The jobs' totals come to 1203, shown as a whole number.
        QCOMPARE(p.variables.value("num3").toString(), QStringLiteral("1203"));
    }
};

// Supplies main for the test class; the moc include below is required because a Q_OBJECT class is
// defined in this .cpp file.
ORBEL_TEST_MAIN(TestServiceLists)
#include "test_service_lists.moc"
