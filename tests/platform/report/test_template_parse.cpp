/*
 * Checks parseTemplate and readTemplate against template XML: page attributes and their defaults,
 * the bands and objects a template turns into, how group headers and footers pair up, and the
 * exact error each kind of bad input produces. Every error is prefixed with the template's path
 * and the line it concerns, as in /forms/t.xml:3: ..., and a failed parse yields no template. The
 * data-driven slots come in pairs, with each _data slot supplying the rows its namesake fetches.
 */
#include "platform/report/template.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel::report;

namespace {

// The path supplies the template's name (its base name, t) and its folder (/forms), and it begins
// every error message.
const QString kFile = QStringLiteral("/forms/t.xml");

std::optional<ReportTemplate> parse(const QString &xml, QString *error)
{
    return parseTemplate(xml, kFile, error);
}

} // namespace

class TestTemplateParse : public QObject {
    Q_OBJECT

private slots:
    void pageSetup_data();
    void pageSetup();
    void fullModel();
    void groupsPair_data();
    void groupsPair();
    void errors_data();
    void errors();
    void exampleTemplatesRead();
};

void TestTemplateParse::pageSetup_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QList<double>>("margins");  // left, top, right, bottom
    QTest::addColumn<QString>("font");
    QTest::addColumn<double>("fontSize");
    QTest::addColumn<QList<int>>("labels");      // columns, rows

    // With no attributes the page is A4 portrait, 210 by 297 mm, with 10 mm margins, one column
    // and zero rows, which isLabelSheet treats as an ordinary report.
    QTest::newRow("defaults") << QString() << QSizeF(210, 297) << QList<double>{10, 10, 10, 10}
                              << QStringLiteral("Noto Sans CJK TC") << 10.0 << QList<int>{1, 0};
    // Landscape swaps the sides, so A5's 148 by 210 becomes 210 by 148; the size name is accepted
    // in lower case.
    QTest::newRow("A5 landscape") << QStringLiteral(R"(pageSize="a5" orientation="landscape")") << QSizeF(210, 148)
                                  << QList<double>{10, 10, 10, 10} << QStringLiteral("Noto Sans CJK TC") << 10.0
                                  << QList<int>{1, 0};
    // Letter is 8.5 by 11 inches, or 215.9 by 279.4 mm. margin sets all four sides and marginTop
    // then replaces only the top.
    QTest::newRow("Letter, one margin overridden")
        << QStringLiteral(R"(pageSize="Letter" margin="5" marginTop="12.5" fontFamily="AR PL UMing TW" fontSize="9.5")")
        << QSizeF(215.9, 279.4) << QList<double>{5, 12.5, 5, 5} << QStringLiteral("AR PL UMing TW") << 9.5
        << QList<int>{1, 0};
    // width and height give the size directly instead of a named pageSize, and a zero margin is
    // accepted.
    QTest::newRow("invoice form, custom size") << QStringLiteral(R"(width="241" height="139.7" margin="0")")
                                               << QSizeF(241, 139.7) << QList<double>{0, 0, 0, 0}
                                               << QStringLiteral("Noto Sans CJK TC") << 10.0 << QList<int>{1, 0};
    // columnGap and rowGap are accepted here but not compared.
    QTest::newRow("label sheet") << QStringLiteral(R"(columns="3" rows="8" columnGap="2.5" rowGap="0" margin="4")")
                                 << QSizeF(210, 297) << QList<double>{4, 4, 4, 4} << QStringLiteral("Noto Sans CJK TC")
                                 << 10.0 << QList<int>{3, 8};
}

