/*
 * Tests user and rights maintenance for company C against a fresh database for each engine. A
 * small fixture gives two users their rights rows, including the codes 000 and 001, which the
 * rights grid hides. The tests cover validation messages, Y/N toggling, literal search in the
 * grid, the shared program codes of the shipped catalogue, merging missing catalogue rights into a
 * RecordSet, copying rights between users, and the rules for deleting users. Rows held in a
 * RecordSet reach the database only through saveRecordSets, and several checks read the table
 * directly to show that difference.
 */
#include "shell/company_setup.h"
#include "shell/catalogue.h"
#include "shell/user_rights.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QSet>
#include <QTest>

using namespace orbel;

namespace {
// Inserts an account row with an empty password and kHeadStore as its store.
void addUser(const Db &db, const QString &comp, const QString &no, const QString &name)
{
    db.exec(QStringLiteral("insert into account (comp, user_no, user_name, user_pas, user_store) values (?,?,?,'',?)"),
            {comp, no, name, kHeadStore});
}

// Only the view flag is settable here, defaulting to Y; the other flag columns are fixed at N, and
// mainitem is a fixed placeholder.
void addRight(const Db &db, const QString &comp, const QString &user, const QString &prog, const QString &name,
              const QString &view = QStringLiteral("Y"))
{
    db.exec(QStringLiteral("insert into acctright (comp, user_no, u_prog, u_progname, u_view, u_add, u_delete, u_save, "
                           "u_ptint, u_lock, u_cost, mainitem) values (?,?,?,?,?,'N','N','N','N','N','N','x')"),
            {comp, user, prog, name, view});
}

// Reads the codes straight from the table for company C, bypassing any RecordSet, so it shows only
// what has actually been written.
QSet<QString> progsOf(const Db &db, const QString &user)
{
    QSet<QString> out;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select u_prog from acctright where comp = 'C' and user_no = ?"), {user}))
        out.insert(text(r, QStringLiteral("u_prog")));
    return out;
}

// Company C: users amy (CD01, CD02, hidden 000) and bob (A01, CD01 with view N, hidden 001).
void fixture(const Db &db)
{
    addUser(db, QStringLiteral("C"), QStringLiteral("amy"), QStringLiteral("Amy"));
    addUser(db, QStringLiteral("C"), QStringLiteral("bob"), QStringLiteral("Bob"));
    addRight(db, QStringLiteral("C"), QStringLiteral("amy"), QStringLiteral("CD01"), QStringLiteral("銷貨單"));
    addRight(db, QStringLiteral("C"), QStringLiteral("amy"), QStringLiteral("CD02"), QStringLiteral("銷退單"));
    addRight(db, QStringLiteral("C"), QStringLiteral("amy"), QStringLiteral("000"), QStringLiteral("hidden"));
    addRight(db, QStringLiteral("C"), QStringLiteral("bob"), QStringLiteral("A01"), QStringLiteral("基本設定"));
    addRight(db, QStringLiteral("C"), QStringLiteral("bob"), QStringLiteral("CD01"), QStringLiteral("銷貨單"), QStringLiteral("N"));
    addRight(db, QStringLiteral("C"), QStringLiteral("bob"), QStringLiteral("001"), QStringLiteral("hidden"));
}
}  // namespace

