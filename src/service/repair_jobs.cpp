/*
 * Starts, loads, numbers and browses repair jobs, and fills a job from a customer or vehicle
 * record. A RepairJob is five record sets keyed by job number and company, plus the settlement
 * lines read from acct_stock. startNewJob loads each set empty and appends one header row, and
 * loadRepairJob fills them from the tables. Numbers come from the shared number series over
 * service_m.ser_no. The browse functions return one ser_no, or an empty string when none matches.
 */
#include "repair_jobs.h"

#include "platform/dates.h"
#include "frame/session.h"
#include "frame/work_log.h"

#include <algorithm>
#include <tuple>

namespace orbel {

namespace {

const QString kJobComp = QStringLiteral("comp");
const QString kJobNo = QStringLiteral("ser_no");

// Escapes the backslash first, then % and _, so a typed prefix matches literally under escape '\'.
// For example, A_1 becomes A\_1%.
QString jobLikePrefix(const QString &text)
{
    QString p = text;
    p.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    return p + QLatin1Char('%');
}

// An absent row gives an empty string, which is what each browse function returns when no job
// matches.
QString firstJobText(const Db &db, const QString &sql, const QVariantList &values)
{
    const QVariant v = db.scalar(sql, values);
    return v.isValid() ? v.toString() : QString();
}

}  // namespace

// A fixed now, when set, gives a stable today; otherwise the clock's date is used.
QString RepairContext::today() const { return now.isValid() ? dateText(now.date()) : todayText(); }

RepairContext repairContext(const Session &s)
{
    RepairContext c;
    c.comp = s.comp;
    c.userName = s.userName;
    c.store = s.store;
    c.qtyPattern = s.qtyPattern;
    c.pricePattern = s.pricePattern;
    c.amountPattern = s.amountPattern;
    // A tax rate that does not parse leaves the context's default.
    bool ok = false;
    const double rate = s.taxRate.toDouble(&ok);
    if (ok) c.taxRate = rate;
    c.pos3 = s.companyValue(QStringLiteral("pos3"));
    c.companyInvType = s.companyValue(QStringLiteral("comp_invtype"));
    return c;
}

bool RepairJob::hasChanges() const
{
    return header.hasChanges() || services.hasChanges() || parts.hasChanges() || receipts.hasChanges() ||
           history.hasChanges();
}

void RepairJob::cancel()
{
    for (RecordSet *s : {&header, &services, &parts, &receipts, &history}) s->cancel();
}

// ---- numbering

NumberSeries repairJobSeries(const QString &comp)
{
    // Type column and type are cleared, so numbers are drawn per company over the whole of
    // service_m.
    NumberSeries s;
    s.comp = comp;
    s.kind = repairjob::Word;
    s.table = repairjob::Header;
    s.numberColumn = kJobNo;
    s.typeColumn.clear();
    s.type.clear();
    return s;
}

std::variant<QString, Refusal> proposeJobNumber(const Db &db, const QString &comp, const QDate &date)
{
    return proposeNumber(db, repairJobSeries(comp), date);
}

bool jobNumberTaken(const Db &db, const QString &comp, const QString &no)
{
    // Checks the table itself, so a number used by any stored job counts as taken.
    return db.exists(QStringLiteral("select 1 from service_m where ser_no = ? and comp = ?"), {no, comp});
}

// ---- a new job

QVariantMap newJobValues(const RepairContext &ctx, const QDate &date, const QString &number)
{
    // Defaults for a blank job. ser_invp is "列印" only when the company's pos3 is "Y".
    return {{kJobComp, ctx.comp},
            {QStringLiteral("ser_date"), dateText(date)},
            {kJobNo, number},
            {QStringLiteral("ser_invtype"), QStringLiteral("免稅")},
            {QStringLiteral("ser_rate"), 0.05},
            {QStringLiteral("ser_invp"), ctx.pos3 == QStringLiteral("Y") ? QStringLiteral("列印") : QStringLiteral("手開")},
            {QStringLiteral("ser_cash"), QStringLiteral("NT$")},
            {QStringLiteral("ser_cash1"), 1.0},
            {QStringLiteral("ser_store"), ctx.store},
            {QStringLiteral("ser_user"), ctx.userName}};
}

MaybeRefusal startNewJob(const Db &db, const RepairContext &ctx, RepairJob &job, const QDate &date)
{
    // The number is proposed before any set is touched, so a refusal leaves the current job
    // loaded.
    const auto number = proposeJobNumber(db, ctx.comp, date);
    if (const auto *r = std::get_if<Refusal>(&number)) return *r;
    try {
        // "where 1 = 0" gives each set its columns with no rows.
        job.header.load(db, QStringLiteral("select * from service_m where 1 = 0"));
        job.services.load(db, QStringLiteral("select * from service_item where 1 = 0"));
        job.parts.load(db, QStringLiteral("select * from stock_item where 1 = 0"));
        job.receipts.load(db, QStringLiteral("select * from service_ar where 1 = 0"));
        job.history.load(db, QStringLiteral("select * from service_his where 1 = 0"));
        job.settlements.clear();
        job.partCounter = 0;
        job.header.append(newJobValues(ctx, date, std::get<QString>(number)));
        // The "新增" log row is written now, before the job is ever saved.
        writeWorkLog(db, {ctx.comp, std::get<QString>(number), dateText(date), repairjob::Word, QStringLiteral("新增"),
                          ctx.userName});
    } catch (const DbError &e) {
        return Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    return std::nullopt;
}

MaybeRefusal changeJobDate(const Db &db, const RepairContext &ctx, RepairJob &job, const QString &typed)
{
    const QDate date = parseDate(typed.trimmed());
    if (!date.isValid()) return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("日期格式錯誤")};
    // A new date draws a new number from that date. A refused number leaves both date and number
    // unchanged.
    const auto number = proposeJobNumber(db, ctx.comp, date);
    if (const auto *r = std::get_if<Refusal>(&number)) return *r;
    job.set(QStringLiteral("ser_date"), dateText(date));
    job.set(kJobNo, std::get<QString>(number));
    return std::nullopt;
}

// ---- customer and vehicle

MaybeRefusal fillCustomer(const Db &db, const RepairContext &ctx, RepairJob &job, const QString &cusNo)
{
    // Only customers of cus_type 'C' count. An unknown number is refused without touching the job.
    const auto rows = db.rows(QStringLiteral("select * from custom where comp = ? and cus_no = ? and cus_type = 'C' "
                                             "order by cus_no"),
                              {ctx.comp, cusNo});
    if (rows.empty()) return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("客戶不存在!")};
    const QSqlRecord &c = rows.front();
    static const std::pair<const char *, const char *> map[] = {
        {"ser_ip", "cus_no"},        {"ser_name", "cus_fname"}, {"ser_sname", "cus_name"},
        {"ser_tel1", "cus_tel1"},    {"ser_mobile", "cus_tel2"}, {"ser_add", "cus_add"},
        {"ser_att", "cus_att"},      {"ser_invname", "cus_inv"}, {"ser_mail", "cus_mail"},
        {"ser_invtype", "cus_text"},
    };
    // ser_invtype takes cus_text, which replaces newJobValues' "免稅" default.
    for (const auto &[to, from] : map) job.set(QLatin1String(to), text(c, QLatin1String(from)));
    return std::nullopt;
}

