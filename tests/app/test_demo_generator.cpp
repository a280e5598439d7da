/*
 * Tests the demo-shop generator: it must create company DEMO and fill it with a year of documents.
 * Each test first builds a small option set with smallShop, then calls generate, which creates the
 * company and fills it. The checks then read the written tables back with SQL. sameSeedSameShop
 * compares whole-table dumps across databases, theShopKeepsTheRules checks the stock, money,
 * repair and invoice rules across tables, and the last two tests check refusals and the `demo`
 * command line.
 */
#include "platform/database.h"
#include "shell/company_setup.h"
#include "app/demo_generator.h"
#include "shell/login.h"
#include "support/test_db.h"
#include "support/test_main.h"
#include "documents/stock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

namespace {

// Company code used by generate and by every per-company query; commandLine expects the
// command-line demo to log in under the same code.
const QString kComp = QStringLiteral("DEMO");

// A year of a small shop: a fiftieth of the volumes.
GeneratorOptions smallShop(quint32 seed = 7)
{
    // Options for a one-year run at 0.02 volume; the seed is the only field the callers change.
    GeneratorOptions o;
    o.years = 1;
    o.seed = seed;
    o.volume = 0.02;
    // With years = 1 and this end date, the run covers 2025/07/01 to 2026/06/30, the exact bounds
    // theShopKeepsTheRules checks.
    o.endDate = QDate(2026, 6, 30);
    return o;
}

// Creates the company and then fills it, so callers check one error field for both steps.
GeneratorResult generate(const Db &db, const GeneratorOptions &o)
{
    // A refused company creation is copied into GeneratorResult.error, and generateInto is not
    // called.
    if (auto refusal = createCompany(db, {kComp, QStringLiteral("示範"), QStringLiteral("pw")})) {
        GeneratorResult r;
        r.error = refusal->text;
        return r;
    }
    return generateInto(db, o);
}

// The rows a shop is made of, as text, in key order.
QStringList dump(const Db &db)
{
    // Each table is paired with its key columns, so two databases holding the same rows dump in
    // the same order and compare line by line.
    const std::pair<const char *, const char *> tables[]{
        {"stock_m", "stock_type, stock_no"},
        {"stock_item", "stock_type, stock_no, stock_store, stock_sn"},
        {"acct_stock", "stock_type, stock_no, sn"},
        {"inv_set", "inv_year, inv_mon, inv_store, inv_no"},
        {"item", "item_no"},
        {"custom", "cus_no"},
    };
    // Reads every row regardless of company; each test database is separate, so this is only that
    // one shop.
    QStringList out;
    for (const auto &[table, order] : tables)
        for (const QSqlRecord &r : db.rows(QStringLiteral("select * from %1 order by %2").arg(QString::fromLatin1(table), QString::fromLatin1(order)))) {
            QStringList values;
            for (int i = 0; i < r.count(); ++i) values << r.value(i).toString();
            // Each line is the table name and all column values joined by '|', e.g. "item|..." per
            // product.
            out << QString::fromLatin1(table) + QLatin1Char('|') + values.join(QLatin1Char('|'));
        }
    return out;
}

// Runs a one-value query with optional bound values and reads the result as an int.
int count(const Db &db, const QString &sql, const QVariantList &values = {}) { return db.scalar(sql, values).toInt(); }

}  // namespace

// Test slots each take a fresh database from ORBEL_TEST_DB.
class TestDemoGenerator : public QObject {
    Q_OBJECT
private slots:
    // Qt runs every test slot once per global data row, so each check runs against every engine
    // that test::addEngines adds.
    void initTestCase_data() { test::addEngines(); }

    // Seed 7 in databases a and b must give identical shops, and seed 8 in c a different one.
    void sameSeedSameShop()
    {
        ORBEL_TEST_DB(a);
        ORBEL_TEST_DB(b);
        ORBEL_TEST_DB(c);
        const GeneratorResult ra = generate(a.db(), smallShop(7));
        const GeneratorResult rb = generate(b.db(), smallShop(7));
        const GeneratorResult rc = generate(c.db(), smallShop(8));
        QVERIFY2(ra.error.isEmpty(), qPrintable(ra.error));
        QVERIFY2(rb.error.isEmpty(), qPrintable(rb.error));
        QVERIFY2(rc.error.isEmpty(), qPrintable(rc.error));
        const QStringList first = dump(a.db());
        // More than 1000 rows rules out two empty or near-empty dumps passing the comparison.
        QVERIFY(first.size() > 1000);
        QCOMPARE(dump(b.db()), first);
        QVERIFY(dump(c.db()) != first);
        // Equal document counts follow from equal dumps but are checked from the results too.
        QCOMPARE(ra.documents, rb.documents);
    }

