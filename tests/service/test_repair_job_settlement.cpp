// A repair job paid partly at the counter and partly by a receivable
// settlement: the job, its trade-document row and the open receivables agree
// after the settlement and after it is deleted, on both engines.

#include "accounts/receivables.h"
#include "accounts/settlements.h"
#include "service/repair_job_lines.h"
#include "service/repair_job_save.h"
#include "service/repair_job_settlement.h"
#include "service/repair_jobs.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QSqlField>
#include <QTest>

using namespace orbel;

namespace {

// Drives one repair job through a counter receipt, a receivable settlement and the deletion of
// that settlement. After each step it checks that the job head in service_m, the job's 維修 row in
// stock_m and the customer's open receivables agree. jobMoney gathers the figures from both tables
// into one comparable JobMoney, and openOfJob reads what openReceivables still lists for the job.
// The settlement recompute is registered before the tests and cleared after them. A second test
// seeds the tables by hand and shows that a payable settlement adds to the settled amount without
// approving the job.
const QString kComp = QStringLiteral("A");
const QDate kDay(2025, 3, 14);

// Amounts and quantities round to whole units and prices to two decimals. The store and the clock
// are fixed, so every date the save writes is predictable.
RepairContext repairCtx()
{
    RepairContext c;
    c.comp = kComp;
    c.userName = QStringLiteral("技師");
    c.store = QStringLiteral("S1");
    c.qtyPattern = c.amountPattern = QStringLiteral("%.0f");
    c.pricePattern = QStringLiteral("%.2f");
    c.taxRate = 0.05;
    c.pos3 = QStringLiteral("N");
    c.now = QDateTime(kDay, QTime(9, 0));
    return c;
}

// Only the plate and the owner are filled. The owner C1 is the customer row the first test
// inserts.
QSqlRecord car()
{
    QSqlRecord r;
    for (const char *c : {"car_no", "cus_no"}) r.append(QSqlField(QLatin1String(c), QMetaType(QMetaType::QString)));
    r.setValue(QStringLiteral("car_no"), QStringLiteral("ABC-123"));
    r.setValue(QStringLiteral("cus_no"), QStringLiteral("C1"));
    return r;
}

// The first two fields come from the job head. The next four come from the trade document: its
// counter-received part (300 in the first test), its settlement-received part (700), the total
// received and the amount still open. The defaulted == lets one QCOMPARE check all seven fields.
struct JobMoney {
    double serRe = 0, serAr = 0, re1 = 0, re2 = 0, re = 0, ar = 0;
    bool approved = false;
    bool operator==(const JobMoney &) const = default;
};

// A missing job row or document row gives an all-zero, unapproved JobMoney, which no expectation
// here matches, so a lost row fails the comparison. The job counts as approved when ser_lock is
// non-blank after trimming.
JobMoney jobMoney(const Db &db, const QString &no)
{
    const auto job = db.rows(QStringLiteral("select ser_re, ser_ar, ser_lock from service_m where comp = ? and ser_no = ?"), {kComp, no});
    const auto doc = db.rows(QStringLiteral("select stock_re1, stock_re2, stock_re, stock_ar from stock_m "
                                            "where comp = ? and stock_type = '維修' and stock_no = ?"),
                             {kComp, no});
    if (job.empty() || doc.empty()) return {};
    return {job[0].value(0).toDouble(), job[0].value(1).toDouble(), doc[0].value(0).toDouble(), doc[0].value(1).toDouble(),
            doc[0].value(2).toDouble(),  doc[0].value(3).toDouble(), !job[0].value(2).toString().trimmed().isEmpty()};
}

// Only customer C1's open documents are searched. A result of 0 cannot tell a fully settled job
// from one that is not listed at all.
double openOfJob(const Db &db, const QString &no)
{
    for (const OpenDocument &d : openReceivables(db, kComp, QStringLiteral("C1")))
        if (d.stockType == repairjob::Word && d.stockNo == no) return d.stockAr;
    return 0;
}

}  // namespace

class TestRepairJobSettlement : public QObject {
    Q_OBJECT
private slots:
    // QTest runs every test function once for each engine row added here.
    void initTestCase_data() { test::addEngines(); }
    void initTestCase() { registerRepairJobSettlement(); }
    // Setting an empty recompute for repairjob::Word leaves no callable behind after the last
    // test.
    void cleanupTestCase() { setSettlementRecompute(repairjob::Word, {}); }

