// The account enquiries on both engines, each checked against statements
// written here on their own: the statement's documents, balances and signed
// sums, a deleted settled sale, the balances with and without the tick, the
// day's receipts and their kind columns, the empty-date defaults, opening a
// row and what the templates get.

#include "accounts/account_enquiries.h"
#include "accounts/account_enquiry_fixture.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;
using namespace orbel::test;
namespace fx = orbel::test::enquiry;

namespace {

// Both February bounds are 'yyyy/MM/dd' strings, the same form the fixture's dates take (for
// example "2025/02/16"). The hand-written SQL below compares them as text with <=, >= and between.
const QString kFeb1 = QStringLiteral("2025/02/01"), kFeb28 = QStringLiteral("2025/02/28");

// Builds a receivable or payable filter fixed to the NT$ currency, which enquiryRefusal demands.
// Every hand-written cross-check below also hard-codes stock_cash = 'NT$', so the two must change
// together.
ListFilter filterOf(const QString &kind, const QString &from, const QString &to)
{
    ListFilter f;
    f.type = kind;
    f.currency = QStringLiteral("NT$");
    f.fromDate = from;
    f.toDate = to;
    return f;
}

// Reads one named column from every row, in row order. A QCOMPARE against a QStringList therefore
// checks both which documents are listed and their sequence.
QStringList column(const ListRows &rows, const char *name)
{
    QStringList out;
    for (const QSqlRecord &r : rows.rows) out << r.value(QLatin1String(name)).toString();
    return out;
}

// Reads a one-value query as a double. Queries that may match no rows wrap sum in coalesce so that
// an empty match compares as 0.
double sumOf(const Db &db, const QString &sql, const QVariantList &values) { return db.scalar(sql, values).toDouble(); }

// Returns the first row whose column equals the value, or nullptr. The pointer points into rows,
// so it is valid only while that ListRows lives. Callers that dereference it at once rely on the
// document being listed.
const QSqlRecord *rowOf(const ListRows &rows, const char *column, const QString &value)
{
    for (const QSqlRecord &r : rows.rows)
        if (r.value(QLatin1String(column)).toString() == value) return &r;
    return nullptr;
}

}  // namespace

// Each test that reads data builds its own database through ORBEL_TEST_DB and loads the shared
// fixture with fx::open before calling any enquiry. The expected lists and figures are all worked
// out by hand from that fixture.
class TestAccountEnquiries : public QObject {
    Q_OBJECT
private slots:
    // A global data function: QtTest reruns every slot once for each row added here, so each check
    // below runs on every engine addEngines registers.
    void initTestCase_data() { addEngines(); }

    void currencyIsRequired()
    {
        // A default-constructed filter has an empty currency, the only field the refusal is
        // checked on here.
        ListFilter f;
        const MaybeRefusal no = enquiryRefusal(f);
        QVERIFY(no);
        QCOMPARE(no->caption, QStringLiteral("資料錯誤"));
        QCOMPARE(no->text, QStringLiteral("請指定幣別!"));
        f.currency = QStringLiteral("NT$");
        // Setting just the currency clears the refusal; the still empty type is not refused.
        QVERIFY(!enquiryRefusal(f));
        // Anything but 應付 reads as receivables.
        QCOMPARE(enquiryKind(f), acctq::Receivable);
        // Only the exact payable tag switches the kind; the empty type before it fell back to
        // receivables.
        f.type = acctq::Payable;
        QCOMPARE(enquiryKind(f), acctq::Payable);
    }

