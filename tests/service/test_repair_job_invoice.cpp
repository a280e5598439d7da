// A repair job's invoice: issued with the job's save on paper or
// electronically (the details of the electronic one add up to the total),
// refused without using a number, and voided by the kind it was issued as,
// on both engines.

#include "service/repair_job_invoice.h"
#include "service/repair_job_lines.h"
#include "service/repair_jobs.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlField>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

namespace {

// Drives a repair job's invoice through issue, refusal, export and void against a real database.
// Each test loads the same fixture of numbering, customer, product, labour items and booked
// invoice numbers, and saves a 580 job through savedJob. It then calls the issue, export or void
// functions and reads the tables back to see what was written. The context fixes the company's
// invoice kind and the clock, so numbers and dates are known beforehand. The refusal rows check
// that a refused issue leaves both books of numbers and every stored row as they were.
const QString kComp = QStringLiteral("A");
// Every booked number is for year "114", month "03", the period of this day, and each context's
// clock falls on it, so an issue can find these numbers.
const QDate kDay(2025, 3, 14);  // period 114/03
const QString kPaper = QStringLiteral("三聯式");
const QString kElectronic = QStringLiteral("電子發票");
// Travels through both files of an electronic invoice (code page 950 has no 𠀋).
const QString kHostileLabour = QStringLiteral("O'Brien <&> \"%_\\");

// Builds a context whose company invoice kind is kind. now is fixed at 10:30 on kDay, which is
// where the invoice date 2025/03/14 checked in paperIssueAndVoid comes from.
RepairContext context(const QString &kind)
{
    RepairContext c;
    c.comp = kComp;
    c.userName = QStringLiteral("王小明");
    c.store = QStringLiteral("S1");
    c.qtyPattern = QStringLiteral("%.0f");
    c.pricePattern = QStringLiteral("%.2f");
    c.amountPattern = QStringLiteral("%.0f");
    c.taxRate = 0.05;
    c.pos3 = QStringLiteral("Y");  // invoices are printed: ser_invp "列印"
    c.companyInvType = kind;
    c.now = QDateTime(kDay, QTime(10, 30));
    return c;
}

// Both read a one-value query through db.scalar: count as an int for row counts, textOf as a
// string for single stored fields.
int count(const Db &db, const QString &sql, const QVariantList &values = {}) { return db.scalar(sql, values).toInt(); }
QString textOf(const Db &db, const QString &sql, const QVariantList &values = {}) { return db.scalar(sql, values).toString(); }

// Books numbers unused numbers of kind for store S1: the prefix, then i padded to eight digits, so
// "AB" with 3 gives AB00000001 to AB00000003. Memo 未使用 is what unused() counts.
void book(const Db &db, const QString &kind, const QString &prefix, int numbers)
{
    for (int i = 1; i <= numbers; ++i)
        db.insert(QStringLiteral("inv_set"), {{"comp", kComp},
                                              {"inv_comp", kComp},
                                              {"inv_year", "114"},
                                              {"inv_mon", "03"},
                                              {"inv_type", kind},
                                              {"inv_store", "S1"},
                                              {"inv_no", QStringLiteral("%1%2").arg(prefix).arg(i, 8, 10, QLatin1Char('0'))},
                                              {"inv_memo", QStringLiteral("未使用")}});
}

// The part sells at 100 (item_p2) and the two labour items cost 250 and 130, which gives 2 × 100 +
// 380 = 580 for savedJob. Three numbers are booked in each of the paper and electronic kinds, and
// none in any other kind.
void fixture(const Db &db)
{
    db.insert(QStringLiteral("nosetup"), {{"comp", kComp}, {"no_type", QStringLiteral("維修")}, {"no_mark", "R"},
                                          {"no_date", "YYMMDD"}, {"no_num", 3}});
    db.insert(QStringLiteral("custom"), {{"comp", kComp}, {"cus_no", "C1"}, {"cus_type", "C"}, {"cus_name", QStringLiteral("王")},
                                         {"cus_fname", QStringLiteral("王氏企業")}, {"cus_inv", "12345678"},
                                         {"cus_text", QStringLiteral("內含")}});
    db.insert(QStringLiteral("item"), {{"comp", kComp}, {"item_no", "P1"}, {"item_name", QStringLiteral("機油")},
                                       {"item_ps", QStringLiteral("瓶")}, {"item_p0", 125.0}, {"item_p2", 100.0}, {"item_cost", 60.0}});
    db.insert(QStringLiteral("service_list"), {{"comp", kComp}, {"sn", 1}, {"item_cat", QStringLiteral("保養")},
                                               {"item_name", QStringLiteral("換機油")}, {"item_p", 250.0}, {"item_cost", 90.0}});
    db.insert(QStringLiteral("service_list"), {{"comp", kComp}, {"sn", 2}, {"item_cat", QStringLiteral("維修")},
                                               {"item_name", kHostileLabour}, {"item_p", 130.0}, {"item_cost", 10.0}});
    book(db, kPaper, "AB", 3);
    book(db, kElectronic, "EE", 3);
}

// The vehicle record given to fillVehicle. Each field is appended before setValue, because setting
// a value by name only reaches fields the record already has.
QSqlRecord car()
{
    QSqlRecord r;
    for (const char *c : {"car_no", "cus_no", "cus_name"}) r.append(QSqlField(QLatin1String(c), QMetaType(QMetaType::QString)));
    r.setValue("car_no", "ABC-123");
    r.setValue("cus_no", "C1");
    r.setValue("cus_name", QStringLiteral("王"));
    return r;
}

// A saved job of 內含: part P1 × 2 at 100 and labour 250 + 130: total 580.
QString savedJob(const Db &db, const RepairContext &ctx, RepairJob &job)
{
    // QCOMPARE exits the function it fails in with a plain return, so the checks sit in a lambda
    // that is called at once. A failed check ends only the lambda, and the test still records the
    // failure.
    [&] {
        QCOMPARE(startNewJob(db, ctx, job, kDay), std::nullopt);
        QCOMPARE(fillVehicle(db, ctx, job, car()), std::nullopt);
        const int row = appendPartLine(ctx, job);
        QCOMPARE(enterPartProduct(db, ctx, job, row, "P1"), std::nullopt);
        job.parts.setValue(row, "item_q", 2.0);
        applyPartQuantity(ctx, job, row);
        appendServiceLine(db, ctx, job, QStringLiteral("保養"), QStringLiteral("換機油"));
        appendServiceLine(db, ctx, job, QStringLiteral("維修"), kHostileLabour);
        // This save numbers and stores the job. paperIssueAndVoid counts it as the first of its
        // two 存檔 log rows.
        const RepairSaveOutcome out = saveRepairJob(db, ctx, job);
        QCOMPARE(out.refusal, std::nullopt);
    }();
    return job.value("ser_no");
}

// Counts the numbers of kind still marked 未使用. A refused or repeated issue must leave this count
// as it was.
int unused(const Db &db, const QString &kind)
{
    return count(db, "select count(*) from inv_set where inv_memo = ? and inv_type = ?", {QStringLiteral("未使用"), kind});
}

// Writes a shell script that only exits 0 and makes it executable by its owner, for use as the
// issue's uploader path. Returns an empty path if the file cannot be opened.
QString writeUploader(const QString &dir)
{
    const QString path = QDir(dir).filePath("uploader.sh");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

}  // namespace

class TestRepairJobInvoice : public QObject {
    Q_OBJECT
private slots:
    // Rows added here are global data: QTest runs every slot below once for each of them.
    void initTestCase_data() { test::addEngines(); }

