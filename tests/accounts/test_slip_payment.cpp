// Taking the money for a saved document: booking by kind, change, refunds,
// and finishing in one transaction, on both engines.

#include "documents/document_money.h"
#include "accounts/slip_payment.h"
#include "support/money_fixture.h"
#include "support/test_db.h"
#include "support/test_main.h"
#include "documents/document_service.h"

#include <QTest>

using namespace orbel;
using namespace orbel::test;

namespace {
// Drives PaymentVisit against a document saved through DocumentService, once per database engine.
// A visit is opened on the saved number, kinds are picked with typed amounts, rows are deleted or
// given memos, and finish writes everything in one transaction. The checks then read the database
// directly: the acct_stock rows of the document's own type, the money totals through readMoney,
// the stock_m lock fields and the review rows in syslog. Each case builds its document with
// saveDocument and opens visits with openVisit. The PaymentContext from context() supplies the
// company, user and amount pattern, and the day written into each booked row.
const QString A = QStringLiteral("A");
const QString kUser = QStringLiteral("王小明");
const QString kToday = QStringLiteral("2025/03/20");
const QString kSale = QStringLiteral("銷貨");

// Context for saving documents: company A, store S1, whole-unit patterns and a fixed clock, so a
// saved document does not depend on when the test runs.
DocumentContext documentContextForTests()
{
    DocumentContext c;
    c.comp = A;
    c.userName = kUser;
    c.store = QStringLiteral("S1");
    c.qtyPattern = QStringLiteral("%.0f");
    c.amountPattern = QStringLiteral("%.0f");
    c.now = QDateTime(QDate(2025, 3, 14), QTime(10, 30));
    return c;
}

// The date given here is the day each booked row's acct_date is compared against (kToday), so the
// two must stay in step; the pattern can be overridden, as rewriteAmount does.
PaymentContext context(const QString &pattern = QStringLiteral("%.0f"))
{
    return {A, kUser, pattern, QDate(2025, 3, 20)};
}

// A saved document of one line at price, without tax; its number.
QString saveDocument(const Db &db, const QString &type, double price)
{
    // startNew returns a refusal when it cannot start; an empty number then tells the caller the
    // save failed, and every test checks for that before going on.
    DocumentService docs(db, documentConfig(type), documentContextForTests());
    RecordSet head(QStringLiteral("stock_m"), documentHeaderKeys());
    RecordSet lines(QStringLiteral("stock_item"), documentLineKeys());
    if (docs.startNew(head, lines, QDate(2025, 3, 14))) return {};
    head.setValue(QStringLiteral("stock_ip"), QStringLiteral("C1"));
    // The currency and rate set on the header are copied onto every payment row, as visit() checks
    // against stock_cash and stock_cash1.
    head.setValue(QStringLiteral("stock_cash"), QStringLiteral("US$"));
    head.setValue(QStringLiteral("stock_cash1"), 31.5);
    lines.append({{QStringLiteral("item_no"), QStringLiteral("P1")},
                  {QStringLiteral("item_q"), 1.0},
                  {QStringLiteral("item_p"), price}});
    // A refused save also returns an empty number, so the caller's one emptiness check covers both
    // failures.
    const SaveOutcome out = docs.save(head, lines);
    return out.refusal ? QString() : out.number;
}

PaymentVisit openVisit(const Db &db, const QString &type, const QString &no, const PaymentContext &c = context())
{
    // open returns either a Refusal or the visit; a refusal here is a setup failure, so qFatal
    // stops the run rather than letting later checks work on nothing.
    auto opened = PaymentVisit::open(db, c, type, no);
    if (auto *r = std::get_if<Refusal>(&opened)) qFatal("not opened: %s", qPrintable(r->text));
    return std::get<PaymentVisit>(std::move(opened));
}

int count(const Db &db, const QString &sql, const QVariantList &values = {}) { return db.scalar(sql, values).toInt(); }

int reviewLogRows(const Db &db, const QString &no)
{
    // Each finish that reviews the document writes one syslog row of this log type for its number,
    // so tests expect exactly 1 or 0.
    return count(db, QStringLiteral("select count(*) from syslog where log_type = '審核' and rec_no = ?"), {no});
}

QString lockOf(const Db &db, const QString &type, const QString &no)
{
    return db.scalar(QStringLiteral("select stock_lock from stock_m where stock_type = ? and stock_no = ?"), {type, no})
        .toString();
}

std::vector<QSqlRecord> ownRows(const Db &db, const QString &type, const QString &no)
{
    // Only rows whose acct_type equals the document type are the visit's own; settlement rows
    // booked under another acct_type are left out, and ordering by sn gives booking order.
    return db.rows(QStringLiteral("select * from acct_stock where stock_type = ? and stock_no = ? and acct_type = ? "
                                  "order by sn"),
                   {type, no, type});
}

QList<double> amounts(const std::vector<OwnPayment> &rows)
{
    QList<double> out;
    for (const OwnPayment &p : rows) out << p.amount;
    return out;
}
}  // namespace

