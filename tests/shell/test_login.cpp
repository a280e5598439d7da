/*
 * Tests logging in. attemptLogin must return the right outcome, refusal caption and text and field
 * to focus, and must move the comp_no login counter correctly. A stored plain password must turn
 * into an Argon2id hash, and the company, store and user lists must come in the expected order.
 * The file also checks the defaults that firstLoginChoice picks, the settings that loadSession
 * copies into a Session, and taxKindWord. Most tests start from fixture, which seeds companies A
 * and B with four accounts, and they check that B's data never shows up in A's results.
 */
#include "platform/password.h"
#include "shell/login.h"
#include "frame/session.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QHash>
#include <QTest>

using namespace orbel;

// Registering both enums lets them serve as QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(orbel::LoginOutcome)
Q_DECLARE_METATYPE(orbel::LoginFocus)

namespace {
const QString kPlainStored = QStringLiteral("Plain");

// Hashing is slow on purpose; each fixture reuses the same hashes.
QString hashOf(const QString &plain)
{
    // The static cache lasts for the whole run, so each plain text is hashed once however many
    // tests call fixture.
    static QHash<QString, QString> done;
    auto it = done.find(plain);
    if (it == done.end()) it = done.insert(plain, hashPassword(plain));
    return *it;
}

void addAccount(const Db &db, const QString &comp, const QString &no, const QString &name, const QString &pas,
                const QString &store)
{
    // Columns not listed keep their table defaults.
    db.exec(QStringLiteral("insert into account (comp, user_no, user_name, user_pas, user_store) values (?,?,?,?,?)"),
            {comp, no, name, pas, store});
}

// Company "A" (login counter NULL) with stores S1 and S2; u1@S1 has the
// hashed password "pw", u2@S2 the old plain "Plain", u3@S1 the hashed "pw3".
// Company "B" has an account too, which no list of A may show.
void fixture(const Db &db)
{
    db.exec(QStringLiteral("insert into company (comp_name, comp_title) values ('A', '甲公司')"));
    // B's counter starts at 7 so the attempt tests can show that logging into A leaves it alone.
    db.exec(QStringLiteral("insert into company (comp_name, comp_title, comp_no) values ('B', '乙公司', 7)"));
    addAccount(db, QStringLiteral("A"), QStringLiteral("u1"), QStringLiteral("陳一"), hashOf(QStringLiteral("pw")),
               QStringLiteral("S1"));
    addAccount(db, QStringLiteral("A"), QStringLiteral("u2"), QStringLiteral("林二"), kPlainStored, QStringLiteral("S2"));
    addAccount(db, QStringLiteral("A"), QStringLiteral("u3"), QStringLiteral("Amy"), hashOf(QStringLiteral("pw3")),
               QStringLiteral("S1"));
    addAccount(db, QStringLiteral("B"), QStringLiteral("u9"), QStringLiteral("王九"), hashOf(QStringLiteral("pw")),
               QStringLiteral("S9"));
}

// The counter of company A; -1 for NULL.
int counter(const Db &db, const QString &comp = QStringLiteral("A"))
{
    const QVariant v = db.scalar(QStringLiteral("select comp_no from company where comp_name = ?"), {comp});
    // NULL is checked before toInt, which would turn it into 0 and hide the difference.
    return v.isNull() ? -1 : v.toInt();
}

QString storedPassword(const Db &db, const QString &user)
{
    return db.scalar(QStringLiteral("select user_pas from account where comp = 'A' and user_no = ?"), {user}).toString();
}
}  // namespace

class TestLogin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngines(); }
    void attempt_data();
    void attempt();
    void counterCountsEveryCheckedAttempt();
    void legacyPlainBecomesHash();
    void lists();
    void firstLoginChoice_data();
    void firstLoginChoice();
    void session_data();
    void session();
    void taxKindWord_data();
    void taxKindWord();
};

