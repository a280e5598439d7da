// The payment dialog driven as a clerk would, on both engines.

#include "accounts/windows/payment_dialog.h"
#include "shell/company_setup.h"
#include "frame/session.h"
#include "frame/windows/color_grid.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "documents/document_service.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace orbel;

namespace {
const QString kSale = QStringLiteral("銷貨");
const QString kComp = QStringLiteral("ACME");
const QString kUser = QStringLiteral("陳大文");

// Shared by every sale and dialog; the %.0f pattern is why an entered 1000.4 reads back as 1000.
Session session()
{
    Session s;
    s.comp = kComp;
    s.userNo = kAdminUser;
    s.userName = kUser;
    s.store = kHeadStore;
    s.amountPattern = QStringLiteral("%.0f");
    s.amountFormat = QStringLiteral("#,##0");
    return s;
}

// A saved sale of one line at price, without tax; its number.
QString saveSale(double price)
{
    // Quantities are written without decimals.
    DocumentContext c = documentContext(session());
    c.qtyPattern = QStringLiteral("%.0f");
    DocumentService docs(Db(conn::Main), documentConfig(kSale), c);
    RecordSet head(QStringLiteral("stock_m"), documentHeaderKeys());
    RecordSet lines(QStringLiteral("stock_item"), documentLineKeys());
    // A true result from startNew means the sale could not start, and the empty number then fails
    // the caller's check.
    if (docs.startNew(head, lines, QDate::currentDate())) return {};
    // Customer C1, one line of P1 at quantity 1 and the given price, so the amount due equals the
    // price.
    head.setValue(QStringLiteral("stock_ip"), QStringLiteral("C1"));
    lines.append({{QStringLiteral("item_no"), QStringLiteral("P1")},
                  {QStringLiteral("item_q"), 1.0},
                  {QStringLiteral("item_p"), price}});
    // Yields the saved number, or an empty string when the save was refused.
    const SaveOutcome out = docs.save(head, lines);
    return out.refusal ? QString() : out.number;
}

// open gives a Refusal or a PaymentVisit; a refusal stops the whole run through qFatal, since no
// dialog test can go on without its visit.
PaymentVisit openVisit(const QString &no)
{
    PaymentContext c = paymentContext(session());
    auto opened = PaymentVisit::open(Db(conn::Main), c, kSale, no);
    if (auto *r = std::get_if<Refusal>(&opened)) qFatal("not opened: %s", qPrintable(r->text));
    return std::get<PaymentVisit>(std::move(opened));
}

// The column name is spliced into the SQL while company, type and number are bound; reads one
// header field of the sale.
QVariant docValue(const QString &no, const char *column)
{
    return Db(conn::Main).scalar(QStringLiteral("select %1 from stock_m where comp = ? and stock_type = ? and stock_no = ?")
                                     .arg(QString::fromLatin1(column)),
                                 {kComp, kSale, no});
}

// Counts payment rows written for the sale, whatever their kind.
int paymentRows(const QString &no)
{
    return Db(conn::Main)
        .scalar(QStringLiteral("select count(*) from acct_stock where comp = ? and stock_no = ?"), {kComp, no})
        .toInt();
}

// Clicks the centre of the row's cell in the kind list, so the dialog gets a real mouse click; per
// the tests' notes row 0 is 現金, 1 刷卡 and 2 匯款.
void clickKind(PaymentDialog &d, int row)
{
    ColorGrid *k = d.kindList();
    QTest::mouseClick(k->viewport(), Qt::LeftButton, {}, k->visualRect(k->model()->index(row, 0)).center());
}

// selectAll first so the typed text replaces the field's contents.
void type(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
}
}  // namespace

