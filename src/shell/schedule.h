#pragma once
// The company's to-do list (table `schedule`): the date ranges it is read by, and saving and deleting one entry.

#include "platform/database.h"
#include "platform/refusal.h"

#include <QDate>
#include <vector>

namespace orbel {

struct ScheduleEntry {
    QString address;  // the engine's row address; empty for an entry not written yet
    QString date;     // 'yyyy/mm/dd'
    QString time;     // 'hh:mm'
    QString customer, contact, tel, title, memo;
    QString remind = QStringLiteral("N");
    bool operator==(const ScheduleEntry &) const = default;
};

// Bounds on sch_date as 'yyyy/mm/dd' text; an empty bound is left out.
struct DateBounds {
    QString from, to;
    bool operator==(const DateBounds &) const = default;
};

// "未來七日內" and its siblings: today to today + days.
DateBounds nextDays(const QDate &today, int days);
// A period box's text with the mask's placeholders taken away; a box holding only them is empty.
QString periodBoxText(const QString &boxText);
// The "查詢" bounds from the two boxes; a filled box that is no date is refused.
MaybeRefusal periodBounds(const QString &fromBox, const QString &toBox, DateBounds &bounds);

// The entries of one day (the calendar, the day's to-do), in time order.
std::vector<ScheduleEntry> schedulesOn(const Db &db, const QString &comp, const QString &date);
// The entries within the bounds, in date and time order.
std::vector<ScheduleEntry> schedulesWithin(const Db &db, const QString &comp, const DateBounds &bounds);

// A new entry on the calendar's date.
ScheduleEntry newSchedule(const QDate &calendarDate);
// The customer picked through the lookup: name, first telephone, contact person.
void takeCustomer(ScheduleEntry &entry, const QSqlRecord &customer);

// "存檔": an entry without a title is refused. Writes the one entry in one transaction and
// gives it its new row address.
MaybeRefusal saveSchedule(const Db &db, const QString &comp, ScheduleEntry &entry);
// "刪除": the one entry, nothing else.
void deleteSchedule(const Db &db, const QString &comp, const QString &address);

}  // namespace orbel
