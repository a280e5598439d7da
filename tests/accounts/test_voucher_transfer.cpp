// Vouchers in the accounting database: line generation from posting rows,
// numbering, a run and a second run, a run broken between the voucher and the
// mark, repair receipts renumbered by their job, clearing, and Alink.txt.

#include "accounts/voucher_transfer.h"
#include "platform/schema.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QFile>
#include <QSqlField>
#include <QTemporaryDir>
#include <QTest>

// Checks the move of documents from the main database into vouchers in a separate accounting
// database, running each case once per engine. generateVoucherLines turns posting rows and
// per-source amounts into numbered lines and totals; settlementDate, postingCode and
// proposeVoucherNumber supply dates, codes and numbers. Database cases seed rules and currency
// with seedAccounting, load documents with loadVoucherDocuments, pass them to transferVouchers,
// then read both databases for vouchers and finc_no marks. TransferOptions hooks inject faults and
// cancellations between writing a voucher and marking its document. These metatype declarations
// let the types serve as QFETCH columns.
Q_DECLARE_METATYPE(orbel::VoucherPage)
Q_DECLARE_METATYPE(std::vector<orbel::PostingRow>)
Q_DECLARE_METATYPE(std::vector<orbel::VoucherLine>)

using namespace orbel;
using namespace orbel::test;

using Amounts = QHash<QString, double>;

namespace {

const QString A = QStringLiteral("A");
const QString T = QStringLiteral("總帳公司");

// Main company A, accounting company T, the user, a whole-unit pattern and the day written as the
// lock time on transferred documents.
VoucherContext context() { return {A, T, QStringLiteral("王小明"), QStringLiteral("%.0f"), QDate(2025, 4, 2)}; }

// Inserts one posting rule into table: code, account, side and source go to fmc01c, fmc02c, fmc04c
// and fmc07c, and the account name is built from the account number.
void addPosting(const Db &acct, const char *table, const char *code, const char *account, const char *side,
                const char *source)
{
    acct.insert(QString::fromLatin1(table), {{"comp", T}, {"fmc01c", QString::fromUtf8(code)},
                                             {"fmc02c", QString::fromUtf8(account)}, {"fmc04c", QString::fromUtf8(side)},
                                             {"fmc05c", QStringLiteral("科目") + QString::fromUtf8(account)},
                                             {"fmc07c", QString::fromUtf8(source)}});
}

// The schema, company T, an NT$ currency at rate 1 and rules under D1, O2 and S1; without the
// currency a transfer reports a problem, as reportsDocumentsWithoutLinesOrCurrency shows.
void seedAccounting(const Db &acct)
{
    ensureSchema(acct, accountingTables());
    acct.insert(QStringLiteral("company"), {{"comp_name", T}});
    acct.insert(QStringLiteral("cuery"), {{"comp", T}, {"cuery_no", "NT$"}, {"cuery_num", 1.0}, {"cuery_for", "%.0f"}});
    addPosting(acct, "finset", "D1", "11310001", "D", "0001");
    addPosting(acct, "finset", "D1", "41010001", "C", "0002");
    addPosting(acct, "finset", "D1", "21940001", "C", "0003");
    addPosting(acct, "finset", "O2", "11010001", "D", "000006");
    addPosting(acct, "finset", "O2", "11310001", "C", "000200");
    addPosting(acct, "finset1", "S1", "11010001", "D", "0001");
    addPosting(acct, "finset1", "S1", "41020001", "C", "0002");
}

// An unlocked, unmarked sale of company A whose total is sum plus tax, so a sale of 1000 with 50
// tax totals 1050.
void addSale(const Db &main, const char *no, const char *date, double sum, double tax)
{
    main.insert(QStringLiteral("stock_m"), {{"comp", A}, {"stock_type", QStringLiteral("銷貨")}, {"stock_no", no},
                                            {"stock_date", date}, {"stock_ip", "C1"}, {"stock_sum", sum},
                                            {"stock_text", tax}, {"stock_total", sum + tax}, {"stock_option", 0.0},
                                            {"stock_re1", 0.0}, {"finc_no", QString()}, {"stock_lock", QString()}});
}

// One receipt of a job, identified by job and sn, with no voucher mark yet.
void addReceipt(const Db &main, const char *job, const char *sn, double amount)
{
    main.insert(QStringLiteral("service_ar"), {{"comp", A}, {"ser_no", job}, {"sn", sn}, {"ser_date", "2025/04/01"},
                                               {"ser_num", amount}, {"ser_type", QStringLiteral("現金")},
                                               {"ser_user", "U1"}, {"ser_cash", "NT$"}, {"finc_no", QString()}});
}

int count(const Db &db, const QString &sql, const QVariantList &v = {}) { return db.scalar(sql, v).toInt(); }

}  // namespace

