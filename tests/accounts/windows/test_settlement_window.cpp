// The settlement window driven as a clerk, on both engines: a customer with
// three open sales and a repair job pays in cash and a check; the payment is
// spread in order, saved, printed to PDF, opened line by line, and deleted
// again with every document as it was. The payable window's own words.

#include "accounts/receivables.h"
#include "accounts/windows/settlement_dialogs.h"
#include "accounts/windows/settlement_window.h"
#include "masters/windows/partner_lookup.h"
#include "service/repair_job_settlement.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/toolbar.h"
#include "frame/windows/window_registry.h"
#include "support/document_form_driver.h"
#include "support/fake_shell.h"
#include "support/pdf_text.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QSqlField>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace orbel;

namespace {

// Every row the fixture inserts and every query here is scoped to this company code, so lookups
// such as openReceivables must be given the same value.
const QString ACME = QStringLiteral("ACME");
Db db() { return Db(conn::Main); }

// Seeds one open receivable in stock_m. The settled columns stock_re1 and stock_re both take acct
// - open and stock_ar takes open, so a document of 800 with 600 open starts with 200 already
// settled; acct_no holds the unsettled marker until a settlement claims the document.
void openDocument(const QString &type, const QString &no, const QString &date, double open, double acct)
{
    db().insert(QStringLiteral("stock_m"), {{"comp", ACME},
                                            {"stock_type", type},
                                            {"stock_no", no},
                                            {"stock_date", date},
                                            {"stock_acctmon", date.left(7)},
                                            {"stock_ip", "C001"},
                                            {"stock_sname", QStringLiteral("大新")},
                                            {"stock_cash", "NT$"},
                                            {"stock_cash1", 1.0},
                                            {"stock_acct", acct},
                                            {"stock_re1", acct - open},
                                            {"stock_re2", 0.0},
                                            {"stock_re", acct - open},
                                            {"stock_ar", open},
                                            {"acct_no", QStringLiteral("未結")},
                                            {"acct_type", "ar"},
                                            {"acct_style", "1"}});
}

// C001 owes three sales and a repair job of 800 of which 200 was paid at the counter.
void fixture()
{
    // Runs again before every test through init, so each test starts from the same four open
    // documents. They total 1000 + 500 + 300 + 600 = 2400, the amount the window later shows as
    // owed.
    const Db d = db();
    d.insert(QStringLiteral("custom"), {{"comp", ACME}, {"cus_no", "C001"}, {"cus_type", "C"}, {"cus_name", QStringLiteral("大新")},
                                        {"cus_fname", QStringLiteral("大新汽車有限公司")}, {"cus_att", QStringLiteral("林小姐")}});
    // A supplier, type S, with no full name; it is what the payable window accepts in place of the
    // customer C001.
    d.insert(QStringLiteral("custom"), {{"comp", ACME}, {"cus_no", "S001"}, {"cus_type", "S"}, {"cus_name", QStringLiteral("零件行")}});
    openDocument(QStringLiteral("銷貨"), "S1", "2025/01/05", 1000, 1000);
    openDocument(QStringLiteral("銷貨"), "S2", "2025/01/10", 500, 500);
    openDocument(QStringLiteral("銷貨"), "S3", "2025/01/20", 300, 300);
    // R1 is dated between S2 and S3, so in a date-ordered load it lands on row 2, which the main
    // test relies on.
    openDocument(QStringLiteral("維修"), "R1", "2025/01/15", 600, 800);
    // The repair job's own totals mirror its stock_m row: 800 total, 200 paid, 600 open.
    // Settlement must move both places together.
    d.insert(QStringLiteral("service_m"), {{"comp", ACME}, {"ser_no", "R1"}, {"ser_ip", "C001"}, {"ser_total", 800.0},
                                           {"ser_re", 200.0}, {"ser_ar", 600.0}, {"ser_lock", ""}});
    // One counter payment of 200, matching ser_re above.
    d.insert(QStringLiteral("service_ar"), {{"comp", ACME}, {"ser_no", "R1"}, {"sn", "001"}, {"ser_num", 200.0}});
    d.insert(QStringLiteral("bank"), {{"comp", ACME}, {"bank_no", "0040012"}, {"bank_name", QStringLiteral("台銀城中")}, {"bank_acc", "12-34"}});
}

// The state a settlement touches: per document the settled amounts, the open amount and acct_no,
// plus R1's paid and open totals. The defaulted == lets a whole before/after comparison prove that
// deleting undid everything.
struct Snapshot {
    QList<QVariantList> docs;
    QVariantList job;
    bool operator==(const Snapshot &) const = default;
};

Snapshot snapshot()
{
    Snapshot s;
    // Ordered by stock_no so two snapshots compare row by row regardless of insert order.
    for (const QSqlRecord &r : db().rows(QStringLiteral("select stock_no, stock_re1, stock_re2, stock_re, stock_ar, acct_no "
                                                         "from stock_m where comp = ? order by stock_no"),
                                         {ACME}))
        s.docs << QVariantList{r.value(0).toString(), r.value(1).toDouble(), r.value(2).toDouble(), r.value(3).toDouble(),
                               r.value(4).toDouble(), r.value(5).toString()};
    // Assumes R1 exists; job[0] would be out of range if the repair job had been removed.
    const auto job = db().rows(QStringLiteral("select ser_re, ser_ar from service_m where ser_no = 'R1'"));
    s.job = {job[0].value(0).toDouble(), job[0].value(1).toDouble()};
    return s;
}

// Types as a clerk would. selectAll makes the keys replace any existing text, editingFinished is
// emitted by hand because keyClicks alone never finishes the edit, and processEvents lets the
// slots that react to it run before the caller checks the result.
void typeInto(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    emit e->editingFinished();
    QCoreApplication::processEvents();
}

// Writes through the model rather than with keys, then presses Enter on the grid so the window's
// commit-on-enter handling runs, for example the bank-name fill after ch_nbid is set.
void typeInCell(ColorGrid *grid, RecordSetModel *m, int r, const QString &column, const QVariant &value)
{
    const QModelIndex at = m->index(r, m->gridColumnIndex(column));
    grid->setCurrentIndex(at);
    QVERIFY(m->setData(at, value));
    grid->enterKey();
    QCoreApplication::processEvents();
}

// Builds the record a lookup dialog would return, every field typed as a string, for queueing as a
// dialog answer.
QSqlRecord record(const QVariantMap &values)
{
    QSqlRecord r;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        r.append(QSqlField(it.key(), QMetaType(QMetaType::QString)));
        r.setValue(it.key(), it.value());
    }
    return r;
}