MaybeRefusal fillVehicle(const Db &db, const RepairContext &ctx, RepairJob &job, const QSqlRecord &car)
{
    // The customer goes first; when it is unknown, none of the vehicle's columns are copied
    // either.
    if (auto r = fillCustomer(db, ctx, job, text(car, QStringLiteral("cus_no")))) return r;
    for (const char *c : {"car_no", "car_brand", "car_kind", "car_type", "car_color", "car_year", "car_cc", "engine_no",
                          "body_no"})
        job.set(QLatin1String(c), text(car, QLatin1String(c)));
    // car_name takes the car record's cus_name column.
    job.set(QStringLiteral("car_name"), text(car, QStringLiteral("cus_name")));
    return std::nullopt;
}

// ---- loading and browsing

std::vector<RepairSettlement> repairSettlements(const Db &db, const QString &comp, const QString &no)
{
    std::vector<RepairSettlement> out;
    // Ordered here, not in the statement: given "order by acct_date", SQLite
    // without statistics walks the company's settlement lines in date order
    // instead of finding the job's few by the document index.
    for (const QSqlRecord &r :
         db.rows(QStringLiteral("select acct_date, acct_no, stock_re from acct_stock where stock_no = ? and stock_type = ? "
                                "and comp = ?"),
                 {no, repairjob::Word, comp}))
        out.push_back({text(r, QStringLiteral("acct_date")), text(r, QStringLiteral("acct_no")),
                       r.value(QStringLiteral("stock_re")).toDouble()});
    // stable_sort keeps the query's order for lines with equal date and number.
    std::stable_sort(out.begin(), out.end(), [](const RepairSettlement &a, const RepairSettlement &b) {
        return std::tie(a.acctDate, a.acctNo) < std::tie(b.acctDate, b.acctNo);
    });
    return out;
}

