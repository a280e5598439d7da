/*
 * Exercises writeWorkLog and addFavourite against a fresh database in each test. The work-log
 * tests check that a row keeps its fields exactly, quotes and SQL-like text included, with a
 * well-formed date and time stamped by the call. They also check that a missing syslog table makes
 * the call warn and return false without throwing and without spoiling an open transaction. The
 * favourites test runs a table of additions across companies and users, checking the outcome, the
 * assigned sn, the message and the row count after each step.
 */
#include "platform/dates.h"
#include "shell/favourites.h"
#include "frame/work_log.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QRegularExpression>
#include <QTest>

using namespace orbel;

// Registers the enum so it can be held in a QVariant.
Q_DECLARE_METATYPE(orbel::FavouriteOutcome)

namespace {
// Runs a scalar query and converts it to int; a null result becomes 0 through toInt.
int count(const Db &db, const QString &sql, const QVariantList &values = {})
{
    return db.scalar(sql, values).toInt();
}
}  // namespace

class TestWorkLogFavourites : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngines(); }
    void workLogRow_data();
    void workLogRow();
    void workLogFailure();
    void workLogFailureKeepsTransaction();
    void favourites();
};

void TestWorkLogFavourites::workLogRow_data()
{
    QTest::addColumn<QString>("docNo");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("action");
    // The second and third rows carry single and double quotes and a statement-breaking string;
    // each must come back from the syslog row unchanged.
    QTest::newRow("plain") << "S0001" << "王小明" << "新增";
    QTest::newRow("quotes") << "S'00\"1" << "O'Brien" << "存檔";
    QTest::newRow("sql-like") << "'a'';--" << "x'); drop table syslog;--" << "刪除";
}

void TestWorkLogFavourites::workLogRow()
{
    QFETCH(QString, docNo);
    QFETCH(QString, userName);
    QFETCH(QString, action);
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    // The brace list fills the entry in the order company, document number, document date,
    // document type, action, user, as the checks below read them back.
    QVERIFY(writeWorkLog(db, {QStringLiteral("A"), docNo, QStringLiteral("2026/03/05"), QStringLiteral("銷貨"), action, userName}));

    const auto rows = db.rows(QStringLiteral("select * from syslog"));
    QCOMPARE(rows.size(), size_t(1));
    const QSqlRecord &r = rows.front();
    QCOMPARE(text(r, QStringLiteral("log_comp")), QStringLiteral("A"));
    QCOMPARE(text(r, QStringLiteral("rec_no")), docNo);
    QCOMPARE(text(r, QStringLiteral("rec_date")), QStringLiteral("2026/03/05"));
    QCOMPARE(text(r, QStringLiteral("rec_type")), QStringLiteral("銷貨"));
    QCOMPARE(text(r, QStringLiteral("log_type")), action);
    QCOMPARE(text(r, QStringLiteral("log_user")), userName);
    // log_date and log_time are set by writeWorkLog itself, so only their shape is checked:
    // yyyy/MM/dd that parseDate accepts, and HH:mm:ss that QTime accepts.
    const QString date = text(r, QStringLiteral("log_date"));
    const QString time = text(r, QStringLiteral("log_time"));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2}$")).match(date).hasMatch(), qPrintable(date));
    QVERIFY(parseDate(date).isValid());
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}$")).match(time).hasMatch(), qPrintable(time));
    QVERIFY(QTime::fromString(time, QStringLiteral("HH:mm:ss")).isValid());
}

void TestWorkLogFavourites::workLogFailure()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    db.exec(QStringLiteral("drop table syslog"));
    // ignoreMessage both silences the expected warning and fails the test if no warning starting
    // with "work log not written" arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^work log not written")));
    // Starts true so the final check passes only on an actual false return.
    bool written = true;
    try {
        written = writeWorkLog(db, {QStringLiteral("A"), QStringLiteral("S1"), {}, {}, QStringLiteral("新增"), {}});
    } catch (...) {
        QFAIL("writeWorkLog threw");
    }
    QVERIFY(!written);
}

