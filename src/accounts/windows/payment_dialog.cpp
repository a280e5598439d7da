/*
 * Shows and edits the payments on one document through a PaymentVisit, which holds the rows and
 * performs the checks and the writing. run opens the visit and either shows its refusal or runs
 * the modal dialog, then returns whether finish succeeded. Clicking a kind passes the kind and the
 * 現結金額 text to the visit; the delete button removes the current row. Both then reload
 * PaymentRowsModel, which reads straight from the visit, and reset the amount to what is still
 * due. A reviewed document shows its rows with delete and finish hidden and the grid not editable.
 */
#include "payment_dialog.h"

#include "platform/numbers.h"
#include "frame/session.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace orbel {

// The visit's payment rows: 結帳日期, 經辦人, 收款類別, 結帳金額 (amount mask)
// read-only, 備註說明 editable.
class PaymentRowsModel : public QAbstractTableModel {
public:
    // ColumnCount counts the columns and must stay last; headerData's captions follow this order.
    enum Column { Date, User, Kind, Amount, Memo, ColumnCount };

    // Keeps a reference to the visit and no rows of its own.
    PaymentRowsModel(PaymentVisit &visit, QString mask, QObject *parent)
        : QAbstractTableModel(parent), visit_(visit), mask_(std::move(mask))
    {
    }

    void reload()
    {
        // With nothing cached, a reset is enough for views to reread the visit's rows.
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(visit_.rows().size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Checked against the visit's current row count, which may have changed since the view
        // asked.
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const OwnPayment &p = visit_.rows()[size_t(index.row())];
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            switch (index.column()) {
            case Date: return p.date;
            case User: return p.user;
            case Kind: return p.kind;
            // Edits see the raw number; display shows it formatted by the session's amount mask.
            case Amount: return role == Qt::EditRole ? QVariant(p.amount) : QVariant(formatByMask(p.amount, mask_));
            case Memo: return p.memo;
            }
        }
        if (role == Qt::TextAlignmentRole && index.column() == Amount) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Only EditRole on the Memo column is accepted; the remark is stored in the visit by row
        // index.
        if (!index.isValid() || index.column() != Memo || role != Qt::EditRole) return false;
        visit_.setMemo(index.row(), value.toString());
        emit dataChanged(index, index);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        // Memo is the only editable column; the dialog also turns grid editing off entirely on a
        // reviewed document.
        if (index.isValid() && index.column() == Memo) f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        // Vertical headers number rows from 1.
        if (o == Qt::Vertical) return section + 1;
        static const char *captions[] = {"結帳日期", "經辦人", "收款類別", "結帳金額", "備註說明"};
        return section >= 0 && section < ColumnCount ? QString::fromUtf8(captions[section]) : QVariant();
    }

private:
    PaymentVisit &visit_;
    QString mask_;
};

PaymentDialog::PaymentDialog(const Db &db, const Session &session, PaymentVisit visit, QWidget *parent)
    : QDialog(parent), db_(db), visit_(std::move(visit))
{
    setWindowTitle(QStringLiteral("結帳付款"));
    setModal(true);

    amount_ = new QLineEdit(this);
    amount_->setObjectName(QStringLiteral("amountEdit"));
    amount_->setAlignment(Qt::AlignRight);
    // The settled amount is shown read-only and kept out of the focus chain.
    settled_ = new QLineEdit(visit_.amountText(visit_.settled()), this);
    settled_->setObjectName(QStringLiteral("settledEdit"));
    settled_->setAlignment(Qt::AlignRight);
    settled_->setReadOnly(true);
    settled_->setFocusPolicy(Qt::NoFocus);

    // One read-only column, filled once from the visit's kinds.
    kindModel_ = new QStandardItemModel(0, 1, this);
    kindModel_->setHorizontalHeaderLabels({QStringLiteral("收款類別")});
    for (const QString &k : visit_.kinds()) {
        auto *item = new QStandardItem(k);
        item->setEditable(false);
        kindModel_->appendRow(item);
    }
    kinds_ = new ColorGrid(this);
    kinds_->setObjectName(QStringLiteral("kindList"));
    kinds_->setModel(kindModel_);
    kinds_->setSelectionBehavior(QAbstractItemView::SelectRows);
    kinds_->horizontalHeader()->setStretchLastSection(true);
    kinds_->verticalHeader()->hide();
    kinds_->setFixedWidth(150);

    rows_ = new PaymentRowsModel(visit_, session.amountFormat, this);
    grid_ = new ColorGrid(this);
    grid_->setObjectName(QStringLiteral("paymentGrid"));
    grid_->setModel(rows_);
    // Only the remark column takes edits, and not on a reviewed document.
    grid_->setEditable(!visit_.reviewed());
    grid_->setTempFolder(session.folders.tempFolder);
    grid_->setColumnWidth(PaymentRowsModel::Date, 90);
    grid_->setColumnWidth(PaymentRowsModel::User, 80);
    grid_->setColumnWidth(PaymentRowsModel::Kind, 90);
    grid_->setColumnWidth(PaymentRowsModel::Amount, 100);
    grid_->horizontalHeader()->setStretchLastSection(true);

    delete_ = fieldButton(QStringLiteral("刪除"), this);
    finish_ = fieldButton(QStringLiteral("結帳"), this);
    exit_ = fieldButton(QStringLiteral("離開"), this);
    // A reviewed document shows its payments but takes none.
    delete_->setVisible(!visit_.reviewed());
    finish_->setVisible(!visit_.reviewed());

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("現結金額"), this), 0, 0);
    fields->addWidget(amount_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("月結收款"), this), 0, 2);
    fields->addWidget(settled_, 0, 3);
    auto *lists = new QHBoxLayout;
    lists->addWidget(kinds_);
    lists->addWidget(grid_, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(delete_);
    buttons->addWidget(finish_);
    buttons->addStretch(1);
    buttons->addWidget(exit_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    resize(640, 360);

    // editingFinished fires on Enter or when the field loses focus.
    connect(amount_, &QLineEdit::editingFinished, this, &PaymentDialog::rewriteAmount);
    connect(kinds_, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) { pickKind(i.row()); });
    connect(delete_, &QPushButton::clicked, this, &PaymentDialog::deleteCurrentRow);
    connect(finish_, &QPushButton::clicked, this, &PaymentDialog::finish);
    connect(exit_, &QPushButton::clicked, this, &PaymentDialog::reject);

    showDue();
    // showDue has selected the due amount, so typing replaces it.
    amount_->setFocus();
}

