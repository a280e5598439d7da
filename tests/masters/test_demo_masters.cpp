/*
 * Checks the demo data generator. Tax numbers from demoTaxNumber are run through validTaxNumber, a
 * separate implementation of the checksum, for several seeds. The demo company test creates a
 * company in SQLite, adds the demo masters, then checks the counts of partners, suppliers,
 * products and kits, the format of each field, and that every category, make and kit component
 * named in one table exists in its list or in the item table.
 */
#include "masters/demo_masters.h"
#include "masters/products.h"
#include "shell/company_setup.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;

namespace {
// The uniform business number check, written out apart from the generator.
bool validTaxNumber(const QString &n)
{
    // Digits are weighted 1,2,1,2,1,2,4,1 and each product's digits are added. For 22099131 the
    // products are 2,4,0,18,9,2,12,1, whose digit sums total 2+4+0+9+9+2+3+1 = 30, a multiple of
    // 10; ending in 2 instead gives 31 and fails.
    if (n.size() != 8) return false;
    const int w[]{1, 2, 1, 2, 1, 2, 4, 1};
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        if (!n[i].isDigit()) return false;
        const int p = n[i].digitValue() * w[i];
        // A product is at most 9 × 4 = 36, so tens plus units covers its digit sum.
        sum += p / 10 + p % 10;
    }
    // When the seventh digit is 7 its product is 28, whose digit sum 10 may count as 1 or as 0, so
    // a sum one short of a multiple of 10 also passes.
    return sum % 10 == 0 || (n[6] == QLatin1Char('7') && (sum + 1) % 10 == 0);
}
}  // namespace

class TestDemoMasters : public QObject {
    Q_OBJECT
private slots:
    void taxNumbers()
    {
        QVERIFY(validTaxNumber(QStringLiteral("22099131")));  // a real one
        QVERIFY(!validTaxNumber(QStringLiteral("22099132")));
        // The seeds include 0 and the largest seven-digit value to reach both ends of the
        // generator's input.
        for (int seed : {0, 1, 2345601, 9999999, 1234567})
            QVERIFY2(validTaxNumber(demoTaxNumber(seed)), qPrintable(demoTaxNumber(seed)));
    }

    void demoCompany()
    {
        // This test runs on SQLite only; the class adds no per-engine data.
        test::TestDb t(test::kSqlite);
        QVERIFY(t.ok());
        const Db db = t.db();
        // createCompany returns nothing on success, hence the negation.
        QVERIFY(!createCompany(db, {QStringLiteral("DEMO"), {}, QStringLiteral("pw")}));
        addDemoMasters(db, QStringLiteral("DEMO"), QStringLiteral("管理者"));
        // 20 customers, 5 suppliers and 4 cuery rows are expected for the demo company.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from custom where cus_type = 'C'")).toInt(), 20);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from custom where cus_type = 'S'")).toInt(), 5);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from cuery where comp = 'DEMO'")).toInt(), 4);
        for (const QSqlRecord &r : db.rows(QStringLiteral("select * from custom"))) {
            const QString inv = text(r, QStringLiteral("cus_inv"));
            QVERIFY(inv.isEmpty() || validTaxNumber(inv));
            QVERIFY(text(r, QStringLiteral("cus_name")).size() <= 4);
            QVERIFY(!text(r, QStringLiteral("cus_add")).isEmpty());
            // Customer level must be one of "1" to "4".
            QVERIFY(QStringList({"1", "2", "3", "4"}).contains(text(r, QStringLiteral("cus_level"))));
        }
        // Every partner category and every model's make is in its list.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from custom c where cus_ctype <> '' and not exists "
                                          "(select 1 from catlog where comp = c.comp and cat_type = 'ctype' and cat_name = c.cus_ctype)"))
                     .toInt(),
                 0);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from catlog m where cat_type = 'carkind' and not exists "
                                          "(select 1 from catlog where comp = m.comp and cat_type = 'carbrand' and cat_name = m.car_brand)"))
                     .toInt(),
                 0);
        QVERIFY(db.scalar(QStringLiteral("select count(*) from catlog where cat_type = 'carkind'")).toInt() > 0);

        // 200 products and two kits: barcodes with their check digit, four price levels, every
        // category, brand and unit in its list, and kits whose components exist.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from item where comp = 'DEMO'")).toInt(), 202);
        for (const QSqlRecord &r : db.rows(QStringLiteral("select * from item"))) {
            const QString no = text(r, QStringLiteral("item_no"));
            QCOMPARE(no.size(), 13);
            QCOMPARE(QString::number(ean13CheckDigit(no.left(12))), no.right(1));
            for (const char *p : {"item_p0", "item_p1", "item_p2", "item_p3", "item_p4"})
                QVERIFY(r.value(QString::fromLatin1(p)).toDouble() > 0);
        }
        QVERIFY(db.scalar(QStringLiteral("select count(*) from item where item_pts = '是'")).toInt() > 0);
        // Each entry pairs an item column with its list kind; the column name is put into the SQL
        // text while the kind is bound as a parameter.
        for (const char *pair : {"item_cat:C", "item_label:L", "item_ps:P"}) {
            const QStringList f = QString::fromLatin1(pair).split(':');
            QCOMPARE(db.scalar(QStringLiteral("select count(*) from item i where %1 <> '' and not exists (select 1 from catlog "
                                              "where comp = i.comp and cat_type = ? and cat_name = i.%1)")
                                   .arg(f[0]),
                               {f[1]})
                         .toInt(),
                     0);
        }
        // Exactly two kits appear in item_bom, and no component item_ano is missing from item for
        // its company.
        QCOMPARE(db.scalar(QStringLiteral("select count(distinct item_no) from item_bom")).toInt(), 2);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from item_bom b where not exists "
                                          "(select 1 from item where comp = b.comp and item_no = b.item_ano)"))
                     .toInt(),
                 0);
    }
};

ORBEL_TEST_GUILESS_MAIN(TestDemoMasters)
#include "test_demo_masters.moc"
