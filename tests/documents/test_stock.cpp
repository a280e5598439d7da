/*
 * Writes stock_item rows straight into the database and checks the stock readers against them:
 * productStock sums stock_num per store for one product, stockOnHand gives one store's sum, and
 * stockList gives each store and product pair of a company, optionally for one store. Rows of
 * another company and rows with an empty or NULL store are not counted by any of them.
 */
#include "support/test_db.h"
#include "support/test_main.h"
#include "documents/stock.h"

#include <QTest>

using namespace orbel;

namespace {
const QString A = QStringLiteral("A");

// Every row shares the number N1; only company, type, store, product and the signed quantity
// matter to the readers.
void line(const Db &db, const QString &comp, const QString &type, const QVariant &store, const QString &item, double num)
{
    db.exec(QStringLiteral("insert into stock_item (comp, stock_type, stock_no, stock_store, item_no, stock_num) "
                           "values (?, ?, ?, ?, ?, ?)"),
            {comp, type, QStringLiteral("N1"), store, item, num});
}
}  // namespace

class TestStock : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    void onHandPerStore()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString P1 = QStringLiteral("P1"), P2 = QStringLiteral("P2");
        line(db, A, QStringLiteral("進貨"), QStringLiteral("S1"), P1, 10);
        line(db, A, QStringLiteral("銷貨"), QStringLiteral("S1"), P1, -3);
        line(db, A, QStringLiteral("進貨"), QStringLiteral("總倉"), P1, 5);
        line(db, A, QStringLiteral("銷貨"), QStringLiteral(""), P1, -2);     // no store: counts nowhere
        line(db, A, QStringLiteral("銷貨"), QVariant(QMetaType(QMetaType::QString)), P1, -1);
        line(db, QStringLiteral("B"), QStringLiteral("進貨"), QStringLiteral("S1"), P1, 100);  // another company
        line(db, A, QStringLiteral("銷貨"), QStringLiteral("總倉"), P2, -4);  // sold, never bought

        // S1: 10 − 3 = 7; 總倉: 5; the −2 and −1 rows without a store and company B's 100 are not
        // counted.
        QCOMPARE(productStock(db, A, P1), (std::vector<StoreStock>{{QStringLiteral("S1"), 7}, {QStringLiteral("總倉"), 5}}));
        // A negative balance is reported as it is, not clamped to zero.
        QCOMPARE(productStock(db, A, P2), (std::vector<StoreStock>{{QStringLiteral("總倉"), -4}}));
        QCOMPARE(productStock(db, A, QStringLiteral("P9")), std::vector<StoreStock>{});
        QCOMPARE(stockOnHand(db, A, QStringLiteral("S1"), P1), 7.0);
        QCOMPARE(stockOnHand(db, A, QStringLiteral("總倉"), P2), -4.0);
        // An empty store name sums nothing, even though a −2 row with an empty store exists.
        QCOMPARE(stockOnHand(db, A, QString(), P1), 0.0);
        QCOMPARE(stockOnHand(db, A, QStringLiteral("S2"), P1), 0.0);

        // The expected order runs store by store, with the products in order within each store.
        const std::vector<StockListRow> all{{QStringLiteral("S1"), P1, 7}, {QStringLiteral("總倉"), P1, 5}, {QStringLiteral("總倉"), P2, -4}};
        QCOMPARE(stockList(db, A), all);
        QCOMPARE(stockList(db, A, QStringLiteral("總倉")), (std::vector<StockListRow>{all[1], all[2]}));
    }
};

ORBEL_TEST_GUILESS_MAIN(TestStock)
#include "test_stock.moc"