    void paperIssueAndVoid()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        const RepairContext ctx = context(kPaper);
        RepairJob job;
        const QString no = savedJob(db, ctx, job);
        QString printedNumber;
        RepairInvoiceIssue issue;
        // The random code ends up as inv_rand on the job's stock_m row, checked below.
        issue.random = "0042";
        // The printer reads the issue's own transaction: the number is there.
        issue.print = [&](const Db &d) -> MaybeRefusal {
            printedNumber = textOf(d, "select stock_ivno from stock_m where stock_type = '維修' and stock_no = ?", {no});
            return std::nullopt;
        };
        // context(kPaper) makes the company's kind paper, so the issue takes the first paper
        // number, AB00000001.
        const RepairSaveOutcome out = issueRepairInvoice(db, ctx, job, issue);
        QCOMPARE(out.refusal, std::nullopt);
        QCOMPARE(printedNumber, QStringLiteral("AB00000001"));
        QCOMPARE(job.value("ser_ivno"), QStringLiteral("AB00000001"));
        QCOMPARE(job.value("ser_invtype1"), kPaper);
        QCOMPARE(job.value("ser_invdate"), QStringLiteral("2025/03/14"));
        QCOMPARE(textOf(db, "select ser_ivno from service_m where ser_no = ?", {no}), QStringLiteral("AB00000001"));
        // The used number's memo now holds the job number in place of 未使用, and its stock_type ties
        // it to 維修.
        QCOMPARE(textOf(db, "select inv_memo from inv_set where inv_no = 'AB00000001'"), no);
        QCOMPARE(textOf(db, "select stock_type from inv_set where inv_no = 'AB00000001'"), QStringLiteral("維修"));
        QCOMPARE(textOf(db, "select inv_rand from stock_m where stock_type = '維修' and stock_no = ?", {no}), QStringLiteral("0042"));
        QCOMPARE(textOf(db, "select stock_invtype1 from stock_m where stock_type = '維修' and stock_no = ?", {no}), kPaper);
        // The register row, like a sale's.
        QCOMPARE(count(db, "select count(*) from inv_m where inv_stocktype = '維修' and stock_no = ? and inv_no = 'AB00000001'", {no}), 1);
        // The register row carries the job's total: 2 × 100 for the part plus 250 and 130 of
        // labour, 580.
        QCOMPARE(db.scalar("select inv_total from inv_m where stock_no = ?", {no}).toDouble(), 580.0);
        // The issue is logged once, as the save it is.
        QCOMPARE(count(db, "select count(*) from syslog where log_type = '存檔' and rec_type = '維修'"), 2);
        // A later save that changes the figures changes the register row too.
        job.parts.setValue(0, "item_q", 3.0);
        // Raising the quantity from 2 to 3 and saving again must move inv_total along with
        // stock_total, not add a second register row.
        applyPartQuantity(ctx, job, 0);
        QCOMPARE(saveRepairJob(db, ctx, job).refusal, std::nullopt);
        const double total = db.scalar("select stock_total from stock_m where stock_type = '維修' and stock_no = ?", {no}).toDouble();
        QVERIFY(total > 580.0);
        QCOMPARE(count(db, "select count(*) from inv_m where stock_no = ?", {no}), 1);
        QCOMPARE(db.scalar("select inv_total from inv_m where stock_no = ?", {no}).toDouble(), total);

