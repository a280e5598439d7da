#pragma once
// Connecting at start-up and after the database settings change.

#include "platform/link_file.h"
#include "platform/schema.h"

#include <QString>

namespace orbel {

inline const QString kLinkFileName = QStringLiteral("link.txt");

struct ConnectResult {
    LinkSettings link;      // what was read (the defaults when the file was unusable)
    bool linkRead = false;  // false: link.txt missing, unreadable or short
    QString error;          // empty when the main connection opened
};

// Brings the main database up to date: the tables (every subsystem's, as the
// program lists them) and the catalogue rows the program ships.
SchemaReport prepareMainDatabase(const Db &db, const std::vector<Table> &tables);

// The start in two steps: what the login needs, and the rest, done once
// the login shows. connectFromLinkFile reads <appDir>/link.txt and opens the
// main connection with its tables up to date (connectMain).
ConnectResult connectFromLinkFile(const QString &appDir, const std::vector<Table> &tables);
QString connectMain(const LinkSettings &s, const QString &appDir, const std::vector<Table> &tables);
// The postal-code connection, and the catalogue rows and postal areas the
// program ships.
QString connectTheRest(const LinkSettings &s, const QString &appDir);

// Both steps at once: from the given settings. Returns the error text, empty
// on success; on failure nothing stays open.
QString connectAll(const LinkSettings &s, const QString &appDir, const std::vector<Table> &tables);

// Closes the main and postal-code connections.
void closeAllConnections();

// Tries the settings on throw-away connections without touching the named
// ones (and brings that database's tables up to date). Returns the error
// text, empty when they work.
QString probeSettings(const LinkSettings &s, const QString &appDir, const std::vector<Table> &tables);

}  // namespace orbel
