/*
 * Tests the invoice number books kept in inv_set. A run of numbers is generated for a company, ROC
 * year, two-month period, kind and store. Each document then takes the lowest unused number of its
 * store and kind, and numbers can be listed, voided or cleared. The fixtures book() and request()
 * share company A and the period 113/05 that invoicePeriod gives for 2024-06-15, so every request
 * falls inside the generated book. The last test starts this same executable twice with --take,
 * and runInvoiceBookTests turns each such process into takeMany, so that two processes draw
 * numbers at the same time.
 */
#include "invoice/invoice_books.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QTest>

using namespace orbel;

namespace {
// Builds a book of company A for ROC year 113, period 05; the store and kind default to 總公司 and
// 三聯式.
InvoiceBook book(const char *store = "總公司", const char *kind = "三聯式")
{
    return {QStringLiteral("A"), QStringLiteral("113"), QStringLiteral("05"), QString::fromUtf8(kind),
            QString::fromUtf8(store), QStringLiteral("A")};
}

// Counts the inv_set rows that match a where clause with bound values; the default 1 = 1 counts
// every row.
int count(const Db &db, const QString &where = QStringLiteral("1 = 1"), const QVariantList &v = {})
{
    return db.scalar(QStringLiteral("select count(*) from inv_set where ") + where, v).toInt();
}

// A 三聯式 sales request for document docNo dated 2024-06-15. Its last field is what takeAndList
// later reads back as inv_date.
InvoiceRequest request(const QString &docNo, const char *store = "總公司")
{
    return {QStringLiteral("A"), QDate(2024, 6, 15), QString::fromUtf8(store), QStringLiteral("三聯式"),
            QStringLiteral("銷貨"), docNo, QStringLiteral("2024/06/16")};
}

// Child process: takes n numbers for documents <prefix>1..n, one transaction each.
int takeMany(const QStringList &args)
{
    // The arguments arrive in the order the parent's args lambda builds them after --take: engine,
    // SQLite file, host, port, user, database, count and document prefix.
    ConnectionParams p;
    p.kind = args[0] == QLatin1String("postgres") ? DbKind::Postgres : DbKind::Sqlite;
    p.sqliteFile = args[1];
    p.host = args[2];
    p.port = args[3].toInt();
    p.user = args[4];
    p.database = args[5];
    const int n = args[6].toInt();
    // A non-empty result from openConnection is an error. The exit codes 2, 3 and 4 tell the
    // parent which step failed.
    if (!openConnection(QStringLiteral("child"), p).isEmpty()) return 2;
    const Db db(QStringLiteral("child"));
    for (int i = 1; i <= n; ++i) {
        // Each document gets a fresh counter. With the check below, a document is tried at most
        // 202 times, 5 ms apart, before the child gives up with 4.
        for (int attempt = 0;; ++attempt) {
            try {
                const auto r = takeInvoiceNumber(db, request(args[7] + QString::number(i)));
                // Any result other than a number, such as a refusal, ends the child with exit code
                // 3.
                if (!std::holds_alternative<QString>(r)) return 3;
                break;
            } catch (const DbError &) {
                // A busy database (SQLite) or a serialization failure: the document's save is tried again.
                if (attempt > 200) return 4;
                QThread::msleep(5);
            }
        }
    }
    return 0;
}
}  // namespace

