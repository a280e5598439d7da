#include "startup.h"

#include "masters/zipcode_import.h"
#include "platform/database.h"
#include "shell/catalogue.h"

#include <QDir>

namespace orbel {

SchemaReport prepareMainDatabase(const Db &db, const std::vector<Table> &tables)
{
    SchemaReport r = ensureSchema(db, tables);
    syncCatalogue(db);
    return r;
}

ConnectResult connectFromLinkFile(const QString &appDir, const std::vector<Table> &tables)
{
    ConnectResult r;
    LinkReadResult read = readLinkFile(QDir(appDir).filePath(kLinkFileName));
    if (!read.settings) {
        r.link = defaultLinkSettings();
        r.error = read.error;
        return r;
    }
    r.link = *read.settings;
    r.linkRead = true;
    r.error = connectMain(r.link, appDir, tables);
    return r;
}

QString connectMain(const LinkSettings &s, const QString &appDir, const std::vector<Table> &tables)
{
    auto main = mainConnectionParams(s, appDir);
    if (!main) return QStringLiteral("資料庫類別或埠號錯誤");
    QString err = openConnection(conn::Main, *main);
    if (err.isEmpty()) {
        try {
            ensureSchema(Db(conn::Main), tables);
        } catch (const DbError &e) {
            err = e.text();
        }
    }
    if (!err.isEmpty()) closeAllConnections();
    return err;
}

QString connectTheRest(const LinkSettings &s, const QString &appDir)
{
    QString err = openConnection(conn::Zipcode, zipcodeConnectionParams(s, appDir));
    if (err.isEmpty()) {
        try {
            syncCatalogue(Db(conn::Main));
            prepareZipcodeDatabase(Db(conn::Zipcode));
        } catch (const DbError &e) {
            err = e.text();
        }
    }
    if (!err.isEmpty()) closeAllConnections();
    return err;
}

QString connectAll(const LinkSettings &s, const QString &appDir, const std::vector<Table> &tables)
{
    QString err = connectMain(s, appDir, tables);
    return err.isEmpty() ? connectTheRest(s, appDir) : err;
}

void closeAllConnections()
{
    for (const QString &name : {conn::Main, conn::Zipcode}) closeConnection(name);
}

QString probeSettings(const LinkSettings &s, const QString &appDir, const std::vector<Table> &tables)
{
    static const QString probeMain = QStringLiteral("probe-main");
    static const QString probeZip = QStringLiteral("probe-zipcode");
    auto main = mainConnectionParams(s, appDir);
    if (!main) return QStringLiteral("資料庫類別或埠號錯誤");
    QString err = openConnection(probeMain, *main);
    if (err.isEmpty()) err = openConnection(probeZip, zipcodeConnectionParams(s, appDir));
    // Bringing the tables up to date is part of the try, so the switch that
    // follows cannot fail on it.
    if (err.isEmpty()) {
        try {
            prepareMainDatabase(Db(probeMain), tables);
        } catch (const DbError &e) {
            err = e.text();
        }
    }
    closeConnection(probeMain);
    closeConnection(probeZip);
    return err;
}

}  // namespace orbel
