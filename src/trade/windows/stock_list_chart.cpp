/*
 * Builds the bar chart shown beside some stock lists and turns it into a PNG picture for printing.
 * One helper, fill, rebuilds a chart from its points: it clears old series and axes, sets the
 * title from chartTitle, then adds one bar set with a category axis and a value axis.
 * makeListChart makes an empty view only for kinds hasChart accepts, and showChartPoints refills
 * that view each time it is called. chartPicture builds a short-lived chart inside a local scene,
 * paints it onto a white image and encodes the image.
 */
#include "trade/windows/stock_list_chart.h"

#include "platform/numbers.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QValueAxis>

namespace orbel {

namespace {

// Fills chart with one bar per point.
void fill(QChart *chart, StockListKind kind, const std::vector<ChartPoint> &points, const QString &amountMask)
{
    // Old series and axes go first, so calling fill again replaces the bars instead of adding a
    // second set.
    chart->removeAllSeries();
    for (QAbstractAxis *a : chart->axes()) chart->removeAxis(a);
    chart->setTitle(chartTitle(kind, points, amountMask));
    chart->legend()->hide();
    // Nothing listed: the title alone.
    if (points.empty()) return;
    auto *set = new QBarSet(kind == StockListKind::DailySales ? QStringLiteral("銷貨") : QStringLiteral("庫存"));
    QStringList labels;
    // Both bounds start at 0, so the value axis always reaches zero: values 3 and 7 give 0..7, and
    // values 4 and -2 give -2..4.
    double top = 0, bottom = 0;
    for (const ChartPoint &p : points) {
        *set << p.value;
        // Dates as month/day keep the axis readable.
        labels << (kind == StockListKind::DailySales ? p.label.mid(5) : p.label);
        top = std::max(top, p.value);
        bottom = std::min(bottom, p.value);
    }
    auto *series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(labels);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto *y = new QValueAxis;
    // When every value is 0, top equals bottom, and the range becomes 0..1 so the axis is not
    // empty.
    y->setRange(bottom, top > bottom ? top : bottom + 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
}

}  // namespace

QString chartTitle(StockListKind kind, const std::vector<ChartPoint> &points, const QString &amountMask)
{
    // Only daily sales gets a total in its title; every other kind gets fixed text, and its points
    // are not read.
    if (kind != StockListKind::DailySales) return QStringLiteral("各倉庫存");
    double total = 0;
    // An empty list sums to 0, which is still formatted with the amount mask.
    for (const ChartPoint &p : points) total += p.value;
    return QStringLiteral("期間合計 %1").arg(formatByMask(total, amountMask));
}

ListChartView *makeListChart(StockListKind kind, QWidget *parent)
{
    if (!hasChart(kind)) return nullptr;
    // The view takes ownership of the new chart.
    auto *view = new ListChartView(new QChart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumWidth(320);
    return view;
}

void showChartPoints(ListChartView *view, StockListKind kind, const std::vector<ChartPoint> &points, const QString &amountMask)
{
    if (view) fill(view->chart(), kind, points, amountMask);
}

QByteArray chartPicture(StockListKind kind, const std::vector<ChartPoint> &points, const QString &amountMask, int width, int height)
{
    // An empty array tells the caller there is no picture.
    if (!hasChart(kind) || points.empty()) return {};
    QChart chart;
    QGraphicsScene scene;
    // The scene deletes the items it still holds when it is destroyed, and it is destroyed before
    // the stack chart. The removeItem call below prevents the chart from being deleted twice.
    scene.addItem(&chart);
    // The chart is resized before filling, so its layout is laid out for the target size.
    chart.resize(width, height);
    fill(&chart, kind, points, amountMask);
    QImage image(width, height, QImage::Format_ARGB32);
    // A new ARGB32 image holds undefined pixels, so the picture gets a white background first.
    image.fill(Qt::white);
    {
        // The painter ends with this block, so painting is finished before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(0, 0, width, height), QRectF(0, 0, width, height));
    }
    scene.removeItem(&chart);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}  // namespace orbel
