/*
 * Tests open-document filtering (`openDocuments`) and per-customer receivables (`openReceivables`)
 * against a database of the engine rows that `addEngines` supplies. `filters` inserts the same
 * eight `stock_m` rows for every data row. It then checks which stock numbers come back, and in
 * what order, for each combination of currency, payables flag, date range and month range.
 * `customerReceivables` checks that an empty table yields nothing, and that one inserted row comes
 * back with each column in its matching `OpenDocument` field.
 */
#include "accounts/receivables.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;
using namespace orbel::test;

namespace {
// Company and counterparty passed to every query; rows of company B or customer C2 must never
// appear.
const QString A = QStringLiteral("A");
const QString C1 = QStringLiteral("C1");

// One `stock_m` row as plain literals; `style` is the `acct_style` text ("1" for sales, "-1" for
// returns) and `ar` the open amount written to `stock_ar`.
struct Doc {
    const char *comp, *type, *no, *date, *ip, *cash, *acctType, *style;
    double ar;
};

// Open and closed documents of C1 and others, in every way the filter tells them apart.
const Doc kDocs[] = {
    {"A", "銷貨", "S003", "2025/01/20", "C1", "NT$", "ar", "1", 300},
    {"A", "銷貨", "S001", "2025/01/05", "C1", "NT$", "ar", "1", 100},
    {"A", "銷貨退回", "R001", "2025/01/03", "C1", "NT$", "ar", "-1", -50},
    {"A", "銷貨", "S002", "2025/01/10", "C1", "NT$", "ar", "1", 0},  // settled
    {"A", "銷貨", "S004", "2025/02/10", "C1", "US$", "ar", "1", 20},
    {"A", "銷貨", "S005", "2025/01/07", "C2", "NT$", "ar", "1", 70},
    {"A", "進貨", "P001", "2025/01/08", "C1", "NT$", "ap", "1", 30},
    {"B", "銷貨", "S001", "2025/01/05", "C1", "NT$", "ar", "1", 10},
};

// Reduces rows to their stock numbers in returned order, so one `QCOMPARE` checks both which
// documents came back and how they are sorted.
QStringList numbers(const std::vector<OpenDocument> &rows)
{
    QStringList out;
    for (const OpenDocument &r : rows) out << r.stockNo;
    return out;
}
}  // namespace

