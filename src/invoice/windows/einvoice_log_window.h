#pragma once
// `stocklist39` "電子發票傳輸紀錄": the electronic invoices of a period and whether the
// uploader has sent them; "僅列印異常" keeps those not sent yet.

#include "invoice/einvoice_log.h"
#include "frame/record_set.h"
#include "frame/windows/report_actions.h"
#include "frame/windows/toolbar_window.h"

#include <QSet>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace orbel {

class RecordSetModel;
class ColorGrid;

class EinvoiceLogWindow : public ToolbarWindow {
    Q_OBJECT
public:
    explicit EinvoiceLogWindow(const WindowContext &ctx, QWidget *parent = nullptr);
    ~EinvoiceLogWindow() override;

    RecordSet *rows() const { return rows_; }
    ColorGrid *grid() const { return grid_; }
    QLineEdit *fromDateEdit() const { return fromDate_; }
    QLineEdit *toDateEdit() const { return toDate_; }
    QLineEdit *fromNoEdit() const { return fromNo_; }
    QLineEdit *toNoEdit() const { return toNo_; }
    QComboBox *storeBox() const { return store_; }
    QComboBox *kindBox() const { return kind_; }
    QCheckBox *failuresOnlyBox() const { return failuresOnly_; }
    QPushButton *queryButton() const { return query_; }
    QPushButton *excelButton() const { return excel_; }
    QPushButton *csvButton() const { return csv_; }
    QPushButton *openDocumentButton() const { return openDoc_; }

    // The filters as typed (a date not complete counts as none).
    EinvoiceLogFilter filter() const;
    // Which windows 調閱單據 may open (default: those built).
    void setOpenableWindows(const QSet<QString> &names);

public slots:
    // 查詢
    void list();
    // 調閱單據: the current row's document in its own window.
    void openDocument();

public:
    // The list through rep/list3.xml; the preview unless a target is given.
    bool printList(ReportTarget target = ReportTarget::Preview, const QString &pdfPath = {});

protected:
    void onPrint() override;
    void onPrior() override;
    void onNext() override;
    void adjustToolbar(TaskToolbar *bar) override;
    QString templatePath() const override;

private:
    QString appDir() const;
    void updateOpenDocument();
    void refresh();

    Db db_;
    RecordSet *rows_;
    RecordSetModel *model_ = nullptr;
    ColorGrid *grid_ = nullptr;
    QLineEdit *fromDate_ = nullptr, *toDate_ = nullptr, *fromNo_ = nullptr, *toNo_ = nullptr;
    QComboBox *store_ = nullptr, *kind_ = nullptr;
    QCheckBox *failuresOnly_ = nullptr;
    QPushButton *query_ = nullptr, *excel_ = nullptr, *csv_ = nullptr, *openDoc_ = nullptr;
    QSet<QString> openable_;
    EinvoiceLogFilter listed_;  // the filter of the rows shown
};

}  // namespace orbel
