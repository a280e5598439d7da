/*
 * Reads, writes and interprets the one-line connection file. parseLinkLine and formatLinkLine
 * convert between the comma-terminated line and LinkSettings, and readLinkFile and writeLinkFile
 * wrap them with file access and error texts. The folder functions turn stored folder values,
 * which may use backslashes or be relative, into cleaned paths taken from the application folder.
 * The connection functions build ConnectionParams for the main and postal-code databases from the
 * same settings. No state is shared between the functions.
 */
#include "link_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace orbel {

std::optional<LinkSettings> parseLinkLine(const QString &rawLine)
{
    QString line = rawLine;
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
    QStringList values;
    qsizetype start = 0;
    while (start < line.size()) {
        qsizetype comma = line.indexOf(QLatin1Char(','), start);
        // Example: "a,b," gives end 2 and then 4, so the pieces are "a," and "b,", which are
        // chopped to "a" and "b"; text after the last comma becomes one final piece.
        qsizetype end = comma < 0 ? line.size() : comma + 1;  // each piece keeps its comma
        QString piece = line.mid(start, end - start);
        piece.chop(1);
        values << piece;
        start = end;
    }
    // Values beyond the tenth are ignored, and a missing eighth to tenth value becomes empty
    // through QList::value.
    if (values.size() < 7) return std::nullopt;
    LinkSettings s;
    s.kind = values[0];
    s.host = values[1];
    s.database = values[2];
    s.user = values[3];
    s.password = values[4];
    s.pictureFolder = values[5];
    s.databaseFolder = values[6];
    s.port = values.value(7);
    s.markFolder = values.value(8);
    s.tempFolder = values.value(9);
    return s;
}

QString formatLinkLine(const LinkSettings &s)
{
    const QStringList values{s.kind, s.host, s.database, s.user, s.password,
                             s.pictureFolder, s.databaseFolder, s.port, s.markFolder, s.tempFolder};
    QString out;
    // Each value gets its comma, the last one too, because parseLinkLine chops one character from
    // every piece; a value must hold no comma, or reading would split it there.
    for (const QString &v : values) out += v + QLatin1Char(',');
    return out;
}

LinkSettings defaultLinkSettings()
{
    LinkSettings s;
    // The other fields keep the struct defaults: kind "2", user "sa", and the backslashed image
    // and database folders.
    s.host = QStringLiteral("localhost");
    s.database = QStringLiteral("orbel");
    return s;
}

LinkReadResult readLinkFile(const QString &path)
{
    QFile f(path);
    // A missing file and an unreadable file get separate messages. Only the first line of the file
    // is read.
    if (!f.exists()) return {std::nullopt, QStringLiteral("找不到連結設定檔 %1").arg(path)};
    if (!f.open(QIODevice::ReadOnly)) return {std::nullopt, QStringLiteral("無法讀取 %1: %2").arg(path, f.errorString())};
    QString line = QString::fromUtf8(f.readLine());
    // Without this, a byte-order mark would become part of the kind value, which would then match
    // neither "1" nor "2".
    if (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
    auto s = parseLinkLine(line);
    if (!s) return {std::nullopt, QStringLiteral("連結設定檔 %1 的內容不完整").arg(path)};
    return {s, {}};
}

QString writeLinkFile(const QString &path, const LinkSettings &s)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return f.errorString();
    // The owner-only permissions are set before the password is written, and set again on the
    // final path after the commit.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(formatLinkLine(s).toUtf8());
    f.write("\n");
    if (!f.commit()) return f.errorString();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {};
}

QString resolveFolder(const QString &folder, const QString &appDir)
{
    QString f = folder.trimmed();
    // Example: ".\image\" becomes "./image/", which is joined to appDir "/opt/app" and cleaned to
    // "/opt/app/image".
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (f.isEmpty()) return QDir::cleanPath(appDir);
    if (QDir::isAbsolutePath(f)) return QDir::cleanPath(f);
    return QDir::cleanPath(QDir(appDir).filePath(f));
}

AppFolders resolveFolders(const LinkSettings &s, const QString &appDir)
{
    AppFolders a;
    a.appDir = QDir::cleanPath(appDir);
    // An empty picture folder falls back to "image" under the application folder, while an empty
    // database folder means the application folder itself.
    a.pictureFolder = resolveFolder(s.pictureFolder.isEmpty() ? QStringLiteral("image") : s.pictureFolder, appDir);
    a.databaseFolder = resolveFolder(s.databaseFolder, appDir);
    // Only the exact default forms count after trimming and slash conversion: "" or "./mark/"
    // (".\mark\" in older files).
    auto isDefault = [](const QString &v, const char *name) {
        QString t = v.trimmed();
        t.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return t.isEmpty() || t == QStringLiteral("./%1/").arg(QLatin1String(name));
    };
    a.markFolder = isDefault(s.markFolder, "mark") ? QDir(a.appDir).filePath(QStringLiteral("mark"))
                                                     : resolveFolder(s.markFolder, appDir);
    a.tempFolder = isDefault(s.tempFolder, "temp") ? QDir(a.appDir).filePath(QStringLiteral("temp"))
                                                     : resolveFolder(s.tempFolder, appDir);
    return a;
}

std::optional<ConnectionParams> mainConnectionParams(const LinkSettings &s, const QString &appDir)
{
    ConnectionParams p;
    // The kind is compared as written, without trimming.
    if (s.kind == QLatin1String("2")) {
        p.kind = DbKind::Sqlite;
        p.sqliteFile = QDir(resolveFolder(s.databaseFolder, appDir)).filePath(kMainDbFile);
        return p;
    }
    if (s.kind == QLatin1String("1")) {
        p.kind = DbKind::Postgres;
        p.host = s.host.trimmed();
        p.database = s.database.trimmed();
        p.user = s.user.trimmed();
        // A password of blanks means none, as the old connection string did.
        p.password = s.password.trimmed().isEmpty() ? QString() : s.password;
        QString port = s.port.trimmed();
        if (port.isEmpty() || port == QLatin1String("1433")) {
            p.port = 5432;
        } else {
            bool ok = false;
            int n = port.toInt(&ok);
            // A port that is not a number or lies outside 1..65535 rejects the whole connection
            // instead of falling back to 5432.
            if (!ok || n <= 0 || n > 65535) return std::nullopt;
            p.port = n;
        }
        return p;
    }
    return std::nullopt;
}

ConnectionParams zipcodeConnectionParams(const LinkSettings &s, const QString &appDir)
{
    ConnectionParams p;
    p.kind = DbKind::Sqlite;
    // The kind is ignored here, so the server setup also uses the local SQLite file for postal
    // codes.
    p.sqliteFile = QDir(resolveFolder(s.databaseFolder, appDir)).filePath(kZipcodeDbFile);
    return p;
}

QString validateLinkSettings(const LinkSettings &s)
{
    // Only host, database and user are checked, and each only for being blank.
    if (s.host.trimmed().isEmpty()) return QStringLiteral("伺服器名稱或位址資料未輸入!請在做確認");
    if (s.database.trimmed().isEmpty()) return QStringLiteral("資料庫名稱資料未輸入!請在做確認");
    if (s.user.trimmed().isEmpty()) return QStringLiteral("資料庫使用者資料未輸入!請在做確認");
    return {};
}

}  // namespace orbel