    void paidAtTheCounterAndBySettlement()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        db.insert(QStringLiteral("custom"), {{"comp", kComp}, {"cus_no", "C1"}, {"cus_type", "C"}, {"cus_name", "王"}});
        db.insert(QStringLiteral("cuery"), {{"comp", kComp}, {"cuery_no", "NT$"}, {"cuery_num", 1.0}});
        // A job of 1000, 300 of it taken at the counter.
        const RepairContext rc = repairCtx();
        RepairJob job;
        QCOMPARE(startNewJob(db, rc, job, kDay), std::nullopt);
        QCOMPARE(fillVehicle(db, rc, job, car()), std::nullopt);
        job.set(QStringLiteral("ser_invtype"), QStringLiteral("免稅"));
        job.services.append({{"item_cat", QStringLiteral("保養")}, {"item_name", QStringLiteral("換機油")}, {"item_p", 1000.0}});
        const int receipt = appendReceipt(rc, job);
        job.receipts.setValue(receipt, QStringLiteral("ser_num"), 300.0);
        // Recomputing turns the 1000 service line and the 300 receipt into 300 received and 700
        // open, the figures the first comparison expects.
        recomputeRepairTotals(rc, job);
        const RepairSaveOutcome saved = saveRepairJob(db, rc, job);
        QVERIFY2(!saved.refusal, saved.refusal ? qPrintable(saved.refusal->text) : "");
        const QString no = saved.number;
        // Before settling, all 300 is counter money, nothing is settled and the job is unapproved.
        QCOMPARE(jobMoney(db, no), (JobMoney{300, 700, 300, 0, 300, 700, false}));
        QCOMPARE(openOfJob(db, no), 700.0);

        // The customer settles the rest.
        const SettlementContext ctx{kComp, QStringLiteral("會計"), QStringLiteral("%.0f"), kDay};
        const SettlementKind &kind = receivableSettlement();
        Settlement s;
        // Each step returns a refusal or nothing, so the negation asserts that each step passed.
        // After loading, acct_ar shows the 700 still open on the job.
        QVERIFY(!startSettlement(db, ctx, kind, s));
        QVERIFY(!setCounterparty(db, ctx, kind, s, QStringLiteral("C1")));
        QVERIFY(!loadOpenDocuments(db, ctx, kind, s, {}));
        QCOMPARE(s.number(QStringLiteral("acct_ar")), 700.0);
        // Paying the whole 700 in cash leaves nothing open once the settlement is saved.
        setMoney(ctx, s, QStringLiteral("acct_cash"), 700);
        QVERIFY(!settle(ctx, kind, s));
        const SettlementSaveOutcome out = saveSettlement(db, ctx, kind, s);
        QVERIFY2(!out.refusal, out.refusal ? qPrintable(out.refusal->text) : "");
        // The 700 lands in the settled part, received rises to 1000 and nothing stays open. The
        // job is now approved, with ser_lock holding the settlement's user 會計.
        QCOMPARE(jobMoney(db, no), (JobMoney{1000, 0, 300, 700, 1000, 0, true}));
        QCOMPARE(db.scalar("select ser_lock from service_m where ser_no = ?", {no}).toString(), QStringLiteral("會計"));
        QCOMPARE(openOfJob(db, no), 0.0);

        // The job's own figures from its receipts and settlement lines agree.
        loadRepairJob(db, rc, job, no);
        // When loaded again, the job lists the one settlement under its number. Recomputing from
        // the 300 receipt plus the 700 settled gives 1000 and flags no change, so the stored and
        // recomputed figures match.
        QCOMPARE(job.settlements.size(), size_t(1));
        QCOMPARE(job.settlements.front().acctNo, out.number);
        recomputeRepairTotals(rc, job);
        QCOMPARE(job.number(QStringLiteral("ser_re")), 1000.0);
        QVERIFY(!job.hasChanges());

        // Deleted, the settlement gives the job its 700 back; the approval stays.
        QVERIFY(!deleteSettlement(db, ctx, kind, s).refusal);
        QCOMPARE(jobMoney(db, no), (JobMoney{300, 700, 300, 0, 300, 700, true}));
        QCOMPARE(openOfJob(db, no), 700.0);
    }

    void aPayableSettlementApprovesNoJob()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // The seeded job has a total of 500, a counter receipt of 100 and a payable (應付)
        // settlement of 150.
        db.insert(QStringLiteral("service_m"), {{"comp", kComp}, {"ser_no", "R1"}, {"ser_total", 500.0}, {"ser_lock", ""}});
        db.insert(QStringLiteral("stock_m"),
                  {{"comp", kComp}, {"stock_type", repairjob::Word}, {"stock_no", "R1"}, {"stock_acct", 500.0}});
        db.insert(QStringLiteral("service_ar"), {{"comp", kComp}, {"ser_no", "R1"}, {"sn", "001"}, {"ser_num", 100.0}});
        db.insert(QStringLiteral("acct_stock"), {{"comp", kComp}, {"stock_type", repairjob::Word}, {"stock_no", "R1"},
                                                 {"acct_type", "應付"}, {"acct_no", "X1"}, {"stock_re", 150.0}});
        recomputeSettledDocument(db, {kComp, repairjob::Word, "R1", "%.0f", "會計", "2025/03/14", false, true});
        // Received becomes 100 + 150 = 250 and open becomes 500 − 250 = 250. The settled 150 still
        // counts, yet ser_lock stays empty.
        QCOMPARE(jobMoney(db, "R1"), (JobMoney{250, 250, 100, 150, 250, 250, false}));
    }
};

ORBEL_TEST_GUILESS_MAIN(TestRepairJobSettlement)
#include "test_repair_job_settlement.moc"
