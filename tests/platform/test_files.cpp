/*
 * Tests two file helpers on real files under fresh temporary folders: emptyFolderFiles, which
 * deletes the files directly inside a folder and returns how many, and backupSqliteFile, which
 * copies an SQLite database to a new path. The emptying tests check what must survive (subfolders
 * and their contents, symbolic links and what they point to, anything outside the folder) and that
 * a missing, empty or unnamed folder deletes nothing. The backup tests fill a source through
 * openConnection and Db, copy it while that connection is open, and read the copy back through a
 * second named connection.
 */
#include "platform/database.h"
#include "platform/files.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

namespace {
// Creates or truncates the file and returns true only if it opened and every byte of body was
// written; the one-byte default serves where only existence matters.
bool writeFile(const QString &path, const QByteArray &body = "x")
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(body) == body.size();
}
}  // namespace

class TestFiles : public QObject {
    Q_OBJECT

private slots:
    void emptyFolderFiles();
    void emptyFolderFilesNothingToDo_data();
    void emptyFolderFilesNothingToDo();
    void backupCopiesRows();
    void backupMissingSource();
};

void TestFiles::emptyFolderFiles()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QDir dir(root.path());
    QVERIFY(dir.mkpath(QStringLiteral("temp/sub")));
    QVERIFY(dir.mkpath(QStringLiteral("outside")));
    const QString temp = dir.filePath(QStringLiteral("temp"));
    QVERIFY(writeFile(temp + QStringLiteral("/a.txt")));
    // A hidden file and a non-ASCII name must be deleted like any other file.
    QVERIFY(writeFile(temp + QStringLiteral("/.hidden")));
    QVERIFY(writeFile(temp + QStringLiteral("/報表.pdf")));
    QVERIFY(writeFile(temp + QStringLiteral("/sub/keep.txt")));
    const QString target = dir.filePath(QStringLiteral("outside/target.txt"));
    QVERIFY(writeFile(target, "precious"));
    // Links to a file and a folder outside, used to show that emptying neither follows nor removes
    // links.
    QVERIFY(QFile::link(target, temp + QStringLiteral("/link-to-file")));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("outside")), temp + QStringLiteral("/link-to-dir")));

    // Three deletions: a.txt, .hidden and 報表.pdf; the subfolder, its file and both links are left.
    QCOMPARE(orbel::emptyFolderFiles(temp), 3);

    QVERIFY(!QFile::exists(temp + QStringLiteral("/a.txt")));
    QVERIFY(!QFile::exists(temp + QStringLiteral("/.hidden")));
    QVERIFY(!QFile::exists(temp + QStringLiteral("/報表.pdf")));
    QVERIFY(QFileInfo(temp + QStringLiteral("/sub")).isDir());
    QVERIFY(QFile::exists(temp + QStringLiteral("/sub/keep.txt")));
    QVERIFY(QFileInfo(temp + QStringLiteral("/link-to-file")).isSymLink());
    QVERIFY(QFileInfo(temp + QStringLiteral("/link-to-dir")).isSymLink());
    // The link target still holding its bytes shows the file link was not followed.
    QFile t(target);
    QVERIFY(t.open(QIODevice::ReadOnly));
    QCOMPARE(t.readAll(), QByteArray("precious"));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("outside"))));
}

void TestFiles::emptyFolderFilesNothingToDo_data()
{
    QTest::addColumn<QString>("folder");  // under a fresh temporary folder; "" means no folder given
    QTest::newRow("no folder given") << "";
    QTest::newRow("missing folder") << "nothere";
    QTest::newRow("empty folder") << "empty";
}

void TestFiles::emptyFolderFilesNothingToDo()
{
    QFETCH(QString, folder);
    QTemporaryDir root;
    // The empty folder exists for every row; only the empty row points at it.
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("empty")));
    // A file beside the folder, in the working folder, shows nothing outside
    // it is touched (an empty path must not mean the working folder).
    const QString beside = root.filePath(QStringLiteral("beside.txt"));
    QVERIFY(writeFile(beside));
    // The working folder is switched to root so that an empty path read as the working folder
    // would reach beside.txt.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root.path()));
    const int deleted = orbel::emptyFolderFiles(folder.isEmpty() ? QString() : root.filePath(folder));
    // Restored before the checks, since a failing QCOMPARE returns at once and would otherwise
    // leave later tests in the wrong folder.
    QDir::setCurrent(before);
    QCOMPARE(deleted, 0);
    QVERIFY(QFile::exists(beside));
}

void TestFiles::backupCopiesRows()
{
    QTemporaryDir root;
    const QString source = root.filePath(QStringLiteral("basedb.db"));
    ConnectionParams p;
    p.kind = DbKind::Sqlite;
    p.sqliteFile = source;
    p.createIfMissing = true;
    // openConnection signals success with an empty message.
    QCOMPARE(openConnection(QStringLiteral("source"), p), QString());
    {
        // The Db goes away at the end of this block, but the named source connection stays open
        // until closeConnection after the backup.
        Db db(QStringLiteral("source"));
        db.exec(QStringLiteral("create table company (comp_name text)"));
        for (const QString &c : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("總店")})
            db.exec(QStringLiteral("insert into company values (?)"), {c});
    }
    // The copy is taken while the source connection stays open (its rows may
    // still be in the write-ahead log).
    const QString target = root.filePath(QStringLiteral("backup/basedb-copy.db"));
    // The backup folder does not exist yet, so this also checks that the copy's folder is created.
    const BackupResult r = backupSqliteFile(source, target);
    QCOMPARE(r.error, QString());
    QCOMPARE(r.file, target);
    closeConnection(QStringLiteral("source"));
    // The copy must not be readable by group or others.
    QVERIFY(!(QFile::permissions(target) & (QFile::ReadGroup | QFile::ReadOther)));

    ConnectionParams c;
    c.kind = DbKind::Sqlite;
    c.sqliteFile = target;
    QCOMPARE(openConnection(QStringLiteral("copy"), c), QString());
    {
        Db copy(QStringLiteral("copy"));
        QCOMPARE(copy.scalar(QStringLiteral("select count(*) from company")).toInt(), 3);
        // Under SQLite's default binary comparison only the non-ASCII name sorts above 'B', so
        // this checks its text came through intact.
        QCOMPARE(copy.scalar(QStringLiteral("select comp_name from company where comp_name > 'B'")).toString(),
                 QStringLiteral("總店"));
    }
    closeConnection(QStringLiteral("copy"));
}

void TestFiles::backupMissingSource()
{
    QTemporaryDir root;
    const QString source = root.filePath(QStringLiteral("nothere.db"));
    const QString target = root.filePath(QStringLiteral("backup/copy.db"));
    const BackupResult r = backupSqliteFile(source, target);
    QVERIFY(r.file.isEmpty());
    QVERIFY(r.error.contains(source));
    // A failed backup leaves no target file and does not create the missing source.
    QVERIFY(!QFile::exists(target));
    QVERIFY(!QFile::exists(source));
}

ORBEL_TEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
