/*
 * Drives the orbel-admin executable named by the ORBEL_ADMIN environment variable as a child
 * process and checks its demo, passwd, backup and init commands and its refusals. Each case runs
 * the tool through admin(), which can feed one line on standard input and collects the exit code
 * and both output streams. It then inspects the folder the tool wrote: file modes through modeOf,
 * the SQLite base database through openFile, and passwords through login, which calls
 * attemptLogin. initTestCase makes one demo folder and keeps its printed password, and demoCopy
 * copies that folder so later cases need not run the slow demo command again.
 */
#include "platform/database.h"
#include "shell/login.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace orbel;

namespace {
// Result of one tool run. exitCode stays -1 when the process fails to start, times out or does not
// exit normally, so a check for 0 or for a positive code fails in those cases.
struct Run {
    int exitCode = -1;
    QString out, err;
};

// Runs orbel-admin with one line (when given) on standard input.
Run admin(const QStringList &args, const QString &input = {}, const QString &workDir = QDir::tempPath())
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(qEnvironmentVariable("ORBEL_ADMIN"), args);
    Run r;
    if (!p.waitForStarted()) return r;
    // A null input writes nothing. An empty but non-null string writes a lone newline, which the
    // refusal rows use to send an empty password.
    if (!input.isNull()) p.write((input + QLatin1Char('\n')).toUtf8());
    // Closing the write channel gives the tool end of input, so a command reading a line sees end
    // of file instead of waiting for more.
    p.closeWriteChannel();
    // The wait is two minutes because making a demo is slow. A timeout or crash returns before the
    // streams are read, so out and err stay empty.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Returns the permission bits of a file, setuid, setgid and sticky included. It returns 0 when
// stat fails, so a missing file never matches an expected 0600.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// Opens an SQLite file of a folder under its own connection name.
Db openFile(const QString &name, const QString &file)
{
    ConnectionParams p;
    p.kind = DbKind::Sqlite;
    p.sqliteFile = file;
    const QString err = openConnection(name, p);
    // A failed open is only logged. The returned Db still carries the name, and only login checks
    // isValid before using it.
    if (!err.isEmpty()) qWarning().noquote() << err;
    return Db(name);
}

// Tries a password against a folder's base database through attemptLogin, with the second field
// fixed at 總公司. The inner block destroys the Db before closeConnection, so no handle on the name
// outlives the connection. If the file does not open, the result stays EmptyUser, which matches
// none of the outcomes the tests expect.
LoginOutcome login(const QString &dir, const QString &comp, const QString &user, const QString &password)
{
    const QString name = QStringLiteral("login-check");
    LoginOutcome o = LoginOutcome::EmptyUser;
    {
        Db db = openFile(name, QDir(dir).filePath(QStringLiteral("database/basedb.db")));
        if (db.isValid()) o = attemptLogin(db, {comp, QStringLiteral("總公司"), user, password}).outcome;
    }
    closeConnection(name);
    return o;
}

// Takes the first run of non-space characters after the label 密碼 and a space. The result is an
// empty string when the label is absent, and callers check for that.
QString passwordFromDemoOutput(const QString &out)
{
    return QRegularExpression(QStringLiteral("密碼 (\\S+)")).match(out).captured(1);
}

// Copies a folder with its files' permissions.
bool copyFolder(const QString &from, const QString &to)
{
    // mkpath also succeeds on a folder that already exists, but QFile::copy will not overwrite a
    // file, so the target must not already hold these names.
    if (!QDir().mkpath(to)) return false;
    const QDir src(from);
    // Hidden is included so dot-files are copied too. Subfolders are copied by recursion, and the
    // first failure ends the whole copy with false.
    for (const QFileInfo &i : src.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = QDir(to).filePath(i.fileName());
        if (i.isDir() ? !copyFolder(i.filePath(), target) : !QFile::copy(i.filePath(), target)) return false;
    }
    return true;
}
}  // namespace

// Registers LoginOutcome with Qt's meta-type system so a value of it can be held in a QVariant.
Q_DECLARE_METATYPE(orbel::LoginOutcome)

