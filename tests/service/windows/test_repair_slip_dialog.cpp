// 單據列印 over saved repair jobs: it opens listing the job handed to it,
// lists a range of dates oldest first, fills its number boxes from the job
// lookup, prints every listed job as a slip of its own with its own lines,
// keeps its footer, heading and amount flag per company, writes PDF and
// pictures under a safe name in the temporary folder, and prints only with
// the print right.

#include "service/repair_job_lines.h"
#include "service/repair_job_print.h"
#include "service/repair_job_save.h"
#include "service/repair_slip_settings.h"
#include "service/windows/repair_slip_dialog.h"
#include "documents/windows/document_pickers.h"
#include "platform/report/report_output.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/record_lookup.h"
#include "frame/windows/report_preview.h"
#include "support/document_form_driver.h"
#include "support/pdf_text.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QCheckBox>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSqlField>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

namespace {

const QString ACME = QStringLiteral("ACME");
// Mixes quote marks, the SQL LIKE wildcards % and _, a backslash and a character outside the Basic
// Multilingual Plane, so that any of them could break quoting, matching or text handling on the
// way to storage and print.
const QString kHostile = QStringLiteral("O'Neil \"50%_\" a\\b 𠀋");

Db db() { return Db(conn::Main); }

// Seeds company ACME with the numbering setup for the 維修 type, customer C001 whose cus_text is 外加,
// two parts with identical prices, and two 保養 services at 2,500 each. Because both parts and both
// services cost the same, every job saveJob makes totals the same 4,725, whichever part and
// service it uses.
void fixture()
{
    const Db d = db();
    d.insert(QStringLiteral("nosetup"), {{"comp", ACME}, {"no_type", QStringLiteral("維修")}, {"no_mark", "R"},
                                         {"no_date", "YYMMDD"}, {"no_num", 3}});
    d.insert(QStringLiteral("custom"), {{"comp", ACME}, {"cus_no", "C001"}, {"cus_type", "C"},
                                        {"cus_name", QStringLiteral("大同")}, {"cus_fname", QStringLiteral("大同機車行")},
                                        {"cus_text", QStringLiteral("外加")}});
    for (const auto &[no, name] : {std::pair{"P1", "機油濾芯"}, std::pair{"P2", "煞車油"}})
        d.insert(QStringLiteral("item"), {{"comp", ACME}, {"item_no", no}, {"item_name", QString::fromUtf8(name)},
                                          {"item_ps", QStringLiteral("個")}, {"item_p0", 1250.0}, {"item_p2", 1000.0},
                                          {"item_cost", 600.0}});
    int sn = 0;
    for (const char *name : {"更換煞車來令片", "更換雨刷"})
        d.insert(QStringLiteral("service_list"), {{"comp", ACME}, {"sn", ++sn}, {"item_cat", QStringLiteral("保養")},
                                                  {"item_name", QString::fromUtf8(name)}, {"item_p", 2500.0},
                                                  {"item_cost", 900.0}});
    // Sets the title on the existing company row, matched by comp_name.
    d.exec(QStringLiteral("update company set comp_title = ? where comp_name = ?"), {QStringLiteral("頂好汽車修護廠"), ACME});
}

// Keeps only the session of the document window context, rooted at the test's app folder so that
// templates and pictures are looked up there.
Session session(const QString &appDir)
{
    return test::documentWindowContext(db(), QStringLiteral("cservice"), QStringLiteral("CD03"), QStringLiteral("維修"),
                                       appDir)
        .session;
}

// A saved job of C001 dated day with part × 2 and the labour service, 外加
// 5 %: 2,000 + 2,500 + 225 tax = 4,725. Its number.
QString saveJob(const Session &s, const QDate &day, const QString &part, const QString &service)
{
    RepairContext ctx = repairContext(s);
    // Fixes the clock at 09:00 on the given day, so the saved job carries that date; the
    // date-range test relies on this.
    ctx.now = QDateTime(day, QTime(9, 0));
    RepairJob job;
    QSqlRecord car;
    // The vehicle record holds four string columns, built by hand instead of read from a table.
    for (const char *c : {"car_no", "cus_no", "cus_name", "car_brand"}) car.append(QSqlField(c, QMetaType(QMetaType::QString)));
    car.setValue("car_no", "ABC-123");
    car.setValue("cus_no", "C001");
    car.setValue("cus_name", QStringLiteral("大同機車行"));
    car.setValue("car_brand", "TOYOTA");
    // A non-zero result from either step means the job could not be started. Like every other
    // failure here it gives an empty number, which callers check with QVERIFY.
    if (startNewJob(db(), ctx, job, day) || fillVehicle(db(), ctx, job, car)) return {};
    job.set("ser_invtype", QStringLiteral("外加"));
    const int row = appendPartLine(ctx, job);
    if (enterPartProduct(db(), ctx, job, row, part)) return {};
    // Quantity 2 is what doubles the part price to 2,000 in the 4,725 total.
    job.parts.setValue(row, "item_q", 2.0);
    applyPartQuantity(ctx, job, row);
    appendServiceLine(db(), ctx, job, QStringLiteral("保養"), service);
    recomputeRepairTotals(ctx, job);
    const RepairSaveOutcome out = saveRepairJob(db(), ctx, job);
    // A save that ends in a refusal or a question counts as failed, so only a number from a
    // finished save is returned.
    return out.refusal || out.question ? QString() : out.number;
}

// Only Text items are collected; every other item kind on the page is skipped. The result can
// therefore be searched for numbers, names and amounts.
QStringList pageTexts(const report::Page &p)
{
    QStringList out;
    for (const report::PageItem &i : p.items)
        if (i.kind == report::PageItem::Kind::Text) out << i.text;
    return out;
}

// A one-column record with only ser_no, as the job picker would return it; the lookup test feeds
// it to the dialog.
QSqlRecord jobRecord(const QString &no)
{
    QSqlRecord r;
    r.append(QSqlField(QStringLiteral("ser_no"), QMetaType(QMetaType::QString)));
    r.setValue(0, no);
    return r;
}

// A template that prints, one line a job, its number and the values the
// dialog answers: "<ser_no>|<title>|<smoney>|<rep_foot>|<pichead>".
bool writeValuesTemplate(const QString &appDir)
{
    // Overwrites the repair template in the app folder. After this call, previews and prints use
    // these value lines instead of the normal slip layout.
    QFile f(reportTemplatePath(appDir, repairprint::Template));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report pageSize="A4" orientation="portrait" margin="10" fontSize="8">
  <band type="masterData" dataset="service1" height="6">
    <text x="0" y="0" width="190" height="6">[service1.ser_no]|[title]|[smoney]|[rep_foot]|[pichead]</text>
  </band>
</report>
)");
    return true;
}

}  // namespace

