// The repair job slip: the shipped template filled with saved jobs prepares
// with every name known, one page a job, no text running out of its box;
// the window's 列印 sends the shown job to a PDF that reads back with its
// number, customer, lines and total, and only for a user with the print right.

#include "service/repair_job_lines.h"
#include "service/repair_job_save.h"
#include "service/windows/repair_job_printing.h"
#include "service/windows/repair_job_window.h"
#include "service/windows/repair_slip_dialog.h"
#include "platform/report/layout.h"
#include "platform/report/report_output.h"
#include "frame/windows/toolbar.h"
#include "support/document_form_driver.h"
#include "support/pdf_text.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QSqlField>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace orbel;

namespace {

const QString ACME = QStringLiteral("ACME");
// A customer name with a quote, the wildcards % and _, and a character outside the Basic
// Multilingual Plane. It must reach the slip and the PDF unchanged.
const QString kCustomer = QStringLiteral("大同機車行 O'Neil 50%_𠀋");

Db db() { return Db(conn::Main); }

void fixture()
{
    const Db d = db();
    // The numbering row for "維修" documents of ACME; saveRepairJob needs it to give each job its
    // number.
    d.insert(QStringLiteral("nosetup"), {{"comp", ACME}, {"no_type", QStringLiteral("維修")}, {"no_mark", "R"},
                                         {"no_date", "YYMMDD"}, {"no_num", 3}});
    d.insert(QStringLiteral("custom"), {{"comp", ACME}, {"cus_no", "C001"}, {"cus_type", "C"},
                                        {"cus_name", QStringLiteral("大同")}, {"cus_fname", kCustomer},
                                        {"cus_text", QStringLiteral("外加")}});
    d.insert(QStringLiteral("item"), {{"comp", ACME}, {"item_no", "P1"}, {"item_name", QStringLiteral("機油濾芯")},
                                      {"item_ps", QStringLiteral("個")}, {"item_p0", 1250.0}, {"item_p2", 1000.0},
                                      {"item_cost", 600.0}});
    d.insert(QStringLiteral("service_list"), {{"comp", ACME}, {"sn", 1}, {"item_cat", QStringLiteral("保養")},
                                              {"item_name", QStringLiteral("更換煞車來令片")}, {"item_p", 2500.0},
                                              {"item_cost", 900.0}});
    // The company title and address printed in the slip header; the slip pages are expected to
    // show "頂好汽車修護廠".
    d.exec(QStringLiteral("update company set comp_title = ?, comp_add = ? where comp_name = ?"),
           {QStringLiteral("頂好汽車修護廠"), QStringLiteral("台北市中山路1號"), ACME});
}

WindowContext context(const QString &appDir, const Rights &r = test::kAllRights, const QString &openDocNo = {})
{
    // A document window context for repair jobs, rooted in the test's app folder. Rights and
    // openDocNo can be overridden; a non-empty openDocNo makes the window open on that job.
    WindowContext c = test::documentWindowContext(db(), QStringLiteral("cservice"), QStringLiteral("CD03"),
                                                  QStringLiteral("維修"), appDir);
    c.session.rights = r;
    c.session.openDocNo = openDocNo;
    return c;
}

// A saved job of C001 dated day: P1 × 2, the brake labour, 外加 5 %, a
// receipt of 1,000: 2,000 + 2,500 + 225 tax = 4,725. Its number.
QString saveJob(const Session &s, const QDate &day)
{
    RepairContext ctx = repairContext(s);
    // The job's clock is fixed to 09:00 on the given day, so its date comes from that day.
    ctx.now = QDateTime(day, QTime(9, 0));
    RepairJob job;
    QSqlRecord car;
    // A vehicle record with five string fields, filled like a car row for fillVehicle.
    for (const char *c : {"car_no", "cus_no", "cus_name", "car_brand", "car_kind"})
        car.append(QSqlField(c, QMetaType(QMetaType::QString)));
    car.setValue("car_no", "ABC-123");
    car.setValue("cus_no", "C001");
    car.setValue("cus_name", kCustomer);
    car.setValue("car_brand", "TOYOTA");
    car.setValue("car_kind", "ALTIS");
    // Either step refusing returns an empty number, which the tests' isEmpty checks then catch.
    if (startNewJob(db(), ctx, job, day) || fillVehicle(db(), ctx, job, car)) return {};
    job.set("ser_invtype", QStringLiteral("外加"));
    job.set("ser_memo", QStringLiteral("煞車異音，方向盤抖動"));
    const int row = appendPartLine(ctx, job);
    if (enterPartProduct(db(), ctx, job, row, "P1")) return {};
    job.parts.setValue(row, "item_q", 2.0);
    // Recomputes the line after the quantity changes: 2 × 1000 = 2,000.
    applyPartQuantity(ctx, job, row);
    appendServiceLine(db(), ctx, job, QStringLiteral("保養"), QStringLiteral("更換煞車來令片"));
    // The totals are recomputed once both lines exist and before the receipt is added: 2,000 +
    // 2,500 = 4,500, plus 225 tax, gives 4,725.
    recomputeRepairTotals(ctx, job);
    const int r = appendReceipt(ctx, job);
    job.receipts.setValue(r, "ser_num", 1000.0);
    const RepairSaveOutcome out = saveRepairJob(db(), ctx, job);
    // A refusal or a pending question returns an empty number instead of a saved one.
    return out.refusal || out.question ? QString() : out.number;
}

// Texts that do not wrap and are wider than their box run into the next column.
QStringList overflowing(const report::ReportDocument &doc)
{
    // Pixels per millimetre at the measuring resolution, used to turn measured text widths into
    // millimetres.
    const double toPx = report::detail::kMeasureDpi / 25.4;
    QStringList out;
    for (const report::Page &p : doc.pages)
        for (const report::PageItem &i : p.items) {
            // Wrapping, empty and non-text items can never run sideways, so they are skipped.
            if (i.kind != report::PageItem::Kind::Text || i.text.isEmpty() || i.style.wordWrap) continue;
            const double widthMm = report::detail::metricsFor(i.style).horizontalAdvance(i.text) / toPx;
            // 0.2 mm of slack covers rounding in the measurement.
            if (widthMm > i.rectMm.width() + 0.2)
                out << QStringLiteral("%1 (%2 mm in %3 mm)").arg(i.text).arg(widthMm, 0, 'f', 1).arg(i.rectMm.width());
        }
    return out;
}

QStringList pageTexts(const report::Page &p)
{
    QStringList out;
    for (const report::PageItem &i : p.items)
        if (i.kind == report::PageItem::Kind::Text) out << i.text;
    return out;
}

}  // namespace

