/*
 * Checks and draws report barcodes: Zint encodes the data into a vector description, and the code
 * replays its rectangles, hexagons, circles and strings onto a QPainter. Both public functions
 * reject empty data and apply the hand-written EAN-13 rules before they call encode. encode owns
 * the zint_symbol through a unique_ptr, so each early return frees it. paintBarcode first encodes
 * at a probe height to learn how the bar height relates to the total height; for linear codes it
 * then encodes again at the height that fills the rect. drawVector maps Zint coordinates onto the
 * painter with one origin and one uniform scale.
 */
#include "barcode.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <memory>
#include <zint.h>

namespace orbel::report {

namespace {

// Lets Symbol free a Zint symbol with ZBarcode_Delete when it goes out of scope, which covers the
// error returns in encode.
struct SymbolDeleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// Zint's first height, in X dimensions; the real one is computed from the rect.
const float kProbeHeight = 50;
// Bars never shorter than this many X dimensions, however flat the rect.
const float kMinHeight = 5;

bool allDigits(const QString &s)
{
    // An empty string counts as not all digits here; both public entry points reject empty data
    // before this is reached.
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int ean13CheckDigit(const QString &twelve)
{
    int sum = 0;
    // Precondition: at least twelve characters, all of them digits. Weights alternate 1, 3 from
    // the left. For "400638133393" the weighted sum is 89, so the digit is 10 - 9 = 1. The outer %
    // 10 turns a sum ending in 0 into check digit 0 instead of 10.
    for (int i = 0; i < 12; ++i) sum += (twelve.at(i).unicode() - u'0') * (i % 2 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

// Used only to name the symbology in error messages.
QString typeName(BarcodeType t)
{
    switch (t) {
    case BarcodeType::Code128: return QStringLiteral("Code 128");
    case BarcodeType::Ean13: return QStringLiteral("EAN-13");
    case BarcodeType::Qr: return QStringLiteral("QR");
    }
    return {};
}

// Our own words for EAN-13, which shop people type by hand; Zint's for the rest.
QString eanError(const QString &data)
{
    if (!allDigits(data)) return QStringLiteral("條碼資料錯誤 (EAN-13 只能是數字): %1").arg(data);
    if (data.size() != 12 && data.size() != 13)
        return QStringLiteral("條碼資料錯誤 (EAN-13 需要 12 或 13 位數字): %1").arg(data);
    // Twelve digits pass unchanged, and Zint appends the check digit itself. A thirteenth digit
    // must equal the computed one: "4006381333932" is refused because the computed digit is 1.
    if (data.size() == 13) {
        const int want = ean13CheckDigit(data.left(12));
        if (data.at(12).unicode() - u'0' != want)
            return QStringLiteral("條碼檢查碼錯誤 (EAN-13 應為 %1): %2").arg(want).arg(data);
    }
    return {};
}

// Returns a null Symbol with *error set on any failure, so error must not be null. On success
// s->vector holds the drawn shapes at the requested bar height, which is measured in X dimensions.
Symbol encode(BarcodeType type, const QString &data, float height, bool humanText, QString *error)
{
    Symbol s(ZBarcode_Create());
    if (!s) {
        *error = QStringLiteral("條碼無法編碼: 記憶體不足");
        return {};
    }
    switch (type) {
    case BarcodeType::Code128: s->symbology = BARCODE_CODE128; break;
    case BarcodeType::Ean13: s->symbology = BARCODE_EANX; break;
    case BarcodeType::Qr: s->symbology = BARCODE_QRCODE; break;
    }
    // UNICODE_MODE makes Zint read the input as UTF-8, which matches the toUtf8 bytes passed
    // below.
    s->input_mode = UNICODE_MODE;
    s->height = height;
    s->show_hrt = humanText ? 1 : 0;
    const QByteArray bytes = data.toUtf8();
    // Chinese in a QR code is read back as UTF-8 only when the code says so;
    // otherwise Zint would turn it into Shift JIS.
    if (type == BarcodeType::Qr && bytes.size() != data.size()) s->eci = 26;
    const int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                   static_cast<int>(bytes.size()));
    // Zint results below ZINT_ERROR are only warnings and still yield a symbol.
    if (rc >= ZINT_ERROR) {
        *error = QStringLiteral("條碼無法編碼 (%1): %2").arg(typeName(type), QString::fromUtf8(s->errtxt));
        return {};
    }
    if (ZBarcode_Buffer_Vector(s.get(), 0) >= ZINT_ERROR || !s->vector) {
        *error = QStringLiteral("條碼無法繪製 (%1): %2").arg(typeName(type), QString::fromUtf8(s->errtxt));
        return {};
    }
    return s;
}

// Any code outside 1..8 falls back to the caller's foreground colour.
QColor zintColour(int code, const QColor &foreground)
{
    // Zint's numbered colours: 1 cyan ... 8 white; -1 (or 0) the foreground.
    static const QColor table[] = {Qt::cyan, Qt::blue, Qt::magenta, Qt::red, Qt::yellow, Qt::green, Qt::black, Qt::white};
    return code >= 1 && code <= 8 ? table[code - 1] : foreground;
}

// Draws the text at a 100-pixel reference font, and the painter scale k brings it to Zint's size.
// With fsize 7 and scale 2 the target is 14 units, so k = 0.14. The alignment offset x is taken
// from the unscaled width w because p.scale applies after it. halign 0 centres, 2 right-aligns,
// and any other value leaves the text starting at the point.
void drawText(QPainter &p, const zint_vector_string &t, const QPointF &origin, double scale)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(t.text), t.length);
    // Fonts are sized through the painter's scale, which works in any units,
    // where a pixel size would be rounded to a whole unit.
    const double kRef = 100;
    QFont f(QStringList{QStringLiteral("OCR-B"), QStringLiteral("DejaVu Sans"), QStringLiteral("Arial")});
    f.setPixelSize(static_cast<int>(kRef));
    f.setStyleStrategy(QFont::PreferNoShaping);
    double k = t.fsize * scale / kRef;
    const QFontMetricsF fm(f);
    const double natural = fm.horizontalAdvance(text) * k;
    // Zint suggests a width; a wider font is shrunk into it.
    if (t.width > 0 && natural > t.width * scale) k *= t.width * scale / natural;
    const double w = fm.horizontalAdvance(text);
    double x = 0;
    if (t.halign == 0) x = -w / 2;
    else if (t.halign == 2) x = -w;
    p.save();
    p.translate(origin.x() + t.x * scale, origin.y() + t.y * scale);
    if (t.rotation) p.rotate(t.rotation);
    p.scale(k, k);
    p.setFont(f);
    p.drawText(QPointF(x, 0), text);
    p.restore();
}

QPolygonF hexagon(const zint_vector_hexagon &h, const QPointF &origin, double scale)
{
    // r is the circumradius in painter units. Painter y points down, so sin > 0 places a vertex
    // below the centre.
    const double r = h.diameter * scale / 2;
    const QPointF c(origin.x() + h.x * scale, origin.y() + h.y * scale);
    // Pointed top and bottom at 0 and 180 degrees, flat top at 90 and 270.
    const double start = (h.rotation == 90 || h.rotation == 270) ? 0 : 30;
    QPolygonF poly;
    for (int i = 0; i < 6; ++i) {
        const double a = (start + 60.0 * i) * M_PI / 180;
        poly << c + QPointF(r * std::cos(a), r * std::sin(a));
    }
    return poly;
}

void drawVector(QPainter &p, const zint_vector &v, const QPointF &origin, double scale, const QColor &colour)
{
    // save/restore keeps the caller's pen, brush and hints unchanged. The order is bars, hexagons,
    // circles, then text, so the text is drawn last.
    p.save();
    p.setPen(Qt::NoPen);
    // Axis-aligned bars are filled without antialiasing so their edges are not blended into the
    // neighbouring space.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const zint_vector_rect *r = v.rectangles; r; r = r->next)
        p.fillRect(QRectF(origin.x() + r->x * scale, origin.y() + r->y * scale, r->width * scale, r->height * scale),
                   zintColour(r->colour, colour));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(colour);
    for (const zint_vector_hexagon *h = v.hexagons; h; h = h->next) p.drawPolygon(hexagon(*h, origin, scale));
    for (const zint_vector_circle *c = v.circles; c; c = c->next) {
        // A nonzero circle colour is drawn white; zero uses the foreground. A positive width draws
        // a ring of that stroke instead of a filled disc.
        const QColor col = c->colour ? QColor(Qt::white) : colour;
        const QPointF centre(origin.x() + c->x * scale, origin.y() + c->y * scale);
        const double d = c->diameter * scale;
        if (c->width > 0) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(col, c->width * scale));
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(col);
        }
        p.drawEllipse(centre, d / 2, d / 2);
    }
    // drawText paints with the current pen, so the pen is set to the foreground before the strings
    // are drawn.
    p.setPen(colour);
    for (const zint_vector_string *s = v.strings; s; s = s->next) drawText(p, *s, origin, scale);
    p.restore();
}

}  // namespace

