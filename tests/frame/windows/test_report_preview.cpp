// The preview and the print helper as a user drives them: pages, navigation,
// zoom, print and PDF through answered dialogs; the rights window's user list.

#include "platform/report/engine.h"
#include "shell/company_setup.h"
#include "frame/maintenance_password.h"
#include "frame/windows/designer_access.h"
#include "frame/windows/messages.h"
#include "frame/windows/report_actions.h"
#include "frame/windows/report_preview.h"
#include "shell/windows/user_rights_window.h"
#include "frame/windows/toolbar.h"
#include "support/scripted_dialogs.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace orbel;
using report::PageItem;
using report::ReportDocument;

namespace {

// Builds n pages, each holding one text item 100 by 10 mm at (20, 20) that numbers its page from
// 1. The name "many" is what the PDF dialog suggests in savePdf.
ReportDocument pages(int n)
{
    ReportDocument d;
    d.name = QStringLiteral("many");
    for (int i = 0; i < n; ++i) {
        report::Page p;
        PageItem t;
        t.rectMm = {20, 20, 100, 10};
        t.text = QStringLiteral("第 %1 頁").arg(i + 1);
        p.items.push_back(t);
        d.pages.push_back(std::move(p));
    }
    return d;
}

// Collects every non-empty text, page by page and item by item, so a test can compare what a
// preview holds.
QStringList textsOf(const ReportDocument &d)
{
    QStringList out;
    for (const report::Page &p : d.pages)
        for (const PageItem &i : p.items)
            if (!i.text.isEmpty()) out << i.text;
    return out;
}

// A page header showing [title] and a masterData band printing [rows.name] once per row of the
// dataset "rows".
const QString kTemplate = QStringLiteral(
    "<report pageSize=\"A4\" margin=\"10\">"
    "<band type=\"pageHeader\" height=\"10\"><text x=\"0\" y=\"0\" width=\"100\" height=\"8\">[title]</text></band>"
    "<band type=\"masterData\" dataset=\"rows\" height=\"6\">"
    "<text x=\"0\" y=\"0\" width=\"100\" height=\"6\">[rows.name]</text></band>"
    "</report>");

// Parses the given XML, then adds a two-row dataset and a variable resolver that answers only
// "title".
std::optional<report::Report> twoRowReport(const QString &xml = kTemplate)
{
    QString error;
    auto r = report::Report::fromText(xml, QStringLiteral("inline.xml"), &error);
    // A failed parse returns the empty optional as it is; the error text is dropped, and the
    // caller's QVERIFY(r) catches it.
    if (!r) return r;
    report::Dataset d(QStringLiteral("rows"), {QStringLiteral("name")});
    d.addRow({QStringLiteral("王小明")});
    d.addRow({QStringLiteral("李大華")});
    r->addDataset(d);
    // Any name other than title returns nullopt.
    r->setVariables([](const QString &name) -> std::optional<QVariant> {
        if (name == u"title") return QStringLiteral("名單");
        return std::nullopt;
    });
    return r;
}

// The handlers are the window's own; a test reaches them as the frame does.
class OpenTaccount : public UserRightsWindow {
public:
    using UserRightsWindow::UserRightsWindow;
    using UserRightsWindow::templatePath;
};

}  // namespace

class TestReportPreview : public QObject {
    Q_OBJECT
    test::ScriptedDialogs dialogs;
    // An alias for the messages the scripted dialogs record, read by every test below.
    QList<MessageBoxQuestion> &messages = dialogs.messages;

private slots:
    void init()
    {
        dialogs.reset();
        // Questions with no handler are answered no unless a test says otherwise.
        dialogs.yes = false;
    }
    void cleanup() { dialogs.reset(); }

