#pragma once
// `Tinv_set` "發票設定": the invoice numbers of a period, store and kind: generate a run,
// list, clear the unused ones and void an unused number.

#include "invoice/invoice_books.h"
#include "frame/windows/task_window.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;

namespace orbel {

class ColorGrid;

class InvoiceSettingsWindow : public TaskWindow {
    Q_OBJECT
public:
    explicit InvoiceSettingsWindow(const WindowContext &ctx, QWidget *parent = nullptr);

    QComboBox *yearBox() const { return year_; }
    QComboBox *periodBox() const { return period_; }
    QComboBox *storeBox() const { return store_; }
    QComboBox *companyBox() const { return invComp_; }
    QComboBox *kindBox() const { return kind_; }
    QLineEdit *firstNumberEdit() const { return first_; }
    QLineEdit *countEdit() const { return count_; }
    QPushButton *generateButton() const { return generate_; }
    QPushButton *listButton() const { return list_; }
    QPushButton *clearButton() const { return clear_; }
    QPushButton *voidButton() const { return void_; }
    ColorGrid *grid() const { return grid_; }
    // The book the choices name.
    InvoiceBook book() const;

public slots:
    // Lists the book; quiet: no message when it is empty (opening, changing a choice).
    void listNumbers(bool quiet = false);
    void generateNumbers();
    void clearNumbers();
    void voidNumber();

private:
    void fillStores();
    void dbError(const DbError &e);

    Db db_;
    QComboBox *year_, *period_, *store_, *invComp_, *kind_;
    QLineEdit *first_, *count_;
    QPushButton *generate_, *list_, *clear_, *void_;
    QStandardItemModel *model_;
    ColorGrid *grid_;
};

}  // namespace orbel
