// Reads a template from XML with QXmlStreamReader, so every error can name
// its line; the checks across bands are in template.cpp.

#include "platform/report/template.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace orbel::report {

namespace {

// Far beyond any paper; keeps absurd values from reaching the layout's arithmetic.
constexpr double kMaxMm = 10000;

// One band type as readBand sees it: its XML name, its BandType, and up to four attributes it
// takes besides type, height and stretch. Empty braces value-initialise all four slots to nullptr,
// so those types take no extras.
struct BandKind {
    const char16_t *name;
    BandType type;
    std::array<const char *, 4> extra;  // attributes beyond type, height, stretch; nullptr pads
};

// readBand finds the type attribute here by exact, case-sensitive comparison, so "PageHeader" is
// unknown; each row's extra list decides which attributes that band type may carry.
const BandKind kBands[] = {
    {u"reportTitle", BandType::ReportTitle, {}},
    {u"pageHeader", BandType::PageHeader, {}},
    {u"columnHeader", BandType::ColumnHeader, {}},
    {u"groupHeader", BandType::GroupHeader, {"name", "condition", "startNewPage", "keepTogether"}},
    {u"masterData", BandType::MasterData, {"dataset", "startNewPage", "keepTogether", nullptr}},
    {u"detailData", BandType::DetailData, {"dataset", "key", "masterKey", nullptr}},
    {u"groupFooter", BandType::GroupFooter, {"group", nullptr, nullptr, nullptr}},
    {u"summary", BandType::Summary, {"startNewPage", nullptr, nullptr, nullptr}},
    {u"pageFooter", BandType::PageFooter, {}},
};

// Paper dimensions in millimetres, width before height.
struct PaperSize {
    const char16_t *name;
    double w, h;
};
// Every entry is portrait (w < h); readReport matches names ignoring case and swaps the sides for
// landscape.
const PaperSize kPapers[] = {{u"A3", 297, 420}, {u"A4", 210, 297}, {u"A5", 148, 210}, {u"Letter", 215.9, 279.4}};

// Walks the document top-down: run checks the root and calls readReport for the <report> tag, then
// readBand for each <band> child, and readBand calls readObject for each child of the band. Every
// step returns false once something fails, and the message is kept in error_ for run to hand back.
class Parser {
public:
    Parser(QXmlStreamReader &reader, const QString &fileName) : r_(reader), file_(fileName) {}
    std::optional<ReportTemplate> run(QString *error);

    // Only the first message is kept, so failures that follow from it cannot hide the real cause.
    // It always returns false, so callers write "return fail(...)" or "ok = fail(...)". Messages
    // read "file:line: what".
    bool fail(int line, const QString &what)
    {
        if (error_.isEmpty())
            error_ = QStringLiteral("%1:%2: %3").arg(file_).arg(line).arg(what);
        return false;
    }

private:
    bool readReport(ReportTemplate &t);
    bool readBand(ReportTemplate &t);
    bool readObject(BandDef &band);
    bool readContent(const QString &element, bool textAllowed, QString &content);
    bool xmlFailed();
    bool nextStart();

    QXmlStreamReader &r_;
    QString file_;
    QString error_;

public:
    // Set by nextStart and readContent before each token is read. Attrs copies it when
    // constructed, so an Attrs must be built while the reader still sits on the start tag.
    int startLine = 1;  // where the current start tag begins
};

// The attributes of one element, read with checks; every failure names the
// element's line.
class Attrs {
public:
    // Takes the current start element's attributes, name and start line. It must be built before
    // readContent moves the reader past the element, because the checks below run on this copy
    // afterwards.
    Attrs(Parser &p, const QXmlStreamReader &r)
        : p_(p), a_(r.attributes()), line_(p.startLine), element_(r.name().toString())
    {
    }
    int line() const { return line_; }