PaymentDialog::~PaymentDialog() = default;

bool PaymentDialog::run(QWidget *parent, const Session &session, const QString &stockType, const QString &stockNo)
{
    const Db db(conn::Main);
    auto opened = PaymentVisit::open(db, paymentContext(session), stockType, stockNo);
    // A refused open shows the refusal and reports no payments written.
    if (const auto *r = std::get_if<Refusal>(&opened)) {
        showRefusal(parent, *r);
        return false;
    }
    // The refusal case has returned already, so the variant holds a PaymentVisit and std::get
    // cannot throw.
    PaymentDialog dialog(db, session, std::get<PaymentVisit>(std::move(opened)), parent);
    dialog.exec();
    // Only finish sets this flag, so leaving through 離開 or Esc returns false.
    return dialog.paymentsWritten();
}

void PaymentDialog::showDue()
{
    amount_->setText(visit_.amountText(visit_.due()));
    amount_->selectAll();
}

void PaymentDialog::rewriteAmount()
{
    // An accepted text comes back in the form to show in the field.
    if (const auto shown = visit_.rewriteAmount(amount_->text())) {
        amount_->setText(*shown);
        return;
    }
    // Put a number back first, so leaving the field again does not repeat the message.
    showDue();
    showRefusal(this, paymentAmountRefusal());
}

void PaymentDialog::commitGridEdit()
{
    // A remark still being typed is committed by its editor losing the focus.
    if (QWidget *f = QApplication::focusWidget(); f && f != grid_ && grid_->isAncestorOf(f)) grid_->setFocus();
}

void PaymentDialog::pickKind(int row)
{
    // Guards against rows outside the kind list, such as -1 from an invalid index.
    if (row < 0 || row >= kindModel_->rowCount()) return;
    if (visit_.reviewed()) {
        // Settled already: a word, not an error.
        showRefusal(this, settledPaymentRefusal(), MessageKind::Information);
        return;
    }
    // A pending remark is committed before the visit changes its rows.
    commitGridEdit();
    if (auto r = visit_.pickKind(kindModel_->item(row)->text(), amount_->text())) {
        showRefusal(this, *r);
        return;
    }
    rows_->reload();
    // After a successful pick the grid selects the last row.
    if (rows_->rowCount() > 0) grid_->setCurrentIndex(rows_->index(rows_->rowCount() - 1, 0));
    showDue();
    amount_->setFocus();
}

void PaymentDialog::deleteCurrentRow()
{
    if (visit_.reviewed()) return;
    const int row = grid_->currentIndex().row();
    // No valid current row means nothing to delete.
    if (row < 0 || row >= rows_->rowCount()) return;
    if (!askYesNo(this, MessageKind::Confirmation, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return;
    commitGridEdit();
    visit_.deleteRow(row);
    rows_->reload();
    // Keeps the selection at the same index, or the new last row: deleting row 3 of 4 (0-based)
    // leaves 3 rows and selects min(3, 2) = 2.
    if (rows_->rowCount() > 0) grid_->setCurrentIndex(rows_->index(std::min(row, rows_->rowCount() - 1), 0));
    showDue();
}

void PaymentDialog::finish()
{
    if (visit_.reviewed()) return;
    commitGridEdit();
    // A refusal keeps the dialog open with the rows unchanged.
    if (auto r = visit_.finish(db_)) {
        showRefusal(this, *r);
        return;
    }
    written_ = true;
    accept();
}

void PaymentDialog::reject()
{
    // Committing first lets hasUnsavedRows see any remark still in its editor.
    commitGridEdit();
    // With unsaved rows a No answer keeps the dialog open; with none it closes without asking.
    if (visit_.hasUnsavedRows() &&
        !askYesNo(this, MessageKind::Warning, QStringLiteral("離開確認"), QStringLiteral("尚未完成收款，確定要離開嗎?")))
        return;
    QDialog::reject();
}

}  // namespace orbel