        // Once issued, never again.
        const RepairSaveOutcome again = issueRepairInvoice(db, ctx, job, issue);
        QVERIFY(again.refusal);
        QCOMPARE(again.refusal->text, QStringLiteral("已經輸入不可再開!"));
        // Only AB00000001 was taken; the refused second issue leaves the other two unused.
        QCOMPARE(unused(db, kPaper), 2);

        // A paper invoice is voided in the database alone, without the uploader.
        QCOMPARE(repairVoidNeedsUploader(db, ctx, job), false);
        const RepairSaveOutcome voided = voidRepairInvoiceHere(db, ctx, job);
        QCOMPARE(voided.refusal, std::nullopt);
        QCOMPARE(job.value("ser_ivno"), QString());
        QCOMPARE(textOf(db, "select ser_ivno from service_m where ser_no = ?", {no}), QString());
        QCOMPARE(textOf(db, "select stock_ivno from stock_m where stock_type = '維修' and stock_no = ?", {no}), QString());
        // Voiding marks the number 作廢 instead of returning it to 未使用, and it deletes the register
        // row.
        QCOMPARE(textOf(db, "select inv_memo from inv_set where inv_no = 'AB00000001'"), QStringLiteral("作廢"));
        QCOMPARE(count(db, "select count(*) from inv_m where stock_no = ?", {no}), 0);
        // With the number cleared, a second void is refused.
        QCOMPARE(repairVoidRefusal(job)->text, QStringLiteral("無開立不可以作廢"));
    }