// EAN-13 is judged only by eanError, without calling Zint. Other types are encoded at the probe
// height and the symbol is thrown away, so what remains is Zint's error text or empty.
QString checkBarcode(BarcodeType type, const QString &data)
{
    if (data.isEmpty()) return QStringLiteral("條碼資料空白");
    if (type == BarcodeType::Ean13) return eanError(data);
    QString error;
    encode(type, data, kProbeHeight, false, &error);
    return error;
}

// Encoding happens before the rect is checked, so bad data is reported even for an empty rect. A
// valid code with a zero-size rect returns empty and draws nothing.
QString paintBarcode(QPainter &p, const QRectF &rect, BarcodeType type, const QString &data, bool humanText,
                     const QColor &colour)
{
    if (data.isEmpty()) return QStringLiteral("條碼資料空白");
    if (type == BarcodeType::Ean13) {
        if (QString e = eanError(data); !e.isEmpty()) return e;
    }
    QString error;
    Symbol s = encode(type, data, kProbeHeight, humanText, &error);
    if (!s) return error;
    if (rect.width() <= 0 || rect.height() <= 0) return {};
    const zint_vector *v = s->vector;

    double scale = 0;
    if (type == BarcodeType::Qr) {
        // QR takes the smaller of the two ratios, so it stays square and the unused axis is
        // centred below.
        scale = std::min(rect.width() / v->width, rect.height() / v->height);
    } else {
        // The bars grow with the height asked of Zint, the text does not: find
        // the height that fills the rect at the scale the width allows.
        float shortest = v->height;
        // The shortest rectangle is taken as the plain bar height. perX is the vector height
        // gained per X dimension asked of Zint, and fixed is everything else, such as the text
        // line. Example: probe 50, shortest 50, total 60, so perX = 1 and fixed = 10.
        for (const zint_vector_rect *r = v->rectangles; r; r = r->next) shortest = std::min(shortest, r->height);
        const double perX = shortest / kProbeHeight;
        const double fixed = v->height - shortest;
        scale = rect.width() / v->width;
        // Continuing the example with a 200 x 100 rect and vector width 100: scale = 2, and height
        // = (100 / 2 - 10) / 1 = 40. Re-encoding at 40 gives total 50, and 50 x 2 fills the 100.
        double height = (rect.height() / scale - fixed) / perX;
        if (height < kMinHeight) {
            height = kMinHeight;
            // A flat rect, say 200 x 20, would give height 0. The height is held at 5, and the
            // scale becomes 20 / (10 + 5), about 1.33, so the code comes out narrower than the
            // rect and is centred across it.
            scale = rect.height() / (fixed + perX * kMinHeight);
        }
        s = encode(type, data, static_cast<float>(height), humanText, &error);
        if (!s) return error;
        v = s->vector;
        // The second encode may not grow by exactly perX per X, so the scale is capped again to
        // keep the drawing inside the rect.
        scale = std::min(scale, rect.height() / v->height);
    }
    // The scaled symbol is centred on both axes, so any spare width or height is split evenly.
    const QPointF origin(rect.x() + (rect.width() - v->width * scale) / 2,
                         rect.y() + (rect.height() - v->height * scale) / 2);
    drawVector(p, *v, origin, scale, colour);
    return {};
}

}  // namespace orbel::report
