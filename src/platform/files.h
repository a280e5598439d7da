#pragma once
// File chores of the application folder: the temporary folder, backups of the
// embedded database, outside programs.

#include <QString>
#include <QStringList>

namespace orbel {

// Deletes the regular files directly inside folder (no folders, no symbolic
// links, nothing outside it). Returns how many were deleted.
int emptyFolderFiles(const QString &folder);

struct BackupResult {
    QString file;   // the copy written, on success
    QString error;  // empty on success
};
// A consistent copy of an SQLite database made with SQLite's online backup,
// safe while other connections use it. target: the file to write.
BackupResult backupSqliteFile(const QString &source, const QString &target);
// The dated name under <appDir>/backup/, e.g. backup/basedb-20261213-143000.db
QString datedBackupPath(const QString &appDir);

// A company's letterhead picture: <appDir>/<company>.1.jpg.
QString letterheadPicture(const QString &appDir, const QString &comp);

// Why path cannot be started (not set, not absolute, missing, not
// executable); empty when it can. Callers check before giving anything up.
QString outsideProgramRefusal(const QString &path);

// Starts a configured outside program by its absolute path with an argument
// list, never through a shell. Returns the error text, empty on success.
QString startOutsideProgram(const QString &path, const QStringList &args = {}, const QString &workDir = {});

}  // namespace orbel
