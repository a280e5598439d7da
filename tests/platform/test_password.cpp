/*
 * Checks the password helpers. hashPassword produces salted argon2id strings that checkPassword
 * verifies. checkPassword also accepts a stored plain-text value on an exact match and reports it
 * as legacy. randomPassword draws from an alphabet without look-alike characters. check_data uses
 * two markers so that rows can refer to a hash made at run time, and check() expands them before
 * comparing.
 */
#include "platform/password.h"
#include "support/test_main.h"

#include <QSet>
#include <QTest>

using namespace orbel;

// Registers the match result so it can be a column of test data.
Q_DECLARE_METATYPE(orbel::PasswordMatch)

class TestPassword : public QObject {
    Q_OBJECT

private slots:
    void hashShape_data();
    void hashShape();
    void check_data();
    void check();
    void randomPassword_data();
    void randomPassword();
};

void TestPassword::hashShape_data()
{
    QTest::addColumn<QString>("plain");
    // Long enough that the random salt and hash cannot hold it by chance
    // ("pw" stood in one of about sixty hashes).
    QTest::newRow("ascii") << "plain ascii pw";
    QTest::newRow("chinese") << "密碼123";
    // Plain text that already has the argon2id prefix must still be hashed, not kept as given.
    QTest::newRow("looks like a hash") << "$argon2id$v=19$m=1,t=1,p=1$abc$def";
}

void TestPassword::hashShape()
{
    QFETCH(QString, plain);
    const QString h = hashPassword(plain);
    QVERIFY(h.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(isPasswordHash(h));
    QVERIFY(h != plain);
    QVERIFY(!h.contains(plain));
    // Salted: the same password hashes differently each time, and both verify.
    const QString again = hashPassword(plain);
    // Two hashes of the same text must differ, and both must verify.
    QVERIFY(again != h);
    QCOMPARE(checkPassword(plain, h), PasswordMatch::Yes);
    QCOMPARE(checkPassword(plain, again), PasswordMatch::Yes);
}

void TestPassword::check_data()
{
    QTest::addColumn<QString>("typed");   // "#stored" stands for the stored value itself
    QTest::addColumn<QString>("stored");  // "#hash:x" stands for hashPassword("x")
    QTest::addColumn<PasswordMatch>("expected");

    QTest::newRow("hash, exact") << "Secret" << "#hash:Secret" << PasswordMatch::Yes;
    // Hash comparison is exact: case and leading or trailing blanks count, and an empty entry
    // fails.
    QTest::newRow("hash, other case") << "secret" << "#hash:Secret" << PasswordMatch::No;
    QTest::newRow("hash, trailing blank") << "Secret " << "#hash:Secret" << PasswordMatch::No;
    QTest::newRow("hash, leading blank") << " Secret" << "#hash:Secret" << PasswordMatch::No;
    QTest::newRow("hash, empty typed") << "" << "#hash:Secret" << PasswordMatch::No;
    QTest::newRow("hash, chinese") << "密碼" << "#hash:密碼" << PasswordMatch::Yes;
    // A stored value not in hash form is compared as plain text, also exactly, and a match is
    // reported as YesLegacyPlain rather than Yes.
    QTest::newRow("legacy plain, equal") << "Plain" << "Plain" << PasswordMatch::YesLegacyPlain;
    QTest::newRow("legacy plain, other case") << "plain" << "Plain" << PasswordMatch::No;
    QTest::newRow("legacy plain, trailing blank") << "Plain " << "Plain" << PasswordMatch::No;
    QTest::newRow("legacy plain, prefix") << "Pla" << "Plain" << PasswordMatch::No;
    QTest::newRow("legacy plain, chinese") << "舊密碼" << "舊密碼" << PasswordMatch::YesLegacyPlain;
    // Typing the stored hash itself is not the password.
    QTest::newRow("typed the hash") << "#stored" << "#hash:Secret" << PasswordMatch::No;
    // A stored value with the argon2id prefix but no valid body matches nothing.
    QTest::newRow("broken hash") << "x" << "$argon2id$broken" << PasswordMatch::No;
}

void TestPassword::check()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(PasswordMatch, expected);
    // #hash: is six characters, so mid(6) is the text to hash. The stored value is expanded first
    // because #stored copies the final hash.
    if (stored.startsWith(QLatin1String("#hash:"))) stored = hashPassword(stored.mid(6));
    if (typed == QLatin1String("#stored")) typed = stored;
    QCOMPARE(checkPassword(typed, stored), expected);
}

void TestPassword::randomPassword_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("default") << 12;
    QTest::newRow("short") << 1;
    QTest::newRow("long") << 64;
    QTest::newRow("none") << 0;
}

void TestPassword::randomPassword()
{
    QFETCH(int, length);
    // Letters and digits that cannot be mistaken for one another when read aloud.
    static const QString alphabet = QStringLiteral("abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
        // Length 12 calls the overload with no argument, so these rows also check that its default
        // length is 12.
        const QString p = length == 12 ? orbel::randomPassword() : orbel::randomPassword(length);
        QCOMPARE(p.size(), length);
        for (QChar c : p) QVERIFY2(alphabet.contains(c), qPrintable(QStringLiteral("unexpected %1").arg(c)));
        for (QChar c : QStringLiteral("0O1lI")) QVERIFY(!p.contains(c));
        seen.insert(p);
    }
    // Short lengths such as 0 or 1 repeat often, so only lengths of 12 or more require all twenty
    // draws to differ.
    if (length >= 12) QCOMPARE(seen.size(), 20);  // practically never repeats
}

// The .moc include below is needed because the class with Q_OBJECT is declared in this source
// file.
ORBEL_TEST_GUILESS_MAIN(TestPassword)
#include "test_password.moc"
