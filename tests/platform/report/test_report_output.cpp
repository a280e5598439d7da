// A prepared document onto PDF, pictures, pixels and printers, read back as
// a person or a PDF reader would.

#include "platform/report/barcode.h"
#include "platform/report/pdf_text_map.h"
#include "platform/report/report_output.h"
#include "support/test_main.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel::report;

// Needed so PageItem and BarcodeType can be QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(orbel::report::PageItem)
Q_DECLARE_METATYPE(orbel::report::BarcodeType)

namespace {

// Each helper fills in only the fields for one item kind; the rectangle is in millimetres and the
// other fields keep their defaults.
PageItem textItem(const QRectF &mm, const QString &text, double pt = 12)
{
    PageItem i;
    i.kind = PageItem::Kind::Text;
    i.rectMm = mm;
    i.text = text;
    i.style.sizePt = pt;
    return i;
}

PageItem lineItem(const QRectF &mm, double widthMm = 0.5)
{
    PageItem i;
    i.kind = PageItem::Kind::Line;
    i.rectMm = mm;
    i.penWidthMm = widthMm;
    return i;
}

PageItem boxItem(const QRectF &mm, const QColor &fill)
{
    PageItem i;
    i.kind = PageItem::Kind::Box;
    i.rectMm = mm;
    i.fill = fill;
    return i;
}

PageItem imageItem(const QRectF &mm, const QImage &img, bool keepAspect)
{
    PageItem i;
    i.kind = PageItem::Kind::Image;
    i.rectMm = mm;
    i.image = img;
    i.keepAspect = keepAspect;
    return i;
}

PageItem barcodeItem(const QRectF &mm, BarcodeType type, const QString &data)
{
    PageItem i;
    i.kind = PageItem::Kind::Barcode;
    i.rectMm = mm;
    i.barcodeType = type;
    i.barcodeData = data;
    return i;
}

QImage solid(int w, int h, const QColor &c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Three A4 pages: a title, lines of Chinese, a line, a box, a picture and a code.
ReportDocument threePages()
{
    // The pages differ only in title and barcode data "ORD-n", which lets the PDF test tell from
    // extracted text which page it is reading.
    ReportDocument d;
    d.name = QStringLiteral("sample");
    const QStringList titles{QStringLiteral("使用者清單"), QStringLiteral("第二頁 門市資料"), QStringLiteral("第三頁 合計")};
    for (int n = 0; n < 3; ++n) {
        Page p;
        p.items.push_back(textItem({20, 15, 170, 10}, titles[n], 16));
        p.items.push_back(lineItem({20, 27, 170, 0}));
        p.items.push_back(textItem({20, 32, 170, 8}, QStringLiteral("帳號 admin 姓名 管理者 金額 1,234.50")));
        p.items.push_back(boxItem({20, 45, 60, 20}, QColor(230, 230, 230)));
        p.items.push_back(imageItem({100, 45, 40, 20}, solid(40, 20, Qt::red), true));
        p.items.push_back(barcodeItem({20, 80, 80, 25}, BarcodeType::Code128, QStringLiteral("ORD-%1").arg(n + 1)));
        d.pages.push_back(std::move(p));
    }
    return d;
}

struct Run {
    // Stays -1 when the process fails to start or does not finish in time, so exit-code checks
    // fail.
    int exitCode = -1;
    QString out, err;
};

Run run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    Run r;
    // Waits up to 60 seconds; on timeout out and err stay empty.
    if (!p.waitForFinished(60000)) return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Grey level below 100 of 255 counts as ink.
bool isDark(QRgb c) { return qGray(c) < 100; }

// The bounding box of the dark pixels inside area.
QRect darkBounds(const QImage &img, const QRect &area)
{
    // Starts as a null QRect and grows with each dark pixel. With no ink it stays equal to
    // QRect(), which barcodes() uses to assert that nothing was drawn.
    QRect b;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isDark(img.pixel(x, y))) b |= QRect(x, y, 1, 1);
    return b;
}

// Scans the whole image and counts dark pixels outside area, so a barcode that spills past its
// rectangle gives a nonzero count.
int darkOutside(const QImage &img, const QRect &area)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!area.contains(x, y) && isDark(img.pixel(x, y))) ++n;
    return n;
}

}  // namespace

