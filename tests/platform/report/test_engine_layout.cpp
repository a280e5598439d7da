/*
 * Writes report templates as XML text, loads them with Report::fromText, attaches Datasets and a
 * variable lookup, and calls prepare. The checks then read the prepared pages rather than a
 * rendering: each band prints a text with its own prefix (PH, CH, M:, S:, H:, F:, FC:), and find
 * collects those texts with their page and rectangle in millimetres. Positions, page counts and
 * totals are checked against arithmetic on that layout. The areas covered are page bands with page
 * totals, group totals, master-detail linking, page-break rules, label sheets, growing text,
 * pictures and variable masks.
 */
#include "platform/report/engine.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel::report;

namespace {

// A4 with 10 mm margins, a 10 mm page header, a 5 mm column header and a
// 10 mm page footer: the body runs from y 25 to y 277, 252 mm.
constexpr double kBodyTop = 25;
// 297 mm page height less the 10 mm margin and the 10 mm page footer leaves 277; the body starts
// at 10 + 10 + 5 = 25.
constexpr double kFooterTop = 277;

struct Placed {
    int page;  // 1-based
    QRectF rect;
    QString text;
};

// Pages are walked in order and items in their stored order, so the result follows print order.
// Tests index into it by row number for that reason.
std::vector<Placed> find(const ReportDocument &doc, const QString &prefix)
{
    std::vector<Placed> out;
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        for (const PageItem &i : doc.pages[p].items) {
            if (i.kind == PageItem::Kind::Text && i.text.startsWith(prefix))
                out.push_back({int(p + 1), i.rectMm, i.text});
        }
    }
    return out;
}

// The first .arg fills %1 with the master height and the second fills %2 with the summary height.
// The group bands get their own %1, which places groupAttrs among the group header's attributes.
// Bands appear in the XML out of print order, so the engine must lay them out by band type, not by
// position in the file.
QString userListXml(const QString &groupAttrs, double masterHeight, double summaryHeight, bool groups)
{
    QString xml = QStringLiteral(R"(<report pageSize="A4" margin="10">
  <band type="pageHeader" height="10"><text x="0" y="0" width="90" height="10">PH [comp_title] 使用者清單</text>
    <text x="100" y="0" width="90" height="10">PC:[COUNT()]</text></band>
  <band type="columnHeader" height="5"><text x="0" y="0" width="190" height="5">CH 帳號 姓名</text></band>
  <band type="masterData" dataset="users" height="%1"><text x="0" y="0" width="90" height="5">M:[users.user_no]</text></band>
  <band type="summary" height="%2"><text x="0" y="0" width="90" height="5">S:[COUNT()]:[SUM(users.amount)]</text></band>
  <band type="pageFooter" height="10"><text x="0" y="2" width="90" height="6">第 [Page] 頁 / 共 [TotalPages] 頁</text>
    <text x="100" y="2" width="90" height="6">FC:[COUNT()]:[SUM(users.amount)]</text></band>
)").arg(masterHeight).arg(summaryHeight);
    if (groups) {
        xml += QStringLiteral(R"(
  <band type="groupHeader" condition="[users.user_store]" height="6" %1><text x="0" y="0" width="90" height="6">H:[users.user_store]</text></band>
  <band type="groupFooter" height="6"><text x="0" y="0" width="90" height="6">F:[users.user_store]:[COUNT()]:[SUM(users.amount)]</text></band>
)").arg(groupAttrs);
    }
    return xml + QStringLiteral("</report>");
}

// Rows U0001.. with amounts 1, 2, ...; `groupSize` rows a store.
Dataset usersData(int rows, int groupSize)
{
    Dataset d(QStringLiteral("users"), {"user_no", "user_name", "user_store", "amount"});
    for (int i = 0; i < rows; ++i) {
        d.addRow({QStringLiteral("U%1").arg(i + 1, 4, 10, QLatin1Char('0')), QStringLiteral("使用者%1").arg(i + 1),
                  QStringLiteral("S%1").arg(groupSize > 0 ? i / groupSize : 0), i + 1});
    }
    return d;
}

