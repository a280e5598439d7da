/*
 * Checks the one-line, comma-separated link file. parseLinkLine splits a line into the ten text
 * fields of LinkSettings. mainConnectionParams and zipcodeConnectionParams turn those fields into
 * database connections under an application folder, and resolveFolders maps the four folder fields
 * to absolute paths. formatLinkLine, writeLinkFile and readLinkFile must reproduce exactly what
 * was parsed, and validateLinkSettings must report the first missing server field. Each
 * data-driven check pairs a _data slot that builds the row table with a slot of the same stem that
 * fetches and checks one row per run.
 */
#include "platform/link_file.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace orbel;

namespace {
// Application folder passed to every conversion, so relative folders in the rows resolve under it
// and expected paths are built from it.
const QString kApp = QStringLiteral("/opt/shop");

}  // namespace

// Registers the optional connection type with Qt's meta-type system so it can be a column of test
// data.
Q_DECLARE_METATYPE(std::optional<ConnectionParams>)

class TestLinkFile : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void folders_data();
    void folders();
    void roundTrip_data();
    void roundTrip();
    void validate_data();
    void validate();
    void writeAndRead();
    void readMissingFile();
};

void TestLinkFile::parse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<QStringList>("values");  // the ten fields in file order
    // Expected main connection; an empty optional means mainConnectionParams must refuse the
    // parsed settings.
    QTest::addColumn<std::optional<ConnectionParams>>("main");

    // Builds an expected server connection. Fields it leaves unset keep their ConnectionParams
    // defaults, because parse() compares only kind, file, host, database, user and password, and
    // the port only for servers.
    auto server = [](const QString &host, const QString &dbName, const QString &user, const QString &pw, int port) {
        ConnectionParams p;
        p.kind = DbKind::Postgres;
        p.host = host;
        p.database = dbName;
        p.user = user;
        p.password = pw;
        p.port = port;
        return std::optional<ConnectionParams>(p);
    };
    // Expected embedded connection; besides the kind, only the database file is set.
    auto embedded = [](const QString &file) {
        ConnectionParams p;
        p.kind = DbKind::Sqlite;
        p.sqliteFile = file;
        return std::optional<ConnectionParams>(p);
    };
    // Expectation for rows where no main connection may come back.
    const std::optional<ConnectionParams> none;

    QTest::newRow("seven values, embedded")
        << R"(2,,,,,.\image\,.\database\,)" << true
        << QStringList{"2", "", "", "", "", R"(.\image\)", R"(.\database\)", "", "", ""}
        << embedded(kApp + "/database/basedb.db");
    // Kind 1 selects the server connection, built from fields two to five with the eighth as its
    // port.
    QTest::newRow("ten values, server")
        << R"(1,db.local,shop,clerk,secret,.\image\,.\database\,5433,.\mark\,.\temp\,)" << true
        << QStringList{"1", "db.local", "shop", "clerk", "secret", R"(.\image\)", R"(.\database\)", "5433",
                       R"(.\mark\)", R"(.\temp\)"}
        << server("db.local", "shop", "clerk", "secret", 5433);
    // The CR LF ending is dropped before splitting. An absolute folder is used as is, so the file
    // is /data/db/basedb.db.
    QTest::newRow("windows line end") << "2,h,d,u,p,i,/data/db/,\r\n" << true
                                      << QStringList{"2", "h", "d", "u", "p", "i", "/data/db/", "", "", ""}
                                      << embedded("/data/db/basedb.db");
    // A line with fewer than seven values does not parse at all, and neither does an empty line.
    QTest::newRow("six values") << "2,h,d,u,p,i," << false << QStringList{} << none;
    QTest::newRow("empty line") << "" << false << QStringList{} << none;
    // The last value without its comma loses its last character.
    QTest::newRow("no trailing comma") << R"(2,h,d,u,p,.\image\,.\database\)" << true
                                       << QStringList{"2", "h", "d", "u", "p", R"(.\image\)", R"(.\database)", "", "", ""}
                                       << embedded(kApp + "/database/basedb.db");
    // Here the tenth value tmpx comes back as tmp, while the eighth, 5433, is kept whole.
    QTest::newRow("no trailing comma, ten") << "1,h,d,u,p,i,b,5433,m,tmpx" << true
                                            << QStringList{"1", "h", "d", "u", "p", "i", "b", "5433", "m", "tmp"}
                                            << server("h", "d", "u", "p", 5433);
    // An empty port falls back to 5432, and so does 1433 in the next row; any other valid number,
    // such as 1500, is kept.
    QTest::newRow("port empty") << "1,h,d,u,p,i,b,,m,t," << true
                                << QStringList{"1", "h", "d", "u", "p", "i", "b", "", "m", "t"}
                                << server("h", "d", "u", "p", 5432);
    QTest::newRow("port 1433 of the old server") << "1,h,d,u,p,i,b,1433," << true
                                                 << QStringList{"1", "h", "d", "u", "p", "i", "b", "1433", "", ""}
                                                 << server("h", "d", "u", "p", 5432);
    QTest::newRow("port 1500") << "1,h,d,u,p,i,b,1500," << true
                               << QStringList{"1", "h", "d", "u", "p", "i", "b", "1500", "", ""}
                               << server("h", "d", "u", "p", 1500);
    // A port that is not a number, or is out of range such as 70000, still lets the line parse but
    // yields no main connection.
    QTest::newRow("port abc") << "1,h,d,u,p,i,b,abc," << true
                              << QStringList{"1", "h", "d", "u", "p", "i", "b", "abc", "", ""} << none;
    QTest::newRow("port out of range") << "1,h,d,u,p,i,b,70000," << true
                                       << QStringList{"1", "h", "d", "u", "p", "i", "b", "70000", "", ""} << none;
    // A kind of 3 parses into fields but gives no main connection.
    QTest::newRow("kind 3") << "3,h,d,u,p,i,b," << true << QStringList{"3", "h", "d", "u", "p", "i", "b", "", "", ""}
                            << none;
    // With kind 2 the server user and password are still read into the fields, but the embedded
    // connection does not use them.
    QTest::newRow("kind 2 ignores server password")
        << R"(2,h,d,sa,secret,.\image\,.\database\,)" << true
        << QStringList{"2", "h", "d", "sa", "secret", R"(.\image\)", R"(.\database\)", "", "", ""}
        << embedded(kApp + "/database/basedb.db");
    // Fields are stored untrimmed, but the connection trims host, database, user and password, so
    // a password of blanks becomes empty.
    QTest::newRow("password of blanks is none") << "1, h , d , u ,   ,i,b,," << true
                                                << QStringList{"1", " h ", " d ", " u ", "   ", "i", "b", "", "", ""}
                                                << server("h", "d", "u", "", 5432);
    QTest::newRow("absolute database folder") << "2,,,,,/srv/img/,/srv/shop/db/," << true
                                              << QStringList{"2", "", "", "", "", "/srv/img/", "/srv/shop/db/", "", "", ""}
                                              << embedded("/srv/shop/db/basedb.db");
}

