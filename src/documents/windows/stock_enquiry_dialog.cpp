/*
 * Shows one product's stock per store in a modal dialog. The constructor loads the rows through
 * productStock. A database error is shown and leaves the grid empty, but the dialog still opens.
 * StoreStockModel owns the rows and presents them as a flat two-column table, with the quantity
 * formatted by the mask. Both showStock overloads build the dialog on the stack and block in exec;
 * the session overload fills in the main connection, the company and the quantity format.
 */
#include "stock_enquiry_dialog.h"

#include "platform/numbers.h"
#include "frame/session.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/messages.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace orbel {

// One row a store: 倉庫, 數量 by the quantity mask.
class StoreStockModel : public QAbstractTableModel {
public:
    // The rows arrive by value and are moved in, so the model holds its own copy for as long as it
    // lives.
    StoreStockModel(std::vector<StoreStock> rows, QString mask, QObject *parent)
        : QAbstractTableModel(parent), rows_(std::move(rows)), mask_(std::move(mask))
    {
    }

    // A valid parent means a child of a cell, and a flat table has none, so only the invalid root
    // has rows.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid()) return {};
        const StoreStock &r = rows_[size_t(index.row())];
        // Column 0 shows the store. Any other column shows the quantity through formatByMask with
        // the dialog's mask.
        if (role == Qt::DisplayRole) return index.column() == 0 ? r.store : formatByMask(r.quantity, mask_);
        // Only the quantity column is right-aligned.
        if (role == Qt::TextAlignmentRole && index.column() == 1) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) return section == 0 ? QStringLiteral("倉庫") : QStringLiteral("數量");
        // Row titles count from 1, so section 0 shows 1.
        if (o == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
        return {};
    }

    // StockEnquiryDialog::rows returns this same vector.
    const std::vector<StoreStock> &rows() const { return rows_; }

private:
    std::vector<StoreStock> rows_;
    QString mask_;
};

StockEnquiryDialog::StockEnquiryDialog(const Db &db, const QString &comp, const QString &itemNo, const QString &qtyMask, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("庫存查詢"));
    setModal(true);
    label_ = new QLabel(QStringLiteral("產品編號：") + itemNo, this);
    grid_ = new ColorGrid(this);
    std::vector<StoreStock> rows;
    try {
        // When productStock throws, rows stays empty and the model below is built with zero rows.
        rows = productStock(db, comp, itemNo);
    } catch (const DbError &e) {
        // The message is parented on the caller's widget, because this dialog is not yet shown.
        showMessage(parent, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    // The model is a child of the dialog and is destroyed with it.
    model_ = new StoreStockModel(std::move(rows), qtyMask, this);
    grid_->setModel(model_);
    grid_->setColumnWidth(0, 100);
    grid_->setColumnWidth(1, 100);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(grid_, 1);
    // The 280-pixel width holds the two 100-pixel columns plus the row titles and frame.
    resize(280, 300);
}

const std::vector<StoreStock> &StockEnquiryDialog::rows() const { return model_->rows(); }

void StockEnquiryDialog::showStock(QWidget *parent, const Db &db, const QString &comp, const QString &itemNo, const QString &qtyMask)
{
    // The dialog lives on the stack, and exec returns only after it is closed.
    StockEnquiryDialog d(db, comp, itemNo, qtyMask, parent);
    d.exec();
}

void StockEnquiryDialog::showStock(QWidget *parent, const Session &session, const QString &itemNo)
{
    // Uses the main connection, the session's company and session.qtyFormat as the mask.
    showStock(parent, Db(conn::Main), session.comp, itemNo, session.qtyFormat);
}

}  // namespace orbel
