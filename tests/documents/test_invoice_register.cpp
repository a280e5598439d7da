// The invoice register row a sale keeps, written with the sale's save.

#include "documents/invoice_register.h"
#include "support/document_fixture.h"
#include "support/test_db.h"
#include "support/test_main.h"
#include "documents/document_service.h"

#include <QTest>

using namespace orbel;

namespace {
const QString A = QStringLiteral("A");
const QString kSale = QStringLiteral("銷貨");

// Every test passes the same two strings to the fixture. The register row later shows them as
// inv_store and inv_type.
DocumentContext context() { return test::documentTestContext(QStringLiteral("總店"), QStringLiteral("電子發票")); }

using Doc = test::TestDocument;

// A sale of 2 x P1 at 100, tax added on top, in the store S2 (not the login store).
void startSale(const DocumentService &docs, Doc &d)
{
    // startNew must return no refusal. Its date is what the register later shows as inv_date,
    // 2025/03/14, once an invoice number exists.
    QCOMPARE(docs.startNew(d.head, d.lines, QDate(2025, 3, 14)), std::nullopt);
    d.head.setValue(QStringLiteral("stock_ip"), QStringLiteral("C1"));
    d.head.setValue(QStringLiteral("stock_sname"), QStringLiteral("甲客"));
    d.head.setValue(QStringLiteral("stock_store"), QStringLiteral("S2"));
    // Tax added on top gives the expected register amounts: sum 200 (2 x 100), tax 10, total 210.
    d.head.setValue(QStringLiteral("stock_invtype"), QStringLiteral("外加"));
    d.lines.append({{QStringLiteral("item_no"), QStringLiteral("P1")}, {QStringLiteral("item_q"), 2.0}, {QStringLiteral("item_p"), 100.0}});
}

// Counts all rows of inv_m, whatever their company or document.
int registerRows(const Db &db) { return db.scalar(QStringLiteral("select count(*) from inv_m")).toInt(); }

// Gives the refusal text for QVERIFY2 messages, or a null string when the save succeeded.
QString failure(const SaveOutcome &out) { return out.refusal ? out.refusal->text : QString(); }
}  // namespace

class TestInvoiceRegister : public QObject {
    Q_OBJECT
private slots:
    // The global data rows from test::addEngines make each test below run once per row.
    void initTestCase_data() { test::addEngines(); }

    void saveKeepsOneRowInStepWithTheSale()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // C006 is set as in the numbering tests, where it supplies the default number prefix.
        db.exec(QStringLiteral("insert into sysset (comp, sysno, sysval) values ('A', 'C006', 'A')"));
        DocumentService docs(db, documentConfig(kSale), context());
        Doc d;
        startSale(docs, d);
        const SaveOutcome out = docs.save(d.head, d.lines);
        QVERIFY2(!out.refusal, qPrintable(failure(out)));

