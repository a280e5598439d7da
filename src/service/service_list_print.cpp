/*
 * Gathers what a workshop list's report template is given: the company row and the list's rows as
 * named tables, plus the typed criteria and number masks as variables. For the account and profit
 * lists it also reads the parts, service lines and (account list only) receipts of every listed
 * job, fetched in sorted chunks of job numbers. From those it builds one flat "lines" table in
 * which each job gets, per kind of line, a title row, a caption row and its numbered lines. The
 * parts' and service lines' cost columns are nulled here when the caller lacks the see-cost right.
 */
#include "service/service_list_print.h"

#include "service/repair_jobs.h"

#include <QSet>
#include <QSqlField>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace orbel {

namespace {

// Job numbers asked for at once: well inside every engine's limit of bound values.
constexpr qsizetype kJobsPerQuery = 500;

// The job-number column every line table is keyed by; parts have their job number renamed to it,
// so byJob and listedJobs read all kinds alike.
const QString kSerNo = QStringLiteral("ser_no");

// The rows of a statement with its columns, also when none came.
PrintTable tableOf(const Db &db, const SqlText &q)
{
    // The column names come from the result's record rather than from a first row, so an empty
    // result still yields its columns; each row is a copy of that record with the values set,
    // keeping field names and types for the template.
    QSqlQuery query = db.exec(q.sql, q.values);
    PrintTable t;
    const QSqlRecord shape = query.record();
    const int n = shape.count();
    for (int c = 0; c < n; ++c) t.columns << shape.fieldName(c);
    while (query.next()) {
        QSqlRecord r = shape;
        for (int c = 0; c < n; ++c) r.setValue(c, query.value(c));
        t.rows.push_back(std::move(r));
    }
    return t;
}

// The list's own columns and rows, as runServiceList produced them.
PrintTable listTable(const ListRows &rows) { return {rows.columns, rows.rows}; }

// The company row; a blank one when it is missing, so its fields still answer.
PrintTable companyTable(const Db &db, const QString &comp)
{
    PrintTable t = printTableOf(db, QStringLiteral("company"), QStringLiteral("select * from company where comp_name = ?"), {comp});
    // With no company row the template would get an empty dataset; the added row has every column
    // as a text field with no value, so the company fields print empty.
    if (t.rows.empty()) {
        QSqlRecord r;
        for (const QString &c : std::as_const(t.columns)) r.append(QSqlField(c, QMetaType(QMetaType::QString)));
        t.rows.push_back(r);
    }
    return t;
}

// The listed jobs, each once, in the list's order.
QStringList listedJobs(const ListRows &rows)
{
    QStringList out;
    QSet<QString> seen;
    for (const QSqlRecord &r : rows.rows) {
        const QString no = text(r, kSerNo);
        // Keeps each job's first appearance: rows for jobs A, B, A give A, B, so a job with
        // several list rows has its lines printed once.
        if (!seen.contains(no)) {
            seen.insert(no);
            out << no;
        }
    }
    return out;
}

// The lines of the company's jobs: `select` names the columns (the job's
// number as ser_no) from `from` whose `number` column is one of the jobs;
// `condition` narrows further. In job-number order, then `order`.
PrintTable jobLines(const Db &db, const QString &comp, const QString &select, const QString &from, const QString &number,
                    const SqlText &condition, const QStringList &jobs, const QString &order)
{
    // Sorting makes each chunk's result, ordered by number, follow the previous chunk's, so the
    // joined table is ordered by job number throughout.
    QStringList sorted = jobs;
    std::sort(sorted.begin(), sorted.end());
    PrintTable out;
    qsizetype at = 0;
    do {  // once even with no job, for the columns
        const SqlText in = inListCondition(number, sorted.mid(at, kJobsPerQuery));
        // The placeholders run comp = ? first, then the condition's, then the in-list's; the
        // values are appended in that same order just below.
        SqlText q{QStringLiteral("select %1 from %2 where comp = ?%3 and %4 order by %5, %6")
                      .arg(select, from, condition.sql, in.sql, number, order),
                  {comp}};
        q.values << condition.values << in.values;
        PrintTable part = tableOf(db, q);
        // Every chunk selects the same columns, so the last chunk's names stand for all.
        out.columns = part.columns;
        std::move(part.rows.begin(), part.rows.end(), std::back_inserter(out.rows));
        // With 1200 jobs the chunks start at 0, 500 and 1000: three statements, after which at is
        // 1500 and the loop stops. With no jobs the single pass asks with an empty slice.
        at += kJobsPerQuery;
    } while (at < sorted.size());
    return out;
}

// Repair-job parts only: stock_item rows of the repair-job stock type, their stock_no renamed
// ser_no and ordered by stock_sn within a job.
PrintTable partsOf(const Db &db, const QString &comp, const QStringList &jobs)
{
    return jobLines(db, comp,
                    QStringLiteral("stock_no as ser_no, stock_sn, item_no, item_name, item_ps, item_q, item_p, item_s, "
                                   "item_cost, item_memo"),
                    QStringLiteral("stock_item"), QStringLiteral("stock_no"),
                    {QStringLiteral(" and stock_type = ?"), {repairjob::Word}}, jobs, QStringLiteral("stock_sn"));
}

// The jobs' service lines from the repair-job services table, ordered by sn within a job.
PrintTable servicesOf(const Db &db, const QString &comp, const QStringList &jobs)
{
    return jobLines(db, comp, QStringLiteral("ser_no, sn, ser_date, item_cat, item_name, item_p, item_cost, item_memo"),
                    repairjob::Services, kSerNo, {}, jobs, QStringLiteral("sn"));
}

// The jobs' receipts, ordered by date and then sn within a job.
PrintTable receiptsOf(const Db &db, const QString &comp, const QStringList &jobs)
{
    return jobLines(db, comp, QStringLiteral("ser_no, sn, ser_date, ser_num, ser_type, ser_user, ser_memo"),
                    repairjob::Receipts, kSerNo, {}, jobs, QStringLiteral("ser_date, sn"));
}

// Nulls the column in every row that has it; used to keep costs from a user without the see-cost
// right.
void blankColumn(PrintTable &t, const QString &column)
{
    for (QSqlRecord &r : t.rows)
        if (const int i = r.indexOf(column); i >= 0) r.setNull(i);
}

QVariant amountOrNull(const QVariant &v)
{
    // Null or blank text becomes a null double, so the printed cell stays empty rather than
    // showing 0; any other value is converted to a number.
    if (v.isNull() || v.toString().trimmed().isEmpty()) return QVariant(QMetaType(QMetaType::Double));
    return v.toDouble();
}

// The printed lines of the jobs: each kind under its title and captions.
class PrintedLines {
public:
    // Builds the blank record every printed row starts from: sixteen text columns, then four
    // numeric ones, with table.columns named in the same order.
    PrintedLines()
    {
        for (const char *c : {"ser_no", "section", "cap_sn", "cap_a", "cap_b", "cap_c", "cap_q", "cap_p", "cap_s",
                              "cap_cost", "cap_memo", "line_sn", "col_a", "col_b", "col_c", "item_memo"})
            add(QLatin1String(c), QMetaType::QString);
        for (const char *c : {"item_q", "item_p", "item_s", "item_cost"}) add(QLatin1String(c), QMetaType::Double);
    }