void loadRepairJob(const Db &db, const RepairContext &ctx, RepairJob &job, const QString &no)
{
    const QVariantList key{no, ctx.comp};
    // Each set replaces its rows; an unknown number leaves every set empty.
    job.header.load(db, QStringLiteral("select * from service_m where ser_no = ? and comp = ?"), key);
    job.services.load(db, QStringLiteral("select * from service_item where ser_no = ? and comp = ? order by sn"), key);
    job.parts.load(db,
                   QStringLiteral("select * from stock_item where stock_no = ? and stock_type = ? and comp = ? "
                                  "order by stock_sn"),
                   {no, repairjob::Word, ctx.comp});
    job.receipts.load(db, QStringLiteral("select * from service_ar where ser_no = ? and comp = ? order by ser_date, sn"), key);
    job.history.load(db, QStringLiteral("select * from service_his where ser_no = ? and comp = ? order by ser_date, sn"), key);
    job.settlements = repairSettlements(db, ctx.comp, no);
    // partCounter is the last part line's stock_sn as a number: lines "001".."004" give 4, and no
    // parts give 0.
    job.partCounter = job.parts.isEmpty() ? 0 : job.parts.text(job.parts.count() - 1, QStringLiteral("stock_sn")).toInt();
}

QString newestJobNumber(const Db &db, const QString &comp)
{
    // The newest job by date, with ties broken by the highest number.
    return firstJobText(db,
                     QStringLiteral("select ser_no from service_m where comp = ? order by ser_date desc, ser_no desc limit 1"),
                     {comp});
}

QString neighbourJobNumber(const Db &db, const QString &comp, const QString &no, bool next)
{
    // Steps in ser_no text order, not by date: next is the smallest number above, previous the
    // largest below.
    return firstJobText(db,
                     next ? QStringLiteral("select ser_no from service_m where comp = ? and ser_no > ? "
                                           "order by ser_no asc limit 1")
                          : QStringLiteral("select ser_no from service_m where comp = ? and ser_no < ? "
                                           "order by ser_no desc limit 1"),
                     {comp, no});
}

QString jobNumberAfterDelete(const Db &db, const QString &comp, const QString &deletedNo)
{
    // The job below the deleted one comes first; with none below, the lowest remaining; empty when
    // no job is left.
    const QString below = neighbourJobNumber(db, comp, deletedNo, false);
    if (!below.isEmpty()) return below;
    return firstJobText(db, QStringLiteral("select ser_no from service_m where comp = ? order by ser_no asc limit 1"), {comp});
}

QString jobNumberWithPrefix(const Db &db, const QString &comp, const QString &prefix)
{
    // An empty prefix returns nothing rather than matching every job. Otherwise the highest number
    // starting with the prefix, matched with the database's like operator.
    if (prefix.isEmpty()) return {};
    return firstJobText(db,
                     QStringLiteral("select ser_no from service_m where comp = ? and ser_no %1 ? escape '\\' "
                                    "order by ser_no desc limit 1")
                         .arg(db.likeOperator()),
                     {comp, jobLikePrefix(prefix)});
}

}  // namespace orbel