// Returns nullopt when the template does not parse, leaving fromText's message in error. Otherwise
// error is set to the report's error after prepare. Only comp_title is known as a variable. The
// default name "/forms/l.xml" is what makes the document name "l".
std::optional<ReportDocument> prepare(const QString &xml, std::vector<Dataset> datasets, QString *error,
                                      const QString &name = QStringLiteral("/forms/l.xml"))
{
    auto r = Report::fromText(xml, name, error);
    if (!r)
        return std::nullopt;
    for (Dataset &d : datasets)
        r->addDataset(std::move(d));
    r->setVariables([](const QString &n) -> std::optional<QVariant> {
        if (n == u"comp_title")
            return QStringLiteral("歐貝爾商行");
        return std::nullopt;
    });
    auto doc = r->prepare();
    *error = r->error();
    return doc;
}

} // namespace

class TestEngineLayout : public QObject {
    Q_OBJECT

private slots:
    void pageBands_data();
    void pageBands();
    void groupTotals_data();
    void groupTotals();
    void detailFollowsMaster_data();
    void detailFollowsMaster();
    void pageBreaks_data();
    void pageBreaks();
    void labels_data();
    void labels();
    void growingText_data();
    void growingText();
    void pictures_data();
    void pictures();
    void variableMasks_data();
    void variableMasks();
};

void TestEngineLayout::pageBands_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("groupSize");  // 0: no groups
    QTest::addColumn<double>("masterHeight");
    QTest::addColumn<int>("pages");

    // 42 bands of 6 mm fill a body of 252 mm.
    QTest::newRow("1000 rows in 10 groups") << 1000 << 100 << 6.0 << 25;  // 1000 rows, 20 group bands, 1 summary
    QTest::newRow("1000 rows, no groups") << 1000 << 0 << 6.0 << 24;      // 1001 bands
    QTest::newRow("1000 rows of 7 mm") << 1000 << 0 << 7.0 << 28;         // 36 a page
    QTest::newRow("exactly one page") << 41 << 0 << 6.0 << 1;             // 41 rows and the summary
    QTest::newRow("no rows") << 0 << 0 << 6.0 << 1;
}

void TestEngineLayout::pageBands()
{
    QFETCH(int, rows);
    QFETCH(int, groupSize);
    QFETCH(double, masterHeight);
    QFETCH(int, pages);

    QString error;
    const auto doc = prepare(userListXml(QString(), masterHeight, 6, groupSize > 0), {usersData(rows, groupSize)}, &error);
    QVERIFY2(doc, qPrintable(error));
    QCOMPARE(int(doc->pages.size()), pages);
    // The document name is the template's file name without its folder or extension.
    QCOMPARE(doc->name, QStringLiteral("l"));
    QCOMPARE(doc->pageSizeMm, QSizeF(210, 297));

    const auto headers = find(*doc, QStringLiteral("PH "));
    const auto columns = find(*doc, QStringLiteral("CH "));
    const auto footers = find(*doc, QStringLiteral("第 "));
    QCOMPARE(int(headers.size()), pages);
    QCOMPARE(int(columns.size()), pages);
    QCOMPARE(int(footers.size()), pages);
    for (int p = 0; p < pages; ++p) {
        QCOMPARE(headers[size_t(p)].page, p + 1);
        QCOMPARE(headers[size_t(p)].text, QStringLiteral("PH 歐貝爾商行 使用者清單"));
        QCOMPARE(headers[size_t(p)].rect.topLeft(), QPointF(10, 10));
        // The page header sits at the margin (10, 10) and the column header 10 mm below it. The
        // footer text's own y of 2 puts it at 279.
        QCOMPARE(columns[size_t(p)].rect.topLeft(), QPointF(10, 20));
        QCOMPARE(footers[size_t(p)].page, p + 1);
        QCOMPARE(footers[size_t(p)].text, QStringLiteral("第 %1 頁 / 共 %2 頁").arg(p + 1).arg(pages));
        QCOMPARE(footers[size_t(p)].rect.topLeft(), QPointF(10, kFooterTop + 2));
    }

    // Every row once, in order, inside the body.
    const auto masters = find(*doc, QStringLiteral("M:"));
    QCOMPARE(int(masters.size()), rows);
    for (int i = 0; i < rows; ++i) {
        QCOMPARE(masters[size_t(i)].text, QStringLiteral("M:U%1").arg(i + 1, 4, 10, QLatin1Char('0')));
        QVERIFY(masters[size_t(i)].rect.top() >= kBodyTop);
        // The 1e-9 allows for rounding when band heights are added up in doubles.
        QVERIFY(masters[size_t(i)].rect.top() + masterHeight <= kFooterTop + 1e-9);
    }
    if (rows > 0)
        QCOMPARE(masters.front().rect.top(), groupSize > 0 ? kBodyTop + 6 : kBodyTop);

    // Page totals count the rows printed on their page, in the header too.
    std::vector<int> count(size_t(pages), 0);
    std::vector<qint64> sum(size_t(pages), 0);
    for (const Placed &m : masters) {
        ++count[size_t(m.page - 1)];
        // mid(3) drops "M:U", so "M:U0042" gives 42, which is also that row's amount.
        sum[size_t(m.page - 1)] += m.text.mid(3).toInt();  // amount = row number
    }
    const auto pageCounts = find(*doc, QStringLiteral("PC:"));
    const auto footerTotals = find(*doc, QStringLiteral("FC:"));
    QCOMPARE(int(pageCounts.size()), pages);
    QCOMPARE(int(footerTotals.size()), pages);
    for (int p = 0; p < pages; ++p) {
        QCOMPARE(pageCounts[size_t(p)].text, QStringLiteral("PC:%1").arg(count[size_t(p)]));
        QCOMPARE(footerTotals[size_t(p)].text, QStringLiteral("FC:%1:%2").arg(count[size_t(p)]).arg(sum[size_t(p)]));
    }
    const auto summary = find(*doc, QStringLiteral("S:"));
    QCOMPARE(summary.size(), size_t(1));
    // The grand sum is 1 + 2 + ... + n = n(n + 1) / 2, computed in qint64. For 41 rows that is
    // 861.
    QCOMPARE(summary[0].text, QStringLiteral("S:%1:%2").arg(rows).arg(qint64(rows) * (rows + 1) / 2));
    QCOMPARE(summary[0].page, pages);
}

