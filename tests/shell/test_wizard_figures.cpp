/*
 * Checks the four dashboard figures that readWizardFigures returns for one company on a given day:
 * that day's sales, the month to date, the whole previous month and open receivables. Each data
 * row fills a fresh database with the same ten documents and compares all four values. A second
 * test recomputes the month figure with a plain statement over stock_m and checks that one
 * company's figure leaves out the other company's documents.
 */
#include "shell/wizard_figures.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;

class TestWizardFigures : public QObject {
    Q_OBJECT

    static void addDocument(const Db &db, const char *comp, const char *type, const char *no, const char *date, double total,
                            double open)
    {
        // Dates are stored as yyyy/MM/dd text, so string order matches date order; stock_total is
        // the document amount and stock_ar the part still open.
        db.exec(QStringLiteral("insert into stock_m (comp, stock_type, stock_no, stock_date, stock_total, stock_ar)"
                               " values (?, ?, ?, ?, ?, ?)"),
                {QString::fromUtf8(comp), QString::fromUtf8(type), QString::fromUtf8(no), QString::fromUtf8(date), total, open});
    }

    // A few documents around two month ends, other types and another company.
    static void fill(const Db &db)
    {
        // Worked check for 2026/03/15: today's sales are 1000 + 250.5 − 100 (the return R1) =
        // 1150.5, and S2 counts although nothing of it is open.
        addDocument(db, "A", "銷貨", "S1", "2026/03/15", 1000, 1000);
        addDocument(db, "A", "銷貨", "S2", "2026/03/15", 250.5, 0);
        addDocument(db, "A", "銷貨退回", "R1", "2026/03/15", 100, 100);
        // S3 falls on the first of the month, so it counts towards the month but not the day.
        addDocument(db, "A", "銷貨", "S3", "2026/03/01", 300, 300);
        addDocument(db, "A", "銷貨", "S4", "2026/02/01", 700, 50);
        addDocument(db, "A", "銷貨", "S5", "2026/02/28", 20, 0);
        // S6 is on January's last day, which the year-start row uses against an empty December.
        addDocument(db, "A", "銷貨", "S6", "2026/01/31", 9999, 10);
        // S7 is dated after the mid-month day and appears in none of that row's figures, not even
        // receivables.
        addDocument(db, "A", "銷貨", "S7", "2026/03/16", 5000, 5000);
        // A purchase with an open amount, expected in no figure.
        addDocument(db, "A", "進貨", "P1", "2026/03/15", 800, 800);
        // Company B's same-day sale must not reach A's totals.
        addDocument(db, "B", "銷貨", "X1", "2026/03/15", 123, 123);
    }

private slots:
    void initTestCase_data() { test::addEngines(); }

    void figures_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<double>("todaySales");
        QTest::addColumn<double>("monthSales");
        QTest::addColumn<double>("lastMonthSales");
        QTest::addColumn<double>("receivablesDue");
        // Receivables 1260 = open 1000 (S1) + 300 (S3) + 50 (S4) + 10 (S6) − 100 (R1); S7's 5000
        // lies after the day and P1 is a purchase.
        QTest::newRow("mid-month") << QDate(2026, 3, 15) << 1150.5 << 1450.5 << 720.0 << 1260.0;
        // On 2026/02/28 the month is S4 700 + S5 20 = 720, the previous month is S6 alone, and
        // receivables 50 + 10 = 60 leave out March's documents.
        QTest::newRow("month end") << QDate(2026, 2, 28) << 20.0 << 720.0 << 9999.0 << 60.0;
        // The month before January 2026 is December 2025, which holds no documents, so the
        // rollover across the year gives 0.
        QTest::newRow("year start: last month is December") << QDate(2026, 1, 31) << 9999.0 << 9999.0 << 0.0 << 10.0;
        // A day before every document gives zero in all four figures.
        QTest::newRow("nothing yet") << QDate(2025, 6, 1) << 0.0 << 0.0 << 0.0 << 0.0;
    }

    void figures()
    {
        QFETCH(QDate, today);
        QFETCH(double, todaySales);
        QFETCH(double, monthSales);
        QFETCH(double, lastMonthSales);
        QFETCH(double, receivablesDue);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fill(db);
        // Only company A is read here; company B is checked in the next test.
        const WizardFigures f = readWizardFigures(db, QStringLiteral("A"), today);
        QCOMPARE(f.todaySales, todaySales);
        QCOMPARE(f.monthSales, monthSales);
        QCOMPARE(f.lastMonthSales, lastMonthSales);
        QCOMPARE(f.receivablesDue, receivablesDue);
    }

    // The month's figure agrees with a plain statement over the same rows.
    void monthAgreesWithDirectSql()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fill(db);
        // Returns are negated inside the sum, and the range 2026/03/01 to 2026/03/15 compares the
        // date text lexically; the expected value is 1000 + 250.5 − 100 + 300 = 1450.5.
        const double direct =
            db.scalar(QStringLiteral("select sum(case when stock_type = ? then -stock_total else stock_total end) from stock_m"
                                     " where comp = ? and stock_type in (?, ?) and stock_date between ? and ?"),
                      {QStringLiteral("銷貨退回"), QStringLiteral("A"), QStringLiteral("銷貨"), QStringLiteral("銷貨退回"),
                       QStringLiteral("2026/03/01"), QStringLiteral("2026/03/15")})
                .toDouble();
        QCOMPARE(readWizardFigures(db, QStringLiteral("A"), QDate(2026, 3, 15)).monthSales, direct);
        // The other company's documents are its own.
        QCOMPARE(readWizardFigures(db, QStringLiteral("B"), QDate(2026, 3, 15)).todaySales, 123.0);
    }
};

ORBEL_TEST_GUILESS_MAIN(TestWizardFigures)
#include "test_wizard_figures.moc"
