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
    QString error;          // empty when every connection opened
};

// Brings the main database up to date: the tables (every subsystem's, as the
// program lists them) and the catalogue rows the program ships.
SchemaReport prepareMainDatabase(const Db &db, const std::vector<Table> &tables);

// Reads <appDir>/link.txt and opens the main, scratch and postal-code
// connections, then brings the main database's tables up to date.
ConnectResult connectFromLinkFile(const QString &appDir, const std::vector<Table> &tables);

// Opens main, scratch and postal codes from the given settings and prepares
// the database. Returns the error text, empty on success; on failure nothing
// stays open.
QString connectAll(const LinkSettings &s, const QString &appDir, const std::vector<Table> &tables);

// Closes the main, scratch and postal-code connections.
void closeAllConnections();

// Tries the settings on throw-away connections without touching the named
// ones (and brings that database's tables up to date). Returns the error
// text, empty when they work.
QString probeSettings(const LinkSettings &s, const QString &appDir, const std::vector<Table> &tables);

}  // namespace orbel
