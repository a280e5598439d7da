#pragma once
// The stock and sales lists, one window described per list:
//   `stocklist2` "庫存現量", `stocklist5` "庫存分布", `stocklist18` "庫存異動明細",
//   `stocklist3` "銷貨日報表", `stocklist3_1` "銷進貨明細表",
//   `stocklist13` "銷貨利潤分析", `stocklist6` "花具借出明細".
// Filters, "查詢" (then "是否要列印?"), the grid, "匯出至Excel" and "轉 CSV",
// printing through the list's template, and the designer behind the title.

#include "frame/windows/record_lookup.h"
#include "frame/windows/report_actions.h"
#include "frame/windows/toolbar_window.h"
#include "trade/stock_lists.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace orbel {

class ColorGrid;
class ListChartView;

// Which filters a list shows.
enum StockListFilterPart {
    AsOfDate = 1 << 0,      // "庫存基準日", today
    DateRange = 1 << 1,     // from..to
    PartnerRange = 1 << 2,  // "對象範圍"
    ItemRange = 1 << 3,     // "產品編號"
    StorePick = 1 << 4,     // "倉庫", the login store
    CurrencyPick = 1 << 5,  // "幣別", NT$
    TypePick = 1 << 6,      // "單別" / "類別"
    ShowZero = 1 << 7,      // "是否顯示庫存=0"
    PrintDetails = 1 << 8,  // "是否列印明細"
    CategoryRange = 1 << 9, // "產品大類", "產品小類"
    SaleRange = 1 << 10,    // "業務"
    AnglePick = 1 << 11,    // "統計角度"
    PickItems = 1 << 12,    // "複選產品"
};

struct StockListDescription {
    StockListKind kind;
    QString windowName;
    QString title;
    QString templateFile;  // under rep/
    int filters = 0;
    bool monthStart = false;  // the date range starts on the 1st of the month, else today
    QString partnerKind = QStringLiteral("C");
    QString typeCaption = QStringLiteral("單別");
    QStringList typeChoices = {};  // the first is chosen; empty with TypePick: the types present
    std::vector<LookupColumn> columns = {};
    QStringList costColumns = {};  // shown only with the see-cost right
};
const std::vector<StockListDescription> &stockListDescriptions();
const StockListDescription *stockListDescription(const QString &windowName);

class StockListWindow : public ToolbarWindow {
    Q_OBJECT
public:
    StockListWindow(const WindowContext &ctx, const StockListDescription &description, QWidget *parent = nullptr);

    const StockListDescription &description() const { return d_; }
    // The filters as the clerk filled them in.
    StockListFilter filter() const;
    // 查詢: the rows into the grid; true when it ran (then asks to print).
    bool query();
    // The list through its template; the preview unless a target is given.
    bool printList(ReportTarget target = ReportTarget::Preview, const QString &path = {});
    const std::vector<QSqlRecord> &rows() const { return rows_; }

    QLineEdit *edit(const QString &name) const { return edits_.value(name); }
    QComboBox *box(const QString &name) const { return boxes_.value(name); }
    QCheckBox *check(const QString &name) const { return checks_.value(name); }
    QPushButton *queryButton() const { return query_; }
    QPushButton *excelButton() const { return excel_; }
    QPushButton *csvButton() const { return csv_; }
    ColorGrid *grid() const { return grid_; }
    // The chart beside the grid; nullptr for a list without one.
    ListChartView *chart() const { return chart_; }

protected:
    void onPrint() override;
    void adjustToolbar(TaskToolbar *bar) override;
    QString templatePath() const override;

private:
    void buildFilters(QWidget *box);
    QLineEdit *dateEdit(QWidget *box, const QString &name, const QString &value);
    QLineEdit *codeEdit(QWidget *box, const QString &name);
    QVariantMap variables() const;

    StockListDescription d_;
    Db db_;
    QHash<QString, QLineEdit *> edits_;
    QHash<QString, QComboBox *> boxes_;
    QHash<QString, QCheckBox *> checks_;
    QStringList pickedItems_;
    QPushButton *query_ = nullptr, *excel_ = nullptr, *csv_ = nullptr;
    LookupRowsModel *model_ = nullptr;
    ColorGrid *grid_ = nullptr;
    ListChartView *chart_ = nullptr;
    std::vector<QSqlRecord> rows_;
    QStringList columns_;  // of the rows, also when none came
    StockListFilter listed_;  // the filter of the rows shown
};

}  // namespace orbel
