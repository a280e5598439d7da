// The slip's print settings kept per company and document word: defaults
// without a row, the two saves adding or changing the one row and leaving
// every other row alone, text kept as typed; the jobs the dialog lists and
// the export's file name.

#include "service/repair_slip_settings.h"
#include "service/service_schema.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;

namespace {

const QString ACME = QStringLiteral("ACME");
const QString OTHER = QStringLiteral("OTHER");
// Combines quotes, a percent sign, an underscore, a backslash, a character outside the basic plane
// and SQL-like text, so stored footers and headings must come back character for character.
const QString kHostile = QStringLiteral("O'Neil \"50%_\" a\\b 𠀋; drop table report; --");

// Returns the one report row for the key, with its field names lower-cased so that lookups work
// whatever case the engine reports. If zero rows or several rows match, it returns only a "rows"
// count, so any comparison against a real row fails and shows how many rows were found.
QVariantMap reportRow(const Db &db, const QString &comp, const QString &repType)
{
    const auto rows = db.rows(QStringLiteral("select * from report where comp = ? and rep_type = ?"), {comp, repType});
    if (rows.size() != 1) return {{QStringLiteral("rows"), int(rows.size())}};
    QVariantMap out;
    for (int i = 0; i < rows.front().count(); ++i) out.insert(rows.front().fieldName(i).toLower(), rows.front().value(i));
    return out;
}

// Counts the rows of every company and every word, so a save that added a stray row anywhere would
// change it.
int reportRows(const Db &db) { return db.scalar(QStringLiteral("select count(*) from report")).toInt(); }

}  // namespace

class TestRepairSlipSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    // Each inserted row differs from the ACME/repairslip::Word key in exactly one column. Loading
    // must therefore find nothing: stored is false, footer and title are empty, amounts print by
    // default, and heading() falls back to the fixed default text.
    void defaultsWithoutARow()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // Another company's and another word's rows are not this one's.
        db.insert(QStringLiteral("report"), {{"comp", OTHER}, {"rep_type", repairslip::Word}, {"rep_memo", "x"},
                                             {"set1", "0"}, {"set11", "y"}});
        db.insert(QStringLiteral("report"), {{"comp", ACME}, {"rep_type", QStringLiteral("銷貨")}, {"rep_memo", "x"},
                                             {"set1", "0"}, {"set11", "y"}});
        const RepairSlipSettings s = loadRepairSlipSettings(db, ACME, repairslip::Word);
        QVERIFY(!s.stored);
        QCOMPARE(s.footer, QString());
        QVERIFY(s.printAmounts);
        QCOMPARE(s.title, QString());
        QCOMPARE(s.heading(), QStringLiteral("維修單"));
    }

    // set1 holds the print-amounts flag as text: "-1" reads as ticked, while "0" and "False" read
    // as unticked. set11 is the title, returned exactly as stored. heading() uses the title unless
    // it is empty or blank; the " " title of the "word false" row still gives the default heading.
    void readsTheRow_data()
    {
        QTest::addColumn<QVariant>("set1");
        QTest::addColumn<QString>("set11");
        QTest::addColumn<bool>("amounts");
        QTest::addColumn<QString>("heading");
        QTest::newRow("ticked") << QVariant(QStringLiteral("-1")) << QStringLiteral("保養單") << true << QStringLiteral("保養單");
        QTest::newRow("unticked") << QVariant(QStringLiteral("0")) << QString() << false << QStringLiteral("維修單");
        QTest::newRow("word false") << QVariant(QStringLiteral("False")) << QStringLiteral(" ") << false
                                    << QStringLiteral("維修單");
        // An empty or missing flag keeps the box ticked.
        QTest::newRow("empty flag") << QVariant(QString()) << kHostile << true << kHostile;
        // An invalid QVariant stands for a missing value; the insert below turns it into a NULL.
        QTest::newRow("null flag") << QVariant() << kHostile << true << kHostile;
    }
    void readsTheRow()
    {
        QFETCH(QVariant, set1);
        QFETCH(QString, set11);
        QFETCH(bool, amounts);
        QFETCH(QString, heading);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // An invalid variant is swapped for a null QVariant of string type, so the parameter is
        // bound as a typed NULL. The footer is always kHostile, which shows that it is read back
        // unchanged whatever the flag is.
        db.exec(QStringLiteral("insert into report (comp, rep_type, rep_memo, set1, set11) values (?, ?, ?, ?, ?)"),
                {ACME, repairslip::Word, kHostile, set1.isValid() ? set1 : QVariant(QMetaType(QMetaType::QString)), set11});
        const RepairSlipSettings s = loadRepairSlipSettings(db, ACME, repairslip::Word);
        QVERIFY(s.stored);
        QCOMPARE(s.footer, kHostile);
        QCOMPARE(s.printAmounts, amounts);
        QCOMPARE(s.title, set11);
        QCOMPARE(s.heading(), heading);
    }

    // Two rows under other keys are saved as snapshots first. The three saves that follow may
    // touch only the ACME/repairslip::Word row, and the snapshots must still match at the end.
    void bothSavesWriteTheOneRow()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QVariantMap others{{"comp", OTHER}, {"rep_type", repairslip::Word}, {"rep_memo", "other"},
                                 {"set1", "-1"}, {"set11", "other"}, {"set5", "keep"}};
        db.insert(QStringLiteral("report"), others);
        db.insert(QStringLiteral("report"), {{"comp", ACME}, {"rep_type", QStringLiteral("銷貨")},
                                             {"rep_memo", "sale"}, {"set1", "-1"}, {"set11", "sale"}});
        const QVariantMap otherBefore = reportRow(db, OTHER, repairslip::Word);
        const QVariantMap saleBefore = reportRow(db, ACME, QStringLiteral("銷貨"));

        // 儲存 adds the missing row: footer and flag, every other text empty.
        saveRepairSlipFooter(db, ACME, repairslip::Word, kHostile, false);
        // The footer save created the missing row. It wrote the footer, and false became "0" in
        // set1.
        QVariantMap row = reportRow(db, ACME, repairslip::Word);
        QCOMPARE(row.value("rep_memo").toString(), kHostile);
        QCOMPARE(row.value("set1").toString(), QStringLiteral("0"));
        // The other text columns of the new row hold empty strings, not NULL; QVERIFY2 names the
        // column that fails.
        for (const char *c : {"set11", "rep_no", "rep_file", "set2", "set15"}) {
            QVERIFY2(!row.value(c).isNull(), c);
            QCOMPARE(row.value(c).toString(), QString());
        }

        // 儲存設定 changes the flag and the heading, not the footer.
        saveRepairSlipHeading(db, ACME, repairslip::Word, true, kHostile + QStringLiteral("單"));
        // The heading save wrote "-1" for true and the new title, and left rep_memo as the footer
        // save had set it.
        row = reportRow(db, ACME, repairslip::Word);
        QCOMPARE(row.value("rep_memo").toString(), kHostile);
        QCOMPARE(row.value("set1").toString(), QStringLiteral("-1"));
        QCOMPARE(row.value("set11").toString(), kHostile + QStringLiteral("單"));

        // 儲存 again: the footer and the flag, the heading stays.
        saveRepairSlipFooter(db, ACME, repairslip::Word, QString(), false);
        // The second footer save set the flag back to false as well, so each footer save writes
        // both the footer and the flag.
        const RepairSlipSettings s = loadRepairSlipSettings(db, ACME, repairslip::Word);
        QCOMPARE(s.footer, QString());
        QVERIFY(!s.printAmounts);
        QCOMPARE(s.title, kHostile + QStringLiteral("單"));

        // Three rows means the two seeded rows plus the single row that all three saves shared.
        QCOMPARE(reportRows(db), 3);
        QCOMPARE(reportRow(db, OTHER, repairslip::Word), otherBefore);
        QCOMPARE(reportRow(db, ACME, QStringLiteral("銷貨")), saleBefore);
    }

    // From the calls below, the arguments read as company, first number, last number, first date,
    // last date; an empty value leaves that side open. Results come in date order and then number
    // order: R003 (03/01), R001 and R002 (03/02), R004 (04/01). OTHER's R002 never appears.
    void listsTheJobsInRange()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        for (const auto &[comp, no, date] :
             {std::tuple{ACME, "R003", "2025/03/01"}, std::tuple{ACME, "R001", "2025/03/02"},
              std::tuple{ACME, "R002", "2025/03/02"}, std::tuple{ACME, "R004", "2025/04/01"},
              std::tuple{OTHER, "R002", "2025/03/02"}})
            db.insert(QStringLiteral("service_m"), {{"comp", comp}, {"ser_no", no}, {"ser_date", date}});
        // Runs a built query and collects its ser_no values in the order returned.
        const auto numbers = [&db](const SqlText &q) {
            QStringList out;
            for (const QSqlRecord &r : runQuery(db, q)) out << text(r, QStringLiteral("ser_no"));
            return out;
        };
        QCOMPARE(numbers(repairSlipJobsQuery(ACME, {}, {}, {}, {})), (QStringList{"R003", "R001", "R002", "R004"}));
        QCOMPARE(numbers(repairSlipJobsQuery(ACME, "R002", "R002", {}, {})), QStringList{"R002"});
        // Number at least R002 and a date in March: R003 (03/01) and R002 qualify, while R001
        // falls below the number bound.
        QCOMPARE(numbers(repairSlipJobsQuery(ACME, "R002", {}, "2025/03/01", "2025/03/31")),
                 (QStringList{"R003", "R002"}));
        // Number at most R003 and a date from 03/02 on: R001 and R002 qualify, R003 is too early
        // and R004 is too high.
        QCOMPARE(numbers(repairSlipJobsQuery(ACME, {}, "R003", "2025/03/02", {})), (QStringList{"R001", "R002"}));
        // "R'9" sorts before "R001" because the quote comes before '0', so nothing matches. The
        // quote has to travel as a value, not as SQL text.
        QCOMPARE(numbers(repairSlipJobsQuery(ACME, {}, "R'9", {}, {})), QStringList{});
    }

    // Slashes, backslashes, colons, the dots in these rows, the characters * ? " < > | and tab
    // each become one underscore. Chinese text and characters outside the basic plane are kept. An
    // empty or blank job number gives the fallback name.
    void exportNameStaysInItsFolder_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("R250314001") << QStringLiteral("R250314001");
        QTest::newRow("chinese") << QStringLiteral("維修𠀋01") << QStringLiteral("維修𠀋01");
        QTest::newRow("up") << QStringLiteral("../../etc/passwd") << QStringLiteral("______etc_passwd");
        QTest::newRow("windows") << QStringLiteral("..\\C:\\x") << QStringLiteral("___C__x");
        QTest::newRow("dots") << QStringLiteral("..") << QStringLiteral("__");
        QTest::newRow("reserved") << QStringLiteral("a*b?c\"d<e>f|g\th") << QStringLiteral("a_b_c_d_e_f_g_h");
        QTest::newRow("empty") << QString() << QStringLiteral("報表匯出");
        QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("報表匯出");
    }
    void exportNameStaysInItsFolder()
    {
        // The name is built without a database, so the case runs only in the SQLite data row and
        // is not repeated for each engine.
        if (test::currentEngine() != test::kSqlite) QSKIP("no database involved");
        QFETCH(QString, job);
        QFETCH(QString, name);
        const QString got = slipExportBaseName(job);
        QCOMPARE(got, name);
        // Whatever the row, the result must not contain either path separator or "..", so it
        // cannot point outside the export folder.
        QVERIFY(!got.contains(QLatin1Char('/')) && !got.contains(QLatin1Char('\\')) && !got.contains(QStringLiteral("..")));
    }
};

ORBEL_TEST_MAIN(TestRepairSlipSettings)
#include "test_repair_slip_settings.moc"