void TestLogin::attempt_data()
{
    QTest::addColumn<QString>("comp");
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<LoginOutcome>("outcome");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    QTest::addColumn<LoginFocus>("focus");
    QTest::addColumn<int>("counterAfter");  // comp_no of A afterwards; -1 NULL

    // Every credential failure shares one caption, one message and the Password focus, so the
    // reply does not say whether store, user or password was wrong.
    const QString badCaption = QStringLiteral("警告");
    const QString bad = QStringLiteral("\n\r使用者名稱或密碼錯誤!請重新輸入!");
    const auto B = LoginOutcome::BadCredentials;
    const auto P = LoginFocus::Password;

    // The user is checked before the company: an empty user with an unknown company still reports
    // the empty user, and neither refusal moves the counter.
    QTest::newRow("empty user") << "A" << "S1" << "" << "pw" << LoginOutcome::EmptyUser << "確認"
                                << "\n\r請輸入使用者名稱!" << LoginFocus::User << -1;
    QTest::newRow("empty user, unknown company too")
        << "Z" << "S1" << "" << "" << LoginOutcome::EmptyUser << "確認" << "\n\r請輸入使用者名稱!" << LoginFocus::User << -1;
    QTest::newRow("unknown company") << "Z" << "S1" << "u1" << "pw" << LoginOutcome::UnknownCompany << "資料錯誤"
                                     << "公司選擇錯誤!" << LoginFocus::Company << -1;
    // Company codes match with case, so 'a' is not A.
    QTest::newRow("company in other case") << "a" << "S1" << "u1" << "pw" << LoginOutcome::UnknownCompany << "資料錯誤"
                                           << "公司選擇錯誤!" << LoginFocus::Company << -1;
    // Each attempt that reaches the credentials check moves the NULL counter to 2, whether it then
    // fails or succeeds.
    QTest::newRow("user of other store") << "A" << "S2" << "u1" << "pw" << B << badCaption << bad << P << 2;
    QTest::newRow("unknown user") << "A" << "S1" << "nobody" << "pw" << B << badCaption << bad << P << 2;
    // u9 belongs to B, so its store and password don't help in company A.
    QTest::newRow("user of other company") << "A" << "S9" << "u9" << "pw" << B << badCaption << bad << P << 2;
    QTest::newRow("wrong password") << "A" << "S1" << "u1" << "pw3" << B << badCaption << bad << P << 2;
    // Passwords compare exactly: a different case, a trailing blank and an empty entry all fail,
    // for hashed and legacy plain values alike.
    QTest::newRow("password in other case") << "A" << "S1" << "u1" << "PW" << B << badCaption << bad << P << 2;
    QTest::newRow("password with trailing blank") << "A" << "S1" << "u1" << "pw " << B << badCaption << bad << P << 2;
    QTest::newRow("empty password") << "A" << "S1" << "u1" << "" << B << badCaption << bad << P << 2;
    QTest::newRow("user number in other case") << "A" << "S1" << "U1" << "pw" << B << badCaption << bad << P << 2;
    QTest::newRow("legacy plain in other case") << "A" << "S2" << "u2" << "plain" << B << badCaption << bad << P << 2;
    QTest::newRow("correct") << "A" << "S1" << "u1" << "pw" << LoginOutcome::Success << "" << "" << LoginFocus::None << 2;
    QTest::newRow("correct, second user") << "A" << "S1" << "u3" << "pw3" << LoginOutcome::Success << "" << ""
                                          << LoginFocus::None << 2;
    QTest::newRow("correct, legacy plain") << "A" << "S2" << "u2" << "Plain" << LoginOutcome::Success << "" << ""
                                           << LoginFocus::None << 2;
}

void TestLogin::attempt()
{
    QFETCH(QString, comp);
    QFETCH(QString, store);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(LoginOutcome, outcome);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    QFETCH(LoginFocus, focus);
    QFETCH(int, counterAfter);
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    fixture(db);

    // The attempt gives company, store, user and password in that order.
    const LoginResult r = attemptLogin(db, {comp, store, user, password});
    QCOMPARE(r.outcome, outcome);
    QCOMPARE(r.focus, focus);
    QCOMPARE(r.refusal.has_value(), outcome != LoginOutcome::Success);
    if (r.refusal) {
        QCOMPARE(r.refusal->caption, caption);
        QCOMPARE(r.refusal->text, message);
    }
    QCOMPARE(counter(db), counterAfter);
    QCOMPARE(counter(db, QStringLiteral("B")), 7);  // another company's counter never moves
}

