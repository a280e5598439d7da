/*
 * Builds sales slips through the document service in a company with a small bill of materials,
 * then checks what loadSlipPrintData hands a print template: the slip header, its lines, the
 * company row, the current line's components and named variables such as the title, the buyer, the
 * total in capital numerals, the number masks, pre-tax fields and the ROC date. Each database slot
 * calls prepare first, because the company row and the item_bom rows come from it; saveSale then
 * gives the number that loadSlipPrintData reads back. slipTemplateFor and chineseCapitalAmount are
 * checked on their own, with no database.
 */
#include "shell/company_setup.h"
#include "support/document_fixture.h"
#include "support/test_db.h"
#include "support/test_main.h"
#include "documents/document_service.h"
#include "documents/slip_print_data.h"

#include <QTest>

using namespace orbel;

namespace {
// The company every slip is saved under; the item_bom rows of company B exist only to show that
// they are left out.
const QString A = QStringLiteral("A");
// Passed both to documentConfig when saving and to loadSlipPrintData when reading, so the two
// sides agree on the document type.
const QString kSale = QStringLiteral("銷貨");

DocumentContext context() { return test::documentTestContext(QStringLiteral("S1"), QString()); }

// One slip line as saveSale writes it: product number, quantity, unit price and unit cost; the
// line's name is made from the number.
struct Line {
    QString item;
    double q, p, cost;
};

// A saved sale of company A; returns its number.
QString saveSale(const Db &db, const QString &taxMode, const std::vector<Line> &lines, const QVariantMap &head = {})
{
    DocumentService docs(db, documentConfig(kSale), context());
    RecordSet h(QStringLiteral("stock_m"), documentHeaderKeys());
    RecordSet l(QStringLiteral("stock_item"), documentLineKeys());
    // A truthy result from startNew means the slip could not be started, and the caller then gets
    // an empty number, which the tests treat as failure; the date given here is the one the ROC
    // fields are later derived from.
    if (docs.startNew(h, l, QDate(2025, 3, 14))) return {};
    h.setValue(QStringLiteral("stock_ip"), QStringLiteral("C1"));
    h.setValue(QStringLiteral("stock_name"), QStringLiteral("大同機車行"));
    h.setValue(QStringLiteral("stock_invtype"), taxMode);
    // Extra header values are set after the defaults, so a caller can override stock_ip,
    // stock_name or stock_invtype as well as add fields such as stock_title.
    for (auto it = head.cbegin(); it != head.cend(); ++it) h.setValue(it.key(), it.value());
    // Lines are appended in the order given, and that order becomes the serials 001, 002 and so
    // on.
    for (const Line &x : lines)
        l.append({{QStringLiteral("item_no"), x.item}, {QStringLiteral("item_name"), x.item + QStringLiteral(" 名稱")},
                  {QStringLiteral("item_q"), x.q}, {QStringLiteral("item_p"), x.p}, {QStringLiteral("item_cost"), x.cost}});
    const SaveOutcome out = docs.save(h, l);
    // A refused save also yields an empty string rather than a partial number.
    return out.refusal ? QString() : out.number;
}

void prepare(const Db &db)
{
    // createCompany returns a falsy value on success; the title given here is what d.company's
    // comp_title reads back.
    QVERIFY(!createCompany(db, {A, QStringLiteral("頂好機車行"), QStringLiteral("pw")}));
    // The kit K1 has two components (stored out of order), K2 one.
    // K3's components belong to another company.
    const std::tuple<const char *, const char *, const char *, double> bom[] = {
        {"A", "K1", "B2", 30}, {"A", "K1", "B1", 20}, {"A", "K2", "B3", 5}, {"B", "K3", "B9", 1}};
    // Every row gets quantity 1 and its part number as its name, so only company, kit, part and
    // cost vary; K1's parts go in B2 first, which lets a test show that the loader orders
    // components.
    for (const auto &[comp, kit, part, cost] : bom)
        db.exec(QStringLiteral("insert into item_bom (comp, item_no, item_ano, item_name, item_q, item_cost) "
                               "values (?, ?, ?, ?, 1, ?)"),
                {QString::fromLatin1(comp), QString::fromLatin1(kit), QString::fromLatin1(part), QString::fromLatin1(part),
                 cost});
}

QStringList column(const PrintTable &t, const QString &name)
{
    QStringList out;
    // A SQL NULL is rendered as <null>, so a withheld cost can be told apart from an empty or zero
    // value.
    for (const QSqlRecord &r : t.rows) out << (r.isNull(name) ? QStringLiteral("<null>") : r.value(name).toString());
    return out;
}
}  // namespace

