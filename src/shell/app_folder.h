#pragma once
// Making a new application folder: link.txt, the database folder, the
// embedded databases with every table, and the first company.

#include "platform/link_file.h"
#include "platform/refusal.h"
#include "platform/schema.h"

#include <QString>

namespace orbel {

struct InitOptions {
    QString dir;
    QString comp;
    QString title;
    QString adminPassword;
    std::vector<Table> tables;  // every table of the program
};

// Creates the folder's databases (keeping an existing link.txt, so a server
// database can be set up too) and the first company. Returns the error text,
// empty on success. Refuses a database that already has a company.
QString initAppFolder(const InitOptions &o);

// The link settings of a new folder on the embedded database.
LinkSettings embeddedLinkSettings();

}  // namespace orbel
