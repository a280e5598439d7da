// The queries of the document and product lookups, on both engines, and the
// rules of their pick lists.

#include "platform/dates.h"
#include "platform/schema.h"
#include "support/test_db.h"
#include "support/test_main.h"
#include "documents/document_queries.h"
#include "masters/product_queries.h"

#include <QSqlField>
#include <QTest>

#include <cmath>

using namespace orbel;

namespace {

// Company of the fixture; rows of company OTHER check that each query filters by company.
const QString ACME = QStringLiteral("ACME");
const QString kSale = QStringLiteral("銷貨");

// Runs q and returns one column's values in result order, so the comparisons check order as well
// as membership.
QStringList column(const Db &db, const SqlText &q, const QString &name)
{
    return columnValues(runQuery(db, q), name);
}

QStringList numbers(const Db &db, const SqlText &q) { return column(db, q, QStringLiteral("stock_no")); }
QStringList codes(const Db &db, const SqlText &q) { return column(db, q, QStringLiteral("item_no")); }

// A document header; columns not given stay NULL, as documents of windows
// that never write them do.
void addDocument(const Db &db, const QString &type, const QString &no, const QString &date,
                 const QVariantMap &more = {}, const QString &comp = ACME)
{
    // The base key columns go in first, and entries in more are inserted over them, so more can
    // also replace a base column.
    QVariantMap row{{QStringLiteral("comp"), comp},
                    {QStringLiteral("stock_type"), type},
                    {QStringLiteral("stock_no"), no},
                    {QStringLiteral("stock_date"), date}};
    for (auto it = more.cbegin(); it != more.cend(); ++it) row.insert(it.key(), it.value());
    db.insert(QStringLiteral("stock_m"), row);
}

void addItem(const Db &db, const QString &no, const QString &name, const QString &cat, const QVariant &pic,
             const QString &comp = ACME)
{
    db.insert(QStringLiteral("item"), {{QStringLiteral("comp"), comp},
                                       {QStringLiteral("item_no"), no},
                                       {QStringLiteral("item_name"), name},
                                       {QStringLiteral("item_cat"), cat},
                                       {QStringLiteral("item_pic"), pic}});
}

// The sales of the fixture: three of today (paid, unpaid, payment never
// written), and older ones closed, open as 'N' and open as ''.
void addSales(const Db &db)
{
    // S1 to S3 carry the date todayText gives, so unpaidTodayQuery called with the same text finds
    // them.
    const QString today = todayText();
    // S1 carries a quote in its name, an invoice number and partner C1, which the text searches
    // below aim at.
    addDocument(db, kSale, QStringLiteral("S1"), today,
                {{QStringLiteral("stock_re1"), 0.0},
                 {QStringLiteral("stock_ip"), QStringLiteral("C1")},
                 {QStringLiteral("stock_name"), QStringLiteral("王's 花店")},
                 {QStringLiteral("stock_ivno"), QStringLiteral("AB12345678")}});
    // S2 is paid on the document with re1 100, and S3 has no re1 at all.
    addDocument(db, kSale, QStringLiteral("S2"), today, {{QStringLiteral("stock_re1"), 100.0}});
    addDocument(db, kSale, QStringLiteral("S3"), today);
    // S4 is closed and its name holds a percent sign; S5 is open as 'N' and has an underscore and
    // an upload status in stock_4; S6 is open as ''.
    addDocument(db, kSale, QStringLiteral("S4"), QStringLiteral("2025/01/10"),
                {{QStringLiteral("stock_name"), QStringLiteral("100% 玫瑰")}, {QStringLiteral("stock_close"), QStringLiteral("Y")}});
    addDocument(db, kSale, QStringLiteral("S5"), QStringLiteral("2025/02/01"),
                {{QStringLiteral("stock_name"), QStringLiteral("花_園")},
                 {QStringLiteral("stock_close"), QStringLiteral("N")},
                 {QStringLiteral("stock_4"), QStringLiteral("已上傳")}});
    addDocument(db, kSale, QStringLiteral("S6"), QStringLiteral("2025/02/02"),
                {{QStringLiteral("stock_name"), QStringLiteral("abc")}, {QStringLiteral("stock_close"), QString()}});
    // P1 and X1 are dated today and unpaid, but of another type and another company, so sale
    // queries must leave both out.
    addDocument(db, QStringLiteral("進貨"), QStringLiteral("P1"), today, {{QStringLiteral("stock_re1"), 0.0}});
    addDocument(db, kSale, QStringLiteral("X1"), today, {{QStringLiteral("stock_re1"), 0.0}}, QStringLiteral("OTHER"));
}

}  // namespace

