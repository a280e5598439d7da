// A repair job's settlement lines: only the job's own, by date and then
// settlement number, on both engines.

#include "service/repair_jobs.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;

namespace {

// The company whose lines are asked for; the row written for company "B" must not appear in its
// results.
const QString kComp = QStringLiteral("A");

// Writes one acct_stock row with acct_type fixed to "ar". The stock type and stock number tie the
// row to a job, the date and acct_no set its place in the order, and stock_re is the amount read
// back as stockRe.
void settlementLine(const Db &db, const QString &comp, const QString &type, const QString &no, const QString &date,
                    const QString &acctNo, double amount)
{
    db.insert(QStringLiteral("acct_stock"), {{"comp", comp},
                                             {"stock_type", type},
                                             {"stock_no", no},
                                             {"acct_type", QStringLiteral("ar")},
                                             {"acct_date", date},
                                             {"acct_no", acctNo},
                                             {"stock_re", amount}});
}

}  // namespace

class TestRepairSettlements : public QObject {
    Q_OBJECT

private slots:
    // Each row added here is global test data, so every test function runs once per database
    // engine.
    void initTestCase_data() { test::addEngines(); }

    // Three rows match company A, type repairjob::Word and job R001: (04/02, P0002, 30), (03/31,
    // P0007, 10) and (04/02, P0001, 20). Sorted by date and then by number, they become 03/31
    // P0007, 04/02 P0001, 04/02 P0002. The tie on 04/02 checks the second key, because P0002 was
    // inserted before P0001.
    void jobsOwnLinesInDateAndNumberOrder()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString job = QStringLiteral("R001");
        // Written out of order, among lines of another job, type and company.
        settlementLine(db, kComp, repairjob::Word, job, "2025/04/02", "P0002", 30);
        // Same company and type as the job, but a different job number.
        settlementLine(db, kComp, repairjob::Word, "R002", "2025/01/01", "P0009", 99);
        settlementLine(db, kComp, repairjob::Word, job, "2025/03/31", "P0007", 10);
        // Same job and company, but a different stock type.
        settlementLine(db, kComp, QStringLiteral("銷貨"), job, "2025/01/01", "P0008", 98);
        settlementLine(db, "B", repairjob::Word, job, "2025/01/01", "P0010", 97);
        settlementLine(db, kComp, repairjob::Word, job, "2025/04/02", "P0001", 20);

        const std::vector<RepairSettlement> got = repairSettlements(db, kComp, job);
        QCOMPARE(got.size(), size_t(3));
        const std::vector<std::tuple<QString, QString, double>> expected{
            {"2025/03/31", "P0007", 10}, {"2025/04/02", "P0001", 20}, {"2025/04/02", "P0002", 30}};
        for (size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(got[i].acctDate, std::get<0>(expected[i]));
            QCOMPARE(got[i].acctNo, std::get<1>(expected[i]));
            QCOMPARE(got[i].stockRe, std::get<2>(expected[i]));
        }
        // A job with no settlement lines yields an empty vector, not a refusal.
        QVERIFY(repairSettlements(db, kComp, QStringLiteral("R404")).empty());
    }
};

ORBEL_TEST_GUILESS_MAIN(TestRepairSettlements)
#include "test_repair_settlements.moc"