class TestSlipPrintData : public QObject {
    Q_OBJECT
private slots:
    // Qt runs every slot below once for each engine row added here.
    void initTestCase_data() { test::addEngines(); }

    void readsTheSlipItsLinesAndTheCompany()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        prepare(db);
        // Before tax: 1×50 + 2×100 + 3×10 = 280; adding 14 of tax (5% of 280) gives the 294
        // spelled out below.
        const QString no = saveSale(db, QStringLiteral("外加"), {{"K2", 1, 50, 5}, {"K1", 2, 100, 60}, {"P1", 3, 10, 4}});
        QVERIFY(!no.isEmpty());
        // A second stock_m row now exists, yet the header must still hold only the requested slip.
        saveSale(db, QStringLiteral("外加"), {{"P9", 1, 1, 1}});  // another slip stays out
        const SlipPrintData d = loadSlipPrintData(db, A, QStringLiteral("銷貨單"), kSale, no, true, 0);
        QCOMPARE(d.header.rows.size(), size_t(1));
        QCOMPARE(column(d.header, QStringLiteral("stock_no")), QStringList{no});
        // Serials are three digits and follow the entry order, not the product number.
        QCOMPARE(column(d.lines, QStringLiteral("stock_sn")), (QStringList{"001", "002", "003"}));
        QCOMPARE(column(d.lines, QStringLiteral("item_no")), (QStringList{"K2", "K1", "P1"}));
        QCOMPARE(column(d.company, QStringLiteral("comp_title")), QStringList{QStringLiteral("頂好機車行")});
        QCOMPARE(d.variables.value(QStringLiteral("title")).toString(), QStringLiteral("銷貨單"));
        QCOMPARE(d.variables.value(QStringLiteral("buyer_title")).toString(), QStringLiteral("大同機車行"));
        QCOMPARE(d.variables.value(QStringLiteral("total_capital")).toString(), QStringLiteral("貳佰玖拾肆"));  // 280 and 14 tax
    }

    void componentsOfTheCurrentLinesProduct_data()
    {
        QTest::addColumn<int>("currentLine");
        QTest::addColumn<QStringList>("components");
        // Rows index the slip saved below, whose lines are K2, K1 and K3 in that order; -1 and 3
        // fall outside its three lines and give no components.
        QTest::newRow("first line, K2") << 0 << QStringList{"B3"};
        QTest::newRow("second line, K1, by component") << 1 << QStringList{"B1", "B2"};
        QTest::newRow("components of another company") << 2 << QStringList{};
        QTest::newRow("no current line") << -1 << QStringList{};
        QTest::newRow("past the last line") << 3 << QStringList{};
    }

    void componentsOfTheCurrentLinesProduct()
    {
        QFETCH(int, currentLine);
        QFETCH(QStringList, components);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        prepare(db);
        const QString no = saveSale(db, QStringLiteral("外加"), {{"K2", 1, 50, 5}, {"K1", 2, 100, 60}, {"K3", 3, 10, 4}});
        const SlipPrintData d = loadSlipPrintData(db, A, QStringLiteral("銷貨單"), kSale, no, true, currentLine);
        // d.bom holds only the components of the product on line currentLine, and only those of
        // company A, so K3's row of company B never shows.
        QCOMPARE(column(d.bom, QStringLiteral("item_ano")), components);
        // Without rows the columns are still known, so a template's fields check.
        QVERIFY(d.bom.columns.contains(QStringLiteral("item_ano"), Qt::CaseInsensitive));
    }

    void costsOnlyWithTheSeeCostRight_data()
    {
        QTest::addColumn<bool>("seeCost");
        QTest::addColumn<QStringList>("lineCosts");
        QTest::addColumn<QStringList>("componentCosts");
        QTest::newRow("may see cost") << true << QStringList{"5", "60"} << QStringList{"20", "30"};
        // Without it the cost fields are still present but NULL, in the lines and the components
        // alike.
        QTest::newRow("may not") << false << QStringList{"<null>", "<null>"} << QStringList{"<null>", "<null>"};
    }

    void costsOnlyWithTheSeeCostRight()
    {
        QFETCH(bool, seeCost);
        QFETCH(QStringList, lineCosts);
        QFETCH(QStringList, componentCosts);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        prepare(db);
        const QString no = saveSale(db, QStringLiteral("外加"), {{"K2", 1, 50, 5}, {"K1", 2, 100, 60}});
        const SlipPrintData d = loadSlipPrintData(db, A, QStringLiteral("銷貨單"), kSale, no, seeCost, 1);
        QCOMPARE(column(d.lines, QStringLiteral("item_cost")), lineCosts);
        QCOMPARE(column(d.bom, QStringLiteral("item_cost")), componentCosts);
        QCOMPARE(column(d.lines, QStringLiteral("item_p")), (QStringList{"50", "100"}));  // prices stay
    }

    void masksOfTheCompany_data()
    {
        QTest::addColumn<QStringList>("sysset1");  // C001, C002, C003 as stored
        QTest::addColumn<QStringList>("sysval");
        QTest::addColumn<QStringList>("masks");    // qfor1, pfor1, sfor1
        QTest::newRow("as a new company has them") << QStringList{"0", "0", "0"} << QStringList{"0", "0", "0"}
                                                   << QStringList{"0", "0", "0"};
        // Masks stored in full are used as they are; sysval does not rebuild them.
        QTest::newRow("decimals and thousands") << QStringList{"#,##0.0", "#,##0.00", "#,##0"} << QStringList{"1", "2", "0"}
                                                << QStringList{"#,##0.0", "#,##0.00", "#,##0"};
        // Empty stored masks are built from sysval's count of decimals: 2 gives 0.00, 3 gives
        // 0.000 and 1 gives 0.0.
        QTest::newRow("masks not derived yet") << QStringList{"", "", ""} << QStringList{"2", "3", "1"}
                                               << QStringList{"0.00", "0.000", "0.0"};
    }

    void masksOfTheCompany()
    {
        QFETCH(QStringList, sysset1);
        QFETCH(QStringList, sysval);
        QFETCH(QStringList, masks);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        prepare(db);
        // Paired by index with qfor1, pfor1 and sfor1; the rows already exist from createCompany,
        // so an update is enough.
        const QStringList rows{"C001", "C002", "C003"};
        for (int i = 0; i < 3; ++i)
            db.exec(QStringLiteral("update sysset set sysset1 = ?, sysval = ? where comp = ? and sysno = ?"),
                    {sysset1[i], sysval[i], A, rows[i]});
        const QString no = saveSale(db, QStringLiteral("外加"), {{"P1", 1, 50, 5}});
        const SlipPrintData d = loadSlipPrintData(db, A, QStringLiteral("銷貨單"), kSale, no, true, 0);
        QCOMPARE((QStringList{d.variables.value("qfor1").toString(), d.variables.value("pfor1").toString(),
                              d.variables.value("sfor1").toString()}),
                 masks);
    }

    void invoiceFieldsBeforeTax_data()
    {
        QTest::addColumn<QString>("taxMode");
        QTest::addColumn<QStringList>("netPrices");
        QTest::addColumn<QStringList>("netAmounts");
        // The third line is kept outside stock_item (labour): it prints after them, by the same rule.
        QTest::newRow("tax on top") << QStringLiteral("外加") << QStringList{"105", "21", "315"} << QStringList{"210", "21", "315"};
        // With tax included each net value is the price divided by 1.05: 105 → 100, 21 → 20, 315 →
        // 300, so the first amount is 2×100 = 200.
        QTest::newRow("tax included") << QStringLiteral("內含") << QStringList{"100", "20", "300"} << QStringList{"200", "20", "300"};
    }

    void invoiceFieldsBeforeTax()
    {
        QFETCH(QString, taxMode);
        QFETCH(QStringList, netPrices);
        QFETCH(QStringList, netAmounts);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        prepare(db);
        // Two of P1 at 105 and one of P2 at 21, with the registered title and the invoice number
        // set on the header.
        const QString no = saveSale(db, taxMode, {{"P1", 2, 105, 5}, {"P2", 1, 21, 5}},
                                    {{QStringLiteral("stock_title"), QStringLiteral("大同機車有限公司")},
                                     {QStringLiteral("stock_ivno"), QStringLiteral("AB12345678")}});
        const SlipPrintData d = loadSlipPrintData(db, A, QStringLiteral("銷貨單"), kSale, no, false, 0,
                                                  {{QStringLiteral("保養"), QStringLiteral("換機油"), QStringLiteral("次"), 1, 315, 315}});
        QCOMPARE(column(d.lines, QStringLiteral("item_name")).last(), QStringLiteral("換機油"));
        // The extra line carries the slip's number like the saved lines.
        QCOMPARE(column(d.lines, QStringLiteral("stock_no")).last(), no);
        QCOMPARE(column(d.lines, QStringLiteral("net_p")), netPrices);
        QCOMPARE(column(d.lines, QStringLiteral("net_s")), netAmounts);
        // The registered title before the name; the invoice date in the ROC calendar.
        QCOMPARE(d.variables.value(QStringLiteral("buyer_title")).toString(), QStringLiteral("大同機車有限公司"));
        // saveSale dates the slip 2025-03-14, giving ROC year 2025 − 1911 = 114 and a zero-padded
        // month and day.
        QCOMPARE((QStringList{d.variables.value("roc_year").toString(), d.variables.value("roc_month").toString(),
                              d.variables.value("roc_day").toString()}),
                 (QStringList{"114", "03", "14"}));
    }

    void templateByPos2_data()
    {
        QTest::addColumn<QString>("pos2");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("direct");
        // Only this value picks inv1.xml with printDirect set.
        QTest::newRow("receipt") << QStringLiteral("收據") << QStringLiteral("inv1.xml") << true;
        // An empty value, the no-printing value and any other text all fall back to astock1.xml
        // with printDirect false.
        QTest::newRow("empty") << QString() << QStringLiteral("astock1.xml") << false;
        QTest::newRow("no slip printing asked") << QStringLiteral("否") << QStringLiteral("astock1.xml") << false;
        QTest::newRow("anything else") << QStringLiteral("出貨單") << QStringLiteral("astock1.xml") << false;
    }

    void templateByPos2()
    {
        QFETCH(QString, pos2);
        QFETCH(QString, file);
        QFETCH(bool, direct);
        const SlipTemplate t = slipTemplateFor(pos2);
        QCOMPARE(t.fileName, file);
        QCOMPARE(t.printDirect, direct);
    }

    void capitalNumerals_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("words");
        // A run of zeros inside the number is read once (1005, 1010000), trailing zeros are
        // dropped (1000), and a 萬 group that is all zeros is left out, as in 100005000.
        const std::pair<double, const char *> cases[] = {
            {0, "零"},
            {1, "壹"},
            {10, "壹拾"},
            {15, "壹拾伍"},
            {105, "壹佰零伍"},
            {1000, "壹仟"},
            {1005, "壹仟零伍"},
            {1050, "壹仟零伍拾"},
            {10000, "壹萬"},
            {10500, "壹萬零伍佰"},
            {15000, "壹萬伍仟"},
            {100000, "壹拾萬"},
            {100010, "壹拾萬零壹拾"},
            {1010000, "壹佰零壹萬"},
            {20000000, "貳仟萬"},
            {100005000, "壹億零伍仟"},
            {123456789, "壹億貳仟參佰肆拾伍萬陸仟柒佰捌拾玖"},
            {2.5, "參"},     // whole dollars, halves away from zero
            {-30, "負參拾"},
        };
        // Row names use one decimal, so 2.5 and the whole amounts get distinct names.
        for (const auto &[amount, words] : cases)
            QTest::newRow(qPrintable(QString::number(amount, 'f', 1))) << amount << QString::fromUtf8(words);
    }

    void capitalNumerals()
    {
        QFETCH(double, amount);
        QFETCH(QString, words);
        QCOMPARE(chineseCapitalAmount(amount), words);
    }
};

ORBEL_TEST_GUILESS_MAIN(TestSlipPrintData)
#include "test_slip_print_data.moc"