void TestTemplateParse::pageSetup()
{
    QFETCH(QString, attributes);
    QFETCH(QSizeF, page);
    QFETCH(QList<double>, margins);
    QFETCH(QString, font);
    QFETCH(double, fontSize);
    QFETCH(QList<int>, labels);

    QString error;
    // The attributes under test are spliced into the report element, and one masterData band gives
    // it a body.
    const auto t = parse(QStringLiteral("<report %1><band type=\"masterData\" dataset=\"d\" height=\"5\"/></report>")
                             .arg(attributes), &error);
    QVERIFY2(t, qPrintable(error));
    QCOMPARE(t->pageSizeMm, page);
    QCOMPARE((QList<double>{t->marginLeftMm, t->marginTopMm, t->marginRightMm, t->marginBottomMm}), margins);
    QCOMPARE(t->fontFamily, font);
    QCOMPARE(t->fontSizePt, fontSize);
    QCOMPARE((QList<int>{t->columns, t->rows}), labels);
    // A label sheet has more than one column or any row count, so 3 by 8 is one and the default 1
    // by 0 is not.
    QCOMPARE(t->isLabelSheet(), labels[0] > 1 || labels[1] > 0);
    QCOMPARE(t->name, QStringLiteral("t"));
}

void TestTemplateParse::fullModel()
{
    const QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report>
  <band type="pageFooter" height="8">
    <text x="0" y="1" width="190" height="6" align="center bottom">第 [Page] 頁 / 共 [TotalPages] 頁</text>
  </band>
  <band type="masterData" dataset="orders" height="7" stretch="true" keepTogether="yes">
    <text x="1" y="0.5" width="40" height="6" text="[orders.amount]" mask="#,##0.00" fontFamily="Noto Serif CJK TC"
          fontSize="12" bold="true" italic="1" underline="true" color="#336699" align="right top" wordWrap="true"
          grow="true" frame="true" penWidth="0.3" penColor="red" fill="#ffffcc" toBandBottom="true"/>
    <line x1="0" y1="7" x2="190" y2="7" penWidth="0.1" penColor="gray"/>
    <box x="50" y="0" width="20" height="7" fill="#eeeeee" penWidth="0"/>
    <picture x="80" y="0" width="10" height="7" file="logo.png" keepAspect="false"/>
    <picture x="95" y="0" width="10" height="7" field="orders.photo"/>
    <barcode x="110" y="0" width="30" height="7" type="qr" showText="false">[orders.no]</barcode>
  </band>
  <band type="detailData" dataset="lines" key="order_no" masterKey="no" height="5"/>
</report>
)");
    QString error;
    const auto t = parse(xml, &error);
    QVERIFY2(t, qPrintable(error));
    // Bands stay in file order, so the pageFooter, written first, is bands[0].
    QCOMPARE(t->bands.size(), size_t(3));
    QCOMPARE(t->folder, QStringLiteral("/forms"));

    const BandDef &footer = t->bands[0];
    QCOMPARE(footer.type, BandType::PageFooter);
    QCOMPARE(footer.line, 3);
    QCOMPARE(footer.objects[0].text.source(), QStringLiteral("第 [Page] 頁 / 共 [TotalPages] 頁"));
    // An align value may hold a horizontal and a vertical part separated by a space, and they
    // combine into one set of flags.
    QCOMPARE(footer.objects[0].style.align, Qt::AlignHCenter | Qt::AlignBottom);
    QCOMPARE(footer.objects[0].style.sizePt, 0.0);  // the report's size

    // band looks a band up by type, and the result is checked before it is dereferenced.
    const BandDef *master = t->band(BandType::MasterData);
    QVERIFY(master);
    QCOMPARE(master->dataset, QStringLiteral("orders"));
    QVERIFY(master->stretch);
    QVERIFY(master->keepTogether);
    // startNewPage is not set in this template, so it must default to false.
    QVERIFY(!master->startNewPage);
    // Objects keep their order within the band, which the indexes below rely on.
    QCOMPARE(master->objects.size(), size_t(6));

    const ObjectDef &text = master->objects[0];
    QCOMPARE(text.kind, ObjectDef::Kind::Text);
    QCOMPARE(text.line, 7);  // where the tag begins, though its attributes run on
    QCOMPARE(text.rectMm, QRectF(1, 0.5, 40, 6));
    // Text may come from a text attribute instead of the element content, as here.
    QCOMPARE(text.text.source(), QStringLiteral("[orders.amount]"));
    QCOMPARE(text.mask, QStringLiteral("#,##0.00"));
    QCOMPARE(text.style.family, QStringLiteral("Noto Serif CJK TC"));
    QCOMPARE(text.style.sizePt, 12.0);
    QVERIFY(text.style.bold && text.style.italic && text.style.underline && text.style.wordWrap);
    // Colours are read both as #rrggbb, like #336699, and by name, like red for penColour.
    QCOMPARE(text.style.colour, QColor(0x33, 0x66, 0x99));
    QCOMPARE(text.style.align, Qt::AlignRight | Qt::AlignTop);
    QVERIFY(text.grow && text.frame && text.toBandBottom);
    QCOMPARE(text.penWidthMm, 0.3);
    QCOMPARE(text.penColour, QColor(Qt::red));
    QCOMPARE(text.fill, QColor(0xff, 0xff, 0xcc));

    const ObjectDef &line = master->objects[1];
    QCOMPARE(line.kind, ObjectDef::Kind::Line);
    // A line keeps its end points as the corners of rectMm, (x1, y1) top left and (x2, y2) bottom
    // right; here that is a horizontal rule at 7 mm.
    QCOMPARE(line.rectMm.topLeft(), QPointF(0, 7));
    QCOMPARE(line.rectMm.bottomRight(), QPointF(190, 7));
    QCOMPARE(line.penWidthMm, 0.1);

    const ObjectDef &box = master->objects[2];
    QCOMPARE(box.kind, ObjectDef::Kind::Box);
    QCOMPARE(box.fill, QColor(0xee, 0xee, 0xee));
    // A pen width of 0 is kept as given.
    QCOMPARE(box.penWidthMm, 0.0);

    QCOMPARE(master->objects[3].kind, ObjectDef::Kind::Picture);
    QCOMPARE(master->objects[3].pictureFile, QStringLiteral("logo.png"));
    // The fourth object turns keepAspect off, and the fifth, without the attribute, must have it
    // on.
    QVERIFY(!master->objects[3].keepAspect);
    // field="orders.photo" is split at the dot into a dataset and a field.
    QCOMPARE(master->objects[4].pictureDataset, QStringLiteral("orders"));
    QCOMPARE(master->objects[4].pictureField, QStringLiteral("photo"));
    QVERIFY(master->objects[4].keepAspect);

    const ObjectDef &code = master->objects[5];
    QCOMPARE(code.kind, ObjectDef::Kind::Barcode);
    QCOMPARE(code.barcodeType, BarcodeType::Qr);
    QVERIFY(!code.showText);
    // A barcode's content is its element text, kept as an expression source just as text objects
    // keep theirs.
    QCOMPARE(code.text.source(), QStringLiteral("[orders.no]"));

    const BandDef *detail = t->band(BandType::DetailData);
    QVERIFY(detail);
    // key and masterKey are kept exactly as written.
    QCOMPARE(detail->key, QStringLiteral("order_no"));
    QCOMPARE(detail->masterKey, QStringLiteral("no"));
}