void TestEngineLayout::groupTotals_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("groupSize");

    QTest::newRow("1000 rows, groups of 100") << 1000 << 100;
    QTest::newRow("uneven last group") << 25 << 7;
    QTest::newRow("a group a row") << 3 << 1;
}

void TestEngineLayout::groupTotals()
{
    QFETCH(int, rows);
    QFETCH(int, groupSize);

    QString error;
    const auto doc = prepare(userListXml(QString(), 6, 6, true), {usersData(rows, groupSize)}, &error);
    QVERIFY2(doc, qPrintable(error));

    // Header, its rows, footer with that group's count and sum, group after group.
    QStringList expected;
    // Each pass starts a group at first, and std::min clips the last one. For 25 rows in groups of
    // 7, g = 3 covers rows 21 to 24 and expects "F:S3:4:94" (22 + 23 + 24 + 25).
    for (int first = 0, g = 0; first < rows; first += groupSize, ++g) {
        const int last = std::min(rows, first + groupSize);
        expected << QStringLiteral("H:S%1").arg(g);
        qint64 sum = 0;
        for (int i = first; i < last; ++i) {
            expected << QStringLiteral("M:U%1").arg(i + 1, 4, 10, QLatin1Char('0'));
            sum += i + 1;
        }
        expected << QStringLiteral("F:S%1:%2:%3").arg(g).arg(last - first).arg(sum);
    }
    QStringList sequence;
    for (const Page &p : doc->pages) {
        for (const PageItem &i : p.items) {
            // Page bands and the summary are left out, so the sequence is just group and row texts
            // in print order across every page.
            if (i.text.startsWith(u"H:") || i.text.startsWith(u"M:") || i.text.startsWith(u"F:"))
                sequence << i.text;
        }
    }
    QCOMPARE(sequence, expected);
}

void TestEngineLayout::detailFollowsMaster_data()
{
    QTest::addColumn<QVariantList>("orderKeys");
    QTest::addColumn<QVariantList>("lineKeys");

    QTest::newRow("text keys") << QVariantList{"1", "2", "3", "4"} << QVariantList{"1", "3", "1", "9"};
    // The integer order keys must still match the text line keys, so the key comparison cannot
    // depend on the value type. Line key "9" matches no order in either row.
    QTest::newRow("number against text") << QVariantList{1, 2, 3, 4} << QVariantList{"1", "3", "1", "9"};
}