void TestLogin::counterCountsEveryCheckedAttempt()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    fixture(db);
    struct Step {
        LoginAttempt attempt;
        LoginOutcome outcome;
        int counterAfter;
    };
    // Traced: the wrong password moves NULL to 2; the empty user and the unknown company leave it
    // at 2; then a success, a wrong legacy password and another success give 3, 4 and 5.
    const Step steps[] = {
        {{"A", "S1", "u1", "wrong"}, LoginOutcome::BadCredentials, 2},
        {{"A", "S1", "", "pw"}, LoginOutcome::EmptyUser, 2},
        {{"Z", "S1", "u1", "pw"}, LoginOutcome::UnknownCompany, 2},
        {{"A", "S1", "u1", "pw"}, LoginOutcome::Success, 3},
        {{"A", "S2", "u2", "nope"}, LoginOutcome::BadCredentials, 4},
        {{"A", "S1", "u3", "pw3"}, LoginOutcome::Success, 5},
    };
    for (const Step &s : steps) {
        QCOMPARE(attemptLogin(db, s.attempt).outcome, s.outcome);
        QCOMPARE(counter(db), s.counterAfter);
    }
}

void TestLogin::legacyPlainBecomesHash()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    fixture(db);
    const QString u1Before = storedPassword(db, QStringLiteral("u1"));

    // A refused attempt leaves the old value alone.
    QCOMPARE(attemptLogin(db, {"A", "S2", "u2", "Plain "}).outcome, LoginOutcome::BadCredentials);
    // The stored plain value is replaced only after a matching attempt.
    QCOMPARE(storedPassword(db, QStringLiteral("u2")), kPlainStored);

    QCOMPARE(attemptLogin(db, {"A", "S2", "u2", "Plain"}).outcome, LoginOutcome::Success);
    const QString hashed = storedPassword(db, QStringLiteral("u2"));
    QVERIFY(hashed.startsWith(QLatin1String("$argon2id$")));
    QCOMPARE(checkPassword(QStringLiteral("Plain"), hashed), PasswordMatch::Yes);

    QCOMPARE(attemptLogin(db, {"A", "S2", "u2", "Plain"}).outcome, LoginOutcome::Success);
    // Once the password is hashed, later logins check it against the hash and leave the stored
    // value unchanged.
    QCOMPARE(storedPassword(db, QStringLiteral("u2")), hashed);  // hashed once only
    QCOMPARE(attemptLogin(db, {"A", "S2", "u2", "plain"}).outcome, LoginOutcome::BadCredentials);
    // Typing the stored hash is not the password.
    QCOMPARE(attemptLogin(db, {"A", "S2", "u2", hashed}).outcome, LoginOutcome::BadCredentials);

    // An account already hashed keeps its hash.
    QCOMPARE(attemptLogin(db, {"A", "S1", "u1", "pw"}).outcome, LoginOutcome::Success);
    QCOMPARE(storedPassword(db, QStringLiteral("u1")), u1Before);
}

void TestLogin::lists()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    fixture(db);
    // Same name as u3, so the number breaks the tie.
    addAccount(db, QStringLiteral("A"), QStringLiteral("u0"), QStringLiteral("Amy"), QString(), QStringLiteral("S1"));

    // Companies come in code order, A before B. u0, added above with u3's name and an empty
    // password, matters only for the user ordering.
    QCOMPARE(loginCompanies(db), (QStringList{"A", "B"}));
    // The fixture inserts no store rows; S1, S2 and S9 appear only as the accounts' user_store
    // values.
    QCOMPARE(loginStores(db, QStringLiteral("A")), (QStringList{"S1", "S2"}));
    QCOMPARE(loginStores(db, QStringLiteral("B")), QStringList{"S9"});
    QVERIFY(loginStores(db, QStringLiteral("Z")).isEmpty());
    // By name, the two Amy rows come first, with the tie broken by user number (u0 before u3); by
    // number the list is u0, u1, u3.
    QCOMPARE(loginUsers(db, QStringLiteral("A"), QStringLiteral("S1"), UserOrder::ByName),
             (QStringList{"u0", "u3", "u1"}));
    QCOMPARE(loginUsers(db, QStringLiteral("A"), QStringLiteral("S1"), UserOrder::ByNumber),
             (QStringList{"u0", "u1", "u3"}));
    QCOMPARE(loginUsers(db, QStringLiteral("A"), QStringLiteral("S2"), UserOrder::ByName), QStringList{"u2"});
    // S9 is the store of B's account, so A's user list for it is empty.
    QVERIFY(loginUsers(db, QStringLiteral("A"), QStringLiteral("S9"), UserOrder::ByNumber).isEmpty());
}

