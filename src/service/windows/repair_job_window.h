#pragma once
// `cservice` "維修保養": one workshop job on one vehicle ("維修保養單"): the
// customer and vehicle, labour lines priced from the price list, spare parts
// that leave stock, receipts at the counter, progress history and the
// settlements that collected it. Every figure and every write is the repair
// job rules' (service/repair_job_*.h); the window shows them, asks the
// questions and shows the refusals.

#include "service/repair_job_controls.h"
#include "service/repair_job_lines.h"
#include "service/repair_jobs.h"
#include "frame/windows/toolbar_window.h"

#include <QHash>
#include <QList>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QStandardItemModel;
class QTabWidget;

namespace orbel {

class ColorGrid;
class RecordFields;
class RecordSetModel;

class RepairJobWindow : public ToolbarWindow {
    Q_OBJECT
public:
    explicit RepairJobWindow(const WindowContext &ctx, QWidget *parent = nullptr);
    ~RepairJobWindow() override;

    // The tabs, in order: 維修車輛, 維修明細, 零件明細, 收款明細, 維修記錄.
    enum Tab { VehicleTab, ServicesTab, PartsTab, ReceiptsTab, HistoryTab };

    RepairJob &job() { return job_; }
    const RepairJob &job() const { return job_; }
    // "add" from 新增 until the job is saved or cancelled.
    bool isAdding() const { return adding_; }
    const RepairJobControls &controls() const { return controls_; }
    QTabWidget *tabs() const { return tabs_; }

    // The header's field of a column (a line edit, a drop-down, the memo), or nullptr.
    QWidget *field(const QString &column) const;
    QLineEdit *edit(const QString &column) const;
    QComboBox *combo(const QString &column) const;
    // The job-number box (typed to jump to a job while not adding).
    QLineEdit *numberBox() const { return numberBox_; }
    // A button by its name: "vehicle", "package", "customer", "address",
    // "date", "browse", "issueInvoice", "voidInvoice", "quickJob",
    // "addService", "removeService", "addPart", "removePart", "partStock",
    // "addReceipt", "removeReceipt", "addHistory", "removeHistory".
    QPushButton *button(const QString &name) const { return buttons_.value(name); }

    ColorGrid *servicesGrid() const { return servicesGrid_; }
    ColorGrid *partsGrid() const { return partsGrid_; }
    ColorGrid *receiptsGrid() const { return receiptsGrid_; }
    ColorGrid *historyGrid() const { return historyGrid_; }
    ColorGrid *settlementsGrid() const { return settlementsGrid_; }
    RecordSetModel *servicesModel() const { return servicesModel_; }
    RecordSetModel *partsModel() const { return partsModel_; }
    RecordSetModel *receiptsModel() const { return receiptsModel_; }
    RecordSetModel *historyModel() const { return historyModel_; }

    // The job handed in by the opener (session's openDocNo), else the newest;
    // a new job when the company has none.
    void start();
    // Shows the job with its lines; false when there is none.
    bool showJob(const QString &no);
    // A new job (新增); false when refused.
    bool startJob();
    // 快速開單: a new job, its vehicle, then package, labour, parts, save,
    // print and the invoice, each asked for in turn and run as its own button.
    void quickJob();
    // 存檔; true when written.
    bool saveJob();
    // Whether anything is unsaved (a new job, or a change in any of the five sets).
    bool hasUnsavedChanges() const;

    // What the buttons do.
    void pickVehicle();
    void pickPackage();
    void pickCustomer();
    void pickServices();
    void pickParts();
    void removeServiceLine();
    void removePartLine();
    void addReceipt();
    void removeReceipt();
    void addHistoryLine();
    void removeHistoryLine();
    // 開立發票 and 發票作廢 (repair_job_invoicing.cpp).
    void issueInvoice();
    void voidInvoice();
    // A customer number typed into 客戶編號 (while adding).
    void enterCustomer();
    // A date typed into 日期 (while adding): the job takes it and a new number.
    void enterDate();
    // Text typed into the job-number box while not adding: the highest
    // number starting with it, else back to the job shown.
    void jumpToNumber(const QString &prefix);

protected:
    void onInsert() override;
    void onDelete() override;
    void onPost() override;
    void onCancel() override;
    void onPrint() override;
    void onPrior() override;
    void onNext() override;
    void onLock() override;
    void onUnlock() override;
    void onReload() override;
    void onSearch(const QString &text) override;
    void adjustToolbar(TaskToolbar *bar) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Layout (repair_job_layout.cpp).
    QWidget *buildHeader();
    QWidget *buildVehicleTab();
    QWidget *buildServicesTab();
    QWidget *buildPartsTab();
    QWidget *buildReceiptsTab();
    QWidget *buildHistoryTab();
    QWidget *buildTotals();
    QPushButton *namedButton(const QString &name, const QString &text, QWidget *parent);
    QVBoxLayout *lineSide(QWidget *page, const std::vector<std::pair<QString, QString>> &buttons, const QString &costCaption,
                          const QString &costColumn);
    ColorGrid *lineGrid(RecordSetModel *model, QWidget *parent, const QString &objectName);
    void loadLists();
    // The price list's items of a labour line's category (its 維修項目 pick list).
    QStringList serviceNames(int row) const;

    // Lines (repair_job_entry.cpp).
    void serviceChanged(int row, int column);
    void partChanged(int row, int column);
    void receiptChanged(int row, int column);
    bool partsEnterAt(const QModelIndex &at);
    bool recomputeEnterAt(const QModelIndex &at);
    // The totals again, the part line waiting for the next code kept.
    void recompute();
    // Runs step once a grid's editor has handed its value over (at once when none is).
    void afterEdit(const std::function<void()> &step);
    void showPartRefusals(const std::vector<Refusal> &refusals);
    void enterPartCode(int row, const QString &code);

    void headerEdited(const QString &column);
    void showNewest();
    void showNeighbour(bool next);
    void refresh();
    void refreshControls();
    void refreshSettlements();
    QString shownNumber() const;
    bool editable() const;

    Db db_;
    RepairContext ctx_;
    RepairJob job_;
    bool adding_ = false;
    bool applying_ = false;   // the window itself is writing line values
    QString lastShown_;       // the job last shown or saved: what cancel re-reads
    QString customerShown_;   // the customer the job had before 客戶編號 was typed into
    RepairJobControls controls_;

    RecordFields *fields_ = nullptr;
    QLineEdit *numberBox_ = nullptr;
    QTabWidget *tabs_ = nullptr;
    QHash<QString, QPushButton *> buttons_;
    QList<QWidget *> costWidgets_;
    // The grids' pick lists: user names, the status catalogue, the kinds of payment.
    QStringList users_, states_, payKinds_;
    RecordSetModel *servicesModel_ = nullptr, *partsModel_ = nullptr, *receiptsModel_ = nullptr,
                   *historyModel_ = nullptr;
    ColorGrid *servicesGrid_ = nullptr, *partsGrid_ = nullptr, *receiptsGrid_ = nullptr, *historyGrid_ = nullptr,
              *settlementsGrid_ = nullptr;
    QStandardItemModel *settlementsModel_ = nullptr;
};

}  // namespace orbel