void TestEngineLayout::detailFollowsMaster()
{
    QFETCH(QVariantList, orderKeys);
    QFETCH(QVariantList, lineKeys);

    // The summary and detail bands come before the master in the file. No pageSize or margin is
    // given, and items start at y 10 in 5 mm steps, one band each.
    const QString xml = QStringLiteral(R"(<report>
  <band type="summary" height="5"><text width="90" height="5">S:[COUNT()] [COUNT(lines)] [SUM(lines.qty)]</text></band>
  <band type="detailData" dataset="lines" key="order_no" masterKey="no" height="5">
    <text x="5" width="90" height="5">L[Line]:[lines.item] of [orders.no]</text></band>
  <band type="masterData" dataset="orders" height="5">
    <text width="90" height="5">O:[orders.no] n=[COUNT(lines)] q=[SUM(lines.qty)]</text></band>
</report>)");
    Dataset orders(QStringLiteral("orders"), {"no"});
    for (const QVariant &k : orderKeys)
        orders.addRow({k});
    Dataset lines(QStringLiteral("lines"), {"order_no", "item", "qty"});
    const QStringList items{"a", "b", "c", "z"};
    const QList<int> qty{2, 7, 3, 100};
    for (int i = 0; i < 4; ++i)
        lines.addRow({lineKeys[i], items[i], qty[i]});

    QString error;
    const auto doc = prepare(xml, {orders, lines}, &error);
    QVERIFY2(doc, qPrintable(error));
    QCOMPARE(doc->pages.size(), size_t(1));
    QStringList texts;
    std::vector<double> ys;
    for (const PageItem &i : doc->pages[0].items) {
        texts << i.text;
        ys.push_back(i.rectMm.top());
    }
    // Line z belongs to no order: it is neither printed nor counted.
    QCOMPARE(texts, (QStringList{"O:1 n=2 q=5", "L1:a of 1", "L2:c of 1", "O:2 n=0 q=0", "O:3 n=1 q=7", "L1:b of 3",
                                 "O:4 n=0 q=0", "S:4 3 12"}));
    for (size_t i = 0; i < ys.size(); ++i)
        QCOMPARE(ys[i], 10.0 + 5.0 * double(i));
}

void TestEngineLayout::pageBreaks_data()
{
    QTest::addColumn<QString>("groupAttrs");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("groupSize");  // 0: no groups
    QTest::addColumn<double>("summaryHeight");
    QTest::addColumn<QString>("watch");  // the text whose place is checked
    QTest::addColumn<int>("page");
    QTest::addColumn<double>("y");

    // 40 rows end at y 265, leaving 12 mm above the page footer.
    QTest::newRow("summary fits exactly") << QString() << 40 << 0 << 12.0 << "S:" << 1 << 265.0;
    QTest::newRow("summary 1 mm too tall") << QString() << 40 << 0 << 13.0 << "S:" << 2 << kBodyTop;
    // 252 / 6 = 42 rows fit on page 1, so row 43 opens page 2.
    QTest::newRow("row 43 starts page 2") << QString() << 50 << 0 << 6.0 << "M:U0043" << 2 << kBodyTop;
    // Groups of 10 rows take 72 mm: three fit on a page (216 mm), the fourth
    // starts at y 241 unless it is kept together.
    QTest::newRow("group runs on") << QString() << 40 << 10 << 6.0 << "H:S3" << 1 << 241.0;
    QTest::newRow("group kept together") << "keepTogether=\"true\"" << 40 << 10 << 6.0 << "H:S3" << 2 << kBodyTop;
    QTest::newRow("group on a new page") << "startNewPage=\"true\"" << 40 << 10 << 6.0 << "H:S3" << 4 << kBodyTop;
    QTest::newRow("first group: no empty page") << "startNewPage=\"true\"" << 40 << 10 << 6.0 << "H:S0" << 1 << kBodyTop;
    // 39 rows and their header and footer take 41 slots; the next header
    // would be alone at the foot of the page.
    QTest::newRow("header goes with its first row") << QString() << 80 << 39 << 6.0 << "H:S1" << 2 << kBodyTop;
}

