// Repair jobs: numbering, customer and vehicle, part-line arithmetic,
// packages, totals, and the writes (save, delete, approve) with what they
// leave in the database, on both engines. The controls are in
// test_repair_job_controls.cpp.

#include "service/repair_job_lines.h"
#include "service/repair_job_save.h"
#include "service/repair_jobs.h"
#include "documents/numbering.h"
#include "documents/stock.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QSqlField>
#include <QTest>

using namespace orbel;


namespace {

// Exercises the repair-job API on a seeded database, once for each engine. fixture seeds the 維修
// numbering rule, customers, products, a stock area, a priced service list and the package M1.
// context and readyJob build a RepairContext and a job that can be saved. The arithmetic tests
// call repairTotals, partFigures and partPriceForDiscount without a database. The rest drive the
// start, fill, line, save, delete and approve calls, then read the rows left in service_m,
// stock_item, stock_m and syslog. kHostile goes through the text paths to show that values come
// back unchanged.
const QString kComp = QStringLiteral("A");
// Holds both kinds of quote, the LIKE wildcards % and _, a backslash and a character outside the
// Basic Multilingual Plane. The tests expect it to be stored verbatim and never to match a prefix
// search.
const QString kHostile = QStringLiteral("O'Brien \"%_\\ 𠀋");
const QDate kDay(2025, 3, 14);

// The amount pattern is the only setting a test varies; partArithmetic passes each data row's
// pattern through here.
RepairContext context(const QString &amountPattern = QStringLiteral("%.0f"))
{
    RepairContext c;
    c.comp = kComp;
    c.userName = QStringLiteral("王小明");
    c.store = QStringLiteral("S1");
    c.qtyPattern = QStringLiteral("%.0f");
    c.pricePattern = QStringLiteral("%.2f");
    c.amountPattern = amountPattern;
    c.taxRate = 0.05;
    c.pos3 = QStringLiteral("N");
    c.now = QDateTime(kDay, QTime(10, 30));
    return c;
}

// rowsOf formats the table name straight into the SQL, so it only ever takes the fixed table names
// the tests pass.
int count(const Db &db, const QString &sql, const QVariantList &values = {}) { return db.scalar(sql, values).toInt(); }
int rowsOf(const Db &db, const QString &table)
{
    return count(db, QStringLiteral("select count(*) from %1").arg(table));
}
// Only rows with rec_type 維修 are counted, so each check sees just the repair job's own entries for
// new, save, delete, approve and unlock.
int logRows(const Db &db, const QString &action)
{
    return count(db, QStringLiteral("select count(*) from syslog where log_type = ? and rec_type = '維修'"), {action});
}

// The defaults make a company-A customer of type C. newJobAndFills passes type V and company B to
// show that fillCustomer refuses both. cus_tel2 and cus_text are what that test later finds as
// ser_mobile and ser_invtype.
void customer(const Db &db, const QString &no, const QString &comp = kComp, const QString &type = QStringLiteral("C"))
{
    db.insert(QStringLiteral("custom"), {{"comp", comp},
                                         {"cus_no", no},
                                         {"cus_type", type},
                                         {"cus_name", QStringLiteral("王") + no},
                                         {"cus_fname", QStringLiteral("王氏企業 ") + no},
                                         {"cus_tel1", "02-1234"},
                                         {"cus_tel2", "0912"},
                                         {"cus_add", QStringLiteral("台北市")},
                                         {"cus_att", QStringLiteral("小王")},
                                         {"cus_inv", "12345678"},
                                         {"cus_mail", "a@b.tw"},
                                         {"cus_text", QStringLiteral("外加")}});
}

// p2 becomes the line price and p0 the list price that the discount is measured against. For P2,
// 12.5 of 20 is 62.5%, stored as 62.
void product(const Db &db, const QString &no, double p2, double p0, double cost)
{
    db.insert(QStringLiteral("item"), {{"comp", kComp},
                                       {"item_no", no},
                                       {"item_name", QStringLiteral("零件 ") + no},
                                       {"item_ps", QStringLiteral("個")},
                                       {"item_p0", p0},
                                       {"item_p2", p2},
                                       {"item_cost", cost}});
}

void serviceItem(const Db &db, int sn, const QString &cat, const QString &name, double p, double cost)
{
    db.insert(QStringLiteral("service_list"),
              {{"comp", kComp}, {"sn", sn}, {"item_cat", cat}, {"item_name", name}, {"item_p", p}, {"item_cost", cost}});
}

void fixture(const Db &db)
{
    // The numbering rule gives the mark R, a YYMMDD date and three digits. The first job of
    // 2025-03-14 is therefore R250314001, and 999 is the last number a day can take.
    db.insert(QStringLiteral("nosetup"), {{"comp", kComp}, {"no_type", QStringLiteral("維修")}, {"no_mark", "R"},
                                          {"no_date", "YYMMDD"}, {"no_num", 3}});
    customer(db, "C1");
    customer(db, kHostile);
    // P1 costs 60 and P2 costs 8; these give the part costs 2 × 60 + 8 = 128 once a job is saved
    // with both parts.
    product(db, "P1", 100, 125, 60);
    product(db, "P2", 12.5, 20, 8);
    db.insert(QStringLiteral("item_store"), {{"comp", kComp}, {"item_no", "P2"}, {"store_no", "S1"}, {"area", "A-1"}});
    // The sn 1 row supplies both the line price 250 and the cost 90, although it is inserted after
    // sn 2.
    serviceItem(db, 2, QStringLiteral("保養"), QStringLiteral("換機油"), 300, 100);
    serviceItem(db, 1, QStringLiteral("保養"), QStringLiteral("換機油"), 250, 90);  // listed first: prices the line
    // Package M1 holds a good part (P1, 4 at 90), a part NOPE with no item row, and a labour line
    // at 200. packageAndLabour expects exactly one refusal from it.
    db.insert(QStringLiteral("maintain_m"), {{"comp", kComp}, {"main_no", "M1"}, {"main_name", QStringLiteral("一萬公里")}});
    db.insert(QStringLiteral("maintain_item"), {{"comp", kComp}, {"main_no", "M1"}, {"main_type", "item"}, {"sn", 1},
                                                {"item_no", "P1"}, {"item_name", QStringLiteral("機油")}, {"item_q", 4.0},
                                                {"item_p", 90.0}});
    db.insert(QStringLiteral("maintain_item"), {{"comp", kComp}, {"main_no", "M1"}, {"main_type", "item"}, {"sn", 2},
                                                {"item_no", "NOPE"}, {"item_q", 1.0}, {"item_p", 1.0}});
    db.insert(QStringLiteral("maintain_item"), {{"comp", kComp}, {"main_no", "M1"}, {"main_type", "service"}, {"sn", 1},
                                                {"item_cat", QStringLiteral("保養")}, {"item_name", QStringLiteral("換機油")},
                                                {"item_p", 200.0}});
}

// Each column holds its own name plus "-v", so a test can tell which column a job field came from.
// car_mm holds 12345 to show that the odometer is not copied.
QSqlRecord car(const QString &plate, const QString &owner)
{
    QSqlRecord r;
    const QStringList cols{"car_no", "cus_no", "cus_name", "car_brand", "car_kind", "car_type", "car_color",
                           "car_year", "car_cc", "engine_no", "body_no", "car_mm"};
    for (const QString &c : cols) {
        r.append(QSqlField(c, QMetaType(QMetaType::QString)));
        r.setValue(c, c == "car_no" ? plate : c == "cus_no" ? owner : c == "car_mm" ? QStringLiteral("12345") : c + "-v");
    }
    return r;
}

// A job ready to save: customer C1, plate ABC-123, one part P1 × 2 and one
// labour line of 250.
void readyJob(const Db &db, const RepairContext &ctx, RepairJob &job)
{
    // P1 at 100 × 2 gives 200 and the labour line gives 250, so the saved total is 450, the figure
    // failedSaveWritesNothing compares against. A failing QCOMPARE here returns from readyJob
    // only: the calling test goes on but is already marked failed.
    QCOMPARE(startNewJob(db, ctx, job, kDay), std::nullopt);
    QCOMPARE(fillVehicle(db, ctx, job, car("ABC-123", "C1")), std::nullopt);
    job.set("ser_invtype", QStringLiteral("免稅"));
    const int row = appendPartLine(ctx, job);
    QCOMPARE(enterPartProduct(db, ctx, job, row, "P1"), std::nullopt);
    job.parts.setValue(row, "item_q", 2.0);
    applyPartQuantity(ctx, job, row);
    appendServiceLine(db, ctx, job, QStringLiteral("保養"), QStringLiteral("換機油"));
}

}  // namespace

