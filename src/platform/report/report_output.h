#pragma once
// A prepared report onto paper, a PDF file, pictures or the screen. Every
// output paints through paintPage, so they all look the same.

#include "platform/report/report_document.h"

#include <QPageLayout>
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;

namespace orbel::report {

// Paints page pageIndex (from 0) with its top left corner at the painter's
// origin; the painter's units are device dots, dotsPerMm of them to a millimetre.
void paintPage(QPainter &p, const ReportDocument &doc, int pageIndex, double dotsPerMm);

// The paper of the document, with no margins: portrait or landscape as its size says.
QPageLayout pageLayoutOf(const ReportDocument &doc);

// The PDF resolution: fine enough that positions round to well under 0.1 mm.
inline constexpr int kPdfDpi = 600;

// Writes the pages to a PDF file whose text can be searched and copied.
// Returns the error text, empty on success.
QString writePdf(const ReportDocument &doc, const QString &path);

// One picture per page on a white background, "<baseName>.<n>.<format>" in
// folder, n from 1; format "jpg" or "png", quality 0-100 (for jpg). The names
// written go to written. Returns the error text, empty on success.
QString writePageImages(const ReportDocument &doc, const QString &folder, const QString &baseName,
                        const QString &format, int dpi, int quality, QStringList *written = nullptr);

// "找不到印表機 <name>" when the named printer (empty: the default one) is not
// there; empty when it is.
QString missingPrinter(const QString &printerName);

// Prints on the named printer (empty: the default one) without asking
// anything. A printer that is not there is an error; nothing is printed then.
QString printDocument(const ReportDocument &doc, const QString &printerName, int copies = 1);

// Prints on a printer already set up, e.g. by the print dialog, honouring its
// page range.
QString printOn(const ReportDocument &doc, QPrinter &printer);

// The names of the printers the system knows.
QStringList availablePrinters();

}  // namespace orbel::report
