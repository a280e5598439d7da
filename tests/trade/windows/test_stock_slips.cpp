// The flower-tool return and the stock adjustment as a clerk uses them, on
// both engines: the first store, lines at cost with their storage place,
// quantities that only come back or carry their own sign, the checks before
// saving, the typed date, reload, delete and printing.

#include "documents/document_types.h"
#include "documents/stock.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/toolbar.h"
#include "masters/products.h"
#include "masters/windows/partner_lookup.h"
#include "platform/dates.h"
#include "support/document_form_driver.h"
#include "support/pdf_text.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "trade/windows/stock_slip_windows.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

namespace {

// Tests drive the flower-tool return and stock adjustment windows through a fixture that opens a
// database per engine. Each test starts from seeded data: store A01, products P1 and P2 with costs
// 100 and 40, a storage place for P1 in A01, and customer C001. A test builds its window from
// context(), feeds it scans and typed cells, and clicks toolbar buttons. It then reads back the
// header, the lines, the stock_item rows, onHand and syslog. Every question a window asks is
// recorded in messages, while the fixture's answer flag and dialog handlers supply the clerk's
// replies.
const QString ACME = QStringLiteral("ACME");
// Sorts before the head store: the first of the list.
const QString kFirstStore = QStringLiteral("A01");

// Builds a Db on the main connection on each call, so helpers and assertions read the same
// database the windows save into.
Db db() { return Db(conn::Main); }

// Starts from newProductRow defaults for ACME. The price item_p1 is twice the cost (P1 costs 100
// and is priced 200), so lines that show 100 prove the slip takes item_cost, not item_p1.
void addProduct(const QString &no, const QString &name, double cost)
{
    QVariantMap r = newProductRow(ACME);
    r.insert(QStringLiteral("item_no"), no);
    r.insert(QStringLiteral("item_name"), name);
    r.insert(QStringLiteral("item_p1"), cost * 2);
    r.insert(QStringLiteral("item_cost"), cost);
    r.insert(QStringLiteral("item_ps"), QStringLiteral("個"));
    db().insert(QStringLiteral("item"), r);
}

// Stock of one item in one store as stockOnHand computes it from the saved movements. After +2 and
// -2 of P2, for example, it reads 0.
double onHand(const QString &store, const QString &item) { return stockOnHand(db(), ACME, store, item); }

}  // namespace

class TestStockSlips : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // A reference to the fixture's list, so it grows with each question a window shows;
    // lastMessage and the caption checks read its last entry.
    QList<MessageBoxQuestion> &messages = f.messages;
    // Owned here and replaced in every init, so each test prints into its own temporary folder.
    std::unique_ptr<QTemporaryDir> folder;

    // Passes the window name, its code, the document kind and the folder path, which is where
    // printing looks for astock2.xml.
    WindowContext context(const char *window, const char *code, const QString &kind)
    {
        return test::documentWindowContext(db(), QString::fromLatin1(window), QString::fromLatin1(code), kind, folder->path());
    }

    QString lastMessage() const { return test::lastMessageText(messages); }

    // Collects the text of every QLabel below w, so a test can check that a caption is shown or
    // absent.
    static QStringList captions(const QWidget &w)
    {
        QStringList out;
        for (QLabel *l : w.findChildren<QLabel *>()) out << l->text();
        return out;
    }

