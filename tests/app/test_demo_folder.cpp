#include "invoice/invoice_books.h"
#include "platform/database.h"
#include "platform/dates.h"
#include "shell/company_setup.h"
#include "app/demo_folder.h"
#include "app/demo_generator.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QDir>
#include <QMap>
#include <QSet>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

namespace {

const QString kComp = QStringLiteral("DEMO");

// Every store takes a number for `day` as a sale would; returns the numbers,
// or the first refusal's text.
QStringList takeOneEach(const Db &db, const QDate &day, QString *refusal)
{
    const QString kind = db.scalar(QStringLiteral("select comp_invtype from company where comp_name = ?"), {kComp}).toString();
    QStringList taken;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select store_no from store where comp = ? order by store_no"), {kComp})) {
        const QString store = text(r, QStringLiteral("store_no"));
        const auto no = takeInvoiceNumber(db, {kComp, day, store, kind, QStringLiteral("銷貨"), QStringLiteral("T-") + store,
                                               dateText(day)});
        if (const auto *x = std::get_if<Refusal>(&no)) {
            *refusal = store + QStringLiteral(": ") + x->text;
            return taken;
        }
        taken << std::get<QString>(no);
    }
    return taken;
}

int duplicateNumbers(const Db &db)
{
    return db.scalar(QStringLiteral("select count(*) from (select inv_no from inv_set group by comp, inv_year, inv_mon, inv_type, "
                                    "inv_no having count(*) > 1) x"))
        .toInt();
}

}  // namespace

