/*
 * Checks recomputeDocumentMoney on each engine that addEngines supplies. That function totals one
 * document's money rows in acct_stock and writes the totals back onto its stock_m header. Each
 * case builds a header with addDocument and adds the document's own payment rows and its
 * settlement rows. It also adds decoy rows that differ only in company, type or number, then
 * recomputes and reads the header back with readMoney. The expected columns follow one rule: re1
 * is the rounded sum of own rows, re2 is the rounded sum of settlements, re = re1 + re2, and ar =
 * stock_acct - re, each rounded by the printf-style pattern.
 */
#include "documents/document_money.h"
#include "support/money_fixture.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QTest>
#include <cmath>

using namespace orbel;
using namespace orbel::test;

namespace {
// Company of every tested document; rows under company B serve as decoys.
const QString A = QStringLiteral("A");
// Number shared by the tested document and by the decoys of another type or company.
const QString NO = QStringLiteral("S0001");
}  // namespace

class TestDocumentMoney : public QObject {
    Q_OBJECT
private slots:
    // Global data, so every test function below runs once for each row addEngines adds.
    void initTestCase_data() { addEngines(); }

    void recompute_data()
    {
        QTest::addColumn<QString>("type");
        // A return carries a negative stock_acct, so all of its totals come out negative too.
        QTest::addColumn<double>("acct");          // stock_acct, signed
        QTest::addColumn<QList<double>>("own");    // rows of the document's own payments
        QTest::addColumn<QList<double>>("settled");  // settlement rows
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("re1");
        QTest::addColumn<double>("re2");
        QTest::addColumn<double>("re");
        QTest::addColumn<double>("ar");

        const QString sale = QStringLiteral("銷貨"), ret = QStringLiteral("銷貨退回");
        const QString p0 = QStringLiteral("%.0f"), p2 = QStringLiteral("%.2f");
        // Worked: re1 300, re2 200, re 300 + 200 = 500, ar 1000 - 500 = 500.
        QTest::newRow("sale, counter 300 and settled 200 of 1000")
            << sale << 1000.0 << QList<double>{300} << QList<double>{200} << p0 << 300.0 << 200.0 << 500.0 << 500.0;
        QTest::newRow("sale, no money rows") << sale << 1000.0 << QList<double>{} << QList<double>{} << p0 << 0.0
                                             << 0.0 << 0.0 << 1000.0;
        QTest::newRow("sale paid in two kinds") << sale << 1000.0 << QList<double>{300, 700} << QList<double>{} << p0
                                                << 1000.0 << 0.0 << 1000.0 << 0.0;
        QTest::newRow("sale settled by two settlements") << sale << 500.0 << QList<double>{} << QList<double>{200, 300}
                                                         << p0 << 0.0 << 500.0 << 500.0 << 0.0;
        QTest::newRow("return fully refunded") << ret << -150.0 << QList<double>{-150} << QList<double>{} << p0
                                               << -150.0 << 0.0 << -150.0 << 0.0;
        // Only -100 of -150 is refunded, so ar = -150 - (-100) = -50 is still owed back.
        QTest::newRow("return partly refunded") << ret << -150.0 << QList<double>{-100} << QList<double>{} << p0
                                                << -100.0 << 0.0 << -100.0 << -50.0;
        QTest::newRow("return settled") << ret << -200.0 << QList<double>{} << QList<double>{-200} << p0 << 0.0
                                        << -200.0 << -200.0 << 0.0;
        QTest::newRow("zero total") << sale << 0.0 << QList<double>{} << QList<double>{} << p0 << 0.0 << 0.0 << 0.0
                                    << 0.0;
        // 33.333 + 33.333 = 66.666 rounds to 66.67, which leaves ar 100 - 66.67 = 33.33.
        QTest::newRow("%.2f, thirds") << sale << 100.0 << QList<double>{33.333, 33.333} << QList<double>{} << p2
                                      << 66.67 << 0.0 << 66.67 << 33.33;
        // In binary, 0.1 + 0.2 is 0.30000000000000004, so only the pattern's rounding makes re1
        // compare equal to 0.3.
        QTest::newRow("%.2f, binary sums") << sale << 1.0 << QList<double>{0.1, 0.2} << QList<double>{} << p2 << 0.3
                                           << 0.0 << 0.3 << 0.7;
        QTest::newRow("%.2f keeps cents outstanding") << sale << 100.4 << QList<double>{100} << QList<double>{} << p2
                                                      << 100.0 << 0.0 << 100.0 << 0.4;
        // 1000.5 is exact in binary, so this row tests the tie rule: it goes to 1001, and -100.5
        // in the next row goes to -101.
        QTest::newRow("%.0f, halves away from zero") << sale << 1000.5 << QList<double>{} << QList<double>{} << p0
                                                     << 0.0 << 0.0 << 0.0 << 1001.0;
        QTest::newRow("%.0f, negative half") << ret << -100.5 << QList<double>{} << QList<double>{} << p0 << 0.0
                                             << 0.0 << 0.0 << -101.0;
        // Each sum is rounded on its own: own rows 10.4 + 10.4 = 20.8 give 21, the settlement 0.4
        // gives 0, and then ar is 100 - 21 = 79.
        QTest::newRow("%.0f rounds each sum") << sale << 100.0 << QList<double>{10.4, 10.4} << QList<double>{0.4}
                                              << p0 << 21.0 << 0.0 << 21.0 << 79.0;
    }

