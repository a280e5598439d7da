/*
 * Gathers what a repair-job slip prints: the chosen jobs' headers, their labour, part and receipt
 * lines, and the company's letterhead fields. It also flattens those lines into one slip table.
 * loadRepairJobPrint reads the headers first and loads lines only for the job numbers actually
 * found. It blanks cost or amount columns as the settings require before slipLines builds the flat
 * table, then adds the letterhead columns and the template variables. Because blanking comes
 * before flattening, hidden figures are null in the raw tables and in the slip table alike.
 */
#include "service/repair_job_print.h"

#include "documents/slip_print_data.h"
#include "service/repair_jobs.h"
#include "platform/files.h"
#include "platform/sql_text.h"
#include "frame/session.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlField>

#include <algorithm>

namespace orbel {

namespace {

// The rows of the company's jobs in the list, in the order given.
PrintTable jobTable(const Db &db, const QString &table, const QString &numberColumn, const QString &comp,
                    const QStringList &numbers, const QString &order)
{
    // Job numbers travel as bound values from inListCondition. Only table, column and order names
    // are spliced into the SQL text.
    const SqlText in = inListCondition(numberColumn, numbers);
    SqlText q{QStringLiteral("select * from %1 where comp = ? and %2 order by %3").arg(table, in.sql, order),
              {comp}};
    // The list values follow comp, matching the order of the placeholders in the text.
    q.values += in.values;
    return printTableOf(db, table, q.sql, q.values);
}

// Nulls the named columns in every row and skips any column a table does not have.
void blank(PrintTable &t, const QStringList &columns)
{
    for (QSqlRecord &r : t.rows)
        for (const QString &c : columns)
            if (r.contains(c)) r.setNull(c);
}

// Appends a string column that holds the same value on every row. A table with no rows gains only
// the column name.
void addColumn(PrintTable &t, const QString &name, const QVariant &value)
{
    t.columns << name;
    for (QSqlRecord &r : t.rows) {
        r.append(QSqlField(name, QMetaType(QMetaType::QString)));
        r.setValue(name, value);
    }
}

// The slip's table. Numbers stay numbers so the template's masks apply.
class LineTable {
public:
    // Every slip row starts from one record with sixteen text columns and three double columns.
    LineTable()
    {
        for (const char *c : {"ser_no", "section", "cap_sn", "cap_a", "cap_b", "cap_c", "cap_q", "cap_p", "cap_s",
                              "cap_memo", "line_sn", "col_a", "col_b", "col_c", "item_ps", "item_memo"})
            add(QLatin1String(c), QMetaType::QString);
        for (const char *c : {"item_q", "item_p", "item_s"}) add(QLatin1String(c), QMetaType::Double);
    }

    // The title row and the caption row of one part of a job.
    void open(const QString &job, const QString &section, const QStringList &captions)
    {
        // The title row carries only the job and the section, and its other columns stay null.
        row({{QStringLiteral("ser_no"), job}, {QStringLiteral("section"), section}});
        static const char *const names[] = {"cap_sn", "cap_a", "cap_b", "cap_c", "cap_q", "cap_p", "cap_s", "cap_memo"};
        QVariantMap caps{{QStringLiteral("ser_no"), job}};
        // Captions map onto the caption columns by position. An empty caption leaves its column
        // null, and captions beyond the eighth are ignored.
        for (int i = 0; i < captions.size() && i < int(std::size(names)); ++i)
            if (!captions[i].isEmpty()) caps.insert(QLatin1String(names[i]), captions[i]);
        row(caps);
    }

    void row(const QVariantMap &values)
    {
        // Each row starts as a copy of the blank record, so every row has all the columns even
        // when few values are given.
        QSqlRecord r = blank_;
        for (auto it = values.cbegin(); it != values.cend(); ++it) r.setValue(it.key(), it.value());
        table.rows.push_back(r);
    }

