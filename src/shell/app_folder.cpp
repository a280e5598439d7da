/*
 * Sets up a new application folder from start to finish. embeddedLinkSettings gives the relative
 * folder layout that is written to link.txt when the folder has none. initAppFolder reads or
 * writes that file, makes the folders it names, opens the main and zipcode databases with creation
 * allowed, prepares their tables, and creates the first company through createCompany. A step that
 * fails before the connections are opened returns its error text at once. After that point the
 * error is carried along, so the connections are still closed and the file permissions still set
 * before the error is returned.
 */
#include "app_folder.h"

#include "masters/zipcode_import.h"
#include "platform/database.h"
#include "shell/company_setup.h"
#include "shell/startup.h"

#include <QDir>
#include <QFile>

namespace orbel {

// Starts from defaultLinkSettings and overrides only the kind and four folders. The folders are
// relative paths with a trailing slash, which resolveFolders is later given together with the
// application folder.
LinkSettings embeddedLinkSettings()
{
    LinkSettings s = defaultLinkSettings();
    s.kind = QStringLiteral("2");
    s.pictureFolder = QStringLiteral("./image/");
    s.databaseFolder = QStringLiteral("./database/");
    s.markFolder = QStringLiteral("./mark/");
    s.tempFolder = QStringLiteral("./temp/");
    return s;
}

QString initAppFolder(const InitOptions &o)
{
    // The company code and the password are checked before anything touches the disk, so refused
    // input leaves no folder or file behind.
    if (auto r = checkCompanyCode(o.comp)) return r->text;
    if (o.adminPassword.isEmpty()) return QStringLiteral("管理者密碼不可以為空!");
    QDir dir(o.dir);
    // mkpath(".") creates the folder and any missing parents; a folder that already exists passes.
    if (!dir.mkpath(QStringLiteral("."))) return QStringLiteral("無法建立資料夾 %1").arg(o.dir);
    const QString appDir = dir.absolutePath();
    const QString linkPath = dir.filePath(kLinkFileName);
    LinkSettings link;
    if (QFile::exists(linkPath)) {
        // A link.txt that cannot be read stops the run with its error rather than being
        // overwritten.
        LinkReadResult read = readLinkFile(linkPath);
        if (!read.settings) return read.error;
        link = *read.settings;
    } else {
        link = embeddedLinkSettings();
        if (QString err = writeLinkFile(linkPath, link); !err.isEmpty()) return err;
    }
    // Stops at the first resolved folder that cannot be made.
    const AppFolders folders = resolveFolders(link, appDir);
    for (const QString &f : {folders.databaseFolder, folders.pictureFolder, folders.tempFolder})
        if (!QDir().mkpath(f)) return QStringLiteral("無法建立資料夾 %1").arg(f);

    // No parameters means an unknown database kind or a bad port; nothing has been opened yet.
    // createIfMissing lets the connection make a new database instead of failing.
    auto params = mainConnectionParams(link, appDir);
    if (!params) return QStringLiteral("資料庫類別或埠號錯誤");
    params->createIfMissing = true;
    const QString name = QStringLiteral("init");
    QString err = openConnection(name, *params);
    if (err.isEmpty()) {
        ConnectionParams zip = zipcodeConnectionParams(link, appDir);
        zip.createIfMissing = true;
        err = openConnection(QStringLiteral("init-zip"), zip);
        if (err.isEmpty()) {
            try {
                // SQLite writes a file only when something is written to it.
                Db(QStringLiteral("init-zip")).exec(QStringLiteral("PRAGMA user_version = 1"));
                // A DbError from either statement on the zipcode connection becomes the returned
                // text.
                prepareZipcodeDatabase(Db(QStringLiteral("init-zip")));
            } catch (const DbError &e) {
                err = e.text();
            }
        }
        // The zipcode connection is closed whether or not its setup worked, and before the main
        // database is filled.
        closeConnection(QStringLiteral("init-zip"));
    }
    // The main tables are prepared only when both databases opened and the zipcode database was
    // set up.
    if (err.isEmpty()) {
        try {
            Db db(name);
            prepareMainDatabase(db, o.tables);
            // Tested after prepareMainDatabase so the company table exists. A database that
            // already holds any company is left as it is and the run reports this, so running
            // setup again never adds a second first company.
            if (db.exists(QStringLiteral("select 1 from company")))
                err = QStringLiteral("資料庫已有公司資料, 不再建立");
            else if (auto r = createCompany(db, {o.comp, o.title, o.adminPassword}))
                err = r->text;
        } catch (const DbError &e) {
            err = e.text();
        }
    }
    // The main connection is closed whether setup succeeded or not.
    closeConnection(name);
    // The databases are the shop's books: readable by their owner only.
    if (params->kind == DbKind::Sqlite)
        QFile::setPermissions(params->sqliteFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The zipcode database file is restricted as well, using freshly computed parameters.
    QFile::setPermissions(zipcodeConnectionParams(link, appDir).sqliteFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return err;
}

}  // namespace orbel
