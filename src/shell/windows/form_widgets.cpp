/*
 * Builds the shared data-entry helpers: a button kept out of Enter handling, and a popup calendar
 * that reports the picked day as text.
 */
#include "form_widgets.h"

#include "platform/dates.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QPushButton>

namespace orbel {

QPushButton *fieldButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

void popupCalendar(QWidget *anchor, const QString &current, const std::function<void(const QString &)> &picked)
{
    auto *cal = new QCalendarWidget(anchor);
    cal->setWindowFlags(Qt::Popup);
    // Deleted when closed, so every call makes a fresh calendar and done() both reports the day
    // and disposes of the calendar.
    cal->setAttribute(Qt::WA_DeleteOnClose);
    cal->setLocale(QLocale(QLocale::Chinese, QLocale::Taiwan));
    cal->setFirstDayOfWeek(Qt::Sunday);
    cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    const QDate d = parseDate(current);
    cal->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    auto done = [cal, picked](const QDate &date) {
        picked(dateText(date));
        cal->close();
    };
    // A mouse click and activation (Enter or a double-click) both count as picking a day.
    QObject::connect(cal, &QCalendarWidget::clicked, cal, done);
    QObject::connect(cal, &QCalendarWidget::activated, cal, done);
    cal->adjustSize();
    cal->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    cal->show();
}

}  // namespace orbel
