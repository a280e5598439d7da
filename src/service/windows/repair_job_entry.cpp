// The repair job window's lines as the clerk edits them: labour from the
// price list, parts typed, scanned or picked, receipts and history; each
// change runs the line rules and the totals.

#include "repair_job_window.h"

#include "masters/windows/product_pickers.h"
#include "service/windows/service_pickers.h"
#include "platform/dates.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/record_set_model.h"

#include <QTabWidget>
#include <QTimer>

namespace orbel {

namespace {

const QString kItemNo = QStringLiteral("item_no");

}  // namespace

// Runs step at once unless one of the four line models is still committing an editor's value. In
// that case the step is posted to run after the current event has been handled. By then the rows
// may have changed, so each deferred step rechecks the row and text it captured.
void RepairJobWindow::afterEdit(const std::function<void()> &step)
{
    // A value typed into a grid is still being handed over by its editor: a
    // message box or rows added or removed now would pull the editor from
    // under it.
    for (const RecordSetModel *m : {servicesModel_, partsModel_, receiptsModel_, historyModel_})
        if (m->isCommitting()) {
            QTimer::singleShot(0, this, step);
            return;
        }
    step();
}

void RepairJobWindow::recompute()
{
    // A job with nothing loaded has no totals or lines to touch.
    if (job_.isEmpty()) return;
    // The empty part line the cursor waits on for the next code stays.
    const int last = job_.parts.count() - 1;
    // Checked before the rules run: the last part line has no product number and the parts grid's
    // cursor is on it. For example, with three lines, a blank row 2 and the cursor on row 2, a
    // part line is appended after the totals and the cursor goes to its product number cell.
    const bool entryLine = last >= 0 && job_.parts.text(last, kItemNo).trimmed().isEmpty() &&
                           partsGrid_->currentIndex().row() == last;
    // While applying_ is set, the grids' change handlers return at once, so the rules' own writes
    // to the lines do not start them again.
    applying_ = true;
    recomputeRepairTotals(ctx_, job_);
    if (entryLine && editable()) {
        const int row = appendPartLine(ctx_, job_);
        partsGrid_->setCurrentIndex(partsModel_->index(row, partsModel_->gridColumnIndex(kItemNo)));
    }
    applying_ = false;
    // The header fields, totals included, are read again from job_ only after the rules have
    // written it.
    fields_->refresh();
    refreshControls();
}

// One message box per refusal, in the order given; an empty list shows nothing.
void RepairJobWindow::showPartRefusals(const std::vector<Refusal> &refusals)
{
    for (const Refusal &r : refusals) showRefusal(this, r);
}

// --- labour --------------------------------------------------------------------

void RepairJobWindow::pickServices()
{
    if (!editable()) return;
    const std::vector<QSqlRecord> picked = ServicePicker::pick(this, db_, session());
    if (picked.empty()) return;
    applying_ = true;
    // Each picked service becomes a line with its category and name. A database error stops the
    // loop, but lines already appended stay. The tab switch and the totals still follow.
    try {
        for (const QSqlRecord &s : picked)
            appendServiceLine(db_, ctx_, job_, s.value(QStringLiteral("item_cat")).toString(),
                              s.value(QStringLiteral("item_name")).toString());
    } catch (const DbError &e) {
        // Cleared before the message box, so edits made while it is open are handled.
        applying_ = false;
        showDataError(this, e.text());
    }
    applying_ = false;
    tabs_->setCurrentIndex(ServicesTab);
    recompute();
}

void RepairJobWindow::serviceChanged(int row, int column)
{
    // Ignored during the window's own writes and for an invalid cell. The column index is read as
    // a position in the record set's columns.
    if (applying_ || row < 0 || column < 0) return;
    const QString name = job_.services.columns().at(column);
    if (name == QStringLiteral("item_name")) {
        // The item chosen or typed takes its price and cost from the list.
        const QString item = job_.services.text(row, name);
        // The name is captured now so the deferred step can tell if the cell was emptied, retyped
        // or its row removed before the step ran. In any of these cases it prices nothing.
        afterEdit([this, row, item] {
            if (row >= job_.services.count() || job_.services.text(row, QStringLiteral("item_name")) != item) return;
            applying_ = true;
            try {
                priceServiceLine(db_, ctx_, job_, row);
            } catch (const DbError &e) {
                showDataError(this, e.text());
            }
            applying_ = false;
            recompute();
        });
    } else if (name == QStringLiteral("item_p") || name == QStringLiteral("item_cost")) {
        // An amount or cost needs no lookup, only new totals.
        afterEdit([this] { recompute(); });
    }
}

void RepairJobWindow::removeServiceLine()
{
    const int row = job_.services.current();
    // The record set's current row follows the grid's cursor through lineGrid. Nothing is removed
    // without the line-remove control or with no current row.
    if (!editable() || !controls_.lineRemove || row < 0) return;
    job_.services.remove(row);
    recompute();
}

// --- parts ---------------------------------------------------------------------

void RepairJobWindow::pickParts()
{
    if (!editable()) return;
    const std::vector<QSqlRecord> picked = ProductMultiPicker::pickMany(this, db_, session());
    if (picked.empty()) return;
    // Refusals are gathered and shown only after the totals, so the grid is settled before any
    // message box opens.
    std::vector<Refusal> refused;
    applying_ = true;
    try {
        for (const QSqlRecord &item : picked) {
            // The line waiting for a code takes the first product.
            int row = job_.parts.count() - 1;
            // Example: if the last line holds code A1, a new line is appended for this product. If
            // the last line is blank, the product goes into it. So only a waiting blank line is
            // reused.
            if (row < 0 || !job_.parts.text(row, kItemNo).trimmed().isEmpty()) row = appendPartLine(ctx_, job_);
            if (auto r = enterPartProduct(db_, ctx_, job_, row, item.value(kItemNo).toString())) refused.push_back(*r);
        }
    } catch (const DbError &e) {
        // A database error ends the loop. It is shown with the refusals, and products entered
        // before it stay.
        refused.push_back({QStringLiteral("資料錯誤"), e.text()});
    }
    applying_ = false;
    tabs_->setCurrentIndex(PartsTab);
    recompute();
    showPartRefusals(refused);
}

void RepairJobWindow::enterPartCode(int row, const QString &code)
{
    // Does nothing when the row is gone, when the cell no longer holds the code captured at the
    // edit, or when the code is blank. The lookup uses the trimmed code.
    if (row >= job_.parts.count() || job_.parts.text(row, kItemNo) != code || code.trimmed().isEmpty()) return;
    MaybeRefusal r;
    applying_ = true;
    try {
        r = enterPartProduct(db_, ctx_, job_, row, code.trimmed());
    } catch (const DbError &e) {
        r = Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    applying_ = false;
    recompute();
    if (r) showRefusal(this, *r);
}

void RepairJobWindow::partChanged(int row, int column)
{
    // Quantity, price and discount apply their line rule at once; the totals wait for the editor.
    // A product number waits whole, since entering it may open a message box.
    if (applying_ || row < 0 || column < 0) return;
    const QString name = job_.parts.columns().at(column);
    if (name == kItemNo) {
        const QString code = job_.parts.text(row, kItemNo);
        afterEdit([this, row, code] { enterPartCode(row, code); });
        return;
    }
    if (name == QStringLiteral("item_q") || name == QStringLiteral("item_p")) {
        applying_ = true;
        applyPartQuantity(ctx_, job_, row);
        applying_ = false;
    } else if (name == QStringLiteral("item_dis")) {
        applying_ = true;
        // The discount is passed as the cell's value read as a double.
        applyPartDiscount(ctx_, job_, row, job_.parts.value(row, name).toDouble());
        applying_ = false;
    } else {
        return;
    }
    afterEdit([this] { recompute(); });
}

// Returns true only when it has placed the cursor itself.
bool RepairJobWindow::partsEnterAt(const QModelIndex &at)
{
    if (!at.isValid()) return false;
    const QString column = partsModel_->gridColumn(at.column()).column;
    // Enter on a figure cell only brings the totals up to date.
    if (column == QStringLiteral("item_q") || column == QStringLiteral("item_p") || column == QStringLiteral("item_dis")) {
        recompute();
        return false;
    }
    // Enter after a product number: a new line waits for the next one, so
    // that a scanner's codes each start a line.
    if (column != kItemNo || !editable() || at.row() >= job_.parts.count() ||
        job_.parts.text(at.row(), kItemNo).trimmed().isEmpty())
        return false;
    // Example: Enter on row 0's code with a blank row 3 already there moves the cursor to row 3
    // and adds no line.
    int row = job_.parts.count() - 1;
    if (!job_.parts.text(row, kItemNo).trimmed().isEmpty()) {
        applying_ = true;
        row = appendPartLine(ctx_, job_);
        applying_ = false;
    }
    const QModelIndex target = partsModel_->index(row, partsModel_->gridColumnIndex(kItemNo));
    partsGrid_->setCurrentIndex(target);
    partsGrid_->scrollTo(target);
    refreshControls();
    return true;
}

void RepairJobWindow::removePartLine()
{
    const int row = job_.parts.current();
    // The rules may refuse the removal; the refusal is shown and the totals are left as they were.
    if (!editable() || !controls_.lineRemove || row < 0) return;
    MaybeRefusal r;
    try {
        // Qualified, since the unqualified name would find this member function first.
        r = orbel::removePartLine(db_, ctx_, job_, row);
    } catch (const DbError &e) {
        r = Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    if (r) {
        showRefusal(this, *r);
        return;
    }
    recompute();
}

// --- receipts and history --------------------------------------------------------

bool RepairJobWindow::recomputeEnterAt(const QModelIndex &at)
{
    // Always returns false, so this handler never places the cursor itself.
    if (at.isValid() && editable()) recompute();
    return false;
}

void RepairJobWindow::receiptChanged(int row, int column)
{
    if (applying_ || row < 0 || column < 0) return;
    const QString name = job_.receipts.columns().at(column);
    // A date is checked once its editor is gone. Example: "abc" becomes today's date, followed by
    // the "日期錯誤!" message. A valid date is written back in dateText's form.
    if (name == QStringLiteral("ser_date")) {
        const QString typed = job_.receipts.text(row, name);
        afterEdit([this, row, typed] {
            if (row >= job_.receipts.count() || job_.receipts.text(row, QStringLiteral("ser_date")) != typed) return;
            const QDate d = parseDate(typed.trimmed());
            applying_ = true;
            job_.receipts.setValue(row, QStringLiteral("ser_date"), d.isValid() ? dateText(d) : ctx_.today());
            applying_ = false;
            if (!d.isValid()) showMessage(this, MessageKind::Error, QStringLiteral("格式錯誤"), QStringLiteral("日期錯誤!"));
        });
    } else if (name == QStringLiteral("ser_num")) {
        afterEdit([this] { recompute(); });
    }
}

void RepairJobWindow::addReceipt()
{
    if (!editable()) return;
    // What is still owed is the new receipt's amount.
    recompute();
    applying_ = true;
    const int row = appendReceipt(ctx_, job_);
    applying_ = false;
    tabs_->setCurrentIndex(ReceiptsTab);
    // Column 1 of the receipts grid is the amount, ser_num.
    receiptsGrid_->setCurrentIndex(receiptsModel_->index(row, 1));
    recompute();
}

void RepairJobWindow::removeReceipt()
{
    const int row = job_.receipts.current();
    if (!editable() || !controls_.lineRemove || row < 0) return;
    job_.receipts.remove(row);
    recompute();
}

void RepairJobWindow::addHistoryLine()
{
    if (!editable()) return;
    // History lines do not enter the totals, so only the controls are refreshed, with no
    // recompute.
    const int row = appendHistoryLine(ctx_, job_);
    tabs_->setCurrentIndex(HistoryTab);
    historyGrid_->setCurrentIndex(historyModel_->index(row, 1));
    refreshControls();
}

void RepairJobWindow::removeHistoryLine()
{
    const int row = job_.history.current();
    if (!editable() || !controls_.lineRemove || row < 0) return;
    job_.history.remove(row);
    refreshControls();
}

}  // namespace orbel
