#pragma once
// "今日待辦事項": the company's entries of today, shown modally at start.

#include "frame/session.h"
#include "platform/database.h"

#include <QDialog>

class QTableWidget;

namespace orbel {

class TodaysTodoDialog : public QDialog {
    Q_OBJECT
public:
    TodaysTodoDialog(const Db &db, const Session &s, const QDate &today, QWidget *parent = nullptr);
    // Whether there is anything to show.
    int entryCount() const;
    QTableWidget *grid() const { return grid_; }

private:
    QTableWidget *grid_;
};

// Shows the dialog when the user's company has entries today; returns whether it did.
bool showTodaysTodo(QWidget *parent, const Session &s);

}  // namespace orbel