// Checks the raw fields first, then the main connection, then the zipcode connection, which is
// built even for rows where the main one is refused.
void TestLinkFile::parse()
{
    QFETCH(QString, line);
    QFETCH(bool, parsed);
    QFETCH(QStringList, values);
    QFETCH(std::optional<ConnectionParams>, main);

    const std::optional<LinkSettings> s = parseLinkLine(line);
    QCOMPARE(s.has_value(), parsed);
    if (!parsed) return;
    // Gathers the fields in file order so a single comparison covers all ten.
    const QStringList got{s->kind, s->host, s->database, s->user, s->password,
                          s->pictureFolder, s->databaseFolder, s->port, s->markFolder, s->tempFolder};
    QCOMPARE(got, values);

    const std::optional<ConnectionParams> p = mainConnectionParams(*s, kApp);
    QCOMPARE(p.has_value(), main.has_value());
    if (p) {
        QCOMPARE(p->kind, main->kind);
        QCOMPARE(p->sqliteFile, main->sqliteFile);
        QCOMPARE(p->host, main->host);
        QCOMPARE(p->database, main->database);
        QCOMPARE(p->user, main->user);
        QCOMPARE(p->password, main->password);
        // The embedded expectations never set a port, so comparing it there would test only the
        // defaults.
        if (p->kind == DbKind::Postgres) QCOMPARE(p->port, main->port);
        // Opening the main database never creates it.
        QVERIFY(!p->createIfMissing);
    }

    // Postal codes always live beside the embedded database, whatever the kind.
    const ConnectionParams zip = zipcodeConnectionParams(*s, kApp);
    QCOMPARE(zip.kind, DbKind::Sqlite);
    // The expected file is derived from resolveFolders rather than written out, so the two
    // functions must agree on the database folder, including the empty-folder case that resolves
    // to kApp itself.
    QCOMPARE(zip.sqliteFile, QDir(resolveFolders(*s, kApp).databaseFolder).filePath(kZipcodeDbFile));
    QVERIFY(zip.password.isEmpty());
}