void TestTemplateParse::groupsPair_data()
{
    QTest::addColumn<QString>("bands");
    QTest::addColumn<QStringList>("headerNames");
    QTest::addColumn<QStringList>("footerGroups");

    // A group header without a name is called group1, and a footer without a group attribute joins
    // it even when the footer comes first in the file.
    QTest::newRow("one group, footer first in the file")
        << QStringLiteral(R"(<band type="groupFooter" height="5"/><band type="groupHeader" condition="[d.a]" height="5"/>)")
        << QStringList{"group1"} << QStringList{"group1"};
    // Named footers find their header by name through the group attribute.
    QTest::newRow("two named groups, footers in any order")
        << QStringLiteral(R"(<band type="groupHeader" name="store" condition="[d.store]" height="5"/>
                             <band type="groupHeader" name="day" condition="[d.day]" height="5"/>
                             <band type="groupFooter" group="store" height="5"/>
                             <band type="groupFooter" group="day" height="5"/>)")
        << QStringList{"store", "day"} << QStringList{"store", "day"};
    // A header may stand alone, with no footer.
    QTest::newRow("header without footer") << QStringLiteral(R"(<band type="groupHeader" condition="[d.a]" height="5"/>)")
                                           << QStringList{"group1"} << QStringList{};
}

void TestTemplateParse::groupsPair()
{
    QFETCH(QString, bands);
    QFETCH(QStringList, headerNames);
    QFETCH(QStringList, footerGroups);

    QString error;
    // The bands under test follow a masterData band.
    const auto t = parse(QStringLiteral("<report><band type=\"masterData\" dataset=\"d\" height=\"5\"/>%1</report>").arg(bands),
                         &error);
    QVERIFY2(t, qPrintable(error));
    QStringList headers, footers;
    // A header's name and a footer's group attribute both end up in BandDef::group, so matching
    // lists show the pairing.
    for (const BandDef *b : t->bandsOf(BandType::GroupHeader))
        headers << b->group;
    for (const BandDef *b : t->bandsOf(BandType::GroupFooter))
        footers << b->group;
    QCOMPARE(headers, headerNames);
    QCOMPARE(footers, footerGroups);
}

