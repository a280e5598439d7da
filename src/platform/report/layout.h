#pragma once
// Inside the report engine: a template bound to one run's data (names
// resolved, pictures loaded, fonts measured) and the layout that turns it into
// pages. Windows use engine.h.

#include "platform/report/expression.h"
#include "platform/report/report_document.h"
#include "platform/report/template.h"

#include <QFontMetricsF>
#include <QImage>
#include <optional>
#include <vector>

namespace orbel::report::detail {

// Text is measured at this resolution, fine enough that hinting does not
// shift line breaks against the printed result.
inline constexpr double kMeasureDpi = 1200;

QFontMetricsF metricsFor(const TextStyle &style);
int textFlags(const TextStyle &style);

struct BoundObject {
    const ObjectDef *def = nullptr;
    QString where;                          // "<file>:<line>" for messages
    BoundExpression expr;                   // Text, Barcode
    QString mask;                           // Text: the display mask, "[name]" answered by the variable
    TextStyle style;                        // the report's font filled in
    std::optional<QFontMetricsF> metrics;   // growing Text
    QImage image;                           // Picture from a file, loaded once
    int pictureDataset = -1, pictureColumn = -1;
};

struct BoundBand {
    const BandDef *def = nullptr;
    std::vector<BoundObject> objects;
    bool grows = false;           // stretch, with a growing object
    bool usesAggregates = false;
    bool usesTotalPages = false;
    BoundExpression condition;    // groupHeader
};

struct BoundReport {
    const ReportTemplate *tpl = nullptr;
    const std::vector<Dataset> *datasets = nullptr;
    const Binder *binder = nullptr;
    std::optional<BoundBand> title, pageHeader, columnHeader, master, detail, summary, pageFooter;
    std::vector<BoundBand> groupHeaders;                // by nesting level, outermost first
    std::vector<std::optional<BoundBand>> groupFooters; // by the level of their header
    int masterDataset = -1, detailDataset = -1;
    int masterKeyColumn = -1, detailKeyColumn = -1;
    QString date, time;                                 // [Date], [Time]
};

// nullopt with *error when a picture named by a field cannot be read.
std::optional<ReportDocument> layOut(const BoundReport &report, QString *error);

}  // namespace orbel::report::detail
