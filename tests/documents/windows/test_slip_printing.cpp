// The three slip templates filled from a saved sale of the demonstration
// shop, written to PDF and read back with pdftotext; and where each print
// goes when nothing is overridden.

#include "masters/demo_masters.h"
#include "platform/numbers.h"
#include "platform/report/report_document.h"
#include "platform/user_settings.h"
#include "frame/session.h"
#include "frame/windows/report_preview.h"
#include "support/pdf_text.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "app/demo_documents.h"
#include "documents/document_service.h"
#include "documents/windows/slip_printing.h"

#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

namespace {

// Checks how a saved sale prints. initTestCase builds the demonstration company's masters, sets
// the company's amount and price masks and saves one sale through DocumentService. Each later slot
// prints that same sale: eachTemplateShowsTheSale writes every template to PDF and reads the text
// back with pdfText, theSlipOpensInThePreview captures the document handed to the preview dialog,
// and directPrintsGoToTheirPrinter checks what happens when the printer asked for is absent. The
// session s and sale are shared by all slots, so initTestCase must succeed first.
const QString kSale = QStringLiteral("銷貨");
const QString kTitle = QStringLiteral("銷貨單");

// The values the printed slips are checked against; an empty no means the sale could not be saved.
struct Sale {
    QString no, customer, buyerTitle, product;
    double total = 0;
};

using test::pdfText;

// Gathers every non-empty text item of every page, in page order, so a preview document can be
// searched the way the PDF text is.
QStringList textsOf(const report::ReportDocument &d)
{
    QStringList out;
    for (const report::Page &p : d.pages)
        for (const report::PageItem &i : p.items)
            if (!i.text.isEmpty()) out << i.text;
    return out;
}

}  // namespace

class TestSlipPrinting : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // Filled in initTestCase and passed to every print call.
    Session s;
    Sale sale;
    // Holds the PDFs and the settings ini files, and is removed with the test object.
    QTemporaryDir out;

    // A sale to the first demo customer of three products, taxed on top, with
    // an invoice number, saved as the slip window saves it.
    Sale saveSale()
    {
        const Db db(conn::Main);
        DocumentService docs(db, documentConfig(kSale), documentContext(s));
        RecordSet h(QStringLiteral("stock_m"), documentHeaderKeys());
        RecordSet l(QStringLiteral("stock_item"), documentLineKeys());
        // A true result from startNew returns an empty Sale, which the check on sale.no in
        // initTestCase then fails.
        if (docs.startNew(h, l, QDate(2025, 3, 14))) return {};
        // front() assumes addDemoMasters made at least one partner of kind "C".
        const DemoPartner c = demoPartners(db, s.comp, QStringLiteral("C")).front();
        h.setValue(QStringLiteral("stock_ip"), c.no);
        h.setValue(QStringLiteral("stock_name"), c.name);
        h.setValue(QStringLiteral("stock_sname"), c.shortName);
        h.setValue(QStringLiteral("stock_tel1"), c.tel);
        h.setValue(QStringLiteral("stock_add"), c.address);
        h.setValue(QStringLiteral("stock_invname"), QStringLiteral("12345675"));
        // The buyer title the paper invoice prints; r.buyerTitle below must stay equal to it.
        h.setValue(QStringLiteral("stock_title"), c.name + QStringLiteral("有限公司"));
        h.setValue(QStringLiteral("stock_invtype"), QStringLiteral("外加"));
        h.setValue(QStringLiteral("stock_ivno"), QStringLiteral("AB12345678"));
        h.setValue(QStringLiteral("stock_memo1"), QStringLiteral("下午送貨"));
        // The first three priced products by item_no; fewer than three returns an empty Sale.
        const auto items = db.rows(QStringLiteral("select item_no, item_name, item_p1 from item where comp = ? "
                                                  "and item_p1 > 0 order by item_no limit 3"),
                                   {s.comp});
        if (items.size() < 3) return {};
        // q++ * 4 with q starting at 2 gives the quantities 8, 12 and 16.
        int q = 2;
        for (const QSqlRecord &i : items)
            l.append({{QStringLiteral("item_no"), text(i, QStringLiteral("item_no"))},
                      {QStringLiteral("item_name"), text(i, QStringLiteral("item_name"))},
                      {QStringLiteral("item_q"), q++ * 4},
                      {QStringLiteral("item_p"), i.value(QStringLiteral("item_p1")).toDouble()}});
        const SaveOutcome o = docs.save(h, l);
        if (o.refusal) return {};
        Sale r;
        r.no = o.number;
        r.customer = c.name;
        r.buyerTitle = c.name + QStringLiteral("有限公司");
        // The second product is the one the templates are checked for.
        r.product = text(items[1], QStringLiteral("item_name"));
        // Read back from stock_m rather than summed here, so it includes whatever tax the save
        // added.
        r.total = db.scalar(QStringLiteral("select stock_total from stock_m where stock_no = ?"), {r.no}).toDouble();
        return r;
    }

    // The PDF of one print; kept in ORBEL_SLIP_PDF_DIR when that is set, to look at.
    QString pdfPath(const QString &name) const
    {
        const QString keep = qEnvironmentVariable("ORBEL_SLIP_PDF_DIR");
        // Without ORBEL_SLIP_PDF_DIR the PDF goes into the temporary directory and is deleted
        // after the run.
        return QDir(keep.isEmpty() ? out.path() : keep).filePath(name + QStringLiteral(".pdf"));
    }

