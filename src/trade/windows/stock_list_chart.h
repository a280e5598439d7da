#pragma once
// The chart beside a list (sales per day with the period's total, stock per
// store), shown on screen and printed as a picture.

#include "trade/stock_lists.h"

#include <QByteArray>
#include <QChartView>
#include <QString>

#include <vector>

class QWidget;

namespace orbel {

// The chart beside a list's grid.
class ListChartView : public QChartView {
public:
    using QChartView::QChartView;
};

// A chart view for the list's points; nullptr for a list without a chart.
ListChartView *makeListChart(StockListKind kind, QWidget *parent);

// Sets what the view shows.
void showChartPoints(ListChartView *view, StockListKind kind, const std::vector<ChartPoint> &points, const QString &amountMask);

// The chart of the points as a PNG picture of width x height pixels, for printing.
QByteArray chartPicture(StockListKind kind, const std::vector<ChartPoint> &points, const QString &amountMask, int width, int height);

// The chart's title: "期間合計 <total>" for sales, "各倉庫存" for stock.
QString chartTitle(StockListKind kind, const std::vector<ChartPoint> &points, const QString &amountMask);

}  // namespace orbel