class TestInvoiceBooks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    void period_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        // The ROC year is the Gregorian year less 1911. The period is named by the odd month that
        // opens it: June and May both give 05, and December gives 11.
        QTest::newRow("June") << QDate(2024, 6, 15) << "113" << "05";
        QTest::newRow("May") << QDate(2024, 5, 1) << "113" << "05";
        QTest::newRow("January") << QDate(2025, 1, 1) << "114" << "01";
        QTest::newRow("February") << QDate(2025, 2, 28) << "114" << "01";
        QTest::newRow("December") << QDate(2024, 12, 31) << "113" << "11";
        // 1920 gives year 9 with no zero padding, unlike the three-digit ROC dates of the tax
        // register.
        QTest::newRow("early ROC year") << QDate(1920, 3, 3) << "9" << "03";
    }
    void period()
    {
        QFETCH(QDate, date);
        QFETCH(QString, year);
        QFETCH(QString, month);
        QCOMPARE(invoicePeriod(date), (InvoicePeriod{year, month}));
    }

    void generate_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("added");
        QTest::addColumn<QString>("refusal");
        // Starting at AB00000099, three numbers carry into AB00000100 and AB00000101.
        QTest::newRow("carry") << "AB00000099" << "3" << 3 << "";
        QTest::newRow("fifty") << "AB12345650" << "50" << 50 << "";
        // Lower-case letters are accepted as the prefix.
        QTest::newRow("lower case letters") << "ab12345650" << "2" << 2 << "";
        QTest::newRow("non-digit") << "AB1234567X" << "5" << 0 << "請輸入起始號碼輸入錯誤!";
        QTest::newRow("too short") << "AB123" << "5" << 0 << "請輸入起始號碼輸入錯誤!";
        QTest::newRow("no first number") << "" << "5" << 0 << "請輸入起始號碼!";
        QTest::newRow("no count") << "AB00000001" << "" << 0 << "請輸入發票張數!";
        QTest::newRow("count not a number") << "AB00000001" << "x" << 0 << "發票張數輸入錯誤!";
        // Eleven numbers from AB99999990 would need 100000000, which is past eight digits, so the
        // whole run is refused. Ten end exactly at AB99999999.
        QTest::newRow("past the last number") << "AB99999990" << "11" << 0 << "發票號碼超過 99999999，請減少張數!";
        QTest::newRow("up to the last number") << "AB99999990" << "10" << 10 << "";
    }
    void generate()
    {
        QFETCH(QString, first);
        QFETCH(QString, count);
        QFETCH(int, added);
        QFETCH(QString, refusal);
        ORBEL_TEST_DB(t);
        const auto r = generateInvoiceNumbers(t.db(), book(), first, count);
        // Every refusal carries the caption 注意. A refused run adds no rows, which the count below
        // confirms.
        if (!refusal.isEmpty()) {
            QVERIFY(std::holds_alternative<Refusal>(r));
            QCOMPARE(std::get<Refusal>(r).caption, QStringLiteral("注意"));
            QCOMPARE(std::get<Refusal>(r).text, refusal);
        } else {
            QCOMPARE(std::get<int>(r), added);
        }
        QCOMPARE(::count(t.db()), added);
        // Generating the same run again adds nothing, also for another store.
        if (added > 0) {
            // Numbers are unique across stores: the same run for 二號店 adds none, and every row
            // stays unused.
            QCOMPARE(std::get<int>(generateInvoiceNumbers(t.db(), book("二號店"), first, count)), 0);
            QCOMPARE(::count(t.db(), QStringLiteral("inv_memo = ?"), {kInvoiceUnused}), added);
        }
    }

    // A valid first number and count leave only the missing year or period to cause each refusal.
    void emptyYearOrPeriod()
    {
        ORBEL_TEST_DB(t);
        InvoiceBook b = book();
        b.year.clear();
        QCOMPARE(std::get<Refusal>(generateInvoiceNumbers(t.db(), b, "AB00000001", "5")).text, QStringLiteral("請選擇發票年份!"));
        b = book();
        b.month.clear();
        QCOMPARE(std::get<Refusal>(generateInvoiceNumbers(t.db(), b, "AB00000001", "5")).text, QStringLiteral("請選擇發票月份!"));
    }

    void takeAndList()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // Before any book exists, both the list and a take are refused, each with its own text.
        QCOMPARE(std::get<Refusal>(listInvoiceNumbers(db, book())).text, QStringLiteral("此月份尚未產生發票，請先設定發票!"));
        QCOMPARE(std::get<Refusal>(takeInvoiceNumber(db, request("S1"))).text, QStringLiteral("此月份無可用發票，請先設定發票!"));
        // Three books are made: AB00000010–11 for 總公司 三聯式, five numbers for 二號店 and five for 總公司
        // 二聯式. Only the first book matches request().
        QCOMPARE(std::get<int>(generateInvoiceNumbers(db, book(), "AB00000010", "2")), 2);
        QCOMPARE(std::get<int>(generateInvoiceNumbers(db, book("二號店"), "AB00000001", "5")), 5);
        QCOMPARE(std::get<int>(generateInvoiceNumbers(db, book("總公司", "二聯式"), "CD00000001", "5")), 5);

        // The lowest of this store and kind, in order; other stores and kinds are left alone.
        QCOMPARE(std::get<QString>(takeInvoiceNumber(db, request("S1"))), QStringLiteral("AB00000010"));
        QCOMPARE(std::get<QString>(takeInvoiceNumber(db, request("S2"))), QStringLiteral("AB00000011"));
        // S3 gets nothing, although ten unused numbers remain in the other two books.
        QCOMPARE(std::get<Refusal>(takeInvoiceNumber(db, request("S3"))).text, QStringLiteral("此月份無可用發票，請先設定發票!"));
        // The list holds this book's two numbers, each with the taking document in inv_memo, its
        // kind and the request's date.
        const auto rows = std::get<std::vector<QSqlRecord>>(listInvoiceNumbers(db, book()));
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(text(rows[0], "inv_memo"), QStringLiteral("S1"));
        QCOMPARE(text(rows[0], "stock_type"), QStringLiteral("銷貨"));
        QCOMPARE(text(rows[0], "inv_date"), QStringLiteral("2024/06/16"));
        QCOMPARE(::count(db, QStringLiteral("inv_store = '二號店' and inv_memo = ?"), {kInvoiceUnused}), 5);

        // Voiding from the document keeps the number used up.
        voidDocumentInvoice(db, "A", "AB00000010", "三聯式");
        // The number's memo becomes kInvoiceVoid and its stock_type a single space.
        QCOMPARE(db.scalar("select inv_memo from inv_set where inv_no = 'AB00000010'").toString(), kInvoiceVoid);
        QCOMPARE(db.scalar("select stock_type from inv_set where inv_no = 'AB00000010'").toString(), QStringLiteral(" "));
    }

    void clearAndVoid()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        QCOMPARE(std::get<int>(generateInvoiceNumbers(db, book(), "AB00000001", "5")), 5);
        QCOMPARE(std::get<int>(generateInvoiceNumbers(db, book("二號店"), "AB00000101", "5")), 5);
        QCOMPARE(std::get<QString>(takeInvoiceNumber(db, request("S1"))), QStringLiteral("AB00000001"));
        // AB00000002 is marked in the table as taken by monthly statement M1, and the first check
        // below refuses to void it.
        db.exec("update inv_set set stock_type = '月結', inv_memo = 'M1' where inv_no = 'AB00000002'");

        // Only unused numbers can be voided here.
        QCOMPARE(voidUnusedInvoiceNumber(db, book(), "AB00000002")->text, QStringLiteral("月結不可以直接作廢!"));
        // A number that a document has taken is refused, and the refusal names that document.
        QCOMPARE(voidUnusedInvoiceNumber(db, book(), "AB00000001")->text, QStringLiteral("發票已開立於單據 S1，請由該單據作廢!"));
        // An unused number is voided with the given date, stored as yyyy/MM/dd text. An empty
        // MaybeRefusal means it succeeded.
        QCOMPARE(voidUnusedInvoiceNumber(db, book(), "AB00000003", QDate(2024, 6, 20)), MaybeRefusal());
        QCOMPARE(db.scalar("select inv_memo from inv_set where inv_no = 'AB00000003'").toString(), kInvoiceVoid);
        QCOMPARE(db.scalar("select inv_date from inv_set where inv_no = 'AB00000003'").toString(), QStringLiteral("2024/06/20"));
        // Voiding it a second time is refused as already void.
        QCOMPARE(voidUnusedInvoiceNumber(db, book(), "AB00000003")->text, QStringLiteral("發票 AB00000003 已作廢!"));

        // Clearing takes the unused numbers of this store only.
        QCOMPARE(clearUnusedInvoiceNumbers(db, book()), 2);
        QCOMPARE(::count(db, QStringLiteral("inv_store = '總公司'")), 3);
        QCOMPARE(::count(db, QStringLiteral("inv_store = '二號店'")), 5);
    }

    void twoProcessesNeverShareANumber()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const int each = 60;
        // 120 numbers, exactly enough for 60 documents in each child.
        QCOMPARE(std::get<int>(generateInvoiceNumbers(db, book(), "AB00000001", QString::number(2 * each))), 2 * each);
        const ConnectionParams p = t.params();
        auto args = [&](const char *prefix) {
            return QStringList{QStringLiteral("--take"), test::currentEngine(), p.sqliteFile, p.host, QString::number(p.port),
                               p.user, p.database, QString::number(each), QString::fromLatin1(prefix)};
        };
        // Both children run this test executable, which runInvoiceBookTests sends to takeMany.
        QProcess a, b;
        a.start(QCoreApplication::applicationFilePath(), test::childArguments(args("A")));
        b.start(QCoreApplication::applicationFilePath(), test::childArguments(args("B")));
        // Each child gets up to two minutes.
        QVERIFY(a.waitForFinished(120000));
        QVERIFY(b.waitForFinished(120000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        // Every number went to exactly one document.
        QCOMPARE(::count(db, QStringLiteral("inv_memo = ?"), {kInvoiceUnused}), 0);
        QSet<QString> docs;
        for (const QSqlRecord &r : db.rows("select inv_memo from inv_set")) docs.insert(text(r, "inv_memo"));
        QCOMPARE(docs.size(), 2 * each);
    }
};

int runInvoiceBookTests(int argc, char **argv)
{
    // The application object must exist before the arguments are read and before the child launch
    // asks for applicationFilePath.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A process started with --take skips the test run and returns takeMany's exit code.
    if (args.size() > 1 && args[1] == QLatin1String("--take")) return takeMany(args.mid(2));
    TestInvoiceBooks t;
    return QTest::qExec(&t, argc, argv);
}

ORBEL_TEST_CUSTOM_MAIN(runInvoiceBookTests)
#include "test_invoice_books.moc"