        // One save writes one register row. Its store is the context's store, not the header's S2,
        // while the customer fields come from the header.
        QCOMPARE(registerRows(db), 1);
        QSqlRecord r = db.rows(QStringLiteral("select * from inv_m"))[0];
        const QVariantMap expected{{"comp", "A"},          {"inv_comp", "A"},        {"inv_store", "總店"},
                                   {"stock_ip", "C1"},     {"stock_sname", "甲客"},  {"inv_stocktype", kSale},
                                   {"stock_no", out.number}, {"inv_no", ""},         {"inv_type", "電子發票"},
                                   {"inv_date", ""},       {"inv_mon", ""},          {"inv_invno", ""},
                                   {"inv_title", ""},      {"inv_sum", "200"},       {"inv_text", "10"},
                                   {"inv_total", "210"}};
        // Values are compared as strings, so the amounts must print as the plain integers listed.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(r.value(it.key()).toString() == it.value().toString(),
                     qPrintable(it.key() + QStringLiteral(": ") + r.value(it.key()).toString()));
        // A NULL inv_no would also print as an empty string, so this check tells '' apart from
        // NULL.
        QVERIFY(!r.value(QStringLiteral("inv_no")).isNull());  // written as '', not NULL

        // The invoice number and buyer on the header reach the same row.
        d.head.setValue(QStringLiteral("stock_ivno"), QStringLiteral("AB12345678"));
        // stock_invname on the header is expected to reach inv_invno, next to the invoice number
        // and title.
        d.head.setValue(QStringLiteral("stock_invname"), QStringLiteral("12345675"));
        d.head.setValue(QStringLiteral("stock_title"), QStringLiteral("甲公司"));
        // Quantity 3 makes the total 3 x 100 plus 15 tax = 315. The second save must rewrite the
        // same row rather than add one.
        d.lines.setValue(0, QStringLiteral("item_q"), 3.0);
        QVERIFY2(!docs.save(d.head, d.lines).refusal, "second save");
        QCOMPARE(registerRows(db), 1);
        r = db.rows(QStringLiteral("select * from inv_m"))[0];
        QCOMPARE(text(r, QStringLiteral("inv_no")), QStringLiteral("AB12345678"));
        QCOMPARE(text(r, QStringLiteral("inv_date")), QStringLiteral("2025/03/14"));
        QCOMPARE(text(r, QStringLiteral("inv_invno")), QStringLiteral("12345675"));
        QCOMPARE(text(r, QStringLiteral("inv_title")), QStringLiteral("甲公司"));
        QCOMPARE(r.value(QStringLiteral("inv_total")).toDouble(), 315.0);

        // Deleting the sale takes its row (once the invoice is gone).
        db.exec(QStringLiteral("update stock_m set stock_ivno = ''"));
        // The invoice number is cleared straight in the table, since deleting an invoiced sale is
        // refused. The reload picks up that change before remove is called.
        docs.load(d.head, d.lines, out.number);
        QCOMPARE(docs.remove(d.head, d.lines), std::nullopt);
        // Removing the sale also takes its register row.
        QCOMPARE(registerRows(db), 0);
    }

    // N1 already has two register rows. Only the one dated 2025/03/10 is rewritten; the 2025/03/20
    // row and N2's row keep their values, and the count stays 3.
    void onlyTheFirstRowOfADocumentChanges()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        db.insert(QStringLiteral("stock_m"), {{"comp", A},
                                              {"stock_type", kSale},
                                              {"stock_no", "N1"},
                                              {"stock_ivno", "AB00000009"},
                                              {"stock_total", 50.0}});
        // Two rows from before, and another document's row.
        for (const auto &[no, date] : {std::pair{"N1", "2025/03/20"}, std::pair{"N1", "2025/03/10"}, std::pair{"N2", "2025/01/01"}})
            db.insert(QStringLiteral("inv_m"), {{"comp", A},
                                                {"inv_stocktype", kSale},
                                                {"stock_no", QString::fromLatin1(no)},
                                                {"inv_date", QString::fromLatin1(date)},
                                                {"inv_no", "old"}});
        // Called directly, without a save, for a document that exists in stock_m; it returns true.
        QVERIFY(writeInvoiceRegister(db, A, kSale, QStringLiteral("N1"), QStringLiteral("S1")));
        QCOMPARE(registerRows(db), 3);
        // This ordering puts the rewritten N1 row first, because 'AB00000009' sorts before 'old'.
        const auto rows = db.rows(QStringLiteral("select stock_no, inv_date, inv_no, inv_total from inv_m order by stock_no, inv_no, inv_date"));
        QCOMPARE(text(rows[0], "inv_no"), QStringLiteral("AB00000009"));
        // The rewritten row keeps neither its old date nor its old invoice number. Its total, 50,
        // comes from stock_total.
        QCOMPARE(text(rows[0], "inv_date"), QString());  // it was the one of 2025/03/10
        QCOMPARE(rows[0].value("inv_total").toDouble(), 50.0);
        QCOMPARE(text(rows[1], "inv_date"), QStringLiteral("2025/03/20"));
        QCOMPARE(text(rows[1], "inv_no"), QStringLiteral("old"));
        QCOMPARE(text(rows[2], "stock_no"), QStringLiteral("N2"));
        QCOMPARE(text(rows[2], "inv_no"), QStringLiteral("old"));

        // For a number with no stock_m row, it returns false and changes no row.
        QVERIFY(!writeInvoiceRegister(db, A, kSale, QStringLiteral("N9"), QStringLiteral("S1")));
        QCOMPARE(registerRows(db), 3);
    }

    void failedSaveLeavesNoRow_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("refused") << false;
        QTest::newRow("thrown") << true;
    }

    // The hook runs inside the save with the transaction's handle. seen records the register row
    // count at that moment, and 0 shows the register row is written after the hook. Whether the
    // hook refuses or throws DbError, the save must report the refusal text 'injected' and leave
    // no row in stock_m or inv_m.
    void failedSaveLeavesNoRow()
    {
        QFETCH(bool, throws);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        db.exec(QStringLiteral("insert into sysset (comp, sysno, sysval) values ('A', 'C006', 'A')"));
        DocumentConfig config = documentConfig(kSale);
        // Staying at -1 would show that the hook never ran.
        int seen = -1;
        config.alsoWrite = [&](const Db &tx) -> MaybeRefusal {
            seen = registerRows(tx);
            if (throws) throw DbError(QStringLiteral("injected"));
            return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("injected")};
        };
        DocumentService docs(db, config, context());
        Doc d;
        startSale(docs, d);
        const SaveOutcome out = docs.save(d.head, d.lines);
        QVERIFY(out.refusal);
        QCOMPARE(out.refusal->text, QStringLiteral("injected"));
        QCOMPARE(seen, 0);  // the register follows the type's own rows
        QCOMPARE(registerRows(db), 0);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from stock_m")).toInt(), 0);
    }

    // A type's own rows that give the document its invoice are seen by the register.
    void registerFollowsOwnRows()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        db.exec(QStringLiteral("insert into sysset (comp, sysno, sysval) values ('A', 'C006', 'A')"));
        DocumentConfig config = documentConfig(kSale);
        Doc d;
        // The hook sets the invoice number through the transaction, reading the header's stock_no
        // when it runs. Because the register is written after the hook, inv_no picks the number up
        // within the same save.
        config.alsoWrite = [&](const Db &tx) -> MaybeRefusal {
            tx.exec(QStringLiteral("update stock_m set stock_ivno = 'AB12345678' where stock_no = ?"),
                    {d.head.text(QStringLiteral("stock_no"))});
            return std::nullopt;
        };
        DocumentService docs(db, config, context());
        startSale(docs, d);
        const SaveOutcome out = docs.save(d.head, d.lines);
        QVERIFY(!out.refusal);
        QCOMPARE(db.scalar(QStringLiteral("select inv_no from inv_m where stock_no = ?"), {out.number}).toString(),
                 QStringLiteral("AB12345678"));
    }
};

ORBEL_TEST_GUILESS_MAIN(TestInvoiceRegister)
#include "test_invoice_register.moc"
