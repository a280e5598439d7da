// Receivable and payable settlements: the payment applied in load order and
// the save's checks, what a save and a delete do to the documents, two
// workstations settling one document, numbers, approval and deleted documents.

#include "accounts/settlement_controls.h"
#include "accounts/settlements.h"
#include "documents/document_types.h"
#include "documents/money_rows.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QTest>

// Registering these types lets `QTest::addColumn` and `QFETCH` carry them in `controls_data`.
Q_DECLARE_METATYPE(orbel::SettlementState)
Q_DECLARE_METATYPE(orbel::SettlementControls)

using namespace orbel;
using namespace orbel::test;

namespace {

const QString A = QStringLiteral("A");
const QString kSale = QStringLiteral("銷貨");
const QString kPurchase = QStringLiteral("進貨");

// The pattern is a printf-style format that sets amount precision: "%.0f" works in whole units and
// "%.2f" in cents. The user in the context is the one whose name the save writes into `stock_lock`
// and `acct_save`, and the date is the default for new check rows.
SettlementContext context(const QString &pattern = QStringLiteral("%.0f"))
{
    return {A, QStringLiteral("王小明"), pattern, QDate(2025, 3, 14)};
}

struct Doc {
    const char *type, *no, *date, *style;
    double amount;
};

// A document of C1 (or supplier S1 for purchases) that is still open by its whole amount.
void addOpenDocument(const Db &db, const Doc &d, const QString &ip = QStringLiteral("C1"))
{
    const QString type = QString::fromUtf8(d.type);
    // Any type starting with 進貨 is a payable and gets `acct_type` "ap"; everything else is "ar".
    const bool payable = type.startsWith(QStringLiteral("進貨"));
    // The row is open by its whole amount: `stock_ar` equals `stock_acct`, all three `re` columns
    // are 0, `acct_no` is 未結 and no lock is set.
    db.insert(QStringLiteral("stock_m"), {{"comp", A},
                                          {"stock_type", type},
                                          {"stock_no", QString::fromUtf8(d.no)},
                                          {"stock_date", QString::fromUtf8(d.date)},
                                          {"stock_acctmon", QString::fromUtf8(d.date).left(7)},
                                          {"stock_ip", ip},
                                          {"stock_sname", QStringLiteral("客一")},
                                          {"stock_cash", QStringLiteral("NT$")},
                                          {"stock_cash1", 1.0},
                                          {"stock_acct", d.amount},
                                          {"stock_re1", 0.0},
                                          {"stock_re2", 0.0},
                                          {"stock_re", 0.0},
                                          {"stock_ar", d.amount},
                                          {"acct_no", QStringLiteral("未結")},
                                          {"acct_type", payable ? QStringLiteral("ap") : QStringLiteral("ar")},
                                          {"acct_style", QString::fromUtf8(d.style)},
                                          {"stock_lock", QString()}});
}

// Customer C1 (type C), supplier S1 (type S) and currency NT$ at rate 1; the settlement cases need
// these rows to resolve the counterparty and currency.
void addPartners(const Db &db)
{
    db.insert(QStringLiteral("custom"), {{"comp", A}, {"cus_no", "C1"}, {"cus_type", "C"}, {"cus_name", "客一"},
                                         {"cus_fname", "客一有限公司"}, {"cus_att", "林先生"}, {"cus_sale", "陳業務"}});
    db.insert(QStringLiteral("custom"), {{"comp", A}, {"cus_no", "S1"}, {"cus_type", "S"}, {"cus_name", "廠一"},
                                         {"cus_fname", "廠一股份有限公司"}});
    db.insert(QStringLiteral("cuery"), {{"comp", A}, {"cuery_no", "NT$"}, {"cuery_num", 1.0}});
}

// The `stock_m` columns a settlement changes; the defaulted `==` lets one `QCOMPARE` check them
// all together.
struct DocMoney {
    double re1 = 0, re2 = 0, re = 0, ar = 0;
    QString lock, acctNo;
    bool operator==(const DocMoney &) const = default;
};

DocMoney docMoney(const Db &db, const QString &type, const QString &no)
{
    const auto r = db.rows(QStringLiteral("select stock_re1, stock_re2, stock_re, stock_ar, stock_lock, acct_no from stock_m "
                                          "where comp = ? and stock_type = ? and stock_no = ?"),
                           {A, type, no});
    // A missing document reads as all zeros with empty strings, so the comparisons still run
    // instead of indexing an empty result.
    if (r.empty()) return {};
    return {r[0].value(0).toDouble(), r[0].value(1).toDouble(), r[0].value(2).toDouble(), r[0].value(3).toDouble(),
            r[0].value(4).toString(), r[0].value(5).toString()};
}

// The applied amount (`stock_re`) of each line, in line order.
QList<double> applied(const Settlement &s)
{
    QList<double> out;
    for (int i = 0; i < s.lines.count(); ++i) out << s.lines.value(i, QStringLiteral("stock_re")).toDouble();
    return out;
}

QStringList lineNumbers(const Settlement &s)
{
    QStringList out;
    for (int i = 0; i < s.lines.count(); ++i) out << s.lines.text(i, QStringLiteral("stock_no"));
    return out;
}

// A new settlement of C1 (or S1) with the open documents loaded.
void startFor(const Db &db, const SettlementContext &ctx, const SettlementKind &kind, Settlement &s)
{
    // Each call returns a refusal, and an empty one means the step succeeded; the counterparty
    // must be set before `loadOpenDocuments` can find that counterparty's documents.
    QVERIFY(!startSettlement(db, ctx, kind, s));
    QVERIFY(!setCounterparty(db, ctx, kind, s, kind.payables ? QStringLiteral("S1") : QStringLiteral("C1")));
    QVERIFY(!loadOpenDocuments(db, ctx, kind, s, {}));
}

// ---- the table of allocation and save cases

struct Transfer {
    // For receivables the fee is added to the amount counted; for payables it is subtracted, as
    // the two transfer cases show.
    double amount, fee;
};

struct Case {
    const char *name;
    bool payable;
    const char *pattern;
    std::vector<Doc> docs;
    double cash, allowance;
    std::vector<Transfer> transfers;
    bool loadLines;
    const char *counterparty;   // typed; empty: none
    // 結帳 (when lines are loaded): its message, or the lines in order with what each was applied.
    const char *settleMessage;
    QStringList lines;
    QList<double> applied;
    // The settlement's `acct_re` total expected after a successful 結帳.
    double acctRe;
    const char *saveMessage;  // empty: saved
};

const Case kCases[] = {
    {"1000 and 500 paid 1500", false, "%.0f", {{"銷貨", "S1", "2025/01/05", "1", 1000}, {"銷貨", "S2", "2025/01/06", "1", 500}},
     1500, 0, {}, true, "C1", "", {"S1", "S2"}, {1000, 500}, 1500, ""},
    {"sale before a return: the return is taken first", false, "%.0f",
     {{"銷貨退回", "R1", "2025/01/01", "-1", -200}, {"銷貨", "S1", "2025/01/05", "1", 1000}}, 800, 0, {}, true, "C1", "",
     {"S1", "R1"}, {1000, -200}, 800, ""},
    {"a credit first: both applied whole", false, "%.0f",
     {{"銷貨", "C9", "2025/01/01", "1", -200}, {"銷貨", "S1", "2025/01/05", "1", 1000}}, 800, 0, {}, true, "C1", "",
     {"C9", "S1"}, {-200, 1000}, 800, ""},
    {"zero net, credit first", false, "%.0f", {{"銷貨", "C9", "2025/01/01", "1", -200}, {"銷貨", "S1", "2025/01/05", "1", 200}},
     0, 0, {}, true, "C1", "", {"C9", "S1"}, {-200, 200}, 0, ""},
    {"zero net, sale first: both settle", false, "%.0f",
     {{"銷貨", "S1", "2025/01/05", "1", 200}, {"銷貨退回", "R1", "2025/01/06", "-1", -200}}, 0, 0, {}, true, "C1", "",
     {"S1", "R1"}, {200, -200}, 0, ""},
    {"1400 against 1500", false, "%.0f", {{"銷貨", "S1", "2025/01/05", "1", 1000}, {"銷貨", "S2", "2025/01/06", "1", 500}},
     1400, 0, {}, true, "C1", "收款金額不等於未結帳款!", {"S1", "S2"}, {0, 0}, 0, "沒有沖帳金額!"},
    {"cash and allowance", false, "%.0f", {{"銷貨", "S1", "2025/01/05", "1", 1000}}, 950, 50, {}, true, "C1", "", {"S1"},
     {1000}, 1000, ""},
    {"receivable transfer counts its fee", false, "%.0f", {{"銷貨", "S1", "2025/01/05", "1", 1015}}, 0, 0, {{1000, 15}},
     true, "C1", "", {"S1"}, {1015}, 1015, ""},
    {"payable transfer less its fee", true, "%.0f", {{"進貨", "P1", "2025/01/05", "1", 985}}, 0, 0, {{1000, 15}}, true,
     "S1", "", {"P1"}, {985}, 985, ""},
    {"payable short: its own message", true, "%.0f", {{"進貨", "P1", "2025/01/05", "1", 1000}}, 900, 0, {}, true, "S1",
     "收款金額不等於結帳金額!", {"P1"}, {0}, 0, "沒有沖帳金額!"},
    {"no counterparty", false, "%.0f", {}, 100, 0, {}, false, "", "", {}, {}, 0, "客戶編號不可以為空!"},
    {"no lines, no money", false, "%.0f", {}, 0, 0, {}, false, "C1", "", {}, {}, 0, "請輸入金額!"},
    {"0.4 in cents is money", false, "%.2f", {}, 0.4, 0, {}, false, "C1", "", {}, {}, 0, "收款金額不等於結帳金額!"},
    {"0.004 in cents is none", false, "%.2f", {}, 0.004, 0, {}, false, "C1", "", {}, {}, 0, "請輸入金額!"},
    {"a credit after the sales pays for them too", false, "%.0f",
     {{"銷貨", "S1", "2025/01/05", "1", 1000}, {"銷貨", "S2", "2025/01/06", "1", 500}, {"銷貨", "C9", "2025/01/07", "1", -300}},
     1200, 0, {}, true, "C1", "", {"S1", "S2", "C9"}, {1000, 500, -300}, 1200, ""},
};

}  // namespace