class TestAdmin : public QObject {
    Q_OBJECT

private:
    // A demo folder made once; the tests that only need one work on copies,
    // since making a demo is the slow part.
    QTemporaryDir made_;
    // The password printed by the demo run in initTestCase. demoCopy hands it out for every copy,
    // since all copies share the same database.
    QString madePassword_;
    // A copy of the demo folder in root (which must be empty); its admin password.
    QString demoCopy(const QTemporaryDir &root);

private slots:
    // QTest runs initTestCase before the other slots, so made_ holds a finished demo before any
    // demoCopy call.
    void initTestCase();
    void demo();
    void passwd();
    void backup();
    void init();
    void refusals_data();
    void refusals();
};

void TestAdmin::initTestCase()
{
    const QString bin = qEnvironmentVariable("ORBEL_ADMIN");
    // Without the tool's path, every test is skipped rather than failed.
    if (bin.isEmpty()) QSKIP("ORBEL_ADMIN not set (run through ctest)");
    QVERIFY2(QFileInfo(bin).isExecutable(), qPrintable(bin));
    // made_ already exists as an empty folder, so this also shows that demo accepts an existing
    // empty --dir.
    const Run demo = admin({"demo", "--dir", made_.path()});
    QCOMPARE(demo.exitCode, 0);
    madePassword_ = passwordFromDemoOutput(demo.out);
    QVERIFY(!madePassword_.isEmpty());
}

QString TestAdmin::demoCopy(const QTemporaryDir &root)
{
    // An empty result signals a failed copy, and every caller checks it with QVERIFY before using
    // the folder.
    if (!copyFolder(made_.path(), root.path())) return {};
    return madePassword_;
}

void TestAdmin::demo()
{
    QTemporaryDir root;
    const QString dir = root.filePath(QStringLiteral("shop"));
    // The working folder is root, while --dir names a subfolder that does not exist yet, so the
    // check below can tell where the files went.
    const Run r = admin({"demo", "--dir", dir}, {}, root.path());
    QCOMPARE(r.exitCode, 0);
    const QString password = passwordFromDemoOutput(r.out);
    QCOMPARE(password.size(), 12);

    // Wrote into --dir, not into the working folder.
    QVERIFY(!QFile::exists(root.filePath(QStringLiteral("link.txt"))));
    const QString link = dir + QStringLiteral("/link.txt");
    const QString loginFile = dir + QStringLiteral("/demo-login.txt");
    QVERIFY(QFile::exists(dir + QStringLiteral("/database/basedb.db")));
    QVERIFY(QFile::exists(dir + QStringLiteral("/database/zipcode.db")));
    // link.txt and the login file must be owner-only (0600); the login file holds the plain
    // password, as the read below confirms.
    QCOMPARE(modeOf(link), mode_t(0600));
    QCOMPARE(modeOf(loginFile), mode_t(0600));
    QFile f(loginFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(f.readAll()).contains(password));

    QCOMPARE(login(dir, "DEMO", "admin", password), LoginOutcome::Success);
    // One extra character must fail, which proves that the success above is not a login that
    // accepts anything.
    QCOMPARE(login(dir, "DEMO", "admin", password + "x"), LoginOutcome::BadCredentials);

    // A second demo into the same folder is refused with one line.
    const Run again = admin({"demo", "--dir", dir});
    QVERIFY(again.exitCode != 0);
    // Exactly one newline on standard error means the refusal is a single message carrying the
    // tool's prefix.
    QCOMPARE(again.err.count(QLatin1Char('\n')), 1);
    QVERIFY(again.err.startsWith(QLatin1String("orbel-admin: ")));
    QCOMPARE(login(dir, "DEMO", "admin", password), LoginOutcome::Success);
}

