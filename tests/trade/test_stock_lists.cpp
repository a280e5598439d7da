// The stock and sales lists on both engines, their figures checked against
// the same question asked of the database directly: stock on hand as of a
// day (a transfer on its way counts in neither store), stock per store, the
// daily sales by type, the purchase detail, the profit per product with
// returns counted negative, movements and the tools lent.

#include "documents/document_service.h"
#include "support/document_fixture.h"
#include "support/test_db.h"
#include "support/test_main.h"
#include "trade/stock_lists.h"

#include <QTest>

using namespace orbel;

namespace {

// Checks the stock and sales lists against the same figures computed straight from the tables. The
// tests share one fixture month built by openShop through the document service: a purchase, a
// sale, a return, a transfer and a tool lent and returned. Each test then runs one kind of list
// through listOf, and either sums a column with sumOf or compares it with a direct query. The
// expected numbers all come from that one month, so changing openShop means retracing every
// expectation below.
const QString A = QStringLiteral("A");

// One line of a document to save: q, p and cost are written as item_q, item_p and item_cost, and
// the code doubles as the item name.
struct Line {
    QString item;
    double q, p, cost;
};

// Saves a document of the type through the document service.
QString save(const Db &db, const QString &type, const QDate &date, const QString &partner, const std::vector<Line> &lines,
             const QVariantMap &header = {})
{
    // Each call builds its own service for the type, so every document gets a fresh number and its
    // own defaults for the given date.
    DocumentService docs(db, documentConfig(type), test::documentTestContext());
    test::TestDocument d;
    // A true result from startNew means the new document was refused; the empty string then tells
    // callers the save failed, which openShop's QVERIFY catches.
    if (docs.startNew(d.head, d.lines, date)) return {};
    d.head.setValue(QStringLiteral("stock_ip"), partner);
    // The partner's name is derived from the code so that the header's name column is never left
    // empty.
    d.head.setValue(QStringLiteral("stock_name"), partner + QStringLiteral(" 公司"));
    // Extra header values are applied after the defaults so that they win, such as the salesperson
    // or the transfer's stores and arrival date.
    for (auto it = header.cbegin(); it != header.cend(); ++it) d.head.setValue(it.key(), it.value());
    for (const Line &l : lines)
        d.lines.append({{QStringLiteral("item_no"), l.item}, {QStringLiteral("item_name"), l.item}, {QStringLiteral("item_q"), l.q},
                        {QStringLiteral("item_p"), l.p}, {QStringLiteral("item_cost"), l.cost}});
    // A refused save yields an empty number, the same signal as a refused start.
    const SaveOutcome out = docs.save(d.head, d.lines);
    return out.refusal ? QString() : out.number;
}

// Adds up a numeric column. With no key every row counts; otherwise only rows whose key column
// reads exactly as value. For example, key mgrp with value P1 sums only the P1 group.
double sumOf(const std::vector<QSqlRecord> &rows, const QString &column, const QString &key = {}, const QString &value = {})
{
    double s = 0;
    for (const QSqlRecord &r : rows)
        if (key.isEmpty() || r.value(key).toString() == value) s += r.value(column).toDouble();
    return s;
}

double direct(const Db &db, const QString &sql, const QVariantList &values) { return db.scalar(sql, values).toDouble(); }

// A small shop of a month: bought, sold, one returned, moved to another store, tools lent.
void openShop(const Db &db)
{
    // Inserted before any document is saved, so the service sees the setting from the first save
    // on.
    db.exec(QStringLiteral("insert into sysset (comp, sysno, sysval) values ('A', 'C006', 'A')"));
    for (const char *item : {"P1", "P2", "T1"})
        db.insert(QStringLiteral("item"), {{"comp", A}, {"item_no", QString::fromLatin1(item)}, {"item_name", QString::fromLatin1(item)}});
    // A safety stock of 4 for P1 in S1, read back as item_stock by safetyStockAndCostRight; it is
    // not a movement and never enters stock_num.
    db.insert(QStringLiteral("item_store"), {{"comp", A}, {"item_no", "P1"}, {"store_no", "S1"}, {"item_stock", 4.0}});
    db.insert(QStringLiteral("custom"), {{"comp", A}, {"cus_no", "C1"}, {"cus_fname", "甲客戶"}, {"cus_type", "C"}});
    // The expectations assume these bought lines land in S1: P1 10 at 60 and P2 5 at 20, worth 600
    // + 100 = 700.
    QVERIFY(!save(db, QStringLiteral("進貨"), QDate(2025, 3, 5), QStringLiteral("V1"), {{"P1", 10, 60, 60}, {"P2", 5, 20, 20}}).isEmpty());
    // Two P1 sold at 100 (200), credited to one salesperson; the return below goes to another, so
    // grouping by salesperson splits 200 from -100.
    QVERIFY(!save(db, QStringLiteral("銷貨"), QDate(2025, 3, 10), QStringLiteral("C1"), {{"P1", 2, 100, 60}},
                  {{QStringLiteral("stock_sale"), QStringLiteral("王小明")}})
                 .isEmpty());
    QVERIFY(!save(db, QStringLiteral("銷貨退回"), QDate(2025, 3, 11), QStringLiteral("C1"), {{"P1", 1, 100, 60}},
                  {{QStringLiteral("stock_sale"), QStringLiteral("李大華")}})
                 .isEmpty());
    // Three P2 leave S1 on 12 March but reach S2 only on the stock_date1 given, 14 March. While
    // the goods are on the way they count in neither store.
    QVERIFY(!save(db, QStringLiteral("轉貨調撥"), QDate(2025, 3, 12), QString(), {{"P2", 3, 0, 0}},
                  {{QStringLiteral("stock_store1"), QStringLiteral("S1")}, {QStringLiteral("stock_store"), QStringLiteral("S2")},
                   {QStringLiteral("stock_date1"), QStringLiteral("2025/03/14")}})
                 .isEmpty());
    // A lend of -1 and a return of +1 of the same tool in S1 are written straight into stock_item.
    // T1 therefore nets 0, which the zero-stock and per-store tests rely on.
    for (const auto &[type, num] : {std::pair{"借出", -1.0}, {"歸還", 1.0}})
        db.insert(QStringLiteral("stock_item"), {{"comp", A}, {"stock_type", QString::fromUtf8(type)}, {"stock_no", "F1"},
                                                 {"stock_sn", "001"}, {"stock_date", "2025/03/15"}, {"stock_store", "S1"},
                                                 {"stock_ip", "C1"}, {"item_no", "T1"}, {"item_name", "T1"}, {"item_q", 1.0},
                                                 {"stock_num", num}, {"rec_type", "s"}});
}

// The rows of a list over the shop, quantities whole.
std::vector<QSqlRecord> listOf(StockListKind kind, const Db &db, const StockListFilter &f, bool seeCost = true)
{
    // The format prints quantities with no decimals; seeCost is passed through so tests can check
    // that cost columns come back NULL when it is off.
    return runStockList(kind, db, A, f, QStringLiteral("%.0f"), seeCost).rows;
}

// The shop's month, of the type given.
StockListFilter march(const QString &type = {})
{
    // Covers all of March, the only month openShop writes, so every document falls inside it.
    StockListFilter f;
    f.fromDate = QStringLiteral("2025/03/01");
    f.toDate = QStringLiteral("2025/03/31");
    f.type = type;
    return f;
}

}  // namespace