    void opensOnTheFirstPageAndPaintsOnlyWhatIsSeen_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one page") << 1;
        QTest::newRow("three pages") << 3;
        // Five hundred pages checks that opening paints only what is in view, not the whole
        // document.
        QTest::newRow("five hundred pages") << 500;
    }
    void opensOnTheFirstPageAndPaintsOnlyWhatIsSeen()
    {
        QFETCH(int, count);
        ReportPreview p(pages(count));
        p.resize(800, 700);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        // grab() paints the viewport at once, so the rendered-page counts reflect what is actually
        // visible.
        p.scrollArea()->viewport()->grab();  // paints what is in view, now
        QCOMPARE(p.pageCount(), count);
        QCOMPARE(p.pageLabel()->text(), QStringLiteral("第 1 頁 / 共 %1 頁").arg(count));
        QVERIFY(p.isPageRendered(0));
        // An 800 by 700 window shows at most two pages.
        QVERIFY2(p.pagesRendered() <= 2, qPrintable(QString::number(p.pagesRendered())));
        // The last page stays unpainted unless the document has no more than two.
        QVERIFY(!p.isPageRendered(count - 1) || count <= 2);
        QCOMPARE(p.nextButton()->isEnabled(), count > 1);
        QVERIFY(!p.priorButton()->isEnabled());
    }

    void navigation_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("page");  // from 1
        // Each click is a tool button's object name; entries starting with key: send that key to
        // the preview.
        QTest::newRow("next twice") << QStringList{"next", "next"} << 3;
        QTest::newRow("last") << QStringList{"last"} << 40;
        QTest::newRow("last, then prior") << QStringList{"last", "prior"} << 39;
        QTest::newRow("prior on the first stays") << QStringList{"prior"} << 1;
        QTest::newRow("next past the end stays") << QStringList{"last", "next"} << 40;
        QTest::newRow("back to the first") << QStringList{"next", "next", "first"} << 1;
        QTest::newRow("page down key") << QStringList{"key:PageDown", "key:PageDown"} << 3;
        QTest::newRow("ctrl+end key") << QStringList{"key:CtrlEnd"} << 40;
    }
    void navigation()
    {
        QFETCH(QStringList, clicks);
        QFETCH(int, page);
        ReportPreview p(pages(40));
        p.resize(800, 700);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        for (const QString &c : clicks) {
            if (c == u"key:PageDown") QTest::keyClick(&p, Qt::Key_PageDown);
            else if (c == u"key:CtrlEnd") QTest::keyClick(&p, Qt::Key_End, Qt::ControlModifier);
            else p.findChild<QToolButton *>(c)->click();
        }
        // currentPage() counts from 0, while the data column counts from 1.
        QCOMPARE(p.currentPage(), page - 1);
        QCOMPARE(p.pageLabel()->text(), QStringLiteral("第 %1 頁 / 共 40 頁").arg(page));
        QCOMPARE(p.nextButton()->isEnabled(), page < 40);
        QCOMPARE(p.priorButton()->isEnabled(), page > 1);
        p.scrollArea()->viewport()->grab();
        QVERIFY(p.isPageRendered(page - 1));  // what the page says is in view was painted
    }

    void zoom_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<double>("zoom");  // 0: fits the width
        QTest::newRow("opens fitting the width") << QStringList{} << 0.0;
        // Each step multiplies or divides by 1.25: twice in gives 1.5625, once out gives 0.8.
        QTest::newRow("zoom in from 100%") << QStringList{"100", "zoomIn"} << 1.25;
        QTest::newRow("zoom in twice") << QStringList{"100", "zoomIn", "zoomIn"} << 1.5625;
        QTest::newRow("zoom out") << QStringList{"100", "zoomOut"} << 0.8;
        QTest::newRow("back to the width") << QStringList{"100", "zoomIn", "fitWidth"} << 0.0;
    }
    void zoom()
    {
        QFETCH(QStringList, clicks);
        QFETCH(double, zoom);
        ReportPreview p(pages(5));
        p.resize(700, 600);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        // Moving to page 2 first lets the last check show that zooming keeps it in view.
        p.nextButton()->click();
        for (const QString &c : clicks) {
            // "100" names no button; the test sets zoom 1 directly.
            if (c == u"100") p.setZoom(1);
            else p.findChild<QToolButton *>(c)->click();
        }
        QWidget *paper = p.scrollArea()->widget();
        // A4 width in pixels: 210 mm at the logical DPI, so at 96 dpi about 793.7.
        const double a4 = 210 * p.logicalDpiX() / 25.4;
        if (zoom == 0) {
            QVERIFY(p.fitsWidth());
            // The page is as wide as the view, less the grey edges.
            QVERIFY2(qAbs(a4 * p.zoom() - (p.scrollArea()->viewport()->width() - 24)) <= 2, qPrintable(QString::number(p.zoom())));
            QVERIFY(paper->width() <= p.scrollArea()->viewport()->width());  // no sideways scrolling
            // Still fitting the width, the zoom is worked out again for the wider view.
            p.resize(900, 600);
            QVERIFY(qAbs(a4 * p.zoom() - (p.scrollArea()->viewport()->width() - 24)) <= 2);
        } else {
            QVERIFY(!p.fitsWidth());
            QCOMPARE(p.zoom(), zoom);
            // Paper width is page width times zoom plus 24; at 96 dpi and 1.25 that is about 1016
            // px.
            QVERIFY(qAbs(paper->width() - (a4 * zoom + 24)) <= 1);
        }
        QCOMPARE(p.currentPage(), 1);  // zooming keeps the page in view
    }

    void printGoesThroughTheDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("printed") << true;
        QTest::newRow("cancelled") << false;
    }
    void printGoesThroughTheDialog()
    {
        QFETCH(bool, accept);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("printed.pdf"));
        int asked = 0, offered = 0;
        // The handler turns the printer into a PDF file so printing can be checked on disk;
        // returning accept decides whether pages are printed.
        dialogs.answer<PrintDialogQuestion>([&](QWidget *, const PrintDialogQuestion &q) {
            ++asked;
            offered = q.pageCount;
            q.printer->setOutputFormat(QPrinter::PdfFormat);
            q.printer->setOutputFileName(out);
            return accept;
        });
        ReportPreview p(pages(3));
        p.printButton()->click();
        QCOMPARE(asked, 1);
        // The dialog is offered the full page count of 3.
        QCOMPARE(offered, 3);
        // More than 1000 bytes shows pages were written; a cancelled dialog leaves no file.
        QCOMPARE(QFileInfo(out).size() > 1000, accept);
        QVERIFY(messages.isEmpty());
    }

    void savePdf_data()
    {
        QTest::addColumn<QString>("answer");   // relative to the temporary folder; "-" cancels
        QTest::addColumn<QString>("written");  // empty: no file
        QTest::addColumn<bool>("error");
        QTest::newRow("named") << "out/list.pdf" << "out/list.pdf" << false;
        QTest::newRow("suffix added") << "list" << "list.pdf" << false;
        QTest::newRow("cancelled") << "-" << "" << false;
        QTest::newRow("not writable") << "file.txt/inside.pdf" << "" << true;
    }
    void savePdf()
    {
        QFETCH(QString, answer);
        QFETCH(QString, written);
        QFETCH(bool, error);
        QTemporaryDir dir;
        // file.txt sits where "file.txt/inside.pdf" needs a folder, so that save cannot be
        // written.
        QFile blocker(dir.filePath(QStringLiteral("file.txt")));  // a file where a folder would have to be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString suggested;
        // Records the suggested start path; returning nullopt cancels the save.
        dialogs.answer<FileQuestion>([&](QWidget *, const FileQuestion &q) -> std::optional<QString> {
            suggested = q.start;
            if (answer == u"-") return std::nullopt;
            return dir.filePath(answer);
        });
        ReportPreview p(pages(2));
        p.pdfButton()->click();
        // The suggestion ends with the document's name plus .pdf.
        QVERIFY(suggested.endsWith(QStringLiteral("many.pdf")));
        if (!written.isEmpty()) QVERIFY(QFileInfo(dir.filePath(written)).size() > 1000);
        // The blocker always counts as one file; "list" adds list.pdf beside it, while
        // out/list.pdf lands in a subfolder and is not counted here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(),
                 written == u"list.pdf" ? 2 : 1);
        QCOMPARE(messages.size(), error ? 1 : 0);
        if (error) QCOMPARE(messages.front().caption, QStringLiteral("資料錯誤"));
    }

    void runReportTargets_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::newRow("preview") << int(ReportTarget::Preview) << "" << true << "";
        QTest::newRow("pdf") << int(ReportTarget::Pdf) << "x.pdf" << true << "";
        // The message names the printer that was asked for.
        QTest::newRow("missing printer") << int(ReportTarget::Printer) << "nope-printer" << false << "找不到印表機 nope-printer";
    }
    void runReportTargets()
    {
        QFETCH(int, target);
        QFETCH(QString, argument);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QStringList shown;
        int pageCount = 0;
        // The handler takes the texts and page count instead of showing the preview.
        dialogs.answer<PreviewQuestion>([&](QWidget *, const PreviewQuestion &q) {
            shown = textsOf(q.preview->document());
            pageCount = q.preview->pageCount();
        });
        auto r = twoRowReport();
        QVERIFY(r);
        // Only the PDF target gets a path inside the temporary folder; the printer name passes
        // unchanged.
        const QString arg = target == int(ReportTarget::Pdf) ? dir.filePath(argument) : argument;
        QCOMPARE(runReport(nullptr, *r, ReportTarget(target), arg), ok);
        if (target == int(ReportTarget::Preview)) {
            QCOMPARE(pageCount, 1);
            // The header title first, then the two rows in dataset order, all on a single page.
            QCOMPARE(shown, (QStringList{"名單", "王小明", "李大華"}));
        }
        if (target == int(ReportTarget::Pdf)) QVERIFY(QFileInfo(arg).size() > 1000);
        QCOMPARE(messages.isEmpty(), message.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(messages.front().caption, QStringLiteral("資料錯誤"));
            QCOMPARE(messages.front().text, message);
        }
    }

    void errorsShownAndNothingGoesOut_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("inMessage");
        // inMessage is a substring of the first message; an empty one matches any text.
        QTest::newRow("unknown field") << "field" << "rows.nosuch";
        QTest::newRow("missing template") << "template" << "找不到報表檔 ";
        QTest::newRow("nothing loaded") << "unloaded" << "";
    }
    void errorsShownAndNothingGoesOut()
    {
        QFETCH(QString, problem);
        QFETCH(QString, inMessage);
        int previews = 0;
        dialogs.answer<PreviewQuestion>([&](QWidget *, const PreviewQuestion &) { ++previews; });
        QTemporaryDir dir;
        if (problem == u"field") {
            QString xml = kTemplate;
            // An unknown field still parses, since QVERIFY(r) passes; it fails only when the
            // report runs.
            auto r = twoRowReport(xml.replace(QStringLiteral("[rows.name]"), QStringLiteral("[rows.nosuch]")));
            QVERIFY(r);
            QVERIFY(!runReport(nullptr, *r, ReportTarget::Preview));
        } else if (problem == u"template") {
            const QString path = dir.filePath(QStringLiteral("rep/none.xml"));
            report::Report r;
            // Loading reports the missing file; running the still-empty report then adds a second
            // message.
            QVERIFY(!loadReport(nullptr, r, path));
            QCOMPARE(messages.value(0).text, QStringLiteral("找不到報表檔 ") + path);
            QVERIFY(!runReport(nullptr, r, ReportTarget::Pdf, dir.filePath(QStringLiteral("x.pdf"))));
            QCOMPARE(messages.size(), 2);
        } else {
            report::Report r;
            QVERIFY(!runReport(nullptr, r, ReportTarget::Pdf, dir.filePath(QStringLiteral("x.pdf"))));
        }
        // In every case no preview opens and no file is written.
        QCOMPARE(previews, 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
        QVERIFY(!messages.isEmpty());
        QCOMPARE(messages.front().caption, QStringLiteral("資料錯誤"));
        QVERIFY2(messages.front().text.contains(inMessage), qPrintable(messages.front().text));
    }

    void openTemplateAsksOnlyWhenTheFileIsThere_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("there") << true;
        QTest::newRow("missing") << false;
    }
    void openTemplateAsksOnlyWhenTheFileIsThere()
    {
        QFETCH(bool, exists);
        QTemporaryDir dir;
        UserSettings settings(dir.filePath(QStringLiteral("orbel.ini")));
        // With a maintenance password set, opening the template asks for it; the handler answers
        // with the same password.
        setMaintenancePassword(settings, QStringLiteral("secret"));
        const QString path = dir.filePath(QStringLiteral("list.xml"));
        if (exists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        int asked = 0;
        QStringList opened;
        dialogs.answer<TextQuestion>([&](QWidget *, const TextQuestion &) -> std::optional<QString> {
            ++asked;
            return QStringLiteral("secret");
        });
        dialogs.answer<DesktopOpen>([&](QWidget *, const DesktopOpen &q) {
            opened << q.target;
            return true;
        });
        // A missing file shows a message and never asks for the password.
        QCOMPARE(openReportTemplate(nullptr, path, settings), exists);
        QCOMPARE(asked, exists ? 1 : 0);
        QCOMPARE(opened, exists ? QStringList{path} : QStringList{});
        QCOMPARE(messages.size(), exists ? 0 : 1);
        if (!exists) QCOMPARE(messages.front().text, QStringLiteral("找不到報表檔 ") + path);
    }

    void rightsWindowPrintsTheUsers_data()
    {
        QTest::addColumn<bool>("canPrint");
        QTest::newRow("with the print right") << true;
        QTest::newRow("without it") << false;
    }
    void rightsWindowPrintsTheUsers()
    {
        QFETCH(bool, canPrint);
        test::TestDb t(test::kSqlite);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        ConnectionParams params = t.params();
        // Opens the database TestDb prepared, without creating one.
        params.createIfMissing = false;
        QCOMPARE(openConnection(conn::Main, params), QString());
        {
            Db db(conn::Main);
            // createCompany returns an empty value on success, so the test checks its negation.
            QVERIFY(!createCompany(db, {QStringLiteral("ACME"), QStringLiteral("頂好商行"), QStringLiteral("pw")}));
            db.exec(QStringLiteral("insert into store (comp, store_no) values ('ACME', '二號店')"));
            db.exec(QStringLiteral("insert into account (comp, user_no, user_name, user_pas, user_store, user_tel) values "
                                   "('ACME', 'amy', '王美玲', '', '二號店', '0912-345-678')"));
            WindowContext c;
            c.session.comp = QStringLiteral("ACME");
            c.session.userNo = kAdminUser;
            c.session.windowName = QStringLiteral("Taccount");
            c.session.appDir = QStringLiteral(ORBEL_SOURCE_DIR);  // its rep/ holds the shipped templates
            // The fourth flag is the print right, which the data row switches; the others stay
            // true.
            c.session.rights = {true, true, true, canPrint, true, true};
            c.session.company = db.rows(QStringLiteral("select * from company where comp_name = 'ACME'")).front();
            // The admin's name is read from the database, where it is found after createCompany
            // has run.
            const QString adminName =
                db.scalar(QStringLiteral("select user_name from account where user_no = 'admin'")).toString();

            QStringList printed;
            int previews = 0;
            dialogs.answer<PreviewQuestion>([&](QWidget *, const PreviewQuestion &q) {
                ++previews;
                printed = textsOf(q.preview->document());
            });
            OpenTaccount w(c);
            w.show();
            // The using-declaration makes templatePath reachable, so the test can check it points
            // at the shipped userlist.xml.
            QVERIFY(QFileInfo::exists(w.templatePath()));
            QVERIFY(w.templatePath().endsWith(QStringLiteral("rep/userlist.xml")));
            QCOMPARE(w.toolbar()->printButton()->isEnabled(), canPrint);
            // Lock and unlock stay disabled whatever the rights are.
            QVERIFY(!w.toolbar()->lockButton()->isEnabled());
            QVERIFY(!w.toolbar()->unlockButton()->isEnabled());
            w.toolbar()->printButton()->click();
            QCOMPARE(previews, canPrint ? 1 : 0);
            QVERIFY2(messages.isEmpty(), qPrintable(messages.value(0).text));
            if (canPrint) {
                // Joins every printed text so each expected value can be searched for at once.
                const QString all = printed.join(u'\n');
                for (const QString &s : {QStringLiteral("頂好商行"), QStringLiteral("使用者清單"), QStringLiteral("amy"),
                                         QStringLiteral("王美玲"), QStringLiteral("0912-345-678"), QStringLiteral("二號店"),
                                         QStringLiteral("admin"), adminName})
                    QVERIFY2(all.contains(s), qPrintable(s + QStringLiteral(" not in:\n") + all));
            }
        }
        // Closed after the scope above, once the Db handle and the window are gone.
        closeConnection(conn::Main);
    }
};

ORBEL_TEST_MAIN(TestReportPreview)
#include "test_report_preview.moc"