class TestReportOutput : public QObject {
    Q_OBJECT

private slots:
    void pdfHoldsRealText_data();
    void pdfHoldsRealText();
    void pdfPaperSize_data();
    void pdfPaperSize();
    void lookAlikeCharacters_data();
    void lookAlikeCharacters();
    void pageImagesNamedAndSized_data();
    void pageImagesNamedAndSized();
    void itemsLandWhereTheySay_data();
    void itemsLandWhereTheySay();
    void barcodes_data();
    void barcodes();
    void missingPrinterRefused_data();
    void missingPrinterRefused();
    void emptyDocumentRefused();
};

void TestReportOutput::pdfHoldsRealText_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("expected");
    // 用, 二 and 頁 share their glyphs with Kangxi radicals: they must come back as typed.
    QTest::newRow("page 1") << 1 << QStringList{"使用者清單", "帳號 admin 姓名 管理者", "1,234.50", "ORD-1"};
    QTest::newRow("page 2") << 2 << QStringList{"第二頁 門市資料", "管理者", "ORD-2"};
    QTest::newRow("page 3") << 3 << QStringList{"第三頁 合計", "1,234.50", "ORD-3"};
}

void TestReportOutput::pdfHoldsRealText()
{
    QFETCH(int, page);
    QFETCH(QStringList, expected);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Skips rather than fails on machines without poppler's pdftotext.
    if (pdftotext.isEmpty()) QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    // The "out" subdirectory does not exist yet in the fresh temporary directory, so writePdf must
    // create it to return an empty error.
    const QString path = dir.filePath(QStringLiteral("out/sample.pdf"));
    QCOMPARE(writePdf(threePages(), path), QString());

    // "-" sends the text to standard output.
    const Run all = run(pdftotext, {path, QStringLiteral("-")});
    QCOMPARE(all.exitCode, 0);
    // A rebuilt cross-reference table that poppler had to repair would show here.
    QCOMPARE(all.err, QString());
    // pdftotext ends every page with a form feed, so exactly three form feeds mean three pages.
    QCOMPARE(all.out.count(QLatin1Char('\f')), 3);

    // -f and -l limit extraction to one page; the other pages' "ORD-n" strings must then be
    // absent.
    const Run one = run(pdftotext, {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                    QString::number(page), path, QStringLiteral("-")});
    for (const QString &e : expected) QVERIFY2(one.out.contains(e), qPrintable(e + QStringLiteral(" not in: ") + one.out));
    for (int other = 1; other <= 3; ++other)
        if (other != page) QVERIFY(!one.out.contains(QStringLiteral("ORD-%1").arg(other)));
}

void TestReportOutput::pdfPaperSize_data()
{
    QTest::addColumn<QSizeF>("mm");
    QTest::addColumn<QString>("expected");
    // Whole points, as the PDF states them.
    QTest::newRow("A4 portrait") << QSizeF(210, 297) << "595 x 842 pts (A4)";
    QTest::newRow("A4 landscape") << QSizeF(297, 210) << "842 x 595 pts (A4)";
    // Sizes are mm / 25.4 × 72 rounded: 100 mm is 283.46 pt and 50 mm is 141.73 pt, giving 283 x
    // 142; A4's 210 × 297 mm gives 595 x 842.
    QTest::newRow("a label") << QSizeF(100, 50) << "283 x 142 pts";
}

