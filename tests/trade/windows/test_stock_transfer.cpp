// The stock transfer as a clerk uses it, on both engines: goods leave one
// store on the transfer date and arrive at the other on the receiving date,
// saved again without doubling, refused inside a closed stock period, all or
// nothing when the save fails half-way, deleted on both sides, printed.

#include "documents/document_types.h"
#include "documents/stock.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/toolbar.h"
#include "masters/products.h"
#include "platform/dates.h"
#include "support/document_form_driver.h"
#include "support/pdf_text.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "trade/windows/stock_transfer_window.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

namespace {

// Tests drive the stock transfer window on each engine, starting from branch store A01 and product
// P1 with item_p0 250, item_p1 200, cost 120, and place A-3 in the head store. The fill helper
// sets the source and destination stores and adds one P1 line. Saving stores a negative leaving
// row on the transfer date and a positive arriving row on the receiving date in stock_item, while
// the form shows only the leaving line. Tests check the stock through onHand and the row count
// through transferLines. They also read the window's questions, use a stock_lock date on company,
// and add a trigger that rejects arrivals.
const QString ACME = QStringLiteral("ACME");
const QString kBranch = QStringLiteral("A01");

Db db() { return Db(conn::Main); }

double onHand(const QString &store, const QString &item) { return stockOnHand(db(), ACME, store, item); }

// Runs sql with its bound values and returns the first scalar as an int.
int count(const QString &sql, const QVariantList &values = {}) { return db().scalar(sql, values).toInt(); }

// Counts transfer rows of every slip; one saved single-line transfer gives 2, a leaving row and an
// arriving row.
int transferLines() { return count(QStringLiteral("select count(*) from stock_item where stock_type = ?"), {doctype::Transfer}); }

// Date text offset from today by a number of days: day(1) is tomorrow and day(-1) is yesterday.
QString day(int offset) { return dateText(QDate::currentDate().addDays(offset)); }

}  // namespace

