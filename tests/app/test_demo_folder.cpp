/*
 * Checks the invoice-number books given to demo and generated shops, and the repair jobs of the
 * small demo folder. addDemoInvoiceBooks is tested on a fresh database per engine, with one table
 * row per invoice kind and date. The folder tests open the folder's SQLite base database under a
 * connection name and use takeOneEach to draw one number per store, as a sale would. They do this
 * for today and for a day in the next two-month period. demoFolder makes the small demo folder
 * only on first request and keeps its path or error for the whole run.
 */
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
    // The company's invoice kind is read once and passed with every request, so each number is
    // taken as that kind.
    const QString kind = db.scalar(QStringLiteral("select comp_invtype from company where comp_name = ?"), {kComp}).toString();
    QStringList taken;
    // Stores are visited in store_no order, and each request carries the memo T- plus the store
    // and the day's text.
    for (const QSqlRecord &r : db.rows(QStringLiteral("select store_no from store where comp = ? order by store_no"), {kComp})) {
        const QString store = text(r, QStringLiteral("store_no"));
        const auto no = takeInvoiceNumber(db, {kComp, day, store, kind, QStringLiteral("銷貨"), QStringLiteral("T-") + store,
                                               dateText(day)});
        // takeInvoiceNumber yields either a number or a Refusal. On a Refusal, the store name is
        // prefixed to its text and the numbers taken so far are returned.
        if (const auto *x = std::get_if<Refusal>(&no)) {
            *refusal = store + QStringLiteral(": ") + x->text;
            return taken;
        }
        taken << std::get<QString>(no);
    }
    return taken;
}

int count(const Db &db, const QString &sql) { return db.scalar(sql).toInt(); }

// Counts invoice numbers that appear more than once within the same company, year, month and type.
// A result of 0 means every number is unique in its period.
int duplicateNumbers(const Db &db)
{
    return db.scalar(QStringLiteral("select count(*) from (select inv_no from inv_set group by comp, inv_year, inv_mon, inv_type, "
                                    "inv_no having count(*) > 1) x"))
        .toInt();
}

}  // namespace

class TestDemoFolder : public QObject {
    Q_OBJECT

    // The small demo folder, made once for the tests that read it.
    QTemporaryDir root_;
    // demoDir_ holds the folder once made; demoError_ holds the failure text instead.
    QString demoDir_, demoError_;
    QDate demoDay_;
    // Makes the folder on the first call only. A failure is cached in demoError_ and not retried,
    // and demoDir_ then stays empty, so callers must check demoError_. demoDay_ is set before
    // creation so the workshop test can tell whether the date has changed since.
    const QString &demoFolder()
    {
        if (demoDir_.isEmpty() && demoError_.isEmpty()) {
            demoDay_ = QDate::currentDate();
            const QString dir = root_.filePath(QStringLiteral("demo"));
            demoError_ = createDemoFolder(dir).error;
            if (demoError_.isEmpty()) demoDir_ = dir;
        }
        return demoDir_;
    }

private slots:
    void initTestCase_data() { test::addEngines(); }

    void invoiceBooksForThisPeriodAndTheNext_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("kind");         // the company's comp_invtype
        QTest::addColumn<QStringList>("existing"); // "year|month|store|number|memo" before
        QTest::addColumn<QStringList>("books");    // "year|month|store|first|last" added, 50 numbers each