class TestLookups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    void documentBrowser()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addSales(db);
        // On opening: today's, not paid on the document; a payment never written is none.
        QCOMPARE(numbers(db, unpaidTodayQuery(ACME, kSale, todayText())), (QStringList{"S3", "S1"}));
        // Closed S4 is still listed, so this query goes by date and payment, not by stock_close.
        QCOMPARE(numbers(db, unpaidTodayQuery(ACME, kSale, QStringLiteral("2025/01/10"))), QStringList{"S4"});

        struct Case {
            const char *name, *from, *to;
            QString text;
            QStringList expected;
        };
        // Results run newest date first and, within a day, highest number first; closed S4 is
        // included because browsing ignores stock_close, and both date bounds are inclusive.
        const QList<Case> cases{
            {"no bounds, no text", "", "", {}, {"S3", "S2", "S1", "S6", "S5", "S4"}},
            {"one day", "2025/02/01", "2025/02/01", {}, {"S5"}},
            {"from only", "2025/02/01", "", {}, {"S3", "S2", "S1", "S6", "S5"}},
            {"to only", "", "2025/01/31", {}, {"S4"}},
            {"a quote", "", "", QStringLiteral("'"), {"S1"}},
            {"a percent is a percent", "", "", QStringLiteral("%"), {"S4"}},
            {"an underscore is an underscore", "", "", QStringLiteral("_"), {"S5"}},
            {"any case, invoice number or name", "", "", QStringLiteral("ab"), {"S1", "S6"}},
            {"partner", "", "", QStringLiteral("c1"), {"S1"}},
            {"upload status", "", "", QStringLiteral("已上傳"), {"S5"}},
            {"nothing", "", "", QStringLiteral("zzz"), {}},
        };
        // Text matches name, invoice number, partner and stock_4 regardless of case, so ab finds
        // AB12345678 and abc; a quote, % and _ match only themselves.
        for (const Case &c : cases) {
            const SqlText q = documentBrowseQuery(db, ACME, kSale, QString::fromLatin1(c.from), QString::fromLatin1(c.to), c.text);
            // QCOMPARE does not say which case failed, so the case name is printed first.
            if (numbers(db, q) != c.expected) qWarning() << c.name;
            QCOMPARE(numbers(db, q), c.expected);
        }
    }

    void sourceDocuments()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addSales(db);
        // Closed ones ("Y") are left out; 'N', '' and NULL are open.
        QCOMPARE(numbers(db, openDocumentsQuery(db, ACME, kSale, {})), (QStringList{"S3", "S2", "S1", "S6", "S5"}));
        // The percent is literal, and S4, the only sale whose name has one, is closed.
        QCOMPARE(numbers(db, openDocumentsQuery(db, ACME, kSale, QStringLiteral("%"))), QStringList());
        QCOMPARE(numbers(db, openDocumentsQuery(db, ACME, kSale, QStringLiteral("王'"))), QStringList{"S1"});
        // ab1 is found in S1's invoice number AB12345678 regardless of case.
        QCOMPARE(numbers(db, openDocumentsQuery(db, ACME, kSale, QStringLiteral("ab1"))), QStringList{"S1"});
        // The type filter leaves the purchase P1 alone.
        QCOMPARE(numbers(db, openDocumentsQuery(db, ACME, QStringLiteral("進貨"), {})), QStringList{"P1"});

        // The exact number: a sale never closed (stock_close NULL) is found too.
        const QList<std::pair<QString, QStringList>> exact{
            {QStringLiteral("S1"), {"S1"}},  // NULL
            {QStringLiteral("S6"), {"S6"}},  // ''
            {QStringLiteral("S5"), {"S5"}},  // 'N'
            {QStringLiteral("S4"), {}},      // 'Y'
            {QStringLiteral("P1"), {}},      // another type
            {QStringLiteral("X1"), {}},      // another company
            {QStringLiteral("s1"), {}},      // numbers are exact
            {QStringLiteral("S1' or '1'='1"), {}},
        };
        // The by-number lookup is exact and case-sensitive and keeps the open rule and the company
        // and type filters; the injected text just finds nothing.
        for (const auto &[no, expected] : exact)
            QCOMPARE(numbers(db, openDocumentByNumberQuery(ACME, kSale, no)), expected);
    }

    void repairJobsWaitForTheirTable()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // A database made before the workshop's tables.
        db.exec(QStringLiteral("drop table service_m"));
        // With service_m dropped, repairJobsQuery yields no query at all rather than one that
        // would fail.
        QVERIFY(!repairJobsQuery(db, ACME, {}, {}, {}));
        // The table is recreated with just these columns, and the query then runs on it.
        db.exec(QStringLiteral("create table service_m (comp TEXT, ser_no TEXT, ser_date TEXT, ser_ip TEXT,"
                               " ser_name TEXT, car_no TEXT, car_brand TEXT, ser_ivno TEXT, ser_tel1 TEXT)"));
        auto job = [&](const char *no, const char *date, const QString &name, const QString &car, const QString &comp = ACME) {
            db.insert(QStringLiteral("service_m"), {{QStringLiteral("comp"), comp},
                                                    {QStringLiteral("ser_no"), QString::fromLatin1(no)},
                                                    {QStringLiteral("ser_date"), QString::fromLatin1(date)},
                                                    {QStringLiteral("ser_name"), name},
                                                    {QStringLiteral("car_no"), car}});
        };
        job("R2", "2025/03/02", QStringLiteral("林"), QStringLiteral("ABC-1234"));
        job("R1", "2025/03/02", QStringLiteral("陳"), QStringLiteral("XYZ-0001"));
        job("R0", "2025/03/01", QStringLiteral("林"), QStringLiteral("abc-9"));
        // R9 would pass every filter below but belongs to another company.
        job("R9", "2025/03/01", QStringLiteral("林"), QStringLiteral("ABC-1"), QStringLiteral("OTHER"));
        const auto nos = [&](const QString &from, const QString &to, const QString &text) {
            return column(db, *repairJobsQuery(db, ACME, from, to, text), QStringLiteral("ser_no"));
        };
        // R0 of 03/01 comes first; R1 and R2 share 03/02 and follow in number order.
        QCOMPARE(nos({}, {}, {}), (QStringList{"R0", "R1", "R2"}));  // oldest first, then by number
        // Car numbers match regardless of case: ABC-1234 and abc-9, but not XYZ-0001.
        QCOMPARE(nos({}, {}, QStringLiteral("abc")), (QStringList{"R0", "R2"}));
        // from is inclusive: R2 of 2025/03/02 stays, and R0 of 03/01, with the same name, drops
        // out.
        QCOMPARE(nos(QStringLiteral("2025/03/02"), {}, QStringLiteral("林")), QStringList{"R2"});
        // A wildcard underscore would match "-1" in ABC-1234, so the empty result shows it is
        // taken literally.
        QCOMPARE(nos({}, {}, QStringLiteral("-_")), QStringList());
    }

    void transactionHistory()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        auto line = [&](const QString &type, const char *no, const char *date, const char *item, const char *partner) {
            db.insert(QStringLiteral("stock_item"), {{QStringLiteral("comp"), ACME},
                                                     {QStringLiteral("stock_type"), type},
                                                     {QStringLiteral("stock_no"), QString::fromLatin1(no)},
                                                     {QStringLiteral("stock_date"), QString::fromLatin1(date)},
                                                     {QStringLiteral("item_no"), QString::fromLatin1(item)},
                                                     {QStringLiteral("stock_ip"), QString::fromLatin1(partner)}});
        };
        // D5 has another partner and D6 another item, so neither may ever appear.
        line(kSale, "D1", "2025/01/01", "X", "C1");
        line(QStringLiteral("銷貨退回"), "D2", "2025/02/01", "X", "C1");
        line(QStringLiteral("進貨"), "D3", "2025/03/01", "X", "C1");
        line(QStringLiteral("維修"), "D4", "2025/04/01", "X", "C1");
        line(kSale, "D5", "2025/05/01", "X", "C2");
        line(kSale, "D6", "2025/06/01", "Y", "C1");
        // The sale and sale-return types share one history, D2 then D1 newest first; the
        // purchase-return type finds the purchase D3 only.
        const QList<std::pair<QString, QStringList>> cases{
            {kSale, {"D2", "D1"}},
            {QStringLiteral("銷貨退回"), {"D2", "D1"}},
            {QStringLiteral("進貨退回"), {"D3"}},
            {QStringLiteral("維修"), {"D4", "D3", "D2", "D1"}},  // other types: no type filter
        };
        for (const auto &[type, expected] : cases)
            QCOMPARE(numbers(db, transactionHistoryQuery(ACME, type, QStringLiteral("X"), QStringLiteral("C1"))), expected);
        // A quote in the item code finds nothing rather than breaking the query.
        QCOMPARE(numbers(db, transactionHistoryQuery(ACME, kSale, QStringLiteral("X'"), QStringLiteral("C1"))), QStringList());
    }

    void productQueries()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // A002's picture is an empty QString and B100's is NULL, so only A001 and B_01 count as
        // having a picture further down.
        addItem(db, QStringLiteral("A001"), QStringLiteral("Rose"), QStringLiteral("花"), QStringLiteral("a.png"));
        addItem(db, QStringLiteral("A002"), QStringLiteral("rose's pot"), QStringLiteral("盆"), QString());
        addItem(db, QStringLiteral("B100"), QStringLiteral("100% 好"), QStringLiteral("花"), QVariant());
        addItem(db, QStringLiteral("B_01"), QStringLiteral("under"), QString(), QStringLiteral("b.png"));
        addItem(db, QStringLiteral("A003"), QStringLiteral("Rose"), QStringLiteral("花"), QStringLiteral("c.png"),
                QStringLiteral("OTHER"));

        // Search covers code, name and category regardless of case, and quote, percent and
        // underscore match only themselves; results follow item_no, where B100 sorts before B_01
        // since '1' precedes '_'.
        const QList<std::pair<QString, QStringList>> search{
            {QString(), {"A001", "A002", "B100", "B_01"}},
            {QStringLiteral("ROSE"), {"A001", "A002"}},
            {QStringLiteral("'"), {"A002"}},
            {QStringLiteral("%"), {"B100"}},
            {QStringLiteral("_"), {"B_01"}},
            {QStringLiteral("花"), {"A001", "B100"}},  // the category too
        };
        for (const auto &[text, expected] : search) QCOMPARE(codes(db, productSearchQuery(db, ACME, text)), expected);
        // Exact category filter, which leaves out A002 of another category and B_01 with none.
        QCOMPARE(codes(db, productsOfCategoryQuery(ACME, QStringLiteral("花"))), (QStringList{"A001", "B100"}));

        struct Pick {
            QString category, text;
            QStringList expected;
        };
        // With a category the text narrows by name; with none, every product is listed, including
        // B_01 that has no category, and "_0" matches literally.
        const QList<Pick> picks{
            {QStringLiteral("花"), {}, {"A001", "B100"}},
            {QStringLiteral("花"), QStringLiteral("rose"), {"A001"}},
            {{}, {}, {"A001", "A002", "B100", "B_01"}},  // every category, none too
            {{}, QStringLiteral("_0"), {"B_01"}},
            {QStringLiteral("花'"), {}, {}},
        };
        for (const Pick &p : picks) QCOMPARE(codes(db, productPickQuery(db, ACME, p.category, p.text)), p.expected);

        // Codes match exactly: the underscore is literal, B%01 finds nothing and A003 is another
        // company's.
        QCOMPARE(codes(db, productByCodeQuery(ACME, QStringLiteral("B_01"))), QStringList{"B_01"});
        QCOMPARE(codes(db, productByCodeQuery(ACME, QStringLiteral("B%01"))), QStringList());
        QCOMPARE(codes(db, productByCodeQuery(ACME, QStringLiteral("A003"))), QStringList());

        // Only products with a picture; with a category the text is a name.
        const QList<Pick> pictures{
            {{}, {}, {"A001", "B_01"}},
            {{}, QStringLiteral("b_"), {"B_01"}},
            {QStringLiteral("花"), QStringLiteral("ro"), {"A001"}},
            {QStringLiteral("花"), QStringLiteral("A0"), {}},
            {QStringLiteral("盆"), {}, {}},
        };
        // Without a category, b_ matches B_01 by code; with one, the text is compared to names
        // only, so A0 finds nothing, and 盆's only product A002 has no picture.
        for (const Pick &p : pictures)
            QCOMPARE(codes(db, pictureProductsQuery(db, ACME, p.category, p.text)), p.expected);

        // Picked codes make a bound list, quotes and all.
        addItem(db, QStringLiteral("Q'1"), QStringLiteral("quote"), QString(), QVariant());
        // Each list goes through inListCondition: an empty list must match no row, and A003 of
        // company OTHER is dropped by the company filter.
        for (const QStringList &picked : {QStringList{"Q'1", "B_01"}, QStringList{}, QStringList{"A003"}}) {
            const SqlText cond = inListCondition(QStringLiteral("item_no"), picked);
            // The condition's SQL is joined after the company test, and its values are bound after
            // ACME in the order of their ? marks.
            SqlText q{QStringLiteral("select * from item where comp = ? and ") + cond.sql + QStringLiteral(" order by item_no"),
                      QVariantList{ACME} + cond.values};
            QStringList expected = picked;
            expected.removeAll(QStringLiteral("A003"));  // another company's
            // Sorted to match the query's order by item_no, where B_01 precedes Q'1.
            std::sort(expected.begin(), expected.end());
            QCOMPARE(codes(db, q), expected);
        }
    }

    void categoriesAndSpecifications()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        auto cat = [&](const char *id, const QString &kind, const QString &name, const char *sn, const QString &group = {}) {
            db.insert(QStringLiteral("catlog"), {{QStringLiteral("cat_id"), QString::fromLatin1(id)},
                                                 {QStringLiteral("comp"), ACME},
                                                 {QStringLiteral("cat_type"), kind},
                                                 {QStringLiteral("cat_name"), name},
                                                 {QStringLiteral("sn"), QString::fromLatin1(sn)},
                                                 {QStringLiteral("sp_type"), group}});
        };
        const QString specKind = QStringLiteral("spec");
        // Two TA categories with sn 002 and 001, and three specs in two groups, all entered out of
        // order.
        cat("1", QStringLiteral("TA"), QStringLiteral("A桌"), "002");
        cat("2", QStringLiteral("TA"), QStringLiteral("B桌"), "001");
        cat("3", specKind, QStringLiteral("紅"), "003", QStringLiteral("顏色"));
        cat("4", specKind, QStringLiteral("大"), "001", QStringLiteral("尺寸"));
        cat("5", specKind, QStringLiteral("白"), "002", QStringLiteral("顏色"));
        // Categories follow sn, not name, so B桌 with 001 comes first.
        QCOMPARE(column(db, categoryListQuery(ACME, QStringLiteral("TA")), QStringLiteral("cat_name")),
                 (QStringList{"B桌", "A桌"}));
        // Each group appears once, although 顏色 holds two specs.
        QCOMPARE(column(db, specGroupsQuery(ACME), QStringLiteral("sp_type")), (QStringList{"尺寸", "顏色"}));
        // All specs come back as 大, 白, 紅, which is also their sn order 001, 002, 003.
        QCOMPARE(column(db, specsQuery(ACME, {}), QStringLiteral("cat_name")), (QStringList{"大", "白", "紅"}));
        // One group by name: 白 U+767D before 紅 U+7D05.
        QCOMPARE(column(db, specsQuery(ACME, QStringLiteral("顏色")), QStringLiteral("cat_name")),
                 (QStringList{"白", "紅"}));
    }

    void pickListRules()
    {
        QSqlRecord item;
        for (const char *c : {"item_no", "item_name", "item_p0", "item_p1"}) item.append(QSqlField(QString::fromLatin1(c)));
        item.setValue(QStringLiteral("item_no"), QStringLiteral("A001"));
        item.setValue(QStringLiteral("item_name"), QStringLiteral("玫瑰"));
        item.setValue(QStringLiteral("item_p0"), 120.0);
        item.setValue(QStringLiteral("item_p1"), 88.45);
        // item_p0 120 fills the third field, and levelOnePrice rounds item_p1 88.45 to one
        // decimal, 88.5, which becomes the unit price.
        const PickedProduct scanned = scannedProduct(item, levelOnePrice(QStringLiteral("%.1f")));
        QCOMPARE(scanned, (PickedProduct{QStringLiteral("A001"), QStringLiteral("玫瑰"), 120.0, 88.5, 1.0, QString()}));
        // The opener's own price replaces the level-1 price.
        const PickedProduct priced = scannedProduct(item, [](const QSqlRecord &) { return 361.0; });
        QCOMPARE(priced.unitPrice, 361.0);
        // A product picked from the picture list carries no prices: both are 0.
        QCOMPARE(pictureProduct(item), (PickedProduct{QStringLiteral("A001"), QStringLiteral("玫瑰"), 0.0, 0.0, 1.0, QString()}));

        // Negative and NaN input become 0, and other values are rounded to the pattern with half
        // going up: 2.345 gives 2.35 under %.2f, though its binary value lies just below the half.
        const QList<std::tuple<double, QString, double>> typed{
            {-1.0, QStringLiteral("%.2f"), 0.0},   {0.0, QStringLiteral("%.2f"), 0.0},
            {2.345, QStringLiteral("%.2f"), 2.35}, {2.5, QStringLiteral("%.0f"), 3.0},
            {0.004, QStringLiteral("%.2f"), 0.0},  {std::nan(""), QStringLiteral("%.2f"), 0.0},
        };
        for (const auto &[value, pattern, expected] : typed) QCOMPARE(typedPickValue(value, pattern), expected);

        // Eight rows per page, rounded up and never fewer than one page: 9 rows make 2 pages and
        // 17 make 3.
        const QList<std::pair<int, int>> pages{{0, 1}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}};
        for (const auto &[rows, expected] : pages) QCOMPARE(pageCount(rows), expected);

        QSqlRecord special;
        special.append(QSqlField(QStringLiteral("item_pt")));
        special.append(QSqlField(QStringLiteral("item_pts")));
        special.setValue(QStringLiteral("item_pt"), 1280.0);
        special.setValue(QStringLiteral("item_pts"), QStringLiteral("是"));
        // The price is formatted with #,##0, and the flag text follows in parentheses.
        QCOMPARE(specialPriceLine(special, QStringLiteral("#,##0")), QStringLiteral("特價:1,280 (是)"));
        special.setValue(QStringLiteral("item_pt"), QVariant());
        special.setValue(QStringLiteral("item_pts"), QStringLiteral("否"));
        // A NULL price leaves the number empty, while the label and flag stay.
        QCOMPARE(specialPriceLine(special, QStringLiteral("#,##0")), QStringLiteral("特價: (否)"));
    }
};

ORBEL_TEST_GUILESS_MAIN(TestLookups)
#include "test_document_queries.moc"
