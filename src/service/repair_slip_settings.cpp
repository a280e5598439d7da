/*
 * Reads and writes the per-company slip settings row in table report, builds the query behind the
 * slip printing dialog's job list, and turns a job number into a file base name. Both save
 * functions go through one upsert that binds a full row of comp, rep_type and the given columns,
 * but updates only the given columns on conflict. A footer save therefore leaves set11 alone, and
 * a heading save leaves rep_memo alone. Loading returns the defaults when no row exists and sets
 * stored when one is found.
 */
#include "service/repair_slip_settings.h"

#include "service/repair_jobs.h"
#include "service/service_schema.h"

#include <QStringList>

namespace orbel {

namespace {

// The stored form of the tick box: "-1" when ticked, "0" when not. loadRepairSlipSettings reads
// these back.
QString amountsFlag(bool printAmounts) { return printAmounts ? QStringLiteral("-1") : QStringLiteral("0"); }

// Writes the given columns of the row of (comp, repType), adding the row with
// every other text empty when it is missing. One statement under the unique
// key: two workstations saving at once both end on the one row.
void upsertReportRow(const Db &db, const QString &comp, const QString &repType, const QVariantMap &values)
{
    const Table *table = findTable(serviceTables(), repairslip::Table);
    if (!table) throw DbError(QStringLiteral("no table %1").arg(repairslip::Table));
    // The insert names every column emptyRow gives for the table, with comp, rep_type and the
    // given values laid over it.
    QVariantMap row = emptyRow(*table);
    row.insert(QStringLiteral("comp"), comp);
    row.insert(QStringLiteral("rep_type"), repType);
    for (auto it = values.cbegin(); it != values.cend(); ++it) row.insert(it.key(), it.value());

    QStringList columns, marks, updates;
    QVariantList bound;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        columns << it.key();
        marks << QStringLiteral("?");
        bound << it.value();
    }
    // Only the given keys go into the update list. For example, values {rep_memo, set1} give
    // "rep_memo = excluded.rep_memo, set1 = excluded.set1", so an existing row keeps its set11
    // heading.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        updates << QStringLiteral("%1 = excluded.%1").arg(it.key());

    Transaction t(db);
    db.exec(QStringLiteral("insert into report (%1) values (%2) on conflict (comp, rep_type) do update set %3")
                .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
                     updates.join(QStringLiteral(", "))),
            bound);
    t.commit();
}

}  // namespace

RepairSlipSettings loadRepairSlipSettings(const Db &db, const QString &comp, const QString &repType)
{
    RepairSlipSettings s;
    const auto rows = db.rows(QStringLiteral("select * from report where comp = ? and rep_type = ?"), {comp, repType});
    // No row: printAmounts stays true, the texts stay empty and stored stays false.
    if (rows.empty()) return s;
    const QSqlRecord &r = rows.front();
    s.stored = true;
    s.footer = text(r, QStringLiteral("rep_memo"));
    // "-1" ticks the box, "0" clears it (a word such as "False" does too).
    const QString amounts = text(r, QStringLiteral("set1")).trimmed();
    // An empty set1 keeps the default true. Any text other than "0" or "false" in any case ticks
    // the box, for example "1" or "True".
    if (!amounts.isEmpty())
        s.printAmounts =
            amounts != QLatin1String("0") && amounts.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    s.title = text(r, QStringLiteral("set11"));
    return s;
}

void saveRepairSlipFooter(const Db &db, const QString &comp, const QString &repType, const QString &footer,
                          bool printAmounts)
{
    upsertReportRow(db, comp, repType,
                    {{QStringLiteral("rep_memo"), footer}, {QStringLiteral("set1"), amountsFlag(printAmounts)}});
}

void saveRepairSlipHeading(const Db &db, const QString &comp, const QString &repType, bool printAmounts,
                           const QString &heading)
{
    upsertReportRow(db, comp, repType,
                    {{QStringLiteral("set1"), amountsFlag(printAmounts)}, {QStringLiteral("set11"), heading}});
}

SqlText repairSlipJobsQuery(const QString &comp, const QString &fromNo, const QString &toNo, const QString &fromDate,
                            const QString &toDate)
{
    // The company condition comes first, so each range addRange appends narrows the jobs within
    // that company. The order by is added only after both ranges.
    SqlText q{QStringLiteral("select * from %1 where comp = ?").arg(repairjob::Header), {comp}};
    addRange(q, QStringLiteral("ser_no"), fromNo, toNo);
    addRange(q, QStringLiteral("ser_date"), fromDate, toDate);
    q.sql += QStringLiteral(" order by ser_date ASC, ser_no ASC");
    return q;
}

QString slipExportBaseName(const QString &jobNo)
{
    static const QString reserved = QStringLiteral("/\\:*?\"<>|.");
    QString out;
    out.reserve(jobNo.size());
    for (const QChar c : jobNo)
        out += c.unicode() < 0x20 || c.unicode() == 0x7f || reserved.contains(c) ? QLatin1Char('_') : c;
    // Only a number that is empty or all spaces gets the fixed name. One made only of reserved
    // characters keeps its underscores, for example ".." becomes "__".
    if (out.trimmed().isEmpty()) return QStringLiteral("報表匯出");
    return out;
}

}  // namespace orbel