void TestLinkFile::folders_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("temp");
    // Each row gives the four raw folder fields and the absolute folders expected under kApp.
    QTest::addColumn<QStringList>("expected");  // picture, database, mark, temp

    QTest::newRow("backslash relative") << R"(.\image\)" << R"(.\database\)" << R"(.\mark\)" << R"(.\temp\)"
                                        << QStringList{kApp + "/image", kApp + "/database", kApp + "/mark",
                                                       kApp + "/temp"};
    // Empty mark and temp folders fall back to mark and temp under the application folder.
    QTest::newRow("empty mark and temp") << R"(.\image\)" << R"(.\database\)" << "" << ""
                                         << QStringList{kApp + "/image", kApp + "/database", kApp + "/mark",
                                                        kApp + "/temp"};
    // An empty picture folder falls back to image, but an empty database folder resolves to the
    // application folder itself.
    QTest::newRow("empty picture and database") << "" << "" << "" << ""
                                                << QStringList{kApp + "/image", kApp, kApp + "/mark", kApp + "/temp"};
    QTest::newRow("nested backslash") << R"(data\pic\)" << R"(..\shared\db\)" << R"(.\marks\)" << R"(.\tmp2\)"
                                      << QStringList{kApp + "/data/pic", "/opt/shared/db", kApp + "/marks",
                                                     kApp + "/tmp2"};
    // Absolute folders are kept as they are, minus any trailing slash.
    QTest::newRow("absolute") << "/srv/img/" << "/srv/db" << "/var/mark/" << "/tmp/orbel/"
                              << QStringList{"/srv/img", "/srv/db", "/var/mark", "/tmp/orbel"};
}

void TestLinkFile::folders()
{
    QFETCH(QString, picture);
    QFETCH(QString, database);
    QFETCH(QString, mark);
    QFETCH(QString, temp);
    QFETCH(QStringList, expected);

    LinkSettings s;
    s.pictureFolder = picture;
    s.databaseFolder = database;
    s.markFolder = mark;
    s.tempFolder = temp;
    // The application folder is passed with a trailing slash so the check below shows that appDir
    // comes back without it.
    const AppFolders f = resolveFolders(s, kApp + "/");
    QCOMPARE(f.appDir, kApp);
    QCOMPARE((QStringList{f.pictureFolder, f.databaseFolder, f.markFolder, f.tempFolder}), expected);
}

void TestLinkFile::roundTrip_data()
{
    QTest::addColumn<QString>("line");
    // Lines of both kinds, with spaces, an @ sign and non-ASCII text, that must survive formatting
    // and a second parse unchanged.
    QTest::newRow("embedded") << R"(2,,,,,.\image\,.\database\,)";
    QTest::newRow("server, ten values") << "1,db.local,shop,clerk,p@ss word,./image/,./database/,5433,./mark/,./temp/,";
    // Padded and blank fields must come back with their spaces intact, since parsing keeps fields
    // untrimmed.
    QTest::newRow("chinese and blanks") << "1, 伺服器 ,資料庫,使用者,  ,圖,庫,,,,";
}

