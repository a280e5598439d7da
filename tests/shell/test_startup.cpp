// The start in two steps: the login needs the main database with its
// tables; the postal codes and the shipped catalogue come once it shows.

#include "app/all_tables.h"
#include "platform/database.h"
#include "platform/link_file.h"
#include "platform/schema.h"
#include "shell/catalogue.h"
#include "shell/startup.h"
#include "support/test_main.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void mainFirstTheRestAfter()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("database")));
        // Two empty database files, as a new folder has them.
        for (const QString &file : {kMainDbFile, kZipcodeDbFile}) {
            ConnectionParams p;
            p.sqliteFile = dir.filePath(QStringLiteral("database/") + file);
            p.createIfMissing = true;
            QCOMPARE(openConnection(QStringLiteral("make"), p), QString());
            closeConnection(QStringLiteral("make"));
        }
        QCOMPARE(writeLinkFile(dir.filePath(kLinkFileName), defaultLinkSettings()), QString());

        const ConnectResult c = connectFromLinkFile(dir.path(), allTables());
        QCOMPARE(c.error, QString());
        const Db db(conn::Main);
        QVERIFY(db.isValid());
        QVERIFY(tableExists(db, QStringLiteral("company")));
        QVERIFY(!Db(conn::Zipcode).isValid());
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from sampleright")).toInt(), 0);

        QCOMPARE(connectTheRest(c.link, dir.path()), QString());
        QVERIFY(Db(conn::Zipcode).isValid());
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from sampleright")).toInt(), int(shippedCatalogue().size()));
        QVERIFY(Db(conn::Zipcode).scalar(QStringLiteral("select count(*) from ZIPCODE")).toInt() > 300);

        // A postal-code database that cannot be made: the error, and nothing stays open.
        closeAllConnections();
        LinkSettings broken = c.link;
        broken.databaseFolder = dir.filePath(QStringLiteral("nowhere/at/all"));
        QCOMPARE(connectMain(c.link, dir.path(), allTables()), QString());
        QVERIFY(!connectTheRest(broken, dir.path()).isEmpty());
        QVERIFY(!Db(conn::Main).isValid());
        QVERIFY(!Db(conn::Zipcode).isValid());
    }
};

ORBEL_TEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
