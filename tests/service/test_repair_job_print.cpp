// What a printed repair job slip is given: the jobs of the company in date
// order, their labour lines, parts and receipts, the slip's table with its
// titles and captions, the company row with its letterhead, and the values
// the template asks for; costs and amounts left out when they may not print.

#include "service/repair_job_lines.h"
#include "service/repair_job_print.h"
#include "service/repair_job_save.h"
#include "service/repair_jobs.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QSqlField>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

namespace {

// Tests loadRepairJobPrint, which gathers everything a repair slip prints for a list of job
// numbers. It returns the jobs, their labour, parts and receipts, one flattened lines table with
// section titles and captions, the company row with its letterhead, and the template variables.
// saveJob creates jobs through the service functions rather than raw inserts, so the tests read
// back stored values. RepairPrintSettings sets the masks, whether costs and amounts print, the
// footer, and the folder searched for a letterhead picture.
const QString kComp = QStringLiteral("A");
// Mixes quotes, the % and _ wildcards, a backslash and a character outside the Basic Multilingual
// Plane. It is stored as the customer name, the memos and the footer, and must read back
// unchanged.
const QString kHostile = QStringLiteral("O'Brien \"%_\\ 𠀋");

RepairContext context(const QDate &day)
{
    RepairContext c;
    c.comp = kComp;
    c.userName = QStringLiteral("王小明");
    c.store = QStringLiteral("S1");
    c.qtyPattern = QStringLiteral("%.0f");
    c.pricePattern = QStringLiteral("%.2f");
    c.amountPattern = QStringLiteral("%.0f");
    c.pos3 = QStringLiteral("N");
    c.now = QDateTime(day, QTime(10, 30));
    return c;
}

void fixture(const Db &db)
{
    db.insert(QStringLiteral("nosetup"), {{"comp", kComp}, {"no_type", QStringLiteral("維修")}, {"no_mark", "R"},
                                          {"no_date", "YYMMDD"}, {"no_num", 3}});
    // The company row's title, address and phone feed head_title and head_line; comp_name matches
    // kComp.
    db.insert(QStringLiteral("company"), {{"comp_name", kComp},
                                          {"comp_title", QStringLiteral("頂好汽車修護廠")},
                                          {"comp_add", QStringLiteral("台北市中山路1號")},
                                          {"comp_tel", "02-2345-6789"}});
    // The customer is 免稅 and saveJob sets that mode too, so totals carry no tax: two parts at 100
    // plus 250 of labour make the 450 checked below.
    db.insert(QStringLiteral("custom"), {{"comp", kComp}, {"cus_no", "C1"}, {"cus_type", "C"},
                                         {"cus_name", QStringLiteral("王")}, {"cus_fname", kHostile},
                                         {"cus_text", QStringLiteral("免稅")}});
    db.insert(QStringLiteral("item"), {{"comp", kComp}, {"item_no", "P1"}, {"item_name", QStringLiteral("機油濾芯")},
                                       {"item_ps", QStringLiteral("個")}, {"item_p0", 125.0}, {"item_p2", 100.0},
                                       {"item_cost", 60.0}});
    db.insert(QStringLiteral("service_list"), {{"comp", kComp}, {"sn", 1}, {"item_cat", QStringLiteral("保養")},
                                               {"item_name", QStringLiteral("換機油")}, {"item_p", 250.0},
                                               {"item_cost", 90.0}});
}

QSqlRecord car(const QString &plate)
{
    QSqlRecord r;
    for (const char *c : {"car_no", "cus_no", "cus_name", "car_brand"}) r.append(QSqlField(c, QMetaType(QMetaType::QString)));
    r.setValue("car_no", plate);
    r.setValue("cus_no", "C1");
    r.setValue("cus_name", kHostile);
    r.setValue("car_brand", "TOYOTA");
    return r;
}

// A saved job dated day: parts P1 × parts (none when 0), one labour line,
// a receipt of `received` (none when 0). Returns its number.
QString saveJob(const Db &db, const QDate &day, int parts, double received)
{
    const RepairContext ctx = context(day);
    RepairJob job;
    // startNewJob and fillVehicle return an optional refusal, which tests true when set, so any
    // refusal yields an empty number.
    if (startNewJob(db, ctx, job, day) || fillVehicle(db, ctx, job, car(QStringLiteral("ABC-123")))) return {};
    job.set("ser_invtype", QStringLiteral("免稅"));
    job.set("ser_memo", kHostile);
    if (parts > 0) {
        const int row = appendPartLine(ctx, job);
        if (enterPartProduct(db, ctx, job, row, "P1")) return {};
        job.parts.setValue(row, "item_q", double(parts));
        applyPartQuantity(ctx, job, row);
        job.parts.setValue(row, "item_memo", kHostile);
    }
    appendServiceLine(db, ctx, job, QStringLiteral("保養"), QStringLiteral("換機油"));
    if (received > 0) {
        recomputeRepairTotals(ctx, job);
        const int r = appendReceipt(ctx, job);
        job.receipts.setValue(r, "ser_num", received);
        job.receipts.setValue(r, "ser_memo", kHostile);
    }
    const RepairSaveOutcome out = saveRepairJob(db, ctx, job);
    // A refusal and a question from the save both count as failure; callers check for an empty
    // number.
    return out.refusal || out.question ? QString() : out.number;
}

// Lists one column across the rows and writes a null as <null>, so a null can be told apart from
// an empty string (see the labour line's item_memo).
QStringList column(const PrintTable &t, const QString &name)
{
    QStringList out;
    for (const QSqlRecord &r : t.rows) out << (r.isNull(name) ? QStringLiteral("<null>") : r.value(name).toString());
    return out;
}

// Both flags default to true; tests pass false to hide costs or amounts.
RepairPrintSettings settings(bool seeCost = true, bool amounts = true)
{
    RepairPrintSettings s;
    s.amountMask = QStringLiteral("#,##0");
    s.priceMask = QStringLiteral("#,##0.00");
    s.qtyMask = QStringLiteral("0");
    s.seeCost = seeCost;
    s.printAmounts = amounts;
    return s;
}

}  // namespace

class TestRepairJobPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    void readsTheJobWithItsLabourPartsAndReceipts()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        const QDate day(2025, 3, 14);
        const QString no = saveJob(db, day, 2, 100);
        QVERIFY(!no.isEmpty());
        // A second job on the same day must not appear, because only no is asked for.
        QVERIFY(!saveJob(db, day, 1, 0).isEmpty());  // another job stays out
        // Another company's job of the same number stays out too.
        db.insert(QStringLiteral("service_m"), {{"comp", "B"}, {"ser_no", no}, {"ser_date", "2025/03/14"}});
        // Rows of company B share the number, so both the jobs and their labour must be filtered
        // by company.
        db.insert(QStringLiteral("service_item"), {{"comp", "B"}, {"ser_no", no}, {"sn", "001"}, {"item_name", "B"}});

        RepairPrintSettings s = settings();
        s.footer = kHostile;
        const RepairJobPrintData d = loadRepairJobPrint(db, kComp, {no}, s);
        QCOMPARE(column(d.jobs, "ser_no"), QStringList{no});
        QCOMPARE(column(d.jobs, "ser_name"), QStringList{kHostile});
        QCOMPARE(d.jobs.rows[0].value("ser_total").toDouble(), 450.0);
        QCOMPARE(d.jobs.rows[0].value("ser_re").toDouble(), 100.0);
        QCOMPARE(column(d.services, "item_name"), QStringList{QStringLiteral("換機油")});
        QCOMPARE(column(d.parts, "item_no"), QStringList{"P1"});
        // The part's cost of 60 shows because settings() lets costs print.
        QCOMPARE(column(d.parts, "item_cost"), QStringList{"60"});
        QCOMPARE(column(d.receipts, "ser_num"), QStringList{"100"});
        QCOMPARE(column(d.company, "comp_title"), QStringList{QStringLiteral("頂好汽車修護廠")});
        // With no letterhead picture, head_title repeats the title and letterhead is empty.
        QCOMPARE(column(d.company, "head_title"), QStringList{QStringLiteral("頂好汽車修護廠")});
        QCOMPARE(column(d.company, "head_line"), QStringList{QStringLiteral("台北市中山路1號　電話：02-2345-6789")});
        QCOMPARE(column(d.company, "letterhead"), QStringList{QString()});

        // The slip's table: each part under its title and captions.
        const QString N = QStringLiteral("<null>");
        // One job gives nine lines. Labour, parts and receipts each get a title row, a caption row
        // and one data row, and columns outside a row's role stay null.
        QCOMPARE(column(d.lines, "ser_no"), QStringList(9, no));
        QCOMPARE(column(d.lines, "section"),
                 (QStringList{QStringLiteral("維修明細"), N, N, QStringLiteral("零件明細"), N, N,
                              QStringLiteral("收款明細"), N, N}));
        QCOMPARE(column(d.lines, "cap_b"),
                 (QStringList{N, QStringLiteral("維修項目"), N, N, QStringLiteral("產品名稱"), N, N,
                              QStringLiteral("收款類別"), N}));
        // col_a holds the labour category, the part number and the receipt date. col_b holds the
        // labour name, the product name and the receipt kind. col_c holds only the receipt's user,
        // the context's userName.
        QCOMPARE(column(d.lines, "col_a"),
                 (QStringList{N, N, QStringLiteral("保養"), N, N, "P1", N, N, "2025/03/14"}));
        QCOMPARE(column(d.lines, "col_b"),
                 (QStringList{N, N, QStringLiteral("換機油"), N, N, QStringLiteral("機油濾芯"), N, N,
                              QStringLiteral("現金")}));
        QCOMPARE(column(d.lines, "col_c"), (QStringList{N, N, N, N, N, N, N, N, QStringLiteral("王小明")}));
        QCOMPARE(column(d.lines, "item_q"), (QStringList{N, N, N, N, N, "2", N, N, N}));
        QCOMPARE(column(d.lines, "item_p"), (QStringList{N, N, N, N, N, "100", N, N, N}));
        // item_s is the line amount: 250 for labour, 2 × 100 = 200 for the part, and 100 received.
        QCOMPARE(column(d.lines, "item_s"), (QStringList{N, N, "250", N, N, "200", N, N, "100"}));
        QCOMPARE(column(d.lines, "item_memo"), (QStringList{N, N, QString(), N, N, kHostile, N, N, kHostile}));
        // line_sn counts within each section, so each section starts at 1.
        QCOMPARE(column(d.lines, "line_sn"), (QStringList{N, N, "1", N, N, "1", N, N, "1"}));

        // The masks come from settings(). smoney is Y because amounts print, rep_foot is the
        // footer, and pichead is 0 with no picture.
        const QVariantMap expected{{"sfor1", "#,##0"}, {"pfor1", "#,##0.00"}, {"qfor1", "0"},
                                   {"title", QStringLiteral("維修單")}, {"smoney", "Y"},
                                   {"rep_foot", kHostile}, {"pichead", "0"}};
        QCOMPARE(d.variables, expected);
    }

    void severalJobsEachWithItsOwnLines()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        // The later job is saved first, so neither the saving order nor the requested order
        // matches date order.
        const QString later = saveJob(db, QDate(2025, 3, 15), 3, 0);
        const QString earlier = saveJob(db, QDate(2025, 3, 14), 0, 50);
        QVERIFY(!later.isEmpty() && !earlier.isEmpty());
        // NOPE matches no job and is dropped without a refusal.
        const RepairJobPrintData d = loadRepairJobPrint(db, kComp, {later, QStringLiteral("NOPE"), earlier}, settings());
        // By date, the unknown number left out.
        QCOMPARE(column(d.jobs, "ser_no"), (QStringList{earlier, later}));
        // The earlier: labour and a receipt, no parts; the later: labour and parts.
        QCOMPARE(column(d.lines, "ser_no"), (QStringList(6, earlier) + QStringList(6, later)));
        const QString N = QStringLiteral("<null>");
        // Empty sections are left out. Each job has two sections of three rows, so six lines each.
        QCOMPARE(column(d.lines, "section"),
                 (QStringList{QStringLiteral("維修明細"), N, N, QStringLiteral("收款明細"), N, N,
                              QStringLiteral("維修明細"), N, N, QStringLiteral("零件明細"), N, N}));
        QCOMPARE(column(d.parts, "stock_no"), QStringList{later});
        QCOMPARE(column(d.receipts, "ser_no"), QStringList{earlier});
        // An empty list of numbers yields no jobs.
        QVERIFY(loadRepairJobPrint(db, kComp, {}, settings()).jobs.rows.empty());
    }

    void costsAndAmountsOnlyWhenTheyMayPrint_data()
    {
        QTest::addColumn<bool>("seeCost");
        QTest::addColumn<bool>("amounts");
        // All four combinations of the cost and amount flags.
        QTest::newRow("everything") << true << true;
        QTest::newRow("no cost") << false << true;
        QTest::newRow("no amounts") << true << false;
        QTest::newRow("neither") << false << false;
    }
    void costsAndAmountsOnlyWhenTheyMayPrint()
    {
        QFETCH(bool, seeCost);
        QFETCH(bool, amounts);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        const QString no = saveJob(db, QDate(2025, 3, 14), 2, 100);
        QVERIFY(!no.isEmpty());
        const RepairJobPrintData d = loadRepairJobPrint(db, kComp, {no}, settings(seeCost, amounts));
        const QSqlRecord &job = d.jobs.rows.at(0);
        QCOMPARE(job.isNull("ser_cost1"), !seeCost);
        QCOMPARE(job.isNull("ser_cost2"), !seeCost);
        QCOMPARE(d.services.rows.at(0).isNull("item_cost"), !seeCost);
        QCOMPARE(d.parts.rows.at(0).isNull("item_cost"), !seeCost);
        // The job's amount fields and the receipt amount go null together when amounts may not
        // print.
        for (const char *c : {"ser_sum", "ser_text", "ser_total", "ser_re", "ser_ar"}) QCOMPARE(job.isNull(c), !amounts);
        QCOMPARE(d.receipts.rows.at(0).isNull("ser_num"), !amounts);
        const QStringList money = column(d.lines, "item_s") + column(d.lines, "item_p");
        // item_s and item_p over nine lines give 18 values. With amounts, four are set (250, 200
        // and 100 in item_s, 100 in item_p), leaving 14 null.
        QCOMPARE(money.count(QStringLiteral("<null>")), amounts ? 18 - 4 : 18);
        QCOMPARE(column(d.lines, "item_q").contains("2"), true);  // quantities always print
        QCOMPARE(d.variables.value("smoney").toString(), amounts ? QStringLiteral("Y") : QStringLiteral("N"));
    }

    void letterheadPictureInPlaceOfTheName_data()
    {
        QTest::addColumn<QString>("file");  // written into the program folder
        QTest::addColumn<QString>("comp");
        QTest::addColumn<bool>("shown");
        // Only a file named after the company, comp.1.jpg in the program folder, is shown.
        QTest::newRow("the company's picture") << "A.1.jpg" << "A" << true;
        QTest::newRow("none") << "" << "A" << false;
        QTest::newRow("another company's") << "B.1.jpg" << "A" << false;
        // ../dir/x leads back to the x.1.jpg written inside the folder itself, yet no picture is
        // expected for a name that steps out of the folder.
        QTest::newRow("a name leaving the folder") << "x.1.jpg" << "../dir/x" << false;
    }
    void letterheadPictureInPlaceOfTheName()
    {
        QFETCH(QString, file);
        QFETCH(QString, comp);
        QFETCH(bool, shown);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("dir"));
        const QString appDir = QDir(dir.path()).filePath("dir");
        if (!file.isEmpty()) {
            QFile f(QDir(appDir).filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("jpg");
        }
        // Present in every row, so a name that led outside the folder would have a file to find.
        QFile outside(QDir(dir.path()).filePath("x.1.jpg"));  // beside the folder, not in it
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.close();

        // When shown, the result is the absolute path of the file in the folder.
        const QString expected = shown ? QFileInfo(QDir(appDir).filePath(file)).absoluteFilePath() : QString();
        QCOMPARE(repairLetterhead(appDir, comp), expected);
        // The load below reads company kComp only, so rows naming another company stop after the
        // direct check.
        if (comp != kComp) return;
        RepairPrintSettings s = settings();
        s.appDir = appDir;
        // No job numbers are needed: the company row and the variables are filled anyway.
        const RepairJobPrintData d = loadRepairJobPrint(db, kComp, {}, s);
        QCOMPARE(column(d.company, "letterhead"), QStringList{expected});
        // A shown picture replaces the title, so head_title is empty and pichead is 1.
        QCOMPARE(column(d.company, "head_title"), QStringList{shown ? QString() : QStringLiteral("頂好汽車修護廠")});
        QCOMPARE(d.variables.value("pichead").toString(), shown ? QStringLiteral("1") : QStringLiteral("0"));
    }
};

ORBEL_TEST_GUILESS_MAIN(TestRepairJobPrint)
#include "test_repair_job_print.moc"