class TestUserRights : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    // The checks run in the order number, name, store, duplicate, so with everything empty the
    // number message comes first; a name of one space counts as empty. Duplicates are checked only
    // for new users and only within the company, since zed exists only under OTHER.
    void checkUserMessages_data()
    {
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("store");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("message");
        QTest::newRow("all empty: number first") << "" << "" << "" << true << "帳號不可以為空!";
        QTest::newRow("name") << "zed" << " " << "" << true << "姓名不可以為空!";
        QTest::newRow("store") << "zed" << "Zed" << "" << true << "倉庫不可以為空!";
        QTest::newRow("taken number") << "amy" << "Amy 2" << "總公司" << true << "帳號不可以重複!";
        QTest::newRow("existing user saved again") << "amy" << "Amy" << "總公司" << false << "";
        QTest::newRow("same number in another company is free") << "zed" << "Zed" << "總公司" << true << "";
    }
    void checkUserMessages()
    {
        QFETCH(QString, no);
        QFETCH(QString, name);
        QFETCH(QString, store);
        QFETCH(bool, isNew);
        QFETCH(QString, message);
        ORBEL_TEST_DB(t);
        fixture(t.db());
        addUser(t.db(), QStringLiteral("OTHER"), QStringLiteral("zed"), QStringLiteral("Zed"));
        auto r = checkUser(t.db(), QStringLiteral("C"), no, name, store, isNew);
        // A missing refusal is compared as an empty string, so rows that expect "" assert that
        // checkUser passed.
        QCOMPARE(r ? r->text : QString(), message);
        if (r) QCOMPARE(r->caption, QStringLiteral("資料錯誤"));
    }

    void toggle_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Only exact Y and N flip; an empty value and a lowercase y come back unchanged.
        QTest::newRow("Y") << "Y" << "N";
        QTest::newRow("N") << "N" << "Y";
        QTest::newRow("empty stays") << "" << "";
        QTest::newRow("other stays") << "y" << "y";
    }
    void toggle()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(toggledRight(in), out);
    }

    void gridHidesReservedRowsAndSearchesLiterally()
    {
        ORBEL_TEST_DB(t);
        fixture(t.db());
        // This program name contains %, the LIKE wildcard.
        addRight(t.db(), QStringLiteral("C"), QStringLiteral("amy"), QStringLiteral("X9"), QStringLiteral("100%報表"));
        RecordSet rs(QStringLiteral("acctright"), {QStringLiteral("comp"), QStringLiteral("user_no"), QStringLiteral("u_prog")});
        loadUserRights(rs, t.db(), QStringLiteral("C"), QStringLiteral("amy"));
        // With no filter, amy's visible rows CD01, CD02 and X9 load, and 000 is left out.
        QCOMPARE(rs.count(), 3);
        QCOMPARE(rs.find(QStringLiteral("u_prog"), QStringLiteral("000")), -1);
        // The search "0%" finds only X9, whose name holds the literal text 0%, so the % is matched
        // as a character rather than a wildcard.
        loadUserRights(rs, t.db(), QStringLiteral("C"), QStringLiteral("amy"), QStringLiteral("0%"));
        QCOMPARE(rs.count(), 1);
        QCOMPARE(rs.text(0, QStringLiteral("u_prog")), QStringLiteral("X9"));
        loadUserRights(rs, t.db(), QStringLiteral("C"), QStringLiteral("amy"), QStringLiteral("銷"));
        QCOMPARE(rs.count(), 2);
        // Quoted text finds no rows, so it is matched as a value and not spliced into the query.
        loadUserRights(rs, t.db(), QStringLiteral("C"), QStringLiteral("amy"), QStringLiteral("' or '1'='1"));
        QCOMPARE(rs.count(), 0);
    }

    // The shipped catalogue gives the products and their labels one code, the
    // vehicles and the price list another, the repair job and the reservations a third.
    void sharedProgramCodesAreNamed()
    {
        ORBEL_TEST_DB(t);
        // The catalogue yields exactly three shared codes, in the order B02, B04, CD03, each with
        // the names that share it.
        const std::vector<SharedProgramCode> shared = sharedProgramCodes(t.db());
        QCOMPARE(shared.size(), size_t(3));
        QCOMPARE(shared[0].code, QStringLiteral("B02"));
        QCOMPARE(shared[0].names, (QStringList{QStringLiteral("標籤Vantor"), QStringLiteral("產品資料")}));
        QCOMPARE(shared[1].code, QStringLiteral("B04"));
        QCOMPARE(shared[1].names, (QStringList{QStringLiteral("車輛資料資料"), QStringLiteral("維修資料設定")}));
        QCOMPARE(shared[2].code, QStringLiteral("CD03"));
        QCOMPARE(shared[2].names, (QStringList{QStringLiteral("維修保養"), QStringLiteral("客戶預約")}));
        // The note joins the names with 、 and separates the codes with ; ; an empty list gives an
        // empty string.
        QCOMPARE(sharedProgramCodesNote({shared[1], shared[2]}),
                 QStringLiteral("共用權限: B04 車輛資料資料、維修資料設定; CD03 維修保養、客戶預約"));
        QCOMPARE(sharedProgramCodesNote({}), QString());
    }

    void mergeAddsMissingCatalogueProgramsOnSave()
    {
        ORBEL_TEST_DB(t);
        fixture(t.db());
        RecordSet rs(QStringLiteral("acctright"), {QStringLiteral("comp"), QStringLiteral("user_no"), QStringLiteral("u_prog")});
        loadUserRights(rs, t.db(), QStringLiteral("C"), QStringLiteral("amy"));
        // Counts the distinct non-empty pos program codes in the catalogue; amy already holds two
        // of them, CD01 and CD02.
        const int catalogue = t.db().scalar(QStringLiteral("select count(distinct u_prog) from sampleright "
                                                           "where mainitem2 = 'pos' and u_prog <> ''")).toInt();
        const int added = mergeCatalogueRights(rs, t.db(), QStringLiteral("C"), QStringLiteral("amy"));
        // amy has CD01 and CD02 of the catalogue; nothing she has is changed or doubled.
        QCOMPARE(added, catalogue - 2);
        // A second merge adds nothing, because the first merge has already placed the rows in the
        // RecordSet.
        QCOMPARE(mergeCatalogueRights(rs, t.db(), QStringLiteral("C"), QStringLiteral("amy")), 0);
        // The database still holds amy's three fixture rows, because merged rows are written only
        // on save.
        QCOMPARE(progsOf(t.db(), QStringLiteral("amy")).size(), 3);  // written only on save
        QCOMPARE(saveRecordSets(t.db(), {&rs}), std::nullopt);
        QCOMPARE(progsOf(t.db(), QStringLiteral("amy")).size(), 3 + added);
        // Existing CD01 keeps its add flag of N, while the newly merged CD08 is saved with Y.
        QCOMPARE(t.db().scalar(QStringLiteral("select u_add from acctright where comp = 'C' and user_no = 'amy' and u_prog = 'CD01'"))
                     .toString(),
                 QStringLiteral("N"));
        QCOMPARE(t.db().scalar(QStringLiteral("select u_add from acctright where comp = 'C' and user_no = 'amy' and u_prog = 'CD08'"))
                     .toString(),
                 QStringLiteral("Y"));
        // Programs the catalogue does not give users (the start page) are not added.
        QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from acctright where u_prog = ''")).toInt(), 0);
    }

    void copyGivesTheTargetExactlyTheSourceRights()
    {
        ORBEL_TEST_DB(t);
        fixture(t.db());
        // A missing source and a source equal to the target are refused before anything changes,
        // as bob's unchanged codes show.
        QCOMPARE(copyRights(t.db(), QStringLiteral("C"), QString(), QStringLiteral("bob"))->text, QStringLiteral("請選取來源帳號!"));
        QCOMPARE(copyRights(t.db(), QStringLiteral("C"), QStringLiteral("bob"), QStringLiteral("bob"))->text,
                 QStringLiteral("不可以選取同一人!"));
        QCOMPARE(progsOf(t.db(), QStringLiteral("bob")), (QSet<QString>{"A01", "CD01", "001"}));

        // The copy replaces bob's non-hidden rows with amy's, flags included, so his CD01 view
        // flag goes from N to Y; amy's own rows stay as they were.
        QCOMPARE(copyRights(t.db(), QStringLiteral("C"), QStringLiteral("amy"), QStringLiteral("bob")), std::nullopt);
        // bob loses A01 (amy lacks it); his reserved row stays, amy's is not copied.
        QCOMPARE(progsOf(t.db(), QStringLiteral("bob")), (QSet<QString>{"CD01", "CD02", "001"}));
        QCOMPARE(t.db().scalar(QStringLiteral("select u_view from acctright where comp = 'C' and user_no = 'bob' and u_prog = 'CD01'"))
                     .toString(),
                 QStringLiteral("Y"));
        QCOMPARE(progsOf(t.db(), QStringLiteral("amy")), (QSet<QString>{"CD01", "CD02", "000"}));
    }

    void deleteUserRules()
    {
        ORBEL_TEST_DB(t);
        fixture(t.db());
        // The administrator account is refused with its own message, while deleting bob also
        // removes his rights rows.
        addUser(t.db(), QStringLiteral("C"), kAdminUser, QStringLiteral("管理者"));
        QCOMPARE(deleteUser(t.db(), QStringLiteral("C"), kAdminUser)->text, QStringLiteral("不可刪除!"));
        QCOMPARE(deleteUser(t.db(), QStringLiteral("C"), QStringLiteral("bob")), std::nullopt);
        QCOMPARE(progsOf(t.db(), QStringLiteral("bob")).size(), 0);
        QCOMPARE(deleteUser(t.db(), QStringLiteral("C"), QStringLiteral("amy")), std::nullopt);
        // Only the administrator is left now... and a last user is never deleted either.
        t.db().exec(QStringLiteral("delete from account where user_no = ?"), {kAdminUser});
        addUser(t.db(), QStringLiteral("C"), QStringLiteral("last"), QStringLiteral("Last"));
        // Deleting the company's last account is refused with the error caption, and the account
        // count stays at 1.
        auto r = deleteUser(t.db(), QStringLiteral("C"), QStringLiteral("last"));
        QVERIFY(r);
        QCOMPARE(r->caption, QStringLiteral("資料錯誤"));
        QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from account where comp = 'C'")).toInt(), 1);
    }
};

ORBEL_TEST_GUILESS_MAIN(TestUserRights)
#include "test_user_rights.moc"
