#pragma once
// The values loaded at login that every task window reads. One session per
// run; the main window owns it and hands it to each window it creates.

#include "platform/database.h"
#include "platform/link_file.h"

#include <QSqlRecord>
#include <QString>

namespace orbel {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb &) const = default;
};

struct Rights {
    bool canAdd = false, canSave = false, canDelete = false, canPrint = false, canLock = false, canSeeCost = false;
    bool operator==(const Rights &) const = default;
};

struct Session {
    QString comp;
    QString userNo;
    QString userName;
    QString store;
    QSqlRecord company;
    QString appDir;
    QString dateFormat = QStringLiteral("yyyy/mm/dd");
    QString qtyFormat, qtyPattern;
    QString priceFormat, pricePattern;
    QString amountFormat, amountPattern;
    QString taxRate;
    QString taxKind;
    QString docPrefix;
    QString wholePattern = QStringLiteral("%.0f");
    // Set by the main window before each task window opens.
    QString progCode, docKind, windowName, openDocNo;
    Rights rights;
    Rgb titleColour{166, 202, 240};
    Rgb labelColour{166, 202, 240};
    Rgb panelColour{192, 220, 192};
    QString tool1, tool2, prt1;
    // The screen, recorded by the main window whenever it is resized; lookups scale by it.
    int screenWidth = 0, screenHeight = 0;
    // Where things are: from link.txt.
    LinkSettings link;
    AppFolders folders;
    bool embeddedDatabase() const { return link.kind == QLatin1String("2"); }

    QString companyValue(const QString &column) const { return company.value(column).toString(); }
};

// Steps 2 to 4 of loading: the user's name, the company row and the settings.
// comp, userNo and store must be set already.
void loadSession(const Db &db, Session &s);
// The whole session after a login: the remembered comp/user/store, the
// settings rows, the folders of link.txt and the workstation's tool values.
Session startSession(const Db &db, const QString &comp, const QString &userNo, const QString &store,
                     const QString &appDir, const LinkSettings &link, const QString &tool1 = {},
                     const QString &tool2 = {}, const QString &prt1 = {});
// The tax kind word of a C011 value: "0" 免稅, "1" 內含, "2" 外加, others unchanged.
QString taxKindWord(const QString &c011);

}  // namespace orbel
