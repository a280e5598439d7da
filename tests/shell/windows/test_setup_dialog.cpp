// Drives the real "資料庫設定" dialog on the offscreen platform. The program
// runs on an embedded database in the application folder; the dialog
// switches it to another one, embedded or on the server by the engine row.

#include "app/all_tables.h"
#include "platform/database.h"
#include "platform/link_file.h"
#include "shell/startup.h"
#include "frame/windows/messages.h"
#include "shell/windows/setup_dialog.h"
#include "support/scripted_dialogs.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace orbel;

namespace {

const QString kFailed = QStringLiteral("資料庫連結錯誤請重新輸入");

bool touch(const QString &file, const QByteArray &bytes = {})
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(bytes);
    return true;
}

QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Where the main connection points: the SQLite file or the server database.
QString mainDatabase()
{
    const Db db(conn::Main);
    return db.isValid() ? db.handle().databaseName() : QString();
}

void fillDialog(SetupDialog &d, const LinkSettings &s)
{
    d.kindBox()->setCurrentIndex(s.kind == QLatin1String("1") ? 1 : 0);
    d.hostEdit()->setText(s.host);
    d.databaseEdit()->setText(s.database);
    d.userEdit()->setText(s.user);
    d.passwordEdit()->setText(s.password);
    d.databaseFolderEdit()->setText(s.databaseFolder);
    d.pictureFolderEdit()->setText(s.pictureFolder);
}

}  // namespace

class TestSetupDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> appDir;
    std::unique_ptr<test::TestDb> server;
    LinkSettings running;  // what the program is connected with
    test::ScriptedDialogs dialogs;
    QList<MessageBoxQuestion> &messages = dialogs.messages;

    QString linkFile() const { return QDir(appDir->path()).filePath(kLinkFileName); }
    static bool onServer() { return test::currentEngine() == test::kPostgres; }

    // Settings of a database to switch to: the folder "other" of the
    // application folder, or a fresh server database.
    LinkSettings target()
    {
        LinkSettings s = running;
        s.databaseFolder = QStringLiteral("other/");
        if (onServer()) {
            s.kind = QStringLiteral("1");
            s.host = server->params().host;
            s.database = server->params().database;
            s.user = server->params().user;
        }
        return s;
    }
    QString targetName() const
    {
        return onServer() ? server->params().database : appDir->filePath(QStringLiteral("other/basedb.db"));
    }
    // The program runs on what it ran on before, both connections open.
    void verifyStillRunning()
    {
        QCOMPARE(mainDatabase(), appDir->filePath(QStringLiteral("database/basedb.db")));
        QVERIFY(Db(conn::Zipcode).isValid());
    }