void TestLogin::firstLoginChoice_data()
{
    QTest::addColumn<QStringList>("companies");
    QTest::addColumn<QStringList>("stores");    // "comp|store_no"
    QTest::addColumn<QStringList>("accounts");  // "comp|user_no|user_name|user_store"
    QTest::addColumn<QStringList>("expected");  // comp, store, user

    // The rows fix the choice: the lowest company code; in it the head-office store, or else the
    // store with the lowest number; and admin only when that account belongs to the chosen company
    // and store, or else an empty user. With no store the store is empty, and with no company all
    // three are empty.
    const QStringList demoStores{"D|二號店", "D|總公司"};
    QTest::newRow("head office before a store of a lower number")
        << QStringList{"D"} << demoStores << QStringList{"D|clerk2|李小華|二號店", "D|clerk1|王小明|總公司", "D|admin|管理者|總公司"}
        << QStringList{"D", "總公司", "admin"};
    QTest::newRow("first company by code")
        << QStringList{"B", "A"} << QStringList{"B|總公司", "A|總公司"} << QStringList{"B|admin|管理者|總公司", "A|admin|管理者|總公司"}
        << QStringList{"A", "總公司", "admin"};
    QTest::newRow("no head office: first store by number")
        << QStringList{"D"} << QStringList{"D|S2", "D|S1"} << QStringList{"D|admin|管理者|S1", "D|u2|林二|S2"}
        << QStringList{"D", "S1", "admin"};
    QTest::newRow("administrator at another store")
        << QStringList{"D"} << demoStores << QStringList{"D|admin|管理者|二號店", "D|clerk1|王小明|總公司"}
        << QStringList{"D", "總公司", ""};
    QTest::newRow("another company's administrator")
        << QStringList{"A", "B"} << QStringList{"A|總公司"} << QStringList{"B|admin|管理者|總公司", "A|u1|陳一|總公司"}
        << QStringList{"A", "總公司", ""};
    QTest::newRow("no stores") << QStringList{"D"} << QStringList{} << QStringList{"D|admin|管理者|總公司"}
                               << QStringList{"D", "", ""};
    QTest::newRow("no company") << QStringList{} << QStringList{} << QStringList{} << QStringList{"", "", ""};
}

void TestLogin::firstLoginChoice()
{
    QFETCH(QStringList, companies);
    QFETCH(QStringList, stores);
    QFETCH(QStringList, accounts);
    QFETCH(QStringList, expected);
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    for (const QString &c : companies) db.exec(QStringLiteral("insert into company (comp_name) values (?)"), {c});
    for (const QString &row : stores) {
        const QStringList v = row.split(QLatin1Char('|'));
        db.exec(QStringLiteral("insert into store (comp, store_no) values (?,?)"), {v[0], v[1]});
    }
    for (const QString &row : accounts) {
        const QStringList v = row.split(QLatin1Char('|'));
        // Accounts get an empty password; only company, number, name and store matter for the
        // choice.
        addAccount(db, v[0], v[1], v[2], QString(), v[3]);
    }
    const LoginChoice c = orbel::firstLoginChoice(db);
    QCOMPARE((QStringList{c.comp, c.store, c.user}), expected);
    // headStore must agree with the store the choice picked.
    if (!c.comp.isEmpty()) QCOMPARE(headStore(db, c.comp), c.store);
}