    void refusedIssuesUseNoNumber_data()
    {
        QTest::addColumn<QString>("taxMode");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("emptyPlate");
        QTest::addColumn<bool>("printFails");
        QTest::addColumn<bool>("changedElsewhere");
        QTest::addColumn<QString>("refusal");
        // Every row expects a refusal. kind is also the company's invoice kind, and 二聯式 has no
        // numbers booked in the fixture.
        QTest::newRow("tax free") << "免稅" << kPaper << false << false << false << "免稅不可開發票!";
        QTest::newRow("empty plate") << "內含" << kPaper << true << false << false << "維修產品不可以為空!";
        QTest::newRow("printing failed") << "內含" << kPaper << false << true << false << "印表機錯誤";
        // The number is taken, then writing the job fails.
        QTest::newRow("job changed elsewhere") << "內含" << kPaper << false << false << true << conflictRefusal().text;
        // An electronic invoice on a 外加 job is refused with the text shown.
        QTest::newRow("electronic needs tax included") << "外加" << kElectronic << false << false << false << "需為內含";
        QTest::newRow("no book of that kind") << "內含" << QStringLiteral("二聯式") << false << false << false
                                               << "此月份無可用發票，請先設定發票!";
    }
    void refusedIssuesUseNoNumber()
    {
        QFETCH(QString, taxMode);
        QFETCH(QString, kind);
        QFETCH(bool, emptyPlate);
        QFETCH(bool, printFails);
        QFETCH(bool, changedElsewhere);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        QTemporaryDir dir;
        const RepairContext ctx = context(kind);
        RepairJob job;
        const QString no = savedJob(db, ctx, job);
        // For modes other than 內含 the job is saved again so the stored row carries the mode. That
        // extra save is why the expected log count below is 2 for those rows and 1 for the others.
        job.set("ser_invtype", taxMode);
        if (taxMode != QStringLiteral("內含")) QCOMPARE(saveRepairJob(db, ctx, job).refusal, std::nullopt);
        if (emptyPlate) job.set("car_no", QString());
        if (changedElsewhere) db.exec("update service_m set ser_invdate = '2025/01/02' where ser_no = ?", {no});
        // Read before the attempt, so the stored stock_total can be compared with it afterwards.
        const double total = job.number("ser_total");
        RepairInvoiceIssue issue;
        issue.random = "0001";
        issue.appDir = dir.path();
        // The folder and uploader are set in every row, as electronicIssue sets them for an
        // electronic issue that succeeds.
        issue.uploader = writeUploader(dir.path());
        // The printer callback runs inside the issue's transaction (see paperIssueAndVoid), and
        // its refusal must still leave every number unused.
        if (printFails) issue.print = [](const Db &) -> MaybeRefusal { return Refusal{"資料錯誤", "印表機錯誤"}; };
        const RepairSaveOutcome out = issueRepairInvoice(db, ctx, job, issue);
        QVERIFY(out.refusal);
        QTEST(out.refusal->text, "refusal");
        // The job shows no number it does not hold.
        QCOMPARE(job.value("ser_ivno"), QString());
        // Both books are checked whatever the row's kind, so no refusal may use up a number of
        // either kind.
        QCOMPARE(unused(db, kPaper), 3);
        QCOMPARE(unused(db, kElectronic), 3);
        QCOMPARE(count(db, "select count(*) from inv_m"), 0);
        QCOMPARE(textOf(db, "select stock_ivno from stock_m where stock_type = '維修' and stock_no = ?", {no}), QString());
        QCOMPARE(textOf(db, "select ser_ivno from service_m where ser_no = ?", {no}), QString());
        QCOMPARE(count(db, "select count(*) from syslog where log_type = '存檔' and rec_type = '維修'"),
                 taxMode == QStringLiteral("內含") ? 1 : 2);
        QCOMPARE(textOf(db, "select car_no from service_m where ser_no = ?", {no}), QStringLiteral("ABC-123"));
        QCOMPARE(db.scalar("select stock_total from stock_m where stock_type = '維修' and stock_no = ?", {no}).toDouble(), total);
    }

