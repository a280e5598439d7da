/*
 * Builds a read-only table of one company's schedule entries for one date and shows it in a modal
 * dialog with a single close button. The constructor does all the loading, so the row count is
 * known before the dialog is shown. showTodaysTodo uses that count to skip the dialog when the day
 * has no entries.
 */
#include "shell/windows/todays_todo_dialog.h"

#include "platform/dates.h"
#include "shell/schedule.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orbel {

TodaysTodoDialog::TodaysTodoDialog(const Db &db, const Session &s, const QDate &today, QWidget *parent)
    : QDialog(parent), grid_(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("今日待辦事項"));
    setObjectName(QStringLiteral("todaytodo"));
    auto *layout = new QVBoxLayout(this);
    // A missing picture is simply left out.
    const QPixmap picture(QDir(s.appDir).filePath(QStringLiteral("pic/sch.jpg")));
    if (!picture.isNull()) {
        auto *pic = new QLabel(this);
        pic->setPixmap(picture);
        layout->addWidget(pic);
    }
    grid_->setColumnCount(3);
    grid_->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("時間"), QStringLiteral("內容")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    // The lookup uses the session's company and the date as text from dateText; each entry becomes
    // one row of date, time and title.
    const auto entries = schedulesOn(db, s.comp, dateText(today));
    grid_->setRowCount(int(entries.size()));
    for (int i = 0; i < int(entries.size()); ++i) {
        const ScheduleEntry &e = entries[size_t(i)];
        grid_->setItem(i, 0, new QTableWidgetItem(e.date));
        grid_->setItem(i, 1, new QTableWidgetItem(e.time));
        grid_->setItem(i, 2, new QTableWidgetItem(e.title));
    }
    layout->addWidget(grid_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *close = new QPushButton(QStringLiteral("結束"), this);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(560, 420);
}

int TodaysTodoDialog::entryCount() const { return grid_->rowCount(); }

bool showTodaysTodo(QWidget *parent, const Session &s)
{
    TodaysTodoDialog dialog(Db(conn::Main), s, QDate::currentDate(), parent);
    // With no entries the dialog is destroyed without being shown and the caller gets false, so
    // start-up does not stop for an empty list.
    if (dialog.entryCount() == 0) return false;
    dialog.exec();
    return true;
}

}  // namespace orbel
