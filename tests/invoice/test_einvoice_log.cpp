// Which electronic invoices the transmission log lists, on both engines.

#include "invoice/einvoice_log.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;

// Checks which stock_m documents einvoiceLogQuery selects under each filter, and which window each
// document kind opens.
class TestEinvoiceLog : public QObject {
    Q_OBJECT
private slots:
    // Global test data: every test function below runs once for each engine that test::addEngines
    // registers.
    void initTestCase_data() { test::addEngines(); }

    // Each row gives the filter fields in the same order einvoiceLogQuery takes them after the
    // company, then the stock_no values expected back.
    void filters_data()
    {
        QTest::addColumn<QString>("fromDate");
        QTest::addColumn<QString>("toDate");
        QTest::addColumn<QString>("fromNo");
        QTest::addColumn<QString>("toNo");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("failuresOnly");
        QTest::addColumn<QStringList>("listed");  // stock_no, in the list's order
        // The documents: see filters().
        QTest::newRow("sales of every day") << "" << "" << "" << "" << "" << "銷貨" << false
                                            << QStringList{"S1", "S2", "J1", "S4"};
        // An empty kind selects the same four documents as 銷貨. In every expectation the order
        // follows the invoice numbers AB…01 to AB…04; by date, J1 (03/01) would come before S2
        // (03/02). J1, a 維修 document, is listed under the sales kind.
        QTest::newRow("no kind is sales") << "" << "" << "" << "" << "" << "" << false << QStringList{"S1", "S2", "J1", "S4"};
        // Failures only: S2 has an empty stamp and J1 none at all, and both count as not sent. S1
        // and S4, which carry a stock_4 stamp, drop out.
        QTest::newRow("not sent yet") << "" << "" << "" << "" << "" << "銷貨" << true << QStringList{"S2", "J1"};
        // Both date bounds are inclusive: S2 is on the first day and S4 on the last.
        QTest::newRow("dates") << "2025/03/02" << "2025/03/31" << "" << "" << "" << "銷貨" << false << QStringList{"S2", "S4"};
        // Number bounds are inclusive too and are compared with the invoice number, which gives
        // AB00000002 and AB00000003.
        QTest::newRow("numbers") << "" << "" << "AB00000002" << "AB00000003" << "" << "銷貨" << false << QStringList{"S2", "J1"};
        QTest::newRow("store") << "" << "" << "" << "" << "二號店" << "銷貨" << false << QStringList{"S2"};
        QTest::newRow("purchases") << "" << "" << "" << "" << "" << "進貨" << false << QStringList{"P1"};
        // The bound is taken as text with its quotes. The empty result shows the quotes do not
        // change the query's condition.
        QTest::newRow("a quote in a bound is plain text") << "" << "" << "" << "' or ''='" << "" << "銷貨" << false << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, fromDate);
        QFETCH(QString, toDate);
        QFETCH(QString, fromNo);
        QFETCH(QString, toNo);
        QFETCH(QString, store);
        QFETCH(QString, kind);
        QFETCH(bool, failuresOnly);
        QFETCH(QStringList, listed);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // One stock_m row as C strings. comp defaults to company A, so only the last entry names
        // another company.
        struct Doc {
            const char *type, *no, *ip, *ivno, *date, *invtype, *stamp, *recType, *store;
            const char *comp = "A";
        };
        // Beside the rows the filters expect, S3, S5 and O1 never appear under any filter, and the
        // company filter keeps B's copy of S1 out.
        const Doc docs[]{
            {"銷貨", "S1", "C1", "AB00000001", "2025/03/01", "電子發票", "2025/03/01-10:02", "S", "總公司"},
            {"銷貨", "S2", "C1", "AB00000002", "2025/03/02", "電子發票", "", "S", "二號店"},
            {"維修", "J1", "C2", "AB00000003", "2025/03/01", "電子發票", nullptr, "", "總公司"},  // a repair job, never sent
            {"銷貨", "S3", "C2", "", "", "電子發票", "", "S", "總公司"},                        // no invoice taken
            {"銷貨", "S4", "C3", "AB00000004", "2025/03/31", "電子發票", "2025/03/31-18:00", "S", "總公司"},
            {"銷貨", "S5", "C3", "AB00000005", "2025/03/05", "二聯式", "", "S", "總公司"},      // paper invoice
            {"訂購", "O1", "C1", "AB00000006", "2025/03/05", "電子發票", "", "D", "總公司"},    // an order
            {"進貨", "P1", "V1", "XY00000001", "2025/03/05", "電子發票", "", "S", "總公司"},
            {"銷貨", "S1", "C1", "AB00000001", "2025/03/01", "電子發票", "", "S", "總公司", "B"},  // another company
        };
        for (const Doc &d : docs) {
            QVariantMap row{{"comp", d.comp},   {"stock_type", d.type},     {"stock_no", d.no},
                            {"stock_ip", d.ip}, {"stock_ivno", d.ivno},      {"stock_invdate", d.date},
                            {"stock_invtype1", d.invtype}, {"rec_type", d.recType}, {"stock_store", d.store}};
            // A null stamp leaves stock_4 out of the insert, so J1 covers a missing stamp beside
            // S2's empty one.
            if (d.stamp) row.insert("stock_4", d.stamp);
            db.insert(QStringLiteral("stock_m"), row);
        }
        // The company is fixed to A; the other filter fields come from the data row.
        const SqlText q = einvoiceLogQuery({QStringLiteral("A"), fromDate, toDate, fromNo, toNo, store, kind, failuresOnly});
        QStringList shown;
        // The SQL and its bound values are run as given, and each row's stock_no is collected in
        // result order, so the comparison checks order as well as membership.
        for (const QSqlRecord &r : db.rows(q.sql, q.values)) shown << text(r, QStringLiteral("stock_no"));
        QCOMPARE(shown, listed);
    }

    void documentWindows()
    {
        // The mapping needs no database, so it runs only in the SQLite pass.
        if (test::currentEngine() != test::kSqlite) QSKIP("no database");
        QCOMPARE(einvoiceDocumentWindow(QStringLiteral("銷貨")), QStringLiteral("astock"));
        QCOMPARE(einvoiceDocumentWindow(QStringLiteral("維修")), QStringLiteral("cservice"));
        QCOMPARE(einvoiceDocumentWindow(QStringLiteral("進貨")), QStringLiteral("astock_3"));
        // An order kind has no document window and yields an empty string.
        QCOMPARE(einvoiceDocumentWindow(QStringLiteral("訂購")), QString());
        QCOMPARE(einvoiceLogKinds().front(), QStringLiteral("銷貨"));
    }
};

ORBEL_TEST_GUILESS_MAIN(TestEinvoiceLog)
#include "test_einvoice_log.moc"