void TestReportOutput::pdfPaperSize()
{
    QFETCH(QSizeF, mm);
    QFETCH(QString, expected);
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty()) QSKIP("pdfinfo is not installed");
    ReportDocument d;
    d.pageSizeMm = mm;
    // The second page stays empty and must still be written, hence "Pages: 2".
    d.pages.resize(2);
    d.pages[0].items.push_back(textItem({5, 5, 50, 10}, QStringLiteral("一")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("size.pdf"));
    QCOMPARE(writePdf(d, path), QString());
    const Run r = run(pdfinfo, {path});
    QCOMPARE(r.exitCode, 0);
    // simplified() collapses pdfinfo's padding. The trailing spaces in the expected strings stop
    // "Pages: 2" matching "Pages: 20".
    const QString info = r.out.simplified();
    QVERIFY2(info.contains(QStringLiteral("Pages: 2 ")), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("Page size: ") + expected + QLatin1Char(' ')), qPrintable(info));
}

void TestReportOutput::lookAlikeCharacters_data()
{
    QTest::addColumn<uint>("in");
    QTest::addColumn<uint>("out");
    // Each row maps a code point through preferredCharacter. Radicals with an ordinary ideograph
    // twin map to it; the other rows must come back unchanged or become the listed replacement.
    QTest::newRow("Kangxi 用 radical") << 0x2F64u << 0x7528u;
    QTest::newRow("Kangxi 二 radical") << 0x2F06u << 0x4E8Cu;
    QTest::newRow("radical supplement 母") << 0x2E9Fu << 0x6BCDu;
    QTest::newRow("radical supplement 民") << 0x2EA0u << 0x6C11u;
    QTest::newRow("tab is a space") << 0x09u << 0x20u;
    QTest::newRow("full-width tilde") << 0x301Cu << 0xFF5Eu;
    QTest::newRow("plain letter kept") << 0x41u << 0x41u;
    QTest::newRow("the missing glyph kept") << 0x00u << 0x00u;
    QTest::newRow("ideograph kept") << 0x7528u << 0x7528u;
    QTest::newRow("radical without twin kept") << 0x2E80u << 0x2E80u;
}

void TestReportOutput::lookAlikeCharacters()
{
    QFETCH(uint, in);
    QFETCH(uint, out);
    QCOMPARE(uint(preferredCharacter(in)), out);
}

void TestReportOutput::pageImagesNamedAndSized_data()
{
    QTest::addColumn<QSizeF>("mm");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("dpi");
    QTest::newRow("png 72 dpi") << QSizeF(210, 297) << "png" << 72;
    QTest::newRow("jpg 300 dpi, the letterhead") << QSizeF(210, 297) << "jpg" << 300;
    QTest::newRow("landscape png 100 dpi") << QSizeF(297, 210) << "png" << 100;
}

void TestReportOutput::pageImagesNamedAndSized()
{
    QFETCH(QSizeF, mm);
    QFETCH(QString, format);
    QFETCH(int, dpi);
    ReportDocument d = threePages();
    d.pageSizeMm = mm;
    QTemporaryDir dir;
    QStringList written;
    // Files are named base.n.format with n counted from 1, and written lists their full paths in
    // page order.
    QCOMPARE(writePageImages(d, dir.path(), QStringLiteral("x"), format, dpi, 100, &written), QString());
    QStringList expected;
    for (int n = 1; n <= 3; ++n) expected << dir.filePath(QStringLiteral("x.%1.%2").arg(n).arg(format));
    QCOMPARE(written, expected);
    for (const QString &path : expected) {
        const QImage img(path);
        QVERIFY2(!img.isNull(), qPrintable(path));
        // Pixel size is mm × dpi / 25.4 within one pixel: 210 mm at 72 dpi is 595.3 px, and 297 mm
        // at 300 dpi is 3507.9 px.
        QVERIFY(qAbs(img.width() - mm.width() * dpi / 25.4) <= 1);
        QVERIFY(qAbs(img.height() - mm.height() * dpi / 25.4) <= 1);
        QCOMPARE(qGray(img.pixel(img.width() - 2, img.height() - 2)) > 245, true);  // white paper
        // The grey box at 20..80 x 45..65 mm.
        const QRgb box = img.pixel(qRound(50 * dpi / 25.4), qRound(55 * dpi / 25.4));
        QVERIFY2(qAbs(qGray(box) - 230) <= 6, qPrintable(QString::number(qGray(box))));
    }
}