class TestRepairJobs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    void totals_data()
    {
        QTest::addColumn<QString>("taxType");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("sum");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("ar");
        // Lines: labour 700.25 + 299.5, parts 50.25; receipts 300 + settled 100.
        QTest::newRow("免稅 0") << "免稅" << "%.0f" << 1050.0 << 0.0 << 1050.0 << 650.0;
        QTest::newRow("免稅 2") << "免稅" << "%.2f" << 1050.0 << 0.0 << 1050.0 << 650.0;
        // 外加 adds 5% of 1050, which is 52.5. %.0f rounds it half away to 53, while %.2f keeps it.
        // With 400 received, 703 or 702.5 stays open.
        QTest::newRow("外加 0") << "外加" << "%.0f" << 1050.0 << 53.0 << 1103.0 << 703.0;
        QTest::newRow("外加 2") << "外加" << "%.2f" << 1050.0 << 52.5 << 1102.5 << 702.5;
        // 內含 reads 1050 as tax-inclusive: 1050 / 1.05 gives 1000 before tax and 50 of tax, and the
        // total stays 1050.
        QTest::newRow("內含 0") << "內含" << "%.0f" << 1000.0 << 50.0 << 1050.0 << 650.0;
        QTest::newRow("內含 2") << "內含" << "%.2f" << 1000.0 << 50.0 << 1050.0 << 650.0;
        // An empty tax type is handled like 免稅.
        QTest::newRow("empty is tax free") << "" << "%.0f" << 1050.0 << 0.0 << 1050.0 << 650.0;
    }
    void totals()
    {
        QFETCH(QString, taxType);
        QFETCH(QString, pattern);
        RepairTotalsInput in;
        in.services = {{700.25, 500}, {299.5, 100}};
        in.parts = {{50.25, 7.5, 3}};
        in.receipts = {300};
        in.settlements = {100};
        in.taxType = taxType;
        in.rate = 0.05;
        in.amountPattern = pattern;
        const RepairTotals t = repairTotals(in);
        QTEST(t.sum, "sum");
        QTEST(t.tax, "tax");
        QTEST(t.total, "total");
        // re adds the receipts and the settlements, 300 + 100. cost1 adds the service costs, 500 +
        // 100. cost2 is the part's 7.5 × 3 = 22.5, which %.0f rounds up to 23.
        QCOMPARE(t.re, 400.0);
        QTEST(t.ar, "ar");
        QCOMPARE(t.cost1, 600.0);
        QCOMPARE(t.cost2, pattern == "%.0f" ? 23.0 : 22.5);
    }

    void partArithmetic_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("listPrice");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("discount");  // -1: none
        // 12.5 × 3 = 37.5, and 12.5 of the list price 15 is 83.3%, so the discount is 83.
        QTest::newRow("12.5 x 3") << 12.5 << 3.0 << 15.0 << "%.2f" << 37.5 << 83;
        // 16777217 is 2^24 + 1, the first integer a float cannot hold, so the amount is only exact
        // if it stays in double throughout.
        QTest::newRow("beyond a float's digits") << 16777217.0 << 1.0 << 16777217.0 << "%.0f" << 16777217.0 << 100;
        QTest::newRow("no list price, no discount") << 50.0 << 2.0 << 0.0 << "%.0f" << 100.0 << -1;
        // 12.5% and 13.5% both fall on a half. Rounding half to even gives 12 for the first and 14
        // for the second.
        QTest::newRow("discount half to even, down") << 12.5 << 1.0 << 100.0 << "%.2f" << 12.5 << 12;
        QTest::newRow("discount half to even, up") << 13.5 << 1.0 << 100.0 << "%.2f" << 13.5 << 14;
        // The amount 0.125 rounds half away from zero to 0.13 under %.2f, while the 12.5% discount
        // still rounds to the even 12.
        QTest::newRow("amount half away") << 0.125 << 1.0 << 1.0 << "%.2f" << 0.13 << 12;
        // 2.5 rounds to 3 under %.0f, and 2.5 of the list price 5 is 50%.
        QTest::newRow("whole amounts") << 2.5 << 1.0 << 5.0 << "%.0f" << 3.0 << 50;
    }
    void partArithmetic()
    {
        QFETCH(double, price);
        QFETCH(double, qty);
        QFETCH(double, listPrice);
        QFETCH(QString, pattern);
        QFETCH(int, discount);
        // Each row checks four things: the amount follows the pattern, the account equals the
        // amount, the stock movement is the quantity negated, and there is no discount when the
        // list price is 0.
        const PartFigures f = partFigures(price, qty, listPrice, context(pattern));
        QTEST(f.amount, "amount");
        QCOMPARE(f.acct, f.amount);
        QCOMPARE(f.stockNum, -qty);
        QCOMPARE(f.discount, discount < 0 ? std::optional<int>() : std::optional<int>(discount));
    }

    // The first argument is the list price and the second the percent. The price is that share of
    // the list, to one decimal: 125 at 80 gives 100, and a zero list price gives 0.
    void typedDiscount()
    {
        QCOMPARE(partPriceForDiscount(333, 33), 109.9);  // 109.89, one decimal
        QCOMPARE(partPriceForDiscount(0, 80), 0.0);
        QCOMPARE(partPriceForDiscount(125, 80), 100.0);
    }

    void productEntry()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        const RepairContext ctx = context();
        RepairJob job;
        QCOMPARE(startNewJob(db, ctx, job, kDay), std::nullopt);
        const int row = appendPartLine(ctx, job);
        // A new line gets the next serial, padded to three digits, and the context's store.
        QCOMPARE(job.parts.text(row, "stock_sn"), QStringLiteral("001"));
        QCOMPARE(job.parts.text(row, "stock_store"), QStringLiteral("S1"));
        QCOMPARE(enterPartProduct(db, ctx, job, row, "P2"), std::nullopt);
        QCOMPARE(job.parts.value(row, "item_p").toDouble(), 12.5);
        QCOMPARE(job.parts.value(row, "item_p0").toDouble(), 20.0);
        QCOMPARE(job.parts.value(row, "item_q").toDouble(), 1.0);
        QCOMPARE(job.parts.value(row, "item_s").toDouble(), 13.0);      // the amount pattern: half away
        QCOMPARE(job.parts.value(row, "stock_acct").toDouble(), 12.0);  // the price, halves to even
        QCOMPARE(job.parts.value(row, "item_dis").toInt(), 62);         // 62.5, halves to even
        // One unit leaves stock. The area A-1 comes from P2's item_store row for S1, and the unit
        // and cost come from the item row.
        QCOMPARE(job.parts.value(row, "stock_num").toDouble(), -1.0);
        QCOMPARE(job.parts.value(row, "item_cost").toDouble(), 8.0);
        QCOMPARE(job.parts.text(row, "stock_area"), QStringLiteral("A-1"));
        QCOMPARE(job.parts.text(row, "item_ps"), QStringLiteral("個"));
        // A quantity change: the account follows the amount again.
        job.parts.setValue(row, "item_q", 3.0);
        applyPartQuantity(ctx, job, row);
        // 12.5 × 3 = 37.5 rounds half away to 38, and stock_acct is brought back to the same 38.
        QCOMPARE(job.parts.value(row, "item_s").toDouble(), 38.0);
        QCOMPARE(job.parts.value(row, "stock_acct").toDouble(), 38.0);
        QCOMPARE(job.parts.value(row, "stock_num").toDouble(), -3.0);
        // A typed discount sets the price.
        applyPartDiscount(ctx, job, row, 50);
        // 50% of the list price 20 gives 10, and 10 × 3 = 30.
        QCOMPARE(job.parts.value(row, "item_p").toDouble(), 10.0);
        QCOMPARE(job.parts.value(row, "item_s").toDouble(), 30.0);

        const int bad = appendPartLine(ctx, job);
        // The serial advances to 002 even for a line whose product is then refused.
        QCOMPARE(job.parts.text(bad, "stock_sn"), QStringLiteral("002"));
        const MaybeRefusal r = enterPartProduct(db, ctx, job, bad, kHostile);
        QVERIFY(r);
        QCOMPARE(r->text, QStringLiteral("產品編號錯誤!"));
        // The refused line is removed, leaving only the P2 line.
        QCOMPARE(job.parts.count(), 1);
    }

    void numbering_data()
    {
        QTest::addColumn<QStringList>("existing");  // comp:number
        QTest::addColumn<QString>("expected");     // empty: refused
        QTest::newRow("none") << QStringList{} << "R250314001";
        // The highest number of the day, 007, is followed by 008; the previous day's 009 plays no
        // part.
        QTest::newRow("existing") << QStringList{"A:R250314007", "A:R250313009"} << "R250314008";
        // Company B's 020 is not counted, so company A continues from its own 002.
        QTest::newRow("other company") << QStringList{"B:R250314020", "A:R250314002"} << "R250314003";
        // A tail of X99 is not a number, so 004 is the highest and 005 follows.
        QTest::newRow("hand-typed tail passed over") << QStringList{"A:R250314X99", "A:R250314004"} << "R250314005";
        // 999 fills all three digits, so no number can be proposed.
        QTest::newRow("width used up") << QStringList{"A:R250314999"} << "";
    }
    void numbering()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        for (const QString &e : existing)
            db.insert("service_m", {{"comp", e.section(':', 0, 0)}, {"ser_no", e.section(':', 1)}});
        // Trade documents of the same base are no job numbers.
        db.insert("stock_m", {{"comp", kComp}, {"stock_type", QStringLiteral("銷貨")}, {"stock_no", "R250314050"}});
        // If the 銷貨 document R250314050 were counted, every row would expect 051.
        const auto n = proposeJobNumber(db, kComp, kDay);
        if (expected.isEmpty()) {
            QVERIFY(std::holds_alternative<Refusal>(n));
            RepairJob job;
            // startNewJob passes the numbering refusal on as a non-empty result and leaves the job
            // empty.
            QVERIFY(startNewJob(db, context(), job, kDay));
            QVERIFY(job.isEmpty());
        } else {
            QCOMPARE(std::get<QString>(n), expected);
        }
        // A null QDate is refused whatever numbers already exist.
        QVERIFY(std::holds_alternative<Refusal>(proposeJobNumber(db, kComp, QDate())));
    }

    void newJobAndFills()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        RepairContext ctx = context();
        // With pos3 set to Y, the new job below shows ser_invp as 列印.
        ctx.pos3 = "Y";
        RepairJob job;
        QCOMPARE(startNewJob(db, ctx, job, kDay), std::nullopt);
        QVERIFY(job.isNew());
        QCOMPARE(job.value("ser_no"), QStringLiteral("R250314001"));
        QCOMPARE(job.value("ser_date"), QStringLiteral("2025/03/14"));
        QCOMPARE(job.value("ser_invtype"), QStringLiteral("免稅"));
        QCOMPARE(job.number("ser_rate"), 0.05);
        QCOMPARE(job.value("ser_invp"), QStringLiteral("列印"));
        QCOMPARE(job.value("ser_cash"), QStringLiteral("NT$"));
        QCOMPARE(job.value("ser_store"), QStringLiteral("S1"));
        QCOMPARE(job.value("ser_user"), QStringLiteral("王小明"));
        // Starting a job writes a 新增 log row even though nothing is saved yet.
        QCOMPARE(logRows(db, "新增"), 1);

        // The unknown customer is refused and the job's ser_ip stays empty.
        const MaybeRefusal unknown = fillCustomer(db, ctx, job, "NOBODY");
        QVERIFY(unknown);
        QCOMPARE(unknown->text, QStringLiteral("客戶不存在!"));
        QCOMPARE(job.value("ser_ip"), QString());
        customer(db, "V1", kComp, "V");  // a supplier is no customer
        QVERIFY(fillCustomer(db, ctx, job, "V1"));
        customer(db, "B1", "B");  // nor another company's customer
        QVERIFY(fillCustomer(db, ctx, job, "B1"));

        // The car's owner kHostile is looked up as a customer. Its full name, short name, cus_tel2
        // and cus_text 外加 fill the job, while the car record's cus_name-v goes to car_name.
        QCOMPARE(fillVehicle(db, ctx, job, car(kHostile, kHostile)), std::nullopt);
        QCOMPARE(job.value("ser_ip"), kHostile);
        QCOMPARE(job.value("ser_name"), QStringLiteral("王氏企業 ") + kHostile);
        QCOMPARE(job.value("ser_sname"), QStringLiteral("王") + kHostile);
        QCOMPARE(job.value("ser_mobile"), QStringLiteral("0912"));
        QCOMPARE(job.value("ser_invtype"), QStringLiteral("外加"));
        QCOMPARE(job.value("car_no"), kHostile);
        QCOMPARE(job.value("car_brand"), QStringLiteral("car_brand-v"));
        QCOMPARE(job.value("car_name"), QStringLiteral("cus_name-v"));
        QCOMPARE(job.value("car_mm"), QString());  // the odometer is read on arrival

        // 2025/02/30 is not a date, so it is refused and the job keeps its date.
        QVERIFY(changeJobDate(db, ctx, job, "2025/02/30"));
        QCOMPARE(job.value("ser_date"), QStringLiteral("2025/03/14"));
        // An unpadded month and day are accepted. Moving to a new day also renumbers the job, to
        // the first number of 2025/04/01.
        QCOMPARE(changeJobDate(db, ctx, job, "2025/4/1"), std::nullopt);
        QCOMPARE(job.value("ser_no"), QStringLiteral("R250401001"));
    }

    void packageAndLabour()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        const RepairContext ctx = context();
        RepairJob job;
        QCOMPARE(startNewJob(db, ctx, job, kDay), std::nullopt);
        // expandPackage returns one refusal for each package line it cannot add, here NOPE. It
        // still adds the other lines and puts the package name into ser_type.
        const std::vector<Refusal> refused = expandPackage(db, ctx, job, "M1");
        QCOMPARE(refused.size(), size_t(1));
        QCOMPARE(refused.front().text, QStringLiteral("產品編號錯誤!"));
        QCOMPARE(job.value("ser_type"), QStringLiteral("一萬公里"));
        QCOMPARE(job.parts.count(), 1);
        QCOMPARE(job.parts.text(0, "item_name"), QStringLiteral("機油"));
        // 4 × 90 = 360, and 90 of the list price 125 is 72%.
        QCOMPARE(job.parts.value(0, "item_s").toDouble(), 360.0);
        QCOMPARE(job.parts.value(0, "item_dis").toInt(), 72);
        QCOMPARE(job.services.count(), 1);
        QCOMPARE(job.services.value(0, "item_p").toDouble(), 200.0);    // the package's price
        QCOMPARE(job.services.value(0, "item_cost").toDouble(), 90.0);  // the first listed row's cost
        // An unknown package yields no refusal and adds nothing.
        QVERIFY(expandPackage(db, ctx, job, kHostile).empty());
        QCOMPARE(job.parts.count(), 1);

        const int row = appendServiceLine(db, ctx, job, QStringLiteral("保養"), QStringLiteral("換機油"));
        QCOMPARE(job.services.value(row, "item_p").toDouble(), 250.0);
        // priceServiceLine divides the listed price and cost by ser_cash1: 250 / 2 = 125 and 90 /
        // 2 = 45.
        job.set("ser_cash1", 2.0);
        priceServiceLine(db, ctx, job, row);
        QCOMPARE(job.services.value(row, "item_p").toDouble(), 125.0);
        QCOMPARE(job.services.value(row, "item_cost").toDouble(), 45.0);
        const int other = appendServiceLine(db, ctx, job, kHostile, kHostile);
        // With no matching service_list row, the price is left null.
        QVERIFY(job.services.value(other, "item_p").isNull());

        const int receipt = appendReceipt(ctx, job);
        // A receipt defaults to 現金 on the job's date, and a history line records the context's
        // user.
        QCOMPARE(job.receipts.text(receipt, "ser_type"), QStringLiteral("現金"));
        QCOMPARE(job.receipts.text(receipt, "ser_date"), QStringLiteral("2025/03/14"));
        const int history = appendHistoryLine(ctx, job);
        QCOMPARE(job.history.text(history, "item_user"), QStringLiteral("王小明"));

        // Recomputing drops the empty lines and the receipt of 0.
        job.set("ser_invtype", QStringLiteral("免稅"));
        job.services.append({{"item_cat", ""}, {"item_p", 999.0}});
        recomputeRepairTotals(ctx, job);
        // Three service lines stay: the package's 200, the repriced 125 and the unpriced kHostile
        // line. The line with an empty item_cat goes despite its 999.
        QCOMPARE(job.services.count(), 3);
        QCOMPARE(job.receipts.count(), 0);
        // Under 免稅 the total is 685, and with nothing received all of it is open. cost2 is P1's 4
        // × 60 = 240.
        QCOMPARE(job.number("ser_total"), 360.0 + 200 + 125);
        QCOMPARE(job.number("ser_cost2"), 240.0);
        QCOMPARE(job.number("ser_ar"), 685.0);
    }

    void saveRefusals_data()
    {
        QTest::addColumn<bool>("plate");
        QTest::addColumn<bool>("customer");
        QTest::addColumn<bool>("store");
        QTest::addColumn<bool>("paidTooMuch");
        QTest::addColumn<QString>("message");
        // Each row fixes one more fault and leaves the later ones in place. The message therefore
        // shows the order in which save checks: plate, customer, store, then receipts.
        QTest::newRow("plate first") << false << false << false << true << "維修產品不可以為空!";
        QTest::newRow("then the customer") << true << false << false << true << "客戶編號不可以為空!";
        QTest::newRow("then the store") << true << true << false << true << "倉庫不可以為空!";
        QTest::newRow("then the receipts") << true << true << true << true << "收款金額不得大於未收金額!";
    }
    void saveRefusals()
    {
        QFETCH(bool, plate);
        QFETCH(bool, customer);
        QFETCH(bool, store);
        QFETCH(bool, paidTooMuch);
        QFETCH(QString, message);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        const RepairContext ctx = context();
        RepairJob job;
        readyJob(db, ctx, job);
        // A plate of blanks only counts as empty.
        if (!plate) job.set("car_no", "  ");
        if (!customer) job.set("ser_ip", "");
        if (!store) job.set("ser_store", "");
        // 10000 received exceeds the 450 open on the ready job.
        if (paidTooMuch) job.receipts.append({{"ser_num", 10000.0}});
        bool stepRan = false;
        RepairSaveOptions o;
        // The step only records that it was called, so the test can see whether save reached it.
        o.step = [&](const Db &, RepairJob &) -> MaybeRefusal {
            stepRan = true;
            return std::nullopt;
        };
        const RepairSaveOutcome out = saveRepairJob(db, ctx, job, o);
        QVERIFY(out.refusal);
        QCOMPARE(out.refusal->text, message);
        QVERIFY(!stepRan);  // an invoice is never taken for a refused save
        // A refused save leaves the job new and writes no row in any of the five tables and no 存檔
        // log.
        QVERIFY(job.isNew());
        for (const char *table : {"service_m", "service_item", "stock_item", "service_ar", "stock_m"})
            QCOMPARE(rowsOf(db, table), 0);
        QCOMPARE(logRows(db, "存檔"), 0);
    }

    void saveWritesJobStockAndMirror()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        const RepairContext ctx = context();
        RepairJob job;
        readyJob(db, ctx, job);
        // P2's 12.5 rounds half away to 13, which enters the 463 total.
        const int p2 = appendPartLine(ctx, job);
        QCOMPARE(enterPartProduct(db, ctx, job, p2, "P2"), std::nullopt);
        appendPartLine(ctx, job);  // left empty: dropped
        job.set("ser_memo", kHostile);
        int r = appendReceipt(ctx, job);
        job.receipts.setValue(r, "ser_num", 100.0);
        job.receipts.setValue(r, "ser_memo", kHostile);
        r = appendHistoryLine(ctx, job);
        job.history.setValue(r, "item_state", QStringLiteral("進廠"));
        r = appendHistoryLine(ctx, job);
        job.history.setValue(r, "item_state", QStringLiteral("完工"));
        appendHistoryLine(ctx, job);  // no status: dropped
        // P1 has no stock movement before the save.
        QCOMPARE(stockOnHand(db, kComp, "S1", "P1"), 0.0);

        const RepairSaveOutcome out = saveRepairJob(db, ctx, job);
        QVERIFY2(!out.refusal, out.refusal ? qPrintable(out.refusal->text) : "");
        QCOMPARE(out.number, QStringLiteral("R250314001"));
        // The number was still free, so the save keeps it.
        QVERIFY(!out.renumbered);
        QVERIFY(!job.hasChanges());
        QVERIFY(!job.isNew());

        // 200 (P1 × 2) + 13 (P2) + 250 labour, tax free; 100 received.
        const auto head = db.rows("select * from service_m where comp = ? and ser_no = ?", {kComp, out.number});
        QCOMPARE(head.size(), size_t(1));
        QCOMPARE(head[0].value("ser_total").toDouble(), 463.0);
        QCOMPARE(head[0].value("ser_re").toDouble(), 100.0);
        QCOMPARE(head[0].value("ser_ar").toDouble(), 363.0);
        // cost2 is 2 × 60 + 8 = 128 for the parts; cost1 is the labour cost 90 from the sn 1 row.
        QCOMPARE(head[0].value("ser_cost2").toDouble(), 128.0);
        QCOMPARE(head[0].value("ser_cost1").toDouble(), 90.0);
        // The head's state is 完工, the later of the two history statuses.
        QCOMPARE(text(head[0], "ser_state"), QStringLiteral("完工"));
        QCOMPARE(text(head[0], "ser_save"), QStringLiteral("王小明"));
        QCOMPARE(text(head[0], "ser_savetime"), QStringLiteral("2025/03/14"));
        QCOMPARE(text(head[0], "ser_memo"), kHostile);

        const auto parts = db.rows("select * from stock_item where comp = ? and stock_type = '維修' and stock_no = ? "
                                   "order by stock_sn", {kComp, out.number});
        // The empty third part line is gone. Each saved part carries rec_type S and takes its
        // store, customer, tax type and date from the head.
        QCOMPARE(parts.size(), size_t(2));
        QCOMPARE(text(parts[1], "stock_sn"), QStringLiteral("002"));
        for (const QSqlRecord &p : parts) {
            QCOMPARE(text(p, "rec_type"), QStringLiteral("S"));
            QCOMPARE(text(p, "stock_store"), QStringLiteral("S1"));
            QCOMPARE(text(p, "stock_ip"), QStringLiteral("C1"));
            QCOMPARE(text(p, "item_invtype"), QStringLiteral("免稅"));
            QCOMPARE(text(p, "stock_date"), QStringLiteral("2025/03/14"));
        }
        // The saved parts lower stock by their quantities: 2 of P1 and 1 of P2.
        QCOMPARE(stockOnHand(db, kComp, "S1", "P1"), -2.0);
        QCOMPARE(stockOnHand(db, kComp, "S1", "P2"), -1.0);
        // Only the two history lines with a status are stored.
        QCOMPARE(count(db, "select count(*) from service_his where ser_no = ?", {out.number}), 2);
        QCOMPARE(db.scalar("select ser_memo from service_ar where ser_no = ?", {out.number}).toString(), kHostile);
        QCOMPARE(db.scalar("select sn from service_item where ser_no = ?", {out.number}).toString(), QStringLiteral("001"));

        const auto mirror = db.rows("select * from stock_m where comp = ? and stock_type = '維修' and stock_no = ?",
                                    {kComp, out.number});
        QCOMPARE(mirror.size(), size_t(1));
        QCOMPARE(text(mirror[0], "acct_type"), QStringLiteral("ar"));
        QCOMPARE(text(mirror[0], "acct_style"), QStringLiteral("1"));
        QCOMPARE(mirror[0].value("stock_total").toDouble(), 463.0);
        QCOMPARE(mirror[0].value("stock_acct").toDouble(), 463.0);
        QCOMPARE(mirror[0].value("stock_ar").toDouble(), 363.0);
        QCOMPARE(mirror[0].value("stock_re").toDouble(), 100.0);
        QCOMPARE(text(mirror[0], "stock_ip"), QStringLiteral("C1"));
        QCOMPARE(text(mirror[0], "stock_acctmon"), QStringLiteral("2025/03"));
        QCOMPARE(text(mirror[0], "stock_acctdate"), QStringLiteral("2025/03/14"));
        QCOMPARE(logRows(db, "存檔"), 1);

        // A second save: a part goes, the lines are numbered again, the mirror follows.
        loadRepairJob(db, ctx, job, out.number);
        // Loading restores the part counter from the two saved lines.
        QCOMPARE(job.partCounter, 2);
        job.parts.remove(0);
        QVERIFY(!saveRepairJob(db, ctx, job).refusal);
        // The remaining P2 line is renumbered 001 and P1's stock returns to 0. The single mirror
        // row is updated to 463 − 200 = 263 rather than duplicated.
        QCOMPARE(db.scalar("select stock_sn from stock_item where stock_no = ?", {out.number}).toString(),
                 QStringLiteral("001"));
        QCOMPARE(stockOnHand(db, kComp, "S1", "P1"), 0.0);
        QCOMPARE(count(db, "select count(*) from stock_m where stock_no = ?", {out.number}), 1);
        QCOMPARE(db.scalar("select stock_total from stock_m where stock_no = ?", {out.number}).toDouble(), 263.0);
        QCOMPARE(logRows(db, "存檔"), 2);
    }

    void renumberedWhenTaken()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        const RepairContext ctx = context();
        RepairJob job;
        readyJob(db, ctx, job);
        QCOMPARE(job.value("ser_no"), QStringLiteral("R250314001"));
        // Another workstation saved that number meanwhile.
        db.insert("service_m", {{"comp", kComp}, {"ser_no", "R250314001"}});
        // The save moves the job to the next free number, 002, and writes its parts and its mirror
        // under that number. out.renumbered lets a caller show renumberedWarning.
        const RepairSaveOutcome out = saveRepairJob(db, ctx, job);
        QVERIFY(!out.refusal);
        QVERIFY(out.renumbered);
        QCOMPARE(out.number, QStringLiteral("R250314002"));
        QCOMPARE(renumberedWarning().text, QStringLiteral("單號重複自動續編!"));
        QCOMPARE(count(db, "select count(*) from stock_item where stock_no = 'R250314002'"), 1);
        QCOMPARE(count(db, "select count(*) from stock_m where stock_no = 'R250314002'"), 1);
    }

    void failedSaveWritesNothing_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("step refuses") << false;
        QTest::newRow("database error midway") << true;
    }
    void failedSaveWritesNothing()
    {
        QFETCH(bool, throws);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        const RepairContext ctx = context();
        RepairJob job;
        readyJob(db, ctx, job);
        // The first save stores the total 450 and 2 units of P1 out of stock.
        QVERIFY(!saveRepairJob(db, ctx, job).refusal);
        const QString no = job.value("ser_no");
        job.parts.setValue(0, "item_q", 5.0);
        applyPartQuantity(ctx, job, 0);
        job.set("ser_memo", "changed");
        RepairSaveOptions o;
        // The step changes the job and another table, then fails either by returning a refusal or
        // by executing SQL against a table that does not exist.
        o.step = [&](const Db &d, RepairJob &j) -> MaybeRefusal {
            j.set("ser_ivno", "AB12345678");
            d.exec("update inv_set set inv_memo = 'x'");
            if (throws) d.exec("insert into no_such_table values (1)");
            return Refusal{"注意", "此月份無可用發票，請先設定發票!"};
        };
        const RepairSaveOutcome out = saveRepairJob(db, ctx, job, o);
        QVERIFY(out.refusal);
        // Both cases come back as a refusal; only the plain refusal's text is compared.
        if (!throws) QCOMPARE(out.refusal->text, QStringLiteral("此月份無可用發票，請先設定發票!"));
        // Neither the memo, nor the step's ser_ivno, nor quantity 5, nor a second 存檔 row reached
        // the database: everything reads as it did after the first save.
        QCOMPARE(db.scalar("select ser_memo from service_m where ser_no = ?", {no}).toString(), QString());
        QCOMPARE(db.scalar("select ser_ivno from service_m where ser_no = ?", {no}).toString(), QString());
        QCOMPARE(stockOnHand(db, kComp, "S1", "P1"), -2.0);
        QCOMPARE(db.scalar("select stock_total from stock_m where stock_no = ?", {no}).toDouble(), 450.0);
        QCOMPARE(logRows(db, "存檔"), 1);
        QVERIFY(job.hasChanges());  // the clerk's edits stay

        // A step that succeeds is saved with the job and its mirror.
        o.step = [](const Db &, RepairJob &j) -> MaybeRefusal {
            j.set("ser_ivno", "AB12345678");
            return std::nullopt;
        };
        QVERIFY(!saveRepairJob(db, ctx, job, o).refusal);
        // The ser_ivno the step set reaches the mirror's stock_ivno, and the quantity 5 now takes
        // P1 to −5.
        QCOMPARE(db.scalar("select stock_ivno from stock_m where stock_no = ?", {no}).toString(), QStringLiteral("AB12345678"));
        QCOMPARE(stockOnHand(db, kComp, "S1", "P1"), -5.0);
    }

    void voucherQuestion()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        const RepairContext ctx = context();
        RepairJob job;
        readyJob(db, ctx, job);
        QVERIFY(!saveRepairJob(db, ctx, job).refusal);
        const QString no = job.value("ser_no");
        // A finc_no marks the job as already carried to a voucher.
        db.exec("update service_m set finc_no = 'V001' where ser_no = ?", {no});
        loadRepairJob(db, ctx, job, no);
        job.set("ser_memo", "m");
        // Saving now returns a question instead of a refusal and writes nothing until
        // voucherChangeConfirmed is set.
        RepairSaveOutcome out = saveRepairJob(db, ctx, job);
        QCOMPARE(out.refusal, std::nullopt);
        QCOMPARE(out.question, (RepairQuestion{"存檔確認", "已經拋轉傳票確定修改存檔嗎?"}));
        QCOMPARE(db.scalar("select ser_memo from service_m where ser_no = ?", {no}).toString(), QString());
        RepairSaveOptions yes;
        yes.voucherChangeConfirmed = true;
        out = saveRepairJob(db, ctx, job, yes);
        QVERIFY(!out.refusal && !out.question);
        QCOMPARE(db.scalar("select ser_memo from service_m where ser_no = ?", {no}).toString(), QStringLiteral("m"));
    }

    void deleteGuards_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");  // empty: the voucher question
        // A counter receipt and a settlement block deletion with the same message.
        QTest::newRow("receipt") << "receipt" << "已有收款紀錄不可刪除!";
        QTest::newRow("settlement") << "settlement" << "已有收款紀錄不可刪除!";
        QTest::newRow("invoice") << "invoice" << "已經開立發票不可以刪除!";
        QTest::newRow("approved") << "approved" << "已經審核不可以刪除!";
        QTest::newRow("voucher") << "voucher" << "";
    }
    void deleteGuards()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        const RepairContext ctx = context();
        RepairJob job;
        readyJob(db, ctx, job);
        QVERIFY(!saveRepairJob(db, ctx, job).refusal);
        const QString no = job.value("ser_no");
        if (setup == "receipt")
            db.insert("service_ar", {{"comp", kComp}, {"ser_no", no}, {"sn", "001"}, {"ser_num", 10.0}});
        if (setup == "settlement")
            db.insert("acct_stock", {{"comp", kComp}, {"stock_no", no}, {"stock_type", QStringLiteral("維修")},
                                     {"acct_type", QStringLiteral("應收")}, {"acct_no", "R1"}, {"stock_re", 10.0}});
        if (setup == "invoice") db.exec("update service_m set ser_ivno = 'AB00000001' where ser_no = ?", {no});
        if (setup == "approved") db.exec("update service_m set ser_lock = 'x' where ser_no = ?", {no});
        if (setup == "voucher") db.exec("update service_m set finc_no = 'V1' where ser_no = ?", {no});
        loadRepairJob(db, ctx, job, no);
        // A refusal or the question leaves the head, its part line and the log untouched.
        const RepairDeleteOutcome out = deleteRepairJob(db, ctx, job);
        if (message.isEmpty()) {
            QCOMPARE(out.question, (RepairQuestion{"刪除確認", "已經拋轉傳票確定刪除嗎?"}));
        } else {
            QVERIFY(out.refusal);
            QCOMPARE(out.refusal->text, message);
        }
        QCOMPARE(count(db, "select count(*) from service_m where ser_no = ?", {no}), 1);
        QCOMPARE(count(db, "select count(*) from stock_item where stock_no = ?", {no}), 1);
        QCOMPARE(logRows(db, "刪除"), 0);
        if (setup != "voucher") return;

        // Passing true confirms the voucher question. The job is emptied, every company-A row in
        // the six tables goes, and P1's stock returns to 0.
        QVERIFY(!deleteRepairJob(db, ctx, job, true).refusal);
        QVERIFY(job.isEmpty());
        for (const char *table : {"service_m", "service_item", "stock_item", "service_his", "service_ar", "stock_m"})
            QCOMPARE(count(db, QStringLiteral("select count(*) from %1 where comp = 'A'").arg(table)), 0);
        QCOMPARE(stockOnHand(db, kComp, "S1", "P1"), 0.0);
        QCOMPARE(logRows(db, "刪除"), 1);
    }

    void approve()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        const RepairContext ctx = context();
        RepairJob job;
        readyJob(db, ctx, job);
        QVERIFY(!saveRepairJob(db, ctx, job).refusal);
        const QString no = job.value("ser_no");
        // Approval stamps ser_lock with the context's user and ser_locktime with the day, and
        // writes one 審核 log row.
        QCOMPARE(approveRepairJob(db, ctx, job), std::nullopt);
        QVERIFY(job.isApproved());
        QCOMPARE(db.scalar("select ser_lock from service_m where ser_no = ?", {no}).toString(), QStringLiteral("王小明"));
        QCOMPARE(db.scalar("select ser_locktime from service_m where ser_no = ?", {no}).toString(), QStringLiteral("2025/03/14"));
        QCOMPARE(logRows(db, "審核"), 1);
        job.set("ser_memo", "x");
        // An approved job refuses to save; cancel drops the memo edit.
        QCOMPARE(saveRepairJob(db, ctx, job).refusal->text, QStringLiteral("已經審核不可以存檔!"));
        job.cancel();

        db.insert("acct_stock", {{"comp", kComp}, {"stock_no", no}, {"stock_type", QStringLiteral("維修")},
                                 {"acct_type", QStringLiteral("應收")}, {"stock_re", 10.0}});
        // Settled elsewhere after the job was loaded: refused all the same.
        MaybeRefusal r = unapproveRepairJob(db, ctx, job);
        QVERIFY(r);
        QCOMPARE(r->text, QStringLiteral("已有月結收款不取消覆核!"));
        QVERIFY(job.isApproved());
        loadRepairJob(db, ctx, job, no);
        // Once reloaded, the job lists the settlement, and the refusal stays.
        QCOMPARE(job.settlements.size(), size_t(1));
        QCOMPARE(unapproveRepairJob(db, ctx, job)->text, QStringLiteral("已有月結收款不取消覆核!"));

        db.exec("delete from acct_stock");
        loadRepairJob(db, ctx, job, no);
        // With the settlement deleted and the job reloaded, unapproving clears ser_lock and writes
        // one 解鎖 log row.
        QCOMPARE(unapproveRepairJob(db, ctx, job), std::nullopt);
        QCOMPARE(db.scalar("select ser_lock from service_m where ser_no = ?", {no}).toString(), QString());
        QCOMPARE(logRows(db, "解鎖"), 1);
    }

    void browsing()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        for (const auto &[no, date] : std::vector<std::pair<QString, QString>>{
                 {"R001", "2025/03/01"}, {"R002", "2025/03/05"}, {"R010", "2025/03/02"}, {"X%1", "2025/01/01"}})
            db.insert("service_m", {{"comp", kComp}, {"ser_no", no}, {"ser_date", date}});
        db.insert("service_m", {{"comp", "B"}, {"ser_no", "R999"}, {"ser_date", "2025/12/31"}});
        // Newest goes by ser_date: R002 of 03/05 beats R010 of 03/02 although R010 is the higher
        // number.
        QCOMPARE(newestJobNumber(db, kComp), QStringLiteral("R002"));
        // Neighbours go by number, R001, R002, R010, X%1, and stepping past either end gives an
        // empty string.
        QCOMPARE(neighbourJobNumber(db, kComp, "R002", true), QStringLiteral("R010"));
        QCOMPARE(neighbourJobNumber(db, kComp, "R010", true), QStringLiteral("X%1"));
        QCOMPARE(neighbourJobNumber(db, kComp, "X%1", true), QString());
        QCOMPARE(neighbourJobNumber(db, kComp, "R001", false), QString());
        QCOMPARE(neighbourJobNumber(db, kComp, "R002", false), QStringLiteral("R001"));
        // R005 does not exist, so the nearest number below it, R002, is returned.
        QCOMPARE(jobNumberAfterDelete(db, kComp, "R005"), QStringLiteral("R002"));
        db.exec("delete from service_m where ser_no = 'R001'");
        QCOMPARE(jobNumberAfterDelete(db, kComp, "R001"), QStringLiteral("R002"));  // none below: the first
        // R002 and R010 both start with R0, and the higher, R010, is returned. The lower-case r00
        // still finds R002.
        QCOMPARE(jobNumberWithPrefix(db, kComp, "R0"), QStringLiteral("R010"));
        QCOMPARE(jobNumberWithPrefix(db, kComp, "r00"), QStringLiteral("R002"));
        QCOMPARE(jobNumberWithPrefix(db, kComp, "R9"), QString());
        // % and _ match only themselves: % and R_0 find nothing, and X% finds just X%1.
        QCOMPARE(jobNumberWithPrefix(db, kComp, "%"), QString());
        QCOMPARE(jobNumberWithPrefix(db, kComp, "R_0"), QString());
        QCOMPARE(jobNumberWithPrefix(db, kComp, "X%"), QStringLiteral("X%1"));
        QCOMPARE(jobNumberWithPrefix(db, kComp, kHostile), QString());
        // A company with no jobs gives an empty string.
        QCOMPARE(newestJobNumber(db, "C"), QString());
    }

    void hostileJobRoundTrip()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        const RepairContext ctx = context();
        RepairJob job;
        QCOMPARE(startNewJob(db, ctx, job, kDay), std::nullopt);
        // The hostile customer number is found like any other.
        QCOMPARE(fillCustomer(db, ctx, job, kHostile), std::nullopt);
        job.set("car_no", kHostile);
        job.set("ser_store", kHostile);
        const int row = appendServiceLine(db, ctx, job, kHostile, kHostile);
        job.services.setValue(row, "item_p", 10.0);
        job.services.setValue(row, "item_memo", kHostile);
        // The hostile plate is not blank, so the save's plate check passes. The single service
        // line keeps its hostile category, name and memo.
        const RepairSaveOutcome out = saveRepairJob(db, ctx, job);
        QVERIFY(!out.refusal);
        RepairJob back;
        loadRepairJob(db, ctx, back, out.number);
        QCOMPARE(back.value("ser_ip"), kHostile);
        QCOMPARE(back.value("car_no"), kHostile);
        QCOMPARE(back.services.text(0, "item_cat"), kHostile);
        QCOMPARE(back.services.text(0, "item_memo"), kHostile);
        // The job's store is copied unchanged into the mirror's stock_store.
        QCOMPARE(db.scalar("select stock_store from stock_m where stock_no = ?", {out.number}).toString(), kHostile);
    }
};

ORBEL_TEST_GUILESS_MAIN(TestRepairJobs)
#include "test_repair_jobs.moc"