void TestWorkLogFavourites::workLogFailureKeepsTransaction()
{
    // A document saved in a transaction is kept although its log row failed.
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    // Dropping the table before the transaction begins makes the log insert fail inside it.
    db.exec(QStringLiteral("drop table syslog"));
    try {
        Transaction tx(db);
        // The store rows sit on both sides of the failed log write; if that failure ended or broke
        // the transaction, the second insert or the commit would throw DbError and fail the test.
        db.exec(QStringLiteral("insert into store (comp, store_no) values ('A', 'before')"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^work log not written")));
        QVERIFY(!writeWorkLog(db, {QStringLiteral("A"), QStringLiteral("S1"), {}, {}, QStringLiteral("存檔"), {}}));
        db.exec(QStringLiteral("insert into store (comp, store_no) values ('A', 'after')"));
        tx.commit();
    } catch (const DbError &e) {
        QFAIL(qPrintable(e.text()));
    }
    // Two rows show that both inserts survived the commit.
    QCOMPARE(count(db, QStringLiteral("select count(*) from store where comp = 'A'")), 2);
}

void TestWorkLogFavourites::favourites()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    // u1's list already reaches 7; sn counts per company and user.
    db.exec(QStringLiteral("insert into myfavor (comp_no, user_no, sn, u_prog) values ('A', 'u1', 7, 'inv')"));

    // Caption and texts expected from addFavourite; refusals for windows outside the catalogue
    // carry neither.
    const QString caption = QStringLiteral("加入最愛");
    const QString added = QStringLiteral("加入完成!");
    const QString again = QStringLiteral("重複加入!");
    struct Step {
        const char *comp, *user, *window;
        FavouriteOutcome outcome;
        // The number assigned to the new row, 0 where nothing was added.
        int sn;
        QString text;
        int rowsOfUser;  // myfavor rows of (comp, user) afterwards
    };
    // Worked order: u2 in A starts empty and gets sn 1, 2, then 3 for flowimage, while duplicates
    // and unknown or empty names take no number; u1 goes on from its seeded 7 to 8; u2 in B starts
    // again at 1.
    const Step steps[] = {
        {"A", "u2", "astock", FavouriteOutcome::Added, 1, added, 1},
        {"A", "u2", "astock_3", FavouriteOutcome::Added, 2, added, 2},
        {"A", "u2", "astock", FavouriteOutcome::Duplicate, 0, again, 2},
        {"A", "u2", "nosuch", FavouriteOutcome::NotInCatalogue, 0, {}, 2},
        {"A", "u2", "", FavouriteOutcome::NotInCatalogue, 0, {}, 2},
        {"A", "u2", "flowimage", FavouriteOutcome::Added, 3, added, 3},
        {"A", "u1", "astock", FavouriteOutcome::Added, 8, added, 2},
        {"A", "u1", "inv", FavouriteOutcome::Duplicate, 0, again, 2},
        {"B", "u2", "astock", FavouriteOutcome::Added, 1, added, 1},
    };
    for (const Step &s : steps) {
        const QString comp = QString::fromUtf8(s.comp), user = QString::fromUtf8(s.user);
        const FavouriteResult r = addFavourite(db, comp, user, QString::fromUtf8(s.window));
        const QString where = QStringLiteral("%1/%2/%3").arg(comp, user, QString::fromUtf8(s.window));
        QVERIFY2(r.outcome == s.outcome, qPrintable(where));
        QCOMPARE(r.sn, s.sn);
        QCOMPARE(r.message.text, s.text);
        // A caption is expected only alongside a message text; otherwise it must be a null
        // QString.
        QCOMPARE(r.message.caption, s.text.isEmpty() ? QString() : caption);
        QCOMPARE(count(db, QStringLiteral("select count(*) from myfavor where comp_no = ? and user_no = ?"), {comp, user}),
                 s.rowsOfUser);
    }

    // The row carries the catalogue's menu item and program name.
    const auto rows = db.rows(QStringLiteral("select * from myfavor where comp_no = 'A' and user_no = 'u2' order by sn"));
    // The three rows of u2 in A in sn order: astock, astock_3, flowimage.
    QCOMPARE(rows.size(), size_t(3));
    QCOMPARE(text(rows[0], QStringLiteral("u_prog")), QStringLiteral("astock"));
    QCOMPARE(text(rows[0], QStringLiteral("itemname")), QStringLiteral("mi_astock"));
    QCOMPARE(text(rows[0], QStringLiteral("u_progname")), QStringLiteral("銷貨單"));
    QCOMPARE(text(rows[1], QStringLiteral("u_prog")), QStringLiteral("astock_3"));
    QCOMPARE(text(rows[2], QStringLiteral("u_progname")), QStringLiteral("精靈"));
    // Of the six rows in the table, the five written by addFavourite have empty out_path and
    // out_p; the seeded inv row was inserted without them and is filtered out by name.
    QCOMPARE(count(db, QStringLiteral("select count(*) from myfavor where u_prog <> 'inv' and out_path = '' and out_p = ''")), 5);
    QCOMPARE(count(db, QStringLiteral("select count(*) from myfavor")), 6);
}

ORBEL_TEST_GUILESS_MAIN(TestWorkLogFavourites)
#include "test_work_log_favourites.moc"
