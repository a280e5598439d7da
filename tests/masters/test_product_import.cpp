/*
 * Runs importProducts against a seeded product and two list entries and checks the new rows, their
 * prices and the list entries the import adds. A sheet's first row holds captions, which
 * productImportColumns maps to item columns. The context gives the company and the pattern applied
 * to every price. The tests check that prices are rounded and filled in, that a known or repeated
 * number is handled, and that makes and models are recorded. They also check that a refused sheet
 * or a failed list write leaves both tables as seeded.
 */
#include "masters/categories.h"
#include "masters/product_import.h"
#include "masters/products.h"
#include "platform/dates.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QRegularExpression>
#include <QTest>

using namespace orbel;

namespace {

const QString A = QStringLiteral("A");

// Prices go through this printf-style pattern, so '%.0f' rounds 12.3 to 12 and 30.6 to 31.
ProductImportContext context(const QString &pattern = QStringLiteral("%.0f")) { return {A, pattern}; }

// The table name is spliced into the SQL text, so callers pass only fixed names.
int count(const Db &db, const QString &table) { return db.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(); }

QSqlRecord product(const Db &db, const QString &no)
{
    const auto rows = db.rows(QStringLiteral("select * from item where comp = 'A' and item_no = ?"), {no});
    return rows.empty() ? QSqlRecord() : rows.front();
}

// "kind name sn [make]" of company A's lists, by kind, make and sn.
QStringList lists(const Db &db)
{
    QStringList out;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select * from catlog where comp = 'A' order by cat_type, car_brand, sn"))) {
        QString line = text(r, QStringLiteral("cat_type")) + QLatin1Char(' ') + text(r, QStringLiteral("cat_name")) +
                       QLatin1Char(' ') + text(r, QStringLiteral("sn"));
        if (!text(r, QStringLiteral("car_brand")).isEmpty()) line += QLatin1Char(' ') + text(r, QStringLiteral("car_brand"));
        out << line;
    }
    return out;
}

// One existing product OLD, plus one 'P' entry and one 'C' entry that addCategory numbers 001, so
// new values in those lists start at 002.
void seed(const Db &db)
{
    QVariantMap old = newProductRow(A);
    old.insert(QStringLiteral("item_no"), QStringLiteral("OLD"));
    old.insert(QStringLiteral("item_name"), QStringLiteral("舊品"));
    old.insert(QStringLiteral("item_p0"), 5.0);
    old.insert(QStringLiteral("item_ps"), QStringLiteral("支"));
    db.insert(QStringLiteral("item"), old);
    addCategory(db, A, QStringLiteral("P"), QStringLiteral("支"));
    addCategory(db, A, QStringLiteral("C"), QStringLiteral("花材"));
}

}  // namespace

using Sheet = QList<QStringList>;

class TestProductImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    void newProductsFromTheSheet()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        seed(db);
        // The captions come in a different order from the columns, and the value under the unknown
        // caption is ignored. OLD exists and is skipped, the row without a number is skipped, ' L1
        // ' is trimmed and the whitespace-only row counts for nothing, giving added 2 and skipped
        // 2. Toyota and Altis appear on two rows.
        const Sheet sheet = {
            {QStringLiteral("產品名稱"), QStringLiteral("產品編號"), QStringLiteral("標準定價"), QStringLiteral("零售價"),
             QStringLiteral("單位"), QStringLiteral("產品大類"), QStringLiteral("產品品牌"), QStringLiteral("廠牌"),
             QStringLiteral("車型"), QStringLiteral("特價"), QStringLiteral("不認得的欄")},
            {QStringLiteral("紅玫瑰"), QStringLiteral("R1"), QStringLiteral("12.3"), QString(), QStringLiteral("支"),
             QStringLiteral("花材"), QStringLiteral("Rosa"), QStringLiteral("Toyota"), QStringLiteral("Altis"), QStringLiteral("0"),
             QStringLiteral("x")},
            {QStringLiteral("改名"), QStringLiteral("OLD"), QStringLiteral("999")},
            {QStringLiteral("沒有編號")},
            {QStringLiteral("白百合"), QStringLiteral(" L1 "), QStringLiteral("abc"), QStringLiteral("30.6"), QStringLiteral("把"),
             QStringLiteral("盆栽"), QString(), QStringLiteral("Toyota"), QStringLiteral("Altis")},
            {QString(), QString(), QStringLiteral(" ")},
        };
        const QString before = todayText();
        const auto result = importProducts(db, context(), sheet, productImportColumns());
        QVERIFY(std::holds_alternative<ProductImportResult>(result));
        const auto &done = std::get<ProductImportResult>(result);
        QCOMPARE(done.added, 2);
        QCOMPARE(done.skipped, 2);

        const QSqlRecord r1 = product(db, QStringLiteral("R1"));
        QCOMPARE(text(r1, QStringLiteral("item_name")), QStringLiteral("紅玫瑰"));
        QCOMPARE(text(r1, QStringLiteral("item_open")), QStringLiteral("Y"));
        QCOMPARE(text(r1, QStringLiteral("item_pts")), QStringLiteral("否"));
        QCOMPARE(text(r1, QStringLiteral("item_date")), before);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d-\\d\\d:\\d\\d:\\d\\d$"))
                    .match(text(r1, QStringLiteral("item_chtime")))
                    .hasMatch());
        // Rounded as typed ones; empty prices take the list price, item_p5 too;
        // a special price of 0 stays 0.
        QCOMPARE(r1.value(QStringLiteral("item_p0")).toDouble(), 12.0);
        for (const char *c : {"item_p1", "item_p2", "item_p3", "item_p4", "item_p5", "item_cost"})
            QCOMPARE(r1.value(QLatin1String(c)).toDouble(), 12.0);
        QCOMPARE(r1.value(QStringLiteral("item_pt")).toDouble(), 0.0);
        // item_p6 is left unset by the import.
        QVERIFY(r1.value(QStringLiteral("item_p6")).isNull());

        // Letters in a price count 0, as typed ones do.
        const QSqlRecord l1 = product(db, QStringLiteral("L1"));
        // For L1, 'abc' gives a list price of 0 and 30.6 rounds to 31. The remaining empty prices
        // take that 0 list price.
        QCOMPARE(l1.value(QStringLiteral("item_p0")).toDouble(), 0.0);
        QCOMPARE(l1.value(QStringLiteral("item_p1")).toDouble(), 31.0);
        QCOMPARE(l1.value(QStringLiteral("item_p2")).toDouble(), 0.0);

        // The known product is left alone.
        QCOMPARE(text(product(db, QStringLiteral("OLD")), QStringLiteral("item_name")), QStringLiteral("舊品"));
        QCOMPARE(count(db, QStringLiteral("item")), 3);

        // Missing values join their lists once, after what is there; models under their make.
        QCOMPARE(lists(db), (QStringList{QStringLiteral("C 花材 001"), QStringLiteral("C 盆栽 002"),
                                         QStringLiteral("L Rosa 001"), QStringLiteral("P 支 001"), QStringLiteral("P 把 002"),
                                         QStringLiteral("carbrand Toyota 001"), QStringLiteral("carkind Altis 001 Toyota")}));
        // Five additions: 盆栽, 把, Rosa, Toyota and Altis, with Toyota added once although two rows
        // name it.
        QCOMPARE(done.categoriesAdded, 5);

        // Again: nothing new, no list grows.
        const auto again = importProducts(db, context(), sheet, productImportColumns());
        QVERIFY(std::holds_alternative<ProductImportResult>(again));
        QCOMPARE(std::get<ProductImportResult>(again).added, 0);
        QCOMPARE(std::get<ProductImportResult>(again).categoriesAdded, 0);
        QCOMPARE(count(db, QStringLiteral("item")), 3);
        // Two seeded entries plus the five added by the first run.
        QCOMPARE(count(db, QStringLiteral("catlog")), 7);
    }

    // Row numbers count the caption row as 1. 'N1 ' is trimmed before the repeat check, and the
    // 21-character number on row 3 breaks the 20-character limit. Valid rows with the new category
    // '新類' come before the refused row, so an unchanged catlog shows that nothing was written.
    void refusalsWriteNothing_data()
    {
        QTest::addColumn<Sheet>("sheet");
        QTest::addColumn<QString>("message");
        const QStringList header = {QStringLiteral("產品編號"), QStringLiteral("產品名稱"), QStringLiteral("產品大類")};
        QTest::newRow("repeated in the sheet")
            << Sheet{header,
                     {QStringLiteral("N1"), QStringLiteral("甲"), QStringLiteral("新類")},
                     {QStringLiteral("N2"), QStringLiteral("乙")},
                     {QStringLiteral("N1 "), QStringLiteral("丙")}}
            << QStringLiteral("第 4 列: 產品編號 N1 重覆! (與第 2 列相同)");
        QTest::newRow("a known number repeated")
            << Sheet{header, {QStringLiteral("OLD")}, {QStringLiteral("N1"), QString(), QStringLiteral("新類")}, {QStringLiteral("OLD")}}
            << QStringLiteral("第 4 列: 產品編號 OLD 重覆! (與第 2 列相同)");
        QTest::newRow("number too long")
            << Sheet{header, {QStringLiteral("N1"), QString(), QStringLiteral("新類")}, {QStringLiteral("123456789012345678901")}}
            << QStringLiteral("第 3 列: 產品編號 123456789012345678901 超過 20 個字!");
        QTest::newRow("no number column")
            << Sheet{{QStringLiteral("編號"), QStringLiteral("產品名稱")}, {QStringLiteral("N1")}}
            << QStringLiteral("工作表第 1 列沒有「產品編號」欄!");
        QTest::newRow("empty sheet") << Sheet{} << QStringLiteral("工作表第 1 列沒有「產品編號」欄!");
    }
    void refusalsWriteNothing()
    {
        QFETCH(Sheet, sheet);
        QFETCH(QString, message);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        seed(db);
        const auto result = importProducts(db, context(), sheet, productImportColumns());
        QVERIFY(std::holds_alternative<Refusal>(result));
        QCOMPARE(std::get<Refusal>(result), (Refusal{QStringLiteral("資料錯誤"), message}));
        // Only OLD and the two seeded list entries remain.
        QCOMPARE(count(db, QStringLiteral("item")), 1);
        QCOMPARE(count(db, QStringLiteral("catlog")), 2);
    }

    void failedWriteLeavesNoProduct()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        seed(db);
        // The list step fails after the products went in.
        db.exec(QStringLiteral("drop table catlog"));
        const Sheet sheet = {{QStringLiteral("產品編號"), QStringLiteral("產品大類")}, {QStringLiteral("N1"), QStringLiteral("新類")}};
        const auto result = importProducts(db, context(), sheet, productImportColumns());
        QVERIFY(std::holds_alternative<Refusal>(result));
        // N1 is undone along with the failed list step, leaving only OLD.
        QCOMPARE(count(db, QStringLiteral("item")), 1);
    }
};

ORBEL_TEST_GUILESS_MAIN(TestProductImport)
#include "test_product_import.moc"