void TestReportOutput::itemsLandWhereTheySay_data()
{
    // Points in millimetres; the page is 100 x 100 mm painted at 4 dots a millimetre.
    QTest::addColumn<PageItem>("item");
    QTest::addColumn<QPoint>("inkMm");   // a point that must be inked
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<QPoint>("blankMm"); // a point inside the rect that must stay white
    const QImage wide = solid(40, 10, Qt::red);
    // The box covers 10..30 × 10..20 mm, so (20, 15) is inside it and (9, 15) sits just to its
    // left.
    QTest::newRow("box fill") << boxItem({10, 10, 20, 10}, Qt::blue) << QPoint(20, 15) << QColor(Qt::blue) << QPoint(9, 15);
    // A 4:1 picture in a square 40 mm rect keeps a 10 mm tall band. The expected ink at 70 mm and
    // blank at 55 mm fit that band centred in the rect.
    QTest::newRow("picture keeps aspect: bands above and below")
        << imageItem({50, 50, 40, 40}, wide, true) << QPoint(70, 70) << QColor(Qt::red) << QPoint(70, 55);
    // Stretched, the picture covers 50..90 mm, so (70, 55) is red and 92 mm lies just below the
    // bottom edge.
    QTest::newRow("picture stretched: fills the rect")
        << imageItem({50, 50, 40, 40}, wide, false) << QPoint(70, 55) << QColor(Qt::red) << QPoint(70, 92);
    // A 1 mm line along y = 60 mm from x 10 to 40; 63 mm below it must stay white.
    QTest::newRow("line across") << lineItem({10, 60, 30, 0}, 1) << QPoint(25, 60) << QColor(Qt::black) << QPoint(25, 63);
    // An empty text with a 1 mm frame: ink on the left edge at x 10, while the centre at x 30
    // stays white.
    PageItem framed = textItem({10, 30, 40, 10}, QString());
    framed.frame = true;
    framed.penWidthMm = 1;
    QTest::newRow("text frame") << framed << QPoint(10, 35) << QColor(Qt::black) << QPoint(30, 35);
}

void TestReportOutput::itemsLandWhereTheySay()
{
    QFETCH(PageItem, item);
    QFETCH(QPoint, inkMm);
    QFETCH(QColor, ink);
    QFETCH(QPoint, blankMm);
    ReportDocument d;
    d.pageSizeMm = {100, 100};
    d.pages.push_back({{item}});
    // 4 pixels per millimetre maps the 100 mm page onto the 400 px image, and the millimetre
    // points are scaled by k before sampling.
    const double k = 4;
    QImage img(400, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        paintPage(p, d, 0, k);
        paintPage(p, d, 1, k);  // no such page: nothing
    }
    const QColor got = img.pixelColor(inkMm * k);
    // A summed channel difference under 30 tolerates antialiasing at the sampled pixel.
    QVERIFY2(qAbs(got.red() - ink.red()) + qAbs(got.green() - ink.green()) + qAbs(got.blue() - ink.blue()) < 30,
             qPrintable(got.name()));
    QCOMPARE(img.pixelColor(blankMm * k), QColor(Qt::white));
}