    void handWrittenDoesNothing()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        const RepairContext ctx = context(kPaper);
        RepairJob job;
        const QString no = savedJob(db, ctx, job);
        job.set("ser_invp", QStringLiteral("手開"));
        QCOMPARE(repairInvoiceRefusal(ctx, job, QString()), std::nullopt);
        // A default issue, with no printer or random code, is enough here: nothing is issued and
        // out.number stays empty.
        const RepairSaveOutcome out = issueRepairInvoice(db, ctx, job, {});
        QCOMPARE(out.refusal, std::nullopt);
        QVERIFY(out.number.isEmpty());
        QCOMPARE(unused(db, kPaper), 3);
        // Nothing written: the change of form is still the clerk's to save.
        QCOMPARE(textOf(db, "select ser_invp from service_m where ser_no = ?", {no}), QStringLiteral("列印"));
    }

    void electronicIssue()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        QTemporaryDir dir;
        const RepairContext ctx = context(kElectronic);
        RepairJob job;
        const QString no = savedJob(db, ctx, job);
        QCOMPARE(job.number("ser_total"), 580.0);
        // Before the issue the buyer's choice is still needed. Afterwards the choice stored on
        // stock_m is enough and the check turns false.
        QVERIFY(repairInvoiceNeedsBuyer(db, ctx, job));
        RepairInvoiceIssue issue;
        issue.random = "1234";
        issue.appDir = dir.path();
        issue.uploader = writeUploader(dir.path());
        // The second and third values come back as inv_code and inv_code1 on the job's stock_m
        // row, checked below.
        issue.choice = BuyerChoice{"0", "/ABC+123", carrier::Mobile, {}};
        const RepairSaveOutcome out = issueRepairInvoice(db, ctx, job, issue);
        QCOMPARE(out.refusal, std::nullopt);
        QCOMPARE(job.value("ser_ivno"), QStringLiteral("EE00000001"));
        QCOMPARE(job.value("ser_invtype1"), kElectronic);
        // The buyer's choice is kept on the trade-document row.
        QCOMPARE(textOf(db, "select inv_code from stock_m where stock_type = '維修' and stock_no = ?", {no}), QStringLiteral("/ABC+123"));
        QCOMPARE(textOf(db, "select inv_code1 from stock_m where stock_type = '維修' and stock_no = ?", {no}), carrier::Mobile);
        QVERIFY(!repairInvoiceNeedsBuyer(db, ctx, job));
        QCOMPARE(count(db, "select count(*) from inv_m where stock_no = ? and inv_no = 'EE00000001'", {no}), 1);

        // The electronic issue writes einvxml.txt into einvoiceFolder of the issue's appDir.
        QFile xml(QDir(einvoiceFolder(dir.path())).filePath("einvxml.txt"));
        QVERIFY(xml.open(QIODevice::ReadOnly));
        const QString x = QString::fromUtf8(xml.readAll());
        QVERIFY(x.contains("<InvoiceNumber>EE00000001</InvoiceNumber>"));
        QVERIFY(x.contains("<TotalAmount>580</TotalAmount>"));
        // Parts and labour both: the details add up to the total.
        double sum = 0;
        int lines = 0;
        // Non-greedy and without the dot-matches-newline option, so each match covers one
        // ProductItem written on a single line and captures its Amount.
        auto it = QRegularExpression("<ProductItem>.*?<Amount>([^<]*)</Amount></ProductItem>").globalMatch(x);
        while (it.hasNext()) {
            sum += it.next().captured(1).toDouble();
            ++lines;
        }
        // Three items, 200 for the part and 250 and 130 for labour, add up to the 580 total.
        QCOMPARE(lines, 3);
        QCOMPARE(sum, 580.0);
        // The labour name arrives XML-escaped: the apostrophe, angle brackets, ampersand and
        // double quote become entities, while %, _ and the backslash pass unchanged.
        QVERIFY(x.contains("<Description>O&apos;Brien &lt;&amp;&gt; &quot;%_\\</Description>"));
        QVERIFY(x.contains("<Description>換機油</Description>"));
    }

    void voidFollowsTheInvoicesOwnKind()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        fixture(db);
        QTemporaryDir dir;
        const QString uploader = writeUploader(dir.path());

        // Paper, then the company turned electronic: voided here, in the paper book.
        RepairJob paper;
        // First job, issued while the company is on paper, takes AB00000001.
        const QString paperNo = savedJob(db, context(kPaper), paper);
        RepairInvoiceIssue issue;
        issue.random = "0007";
        QCOMPARE(issueRepairInvoice(db, context(kPaper), paper, issue).refusal, std::nullopt);
        const RepairContext nowElectronic = context(kElectronic);
        // The kind comes from the invoice as it was issued, not from the context, which now says
        // electronic.
        QCOMPARE(repairInvoiceKind(db, nowElectronic, paper), kPaper);
        QCOMPARE(repairVoidNeedsUploader(db, nowElectronic, paper), false);
        QCOMPARE(voidRepairInvoiceHere(db, nowElectronic, paper).refusal, std::nullopt);
        QCOMPARE(textOf(db, "select inv_memo from inv_set where inv_no = 'AB00000001' and inv_type = ?", {kPaper}),
                 QStringLiteral("作廢"));

        // Electronic and sent, then the company turned to paper: through the uploader.
        RepairJob sent;
        const QString sentNo = savedJob(db, nowElectronic, sent);
        // The second job gets its own number from the same numbering setup.
        QVERIFY(sentNo != paperNo);
        issue.appDir = dir.path();
        issue.uploader = uploader;
        // Choice "2" is given with no code or carrier values.
        issue.choice = BuyerChoice{"2", {}, {}, {}};
        QCOMPARE(issueRepairInvoice(db, nowElectronic, sent, issue).refusal, std::nullopt);
        // A non-empty stock_4 marks this invoice as sent, and while it is set the void must go
        // through the uploader.
        db.exec("update stock_m set stock_4 = '2025/03/14-10:31' where stock_type = '維修' and stock_no = ?", {sentNo});
        const RepairContext nowPaper = context(kPaper);
        QCOMPARE(repairInvoiceKind(db, nowPaper, sent), kElectronic);
        QVERIFY(repairVoidNeedsUploader(db, nowPaper, sent));
        // The export rewrites einvxml.txt with the electronic number and a CancelTime. It is
        // refused with 電子發票設定錯誤 when the uploader path is empty.
        QCOMPARE(exportRepairInvoiceVoid(db, nowPaper, sent, dir.path(), uploader), std::nullopt);
        QFile xml(QDir(einvoiceFolder(dir.path())).filePath("einvxml.txt"));
        QVERIFY(xml.open(QIODevice::ReadOnly));
        const QString x = QString::fromUtf8(xml.readAll());
        QVERIFY(x.contains("<InvoiceNumber>EE00000001</InvoiceNumber>"));
        QVERIFY(x.contains("<CancelTime>"));
        QCOMPARE(exportRepairInvoiceVoid(db, nowPaper, sent, dir.path(), QString())->text, QStringLiteral("電子發票設定錯誤"));
        // The uploader confirmed: the void is finished here, in the electronic book.
        db.exec("update stock_m set stock_4 = '' where stock_type = '維修' and stock_no = ?", {sentNo});
        // With stock_4 emptied again, the void completes here in the electronic book, not in the
        // paper book the company now uses.
        QCOMPARE(voidRepairInvoiceHere(db, nowPaper, sent).refusal, std::nullopt);
        QCOMPARE(textOf(db, "select inv_memo from inv_set where inv_no = 'EE00000001' and inv_type = ?", {kElectronic}),
                 QStringLiteral("作廢"));
        QCOMPARE(textOf(db, "select ser_ivno from service_m where ser_no = ?", {sentNo}), QString());
        // Neither invoice left a register row, and only AB00000001 was taken from the paper book.
        QCOMPARE(count(db, "select count(*) from inv_m"), 0);
        QCOMPARE(unused(db, kPaper), 2);
    }
};

ORBEL_TEST_GUILESS_MAIN(TestRepairJobInvoice)
#include "test_repair_job_invoice.moc"