private slots:
    // Each test runs once for every engine row that addEngines adds.
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        // PostgreSQL rows are skipped when no server is configured; SQLite rows still run.
        if (test::currentEngine() == test::kPostgres && !test::postgresAvailable()) QSKIP("no PostgreSQL server given");
        const QString err = f.open(test::currentEngine());
        QVERIFY2(err.isEmpty(), qPrintable(err));
        // The folder holds astock2.xml, the report name the adjustment's print route is matched
        // against.
        folder = test::appFolderWith({QStringLiteral("astock2.xml")});
        QVERIFY(folder);
        // A01 sorts before the head store, so a new tool return defaults to it as the first store.
        db().insert(QStringLiteral("store"), {{"comp", ACME}, {"store_no", kFirstStore}});
        addProduct(QStringLiteral("P1"), QStringLiteral("花瓶"), 100);
        addProduct(QStringLiteral("P2"), QStringLiteral("花架"), 40);
        // Only P1 gets a place, B-02 in A01, which its line must show. P2 has no place.
        db().insert(QStringLiteral("item_store"), {{"comp", ACME}, {"item_no", "P1"}, {"store_no", kFirstStore}, {"area", "B-02"}});
        db().insert(QStringLiteral("custom"), {{"comp", ACME}, {"cus_no", "C001"}, {"cus_fname", "林小姐"},
                                               {"cus_name", "林"}, {"cus_type", "C"}});
    }
    void cleanup() { f.close(); }

    void toolsComeBackIntoTheFirstStore()
    {
        ToolReturnWindow w(context("astock_5", "CD10", doctype::ToolReturn));
        w.show();
        QCOMPARE(w.titleLabel()->text(), QStringLiteral("花具歸還"));
        QVERIFY(w.isAdding());
        // The store defaults to kFirstStore, and the partner code stays empty until one is picked.
        QCOMPARE(w.header()->text(QStringLiteral("stock_store")), kFirstStore);
        QCOMPARE(w.header()->text(QStringLiteral("stock_ip")), QString());
        QVERIFY(captions(w).contains(QStringLiteral("歸還倉庫")));
        QVERIFY(captions(w).contains(QStringLiteral("登錄人")));

        // Answers the partner lookup only for kind C, returning customer C001. Any other kind gets
        // nullopt, meaning no partner is chosen.
        f.dialogs.answer<PickPartner>([](QWidget *, const PickPartner &q) {
            return q.kind == QStringLiteral("C")
                       ? std::optional<QSqlRecord>(db().rows(QStringLiteral("select * from custom where cus_no = 'C001'")).front())
                       : std::nullopt;
        });
        w.pickPartner();
        QCOMPARE(w.header()->text(QStringLiteral("stock_name")), QStringLiteral("林小姐"));
        test::scanCode(w, QStringLiteral("P1"));
        // At cost, one, with its place in the store and its number at once.
        QCOMPARE(w.lines()->value(0, QStringLiteral("item_p")).toDouble(), 100.0);
        QCOMPARE(w.lines()->value(0, QStringLiteral("item_q")).toDouble(), 1.0);
        QCOMPARE(w.lines()->text(0, QStringLiteral("stock_area")), QStringLiteral("B-02"));
        QCOMPARE(w.lines()->text(0, QStringLiteral("stock_sn")), QStringLiteral("001"));
        // Tools only come back: a negative count is none, and the line goes on saving.
        test::typeInCell(w, 0, QStringLiteral("item_q"), QStringLiteral("-2"));
        QCOMPARE(w.lines()->value(0, QStringLiteral("item_q")).toDouble(), 0.0);
        test::scanCode(w, QStringLiteral("P2"));
        // Enter on the name opens the next line too.
        const int before = w.lines()->count();
        // The item_name cell of row 1, which is P2's line, in the grid's column numbering.
        const QModelIndex name = w.linesModel()->index(1, w.linesModel()->gridColumnIndex(QStringLiteral("item_name")));
        QVERIFY(w.enterAt(name));
        QCOMPARE(w.lines()->count(), before);  // the entry line was waiting already
        QCOMPARE(w.grid()->currentIndex().row(), before - 1);
        test::typeInCell(w, 1, QStringLiteral("item_q"), QStringLiteral("3"));
        // The total is 0 × 100 for P1 plus 3 × 40 for P2, giving 120.
        QCOMPARE(w.header()->value(QStringLiteral("stock_total")).toDouble(), 120.0);
        w.toolbar()->postButton()->click();
        QVERIFY2(!w.isAdding(), qPrintable(lastMessage()));

        const QString no = w.header()->text(QStringLiteral("stock_no"));
        // Only one line is stored: P1 at zero is not written, and P2 is stored with its number
        // 001.
        const auto lines = db().rows(QStringLiteral("select * from stock_item where stock_type = ? and stock_no = ?"), {doctype::ToolReturn, no});
        QCOMPARE(lines.size(), size_t(1));
        QCOMPARE(lines[0].value(QStringLiteral("item_no")).toString(), QStringLiteral("P2"));
        QCOMPARE(lines[0].value(QStringLiteral("stock_sn")).toString(), QStringLiteral("001"));
        // The line carries the header's partner C001 in stock_ip.
        QCOMPARE(lines[0].value(QStringLiteral("stock_ip")).toString(), QStringLiteral("C001"));
        QCOMPARE(lines[0].value(QStringLiteral("item_cost")).toDouble(), 40.0);
        // A return adds to stock, so P2 in A01 goes from nothing to 3.
        QCOMPARE(onHand(kFirstStore, QStringLiteral("P2")), 3.0);
        QCOMPARE(w.header()->value(QStringLiteral("stock_total")).toDouble(), 120.0);
        QCOMPARE(w.header()->value(QStringLiteral("stock_text")).toDouble(), 0.0);
        QVERIFY(w.header()->text(QStringLiteral("stock_chtime")).contains(QLatin1Char('-')));
    }

    void adjustmentMovesStockByItsSigns()
    {
        StockAdjustmentWindow w(context("storemg1", "CS02", doctype::Adjustment));
        w.show();
        QCOMPARE(w.titleLabel()->text(), QStringLiteral("庫存調整"));
        QVERIFY(captions(w).contains(QStringLiteral("調整倉庫")));
        // The adjustment window has no partner field at all.
        QVERIFY(!w.field(QStringLiteral("stock_ip")));
        test::scanCode(w, QStringLiteral("P1"));
        test::typeInCell(w, 0, QStringLiteral("item_q"), QStringLiteral("-3"));
        test::scanCode(w, QStringLiteral("P2"));
        test::typeInCell(w, 1, QStringLiteral("item_q"), QStringLiteral("2"));
        test::scanCode(w, QStringLiteral("P2"));
        test::typeInCell(w, 2, QStringLiteral("item_q"), QStringLiteral("-2"));
        w.header()->setValue(QStringLiteral("stock_memo1"), QStringLiteral("盤點"));
        w.toolbar()->postButton()->click();
        QVERIFY2(!w.isAdding(), qPrintable(lastMessage()));
        // P1 is -3. P2 moves +2 and -2 on two lines of the same item, netting 0.
        QCOMPARE(onHand(kFirstStore, QStringLiteral("P1")), -3.0);
        QCOMPARE(onHand(kFirstStore, QStringLiteral("P2")), 0.0);
        // The total is -3 × 100 + 2 × 40 - 2 × 40, giving -300, so lines of opposite sign cancel
        // at cost.
        QCOMPARE(w.header()->value(QStringLiteral("stock_total")).toDouble(), -300.0);
        // Saving writes exactly one save entry to syslog for the adjustment kind.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from syslog where rec_type = ? and log_type = ?"),
                             {doctype::Adjustment, QStringLiteral("存檔")})
                     .toInt(),
                 1);

        // Printing is checked only where PDF text can be extracted.
        if (test::hasPdfText()) {
            const QString pdf = folder->filePath(QStringLiteral("adjustment.pdf"));
            // Routes only the astock2.xml report to a PDF in the temporary folder; any other
            // report gets nullopt.
            f.dialogs.answer<PrintRoute>([pdf](QWidget *, const PrintRoute &q) {
                return q.report == QStringLiteral("astock2.xml") ? std::optional<PrintDestination>(PrintDestination{ReportTarget::Pdf, pdf})
                                                                 : std::nullopt;
            });
            w.toolbar()->printButton()->click();
            const QString text = test::pdfText(pdf);
            QVERIFY2(text.contains(QStringLiteral("庫存調整")), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("花瓶")));
            // The signed total -300 and the memo typed into stock_memo1 reach the printed text.
            QVERIFY(text.contains(QStringLiteral("-300")));
            QVERIFY(text.contains(QStringLiteral("盤點")));
        }

        // Deleted on its question; the stock is as before.
        f.answer = true;
        w.toolbar()->deleteButton()->click();
        // Deleting removes the movements, so P1 returns from -3 to 0, and one delete entry is
        // logged.
        QCOMPARE(onHand(kFirstStore, QStringLiteral("P1")), 0.0);
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from syslog where rec_type = ? and log_type = ?"),
                             {doctype::Adjustment, QStringLiteral("刪除")})
                     .toInt(),
                 1);
    }

    void checksBeforeSaving()
    {
        StockAdjustmentWindow w(context("storemg1", "CS02", doctype::Adjustment));
        test::scanCode(w, QStringLiteral("P1"));
        // Clearing the store makes the save refuse with a data error, and the window stays in
        // adding mode.
        w.header()->setValue(QStringLiteral("stock_store"), QString());
        w.toolbar()->postButton()->click();
        QCOMPARE(messages.back().caption, QStringLiteral("資料錯誤"));
        QCOMPARE(lastMessage(), QStringLiteral("倉庫不可以為空!"));
        QVERIFY(w.isAdding());

        // A typed date that is no date becomes today's.
        auto *date = qobject_cast<QLineEdit *>(w.field(QStringLiteral("stock_date")));
        QVERIFY(date && !date->isReadOnly());
        // Month 13 is no date: the field reports the format error and falls back to today's date
        // text.
        date->setText(QStringLiteral("2026/13/45"));
        emit date->editingFinished();
        QCOMPARE(lastMessage(), QStringLiteral("日期格式錯誤"));
        QCOMPARE(w.header()->text(QStringLiteral("stock_date")), todayText());
        // A one-digit day is padded to 03, and the line's stock_date follows the header date.
        date->setText(QStringLiteral("2026/11/3"));
        emit date->editingFinished();
        QCOMPARE(w.header()->text(QStringLiteral("stock_date")), QStringLiteral("2026/11/03"));
        QCOMPARE(w.lines()->text(0, QStringLiteral("stock_date")), QStringLiteral("2026/11/03"));
    }

    void reloadAsksWhileEditing()
    {
        StockAdjustmentWindow w(context("storemg1", "CS02", doctype::Adjustment));
        test::scanCode(w, QStringLiteral("P1"));
        // Saving first gives a stored slip with quantity 1, so the later edit has something to
        // differ from.
        w.toolbar()->postButton()->click();
        const QString no = w.header()->text(QStringLiteral("stock_no"));
        test::typeInCell(w, 0, QStringLiteral("item_q"), QStringLiteral("7"));
        // Answering no to the reload question keeps the unsaved 7. Answering yes afterwards
        // reloads the same slip with its stored 1.
        f.answer = false;
        w.toolbar()->reloadButton()->click();
        QCOMPARE(lastMessage(), QStringLiteral("目前修改中, 要重讀嗎?!"));
        QCOMPARE(messages.back().caption, QStringLiteral("操作提示"));
        QCOMPARE(w.lines()->value(0, QStringLiteral("item_q")).toDouble(), 7.0);
        f.answer = true;
        w.toolbar()->reloadButton()->click();
        QCOMPARE(w.header()->text(QStringLiteral("stock_no")), no);
        QCOMPARE(w.lines()->value(0, QStringLiteral("item_q")).toDouble(), 1.0);
    }

    void costsFollowTheRight()
    {
        WindowContext c = context("storemg1", "CS02", doctype::Adjustment);
        // With canSeeCost off, the item_p column still exists in the model but is hidden, and the
        // cost-total caption is not shown.
        c.session.rights.canSeeCost = false;
        StockAdjustmentWindow w(c);
        w.show();
        const int cost = w.linesModel()->gridColumnIndex(QStringLiteral("item_p"));
        QVERIFY(cost >= 0);
        QVERIFY(w.grid()->isColumnHidden(cost));
        QVERIFY(!captions(w).contains(QStringLiteral("成本總計")));
    }
};

ORBEL_TEST_MAIN(TestStockSlips)
#include "test_stock_slips.moc"