void TestAdmin::passwd()
{
    QTemporaryDir root;
    const QString dir = root.path();
    const QString old = demoCopy(root);
    QVERIFY(!old.isEmpty());

    // The connection is opened before the tool runs and kept open while the tool writes. The read
    // after the run therefore sees the change through the same connection.
    Db db = openFile(QStringLiteral("passwd"), dir + QStringLiteral("/database/basedb.db"));
    const QString before = db.scalar(QStringLiteral("select user_pas from account where user_no = 'admin'")).toString();

    // The new password holds spaces and non-ASCII text, so the tool must take the whole input line
    // as UTF-8.
    const Run r = admin({"passwd", "admin", "--dir", dir}, QStringLiteral("新的 Pass 9"));
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    const QString after = db.scalar(QStringLiteral("select user_pas from account where user_no = 'admin'")).toString();
    QVERIFY(after != before);
    // The stored value must be an Argon2id hash string in which the plain text does not appear.
    QVERIFY(after.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(!after.contains(QStringLiteral("Pass")));
    // Releases the Db before closeConnection, as login does with its inner block.
    db = Db();
    closeConnection(QStringLiteral("passwd"));

    QCOMPARE(login(dir, "DEMO", "admin", "新的 Pass 9"), LoginOutcome::Success);
    QCOMPARE(login(dir, "DEMO", "admin", old), LoginOutcome::BadCredentials);
    // Only that user changed: the clerks keep the demo password.
    QCOMPARE(login(dir, "DEMO", "clerk1", old), LoginOutcome::Success);
}

void TestAdmin::backup()
{
    QTemporaryDir root;
    const QString dir = root.path();
    QVERIFY(!demoCopy(root).isEmpty());
    const Run r = admin({"backup", "--dir", dir});
    QCOMPARE(r.exitCode, 0);
    // The tool prints the path of the backup file as its only standard output.
    const QString file = r.out.trimmed();
    QVERIFY2(file.startsWith(dir + QStringLiteral("/backup/")), qPrintable(file));
    QVERIFY(QFile::exists(file));
    QCOMPARE(modeOf(file), mode_t(0600));
    // Exactly one file may exist in backup, so the run made no extra copies.
    QCOMPARE(QDir(dir + QStringLiteral("/backup")).entryList(QDir::Files).size(), 1);
    {
        // The backup is itself an SQLite file and opens like the base database. It must hold the
        // single company DEMO and its three accounts.
        Db copy = openFile(QStringLiteral("copy"), file);
        QCOMPARE(copy.scalar(QStringLiteral("select count(*) from company")).toInt(), 1);
        QCOMPARE(copy.scalar(QStringLiteral("select comp_name from company")).toString(), QStringLiteral("DEMO"));
        QCOMPARE(copy.scalar(QStringLiteral("select count(*) from account where comp = 'DEMO'")).toInt(), 3);
    }
    closeConnection(QStringLiteral("copy"));
}

void TestAdmin::init()
{
    QTemporaryDir root;
    // The folder name holds a space, so the tool must take it as one argument and create the
    // folder.
    const QString dir = root.filePath(QStringLiteral("new shop"));
    // The password also holds a space. The title must land in comp_title, as checked below.
    const Run r = admin({"init", "--dir", dir, "--comp", "X", "--title", "新店"}, QStringLiteral("pw x"));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(modeOf(dir + QStringLiteral("/link.txt")), mode_t(0600));
    QVERIFY(QFile::exists(dir + QStringLiteral("/database/zipcode.db")));
    QCOMPARE(login(dir, "X", "admin", "pw x"), LoginOutcome::Success);

    const QString name = QStringLiteral("init-check");
    {
        Db db = openFile(name, dir + QStringLiteral("/database/basedb.db"));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from company")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("select comp_title from company where comp_name = 'X'")).toString(),
                 QStringLiteral("新店"));
    }
    closeConnection(name);

    // The folder has its company now: a second init is refused and adds nothing.
    const Run again = admin({"init", "--dir", dir, "--comp", "Y"}, QStringLiteral("pw"));
    // After the refused init, the company count must still be one and no account for Y may exist,
    // so the refusal came before any write.
    QVERIFY(again.exitCode != 0);
    QCOMPARE(again.err.count(QLatin1Char('\n')), 1);
    {
        Db db = openFile(name, dir + QStringLiteral("/database/basedb.db"));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from company")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from account where comp = 'Y'")).toInt(), 0);
    }
    closeConnection(name);
    QCOMPARE(login(dir, "X", "admin", "pw x"), LoginOutcome::Success);
}

