/*
 * Builds the per-login Session from its arguments and then fills it from three tables through
 * loadSession, which startSession calls last so comp and userNo are already in place. loadSession
 * takes the user's name from the account row and the whole company row, then walks the company's
 * sysset rows. Each of six known sysno codes copies its sysset1/sysset2 (or sysval) text into one
 * or two Session fields. taxKindWord turns the C011 code into its display word.
 */
#include "session.h"

namespace orbel {

QString taxKindWord(const QString &v)
{
    if (v == QLatin1String("0")) return QStringLiteral("免稅");
    if (v == QLatin1String("1")) return QStringLiteral("內含");
    if (v == QLatin1String("2")) return QStringLiteral("外加");
    return v;
}

Session startSession(const Db &db, const QString &comp, const QString &userNo, const QString &store,
                     const QString &appDir, const LinkSettings &link, const QString &tool1, const QString &tool2,
                     const QString &prt1)
{
    Session s;
    s.comp = comp;
    s.userNo = userNo;
    s.store = store;
    s.appDir = appDir;
    s.link = link;
    s.link.password.clear();  // the connection has it; the session need not
    s.folders = resolveFolders(link, appDir);
    s.tool1 = tool1;
    s.tool2 = tool2;
    s.prt1 = prt1;
    loadSession(db, s);
    return s;
}

void loadSession(const Db &db, Session &s)
{
    {
        auto rows = db.rows(QStringLiteral("select * from account where comp = ? and user_no = ?"), {s.comp, s.userNo});
        // No matching account leaves userName empty rather than failing the login.
        s.userName = rows.empty() ? QString() : text(rows.front(), QStringLiteral("user_name"));
    }
    {
        auto rows = db.rows(QStringLiteral("select * from company where comp_name = ?"), {s.comp});
        // With no company row the record is empty, so companyValue then gives an empty string for
        // every column.
        s.company = rows.empty() ? QSqlRecord() : rows.front();
    }
    // Only docPrefix is cleared before a reload; the format, tax rate and tax kind fields keep
    // their earlier values when their rows are missing.
    s.docPrefix.clear();
    // Rows are taken in query order, so if a sysno appears twice the later row's values win.
    for (const QSqlRecord &r : db.rows(QStringLiteral("select * from sysset where comp = ?"), {s.comp})) {
        const QString no = text(r, QStringLiteral("sysno"));
        const QString v1 = text(r, QStringLiteral("sysset1"));
        const QString v2 = text(r, QStringLiteral("sysset2"));
        if (no == QLatin1String("C001")) {
            s.qtyFormat = v1;
            s.qtyPattern = v2;
        } else if (no == QLatin1String("C002")) {
            s.priceFormat = v1;
            s.pricePattern = v2;
        } else if (no == QLatin1String("C003")) {
            s.amountFormat = v1;
            s.amountPattern = v2;
        } else if (no == QLatin1String("C004")) {
            s.taxRate = v1;
        } else if (no == QLatin1String("C011")) {
            s.taxKind = taxKindWord(v1);
        } else if (no == QLatin1String("C006")) {
            // C006 is the one code read from the sysval column instead of sysset1/sysset2.
            s.docPrefix = text(r, QStringLiteral("sysval"));
        }
    }
}

}  // namespace orbel
