#include "schedule.h"

#include "platform/dates.h"

namespace orbel {

namespace {
const QString kColumns = QStringLiteral("sch_date, sch_time1, sch_cus, sch_att, sch_tel, sch_title, sch_memo, sch_hit");

ScheduleEntry entryFrom(const QSqlRecord &r)
{
    ScheduleEntry e;
    e.address = text(r, QStringLiteral("row_address"));
    e.date = text(r, QStringLiteral("sch_date"));
    e.time = text(r, QStringLiteral("sch_time1"));
    e.customer = text(r, QStringLiteral("sch_cus"));
    e.contact = text(r, QStringLiteral("sch_att"));
    e.tel = text(r, QStringLiteral("sch_tel"));
    e.title = text(r, QStringLiteral("sch_title"));
    e.memo = text(r, QStringLiteral("sch_memo"));
    e.remind = text(r, QStringLiteral("sch_hit"));
    return e;
}

std::vector<ScheduleEntry> read(const Db &db, const QString &where, const QVariantList &values)
{
    std::vector<ScheduleEntry> out;
    for (const QSqlRecord &r :
         db.rows(QStringLiteral("select %1 as row_address, %2 from schedule ").arg(db.rowAddress(), kColumns) + where, values))
        out.push_back(entryFrom(r));
    return out;
}
}  // namespace

DateBounds nextDays(const QDate &today, int days) { return {dateText(today), dateText(today.addDays(days))}; }

QString periodBoxText(const QString &boxText)
{
    QString t = boxText;
    t.remove(QLatin1Char('_'));
    if (t.remove(QLatin1Char('/')).trimmed().isEmpty()) return {};
    return boxText.trimmed();
}

MaybeRefusal periodBounds(const QString &fromBox, const QString &toBox, DateBounds &bounds)
{
    bounds = {};
    const QString from = periodBoxText(fromBox), to = periodBoxText(toBox);
    const QDate f = parseDate(from), t = parseDate(to);
    if ((!from.isEmpty() && !f.isValid()) || (!to.isEmpty() && !t.isValid()))
        return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("日期錯誤!")};
    // Dates compare as text, so they are written in full.
    if (f.isValid()) bounds.from = dateText(f);
    if (t.isValid()) bounds.to = dateText(t);
    return std::nullopt;
}

std::vector<ScheduleEntry> schedulesOn(const Db &db, const QString &comp, const QString &date)
{
    return read(db, QStringLiteral("where sch_date = ? and comp = ? order by sch_time1"), {date, comp});
}

std::vector<ScheduleEntry> schedulesWithin(const Db &db, const QString &comp, const DateBounds &bounds)
{
    QString where = QStringLiteral("where comp = ?");
    QVariantList values{comp};
    if (!bounds.to.isEmpty()) {
        where += QStringLiteral(" and sch_date <= ?");
        values << bounds.to;
    }
    if (!bounds.from.isEmpty()) {
        where += QStringLiteral(" and sch_date >= ?");
        values << bounds.from;
    }
    return read(db, where + QStringLiteral(" order by sch_date, sch_time1"), values);
}

ScheduleEntry newSchedule(const QDate &calendarDate)
{
    ScheduleEntry e;
    e.date = dateText(calendarDate);
    return e;
}

void takeCustomer(ScheduleEntry &entry, const QSqlRecord &customer)
{
    entry.customer = text(customer, QStringLiteral("cus_name"));
    entry.tel = text(customer, QStringLiteral("cus_tel1"));
    entry.contact = text(customer, QStringLiteral("cus_att"));
}

MaybeRefusal saveSchedule(const Db &db, const QString &comp, ScheduleEntry &entry)
{
    if (entry.title.trimmed().isEmpty()) return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("標題不可以為空!")};
    const QVariantList values{entry.date, entry.time, entry.customer, entry.contact, entry.tel,
                              entry.title, entry.memo, entry.remind};
    Transaction tx(db);
    QVariant addr;
    // The written row's address comes back from the statement itself (an update moves a PostgreSQL row).
    if (entry.address.isEmpty()) {
        addr = db.scalar(QStringLiteral("insert into schedule (comp, %1, sch_time2, sch_ip, sch_cat, sch_item, sch_user, "
                                        "pet_no, pet_name) values (?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', '', '', '', '', '') "
                                        "returning %2")
                             .arg(kColumns, db.rowAddress()),
                         QVariantList{comp} + values);
    } else {
        addr = db.scalar(QStringLiteral("update schedule set sch_date = ?, sch_time1 = ?, sch_cus = ?, sch_att = ?, "
                                        "sch_tel = ?, sch_title = ?, sch_memo = ?, sch_hit = ? where comp = ? and ") +
                             db.rowAddressIs() + QStringLiteral(" returning ") + db.rowAddress(),
                         values + QVariantList{comp, entry.address});
    }
    tx.commit();
    entry.address = addr.toString();
    return std::nullopt;
}

void deleteSchedule(const Db &db, const QString &comp, const QString &address)
{
    if (address.isEmpty()) return;
    Transaction tx(db);
    db.exec(QStringLiteral("delete from schedule where comp = ? and ") + db.rowAddressIs(), {comp, address});
    tx.commit();
}

}  // namespace orbel
