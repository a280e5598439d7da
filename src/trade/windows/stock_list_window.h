#pragma once
// The stock and sales lists, each a description of the one list window:
//   `stocklist2` "庫存現量", `stocklist5` "庫存分布", `stocklist18` "庫存異動明細",
//   `stocklist3` "銷貨日報表", `stocklist3_1` "銷進貨明細表",
//   `stocklist13` "銷貨利潤分析", `stocklist6` "花具借出明細".

#include "masters/windows/list_window.h"
#include "trade/stock_lists.h"

namespace orbel {

class ListChartView;

struct StockListDescription : ListDescription {
    StockListKind kind = StockListKind::OnHand;
};
const std::vector<StockListDescription> &stockListDescriptions();
const StockListDescription *stockListDescription(const QString &windowName);

class StockListWindow : public ListWindow {
    Q_OBJECT
public:
    StockListWindow(const WindowContext &ctx, const StockListDescription &description, QWidget *parent = nullptr);

    // The chart beside the grid; nullptr for a list without one.
    ListChartView *chart() const;
};

}  // namespace orbel
