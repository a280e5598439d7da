/*
 * Integration tests of DocumentService against a real database, run once for each engine that
 * test::addEngines supplies. Each slot opens a fresh database, stores one sysset row and builds a
 * service from documentConfig for a slip type and the shared test context. It then drives
 * startNew, save, remove, review and unlock through a TestDocument that holds the header and line
 * models. The checks read the tables back: header totals and money fields, numbered lines, stock
 * on hand, payments and log rows, and that a refused or failed save leaves nothing behind. Several
 * tests write rows directly, as another workstation would, to show how the service copes with
 * them.
 */
#include "platform/schema.h"
#include "support/document_fixture.h"
#include "support/test_db.h"
#include "support/test_main.h"
#include "documents/document_service.h"
#include "documents/numbering.h"
#include "documents/money_rows.h"
#include "documents/stock.h"

#include <QTest>

using namespace orbel;

namespace {
const QString A = QStringLiteral("A");
const QString kSale = QStringLiteral("銷貨");

DocumentContext context() { return test::documentTestContext(); }

using Doc = test::TestDocument;

void prepare(const Db &db)
{
    db.exec(QStringLiteral("insert into sysset (comp, sysno, sysval) values ('A', 'C006', 'A')"));
}

// A sale of 2 x P1 at 100 with a discount line of -50 and an empty line, tax added on top.
void startSale(const DocumentService &docs, Doc &d)
{
    // startNew returns no refusal and proposes the slip number from the given date before anything
    // is saved.
    QCOMPARE(docs.startNew(d.head, d.lines, QDate(2025, 3, 14)), std::nullopt);
    d.head.setValue(QStringLiteral("stock_ip"), QStringLiteral("C1"));
    d.head.setValue(QStringLiteral("stock_invtype"), QStringLiteral("外加"));
    d.addLine(QStringLiteral("P1"), 2, 100);
    // A line with no product: save drops it, so only two of the three lines are stored.
    d.addLine(QString(), 1, 10);
    // P9 at -50 is a discount line; it brings the sum down to 2 × 100 − 50 = 150 but moves no
    // stock.
    d.addLine(QStringLiteral("P9"), 1, -50);
}

// Runs a single-value query such as count(*) and returns the result as an int.
int count(const Db &db, const QString &sql, const QVariantList &values = {}) { return db.scalar(sql, values).toInt(); }

// Lists each of stock_m, stock_item and syslog that still has rows, as "table: n"; an empty result
// means none has any, which is what a rolled-back save must leave.
QString noTrace(const Db &db)
{
    QStringList left;
    for (const char *t : {"stock_m", "stock_item", "syslog"})
        if (int n = count(db, QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(t))))
            left << QStringLiteral("%1: %2").arg(QString::fromLatin1(t)).arg(n);
    return left.join(QStringLiteral(", "));
}
}  // namespace

class TestDocumentService : public QObject {
    Q_OBJECT
private slots:
    // Every slot runs once per database engine supplied as global data.
    void initTestCase_data() { test::addEngines(); }

    void saveCompletesHeaderAndLines()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        prepare(db);
        DocumentService docs(db, documentConfig(kSale), context());
        Doc d;
        startSale(docs, d);
        QCOMPARE(d.head.text(QStringLiteral("stock_no")), QStringLiteral("A250314001"));
        const SaveOutcome out = docs.save(d.head, d.lines);
        QVERIFY2(!out.refusal, qPrintable(out.refusal ? out.refusal->text : QString()));
        // renumbered stays false because no other row holds the proposed number.
        QVERIFY(!out.renumbered);
        QCOMPARE(out.number, QStringLiteral("A250314001"));