void TestTemplateParse::errors_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("message");  // the whole message, or its start when it ends in ':'

    const QString master = QStringLiteral("<band type=\"masterData\" dataset=\"d\" height=\"5\">\n");
    QTest::newRow("unclosed tag") << QStringLiteral("<report>\n%1<text x=\"0\" y=\"0\" width=\"5\" height=\"5\">\n</band>\n</report>\n").arg(master)
                                  << QStringLiteral("/forms/t.xml:4: bad XML:");
    QTest::newRow("unclosed at the end") << QStringLiteral("<report>\n<band type=\"summary\" height=\"5\">\n")
                                         << QStringLiteral("/forms/t.xml:3: bad XML: Premature end of document.");
    QTest::newRow("not XML") << QStringLiteral("report?") << QStringLiteral("/forms/t.xml:1: bad XML:");
    QTest::newRow("empty file") << QString() << QStringLiteral("/forms/t.xml:1: bad XML:");
    QTest::newRow("other root") << QStringLiteral("<form/>") << QStringLiteral("/forms/t.xml:1: the outer element must be <report>, not <form>");
    // The error lists the elements a band accepts, while the report itself takes only band
    // elements.
    QTest::newRow("unknown element in a band")
        << QStringLiteral("<report>\n%1<txt x=\"1\"/>\n</band></report>").arg(master)
        << QStringLiteral("/forms/t.xml:3: unknown element <txt> (text, line, box, picture, barcode)");
    QTest::newRow("unknown element in the report")
        << QStringLiteral("<report>\n<masterData/></report>")
        << QStringLiteral("/forms/t.xml:2: unknown element <masterData> (bands are <band type=\"...\">)");
    QTest::newRow("unknown band type") << QStringLiteral("<report>\n\n<band type=\"masterDta\" height=\"5\"/></report>")
                                       << QStringLiteral("/forms/t.xml:3: unknown band type \"masterDta\"");
    // 1,5 written with a comma is not read as a number.
    QTest::newRow("bad number") << QStringLiteral("<report>\n%1<box x=\"1,5\" y=\"0\" width=\"5\" height=\"5\"/></band></report>").arg(master)
                                << QStringLiteral("/forms/t.xml:3: bad number \"1,5\" for x");
    // Sizes are bounded by 0 below and 10000 above, and the message shows the value as written,
    // such as 1e300.
    QTest::newRow("negative size") << QStringLiteral("<report>\n<band type=\"summary\" height=\"-4\"/></report>")
                                   << QStringLiteral("/forms/t.xml:2: height must be 0 or more, not -4");
    QTest::newRow("absurd height") << QStringLiteral("<report>\n<band type=\"summary\" height=\"1e300\"/></report>")
                                   << QStringLiteral("/forms/t.xml:2: height must be at most 10000, not 1e300");
    // Width must be above 0 while height may be 0. x and y are left out here and cause no error.
    QTest::newRow("zero width") << QStringLiteral("<report>\n%1<text width=\"0\" height=\"5\"/></band></report>").arg(master)
                                << QStringLiteral("/forms/t.xml:3: width must be above 0, not 0");
    QTest::newRow("missing height") << QStringLiteral("<report><band type=\"summary\"/></report>")
                                    << QStringLiteral("/forms/t.xml:1: <band> needs height");
    QTest::newRow("unknown attribute") << QStringLiteral("<report>\n%1<text x=\"0\" widht=\"5\" height=\"5\"/></band></report>").arg(master)
                                       << QStringLiteral("/forms/t.xml:3: unknown attribute widht on <text>");
    // Attributes are checked against the band type: dataset is refused on a pageHeader and stretch
    // on a pageFooter.
    QTest::newRow("attribute of another band") << QStringLiteral("<report><band type=\"pageHeader\" height=\"5\" dataset=\"d\"/></report>")
                                               << QStringLiteral("/forms/t.xml:1: dataset does not apply to a pageHeader band");
    QTest::newRow("page footer cannot stretch") << QStringLiteral("<report><band type=\"pageFooter\" height=\"5\" stretch=\"true\"/></report>")
                                                << QStringLiteral("/forms/t.xml:1: stretch does not apply to a pageFooter band");
    // #12 has too few digits for a colour.
    QTest::newRow("bad colour") << QStringLiteral("<report>\n%1<box width=\"5\" height=\"5\" fill=\"#12\"/></band></report>").arg(master)
                                << QStringLiteral("/forms/t.xml:3: bad colour \"#12\" for fill");
    QTest::newRow("bad align") << QStringLiteral("<report>\n%1<text width=\"5\" height=\"5\" align=\"middle centre\"/></band></report>").arg(master)
                               << QStringLiteral("/forms/t.xml:3: bad value \"middle centre\" for align (left, center, right, top, middle, bottom)");
    QTest::newRow("bad flag") << QStringLiteral("<report>\n<band type=\"summary\" height=\"5\" stretch=\"sometimes\"/></report>")
                              << QStringLiteral("/forms/t.xml:2: bad value \"sometimes\" for stretch (true or false)");
    QTest::newRow("bad barcode type") << QStringLiteral("<report>\n%1<barcode width=\"5\" height=\"5\" type=\"upc\">1</barcode></band></report>").arg(master)
                                      << QStringLiteral("/forms/t.xml:3: bad value \"upc\" for type (code128, ean13, qr)");
    QTest::newRow("bad page size") << QStringLiteral("<report pageSize=\"B9\"/>")
                                   << QStringLiteral("/forms/t.xml:1: bad value \"B9\" for pageSize (A3, A4, A5, Letter, or width and height)");
    // 50 mm wide with 25 mm on each side leaves 0 mm, which counts as no room.
    QTest::newRow("margins fill the page") << QStringLiteral("<report width=\"50\" height=\"30\" margin=\"25\"/>")
                                           << QStringLiteral("/forms/t.xml:1: the margins leave no room on the page");
    // Expression errors name the object kind and quote the whole text.
    QTest::newRow("unclosed bracket") << QStringLiteral("<report>\n%1<text width=\"5\" height=\"5\">共 [COUNT() 筆</text></band></report>").arg(master)
                                      << QStringLiteral("/forms/t.xml:3: text: unclosed [ in \"共 [COUNT() 筆\"");
    QTest::newRow("unknown function") << QStringLiteral("<report>\n%1<text width=\"5\" height=\"5\">[TOTAL(d.a)]</text></band></report>").arg(master)
                                      << QStringLiteral("/forms/t.xml:3: text: unknown function TOTAL in [TOTAL(d.a)]");
    QTest::newRow("element inside text") << QStringLiteral("<report>\n%1<text width=\"5\" height=\"5\">a\n<b>x</b></text></band></report>").arg(master)
                                         << QStringLiteral("/forms/t.xml:4: unknown element <b> inside <text>");
    // Giving both file and field together is refused with this message.
    QTest::newRow("picture with both sources") << QStringLiteral("<report>\n%1<picture width=\"5\" height=\"5\" file=\"a.png\" field=\"d.p\"/></band></report>").arg(master)
                                               << QStringLiteral("/forms/t.xml:3: <picture> needs either file or field");
    QTest::newRow("second master band") << QStringLiteral("<report>\n%1</band>\n%1</band></report>").arg(master)
                                        << QStringLiteral("/forms/t.xml:4: a second masterData band");
    QTest::newRow("detail without master") << QStringLiteral("<report>\n<band type=\"detailData\" dataset=\"l\" key=\"k\" height=\"5\"/></report>")
                                           << QStringLiteral("/forms/t.xml:2: a detailData band needs a masterData band");
    QTest::newRow("footer of no group") << QStringLiteral("<report>\n%1</band>\n<band type=\"groupHeader\" name=\"a\" condition=\"[d.x]\" height=\"5\"/>\n"
                                                          "<band type=\"groupFooter\" group=\"b\" height=\"5\"/></report>").arg(master)
                                        << QStringLiteral("/forms/t.xml:5: no groupHeader named b");
    // columns="3" makes this a label sheet, which admits no group header.
    QTest::newRow("groups on a label sheet") << QStringLiteral("<report columns=\"3\">\n%1</band>\n<band type=\"groupHeader\" condition=\"[d.x]\" height=\"5\"/></report>").arg(master)
                                             << QStringLiteral("/forms/t.xml:4: label sheets take no groupHeader band");
}