        // In December, the current books are for month 11 and the next for month 01. Each store
        // gets 50 numbers, and the three stores' ranges follow one another: 0 to 49, 50 to 99, 100
        // to 149.
        QTest::newRow("December: this period and January's")
            << QDate(2026, 12, 13) << "三聯式" << QStringList{}
            << QStringList{"115|11|三號店|AT00000000|AT00000049", "115|11|二號店|AT00000050|AT00000099",
                           "115|11|總公司|AT00000100|AT00000149", "116|01|三號店|AU00000000|AU00000049",
                           "116|01|二號店|AU00000050|AU00000099", "116|01|總公司|AU00000100|AU00000149"};
        // The company kind is stored on every number. On 30 June, the books are for months 05 and
        // 07.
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
        // The books expect a 總公司 store besides the two added here, so three stores in all draw
        // numbers.
        QVERIFY(!createCompany(db, {kComp, QStringLiteral("示範"), QStringLiteral("pw")}));
        db.exec(QStringLiteral("update company set comp_invtype = ? where comp_name = ?"), {kind, kComp});
        for (const char *store : {"二號店", "三號店"})
            db.exec(QStringLiteral("insert into store (comp, store_no) values (?,?)"), {kComp, QString::fromUtf8(store)});
        QSet<QString> before;
        // In the third row, the new books must begin at AT20000050, right after AT20000049, the
        // highest AT number already present. ZZ90000000 leaves them unmoved, and the next period
        // starts at AU00000000.
        for (const QString &row : existing) {
            const QStringList v = row.split(QLatin1Char('|'));
            db.exec(QStringLiteral("insert into inv_set (comp, inv_year, inv_mon, inv_no, inv_type, inv_store, inv_comp, inv_memo) "
                                   "values (?,?,?,?,?,?,?,?)"),
                    {kComp, v[0], v[1], v[3], kind, v[2], kComp, v[4]});
            // before holds only the numbers, so the scan below skips the existing rows by number.
            before << v[3];
        }

        // The return value is the count of numbers added; six books of 50 give 300.
        QCOMPARE(addDemoInvoiceBooks(db, kComp, today), int(books.size()) * 50);

        // Added numbers by period and store: first, last and how many, all unused, of the company's kind.
        QMap<QString, QStringList> added;
        // Rows come ordered by inv_no within each period and store, so the first and last numbers
        // appended to a group are its range ends. QMap keeps the keys sorted.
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
        // Both lists are sorted so the comparison does not depend on the order in which the rows
        // listed the books.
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
            // Three distinct numbers show that no two stores got the same one.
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
        // The folder is opened by its SQLite file below, so only the SQLite engine row runs this
        // test.
        if (test::currentEngine() != test::kSqlite) QSKIP("the folder's database is SQLite");
        QFETCH(bool, scaled);
        QTemporaryDir root;
        QString dir = root.filePath(QStringLiteral("shop"));
        QString error;
        if (scaled) {
            GeneratorOptions o;
            o.volume = 0.01;
            o.endDate = QDate(2026, 6, 30);  // a shop whose documents end periods before today
            error = generateShop(dir, o).error;
        } else {
            // For the shared demo folder, the error is read from demoError_, since demoFolder
            // returns an empty path on failure.
            dir = demoFolder();
            error = demoError_;
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString name = QStringLiteral("folder");
        {
            ConnectionParams params;
            params.sqliteFile = QDir(dir).filePath(QStringLiteral("database/basedb.db"));
            // An empty string from openConnection means the connection opened.
            QCOMPARE(openConnection(name, params), QString());
            const Db db(name);
            QCOMPARE(db.scalar(QStringLiteral("select pos3 from company where comp_name = ?"), {kComp}).toString(), QStringLiteral("Y"));
            const QDate today = QDate::currentDate();
            const QDate inNext = QDate(today.year(), invoicePeriod(today).month.toInt(), 1).addMonths(2);
            for (const QDate &day : {today, inNext}) {
                QString refusal;
                const QStringList taken = takeOneEach(db, day, &refusal);
                QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
                // The generated shop has three stores and the demo folder two, so that many
                // numbers are expected for each day.
                QCOMPARE(taken.size(), scaled ? 3 : 2);
                QCOMPARE(QSet<QString>(taken.begin(), taken.end()).size(), taken.size());
            }
            QCOMPARE(duplicateNumbers(db), 0);
        }
        // The Db is gone with its block before the connection is closed.
        closeConnection(name);
    }

