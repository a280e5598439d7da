/*
 * Tests the money rows kept in acct_stock for a document. It checks a document's own payments
 * against amounts applied by settlement, line-number formats, and replacing own payments with the
 * balance readMoney derives. It also covers building a settlement line from a header, spreading
 * one payment over several open documents, totalling a settlement's money, and the schema's tables
 * and keys. Rows go in through the fixture helpers or plain inserts. They are read back with the
 * functions under test or with plain SQL, so each check ties a function's result to what the
 * tables hold.
 */
#include "documents/money_rows.h"
#include "support/money_fixture.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;
using namespace orbel::test;

namespace {
const QString A = QStringLiteral("A");
const QString NO = QStringLiteral("S0001");
const QString SALE = QStringLiteral("銷貨");

// Returns the stock_m header of company A with the given type and number, or an empty QSqlRecord
// when there is none.
QSqlRecord document(const Db &db, const QString &type, const QString &no)
{
    const auto r = db.rows(QStringLiteral("select * from stock_m where comp = ? and stock_type = ? and stock_no = ?"),
                           {A, type, no});
    return r.empty() ? QSqlRecord() : r.front();
}
}  // namespace

class TestMoneyRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { addEngines(); }

    void ownAndSettledRows()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // Rows whose kind equals the document type and that carry an sn count as own payments: 300
        // + 150 = 450. The purchase row belongs to another document type and is not counted.
        addMoneyRow(db, A, SALE, NO, SALE, QString(), QStringLiteral("001"), 300);
        addMoneyRow(db, A, SALE, NO, SALE, QString(), QStringLiteral("002"), 150);
        addMoneyRow(db, A, QStringLiteral("進貨"), NO, QStringLiteral("應付"), QStringLiteral("P1"), QString(), 900);
        QCOMPARE(documentPayments(db, A, SALE, NO).own, 450.0);
        QCOMPARE(documentPayments(db, A, SALE, NO).settled, 0.0);
        QVERIFY(!hasSettlementRows(db, A, SALE, NO));

        // A row under the settlement kind with settlement number R1 and no sn counts as settled,
        // not as own.
        addMoneyRow(db, A, SALE, NO, QStringLiteral("應收"), QStringLiteral("R1"), QString(), 200);
        QCOMPARE(documentPayments(db, A, SALE, NO).settled, 200.0);
        QVERIFY(hasSettlementRows(db, A, SALE, NO));

        // Deleting the document's own payments keeps what settlement applied.
        deleteOwnPayments(db, A, SALE, NO);
        QCOMPARE(documentPayments(db, A, SALE, NO).own, 0.0);
        QCOMPARE(documentPayments(db, A, SALE, NO).settled, 200.0);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from acct_stock")).toInt(), 2);
    }

    void lineNumbers()
    {
        // Payment lines are zero-padded to three digits and settlement lines to two.
        QCOMPARE(paymentSn(1), QStringLiteral("001"));
        QCOMPARE(paymentSn(12), QStringLiteral("012"));
        QCOMPARE(settlementSn(1), QStringLiteral("01"));
        QCOMPARE(settlementSn(10), QStringLiteral("10"));
    }

    void replaceOwnPayments()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        ensureDocumentTable(db);
        // The document total is 1000. Its stock_cash and stock_cash1 values are expected again on
        // each payment row written.
        addDocument(db, A, SALE, NO, 1000,
                    {{QStringLiteral("stock_cash"), QStringLiteral("US$")}, {QStringLiteral("stock_cash1"), 30.5}});
        // An old own payment of 999 and a settlement of 200 exist before the replace.
        addMoneyRow(db, A, SALE, NO, SALE, QString(), QStringLiteral("001"), 999);
        addMoneyRow(db, A, SALE, NO, QStringLiteral("應收"), QStringLiteral("R1"), QString(), 200);

        const std::vector<OwnPayment> pay{
            {QStringLiteral("2025/03/14"), QStringLiteral("小王"), QStringLiteral("刷卡"), 300, QString()},
            {QStringLiteral("2025/03/14"), QStringLiteral("小王"), QStringLiteral("現金"), 450,
             QStringLiteral("收500,找零50")}};
        // The old own row is dropped and the two new ones are numbered 001 and 002 in list order.
        // The settlement row is left alone.
        QVERIFY(orbel::replaceOwnPayments(db, A, SALE, NO, pay, QStringLiteral("%.0f")));

        const auto rows = db.rows(QStringLiteral("select * from acct_stock where comp = ? and stock_no = ? and "
                                                 "stock_type = ? and acct_type = ? order by acct_date, sn"),
                                  {A, NO, SALE, SALE});
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(text(rows[0], QStringLiteral("sn")), QStringLiteral("001"));
        QCOMPARE(text(rows[1], QStringLiteral("sn")), QStringLiteral("002"));
        QCOMPARE(text(rows[1], QStringLiteral("acct_retype")), QStringLiteral("現金"));
        QCOMPARE(text(rows[1], QStringLiteral("acct_memo")), QStringLiteral("收500,找零50"));
        QCOMPARE(text(rows[1], QStringLiteral("acct_sale")), QStringLiteral("小王"));
        QCOMPARE(text(rows[1], QStringLiteral("stock_cash")), QStringLiteral("US$"));
        QCOMPARE(rows[1].value(QStringLiteral("stock_cash1")).toDouble(), 30.5);
        QCOMPARE(rows[1].value(QStringLiteral("stock_re")).toDouble(), 450.0);
        // Key columns a payment leaves empty are '' so equality finds them on both engines.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from acct_stock where acct_no = '' and acct_type = ?"), {SALE})
                     .toInt(),
                 2);

        // re1 is the own payments, 300 + 450 = 750. re adds the settled 200, giving 950. ar is
        // what is left of the total, 1000 - 950 = 50.
        Money m = readMoney(db, A, SALE, NO);
        QCOMPARE(m.re1, 750.0);
        QCOMPARE(m.re, 950.0);
        QCOMPARE(m.ar, 50.0);

        // Replacing by nothing leaves only the settlement row.
        QVERIFY(orbel::replaceOwnPayments(db, A, SALE, NO, {}, QStringLiteral("%.0f")));
        m = readMoney(db, A, SALE, NO);
        QCOMPARE(m.re1, 0.0);
        QCOMPARE(m.ar, 800.0);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from acct_stock")).toInt(), 1);

        // No document: nothing written.
        QVERIFY(!orbel::replaceOwnPayments(db, A, SALE, QStringLiteral("S9999"), pay, QStringLiteral("%.0f")));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from acct_stock")).toInt(), 1);
    }

    void settlementLine()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        ensureDocumentTable(db);
        addDocument(db, A, QStringLiteral("銷貨退回"), NO, -200,
                    {{QStringLiteral("stock_ar"), -200.0},
                     {QStringLiteral("stock_date"), QStringLiteral("2025/03/01")},
                     {QStringLiteral("stock_ip"), QStringLiteral("C01")},
                     {QStringLiteral("stock_sname"), QStringLiteral("大華")},
                     {QStringLiteral("stock_cash"), QStringLiteral("NT$")},
                     {QStringLiteral("stock_cash1"), 1.0},
                     {QStringLiteral("acct_style"), QStringLiteral("-1")}});
        // The row copies type, customer, name (from stock_sname), date, account style and balance
        // from the header. A return's -200 goes into both stock_acct and stock_ar, keeping its
        // sign.
        QVariantMap row = settlementLineRow(document(db, QStringLiteral("銷貨退回"), NO), QStringLiteral("應收"),
                                            QStringLiteral("R0001"));
        QCOMPARE(row.value(QStringLiteral("stock_type")).toString(), QStringLiteral("銷貨退回"));
        QCOMPARE(row.value(QStringLiteral("stock_name")).toString(), QStringLiteral("大華"));
        QCOMPARE(row.value(QStringLiteral("stock_ip")).toString(), QStringLiteral("C01"));
        QCOMPARE(row.value(QStringLiteral("stock_date")).toString(), QStringLiteral("2025/03/01"));
        QCOMPARE(row.value(QStringLiteral("acct_style")).toString(), QStringLiteral("-1"));
        QCOMPARE(row.value(QStringLiteral("stock_acct")).toDouble(), -200.0);
        QCOMPARE(row.value(QStringLiteral("stock_ar")).toDouble(), -200.0);

        // Applied and written, it is settled money of the return, found by its empty sn.
        row[QStringLiteral("stock_re")] = -200.0;
        row[QStringLiteral("stock_ar")] = 0.0;
        db.insert(QStringLiteral("acct_stock"), row);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from acct_stock where sn = '' and acct_no = 'R0001' "
                                          "and acct_type = '應收'"))
                     .toInt(),
                 1);
        QCOMPARE(documentPayments(db, A, QStringLiteral("銷貨退回"), NO).settled, -200.0);
    }

    // The rows show that every negative open amount, a return, is applied in full before any
    // positive one, wherever it sits, and adds its size to the money. Positive amounts then take
    // what is left in list order. For {500, -200, 1000} with 800, the return makes 1000 available,
    // so 500 goes to the first and 500 to the third. shown is the input, except that returns show
    // 0.
    void applyPayment_data()
    {
        QTest::addColumn<QList<double>>("open");
        QTest::addColumn<double>("money");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QList<double>>("applied");
        QTest::addColumn<QList<double>>("shown");

        const QString p0 = QStringLiteral("%.0f");
        QTest::newRow("two documents paid in full") << QList<double>{1000, 500} << 1500.0 << p0
                                                    << QList<double>{1000, 500} << QList<double>{1000, 500};
        QTest::newRow("money runs out on the second") << QList<double>{1000, 500} << 1200.0 << p0
                                                      << QList<double>{1000, 200} << QList<double>{1000, 500};
        QTest::newRow("return first") << QList<double>{-200, 1000} << 800.0 << p0 << QList<double>{-200, 1000}
                                      << QList<double>{0, 1000};
        QTest::newRow("return last is taken first") << QList<double>{1000, -200} << 800.0 << p0
                                                    << QList<double>{1000, -200} << QList<double>{1000, 0};
        QTest::newRow("return between, money short") << QList<double>{500, -200, 1000} << 800.0 << p0
                                                     << QList<double>{500, -200, 500} << QList<double>{500, 0, 1000};
        // Once the money runs out, later documents get 0 applied, but their open amounts are still
        // shown.
        QTest::newRow("nothing left for the rest") << QList<double>{300, 300, 300} << 300.0 << p0
                                                   << QList<double>{300, 0, 0} << QList<double>{300, 300, 300};
        // Under %.2f the amounts keep their cents instead of being rounded to whole units.
        QTest::newRow("cents") << QList<double>{0.1, 0.2} << 0.3 << QStringLiteral("%.2f") << QList<double>{0.1, 0.2}
                               << QList<double>{0.1, 0.2};
    }

    void applyPayment()
    {
        QFETCH(QList<double>, open);
        QFETCH(double, money);
        QFETCH(QString, pattern);
        QFETCH(QList<double>, applied);
        QFETCH(QList<double>, shown);
        // The QList is copied into a std::vector for the call. One AppliedLine must come back per
        // open amount, in the same order.
        const std::vector<AppliedLine> lines = orbel::applyPayment(std::vector<double>(open.begin(), open.end()), money, pattern);
        QCOMPARE(int(lines.size()), open.size());
        for (int i = 0; i < open.size(); ++i) {
            QCOMPARE(lines[i].applied, applied[i]);
            QCOMPARE(lines[i].open, shown[i]);
        }
    }

    void paymentTotal()
    {
        // Cash, checks, transfers with their fee, allowance, earlier credit used, over-payment.
        QCOMPARE(settlementMoney(1000, 500, 1015, 50, 0, 0), 2565.0);
        QCOMPARE(settlementMoney(0, 0, 0, 0, 100, 30), 70.0);
    }

    void tablesAndKeys()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // All seven tables must exist in a fresh test database.
        for (const char *table : {"acct_m", "acct_stock", "acct_check", "acct_bank", "acct_over", "bank", "not_bank"})
            QVERIFY2(tableExists(db, QString::fromLatin1(table)), table);
        // A settlement number is taken once per company and kind.
        const QString ins = QStringLiteral("insert into acct_m (comp, acct_type, acct_no) values (?, ?, ?)");
        // The same settlement number may repeat under another kind or company. Only repeating all
        // three of comp, acct_type and acct_no makes the insert throw DbError.
        db.exec(ins, {A, QStringLiteral("應收"), QStringLiteral("R0001")});
        db.exec(ins, {A, QStringLiteral("應付"), QStringLiteral("R0001")});
        db.exec(ins, {QStringLiteral("B"), QStringLiteral("應收"), QStringLiteral("R0001")});
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(ins, {A, QStringLiteral("應收"), QStringLiteral("R0001")}));
    }
};

ORBEL_TEST_GUILESS_MAIN(TestMoneyRows)
#include "test_money_rows.moc"
