// The account enquiry windows on both engines: each opens with its caption
// and heading, runs, asks to print and prints to PDF; the kind switch turns
// the heading, the titles, 注意事項 and the counterparty lookup; a missing
// currency is refused; the daily receipts title their kind columns after the
// catalogue; "調閱單據" opens a row's document, repair job or settlement
// when the shell may open it.

#include "accounts/account_enquiries.h"
#include "accounts/account_enquiry_fixture.h"
#include "accounts/windows/account_enquiry_windows.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/toolbar.h"
#include "frame/windows/window_registry.h"
#include "masters/windows/partner_lookup.h"
#include "support/document_form_driver.h"
#include "support/fake_shell.h"
#include "support/pdf_text.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlField>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;
namespace fx = orbel::test::enquiry;

namespace {

// Each call builds a Db on the main connection, so the rows set up in init and the windows given
// db() through context() share that connection.
Db db() { return Db(conn::Main); }

// February 2025 bounds every query period here; each test that runs a query sets these two dates
// through february() first.
const QString kFeb1 = QStringLiteral("2025/02/01"), kFeb28 = QStringLiteral("2025/02/28");

// Builds a record holding only cus_no, the answer the PickPartner stub hands back;
// statementFollowsTheKind checks that the window takes the partner number from this field into
// both the From and To edits.
QSqlRecord partnerRow(const QString &no)
{
    QSqlRecord r;
    QSqlField f(QStringLiteral("cus_no"), QMetaType(QMetaType::QString));
    f.setValue(no);
    r.append(f);
    return r;
}

// Finds the column by its name in the window's description, not by position, then reads the grid
// model's display header at that index; a name not in the description gives an empty string, so a
// title comparison fails instead of reading a wrong column.
QString header(const ListWindow &w, const QString &column)
{
    for (int c = 0; c < int(w.description().columns.size()); ++c)
        if (w.description().columns[size_t(c)].column == column)
            return w.grid()->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return {};
}

// Linear search over the fetched rows, matching the column's value as text; the first match wins
// and -1 means absent, which the settled-row and row-finding checks depend on.
int rowOf(const ListWindow &w, const char *column, const QString &value)
{
    for (int r = 0; r < int(w.rows().size()); ++r)
        if (w.rows()[size_t(r)].value(QLatin1String(column)).toString() == value) return r;
    return -1;
}

}  // namespace

