#pragma once
// The tab of a record window that lists what was recorded about the record
// on screen (a partner's documents, a product's transactions, a vehicle's
// repair jobs): a date range with its calendars, "查詢" and "調閱單據" above
// a grid of the rows found. The window runs the query into the rows and
// opens a row; the tab keeps the grid, the current row and "調閱單據" in step.
//
//   jobsTab_ = new RecordHistoryTab(jobs_, columns, {QStringLiteral("維修日期")}, tempFolder);
//   connect(jobsTab_, &RecordHistoryTab::queryRequested, this, &VehicleWindow::queryJobs);
//   connect(jobsTab_, &RecordHistoryTab::openRequested, this, &VehicleWindow::openJob);

#include "frame/windows/record_set_model.h"

#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace orbel {

class ColorGrid;
class RecordSet;

class RecordHistoryTab : public QWidget {
    Q_OBJECT
public:
    // How the range's dates are given.
    enum class Dates {
        Typed,   // typed freely (placeholder "yyyy/mm/dd"), read as a date where they parse as one
        Masked,  // typed into a "9999/99/99" mask; one not typed in full is no bound
        Picked,  // only from the calendars, emptied by "清除日期"
    };
    struct Layout {
        QString dateCaption;       // before the dates: "單據日期"
        Dates dates = Dates::Typed;
        std::vector<int> widths = {};  // the grid's column widths; none: the last column takes the room left
    };

    // rows: what the window queries into; not owned.
    RecordHistoryTab(RecordSet *rows, std::vector<GridColumn> columns, const Layout &layout, const QString &tempFolder,
                     QWidget *parent = nullptr);

    RecordSet *rows() const { return rows_; }
    ColorGrid *grid() const { return grid_; }
    QLineEdit *fromDateEdit() const { return from_; }
    QLineEdit *toDateEdit() const { return to_; }
    // "清除日期"; nullptr unless the dates are picked.
    QPushButton *clearDatesButton() const { return clearDates_; }
    QPushButton *queryButton() const { return query_; }
    QPushButton *openButton() const { return open_; }

    // The range's bounds as the query takes them: 'yyyy/mm/dd', or "" for none.
    QString fromDate() const { return bound(from_); }
    QString toDate() const { return bound(to_); }

    // A further condition with its caption, after the dates.
    void addCondition(const QString &caption, QWidget *field);
    // Which rows "調閱單據" opens (a document window the program has); unset:
    // every row. The button follows the current row by it.
    void setOpenable(std::function<bool(int row)> openable);
    // The button again, after what the function reads changed.
    void updateOpenButton();

signals:
    // "查詢"
    void queryRequested();
    // "調閱單據", or a double click while it may be pressed: the current row.
    void openRequested();

private:
    QLineEdit *dateBox(const char *name);
    QPushButton *calendarFor(QLineEdit *edit);
    QString bound(const QLineEdit *edit) const;

    RecordSet *rows_;
    Dates dates_;
    RecordSetModel *model_ = nullptr;
    ColorGrid *grid_ = nullptr;
    QHBoxLayout *row_ = nullptr;
    QLineEdit *from_ = nullptr, *to_ = nullptr;
    QPushButton *clearDates_ = nullptr, *query_ = nullptr, *open_ = nullptr;
    QWidget *beforeQuery_ = nullptr;  // the last of the dates and conditions
    std::function<bool(int)> openable_;
};

}  // namespace orbel