class TestStockTransfer : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // A reference to the fixture's list, so its size and last entry show which questions a window
    // asked.
    QList<MessageBoxQuestion> &messages = f.messages;
    std::unique_ptr<QTemporaryDir> folder;

    WindowContext context()
    {
        return test::documentWindowContext(db(), QStringLiteral("astore"), QStringLiteral("CS01"), doctype::Transfer,
                                           folder->path());
    }

    QString lastMessage() const { return test::lastMessageText(messages); }

    // A new transfer from the head store to the branch of quantity units of P1.
    static void fill(StockTransferWindow &w, const QString &quantity)
    {
        // stock_store1 is the source and stock_store the destination; both are chosen by their
        // shown text.
        qobject_cast<QComboBox *>(w.field(QStringLiteral("stock_store1")))->setCurrentText(kHeadStore);
        qobject_cast<QComboBox *>(w.field(QStringLiteral("stock_store")))->setCurrentText(kBranch);
        test::scanCode(w, QStringLiteral("P1"));
        test::typeInCell(w, 0, QStringLiteral("item_q"), quantity);
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        if (test::currentEngine() == test::kPostgres && !test::postgresAvailable()) QSKIP("no PostgreSQL server given");
        const QString err = f.open(test::currentEngine());
        QVERIFY2(err.isEmpty(), qPrintable(err));
        // store1.xml is the report the print route is matched against.
        folder = test::appFolderWith({QStringLiteral("store1.xml")});
        QVERIFY(folder);
        db().insert(QStringLiteral("store"), {{"comp", ACME}, {"store_no", kBranch}});
        QVariantMap p = newProductRow(ACME);
        p.insert(QStringLiteral("item_no"), QStringLiteral("P1"));
        p.insert(QStringLiteral("item_name"), QStringLiteral("機油"));
        // item_p0 at 250 is the price a transfer line takes, not item_p1 or the cost.
        p.insert(QStringLiteral("item_p0"), 250.0);
        p.insert(QStringLiteral("item_p1"), 200.0);
        p.insert(QStringLiteral("item_cost"), 120.0);
        db().insert(QStringLiteral("item"), p);
        // The place A-3 is in the head store only, so the line shows the source store's place.
        db().insert(QStringLiteral("item_store"), {{"comp", ACME}, {"item_no", "P1"}, {"store_no", kHeadStore}, {"area", "A-3"}});
    }
    void cleanup() { f.close(); }

    void goodsLeaveAndArrive()
    {
        StockTransferWindow w(context());
        w.show();
        QCOMPARE(w.titleLabel()->text(), QStringLiteral("轉貨單"));
        QVERIFY(w.isAdding());
        // Both stores start as the login store, both dates as today.
        QCOMPARE(w.header()->text(QStringLiteral("stock_store1")), kHeadStore);
        QCOMPARE(w.header()->text(QStringLiteral("stock_date1")), todayText());
        fill(w, QStringLiteral("5"));
        // At list price, from the source store's place.
        QCOMPARE(w.lines()->value(0, QStringLiteral("item_p")).toDouble(), 250.0);
        QCOMPARE(w.lines()->text(0, QStringLiteral("stock_area")), QStringLiteral("A-3"));
        // The leaving line's stock_num is the negated quantity.
        QCOMPARE(w.lines()->value(0, QStringLiteral("stock_num")).toDouble(), -5.0);
        // Setting the receiving date one day later shows that the arrival row takes stock_date1.
        w.header()->setValue(QStringLiteral("stock_date1"), day(1));
        w.toolbar()->postButton()->click();
        QVERIFY2(!w.isAdding(), qPrintable(lastMessage()));

        QCOMPARE(onHand(kHeadStore, QStringLiteral("P1")), -5.0);
        QCOMPARE(onHand(kBranch, QStringLiteral("P1")), 5.0);
        const QString no = w.header()->text(QStringLiteral("stock_no"));
        // Arrival rows are told apart from leaving rows by a positive stock_num.
        const auto arrived = db().rows(QStringLiteral("select * from stock_item where stock_type = ? and stock_no = ? and stock_num > 0"),
                                       {doctype::Transfer, no});
        QCOMPARE(arrived.size(), size_t(1));
        QCOMPARE(arrived[0].value(QStringLiteral("stock_date")).toString(), day(1));
        QCOMPARE(arrived[0].value(QStringLiteral("stock_sn")).toString(), QStringLiteral("001"));
        QCOMPARE(arrived[0].value(QStringLiteral("stock_store")).toString(), kBranch);
        QCOMPARE(db().scalar(QStringLiteral("select acct_type from stock_m where stock_type = ?"), {doctype::Transfer}).toString(),
                 QStringLiteral("0"));
        // The form shows the leaving line only.
        QCOMPARE(w.lines()->count(), 1);

        // Saved again: the arrival follows, never doubled.
        test::typeInCell(w, 0, QStringLiteral("item_q"), QStringLiteral("3"));
        w.toolbar()->postButton()->click();
        QVERIFY2(!w.editing(), qPrintable(lastMessage()));
        // Saving again replaces -5/+5 with -3/+3, and the row count stays at 2.
        QCOMPARE(onHand(kHeadStore, QStringLiteral("P1")), -3.0);
        QCOMPARE(onHand(kBranch, QStringLiteral("P1")), 3.0);
        QCOMPARE(transferLines(), 2);

        if (test::hasPdfText()) {
            const QString pdf = folder->filePath(QStringLiteral("transfer.pdf"));
            f.dialogs.answer<PrintRoute>([pdf](QWidget *, const PrintRoute &q) {
                return q.report == QStringLiteral("store1.xml") ? std::optional<PrintDestination>(PrintDestination{ReportTarget::Pdf, pdf})
                                                                : std::nullopt;
            });
            w.toolbar()->printButton()->click();
            const QString text = test::pdfText(pdf);
            QVERIFY2(text.contains(QStringLiteral("轉貨單")), qPrintable(text));
            QVERIFY(text.contains(kBranch));
            QVERIFY(text.contains(QStringLiteral("機油")));
            // One line printed: the arrival is not the slip's own line.
            QVERIFY2(QString(text).remove(QLatin1Char(' ')).contains(QStringLiteral("共1項")), qPrintable(text));
        }

        // Deleted on both sides.
        f.answer = true;
        // Deleting removes both rows, so the branch returns to 0.
        w.toolbar()->deleteButton()->click();
        QCOMPARE(transferLines(), 0);
        QCOMPARE(onHand(kBranch, QStringLiteral("P1")), 0.0);
    }

    void closedPeriodAndDateOrder()
    {
        StockTransferWindow w(context());
        fill(w, QStringLiteral("2"));
        // Goods do not arrive before they leave.
        w.header()->setValue(QStringLiteral("stock_date1"), day(-1));
        // The save is refused with its message, and no row is written.
        w.toolbar()->postButton()->click();
        QCOMPARE(lastMessage(), QStringLiteral("轉入日期不可以小於單據日期!"));
        QCOMPARE(transferLines(), 0);

        // A period closed on the transfer day holds it.
        w.header()->setValue(QStringLiteral("stock_date1"), day(0));
        // A lock date equal to the transfer day already refuses, so the closed period includes its
        // last day.
        db().exec(QStringLiteral("update company set stock_lock = ? where comp_name = ?"), {day(0), ACME});
        w.toolbar()->postButton()->click();
        QCOMPARE(messages.back().caption, QStringLiteral("資料錯誤"));
        QCOMPARE(lastMessage(), QStringLiteral("日期小於庫存關帳日!"));
        QCOMPARE(transferLines(), 0);

        // With the lock moved back to yesterday, the same slip saves.
        db().exec(QStringLiteral("update company set stock_lock = ? where comp_name = ?"), {day(-1), ACME});
        w.toolbar()->postButton()->click();
        QVERIFY2(!w.isAdding(), qPrintable(lastMessage()));
        // Closed over it afterwards: no delete, not even the question.
        db().exec(QStringLiteral("update company set stock_lock = ? where comp_name = ?"), {day(0), ACME});
        const int asked = messages.size();
        w.toolbar()->deleteButton()->click();
        // Exactly one message is added, the lock error; the delete question never comes and both
        // rows remain.
        QCOMPARE(messages.size(), asked + 1);
        QCOMPARE(lastMessage(), QStringLiteral("日期小於庫存關帳日!"));
        QCOMPARE(transferLines(), 2);
    }

    void failureHalfWayLeavesNothing()
    {
        // The arrivals cannot be written: the leaving side must not stay either.
        if (db().kind() == DbKind::Postgres) {
            // A PostgreSQL trigger that raises an error on any positive stock_num insert, so only
            // the arrival rows fail.
            db().exec(QStringLiteral("create function refuse_arrival() returns trigger as $$ begin "
                                     "if new.stock_num > 0 then raise exception 'no arrival'; end if; return new; end $$ language plpgsql"));
            db().exec(QStringLiteral("create trigger refuse_arrival before insert on stock_item for each row "
                                     "execute function refuse_arrival()"));
        } else {
            // The same refusal in SQLite trigger syntax, for the other engine.
            db().exec(QStringLiteral("create trigger refuse_arrival before insert on stock_item when new.stock_num > 0 "
                                     "begin select raise(abort, 'no arrival'); end"));
        }
        StockTransferWindow w(context());
        fill(w, QStringLiteral("4"));
        w.toolbar()->postButton()->click();
        // The save fails with the trigger's text, and the window stays in adding mode. No
        // stock_item or stock_m row remains and the head store is unchanged, so the leaving side
        // was rolled back as well.
        QVERIFY(w.isAdding());
        QVERIFY(lastMessage().contains(QStringLiteral("no arrival")));
        QCOMPARE(transferLines(), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from stock_m where stock_type = ?"), {doctype::Transfer}), 0);
        QCOMPARE(onHand(kHeadStore, QStringLiteral("P1")), 0.0);
    }
};

ORBEL_TEST_MAIN(TestStockTransfer)
#include "test_stock_transfer.moc"
