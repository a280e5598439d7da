/*
 * File work in the application folder: clearing the files of one folder, copying an SQLite
 * database with SQLite's online backup into a dated path, checking and starting outside programs
 * by absolute path, and locating a letterhead picture. Results come back as error text that is
 * empty on success, or as a count.
 */
#include "files.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace orbel {

int emptyFolderFiles(const QString &folder)
{
    if (folder.isEmpty()) return 0;
    QDir dir(folder);
    if (!dir.exists()) return 0;
    int n = 0;
    // Hidden and System are included so dot-files are removed too; NoDotAndDotDot leaves out "."
    // and "..".
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : entries) {
        // A symbolic link is skipped rather than followed, so the file it points to is untouched.
        if (fi.isSymLink() || !fi.isFile()) continue;
        // Only successful removals count; a file that cannot be removed stays and is not counted.
        if (QFile::remove(fi.absoluteFilePath())) ++n;
    }
    return n;
}

BackupResult backupSqliteFile(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile()) return {{}, QStringLiteral("找不到資料庫檔案: %1").arg(source)};
    // The result of mkpath is not checked; opening the target below fails if the folder is
    // missing.
    QDir().mkpath(QFileInfo(target).absolutePath());
    sqlite3 *src = nullptr;
    sqlite3 *dst = nullptr;
    QString error;
    // The source opens read-only. sqlite3_close on a handle left null is a no-op, so both closes
    // below run on every path.
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(src));
    } else if (sqlite3_open_v2(QFile::encodeName(target).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(dst));
    } else {
        // The busy timeout lets each step wait for locks held by other connections on the source.
        sqlite3_busy_timeout(src, 10000);
        sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
        if (!b) {
            error = QString::fromUtf8(sqlite3_errmsg(dst));
        } else {
            int rc;
            // Copy in steps so that writers on other connections are not held up long.
            while ((rc = sqlite3_backup_step(b, 1024)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                if (rc != SQLITE_OK) sqlite3_sleep(50);
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE) error = QString::fromUtf8(sqlite3_errstr(rc));
        }
    }
    sqlite3_close(src);
    sqlite3_close(dst);
    if (!error.isEmpty()) {
        // Removing the target means a failed backup leaves no partial copy behind.
        QFile::remove(target);
        return {{}, error};
    }
    // Only the owner may read or write the copy.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {target, {}};
}

QString datedBackupPath(const QString &appDir)
{
    return QDir(appDir).filePath(QStringLiteral("backup/basedb-%1.db")
                                     .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
}

QString outsideProgramRefusal(const QString &path)
{
    if (path.trimmed().isEmpty()) return QStringLiteral("尚未設定!");
    QFileInfo fi(path);
    // A relative path is refused, so the program is never looked up through the working directory.
    if (!fi.isAbsolute()) return QStringLiteral("程式路徑必須是完整路徑: %1").arg(path);
    if (!fi.isFile()) return QStringLiteral("找不到程式: %1").arg(path);
    if (!fi.isExecutable()) return QStringLiteral("無法執行: %1").arg(path);
    return {};
}

QString startOutsideProgram(const QString &path, const QStringList &args, const QString &workDir)
{
    if (QString refusal = outsideProgramRefusal(path); !refusal.isEmpty()) return refusal;
    QFileInfo fi(path);
    // Without a working folder the program starts in its own folder.
    if (!QProcess::startDetached(fi.absoluteFilePath(), args, workDir.isEmpty() ? fi.absolutePath() : workDir))
        return QStringLiteral("無法啟動: %1").arg(path);
    return {};
}

QString letterheadPicture(const QString &appDir, const QString &comp)
{
    return QDir(appDir).filePath(comp + QStringLiteral(".1.jpg"));
}

}  // namespace orbel