void TestReportOutput::barcodes_data()
{
    QTest::addColumn<BarcodeType>("type");
    QTest::addColumn<QString>("data");
    // Each non-empty value is text the error message must contain.
    QTest::addColumn<QString>("error");  // words the error text holds; empty: it draws
    QTest::newRow("Code 128") << BarcodeType::Code128 << "ORD-0001" << "";
    // Twelve digits are accepted and the check digit is computed; thirteen digits must carry the
    // right one.
    QTest::newRow("EAN-13, check digit added") << BarcodeType::Ean13 << "590123412345" << "";
    QTest::newRow("EAN-13, check digit right") << BarcodeType::Ean13 << "5901234123457" << "";
    QTest::newRow("EAN-13, check digit wrong") << BarcodeType::Ean13 << "5901234123458" << "應為 7";
    QTest::newRow("EAN-13, a letter") << BarcodeType::Ean13 << "59012341234A" << "只能是數字";
    QTest::newRow("EAN-13, too short") << BarcodeType::Ean13 << "12345" << "12 或 13 位";
    QTest::newRow("QR with Chinese") << BarcodeType::Qr << "訂單 A001 金額 1200" << "";
    QTest::newRow("Code 128 cannot hold Chinese") << BarcodeType::Code128 << "中文" << "條碼無法編碼";
    QTest::newRow("nothing to encode") << BarcodeType::Qr << "" << "空白";
}

void TestReportOutput::barcodes()
{
    QFETCH(BarcodeType, type);
    QFETCH(QString, data);
    QFETCH(QString, error);
    // A white 600 × 300 canvas with the barcode rect at (50, 40), 500 × 200, leaving a white
    // margin to detect spill.
    QImage img(600, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    const QRect rect(50, 40, 500, 200);
    QString got;
    {
        QPainter p(&img);
        got = paintBarcode(p, rect, type, data, true);
    }
    // checkBarcode must report exactly what painting reports, so the data can be validated without
    // painting.
    QCOMPARE(checkBarcode(type, data), got);
    if (!error.isEmpty()) {
        QVERIFY2(got.contains(error), qPrintable(got));
        // On any error no pixel anywhere is dark.
        QCOMPARE(darkBounds(img, img.rect()), QRect());  // nothing drawn
        return;
    }
    QCOMPARE(got, QString());
    QCOMPARE(darkOutside(img, rect), 0);
    const QRect ink = darkBounds(img, rect);
    if (type == BarcodeType::Qr) {
        // Square, as tall as the rect, in its middle.
        QVERIFY2(ink.height() >= rect.height() - 4, qPrintable(QString::number(ink.height())));
        QVERIFY(qAbs(ink.width() - ink.height()) <= 2);
        QVERIFY(qAbs(ink.center().x() - rect.center().x()) <= 2);
    } else {
        // Linear codes use the whole rect, the readable digits included.
        QVERIFY2(ink.width() >= rect.width() * 0.9, qPrintable(QString::number(ink.width())));
        QVERIFY2(ink.height() >= rect.height() * 0.9, qPrintable(QString::number(ink.height())));
    }
}

void TestReportOutput::missingPrinterRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("latin name") << "no-such-printer-xyz";
    QTest::newRow("Chinese name") << "三樓不存在的印表機";
}

void TestReportOutput::missingPrinterRefused()
{
    QFETCH(QString, name);
    // Guards the premise: the name must really be absent on this machine before its refusal is
    // checked.
    QVERIFY(!availablePrinters().contains(name));
    // The error is a fixed prefix followed by the requested name as given.
    QCOMPARE(printDocument(threePages(), name), QStringLiteral("找不到印表機 ") + name);
}

void TestReportOutput::emptyDocumentRefused()
{
    QTemporaryDir dir;
    const ReportDocument empty;
    const QString pdf = dir.filePath(QStringLiteral("empty.pdf"));
    // An empty document returns an error and leaves no PDF file behind.
    QVERIFY(!writePdf(empty, pdf).isEmpty());
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(!writePageImages(empty, dir.path(), QStringLiteral("e"), QStringLiteral("png"), 72, 100, nullptr).isEmpty());
    // The unsupported "gif" format is refused before any page is written, so the directory must
    // end up empty.
    QVERIFY(!writePageImages(threePages(), dir.path(), QStringLiteral("e"), QStringLiteral("gif"), 72, 100, nullptr).isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

ORBEL_TEST_MAIN(TestReportOutput)
#include "test_report_output.moc"
