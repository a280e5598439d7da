#pragma once
// `Tstock_re` "結帳付款": the money taken for a saved sale (paid for a purchase, refunded
// for a return) on the document itself, opened modally by the document
// windows' "結帳付款" button while the document is not being edited.
//
//   if (dialogsOf(this).ask(this, TakePayment{&session(), type, no})) ... re-read the document;

#include "accounts/slip_payment.h"
#include "platform/database.h"
#include "frame/windows/dialogs.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QStandardItemModel;

namespace orbel {

struct Session;
class ColorGrid;
class PaymentRowsModel;

// The payments of a saved document (stock_type, stock_no) of the session's
// company, taken in the payment dialog. Answer: payments were written.
struct TakePayment {
    using Answer = bool;
    const Session *session;
    QString stockType, stockNo;
};

class PaymentDialog : public QDialog {
    Q_OBJECT
public:
    PaymentDialog(const Db &db, const Session &session, PaymentVisit visit, QWidget *parent = nullptr);
    ~PaymentDialog() override;

    // Opens the dialog on the document (stock_type, stock_no) of the
    // session's company, on the main connection, and waits until it closes.
    // A document that is not saved is refused with a message. True when
    // payments were written; the caller then re-reads the document.
    static bool run(QWidget *parent, const Session &session, const QString &stockType, const QString &stockNo);

    const PaymentVisit &visit() const { return visit_; }
    bool paymentsWritten() const { return written_; }

    QLineEdit *amountEdit() const { return amount_; }    // 現結金額
    QLineEdit *settledEdit() const { return settled_; }  // 月結收款
    ColorGrid *kindList() const { return kinds_; }
    ColorGrid *paymentGrid() const { return grid_; }
    QPushButton *deleteButton() const { return delete_; }
    QPushButton *finishButton() const { return finish_; }
    QPushButton *exitButton() const { return exit_; }

public slots:
    // Books a row of the kind in row `row` of the kind list.
    void pickKind(int row);
    // Asks, then drops the payment grid's current row.
    void deleteCurrentRow();
    // Writes the payments and closes; a refusal is shown and the dialog stays.
    void finish();
    // Leaving with rows not written asks first.
    void reject() override;

private:
    void rewriteAmount();
    void showDue();
    void commitGridEdit();

    Db db_;
    PaymentVisit visit_;
    bool written_ = false;
    QLineEdit *amount_;
    QLineEdit *settled_;
    ColorGrid *kinds_;
    QStandardItemModel *kindModel_;
    ColorGrid *grid_;
    PaymentRowsModel *rows_;
    QPushButton *delete_;
    QPushButton *finish_;
    QPushButton *exit_;
};

}  // namespace orbel