class TestVoucherTransfer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { addEngines(); }

    void generatesLines_data()
    {
        QTest::addColumn<VoucherPage>("page");
        QTest::addColumn<std::vector<PostingRow>>("rows");
        QTest::addColumn<Amounts>("amounts");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<std::vector<VoucherLine>>("lines");
        QTest::addColumn<QList<double>>("totals");  // debit, credit, debit lines, credit lines

        // Three rules for a sale: the 0001 source debits, while 0002 and 0003 credit.
        const PostingRow d1{"1131", "應收帳款", "D", "0001"}, c2{"4101", "銷貨收入", "C", "0002"}, c3{"2194", "銷項稅額", "C", "0003"};
        // A blank record gives amounts from which no rule makes a line, so every total and count
        // is 0.
        QTest::newRow("empty document") << VoucherPage::Stock << std::vector<PostingRow>{d1, c2, c3}
                              << stockAmounts(QSqlRecord(), std::nullopt) << 1.0 << QStringLiteral("%.0f")
                              << std::vector<VoucherLine>{} << QList<double>{0, 0, 0, 0};
        Amounts sale{{"0001", 1050}, {"0002", 1000}, {"0003", 50}};
        // 1050 debit against 1000 + 50 credit: the totals balance at 1050 with one debit and two
        // credit lines, and at rate 1 the local columns equal the amounts.
        QTest::newRow("balanced sale") << VoucherPage::Stock << std::vector<PostingRow>{d1, c2, c3} << sale << 1.0
                                       << QStringLiteral("%.0f")
                                       << std::vector<VoucherLine>{{1, "1131", "應收帳款", 1050, 0, 1050, 0},
                                                                   {2, "4101", "銷貨收入", 0, 1000, 0, 1000},
                                                                   {3, "2194", "銷項稅額", 0, 50, 0, 50}}
                                       << QList<double>{1050, 1050, 1, 2};
        // A negative amount moves to the other side as its absolute value, so -1050 on a debit
        // rule becomes a 1050 credit.
        QTest::newRow("negative total under 0001/D is a credit")
            << VoucherPage::Stock << std::vector<PostingRow>{d1} << Amounts{{"0001", -1050}} << 1.0
            << QStringLiteral("%.0f") << std::vector<VoucherLine>{{1, "1131", "應收帳款", 0, 1050, 0, 1050}}
            << QList<double>{0, 1050, 0, 1};
        const PostingRow s6{"1101", "現金", "D", "000006"}, s200{"1131", "應收", "C", "000200"},
            s5{"4190", "折讓", "D", "000005"}, s100{"1102", "票據", "D", "000100"}, s400{"1103", "銀行", "D", "000400"};
        // A record of the six settlement fields with only acct_cash set: rules whose amounts come
        // out 0 give no line, leaving the 800 debit and the 800 credit.
        QSqlRecord cashOnly;
        for (const char *c : {"acct_cash", "acct_bank", "acct_checknum", "acct_other", "acct_tover", "acct_over"})
            cashOnly.append(QSqlField(QString::fromLatin1(c), QMetaType(QMetaType::Double)));
        cashOnly.setValue(QStringLiteral("acct_cash"), 800.0);
        QTest::newRow("cash-only settlement gives two lines")
            << VoucherPage::Settlement << std::vector<PostingRow>{s6, s5, s100, s400, s200}
            << settlementAmounts(cashOnly, QStringLiteral("%.0f")) << 1.0 << QStringLiteral("%.0f")
            << std::vector<VoucherLine>{{1, "1101", "現金", 800, 0, 800, 0}, {2, "1131", "應收", 0, 800, 0, 800}}
            << QList<double>{800, 800, 1, 1};
        const PostingRow r1{"1101", "現金", "D", "0001"}, r2{"4102", "維修收入", "C", "0002"}, r3{"2194", "稅", "C", "0003"};
        // Every repair rule gets the receipt's 630 on its own side, so two credit lines total 1260
        // against a 630 debit; these lines do not balance.
        QTest::newRow("repair receipt: same amount on every line")
            << VoucherPage::Repair << std::vector<PostingRow>{r1, r2, r3} << repairAmounts(630) << 1.0
            << QStringLiteral("%.0f")
            << std::vector<VoucherLine>{{1, "1101", "現金", 630, 0, 630, 0}, {2, "4102", "維修收入", 0, 630, 0, 630},
                                        {3, "2194", "稅", 0, 630, 0, 630}}
            << QList<double>{630, 1260, 1, 2};
        // A negative repair amount stays on its debit side as -200 and adds to neither total nor
        // count.
        QTest::newRow("repair keeps a negative on its side, outside the totals")
            << VoucherPage::Repair << std::vector<PostingRow>{r1} << repairAmounts(-200) << 1.0 << QStringLiteral("%.0f")
            << std::vector<VoucherLine>{{1, "1101", "現金", -200, 0, -200, 0}} << QList<double>{0, 0, 0, 0};
        // 10.125 rounds to 10.13 under %.2f and the rate 31.456 to 31.46; 10.13 × 31.46 = 318.69
        // gives a local 319, while only the 10.13 enters the debit total.
        QTest::newRow("rate rounded to 2 decimals, local amount to whole units")
            << VoucherPage::Stock << std::vector<PostingRow>{d1} << Amounts{{"0001", 10.125}} << 31.456
            << QStringLiteral("%.2f") << std::vector<VoucherLine>{{1, "1131", "應收帳款", 10.13, 0, 319, 0}}
            << QList<double>{10.13, 0, 1, 0};
        // Code 0099 has no amount and 0002 has 0, so neither makes a line.
        QTest::newRow("unknown code, zero amount and zero rate give no line")
            << VoucherPage::Stock << std::vector<PostingRow>{{"9", "x", "D", "0099"}, c2}
            << Amounts{{"0002", 0}} << 1.0 << QStringLiteral("%.0f") << std::vector<VoucherLine>{}
            << QList<double>{0, 0, 0, 0};
    }
    void generatesLines()
    {
        QFETCH(VoucherPage, page);
        QFETCH(std::vector<PostingRow>, rows);
        QFETCH(Amounts, amounts);
        QFETCH(double, rate);
        QFETCH(QString, pattern);
        QFETCH(std::vector<VoucherLine>, lines);
        QFETCH(QList<double>, totals);
        // The same pattern is passed in both pattern positions.
        const GeneratedVoucher v = generateVoucherLines(page, rows, amounts, rate, pattern, pattern);
        QCOMPARE(int(v.lines.size()), int(lines.size()));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const VoucherLine &got = v.lines[i], &want = lines[i];
            QCOMPARE(got.sn, want.sn);
            QCOMPARE(got.account, want.account);
            QCOMPARE(got.dec, want.dec);
            QCOMPARE(got.cre, want.cre);
            QCOMPARE(got.tdec, want.tdec);
            QCOMPARE(got.tcre, want.tcre);
        }
        QCOMPARE(v.debit, totals[0]);
        QCOMPARE(v.credit, totals[1]);
        QCOMPARE(v.debitCount, int(totals[2]));
        QCOMPARE(v.creditCount, int(totals[3]));
    }

    void datesAndCodes()
    {
        // A date with a three-digit year and its four-digit form give the same day.
        QCOMPARE(settlementDate(QStringLiteral("114/04/02")), QStringLiteral("2025/04/02"));
        QCOMPARE(settlementDate(QStringLiteral("2025/04/02")), QStringLiteral("2025/04/02"));
        // Each page maps a document kind to a posting code; a kind with no mapping gives an empty
        // code.
        QCOMPARE(postingCode(VoucherPage::Stock, QStringLiteral("進貨退回")), QStringLiteral("D4"));
        QCOMPARE(postingCode(VoucherPage::Settlement, QStringLiteral("付款")), QStringLiteral("P2"));
        QCOMPARE(postingCode(VoucherPage::Repair, QStringLiteral("維修費用")), QStringLiteral("S2"));
        QCOMPARE(postingCode(VoucherPage::Stock, QStringLiteral("報價")), QString());
    }

    void numbersVouchers()
    {
        ORBEL_TEST_DB(acctDb);
        const Db acct = acctDb.db();
        ensureSchema(acct, accountingTables());
        const QDate day(2025, 3, 14);
        // With no voucher yet, the number is F, the day as yyMMdd, and 001.
        QCOMPARE(std::get<QString>(proposeVoucherNumber(acct, T, day)), QStringLiteral("F250314001"));
        acct.insert(QStringLiteral("fincm"), {{"comp", T}, {"finm_no", "F250314001"}});
        // The next number follows the highest existing one of the same company and day.
        QCOMPARE(std::get<QString>(proposeVoucherNumber(acct, T, day)), QStringLiteral("F250314002"));
        // Another company's vouchers do not count.
        QCOMPARE(std::get<QString>(proposeVoucherNumber(acct, QStringLiteral("B"), day)), QStringLiteral("F250314001"));
        // Once 999 is taken there is no free number, and the refusal names the day's prefix.
        acct.insert(QStringLiteral("fincm"), {{"comp", T}, {"finm_no", "F250314999"}});
        const auto full = proposeVoucherNumber(acct, T, day);
        QVERIFY(std::holds_alternative<Refusal>(full));
        QVERIFY(std::get<Refusal>(full).text.contains(QStringLiteral("F250314")));
        // The company's own rule.
        acct.insert(QStringLiteral("nosetup"), {{"comp", T}, {"no_type", "傳票"}, {"no_mark", "V"}, {"no_date", "YYYYMM"}, {"no_num", 4}});
        // A nosetup row for the company replaces the default: mark V, year and month, then a
        // four-digit counter from 0001.
        QCOMPARE(std::get<QString>(proposeVoucherNumber(acct, T, day)), QStringLiteral("V2025030001"));
    }

    void transfersOnceAndBalanced()
    {
        ORBEL_TEST_DB(mainDb);
        ORBEL_TEST_DB(acctDb);
        const Db main = mainDb.db(), acct = acctDb.db();
        seedAccounting(acct);
        // Two sales on the same day total 1050 and 2100; S003 falls after the range loaded below.
        addSale(main, "S001", "2025/04/01", 1000, 50);
        addSale(main, "S002", "2025/04/01", 2000, 100);
        addSale(main, "S003", "2025/05/01", 9, 0);  // outside the month
        main.insert(QStringLiteral("cuery"), {{"comp", A}, {"cuery_no", "NT$"}, {"cuery_num", 1.0}, {"cuery_for", "%.0f"}});
        // A settlement dated with a three-digit year and already approved.
        main.insert(QStringLiteral("acct_m"), {{"comp", A}, {"acct_type", "應收"}, {"acct_no", "R001"}, {"acct_date", "114/04/03"},
                                              {"acct_ip", "C1"}, {"acct_cuery", "NT$"}, {"acct_cuery1", "1"},
                                              {"acct_cash", 800.0}, {"acct_lock", "主管"}, {"acct_locktime", "2025/04/03"},
                                              {"finc_no", QString()}});
        const VoucherContext ctx = context();
        const QString from = QStringLiteral("2025/04/01"), to = QStringLiteral("2025/04/30");

        // Only documents dated within from and to are loaded, so S003 is left out.
        auto docs = loadVoucherDocuments(main, ctx, VoucherPage::Stock, QStringLiteral("銷貨"), from, to);
        QCOMPARE(int(docs.size()), 2);
        TransferResult r = transferVouchers(main, acct, ctx, VoucherPage::Stock, QStringLiteral("銷貨"), docs);
        QCOMPARE(r.written, 2);
        QVERIFY2(r.problems.isEmpty(), qPrintable(r.problems.join('\n')));
        // Vouchers are numbered in document order within the documents' day.
        QCOMPARE(documentVoucherNo(docs[0]), QStringLiteral("F250401001"));
        QCOMPARE(documentVoucherNo(docs[1]), QStringLiteral("F250401002"));
        // The transfer marks each sale with its voucher number and locks it with the context's
        // user and day.
        const auto sale = main.rows(QStringLiteral("select finc_no, stock_lock, stock_locktime from stock_m where stock_no = 'S002'"));
        QCOMPARE(text(sale.front(), "finc_no"), QStringLiteral("F250401002"));
        QCOMPARE(text(sale.front(), "stock_lock"), QStringLiteral("王小明"));
        QCOMPARE(text(sale.front(), "stock_locktime"), QStringLiteral("2025/04/02"));

        // Empty from and to load settlements with no date limit.
        auto settlements = loadVoucherDocuments(main, ctx, VoucherPage::Settlement, QStringLiteral("應收"), {}, {});
        r = transferVouchers(main, acct, ctx, VoucherPage::Settlement, QStringLiteral("應收"), settlements);
        QCOMPARE(r.written, 1);
        const auto head = acct.rows(QStringLiteral("select * from fincm where finm_source1 = 'acct_m'"));
        // The voucher day comes from the settlement's own date through settlementDate, not from
        // the context, so it starts at 001 on that day.
        QCOMPARE(text(head.front(), "finm_no"), QStringLiteral("F250403001"));
        QCOMPARE(text(head.front(), "finm_pre"), QStringLiteral("應收沖帳 R001 轉入"));
        // An approval already given stays as it was.
        QCOMPARE(main.scalar(QStringLiteral("select acct_lock from acct_m")).toString(), QStringLiteral("主管"));

        // Every voucher balances and the sales' vouchers carry the sales' totals.
        for (const QSqlRecord &h : acct.rows(QStringLiteral("select * from fincm"))) {
            // Each header's debit equals its credit, and the line debits add up to the header.
            QCOMPARE(h.value("finm_deb").toDouble(), h.value("finm_cre").toDouble());
            const double lines = acct.scalar(QStringLiteral("select sum(find_dec) from fincd where comp = ? and find_no = ?"),
                                             {T, text(h, "finm_no")}).toDouble();
            QCOMPARE(lines, h.value("finm_deb").toDouble());
        }
        // 1050 + 2100 = 3150 for the two sales' vouchers.
        QCOMPARE(acct.scalar(QStringLiteral("select sum(finm_deb) from fincm where finm_source1 = 'stock_m'")).toDouble(), 3150.0);

        // A second run transfers nothing.
        docs = loadVoucherDocuments(main, ctx, VoucherPage::Stock, QStringLiteral("銷貨"), from, to);
        // Marked documents are skipped, so nothing new is written and the three vouchers remain.
        r = transferVouchers(main, acct, ctx, VoucherPage::Stock, QStringLiteral("銷貨"), docs);
        QCOMPARE(r.written, 0);
        QCOMPARE(r.skipped, 2);
        QCOMPARE(count(acct, QStringLiteral("select count(*) from fincm")), 3);
    }

    void reportsDocumentsWithoutLinesOrCurrency()
    {
        ORBEL_TEST_DB(mainDb);
        ORBEL_TEST_DB(acctDb);
        const Db main = mainDb.db(), acct = acctDb.db();
        seedAccounting(acct);
        // A purchase with no rules under its posting code gives no lines, so it is reported by
        // number and nothing is written.
        main.insert(QStringLiteral("stock_m"), {{"comp", A}, {"stock_type", "進貨"}, {"stock_no", "P1"}, {"stock_date", "2025/04/01"},
                                                {"stock_total", 100.0}, {"finc_no", QString()}});
        auto docs = loadVoucherDocuments(main, context(), VoucherPage::Stock, QStringLiteral("進貨"), {}, {});
        TransferResult r = transferVouchers(main, acct, context(), VoucherPage::Stock, QStringLiteral("進貨"), docs);
        QCOMPARE(r.written, 0);
        QCOMPARE(r.problems.size(), 1);
        QVERIFY(r.problems.front().contains(QStringLiteral("P1")));
        // With the accounting currency gone, the sale is reported too, and no voucher or mark
        // appears.
        acct.exec(QStringLiteral("delete from cuery"));
        addSale(main, "S1", "2025/04/01", 10, 0);
        docs = loadVoucherDocuments(main, context(), VoucherPage::Stock, QStringLiteral("銷貨"), {}, {});
        r = transferVouchers(main, acct, context(), VoucherPage::Stock, QStringLiteral("銷貨"), docs);
        QCOMPARE(r.written, 0);
        QCOMPARE(r.problems.size(), 1);
        QCOMPARE(count(acct, QStringLiteral("select count(*) from fincm")), 0);
        QCOMPARE(count(main, QStringLiteral("select count(*) from stock_m where finc_no <> ''")), 0);
    }

    // A fault after the voucher and before the mark: a failed mark takes the
    // voucher back; a run broken off there leaves one the next run adopts.
    void faultBetweenVoucherAndMark()
    {
        ORBEL_TEST_DB(mainDb);
        ORBEL_TEST_DB(acctDb);
        const Db main = mainDb.db(), acct = acctDb.db();
        seedAccounting(acct);
        for (const char *no : {"S1", "S2", "S3", "S4"}) addSale(main, no, "2025/04/01", 100, 5);
        const VoucherContext ctx = context();
        const QString kind = QStringLiteral("銷貨");

        // afterVoucher runs after each voucher is written and before its document is marked.
        int calls = 0;
        TransferOptions failing;
        failing.afterVoucher = [&](const QString &) {
            // Throwing on the second document, S2, makes its mark fail; its voucher is taken back,
            // it is reported, and the run goes on to S3 and S4.
            if (++calls == 2) throw DbError(QStringLiteral("mark failed"));
            return true;
        };
        auto docs = loadVoucherDocuments(main, ctx, VoucherPage::Stock, kind, {}, {});
        TransferResult r = transferVouchers(main, acct, ctx, VoucherPage::Stock, kind, docs, failing);
        QCOMPARE(r.written, 3);
        QCOMPARE(r.problems.size(), 1);
        QVERIFY(r.problems.front().contains(QStringLiteral("S2")));
        QCOMPARE(count(acct, QStringLiteral("select count(*) from fincm")), 3);

        calls = 0;
        TransferOptions crashing;
        // Returning false on the first call stops the run after S2's voucher exists but before S2
        // is marked.
        crashing.afterVoucher = [&](const QString &) { return ++calls != 1; };
        docs = loadVoucherDocuments(main, ctx, VoucherPage::Stock, kind, {}, {});
        r = transferVouchers(main, acct, ctx, VoucherPage::Stock, kind, docs, crashing);
        QVERIFY(r.cancelled);
        QCOMPARE(count(acct, QStringLiteral("select count(*) from fincm")), 4);  // S2's voucher, unmarked

        // The next run finds S2's unmarked voucher and adopts it instead of writing another.
        docs = loadVoucherDocuments(main, ctx, VoucherPage::Stock, kind, {}, {});
        r = transferVouchers(main, acct, ctx, VoucherPage::Stock, kind, docs);
        QCOMPARE(r.adopted, 1);
        QCOMPARE(r.written, 0);
        QCOMPARE(count(acct, QStringLiteral("select count(*) from fincm")), 4);
        // One voucher per document, and each document carries its own.
        QCOMPARE(count(main, QStringLiteral("select count(distinct finc_no) from stock_m where finc_no <> ''")), 4);
        // Each document is named by exactly one voucher's finm_source3, and its finc_no points
        // back at that voucher.
        for (const QSqlRecord &d : main.rows(QStringLiteral("select stock_no, finc_no from stock_m"))) {
            QCOMPARE(count(acct, QStringLiteral("select count(*) from fincm where finm_source3 = ?"), {text(d, "stock_no")}), 1);
            QCOMPARE(acct.scalar(QStringLiteral("select finm_source3 from fincm where finm_no = ?"), {text(d, "finc_no")}).toString(),
                     text(d, "stock_no"));
        }
    }

    void cancelsBetweenDocuments()
    {
        ORBEL_TEST_DB(mainDb);
        ORBEL_TEST_DB(acctDb);
        const Db main = mainDb.db(), acct = acctDb.db();
        seedAccounting(acct);
        for (const char *no : {"S1", "S2", "S3"}) addSale(main, no, "2025/04/01", 100, 5);
        TransferOptions options;
        QList<int> seen;
        // progress is called before each document with the number done, and returning false
        // cancels; it returns true for 0 and false for 1, so only S1 is transferred.
        options.progress = [&](int done, int total) {
            seen << done;
            return total == 3 && done < 1;
        };
        auto docs = loadVoucherDocuments(main, context(), VoucherPage::Stock, QStringLiteral("銷貨"), {}, {});
        const TransferResult r = transferVouchers(main, acct, context(), VoucherPage::Stock, QStringLiteral("銷貨"), docs, options);
        QVERIFY(r.cancelled);
        QCOMPARE(r.written, 1);
        QCOMPARE(seen, (QList<int>{0, 1}));
        QCOMPARE(count(main, QStringLiteral("select count(*) from stock_m where finc_no <> ''")), 1);
        QCOMPARE(count(acct, QStringLiteral("select count(*) from fincm")), 1);
    }

    void receiptMarkSurvivesRenumbering()
    {
        ORBEL_TEST_DB(mainDb);
        ORBEL_TEST_DB(acctDb);
        const Db main = mainDb.db(), acct = acctDb.db();
        seedAccounting(acct);
        addReceipt(main, "J1", "001", 300);
        addReceipt(main, "J1", "002", 500);
        const VoucherContext ctx = context();
        const QString kind = QStringLiteral("維修收款");
        auto docs = loadVoucherDocuments(main, ctx, VoucherPage::Repair, kind, {}, {});
        QCOMPARE(int(docs.size()), 2);
        // The job is saved meanwhile: its receipts come back renumbered.
        main.exec(QStringLiteral("update service_ar set sn = case when sn = '001' then '002' else '001' end"));
        // The two receipts' sn values were swapped after loading, so each loaded document now
        // names the other receipt's sn.
        TransferResult r = transferVouchers(main, acct, ctx, VoucherPage::Repair, kind, docs);
        QCOMPARE(r.written, 2);
        // The mark still lands on the 500 receipt, and that receipt's voucher carries a 500 debit.
        QCOMPARE(main.scalar(QStringLiteral("select finc_no from service_ar where ser_num = 500")).toString(),
                 acct.scalar(QStringLiteral("select finm_no from fincm where finm_temp = '500'")).toString());
        QCOMPARE(acct.scalar(QStringLiteral("select finm_deb from fincm where finm_temp = '500'")).toDouble(), 500.0);
        docs = loadVoucherDocuments(main, ctx, VoucherPage::Repair, kind, {}, {});
        r = transferVouchers(main, acct, ctx, VoucherPage::Repair, kind, docs);
        // Both receipts are marked, so a second run skips them and writes or adopts nothing.
        QCOMPARE(r.written + r.adopted, 0);
        QCOMPARE(r.skipped, 2);
    }

    void clearsOnlyWithoutVoucher()
    {
        ORBEL_TEST_DB(mainDb);
        ORBEL_TEST_DB(acctDb);
        const Db main = mainDb.db(), acct = acctDb.db();
        seedAccounting(acct);
        addSale(main, "S1", "2025/04/01", 100, 5);
        const VoucherContext ctx = context();
        auto docs = loadVoucherDocuments(main, ctx, VoucherPage::Stock, QStringLiteral("銷貨"), {}, {});
        transferVouchers(main, acct, ctx, VoucherPage::Stock, QStringLiteral("銷貨"), docs);
        // Clearing is refused while the voucher still exists in the accounting database.
        const auto refused = clearVoucherMark(main, acct, ctx, VoucherPage::Stock, QStringLiteral("銷貨"), docs[0]);
        QVERIFY(refused);
        QCOMPARE(refused->text, QStringLiteral("傳票存在不可清除, 請先刪除!"));
        acct.exec(QStringLiteral("delete from fincm"));
        // With the voucher gone, clearing empties finc_no but keeps the lock the transfer set.
        QVERIFY(!clearVoucherMark(main, acct, ctx, VoucherPage::Stock, QStringLiteral("銷貨"), docs[0]));
        const auto row = main.rows(QStringLiteral("select finc_no, stock_lock from stock_m"));
        QCOMPARE(text(row.front(), "finc_no"), QString());
        QCOMPARE(text(row.front(), "stock_lock"), QStringLiteral("王小明"));
    }

    void readsAlink_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("expect");  // file name or host:port:database:user
        // Kind 2 is a SQLite file: the seventh field is a folder, and basedb.db is joined to it.
        QTest::newRow("file") << "2,h,d,u,secret,pic,/data/acc/," << true << false << "/data/acc/basedb.db";
        // Kind 1 is a PostgreSQL server: host, database and user from fields two to four, and the
        // port from the eighth field.
        QTest::newRow("server with port") << "1,db.local,ledger,acc,pw,,,5433," << true << true << "db.local:5433:ledger:acc";
        // A port of 1433 is read as 5432.
        QTest::newRow("server old port") << "1,db.local,ledger,acc,pw,,,1433," << true << true << "db.local:5432:ledger:acc";
        // Any other kind gives no parameters.
        QTest::newRow("other kind") << "3,h,d,u,p,,x/," << false << false << QString();
    }
    void readsAlink()
    {
        QFETCH(QString, line);
        QFETCH(bool, valid);
        QFETCH(bool, server);
        QFETCH(QString, expect);
        QTemporaryDir dir;
        // The line is written under the file name the reader looks for, in a temporary folder
        // removed when the test ends.
        const QString path = dir.filePath(kAccountingLinkFile);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(line.toUtf8() + "\n");
        f.close();
        const auto p = accountingConnectionParams(path, dir.path());
        QCOMPARE(p.has_value(), valid);
        if (!p) return;
        if (server) {
            QCOMPARE(p->kind, DbKind::Postgres);
            QCOMPARE(QStringLiteral("%1:%2:%3:%4").arg(p->host).arg(p->port).arg(p->database, p->user), expect);
        } else {
            QCOMPARE(p->kind, DbKind::Sqlite);
            QCOMPARE(p->sqliteFile, expect);
        }
        // A file that does not exist also gives no parameters.
        QVERIFY(!accountingConnectionParams(dir.filePath(QStringLiteral("none.txt")), dir.path()));
    }

    void opensAndRefuses()
    {
        QTemporaryDir dir;
        // The temporary folder holds no link file, so opening is refused with the cannot-connect
        // message.
        const auto refused = openAccountingDatabase(QStringLiteral("acct_open"), dir.filePath(kAccountingLinkFile), dir.path());
        QVERIFY(refused);
        QCOMPARE(refused->text, QStringLiteral("無法連結資料庫，請重新確認路徑！"));
    }
};

ORBEL_TEST_GUILESS_MAIN(TestVoucherTransfer)
#include "test_voucher_transfer.moc"