class TestPaymentDialog : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // Aliases for the fixture's recorded message boxes and the answer it gives to questions.
    QList<MessageBoxQuestion> &messages = f.messages;
    bool &answer = f.answer;

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        // PostgreSQL runs are skipped when no server is configured.
        if (test::currentEngine() == test::kPostgres && !test::postgresAvailable()) QSKIP("no PostgreSQL server given");
        const QString err = f.open(test::currentEngine());
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }
    void cleanup() { f.close(); }

    void cashWithChangeReviewsTheSale()
    {
        const QString no = saveSale(950);
        QVERIFY(!no.isEmpty());
        PaymentDialog d(Db(conn::Main), session(), openVisit(no));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QStringLiteral("結帳付款"));
        QCOMPARE(d.amountEdit()->text(), QStringLiteral("950"));
        // Nothing is settled yet and the settled field cannot be edited.
        QCOMPARE(d.settledEdit()->text(), QStringLiteral("0"));
        QVERIFY(d.settledEdit()->isReadOnly());
        QCOMPARE(d.kindList()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("收款類別"));
        QCOMPARE(d.kindList()->model()->index(0, 0).data().toString(), QStringLiteral("現金"));
        const QAbstractItemModel *g = d.paymentGrid()->model();
        QStringList captions;
        for (int c = 0; c < g->columnCount(); ++c) captions << g->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions, (QStringList{"結帳日期", "經辦人", "收款類別", "結帳金額", "備註說明"}));
        QVERIFY(d.finishButton()->isVisible());
        QVERIFY(d.deleteButton()->isVisible());

        // Enter rewrites the amount and presses no button.
        type(d.amountEdit(), QStringLiteral("1000.4"));
        QTest::keyClick(d.amountEdit(), Qt::Key_Return);
        // Return rounds 1000.4 to 1000, stays in the dialog and writes no payment.
        QCOMPARE(d.amountEdit()->text(), QStringLiteral("1000"));
        QVERIFY(d.isVisible());
        QCOMPARE(paymentRows(no), 0);

        // Cash with 1000 entered against 950 due books 950, records 收1000,找零50 as the remark, and
        // leaves 0 to pay.
        clickKind(d, 0);
        QVERIFY(messages.isEmpty());
        QCOMPARE(g->rowCount(), 1);
        QCOMPARE(g->index(0, 2).data().toString(), QStringLiteral("現金"));
        QCOMPARE(g->index(0, 3).data().toString(), QStringLiteral("950"));
        QCOMPARE(g->index(0, 4).data().toString(), QStringLiteral("收1000,找零50"));
        QCOMPARE(g->index(0, 1).data().toString(), kUser);
        // The booked amount is locked; only the remark can be edited.
        QVERIFY(!(g->flags(g->index(0, 3)) & Qt::ItemIsEditable));
        QVERIFY(g->flags(g->index(0, 4)) & Qt::ItemIsEditable);
        QCOMPARE(d.amountEdit()->text(), QStringLiteral("0"));

        // Finish writes one acct_stock row with sn 001, clears stock_ar to 0, sets stock_re1 to
        // 950 and locks the sale in the user's name.
        d.finishButton()->click();
        QVERIFY(messages.isEmpty());
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(d.paymentsWritten());
        const auto rows = Db(conn::Main).rows(QStringLiteral("select * from acct_stock where comp = ? and stock_no = ?"),
                                              {kComp, no});
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].value(QStringLiteral("stock_re")).toDouble(), 950.0);
        QCOMPARE(text(rows[0], QStringLiteral("acct_memo")), QStringLiteral("收1000,找零50"));
        QCOMPARE(text(rows[0], QStringLiteral("acct_retype")), QStringLiteral("現金"));
        QCOMPARE(text(rows[0], QStringLiteral("sn")), QStringLiteral("001"));
        QCOMPARE(docValue(no, "stock_ar").toDouble(), 0.0);
        QCOMPARE(docValue(no, "stock_re1").toDouble(), 950.0);
        QCOMPARE(docValue(no, "stock_lock").toString(), kUser);
    }

    void wrongSignAndBadNumberAreShown()
    {
        const QString no = saveSale(500);
        PaymentDialog d(Db(conn::Main), session(), openVisit(no));
        d.show();
        // -20 against a positive 500 due is refused with a message and adds no row.
        type(d.amountEdit(), QStringLiteral("-20"));
        clickKind(d, 1);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].caption, QStringLiteral("資料錯誤"));
        QCOMPARE(messages[0].text, QStringLiteral("金額正負需與應收金額相同!"));
        QCOMPARE(d.paymentGrid()->model()->rowCount(), 0);

        // Text that is not a number is refused and the amount resets to the 500 due.
        type(d.amountEdit(), QStringLiteral("abc"));
        QTest::keyClick(d.amountEdit(), Qt::Key_Return);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[1].text, QStringLiteral("金額輸入錯誤!"));
        QCOMPARE(d.amountEdit()->text(), QStringLiteral("500"));  // the amount due again
    }

    void deleteAsksAndRecomputes()
    {
        const QString no = saveSale(1000);
        PaymentDialog d(Db(conn::Main), session(), openVisit(no));
        d.show();
        // 300 by card leaves 700, which cash then takes in full.
        type(d.amountEdit(), QStringLiteral("300"));
        clickKind(d, 1);  // 刷卡
        QCOMPARE(d.amountEdit()->text(), QStringLiteral("700"));
        clickKind(d, 0);  // 現金 for the rest
        QCOMPARE(d.paymentGrid()->model()->rowCount(), 2);
        d.paymentGrid()->setCurrentIndex(d.paymentGrid()->model()->index(0, 0));

        // Answering No leaves both rows in place.
        answer = false;
        d.deleteButton()->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].caption, QStringLiteral("刪除確認"));
        QCOMPARE(messages[0].text, QStringLiteral("確定要刪除嗎?"));
        QVERIFY(messages[0].question);
        QCOMPARE(d.paymentGrid()->model()->rowCount(), 2);

        answer = true;
        // Deleting the card row puts its 300 back as the amount still due.
        d.deleteButton()->click();
        QCOMPARE(d.paymentGrid()->model()->rowCount(), 1);
        QCOMPARE(d.paymentGrid()->model()->index(0, 2).data().toString(), QStringLiteral("現金"));
        QCOMPARE(d.amountEdit()->text(), QStringLiteral("300"));

        // The remark typed in the grid is written.
        QVERIFY(d.paymentGrid()->model()->setData(d.paymentGrid()->model()->index(0, 4), QStringLiteral("找零已付")));
        d.finishButton()->click();
        QVERIFY(d.paymentsWritten());
        // 300 still owed after finishing, so stock_lock stays empty.
        QCOMPARE(docValue(no, "stock_ar").toDouble(), 300.0);
        QCOMPARE(docValue(no, "stock_lock").toString(), QString());
        QCOMPARE(Db(conn::Main).scalar(QStringLiteral("select acct_memo from acct_stock where stock_no = ?"), {no}).toString(),
                 QStringLiteral("找零已付"));
    }

    void leavingWithRowsAsks()
    {
        const QString no = saveSale(1000);
        PaymentDialog d(Db(conn::Main), session(), openVisit(no));
        d.show();
        clickKind(d, 2);  // 匯款
        // Leaving with unsaved rows asks; No keeps the dialog open.
        answer = false;
        d.exitButton()->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].caption, QStringLiteral("離開確認"));
        QCOMPARE(messages[0].text, QStringLiteral("尚未完成收款，確定要離開嗎?"));
        QVERIFY(d.isVisible());
        answer = true;
        // Escape asks the same question; Yes closes it without writing anything.
        QTest::keyClick(&d, Qt::Key_Escape);
        QCOMPARE(messages.size(), 2);
        QVERIFY(!d.isVisible());
        QVERIFY(!d.paymentsWritten());
        QCOMPARE(paymentRows(no), 0);
        // The sale still owes its full 1000.
        QCOMPARE(docValue(no, "stock_ar").toDouble(), 1000.0);

        // Nothing booked: no question.
        PaymentDialog quiet(Db(conn::Main), session(), openVisit(no));
        quiet.show();
        quiet.exitButton()->click();
        QCOMPARE(messages.size(), 2);
        QVERIFY(!quiet.isVisible());
    }

    void reviewedDocumentHidesTheButtons()
    {
        const QString no = saveSale(1000);
        // Any non-empty stock_lock marks the sale as reviewed, which hides finish and delete but
        // keeps exit.
        Db(conn::Main).exec(QStringLiteral("update stock_m set stock_lock = 'x' where stock_no = ?"), {no});
        PaymentDialog d(Db(conn::Main), session(), openVisit(no));
        d.show();
        QVERIFY(!d.finishButton()->isVisible());
        QVERIFY(!d.deleteButton()->isVisible());
        QVERIFY(d.exitButton()->isVisible());
    }

    // A settled slip takes no more money: a kind adds nothing, says so, and
    // leaving asks nothing.
    void reviewedDocumentTakesNoPayment()
    {
        // Paying in full and finishing locks the sale, giving the reviewed state tested below.
        const QString no = saveSale(1000);
        PaymentDialog paid(Db(conn::Main), session(), openVisit(no));
        paid.show();
        clickKind(paid, 0);
        paid.finishButton()->click();
        QCOMPARE(docValue(no, "stock_lock").toString(), kUser);
        QCOMPARE(paymentRows(no), 1);
        messages.clear();

        PaymentDialog d(Db(conn::Main), session(), openVisit(no));
        d.show();
        QCOMPARE(d.paymentGrid()->model()->rowCount(), 1);
        // Each of the two kind clicks gives an information message and adds no row.
        for (int kind : {0, 1}) clickKind(d, kind);
        QCOMPARE(messages.size(), 2);
        for (const MessageBoxQuestion &m : std::as_const(messages)) {
            QCOMPARE(m.kind, MessageKind::Information);
            QCOMPARE(m.caption, QStringLiteral("注意"));
            QCOMPARE(m.text, QStringLiteral("此單據已經審核結清!"));
            QVERIFY(!m.question);
        }
        QCOMPARE(d.paymentGrid()->model()->rowCount(), 1);
        // The visit holds just the one saved row, with nothing unsaved.
        QCOMPARE(int(d.visit().rows().size()), 1);
        QVERIFY(!d.visit().hasUnsavedRows());
        // Its remark is not open to edits either.
        QVERIFY(!d.paymentGrid()->isEditable());
        // With no unsaved rows leaving asks nothing and writes nothing.
        d.exitButton()->click();
        QCOMPARE(messages.size(), 2);
        QVERIFY(!d.isVisible());
        QCOMPARE(paymentRows(no), 1);
    }

    void runWritesAndTellsTheCaller()
    {
        const QString no = saveSale(950);
        QWidget owner;
        bool driven = false;
        // A zero-delay timer fires only once the event loop turns, which happens inside run, so
        // the lambda finds the visible dialog among top-level widgets, pays in cash and finishes.
        QTimer::singleShot(0, &owner, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<PaymentDialog *>(w); d && d->isVisible()) {
                    driven = true;
                    clickKind(*d, 0);
                    d->finishButton()->click();
                    return;
                }
        });
        // run returns true only once payments were written, as the zero stock_ar and the lock
        // confirm.
        QVERIFY(PaymentDialog::run(&owner, session(), kSale, no));
        QVERIFY(driven);
        QCOMPARE(docValue(no, "stock_ar").toDouble(), 0.0);
        QCOMPARE(docValue(no, "stock_lock").toString(), kUser);

        // Not saved: refused with a message, no dialog.
        QVERIFY(!PaymentDialog::run(&owner, session(), kSale, QStringLiteral("NOPE")));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, QStringLiteral("單據尚未存檔，不能結帳付款!"));
    }
};

ORBEL_TEST_MAIN(TestPaymentDialog)
#include "test_payment_dialog.moc"