    // The two period helpers default differently. Balances fill an empty start with 1900/01/01 and
    // an empty end with 9999/12/31. Receipts fill only the start and leave an empty end empty. For
    // example, "to only" gives receipts 1900/01/01 to 2025/02/28 and balances the same.
    void emptyDates_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("balanceFrom");
        QTest::addColumn<QString>("balanceTo");
        QTest::addColumn<QString>("receiptFrom");
        QTest::addColumn<QString>("receiptTo");
        const QString none, lo = QStringLiteral("1900/01/01"), hi = QStringLiteral("9999/12/31");
        QTest::newRow("both empty") << none << none << lo << hi << lo << none;
        QTest::newRow("from only") << kFeb1 << none << kFeb1 << hi << kFeb1 << none;
        QTest::newRow("to only") << none << kFeb28 << lo << kFeb28 << lo << kFeb28;
        QTest::newRow("both") << kFeb1 << kFeb28 << kFeb1 << kFeb28 << kFeb1 << kFeb28;
    }

    // No database is opened: balancePeriod and receiptPeriod work from the filter alone.
    void emptyDates()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const ListFilter f = filterOf(acctq::Receivable, from, to);
        // QTEST compares each result with the named column of the current data row.
        QTEST(balancePeriod(f).first, "balanceFrom");
        QTEST(balancePeriod(f).second, "balanceTo");
        QTEST(receiptPeriod(f).first, "receiptFrom");
        QTEST(receiptPeriod(f).second, "receiptTo");
    }

    void statement_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("partnerFrom");
        QTest::addColumn<QString>("partnerTo");
        QTest::addColumn<QString>("monthFrom");
        QTest::addColumn<QString>("monthTo");
        QTest::addColumn<QString>("sale");
        QTest::addColumn<bool>("settled");
        QTest::addColumn<QStringList>("expected");
        // Empty strings in a range or date mean no bound, so "no dates" lists every open
        // receivable of the currency.
        const QString none, R = acctq::Receivable;
        // By counterparty, date, number; S009 is the deleted sale's settlement line.
        QTest::newRow("February, open") << R << kFeb1 << kFeb28 << none << none << none << none << none << false
                                        << QStringList{"S002", "J001", "S009", "R001"};
        // With the settled tick the fully settled S006 joins the February list. It is placed by
        // its counterparty, date and number, between S002 and J001.
        QTest::newRow("February, settled too") << R << kFeb1 << kFeb28 << none << none << none << none << none << true
                                               << QStringList{"S002", "S006", "J001", "S009", "R001"};
        QTest::newRow("no dates") << R << none << none << none << none << none << none << none << false
                                  << QStringList{"S002", "J001", "S009", "R001", "S003", "S004"};
        // Without dates the settled tick also brings in S001, settled in January, at the head of
        // C001's documents.
        QTest::newRow("no dates, settled too") << R << none << none << none << none << none << none << none << true
                                               << QStringList{"S001", "S002", "S006", "J001", "S009", "R001", "S003", "S004"};
        // Partner bounds equal at both ends narrow the list to one counterparty; C002's only open
        // document is S004.
        QTest::newRow("one customer") << R << none << none << QStringLiteral("C002") << QStringLiteral("C002") << none << none
                                      << none << false << QStringList{"S004"};
        // The month range goes by accounting month (stock_acctmon in the cross-check), not by
        // document date. That is why S009's line and S003 appear with no dates given.
        QTest::newRow("months") << R << none << none << none << none << QStringLiteral("2025/03") << QStringLiteral("2025/03")
                                << none << false << QStringList{"S009", "S003"};
        // Equal sale bounds keep one salesperson's documents; the cross-check matches this against
        // stock_sale.
        QTest::newRow("salesperson") << R << kFeb1 << kFeb28 << none << none << none << none << QStringLiteral("李大華") << false
                                     << QStringList{"S002", "S009"};
        // Payables read the 'ap%' account types; the fixture has one payable document in February.
        QTest::newRow("payables") << acctq::Payable << kFeb1 << kFeb28 << none << none << none << none << none << false
                                  << QStringList{"P001"};
    }

    void statement()
    {
        QFETCH(QString, kind);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, partnerFrom);
        QFETCH(QString, partnerTo);
        QFETCH(QString, monthFrom);
        QFETCH(QString, monthTo);
        QFETCH(QString, sale);
        QFETCH(bool, settled);
        QFETCH(QStringList, expected);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fx::open(db);
        ListFilter f = filterOf(kind, from, to);
        // Empty pairs are set as well as filled ones. An empty range must put no restriction on
        // the list, as the rows without bounds expect.
        f.ranges[acctq::Partner] = {partnerFrom, partnerTo};
        f.ranges[acctq::Month] = {monthFrom, monthTo};
        f.ranges[acctq::Sale] = {sale, sale};
        f.ticks[acctq::Settled] = settled;
        const ListRows rows = accountStatement(db, fx::A, f, QStringLiteral("%.0f"));
        QCOMPARE(column(rows, "stock_no"), expected);
        // Every returned row must carry exactly the declared columns; with no rows the comparison
        // holds trivially.
        QCOMPARE(rows.columns.size(), rows.rows.empty() ? rows.columns.size() : qsizetype(rows.rows.front().count()));

        // Each document against its own columns and its counterparty's balance.
        const QString like = kind == acctq::Payable ? QStringLiteral("ap%") : QStringLiteral("ar%");
        for (const QSqlRecord &r : rows.rows) {
            const QString ip = r.value(QStringLiteral("stock_ip")).toString();
            // P01 on each row is the counterparty's whole balance: stock_ar summed over its
            // documents of this kind and currency up to the end date and month, for the
            // salesperson if one is given. Settled documents count only with the tick. Each empty
            // bound drops its condition through "? = ''". There is no lower date bound, so earlier
            // periods count too.
            double balance = sumOf(db,
                                   QStringLiteral("select coalesce(sum(stock_ar), 0) from stock_m where comp = ? and stock_ip = ? "
                                                  "and acct_type like ? and stock_cash = 'NT$' and (? = '' or stock_date <= ?) "
                                                  "and (? = '' or stock_acctmon <= ?) and (? = '' or stock_sale = ?) "
                                                  "and (? = 1 or stock_ar <> 0)"),
                                   {fx::A, ip, like, to, to, monthTo, monthTo, sale, sale, settled ? 1 : 0});
            QCOMPARE(r.value(QStringLiteral("P01")).toDouble(), balance);
            // A deleted document's line has no stock_m row to compare against. It is checked
            // against the fixture's settlement instead: number AR001 and 400 received, with every
            // document amount zero so it adds nothing to any total.
            if (r.value(QStringLiteral("line_state")).toString() == acctq::DeletedDocument) {
                QCOMPARE(r.value(QStringLiteral("settle_no")).toString(), QStringLiteral("AR001"));
                QCOMPARE(r.value(QStringLiteral("settle_re")).toDouble(), 400.0);
                for (const char *c : {"stock_acct", "stock_ar", "sum_signed", "text_signed", "acct_settled"})
                    QCOMPARE(r.value(QLatin1String(c)).toDouble(), 0.0);
                // Skipping here keeps the lookup below from running, since it would find no row.
                continue;
            }
            // For live documents, sum and tax are signed: acct_style '-1' negates both, as for a
            // return. acct_settled is the amount due less the amount still open.
            const auto doc = db.rows(QStringLiteral("select stock_sum * (case when acct_style = '-1' then -1 else 1 end), "
                                                    "stock_text * (case when acct_style = '-1' then -1 else 1 end), "
                                                    "stock_acct - stock_ar, stock_acct from stock_m "
                                                    "where comp = ? and stock_type = ? and stock_no = ?"),
                                     {fx::A, r.value(QStringLiteral("stock_type")), r.value(QStringLiteral("stock_no"))});
            // Exactly one row per type and number proves that the statement's keys name real
            // documents.
            QCOMPARE(doc.size(), size_t(1));
            QCOMPARE(r.value(QStringLiteral("sum_signed")).toDouble(), doc[0].value(0).toDouble());
            QCOMPARE(r.value(QStringLiteral("text_signed")).toDouble(), doc[0].value(1).toDouble());
            QCOMPARE(r.value(QStringLiteral("acct_settled")).toDouble(), doc[0].value(2).toDouble());
            QCOMPARE(r.value(QStringLiteral("stock_acct")).toDouble(), doc[0].value(3).toDouble());
        }
    }

    void statementFiguresAgree()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fx::open(db);
        const ListFilter f = filterOf(acctq::Receivable, kFeb1, kFeb28);
        const ListRows rows = accountStatement(db, fx::A, f, QStringLiteral("%.0f"));
        // statementFigures works on the listed rows and a counterparty code alone, without the
        // database.
        const StatementFigures s = statementFigures(rows, QStringLiteral("C001"));
        const QVariantList feb{fx::A, kFeb1, kFeb28};
        // The shared suffix selects C001's open receivables in NT$ dated in February. stock_ar <>
        // 0 leaves out settled documents because the tick is off.
        const QString period = QStringLiteral(" from stock_m where comp = ? and stock_ip = 'C001' and acct_type like 'ar%' "
                                              "and stock_cash = 'NT$' and stock_ar <> 0 and stock_date between ? and ?");
        const double periodOpen = sumOf(db, QStringLiteral("select sum(stock_ar)") + period, feb);
        // The balance has no lower date bound, so open documents from before February count as
        // well.
        const double balance = sumOf(db, QStringLiteral("select sum(stock_ar) from stock_m where comp = ? and stock_ip = 'C001' "
                                                        "and acct_type like 'ar%' and stock_cash = 'NT$' and stock_ar <> 0 "
                                                        "and stock_date <= ?"),
                                     {fx::A, kFeb28});
        QCOMPARE(s.open, balance);
        // Brought forward is the balance less what opened in the period. C001 has nothing open
        // before February in this fixture, so this is 1590 − 1590 = 0.
        QCOMPARE(s.broughtForward, balance - periodOpen);
        QCOMPARE(s.beforeTax, sumOf(db, QStringLiteral("select sum(case when acct_style = '-1' then -stock_sum else stock_sum end)") + period, feb));
        QCOMPARE(s.tax, sumOf(db, QStringLiteral("select sum(case when acct_style = '-1' then -stock_text else stock_text end)") + period, feb));
        QCOMPARE(s.due, sumOf(db, QStringLiteral("select sum(stock_acct)") + period, feb));
        // Settled is due less still open: 2390 − 1590 = 800, the same figure the balances test
        // expects in F03.
        QCOMPARE(s.settled, sumOf(db, QStringLiteral("select sum(stock_acct) - sum(stock_ar)") + period, feb));
        // By hand: 1500 + 300 − 210 open, the 400 of the deleted sale nowhere.
        QCOMPARE(s.open, 1590.0);
        QCOMPARE(s.due, 2390.0);
        QCOMPARE(s.beforeTax, 2280.0);
        // The per-counterparty columns add up to the same figures.
        double bf = 0, open = 0;
        // The February list holds no C002 document, so summing every row checks that the per-row
        // bf and open amounts add up to C001's figures once, not repeated on each line.
        for (const QSqlRecord &r : rows.rows) {
            bf += r.value(QStringLiteral("acct_bf")).toDouble();
            open += r.value(QStringLiteral("acct_open")).toDouble();
        }
        QCOMPARE(bf, s.broughtForward);
        QCOMPARE(open, s.open);
        // The advance credit: 300 taken, 100 used, for C002 only.
        const ListRows c2 = accountStatement(db, fx::A, filterOf(acctq::Receivable, {}, {}), QStringLiteral("%.0f"));
        QCOMPARE(rowOf(c2, "stock_no", QStringLiteral("S004"))->value(QStringLiteral("F01")).toDouble(), 200.0);
        QCOMPARE(rowOf(c2, "stock_no", QStringLiteral("S002"))->value(QStringLiteral("F01")).toDouble(), 0.0);
    }

    void deletedSettledSale()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fx::open(db);
        const ListFilter f = filterOf(acctq::Receivable, kFeb1, kFeb28);
        // The figures are taken before the fixture is changed, so the differences below isolate
        // the deletion.
        const StatementFigures before = statementFigures(accountStatement(db, fx::A, f, QStringLiteral("%.0f")), QStringLiteral("C001"));
        // Deleting S002 later keeps its settlement line; the statement then
        // shows it as a deleted document's and counts it nowhere.
        fx::addMoney(db, fx::A, "銷貨", "S002", "C001", "應收", "AR002", "2025/02/16", 1500, "", "王小明", "");
        // Only the master row is deleted; the money row added above remains.
        db.exec(QStringLiteral("delete from stock_m where comp = ? and stock_no = 'S002'"), {fx::A});
        const ListRows rows = accountStatement(db, fx::A, f, QStringLiteral("%.0f"));
        // The orphaned line takes its settlement's date. It therefore moves from the head of
        // C001's list to between S009 and R001, and keeps S002 as its number.
        QCOMPARE(column(rows, "stock_no"), (QStringList{"J001", "S009", "S002", "R001"}));
        const QSqlRecord *gone = rowOf(rows, "settle_no", QStringLiteral("AR002"));
        QVERIFY(gone);
        QCOMPARE(gone->value(QStringLiteral("line_state")).toString(), acctq::DeletedDocument);
        QCOMPARE(gone->value(QStringLiteral("stock_date")).toString(), QStringLiteral("2025/02/16"));
        QCOMPARE(gone->value(QStringLiteral("settle_re")).toDouble(), 1500.0);
        const StatementFigures after = statementFigures(rows, QStringLiteral("C001"));
        // Due drops by S002's 2100 and open by its 1500, since the orphaned line counts in no
        // figure.
        QCOMPARE(after.due, before.due - 2100);
        QCOMPARE(after.open, before.open - 1500);
        // Brought forward stays 0: deleting the sale adds nothing before the period.
        QCOMPARE(after.broughtForward, 0.0);
        // Its settlement opens from the line.
        QCOMPARE(statementDrill(*gone, acctq::Receivable),
                 (EnquiryDrill{acctq::ReceivableSettlementWindow, acctq::Receivable, QStringLiteral("AR002")}));
    }

    void balances_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("settled");
        QTest::addColumn<QStringList>("expected");  // P01 P02 P03 F01 F02 F03 F04 total
        const QString none, R = acctq::Receivable;
        // C001 in February: 2390 due, 1590 open; C002's 800 is all brought forward.
        QTest::newRow("February") << R << kFeb1 << kFeb28 << false
                                  << QStringList{"C001 NT$ 甲商行 0 2390 800 1590 1590", "C002 NT$ 乙公司 800 0 0 0 800"};
        // The settled S006 counts in the period's due and paid.
        QTest::newRow("February, settled too") << R << kFeb1 << kFeb28 << true
                                               << QStringList{"C001 NT$ 甲商行 0 2495 905 1590 1590", "C002 NT$ 乙公司 800 0 0 0 800"};
        // With no dates the balance spans all time, so nothing is brought forward. C002's 840 due
        // and 40 paid fall in the period, leaving 800 open; C001 shows 2705 − 800 = 1905 open.
        QTest::newRow("no dates") << R << none << none << false
                                  << QStringList{"C001 NT$ 甲商行 0 2705 800 1905 1905", "C002 NT$ 乙公司 0 840 40 800 800"};
        // Up to January with the tick, C001 has only the settled S001: 1050 due and 1050 paid,
        // nothing open.
        QTest::newRow("up to January") << R << none << QStringLiteral("2025/01/31") << true
                                       << QStringList{"C001 NT$ 甲商行 0 1050 1050 0 0", "C002 NT$ 乙公司 0 840 40 800 800"};
        // For payables the first cell is the supplier's code, which here happens to read S001.
        QTest::newRow("payables") << acctq::Payable << kFeb1 << kFeb28 << false << QStringList{"S001 NT$ 丙供應 0 630 0 630 630"};
    }

    void balances()
    {
        QFETCH(QString, kind);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, settled);
        QFETCH(QStringList, expected);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fx::open(db);
        ListFilter f = filterOf(kind, from, to);
        f.ticks[acctq::Settled] = settled;
        const ListRows rows = accountBalances(db, fx::A, f, QStringLiteral("%.0f"));
        QStringList got;
        for (const QSqlRecord &r : rows.rows) {
            QStringList cells;
            // P cells are compared as text. The amounts go through QString::number, so 800.0
            // prints as "800" and matches the expected strings.
            for (const char *c : {"P01", "P02", "P03"}) cells << r.value(QLatin1String(c)).toString();
            for (const char *c : {"F01", "F02", "F03", "F04", "total"}) cells << QString::number(r.value(QLatin1String(c)).toDouble());
            got << cells.join(QLatin1Char(' '));
        }
        QCOMPARE(got, expected);
        // Each row against sums written here.
        const QString like = kind == acctq::Payable ? QStringLiteral("ap%") : QStringLiteral("ar%");
        // These are the defaults balancePeriod gives, so the cross-check uses the same period as
        // the enquiry.
        const QString lo = from.isEmpty() ? QStringLiteral("1900/01/01") : from, hi = to.isEmpty() ? QStringLiteral("9999/12/31") : to;
        for (const QSqlRecord &r : rows.rows) {
            // The bound values line up with the placeholders in docs: company, counterparty from
            // P01, account-type pattern, end date, tick.
            const QVariantList upTo{fx::A, r.value(QStringLiteral("P01")), like, hi, settled ? 1 : 0};
            const QString docs = QStringLiteral(" from stock_m where comp = ? and stock_ip = ? and acct_type like ? and stock_cash = 'NT$' "
                                                "and stock_date <= ? and (? = 1 or stock_ar <> 0)");
            const double balance = sumOf(db, QStringLiteral("select coalesce(sum(stock_ar), 0)") + docs, upTo);
            QVariantList period = upTo;
            // The period sums add the lower date bound as a final placeholder after the same
            // conditions.
            period << lo;
            const double due = sumOf(db, QStringLiteral("select coalesce(sum(stock_acct), 0)") + docs + QStringLiteral(" and stock_date >= ?"), period);
            const double open = sumOf(db, QStringLiteral("select coalesce(sum(stock_ar), 0)") + docs + QStringLiteral(" and stock_date >= ?"), period);
            // The identities tie the columns together: brought forward = balance − period open,
            // paid = due − open, total = balance. For February C001: 1590 − 1590 = 0, and 2390 −
            // 1590 = 800.
            QCOMPARE(r.value(QStringLiteral("F01")).toDouble(), balance - open);
            QCOMPARE(r.value(QStringLiteral("F02")).toDouble(), due);
            QCOMPARE(r.value(QStringLiteral("F03")).toDouble(), due - open);
            QCOMPARE(r.value(QStringLiteral("F04")).toDouble(), open);
            QCOMPARE(r.value(QStringLiteral("total")).toDouble(), balance);
        }
    }

    // The fixed kinds map to F02 (cash), F03 (card) and F04 (transfer). The configured kinds map
    // by position to F06 plus the position: first to F07, fourth to F10. A fifth kind, 其他 and an
    // empty kind get no column.
    void receiptKindColumns_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("column");
        QTest::newRow("cash") << QStringLiteral("現金") << QStringLiteral("F02");
        QTest::newRow("card") << QStringLiteral("刷卡") << QStringLiteral("F03");
        QTest::newRow("transfer") << QStringLiteral("匯款") << QStringLiteral("F04");
        QTest::newRow("first kind") << QStringLiteral("街口支付") << QStringLiteral("F07");
        QTest::newRow("fourth kind") << QStringLiteral("台灣Pay") << QStringLiteral("F10");
        QTest::newRow("fifth kind") << QStringLiteral("全支付") << QString();
        QTest::newRow("other") << QStringLiteral("其他") << QString();
        QTest::newRow("none") << QString() << QString();
    }

    void receiptKindColumns()
    {
        QFETCH(QString, kind);
        QFETCH(QString, column);
        // Five configured names are passed, but only four columns follow F06, so the fifth maps to
        // nothing.
        const QStringList kinds{QStringLiteral("街口支付"), QStringLiteral("LINE Pay"), QStringLiteral("悠遊付"), QStringLiteral("台灣Pay"),
                                QStringLiteral("全支付")};
        QCOMPARE(receiptKindColumn(kind, kinds), column);
    }

    void receipts_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("collector");
        QTest::addColumn<QStringList>("expected");  // P01 P02 P03 P06 F01
        const QString none;
        // One line per money record, in date order. The settlement AR001 and the order O001 are
        // listed beside the counter receipts on sales and repairs.
        QTest::newRow("February")
            << kFeb1 << kFeb28 << none << none
            << QStringList{"2025/02/05 銷貨 S002 刷卡 500", "2025/02/06 銷貨 S002 其他 100", "2025/02/08 銷貨 S006 現金 105",
                           "2025/02/10 銷貨 S004 LINE Pay 40", "2025/02/12 維修 J001 現金 200", "2025/02/15 應收沖帳 AR001 應收 400",
                           "2025/02/18 訂單 O001 匯款 300", "2025/02/25 銷貨 S002 全支付 50"};
        // Equal bounds select a single day.
        QTest::newRow("one day") << QStringLiteral("2025/02/12") << QStringLiteral("2025/02/12") << none << none
                                 << QStringList{"2025/02/12 維修 J001 現金 200"};
        QTest::newRow("C002") << kFeb1 << kFeb28 << QStringLiteral("C002") << none
                              << QStringList{"2025/02/10 銷貨 S004 LINE Pay 40", "2025/02/18 訂單 O001 匯款 300"};
        // The collector filter matches the person who took the money (acct_sale in the
        // cross-check), through the sale range of the filter.
        QTest::newRow("collector") << kFeb1 << kFeb28 << none << QStringLiteral("李大華")
                                   << QStringList{"2025/02/06 銷貨 S002 其他 100", "2025/02/15 應收沖帳 AR001 應收 400"};
        // With an empty start the receipts begin at 1900/01/01, so only January's receipt remains.
        QTest::newRow("empty from") << none << QStringLiteral("2025/01/31") << none << none
                                    << QStringList{"2025/01/10 銷貨 S001 現金 1050"};
    }

    void receipts()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, partner);
        QFETCH(QString, collector);
        QFETCH(QStringList, expected);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fx::open(db);
        ListFilter f = filterOf(acctq::Receivable, from, to);
        f.ranges[acctq::Partner] = {partner, partner};
        f.ranges[acctq::Sale] = {collector, collector};
        // The fixture configures four receipt kinds for company A, in the order their columns are
        // assigned.
        const QStringList kinds = receiptKindNames(db, fx::A);
        QCOMPARE(kinds, (QStringList{"街口支付", "LINE Pay", "悠遊付", "台灣Pay"}));
        const ListRows rows = dailyReceipts(db, fx::A, f, kinds);
        QStringList got;
        for (const QSqlRecord &r : rows.rows) {
            QStringList cells;
            for (const char *c : {"P01", "P02", "P03", "P06"}) cells << r.value(QLatin1String(c)).toString();
            cells << QString::number(r.value(QStringLiteral("F01")).toDouble());
            got << cells.join(QLatin1Char(' '));
        }
        QCOMPARE(got, expected);
        // The counter receipts are those the money table holds without a settlement, in the currency.
        const double counter = sumOf(db, QStringLiteral("select coalesce(sum(a.stock_re), 0) from acct_stock a, stock_m m "
                                                        "where a.comp = ? and m.comp = a.comp and m.stock_type = a.stock_type "
                                                        "and m.stock_no = a.stock_no and m.stock_cash = 'NT$' "
                                                        "and coalesce(a.acct_no, '') = '' and a.acct_date between ? and ? "
                                                        "and (? = '' or m.stock_ip = ?) and (? = '' or a.acct_sale = ?)"),
                                     {fx::A, from.isEmpty() ? QStringLiteral("1900/01/01") : from, to, partner, partner, collector, collector});
        double listed = 0;
        // Only the rows typed 銷貨 are added, and their total must equal the counter sum above.
        for (const QSqlRecord &r : rows.rows)
            if (r.value(QStringLiteral("P02")).toString() == QStringLiteral("銷貨")) listed += r.value(QStringLiteral("F01")).toDouble();
        QCOMPARE(listed, counter);
    }

    void receiptKindColumnsFilled()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fx::open(db);
        const ListRows rows = dailyReceipts(db, fx::A, filterOf(acctq::Receivable, kFeb1, kFeb28), receiptKindNames(db, fx::A));
        QStringList cols;
        // The two-digit, zero-padded argument yields F02 through F10, the fixed and configured
        // kind columns.
        for (int i = 2; i <= 10; ++i) cols << QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0'));
        // Each row's non-zero kind columns.
        const auto filled = [&cols](const QSqlRecord &r) {
            QStringList out;
            for (const QString &c : cols)
                if (r.value(c).toDouble() != 0) out << c + QLatin1Char('=') + QString::number(r.value(c).toDouble());
            return out.join(QLatin1Char(','));
        };
        QStringList got;
        for (const QSqlRecord &r : rows.rows) got << filled(r);
        // 刷卡, 其他 (none), 現金, LINE Pay (the second kind), 現金, the settlement's cash and check,
        // 匯款, 全支付 (the fifth kind: none).
        QCOMPARE(got, (QStringList{"F03=500", "", "F02=105", "F08=40", "F02=200", "F02=300,F05=100", "F04=300", ""}));
    }

    void openingRows()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fx::open(db);
        const ListRows statement = accountStatement(db, fx::A, filterOf(acctq::Receivable, kFeb1, kFeb28), QStringLiteral("%.0f"));
        QStringList got;
        for (const QSqlRecord &r : statement.rows) {
            // statementDrill gives nothing for a row it cannot open; such a row is recorded as an
            // empty string.
            const auto d = statementDrill(r, acctq::Receivable);
            got << (d ? d->window + QLatin1Char('|') + d->kind + QLatin1Char('|') + d->number : QString());
        }
        // The deleted sale's line opens the settlement AR001 under 應收. The return R001 opens its
        // own window under 銷貨退回.
        QCOMPARE(got, (QStringList{"astock|銷貨|S002", "cservice|維修|J001", "pacctlist2|應收|AR001", "astock_2|銷貨退回|R001"}));
        const ListRows receipts = dailyReceipts(db, fx::A, filterOf(acctq::Receivable, kFeb1, kFeb28), receiptKindNames(db, fx::A));
        got.clear();
        for (const QSqlRecord &r : receipts.rows) {
            // receiptDrill works from the row alone. The order O001 opens under 訂購 even though the
            // receipt row shows 訂單.
            const auto d = receiptDrill(r);
            got << (d ? d->window + QLatin1Char('|') + d->kind + QLatin1Char('|') + d->number : QString());
        }
        QCOMPARE(got, (QStringList{"astock|銷貨|S002", "astock|銷貨|S002", "astock|銷貨|S006", "astock|銷貨|S004",
                                   "cservice|維修|J001", "pacctlist2|應收|AR001", "aorder_2|訂購|O001", "astock|銷貨|S002"}));
        // A payable deleted document's line opens the payable settlement.
        QSqlRecord line = statement.rows[2];
        QCOMPARE(statementDrill(line, acctq::Payable)->window, acctq::PayableSettlementWindow);
    }

    void printedData()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fx::open(db);
        ListFilter f = filterOf(acctq::Receivable, kFeb1, kFeb28);
        // The memo rides in the start of the memo range and reaches the templates as memo1.
        f.ranges[acctq::Memo] = {QStringLiteral("請於月底前付款"), {}};
        // The third mask reappears below as the variable sfor1.
        const SlipMasks masks{QStringLiteral("0"), QStringLiteral("#,##0.00"), QStringLiteral("#,##0")};
        const ListRows rows = accountStatement(db, fx::A, f, QStringLiteral("%.0f"));
        // Without the ticks no lines and no invoices, yet every dataset is there.
        EnquiryPrint plain = statementPrint(db, fx::A, f, rows, masks);
        // All seven acct1rep datasets exist whether or not the ticks are set.
        for (int i = 1; i <= 7; ++i) QVERIFY(plain.table(QStringLiteral("acct1rep%1").arg(i)));
        QVERIFY(plain.table(QStringLiteral("acct1rep2"))->rows.empty());
        // An empty table still carries its columns, so a template can bind to item_name with no
        // rows.
        QVERIFY(plain.table(QStringLiteral("acct1rep2"))->columns.contains(QStringLiteral("item_name")));
        QVERIFY(plain.table(QStringLiteral("acct1rep6"))->rows.empty());
        // Flags reach the templates as the strings "false" and "true".
        QCOMPARE(plain.variables.value(QStringLiteral("detail")).toString(), QStringLiteral("false"));
        QCOMPARE(plain.variables.value(QStringLiteral("memo1")).toString(), QStringLiteral("請於月底前付款"));
        QCOMPARE(plain.variables.value(QStringLiteral("ar")).toString(), QStringLiteral("true"));
        QCOMPARE(plain.variables.value(QStringLiteral("sfor1")).toString(), QStringLiteral("#,##0"));
        // With them: ACME's lines of the listed documents only, never B's.
        f.ticks[acctq::Detail] = true;
        f.ticks[acctq::Invoices] = true;
        const EnquiryPrint p = statementPrint(db, fx::A, f, rows, masks);
        // Line items come only from listed documents and are keyed "type|number".
        QCOMPARE(column({p.table(QStringLiteral("acct1rep2"))->columns, p.table(QStringLiteral("acct1rep2"))->rows}, "item_name"),
                 QStringList{QStringLiteral("機油")});
        QCOMPARE(column({p.table(QStringLiteral("acct1rep2"))->columns, p.table(QStringLiteral("acct1rep2"))->rows}, "doc_key"),
                 QStringList{QStringLiteral("銷貨|S002")});
        QCOMPARE(column({p.table(QStringLiteral("acct1rep6"))->columns, p.table(QStringLiteral("acct1rep6"))->rows}, "inv_no"),
                 QStringList{QStringLiteral("AB12345678")});
        QCOMPARE(column({p.table(QStringLiteral("acct1rep7"))->columns, p.table(QStringLiteral("acct1rep7"))->rows}, "doc_key"),
                 QStringList{QStringLiteral("維修|J001")});
        // acct1lines holds the lines of both the sale and the repair.
        QCOMPARE(column({p.table(QStringLiteral("acct1lines"))->columns, p.table(QStringLiteral("acct1lines"))->rows}, "item_name"),
                 (QStringList{"機油", "換機油"}));
        QCOMPARE(column({p.table(QStringLiteral("acct1rep4"))->columns, p.table(QStringLiteral("acct1rep4"))->rows}, "cus_name"),
                 QStringList{QStringLiteral("甲商行")});

        const ListRows balances = accountBalances(db, fx::A, f, QStringLiteral("%.0f"));
        const EnquiryPrint b = balancesPrint(db, fx::A, f, balances, masks);
        // The balances print lists the period's documents, without the deleted sale's line S009.
        QCOMPARE(column({b.table(QStringLiteral("acct3rep4"))->columns, b.table(QStringLiteral("acct3rep4"))->rows}, "stock_no"),
                 (QStringList{"S002", "J001", "R001"}));
        // date1 carries the filter's start date.
        QCOMPARE(b.variables.value(QStringLiteral("date1")).toString(), kFeb1);

        const QStringList kinds = receiptKindNames(db, fx::A);
        const EnquiryPrint r = receiptsPrint(db, fx::A, f, dailyReceipts(db, fx::A, f, kinds), masks, kinds);
        // Eight rows, one for each February receipt listed by dailyReceipts.
        QCOMPARE(r.table(QStringLiteral("acct7rep1"))->rows.size(), size_t(8));
        QCOMPARE(r.variables.value(QStringLiteral("s1")).toString(), QString());
        // The configured kinds fill s3 through s6 in order (s3 the first, s6 the fourth), while s1
        // stays empty.
        QCOMPARE(r.variables.value(QStringLiteral("s3")).toString(), QStringLiteral("街口支付"));
        QCOMPARE(r.variables.value(QStringLiteral("s6")).toString(), QStringLiteral("台灣Pay"));
        // cash1 carries the filter's currency.
        QCOMPARE(r.variables.value(QStringLiteral("cash1")).toString(), QStringLiteral("NT$"));
    }
};

// Runs the test class without a GUI application object.
ORBEL_TEST_GUILESS_MAIN(TestAccountEnquiries)
#include "test_account_enquiries.moc"