    void recompute()
    {
        QFETCH(QString, type);
        QFETCH(double, acct);
        QFETCH(QList<double>, own);
        QFETCH(QList<double>, settled);
        QFETCH(QString, pattern);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        ensureDocumentTable(db);
        addDocument(db, A, type, NO, acct);
        int n = 0;
        // Own rows take the document type as account type, an empty account number, and sn 001,
        // 002, … from the counter zero-padded to three digits.
        for (double v : own) addMoneyRow(db, A, type, NO, type, QString(), QStringLiteral("%1").arg(++n, 3, 10, QLatin1Char('0')), v);
        n = 0;
        // Settlement rows take the other account type and account numbers R1, R2, …, and leave sn
        // empty.
        for (double v : settled) addMoneyRow(db, A, type, NO, QStringLiteral("應收"), QStringLiteral("R%1").arg(++n), QString(), v);
        // Rows of the same number under another type or company are not this document's.
        addMoneyRow(db, A, QStringLiteral("進貨"), NO, QStringLiteral("進貨"), QString(), QStringLiteral("001"), 9999);
        // Any of 9999, 8888 or 7777 leaking into a total would break every expected number above.
        addMoneyRow(db, QStringLiteral("B"), type, NO, type, QString(), QStringLiteral("001"), 8888);
        addMoneyRow(db, A, type, QStringLiteral("S0002"), QStringLiteral("應收"), QStringLiteral("R9"), QString(), 7777);

        recomputeDocumentMoney(db, A, type, NO, pattern);

        const Money m = readMoney(db, A, type, NO);
        QTEST(m.re1, "re1");
        QTEST(m.re2, "re2");
        QTEST(m.re, "re");
        QTEST(m.ar, "ar");
        // -0.0 == 0 holds, so QTEST alone would accept a negative zero; signbit tells the two
        // apart.
        if (m.ar == 0) QVERIFY(!std::signbit(m.ar));  // never "-0"
    }

    void missingDocumentChangesNothing()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        ensureDocumentTable(db);
        const QString sale = QStringLiteral("銷貨");
        // The same number exists as a purchase and in another company, and has money rows as a sale.
        addDocument(db, A, QStringLiteral("進貨"), NO, 500);
        addDocument(db, QStringLiteral("B"), sale, NO, 500);
        addMoneyRow(db, A, sale, NO, sale, QString(), QStringLiteral("001"), 100);
        addMoneyRow(db, A, QStringLiteral("進貨"), NO, QStringLiteral("進貨"), QString(), QStringLiteral("001"), 100);

        // No header matches company A, the sale type and NO, although money rows for them exist.
        recomputeDocumentMoney(db, A, sale, NO, QStringLiteral("%.0f"));

        // Still two headers, so recomputing does not insert a missing one.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from stock_m")).toInt(), 2);
        for (const auto &[comp, type] : {std::pair{A, QStringLiteral("進貨")}, std::pair{QStringLiteral("B"), sale}}) {
            const Money m = readMoney(db, comp, type, NO);
            // Both near matches keep the -7 they held before the call, so neither was rewritten.
            QCOMPARE(m.re1, -7.0);
            QCOMPARE(m.ar, -7.0);
        }
    }

    void nullAmountsReadAsZero()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        ensureDocumentTable(db);
        const QString sale = QStringLiteral("銷貨");
        // stock_acct is overridden to NULL, which must count as 0 in ar.
        addDocument(db, A, sale, NO, 0, {{QStringLiteral("stock_acct"), QVariant()}});
        addMoneyRow(db, A, sale, NO, sale, QString(), QStringLiteral("001"), 50);
        // A second own row with no amount given; it must add nothing, so re1 = 50 + 0 = 50 and ar
        // = 0 - 50 = -50.
        db.exec(QStringLiteral("insert into acct_stock (comp, stock_type, stock_no, acct_type, acct_no, sn) "
                               "values ('A', '銷貨', 'S0001', '銷貨', '', '002')"));
        recomputeDocumentMoney(db, A, sale, NO, QStringLiteral("%.0f"));
        const Money m = readMoney(db, A, sale, NO);
        QCOMPARE(m.re1, 50.0);
        QCOMPARE(m.re2, 0.0);
        QCOMPARE(m.ar, -50.0);
    }

    void runsOnTheCallersTransaction()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        ensureDocumentTable(db);
        const QString sale = QStringLiteral("銷貨");
        addDocument(db, A, sale, NO, 1000);
        {
            // The transaction spans the payment and the recompute, and leaving the block without a
            // commit undoes both.
            Transaction tx(db);
            addMoneyRow(db, A, sale, NO, sale, QString(), QStringLiteral("001"), 400);
            recomputeDocumentMoney(db, A, sale, NO, QStringLiteral("%.0f"));
            // Inside the transaction the recompute sees the uncommitted 400: 1000 - 400 = 600.
            QCOMPARE(readMoney(db, A, sale, NO).ar, 600.0);
        }  // not committed: the payment and the recompute go together
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from acct_stock")).toInt(), 0);
        // ar is back at its value from before the transaction, so the recompute's write was rolled
        // back together with the payment.
        QCOMPARE(readMoney(db, A, sale, NO).ar, -7.0);
    }
};

ORBEL_TEST_GUILESS_MAIN(TestDocumentMoney)
#include "test_document_money.moc"
