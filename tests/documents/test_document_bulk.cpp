/*
 * Tests that a sale saved by a service whose config has bulk set writes the same rows as an
 * ordinary save. Each test sets the sysset C006 row for company A to 'A' and saves the same
 * two-line sale through saveSale. It then compares rows, numbers or counts. The expected numbers
 * read as A, then the date 250314, then a three-digit running count. The tests also cover
 * numbering that carries on across services and skips a number another service took, and a refused
 * save inside an outer Transaction.
 */
#include "support/document_fixture.h"
#include "support/test_db.h"
#include "support/test_main.h"
#include "documents/document_service.h"

#include <QSqlRecord>
#include <QTest>

using namespace orbel;

namespace {
const QString A = QStringLiteral("A");
const QString kSale = QStringLiteral("銷貨");

// Every service in these tests uses the same shared test context.
DocumentContext context() { return test::documentTestContext(); }

// The sale config with bulk set; numbersFollowOnAndGiveWayToOthers passes its config() on to a new
// service.
DocumentConfig bulkSale()
{
    DocumentConfig c = documentConfig(kSale);
    c.bulk = true;
    return c;
}

using Doc = test::TestDocument;

// A sale of 2 x P1 at 100 and a discount line, tax added on top.
SaveOutcome saveSale(const DocumentService &docs, Doc &d)
{
    // A refused start returns a SaveOutcome carrying the refusal, not renumbered and without a
    // number.
    if (auto r = docs.startNew(d.head, d.lines, QDate(2025, 3, 14))) return {r, false, QString()};
    d.head.setValue(QStringLiteral("stock_ip"), QStringLiteral("C1"));
    d.head.setValue(QStringLiteral("stock_invtype"), QStringLiteral("外加"));
    d.lines.append({{QStringLiteral("item_no"), QStringLiteral("P1")}, {QStringLiteral("item_q"), 2}, {QStringLiteral("item_p"), 100}});
    // The lines sum to 2 × 100 − 50 = 150 before tax; with tax added on top, the total the tests
    // expect is 158.
    d.lines.append({{QStringLiteral("item_no"), QStringLiteral("P9")}, {QStringLiteral("item_q"), 1}, {QStringLiteral("item_p"), -50}});
    return docs.save(d.head, d.lines);
}

// The document's rows as the program reads them (NULL as empty text), its number left out.
QStringList rowsOf(const Db &db, const QString &no)
{
    // stock_no is dropped and field names are lowercased, so two documents with different numbers
    // compare equal, whatever case the engine gives the names.
    QStringList out;
    for (const char *sql : {"select * from stock_m where stock_no = ?", "select * from stock_item where stock_no = ? order by stock_sn"})
        for (const QSqlRecord &r : db.rows(QString::fromLatin1(sql), {no})) {
            QStringList values;
            for (int i = 0; i < r.count(); ++i)
                if (r.fieldName(i).compare(QStringLiteral("stock_no"), Qt::CaseInsensitive) != 0)
                    values << r.fieldName(i).toLower() + QLatin1Char('=') + r.value(i).toString();
            out << values.join(QLatin1Char(' '));
        }
    return out;
}

int count(const Db &db, const QString &sql) { return db.scalar(sql).toInt(); }
}  // namespace

class TestDocumentBulk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    void aBulkSaveWritesWhatASaveWrites()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        db.exec(QStringLiteral("insert into sysset (comp, sysno, sysval) values ('A', 'C006', 'A')"));
        Doc one, two;
        const SaveOutcome first = saveSale(DocumentService(db, documentConfig(kSale), context()), one);
        QVERIFY(!first.refusal);
        const SaveOutcome second = saveSale(DocumentService(db, bulkSale(), context()), two);
        QVERIFY(!second.refusal);
        QCOMPARE(first.number, QStringLiteral("A250314001"));
        QCOMPARE(second.number, QStringLiteral("A250314002"));
        QCOMPARE(rowsOf(db, second.number), rowsOf(db, first.number));
        // Three rows: one head and two lines.
        QCOMPARE(rowsOf(db, first.number).size(), 3);
        // Each save, bulk or not, writes one syslog row of type 存檔.
        QCOMPARE(count(db, QStringLiteral("select count(*) from syslog where log_type = '存檔'")), 2);
        // The sets hold what was written, ready for the next document.
        QVERIFY(!two.head.hasChanges());
        QCOMPARE(two.head.text(QStringLiteral("stock_no")), second.number);
        QCOMPARE(two.head.value(QStringLiteral("stock_total")).toDouble(), 158.0);
    }

    void numbersFollowOnAndGiveWayToOthers()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        db.exec(QStringLiteral("insert into sysset (comp, sysno, sysval) values ('A', 'C006', 'A')"));
        const DocumentService bulk(db, bulkSale(), context());
        Doc d;
        QCOMPARE(saveSale(bulk, d).number, QStringLiteral("A250314001"));
        QCOMPARE(saveSale(bulk, d).number, QStringLiteral("A250314002"));
        // A service made from its config goes on from the same numbers.
        QCOMPARE(saveSale(DocumentService(db, bulk.config(), context()), d).number, QStringLiteral("A250314003"));
        // Another workstation takes the next number: the bulk save finds it taken and moves on.
        Doc other;
        // An ordinary service takes 004 while the bulk service is still in use.
        QCOMPARE(saveSale(DocumentService(db, documentConfig(kSale), context()), other).number, QStringLiteral("A250314004"));
        const SaveOutcome out = saveSale(bulk, d);
        QVERIFY(!out.refusal);
        // The next bulk save reports renumbered and writes 005, skipping the 004 taken by the
        // other service.
        QVERIFY(out.renumbered);
        QCOMPARE(out.number, QStringLiteral("A250314005"));
        QCOMPARE(saveSale(bulk, d).number, QStringLiteral("A250314006"));
    }

    void aRefusedBulkSaveLeavesNothing()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        db.exec(QStringLiteral("insert into sysset (comp, sysno, sysval) values ('A', 'C006', 'A')"));
        DocumentConfig config = bulkSale();
        bool refuse = true;
        // The lambda captures refuse by reference, so setting it to false lets the next save
        // through.
        config.alsoWrite = [&refuse](const Db &) -> MaybeRefusal {
            if (refuse) return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("不可以")};
            return std::nullopt;
        };
        const DocumentService bulk(db, config, context());
        // Both saves run inside one outer transaction, and the counts are read on the same
        // connection before commit.
        Transaction tx(db);
        Doc d;
        QCOMPARE(saveSale(bulk, d).refusal->text, QStringLiteral("不可以"));
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_m")), 0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_item")), 0);
        // The refused save wrote no head, no lines and no log row.
        QCOMPARE(count(db, QStringLiteral("select count(*) from syslog")), 0);
        refuse = false;
        // The refused attempt used up no number, so the first save that goes through is still 001.
        QCOMPARE(saveSale(bulk, d).number, QStringLiteral("A250314001"));
        tx.commit();
        QCOMPARE(count(db, QStringLiteral("select count(*) from stock_item")), 2);
    }
};

ORBEL_TEST_GUILESS_MAIN(TestDocumentBulk)
#include "test_document_bulk.moc"
