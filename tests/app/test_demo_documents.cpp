/*
 * Builds a DEMO company with an extra store 二號店, adds the demo masters, then a year of demo
 * purchases, sales and returns, and checks what addDemoDocuments reports and writes. The checks
 * cover the counts against stock_m and the date span. They also check that each document's
 * receivable equals its amount less what was received, and that part of the sales stays owed.
 * Finally, stockList per store and item must equal the sum of stock_num over stock_item.
 */
#include "masters/demo_masters.h"
#include "shell/company_setup.h"
#include "support/test_db.h"
#include "support/test_main.h"
#include "app/demo_documents.h"
#include "documents/stock.h"

#include <QTest>

using namespace orbel;

class TestDemoDocuments : public QObject {
    Q_OBJECT
private slots:
    // Global data rows from test::addEngines make QTest run every test once per row.
    void initTestCase_data() { test::addEngines(); }

    void aYearOfTheShop()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // The test takes a false result from createCompany as success.
        QVERIFY(!createCompany(db, {QStringLiteral("DEMO"), {}, QStringLiteral("pw")}));
        db.exec(QStringLiteral("insert into store (comp, store_no) values ('DEMO', '二號店')"));
        addDemoMasters(db, QStringLiteral("DEMO"), QStringLiteral("管理者"));
        const DemoDocumentCounts n = addDemoDocuments(db, QStringLiteral("DEMO"), QStringLiteral("管理者"), QDate(2026, 12, 13));
        QVERIFY(n.purchases >= 50);
        QVERIFY(n.sales >= 300);
        QVERIFY(n.returns >= 5);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from stock_m")).toInt(), n.purchases + n.sales + n.returns);
        // Dates are stored as zero-padded yyyy/MM/dd text, so min and max on the strings give the
        // earliest and latest dates. The span must end on 12 December, the day before the date
        // passed in.
        QCOMPARE(db.scalar(QStringLiteral("select min(stock_date) from stock_m")).toString(), QStringLiteral("2025/12/15"));
        QCOMPARE(db.scalar(QStringLiteral("select max(stock_date) from stock_m")).toString(), QStringLiteral("2026/12/12"));

        // Every document's money follows from its rows; some sales are still owed.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from stock_m where abs(stock_ar - (stock_acct - stock_re)) > 0.001")).toInt(), 0);
        const double owed = db.scalar(QStringLiteral("select sum(stock_ar) from stock_m where stock_type = '銷貨'")).toDouble();
        QVERIFY(owed > 0);
        QVERIFY(owed < db.scalar(QStringLiteral("select sum(stock_acct) from stock_m where stock_type = '銷貨'")).toDouble());

        // Stock on hand is the signed sum of the lines, per store.
        const auto rows = stockList(db, QStringLiteral("DEMO"));
        QVERIFY(!rows.empty());
        for (const StockListRow &r : rows) {
            const double lines = db.scalar(QStringLiteral("select sum(stock_num) from stock_item where comp = 'DEMO' and "
                                                          "stock_store = ? and item_no = ?"),
                                           {r.store, r.itemNo})
                                     .toDouble();
            QCOMPARE(r.quantity, lines);
        }
        // A sale line with a positive quantity must carry a negative stock_num.
        QVERIFY(db.scalar(QStringLiteral("select count(*) from stock_item where stock_type = '銷貨' and stock_num >= 0 "
                                         "and item_q > 0"))
                    .toInt() == 0);  // sales take stock out
    }
};

ORBEL_TEST_GUILESS_MAIN(TestDemoDocuments)
#include "test_demo_documents.moc"