class TestReceivables : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { addEngines(); }

    // Each row gives one filter setting and the stock numbers expected; S002 never appears because
    // its open amount is 0, and S005, P001 and company B's S001 are excluded by counterparty,
    // account type or company unless a row asks for them.
    void filters_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<bool>("payables");
        QTest::addColumn<QString>("fromDate");
        QTest::addColumn<QString>("toDate");
        QTest::addColumn<QString>("fromMonth");
        QTest::addColumn<QString>("toMonth");
        QTest::addColumn<QStringList>("expected");
        // A default-constructed `QString` leaves that filter unset, as the "any currency" row
        // shows by returning all open C1 receivables.
        const QString none;
        // Sales (style 1) before returns, then by date.
        QTest::newRow("any currency") << none << false << none << none << none << none
                                      << QStringList{"S001", "S003", "S004", "R001"};
        // Restricting to NT$ drops only S004, the one US$ document.
        QTest::newRow("NT$") << QStringLiteral("NT$") << false << none << none << none << none
                             << QStringList{"S001", "S003", "R001"};
        // With the payables flag set, only P001 (`acct_type` "ap") is returned, and the sales drop
        // out.
        QTest::newRow("payables") << none << true << none << none << none << none << QStringList{"P001"};
        // Both bounds are inclusive: S001 on the lower date and S003 on the upper one are kept,
        // while R001 (earlier) and S004 (later) are not.
        QTest::newRow("dates") << none << false << QStringLiteral("2025/01/05") << QStringLiteral("2025/01/20") << none
                               << none << QStringList{"S001", "S003"};
        // Months match `stock_acctmon`, which the insert derives as the first seven characters of
        // the date, so "2025/02/10" becomes "2025/02" and only S004 matches.
        QTest::newRow("months") << none << false << none << none << QStringLiteral("2025/02")
                                << QStringLiteral("2025/02") << QStringList{"S004"};
    }

    void filters()
    {
        QFETCH(QString, currency);
        QFETCH(bool, payables);
        QFETCH(QString, fromDate);
        QFETCH(QString, toDate);
        QFETCH(QString, fromMonth);
        QFETCH(QString, toMonth);
        QFETCH(QStringList, expected);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        for (const Doc &d : kDocs)
            db.insert(QStringLiteral("stock_m"),
                      {{QStringLiteral("comp"), QString::fromUtf8(d.comp)},
                       {QStringLiteral("stock_type"), QString::fromUtf8(d.type)},
                       {QStringLiteral("stock_no"), QString::fromUtf8(d.no)},
                       {QStringLiteral("stock_date"), QString::fromUtf8(d.date)},
                       {QStringLiteral("stock_acctmon"), QString::fromUtf8(d.date).left(7)},
                       {QStringLiteral("stock_ip"), QString::fromUtf8(d.ip)},
                       {QStringLiteral("stock_cash"), QString::fromUtf8(d.cash)},
                       {QStringLiteral("acct_type"), QString::fromUtf8(d.acctType)},
                       {QStringLiteral("acct_style"), QString::fromUtf8(d.style)},
                       {QStringLiteral("stock_ar"), d.ar}});
        // The braced list relies on the declaration order of `OpenDocumentFilter`'s members:
        // company, counterparty, currency, payables, then the date and month bounds.
        OpenDocumentFilter f{A, C1, currency, payables, fromDate, toDate, fromMonth, toMonth};
        QCOMPARE(numbers(openDocuments(db, f)), expected);
    }

    void customerReceivables()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // Checked before any insert: an empty table gives an empty result rather than a refusal or
        // a placeholder row.
        QVERIFY(openReceivables(db, A, C1).empty());
        db.insert(QStringLiteral("stock_m"), {{QStringLiteral("comp"), A},
                                              {QStringLiteral("stock_type"), QStringLiteral("銷貨")},
                                              {QStringLiteral("stock_no"), QStringLiteral("S1")},
                                              {QStringLiteral("stock_ip"), C1},
                                              {QStringLiteral("stock_cash"), QStringLiteral("US$")},
                                              {QStringLiteral("acct_type"), QStringLiteral("ar")},
                                              {QStringLiteral("acct_style"), QStringLiteral("1")},
                                              {QStringLiteral("stock_date"), QStringLiteral("2025/03/04")},
                                              {QStringLiteral("stock_sname"), QStringLiteral("甲商行")},
                                              {QStringLiteral("stock_acct"), 40.25},
                                              {QStringLiteral("stock_cash1"), 30.5},
                                              {QStringLiteral("stock_ar"), 12.5}});
        // The row is in US$, and no currency argument is passed, so `openReceivables` applies no
        // currency restriction.
        const auto rows = openReceivables(db, A, C1);
        QCOMPARE(numbers(rows), QStringList{QStringLiteral("S1")});
        // Every column lands in its own field.
        const OpenDocument &d = rows.front();
        QCOMPARE(d.comp, A);
        QCOMPARE(d.stockDate, QStringLiteral("2025/03/04"));
        QCOMPARE(d.stockType, QStringLiteral("銷貨"));
        // `stock_acct`, `stock_cash1` and `stock_ar` carry three different values (40.25, 30.5,
        // 12.5), so swapping any two columns in the mapping fails here.
        QCOMPARE(d.stockAcct, 40.25);
        QCOMPARE(d.stockAr, 12.5);
        QCOMPARE(d.stockIp, C1);
        QCOMPARE(d.stockName, QStringLiteral("甲商行"));
        QCOMPARE(d.stockCash, QStringLiteral("US$"));
        QCOMPARE(d.stockCash1, 30.5);
        QCOMPARE(d.acctType, QStringLiteral("ar"));
        QCOMPARE(d.acctStyle, QStringLiteral("1"));
    }
};

ORBEL_TEST_GUILESS_MAIN(TestReceivables)
#include "test_receivables.moc"