    void theShopKeepsTheRules()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const GeneratorResult r = generate(db, smallShop());
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));

        // What was written is what was counted, of every kind, within the year.
        QVERIFY(r.sales >= 300);
        // Each document kind appears at least once at this volume; purchaseReturns alone is only
        // counted, not required.
        QVERIFY(r.returns > 0);
        QVERIFY(r.purchases > 0);
        QVERIFY(r.transfers > 0);
        QVERIFY(r.invoices > 0);
        // documents is the sum of the five kinds, so the stock_m count below checks every kind at
        // once.
        QCOMPARE(r.documents, r.sales + r.returns + r.purchases + r.purchaseReturns + r.transfers);
        // The workshop's jobs carry their own trade-document rows and parts.
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_m where comp = ? and stock_type <> '維修'"), {kComp}),
                 int(r.documents));
        // Lines outside repair jobs are exactly those the generator reported; repair-job rows are
        // left out and checked with service_m further down.
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_item where comp = ? and stock_type <> '維修'"), {kComp}),
                 int(r.lines));
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_m where stock_type = '銷貨'")), int(r.sales));
        // The earliest and latest document dates are exactly the first and last day of the year
        // that smallShop sets.
        QCOMPARE(db.scalar(QStringLiteral("select min(stock_date) from stock_m")).toString(), QStringLiteral("2025/07/01"));
        QCOMPARE(db.scalar(QStringLiteral("select max(stock_date) from stock_m")).toString(), QStringLiteral("2026/06/30"));
        // The company has three stores, and sales are spread over all three of them.
        QCOMPARE(count(db, QStringLiteral("select count(*) from store where comp = ?"), {kComp}), 3);
        QVERIFY(count(db, QStringLiteral("select count(distinct stock_store) from stock_m where stock_type = '銷貨'")) == 3);

        // Every line moves stock by its type's sign; a transfer's lines leave
        // the source and arrive at the destination.
        QCOMPARE(count(db, QStringLiteral(
                               "select count(*) from stock_item i join stock_m m on m.comp = i.comp and m.stock_type = i.stock_type "
                               "and m.stock_no = i.stock_no where not (i.stock_num = case "
                               "when i.stock_type in ('銷貨', '進貨退回', '維修') then -i.item_q "
                               "when i.stock_type in ('銷貨退回', '進貨') then i.item_q "
                               "when i.stock_store = m.stock_store1 then -i.item_q else i.item_q end)")),
                 0);
        // A transfer's two sides match line by line and balance.
        QCOMPARE(count(db, QStringLiteral(
                               "select count(*) from stock_item s join stock_m m on m.comp = s.comp and m.stock_type = s.stock_type "
                               "and m.stock_no = s.stock_no where s.stock_type = '轉貨調撥' and s.stock_store = m.stock_store1 "
                               "and not exists (select 1 from stock_item d where d.comp = s.comp and d.stock_type = s.stock_type "
                               "and d.stock_no = s.stock_no and d.stock_sn = s.stock_sn and d.item_no = s.item_no "
                               "and d.stock_store = m.stock_store and d.stock_num = s.item_q and d.stock_date = m.stock_date1)")),
                 0);
        // Each transfer's stock_num values sum to zero, so a transfer moves stock but does not
        // change the shop's total.
        QCOMPARE(count(db, QStringLiteral("select count(*) from (select stock_no from stock_item where stock_type = '轉貨調撥' "
                                          "group by stock_no having sum(stock_num) <> 0) x")),
                 0);
        // So the shop's stock of a product, over all stores, is what came in less what went out.
        const std::vector<StockListRow> stock = stockList(db, kComp);
        QVERIFY(!stock.empty());
        // Sums stockList quantities over all stores per product, then compares them with in minus
        // out from the lines; transfers count as 0 because they net to zero.
        std::map<QString, double> perProduct;
        for (const StockListRow &s : stock) perProduct[s.itemNo] += s.quantity;
        // 進貨 and 銷貨退回 add item_q, while 銷貨, 進貨退回 and 維修 subtract it.
        for (const QSqlRecord &row : db.rows(QStringLiteral(
                 "select item_no, sum(case when stock_type in ('進貨', '銷貨退回') then item_q "
                 "when stock_type in ('銷貨', '進貨退回', '維修') then -item_q else 0 end) from stock_item group by item_no")))
            QCOMPARE(perProduct[text(row, QStringLiteral("item_no"))], row.value(1).toDouble());

        // Every document's money follows from its lines and its payments.
        // (A repair job's labour and receipts are in its own tables: checked below.)
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_m m where acct_type in ('ar', 'ap') and stock_type <> '維修' "
                                          "and abs(stock_total - "
                                          "(select sum(item_s) from stock_item i where i.comp = m.comp and i.stock_type = m.stock_type "
                                          "and i.stock_no = m.stock_no) * (case when stock_invtype = '外加' then 1 + stock_rate else 1 end)) "
                                          "> 0.501")),
                 0);
        // Allowed gaps: 0.501 for the tax-added total, 1.001 for stock_total splitting into
        // stock_sum plus stock_text.
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_m where acct_type in ('ar', 'ap') and "
                                          "abs(stock_total - stock_sum - stock_text) > 1.001")),
                 0);
        // stock_acct is the total times acct_style read as an integer.
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_m where acct_type in ('ar', 'ap') and "
                                          "abs(stock_acct - stock_total * cast(acct_style as integer)) > 0.001")),
                 0);
        // stock_re1 is the sum of this document's acct_stock rows whose acct_type equals its
        // stock_type, or 0 when there are none.
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_m m where acct_type in ('ar', 'ap') and stock_type <> '維修' "
                                          "and abs(stock_re1 - "
                                          "coalesce((select sum(a.stock_re) from acct_stock a where a.comp = m.comp and "
                                          "a.stock_type = m.stock_type and a.stock_no = m.stock_no and a.acct_type = m.stock_type), 0)) > 0.001")),
                 0);
        // The amount still owed is stock_acct less what was received.
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_m where acct_type in ('ar', 'ap') and "
                                          "abs(stock_ar - (stock_acct - stock_re)) > 0.001")),
                 0);
        // Paid in full at the counter: reviewed and invoiced; some sales are still owed.
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_m where stock_type = '銷貨' and stock_ar = 0 and stock_acct <> 0 "
                                          "and (stock_lock = '' or stock_lock is null or stock_ivno = '' or stock_ivno is null)")),
                 0);
        // At least one sale is left with a balance owed, so the generator writes more than cash
        // sales.
        QVERIFY(count(db, QStringLiteral("select count(*) from stock_m where stock_type = '銷貨' and stock_ar > 0")) > 0);

        // Repair jobs a fiftieth as many as a whole shop's, within the year,
        // each mirrored with its money and with its parts out of the head office.
        const int jobs = count(db, QStringLiteral("select count(*) from service_m where comp = ?"), {kComp});
        // At this volume the shop has at least one job and fewer than 60.
        QVERIFY(jobs > 0 && jobs < 60);
        QVERIFY(db.scalar(QStringLiteral("select min(ser_date) from service_m")).toString() >= QStringLiteral("2025/07/01"));
        QVERIFY(db.scalar(QStringLiteral("select max(ser_date) from service_m")).toString() <= QStringLiteral("2026/06/30"));
        // Every service_m job has a 維修 stock_m row with the same number, total and balance owed,
        // and with stock_re1 equal to the sum of its service_ar receipts.
        QCOMPARE(count(db, QStringLiteral("select count(*) from service_m j join stock_m m on m.comp = j.comp and m.stock_type = '維修' "
                                          "and m.stock_no = j.ser_no where m.stock_total = j.ser_total and m.stock_ar = j.ser_ar "
                                          "and m.stock_re1 = (select coalesce(sum(a.ser_num), 0) from service_ar a where "
                                          "a.comp = j.comp and a.ser_no = j.ser_no)")),
                 jobs);
        // Repair parts are drawn only from the store 總公司, and at least one repair line exists.
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_item where stock_type = '維修' and stock_store <> '總公司'")), 0);
        QVERIFY(count(db, QStringLiteral("select count(*) from stock_item where stock_type = '維修'")) > 0);

        // Invoice numbers are unique and marked used by their document in the store's book.
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_m where stock_ivno <> ''")), int(r.invoices));
        // The count and the distinct count both equal invoices, so no invoice number is used
        // twice.
        QCOMPARE(count(db, QStringLiteral("select count(distinct stock_ivno) from stock_m where stock_ivno <> ''")), int(r.invoices));
        // Each invoiced document's number appears in inv_set with this document's number in
        // inv_memo, and the same store and type.
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_m m where stock_ivno <> '' and not exists (select 1 from "
                                          "inv_set s where s.comp = m.comp and s.inv_no = m.stock_ivno and s.inv_memo = m.stock_no "
                                          "and s.inv_store = m.stock_store and s.stock_type = m.stock_type)")),
                 0);
        // inv_set rows whose inv_memo is not 未使用 are exactly the invoices, so none is marked used
        // without a document.
        QCOMPARE(count(db, QStringLiteral("select count(*) from inv_set where inv_memo <> '未使用'")), int(r.invoices));
    }

    // generateInto refuses a company that already has documents and one that was never created.
    void aCompanyWithDocumentsIsLeftAlone()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        QVERIFY(generate(db, smallShop()).error.isEmpty());
        const int documents = count(db, QStringLiteral("select count(*) from stock_m"));
        // This call skips company creation, so only the existing documents can cause the refusal,
        // and the document count must stay the same.
        QVERIFY(!generateInto(db, smallShop()).error.isEmpty());
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_m")), documents);
        GeneratorOptions other = smallShop();
        other.comp = QStringLiteral("NONE");
        // NONE was never created, so this run must also be refused.
        QVERIFY(!generateInto(db, other).error.isEmpty());
    }

    // The command line makes a folder one can log in to.
    void commandLine()
    {
        // The command line writes a SQLite database, so this test runs only for that engine.
        if (test::currentEngine() != test::kSqlite) QSKIP("the folder's database is SQLite");
        const QString bin = qEnvironmentVariable("ORBEL_ADMIN");
        // The admin program's path comes from the environment, and the test is skipped when the
        // variable is absent.
        if (bin.isEmpty()) QSKIP("ORBEL_ADMIN not set (run through ctest)");
        QTemporaryDir root;
        const QString dir = root.filePath(QStringLiteral("shop"));
        QProcess p;
        p.start(bin, {QStringLiteral("demo"), QStringLiteral("--scale"), QStringLiteral("1"), QStringLiteral("--volume"),
                      QStringLiteral("0.01"), QStringLiteral("--end"), QStringLiteral("2026/06/30"), QStringLiteral("--dir"), dir});
        // Allows two minutes for the demo run and fails if it takes longer.
        QVERIFY(p.waitForFinished(120000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(p.exitCode(), 0);
        // The output must name the generated period; with --end 2026/06/30 and one year, that is
        // 2025/07/01 - 2026/06/30.
        QVERIFY2(out.contains(QStringLiteral("2025/07/01 - 2026/06/30")), qPrintable(out));
        // The password is the text printed after 密碼 and a space, and it must be 12 characters
        // long.
        const QString password = QRegularExpression(QStringLiteral("密碼 (\\S+)")).match(out).captured(1);
        QCOMPARE(password.size(), 12);
        {
            // The inner block makes db go out of scope before closeConnection removes the
            // connection it uses.
            ConnectionParams params;
            params.sqliteFile = QDir(dir).filePath(QStringLiteral("database/basedb.db"));
            QVERIFY(openConnection(QStringLiteral("shop"), params).isEmpty());
            const Db db(QStringLiteral("shop"));
            // The printed password logs in as the admin user at the head store.
            QCOMPARE(attemptLogin(db, {kComp, kHeadStore, kAdminUser, password}).outcome, LoginOutcome::Success);
            QVERIFY(count(db, QStringLiteral("select count(*) from stock_m")) > 100);
        }
        closeConnection(QStringLiteral("shop"));

        QProcess bad;
        // --scale 0 must fail with a non-zero exit code.
        bad.start(bin, {QStringLiteral("demo"), QStringLiteral("--scale"), QStringLiteral("0"), QStringLiteral("--dir"),
                        root.filePath(QStringLiteral("other"))});
        QVERIFY(bad.waitForFinished(30000));
        QVERIFY(bad.exitCode() != 0);
        // The failed run must leave no link.txt in its folder.
        QVERIFY(!QFile::exists(root.filePath(QStringLiteral("other/link.txt"))));
    }
};

ORBEL_TEST_GUILESS_MAIN(TestDemoGenerator)
#include "test_demo_generator.moc"
