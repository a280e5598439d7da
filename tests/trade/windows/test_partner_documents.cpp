// The sales return, the purchase and the purchase return as a clerk uses
// them, on both engines: their partner, prices and signs, the copy of a
// sale into a return, the allowance guard, the supplier's invoice, printing;
// and every trade document window saving through the one form and service.

#include "documents/document_types.h"
#include "accounts/windows/payment_dialog.h"
#include "documents/stock.h"
#include "documents/windows/document_pickers.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/toolbar.h"
#include "frame/windows/window_registry.h"
#include "masters/products.h"
#include "masters/windows/partner_lookup.h"
#include "masters/windows/product_pickers.h"
#include "platform/user_settings.h"
#include "support/document_form_driver.h"
#include "support/pdf_text.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "app/windows/all_windows.h"
#include "trade/windows/partner_document_windows.h"
#include "trade/windows/sales_slip_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

namespace {

// The company on every document, partner and product written here, and the one whose company row
// quickDocument changes.
const QString ACME = QStringLiteral("ACME");

// Each call makes a handle on the main connection the fixture opens for the current engine.
Db db() { return Db(conn::Main); }

QSqlRecord row(const QString &sql, const QVariantList &values)
{
    const auto rows = db().rows(sql, values);
    return rows.empty() ? QSqlRecord() : rows.front();
}

// The whole custom row of one partner, in the form the partner lookup hands back.
QSqlRecord partner(const QString &no) { return row(QStringLiteral("select * from custom where comp = ? and cus_no = ?"), {ACME, no}); }

double onHand(const QString &item) { return stockOnHand(db(), ACME, kHeadStore, item); }

// Starts from newProductRow so the other columns keep its defaults; item_p0 is set 20 above
// item_p1, so P1 sells at 200 and 180 and costs 100.
void addProduct(const QString &no, const QString &name, double p1, double cost)
{
    QVariantMap r = newProductRow(ACME);
    r.insert(QStringLiteral("item_no"), no);
    r.insert(QStringLiteral("item_name"), name);
    r.insert(QStringLiteral("item_p0"), p1 + 20);
    r.insert(QStringLiteral("item_p1"), p1);
    r.insert(QStringLiteral("item_cost"), cost);
    db().insert(QStringLiteral("item"), r);
}

// A saved document written as another workstation would have it.
void addDocument(const QString &type, const QString &no, const QVariantMap &more,
                 const std::vector<std::tuple<QString, double, double>> &lines)
{
    // Header defaults: customer C001, the head store, NT$ at rate 1 and tax included; keys in more
    // are inserted afterwards and replace these.
    QVariantMap h{{QStringLiteral("comp"), ACME},          {QStringLiteral("stock_type"), type},
                  {QStringLiteral("stock_no"), no},        {QStringLiteral("stock_date"), QStringLiteral("2026/12/01")},
                  {QStringLiteral("stock_ip"), "C001"},    {QStringLiteral("stock_name"), QStringLiteral("大發汽車有限公司")},
                  {QStringLiteral("stock_store"), kHeadStore}, {QStringLiteral("stock_cash"), "NT$"},
                  {QStringLiteral("stock_cash1"), 1.0},    {QStringLiteral("stock_invtype"), QStringLiteral("內含")}};
    for (auto it = more.cbegin(); it != more.cend(); ++it) h.insert(it.key(), it.value());
    db().insert(QStringLiteral("stock_m"), h);
    // Lines are numbered 001, 002 and so on, with item_s = q × p, a memo naming the line, and
    // stock_num = q whatever the type, so a sale written here adds to stock rather than taking
    // from it.
    int sn = 0;
    for (const auto &[item, q, p] : lines)
        db().insert(QStringLiteral("stock_item"),
                    {{"comp", ACME},        {"stock_type", type},  {"stock_no", no},  {"stock_sn", QStringLiteral("%1").arg(++sn, 3, 10, QLatin1Char('0'))},
                     {"stock_store", kHeadStore}, {"item_no", item}, {"item_name", item}, {"item_q", q},
                     {"item_p", p},         {"item_s", q * p},     {"item_memo", QStringLiteral("第%1行").arg(sn)},
                     {"stock_num", q}});
}

}  // namespace