private slots:
    void initTestCase()
    {
        // Every PDF check reads the file through pdftotext, so without it the whole case is
        // skipped.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) QSKIP("pdftotext is not installed");
        // open returns an error text; an empty one means the database is ready.
        QCOMPARE(f.open(test::kSqlite, QStringLiteral("pw"), QStringLiteral("頂好汽車保養廠")), QString());
        const Db db(conn::Main);
        {
            // The masters and the company updates are committed together before loadSession reads
            // them.
            Transaction tx(db);
            addDemoMasters(db, QStringLiteral("ACME"), QStringLiteral("管理者"));
            db.exec(QStringLiteral("update company set comp_tel = '02-2345-6789', comp_add = '臺北市大安區復興南路一段100號', "
                                   "comp_invno = '24536806' where comp_name = 'ACME'"));
            // Amounts with thousands, unit prices with one decimal.
            db.exec(QStringLiteral("update sysset set sysset1 = '#,##0' where comp = 'ACME' and sysno = 'C003'"));
            // C003 takes the amount mask and C002 the unit price mask, matching the comment above.
            db.exec(QStringLiteral("update sysset set sysset1 = '#,##0.0' where comp = 'ACME' and sysno = 'C002'"));
            tx.commit();
        }
        s.comp = QStringLiteral("ACME");
        s.userNo = QStringLiteral("admin");
        s.store = QStringLiteral("總公司");
        // comp, userNo and store are set first because loadSession is given them.
        loadSession(db, s);
        // Points at the source tree so the shipped templates are found.
        s.appDir = QStringLiteral(ORBEL_SOURCE_DIR);  // the shipped rep/ templates
        sale = saveSale();
        QVERIFY(!sale.no.isEmpty());
        QVERIFY(sale.total >= 1000);  // so the mask's thousands show
    }

    void cleanupTestCase()
    {
        f.close();
    }

    void eachTemplateShowsTheSale_data()
    {
        QTest::addColumn<QString>("pos2");  // which template: "收據" the receipt, else the slip
        QTest::addColumn<bool>("invoice");  // the paper invoice instead
        QTest::addColumn<QString>("name");
        // name is the PDF file name; the three rows are the default slip, the receipt chosen by
        // pos2, and the paper invoice.
        QTest::newRow("astock1") << QString() << false << QStringLiteral("astock1");
        QTest::newRow("inv1") << QStringLiteral("收據") << false << QStringLiteral("inv1");
        QTest::newRow("ainv1") << QString() << true << QStringLiteral("ainv1");
    }

    void eachTemplateShowsTheSale()
    {
        QFETCH(QString, pos2);
        QFETCH(bool, invoice);
        QFETCH(QString, name);
        const QString pdf = pdfPath(name);
        // Sends the print to a PDF file instead of a printer.
        const PrintDestination to{ReportTarget::Pdf, pdf};
        // A fresh ini in the temporary directory, so no printer names from earlier settings apply.
        UserSettings settings(out.filePath(QStringLiteral("user.ini")));
        if (invoice) {
            // An engaged MaybeRefusal means the invoice was refused, and its text says why.
            const MaybeRefusal refused = printPaperInvoice(Db(conn::Main), s, kSale, sale.no, settings, to);
            QVERIFY2(!refused, qPrintable(refused ? refused->text : QString()));
        } else {
            const bool ok = printSlip(nullptr, s, kTitle, kSale, sale.no, true, 0, pos2, to);
            // On failure the last fixture message is shown as the reason.
            QVERIFY2(ok, qPrintable(f.messages.isEmpty() ? QString() : f.messages.last().text));
        }
        const QString text = pdfText(pdf);
        QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
        // The invoice names the buyer by title instead of the customer name; the total must appear
        // in the company's amount mask, with thousands separators.
        const QStringList expected{sale.no, invoice ? sale.buyerTitle : sale.customer, sale.product,
                                   formatByMask(sale.total, QStringLiteral("#,##0"))};
        for (const QString &e : expected) QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" not in:\n") + text));
        if (invoice) {
            // The invoice also writes the total in capital Chinese numerals followed by its
            // suffix.
            QVERIFY(text.contains(chineseCapitalAmount(sale.total) + QStringLiteral("元整")));
            QVERIFY(text.contains(QStringLiteral("三聯式")));
        } else if (pos2.isEmpty()) {
            QVERIFY(text.contains(kTitle));
        }
        // No print in any row may raise a message.
        QVERIFY(f.messages.isEmpty());
    }

    void theSlipOpensInThePreview()
    {
        std::optional<report::ReportDocument> shown;
        // Records the preview's document instead of showing it; forgotten below so later slots are
        // unaffected.
        f.dialogs.answer<PreviewQuestion>([&](QWidget *, const PreviewQuestion &q) { shown = q.preview->document(); });
        // Without a destination the slip goes to the preview, and this pos2 is not the receipt, so
        // the slip template is used.
        QVERIFY(printSlip(nullptr, s, kTitle, kSale, sale.no, false, 0, QStringLiteral("否")));
        f.dialogs.forget<PreviewQuestion>();
        QVERIFY(shown);
        QCOMPARE(shown->name, QStringLiteral("astock1"));
        const QStringList texts = textsOf(*shown);
        QVERIFY(texts.contains(kTitle));
        QVERIFY(texts.contains(sale.no));
        // The amount mask of the company, not the shortest form.
        QVERIFY(texts.contains(formatByMask(sale.total, QStringLiteral("#,##0"))));
    }

    void directPrintsGoToTheirPrinter()
    {
        // An invoice printer the workstation names but does not have: nothing
        // prints, and the message says which printer was asked for.
        UserSettings settings(out.filePath(QStringLiteral("prt.ini")));
        settings.setValue(setting::Prt1, QStringLiteral("發票機-不存在"));
        f.messages.clear();
        // The refusal check and the print itself both name the missing printer.
        QCOMPARE(paperInvoiceRefusal(s, settings)->text, QStringLiteral("找不到印表機 發票機-不存在"));
        QCOMPARE(printPaperInvoice(Db(conn::Main), s, kSale, sale.no, settings)->text, QStringLiteral("找不到印表機 發票機-不存在"));
        QVERIFY(f.messages.isEmpty());  // the caller says it

        // The receipt goes to the default printer without a preview.
        if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("this machine has a default printer");
        bool previewed = false;
        f.dialogs.answer<PreviewQuestion>([&](QWidget *, const PreviewQuestion &) { previewed = true; });
        f.messages.clear();
        // With no default printer the receipt fails, and exactly one message says so.
        QVERIFY(!printSlip(nullptr, s, kTitle, kSale, sale.no, false, 0, QStringLiteral("收據")));
        f.dialogs.forget<PreviewQuestion>();
        QVERIFY(!previewed);
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages[0].text, QStringLiteral("找不到印表機 (預設)"));
    }
};

ORBEL_TEST_MAIN(TestSlipPrinting)
#include "test_slip_printing.moc"