class TestSettlements : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { addEngines(); }

    // Each data row carries only an index into `kCases`, so adding a row to the table adds a test
    // case.
    void allocationAndSaveChecks_data()
    {
        QTest::addColumn<int>("c");
        for (int i = 0; i < int(std::size(kCases)); ++i) QTest::newRow(kCases[i].name) << i;
    }

    void allocationAndSaveChecks()
    {
        QFETCH(int, c);
        const Case &k = kCases[c];
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addPartners(db);
        // Payable cases file their documents under supplier S1, the rest under customer C1.
        for (const Doc &d : k.docs) addOpenDocument(db, d, k.payable ? QStringLiteral("S1") : QStringLiteral("C1"));
        const SettlementContext ctx = context(QString::fromLatin1(k.pattern));
        const SettlementKind &kind = k.payable ? payableSettlement() : receivableSettlement();
        Settlement s;
        QVERIFY(!startSettlement(db, ctx, kind, s));
        // An empty `counterparty` skips `setCounterparty`, which lets the save reach its
        // missing-counterparty refusal.
        if (*k.counterparty) QVERIFY(!setCounterparty(db, ctx, kind, s, QString::fromUtf8(k.counterparty)));
        if (k.loadLines) QVERIFY(!loadOpenDocuments(db, ctx, kind, s, {}));
        setMoney(ctx, s, QStringLiteral("acct_cash"), k.cash);
        // `acct_other` holds the allowance, which counts toward the payment alongside cash: 950 +
        // 50 covers 1000.
        setMoney(ctx, s, QStringLiteral("acct_other"), k.allowance);
        for (const Transfer &tr : k.transfers) {
            const int row = addTransfer(ctx, kind, s);
            s.transfers.setValue(row, QStringLiteral("acct_bankno"), QStringLiteral("004"));
            s.transfers.setValue(row, QStringLiteral("acct_banknum"), tr.amount);
            s.transfers.setValue(row, QStringLiteral("acct_cost"), tr.fee);
        }
        // Totals are recomputed after the money and transfer edits, before 結帳 compares them with
        // the open amount.
        recomputeSettlementTotals(ctx, kind, s);
        if (k.loadLines) {
            const MaybeRefusal r = settle(ctx, kind, s);
            // No refusal compares as an empty string, which matches the cases whose
            // `settleMessage` is "".
            QCOMPARE(r ? r->text : QString(), QString::fromUtf8(k.settleMessage));
            // Lines stay in load order whether or not 結帳 was refused.
            QCOMPARE(lineNumbers(s), k.lines);
            if (!r) {
                QCOMPARE(applied(s), k.applied);
                QCOMPARE(s.number(QStringLiteral("acct_re")), k.acctRe);
                // A negative open amount shows as 0 once applied.
                for (int i = 0; i < s.lines.count(); ++i) QVERIFY(s.lines.value(i, QStringLiteral("stock_ar")).toDouble() >= 0);
                // A settlement can be applied once; a second 結帳 is refused with 已沖過帳!.
                QCOMPARE(settle(ctx, kind, s)->text, QStringLiteral("已沖過帳!"));
            }
        }
        // The save runs even when 結帳 was skipped or refused, so the cases without lines exercise
        // the save's own checks.
        const SettlementSaveOutcome out = saveSettlement(db, ctx, kind, s);
        QCOMPARE(out.refusal ? out.refusal->text : QString(), QString::fromUtf8(k.saveMessage));
        const int saved = db.scalar(QStringLiteral("select count(*) from acct_m")).toInt();
        // A refused save writes no `acct_m` row; a successful one writes exactly one.
        QCOMPARE(saved, out.refusal ? 0 : 1);
        if (!out.refusal) {
            // Every document paid in full is settled and approved.
            for (const Doc &d : k.docs) {
                const DocMoney m = docMoney(db, QString::fromUtf8(d.type), QString::fromUtf8(d.no));
                QCOMPARE(m.ar, 0.0);
                QCOMPARE(m.lock, QStringLiteral("王小明"));
                QCOMPARE(m.acctNo, out.number);
            }
        }
    }

    // Numbers: S1 1000 with 300 already paid at the counter, S2 500 and the credit C9 -100 give an
    // open total of 700 + 500 - 100 = 1100. This is covered by 600 cash plus a 500 check.
    void saveAndDeleteRestoreTheDocuments()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addPartners(db);
        addOpenDocument(db, {"銷貨", "S1", "2025/01/05", "1", 1000});
        addOpenDocument(db, {"銷貨", "S2", "2025/01/06", "1", 500});
        addOpenDocument(db, {"銷貨", "C9", "2025/01/01", "1", -100});  // a credit, applied first
        // S1 took 300 at the counter and was approved by someone else already.
        QVERIFY(replaceOwnPayments(db, A, kSale, "S1", {{"2025/01/05", "甲", "現金", 300, ""}}, "%.0f"));
        // S1 is approved by another user beforehand, so the save must leave that approval in
        // place.
        db.exec(QStringLiteral("update stock_m set stock_lock = '甲', stock_locktime = '2025/01/05' where stock_no = 'S1'"));
        const auto snapshot = [&] {
            return QList<DocMoney>{docMoney(db, kSale, "S1"), docMoney(db, kSale, "S2"), docMoney(db, kSale, "C9")};
        };
        QList<DocMoney> before = snapshot();

        const SettlementContext ctx = context();
        const SettlementKind &kind = receivableSettlement();
        Settlement s;
        startFor(db, ctx, kind, s);
        QCOMPARE(s.number(QStringLiteral("acct_ar")), 1100.0);
        setMoney(ctx, s, QStringLiteral("acct_cash"), 600);
        const int check = addCheck(ctx, kind, s);
        // A new check starts at the open total (1100) until its amount is typed.
        QCOMPARE(s.checks.value(check, QStringLiteral("acct_checknum")).toDouble(), 1100.0);  // the open total to start with
        s.checks.setValue(check, QStringLiteral("acct_checkno"), QStringLiteral("AB123"));
        s.checks.setValue(check, QStringLiteral("acct_checknum"), 500.0);
        recomputeSettlementTotals(ctx, kind, s);
        QCOMPARE(s.number(QStringLiteral("acct_money")), 1100.0);
        QVERIFY(!settle(ctx, kind, s));
        // The credit is applied first, then S1 takes its remaining 700 and S2 its 500.
        QCOMPARE(applied(s), (QList<double>{-100, 700, 500}));
        const SettlementSaveOutcome out = saveSettlement(db, ctx, kind, s);
        QVERIFY2(!out.refusal, out.refusal ? qPrintable(out.refusal->text) : "");
        QCOMPARE(out.number, s.value(QStringLiteral("acct_no")));

        // S1 keeps its counter payment in `re1`, takes the settlement's 700 in `re2`, totals 1000
        // in `re`, and keeps the other user's lock.
        QCOMPARE(docMoney(db, kSale, "S1"), (DocMoney{300, 700, 1000, 0, "甲", out.number}));
        QCOMPARE(docMoney(db, kSale, "S2"), (DocMoney{0, 500, 500, 0, "王小明", out.number}));
        QCOMPARE(docMoney(db, kSale, "C9"), (DocMoney{0, -100, -100, 0, "王小明", out.number}));
        // One 應收 `acct_stock` row per applied line.
        QCOMPARE(db.scalar("select count(*) from acct_stock where acct_no = ? and acct_type = '應收'", {out.number}).toInt(), 3);
        // The first check of a settlement gets serial "01".
        QCOMPARE(db.scalar("select sn from acct_check where acct_no = ?", {out.number}).toString(), QStringLiteral("01"));
        QCOMPARE(db.scalar("select acct_save from acct_m where acct_no = ?", {out.number}).toString(), QStringLiteral("王小明"));
        QCOMPARE(db.scalar("select count(*) from syslog where rec_type = '應收沖帳'").toInt(), 2);  // 新增, 存檔

        // Shown again: lines in load order, every line counted.
        Settlement shown;
        loadSettlement(db, ctx, kind, shown, out.number);
        // Reloading shows the lines in load order: the credit first, then by date.
        QCOMPARE(lineNumbers(shown), (QStringList{"C9", "S1", "S2"}));
        // Every document still exists, so all three lines count: -100 + 700 + 500 = 1100.
        QCOMPARE(shown.countedApplied(ctx.amountPattern), 1100.0);
        QVERIFY(shown.allocated);

        // Deleting gives every document its open amount back; approvals stay.
        before[1].lock = before[2].lock = QStringLiteral("王小明");
        const SettlementDeleteOutcome del = deleteSettlement(db, ctx, kind, shown);
        // Not in a voucher, so the delete neither refuses nor asks for confirmation.
        QVERIFY(!del.refusal && !del.question);
        QVERIFY(shown.isEmpty());
        QCOMPARE(snapshot(), before);
        for (const char *table : {"acct_m", "acct_check", "acct_bank"})
            QCOMPARE(db.scalar(QStringLiteral("select count(*) from ") + QLatin1String(table)).toInt(), 0);
        QCOMPARE(db.scalar("select count(*) from acct_stock where acct_type = '應收'").toInt(), 0);
    }

    void twoWorkstationsSettleOneSale()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addPartners(db);
        addOpenDocument(db, {"銷貨", "S1", "2025/01/05", "1", 1000});
        const QString second = t.connectionName() + QStringLiteral("_second");
        // A second connection to the same database stands in for another workstation; an empty
        // result means it opened.
        QVERIFY(openCloneOf(t.connectionName(), second).isEmpty());
        {
            // The inner block ends `other`'s lifetime before `closeConnection` removes the
            // connection it uses.
            const Db other(second);
            const SettlementContext ctx = context();
            const SettlementKind &kind = receivableSettlement();
            // Both load the sale while it is open, and both apply its whole amount.
            Settlement mine, theirs;
            startFor(db, ctx, kind, mine);
            startFor(other, ctx, kind, theirs);
            for (Settlement *s : {&mine, &theirs}) {
                setMoney(ctx, *s, QStringLiteral("acct_cash"), 1000);
                QVERIFY(!settle(ctx, kind, *s));
            }
            // The other workstation saves first and takes S1.
            const SettlementSaveOutcome first = saveSettlement(other, ctx, kind, theirs);
            QVERIFY(!first.refusal);
            const SettlementSaveOutcome late = saveSettlement(db, ctx, kind, mine);
            // Mine was built from the same open state and is refused with the taken-document
            // refusal for S1.
            QVERIFY(late.refusal);
            QCOMPARE(*late.refusal, documentTakenRefusal(kSale, "S1"));
            // Nothing of the refused one was written; the sale is settled once.
            QCOMPARE(db.scalar("select count(*) from acct_m").toInt(), 1);
            QCOMPARE(db.scalar("select sum(stock_re) from acct_stock").toDouble(), 1000.0);
            QCOMPARE(docMoney(db, kSale, "S1").ar, 0.0);
            // After the refusal, mine is still an unsaved, new settlement.
            QVERIFY(mine.isNew());
        }
        closeConnection(second);
    }

    void aTakenNumberIsRenumbered()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addPartners(db);
        addOpenDocument(db, {"銷貨", "S1", "2025/01/05", "1", 100});
        addOpenDocument(db, {"銷貨", "S2", "2025/01/06", "1", 200});
        const SettlementContext ctx = context();
        const SettlementKind &kind = receivableSettlement();
        Settlement a, b;
        // Both start before either saves, so both are offered the same next number.
        startFor(db, ctx, kind, a);
        startFor(db, ctx, kind, b);
        QCOMPARE(a.value("acct_no"), b.value("acct_no"));
        // `a` keeps only S1 (100) and `b` only S2 (200), so the two saves touch different
        // documents.
        removeLine(ctx, a, 1);
        removeLine(ctx, b, 0);
        QCOMPARE(a.number("acct_ar"), 100.0);
        setMoney(ctx, a, "acct_cash", 100);
        setMoney(ctx, b, "acct_cash", 200);
        QVERIFY(!settle(ctx, kind, a) && !settle(ctx, kind, b));
        const SettlementSaveOutcome first = saveSettlement(db, ctx, kind, a);
        const SettlementSaveOutcome next = saveSettlement(db, ctx, kind, b);
        QVERIFY(!first.refusal && !next.refusal);
        // The first save keeps its number; the second finds it taken and is given a later one,
        // which its `acct_stock` row also carries.
        QVERIFY(!first.renumbered && next.renumbered);
        QVERIFY(next.number > first.number);
        QCOMPARE(db.scalar("select acct_no from acct_stock where stock_no = 'S2'").toString(), next.number);
        // A payable settlement counts its own numbers.
        Settlement p;
        QVERIFY(!startSettlement(db, ctx, payableSettlement(), p));
        // Payable settlements are numbered separately, so a payable settlement is offered the same
        // number the first receivable settlement took.
        QCOMPARE(p.value("acct_no"), first.number);
    }

    void approvalAndVoucherGuards()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addPartners(db);
        addOpenDocument(db, {"銷貨", "S1", "2025/01/05", "1", 100});
        const SettlementContext ctx = context();
        const SettlementKind &kind = receivableSettlement();
        Settlement s;
        startFor(db, ctx, kind, s);
        setMoney(ctx, s, "acct_cash", 100);
        QVERIFY(!settle(ctx, kind, s));
        const QString no = saveSettlement(db, ctx, kind, s).number;
        // Approving writes the user into `acct_lock`; an approved settlement is refused deletion.
        QVERIFY(!approveSettlement(db, ctx, kind, s));
        QCOMPARE(db.scalar("select acct_lock from acct_m where acct_no = ?", {no}).toString(), QStringLiteral("王小明"));
        QCOMPARE(deleteSettlement(db, ctx, kind, s).refusal, std::optional(reviewedDeleteRefusal()));
        // In a voucher: no un-approving, and deleting asks first.
        db.exec("update acct_m set finc_no = 'F001' where acct_no = ?", {no});
        loadSettlement(db, ctx, kind, s, no);
        QCOMPARE(unapproveSettlement(db, ctx, kind, s), std::optional(voucherUnapproveRefusal()));
        // The approval is cleared directly in the table so the delete path can be reached while
        // the voucher number remains.
        db.exec("update acct_m set acct_lock = '' where acct_no = ?", {no});
        loadSettlement(db, ctx, kind, s, no);
        // In a voucher, the first delete only asks a question and removes nothing; passing true
        // confirms the delete, which then restores S1's open amount and its 未結 number.
        const SettlementDeleteOutcome asked = deleteSettlement(db, ctx, kind, s);
        QVERIFY(asked.question && asked.question->text == QStringLiteral("已經拋轉傳票確定刪除嗎?"));
        QVERIFY(settlementExists(db, A, kind, no));
        QVERIFY(!deleteSettlement(db, ctx, kind, s, true).refusal);
        QVERIFY(!settlementExists(db, A, kind, no));
        QCOMPARE(docMoney(db, kSale, "S1").ar, 100.0);
        QCOMPARE(docMoney(db, kSale, "S1").acctNo, QStringLiteral("未結"));
    }

    void aDeletedDocumentsLineIsShownNotCounted()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addPartners(db);
        addOpenDocument(db, {"銷貨", "S1", "2025/01/05", "1", 100});
        addOpenDocument(db, {"銷貨", "S2", "2025/01/06", "1", 200});
        const SettlementContext ctx = context();
        const SettlementKind &kind = receivableSettlement();
        Settlement s;
        startFor(db, ctx, kind, s);
        setMoney(ctx, s, "acct_cash", 300);
        QVERIFY(!settle(ctx, kind, s));
        const QString no = saveSettlement(db, ctx, kind, s).number;
        // The sale is deleted later; its settlement line stays behind.
        db.exec("delete from stock_m where stock_no = 'S1'");
        loadSettlement(db, ctx, kind, s, no);
        QCOMPARE(lineNumbers(s), (QStringList{"S1", "S2"}));
        // The orphaned line is still shown but flagged, and only S2's 200 is counted; deleting the
        // settlement still restores S2.
        QVERIFY(s.lineDocumentGone(0));
        QVERIFY(!s.lineDocumentGone(1));
        QCOMPARE(s.countedApplied(ctx.amountPattern), 200.0);
        QVERIFY(!deleteSettlement(db, ctx, kind, s).refusal);
        QCOMPARE(docMoney(db, kSale, "S2").ar, 200.0);
    }

    void unfinishedPaymentRowsGo()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addPartners(db);
        addOpenDocument(db, {"銷貨", "S1", "2025/01/05", "1", 300});
        const SettlementContext ctx = context();
        const SettlementKind &kind = receivableSettlement();
        Settlement s;
        startFor(db, ctx, kind, s);
        // The first check never gets a number, so the second `addCheck` discards it and one check
        // remains.
        addCheck(ctx, kind, s);  // no number yet: the next 新增支票 drops it
        const int row = addCheck(ctx, kind, s);
        QCOMPARE(s.checks.count(), 1);
        // A new check takes the context's date and the 應收 type, and a new transfer takes type 存款.
        QCOMPARE(s.checks.text(row, "acct_checkdate"), QStringLiteral("2025/03/14"));
        QCOMPARE(s.checks.text(row, "acct_checktype"), QStringLiteral("應收"));
        const int tr = addTransfer(ctx, kind, s);
        QCOMPARE(s.transfers.text(tr, "acct_banktype"), QStringLiteral("存款"));
        // 600 is the check's 300 plus the transfer's 300; each row starts at the open total of
        // 300.
        QCOMPARE(s.number("acct_money"), 600.0);
        // Neither row was completed, so both are dropped, and the recomputed money falls to 0.
        dropUnfinishedPayments(s);
        QCOMPARE(s.checks.count() + s.transfers.count(), 0);
        recomputeSettlementTotals(ctx, kind, s);
        QCOMPARE(s.number("acct_money"), 0.0);
        // Cash is never negative.
        setMoney(ctx, s, "acct_cash", -50);
        // A negative cash amount is stored as 0.
        QCOMPARE(s.number("acct_cash"), 0.0);
        // The company's bank by code prefix; the drawee list by code or name, any case.
        db.insert("bank", {{"comp", A}, {"bank_no", "0040012"}, {"bank_name", "台銀城中"}, {"bank_acc", "12-34"}});
        const int c = addCheck(ctx, kind, s);
        // The company bank is found by code prefix: "004" matches bank number 0040012, but "4"
        // does not.
        QVERIFY(fillCheckBankFromCode(db, ctx, s, c, "004"));
        QCOMPARE(s.checks.text(c, "ch_nbacc"), QStringLiteral("12-34"));
        QVERIFY(!fillCheckBankFromCode(db, ctx, s, c, "4"));
        db.insert("not_bank", {{"not_no", "822"}, {"not_name", "Cathay 國泰"}, {"not_type", "本國銀行"}});
        // Drawee banks match by code or name regardless of case, so "cathay" finds "Cathay 國泰";
        // filtering by type 郵局 finds nothing, because the only bank is 本國銀行.
        QCOMPARE(runQuery(db, draweeBanksQuery(db, "cathay", {})).size(), size_t(1));
        QCOMPARE(runQuery(db, draweeBanksQuery(db, "", "郵局")).size(), size_t(0));
    }

    // Each row maps a `SettlementState` to the full `SettlementControls` set, and any flag left
    // unset in the expected value must come out false.
    void controls_data()
    {
        QTest::addColumn<SettlementState>("state");
        QTest::addColumn<SettlementControls>("expected");
        // Shown, with every permission granted; the rows below change only the state flags.
        SettlementState all;
        all.shown = true;
        all.canAdd = all.canSave = all.canDelete = all.canPrint = all.canLock = true;
        SettlementControls browsing;
        browsing.insert = browsing.remove = browsing.print = browsing.approve = browsing.browse = browsing.lookup = true;
        QTest::newRow("browsing") << all << browsing;
        SettlementState adding = all;
        adding.adding = true;
        SettlementControls add;
        // While adding, only save, cancel, new-only and loading documents are enabled.
        add.save = add.cancel = add.newOnly = add.loadDocuments = true;
        QTest::newRow("adding") << adding << add;
        // Once the lines are applied, loading documents is replaced by editing the applied
        // amounts.
        adding.allocated = true;
        add.loadDocuments = false;
        add.editApplied = true;
        QTest::newRow("adding, applied") << adding << add;
        SettlementState approved = all;
        // An approved settlement offers un-approving instead of delete or approve.
        approved.approved = true;
        SettlementControls locked;
        locked.insert = locked.print = locked.unapprove = locked.browse = locked.lookup = true;
        QTest::newRow("approved") << approved << locked;
        SettlementState editing = approved;
        // Typing a memo into an approved settlement enables cancel and removes print and browse.
        editing.editing = true;
        SettlementControls lockedEdit;
        lockedEdit.cancel = lockedEdit.insert = lockedEdit.unapprove = lockedEdit.lookup = true;
        QTest::newRow("approved, memo typed") << editing << lockedEdit;
    }

    void controls()
    {
        QFETCH(SettlementState, state);
        QFETCH(SettlementControls, expected);
        QCOMPARE(settlementControls(state), expected);
    }
};

ORBEL_TEST_GUILESS_MAIN(TestSettlements)
#include "test_settlements.moc"
