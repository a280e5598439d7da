// The tax register's rules: ROC dates and periods, filing codes, the 5 %
// amounts, signed totals, the list and its clear, typed rows and loading
// from the documents, on both engines.

#include "invoice/invoice_schema.h"
#include "invoice/tax_register.h"
#include "platform/schema.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;

namespace {

// Company A owns most rows; company B appears only to show that the company filter holds.
const QString A = QStringLiteral("A");

// A register row of company comp.
void addRow(const Db &db, const QString &comp, int sn, const QString &category, const QString &kind, const QString &date,
            const QString &no, int amount = 0)
{
    // Only the key columns and the amount are written, so inv_tax and inv_total stay unset unless
    // a test updates them.
    db.insert(QStringLiteral("inv"), {{QStringLiteral("comp"), comp},
                                      {QStringLiteral("inv_sn"), sn},
                                      {QStringLiteral("inv_st"), category},
                                      {QStringLiteral("inv_type"), kind},
                                      {QStringLiteral("inv_dat"), date},
                                      {QStringLiteral("inv_no"), no},
                                      {QStringLiteral("inv_amou"), amount}});
}

// One stock_m document. rate is a QVariant so that a test can pass a null rate, and comp defaults
// to A.
struct Doc {
    QString type, no, ivno, invdate, invtype;
    double sum = 0, tax = 0, total = 0;
    QVariant rate = 1.0;
    QString comp = QStringLiteral("A");
};

void addDoc(const Db &db, const Doc &d)
{
    // stock_date and stock_invdate both take invdate, the tax goes in stock_text and the rate in
    // stock_cash1. Customer C1, with its name, tax id and title, is the same on every document;
    // loadTwiceAddsNothing reads these back as cus_no, inv_cus, cus_inv and cus_title.
    QVariantMap row{{QStringLiteral("comp"), d.comp},         {QStringLiteral("stock_type"), d.type},
                    {QStringLiteral("stock_no"), d.no},        {QStringLiteral("stock_date"), d.invdate},
                    {QStringLiteral("stock_invdate"), d.invdate}, {QStringLiteral("stock_invtype1"), d.invtype},
                    {QStringLiteral("stock_sum"), d.sum},      {QStringLiteral("stock_text"), d.tax},
                    {QStringLiteral("stock_total"), d.total},  {QStringLiteral("stock_cash1"), d.rate},
                    {QStringLiteral("stock_ip"), QStringLiteral("C1")},
                    {QStringLiteral("stock_sname"), QStringLiteral("甲客")},
                    {QStringLiteral("stock_invname"), QStringLiteral("12345675")},
                    {QStringLiteral("stock_title"), QStringLiteral("甲客有限公司")},
                    {QStringLiteral("rec_type"), QStringLiteral("S")}};
    // A null ivno leaves stock_ivno out of the insert, while an empty one stores an empty string;
    // S3 and S4 cover both cases.
    if (!d.ivno.isNull()) row.insert(QStringLiteral("stock_ivno"), d.ivno);
    db.insert(QStringLiteral("stock_m"), row);
}

// Collects each row's inv_no in query order.
QStringList numbers(const Db &db, const QString &sql, const QVariantList &values = {})
{
    QStringList out;
    for (const QSqlRecord &r : db.rows(sql, values)) out << text(r, QStringLiteral("inv_no"));
    return out;
}

// Counts every register row, of all companies.
int count(const Db &db) { return db.scalar(QStringLiteral("select count(*) from inv")).toInt(); }

// Turns a load result into its row count, or into -1 after printing the refusal text. A refused
// load therefore fails the count comparison and shows why.
int loaded(const std::variant<int, Refusal> &r)
{
    if (const auto *refusal = std::get_if<Refusal>(&r)) {
        qWarning() << refusal->text;
        return -1;
    }
    return std::get<int>(r);
}

}  // namespace

// Tests the tax register. The pure date and code functions run once; database behaviour runs once
// per engine.
class TestTaxRegister : public QObject {
    Q_OBJECT
private slots:
    // Global data: each test runs once per engine, and the pure tests below skip every pass except
    // SQLite.
    void initTestCase_data() { test::addEngines(); }

    // ---- plain rules: the engine does not matter, run once

    void rocDates_data()
    {
        QTest::addColumn<QString>("gregorian");
        QTest::addColumn<QString>("roc");
        // An ROC year is the Gregorian year less 1911, padded to three digits: 2024 becomes 113,
        // 1999 becomes 088 and 1912 becomes 001.
        QTest::newRow("last day of 113") << "2024/12/31" << "113/12/31";
        QTest::newRow("first day of 114") << "2025/01/01" << "114/01/01";
        QTest::newRow("leap day") << "2024/02/29" << "113/02/29";
        QTest::newRow("two-digit year padded") << "1999/06/30" << "088/06/30";
        QTest::newRow("year 1") << "1912/01/01" << "001/01/01";
    }
    void rocDates()
    {
        if (test::currentEngine() != test::kSqlite) QSKIP("no database");
        QFETCH(QString, gregorian);
        QFETCH(QString, roc);
        QCOMPARE(rocFromGregorian(gregorian), roc);
        // Each pair is checked in both directions, so on these dates the two conversions undo each
        // other.
        QCOMPARE(gregorianFromRoc(roc), gregorian);
    }