class TestDemoFolder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    void invoiceBooksForThisPeriodAndTheNext_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("kind");         // the company's comp_invtype
        QTest::addColumn<QStringList>("existing"); // "year|month|store|number|memo" before
        QTest::addColumn<QStringList>("books");    // "year|month|store|first|last" added, 50 numbers each

        QTest::newRow("December: this period and January's")
            << QDate(2026, 12, 13) << "三聯式" << QStringList{}
            << QStringList{"115|11|三號店|AT00000000|AT00000049", "115|11|二號店|AT00000050|AT00000099",
                           "115|11|總公司|AT00000100|AT00000149", "116|01|三號店|AU00000000|AU00000049",
                           "116|01|二號店|AU00000050|AU00000099", "116|01|總公司|AU00000100|AU00000149"};
        QTest::newRow("electronic invoices")
            << QDate(2026, 6, 30) << "電子發票" << QStringList{}
            << QStringList{"115|05|三號店|AQ00000000|AQ00000049", "115|05|二號店|AQ00000050|AQ00000099",
                           "115|05|總公司|AQ00000100|AQ00000149", "115|07|三號店|AR00000000|AR00000049",
                           "115|07|二號店|AR00000050|AR00000099", "115|07|總公司|AR00000100|AR00000149"};
        // As a generated shop leaves the period: each store's range, partly used.
        QTest::newRow("after the numbers the period has")
            << QDate(2026, 11, 2) << "三聯式"
            << QStringList{"115|11|總公司|AT10000000|S001", "115|11|總公司|AT10000001|未使用", "115|11|二號店|AT20000049|未使用",
                           "115|11|二號店|ZZ90000000|未使用"}
            << QStringList{"115|11|三號店|AT20000050|AT20000099", "115|11|二號店|AT20000100|AT20000149",
                           "115|11|總公司|AT20000150|AT20000199", "116|01|三號店|AU00000000|AU00000049",
                           "116|01|二號店|AU00000050|AU00000099", "116|01|總公司|AU00000100|AU00000149"};
    }

    void invoiceBooksForThisPeriodAndTheNext()
    {
        QFETCH(QDate, today);
        QFETCH(QString, kind);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, books);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        QVERIFY(!createCompany(db, {kComp, QStringLiteral("示範"), QStringLiteral("pw")}));
        db.exec(QStringLiteral("update company set comp_invtype = ? where comp_name = ?"), {kind, kComp});
        for (const char *store : {"二號店", "三號店"})
            db.exec(QStringLiteral("insert into store (comp, store_no) values (?,?)"), {kComp, QString::fromUtf8(store)});
        QSet<QString> before;
        for (const QString &row : existing) {
            const QStringList v = row.split(QLatin1Char('|'));
            db.exec(QStringLiteral("insert into inv_set (comp, inv_year, inv_mon, inv_no, inv_type, inv_store, inv_comp, inv_memo) "
                                   "values (?,?,?,?,?,?,?,?)"),
                    {kComp, v[0], v[1], v[3], kind, v[2], kComp, v[4]});
            before << v[3];
        }

        QCOMPARE(addDemoInvoiceBooks(db, kComp, today), int(books.size()) * 50);

        // Added numbers by period and store: first, last and how many, all unused, of the company's kind.
        QMap<QString, QStringList> added;
        for (const QSqlRecord &r : db.rows(QStringLiteral("select * from inv_set order by inv_year, inv_mon, inv_store, inv_no"))) {
            const QString no = text(r, QStringLiteral("inv_no"));
            if (before.contains(no)) continue;
            QCOMPARE(text(r, QStringLiteral("inv_type")), kind);
            QCOMPARE(text(r, QStringLiteral("inv_memo")), kInvoiceUnused);
            QCOMPARE(text(r, QStringLiteral("inv_comp")), kComp);
            added[text(r, QStringLiteral("inv_year")) + QLatin1Char('|') + text(r, QStringLiteral("inv_mon")) + QLatin1Char('|') +
                  text(r, QStringLiteral("inv_store"))]
                << no;
        }
        QStringList got;
        for (auto it = added.cbegin(); it != added.cend(); ++it) {
            QCOMPARE(it->size(), 50);
            got << it.key() + QLatin1Char('|') + it->front() + QLatin1Char('|') + it->back();
        }
        std::sort(books.begin(), books.end());
        std::sort(got.begin(), got.end());
        QCOMPARE(got, books);
        QCOMPARE(duplicateNumbers(db), 0);

        // A sale in any store can invoice now and in the next period.
        const QDate inNext = QDate(today.year(), invoicePeriod(today).month.toInt(), 1).addMonths(2);
        for (const QDate &day : {today, inNext}) {
            QString refusal;
            const QStringList taken = takeOneEach(db, day, &refusal);
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
            QCOMPARE(taken.size(), 3);
            QCOMPARE(QSet<QString>(taken.begin(), taken.end()).size(), 3);
        }
    }

    // A new folder, small or of many years, takes the road of one sale to its
    // invoice: the company prints invoices and every store has numbers.
    void newFoldersCanInvoice_data()
    {
        QTest::addColumn<bool>("scaled");
        QTest::newRow("demo") << false;
        QTest::newRow("a year's shop") << true;
    }

    void newFoldersCanInvoice()
    {
        if (test::currentEngine() != test::kSqlite) QSKIP("the folder's database is SQLite");
        QFETCH(bool, scaled);
        QTemporaryDir root;
        const QString dir = root.filePath(QStringLiteral("shop"));
        QString error;
        if (scaled) {
            GeneratorOptions o;
            o.volume = 0.01;
            o.endDate = QDate(2026, 6, 30);  // a shop whose documents end periods before today
            error = generateShop(dir, o).error;
        } else {
            error = createDemoFolder(dir).error;
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString name = QStringLiteral("folder");
        {
            ConnectionParams params;
            params.sqliteFile = QDir(dir).filePath(QStringLiteral("database/basedb.db"));
            QCOMPARE(openConnection(name, params), QString());
            const Db db(name);
            QCOMPARE(db.scalar(QStringLiteral("select pos3 from company where comp_name = ?"), {kComp}).toString(), QStringLiteral("Y"));
            const QDate today = QDate::currentDate();
            const QDate inNext = QDate(today.year(), invoicePeriod(today).month.toInt(), 1).addMonths(2);
            for (const QDate &day : {today, inNext}) {
                QString refusal;
                const QStringList taken = takeOneEach(db, day, &refusal);
                QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
                QCOMPARE(taken.size(), scaled ? 3 : 2);
                QCOMPARE(QSet<QString>(taken.begin(), taken.end()).size(), taken.size());
            }
            QCOMPARE(duplicateNumbers(db), 0);
        }
        closeConnection(name);
    }
};

ORBEL_TEST_GUILESS_MAIN(TestDemoFolder)
#include "test_demo_folder.moc"
