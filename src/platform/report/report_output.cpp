/*
 * Paints a prepared report with any QPainter and drives four outputs: a PDF file, page pictures, a
 * printer already set up, and a printer chosen by name. Each output sets up its device, works out
 * dots per millimetre from the device resolution, and passes pages to paintPage. paintPage turns
 * each item's millimetre rectangle into dots and hands it, by kind, to the text, image or barcode
 * helpers. paintAll asks the device for a new page between pages. Errors come back as text, empty
 * on success; writePdf also corrects the finished file with fixPdfTextMapsInFile.
 */
#include "report_output.h"

#include "platform/report/barcode.h"
#include "platform/report/pdf_text_map.h"
#include "platform/report/report_font.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace orbel::report {

namespace {

// The error every output returns for a document with no pages, checked before any file or printer
// job is started.
const QString kNoPages = QStringLiteral("報表沒有任何頁面");

// k (dotsPerMm) times 25.4 is the dpi the painter's coordinates are in. For example, a 300 dpi
// picture whose device claims 96 dpi gives 10 × 300 / 96 = 31.25 pt, which is 41.7 dots, the same
// as 10 pt at 300 dpi.
QFont fontFor(const TextStyle &s, const QPaintDevice *device, double dotsPerMm)
{
    QFont f = reportFont(s);
    // The device turns points into its own dots by its logical dpi; scaled so
    // that the text is sizePt on paper whatever dpi the device claims.
    const int dpi = device ? device->logicalDpiY() : 96;
    // A device that reports no dpi counts as 96, so there is never a division by zero, and the
    // size stays at least 0.1 pt.
    f.setPointSizeF(std::max(0.1, s.sizePt * dotsPerMm * 25.4 / (dpi > 0 ? dpi : 96)));
    return f;
}

// Every coordinate is multiplied by k, so a negative width or height, as a Line uses for
// direction, keeps its sign.
QRectF toDots(const QRectF &mm, double k) { return {mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k}; }

QPen penOf(const PageItem &item, double k)
{
    // An invalid colour falls back to black, and the width is turned from millimetres into device
    // dots.
    QPen pen(item.penColour.isValid() ? item.penColour : QColor(Qt::black), item.penWidthMm * k);
    pen.setCapStyle(Qt::SquareCap);  // grid lines meet without a notch at the corners
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Fill first, then text, then the frame, so the frame is never covered by the background or the
// text.
void paintText(QPainter &p, const PageItem &item, const QRectF &r, double k)
{
    if (item.fill.isValid()) p.fillRect(r, item.fill);
    if (!item.text.isEmpty()) {
        p.setFont(fontFor(item.style, p.device(), k));
        p.setPen(item.style.colour.isValid() ? item.style.colour : QColor(Qt::black));
        int flags = static_cast<int>(item.style.align);
        // Word wrap is only added when the style asks for it; otherwise the text is one line,
        // clipped by nothing but the alignment.
        if (item.style.wordWrap) flags |= Qt::TextWordWrap;
        p.drawText(r, flags, item.text);
    }
    if (item.frame && item.penWidthMm > 0) {
        p.setPen(penOf(item, k));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
}

void paintImage(QPainter &p, const PageItem &item, const QRectF &r)
{
    // A null image or an empty rectangle paints nothing.
    if (item.image.isNull() || r.isEmpty()) return;
    QRectF target = r;
    if (item.keepAspect) {
        // Example: a 100×50 image in a 40×40 rectangle scales to 40×20 and is moved down 10 to sit
        // centred.
        const QSizeF s = QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
        target = QRectF(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2, s.width(), s.height());
    }
    p.drawImage(target, item.image);
}

void paintBarcodeItem(QPainter &p, const PageItem &item, const QRectF &r, double k)
{
    const QColor colour = item.penColour.isValid() ? item.penColour : QColor(Qt::black);
    const QString error = paintBarcode(p, r, item.barcodeType, item.barcodeData, item.barcodeText, colour);
    // An empty error string means the barcode was drawn.
    if (error.isEmpty()) return;
    // Shown where the code should be, so the wrong data is seen on the paper.
    TextStyle s;
    s.sizePt = 6;
    s.colour = Qt::red;
    s.align = Qt::AlignCenter;
    p.setFont(fontFor(s, p.device(), k));
    p.setPen(s.colour);
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, error);
}

// Pages first to last, each after newPage() but the first. False when
// newPage() failed.
template <typename NewPage>
bool paintAll(QPainter &p, const ReportDocument &doc, double k, int from, int to, NewPage newPage)
{
    // from and to are both included and counted from 0. No new page is asked for after the last
    // page, so no blank page is left at the end.
    for (int i = from; i <= to; ++i) {
        if (i > from && !newPage()) return false;
        paintPage(p, doc, i, k);
    }
    return true;
}

}  // namespace

void paintPage(QPainter &p, const ReportDocument &doc, int pageIndex, double k)
{
    // An index outside the document paints nothing.
    if (pageIndex < 0 || pageIndex >= static_cast<int>(doc.pages.size())) return;
    // save/restore keeps the render hints, pen, brush and font set here from reaching the caller's
    // painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PageItem &item : doc.pages[static_cast<size_t>(pageIndex)].items) {
        const QRectF r = toDots(item.rectMm, k);
        switch (item.kind) {
        // Every kind but Line gets a normalised rectangle, because only a Line reads direction
        // from the rectangle's signs.
        case PageItem::Kind::Text: paintText(p, item, r.normalized(), k); break;
        case PageItem::Kind::Line: {
            // Width 0 is the thinnest line the device draws: a line placed is a line seen.
            QPen pen = penOf(item, k);
            if (item.penWidthMm <= 0) pen.setWidth(0);
            p.setPen(pen);
            // The end point is topLeft plus the signed size, which is rectMm's bottomRight in
            // dots, so a line can run left or up.
            p.drawLine(QLineF(r.topLeft(), QPointF(r.x() + r.width(), r.y() + r.height())));
            break;
        }
        case PageItem::Kind::Box:
            // Width 0 is a box without a border: a filled area.
            p.setPen(item.penWidthMm > 0 ? penOf(item, k) : QPen(Qt::NoPen));
            // An invalid fill colour means no brush, so a Box with no fill and width 0 paints
            // nothing.
            p.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            p.drawRect(r.normalized());
            break;
        case PageItem::Kind::Image: paintImage(p, item, r.normalized()); break;
        case PageItem::Kind::Barcode: paintBarcodeItem(p, item, r.normalized(), k); break;
        }
    }
    p.restore();
}