    struct Section {
        QString title;
        QVariantMap captions;  // by column
        // The values of one line, by column.
        std::function<QVariantMap(const QSqlRecord &)> line;
    };

    // A job with no lines of this kind adds nothing, not even a title. Otherwise the title row,
    // then the caption row, then the lines numbered 1, 2, ... afresh for each kind of each job.
    void addJob(const QString &job, const std::vector<const QSqlRecord *> &lines, const Section &s)
    {
        if (lines.empty()) return;
        row(job, {{QStringLiteral("section"), s.title}});
        row(job, s.captions);
        int n = 0;
        for (const QSqlRecord *r : lines) {
            QVariantMap values = s.line(*r);
            values.insert(QStringLiteral("line_sn"), QString::number(++n));
            row(job, values);
        }
    }

    PrintTable table;

private:
    void add(const QString &name, QMetaType::Type type)
    {
        table.columns << name;
        blank_.append(QSqlField(name, QMetaType(type)));
    }
    // Every row starts blank and carries its job's ser_no, so a template band can join it to its
    // job; only the given columns are filled.
    void row(const QString &job, const QVariantMap &values)
    {
        QSqlRecord r = blank_;
        r.setValue(kSerNo, job);
        for (auto it = values.cbegin(); it != values.cend(); ++it) r.setValue(it.key(), it.value());
        table.rows.push_back(std::move(r));
    }
    QSqlRecord blank_;
};

// The lines of a table grouped by job, in the table's order.
std::map<QString, std::vector<const QSqlRecord *>> byJob(const PrintTable &t)
{
    // The pointers lead into t's rows, so t must outlive the map and stay unchanged while it is
    // used; within a job the table's order is kept.
    std::map<QString, std::vector<const QSqlRecord *>> out;
    for (const QSqlRecord &r : t.rows) out[text(r, kSerNo)].push_back(&r);
    return out;
}

PrintTable printedLines(const QStringList &jobs, const PrintTable &services, const PrintTable &parts,
                        const PrintTable *receipts, bool withCost)
{
    auto s = [](const char *column) { return QString::fromLatin1(column); };
    auto value = [](const QSqlRecord &r, const char *column) { return r.value(QLatin1String(column)); };
    const QVariant noCost = QVariant(QMetaType(QMetaType::Double));
    // Without cost the cost caption is empty, so the caption row shows no heading over the empty
    // cost column.
    const QString costCaption = withCost ? QStringLiteral("成本") : QString();

    const PrintedLines::Section labour{
        QStringLiteral("維修明細"),
        {{s("cap_sn"), QStringLiteral("序")}, {s("cap_a"), QStringLiteral("維修類別")},
         {s("cap_b"), QStringLiteral("維修項目")}, {s("cap_s"), QStringLiteral("金額")},
         {s("cap_cost"), costCaption}, {s("cap_memo"), QStringLiteral("備註")}},
        [&](const QSqlRecord &r) -> QVariantMap {
            // A service line's printed amount is its item_p; its cost is taken only when cost is
            // printed.
            return {{s("col_a"), value(r, "item_cat")}, {s("col_b"), value(r, "item_name")},
                    {s("item_s"), amountOrNull(value(r, "item_p"))},
                    {s("item_cost"), withCost ? amountOrNull(value(r, "item_cost")) : noCost},
                    {s("item_memo"), value(r, "item_memo")}};
        }};
    const PrintedLines::Section spares{
        QStringLiteral("零件明細"),
        {{s("cap_sn"), QStringLiteral("序")}, {s("cap_a"), QStringLiteral("零件編號")},
         {s("cap_b"), QStringLiteral("零件名稱")}, {s("cap_q"), QStringLiteral("數量")},
         {s("cap_p"), QStringLiteral("單價")}, {s("cap_s"), QStringLiteral("小計")}, {s("cap_cost"), costCaption},
         {s("cap_memo"), QStringLiteral("備註")}},
        [&](const QSqlRecord &r) -> QVariantMap {
            // The line's cost, so that the lines add up to the job's parts cost.
            const QVariant cost = value(r, "item_cost").isNull()
                                      ? noCost
                                      : QVariant(value(r, "item_cost").toDouble() * value(r, "item_q").toDouble());
            // A unit cost of 120 with a quantity of 3 gives a line cost of 360; a null unit cost
            // stays null, while a null quantity counts as 0 and gives 0.
            return {{s("col_a"), value(r, "item_no")}, {s("col_b"), value(r, "item_name")},
                    {s("item_q"), amountOrNull(value(r, "item_q"))}, {s("item_p"), amountOrNull(value(r, "item_p"))},
                    {s("item_s"), amountOrNull(value(r, "item_s"))}, {s("item_cost"), withCost ? cost : noCost},
                    {s("item_memo"), value(r, "item_memo")}};
        }};
    const PrintedLines::Section money{
        QStringLiteral("收款明細"),
        {{s("cap_sn"), QStringLiteral("序")}, {s("cap_a"), QStringLiteral("收款日期")},
         {s("cap_b"), QStringLiteral("收款類別")}, {s("cap_c"), QStringLiteral("收款人")},
         {s("cap_s"), QStringLiteral("金額")}, {s("cap_memo"), QStringLiteral("備註")}},
        [&](const QSqlRecord &r) -> QVariantMap {
            // A receipt's amount is its ser_num; receipts have no cost caption and no cost value.
            return {{s("col_a"), value(r, "ser_date")}, {s("col_b"), value(r, "ser_type")},
                    {s("col_c"), value(r, "ser_user")}, {s("item_s"), amountOrNull(value(r, "ser_num"))},
                    {s("item_memo"), value(r, "ser_memo")}};
        }};

    const auto labourByJob = byJob(services), partsByJob = byJob(parts);
    // With no receipts given, the map stays empty and no job gets a receipts section.
    const auto moneyByJob = receipts ? byJob(*receipts) : std::map<QString, std::vector<const QSqlRecord *>>{};
    PrintedLines out;
    auto linesOf = [](const auto &grouped, const QString &job) {
        const auto it = grouped.find(job);
        // A copy of the job's lines of one kind, or none when the job has no lines of that kind.
        return it == grouped.end() ? std::vector<const QSqlRecord *>{} : it->second;
    };
    // Jobs in the list's order, each with its service lines, then its parts, then its receipts.
    for (const QString &job : jobs) {
        out.addJob(job, linesOf(labourByJob, job), labour);
        out.addJob(job, linesOf(partsByJob, job), spares);
        out.addJob(job, linesOf(moneyByJob, job), money);
    }
    return std::move(out.table);
}

// Tick states go to the template as the text true or false.
QString yesNo(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

// The template file of each list kind.
QString serviceListTemplate(ServiceListKind kind)
{
    switch (kind) {
    case ServiceListKind::ItemStats: return QStringLiteral("slist1.xml");
    case ServiceListKind::Progress: return QStringLiteral("slist2.xml");
    case ServiceListKind::Accounts: return QStringLiteral("slist3.xml");
    case ServiceListKind::Profit: return QStringLiteral("slist5.xml");
    case ServiceListKind::History: return QStringLiteral("slist6.xml");
    case ServiceListKind::PartsUsage: return QStringLiteral("slist10.xml");
    }
    // Reached only with a value outside the enumeration; the name is then empty.
    return {};
}

const PrintTable *ServiceListPrint::table(const QString &name) const
{
    // The first dataset of that name, or null when none has it.
    for (const auto &[n, t] : datasets)
        if (n == name) return &t;
    return nullptr;
}

ServiceListPrint serviceListPrint(ServiceListKind kind, const Db &db, const QString &comp, const ListFilter &f,
                                  const ListRows &rows, const SlipMasks &masks, bool seeCost)
{
    ServiceListPrint p;
    QVariantMap &v = p.variables;
    v[QStringLiteral("sfor1")] = masks.amount;
    // The progress list shows no price.
    if (kind != ServiceListKind::Progress) v[QStringLiteral("pfor1")] = masks.price;
    v[QStringLiteral("date1")] = f.fromDate;
    v[QStringLiteral("date2")] = f.toDate;
    const ListRange plate = f.range(servicelist::Plate);
    // Joins a list prefix and a suffix: slist3 and rep2 give slist3rep2.
    auto named = [](const char *prefix, const char *suffix) -> QString {
        return QLatin1String(prefix) + QLatin1String(suffix);
    };
    // The company row as rep0 and the list as rep1 come first for every kind but the parts-usage
    // list.
    auto companyAndList = [&](const char *prefix) {
        p.datasets.emplace_back(named(prefix, "rep0"), companyTable(db, comp));
        p.datasets.emplace_back(named(prefix, "rep1"), listTable(rows));
    };

    switch (kind) {
    case ServiceListKind::ItemStats: {
        companyAndList("slist1");
        // The item statistics' service box gives item1 and item2; only the plate box's from value
        // goes to sn1.
        const ListRange service = f.range(servicelist::Service);
        v[QStringLiteral("item1")] = service.from;
        v[QStringLiteral("item2")] = service.to;
        v[QStringLiteral("sn1")] = plate.from;
        v[QStringLiteral("stype")] = f.type;
        break;
    }
    case ServiceListKind::Progress:
        companyAndList("slist2");
        v[QStringLiteral("stype")] = f.type;
        break;
    case ServiceListKind::Accounts:
    case ServiceListKind::Profit: {
        const bool accounts = kind == ServiceListKind::Accounts;
        const char *prefix = accounts ? "slist3" : "slist5";
        companyAndList(prefix);
        const QStringList jobs = listedJobs(rows);
        // Parts and service lines are read and passed out as datasets whatever the ticks say; the
        // ticks only choose what goes into the lines table.
        PrintTable parts = partsOf(db, comp, jobs);
        PrintTable services = servicesOf(db, comp, jobs);
        // Without the see-cost right the line costs are nulled before either use, so neither the
        // detail datasets nor the printed lines carry them.
        if (!seeCost) {
            blankColumn(parts, QStringLiteral("item_cost"));
            blankColumn(services, QStringLiteral("item_cost"));
        }
        // detail2 counts only on the account list; on the profit list it stays false.
        const bool detail = f.tick(servicelist::Detail), detail2 = accounts && f.tick(servicelist::Detail2);
        std::optional<PrintTable> receipts;
        if (accounts) receipts = receiptsOf(db, comp, jobs);
        // What the ticks ask to print; nothing of a kind left unticked.
        const PrintTable none;
        // Built before parts and services are moved into the datasets below, since the move leaves
        // them empty. Line costs print only on the profit list and only with the see-cost right.
        PrintTable printed = printedLines(jobs, detail ? services : none, detail ? parts : none,
                                          detail2 && receipts ? &*receipts : nullptr, !accounts && seeCost);
        // Pushed in the order the header lists: rep2, rep3, rep4 when there are receipts, then
        // lines.
        p.datasets.emplace_back(named(prefix, "rep2"), std::move(parts));
        p.datasets.emplace_back(named(prefix, "rep3"), std::move(services));
        if (receipts) p.datasets.emplace_back(named(prefix, "rep4"), std::move(*receipts));
        p.datasets.emplace_back(named(prefix, "lines"), std::move(printed));
        v[QStringLiteral("qfor1")] = masks.qty;
        v[QStringLiteral("detail")] = yesNo(detail);
        if (accounts) {
            // The account totals are summed from the list rows themselves.
            const ServiceAccountTotals totals = serviceAccountTotals(rows);
            v[QStringLiteral("num1")] = totals.outstanding;
            v[QStringLiteral("num2")] = totals.received;
            v[QStringLiteral("num3")] = totals.total;
            v[QStringLiteral("cusno")] = f.fromPartner;
            v[QStringLiteral("detail2")] = yesNo(detail2);
        } else {
            // The profit list takes customer and plate ranges; the account list above takes a
            // single customer as cusno.
            v[QStringLiteral("cus1")] = f.fromPartner;
            v[QStringLiteral("cus2")] = f.toPartner;
            v[QStringLiteral("item1")] = plate.from;
            v[QStringLiteral("item2")] = plate.to;
        }
        break;
    }
    case ServiceListKind::History:
        companyAndList("slist6");
        v[QStringLiteral("item1")] = plate.from;
        v[QStringLiteral("item2")] = plate.to;
        v[QStringLiteral("cus1")] = f.fromPartner;
        v[QStringLiteral("cus2")] = f.toPartner;
        v[QStringLiteral("stype")] = f.type;
        break;
    case ServiceListKind::PartsUsage:
        // Here the list comes first as rep1 and the company after it as rep2.
        p.datasets.emplace_back(QStringLiteral("slist10rep1"), listTable(rows));
        p.datasets.emplace_back(QStringLiteral("slist10rep2"), companyTable(db, comp));
        v[QStringLiteral("item1")] = f.fromItem;
        v[QStringLiteral("item2")] = f.toItem;
        v[QStringLiteral("cus1")] = f.fromPartner;
        v[QStringLiteral("cus2")] = f.toPartner;
        v[QStringLiteral("qfor1")] = masks.qty;
        break;
    }
    return p;
}

}  // namespace orbel
