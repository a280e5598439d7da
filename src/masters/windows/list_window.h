#pragma once
// One window for every list, described per list: the filters (dates as
// 'yyyy/mm/dd' masks where a blank means no bound, partner and product
// ranges with "瀏覽", the list's own ranges and ticks, one pick list),
// "查詢" (then "是否要列印?"), the grid with its figures, "匯出至Excel" and
// "轉 CSV", "調閱單據" where the rows are documents, printing through the
// list's template and the designer behind the title. The statement runs on a
// connection of its own in a worker, so long lists never freeze the window.

#include "frame/windows/record_lookup.h"
#include "frame/windows/report_actions.h"
#include "frame/windows/toolbar_window.h"
#include "masters/list_filter.h"

#include <QByteArray>
#include <QHash>
#include <QVariantMap>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace orbel {

class ColorGrid;
namespace report {
class Report;
}

// Which of the shared filters a list shows.
enum ListFilterPart {
    AsOfDate = 1 << 0,      // "庫存基準日", today
    DateRange = 1 << 1,     // from..to
    PartnerRange = 1 << 2,  // "對象範圍" (or the description's caption)
    ItemRange = 1 << 3,     // "產品編號"
    StorePick = 1 << 4,     // "倉庫", the login store
    CurrencyPick = 1 << 5,  // "幣別", NT$
    TypePick = 1 << 6,      // the one pick list ("單別", "類別", ...)
    ShowZero = 1 << 7,      // "是否顯示庫存=0"
    PrintDetails = 1 << 8,  // "是否列印明細"
    CategoryRange = 1 << 9, // "產品大類", "產品小類"
    SaleRange = 1 << 10,    // "業務"
    AnglePick = 1 << 11,    // "統計角度"
    PickItems = 1 << 12,    // "複選產品"
    PartnerOne = 1 << 13,   // one partner box (fromPartner)
};

// Number columns name their mask by kind; the window puts in the company's.
namespace listmask {
inline const QString Qty = QStringLiteral("q");
inline const QString Amount = QStringLiteral("a");
inline const QString Price = QStringLiteral("p");
}  // namespace listmask

// A range of the list's own, kept in ListFilter::ranges under key.
struct ListRangeSpec {
    QString key, caption;
    // One box: the to-value is set only by "瀏覽", to the same choice.
    bool single = false;
    // "瀏覽": the chosen code, nullopt when the lookup was left.
    std::function<std::optional<QString>(QWidget *, const Db &, const Session &)> browse = {};
};

struct ListTickSpec {
    QString key, caption;  // kept in ListFilter::ticks under key
};

// Where "調閱單據" takes one row: the window, the document kind and number.
struct ListDrill {
    QString window, kind, number;
};

struct ListDescription {
    QString windowName;
    QString title;
    QString templateFile;  // under rep/
    int filters = 0;
    bool monthStart = false;  // the date range starts on the 1st of the month, else today
    QString partnerKind = QStringLiteral("C");
    QString partnerCaption = QStringLiteral("對象範圍");
    QString dateCaption = QStringLiteral("期間從");
    QString typeCaption = QStringLiteral("單別");
    QStringList typeChoices = {};  // the first is chosen
    // Else the choices the database has, after a blank for "all".
    std::function<QStringList(const Db &, const QString &comp)> typeChoicesOf = {};
    QStringList angleChoices = {};  // AnglePick; the first is chosen
    std::vector<ListRangeSpec> ranges = {};
    std::vector<ListTickSpec> ticks = {};
    // "瀏覽" beside a from-box fills the to-box with the same choice.
    bool browseFillsBoth = false;
    std::vector<LookupColumn> columns = {};
    QStringList costColumns = {};  // shown only with the see-cost right

    // The rows, on the worker's own connection; DbError for a failure.
    std::function<ListRows(const Db &, const Session &, const ListFilter &, bool seeCost)> run = {};
    // What the template gets beyond the rows as dataset "list" and the
    // window's variables: more datasets, more or other variables.
    std::function<void(report::Report &, QVariantMap &variables, const Db &, const Session &, const ListFilter &, const ListRows &)>
        fillReport = {};
    // A chart beside the grid: made once, shown after each query, printed
    // as dataset "chart" (column image, a PNG).
    std::function<QWidget *(QWidget *parent)> makeChart = {};
    std::function<void(QWidget *chart, const ListRows &, const Session &)> showChart = {};
    std::function<QByteArray(const ListRows &, const Session &)> chartPicture = {};
    // "調閱單據": the current row's drillColumn opened in drillWindow.
    QString drillWindow, drillKind, drillColumn;
    // Rows of several kinds: each row names its own target instead (nullopt:
    // the row opens nothing); the shell decides whether it may open.
    std::function<std::optional<ListDrill>(const QSqlRecord &row)> drillOf = {};
};

class ListWindow : public ToolbarWindow {
    Q_OBJECT
public:
    ListWindow(const WindowContext &ctx, const ListDescription &description, QWidget *parent = nullptr);

    const ListDescription &description() const { return d_; }
    // The filters as the clerk filled them in.
    ListFilter filter() const;
    // 查詢: the rows into the grid; true when it ran (then asks to print).
    bool query();
    // The list through its template; the preview unless a target is given.
    bool printList(ReportTarget target = ReportTarget::Preview, const QString &path = {});
    // "調閱單據": the current row's document in its window; false when there is none.
    bool openCurrentDocument();
    const std::vector<QSqlRecord> &rows() const { return rows_.rows; }

    QLineEdit *edit(const QString &name) const { return edits_.value(name); }
    QComboBox *box(const QString &name) const { return boxes_.value(name); }
    QCheckBox *check(const QString &name) const { return checks_.value(name); }
    QPushButton *browseButton(const QString &editName) const { return browse_.value(editName); }
    QPushButton *queryButton() const { return query_; }
    QPushButton *excelButton() const { return excel_; }
    QPushButton *csvButton() const { return csv_; }
    QPushButton *openButton() const { return open_; }
    ColorGrid *grid() const { return grid_; }
    // The chart beside the grid; nullptr for a list without one.
    QWidget *chartWidget() const { return chart_; }

protected:
    void onPrint() override;
    void adjustToolbar(TaskToolbar *bar) override;
    QString templatePath() const override;

private:
    void buildFilters(QWidget *box);
    QLineEdit *dateEdit(QWidget *box, const QString &name, const QString &value);
    QLineEdit *codeEdit(QWidget *box, const QString &name);
    QVariantMap variables() const;
    void enableAfterQuery();

    ListDescription d_;
    Db db_;
    QHash<QString, QLineEdit *> edits_;
    QHash<QString, QComboBox *> boxes_;
    QHash<QString, QCheckBox *> checks_;
    QHash<QString, QPushButton *> browse_;
    QHash<QString, QString> hiddenTo_;  // single ranges: the to-value "瀏覽" set
    QStringList pickedItems_;
    QPushButton *query_ = nullptr, *excel_ = nullptr, *csv_ = nullptr, *open_ = nullptr;
    LookupRowsModel *model_ = nullptr;
    ColorGrid *grid_ = nullptr;
    QWidget *chart_ = nullptr;
    ListRows rows_;
    ListFilter listed_;  // the filter of the rows shown
    bool queried_ = false;
};

}  // namespace orbel