class TestPartnerDocuments : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // Every message box the forms raised during the test, in order; the last one is read as the
    // outcome of a refused action.
    QList<MessageBoxQuestion> &messages = f.messages;
    // A temporary application folder holding the shipped report templates, where printing and the
    // settings file look for their files.
    std::unique_ptr<QTemporaryDir> folder;
    // Held until cleanup, which drops it before closing the fixture.
    std::unique_ptr<UserSettings> settings;

    // Builds the context a window opens with from its window name, code and stock type, pointing
    // at the temporary folder.
    WindowContext context(const char *window, const char *code, const QString &kind)
    {
        return test::documentWindowContext(db(), QString::fromLatin1(window), QString::fromLatin1(code), kind, folder->path());
    }

    // Answers the partner lookup only when it asks for the expected side; a wrong kind gets no
    // partner, so the document stays without one and the later checks fail.
    void pickPartner(DocumentForm &w, const QString &no, const QString &expectedKind)
    {
        f.dialogs.answer<PickPartner>([no, expectedKind](QWidget *, const PickPartner &q) {
            // The lookup lists the partners of the document's side.
            return q.kind == expectedKind ? std::optional<QSqlRecord>(partner(no)) : std::nullopt;
        });
        w.pickPartner();
    }

    // Routes every print to a PDF at the given path instead of a printer, so its text can be read
    // back.
    void printTo(const QString &pdf)
    {
        f.dialogs.answer<PrintRoute>([pdf](QWidget *, const PrintRoute &) {
            return std::optional<PrintDestination>(PrintDestination{ReportTarget::Pdf, pdf});
        });
    }

    QString lastMessage() const { return test::lastMessageText(messages); }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        // The PostgreSQL row is skipped when no server is configured.
        if (test::currentEngine() == test::kPostgres && !test::postgresAvailable()) QSKIP("no PostgreSQL server given");
        const QString err = f.open(test::currentEngine());
        QVERIFY2(err.isEmpty(), qPrintable(err));
        // The shipped templates, where the program finds them.
        folder = test::appFolderWith(QDir(QStringLiteral(ORBEL_SOURCE_DIR "/rep")).entryList({QStringLiteral("*.xml")}));
        // A null folder means the templates could not be placed.
        QVERIFY(folder);
        // P1 sells at 180 on item_p1 and costs 100; P2 sells at 90 and costs 40.
        addProduct(QStringLiteral("P1"), QStringLiteral("機油"), 180, 100);
        addProduct(QStringLiteral("P2"), QStringLiteral("濾芯"), 90, 40);
        // C001 is a customer of kind C and S001 a supplier of kind S; the purchase windows ask
        // only for kind S.
        db().insert(QStringLiteral("custom"), {{"comp", ACME}, {"cus_no", "C001"}, {"cus_fname", "大發汽車有限公司"},
                                               {"cus_name", "大發"}, {"cus_level", "1"}, {"cus_type", "C"}});
        db().insert(QStringLiteral("custom"), {{"comp", ACME}, {"cus_no", "S001"}, {"cus_fname", "永豐零件行"},
                                               {"cus_name", "永豐"}, {"cus_level", "1"}, {"cus_type", "S"}});
    }
    void cleanup()
    {
        settings.reset();
        f.close();
    }

    void purchaseBuysAtCostAndOwesTheSupplier()
    {
        PurchaseWindow w(context("astock_3", "CD08", doctype::Purchase));
        w.show();
        QCOMPARE(w.titleLabel()->text(), QStringLiteral("進貨單"));
        QVERIFY(w.isAdding());
        // No walk-in supplier: the document waits for one.
        QCOMPARE(w.header()->text(QStringLiteral("stock_ip")), QString());
        // The header holds 手開 for stock_invp even though the form has no field for it.
        QCOMPARE(w.header()->text(QStringLiteral("stock_invp")), QStringLiteral("手開"));
        QVERIFY(w.findChild<QLabel *>(QString(), Qt::FindChildrenRecursively));
        QStringList captions;
        for (QLabel *l : w.findChildren<QLabel *>()) captions << l->text();
        QVERIFY(captions.contains(QStringLiteral("廠商編號")));
        QVERIFY(captions.contains(QStringLiteral("已收款")));
        QVERIFY(captions.contains(QStringLiteral("等級")));
        // The supplier's invoice number is typed.
        QVERIFY(w.field(QStringLiteral("stock_ivno"))->isEnabled());
        QVERIFY(!w.field(QStringLiteral("stock_invp")));

        // Posting before a supplier is picked is refused with the missing partner message and
        // nothing is saved.
        w.toolbar()->postButton()->click();
        QCOMPARE(lastMessage(), QStringLiteral("客戶編號不可以為空!"));

        pickPartner(w, QStringLiteral("S001"), QStringLiteral("S"));
        QCOMPARE(w.header()->text(QStringLiteral("stock_name")), QStringLiteral("永豐零件行"));
        test::scanCode(w, QStringLiteral("P1"));
        test::scanCode(w, QStringLiteral("P2"));
        // Bought at cost, and the cost follows the price typed.
        QCOMPARE(w.lines()->value(0, QStringLiteral("item_p")).toDouble(), 100.0);
        QCOMPARE(w.lines()->value(0, QStringLiteral("item_cost")).toDouble(), 100.0);
        // Typing 95 as P1's price carries the same 95 into its cost.
        test::typeInCell(w, 0, QStringLiteral("item_p"), QStringLiteral("95"));
        QCOMPARE(w.lines()->value(0, QStringLiteral("item_cost")).toDouble(), 95.0);
        test::typeInCell(w, 1, QStringLiteral("item_q"), QStringLiteral("3"));
        w.lines()->setValue(0, QStringLiteral("item_memo"), QStringLiteral("急件"));
        w.toolbar()->postButton()->click();
        // On failure the last message is printed to show why the save was refused.
        QVERIFY2(!w.isAdding(), qPrintable(lastMessage()));

        const QString no = w.header()->text(QStringLiteral("stock_no"));
        const QSqlRecord h = row(QStringLiteral("select * from stock_m where comp = ? and stock_type = ? and stock_no = ?"),
                                 {ACME, doctype::Purchase, no});
        QCOMPARE(h.value(QStringLiteral("stock_sum")).toDouble(), 215.0);  // 95 + 3 x 40
        // The total of 226 lies 11 above the sum; stock_acct and stock_ar both take the whole
        // total, marked ap as a payable.
        QCOMPARE(h.value(QStringLiteral("stock_total")).toDouble(), 226.0);
        QCOMPARE(h.value(QStringLiteral("stock_acct")).toDouble(), 226.0);
        QCOMPARE(h.value(QStringLiteral("stock_ar")).toDouble(), 226.0);
        QCOMPARE(h.value(QStringLiteral("acct_type")).toString(), QStringLiteral("ap"));
        // Both items started at nothing, so stock equals what was bought: 1 of P1 and 3 of P2.
        QCOMPARE(onHand(QStringLiteral("P1")), 1.0);
        QCOMPARE(onHand(QStringLiteral("P2")), 3.0);
        // The saved line keeps the typed cost 95, not the product's 100.
        QCOMPARE(row(QStringLiteral("select item_cost from stock_item where stock_no = ? and item_no = 'P1'"), {no})
                     .value(0).toDouble(),
                 95.0);

        // The slip prints with the supplier's caption.
        if (!test::hasPdfText()) return;
        // The printed slip goes into the temporary folder.
        const QString pdf = folder->filePath(QStringLiteral("purchase.pdf"));
        printTo(pdf);
        w.toolbar()->printButton()->click();
        const QString text = test::pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("進貨單")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("廠商編號")));
        QVERIFY(text.contains(QStringLiteral("永豐零件行")));
        // The total 226 must appear on the printed slip.
        QVERIFY(text.contains(QStringLiteral("226")));
    }

    void purchaseReturnSendsGoodsBack()
    {
        // The window is used without being shown; its partner, line and save all go through the
        // same calls.
        PurchaseReturnWindow w(context("astock_4", "CD09", doctype::PurchaseReturn));
        pickPartner(w, QStringLiteral("S001"), QStringLiteral("S"));
        test::scanCode(w, QStringLiteral("P1"));
        test::typeInCell(w, 0, QStringLiteral("item_q"), QStringLiteral("2"));
        w.toolbar()->postButton()->click();
        QVERIFY2(!w.isAdding(), qPrintable(lastMessage()));
        // Two going back to the supplier from nothing leaves -2 on hand.
        QCOMPARE(onHand(QStringLiteral("P1")), -2.0);
        // The amount turns negative: the supplier now owes this side 210.
        QCOMPARE(w.header()->value(QStringLiteral("stock_acct")).toDouble(), -210.0);
        QCOMPARE(w.header()->value(QStringLiteral("stock_ar")).toDouble(), -210.0);
    }

    void salesReturnCopiedFromAnInvoicedSale()
    {
        // The sale, a purchase of the same number and the tools lent on it.
        addDocument(doctype::Sale, QStringLiteral("X001"),
                    {{"stock_ivno", "AB12345678"}, {"stock_invdate", "2026/12/01"}, {"stock_4", "2026/12/01-10:00"},
                     {"stock_memo1", QStringLiteral("退貨")}},
                    {{QStringLiteral("P1"), 2, 150}, {QStringLiteral("P2"), 1, 90}});
        // A purchase and a lend with the same number X001; the copy must take only the sale's
        // lines.
        addDocument(doctype::Purchase, QStringLiteral("X001"), {}, {{QStringLiteral("P9"), 5, 1}});
        addDocument(doctype::Lend, QStringLiteral("X001"), {}, {{QStringLiteral("T1"), 1, 0}});

        SalesReturnWindow w(context("astock_2", "CD02", doctype::SaleReturn));
        w.show();
        // A new return nothing was typed into gives way to the copy.
        QVERIFY(w.isAdding());
        // The copy button must exist and be shown while the new return is still empty.
        QPushButton *copy = w.button(QStringLiteral("轉單"));
        QVERIFY(copy && copy->isVisible());
        // Only a request for a sale gets the X001 sale header back; any other type is declined.
        f.dialogs.answer<PickReturnSource>([](QWidget *, const PickReturnSource &q) {
            return q.type == doctype::Sale ? std::optional<QSqlRecord>(row(QStringLiteral("select * from stock_m where stock_type = ? and stock_no = 'X001'"), {q.type}))
                                           : std::nullopt;
        });
        copy->click();
        // The copy saves at once, so the window is no longer adding.
        QVERIFY2(!w.isAdding(), qPrintable(lastMessage()));
        const QString no = w.header()->text(QStringLiteral("stock_no"));
        const QSqlRecord h = row(QStringLiteral("select * from stock_m where stock_type = ? and stock_no = ?"), {doctype::SaleReturn, no});
        // The customer, the invoice number and the memo come over from the sale.
        QCOMPARE(h.value(QStringLiteral("stock_ip")).toString(), QStringLiteral("C001"));
        QCOMPARE(h.value(QStringLiteral("stock_ivno")).toString(), QStringLiteral("AB12345678"));
        QCOMPARE(h.value(QStringLiteral("stock_memo1")).toString(), QStringLiteral("退貨"));
        // The sale's upload stamp is not the return's.
        QCOMPARE(h.value(QStringLiteral("stock_4")).toString(), QString());
        // Tax included as on the sale: 390 in all, a receivable the other way.
        QCOMPARE(h.value(QStringLiteral("stock_total")).toDouble(), 390.0);
        // The negative of the 390 total, 2 × 150 + 90: money goes back to the customer.
        QCOMPARE(h.value(QStringLiteral("stock_acct")).toDouble(), -390.0);
        const auto lines = db().rows(QStringLiteral("select * from stock_item where stock_type = ? and stock_no = ? order by stock_sn"),
                                     {doctype::SaleReturn, no});
        // Two lines, the sale's own; P9 of the purchase and T1 of the lend are left behind.
        QCOMPARE(lines.size(), size_t(2));
        QCOMPARE(lines[0].value(QStringLiteral("item_no")).toString(), QStringLiteral("P1"));
        QCOMPARE(lines[0].value(QStringLiteral("item_p")).toDouble(), 150.0);
        QCOMPARE(lines[0].value(QStringLiteral("item_memo")).toString(), QStringLiteral("第1行"));
        // Each copied line points back at the sale it came from by number and type.
        QCOMPARE(lines[1].value(QStringLiteral("srec_no")).toString(), QStringLiteral("X001"));
        QCOMPARE(lines[1].value(QStringLiteral("srec_type")).toString(), doctype::Sale);
        QCOMPARE(onHand(QStringLiteral("P1")), 4.0);  // 2 sold out of nothing by the fixture's own sign, 2 back

        // The sale's invoice does not hold the return.
        f.answer = true;
        // With the confirmation answered yes, the delete goes through because the sale's invoice
        // does not block it.
        w.toolbar()->deleteButton()->click();
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from stock_m where stock_type = ?"), {doctype::SaleReturn}).toInt(), 0);
    }

    void uploadedAllowanceHoldsTheDocument()
    {
        // The window is used without being shown; its new return is ready for a line at once.
        SalesReturnWindow w(context("astock_2", "CD02", doctype::SaleReturn));
        // The walk-in customer brings goods back.
        QCOMPARE(w.header()->text(QStringLiteral("stock_ip")), QStringLiteral("000"));
        test::scanCode(w, QStringLiteral("P1"));
        w.toolbar()->postButton()->click();
        // The number is read after the save has assigned it.
        const QString no = w.header()->text(QStringLiteral("stock_no"));
        QVERIFY2(!w.isAdding(), qPrintable(lastMessage()));
        QCOMPARE(w.lines()->value(0, QStringLiteral("item_p")).toDouble(), 180.0);  // the level's price, as sold
        // Stamps stock_4 straight into the table, as another workstation would after uploading the
        // allowance.
        db().exec(QStringLiteral("update stock_m set stock_4 = ? where stock_type = ? and stock_no = ?"),
                  {QStringLiteral("折讓OK"), doctype::SaleReturn, no});
        // Reloading the document lets the window see the stamp before the delete.
        w.showDocument(no);
        w.toolbar()->deleteButton()->click();
        // The refusal comes under the 刪除錯誤 caption and the document is still stored.
        QCOMPARE(messages.back().caption, QStringLiteral("刪除錯誤"));
        QCOMPARE(lastMessage(), QStringLiteral("已經上傳折讓不可以刪除!"));
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from stock_m where stock_type = ?"), {doctype::SaleReturn}).toInt(), 1);
    }

    void supplierInvoiceNumberedFromTheLast()
    {
        // The invoice printer tool only has to exist as a file, so an empty one is written into
        // the temporary folder.
        const QString tool = folder->filePath(QStringLiteral("invprt"));
        QFile t(tool);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.close();
        // The settings live in an ini file inside the temporary folder, with the tool path set in
        // it.
        settings = std::make_unique<UserSettings>(folder->filePath(QStringLiteral("orbel.ini")));
        settings->setValue(setting::InvoicePrinterTool, tool);
        // P001 is saved without an invoice number.
        addDocument(doctype::Purchase, QStringLiteral("P001"), {{"stock_ip", "S001"}}, {{QStringLiteral("P1"), 1, 100}});
        PurchaseWindow w(context("astock_3", "CD08", doctype::Purchase));
        w.show();
        QPushButton *print = w.button(QStringLiteral("列印發票"));
        QVERIFY(print);
        // Offered only where the tool is set up.
        QVERIFY(!print->isVisible());
        // The button shows once the window has the settings and loads a document.
        w.setUserSettings(settings.get());
        QVERIFY(w.showDocument(QStringLiteral("P001")));
        QVERIFY(print->isVisible());
        // No invoice this month yet: the clerk types the first.
        print->click();
        // With no earlier invoice number on file, the clerk is told to type the first one and
        // stock_ivno stays empty.
        QCOMPARE(lastMessage(), QStringLiteral("請自行輸入起始發票號碼!"));
        QCOMPARE(w.header()->text(QStringLiteral("stock_ivno")), QString());

        // P002 carries AB00000007, the last number issued.
        addDocument(doctype::Purchase, QStringLiteral("P002"), {{"stock_ip", "S001"}, {"stock_ivno", "AB00000007"}},
                    {{QStringLiteral("P1"), 1, 100}});
        const QString pdf = folder->filePath(QStringLiteral("invoice.pdf"));
        printTo(pdf);
        print->click();
        const QSqlRecord h = row(QStringLiteral("select * from stock_m where stock_type = ? and stock_no = 'P001'"), {doctype::Purchase});
        // The next number keeps its prefix and width: AB00000007 plus one is AB00000008.
        QCOMPARE(h.value(QStringLiteral("stock_ivno")).toString(), QStringLiteral("AB00000008"));
        QCOMPARE(h.value(QStringLiteral("stock_invtype1")).toString(), QStringLiteral("三聯式"));
        // The invoice date is P001's own date, 2026/12/01.
        QCOMPARE(h.value(QStringLiteral("stock_invdate")).toString(), QStringLiteral("2026/12/01"));
        // The invoice itself went through the PDF route.
        QVERIFY(QFileInfo::exists(pdf));
        // Numbered once: a second press is refused.
        print->click();
        // A document that already has a number is refused a second one.
        QCOMPARE(lastMessage(), QStringLiteral("已經輸入不可再開!"));
    }

    // "開單" on the purchase side always asks for the supplier and offers no
    // slip; the sales return offers its slip as the company prints them.
    void quickDocument_data()
    {
        QTest::addColumn<bool>("purchase");
        QTest::newRow("purchase") << true;
        QTest::newRow("sales return") << false;
    }

    void quickDocument()
    {
        QFETCH(bool, purchase);
        // The company row is changed before the window opens and reads it.
        db().exec(QStringLiteral("update company set pos1 = 'N', pos2 = '出貨單' where comp_name = ?"), {ACME});
        const QString type = purchase ? doctype::Purchase : doctype::SaleReturn;
        // A saved Q001 makes the window open on it rather than in adding mode.
        addDocument(type, QStringLiteral("Q001"), {}, {{QStringLiteral("P1"), 1, 100}});
        // The cast gives both branches of the conditional the common base type.
        std::unique_ptr<PartnerDocumentWindow> w(purchase ? static_cast<PartnerDocumentWindow *>(new PurchaseWindow(context("astock_3", "CD08", type)))
                                                          : new SalesReturnWindow(context("astock_2", "CD02", type)));
        w->show();
        QVERIFY(!w->isAdding());
        QStringList asked;
        // Records the side each partner lookup asks for, and answers with S001.
        f.dialogs.answer<PickPartner>([&asked](QWidget *, const PickPartner &q) {
            asked << q.kind;
            return std::optional<QSqlRecord>(partner(QStringLiteral("S001")));
        });
        // The product picker hands back P2.
        f.dialogs.answer<PickProducts>([](QWidget *, const PickProducts &) {
            return db().rows(QStringLiteral("select * from item where item_no = 'P2'"));
        });
        // The payment dialog is declined.
        f.dialogs.answer<TakePayment>([](QWidget *, const TakePayment &) { return false; });
        const QString pdf = folder->filePath(QStringLiteral("slip.pdf"));
        printTo(pdf);
        w->button(QStringLiteral("開單"))->click();
        QVERIFY2(!w->isAdding(), qPrintable(lastMessage()));
        // Only the purchase asks, and only for a supplier; the sales return never asks.
        QCOMPARE(asked, purchase ? QStringList{QStringLiteral("S")} : QStringList());
        // Q001 plus the one document 開單 saved.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from stock_m where stock_type = ?"), {type}).toInt(), 2);
        QStringList questions;
        for (const MessageBoxQuestion &m : messages) questions << m.text;
        // Both sides ask whether to save and settle; only the sales return asks to print, and only
        // its PDF exists.
        QVERIFY(questions.contains(QStringLiteral("是否存檔結帳?")));
        QCOMPARE(questions.contains(QStringLiteral("是否列印單據?")), !purchase);
        QCOMPARE(QFileInfo::exists(pdf), !purchase);
    }

    // Every trade document window is the one form: a line scanned and saved
    // through the toolbar goes through the same service, with the type's sign.
    void everyWindowSavesThroughTheForm_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("partnerKind");  // empty: none to pick
        // The sign expected on stock_num for one item scanned: -1 where goods leave, 1 where they
        // come in.
        QTest::addColumn<double>("stockNum");
        QTest::newRow("sales slip") << "astock" << doctype::Sale << "" << -1.0;
        QTest::newRow("sales return") << "astock_2" << doctype::SaleReturn << "" << 1.0;
        QTest::newRow("purchase") << "astock_3" << doctype::Purchase << "S" << 1.0;
        QTest::newRow("purchase return") << "astock_4" << doctype::PurchaseReturn << "S" << -1.0;
        QTest::newRow("tool return") << "astock_5" << doctype::ToolReturn << "" << 1.0;
        QTest::newRow("adjustment") << "storemg1" << doctype::Adjustment << "" << 1.0;
    }

    void everyWindowSavesThroughTheForm()
    {
        QFETCH(QString, window);
        QFETCH(QString, type);
        QFETCH(QString, partnerKind);
        // The registry builds each window by its name, the way the program opens them.
        const WindowRegistry registry = allWindows();
        const WindowContext c = context(window.toLatin1().constData(), "X", type);
        std::unique_ptr<TaskWindow> opened(registry.create(window, c));
        // The cast is null for a window not built on DocumentForm, which fails the check below.
        auto *w = qobject_cast<DocumentForm *>(opened.get());
        QVERIFY(w);
        // The form carries the stock type handed in through the context.
        QCOMPARE(w->formConfig().stockType, type);
        // Only the purchase windows pick a partner; the others keep their defaults.
        if (!partnerKind.isEmpty()) pickPartner(*w, QStringLiteral("S001"), partnerKind);
        test::scanCode(*w, QStringLiteral("P1"));
        w->toolbar()->postButton()->click();
        QVERIFY2(!w->isAdding(), qPrintable(lastMessage()));
        // With one line of quantity 1, the stored stock_num equals the type's sign.
        QTEST(db().scalar(QStringLiteral("select stock_num from stock_item where stock_type = ?"), {type}).toDouble(), "stockNum");
        // Exactly one save entry is logged for the type.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from syslog where log_type = ? and rec_type = ?"),
                             {QStringLiteral("存檔"), type})
                     .toInt(),
                 1);
    }
};

// Generates main for this test class.
ORBEL_TEST_MAIN(TestPartnerDocuments)
#include "test_partner_documents.moc"