void TestLogin::session_data()
{
    QTest::addColumn<QStringList>("settings");  // "sysno|sysval|sysset1|sysset2" of company A
    // qtyFormat, qtyPattern, priceFormat, pricePattern, amountFormat, amountPattern, taxRate, taxKind, docPrefix
    QTest::addColumn<QStringList>("expected");

    // Settings feed the session from sysset1 and sysset2, not sysval: C001 gives quantities, C002
    // prices and C003 amounts, while C004's sysset1 gives the tax rate and C011's sysset1 the tax
    // kind. Only C006 is read from sysval, as the document prefix.
    const QStringList formats{"C001|0|2|%.2f", "C002|0|3|%.3f", "C003|0|1|%.1f", "C004|0.05|0.05|"};
    QTest::newRow("C011 0, prefix") << formats + QStringList{"C011|1|0|", "C006|SA||"}
                                    << QStringList{"2", "%.2f", "3", "%.3f", "1", "%.1f", "0.05", "免稅", "SA"};
    QTest::newRow("C011 1") << formats + QStringList{"C011|0|1|", "C006|||"}
                            << QStringList{"2", "%.2f", "3", "%.3f", "1", "%.1f", "0.05", "內含", ""};
    QTest::newRow("C011 2, no prefix row") << formats + QStringList{"C011||2|"}
                                           << QStringList{"2", "%.2f", "3", "%.3f", "1", "%.1f", "0.05", "外加", ""};
    // Missing format rows leave their fields empty, and an unknown tax kind passes through as
    // written.
    QTest::newRow("C011 other") << QStringList{"C011||X|", "C004|0.1|0.08|"}
                                << QStringList{"", "", "", "", "", "", "0.08", "X", ""};
    // With no settings every field is empty, the old prefix included.
    QTest::newRow("no settings") << QStringList{} << QStringList{"", "", "", "", "", "", "", "", ""};
}

void TestLogin::session()
{
    QFETCH(QStringList, settings);
    QFETCH(QStringList, expected);
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    fixture(db);
    for (const QString &row : settings) {
        const QStringList v = row.split(QLatin1Char('|'));
        db.exec(QStringLiteral("insert into sysset (comp, sysno, sysval, sysset1, sysset2) values ('A',?,?,?,?)"),
                {v[0], v[1], v[2], v[3]});
    }
    // Company B's settings must not leak into A's session.
    db.exec(QStringLiteral("insert into sysset (comp, sysno, sysval, sysset1, sysset2) values "
                           "('B','C006','BB','',''), ('B','C001','','4','%.4f'), ('B','C004','','0.5','')"));

    // B's rows differ from every value A expects, so any leak from B would show in the comparison
    // below.
    Session s;
    s.comp = QStringLiteral("A");
    s.userNo = QStringLiteral("u3");
    s.store = QStringLiteral("S1");
    s.docPrefix = QStringLiteral("OLD");  // left from an earlier login
    // loadSession reads by comp, userNo and store, and it overwrites docPrefix even when A has no
    // C006 row.
    loadSession(db, s);

    const QStringList got{s.qtyFormat, s.qtyPattern, s.priceFormat, s.pricePattern, s.amountFormat,
                          s.amountPattern, s.taxRate, s.taxKind, s.docPrefix};
    QCOMPARE(got, expected);
    // The user name comes from u3's account, and companyValue reads columns of A's company row.
    QCOMPARE(s.userName, QStringLiteral("Amy"));
    QCOMPARE(s.companyValue(QStringLiteral("comp_name")), QStringLiteral("A"));
    QCOMPARE(s.companyValue(QStringLiteral("comp_title")), QStringLiteral("甲公司"));
    QCOMPARE(s.store, QStringLiteral("S1"));
}

void TestLogin::taxKindWord_data()
{
    QTest::addColumn<QString>("c011");
    QTest::addColumn<QString>("word");
    QTest::newRow("0") << "0" << "免稅";
    QTest::newRow("1") << "1" << "內含";
    QTest::newRow("2") << "2" << "外加";
    QTest::newRow("X") << "X" << "X";
    QTest::newRow("empty") << "" << "";
    // Only the exact codes 0, 1 and 2 become words; any other text, including ' 1' with its
    // leading blank and the empty string, comes back unchanged.
    QTest::newRow("padded") << " 1" << " 1";
}

void TestLogin::taxKindWord()
{
    // taxKindWord needs no database, so it runs on the SQLite pass only.
    if (test::currentEngine() != test::kSqlite) QSKIP("no database involved");
    QFETCH(QString, c011);
    QFETCH(QString, word);
    QCOMPARE(orbel::taxKindWord(c011), word);
}

ORBEL_TEST_GUILESS_MAIN(TestLogin)
#include "test_login.moc"