void TestEngineLayout::pageBreaks()
{
    QFETCH(QString, groupAttrs);
    QFETCH(int, rows);
    QFETCH(int, groupSize);
    QFETCH(double, summaryHeight);
    QFETCH(QString, watch);
    QFETCH(int, page);
    QFETCH(double, y);

    QString error;
    const auto doc = prepare(userListXml(groupAttrs, 6, summaryHeight, groupSize > 0), {usersData(rows, groupSize)}, &error);
    QVERIFY2(doc, qPrintable(error));
    const auto found = find(*doc, watch);
    QCOMPARE(found.size(), size_t(1));
    QCOMPARE(found[0].page, page);
    QCOMPARE(found[0].rect.top(), y);
    // Whatever the case, no row may run into the page footer.
    for (const Placed &m : find(*doc, QStringLiteral("M:")))
        QVERIFY(m.rect.top() + 6 <= kFooterTop + 1e-9);
}

void TestEngineLayout::labels_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<double>("labelHeight");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("label");  // 0-based
    QTest::addColumn<int>("page");
    QTest::addColumn<QPointF>("at");

    // 3 x 8: labels (190 - 2 x 5) / 3 = 60 mm wide, 30 mm tall and 2 mm apart
    // in height; the text sits at (2, 3) in its label.
    const QString sheet = QStringLiteral(R"(columns="3" rows="8" columnGap="5" rowGap="2")");
    QTest::newRow("first") << sheet << 30.0 << 30 << 2 << 0 << 1 << QPointF(12, 13);
    QTest::newRow("third column") << sheet << 30.0 << 30 << 2 << 2 << 1 << QPointF(142, 13);
    QTest::newRow("second row") << sheet << 30.0 << 30 << 2 << 3 << 1 << QPointF(12, 45);
    QTest::newRow("last on the sheet") << sheet << 30.0 << 30 << 2 << 23 << 1 << QPointF(142, 237);
    QTest::newRow("next sheet") << sheet << 30.0 << 30 << 2 << 24 << 2 << QPointF(12, 13);
    QTest::newRow("last") << sheet << 30.0 << 30 << 2 << 29 << 2 << QPointF(142, 45);
    // As many rows as fit: 277 mm takes five of 50 mm.
    const QString fit = QStringLiteral(R"(columns="2" labelWidth="80" columnGap="10")");
    // 277 / 50 gives five rows of two labels, 10 to a sheet, at a 90 mm pitch across. Label 9 is
    // at column 1, row 4: (10 + 90 + 2, 10 + 200 + 3) = (102, 213).
    QTest::newRow("fixed width, rows as fit") << fit << 50.0 << 11 << 2 << 9 << 1 << QPointF(102, 213);
    QTest::newRow("fixed width, next sheet") << fit << 50.0 << 11 << 2 << 10 << 2 << QPointF(12, 13);
}

void TestEngineLayout::labels()
{
    QFETCH(QString, sheet);
    QFETCH(double, labelHeight);
    QFETCH(int, rows);
    QFETCH(int, pages);
    QFETCH(int, label);
    QFETCH(int, page);
    QFETCH(QPointF, at);

    const QString xml = QStringLiteral(R"(<report pageSize="A4" margin="10" %1>
  <band type="masterData" dataset="users" height="%2">
    <text x="2" y="3" width="50" height="6">M:[users.user_no]</text>
    <barcode x="2" y="12" width="50" height="12" type="code128">[users.user_no]</barcode>
  </band>
</report>)").arg(sheet).arg(labelHeight);
    QString error;
    const auto doc = prepare(xml, {usersData(rows, 0)}, &error);
    QVERIFY2(doc, qPrintable(error));
    QCOMPARE(int(doc->pages.size()), pages);
    const auto found = find(*doc, QStringLiteral("M:"));
    QCOMPARE(int(found.size()), rows);
    const Placed &p = found[size_t(label)];
    QCOMPARE(p.text, QStringLiteral("M:U%1").arg(label + 1, 4, 10, QLatin1Char('0')));
    QCOMPARE(p.page, page);
    QCOMPARE(p.rect.topLeft(), at);

    // The barcode travels with its label.
    int barcodes = 0;
    for (const PageItem &i : doc->pages[size_t(page - 1)].items) {
        // The barcode's data is the user number, the text without "M:". Its place is 12 - 3 = 9 mm
        // below the text.
        if (i.kind == PageItem::Kind::Barcode && i.barcodeData == p.text.mid(2)) {
            ++barcodes;
            QCOMPARE(i.rectMm.topLeft(), at + QPointF(0, 9));
            QCOMPARE(i.barcodeType, BarcodeType::Code128);
        }
    }
    QCOMPARE(barcodes, 1);
}