class TestSlipPayment : public QObject {
    Q_OBJECT
private slots:
    // Every test function below runs once for each engine added here.
    void initTestCase_data() { addEngines(); }

    void init()
    {
        // The PostgreSQL rows are skipped, not failed, when no server is configured.
        if (currentEngine() == kPostgres && !postgresAvailable()) QSKIP("no PostgreSQL server given (ORBEL_TEST_PG)");
    }

    void visit_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("price");        // the document's one line, no tax
        // Each pick is split at the colon into kind and typed text; nothing after the colon is a
        // typed empty amount.
        QTest::addColumn<QStringList>("picks");   // "kind:typed amount", in order
        QTest::addColumn<QStringList>("refused");  // message of each pick, empty when booked
        QTest::addColumn<QList<double>>("booked");
        QTest::addColumn<QStringList>("memos");
        QTest::addColumn<double>("due");
        QTest::addColumn<bool>("reviewed");

        // sign is the refusal for an amount of the wrong sign: negative on a sale, positive on a
        // return.
        const QString ret = QStringLiteral("銷貨退回");
        const QString sign = paymentSignRefusal().text;
        // Due 950 with 1000 tendered: the row books only the 950 owed, the memo records 1000
        // received and 50 change, the due reaches 0 and finish reviews the document.
        QTest::newRow("950 paid with 1000 cash") << kSale << 950.0 << QStringList{"現金:1000"} << QStringList{""}
                                                 << QList<double>{950} << QStringList{"收1000,找零50"} << 0.0 << true;
        // Two kinds share the payment: 300 then 700 clears 1000, each booked as its own row with
        // no memo.
        QTest::newRow("300 by card, the rest cash")
            << kSale << 1000.0 << QStringList{"刷卡:300", "現金:700"} << QStringList{"", ""} << QList<double>{300, 700}
            << QStringList{"", ""} << 0.0 << true;
        // When the tendered amount equals the due there is no change, so the memo stays empty.
        QTest::newRow("exact cash has no remark") << kSale << 950.0 << QStringList{"現金:950"} << QStringList{""}
                                                  << QList<double>{950} << QStringList{""} << 0.0 << true;
        // A return is owed -150; tendering -200 books just the -150 owed and writes no change
        // memo.
        QTest::newRow("return tendering -200 books -150")
            << ret << 150.0 << QStringList{"現金:-200"} << QStringList{""} << QList<double>{-150} << QStringList{""}
            << 0.0 << true;
        // On a purchase, paying more than the due books the due and writes no change memo.
        QTest::newRow("purchase overpaid: no change remark")
            << QStringLiteral("進貨") << 950.0 << QStringList{"匯款:1000"} << QStringList{""} << QList<double>{950}
            << QStringList{""} << 0.0 << true;
        // The refused negative pick adds no row; the following 500 books normally and clears the
        // due.
        QTest::newRow("negative on a sale refused, then paid")
            << kSale << 500.0 << QStringList{"現金:-100", "現金:500"} << QStringList{sign, ""} << QList<double>{500}
            << QStringList{""} << 0.0 << true;
        // Nothing is booked, so the due stays -150 and finish leaves the document unreviewed.
        QTest::newRow("positive on a return refused") << ret << 150.0 << QStringList{"現金:150"} << QStringList{sign}
                                                      << QList<double>{} << QStringList{} << -150.0 << false;
        // 1000 - 300 leaves 700 outstanding, so finish does not review.
        QTest::newRow("partial payment") << kSale << 1000.0 << QStringList{"刷卡:300"} << QStringList{""}
                                         << QList<double>{300} << QStringList{""} << 700.0 << false;
        // A typed 0 and an empty amount both add no row, so the due stays 1000 and no row is
        // written.
        QTest::newRow("rows of 0 are dropped") << kSale << 1000.0 << QStringList{"現金:0", "刷卡:"} << QStringList{"", ""}
                                               << QList<double>{} << QStringList{} << 1000.0 << false;
        // Text that is not a number is refused with paymentAmountRefusal and books nothing.
        QTest::newRow("no number refused") << kSale << 1000.0 << QStringList{"現金:12a"}
                                           << QStringList{paymentAmountRefusal().text} << QList<double>{}
                                           << QStringList{} << 1000.0 << false;
        // The separator is dropped and %.0f rounds 1,200.4 to 1200; the row books the 1000 due and
        // the memo shows 1200 received and 200 change.
        QTest::newRow("typed amount rounded by the pattern")
            << kSale << 1000.0 << QStringList{"現金:1,200.4"} << QStringList{""} << QList<double>{1000}
            << QStringList{"收1200,找零200"} << 0.0 << true;
    }

    void visit()
    {
        QFETCH(QString, type);
        QFETCH(double, price);
        QFETCH(QStringList, picks);
        QFETCH(QStringList, refused);
        QFETCH(QList<double>, booked);
        QFETCH(QStringList, memos);
        QFETCH(double, due);
        QFETCH(bool, reviewed);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString no = saveDocument(db, type, price);
        QVERIFY(!no.isEmpty());

        PaymentVisit v = openVisit(db, type, no);
        // Sales and purchases are owed as the positive price; the other type used here is owed as
        // its negative.
        QCOMPARE(v.due(), type == kSale || type == QStringLiteral("進貨") ? price : -price);
        QVERIFY(!v.hasUnsavedRows());
        QStringList bookedKinds;
        for (int i = 0; i < picks.size(); ++i) {
            const QStringList p = picks[i].split(QLatin1Char(':'));
            // Comparing row counts before and after tells which picks booked a row, since a pick
            // can return no refusal and still add nothing.
            const size_t rowsBefore = v.rows().size();
            const MaybeRefusal r = v.pickKind(p[0], p[1]);
            // A pick that books is expected to return no refusal, which compares as an empty text;
            // any refusal carries the data-error caption.
            QCOMPARE(r ? r->text : QString(), refused[i]);
            if (r) QCOMPARE(r->caption, QStringLiteral("資料錯誤"));
            // bookedKinds keeps the kinds in row order for the acct_retype check after finish.
            if (v.rows().size() > rowsBefore) bookedKinds << p[0];
        }
        QCOMPARE(amounts(v.rows()), booked);
        QCOMPARE(v.due(), due);
        // Booked rows are unsaved until finish; when nothing was booked there is nothing unsaved.
        QCOMPARE(v.hasUnsavedRows(), !booked.isEmpty());

        // Finish succeeds for every row of this table, including those where nothing was booked.
        QCOMPARE(v.finish(db), std::nullopt);
        QCOMPARE(v.reviewedOnFinish(), reviewed);
        // A successful finish leaves no unsaved rows in the visit.
        QVERIFY(!v.hasUnsavedRows());
        const auto rows = ownRows(db, type, no);
        QCOMPARE(int(rows.size()), booked.size());
        for (int i = 0; i < booked.size(); ++i) {
            const QSqlRecord &r = rows[size_t(i)];
            QCOMPARE(r.value(QStringLiteral("stock_re")).toDouble(), booked[i]);
            QCOMPARE(text(r, QStringLiteral("acct_memo")), memos[i]);
            // Rows are numbered from 1 through paymentSn, so the first saved row carries
            // paymentSn(1).
            QCOMPARE(text(r, QStringLiteral("sn")), paymentSn(i + 1));
            QCOMPARE(text(r, QStringLiteral("acct_retype")), bookedKinds[i]);
            QCOMPARE(text(r, QStringLiteral("acct_date")), kToday);
            QCOMPARE(text(r, QStringLiteral("acct_sale")), kUser);
            QCOMPARE(text(r, QStringLiteral("comp")), A);
            QCOMPARE(text(r, QStringLiteral("stock_cash")), QStringLiteral("US$"));
            QCOMPARE(r.value(QStringLiteral("stock_cash1")).toDouble(), 31.5);
        }
        // With no settlement rows, the outstanding amount equals the visit's due and both re1 and
        // re equal the sum of the booked amounts.
        const Money m = readMoney(db, A, type, no);
        QCOMPARE(m.ar, due);
        double sum = 0;
        for (double b : booked) sum += b;
        QCOMPARE(m.re1, sum);
        QCOMPARE(m.re, sum);
        // A review at finish sets the lock to the visit's user and the lock time to its day and
        // writes one review log row; without a review all three stay empty.
        QCOMPARE(lockOf(db, type, no), reviewed ? kUser : QString());
        QCOMPARE(db.scalar(QStringLiteral("select stock_locktime from stock_m where stock_no = ?"), {no}).toString(),
                 reviewed ? kToday : QString());
        QCOMPARE(reviewLogRows(db, no), reviewed ? 1 : 0);
    }

    void partialThenTheRestOnAnotherVisit()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString no = saveDocument(db, kSale, 1000);
        // The first visit runs as another user on another day, so its saved row can be told apart
        // from the second visit's.
        PaymentVisit first = openVisit(db, kSale, no, {A, QStringLiteral("甲"), QStringLiteral("%.0f"), QDate(2025, 3, 15)});
        QCOMPARE(first.pickKind(QStringLiteral("刷卡"), QStringLiteral("300")), std::nullopt);
        QCOMPARE(first.finish(db), std::nullopt);
        // 300 of 1000 leaves 700 outstanding, so the document stays unlocked.
        QCOMPARE(lockOf(db, kSale, no), QString());
        QCOMPARE(readMoney(db, A, kSale, no).ar, 700.0);

        // Reopening loads the saved row with the user who booked it, and the due is the 700 left.
        PaymentVisit second = openVisit(db, kSale, no);
        QCOMPARE(amounts(second.rows()), QList<double>{300});
        QCOMPARE(second.rows()[0].user, QStringLiteral("甲"));
        QCOMPARE(second.due(), 700.0);
        // Of the 1000 tendered only 700 is booked; the memo records 1000 received and 300 change.
        QCOMPARE(second.pickKind(QStringLiteral("現金"), QStringLiteral("1000")), std::nullopt);
        QCOMPARE(second.rows()[1].memo, QStringLiteral("收1000,找零300"));
        QCOMPARE(second.finish(db), std::nullopt);
        const auto rows = ownRows(db, kSale, no);
        QCOMPARE(rows.size(), size_t(2));
        // The saved first row keeps its own date and user, while the new row takes the next
        // number, 002.
        QCOMPARE(text(rows[0], QStringLiteral("acct_date")), QStringLiteral("2025/03/15"));
        QCOMPARE(text(rows[0], QStringLiteral("acct_sale")), QStringLiteral("甲"));
        QCOMPARE(rows[1].value(QStringLiteral("stock_re")).toDouble(), 700.0);
        QCOMPARE(text(rows[1], QStringLiteral("sn")), QStringLiteral("002"));
        // The review is done by the visit that clears the due, so the lock carries that visit's
        // user.
        QCOMPARE(lockOf(db, kSale, no), kUser);
        QCOMPARE(reviewLogRows(db, no), 1);
    }

    void settlementCountedAndKept()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString no = saveDocument(db, kSale, 1000);
        // A receivable settlement of 200 under R1, written outside any visit; the recompute brings
        // the header totals up to date before the visit reads them.
        addMoneyRow(db, A, kSale, no, QStringLiteral("應收"), QStringLiteral("R1"), QString(), 200);
        recomputeDocumentMoney(db, A, kSale, no, QStringLiteral("%.0f"));

        PaymentVisit v = openVisit(db, kSale, no);
        // The settlement counts toward what is paid, leaving 1000 - 200 = 800 due, but it is not
        // one of the visit's rows.
        QCOMPARE(v.settled(), 200.0);
        QCOMPARE(v.due(), 800.0);
        QVERIFY(v.rows().empty());
        QCOMPARE(v.pickKind(QStringLiteral("現金"), QStringLiteral("800")), std::nullopt);
        QCOMPARE(v.finish(db), std::nullopt);
        const Money m = readMoney(db, A, kSale, no);
        // re1 holds the visit's own 800, re2 the 200 settlement and re their sum of 1000, which
        // leaves ar at 0.
        QCOMPARE(m.re1, 800.0);
        QCOMPARE(m.re2, 200.0);
        QCOMPARE(m.re, 1000.0);
        QCOMPARE(m.ar, 0.0);
        QCOMPARE(lockOf(db, kSale, no), kUser);
        // Finishing rewrites only the visit's own rows; the settlement row is still there,
        // unchanged.
        QCOMPARE(count(db, QStringLiteral("select count(*) from acct_stock where acct_type = '應收' and acct_no = 'R1' "
                                          "and stock_re = 200")),
                 1);
    }

    void deletingARowRecomputesTheDue()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString no = saveDocument(db, kSale, 1000);
        addMoneyRow(db, A, kSale, no, QStringLiteral("應收"), QStringLiteral("R1"), QString(), 200);
        recomputeDocumentMoney(db, A, kSale, no, QStringLiteral("%.0f"));
        PaymentVisit v = openVisit(db, kSale, no);
        // After both picks the due is 1000 - 300 - 100 - 200 settled = 400.
        QCOMPARE(v.pickKind(QStringLiteral("刷卡"), QStringLiteral("300")), std::nullopt);
        QCOMPARE(v.pickKind(QStringLiteral("現金"), QStringLiteral("100")), std::nullopt);
        QCOMPARE(v.due(), 400.0);
        v.deleteRow(0);
        QCOMPARE(amounts(v.rows()), QList<double>{100});
        QCOMPARE(v.due(), 700.0);  // 1000 - 100 - 200 settled
        v.deleteRow(5);            // no such row
        QCOMPARE(v.rows().size(), size_t(1));
        // setMemo addresses rows by their current index, so after the delete index 0 is the 100
        // cash row.
        v.setMemo(0, QStringLiteral("櫃台"));
        QCOMPARE(v.finish(db), std::nullopt);
        const auto rows = ownRows(db, kSale, no);
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(text(rows[0], QStringLiteral("acct_memo")), QStringLiteral("櫃台"));
        QCOMPARE(readMoney(db, A, kSale, no).ar, 700.0);

        // Deleting a saved row is an unsaved change until finished.
        PaymentVisit again = openVisit(db, kSale, no);
        // A fresh visit on saved rows starts with nothing unsaved.
        QVERIFY(!again.hasUnsavedRows());
        // Changing a memo marks the visit unsaved, and setting it back to the saved text clears
        // the mark, so the flag compares against what was loaded rather than counting edits.
        again.setMemo(0, QStringLiteral("改"));
        QVERIFY(again.hasUnsavedRows());
        again.setMemo(0, QStringLiteral("櫃台"));
        QVERIFY(!again.hasUnsavedRows());
        // Deleting the saved 100 row puts it back on the due: 1000 - 200 settled = 800.
        again.deleteRow(0);
        QVERIFY(again.hasUnsavedRows());
        QCOMPARE(again.due(), 800.0);
        QCOMPARE(again.finish(db), std::nullopt);
        // Finish removes the deleted row from the database and the header total follows.
        QVERIFY(ownRows(db, kSale, no).empty());
        QCOMPARE(readMoney(db, A, kSale, no).ar, 800.0);
    }

    void kindsAndOpening()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // Company A gets two mpay kinds out of sn order, an mpay kind with a fixed kind's name and
        // a pay kind; company B gets one mpay kind.
        for (const auto &[comp, type, name, sn] :
             {std::tuple{"A", "mpay", "街口支付", "2"}, std::tuple{"A", "mpay", "LINE Pay", "1"},
              std::tuple{"A", "mpay", "現金", "3"}, std::tuple{"A", "pay", "支票", "0"},
              std::tuple{"B", "mpay", "Apple Pay", "0"}})
            db.insert(QStringLiteral("catlog"), {{QStringLiteral("cat_id"), newRowId()},
                                                 {QStringLiteral("comp"), QString::fromUtf8(comp)},
                                                 {QStringLiteral("cat_type"), QString::fromUtf8(type)},
                                                 {QStringLiteral("cat_name"), QString::fromUtf8(name)},
                                                 {QStringLiteral("sn"), QString::fromUtf8(sn)}});
        const QString no = saveDocument(db, kSale, 100);
        PaymentVisit v = openVisit(db, kSale, no);
        // The three fixed kinds come first, then A's mpay kinds in sn order; the duplicated name
        // appears once, while A's pay kind and B's kind do not appear.
        QCOMPARE(v.kinds(), (QStringList{"現金", "刷卡", "匯款", "LINE Pay", "街口支付"}));
        QCOMPARE(v.stockNo(), no);
        QVERIFY(!v.reviewed());
        QCOMPARE(v.pickKind(QStringLiteral("LINE Pay"), QStringLiteral("100")), std::nullopt);
        QCOMPARE(v.rows()[0].kind, QStringLiteral("LINE Pay"));
        QCOMPARE(count(db, QStringLiteral("select count(*) from catlog")), 5);  // the fixed kinds are not written

        // Not saved: another number, another type, another company.
        for (const auto &[comp, type, number] : {std::tuple{A, kSale, QStringLiteral("X1")},
                                                 std::tuple{A, QStringLiteral("進貨"), no},
                                                 std::tuple{QStringLiteral("B"), kSale, no}}) {
            // Each case differs from the saved document in one key only: number, type or company.
            PaymentContext c = context();
            c.comp = comp;
            auto opened = PaymentVisit::open(db, c, type, number);
            QVERIFY(std::holds_alternative<Refusal>(opened));
            // All three get the same refusal for an unsaved document.
            QCOMPARE(std::get<Refusal>(opened), unsavedDocumentPaymentRefusal());
        }
    }

    void reviewedTakesNoPayment()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString no = saveDocument(db, kSale, 950);
        PaymentVisit paying = openVisit(db, kSale, no);
        QCOMPARE(paying.pickKind(QStringLiteral("現金"), QStringLiteral("950")), std::nullopt);
        QCOMPARE(paying.finish(db), std::nullopt);
        // Paying the full 950 reviews the document at finish.
        QVERIFY(paying.reviewedOnFinish());

        PaymentVisit v = openVisit(db, kSale, no);
        QVERIFY(v.reviewed());
        // Once reviewed, every pick is refused with settledPaymentRefusal, whether or not an
        // amount is typed.
        for (const QString &typed : {QStringLiteral("100"), QString()})
            QCOMPARE(v.pickKind(QStringLiteral("刷卡"), typed), MaybeRefusal(settledPaymentRefusal()));
        QCOMPARE(settledPaymentRefusal(), (Refusal{QStringLiteral("注意"), QStringLiteral("此單據已經審核結清!")}));
        // setMemo is ignored on a reviewed document: the memo stays empty and nothing becomes
        // unsaved.
        v.setMemo(0, QStringLiteral("改"));
        QCOMPARE(amounts(v.rows()), QList<double>{950});
        QCOMPARE(v.rows()[0].memo, QString());
        QVERIFY(!v.hasUnsavedRows());
        // The visit that reviewed it takes no more either.
        QCOMPARE(paying.pickKind(QStringLiteral("現金"), QStringLiteral("1")), MaybeRefusal(settledPaymentRefusal()));
    }

    void orderDueIsItsTotal()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString no = saveDocument(db, QStringLiteral("訂購"), 640);
        // The order window keeps its own totals; the outstanding amount does not count.
        db.exec(QStringLiteral("update stock_m set stock_total = 640, stock_ar = 5 where stock_no = ?"), {no});
        PaymentVisit v = openVisit(db, QStringLiteral("訂購"), no);
        // For this type the due is stock_total, 640, not the 5 in stock_ar.
        QCOMPARE(v.due(), 640.0);
    }

    void rewriteAmount_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");  // "?" for no number
        // Halves round away from zero under the pattern, so 1000.5 becomes 1001.
        QTest::newRow("%.0f halves away") << "%.0f" << "1000.5" << "1001";
        // The same rule on a negative: -150.5 becomes -151.
        QTest::newRow("%.0f negative") << "%.0f" << "-150.5" << "-151";
        // Thousands separators are dropped before rounding: 1,000.456 becomes 1000.46.
        QTest::newRow("%.2f thousands") << "%.2f" << "1,000.456" << "1000.46";
        // Blank text reads as 0, printed in the pattern's form.
        QTest::newRow("empty is 0") << "%.2f" << " " << "0.00";
        // The letter O makes the text no number, so rewriteAmount returns nothing.
        QTest::newRow("no number") << "%.0f" << "1O0" << "?";
    }

    void rewriteAmount()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString no = saveDocument(db, kSale, 100);
        // Only the pattern differs between rows; the document is needed only so the visit opens.
        const PaymentVisit v = openVisit(db, kSale, no, context(pattern));
        // An empty result is shown as ? so it compares with the table.
        QCOMPARE(v.rewriteAmount(typed).value_or(QStringLiteral("?")), shown);
    }

    // A finish that cannot complete leaves the database as it was and keeps
    // the rows booked, so the clerk can try again or leave.
    void failedFinishWritesNothing_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("message");
        // A deleted document, a payment written elsewhere and a changed amount all give the
        // conflict refusal; a review elsewhere has its own message; the trigger row checks the
        // database error instead.
        const QString conflict = conflictRefusal().text;
        QTest::newRow("document deleted") << "delete" << conflict;
        QTest::newRow("reviewed elsewhere") << "review" << QStringLiteral("已經審核不可以存檔!");
        QTest::newRow("paid elsewhere") << "pay" << conflict;
        QTest::newRow("amount changed") << "amount" << conflict;
        QTest::newRow("header update fails") << "block" << QString();
    }

    void failedFinishWritesNothing()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString no = saveDocument(db, kSale, 950);
        PaymentVisit v = openVisit(db, kSale, no);
        // One row is booked before the database is changed outside the visit.
        QCOMPARE(v.pickKind(QStringLiteral("現金"), QStringLiteral("1000")), std::nullopt);

        const QVariantList key{kSale, no};
        if (meanwhile == "delete")
            db.exec(QStringLiteral("delete from stock_m where stock_type = ? and stock_no = ?"), key);
        if (meanwhile == "review")
            db.exec(QStringLiteral("update stock_m set stock_lock = '李四' where stock_type = ? and stock_no = ?"), key);
        if (meanwhile == "amount")
            db.exec(QStringLiteral("update stock_m set stock_acct = 900 where stock_type = ? and stock_no = ?"), key);
        // A payment row of 50 under the document's own type, written outside this visit.
        if (meanwhile == "pay") addMoneyRow(db, A, kSale, no, kSale, QString(), QStringLiteral("001"), 50);
        if (meanwhile == "block") {
            // The payment rows are written before the header; the failure must take them back.
            if (db.kind() == DbKind::Sqlite) {
                // On SQLite the trigger raises in its own body; on PostgreSQL it needs a trigger
                // function, so the same block takes two statements.
                db.exec(QStringLiteral("create trigger block_money before update on stock_m "
                                       "begin select raise(abort, 'blocked'); end"));
            } else {
                db.exec(QStringLiteral("create function block_money() returns trigger as $$ "
                                       "begin raise exception 'blocked'; end $$ language plpgsql"));
                db.exec(QStringLiteral("create trigger block_money before update on stock_m "
                                       "for each row execute function block_money()"));
            }
        }
        // Counts and totals are taken after the outside change, so the checks compare with the
        // state finish found, not the one the visit opened on.
        const int before = count(db, QStringLiteral("select count(*) from acct_stock"));
        const Money was = readMoney(db, A, kSale, no);

        const MaybeRefusal r = v.finish(db);
        QVERIFY(r);
        QCOMPARE(r->caption, QStringLiteral("資料錯誤"));
        // For the trigger case the refusal text carries the database error, recognised by the word
        // the trigger raises.
        if (message.isEmpty())
            QVERIFY2(r->text.contains(QLatin1String("blocked")), qPrintable(r->text));
        else
            QCOMPARE(r->text, message);
        // After a failed finish the visit keeps its rows as unsaved and reports no review, so
        // finish can be called again.
        QVERIFY(!v.reviewedOnFinish());
        QVERIFY(v.hasUnsavedRows());
        // No payment row, review row or total changed, so rows written before the header failed
        // were rolled back with it.
        QCOMPARE(count(db, QStringLiteral("select count(*) from acct_stock")), before);
        QCOMPARE(reviewLogRows(db, no), 0);
        const Money now = readMoney(db, A, kSale, no);
        QCOMPARE(now.ar, was.ar);
        QCOMPARE(now.re1, was.re1);
        // The lock is checked only where it must still be empty: the review case set it elsewhere,
        // and the delete case has no row to read.
        if (meanwhile != "review" && meanwhile != "delete") QCOMPARE(lockOf(db, kSale, no), QString());
    }
};

ORBEL_TEST_GUILESS_MAIN(TestSlipPayment)
#include "test_slip_payment.moc"
