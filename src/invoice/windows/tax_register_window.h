#pragma once
// `inv` "發票統計": the tax register of a period, loaded from the documents or
// typed in, totalled with signs for the bimonthly business tax return.

#include "invoice/tax_register.h"
#include "frame/record_set.h"
#include "frame/windows/report_actions.h"
#include "frame/windows/toolbar_window.h"

#include <QSqlRecord>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orbel {

class RecordSetModel;
class ColorGrid;

class TaxRegisterWindow : public ToolbarWindow {
    Q_OBJECT
public:
    explicit TaxRegisterWindow(const WindowContext &ctx, QWidget *parent = nullptr);
    ~TaxRegisterWindow() override;

    RecordSet *rows() const { return rows_; }
    ColorGrid *grid() const { return grid_; }
    RecordSetModel *model() const { return model_; }
    QLineEdit *fromEdit() const { return from_; }
    QLineEdit *toEdit() const { return to_; }
    QComboBox *kindBox() const { return kind_; }
    QComboBox *categoryBox() const { return category_; }
    QPushButton *queryButton() const { return query_; }
    QPushButton *loadButton() const { return load_; }
    QPushButton *clearButton() const { return clear_; }
    QPushButton *excelButton() const { return excel_; }
    QAction *dailyReportAction() const { return dailyReport_; }
    // The totals panel's figures as shown.
    QString amountTotalText() const;
    QString taxTotalText() const;
    QString totalTotalText() const;
    TaxAmounts totals() const { return totals_; }

    // The filters as typed; nullopt after "日期格式錯誤" for a date half typed.
    std::optional<TaxRegisterFilter> filter();


public slots:
    // 查詢
    void list();
    // 載入發票: the category check, the two clear questions, then the load.
    void loadInvoices();
    // 全清: what the list shows, after two questions.
    void clearAll();
    // 匯出至Excel
    void exportExcel();
    // 對象編號's lookup on a row.
    void pickPartner(int row);

public:
    // &列印日報表: the listed rows through srep/invlist1.xml; the preview
    // unless a target is given. True when the report went out.
    bool printDailyReport(ReportTarget target = ReportTarget::Preview, const QString &pdfPath = {});

protected:
    void onInsert() override;
    void onDelete() override;
    void onPost() override;
    void onCancel() override;
    void onPrior() override;
    void onNext() override;
    void onPrint() override;
    void adjustToolbar(TaskToolbar *bar) override;
    QString templatePath() const override;
    void closeEvent(QCloseEvent *event) override;

private:
    QString appDir() const;
    QString partnerKind(int row) const;
    void rowEdited(int row, int column);
    void fillPartner(int row, const QSqlRecord &partner);
    void showColumnsFor(const QString &category);
    void refresh();
    void refreshTotals();
    void dbError(const DbError &e);
    bool editing() const;

    Db db_;
    RecordSet *rows_;
    RecordSetModel *model_ = nullptr;
    ColorGrid *grid_ = nullptr;
    QLineEdit *from_ = nullptr, *to_ = nullptr;
    QComboBox *kind_ = nullptr, *category_ = nullptr;
    QPushButton *query_ = nullptr, *load_ = nullptr, *clear_ = nullptr, *excel_ = nullptr;
    QLineEdit *amountTotal_ = nullptr, *taxTotal_ = nullptr, *totalTotal_ = nullptr;
    QAction *dailyReport_ = nullptr;
    TaxRegisterFilter listed_;  // the filter of the rows shown
    TaxAmounts totals_;
    QString moneyMask_;  // whole dollars
    bool adjusting_ = false;
};

}  // namespace orbel