void TestEngineLayout::growingText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<bool>("taller");

    const QString longText = QStringLiteral("台北市信義區松仁路一百號十二樓之三，請於上午九點至下午六點之間送達，謝謝您的配合");
    QTest::newRow("short text") << QStringLiteral("王小明") << true << false;
    QTest::newRow("long Chinese text") << longText << true << true;
    QTest::newRow("three lines") << QStringLiteral("一\n二\n三") << true << true;
    QTest::newRow("band without stretch") << longText << false << false;
}

void TestEngineLayout::growingText()
{
    QFETCH(QString, text);
    QFETCH(bool, stretch);
    QFETCH(bool, taller);

    // Each row yields three items, two texts and a box, so two rows give six: items 0 to 2 belong
    // to row 1 and items 3 to 5 to row 2. Only the first text can outgrow the band; the 6 pt text
    // holds one short character.
    const QString xml = QStringLiteral(R"(<report margin="10">
  <band type="masterData" dataset="d" height="6" stretch="%1">
    <text x="0" y="0" width="30" height="6" wordWrap="true" grow="true">[d.a]</text>
    <text x="40" y="1" width="30" height="5" fontSize="6" wordWrap="true" grow="true">[d.b]</text>
    <box x="80" y="0" width="10" height="6" toBandBottom="true"/>
  </band>
</report>)").arg(stretch ? "true" : "false");
    Dataset d(QStringLiteral("d"), {"a", "b"});
    d.addRow({text, QStringLiteral("短")});
    d.addRow({QStringLiteral("next"), QStringLiteral("next")});
    QString error;
    const auto doc = prepare(xml, {d}, &error);
    QVERIFY2(doc, qPrintable(error));
    const auto &items = doc->pages[0].items;
    QCOMPARE(items.size(), size_t(6));
    const QRectF grown = items[0].rectMm;
    const QRectF next = items[3].rectMm;
    QCOMPARE(items[3].text, QStringLiteral("next"));
    QCOMPARE(grown.top(), 10.0);
    if (!taller) {
        QCOMPARE(grown.height(), 6.0);
        // Without growth, row 2 starts one 6 mm band below row 1, and the box keeps the band's
        // height.
        QCOMPARE(next.top(), 16.0);
        QCOMPARE(items[2].rectMm.height(), 6.0);
        return;
    }
    // At 10 pt a line is about 5 mm: several lines, and the band as tall as its tallest object.
    QVERIFY2(grown.height() > 12 && grown.height() < 60, qPrintable(QString::number(grown.height())));
    // The stretched band is exactly as tall as the grown text, so row 2 starts right at its
    // bottom.
    QCOMPARE(next.top(), 10.0 + grown.height());
    QCOMPARE(items[1].rectMm.height(), 5.0);                  // the short text keeps its height
    QCOMPARE(items[2].rectMm.height(), grown.height());      // the box reaches the band's bottom
}

void TestEngineLayout::pictures_data()
{
    QTest::addColumn<QString>("picture");  // attributes
    QTest::addColumn<QString>("error");    // with %1 for the folder
    QTest::addColumn<int>("images");

    // Row 2's file cell is empty, so the file-name field prints two pictures; every row has bytes,
    // so the bytes field prints three. The ":3" in each message is the picture element's line,
    // since the template has two line breaks before it. Relative names resolve in the template's
    // folder.
    QTest::newRow("file beside the template") << QStringLiteral("file=\"logo.png\"") << QString() << 3;
    QTest::newRow("missing file") << QStringLiteral("file=\"nologo.png\"")
                                  << QStringLiteral("cannot read picture %1/nologo.png in %1/p.xml:3") << 0;
    QTest::newRow("field with file names") << QStringLiteral("field=\"d.file\"") << QString() << 2;  // one row has none
    QTest::newRow("field with bytes") << QStringLiteral("field=\"d.bytes\"") << QString() << 3;
    QTest::newRow("field naming a missing file") << QStringLiteral("field=\"d.bad\"")
                                                 << QStringLiteral("cannot read picture %1/gone.png in %1/p.xml:3") << 0;
    QTest::newRow("unknown field") << QStringLiteral("field=\"d.photo\"") << QStringLiteral("unknown field d.photo in %1/p.xml:3") << 0;
}