private slots:
    void initTestCase_data() { test::addEngines(); }

    void init()
    {
        if (onServer()) {
            if (!test::postgresAvailable()) QSKIP("no PostgreSQL server given (ORBEL_TEST_PG)");
            server = std::make_unique<test::TestDb>(test::kPostgres);
            QVERIFY2(server->ok(), qPrintable(server->error()));
        }
        appDir = std::make_unique<QTemporaryDir>();
        // Empty files are empty SQLite databases; connecting makes the tables.
        for (const char *file : {"database/basedb.db", "database/zipcode.db", "other/basedb.db", "other/zipcode.db"})
            QVERIFY(touch(appDir->filePath(QString::fromLatin1(file))));
        running = defaultLinkSettings();
        running.databaseFolder = QStringLiteral("database/");
        // The server's port travels in the file; the dialog has no field for it.
        if (onServer()) running.port = QString::number(server->params().port);
        QCOMPARE(writeLinkFile(linkFile(), running), QString());
        QCOMPARE(connectAll(running, appDir->path(), allTables()), QString());
        dialogs.reset();
    }

    void cleanup()
    {
        dialogs.reset();
        closeAllConnections();
        server.reset();
        appDir.reset();
    }

    void validationStopsAtTheFirstEmptyField_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("message");
        const QString host = QStringLiteral("伺服器名稱或位址資料未輸入!請在做確認");
        const QString name = QStringLiteral("資料庫名稱資料未輸入!請在做確認");
        const QString user = QStringLiteral("資料庫使用者資料未輸入!請在做確認");
        QTest::newRow("all empty") << "" << "" << "" << host;
        QTest::newRow("host of blanks") << "  " << "orbel" << "sa" << host;
        QTest::newRow("no database name") << "localhost" << "" << "" << name;
        QTest::newRow("no user") << "localhost" << "orbel" << " " << user;
    }

    // The embedded database needs none of the three, yet each is asked for.
    void validationStopsAtTheFirstEmptyField()
    {
        if (onServer()) QSKIP("nothing is connected");
        QFETCH(QString, host);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, message);
        const QByteArray before = bytesOf(linkFile());
        SetupDialog d(appDir->path(), SetupDialog::Mode::FromMenu, allTables());
        d.setConnectedSettings(running);
        QSignalSpy switched(&d, &SetupDialog::switched);
        LinkSettings s = target();
        s.host = host;
        s.database = database;
        s.user = user;
        fillDialog(d, s);
        d.show();
        d.confirmButton()->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().caption, QStringLiteral("資料錯誤"));
        QCOMPARE(messages.front().text, message);
        QCOMPARE(switched.count(), 0);
        QVERIFY(d.isVisible());
        QCOMPARE(bytesOf(linkFile()), before);
        verifyStillRunning();
    }

    // Settings that do not connect are found on a connection of their own:
    // the program's connections and the file are not touched.
    void settingsAreTriedBeforeAnythingChanges()
    {
        const QByteArray before = bytesOf(linkFile());
        SetupDialog d(appDir->path(), SetupDialog::Mode::FromMenu, allTables());
        d.setConnectedSettings(running);
        QSignalSpy switched(&d, &SetupDialog::switched);
        LinkSettings s = target();
        if (onServer())
            s.database = QStringLiteral("orbel_no_such_database");
        else
            s.databaseFolder = QStringLiteral("missing/");
        fillDialog(d, s);
        d.show();
        d.confirmButton()->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().text, kFailed);
        QCOMPARE(switched.count(), 0);
        QVERIFY(d.isVisible());
        QCOMPARE(bytesOf(linkFile()), before);
        verifyStillRunning();
    }

    void refusedWhileTaskWindowsAreOpen()
    {
        const QByteArray before = bytesOf(linkFile());
        SetupDialog d(appDir->path(), SetupDialog::Mode::FromMenu, allTables());
        d.setConnectedSettings(running);
        d.setSwitchAllowed([] { return false; });
        QSignalSpy switched(&d, &SetupDialog::switched);
        fillDialog(d, target());
        d.show();
        d.confirmButton()->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().text, QStringLiteral("請先關閉所有作業視窗, 再變更資料庫連結!"));
        QCOMPARE(switched.count(), 0);
        QCOMPARE(bytesOf(linkFile()), before);
        verifyStillRunning();
    }

    void switchingWritesTheFileOnceConnected()
    {
        SetupDialog d(appDir->path(), SetupDialog::Mode::FromMenu, allTables());
        d.setConnectedSettings(running);
        d.setSwitchAllowed([] { return true; });
        QSignalSpy switched(&d, &SetupDialog::switched);
        const LinkSettings s = target();
        fillDialog(d, s);
        d.show();
        d.confirmButton()->click();
        QVERIFY(messages.isEmpty());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(switched.count(), 1);
        QCOMPARE(switched.front().front().value<LinkSettings>(), s);
        const LinkReadResult written = readLinkFile(linkFile());
        QVERIFY2(written.settings, qPrintable(written.error));
        QCOMPARE(*written.settings, s);
        QCOMPARE(mainDatabase(), targetName());
        QVERIFY(Db(conn::Zipcode).isValid());
    }

    void aFailedSwitchGoesBack_data()
    {
        QTest::addColumn<bool>("badZipcodes");  // the new folder's postal codes are no database
        QTest::addColumn<bool>("fileBlocked");  // link.txt cannot be replaced
        QTest::addColumn<bool>("connected");    // from the menu; else at start, nothing open
        QTest::newRow("connecting fails") << true << false << true;
        QTest::newRow("writing fails") << false << true << true;
        QTest::newRow("connecting fails at start") << true << false << false;
        QTest::newRow("writing fails at start") << false << true << false;
    }

    void aFailedSwitchGoesBack()
    {
        QFETCH(bool, badZipcodes);
        QFETCH(bool, fileBlocked);
        QFETCH(bool, connected);
        // Trying the settings opens the postal codes without reading them;
        // only connecting for real finds they are not a database.
        if (badZipcodes) QVERIFY(touch(appDir->filePath(QStringLiteral("other/zipcode.db")), QByteArray(4096, 'x')));
        if (fileBlocked) {
            QVERIFY(QFile::remove(linkFile()));
            QVERIFY(QDir(appDir->path()).mkdir(kLinkFileName));
        }
        if (!connected) closeAllConnections();
        const QByteArray before = bytesOf(linkFile());

        SetupDialog d(appDir->path(), connected ? SetupDialog::Mode::FromMenu : SetupDialog::Mode::AtStart, allTables());
        if (connected) d.setConnectedSettings(running);
        // The folder's settings as the program holds them: the file may be unreadable.
        d.fill(running);
        QSignalSpy switched(&d, &SetupDialog::switched);
        fillDialog(d, target());
        d.show();
        d.confirmButton()->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().text, kFailed);
        QCOMPARE(switched.count(), 0);
        QVERIFY(d.isVisible());
        QVERIFY(d.result() != QDialog::Accepted);
        QCOMPARE(QFileInfo(linkFile()).isDir(), fileBlocked);
        QCOMPARE(bytesOf(linkFile()), before);
        if (connected) {
            verifyStillRunning();
        } else {
            for (const QString &c : {conn::Main, conn::Zipcode}) QVERIFY2(!Db(c).isValid(), qPrintable(c));
        }
    }
};

ORBEL_TEST_MAIN(TestSetupDialog)
#include "test_setup_dialog.moc"
