/*
 * Builds the history tab: a row of date fields, calendar buttons, optional extra conditions and
 * the query and open buttons, above a grid whose RecordSetModel reads the window's record set. The
 * buttons only emit signals; the window that owns the rows runs the query and opens the row. Two
 * connections keep the grid's current row and the record set's current row in step in both
 * directions. Each change of the current row re-decides whether "調閱單據" is enabled. beforeQuery_
 * holds the last widget in front of "查詢", so that addCondition can extend the tab order.
 */
#include "record_history_tab.h"

#include "frame/record_set.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/form_layout.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/record_lookup.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbel {

RecordHistoryTab::RecordHistoryTab(RecordSet *rows, std::vector<GridColumn> columns, const Layout &layout,
                                   const QString &tempFolder, QWidget *parent)
    : QWidget(parent), rows_(rows), dates_(layout.dates)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);
    row_ = new QHBoxLayout;
    row_->setSpacing(6);
    from_ = dateBox("fromDate");
    to_ = dateBox("toDate");
    row_->addWidget(new QLabel(layout.dateCaption, this));
    row_->addWidget(from_);
    row_->addWidget(calendarFor(from_));
    row_->addWidget(new QLabel(QStringLiteral("至"), this));
    row_->addWidget(to_);
    // beforeQuery_ starts as the second calendar button, and "清除日期" replaces it when dates are
    // picked, so the first added condition follows the last date widget in the tab order.
    beforeQuery_ = calendarFor(to_);
    row_->addWidget(beforeQuery_);
    if (dates_ == Dates::Picked) {
        clearDates_ = fieldButton(QStringLiteral("清除日期"), this);
        clearDates_->setObjectName(QStringLiteral("clearDates"));
        connect(clearDates_, &QPushButton::clicked, this, [this] {
            from_->clear();
            to_->clear();
        });
        row_->addWidget(clearDates_);
        beforeQuery_ = clearDates_;
    }
    row_->addSpacing(12);
    query_ = fieldButton(QStringLiteral("查詢"), this);
    query_->setObjectName(QStringLiteral("queryButton"));
    open_ = fieldButton(QStringLiteral("調閱單據"), this);
    open_->setObjectName(QStringLiteral("openButton"));
    row_->addWidget(query_);
    row_->addWidget(open_);
    row_->addStretch(1);
    v->addLayout(row_);

    model_ = new RecordSetModel(rows_, std::move(columns), this);
    grid_ = new ColorGrid(this);
    grid_->setModel(model_);
    grid_->setTempFolder(tempFolder);
    // Without widths the last column stretches; otherwise only the first min(widths, columns)
    // columns are sized: 3 widths over 5 columns set columns 0–2 and leave 3–4 at their default.
    if (layout.widths.empty()) grid_->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < int(layout.widths.size()) && i < model_->columnCount(); ++i) grid_->setColumnWidth(i, layout.widths[size_t(i)]);
    v->addWidget(grid_, 1);

    connect(query_, &QPushButton::clicked, this, &RecordHistoryTab::queryRequested);
    connect(open_, &QPushButton::clicked, this, &RecordHistoryTab::openRequested);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] {
        // A double click opens only while the button is enabled, so the setOpenable filter also
        // guards double clicks.
        if (open_->isEnabled()) emit openRequested();
    });
    connect(rows_, &RecordSet::currentChanged, this, [this](int row) {
        // The grid is moved only when it shows another row. Moving it fires currentRowChanged,
        // which calls setCurrent with the same row; the check then ends the round trip. A negative
        // row leaves the grid where it is.
        if (row >= 0 && grid_->currentIndex().row() != row) grid_->setCurrentIndex(model_->index(row, 0));
        updateOpenButton();
    });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        // An invalid index, such as during a model reset, leaves the record set's current row
        // unchanged.
        if (i.isValid()) rows_->setCurrent(i.row());
    });
    // Sets the button for the current row before any currentChanged arrives.
    updateOpenButton();
}

QLineEdit *RecordHistoryTab::dateBox(const char *name)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setFixedWidth(100);
    switch (dates_) {
    case Dates::Typed:
        e->setPlaceholderText(QStringLiteral("yyyy/mm/dd"));
        // Ten characters is exactly the length of "yyyy/mm/dd".
        limitLength(e, 10);
        break;
    case Dates::Masked: e->setInputMask(QStringLiteral("9999/99/99;_")); break;
    case Dates::Picked: setReadOnlyLook(e, true); break;
    }
    return e;
}

QPushButton *RecordHistoryTab::calendarFor(QLineEdit *edit)
{
    auto *b = fieldButton(QStringLiteral("日曆"), this);
    connect(b, &QPushButton::clicked, this, [this, b, edit] {
        // For masked fields the calendar starts from bound(), which is empty until the mask is
        // filled, not from the partial text.
        popupCalendar(b, dates_ == Dates::Masked ? bound(edit) : edit->text(), [edit](const QString &d) { edit->setText(d); });
    });
    return b;
}

// Typed text is normalised where it parses as a date. Masked text counts only when the whole mask
// is filled. Picked text is returned as the calendar set it.
QString RecordHistoryTab::bound(const QLineEdit *edit) const
{
    switch (dates_) {
    case Dates::Typed: return DateRangeFields::bound(edit);
    case Dates::Masked: return edit->hasAcceptableInput() ? edit->text() : QString();
    case Dates::Picked: break;
    }
    return edit->text();
}

void RecordHistoryTab::addCondition(const QString &caption, QWidget *field)
{
    // Each condition goes just before "查詢" as a label, the field and 12 pixels of spacing, so
    // conditions appear in the order they were added.
    int at = row_->indexOf(query_);
    row_->insertWidget(at++, new QLabel(caption, this));
    row_->insertWidget(at++, field);
    row_->insertSpacing(at, 12);
    // Reached after the dates, before "查詢", as it stands.
    QWidget::setTabOrder(beforeQuery_, field);
    beforeQuery_ = field;
}

void RecordHistoryTab::setOpenable(std::function<bool(int row)> openable)
{
    openable_ = std::move(openable);
    updateOpenButton();
}

void RecordHistoryTab::updateOpenButton()
{
    const int row = rows_->current();
    // Enabled only with a current row, and only if no filter is set or the filter accepts that
    // row.
    open_->setEnabled(row >= 0 && (!openable_ || openable_(row)));
}

}  // namespace orbel
