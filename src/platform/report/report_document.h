#pragma once
// A prepared report: pages of positioned items, in millimetres from the top
// left corner of the paper. The engine makes it from a template and its data;
// the output side paints it to a preview, a printer, a PDF file or pictures.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace orbel::report {

struct TextStyle {
    QString family;              // empty: the report's font
    double sizePt = 10;
    bool bold = false, italic = false, underline = false;
    QColor colour = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
};

enum class BarcodeType { Code128, Ean13, Qr };

struct PageItem {
    enum class Kind { Text, Line, Box, Image, Barcode };
    Kind kind = Kind::Text;
    QRectF rectMm;               // Line: from topLeft to bottomRight
    // Text
    QString text;
    TextStyle style;
    // Line and Box
    double penWidthMm = 0.2;
    QColor penColour = Qt::black;
    QColor fill;                 // invalid: no fill
    bool frame = false;          // Text with a box around it
    // Image: drawn into rectMm, keeping its proportions when keepAspect
    QImage image;
    bool keepAspect = true;
    // Barcode: encoded when painted, so it stays sharp at any resolution
    BarcodeType barcodeType = BarcodeType::Code128;
    QString barcodeData;
    bool barcodeText = true;     // the human-readable line under linear codes
};

struct Page {
    std::vector<PageItem> items;
};

struct ReportDocument {
    QString name;                // the template's base name, e.g. "astock1"
    QSizeF pageSizeMm{210, 297}; // as the paper is fed (landscape already applied)
    std::vector<Page> pages;
};

}  // namespace orbel::report