        const QSqlRecord h = db.rows(QStringLiteral("select * from stock_m"))[0];
        // The 150 of lines plus 8 of added tax give 158; nothing has been received yet (stock_re
        // 0), so all of the 158 is outstanding in stock_ar.
        const QVariantMap expected{{"stock_sum", 150.0},       {"stock_text", 8.0},      {"stock_total", 158.0},
                                   {"stock_acct", 158.0},      {"stock_re1", 0.0},       {"stock_re", 0.0},
                                   {"stock_ar", 158.0},        {"acct_style", "1"},      {"acct_type", "ar"},
                                   {"acct_no", "未結"},        {"rec_type", "S"},        {"stock_acctmon", "2025/03"},
                                   {"stock_acctdate", "2025/03/14"}, {"stock_pay", "現收"}, {"stock_invtype1", "二聯式"},
                                   {"stock_save", "王小明"},   {"stock_savetime", "2025/03/14"},
                                   {"stock_ch", "王小明"},     {"stock_chtime", "2025/03/14"}, {"stock_store", "S1"}};
        // Each field is compared as text, and a failure names the field and the value stored.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(h.value(it.key()).toString() == it.value().toString(),
                     qPrintable(it.key() + QStringLiteral(": ") + h.value(it.key()).toString()));

        const auto lines = db.rows(QStringLiteral("select * from stock_item order by stock_sn"));
        QCOMPARE(lines.size(), size_t(2));  // the line without a product is gone
        QCOMPARE(text(lines[0], QStringLiteral("stock_sn")), QStringLiteral("001"));
        QCOMPARE(text(lines[1], QStringLiteral("stock_sn")), QStringLiteral("002"));
        // Selling 2 takes 2 out of stock, so the line stores -2.
        QCOMPARE(lines[0].value(QStringLiteral("stock_num")).toDouble(), -2.0);
        QCOMPARE(lines[1].value(QStringLiteral("stock_num")).toDouble(), 0.0);  // a discount line moves no stock
        // The discount line keeps its -50 in stock_acct.
        QCOMPARE(lines[1].value(QStringLiteral("stock_acct")).toDouble(), -50.0);
        // Every stored line copies the header's number, date, store and tax mode, and has
        // item_acct 1.
        for (const QSqlRecord &l : lines) {
            QCOMPARE(text(l, QStringLiteral("stock_no")), QStringLiteral("A250314001"));
            QCOMPARE(text(l, QStringLiteral("stock_date")), QStringLiteral("2025/03/14"));
            QCOMPARE(text(l, QStringLiteral("stock_store")), QStringLiteral("S1"));
            QCOMPARE(text(l, QStringLiteral("item_invtype")), QStringLiteral("外加"));
            QCOMPARE(l.value(QStringLiteral("item_acct")).toInt(), 1);
        }
        // Sold, never bought: below zero.
        QCOMPARE(stockOnHand(db, A, QStringLiteral("S1"), QStringLiteral("P1")), -2.0);
        // The save writes exactly one log row of its kind for this number.
        QCOMPARE(count(db, QStringLiteral("select count(*) from syslog where log_type = ? and rec_no = ?"),
                       {QStringLiteral("存檔"), out.number}),
                 1);

        // Saved again after an edit: lines renumbered, the sets match the database.
        QCOMPARE(d.head.isNew(0), false);
        // Removing P1 and adding 3 × P2 at 10 leaves -50 + 30 = -20 of lines, and -1 of added tax
        // makes a total of -21; P9 moves up to 001, so the new line takes 002.
        d.lines.remove(0);
        d.addLine(QStringLiteral("P2"), 3, 10);
        const SaveOutcome again = docs.save(d.head, d.lines);
        QVERIFY2(!again.refusal, qPrintable(again.refusal ? again.refusal->text : QString()));
        QCOMPARE(db.scalar(QStringLiteral("select stock_total from stock_m")).toDouble(), -21.0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_item where stock_sn = '002' and item_no = 'P2'")), 1);
        // Dropping the P1 line gives back the 2 it took out, so stock on hand returns to 0.
        QCOMPARE(stockOnHand(db, A, QStringLiteral("S1"), QStringLiteral("P1")), 0.0);
        QCOMPARE(d.lines.count(), 2);
        // After a save the header model holds no pending changes.
        QCOMPARE(d.head.hasChanges(), false);
    }

    void takenNumberSavedUnderTheNext()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        prepare(db);
        DocumentService docs(db, documentConfig(kSale), context());
        Doc d;
        startSale(docs, d);
        // Another workstation stores the proposed number first.
        db.exec(QStringLiteral("insert into stock_m (comp, stock_type, stock_no) values ('A', ?, 'A250314001')"), {kSale});
        // The save finds the proposed number taken and moves to the next free one, storing the
        // header and both lines under it.
        const SaveOutcome out = docs.save(d.head, d.lines);
        QVERIFY(!out.refusal);
        QVERIFY(out.renumbered);
        QCOMPARE(out.number, QStringLiteral("A250314002"));
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_item where stock_no = 'A250314002'")), 2);
        QCOMPARE(renumberedWarning(), (Refusal{QStringLiteral("警告"), QStringLiteral("單號重複自動續編!")}));
        // The unique key keeps a second row with a taken number out.
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("insert into stock_m (comp, stock_type, stock_no) "
                                                                 "values ('A', ?, 'A250314002')"),
                                                  {kSale}));
    }

    // One row throws from the hook and the other returns a refusal; in both cases everything the
    // save had written must be undone.
    void failureBeforeTheMoneyLeavesNoTrace_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("a database error") << true;
        QTest::newRow("a refusal") << false;
    }

    void failureBeforeTheMoneyLeavesNoTrace()
    {
        QFETCH(bool, throws);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        prepare(db);
        DocumentConfig config = documentConfig(kSale);
        // Both are captured by reference, so the hook can be switched off between saves and report
        // what it saw; linesSeen starts at -1 so that a hook that never runs fails the check.
        bool fail = true;
        int linesSeen = -1;
        // alsoWrite runs on the save's own transaction tx, after the lines are written, so
        // anything it rejects takes the header and lines with it.
        config.alsoWrite = [&](const Db &tx) -> MaybeRefusal {
            linesSeen = count(tx, QStringLiteral("select count(*) from stock_item"));
            if (!fail) return std::nullopt;
            // A thrown DbError reaches the caller as a refusal carrying its message, the same as
            // the returned refusal.
            if (throws) throw DbError(QStringLiteral("injected"));
            return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("injected")};
        };
        DocumentService docs(db, config, context());
        Doc d;
        startSale(docs, d);
        const SaveOutcome out = docs.save(d.head, d.lines);
        QVERIFY(out.refusal);
        QCOMPARE(out.refusal->text, QStringLiteral("injected"));
        QCOMPARE(linesSeen, 2);  // it failed after the lines were written
        // No header, line or log row survives the failure.
        QCOMPARE(noTrace(db), QString());
        // The window keeps the edits; the next save stores them.
        QVERIFY(d.head.isNew(0));
        // With the hook off, the same models save, and stock_ar is the full 158 as in the first
        // test.
        fail = false;
        QVERIFY(!docs.save(d.head, d.lines).refusal);
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_item")), 2);
        QCOMPARE(db.scalar(QStringLiteral("select stock_ar from stock_m")).toDouble(), 158.0);
    }

    void deleteTakesLinesOwnPaymentsRegisterAndHeader()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        prepare(db);
        // Creates inv_m when the engine's schema has no such table, so the delete has a register
        // row to remove.
        if (!tableExists(db, QStringLiteral("inv_m")))
            db.exec(QStringLiteral("create table inv_m (comp TEXT, inv_stocktype TEXT, stock_no TEXT, inv_no TEXT)"));
        DocumentService docs(db, documentConfig(kSale), context());
        Doc d;
        startSale(docs, d);
        QVERIFY(!docs.save(d.head, d.lines).refusal);
        const QString no = QStringLiteral("A250314001");
        const QString paid = QStringLiteral("insert into acct_stock (comp, stock_type, stock_no, acct_type, acct_no, stock_re) "
                                            "values ('A', ?, ?, ?, ?, ?)");
        // The first payment uses the document type as acct_type with no acct_no, a payment on the
        // slip itself; the second names the settlement R1. Both count as received, so 50 + 30
        // lowers stock_ar from 158 to 78 on the next save.
        db.exec(paid, {kSale, no, kSale, QString(), 50.0});
        db.exec(paid, {kSale, no, QStringLiteral("應收"), QStringLiteral("R1"), 30.0});
        db.exec(QStringLiteral("insert into inv_m (comp, inv_stocktype, stock_no, inv_no) values ('A', ?, ?, '')"), {kSale, no});
        db.exec(QStringLiteral("insert into stock_itemsn (comp, stock_type, stock_no, item_no) values ('A', ?, ?, 'P1')"), {kSale, no});
        // A line another workstation added goes too.
        db.exec(QStringLiteral("insert into stock_item (comp, stock_type, stock_no, stock_sn, item_no) values ('A', ?, ?, '003', 'P5')"),
                {kSale, no});
        QVERIFY(!docs.save(d.head, d.lines).refusal);  // money recomputed: 158 - 80
        QCOMPARE(d.head.value(QStringLiteral("stock_ar")).toDouble(), 78.0);

        // remove empties the header model and deletes the lines (including the one added
        // directly), the serial rows, the register row, the header and the slip's own payment.
        QCOMPARE(docs.remove(d.head, d.lines), std::nullopt);
        QCOMPARE(d.head.count(), 0);
        for (const char *table : {"stock_m", "stock_item", "stock_itemsn", "inv_m"})
            QCOMPARE(count(db, QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table))), 0);
        // Settlement money stays with the settlement.
        QCOMPARE(count(db, QStringLiteral("select count(*) from acct_stock where acct_type = '應收'")), 1);
        // Only the settlement row is left in acct_stock; the slip's own payment of 50 went with
        // the slip.
        QCOMPARE(count(db, QStringLiteral("select count(*) from acct_stock")), 1);
        QCOMPARE(count(db, QStringLiteral("select count(*) from syslog where log_type = ?"), {QStringLiteral("刪除")}), 1);
    }

    void settledOrReviewedStaysPut()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        prepare(db);
        DocumentService docs(db, documentConfig(kSale), context());
        Doc d;
        startSale(docs, d);
        QVERIFY(!docs.save(d.head, d.lines).refusal);
        const QString no = d.head.text(QStringLiteral("stock_no"));
        // Records the whole 158 as received on the slip itself; the save after it recomputes the
        // money.
        db.exec(QStringLiteral("insert into acct_stock (comp, stock_type, stock_no, acct_type, acct_no, stock_re) "
                               "values ('A', ?, ?, ?, '', 158)"),
                {kSale, no, kSale});
        QVERIFY(!docs.save(d.head, d.lines).refusal);
        // With the money received, delete is refused, and both models and the stored lines stay as
        // they were.
        QCOMPARE(docs.remove(d.head, d.lines), settledDeleteRefusal());
        QCOMPARE(d.head.count(), 1);
        QCOMPARE(d.lines.count(), 2);
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_item")), 2);

        // Review locks it; unlock waits while settlement money is recorded.
        QCOMPARE(docs.review(d.head), std::nullopt);
        // Review stamps the reviewer into stock_lock and the day into stock_locktime.
        QCOMPARE(db.scalar(QStringLiteral("select stock_lock from stock_m")).toString(), QStringLiteral("王小明"));
        QCOMPARE(db.scalar(QStringLiteral("select stock_locktime from stock_m")).toString(), QStringLiteral("2025/03/14"));
        d.head.setValue(QStringLiteral("stock_memo1"), QStringLiteral("改"));
        // Editing a reviewed slip is refused; cancel drops the edit before the delete, which is
        // refused as well.
        QCOMPARE(docs.save(d.head, d.lines).refusal, reviewedSaveRefusal());
        d.head.cancel();
        QCOMPARE(docs.remove(d.head, d.lines), reviewedDeleteRefusal());
        // A settlement row, even one of 0, is enough to block unlock.
        db.exec(QStringLiteral("insert into acct_stock (comp, stock_type, stock_no, acct_type, acct_no, stock_re) "
                               "values ('A', ?, ?, '應收', 'R1', 0)"),
                {kSale, no});
        QCOMPARE(docs.unlock(d.head), settledUnlockRefusal());
        db.exec(QStringLiteral("delete from acct_stock where acct_type = '應收'"));
        QCOMPARE(docs.unlock(d.head), std::nullopt);
        // Unlock clears stock_lock, and review and unlock are each logged once.
        QCOMPARE(db.scalar(QStringLiteral("select stock_lock from stock_m")).toString(), QString());
        QCOMPARE(count(db, QStringLiteral("select count(*) from syslog where log_type in ('審核', '解鎖')")), 2);
    }

    // The money and stock of one line of quantity q at 25 for each type: the
    // signs, the total, what the line costs, and what stays outstanding once
    // half of the signed amount was received on the document.
    void typesConfigureTheSave_data()
    {
        // Quantity 4 at 25 gives 100, or -100 for the downward adjustment. A sale and a purchase
        // return send stock out, while a sales return and a purchase bring it in. Both returns
        // keep a positive total but carry a negative acct. Purchases and the types without money
        // save the typed 25 as item_cost. Types without money have no acct_type and an acct of 0.
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("stockNum");
        QTest::addColumn<double>("total");     // stock_total
        QTest::addColumn<double>("acct");      // stock_acct of the header
        QTest::addColumn<QString>("acctType");
        QTest::addColumn<double>("itemCost");  // the line's cost as saved (0: left as typed, none)
        QTest::addColumn<bool>("money");       // a receivable or payable: received and outstanding follow
        QTest::newRow("sale") << "銷貨" << 4.0 << -4.0 << 100.0 << 100.0 << "ar" << 0.0 << true;
        QTest::newRow("sales return") << "銷貨退回" << 4.0 << 4.0 << 100.0 << -100.0 << "ar" << 0.0 << true;
        QTest::newRow("purchase") << "進貨" << 4.0 << 4.0 << 100.0 << 100.0 << "ap" << 25.0 << true;
        QTest::newRow("purchase return") << "進貨退回" << 4.0 << -4.0 << 100.0 << -100.0 << "ap" << 25.0 << true;
        QTest::newRow("tool return") << "歸還" << 4.0 << 4.0 << 100.0 << 0.0 << "" << 25.0 << false;
        QTest::newRow("adjustment up") << "庫存調整" << 4.0 << 4.0 << 100.0 << 0.0 << "" << 25.0 << false;
        QTest::newRow("adjustment down") << "庫存調整" << -4.0 << -4.0 << -100.0 << 0.0 << "" << 25.0 << false;
    }

    void typesConfigureTheSave()
    {
        QFETCH(QString, type);
        QFETCH(double, quantity);
        QFETCH(double, acct);
        QFETCH(bool, money);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        prepare(db);
        DocumentService docs(db, documentConfig(type), context());
        Doc d;
        QCOMPARE(docs.startNew(d.head, d.lines, QDate(2025, 3, 14)), std::nullopt);
        d.addLine(QStringLiteral("P1"), quantity, 25);
        const SaveOutcome out = docs.save(d.head, d.lines);
        QVERIFY2(!out.refusal, qPrintable(out.refusal ? out.refusal->text : QString()));
        // QTEST compares against the row's column by name, so columns that were not fetched above
        // are still checked.
        QTEST(db.scalar(QStringLiteral("select stock_num from stock_item")).toDouble(), "stockNum");
        QTEST(db.scalar(QStringLiteral("select stock_total from stock_m")).toDouble(), "total");
        QTEST(db.scalar(QStringLiteral("select coalesce(stock_acct, 0) from stock_m")).toDouble(), "acct");
        QTEST(db.scalar(QStringLiteral("select coalesce(acct_type, '') from stock_m")).toString(), "acctType");
        QTEST(db.scalar(QStringLiteral("select coalesce(item_cost, 0) from stock_item")).toDouble(), "itemCost");
        QCOMPARE(db.scalar(QStringLiteral("select stock_type from stock_item")).toString(), type);

        if (!money) return;
        QCOMPARE(db.scalar(QStringLiteral("select stock_ar from stock_m")).toDouble(), acct);
        // Half received, with the document's sign (a refund is paid out).
        QVERIFY(replaceOwnPayments(db, A, type, out.number, {{QStringLiteral("2025/03/14"), QStringLiteral("王小明"),
                                                              QStringLiteral("現金"), acct / 2, QString()}},
                                   QStringLiteral("%.0f")));
        QCOMPARE(db.scalar(QStringLiteral("select stock_re from stock_m")).toDouble(), acct / 2);
        QCOMPARE(db.scalar(QStringLiteral("select stock_ar from stock_m")).toDouble(), acct / 2);
        // A save after the payment keeps it.
        docs.load(d.head, d.lines, out.number);
        d.lines.setValue(0, QStringLiteral("item_memo"), QStringLiteral("改"));
        QVERIFY(!docs.save(d.head, d.lines).refusal);
        QCOMPARE(db.scalar(QStringLiteral("select stock_ar from stock_m")).toDouble(), acct / 2);
    }

    void numberTypedInSearch()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        prepare(db);
        DocumentService docs(db, documentConfig(kSale), context());
        // Three sales on the same day take the numbers ending 001, 002 and 003.
        for (int i = 0; i < 3; ++i) {
            Doc d;
            QCOMPARE(docs.startNew(d.head, d.lines, QDate(2025, 3, 14)), std::nullopt);
            d.addLine(QStringLiteral("P1"), 1, 10);
            QVERIFY(!docs.save(d.head, d.lines).refusal);
        }
        // The lowest number that begins with the text; % and _ are plain characters.
        QCOMPARE(docs.numberWithPrefix(QStringLiteral("A25031400")), QStringLiteral("A250314001"));
        QCOMPARE(docs.numberWithPrefix(QStringLiteral("A250314003")), QStringLiteral("A250314003"));
        // The % is matched as a plain character, and no stored number contains it.
        QCOMPARE(docs.numberWithPrefix(QStringLiteral("A2503%")), QString());
        QCOMPARE(docs.numberWithPrefix(QStringLiteral("B")), QString());
    }

    void zeroLinesOfValuedSlipsGo()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        prepare(db);
        // Under this type a line of quantity 0 is dropped on save, so only P2 is stored, numbered
        // 001.
        DocumentService docs(db, documentConfig(QStringLiteral("歸還")), context());
        Doc d;
        QCOMPARE(docs.startNew(d.head, d.lines, QDate(2025, 3, 14)), std::nullopt);
        d.addLine(QStringLiteral("P1"), 0, 25);
        d.addLine(QStringLiteral("P2"), 2, 10);
        const SaveOutcome out = docs.save(d.head, d.lines);
        QVERIFY(!out.refusal);
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_item")), 1);
        QCOMPARE(db.scalar(QStringLiteral("select stock_sn from stock_item")).toString(), QStringLiteral("001"));
        // Stamped with the time of the change.
        QCOMPARE(db.scalar(QStringLiteral("select stock_chtime from stock_m")).toString(), QStringLiteral("2025/03/14-10:30:00"));
    }

    void stockClosingDateGuardsTransfers()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        prepare(db);
        // company.stock_lock holds the stock closing date; the slip falls on it, which is refused,
        // as in the "on the day" row of the rules test.
        db.exec(QStringLiteral("insert into company (comp_name, stock_lock) values ('A', '2025/03/14')"));
        DocumentService docs(db, documentConfig(QStringLiteral("轉貨調撥")), context());
        Doc d;
        QCOMPARE(docs.startNew(d.head, d.lines, QDate(2025, 3, 14)), std::nullopt);
        // Transfer lines are appended as raw fields, each with its own store and a stock_num of -1
        // already signed.
        d.lines.append({{QStringLiteral("item_no"), QStringLiteral("P1")}, {QStringLiteral("item_q"), 1.0},
                        {QStringLiteral("stock_num"), -1.0}, {QStringLiteral("stock_store"), QStringLiteral("S1")}});
        const SaveOutcome refused = docs.save(d.head, d.lines);
        QVERIFY(refused.refusal);
        QCOMPARE(refused.refusal->text, QStringLiteral("日期小於庫存關帳日!"));
        // The refusal comes before anything is written.
        QCOMPARE(noTrace(db), QString());

        // Saved after the closing date, then the period is closed over it: no delete.
        db.exec(QStringLiteral("update company set stock_lock = '2025/03/13'"));
        QVERIFY(!docs.save(d.head, d.lines).refusal);
        db.exec(QStringLiteral("update company set stock_lock = '2025/03/31'"));
        const auto r = docs.remove(d.head, d.lines);
        QVERIFY(r);
        QCOMPARE(r->text, QStringLiteral("日期小於庫存關帳日!"));
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_m")), 1);
        // Other kinds are not held by it.
        DocumentService sales(db, documentConfig(kSale), context());
        Doc s;
        QCOMPARE(sales.startNew(s.head, s.lines, QDate(2025, 3, 14)), std::nullopt);
        s.addLine(QStringLiteral("P1"), 1, 10);
        // A sale on the same date still saves with the later closing date in place.
        QVERIFY(!sales.save(s.head, s.lines).refusal);
    }
};

ORBEL_TEST_GUILESS_MAIN(TestDocumentService)
#include "test_document_service.moc"