// Columns are addressed by field name through gridColumnIndex, so tests do not depend on column
// order.
QString cell(RecordSetModel *m, int r, const QString &column)
{
    return m->index(r, m->gridColumnIndex(column)).data().toString();
}

}  // namespace

class TestSettlementWindow : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    QList<MessageBoxQuestion> &messages = f.messages;

    WindowContext context(const QString &name, const QString &kind)
    {
        // The receivable kind gets CF01 and any other kind CF02; the window definitions come from
        // the source tree.
        return test::documentWindowContext(db(), name, kind == QStringLiteral("應收") ? "CF01" : "CF02", kind,
                                           QStringLiteral(ORBEL_SOURCE_DIR));
    }

private slots:
    // Every test runs once per engine row that addEngines adds.
    void initTestCase_data() { test::addEngines(); }
    void initTestCase() { registerRepairJobSettlement(); }
    // Clears the repair-job recompute hook that initTestCase registered, so it does not outlive
    // this test class.
    void cleanupTestCase() { setSettlementRecompute(QStringLiteral("維修"), {}); }
    void init()
    {
        ORBEL_OPEN_WINDOW_FIXTURE(f);
        fixture();
    }
    void cleanup() { f.close(); }

    // One full settlement: look up the customer, load the open documents, pay 1400 cash plus a
    // 1000 check, settle, post, print, drill into lines, and delete.
    void aCustomerPaysThreeSalesAndARepairJobInCashAndACheck()
    {
        // Taken before anything changes; the final delete must bring the database back to exactly
        // this.
        const Snapshot before = snapshot();
        test::FakeShell shell;
        WindowContext ctx = context(QStringLiteral("pacctlist2"), QStringLiteral("應收"));
        ctx.shell = &shell;
        WindowRegistry registry;
        addSettlementWindows(registry);
        std::unique_ptr<TaskWindow> made(registry.create(QStringLiteral("pacctlist2"), ctx));
        auto *w = qobject_cast<SettlementWindow *>(made.get());
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("應收結帳"));
        QCOMPARE(w->titleLabel()->text(), QStringLiteral("應收沖帳管理"));
        // No settlement yet: a new one, numbered and dated today.
        QVERIFY(w->isAdding());
        QVERIFY(!w->numberBox()->text().isEmpty());
        QCOMPARE(w->edit("acct_type")->text(), QStringLiteral("應收"));

        // A wrong number says so and offers the lookup, which the clerk leaves.
        f.dialogs.queue<PickPartner>(std::nullopt);
        // NOPE matches no partner. The lookup is offered, and the queued nullopt answer leaves it
        // without a pick.
        typeInto(w->edit("acct_ip"), "NOPE");
        QCOMPARE(test::lastMessageText(messages), QStringLiteral("編號錯誤!"));
        QCOMPARE(f.dialogs.asked<PickPartner>().size(), 1);
        typeInto(w->edit("acct_ip"), "C001");
        QCOMPARE(w->edit("acct_name")->text(), QStringLiteral("大新汽車有限公司"));

        w->button("load")->click();
        RecordSetModel *lines = w->linesModel();
        // All four open documents of C001 load; the owed total 2400 is the sum of their open
        // amounts.
        QCOMPARE(lines->rowCount(), 4);
        QCOMPARE(cell(lines, 0, "stock_no"), QStringLiteral("S1"));
        QCOMPARE(cell(lines, 2, "stock_no"), QStringLiteral("R1"));
        QCOMPARE(w->edit("acct_ar")->text(), QStringLiteral("2,400"));

        // Cash 1400 plus the 1000 check below gives 2400, equal to the owed total, so settling
        // raises no message.
        typeInto(w->edit("acct_cash"), "1400");
        w->tabs()->setCurrentIndex(SettlementWindow::PaymentsTab);
        w->button("addCheck")->click();
        RecordSetModel *checks = w->checksModel();
        QCOMPARE(checks->rowCount(), 1);
        typeInCell(w->checksGrid(), checks, 0, "acct_checkno", QStringLiteral("AB-001"));
        typeInCell(w->checksGrid(), checks, 0, "acct_checknum", 1000.0);
        // Entering the bank code fills the bank name from the bank table seeded in the fixture.
        typeInCell(w->checksGrid(), checks, 0, "ch_nbid", QStringLiteral("004"));
        QCOMPARE(cell(checks, 0, "ch_nbname"), QStringLiteral("台銀城中"));
        QCOMPARE(w->edit("acct_money")->text(), QStringLiteral("2,400"));

        w->button("settle")->click();
        // Still only one message, the wrong-number one from the start, so settling raised nothing
        // new.
        QVERIFY2(messages.size() == 1, qPrintable(test::lastMessageText(messages)));  // only the wrong number
        QCOMPARE(w->edit("acct_re")->text(), QStringLiteral("2,400"));
        // The settled amount spread onto R1 is its full 600 open amount, leaving every line paid
        // off.
        QCOMPARE(cell(lines, 2, "stock_re"), QStringLiteral("600"));
        // Once settled, the load button is disabled while the per-line settled amounts stay
        // editable.
        QVERIFY(!w->button("load")->isEnabled());
        QVERIFY(lines->flags(lines->index(0, lines->gridColumnIndex("stock_re"))) & Qt::ItemIsEditable);

        // Posting saves the settlement: the header and check rows are written, no open receivable
        // remains, and R1's totals become 800 paid with nothing open.
        w->toolbar()->postButton()->click();
        QVERIFY2(messages.size() == 1, qPrintable(test::lastMessageText(messages)));
        QVERIFY(!w->isAdding());
        const QString no = w->numberBox()->text();
        QCOMPARE(db().scalar("select acct_money from acct_m where acct_no = ?", {no}).toDouble(), 2400.0);
        QCOMPARE(db().scalar("select acct_checkno from acct_check where acct_no = ?", {no}).toString(), QStringLiteral("AB-001"));
        QVERIFY(openReceivables(db(), ACME, "C001").empty());
        QCOMPARE(db().scalar("select ser_ar from service_m where ser_no = 'R1'").toDouble(), 0.0);
        QCOMPARE(db().scalar("select ser_re from service_m where ser_no = 'R1'").toDouble(), 800.0);
        // All four settled documents carry the session user's lock after posting.
        QCOMPARE(db().scalar("select count(*) from stock_m where stock_lock = '王小明'").toInt(), 4);
        QVERIFY(w->toolbar()->printButton()->isEnabled());

        // Printed to PDF.
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("settlement.pdf"));
        // Only the acct2.xml report is routed to the PDF file; any other report gets nullopt, so
        // it is not printed.
        f.dialogs.answer<PrintRoute>([&](QWidget *, const PrintRoute &q) {
            return q.report == QStringLiteral("acct2.xml") ? std::optional(PrintDestination{ReportTarget::Pdf, pdf})
                                                          : std::optional<PrintDestination>();
        });
        w->toolbar()->printButton()->click();
        QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(test::lastMessageText(messages)));
        // The text check runs only where PDF text extraction is available; the file size above is
        // checked either way.
        if (test::hasPdfText()) {
            const QString text = test::pdfText(pdf);
            for (const QString &s : {QStringLiteral("應收沖帳單"), no, QStringLiteral("R1"), QStringLiteral("AB-001")})
                QVERIFY2(text.contains(s), qPrintable(s));
        }

        // A line opens its document's own window.
        w->tabs()->setCurrentIndex(SettlementWindow::LinesTab);
        // Row 2 is R1 and row 0 is S1. The fake shell records each drill as window|type|number, in
        // the order asked.
        w->linesGrid()->setCurrentIndex(lines->index(2, 0));
        w->button("openDocument")->click();
        w->linesGrid()->setCurrentIndex(lines->index(0, 0));
        w->button("openDocument")->click();
        QCOMPARE(shell.drills, (QStringList{"cservice|維修|R1", "astock|銷貨|S1"}));

        // Deleted, every document is as it was but approved.
        w->toolbar()->deleteButton()->click();
        QCOMPARE(messages.last().text, QStringLiteral("確定要刪除嗎?"));
        QCOMPARE(db().scalar("select count(*) from acct_m").toInt(), 0);
        // Every document and the repair job are back to their seeded amounts, and all four are
        // open again.
        QCOMPARE(snapshot(), before);
        QCOMPARE(openReceivables(db(), ACME, "C001").size(), size_t(4));
        w->close();
    }

    // Each refusal leaves the settlement unsaved and still in adding mode.
    void refusalsKeepTheSettlement()
    {
        SettlementWindow w(context(QStringLiteral("pacctlist2"), QStringLiteral("應收")));
        // With no partner chosen, loading refuses.
        w.button("load")->click();
        QCOMPARE(test::lastMessageText(messages), QStringLiteral("請指定對象!"));
        typeInto(w.edit("acct_ip"), "C001");
        w.button("load")->click();
        typeInto(w.edit("acct_cash"), "100");
        // Cash 100 against 2400 owed: settle refuses because the payment does not equal the open
        // amount.
        w.button("settle")->click();
        QCOMPARE(test::lastMessageText(messages), QStringLiteral("收款金額不等於未結帳款!"));
        // Posting after a refused settle is refused because nothing is settled.
        w.toolbar()->postButton()->click();
        QCOMPARE(test::lastMessageText(messages), QStringLiteral("沒有沖帳金額!"));
        QVERIFY(w.isAdding());
        QCOMPARE(db().scalar("select count(*) from acct_m").toInt(), 0);
        // Leaving asks first; the clerk stays.
        f.answer = false;
        QVERIFY(!w.close());
        f.answer = true;
        QVERIFY(w.close());
    }

    // Pays one sale by bank transfer, then covers the settlement lookup, reload of a deleted
    // document and the drawee bank list.
    void aTransferFromTheBankListAndTheLookups()
    {
        SettlementWindow w(context(QStringLiteral("pacctlist2"), QStringLiteral("應收")));
        typeInto(w.edit("acct_ip"), "C001");
        w.button("load")->click();
        // The clerk keeps S3 alone.
        for (int i = 0; i < 3; ++i) {
            w.linesGrid()->setCurrentIndex(w.linesModel()->index(0, 0));
            w.button("removeLine")->click();
        }
        QCOMPARE(cell(w.linesModel(), 0, "stock_no"), QStringLiteral("S3"));
        QCOMPARE(w.edit("acct_ar")->text(), QStringLiteral("300"));
        // A check begun and left without a number is no payment.
        w.button("addCheck")->click();
        QCOMPARE(w.checksModel()->rowCount(), 1);
        // Consumed by the addTransfer click, which asks for a drawee bank and fills the transfer
        // row's bank number and name from the pick.
        f.dialogs.queue<PickDraweeBank>(record({{"not_no", "822"}, {"not_name", QStringLiteral("國泰世華")}}));
        w.button("addTransfer")->click();
        QCOMPARE(cell(w.transfersModel(), 0, "acct_bankno"), QStringLiteral("822"));
        QCOMPARE(cell(w.transfersModel(), 0, "acct_bankmeno"), QStringLiteral("國泰世華"));
        // The new transfer takes the whole 300 owed, and acct_money at this point shows 600 with
        // the numberless check row still present.
        QCOMPARE(w.edit("acct_bank")->text(), QStringLiteral("300"));
        QCOMPARE(w.edit("acct_money")->text(), QStringLiteral("600"));
        // Settling drops the check row that has no number, and the total falls back to the
        // transfer's 300.
        w.button("settle")->click();
        QCOMPARE(w.checksModel()->rowCount(), 0);
        QCOMPARE(w.edit("acct_money")->text(), QStringLiteral("300"));
        w.toolbar()->postButton()->click();
        QVERIFY2(messages.isEmpty(), qPrintable(test::lastMessageText(messages)));
        const QString no = w.numberBox()->text();
        // The saved transfer row carries the bank type shown here, and S3 is no longer open.
        QCOMPARE(db().scalar("select acct_banktype from acct_bank where acct_no = ?", {no}).toString(), QStringLiteral("存款"));
        QCOMPARE(db().scalar("select stock_ar from stock_m where stock_no = 'S3'").toDouble(), 0.0);

        // 查詢帳款單 finds it by the customer's name; the window shows what it picks.
        {
            // Scoped so both lookups are destroyed before the window is used again. Only one
            // receivable settlement exists, and the payable lookup finds none.
            SettlementLookup lookup(db(), w.session(), QStringLiteral("應收"));
            QCOMPARE(lookup.rowCount(), 1);
            QCOMPARE(lookup.countLabel()->text(), QStringLiteral("筆數 1"));
            lookup.searchEdit()->setText(QStringLiteral("大新"));
            lookup.runSearch();
            QCOMPARE(lookup.rowCount(), 1);
            lookup.searchEdit()->setText(QStringLiteral("nobody"));
            lookup.runSearch();
            QCOMPARE(lookup.rowCount(), 0);
            SettlementLookup payables(db(), w.session(), QStringLiteral("應付"));
            QCOMPARE(payables.rowCount(), 0);
        }
        // Insert followed by cancel goes back to the saved settlement, not to an empty record.
        w.toolbar()->insertButton()->click();
        QVERIFY(w.isAdding());
        w.toolbar()->cancelButton()->click();
        QCOMPARE(w.numberBox()->text(), no);
        // The queued pick names the saved settlement, so browsing keeps the same number shown.
        f.dialogs.queue<PickSettlement>(record({{"acct_no", no}}));
        w.button("browse")->click();
        QCOMPARE(f.dialogs.asked<PickSettlement>().size(), 1);
        QCOMPARE(w.numberBox()->text(), no);

        // The sale deleted later: its line says so.
        db().exec("delete from stock_m where stock_no = 'S3'");
        w.toolbar()->reloadButton()->click();
        QCOMPARE(cell(w.linesModel(), 0, "stock_type"), QStringLiteral("銷貨(已刪除)"));

        // 票面銀行: kept by hand by those with the right to, picked by a double click or 選取.
        DraweeBankDialog banks(db(), true, true);
        banks.button("add")->click();
        QCOMPARE(banks.banks().count(), 1);
        banks.banks().setValue(0, QStringLiteral("not_no"), QStringLiteral("700"));
        banks.banks().setValue(0, QStringLiteral("not_name"), QStringLiteral("中華郵政"));
        QVERIFY(banks.saveBanks());
        QCOMPARE(db().scalar("select not_name from not_bank where not_no = '700'").toString(), QStringLiteral("中華郵政"));
        banks.choose();
        QVERIFY(banks.chosen());
        QCOMPARE(banks.chosen()->value(QStringLiteral("not_no")).toString(), QStringLiteral("700"));
        // With both flags cleared the same saved row is listed, but adding, removing and editing
        // are disabled.
        DraweeBankDialog readOnly(db(), false, false);
        QCOMPARE(readOnly.banks().count(), 1);
        QVERIFY(!readOnly.button("add")->isEnabled());
        QVERIFY(!readOnly.button("remove")->isEnabled());
        QVERIFY(!readOnly.grid()->isEditable());
        w.close();
    }

    void opensFromTheRegistryWithItsKind()
    {
        WindowRegistry registry;
        addSettlementWindows(registry);
        // Each registered name must open a settlement window of its own kind, in adding mode, and
        // close without asking.
        for (const auto &[name, kind] : {std::pair{"pacctlist2", "應收"}, {"pacctlist3", "應付"}}) {
            // The menu's session, as bare as an administrator's first login.
            std::unique_ptr<TaskWindow> w(registry.create(QLatin1String(name), test::adminContext(QLatin1String(name))));
            auto *s = qobject_cast<SettlementWindow *>(w.get());
            QVERIFY(s);
            QCOMPARE(s->kind().word, QString::fromUtf8(kind));
            QVERIFY(s->isAdding());
            QVERIFY(s->close());
        }
    }

    void thePayableWindowsOwnWords()
    {
        SettlementWindow w(context(QStringLiteral("pacctlist3"), QStringLiteral("應付")));
        QCOMPARE(w.windowTitle(), QStringLiteral("應付結帳"));
        QCOMPARE(w.titleLabel()->text(), QStringLiteral("應付沖帳管理"));
        QCOMPARE(w.caption("acct_ip")->text(), QStringLiteral("廠商編號"));
        QCOMPARE(w.caption("acct_sale")->text(), QStringLiteral("負責採購"));
        QCOMPARE(w.tabs()->tabText(SettlementWindow::PaymentsTab), QStringLiteral("付款明細"));
        QCOMPARE(w.linesModel()->headerData(w.linesModel()->gridColumnIndex("stock_acct"), Qt::Horizontal).toString(),
                 QStringLiteral("應付金額"));
        // The payable window hides the acct_bank2 transfer column and the checkBank button.
        QVERIFY(w.transfersGrid()->isColumnHidden(w.transfersModel()->gridColumnIndex("acct_bank2")));
        QVERIFY(w.button("checkBank")->isHidden());
        // A customer's number is no supplier.
        f.dialogs.queue<PickPartner>(std::nullopt);
        // C001 is a customer, so the payable window rejects it as a supplier.
        typeInto(w.edit("acct_ip"), "C001");
        QCOMPARE(test::lastMessageText(messages), QStringLiteral("編號錯誤!"));
        // S001 was inserted without a full name, so the name box stays empty while the record
        // takes the short name.
        typeInto(w.edit("acct_ip"), "S001");
        QCOMPARE(w.edit("acct_name")->text(), QString());
        QCOMPARE(w.settlement().value("acct_sname"), QStringLiteral("零件行"));
        f.answer = true;
        w.close();
    }
};

ORBEL_TEST_MAIN(TestSettlementWindow)
#include "test_settlement_window.moc"