// Each test opens a fresh database per engine through ORBEL_TEST_DB and rebuilds the shop, so no
// test depends on another's writes.
class TestStockLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    void stockOnHandAsOfADay_data()
    {
        QTest::addColumn<QString>("asOf");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("item");
        QTest::addColumn<double>("expected");
        // P1 on 13 March: 10 bought, 2 sold, 1 back gives 10 - 2 + 1 = 9.
        QTest::newRow("bought, sold, one back") << "2025/03/13" << "S1" << "P1" << 9.0;
        QTest::newRow("before the sale") << "2025/03/09" << "S1" << "P1" << 10.0;
        // P2 in S1 after the transfer left: 5 - 3 = 2.
        QTest::newRow("left the source") << "2025/03/13" << "S1" << "P2" << 2.0;
        // S2 shows 0 on 13 March, because the transfer's arriving line is dated on its arrival
        // day, 14 March.
        QTest::newRow("not yet arrived") << "2025/03/13" << "S2" << "P2" << 0.0;
        QTest::newRow("arrived") << "2025/03/14" << "S2" << "P2" << 3.0;
        // An empty store means every store: 2 in S1 plus 3 in S2 gives 5, all that was bought.
        QTest::newRow("every store") << "2025/03/31" << "" << "P2" << 5.0;
    }

    void stockOnHandAsOfADay()
    {
        QFETCH(QString, asOf);
        QFETCH(QString, store);
        QFETCH(QString, item);
        QFETCH(double, expected);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        openShop(db);
        StockListFilter f;
        f.asOf = asOf;
        f.store = store;
        const auto rows = listOf(StockListKind::OnHand, db, f);
        QCOMPARE(sumOf(rows, QStringLiteral("stock_num"), QStringLiteral("item_no"), item), expected);
        // The same question asked directly: all movements up to the day, optionally in one store,
        // must add up to what the list shows.
        SqlText q{QStringLiteral("select coalesce(sum(stock_num), 0) from stock_item where comp = ? and item_no = ? and stock_date <= ?"),
                  {A, item, asOf}};
        // With the empty store of the "every store" row, the expected 5 only holds if no store
        // condition is added.
        addEqual(q, QStringLiteral("stock_store"), store);
        QCOMPARE(direct(db, q.sql, q.values), expected);
        // Column 0 is compared with the item code, so a row is listed exactly when its stock is
        // not zero; 0 in S2 on 13 March must give no P2 row there.
        const bool listed = std::any_of(rows.begin(), rows.end(), [&](const QSqlRecord &r) { return r.value(0).toString() == item; });
        QCOMPARE(listed, expected != 0);
    }

    void productsAtZeroWhenAsked()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        openShop(db);
        StockListFilter f;
        f.asOf = QStringLiteral("2025/03/31");
        f.store = QStringLiteral("S1");
        const auto listed = [&] {
            QStringList items;
            for (const QSqlRecord &r : listOf(StockListKind::OnHand, db, f))
                items << r.value(QStringLiteral("item_no")).toString();
            return items;
        };
        // The tool lent and returned nets 0.
        QCOMPARE(listed(), (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
        f.showZero = true;
        // With showZero the netted tool appears, after the products, in code order.
        QCOMPARE(listed(), (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("T1")}));
    }

    void safetyStockAndCostRight()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        openShop(db);
        StockListFilter f;
        f.asOf = QStringLiteral("2025/03/31");
        f.store = QStringLiteral("S1");
        f.fromItem = f.toItem = QStringLiteral("P1");
        // Cost visibility is off here, so item_cost must come back NULL while the safety stock
        // still shows.
        const auto rows = listOf(StockListKind::OnHand, db, f, false);
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].value(QStringLiteral("item_stock")).toDouble(), 4.0);
        QVERIFY(rows[0].value(QStringLiteral("item_cost")).isNull());
    }

    void stockPerStore()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        openShop(db);
        StockListFilter f;
        f.asOf = QStringLiteral("2025/03/14");
        const auto rows = listOf(StockListKind::ByStore, db, f);
        QStringList seen;
        for (const QSqlRecord &r : rows)
            seen << QStringLiteral("%1@%2=%3").arg(r.value(QStringLiteral("item_no")).toString(), r.value(QStringLiteral("stock_store")).toString())
                        .arg(r.value(QStringLiteral("stock_num")).toDouble());
        // The tools lent and returned net 0 and are not listed.
        QCOMPARE(seen, (QStringList{QStringLiteral("P1@S1=9"), QStringLiteral("P2@S1=2"), QStringLiteral("P2@S2=3")}));
    }

    void dailySalesByType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("documents");
        QTest::addColumn<double>("total");  // stock_acct
        // Sales include their returns: 2 documents, 200 - 100 = 100, so the return's stock_acct is
        // stored negative.
        QTest::newRow("sales take their returns") << "銷貨" << 2 << 100.0;
        QTest::newRow("returns") << "銷貨退回" << 1 << -100.0;
        // This type takes the sales side only: the purchase document is not among the rows, which
        // stay at 2 documents and 100.
        QTest::newRow("the sales side, not purchases") << "全部" << 2 << 100.0;
    }

    void dailySalesByType()
    {
        QFETCH(QString, type);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        openShop(db);
        StockListFilter f = march(type);
        f.currency = QStringLiteral("NT$");
        const auto rows = listOf(StockListKind::DailySales, db, f);
        // QTEST compares against the column of the same name in the current data row.
        QTEST(int(rows.size()), "documents");
        QTEST(sumOf(rows, QStringLiteral("stock_acct")), "total");
        // Only the sales row has a direct question to match; it sums both sales types from stock_m
        // over the filter's dates.
        if (type == QStringLiteral("銷貨"))
            QCOMPARE(sumOf(rows, QStringLiteral("stock_acct")),
                     direct(db, QStringLiteral("select sum(stock_acct) from stock_m where comp = ? and stock_type in ('銷貨', '銷貨退回') "
                                               "and stock_date between ? and ?"),
                            {A, f.fromDate, f.toDate}));
    }

    void purchaseDetailAndProfit()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        openShop(db);
        StockListFilter f = march(QStringLiteral("進貨"));
        const auto bought = listOf(StockListKind::Detail, db, f);
        QCOMPARE(bought.size(), size_t(2));
        // 10 x 60 + 5 x 20 = 700, one row per bought line.
        QCOMPARE(sumOf(bought, QStringLiteral("item_s")), 700.0);

        // The type is cleared so the profit list uses no type filter; the direct check below takes
        // every type starting with 銷.
        f.type.clear();
        f.angle = QStringLiteral("產品別");
        const auto sold = listOf(StockListKind::Profit, db, f);
        // Two sold at 100 and one back: 100 net, cost 60, profit 40.
        QCOMPARE(sumOf(sold, QStringLiteral("stock_acct"), QStringLiteral("mgrp"), QStringLiteral("P1")), 100.0);
        // Cost counts with the same sign as the sale: 2 x 60 - 1 x 60 = 60.
        QCOMPARE(sumOf(sold, QStringLiteral("cost_total"), QStringLiteral("mgrp"), QStringLiteral("P1")), 60.0);
        QCOMPARE(sumOf(sold, QStringLiteral("profit"), QStringLiteral("mgrp"), QStringLiteral("P1")), 40.0);
        // A line's signed amount is quantity x item_notext, negated when the header's acct_style
        // is '-1'. Here that is 2 x 100 - 1 x 100 = 100, which must equal the list's total.
        QCOMPARE(sumOf(sold, QStringLiteral("stock_acct")),
                 direct(db, QStringLiteral("select sum(l.item_q * l.item_notext * (case when h.acct_style = '-1' then -1 else 1 end)) "
                                           "from stock_item l join stock_m h on h.comp = l.comp and h.stock_no = l.stock_no "
                                           "and h.stock_type = l.stock_type where h.comp = ? and h.stock_type like '銷%'"),
                        {A}));
        // Grouped by salesperson: each their own, the return negative.
        f.angle = QStringLiteral("業務別");
        // Cost visibility is off, so the profit column must be NULL even for the first group.
        const auto bySale = listOf(StockListKind::Profit, db, f, false);
        QCOMPARE(sumOf(bySale, QStringLiteral("stock_acct"), QStringLiteral("mgrp"), QStringLiteral("王小明")), 200.0);
        QCOMPARE(sumOf(bySale, QStringLiteral("stock_acct"), QStringLiteral("mgrp"), QStringLiteral("李大華")), -100.0);
        QVERIFY(bySale.front().value(QStringLiteral("profit")).isNull());
    }

    void chartPointsPerDayAndStore()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        openShop(db);
        const StockListFilter f = march(QStringLiteral("銷貨"));
        const auto sales = listOf(StockListKind::DailySales, db, f);
        // One point per day of the sales list: 200 for the sale, -100 for the return.
        QCOMPARE(chartPoints(StockListKind::DailySales, sales),
                 (std::vector<ChartPoint>{{QStringLiteral("2025/03/10"), 200}, {QStringLiteral("2025/03/11"), -100}}));
        StockListFilter stock;
        stock.asOf = QStringLiteral("2025/03/31");
        const auto stores = listOf(StockListKind::ByStore, db, stock);
        // Per store on 31 March: S1 holds P1 9 + P2 2 + T1 0 = 11, and S2 holds the 3 transferred.
        QCOMPARE(chartPoints(StockListKind::ByStore, stores),
                 (std::vector<ChartPoint>{{QStringLiteral("S1"), 11}, {QStringLiteral("S2"), 3}}));
        // The other lists draw nothing.
        QVERIFY(chartPoints(StockListKind::Movements, sales).empty());
    }

    void movementsAndToolsLent()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        openShop(db);
        StockListFilter f;
        f.fromItem = f.toItem = QStringLiteral("P2");
        f.type = QStringLiteral("轉貨調撥");
        // The transfer gives two P2 movements, -3 out of S1 and +3 into S2, which cancel to 0.
        const auto moves = listOf(StockListKind::Movements, db, f);
        QCOMPARE(moves.size(), size_t(2));
        QCOMPARE(sumOf(moves, QStringLiteral("stock_num")), 0.0);

        StockListFilter tools;
        tools.fromPartner = tools.toPartner = QStringLiteral("C1");
        // Both tool rows for C1, the lend and the return, each carrying the customer's full name
        // joined from custom.
        const auto lent = listOf(StockListKind::ToolsLent, db, tools);
        QCOMPARE(lent.size(), size_t(2));
        QCOMPARE(lent[0].value(QStringLiteral("cus_fname")).toString(), QStringLiteral("甲客戶"));
    }
};

ORBEL_TEST_GUILESS_MAIN(TestStockLists)
#include "test_stock_lists.moc"