void TestTemplateParse::errors()
{
    QFETCH(QString, xml);
    QFETCH(QString, message);

    QString error;
    const auto t = parse(xml, &error);
    QVERIFY(!t);
    // A message ending in ':' is a prefix, so the error must start with it and carry at least two
    // more characters: the space and the reader's text.
    if (message.endsWith(u':'))
        QVERIFY2(error.startsWith(message) && error.size() > message.size() + 1, qPrintable(error));
    else
        QCOMPARE(error, message);
}

void TestTemplateParse::exampleTemplatesRead()
{
    // ORBEL_SOURCE_DIR is pasted into the literal at compile time, so the example file is read
    // from the source tree.
    const QString path = QStringLiteral(ORBEL_SOURCE_DIR "/rep/userlist.xml");
    QVERIFY(!path.isEmpty());
    QString error;
    const auto t = readTemplate(path, &error);
    QVERIFY2(t, qPrintable(error));
    QCOMPARE(t->name, QStringLiteral("userlist"));
    QVERIFY(t->band(BandType::MasterData));
    QCOMPARE(t->bandsOf(BandType::GroupHeader).size(), size_t(1));

    const auto missing = readTemplate(QStringLiteral("/nonexistent/x.xml"), &error);
    QVERIFY(!missing);
    // A file that cannot be read gives an error that begins with its path and has no line number.
    QVERIFY2(error.startsWith(QStringLiteral("/nonexistent/x.xml: cannot read the template")), qPrintable(error));
}

ORBEL_TEST_MAIN(TestTemplateParse)
#include "test_template_parse.moc"