class TestRepairJobSlip : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // A temporary app folder holding the slip template. It is made fresh in init and removed in
    // cleanup.
    std::unique_ptr<QTemporaryDir> app;

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        ORBEL_OPEN_WINDOW_FIXTURE(f);
        fixture();
        // Copies the template into a new folder; a null result fails the test.
        app = test::appFolderWith({repairprint::Template});
        QVERIFY(app);
    }
    void cleanup()
    {
        f.close();
        app.reset();
    }

    void templatePrintsOnePageAJob()
    {
        const Session s = context(app->path()).session;
        const QString first = saveJob(s, QDate(2025, 3, 14));
        const QString second = saveJob(s, QDate(2025, 3, 15));
        QVERIFY(!first.isEmpty() && !second.isEmpty());

        report::Report r;
        QVERIFY2(r.load(reportTemplatePath(app->path(), repairprint::Template)), qPrintable(r.error()));
        // The numbers are passed second first, yet page 0 holds the first job, so the pages follow
        // the jobs' own order, not the order of the list.
        fillRepairJobReport(r, loadRepairJobPrint(db(), ACME, {second, first}, repairPrintSettings(s, false)));
        const auto doc = r.prepare();
        QVERIFY2(doc, qPrintable(r.error()));
        QCOMPARE(doc->pages.size(), size_t(2));
        const QStringList cut = overflowing(*doc);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        // Each slip holds its own job with its own lines and totals.
        for (const auto &[page, no] : {std::pair{0, first}, std::pair{1, second}}) {
            const QStringList texts = pageTexts(doc->pages[size_t(page)]);
            for (const QString &e : {no, QStringLiteral("維修單"), QStringLiteral("頂好汽車修護廠"), kCustomer,
                                     QStringLiteral("維修明細"), QStringLiteral("零件明細"), QStringLiteral("收款明細"),
                                     QStringLiteral("更換煞車來令片"), QStringLiteral("機油濾芯"), QStringLiteral("4,725"),
                                     QStringLiteral("1,000.00"), QStringLiteral("3,725")})
                QVERIFY2(texts.contains(e), qPrintable(e + QStringLiteral(" missing from page: ") + texts.join(u'|')));
            QCOMPARE(texts.count(QStringLiteral("維修明細")), 1);
            // Neither page carries the other job's number.
            QVERIFY(!texts.contains(page == 0 ? second : first));
        }
        // Kept in ORBEL_LIST_PDF_DIR when that is set, to look at.
        const QString keep = qEnvironmentVariable("ORBEL_LIST_PDF_DIR");
        // The PDF goes to the temporary folder unless ORBEL_LIST_PDF_DIR names another.
        const QString pdf = QDir(keep.isEmpty() ? app->path() : keep).filePath(QStringLiteral("service1.pdf"));
        QCOMPARE(report::writePdf(*doc, pdf), QString());
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    void printSendsTheShownJobToPdf()
    {
        const QString no = saveJob(context(app->path()).session, QDate(2025, 3, 14));
        QVERIFY(!no.isEmpty());
        // Opened with the saved number as openDocNo, so the window shows that job.
        RepairJobWindow w(context(app->path(), test::kAllRights, no));
        w.show();
        QCOMPARE(w.job().value(QStringLiteral("ser_no")), no);
        QVERIFY(w.toolbar()->printButton()->isEnabled());

        const QString pdf = QDir(app->path()).filePath(QStringLiteral("slip.pdf"));
        QString asked, opened;
        // The slip dialog opens on the shown job; its 列印 goes to the PDF.
        f.dialogs.answer<PrintRepairSlips>([&opened](QWidget *parent, const PrintRepairSlips &q) {
            opened = q.jobNo;
            QVERIFY(q.canPrint);
            RepairSlipDialog d(*q.session, q.canPrint, q.seeCost, q.jobNo, parent);
            d.print();
        });
        // Sends the print to a PDF and records which report file was asked for.
        f.dialogs.answer<PrintRoute>([pdf, &asked](QWidget *, const PrintRoute &q) {
            asked = q.report;
            return std::optional<PrintDestination>(PrintDestination{ReportTarget::Pdf, pdf});
        });
        w.toolbar()->printButton()->click();
        QCOMPARE(opened, no);
        QVERIFY2(f.messages.isEmpty(), qPrintable(test::lastMessageText(f.messages)));
        QCOMPARE(asked, QStringLiteral("service1.xml"));
        QVERIFY(QFileInfo(pdf).size() > 0);
        // Without pdftotext the PDF is only checked to be non-empty.
        if (!test::hasPdfText()) QSKIP("pdftotext is not installed: the PDF's text is not read back");
        const QString text = test::pdfText(pdf);
        for (const QString &e : {no, QStringLiteral("維修單"), QStringLiteral("ABC-123"), QStringLiteral("機油濾芯"),
                                 QStringLiteral("4,725")})
            QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" missing from:\n") + text));
    }

    void printOnlyWithThePrintRight()
    {
        const QString no = saveJob(context(app->path()).session, QDate(2025, 3, 14));
        QVERIFY(!no.isEmpty());
        Rights noPrint = test::kAllRights;
        noPrint.canPrint = false;
        // The window has every right except printing, so the print button starts disabled.
        RepairJobWindow w(context(app->path(), noPrint, no));
        w.show();
        QVERIFY(!w.toolbar()->printButton()->isEnabled());
        bool routed = false;
        f.dialogs.answer<PrintRepairSlips>([&routed](QWidget *, const PrintRepairSlips &) { routed = true; });
        // The handler checks the right too, whatever the button says.
        w.toolbar()->printButton()->setEnabled(true);
        w.toolbar()->printButton()->click();
        QVERIFY(!routed);
    }

    void noPrintWhileEditing()
    {
        const QString no = saveJob(context(app->path()).session, QDate(2025, 3, 14));
        RepairJobWindow w(context(app->path(), test::kAllRights, no));
        w.show();
        QVERIFY(w.toolbar()->printButton()->isEnabled());
        // Starting a new job puts the window into editing, which disables print.
        QVERIFY(w.startJob());
        QVERIFY(!w.toolbar()->printButton()->isEnabled());
    }
};

ORBEL_TEST_MAIN(TestRepairJobSlip)
#include "test_repair_job_slip.moc"