    // Every attribute must be in one of the two lists. The second list lets readObject pass the
    // shared box names plus each element's own names. The first unknown attribute fails, and an
    // element with no attributes passes.
    bool allow(std::initializer_list<const char *> names, std::initializer_list<const char *> more = {})
    {
        for (const QXmlStreamAttribute &a : a_) {
            auto same = [&](const char *n) { return a.name() == QLatin1String(n); };
            if (std::none_of(names.begin(), names.end(), same) && std::none_of(more.begin(), more.end(), same))
                return p_.fail(line_, QStringLiteral("unknown attribute %1 on <%2>").arg(a.name(), element_));
        }
        return true;
    }
    bool has(const char *name) const { return a_.hasAttribute(QLatin1String(name)); }
    QStringList names() const
    {
        QStringList out;
        for (const QXmlStreamAttribute &a : a_)
            out << a.name().toString();
        return out;
    }
    QString str(const char *name) const { return a_.value(QLatin1String(name)).toString(); }

    // A missing attribute passes unless required, and `out` keeps the caller's default. Otherwise
    // the trimmed text must be a finite number no larger than kMaxMm and not negative; with
    // positive, 0 fails too. Example: width="0" with positive gives "width must be above 0, not
    // 0". fontSize also goes through here, with the same limit.
    bool mm(const char *name, double &out, bool required = false, bool positive = false)
    {
        if (!has(name))
            return !required || p_.fail(line_, QStringLiteral("<%1> needs %2").arg(element_, name));
        bool ok = false;
        const double v = str(name).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return p_.fail(line_, QStringLiteral("bad number \"%1\" for %2").arg(str(name), name));
        if (v > kMaxMm)
            return p_.fail(line_, QStringLiteral("%1 must be at most %2, not %3").arg(name).arg(kMaxMm).arg(str(name)));
        if (v < 0 || (positive && v == 0))
            return p_.fail(line_, QStringLiteral("%1 must be %2, not %3")
                                      .arg(name, positive ? QStringLiteral("above 0") : QStringLiteral("0 or more"),
                                           str(name)));
        out = v;
        return true;
    }
    // A missing attribute leaves `out` unchanged. toInt rejects "2.5" and values too big for int.
    // Example: columns="0" with min 1 gives "columns must be 1 or more, not 0".
    bool integer(const char *name, int &out, int min)
    {
        if (!has(name))
            return true;
        bool ok = false;
        const int v = str(name).trimmed().toInt(&ok);
        if (!ok)
            return p_.fail(line_, QStringLiteral("bad number \"%1\" for %2").arg(str(name), name));
        if (v < min)
            return p_.fail(line_, QStringLiteral("%1 must be %2 or more, not %3").arg(name).arg(min).arg(v));
        out = v;
        return true;
    }
    // Ignoring case and surrounding spaces, true/yes/1 and false/no/0 are accepted; a missing
    // attribute leaves `out` unchanged.
    bool flag(const char *name, bool &out)
    {
        if (!has(name))
            return true;
        const QString v = str(name).trimmed().toLower();
        if (v == u"true" || v == u"yes" || v == u"1")
            out = true;
        else if (v == u"false" || v == u"no" || v == u"0")
            out = false;
        else
            return p_.fail(line_, QStringLiteral("bad value \"%1\" for %2 (true or false)").arg(str(name), name));
        return true;
    }
    // Accepts whatever QColor parses from the trimmed text, such as "#ff0000" or a colour name.
    bool colour(const char *name, QColor &out)
    {
        if (!has(name))
            return true;
        const QColor c(str(name).trimmed());
        if (!c.isValid())
            return p_.fail(line_, QStringLiteral("bad colour \"%1\" for %2").arg(str(name), name));
        out = c;
        return true;
    }
    // One of the words; `out` is its index.
    bool choice(const char *name, std::initializer_list<const char *> words, int &out)
    {
        // A missing attribute leaves `out` unchanged, so the caller's initial value is the
        // default. Matching ignores case and surrounding spaces: type="QR" gives index 2 in
        // readObject's list. On failure the message lists every word.
        if (!has(name))
            return true;
        const QString v = str(name).trimmed();
        int i = 0;
        for (const char *w : words) {
            if (v.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) {
                out = i;
                return true;
            }
            ++i;
        }
        QStringList all;
        for (const char *w : words)
            all << QLatin1String(w);
        return p_.fail(line_, QStringLiteral("bad value \"%1\" for %2 (%3)").arg(v, name, all.join(QStringLiteral(", "))));
    }
    // The text is parsed whether or not the attribute exists, because readObject passes the
    // element's inner text when the attribute is absent. The parser's reason is prefixed with the
    // attribute name.
    bool expression(const char *name, const QString &text, Expression &out)
    {
        QString why;
        auto e = Expression::parse(text, &why);
        if (!e)
            return p_.fail(line_, QStringLiteral("%1: %2").arg(name, why));
        out = std::move(*e);
        return true;
    }

private:
    Parser &p_;
    QXmlStreamAttributes a_;
    int line_;
    QString element_;
};

// Space-separated words, each setting either the horizontal or the vertical part; a later word on
// the same axis wins, and the defaults are left and vertical centre. Example: "right bottom" gives
// AlignRight|AlignBottom, "center left" gives AlignLeft|AlignVCenter, and empty text gives the
// defaults. Any other word returns false and leaves `out` unchanged.
bool parseAlign(const QString &text, Qt::Alignment &out)
{
    Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignVCenter;
    for (const QString &w : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString l = w.toLower();
        if (l == u"left") h = Qt::AlignLeft;
        else if (l == u"center") h = Qt::AlignHCenter;
        else if (l == u"right") h = Qt::AlignRight;
        else if (l == u"top") v = Qt::AlignTop;
        else if (l == u"middle") v = Qt::AlignVCenter;
        else if (l == u"bottom") v = Qt::AlignBottom;
        else return false;
    }
    out = h | v;
    return true;
}

// Like readNextStartElement(), but notes the line where the tag begins: the
// reader's own line is where the tag ends, lines later when attributes wrap.
bool Parser::nextStart()
{
    while (!r_.atEnd()) {
        // The line before readNext is where the previous token ended. When whitespace precedes a
        // tag, that is the line the tag opens on.
        startLine = int(r_.lineNumber());
        r_.readNext();
        if (r_.isStartElement())
            return true;
        // Text, comments and processing instructions between children are skipped. An end tag
        // stops the caller's loop at the parent's closing tag.
        if (r_.isEndElement())
            return false;
    }
    // Reached at the end of the input or on a reader error; callers tell these apart with
    // xmlFailed.
    return false;
}

bool Parser::xmlFailed()
{
    if (!r_.hasError())
        return false;
    // The reader's own line is used here, since the error need not be at a start tag.
    fail(int(r_.lineNumber()), QStringLiteral("bad XML: %1").arg(r_.errorString()));
    return true;
}

// Reads up to the element's end tag, collecting its character data with whitespace kept. Any child
// element fails. When text is not allowed, only whitespace may appear. Running out of input is
// left to xmlFailed, which reports the reader's error.
bool Parser::readContent(const QString &element, bool textAllowed, QString &content)
{
    while (!r_.atEnd()) {
        startLine = int(r_.lineNumber());
        r_.readNext();
        if (r_.isCharacters()) {
            if (!textAllowed && !r_.isWhitespace())
                return fail(int(r_.lineNumber()), QStringLiteral("<%1> takes no text").arg(element));
            content += r_.text();
        } else if (r_.isStartElement()) {
            return fail(startLine, QStringLiteral("unknown element <%1> inside <%2>").arg(r_.name(), element));
        } else if (r_.isEndElement()) {
            return true;
        }
    }
    return !xmlFailed();
}

// Called with the reader on an object's start tag. Builds one ObjectDef and appends it to the band
// only when every check passed. Attributes come from the Attrs copy, so they can be checked after
// readContent has consumed the element.
bool Parser::readObject(BandDef &band)
{
    ObjectDef o;
    const QString el = r_.name().toString();
    Attrs a(*this, r_);
    o.line = a.line();
    // Stays 0 unless the object's fontSize attribute is given.
    o.style.sizePt = 0;
    const auto box = {"x", "y", "width", "height"};
    double x = 0, y = 0, w = 0, h = 0;
    bool ok = true;
    QString content;
    if (el == u"text" || el == u"barcode") {
        const bool text = el == u"text";
        ok = text ? a.allow(box, {"text", "mask", "fontFamily", "fontSize", "bold", "italic", "underline", "color",
                                  "align", "wordWrap", "grow", "frame", "penWidth", "penColor", "fill", "toBandBottom"})
                  : a.allow(box, {"data", "type", "showText"});
        // Inner text is allowed, because text and barcode objects may hold their expression in the
        // body.
        ok = ok && readContent(el, true, content);
        const char *attr = text ? "text" : "data";
        // The value comes from the attribute or from the inner text, never both. Whitespace-only
        // inner text does not count as text.
        if (ok && a.has(attr) && !content.trimmed().isEmpty())
            ok = fail(a.line(), QStringLiteral("<%1> has both a %2 attribute and text inside").arg(el, attr));
        const QString source = a.has(attr) ? a.str(attr) : content.trimmed();
        ok = ok && a.expression(attr, source, o.text);
        if (text) {
            o.kind = ObjectDef::Kind::Text;
            o.mask = a.str("mask");
            o.style.family = a.str("fontFamily").trimmed();
            // The && chain stops at the first failing attribute, whose message is the one kept.
            ok = ok && a.mm("fontSize", o.style.sizePt, false, true) && a.flag("bold", o.style.bold)
                && a.flag("italic", o.style.italic) && a.flag("underline", o.style.underline)
                && a.colour("color", o.style.colour) && a.flag("wordWrap", o.style.wordWrap) && a.flag("grow", o.grow)
                && a.flag("frame", o.frame) && a.mm("penWidth", o.penWidthMm) && a.colour("penColor", o.penColour)
                && a.colour("fill", o.fill) && a.flag("toBandBottom", o.toBandBottom);
            if (ok && a.has("align") && !parseAlign(a.str("align"), o.style.align))
                ok = fail(a.line(), QStringLiteral("bad value \"%1\" for align (left, center, right, top, middle, bottom)")
                                        .arg(a.str("align")));
        } else {
            o.kind = ObjectDef::Kind::Barcode;
            int type = 0;
            // If type is absent, the index stays 0, which is Code128.
            ok = ok && a.choice("type", {"code128", "ean13", "qr"}, type) && a.flag("showText", o.showText);
            // choice only yields 0, 1 or 2, so the index is always within the three entries.
            o.barcodeType = std::array{BarcodeType::Code128, BarcodeType::Ean13, BarcodeType::Qr}[size_t(type)];
        }
    } else if (el == u"box") {
        o.kind = ObjectDef::Kind::Box;
        ok = a.allow(box, {"penWidth", "penColor", "fill", "toBandBottom"}) && a.mm("penWidth", o.penWidthMm)
            && a.colour("penColor", o.penColour) && a.colour("fill", o.fill) && a.flag("toBandBottom", o.toBandBottom)
            && readContent(el, false, content);
    } else if (el == u"picture") {
        o.kind = ObjectDef::Kind::Picture;
        // A picture takes its image from a file or from a dataset field, never both; it has no
        // inner text.
        ok = a.allow(box, {"file", "field", "keepAspect"}) && a.flag("keepAspect", o.keepAspect)
            && readContent(el, false, content);
        o.pictureFile = a.str("file").trimmed();
        const QString field = a.str("field").trimmed();
        // With no dot, indexOf gives -1, so left(-1) and mid(0) both return the whole string; the
        // dot <= 0 test below catches this. Example: "orders.photo" gives dataset "orders" and
        // field "photo". "photo", ".photo" and "a.b.c" (field "b.c" still has a dot) all fail.
        const qsizetype dot = field.indexOf(u'.');
        o.pictureDataset = field.left(dot);
        o.pictureField = field.mid(dot + 1);
        // The two emptiness tests are equal when both are given or when neither is.
        if (ok && o.pictureFile.isEmpty() == field.isEmpty())
            ok = fail(a.line(), QStringLiteral("<picture> needs either file or field"));
        if (ok && !field.isEmpty() && (dot <= 0 || o.pictureField.isEmpty() || o.pictureField.contains(u'.')))
            ok = fail(a.line(), QStringLiteral("bad field \"%1\" for <picture> (dataset.field)").arg(field));
    } else if (el == u"line") {
        o.kind = ObjectDef::Kind::Line;
        double x2 = 0, y2 = 0;
        // A line has two end points instead of a box. All four coordinates are required, and 0 is
        // allowed.
        ok = a.allow({"x1", "y1", "x2", "y2", "penWidth", "penColor", "toBandBottom"}) && a.mm("x1", x, true)
            && a.mm("y1", y, true) && a.mm("x2", x2, true) && a.mm("y2", y2, true) && a.mm("penWidth", o.penWidthMm)
            && a.colour("penColor", o.penColour) && a.flag("toBandBottom", o.toBandBottom)
            && readContent(el, false, content);
        // The rectangle is built from the two points as given, so x2 < x1 or y2 < y1 gives a
        // negative width or height.
        o.rectMm = QRectF(QPointF(x, y), QPointF(x2, y2));
        if (ok)
            band.objects.push_back(std::move(o));
        // Returns early, because the x/y/width/height reading below does not apply to lines.
        return ok;
    } else {
        // Fails on the element's own line before any of its content is read.
        return fail(a.line(), QStringLiteral("unknown element <%1> (text, line, box, picture, barcode)").arg(el));
    }
    // For text, barcode, box and picture, x and y default to 0, while width and height are
    // required and must be above 0.
    ok = ok && a.mm("x", x) && a.mm("y", y) && a.mm("width", w, true, true) && a.mm("height", h, true, true);
    o.rectMm = QRectF(x, y, w, h);
    if (ok)
        band.objects.push_back(std::move(o));
    return ok;
}

// Called with the reader on a <band> start tag. It checks the band's attributes, reads its
// objects, and appends the band to t only if all of them pass.
bool Parser::readBand(ReportTemplate &t)
{
    Attrs a(*this, r_);
    const QString type = a.str("type").trimmed();
    // The lookup runs first, but a missing type is reported before an unknown one, since an empty
    // type would otherwise read as unknown "".
    const auto kind = std::find_if(std::begin(kBands), std::end(kBands), [&](const BandKind &k) { return type == k.name; });
    if (!a.has("type"))
        return fail(a.line(), QStringLiteral("<band> needs type"));
    if (kind == std::end(kBands))
        return fail(a.line(), QStringLiteral("unknown band type \"%1\"").arg(type));
    BandDef b;
    b.type = kind->type;
    b.line = a.line();
    // The first check rejects attributes no band type takes; the loop below then narrows them to
    // those of this type.
    if (!a.allow({"type", "height", "stretch", "name", "condition", "group", "dataset", "key", "masterKey",
                  "startNewPage", "keepTogether"}))
        return false;
    // The page footer's place is reserved before its page is filled, so its height is fixed.
    static const std::array<const char *, 3> own{"type", "height", "stretch"};
    // A count of 2 leaves "stretch" out, so stretch on a pageFooter fails as not applying.
    const size_t owned = b.type == BandType::PageFooter ? 2 : 3;
    for (const QString &name : a.names()) {
        // The n check skips the nullptr padding in the extra lists.
        auto same = [&](const char *n) { return n && name == QLatin1String(n); };
        if (std::none_of(own.begin(), own.begin() + owned, same)
            && std::none_of(kind->extra.begin(), kind->extra.end(), same))
            return fail(b.line, QStringLiteral("%1 does not apply to a %2 band").arg(name, type));
    }
    // Height is required but may be 0.
    if (!a.mm("height", b.heightMm, true) || !a.flag("stretch", b.stretch) || !a.flag("startNewPage", b.startNewPage)
        || !a.flag("keepTogether", b.keepTogether))
        return false;
    b.dataset = a.str("dataset").trimmed();
    b.key = a.str("key").trimmed();
    // Without masterKey, the master side uses the same name: key="orderId" alone makes both
    // "orderId".
    b.masterKey = a.has("masterKey") ? a.str("masterKey").trimmed() : b.key;
    // A group header names its group with "name", a group footer refers to one with "group";
    // attributes that do not apply were rejected above, so other types get "".
    b.group = a.str(b.type == BandType::GroupHeader ? "name" : "group").trimmed();
    if ((b.type == BandType::MasterData || b.type == BandType::DetailData) && b.dataset.isEmpty())
        return fail(b.line, QStringLiteral("a %1 band needs dataset").arg(type));
    if (b.type == BandType::DetailData && b.key.isEmpty())
        return fail(b.line, QStringLiteral("a detailData band needs key (and masterKey when the names differ)"));
    if (b.type == BandType::GroupHeader) {
        // The condition must be non-blank; the untrimmed text is what gets parsed.
        if (a.str("condition").trimmed().isEmpty())
            return fail(b.line, QStringLiteral("a groupHeader band needs condition"));
        if (!a.expression("condition", a.str("condition"), b.condition))
            return false;
    }
    // Each child element must be an object. nextStart returns false at </band>.
    while (nextStart()) {
        if (!readObject(b))
            return false;
    }
    // Tells a normal </band> apart from input that broke off inside the band.
    if (xmlFailed())
        return false;
    t.bands.push_back(std::move(b));
    return true;
}

// Called with the reader on the <report> start tag; fills the page size, orientation, margins,
// font, and label grid of t.
bool Parser::readReport(ReportTemplate &t)
{
    Attrs a(*this, r_);
    if (!a.allow({"pageSize", "orientation", "width", "height", "margin", "marginLeft", "marginTop", "marginRight",
                  "marginBottom", "fontFamily", "fontSize", "columns", "rows", "columnGap", "rowGap", "labelWidth"}))
        return false;
    const QString paper = a.str("pageSize").trimmed();
    // Width and height make a custom page, allowed only with no pageSize or pageSize "custom". If
    // only one of them is given, the other is still required.
    if (a.has("width") || a.has("height")) {
        double w = 0, h = 0;
        if (!paper.isEmpty() && paper.compare(u"custom", Qt::CaseInsensitive) != 0)
            return fail(a.line(), QStringLiteral("width and height make a custom page; pageSize \"%1\" says otherwise").arg(paper));
        if (!a.mm("width", w, true, true) || !a.mm("height", h, true, true))
            return false;
        t.pageSizeMm = QSizeF(w, h);
    } else if (!paper.isEmpty()) {
        const auto p = std::find_if(std::begin(kPapers), std::end(kPapers),
                                    [&](const PaperSize &s) { return paper.compare(s.name, Qt::CaseInsensitive) == 0; });
        if (p == std::end(kPapers))
            return fail(a.line(), QStringLiteral("bad value \"%1\" for pageSize (A3, A4, A5, Letter, or width and height)").arg(paper));
        // Without width, height or pageSize, t keeps the page size it already had.
        t.pageSizeMm = QSizeF(p->w, p->h);
    }
    int orientation = 0;
    if (!a.choice("orientation", {"portrait", "landscape"}, orientation))
        return false;
    // Index 1 is landscape, which swaps the sides of named and custom pages alike: A4 becomes 297
    // × 210.
    if (orientation == 1)
        t.pageSizeMm.transpose();
    // margin sets all four sides (10 mm when absent); any marginLeft/Top/Right/Bottom given then
    // overrides its side.
    double margin = 10;
    if (!a.mm("margin", margin))
        return false;
    t.marginLeftMm = t.marginTopMm = t.marginRightMm = t.marginBottomMm = margin;
    if (!a.mm("marginLeft", t.marginLeftMm) || !a.mm("marginTop", t.marginTopMm) || !a.mm("marginRight", t.marginRightMm)
        || !a.mm("marginBottom", t.marginBottomMm) || !a.mm("fontSize", t.fontSizePt, false, true)
        || !a.integer("columns", t.columns, 1) || !a.integer("rows", t.rows, 0) || !a.mm("columnGap", t.columnGapMm)
        || !a.mm("rowGap", t.rowGapMm) || !a.mm("labelWidth", t.labelWidthMm))
        return false;
    // A blank fontFamily is ignored, so t keeps its font family.
    if (a.has("fontFamily") && !a.str("fontFamily").trimmed().isEmpty())
        t.fontFamily = a.str("fontFamily").trimmed();
    // Example: portrait A4 with 10 mm margins leaves 190 mm across.
    const double usableW = t.pageSizeMm.width() - t.marginLeftMm - t.marginRightMm;
    if (usableW <= 0 || t.pageSizeMm.height() - t.marginTopMm - t.marginBottomMm <= 0)
        return fail(a.line(), QStringLiteral("the margins leave no room on the page"));
    // Only checked when labelWidth is set. The 0.01 mm allows for rounding. Example: on that A4, 3
    // labels of 63.5 mm with 2.5 mm gaps need 195.5 mm and fail.
    if (t.labelWidthMm > 0 && t.columns * t.labelWidthMm + (t.columns - 1) * t.columnGapMm > usableW + 0.01)
        return fail(a.line(), QStringLiteral("%1 labels of %2 mm do not fit across the page").arg(t.columns).arg(t.labelWidthMm));
    return true;
}

// Fills in the file details, reads <report> and then each <band>, drains the rest of the input so
// that faults after </report> surface, and finally runs checkTemplate's cross-band checks. On
// success *error is left untouched.
std::optional<ReportTemplate> Parser::run(QString *error)
{
    ReportTemplate t;
    t.fileName = file_;
    const QFileInfo info(file_);
    t.folder = info.absolutePath();
    // completeBaseName drops only the last suffix: "invoice.v2.xml" gives "invoice.v2".
    t.name = info.completeBaseName();
    auto done = [&](bool ok) -> std::optional<ReportTemplate> {
        if (ok)
            return t;
        if (error)
            *error = error_;
        return std::nullopt;
    };
    // With no start element, a reader error is reported if there is one; otherwise the message
    // says there is no <report>.
    if (!nextStart())
        return done(!xmlFailed() && fail(int(r_.lineNumber()), QStringLiteral("no <report> element")));
    if (r_.name() != u"report")
        return done(fail(startLine, QStringLiteral("the outer element must be <report>, not <%1>").arg(r_.name())));
    if (!readReport(t))
        return done(false);
    // At report level, nextStart returns false at </report>, ending the band loop.
    while (nextStart()) {
        if (r_.name() != u"band")
            return done(fail(startLine, QStringLiteral("unknown element <%1> (bands are <band type=\"...\">)").arg(r_.name())));
        if (!readBand(t))
            return done(false);
    }
    // Reading past </report> makes the reader flag anything malformed that follows, such as a
    // second root element.
    while (!r_.atEnd() && !r_.hasError())
        r_.readNext();
    // checkTemplate writes straight into error_, which is still empty here because every earlier
    // failure returned already.
    return done(!xmlFailed() && checkTemplate(t, &error_));
}

}  // namespace

// Reads already-decoded text. fileName serves only for messages and the template's fileName,
// folder and name.
std::optional<ReportTemplate> parseTemplate(const QString &xml, const QString &fileName, QString *error)
{
    QXmlStreamReader reader(xml);
    return Parser(reader, fileName).run(error);
}

// A file that cannot be opened gives "path: cannot read the template: reason", with no line
// number.
std::optional<ReportTemplate> readTemplate(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: cannot read the template: %2").arg(path, f.errorString());
        return std::nullopt;
    }
    QXmlStreamReader reader(f.readAll());  // bytes, so the file's encoding declaration counts
    return Parser(reader, path).run(error);
}

}  // namespace orbel::report
