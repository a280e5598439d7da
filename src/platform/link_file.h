#pragma once
// The connection file link.txt: one line of ten values, each followed by a
// comma; the first seven are required.

#include "database.h"

#include <QString>
#include <optional>

namespace orbel {

struct LinkSettings {
    QString kind = QStringLiteral("2");  // "1" server (PostgreSQL), "2" embedded (SQLite)
    QString host;
    QString database;
    QString user = QStringLiteral("sa");
    QString password;
    QString pictureFolder = QStringLiteral(".\\image\\");
    QString databaseFolder = QStringLiteral(".\\database\\");
    QString port;
    QString markFolder;
    QString tempFolder;

    bool operator==(const LinkSettings &) const = default;
};

// Splits after every comma and drops the last character of each piece, so a
// last value without its comma loses its last character, as the file format
// always did. Fewer than seven values: std::nullopt.
std::optional<LinkSettings> parseLinkLine(const QString &line);
QString formatLinkLine(const LinkSettings &s);

// The settings an empty or unreadable file is replaced by in the dialog.
LinkSettings defaultLinkSettings();

struct LinkReadResult {
    std::optional<LinkSettings> settings;
    QString error;  // why the file could not be used
};
LinkReadResult readLinkFile(const QString &path);
// Writes the file readable by its owner only (it may hold a server password).
// Returns the error text, empty on success.
QString writeLinkFile(const QString &path, const LinkSettings &s);

// Backslash paths of older files become forward slashes; relative paths are
// taken from the application folder.
QString resolveFolder(const QString &folder, const QString &appDir);

struct AppFolders {
    QString appDir;
    QString pictureFolder;
    QString databaseFolder;
    QString markFolder;
    QString tempFolder;
};
// Applies the defaults: an empty or ".\mark\" mark folder and an empty or
// ".\temp\" temporary folder lie in the application folder.
AppFolders resolveFolders(const LinkSettings &s, const QString &appDir);

// Kind "2": basedb.db in the database folder. Kind "1": the server; an empty
// port or the old SQL Server "1433" means 5432. Another kind: std::nullopt.
std::optional<ConnectionParams> mainConnectionParams(const LinkSettings &s, const QString &appDir);
// The postal codes are always the SQLite file zipcode.db in the database folder.
ConnectionParams zipcodeConnectionParams(const LinkSettings &s, const QString &appDir);

inline const QString kMainDbFile = QStringLiteral("basedb.db");
inline const QString kZipcodeDbFile = QStringLiteral("zipcode.db");

// The dialog's checks, in order; returns the message of the first failure.
QString validateLinkSettings(const LinkSettings &s);

}  // namespace orbel