    // The workshop of the small folder: two to four jobs each open day of the
    // last sixty, saved as the repair window saves them.
    void theDemoWorkshopHasItsJobs()
    {
        if (test::currentEngine() != test::kSqlite) QSKIP("the folder's database is SQLite");
        const QString dir = demoFolder();
        QVERIFY2(demoError_.isEmpty(), qPrintable(demoError_));
        const QDate today = demoDay_;
        // The folder's jobs are dated back from the day it was made. A changed date would shift
        // the sixty-day window by one day, so the test is skipped.
        if (QDate::currentDate() != today) QSKIP("made across midnight");
        const QString name = QStringLiteral("workshop");
        {
            ConnectionParams params;
            params.sqliteFile = QDir(dir).filePath(QStringLiteral("database/basedb.db"));
            QCOMPARE(openConnection(name, params), QString());
            const Db db(name);
            int openDays = 0;
            // Counts the days in the window that are not Sundays. Sixty days hold eight or nine
            // Sundays, so there are 52 or 51 open days.
            for (QDate d = today.addDays(-59); d <= today; d = d.addDays(1)) openDays += d.dayOfWeek() != Qt::Sunday;
            const auto days = db.rows(QStringLiteral("select ser_date, count(*) from service_m where comp = 'DEMO' group by ser_date"));
            // There must be one group per open day: every open day has jobs, and no job falls on a
            // Sunday or outside the window.
            QCOMPARE(int(days.size()), openDays);
            int jobs = 0;
            for (const QSqlRecord &r : days) {
                const QDate day = parseDate(r.value(0).toString());
                QVERIFY(day >= today.addDays(-59) && day <= today && day.dayOfWeek() != Qt::Sunday);
                QVERIFY(r.value(1).toInt() >= 2 && r.value(1).toInt() <= 4);
                jobs += r.value(1).toInt();
            }
            // Every job must be by 管理者 at 總公司, with a car number and an IP, and saved by 管理者.
            QCOMPARE(count(db, QStringLiteral("select count(*) from service_m where ser_user = '管理者' and ser_store = '總公司' "
                                              "and car_no <> '' and ser_ip <> '' and ser_save = '管理者'")),
                     jobs);
            const int invoiced = count(db, QStringLiteral("select count(*) from service_m where ser_ivno <> ''"));
            // A save each, and one more for each invoice issued with its save.
            QCOMPARE(count(db, QStringLiteral("select count(*) from syslog where rec_type = '維修' and log_type = '存檔'")),
                     jobs + invoiced);

            // Each job's mirror carries its totals, which follow from its lines.
            QCOMPARE(count(db, QStringLiteral("select count(*) from service_m j join stock_m m on m.comp = j.comp and "
                                              "m.stock_type = '維修' and m.stock_no = j.ser_no where m.stock_total = j.ser_total "
                                              "and m.stock_sum = j.ser_sum and m.stock_ar = j.ser_ar and m.stock_re = j.ser_re")),
                     jobs);
            // Exactly one 維修 row per job exists in stock_m, so the join above matched no extra
            // rows.
            QCOMPARE(count(db, QStringLiteral("select count(*) from stock_m where stock_type = '維修'")), jobs);
            // A job's total is its service_item prices plus its 維修 stock lines, raised by ser_rate
            // when ser_invtype is 外加, within 0.501 for rounding. For example, with ser_rate 0.05,
            // lines summing to 1000 must give 1050. The receivable must also equal the total less
            // what was received.
            QCOMPARE(count(db, QStringLiteral(
                                   "select count(*) from service_m j where abs(j.ser_total - ((select coalesce(sum(item_p), 0) "
                                   "from service_item s where s.comp = j.comp and s.ser_no = j.ser_no) + (select coalesce(sum(item_s), 0) "
                                   "from stock_item i where i.comp = j.comp and i.stock_type = '維修' and i.stock_no = j.ser_no)) * "
                                   "(case when j.ser_invtype = '外加' then 1 + j.ser_rate else 1 end)) > 0.501 "
                                   "or abs(j.ser_ar - (j.ser_total - j.ser_re)) > 0.001")),
                     0);

            // About half follow a package; its parts, like a job's loose ones, leave the head office's stock.
            const int packaged = count(db, QStringLiteral("select count(*) from service_m where ser_type <> ''"));
            // The bounds use integer division; for 150 jobs, the packaged count must lie strictly
            // between 50 and 100.
            QVERIFY(packaged > jobs / 3 && packaged < jobs * 2 / 3);
            QCOMPARE(count(db, QStringLiteral("select count(*) from service_m j where ser_type <> '' and not exists (select 1 "
                                              "from stock_item i where i.comp = j.comp and i.stock_type = '維修' and i.stock_no = j.ser_no)")),
                     0);
            // Each 維修 stock line takes its quantity out: stock_num is minus item_q, and item_q is
            // positive. The line must be at 總公司 on the job's own date.
            QCOMPARE(count(db, QStringLiteral("select count(*) from stock_item i where stock_type = '維修' and (stock_num <> -item_q "
                                              "or item_q <= 0 or stock_store <> '總公司' or stock_date <> (select ser_date from service_m j "
                                              "where j.comp = i.comp and j.ser_no = i.stock_no))")),
                     0);
            // At least one line per packaged job is required; loose parts add more.
            QVERIFY(count(db, QStringLiteral("select count(*) from stock_item where stock_type = '維修'")) >= packaged);

            // Progress from 待修 to the end; most paid on the day, some not at all; no invoices yet.
            QCOMPARE(count(db, QStringLiteral("select count(*) from service_m j where ser_state in ('完工', '已交車') and "
                                              "(select group_concat(item_state, '>') from (select item_state from service_his h "
                                              "where h.comp = j.comp and h.ser_no = j.ser_no order by sn)) = '待修>維修中>' || ser_state")),
                     jobs);
            // More than half must have nothing owed, and some must have received nothing.
            QVERIFY(count(db, QStringLiteral("select count(*) from service_m where ser_ar = 0")) > jobs / 2);
            QVERIFY(count(db, QStringLiteral("select count(*) from service_m where ser_re = 0")) > 0);
            // Every payment row must be on its job's date and of type 現金 or 刷卡.
            QCOMPARE(count(db, QStringLiteral("select count(*) from service_ar a join service_m j on j.comp = a.comp and j.ser_no = a.ser_no "
                                              "where a.ser_date = j.ser_date and a.ser_type in ('現金', '刷卡')")),
                     count(db, QStringLiteral("select count(*) from service_ar")));
            // Some jobs carry a uniform invoice, tax included: on their trade-document
            // row, in the book and in the invoice register, as a sale's.
            QVERIFY(invoiced > 0 && invoiced < jobs / 2);
            // Each invoiced job must match in three tables at once. Its stock_m row carries the
            // same invoice number, inv_m holds a 維修 record with that number and the job's total,
            // and the inv_set number's memo is the job number. Because the count must equal
            // invoiced, every invoiced job is 內含.
            QCOMPARE(count(db, QStringLiteral("select count(*) from service_m j join stock_m m on m.comp = j.comp and "
                                              "m.stock_type = '維修' and m.stock_no = j.ser_no and m.stock_ivno = j.ser_ivno "
                                              "join inv_m r on r.comp = j.comp and r.inv_stocktype = '維修' and r.stock_no = j.ser_no "
                                              "and r.inv_no = j.ser_ivno and r.inv_total = j.ser_total "
                                              "join inv_set b on b.comp = j.comp and b.inv_no = j.ser_ivno and b.inv_memo = j.ser_no "
                                              "where j.ser_ivno <> '' and j.ser_invtype = '內含'")),
                     invoiced);
        }
        closeConnection(name);
    }
};

// The moc output is included at the end because the Q_OBJECT class is declared in this file.
ORBEL_TEST_GUILESS_MAIN(TestDemoFolder)
#include "test_demo_folder.moc"