    PrintTable table;

private:
    void add(const QString &name, QMetaType::Type type)
    {
        table.columns << name;
        blank_.append(QSqlField(name, QMetaType(type)));
    }
    QSqlRecord blank_;
};

QVariant numberOrNull(const QSqlRecord &r, const QString &column)
{
    const QVariant v = r.value(column);
    // A blank value gives a null double rather than 0, so an empty cell prints empty under the
    // template's numeric mask.
    if (v.isNull() || v.toString().trimmed().isEmpty()) return QVariant(QMetaType(QMetaType::Double));
    return v.toDouble();
}

std::vector<const QSqlRecord *> rowsOf(const PrintTable &t, const QString &column, const QString &job)
{
    // Returns pointers into t.rows, so the table must not change while they are in use.
    std::vector<const QSqlRecord *> out;
    for (const QSqlRecord &r : t.rows)
        if (text(r, column) == job) out.push_back(&r);
    return out;
}

PrintTable slipLines(const RepairJobPrintData &d)
{
    const QString serNo = QStringLiteral("ser_no");
    LineTable t;
    // Jobs keep the header order. Within a job, labour, parts and receipts follow in that fixed
    // order, and each appears only when it has lines.
    for (const QSqlRecord &job : d.jobs.rows) {
        const QString no = text(job, serNo);
        const auto labour = rowsOf(d.services, serNo, no);
        if (!labour.empty()) {
            t.open(no, QStringLiteral("維修明細"),
                   {QStringLiteral("序"), QStringLiteral("維修類別"), QStringLiteral("維修項目"), {}, {}, {},
                    QStringLiteral("金額"), QStringLiteral("備註")});
            // Numbering restarts at 1 in each section of each job.
            int n = 0;
            for (const QSqlRecord *r : labour)
                t.row({{serNo, no},
                       {QStringLiteral("line_sn"), QString::number(++n)},
                       {QStringLiteral("col_a"), text(*r, QStringLiteral("item_cat"))},
                       {QStringLiteral("col_b"), text(*r, QStringLiteral("item_name"))},
                       {QStringLiteral("item_s"), numberOrNull(*r, QStringLiteral("item_p"))},
                       {QStringLiteral("item_memo"), text(*r, QStringLiteral("item_memo"))}});
        }
        const auto parts = rowsOf(d.parts, QStringLiteral("stock_no"), no);
        if (!parts.empty()) {
            t.open(no, QStringLiteral("零件明細"),
                   {QStringLiteral("序"), QStringLiteral("產品編號"), QStringLiteral("產品名稱"), {},
                    QStringLiteral("數量"), QStringLiteral("單價"), QStringLiteral("小計"), QStringLiteral("備註")});
            int n = 0;
            for (const QSqlRecord *r : parts)
                t.row({{serNo, no},
                       {QStringLiteral("line_sn"), QString::number(++n)},
                       {QStringLiteral("col_a"), text(*r, QStringLiteral("item_no"))},
                       {QStringLiteral("col_b"), text(*r, QStringLiteral("item_name"))},
                       {QStringLiteral("item_q"), numberOrNull(*r, QStringLiteral("item_q"))},
                       {QStringLiteral("item_ps"), text(*r, QStringLiteral("item_ps"))},
                       {QStringLiteral("item_p"), numberOrNull(*r, QStringLiteral("item_p"))},
                       {QStringLiteral("item_s"), numberOrNull(*r, QStringLiteral("item_s"))},
                       {QStringLiteral("item_memo"), text(*r, QStringLiteral("item_memo"))}});
        }
        const auto receipts = rowsOf(d.receipts, serNo, no);
        if (!receipts.empty()) {
            t.open(no, QStringLiteral("收款明細"),
                   {QStringLiteral("序"), QStringLiteral("收款日期"), QStringLiteral("收款類別"), QStringLiteral("收款人"),
                    {}, {}, QStringLiteral("金額"), QStringLiteral("備註")});
            int n = 0;
            for (const QSqlRecord *r : receipts)
                t.row({{serNo, no},
                       {QStringLiteral("line_sn"), QString::number(++n)},
                       {QStringLiteral("col_a"), text(*r, QStringLiteral("ser_date"))},
                       {QStringLiteral("col_b"), text(*r, QStringLiteral("ser_type"))},
                       {QStringLiteral("col_c"), text(*r, QStringLiteral("ser_user"))},
                       {QStringLiteral("item_s"), numberOrNull(*r, QStringLiteral("ser_num"))},
                       {QStringLiteral("item_memo"), text(*r, QStringLiteral("ser_memo"))}});
        }
    }
    return std::move(t.table);
}

}  // namespace

RepairPrintSettings repairPrintSettings(const Session &s, bool seeCost)
{
    RepairPrintSettings out;
    out.amountMask = s.amountFormat;
    out.priceMask = s.priceFormat;
    out.qtyMask = s.qtyFormat;
    // The session's own appDir is used first, and the folder setting is used only when it is
    // empty.
    out.appDir = s.appDir.isEmpty() ? s.folders.appDir : s.appDir;
    out.seeCost = seeCost;
    return out;
}

QString repairLetterhead(const QString &appDir, const QString &comp)
{
    if (appDir.isEmpty() || comp.isEmpty()) return {};
    // A company name is data: it may not lead the path out of the folder.
    if (comp.contains(QLatin1Char('/')) || comp.contains(QLatin1Char('\\')) || comp.startsWith(QLatin1Char('.')))
        return {};
    const QDir dir(appDir);
    const QFileInfo file(letterheadPicture(appDir, comp));
    // The picture must be an existing file directly in appDir. A path that resolves to any other
    // folder gives no letterhead.
    if (!file.isFile() || QDir::cleanPath(file.absolutePath()) != QDir::cleanPath(dir.absolutePath())) return {};
    return file.absoluteFilePath();
}

RepairJobPrintData loadRepairJobPrint(const Db &db, const QString &comp, const QStringList &jobNumbers,
                                      const RepairPrintSettings &settings)
{
    RepairJobPrintData d;
    const QString serNo = QStringLiteral("ser_no");
    // Headers are ordered by date and number, which sets the order of jobs on the slip.
    d.jobs = jobTable(db, repairjob::Header, serNo, comp, jobNumbers, QStringLiteral("ser_date, ser_no"));
    // Only the lines of the jobs found.
    const QStringList found = columnValues(d.jobs.rows, serNo);
    d.services = jobTable(db, repairjob::Services, serNo, comp, found, QStringLiteral("ser_no, sn"));
    {
        const SqlText in = inListCondition(QStringLiteral("stock_no"), found);
        // Parts live in stock_item, are filtered by the repair type word and are matched on
        // stock_no rather than ser_no.
        SqlText q{QStringLiteral("select * from stock_item where comp = ? and stock_type = ? and %1 "
                                 "order by stock_no, stock_sn")
                      .arg(in.sql),
                  {comp, repairjob::Word}};
        q.values += in.values;
        d.parts = printTableOf(db, QStringLiteral("stock_item"), q.sql, q.values);
    }
    d.receipts = jobTable(db, repairjob::Receipts, serNo, comp, found, QStringLiteral("ser_no, ser_date, sn"));
    d.company = printTableOf(db, QStringLiteral("company"), QStringLiteral("select * from company where comp_name = ?"), {comp});
    if (d.company.rows.empty()) {
        // The letterhead fields still answer, empty.
        QSqlRecord r;
        // One row of empty string fields keeps front() below valid and makes the letterhead
        // lookups return empty text.
        for (const QString &c : std::as_const(d.company.columns)) r.append(QSqlField(c, QMetaType(QMetaType::QString)));
        d.company.rows.push_back(r);
    }

    // Cost and amount hiding are independent, so either set of columns may be blanked alone.
    if (!settings.seeCost) {
        blank(d.jobs, {QStringLiteral("ser_cost1"), QStringLiteral("ser_cost2")});
        blank(d.services, {QStringLiteral("item_cost")});
        blank(d.parts, {QStringLiteral("item_cost")});
    }
    if (!settings.printAmounts) {
        blank(d.jobs, {QStringLiteral("ser_sum"), QStringLiteral("ser_text"), QStringLiteral("ser_total"),
                       QStringLiteral("ser_re"), QStringLiteral("ser_ar")});
        blank(d.services, {QStringLiteral("item_p")});
        blank(d.parts, {QStringLiteral("item_p"), QStringLiteral("item_p0"), QStringLiteral("item_s"),
                        QStringLiteral("stock_acct")});
        blank(d.receipts, {QStringLiteral("ser_num")});
    }
    // Built after the blanking, so hidden figures are null on the slip as well.
    d.lines = slipLines(d);

    // The letterhead picture prints in place of the name and address.
    const QString picture = repairLetterhead(settings.appDir, comp);
    const QSqlRecord &c = d.company.rows.front();
    QString line = text(c, QStringLiteral("comp_add"));
    if (const QString tel = text(c, QStringLiteral("comp_tel")); !tel.isEmpty())
        line += (line.isEmpty() ? QString() : QStringLiteral("　")) + QStringLiteral("電話：") + tel;
    if (const QString fax = text(c, QStringLiteral("comp_fax")); !fax.isEmpty())
        line += (line.isEmpty() ? QString() : QStringLiteral("　")) + QStringLiteral("傳真：") + fax;
    const QString title = text(c, QStringLiteral("comp_title"));
    addColumn(d.company, QStringLiteral("letterhead"), picture);
    // With a picture, the title and the address line are emptied, so the template shows only the
    // picture.
    addColumn(d.company, QStringLiteral("head_title"), picture.isEmpty() ? title : QString());
    addColumn(d.company, QStringLiteral("head_line"), picture.isEmpty() ? line : QString());

    d.variables[QStringLiteral("sfor1")] = settings.amountMask;
    d.variables[QStringLiteral("pfor1")] = settings.priceMask;
    d.variables[QStringLiteral("qfor1")] = settings.qtyMask;
    d.variables[QStringLiteral("title")] =
        settings.title.trimmed().isEmpty() ? repairprint::DefaultTitle : settings.title;
    d.variables[QStringLiteral("smoney")] = settings.printAmounts ? QStringLiteral("Y") : QStringLiteral("N");
    d.variables[QStringLiteral("rep_foot")] = settings.footer;
    // The template receives the picture flag as the text "1" or "0", not as a boolean.
    d.variables[QStringLiteral("pichead")] = picture.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
    return d;
}

}  // namespace orbel