QPageLayout pageLayoutOf(const ReportDocument &doc)
{
    const QSizeF s = doc.pageSizeMm;
    // Example: 297×210 mm is landscape. The size is turned into 210×297, which fuzzy matching
    // names A4, and the orientation is set to Landscape.
    const bool landscape = s.width() > s.height();
    // A4 and the other standard sizes by name, so that printers pick the right tray.
    const QPageSize size(landscape ? s.transposed() : s, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

QString writePdf(const ReportDocument &doc, const QString &path)
{
    if (doc.pages.empty()) return kNoPages;
    const QFileInfo fi(path);
    // The folder of the file is created first, so a path into new folders works.
    if (!QDir().mkpath(fi.absolutePath())) return QStringLiteral("無法建立資料夾 %1").arg(fi.absolutePath());
    {
        QPdfWriter w(path);
        w.setResolution(kPdfDpi);
        w.setPageLayout(pageLayoutOf(doc));
        w.setCreator(QStringLiteral("Orbel"));
        w.setTitle(doc.name);
        QPainter p;
        if (!p.begin(&w)) return QStringLiteral("無法寫入 PDF 檔 %1").arg(path);
        // 600 dpi gives k ≈ 23.62 dots per millimetre.
        const bool ok = paintAll(p, doc, kPdfDpi / 25.4, 0, static_cast<int>(doc.pages.size()) - 1, [&w] { return w.newPage(); });
        if (!p.end() || !ok) return QStringLiteral("無法寫入 PDF 檔 %1").arg(path);
    }
    return fixPdfTextMapsInFile(path);
}

QString writePageImages(const ReportDocument &doc, const QString &folder, const QString &baseName,
                        const QString &format, int dpi, int quality, QStringList *written)
{
    // The format is checked without regard to case, and before anything is written, as are dpi and
    // pages, so bad arguments leave no folder behind.
    const QString fmt = format.toLower();
    if (fmt != QLatin1String("jpg") && fmt != QLatin1String("jpeg") && fmt != QLatin1String("png"))
        return QStringLiteral("不支援的圖檔格式 %1").arg(format);
    if (dpi <= 0) return QStringLiteral("解析度錯誤: %1").arg(dpi);
    if (doc.pages.empty()) return kNoPages;
    if (!QDir().mkpath(folder)) return QStringLiteral("無法建立資料夾 %1").arg(folder);
    const double k = dpi / 25.4;
    // Example: A4 at 300 dpi gives 210 × 11.811 ≈ 2480 by 297 × 11.811 ≈ 3508 pixels.
    const QSize size(qRound(doc.pageSizeMm.width() * k), qRound(doc.pageSizeMm.height() * k));
    for (int i = 0; i < static_cast<int>(doc.pages.size()); ++i) {
        QImage img(size, QImage::Format_RGB32);
        // A null image is taken as an allocation failure, as a very high dpi can cause.
        if (img.isNull()) return QStringLiteral("記憶體不足，無法產生 %1 dpi 的圖檔").arg(dpi);
        img.fill(Qt::white);
        // Dots per metre, 300 dpi giving 11811, so the file records the resolution that was
        // painted at.
        img.setDotsPerMeterX(qRound(dpi / 0.0254));
        img.setDotsPerMeterY(qRound(dpi / 0.0254));
        {
            // The painter is ended at the end of this scope, before the image is written.
            QPainter p(&img);
            paintPage(p, doc, i, k);
        }
        // Example: baseName "astock1", the second page, png gives "astock1.2.png".
        const QString path = QDir(folder).filePath(QStringLiteral("%1.%2.%3").arg(baseName).arg(i + 1).arg(fmt));
        // "jpeg" is written with the "jpg" writer.
        QImageWriter writer(path, fmt == QLatin1String("png") ? "png" : "jpg");
        writer.setQuality(quality);
        if (!writer.write(img)) return QStringLiteral("無法寫入圖檔 %1: %2").arg(path, writer.errorString());
        // Each name is added only after its file is written, so after an error the list holds the
        // pages that are already on disk.
        if (written) written->append(path);
    }
    return {};
}

QString printOn(const ReportDocument &doc, QPrinter &printer)
{
    if (doc.pages.empty()) return kNoPages;
    const int last = static_cast<int>(doc.pages.size()) - 1;
    int from = 0, to = last;
    // The dialog's page numbers count from 1. Example: pages 3 to 0 of a five-page report give
    // from 2 and to 4; a page past the end becomes the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::min(printer.fromPage() - 1, last);
        to = printer.toPage() > 0 ? std::min(printer.toPage() - 1, last) : last;
    }
    printer.setFullPage(true);  // the template's positions are from the paper's edge
    QPainter p;
    if (!p.begin(&printer)) return QStringLiteral("無法列印到 %1").arg(printer.printerName());
    // printer.resolution() is in dpi, so dividing by 25.4 gives dots per millimetre.
    const bool ok = paintAll(p, doc, printer.resolution() / 25.4, from, to, [&printer] { return printer.newPage(); });
    if (!p.end() || !ok) return QStringLiteral("列印失敗: %1").arg(printer.printerName());
    return {};
}

namespace {
QPrinterInfo printerNamed(const QString &name)
{
    // An empty name means the system's default printer; an unknown name gives a null QPrinterInfo.
    return name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
}
}  // namespace

QString missingPrinter(const QString &printerName)
{
    if (!printerNamed(printerName).isNull()) return {};
    // With an empty name the message says "(預設)" in place of a name.
    return QStringLiteral("找不到印表機 %1").arg(printerName.isEmpty() ? QStringLiteral("(預設)") : printerName).trimmed();
}

QString printDocument(const ReportDocument &doc, const QString &printerName, int copies)
{
    const QPrinterInfo info = printerNamed(printerName);
    // The printer is checked before the pages, so a missing printer is reported even for an empty
    // report.
    if (info.isNull()) return missingPrinter(printerName);
    if (doc.pages.empty()) return kNoPages;
    QPrinter printer(info, QPrinter::HighResolution);
    // Never another printer in its place.
    if (!printer.isValid() || printer.printerName() != info.printerName())
        return QStringLiteral("找不到印表機 %1").arg(info.printerName());
    printer.setPageLayout(pageLayoutOf(doc));
    // A count below 1 prints one copy.
    printer.setCopyCount(std::max(1, copies));
    printer.setDocName(doc.name);
    return printOn(doc, printer);
}

QStringList availablePrinters() { return QPrinterInfo::availablePrinterNames(); }

}  // namespace orbel::report