    void rocEdges()
    {
        if (test::currentEngine() != test::kSqlite) QSKIP("no database");
        // The open bounds of a load.
        QCOMPARE(gregorianFromRoc(QStringLiteral("000/01/01")), QStringLiteral("1911/01/01"));
        QCOMPARE(gregorianFromRoc(QStringLiteral("999/01/01")), QStringLiteral("2910/01/01"));
        // Unpadded ROC input is read as well.
        QCOMPARE(gregorianFromRoc(QStringLiteral("88/6/30")), QStringLiteral("1999/06/30"));
        // A four-digit year is rejected as Gregorian text, and a blank date mask gives an empty
        // string.
        QCOMPARE(gregorianFromRoc(QStringLiteral("2025/01/01")), QString());
        QCOMPARE(gregorianFromRoc(QStringLiteral("  /  /  ")), QString());
        // An impossible Gregorian date converts to an empty string.
        QCOMPARE(rocFromGregorian(QStringLiteral("2025/02/30")), QString());
        // Padding turns 88/6/30 into 088/06/30. With padding, 099/12/31 sorts before 100/01/01 as
        // text, which unpadded 99 would not.
        QCOMPARE(paddedRocDate(QStringLiteral("88/6/30")), QStringLiteral("088/06/30"));
        // Padding does not check the date, so 113/02/30 passes unchanged.
        QCOMPARE(paddedRocDate(QStringLiteral("113/02/30")), QStringLiteral("113/02/30"));
        // Padding keeps text order date order across the hundredth year.
        QVERIFY(rocFromGregorian(QStringLiteral("2010/12/31")) < rocFromGregorian(QStringLiteral("2011/01/01")));
    }