void TestLinkFile::roundTrip()
{
    QFETCH(QString, line);
    const auto first = parseLinkLine(line);
    QVERIFY(first);
    // formatLinkLine writes all ten fields, so the seven-value embedded line comes back with ten
    // values.
    const QString written = formatLinkLine(*first);
    // Every value is followed by its comma, so nothing is lost when read back.
    QCOMPARE(written.count(QLatin1Char(',')), 10);
    QVERIFY(written.endsWith(QLatin1Char(',')));
    const auto second = parseLinkLine(written);
    QVERIFY(second);
    // Comparing both the settings and the reformatted text shows the round trip is stable after a
    // single pass.
    QCOMPARE(*second, *first);
    QCOMPARE(formatLinkLine(*second), written);
}

void TestLinkFile::validate_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    // Expected message; an empty string means the settings are complete.
    QTest::addColumn<QString>("message");

    const QString noHost = QStringLiteral("伺服器名稱或位址資料未輸入!請在做確認");
    const QString noDb = QStringLiteral("資料庫名稱資料未輸入!請在做確認");
    const QString noUser = QStringLiteral("資料庫使用者資料未輸入!請在做確認");
    // Fields are checked in the order host, database, user, and only the first missing one is
    // reported. Values of blanks count as missing.
    QTest::newRow("all missing: host first") << "" << "" << "" << noHost;
    QTest::newRow("blank host") << "   " << "d" << "u" << noHost;
    QTest::newRow("database and user missing") << "h" << "" << "" << noDb;
    QTest::newRow("user missing") << "h" << "d" << " " << noUser;
    QTest::newRow("complete") << "h" << "d" << "u" << "";
}

void TestLinkFile::validate()
{
    QFETCH(QString, host);
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, message);
    // The complete row expects no message, so the defaults alone raise none and only the three
    // fields set here decide the result.
    LinkSettings s = defaultLinkSettings();
    s.host = host;
    s.database = database;
    s.user = user;
    QCOMPARE(validateLinkSettings(s), message);
}

void TestLinkFile::writeAndRead()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("link.txt"));
    LinkSettings s = defaultLinkSettings();
    s.kind = QStringLiteral("1");
    s.password = QStringLiteral("伺服器密碼");
    s.port = QStringLiteral("5433");

    // An existing, world-readable file is replaced by an owner-only one.
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("2,,,,,a,b,\n");
    }
    // Makes the old file readable by group and others, so the mode check below shows that
    // writeLinkFile resets the permissions rather than keeping them.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));

    // An empty string from writeLinkFile means success.
    QCOMPARE(writeLinkFile(path, s), QString());
    struct stat st {};
    // POSIX stat gives the exact mode bits. Masking with 07777 keeps the permission, setuid,
    // setgid and sticky bits and drops the file type.
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0600));

    const LinkReadResult r = readLinkFile(path);
    QCOMPARE(r.error, QString());
    QVERIFY(r.settings);
    // The non-ASCII password and the port must come back exactly as written.
    QCOMPARE(*r.settings, s);
}

void TestLinkFile::readMissingFile()
{
    QTemporaryDir dir;
    // The temporary folder starts empty, so link.txt does not exist yet.
    const QString path = dir.filePath(QStringLiteral("link.txt"));
    const LinkReadResult r = readLinkFile(path);
    QVERIFY(!r.settings);
    QVERIFY(r.error.contains(path));
    // Reading must not create the file as a side effect.
    QVERIFY(!QFile::exists(path));
}

// The .moc include below is needed because the class with Q_OBJECT is declared in this source file
// rather than in a header.
ORBEL_TEST_GUILESS_MAIN(TestLinkFile)
#include "test_link_file.moc"
