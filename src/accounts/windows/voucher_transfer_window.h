/*
 * Declares the voucher transfer window. Per-page state lives in a fixed three-slot array indexed
 * by VoucherPage, and the public accessors and actions expose each page's widgets and operations
 * so callers can drive the window as its buttons do.
 */
#pragma once
// finc_tranf "拋轉傳票": documents of a period turned into vouchers of the accounting database.

#include "accounts/voucher_transfer.h"
#include "frame/windows/toolbar_window.h"

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QCalendarWidget;

namespace orbel {

class ColorGrid;
class WindowRegistry;

class VoucherTransferWindow : public ToolbarWindow {
    Q_OBJECT
public:
    // The accounting connection must be open under connectionName.
    VoucherTransferWindow(const WindowContext &ctx, const QString &connectionName, QWidget *parent = nullptr);

    QTabWidget *pages() const { return pages_; }
    QLineEdit *dateFrom() const { return from_; }
    QLineEdit *dateTo() const { return to_; }
    QComboBox *companyBox() const { return company_; }
    QComboBox *kindBox(VoucherPage p) const { return page(p).kind; }
    QPushButton *loadButton(VoucherPage p) const { return page(p).load; }
    QPushButton *transferButton(VoucherPage p) const { return page(p).transfer; }
    QPushButton *removeButton(VoucherPage p) const { return page(p).remove; }
    QPushButton *clearButton(VoucherPage p) const { return page(p).clear; }
    ColorGrid *grid(VoucherPage p) const { return page(p).grid; }
    // Records currently loaded, after any removals.
    int loadedCount(VoucherPage p) const { return int(page(p).docs.size()); }
    // The calendar that fills the date boxes.
    QCalendarWidget *calendar() const { return calendar_; }
    void showCalendar(bool forFrom);

    void load(VoucherPage p);
    void transfer(VoucherPage p);
    void removeRow(VoucherPage p);
    void clearMark(VoucherPage p);

protected:
    void adjustToolbar(TaskToolbar *bar) override;

private:
    // One tab's widgets and data. docs and the model's rows stay in the same order, and loadedKind
    // is the trimmed kind the records were loaded with.
    struct Page {
        QComboBox *kind = nullptr;
        QPushButton *load = nullptr, *transfer = nullptr, *remove = nullptr, *clear = nullptr;
        ColorGrid *grid = nullptr;
        QStandardItemModel *model = nullptr;
        std::vector<QSqlRecord> docs;
        QString loadedKind;
    };
    // Indexes by the enum's value, so VoucherPage's enumerators must be 0, 1 and 2 to fit the
    // array.
    Page &page(VoucherPage p) { return pages_data_[std::size_t(p)]; }
    const Page &page(VoucherPage p) const { return pages_data_[std::size_t(p)]; }
    QWidget *buildPage(VoucherPage p, const QStringList &kinds);
    void fillGrid(VoucherPage p);
    VoucherContext context() const;
    bool companyChosen();

    // Name of the accounting connection, opened before construction.
    QString connection_;
    QLineEdit *from_ = nullptr, *to_ = nullptr;
    QComboBox *company_ = nullptr;
    QTabWidget *pages_ = nullptr;
    QCalendarWidget *calendar_ = nullptr;
    // Which date box the calendar was opened from.
    bool calendarForFrom_ = false;
    std::array<Page, 3> pages_data_;
};

// Opens the accounting database from Alink.txt in the program folder; the
// window does not open when it cannot.
void addVoucherTransferWindows(WindowRegistry &r);

}  // namespace orbel