    void periods_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // Periods run for two months, from an odd month to the end of the following even month, in
        // ROC dates. December falls in 113/11/01–113/12/31, and a leap-year period ends on 02/29.
        QTest::newRow("December closes 113") << QDate(2024, 12, 31) << "113/11/01" << "113/12/31";
        QTest::newRow("January opens 114") << QDate(2025, 1, 1) << "114/01/01" << "114/02/28";
        QTest::newRow("leap February") << QDate(2024, 2, 10) << "113/01/01" << "113/02/29";
        QTest::newRow("odd month's last day") << QDate(2025, 5, 31) << "114/05/01" << "114/06/30";
        QTest::newRow("even month's first day") << QDate(2025, 6, 1) << "114/05/01" << "114/06/30";
        QTest::newRow("July") << QDate(2025, 7, 1) << "114/07/01" << "114/08/31";
    }
    void periods()
    {
        if (test::currentEngine() != test::kSqlite) QSKIP("no database");
        QFETCH(QDate, day);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QCOMPARE(taxPeriodOf(day), (TaxPeriod{from, to}));
    }

    void entryCodes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("attribute");
        // The codes are 21/22 for 進 and 31/32 for 銷 under 三聯式 and 二聯式, 33 for 銷退, 23 for 進退, and
        // 26/27 for 彙整, whose attribute is 費用.
        QTest::newRow("三聯式 進") << "三聯式" << "進" << "21" << "進貨";
        QTest::newRow("二聯式 進") << "二聯式" << "進" << "22" << "進貨";
        QTest::newRow("三聯式 銷") << "三聯式" << "銷" << "31" << "銷貨";
        QTest::newRow("二聯式 銷") << "二聯式" << "銷" << "32" << "銷貨";
        QTest::newRow("銷退 any kind") << "" << "銷退" << "33" << "銷退";
        QTest::newRow("進退 any kind") << "三聯式" << "進退" << "23" << "進退";
        QTest::newRow("二聯式 彙整") << "二聯式" << "彙整" << "26" << "費用";
        QTest::newRow("三聯式 彙整") << "三聯式" << "彙整" << "27" << "費用";
        // Without a kind, and for the cash-register categories, no code is given, though the
        // attribute follows the base category.
        QTest::newRow("銷 without kind") << "" << "銷" << "" << "銷貨";
        QTest::newRow("進收銀") << "三聯式" << "進收銀" << "" << "進貨";
        QTest::newRow("銷收銀") << "二聯式" << "銷收銀" << "" << "銷貨";
    }
    void entryCodes()
    {
        if (test::currentEngine() != test::kSqlite) QSKIP("no database");
        QFETCH(QString, kind);
        QFETCH(QString, category);
        QFETCH(QString, code);
        QFETCH(QString, attribute);
        QCOMPARE(entryFormatCode(kind, category), code);
        QCOMPARE(attributeOfCategory(category), attribute);
    }

    void documentCodes_data()
    {
        QTest::addColumn<QString>("invoiceKind");
        QTest::addColumn<QString>("docKind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("attribute");
        // An e-invoice gives code 35 for sales and repairs and 25 for purchases.
        QTest::newRow("sale 三聯式") << "三聯式" << "銷貨" << "31" << "銷" << "銷貨";
        QTest::newRow("sale 二聯式") << "二聯式" << "銷貨" << "32" << "銷" << "銷貨";
        QTest::newRow("sale e-invoice") << "電子發票" << "銷貨" << "35" << "銷" << "銷貨";
        QTest::newRow("repair e-invoice") << "電子發票" << "維修" << "35" << "銷" << "銷貨";
        QTest::newRow("purchase 三聯式") << "三聯式" << "進貨" << "21" << "進" << "進貨";
        QTest::newRow("purchase 二聯式") << "二聯式" << "進貨" << "22" << "進" << "進貨";
        QTest::newRow("purchase e-invoice") << "電子發票" << "進貨" << "25" << "進" << "進貨";
        // Returns use 23/24 and 33/34 by invoice kind, and an e-invoice return takes the 三聯式 code.
        QTest::newRow("purchase return 三聯式") << "三聯式" << "進貨退回" << "23" << "進退" << "進退";
        QTest::newRow("purchase return 二聯式") << "二聯式" << "進貨退回" << "24" << "進退" << "進退";
        QTest::newRow("purchase return e-invoice") << "電子發票" << "進貨退回" << "23" << "進退" << "進退";
        QTest::newRow("sale return 三聯式") << "三聯式" << "銷貨退回" << "33" << "銷退" << "銷退";
        QTest::newRow("sale return 二聯式") << "二聯式" << "銷貨退回" << "34" << "銷退" << "銷退";
        QTest::newRow("sale return e-invoice") << "電子發票" << "銷貨退回" << "33" << "銷退" << "銷退";
        // A sale without an invoice kind has no code but still belongs to 銷.
        QTest::newRow("sale without kind") << "" << "銷貨" << "" << "銷" << "銷貨";
    }
    void documentCodes()
    {
        if (test::currentEngine() != test::kSqlite) QSKIP("no database");
        QFETCH(QString, invoiceKind);
        QFETCH(QString, docKind);
        QFETCH(QString, code);
        QFETCH(QString, category);
        QFETCH(QString, attribute);
        // taxClassOfDocument gets the category and attribute from the document kind alone;
        // documentFormatCode also takes the invoice kind.
        QCOMPARE(taxClassOfDocument(docKind), (TaxClass{category, attribute}));
        QCOMPARE(documentFormatCode(invoiceKind, category, docKind), code);
        // A return keeps its own code even under another category.
        if (docKind.endsWith(QStringLiteral("退回")))
            QCOMPARE(documentFormatCode(invoiceKind, QStringLiteral("銷"), docKind), code);
    }

    void amounts_data()
    {
        QTest::addColumn<bool>("typedTotal");
        QTest::addColumn<double>("typed");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("total");
        // Tax is 5 % rounded half away from zero: 10 gives 0.5 and then 1, 30 gives 1.5 and then
        // 2, 50 gives 2.5 and then 3, and -10 gives -1.
        QTest::newRow("amount 1000") << false << 1000.0 << 1000.0 << 50.0 << 1050.0;
        QTest::newRow("amount 10: half up") << false << 10.0 << 10.0 << 1.0 << 11.0;
        QTest::newRow("amount 30: half up") << false << 30.0 << 30.0 << 2.0 << 32.0;
        QTest::newRow("amount 50: half up") << false << 50.0 << 50.0 << 3.0 << 53.0;
        QTest::newRow("amount -10: half away") << false << -10.0 << -10.0 << -1.0 << -11.0;
        QTest::newRow("amount 0") << false << 0.0 << 0.0 << 0.0 << 0.0;
        // From a typed total, each expected amount is the total divided by 1.05 and rounded, and
        // the tax makes up the rest: 11 / 1.05 ≈ 10.48 gives 10 and 1, and 21 / 1.05 = 20 gives 20
        // and 1.
        QTest::newRow("total 1050") << true << 1050.0 << 1000.0 << 50.0 << 1050.0;
        QTest::newRow("total 11") << true << 11.0 << 10.0 << 1.0 << 11.0;
        QTest::newRow("total 21") << true << 21.0 << 20.0 << 1.0 << 21.0;
        QTest::newRow("total 105 000") << true << 105000.0 << 100000.0 << 5000.0 << 105000.0;
    }
    void amounts()
    {
        QFETCH(bool, typedTotal);
        QFETCH(double, typed);
        QFETCH(double, amount);
        QFETCH(double, tax);
        QFETCH(double, total);
        const TaxAmounts expected{amount, tax, total};
        QCOMPARE(typedTotal ? amountsFromTotal(typed) : amountsFromAmount(typed), expected);

        // The same through a row of the window's set.
        ORBEL_TEST_DB(t);
        // An empty register loaded with an open filter gives a set with the register's keys, to
        // which one row of company A is appended.
        RecordSet rows(QStringLiteral("inv"), taxRegisterKeys());
        loadTaxRegister(rows, t.db(), {A, {}, {}, {}, {}});
        const int r = rows.append({{QStringLiteral("comp"), A}});
        const QString column = typedTotal ? QStringLiteral("inv_total") : QStringLiteral("inv_amou");
        rows.setValue(r, column, typed);
        // taxRowEdited recomputes the other two money columns from the edited one, and the results
        // must match the pure functions above.
        taxRowEdited(rows, r, column);
        QCOMPARE(rows.value(r, QStringLiteral("inv_amou")).toDouble(), amount);
        QCOMPARE(rows.value(r, QStringLiteral("inv_tax")).toDouble(), tax);
        QCOMPARE(rows.value(r, QStringLiteral("inv_total")).toDouble(), total);
        // A typed date is padded; other columns change nothing.
        rows.setValue(r, QStringLiteral("inv_dat"), QStringLiteral("99/1/5"));
        taxRowEdited(rows, r, QStringLiteral("inv_dat"));
        QCOMPARE(rows.text(r, QStringLiteral("inv_dat")), QStringLiteral("099/01/05"));
        // Editing inv_tax leaves inv_total at the value computed before.
        rows.setValue(r, QStringLiteral("inv_tax"), 7);
        taxRowEdited(rows, r, QStringLiteral("inv_tax"));
        QCOMPARE(rows.value(r, QStringLiteral("inv_total")).toDouble(), total);
    }

    void signedTotals()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // One row per category. inv_tax is set to a tenth of the amount and inv_total to amount
        // plus tax, so the three totals differ from one another.
        const std::pair<const char *, int> rowsOf[]{{"銷", 1000}, {"銷退", 100}, {"進", 400}, {"進退", 40},
                                                    {"彙整", 10},  {"銷收銀", 1}};
        int sn = 0;
        for (const auto &[category, amount] : rowsOf) {
            ++sn;
            // Each invoice number is AA followed by the running number padded to eight digits,
            // such as AA00000001.
            addRow(db, A, sn, QString::fromUtf8(category), QStringLiteral("三聯式"), QStringLiteral("114/01/05"),
                   QStringLiteral("AA%1").arg(sn, 8, 10, QLatin1Char('0')), amount);
            db.exec(QStringLiteral("update inv set inv_tax = ?, inv_total = ? where inv_sn = ?"), {amount / 10, amount + amount / 10, sn});
        }
        RecordSet rows(QStringLiteral("inv"), taxRegisterKeys());
        loadTaxRegister(rows, db, {A, {}, {}, {}, {}});
        QCOMPARE(rows.count(), 6);
        // 銷退 and 進 count against the rest.
        QCOMPARE(taxTotals(rows), (TaxAmounts{1000 - 100 - 400 + 40 + 10 + 1, 100 - 10 - 40 + 4 + 1 + 0, 1100 - 110 - 440 + 44 + 11 + 1}));
    }

    // ---- the list and the clear

    void listAndClearScope_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("listed");
        // Within 114/01/01–114/02/28, 銷 lists S2, S1, SC, R1 and S3 in date order, with the 銷收銀
        // and 銷退 rows included. D1 and M1 fall outside the dates, P1 and P2 are 進, and B1 belongs
        // to company B.
        QTest::addColumn<QStringList>("cleared");
        // Rows (company A): see listAndClearScope.
        QTest::newRow("銷 of the period lists 銷退 and 銷收銀 too, clears 銷 alone")
            << "114/01/01" << "114/02/28" << "" << "銷" << QStringList{"S2", "S1", "SC", "R1", "S3"} << QStringList{"S1", "S2", "S3"};
        // Kind 二聯式 drops S3, the only 三聯式 sale; the clear again removes only the 銷 rows.
        QTest::newRow("銷 二聯式") << "114/01/01" << "114/02/28" << "二聯式" << "銷" << QStringList{"S2", "S1", "SC", "R1"}
                                   << QStringList{"S1", "S2"};
        QTest::newRow("銷退 only") << "114/01/01" << "114/02/28" << "" << "銷退" << QStringList{"R1"} << QStringList{"R1"};
        QTest::newRow("進 of the period") << "114/01/01" << "114/02/28" << "" << "進" << QStringList{"P1", "P2"}
                                          << QStringList{"P1", "P2"};
        // An empty category lists and clears every category within the dates.
        QTest::newRow("December only") << "113/12/01" << "113/12/31" << "" << "" << QStringList{"D1"} << QStringList{"D1"};
        // An open upper date keeps M1 of 114/03/01, and a lower bound includes its own day.
        QTest::newRow("from a day on") << "114/02/28" << "" << "" << "" << QStringList{"P2", "S3", "M1"}
                                       << QStringList{"P2", "S3", "M1"};
        // Open at the start, the list includes D1 of 113/12/31, and the bound 114/01/05 keeps S1
        // of that day.
        QTest::newRow("up to a day") << "" << "114/01/05" << "" << "銷" << QStringList{"D1", "S2", "S1"}
                                     << QStringList{"D1", "S2", "S1"};
        // % is compared as a category value, so it matches nothing and nothing is cleared.
        QTest::newRow("a wildcard is plain text") << "" << "" << "" << "%" << QStringList{} << QStringList{};
    }
    void listAndClearScope()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, kind);
        QFETCH(QString, category);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, cleared);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString two = QStringLiteral("二聯式"), three = QStringLiteral("三聯式");
        addRow(db, A, 1, QStringLiteral("銷"), two, QStringLiteral("113/12/31"), QStringLiteral("D1"));
        addRow(db, A, 2, QStringLiteral("銷"), two, QStringLiteral("114/01/05"), QStringLiteral("S1"));
        addRow(db, A, 3, QStringLiteral("銷"), two, QStringLiteral("114/01/01"), QStringLiteral("S2"));
        addRow(db, A, 4, QStringLiteral("銷收銀"), two, QStringLiteral("114/01/09"), QStringLiteral("SC"));
        addRow(db, A, 5, QStringLiteral("銷退"), two, QStringLiteral("114/01/10"), QStringLiteral("R1"));
        addRow(db, A, 6, QStringLiteral("進"), three, QStringLiteral("114/01/06"), QStringLiteral("P1"));
        addRow(db, A, 7, QStringLiteral("進"), three, QStringLiteral("114/02/28"), QStringLiteral("P2"));
        addRow(db, A, 8, QStringLiteral("銷"), three, QStringLiteral("114/02/28"), QStringLiteral("S3"));
        addRow(db, A, 9, QStringLiteral("銷"), two, QStringLiteral("114/03/01"), QStringLiteral("M1"));
        addRow(db, QStringLiteral("B"), 1, QStringLiteral("銷"), two, QStringLiteral("114/01/05"), QStringLiteral("B1"));
        // The filter fields are company, from, to, kind and category.
        const TaxRegisterFilter f{A, from, to, kind, category};

        RecordSet rows(QStringLiteral("inv"), taxRegisterKeys());
        loadTaxRegister(rows, db, f);
        QStringList shown;
        for (int i = 0; i < rows.count(); ++i) shown << rows.text(i, QStringLiteral("inv_no"));
        // The window keeps load order, so the comparison checks order as well.
        QCOMPARE(shown, listed);

        // The clear takes the listed rows of the chosen category itself.
        const QStringList before = numbers(db, QStringLiteral("select inv_no from inv order by inv_no"));
        // The clear returns the number of rows it removed. Every other row, company B's included,
        // is left as it was.
        QCOMPARE(clearTaxRegister(db, f), int(cleared.size()));
        QStringList expected;
        for (const QString &n : before)
            if (!cleared.contains(n)) expected << n;
        QCOMPARE(numbers(db, QStringLiteral("select inv_no from inv order by inv_no")), expected);
    }

    // ---- typed rows

    void nextNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("next");
        // The eight digits after the two letters increase by one, with carry.
        QTest::newRow("plain") << "AB12345678" << "AB12345679";
        QTest::newRow("carry") << "AB12345699" << "AB12345700";
        QTest::newRow("leading zeros") << "AB00000009" << "AB00000010";
        // Past 99999999, with nine characters, with a non-digit or when empty, there is no next
        // number.
        QTest::newRow("no next") << "AB99999999" << "";
        QTest::newRow("nine characters") << "AB1234567" << "";
        QTest::newRow("not numeric") << "AB1234567X" << "";
        QTest::newRow("empty") << "" << "";
    }
    void nextNumbers()
    {
        if (test::currentEngine() != test::kSqlite) QSKIP("no database");
        QFETCH(QString, number);
        QFETCH(QString, next);
        QCOMPARE(nextInvoiceNumber(number), next);
    }

    void newRowDefaults()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString two = QStringLiteral("二聯式");
        // The highest running number is not the last row by date.
        addRow(db, A, 41, QStringLiteral("銷"), two, QStringLiteral("114/01/03"), QStringLiteral("AB12345678"));
        addRow(db, A, 7, QStringLiteral("銷"), two, QStringLiteral("114/02/01"), QStringLiteral("AB12345690"));
        addRow(db, A, 8, QStringLiteral("銷"), QStringLiteral("三聯式"), QStringLiteral("114/02/09"), QStringLiteral("CD00000001"));
        addRow(db, QStringLiteral("B"), 90, QStringLiteral("銷"), two, QStringLiteral("114/02/05"), QStringLiteral("AB12345699"));
        RecordSet rows(QStringLiteral("inv"), taxRegisterKeys());
        // Only AB12345690 of 114/02/01 is in the window.
        loadTaxRegister(rows, db, {A, QStringLiteral("114/02/01"), QStringLiteral("114/02/28"), two, QStringLiteral("銷")});
        QCOMPARE(rows.count(), 1);

        const QDate today(2025, 2, 10);
        // sn 42 follows company A's highest, 41, and ignores B's 90. The number follows
        // AB12345690, not B's AB12345699. The date is today in ROC form, and the codes are those
        // of 二聯式 銷.
        QVariantMap row = newTaxRow(db, rows, A, two, QStringLiteral("銷"), today);
        const QVariantMap expected{{"comp", A},       {"inv_st", "銷"},   {"inv_comp", A},    {"inv_type", two},
                                   {"inv_sn", 42},    {"inv_amou", 0},    {"inv_tax", 0},     {"inv_total", 0},
                                   {"inv_dat", "114/02/10"}, {"inv_it", "銷貨"}, {"inv_ft", "32"}, {"inv_no", "AB12345691"}};
        // The keys must match exactly, so the new row carries no other columns.
        QCOMPARE(row.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) QCOMPARE(row.value(it.key()).toString(), it.value().toString());

        // A row still in the window counts: the next after it, numbered after it.
        rows.append(row);
        row = newTaxRow(db, rows, A, two, QStringLiteral("銷"), today);
        QCOMPARE(row.value("inv_sn").toInt(), 43);
        QCOMPARE(row.value("inv_no").toString(), QStringLiteral("AB12345692"));

        // No proposal for other categories, nor after a number that has no next.
        row = newTaxRow(db, rows, A, QStringLiteral("三聯式"), QStringLiteral("進"), today);
        QVERIFY(!row.contains("inv_no"));
        QCOMPARE(row.value("inv_ft").toString(), QStringLiteral("21"));
        // After this update the only 三聯式 銷 number, CD1234567X, has no next, so no inv_no is
        // proposed.
        db.exec(QStringLiteral("update inv set inv_no = 'CD1234567X' where inv_sn = 8"));
        QVERIFY(!newTaxRow(db, rows, A, QStringLiteral("三聯式"), QStringLiteral("銷"), today).contains("inv_no"));
    }

    void dropsRowsWithoutNumber()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // Rows without a kind still load under an open filter.
        addRow(db, A, 1, QStringLiteral("銷"), {}, QStringLiteral("114/01/03"), QStringLiteral("AB1"));
        addRow(db, A, 2, QStringLiteral("銷"), {}, QStringLiteral("114/01/04"), QStringLiteral("AB2"));
        RecordSet rows(QStringLiteral("inv"), taxRegisterKeys());
        loadTaxRegister(rows, db, {A, {}, {}, {}, {}});
        // A single space counts as no number.
        rows.setValue(0, QStringLiteral("inv_no"), QStringLiteral(" "));
        rows.append({{QStringLiteral("comp"), A}, {QStringLiteral("inv_sn"), 3}});
        rows.append({{QStringLiteral("comp"), A}, {QStringLiteral("inv_sn"), 4}, {QStringLiteral("inv_no"), QStringLiteral("AB4")}});
        // Row 0 and the unnumbered sn 3 are dropped. The loaded row is deleted from the database
        // on save, which leaves AB2 and AB4.
        QCOMPARE(dropRowsWithoutNumber(rows), 2);
        QCOMPARE(saveRecordSets(db, {&rows}), std::nullopt);
        QCOMPARE(numbers(db, QStringLiteral("select inv_no from inv order by inv_sn")), (QStringList{"AB2", "AB4"}));
    }

    // ---- running numbers: the rows' key within a company

    void runningNumbersAreUniquePerCompany()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString two = QStringLiteral("二聯式");
        addRow(db, A, 1, QStringLiteral("銷"), two, QStringLiteral("114/01/03"), QStringLiteral("AB1"));
        // inv_sn is unique within a company: a second sn 1 in A throws DbError, while B may reuse
        // it.
        QVERIFY_THROWS_EXCEPTION(DbError, addRow(db, A, 1, QStringLiteral("進"), two, QStringLiteral("114/01/04"), QStringLiteral("AB2")));
        addRow(db, QStringLiteral("B"), 1, QStringLiteral("銷"), two, QStringLiteral("114/01/03"), QStringLiteral("AB1"));
        QCOMPARE(count(db), 2);
    }

    // A register kept before the key: rows without a number or sharing one
    // are numbered on from their company's highest; the earliest keeps its own.
    void olderRowsAreNumberedWhenTheKeyIsAdded()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // Dropping the unique index lets duplicate and missing running numbers be inserted.
        db.exec(QStringLiteral("drop index %1").arg(db.ident(QStringLiteral("inv_comp_sn"))));
        const QString two = QStringLiteral("二聯式");
        const auto add = [&](const QString &comp, const QVariant &sn, const char *date, const char *no) {
            db.insert(QStringLiteral("inv"), {{QStringLiteral("comp"), comp},
                                              {QStringLiteral("inv_sn"), sn},
                                              {QStringLiteral("inv_st"), QStringLiteral("銷")},
                                              {QStringLiteral("inv_type"), two},
                                              {QStringLiteral("inv_dat"), QString::fromLatin1(date)},
                                              {QStringLiteral("inv_no"), QString::fromLatin1(no)}});
        };
        // A null value of type int, stored as a NULL inv_sn.
        const QVariant none(QMetaType(QMetaType::Int));
        add(A, 1, "114/01/02", "X1");
        add(A, 1, "114/01/01", "X0");
        add(A, none, "114/01/03", "X2");
        add(A, 5, "114/01/05", "X5");
        add(A, 5, "114/01/05", "X6");
        add(QStringLiteral("B"), none, "114/01/01", "Y0");
        add(QStringLiteral("B"), 1, "114/01/02", "Y1");
        // ensureSchema restores the index and reports it as created.
        const SchemaReport r = ensureSchema(db, invoiceTables());
        QCOMPARE(r.createdIndexes, QStringList{QStringLiteral("inv_comp_sn")});
        QStringList numbered;
        for (const QSqlRecord &row : db.rows(QStringLiteral("select comp, inv_no, inv_sn from inv order by comp, inv_sn")))
            numbered << text(row, QStringLiteral("comp")) + text(row, QStringLiteral("inv_no")) + QLatin1Char(':') +
                            text(row, QStringLiteral("inv_sn"));
        // In A, of the two sn 1 rows the earlier date, X0, keeps 1, and X5 keeps 5. X1, X2 and X6
        // take 6, 7 and 8 after the highest, 5. In B, Y1 keeps 1, and Y0, whose sn was NULL, takes
        // 2 although its date is earlier.
        QCOMPARE(numbered, (QStringList{"AX0:1", "AX5:5", "AX1:6", "AX2:7", "AX6:8", "BY1:1", "BY0:2"}));
        // Already numbered: nothing more to do.
        QVERIFY(ensureSchema(db, invoiceTables()).createdIndexes.isEmpty());
    }

    // Another workstation saved rows under the numbers this window gave its new
    // rows: the save takes the next free ones and keeps everything typed.
    void saveTakesTheNextNumbersWhenTaken_data()
    {
        QTest::addColumn<int>("taken");  // of the two new rows' numbers, how many the other took
        QTest::newRow("none taken") << 0;
        QTest::newRow("the first taken") << 1;
        QTest::newRow("both taken") << 2;
    }
    void saveTakesTheNextNumbersWhenTaken()
    {
        QFETCH(int, taken);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString two = QStringLiteral("二聯式");
        // The saved row has sn 7 and number AB00000001, so the window's two new rows get sn 8 and
        // 9 and numbers AB00000002 and AB00000003.
        addRow(db, A, 7, QStringLiteral("銷"), two, QStringLiteral("114/01/03"), QStringLiteral("AB00000001"));
        RecordSet rows(QStringLiteral("inv"), taxRegisterKeys());
        const TaxRegisterFilter f{A, QStringLiteral("114/01/01"), QStringLiteral("114/02/28"), two, QStringLiteral("銷")};
        loadTaxRegister(rows, db, f);
        for (int i = 0; i < 2; ++i) rows.append(newTaxRow(db, rows, A, two, QStringLiteral("銷"), QDate(2025, 1, 10)));
        QCOMPARE(rows.value(1, QStringLiteral("inv_sn")).toInt(), 8);
        QCOMPARE(rows.value(2, QStringLiteral("inv_sn")).toInt(), 9);
        // The amount typed into the first new row must survive the renumbering.
        rows.setValue(1, QStringLiteral("inv_amou"), 1000);
        // The other workstation takes sn 8, then sn 9, under category 進.
        for (int i = 0; i < taken; ++i)
            addRow(db, A, 8 + i, QStringLiteral("進"), two, QStringLiteral("114/01/05"), QStringLiteral("OTHER%1").arg(i));

        // The save reports no error and leaves no pending changes.
        QCOMPARE(saveTaxRegister(db, rows, A), std::nullopt);
        QVERIFY(!rows.hasChanges());
        QCOMPARE(count(db), 3 + taken);
        // The number of distinct running numbers equals the row count, so no sn is shared.
        QCOMPARE(db.scalar(QStringLiteral("select count(distinct inv_sn) from inv where comp = 'A'")).toInt(), 3 + taken);
        const auto mine = db.rows(QStringLiteral("select inv_sn, inv_no, inv_amou from inv where inv_no like 'AB%' order by inv_no"));
        QCOMPARE(mine.size(), size_t(3));
        QCOMPARE(text(mine[1], QStringLiteral("inv_no")), QStringLiteral("AB00000002"));
        QCOMPARE(mine[1].value(QStringLiteral("inv_amou")).toInt(), 1000);
        QCOMPARE(text(mine[2], QStringLiteral("inv_no")), QStringLiteral("AB00000003"));
        // Both branches give 8 + taken: the new rows move just past the other workstation's
        // numbers and keep their invoice numbers and order.
        const int first = taken == 0 ? 8 : 8 + taken;
        QCOMPARE(mine[1].value(QStringLiteral("inv_sn")).toInt(), first);
        QCOMPARE(mine[2].value(QStringLiteral("inv_sn")).toInt(), first + 1);
    }

    // ---- loading

    void loadRefusesOtherCategories_data()
    {
        QTest::addColumn<QString>("category");
        QTest::newRow("none") << "";
        QTest::newRow("彙整") << "彙整";
        QTest::newRow("銷收銀") << "銷收銀";
    }
    void loadRefusesOtherCategories()
    {
        QFETCH(QString, category);
        ORBEL_TEST_DB(t);
        // Empty, 彙整 and 銷收銀 are refused with the caption 資料錯誤.
        const auto r = loadTaxRegisterFromDocuments(t.db(), {A, {}, {}, {}, category}, true);
        QVERIFY(std::holds_alternative<Refusal>(r));
        QCOMPARE(std::get<Refusal>(r), (Refusal{QStringLiteral("資料錯誤"), QStringLiteral("類別只可以為銷或進")}));
        // 進退 passes the category check, and 銷退 is loaded later in loadTwiceAddsNothing.
        QCOMPARE(checkLoadCategory(QStringLiteral("進退")), std::nullopt);
    }

    void loadTwiceAddsNothing()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString e = QStringLiteral("電子發票"), two = QStringLiteral("二聯式"), three = QStringLiteral("三聯式");
        // In 114/01–02 the 銷 load takes S1, S2 and J1. S3 and S4 lack a number, S5 and S6 fall in
        // the neighbouring periods, R1 is 銷退, P1 is 進, and the other S1 belongs to B.
        addDoc(db, {QStringLiteral("銷貨"), "S1", "AA00000002", "2025/01/05", two, 1000, 50, 1050});
        addDoc(db, {QStringLiteral("銷貨"), "S2", "AA00000001", "2025/02/28", three, 10.5, 0.52, 11.02, 30.0});
        addDoc(db, {QStringLiteral("維修"), "J1", "AA00000003", "2025/01/01", e, 200, 10, 210});
        addDoc(db, {QStringLiteral("銷貨"), "S3", "", "2025/01/06", two, 99, 5, 104});           // no invoice
        addDoc(db, {QStringLiteral("銷貨"), "S4", QString(), "2025/01/06", two, 99, 5, 104});    // NULL number
        addDoc(db, {QStringLiteral("銷貨"), "S5", "AA00000009", "2024/12/31", two, 300, 15, 315}); // last period
        addDoc(db, {QStringLiteral("銷貨"), "S6", "AA00000010", "2025/03/01", two, 300, 15, 315}); // next period
        addDoc(db, {QStringLiteral("銷貨退回"), "R1", "AA00000002", "2025/01/07", two, 100, 5, 105});
        addDoc(db, {QStringLiteral("進貨"), "P1", "XY00000001", "2025/01/07", three, 400, 20, 420});
        Doc other{QStringLiteral("銷貨"), "S1", "BB00000001", "2025/01/05", two, 1000, 50, 1050};
        other.comp = QStringLiteral("B");
        addDoc(db, other);
        // Rows typed earlier: running numbers go on from the highest, not the last by date.
        addRow(db, A, 41, QStringLiteral("進"), three, QStringLiteral("113/05/01"), QStringLiteral("ZZ00000001"));
        addRow(db, A, 5, QStringLiteral("彙整"), three, QStringLiteral("114/02/10"), QStringLiteral("ZZ00000002"));
        addRow(db, QStringLiteral("B"), 99, QStringLiteral("銷"), two, QStringLiteral("114/01/05"), QStringLiteral("BB00000001"));

        // Company A, period 114/01/01–114/02/28, any kind, category 銷.
        const TaxRegisterFilter f{A, QStringLiteral("114/01/01"), QStringLiteral("114/02/28"), {}, QStringLiteral("銷")};
        QCOMPARE(loaded(loadTaxRegisterFromDocuments(db, f, true)), 3);
        const QString sales = QStringLiteral("select * from inv where comp = 'A' and inv_st = '銷' order by inv_sn");
        // Running numbers are given in invoice-number order. AA00000001 gets 42, after A's
        // highest, 41; the 彙整 row's 5 and B's 99 play no part.
        QCOMPARE(numbers(db, sales), (QStringList{"AA00000001", "AA00000002", "AA00000003"}));
        const auto rows = db.rows(sales);
        QCOMPARE(rows[0].value("inv_sn").toInt(), 42);
        QCOMPARE(rows[2].value("inv_sn").toInt(), 44);
        // Foreign currency: 10.5, 0.52, 11.02 at 30 -> 315, 15.6, 330.6 in whole dollars.
        QCOMPARE(rows[0].value("inv_amou").toInt(), 315);
        // 15.6 and 330.6 are rounded to 16 and 331.
        QCOMPARE(rows[0].value("inv_tax").toInt(), 16);
        QCOMPARE(rows[0].value("inv_total").toInt(), 331);
        // J1, a repair with an e-invoice, gets code 35.
        QCOMPARE(text(rows[2], "inv_ft"), QStringLiteral("35"));
        // S1's row holds the ROC invoice date, the customer columns from stock_ip, stock_invname,
        // stock_title and stock_sname, the source document and its kind, and code 32 for 二聯式
        // sales.
        const QVariantMap s1{{"comp", "A"},          {"inv_ft", "32"},          {"inv_st", "銷"},         {"inv_it", "銷貨"},
                             {"inv_type", "二聯式"}, {"inv_no", "AA00000002"},  {"inv_dat", "114/01/05"}, {"cus_no", "C1"},
                             {"cus_inv", "12345675"}, {"cus_title", "甲客有限公司"}, {"inv_cus", "甲客"},  {"inv_amou", "1000"},
                             {"inv_tax", "50"},       {"inv_total", "1050"},      {"inv_source", "S1"},     {"inv_stype", "銷貨"},
                             {"inv_comp", "A"},       {"inv_sn", "43"}};
        for (auto it = s1.cbegin(); it != s1.cend(); ++it) QCOMPARE(text(rows[1], it.key()), it.value().toString());
        // The load leaves inv_num empty.
        QVERIFY(rows[1].value("inv_num").isNull());

        // Twice, without clearing: nothing new. With clearing: the same rows again.
        QCOMPARE(loaded(loadTaxRegisterFromDocuments(db, f, false)), 0);
        QCOMPARE(count(db), 6);
        QCOMPARE(loaded(loadTaxRegisterFromDocuments(db, f, true)), 3);
        QCOMPARE(count(db), 6);
        QCOMPARE(numbers(db, sales), (QStringList{"AA00000001", "AA00000002", "AA00000003"}));

        // The return carries the sale's number and has its own row under 銷退.
        const TaxRegisterFilter returns{A, QStringLiteral("114/01/01"), QStringLiteral("114/02/28"), {}, QStringLiteral("銷退")};
        // R1 is added once, and a second load finds it already present.
        QCOMPARE(loaded(loadTaxRegisterFromDocuments(db, returns, false)), 1);
        QCOMPARE(loaded(loadTaxRegisterFromDocuments(db, returns, false)), 0);
        const auto r = db.rows(QStringLiteral("select * from inv where inv_st = '銷退'"));
        // 34 is the 二聯式 sale-return code.
        QCOMPARE(text(r[0], "inv_ft"), QStringLiteral("34"));
        QCOMPARE(text(r[0], "inv_source"), QStringLiteral("R1"));

        // Open dates take every period; what is in already stays single.
        QCOMPARE(loaded(loadTaxRegisterFromDocuments(db, {A, {}, {}, {}, QStringLiteral("銷")}, false)), 2);
        QCOMPARE(numbers(db, QStringLiteral("select inv_no from inv where comp = 'A' and inv_st = '銷' order by inv_no")),
                 (QStringList{"AA00000001", "AA00000002", "AA00000003", "AA00000009", "AA00000010"}));
        // Company B keeps only its typed row, because its document is not loaded for A.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from inv where comp = 'B'")).toInt(), 1);
    }

    // Typed cash-register and return rows are not the documents' to replace.
    void reloadKeepsTheOtherCategories()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString two = QStringLiteral("二聯式");
        addDoc(db, {QStringLiteral("銷貨"), "S1", "AA00000001", "2025/01/05", two, 1000, 50, 1050});
        addRow(db, A, 1, QStringLiteral("銷"), two, QStringLiteral("114/01/03"), QStringLiteral("AA00000009"));
        addRow(db, A, 2, QStringLiteral("銷退"), two, QStringLiteral("114/01/04"), QStringLiteral("RR00000001"));
        addRow(db, A, 3, QStringLiteral("銷收銀"), two, QStringLiteral("114/01/06"), QStringLiteral("CC00000001"));
        addRow(db, A, 4, QStringLiteral("銷"), two, QStringLiteral("114/03/01"), QStringLiteral("AA00000010"));  // next period
        const TaxRegisterFilter f{A, QStringLiteral("114/01/01"), QStringLiteral("114/02/28"), {}, QStringLiteral("銷")};
        // The clear removes the typed 銷 row AA00000009 inside the period. AA00000010, which lies
        // outside it, and the 銷退 and 銷收銀 rows stay.
        QCOMPARE(loaded(loadTaxRegisterFromDocuments(db, f, true)), 1);
        QCOMPARE(numbers(db, QStringLiteral("select inv_no from inv order by inv_no")),
                 (QStringList{"AA00000001", "AA00000010", "CC00000001", "RR00000001"}));
        QCOMPARE(numbers(db, QStringLiteral("select inv_no from inv where inv_st <> '銷' order by inv_no")),
                 (QStringList{"CC00000001", "RR00000001"}));
    }

    void loadTakesThePeriodsDays_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("added");
        // Both bounds are inclusive: 2024/11/01 and 2024/12/31 fall in 113/11–12, 2025/01/01 and
        // 2025/02/28 fall in 114/01–02, and 2025/03/01 falls in neither.
        QTest::newRow("113/11-12") << "113/11/01" << "113/12/31" << QStringList{"AA00000001", "AA00000002"};
        QTest::newRow("114/01-02") << "114/01/01" << "114/02/28" << QStringList{"AA00000003", "AA00000004"};
        // A range of one day takes that day alone.
        QTest::newRow("one day") << "114/01/01" << "114/01/01" << QStringList{"AA00000003"};
    }
    void loadTakesThePeriodsDays()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, added);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString two = QStringLiteral("二聯式");
        addDoc(db, {QStringLiteral("銷貨"), "S0", "AA00000001", "2024/11/01", two, 100, 5, 105});
        addDoc(db, {QStringLiteral("銷貨"), "S1", "AA00000002", "2024/12/31", two, 100, 5, 105});
        addDoc(db, {QStringLiteral("銷貨"), "S2", "AA00000003", "2025/01/01", two, 100, 5, 105});
        addDoc(db, {QStringLiteral("銷貨"), "S3", "AA00000004", "2025/02/28", two, 100, 5, 105});
        addDoc(db, {QStringLiteral("銷貨"), "S4", "AA00000005", "2025/03/01", two, 100, 5, 105});
        QCOMPARE(loaded(loadTaxRegisterFromDocuments(db, {A, from, to, {}, QStringLiteral("銷")}, true)), int(added.size()));
        QCOMPARE(numbers(db, QStringLiteral("select inv_no from inv order by inv_no")), added);
    }

    void rates_data()
    {
        QTest::addColumn<QVariant>("rate");
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("tax");
        QTest::newRow("home currency") << QVariant(1.0) << 1000 << 50;
        // Amount and tax are multiplied by the rate: 1000 × 32.5 = 32500 and 50 × 32.5 = 1625.
        QTest::newRow("US dollars at 32.5") << QVariant(32.5) << 32500 << 1625;
        // At a rate of 0.01, a tax of 50 becomes 0.5, which rounds away from zero to 1.
        QTest::newRow("half a dollar of tax rounds away") << QVariant(0.01) << 10 << 1;
        // A null rate is taken as 1.
        QTest::newRow("no rate: home currency") << QVariant() << 1000 << 50;
    }
    void rates()
    {
        QFETCH(QVariant, rate);
        QFETCH(int, amount);
        QFETCH(int, tax);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        Doc d{QStringLiteral("進貨"), "P1", "XY00000001", "2025/01/07", QStringLiteral("三聯式"), 1000, 50, 1050};
        d.rate = rate;
        addDoc(db, d);
        // A purchase loads under 進 with code 21 for 三聯式.
        QCOMPARE(loaded(loadTaxRegisterFromDocuments(db, {A, {}, {}, {}, QStringLiteral("進")}, true)), 1);
        const QSqlRecord r = db.rows(QStringLiteral("select * from inv"))[0];
        QCOMPARE(r.value("inv_amou").toInt(), amount);
        QCOMPARE(r.value("inv_tax").toInt(), tax);
        QCOMPARE(text(r, "inv_ft"), QStringLiteral("21"));
        QCOMPARE(text(r, "inv_st"), QStringLiteral("進"));
    }
};

ORBEL_TEST_GUILESS_MAIN(TestTaxRegister)
#include "test_tax_register.moc"