void TestEngineLayout::pictures()
{
    QFETCH(QString, picture);
    QFETCH(QString, error);
    QFETCH(int, images);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QVERIFY(logo.save(dir.filePath(QStringLiteral("logo.png"))));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(logo.save(&buffer, "PNG"));

    const QString xml = QStringLiteral("<report>\n<band type=\"masterData\" dataset=\"d\" height=\"20\">\n"
                                       "<picture x=\"1\" y=\"2\" width=\"30\" height=\"15\" %1/></band></report>").arg(picture);
    Dataset d(QStringLiteral("d"), {"file", "bytes", "bad"});
    // logo.png is relative, while row 3 holds the absolute path, so both ways of naming a file are
    // tried. In the bad column, row 2 names a file that does not exist.
    d.addRow({"logo.png", bytes, "logo.png"});
    d.addRow({"", bytes, "gone.png"});
    d.addRow({dir.filePath(QStringLiteral("logo.png")), bytes, ""});
    QString message;
    // Naming the template inside the temporary folder is what lets relative picture names resolve
    // there.
    const auto doc = prepare(xml, {d}, &message, dir.filePath(QStringLiteral("p.xml")));
    QCOMPARE(message, error.isEmpty() ? error : error.arg(dir.path()));
    QCOMPARE(doc.has_value(), error.isEmpty());
    if (!doc)
        return;
    std::vector<const PageItem *> found;
    for (const PageItem &i : doc->pages[0].items) {
        if (i.kind == PageItem::Kind::Image)
            found.push_back(&i);
    }
    QCOMPARE(int(found.size()), images);
    // With no margin attribute, the picture's (1, 2) lands at (11, 12). The image keeps its own 40
    // x 20 pixels rather than being scaled to the 30 x 15 mm box, and keepAspect is set.
    QCOMPARE(found[0]->rectMm, QRectF(11, 12, 30, 15));
    QCOMPARE(found[0]->image.size(), QSize(40, 20));
    QVERIFY(found[0]->keepAspect);
    if (!picture.contains(u"bytes")) {
        // One picture in memory, however many times it is printed.
        for (const PageItem *i : found)
            QCOMPARE(i->image.cacheKey(), found[0]->image.cacheKey());
    }
}

void TestEngineLayout::variableMasks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("shown");  // empty: prepare() fails with `error`
    QTest::addColumn<QString>("error");
    // The literal mask "0.0" prints 1234.5 unchanged. The variable's mask "#,##0.00" adds a
    // grouping comma and two decimals. The ":2" in the errors is the text element's line.
    QTest::newRow("as written") << "0.0" << "1234.5" << "";
    QTest::newRow("a variable's mask") << "[amount_mask]" << "1,234.50" << "";
    QTest::newRow("unknown variable") << "[nosuch]" << "" << "unknown variable nosuch in m.xml:2";
    QTest::newRow("a field") << "[d.n]" << "" << "a mask takes variables only: [d.n] in m.xml:2";
}

void TestEngineLayout::variableMasks()
{
    QFETCH(QString, mask);
    QFETCH(QString, shown);
    QFETCH(QString, error);
    const QString xml = QStringLiteral("<report><band type=\"masterData\" dataset=\"d\" height=\"6\">\n"
                                       "<text x=\"0\" y=\"0\" width=\"50\" height=\"6\" mask=\"%1\">[d.n]</text>"
                                       "</band></report>").arg(mask);
    auto r = Report::fromText(xml, QStringLiteral("m.xml"));
    QVERIFY(r);
    Dataset d(QStringLiteral("d"), {"n"});
    d.addRow({1234.5});
    r->addDataset(d);
    r->setVariables([](const QString &n) -> std::optional<QVariant> {
        if (n == u"amount_mask")
            return QStringLiteral("#,##0.00");
        return std::nullopt;
    });
    const auto doc = r->prepare();
    // Failures are read from r->error() after prepare; an empty error is paired with a document,
    // and a non-empty one with none.
    QCOMPARE(r->error(), error);
    QCOMPARE(doc.has_value(), error.isEmpty());
    if (doc)
        QCOMPARE(doc->pages[0].items[0].text, shown);
}

ORBEL_TEST_MAIN(TestEngineLayout)
#include "test_engine_layout.moc"