void TestAdmin::refusals_data()
{
    QTest::addColumn<bool>("demoFirst");  // run in a demo folder, else in an empty one
    QTest::addColumn<QStringList>("args");  // "{D}" stands for the folder
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("errorWord");  // found in the last line of standard error

    // Rows marked false run in an empty temporary folder, where commands that need link.txt find
    // none. Rows marked true run in a demo copy, where demo and init find a company already.
    QTest::newRow("unknown command") << false << QStringList{"frobnicate"} << QString() << "frobnicate";
    QTest::newRow("option without value") << false << QStringList{"demo", "--dir"} << QString() << "--dir";
    QTest::newRow("backup without link file") << false << QStringList{"backup", "--dir", "{D}"} << QString() << "link.txt";
    QTest::newRow("passwd without link file") << false << QStringList{"passwd", "admin", "--dir", "{D}"} << "pw"
                                              << "link.txt";
    QTest::newRow("init with a bad code") << false << QStringList{"init", "--dir", "{D}", "--comp", "A/B"} << "pw"
                                          << "公司編號";
    // The input is an empty string, not a null one, so admin sends a single newline: an empty
    // password line.
    QTest::newRow("init without password") << false << QStringList{"init", "--dir", "{D}", "--comp", "A"} << ""
                                           << "密碼";
    QTest::newRow("passwd without user") << true << QStringList{"passwd", "--dir", "{D}"} << "pw" << "passwd";
    QTest::newRow("passwd unknown user") << true << QStringList{"passwd", "nobody", "--dir", "{D}"} << "pw" << "nobody";
    QTest::newRow("passwd empty password") << true << QStringList{"passwd", "admin", "--dir", "{D}"} << "" << "密碼";
    // --comp ZZ names no company in the demo folder, so admin is not found there.
    QTest::newRow("passwd other company") << true << QStringList{"passwd", "admin", "--dir", "{D}", "--comp", "ZZ"}
                                          << "pw" << "admin";
    QTest::newRow("demo again") << true << QStringList{"demo", "--dir", "{D}"} << QString() << "link.txt";
    QTest::newRow("init again") << true << QStringList{"init", "--dir", "{D}", "--comp", "B"} << "pw" << "公司";
}

void TestAdmin::refusals()
{
    QFETCH(bool, demoFirst);
    QFETCH(QStringList, args);
    QFETCH(QString, input);
    QFETCH(QString, errorWord);
    QTemporaryDir root;
    const QString dir = root.path();
    QString password;
    if (demoFirst) {
        password = demoCopy(root);
        QVERIFY(!password.isEmpty());
    }
    // The listing is taken after the demo copy, so only what the refused run adds would show. It
    // covers the top level only; the login check at the end covers the admin password.
    const QStringList before = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // Replaces every {D} placeholder with the folder path.
    args.replaceInStrings(QStringLiteral("{D}"), dir);
    const Run r = admin(args, input, dir);
    // Greater than zero excludes both success and the -1 left by a crash or timeout.
    QVERIFY(r.exitCode > 0);
    QVERIFY(r.err.endsWith(QLatin1Char('\n')));
    // Only the last line of standard error is matched, so earlier lines do not affect the check.
    const QString last = r.err.trimmed().split(QLatin1Char('\n')).last();
    QVERIFY2(last.startsWith(QLatin1String("orbel-admin: ")) && last.contains(errorWord), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());

    QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);  // nothing written
    if (demoFirst) QCOMPARE(login(dir, "DEMO", "admin", password), LoginOutcome::Success);  // nothing changed
}

// The moc output is included at the end because the Q_OBJECT class is declared in this file.
ORBEL_TEST_GUILESS_MAIN(TestAdmin)
#include "test_admin.moc"
