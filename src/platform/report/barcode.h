#pragma once
// Barcodes for reports: encoded by Zint and drawn as vector shapes, so they
// stay sharp on a printer, in a PDF and on screen alike.

#include "platform/report/report_document.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace orbel::report {

// Why data cannot be encoded as this type; empty when it can. EAN-13 takes 12
// digits (the check digit is added) or 13 (the check digit must be right).
QString checkBarcode(BarcodeType type, const QString &data);

// Draws the code into rect (in the painter's units), as large as fits without
// distorting it: linear codes fill the rect, QR stays square and centred.
// humanText adds the readable line under linear codes. Returns the error text
// and draws nothing when the data cannot be encoded.
QString paintBarcode(QPainter &p, const QRectF &rect, BarcodeType type, const QString &data, bool humanText = true,
                     const QColor &colour = Qt::black);

}  // namespace orbel::report
