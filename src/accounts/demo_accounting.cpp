/*
 * Builds the demo accounting database in one call. It creates the folder "acct" under the
 * application folder, opens an SQLite file there under a fixed connection name, and creates the
 * accounting tables. One transaction then inserts the company, one currency, a voucher numbering
 * row and one posting row per kPostings entry. Only after the connection is closed, and only when
 * nothing failed, is the link file written that points at the folder. An existing link file stops
 * everything before any folder or database is made.
 */
#include "demo_accounting.h"

#include "accounts/voucher_transfer.h"
#include "platform/link_file.h"

#include <QDir>
#include <QFile>

namespace orbel {

namespace {

// One posting row: the target table, the kind code, account number, account name, side ("D" or
// "C") and source. All are plain C strings that are copied into the fmc columns below.
struct DemoPosting {
    const char *table, *code, *account, *name, *side, *source;
};

// Each kind balances: the document's total against its parts.
const DemoPosting kPostings[] = {
    {"finset", "D1", "1131", "應收帳款", "D", "0001"},  {"finset", "D1", "4111", "銷貨收入", "C", "0002"},
    {"finset", "D1", "2194", "銷項稅額", "C", "0003"},  {"finset", "D2", "4171", "銷貨退回", "D", "0002"},
    {"finset", "D2", "2194", "銷項稅額", "D", "0003"},  {"finset", "D2", "1131", "應收帳款", "C", "0001"},
    {"finset", "D3", "5111", "進貨", "D", "0002"},      {"finset", "D3", "1144", "進項稅額", "D", "0003"},
    {"finset", "D3", "2171", "應付帳款", "C", "0001"},  {"finset", "D4", "2171", "應付帳款", "D", "0001"},
    {"finset", "D4", "5121", "進貨退出", "C", "0002"},  {"finset", "D4", "1144", "進項稅額", "C", "0003"},
    {"finset", "O2", "1101", "現金", "D", "000200"},    {"finset", "O2", "1141", "應收票據", "D", "000100"},
    {"finset", "O2", "1102", "銀行存款", "D", "000400"}, {"finset", "O2", "4191", "銷貨折讓", "D", "000005"},
    {"finset", "O2", "1131", "應收帳款", "C", "000006"}, {"finset", "P2", "2171", "應付帳款", "D", "000006"},
    {"finset", "P2", "1101", "現金", "C", "000200"},    {"finset", "P2", "2141", "應付票據", "C", "000100"},
    {"finset", "P2", "1102", "銀行存款", "C", "000400"}, {"finset", "P2", "5191", "進貨折讓", "C", "000005"},
    {"finset1", "S2", "1131", "應收帳款", "D", "0001"}, {"finset1", "S2", "4121", "維修收入", "C", "0002"},
    {"finset1", "S1", "1101", "現金", "D", "0001"},     {"finset1", "S1", "1131", "應收帳款", "C", "0002"},
};

}  // namespace

// Returns an empty text both when the link file already exists, with nothing made, and on full
// success. Otherwise it returns the first error met.
QString createDemoAccounting(const QString &appDir, const QString &transferComp)
{
    QDir dir(appDir);
    const QString alink = dir.filePath(kAccountingLinkFile);
    // An existing link file is kept as it is, even if it points somewhere else, so a second call
    // never overwrites a user's own accounting link.
    if (QFile::exists(alink)) return {};
    // mkpath also succeeds when the folder is already there, so a leftover folder does not stop
    // the demo from being made.
    if (!dir.mkpath(kDemoAccountingFolder)) return QStringLiteral("無法建立 %1").arg(dir.filePath(kDemoAccountingFolder));
    ConnectionParams p;
    p.sqliteFile = QDir(dir.filePath(kDemoAccountingFolder)).filePath(kMainDbFile);
    p.createIfMissing = true;
    const QString name = QStringLiteral("demo_accounting");
    // openConnection reports failure as text; an empty text means the connection is open and the
    // block below runs.
    QString error = openConnection(name, p);
    if (error.isEmpty()) {
        try {
            const Db db(name);
            // The schema is created before the transaction starts, so the tables exist even if an
            // insert later fails.
            ensureSchema(db, accountingTables());
            // commit is reached only when every insert succeeded; a DbError skips it and its text
            // becomes the result.
            Transaction tx(db);
            db.insert(QStringLiteral("company"), {{"comp_name", transferComp}});
            db.insert(QStringLiteral("cuery"), {{"comp", transferComp}, {"cuery_no", "NT$"}, {"cuery_num", 1.0},
                                                {"cuery_for", "%.0f"}, {"cuery_coun", QStringLiteral("台幣")}});
            db.insert(QStringLiteral("nosetup"), {{"comp", transferComp}, {"no_type", QStringLiteral("傳票")},
                                                  {"no_mark", "F"}, {"no_date", "YYMMDD"}, {"no_num", 3}});
            // Codes, accounts, sides and sources are ASCII and read as Latin-1, while the account
            // names are Chinese and must be read as UTF-8. Every row starts with fmc08f at 0.
            for (const DemoPosting &d : kPostings)
                db.insert(QString::fromLatin1(d.table), {{"comp", transferComp}, {"fmc01c", QString::fromLatin1(d.code)},
                                                         {"fmc02c", QString::fromLatin1(d.account)},
                                                         {"fmc04c", QString::fromLatin1(d.side)},
                                                         {"fmc05c", QString::fromUtf8(d.name)},
                                                         {"fmc07c", QString::fromLatin1(d.source)}, {"fmc08f", 0.0}});
            tx.commit();
        } catch (const DbError &e) {
            error = e.text();
        }
    }
    // The connection is closed on every path, including open or insert failures, before the result
    // is decided, so the fixed name is free for a later call.
    closeConnection(name);
    if (!error.isEmpty()) return error;
    LinkSettings s = defaultLinkSettings();
    s.kind = QStringLiteral("2");
    // The folder is stored relative to the application folder, with a trailing slash.
    s.databaseFolder = kDemoAccountingFolder + QLatin1Char('/');
    // Owner-only, as every link file: a server kind would hold a password.
    return writeLinkFile(alink, s);
}

}  // namespace orbel