class TestRepairSlipDialog : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // Recreated in init, so each test starts with a fresh app folder that holds only the repair
    // template.
    std::unique_ptr<QTemporaryDir> app;

    // The document 預覽 shows.
    std::optional<report::ReportDocument> previewOf(RepairSlipDialog &d)
    {
        std::optional<report::ReportDocument> shown;
        // The handler copies the previewed document while the preview is still alive. The lambda
        // holds a reference to the local shown, so forget must run before the function returns, or
        // a later preview would write through a dangling reference.
        f.dialogs.answer<PreviewQuestion>([&shown](QWidget *, const PreviewQuestion &q) { shown = q.preview->document(); });
        d.previewButton()->click();
        f.dialogs.forget<PreviewQuestion>();
        return shown;
    }

    // The lines of the values template, one a job.
    QStringList valueLines(RepairSlipDialog &d)
    {
        const auto doc = previewOf(d);
        // An empty list means either no preview was shown or the preview had no pages.
        if (!doc || doc->pages.empty()) return {};
        return pageTexts(doc->pages.front());
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        ORBEL_OPEN_WINDOW_FIXTURE(f);
        fixture();
        // Must run after fixture so the app folder exists before any session is built from its
        // path.
        app = test::appFolderWith({repairprint::Template});
        QVERIFY(app);
    }
    void cleanup()
    {
        f.close();
        app.reset();
    }

    void opensOnTheHandedJob()
    {
        const Session s = session(app->path());
        const QString first = saveJob(s, QDate(2025, 3, 14), "P1", QStringLiteral("更換煞車來令片"));
        const QString second = saveJob(s, QDate(2025, 3, 15), "P2", QStringLiteral("更換雨刷"));
        QVERIFY(!first.isEmpty() && !second.isEmpty());

        // Opens with the later of the two jobs, so the assertions below show that only the handed
        // job is listed, not every saved one.
        RepairSlipDialog d(s, true, false, second);
        QCOMPARE(d.windowTitle(), QStringLiteral("單據列印"));
        QCOMPARE(d.headingLabel()->text(), QStringLiteral("維修單列印"));
        QVERIFY(d.isModal());
        QCOMPARE(d.fromNumberEdit()->text(), second);
        QCOMPARE(d.toNumberEdit()->text(), second);
        QCOMPARE(d.fromDateEdit()->text(), QString());
        QCOMPARE(d.toDateEdit()->text(), QString());
        QCOMPARE(d.listedJobs(), QStringList{second});
        QCOMPARE(d.currentJob(), second);
        // Column 9 of the grid is the invoice number column.
        QCOMPARE(d.rows()->headerData(9, Qt::Horizontal).toString(), QStringLiteral("發票號碼"));
        for (QPushButton *b : {d.previewButton(), d.printButton(), d.pdfButton(), d.imageButton(), d.deleteButton()})
            QVERIFY2(b->isEnabled(), qPrintable(b->text()));
        // No settings row yet: no footer, amounts printed, the default heading.
        QCOMPARE(d.footerEdit()->text(), QString());
        // Amounts are printed by default, and the heading falls back to 維修單 when no settings row
        // is stored.
        QVERIFY(d.amountsBox()->isChecked());
        QCOMPARE(d.headingEdit()->text(), QStringLiteral("維修單"));
        QVERIFY(d.advancedPanel()->isHidden());
        QVERIFY(f.messages.isEmpty());
    }

    void aDateRangeListsOldestFirstAndDeleteOnlyShortensTheList()
    {
        const Session s = session(app->path());
        // Jobs are saved out of date order, so the expected list proves sorting by date rather
        // than by saving order.
        const QString mid = saveJob(s, QDate(2025, 3, 15), "P1", QStringLiteral("更換雨刷"));
        const QString early = saveJob(s, QDate(2025, 3, 14), "P1", QStringLiteral("更換雨刷"));
        const QString early2 = saveJob(s, QDate(2025, 3, 14), "P2", QStringLiteral("更換雨刷"));
        const QString late = saveJob(s, QDate(2025, 3, 16), "P1", QStringLiteral("更換雨刷"));
        QVERIFY(!mid.isEmpty() && !early.isEmpty() && !early2.isEmpty() && !late.isEmpty());

        RepairSlipDialog d(s, true, false, late);
        d.show();
        d.fromNumberEdit()->clear();
        d.toNumberEdit()->clear();
        // The two dates are typed in different shapes, with and without leading zeros, and both
        // must be accepted.
        d.fromDateEdit()->setText(QStringLiteral("2025/3/14"));
        d.toDateEdit()->setText(QStringLiteral("2025/03/15"));
        d.searchButton()->click();
        // The job of the 16th falls outside the range. The two jobs of the 14th keep the order in
        // which they were saved.
        QCOMPARE(d.listedJobs(), (QStringList{early, early2, mid}));

        // 刪除 takes the current job out of the list, and only out of the list.
        d.grid()->setCurrentIndex(d.rows()->index(1, 0));
        d.deleteButton()->click();
        QCOMPARE(d.listedJobs(), (QStringList{early, mid}));
        // All four jobs are still in service_m: deleting only shortens the dialog's list and never
        // touches the table.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from service_m where comp = ?"), {ACME}).toInt(), 4);
        QVERIFY(f.messages.isEmpty());
    }

    void lookupsFillTheNumberBoxes()
    {
        const Session s = session(app->path());
        // R0 need not exist: this test only fills the number boxes and never lists or prints.
        RepairSlipDialog d(s, true, false, QStringLiteral("R0"));
        d.show();
        // The from-box's choice goes into both boxes.
        f.dialogs.queue<PickRepairJob>(jobRecord(QStringLiteral("R100")));
        d.fromBrowseButton()->click();
        QCOMPARE(d.fromNumberEdit()->text(), QStringLiteral("R100"));
        QCOMPARE(d.toNumberEdit()->text(), QStringLiteral("R100"));
        // The to-box's only into the to-box.
        f.dialogs.queue<PickRepairJob>(jobRecord(QStringLiteral("R200")));
        d.toBrowseButton()->click();
        QCOMPARE(d.fromNumberEdit()->text(), QStringLiteral("R100"));
        QCOMPARE(d.toNumberEdit()->text(), QStringLiteral("R200"));
        // Left without a choice: nothing changes.
        f.dialogs.queue<PickRepairJob>(std::nullopt);
        // Two empty answers are queued, one for each of the next two clicks. Four questions in
        // total were asked, and two of them chose nothing.
        f.dialogs.queue<PickRepairJob>(std::nullopt);
        d.fromBrowseButton()->click();
        d.toBrowseButton()->click();
        QCOMPARE(d.fromNumberEdit()->text(), QStringLiteral("R100"));
        QCOMPARE(d.toNumberEdit()->text(), QStringLiteral("R200"));
        QCOMPARE(f.dialogs.asked<PickRepairJob>().size(), 4);
    }

    void everyListedJobPrintsItsOwnSlip()
    {
        const Session s = session(app->path());
        const QString first = saveJob(s, QDate(2025, 3, 14), "P1", QStringLiteral("更換煞車來令片"));
        const QString second = saveJob(s, QDate(2025, 3, 15), "P2", QStringLiteral("更換雨刷"));
        QVERIFY(!first.isEmpty() && !second.isEmpty());

        RepairSlipDialog d(s, true, false, first);
        d.show();
        // Widening the to-box from first to second and searching lists both jobs.
        d.toNumberEdit()->setText(second);
        d.searchButton()->click();
        QCOMPARE(d.listedJobs(), (QStringList{first, second}));

        const auto doc = previewOf(d);
        QVERIFY(doc);
        QCOMPARE(doc->pages.size(), size_t(2));
        const QStringList mine[] = {{first, QStringLiteral("機油濾芯"), QStringLiteral("更換煞車來令片")},
                                    {second, QStringLiteral("煞車油"), QStringLiteral("更換雨刷")}};
        for (int page = 0; page < 2; ++page) {
            const QStringList texts = pageTexts(doc->pages[size_t(page)]);
            // The heading and the 4,725 total belong on both pages, since both jobs total the
            // same.
            for (const QString &e : mine[page] + QStringList{QStringLiteral("維修單"), QStringLiteral("4,725")})
                QVERIFY2(texts.contains(e), qPrintable(e + QStringLiteral(" missing from page: ") + texts.join(u'|')));
            // Only the job number, part and service of the other job are checked as absent; the
            // shared heading and total appear on both pages.
            for (const QString &e : mine[1 - page])
                QVERIFY2(!texts.contains(e), qPrintable(e + QStringLiteral(" on the wrong page")));
        }

        // 列印 goes where the print is routed, here a PDF file.
        const QString pdf = QDir(app->path()).filePath(QStringLiteral("slips.pdf"));
        f.dialogs.answer<PrintRoute>([pdf](QWidget *, const PrintRoute &q) {
            // Only the repair template is routed to the PDF file; a question for any other report
            // gets no destination.
            return q.report == repairprint::Template ? std::optional(PrintDestination{ReportTarget::Pdf, pdf})
                                                     : std::nullopt;
        });
        d.printButton()->click();
        QVERIFY2(f.messages.isEmpty(), qPrintable(test::lastMessageText(f.messages)));
        QVERIFY(QFileInfo(pdf).size() > 0);
        // Text extraction may not be available on the machine; without it, the test stops after
        // checking that the PDF was written.
        if (!test::hasPdfText()) return;
        const QString text = test::pdfText(pdf);
        for (const QString &e : {first, second, QStringLiteral("機油濾芯"), QStringLiteral("更換雨刷")})
            QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" missing from:\n") + text));
    }

    void theSettingsPrintAndAreKept()
    {
        const Session s = session(app->path());
        const QString no = saveJob(s, QDate(2025, 3, 14), "P1", QStringLiteral("更換雨刷"));
        QVERIFY(!no.isEmpty());
        {
            RepairSlipDialog d(s, true, false, no);
            d.show();
            // Unticked amounts leave the totals off the shipped slip.
            d.amountsBox()->setChecked(false);
            auto doc = previewOf(d);
            QVERIFY(doc && !doc->pages.empty());
            QVERIFY(!pageTexts(doc->pages.front()).contains(QStringLiteral("4,725")));

            d.footerEdit()->setText(kHostile);
            d.saveFooterButton()->click();
            d.advancedButton()->click();
            QVERIFY(d.advancedPanel()->isVisible());
            // Once opened, the advanced panel is at least 88 pixels high and its right edge lines
            // up with the dialog's own right edge.
            QVERIFY(d.advancedPanel()->height() >= 88);
            QCOMPARE(d.advancedPanel()->geometry().right(), d.rect().right());
            // An empty heading is saved as it is: kept.title is empty. On reopening, the dialog
            // still shows the default 維修單.
            d.headingEdit()->clear();
            d.saveSettingsButton()->click();
            d.closePanelButton()->click();
            QVERIFY(d.advancedPanel()->isHidden());
        }
        // Settings are read by company and by repairslip::Word; the footer comes back exactly as
        // typed.
        const RepairSlipSettings kept = loadRepairSlipSettings(db(), ACME, repairslip::Word);
        QCOMPARE(kept.footer, kHostile);
        QVERIFY(!kept.printAmounts);
        QCOMPARE(kept.title, QString());

        // Opened again, with a template that shows the values it is given.
        QVERIFY(writeValuesTemplate(app->path()));
        RepairSlipDialog d(s, true, false, no);
        d.show();
        QCOMPARE(d.footerEdit()->text(), kHostile);
        QVERIFY(!d.amountsBox()->isChecked());
        QCOMPARE(d.headingEdit()->text(), QStringLiteral("維修單"));
        // Expected line: number|heading|amount flag|footer|pichead. Unticked amounts give N. With
        // no letterhead picture in the folder, pichead is 0 after a preview.
        QCOMPARE(valueLines(d), QStringList{no + QStringLiteral("|維修單|N|") + kHostile + QStringLiteral("|0")});
        // An emptied heading box prints the default too; ticked amounts are "Y".
        d.headingEdit()->clear();
        d.amountsBox()->setChecked(true);
        QCOMPARE(valueLines(d), QStringList{no + QStringLiteral("|維修單|Y|") + kHostile + QStringLiteral("|0")});
        // A heading typed in the box replaces the default on the slip.
        d.headingEdit()->setText(QStringLiteral("保養單"));
        QCOMPARE(valueLines(d), QStringList{no + QStringLiteral("|保養單|Y|") + kHostile + QStringLiteral("|0")});
        QVERIFY(f.messages.isEmpty());
    }

    void theLetterheadMarkIsSetByThePreview()
    {
        const Session s = session(app->path());
        const QString no = saveJob(s, QDate(2025, 3, 14), "P1", QStringLiteral("更換雨刷"));
        QVERIFY(writeValuesTemplate(app->path()));
        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(Qt::white);
        // The picture is named after the company with a .1.jpg suffix. It is what the preview
        // should find and report as pichead 1.
        QVERIFY(picture.save(QDir(app->path()).filePath(ACME + QStringLiteral(".1.jpg")), "JPG"));

        RepairSlipDialog d(s, true, false, no);
        d.show();
        // Before the first 預覽 the other outputs answer it empty.
        const QString pdf = QDir(app->path()).filePath(QStringLiteral("values.pdf"));
        // This handler answers every report, not only the repair template.
        f.dialogs.answer<PrintRoute>([pdf](QWidget *, const PrintRoute &) {
            return std::optional(PrintDestination{ReportTarget::Pdf, pdf});
        });
        QCOMPARE(d.picHead(), QString());
        d.printButton()->click();
        QVERIFY(QFileInfo(pdf).size() > 0);
        if (test::hasPdfText()) {
            const QString text = test::pdfText(pdf);
            // Printing before any preview must leave pichead empty, so the PDF must hold no line
            // ending in ||1.
            QVERIFY2(text.contains(no + QStringLiteral("|維修單|Y||")) && !text.contains(QStringLiteral("||1")),
                     qPrintable(text));
        }
        // The preview finds the picture, and from then on picHead holds 1.
        QCOMPARE(valueLines(d), QStringList{no + QStringLiteral("|維修單|Y||1")});
        QCOMPARE(d.picHead(), QStringLiteral("1"));
        QVERIFY(f.messages.isEmpty());
    }

    void pdfAndPicturesGoToTheTemporaryFolderUnderASafeName()
    {
        const Session s = session(app->path());
        // A number that would lead out of the folder.
        const QString no = QStringLiteral("../..\\R:1");
        db().insert(QStringLiteral("service_m"), {{"comp", ACME}, {"ser_no", no}, {"ser_date", "2025/03/14"},
                                                  {"ser_name", QStringLiteral("大同機車行")}});
        RepairSlipDialog d(s, true, false, no);
        d.show();
        QCOMPARE(d.listedJobs(), QStringList{no});

        // Opening on the desktop is always answered as done, so no outside program starts; each
        // request is recorded and checked below.
        f.dialogs.answer<DesktopOpen>([](QWidget *, const DesktopOpen &) { return true; });
        const QString temp = s.folders.tempFolder;
        // The temporary folder does not exist yet; the first export must create it.
        QVERIFY(!QDir(temp).exists());  // made when needed
        d.pdfButton()->click();
        const QString pdf = QDir(temp).filePath(QStringLiteral("______R_1.pdf"));
        QCOMPARE(d.lastExport(), QStringList{pdf});
        QVERIFY(QFileInfo(pdf).size() > 0);
        // One message with the caption 資料輸出發送 and the file's native path reports the export.
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages.front().caption, QStringLiteral("資料輸出發送"));
        QVERIFY(f.messages.front().text.contains(QDir::toNativeSeparators(pdf)));
        QCOMPARE(f.dialogs.asked<DesktopOpen>().size(), 1);
        QCOMPARE(f.dialogs.asked<DesktopOpen>().front().target, pdf);

        // Again: the file is replaced, nothing else appears beside it.
        d.pdfButton()->click();
        // A second PDF export overwrites the same file instead of adding a numbered copy.
        QCOMPARE(QDir(temp).entryList(QDir::Files), QStringList{QStringLiteral("______R_1.pdf")});

        // The picture export adds a .1 page suffix before .jpg, written as JPEG.
        d.imageButton()->click();
        const QString jpg = QDir(temp).filePath(QStringLiteral("______R_1.1.jpg"));
        QCOMPARE(d.lastExport(), QStringList{jpg});
        QImageReader reader(jpg);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage image = reader.read();
        QVERIFY(!image.isNull());
        // dots per metre times 0.0254 metres per inch gives dots per inch, so the image must carry
        // 300 dpi.
        QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), 300);
        QCOMPARE(f.dialogs.asked<DesktopOpen>().back().target, jpg);
        // Nothing was written outside the temporary folder.
        QCOMPARE(QDir(app->path()).entryList(QDir::Files), QStringList{});
    }

    void printsOnlyWithThePrintRight()
    {
        const Session s = session(app->path());
        const QString no = saveJob(s, QDate(2025, 3, 14), "P1", QStringLiteral("更換雨刷"));
        // The first flag is false here and true in every other test. With it false, no output
        // button may preview or print.
        RepairSlipDialog d(s, false, false, no);
        d.show();
        f.dialogs.answer<PreviewQuestion>([](QWidget *, const PreviewQuestion &) { QFAIL("previewed without the right"); });
        f.dialogs.answer<PrintRoute>([](QWidget *, const PrintRoute &) {
            // QFAIL ends in a bare return, which will not compile in a lambda that must return an
            // optional, so qFail is called directly and a value returned after it.
            QTest::qFail("printed without the right", __FILE__, __LINE__);
            return std::optional<PrintDestination>();
        });
        const QList<QPushButton *> buttons{d.previewButton(), d.printButton(), d.pdfButton(), d.imageButton()};
        for (QPushButton *b : buttons) b->click();
        // Each of the four clicks gives exactly one message, and all four messages have the same
        // text.
        QCOMPARE(f.messages.size(), buttons.size());
        for (const MessageBoxQuestion &m : std::as_const(f.messages)) QCOMPARE(m.text, f.messages.front().text);
        // Since nothing was exported, the temporary folder was never created.
        QVERIFY(!QDir(s.folders.tempFolder).exists());
    }

    void thePreviewPrintsOnTheInvoicePrinter()
    {
        Session s = session(app->path());
        const QString no = saveJob(s, QDate(2025, 3, 14), "P1", QStringLiteral("更換雨刷"));
        const QStringList printers = report::availablePrinters();
        // Takes the last printer the system reports, or none. With none, the print dialog is
        // expected to start on QPrinter's default printer.
        s.prt1 = printers.isEmpty() ? QString() : printers.back();
        const QString expected = s.prt1.isEmpty() ? QPrinter().printerName() : s.prt1;

        RepairSlipDialog d(s, true, false, no);
        d.show();
        QString printer;
        // Records which printer the print dialog was opened on, then cancels it by answering
        // false.
        f.dialogs.answer<PrintDialogQuestion>([&printer](QWidget *, const PrintDialogQuestion &q) {
            printer = q.printer->printerName();
            return false;
        });
        // Pressing print inside the preview must ask the print dialog once. The cancel above makes
        // print return false.
        f.dialogs.answer<PreviewQuestion>([](QWidget *, const PreviewQuestion &q) { QVERIFY(!q.preview->print()); });
        d.previewButton()->click();
        QCOMPARE(f.dialogs.asked<PrintDialogQuestion>().size(), 1);
        QCOMPARE(printer, expected);
    }
};

ORBEL_TEST_MAIN(TestRepairSlipDialog)
#include "test_repair_slip_dialog.moc"