// Runs once per engine added in initTestCase_data, with init building fresh data and cleanup
// closing the fixture around every test.
class TestAccountEnquiryWindows : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // Collects each drill a window asks for and holds the set of window names the shell allows;
    // init resets both before each test.
    test::FakeShell shell;
    // Temporary application folder with the three report layouts; context() passes its path so
    // printing to PDF finds them.
    std::unique_ptr<QTemporaryDir> folder;

    // Every window is built for CF03 with the fake shell attached; docKind picks the receivable or
    // payable side where a test needs one, otherwise the default applies.
    WindowContext context(const QString &window, const QString &docKind = {})
    {
        WindowContext c = test::documentWindowContext(db(), window, QStringLiteral("CF03"), docKind, folder->path());
        c.shell = &shell;
        return c;
    }

    static void february(ListWindow &w)
    {
        w.edit(QStringLiteral("fromDate"))->setText(kFeb1);
        w.edit(QStringLiteral("toDate"))->setText(kFeb28);
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        ORBEL_OPEN_WINDOW_FIXTURE(f);
        shell.drills.clear();
        // The six window names a drill may target; openTheRowsDocument removes the expected one to
        // check that a disallowed window is never asked for.
        shell.openable = {QStringLiteral("astock"), QStringLiteral("astock_2"), QStringLiteral("cservice"), QStringLiteral("pacctlist2"),
                          QStringLiteral("pacctlist3"), QStringLiteral("aorder_2")};
        folder = test::appFolderWith({QStringLiteral("acctlist1.xml"), QStringLiteral("acctlist3.xml"), QStringLiteral("acctlist7.xml")});
        QVERIFY(folder);
        // The two memo texts are written to the company row whose comp_name is fx::A, so a
        // receivable statement shows 請於月底前匯款 and a payable one 請開立發票.
        db().exec(QStringLiteral("update company set acct_mono1 = ?, acct_mono2 = ? where comp_name = ?"),
                  {QStringLiteral("請於月底前匯款"), QStringLiteral("請開立發票"), fx::A});
        fx::open(db());
    }
    void cleanup() { f.close(); }

    void everyEnquiryOpensRunsAndPrints_data()
    {
        // Each row gives the enquiry, its expected caption and heading, the row count for
        // February, and texts the printed PDF must contain.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("printed");
        // The statement's 4 February rows must print the deleted-document note, the settlement
        // AR001 and the receivable memo.
        QTest::newRow("acctlist1") << int(AccountEnquiry::Statement) << "應收帳款查詢" << "應收對帳單" << 4
                                   << QStringList{"應收對帳單", "S002", "單據已刪除", "AR001", "1,590", "請於月底前匯款"};
        QTest::newRow("acctlist3") << int(AccountEnquiry::Balances) << "帳款統計" << "帳款統計" << 2
                                   << QStringList{"應收帳款統計", "甲商行", "2,390", "1,590"};
        QTest::newRow("acctlist7") << int(AccountEnquiry::Receipts) << "收款日報表" << "收款日報表" << 8
                                   << QStringList{"收款日報表", "街口支付", "AR001", "1,695"};
    }

    void everyEnquiryOpensRunsAndPrints()
    {
        QFETCH(int, which);
        QFETCH(QString, caption);
        QFETCH(QString, heading);
        QFETCH(int, rows);
        QFETCH(QStringList, printed);
        // All three enquiries open under the one window name; the enum alone decides which enquiry
        // is built.
        AccountEnquiryWindow w(context(QStringLiteral("acctlist")), AccountEnquiry(which));
        QCOMPARE(w.windowTitle(), caption);
        QCOMPARE(w.titleLabel()->text(), heading);
        // Nothing to print or export before the first query.
        QVERIFY(!w.toolbar()->printButton()->isEnabled());
        QVERIFY(!w.excelButton()->isEnabled());
        february(w);
        // A run ends with "是否要列印?"; answered No, nothing prints.
        f.answer = false;
        w.queryButton()->click();
        QCOMPARE(int(w.rows().size()), rows);
        QCOMPARE(test::lastMessageText(f.messages), QStringLiteral("是否要列印?"));
        QCOMPARE(f.messages.back().caption, QStringLiteral("列印確認"));
        QVERIFY(w.toolbar()->printButton()->isEnabled());
        QVERIFY(w.excelButton()->isEnabled());
        // Every described column must exist in the first fetched row, so the description and the
        // query's selected columns stay in step.
        for (const LookupColumn &c : w.description().columns)
            QVERIFY2(w.rows().front().indexOf(c.column) >= 0, qPrintable(c.column));
        const QString pdf = folder->filePath(QStringLiteral("enquiry.pdf"));
        QVERIFY(w.printList(ReportTarget::Pdf, pdf));
        QVERIFY(QFileInfo(pdf).size() > 0);
        // Text extraction is optional; without it only a non-empty PDF is checked.
        if (!test::hasPdfText()) return;
        const QString text = test::pdfText(pdf);
        for (const QString &t : printed) QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" not in:\n") + text));
    }

    void statementFollowsTheKind()
    {
        // Opened on the payable side, so the heading, memo and amount header all start in their
        // payable form.
        AccountEnquiryWindow w(context(QStringLiteral("acctlist1"), acctq::Payable), AccountEnquiry::Statement);
        // Opened for payables.
        QCOMPARE(w.kind(), acctq::Payable);
        QCOMPARE(w.titleLabel()->text(), QStringLiteral("應付對帳單"));
        QCOMPARE(w.edit(QStringLiteral("memoFrom"))->text(), QStringLiteral("請開立發票"));
        QCOMPARE(header(w, QStringLiteral("stock_acct")), QStringLiteral("應付金額"));
        QStringList asked;
        // The stub records each lookup kind and returns S001 for "S", otherwise C001; the later
        // comparison proves payables look up "S" and receivables "C".
        f.dialogs.answer<PickPartner>([&asked](QWidget *, const PickPartner &q) -> PickPartner::Answer {
            asked << q.kind;
            return partnerRow(q.kind == QStringLiteral("S") ? QStringLiteral("S001") : QStringLiteral("C001"));
        });
        // One pick fills both From and To with the same partner.
        w.browseButton(QStringLiteral("partnerFrom"))->click();
        QCOMPARE(w.edit(QStringLiteral("partnerFrom"))->text(), QStringLiteral("S001"));
        QCOMPARE(w.edit(QStringLiteral("partnerTo"))->text(), QStringLiteral("S001"));
        february(w);
        QVERIFY(w.query());
        QCOMPARE(int(w.rows().size()), 1);
        QCOMPARE(w.rows().front().value(QStringLiteral("stock_no")).toString(), QStringLiteral("P001"));

        // Changing the type box retitles the open window and swaps the memo and header without
        // reopening it.
        w.box(QStringLiteral("type"))->setCurrentText(acctq::Receivable);
        QCOMPARE(w.titleLabel()->text(), QStringLiteral("應收對帳單"));
        QCOMPARE(w.edit(QStringLiteral("memoFrom"))->text(), QStringLiteral("請於月底前匯款"));
        QCOMPARE(header(w, QStringLiteral("stock_acct")), QStringLiteral("應收金額"));
        w.browseButton(QStringLiteral("partnerFrom"))->click();
        QCOMPARE(asked, (QStringList{"S", "C"}));
        // The settled S006 only with the tick.
        QVERIFY(w.query());
        QCOMPARE(rowOf(w, "stock_no", QStringLiteral("S006")), -1);
        // With the Settled tick the same query now includes S006.
        w.check(acctq::Settled)->setChecked(true);
        QVERIFY(w.query());
        QVERIFY(rowOf(w, "stock_no", QStringLiteral("S006")) >= 0);
    }

    void currencyIsRequired()
    {
        AccountEnquiryWindow w(context(QStringLiteral("acctlist3")), AccountEnquiry::Balances);
        // Index -1 leaves no currency chosen; the query refuses with exactly one message and
        // fetches no rows.
        w.box(QStringLiteral("currency"))->setCurrentIndex(-1);
        QVERIFY(!w.query());
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages.back().caption, QStringLiteral("資料錯誤"));
        QCOMPARE(f.messages.back().text, QStringLiteral("請指定幣別!"));
        QVERIFY(w.rows().empty());
    }

    void balancesFollowTheKind()
    {
        AccountEnquiryWindow w(context(QStringLiteral("acctlist3")), AccountEnquiry::Balances);
        // Receivables are the default, so P01 is titled as the customer number.
        QCOMPARE(header(w, QStringLiteral("P01")), QStringLiteral("客戶編號"));
        QCOMPARE(header(w, QStringLiteral("F02")), QStringLiteral("本期應收帳款"));
        // No document to open from a counterparty's row.
        QVERIFY(!w.openButton());
        february(w);
        // With settled documents included, C001's F02 comes to 2495.
        w.check(acctq::Settled)->setChecked(true);
        QVERIFY(w.query());
        const int c1 = rowOf(w, "P01", QStringLiteral("C001"));
        QVERIFY(c1 >= 0);
        QCOMPARE(w.rows()[size_t(c1)].value(QStringLiteral("F02")).toDouble(), 2495.0);
        // Switching to payables retitles P01, F03 and F04 and narrows February to one supplier,
        // 丙供應.
        w.box(QStringLiteral("type"))->setCurrentText(acctq::Payable);
        QCOMPARE(header(w, QStringLiteral("P01")), QStringLiteral("廠商編號"));
        QCOMPARE(header(w, QStringLiteral("F03")), QStringLiteral("本期已付帳款"));
        QCOMPARE(header(w, QStringLiteral("F04")), QStringLiteral("本期未付帳款"));
        QVERIFY(w.query());
        QCOMPARE(int(w.rows().size()), 1);
        QCOMPARE(w.rows().front().value(QStringLiteral("P03")).toString(), QStringLiteral("丙供應"));
    }

    void receiptsNameTheirKindColumns()
    {
        AccountEnquiryWindow w(context(QStringLiteral("acctlist7")), AccountEnquiry::Receipts);
        QStringList titles;
        // F07 to F10 take their titles from the mpay catalogue entries in order.
        for (const char *c : {"F07", "F08", "F09", "F10"}) titles << header(w, QLatin1String(c));
        QCOMPARE(titles, (QStringList{"街口支付", "LINE Pay", "悠遊付", "台灣Pay"}));
        // With fewer kinds the columns without one are left out.
        db().exec(QStringLiteral("delete from catlog where comp = ? and cat_type = 'mpay' and sn <> '1'"), {fx::A});
        // A new window is built after the catalogue is cut to one mpay entry.
        AccountEnquiryWindow fewer(context(QStringLiteral("acctlist7")), AccountEnquiry::Receipts);
        QCOMPARE(header(fewer, QStringLiteral("F07")), QStringLiteral("街口支付"));
        // With one kind left grid column 12 stays shown and column 13 is hidden.
        QVERIFY(!fewer.grid()->isColumnHidden(12));
        QVERIFY(fewer.grid()->isColumnHidden(13));
    }

    void openTheRowsDocument_data()
    {
        // Each row names the enquiry, the column and value that find the row, and the expected
        // drill as window|kind|number.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("drill");
        QTest::newRow("sale") << int(AccountEnquiry::Statement) << "stock_no" << "S002" << "astock|銷貨|S002";
        QTest::newRow("return") << int(AccountEnquiry::Statement) << "stock_no" << "R001" << "astock_2|銷貨退回|R001";
        QTest::newRow("repair job") << int(AccountEnquiry::Statement) << "stock_no" << "J001" << "cservice|維修|J001";
        // A deleted sale S009 drills to its settlement AR001 in pacctlist2 rather than to the
        // sale.
        QTest::newRow("deleted sale") << int(AccountEnquiry::Statement) << "stock_no" << "S009" << "pacctlist2|應收|AR001";
        QTest::newRow("settlement") << int(AccountEnquiry::Receipts) << "P03" << "AR001" << "pacctlist2|應收|AR001";
        QTest::newRow("repair receipt") << int(AccountEnquiry::Receipts) << "P03" << "J001" << "cservice|維修|J001";
        QTest::newRow("order deposit") << int(AccountEnquiry::Receipts) << "P03" << "O001" << "aorder_2|訂購|O001";
    }

    void openTheRowsDocument()
    {
        QFETCH(int, which);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, drill);
        AccountEnquiryWindow w(context(QStringLiteral("acctlist")), AccountEnquiry(which));
        // With an empty list nothing happens.
        QVERIFY(!w.openCurrentDocument());
        february(w);
        QVERIFY(w.query());
        QVERIFY(w.openButton()->isEnabled());
        // The row is found by value because the tests assert no row order.
        const int r = rowOf(w, column.toLatin1().constData(), value);
        QVERIFY(r >= 0);
        // Only the grid's current row decides what the open button drills into.
        w.grid()->setCurrentIndex(w.grid()->model()->index(r, 0));
        w.openButton()->click();
        QCOMPARE(shell.drills, QStringList{drill});
        // A window the shell may not open is not asked for.
        shell.drills.clear();
        // The window name is the text before the first '|' in the drill.
        shell.openable.remove(drill.section(QLatin1Char('|'), 0, 0));
        QVERIFY(!w.openCurrentDocument());
        QVERIFY(shell.drills.isEmpty());
    }

    void registered()
    {
        // A fresh registry must create an AccountEnquiryWindow for each of the three names.
        WindowRegistry r;
        addAccountEnquiryWindows(r);
        for (const char *name : {"acctlist1", "acctlist3", "acctlist7"}) {
            std::unique_ptr<TaskWindow> w(r.create(QLatin1String(name), context(QLatin1String(name))));
            QVERIFY(dynamic_cast<AccountEnquiryWindow *>(w.get()));
        }
    }
};

ORBEL_TEST_MAIN(TestAccountEnquiryWindows)
#include "test_account_enquiry_windows.moc"
