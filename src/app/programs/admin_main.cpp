// orbel-admin: the administration a shop needs without the windows.

#include "masters/zipcode_import.h"
#include "platform/database.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/password.h"
#include "shell/app_folder.h"
#include "app/demo_folder.h"
#include "app/demo_generator.h"
#include "app/all_tables.h"
#include "frame/maintenance_password.h"
#include "platform/user_settings.h"
#include "shell/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

using namespace orbel;

namespace {

// Prints the message to stderr with the program's name in front and returns 1, so a command can
// end with `return fail(...)` as its exit status.
int fail(const QString &message)
{
    std::fprintf(stderr, "orbel-admin: %s\n", message.toUtf8().constData());
    return 1;
}

// Printed to stderr when the command is missing, is "help" or is not known.
const char *kUsage =
    "usage: orbel-admin COMMAND [options]\n"
    "  init [--dir D] [--comp C] [--title T]   create the databases and the first company;\n"
    "                                          the administrator's password is asked (or read\n"
    "                                          from standard input)\n"
    "  demo [--dir D]                          create a demo application folder\n"
    "  demo --scale N [--seed S] [--end yyyy/mm/dd] [--volume F] [--dir D]\n"
    "                                          a shop of N years (about 20,000 sales a year, or\n"
    "                                          the fraction F of that), the same for the same seed\n"
    "                                          and end date (default: the last day of the previous month)\n"
    "  passwd USER [--dir D] [--comp C]        set a new password (asked, or read from standard input)\n"
    "  backup [--dir D]                        write a consistent copy of the embedded database\n"
    "  designer-password                       set this user's password for opening report templates\n"
    "  import-zipcodes --post F [--names F]... [--dir D]\n"
    "                                          replace the postal codes by Chunghwa Post's 3+3 file,\n"
    "                                          English names from the Ministry of the Interior's files\n";

// Reads one line from standard input. Echo is turned off only when input is a terminal and the
// caller asks for it; piped input is read unchanged.
QString readLine(bool echo)
{
    // Zero-initialised and filled only on a terminal; it holds the settings restored after the
    // read.
    termios old{};
    const bool tty = isatty(STDIN_FILENO);
    if (tty && !echo) {
        tcgetattr(STDIN_FILENO, &old);
        termios quiet = old;
        // Only the ECHO flag is cleared, so line editing and Enter still work.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    QString line = in.readLine();
    if (tty && !echo) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        // The user's Enter was not echoed, so the newline is written here to keep the next output
        // on its own line.
        std::fputs("\n", stderr);
    }
    return line;
}

// The prompt goes to stderr and only on a terminal, so a script piping its answers gets no prompt
// text in its output.
QString prompt(const char *text, bool echo)
{
    if (isatty(STDIN_FILENO)) std::fputs(text, stderr);
    return readLine(echo);
}

// Asked twice on a terminal; one line from a script.
std::optional<QString> askPassword()
{
    QString p = prompt("新密碼: ", false);
    // On a terminal, a second entry that differs gives no password; callers report the mismatch
    // and stop.
    if (isatty(STDIN_FILENO) && prompt("再輸入一次: ", false) != p) return std::nullopt;
    return p;
}

// The command word, the words after it and the `--name value` pairs; error is set when parsing
// stopped early.
struct Args {
    QString command;
    QStringList positional;
    QMap<QString, QString> options;
    QString error;
};

// Walks the arguments after the program name. For example, `passwd u1 --dir d` gives command
// "passwd", positional [u1] and options {dir: d}.
Args parse(const QStringList &argv)
{
    Args a;
    for (int i = 1; i < argv.size(); ++i) {
        const QString &s = argv[i];
        if (s.startsWith(QLatin1String("--"))) {
            // An option that is the last argument has no value, and parsing stops with an error.
            if (i + 1 >= argv.size()) {
                a.error = QStringLiteral("%1 needs a value").arg(s);
                return a;
            }
            // The option's value is consumed here; a repeated option keeps only its last value.
            a.options[s.mid(2)] = argv[++i];
        } else if (a.command.isEmpty()) {
            a.command = s;
        } else {
            a.positional << s;
        }
    }
    return a;
}

// Reads the link file in the folder and opens the main connection. It returns 0 on success and 1
// after printing the reason; the settings are copied out only when linkOut is given.
int openMain(const QString &dir, LinkSettings *linkOut)
{
    LinkReadResult read = readLinkFile(QDir(dir).filePath(kLinkFileName));
    if (!read.settings) return fail(read.error);
    auto params = mainConnectionParams(*read.settings, QDir(dir).absolutePath());
    if (!params) return fail(QStringLiteral("資料庫類別或埠號錯誤"));
    if (QString err = openConnection(conn::Main, *params); !err.isEmpty()) return fail(err);
    if (linkOut) *linkOut = *read.settings;
    return 0;
}

// The folder defaults to the current directory. The company is asked for when --comp is missing,
// and the title stays empty without --title.
int cmdInit(const Args &a)
{
    InitOptions o;
    o.dir = a.options.value(QStringLiteral("dir"), QDir::currentPath());
    o.comp = a.options.value(QStringLiteral("comp"));
    o.title = a.options.value(QStringLiteral("title"));
    if (o.comp.isEmpty()) o.comp = prompt("公司編號: ", true).trimmed();
    auto pw = askPassword();
    if (!pw) return fail(QStringLiteral("兩次輸入的密碼不同"));
    o.adminPassword = *pw;
    o.tables = allTables();
    // The full list of tables goes to the folder set-up, together with the password and names
    // gathered above.
    if (QString err = initAppFolder(o); !err.isEmpty()) return fail(err);
    std::printf("company %s created in %s; log in as admin\n", o.comp.toUtf8().constData(),
                QDir(o.dir).absolutePath().toUtf8().constData());
    return 0;
}

// The login details go to stdout with the folder's absolute path, after any progress lines on
// stderr.
void printLogin(const QString &dir, const DemoLogin &login, const QString &loginFile)
{
    std::printf("demo folder %s\n公司 %s  門市 %s  帳號 %s  密碼 %s\n(kept in %s)\n", QDir(dir).absolutePath().toUtf8().constData(),
                login.comp.toUtf8().constData(), login.store.toUtf8().constData(), login.user.toUtf8().constData(),
                login.password.toUtf8().constData(), loginFile.toUtf8().constData());
}

// Checks each option before any work is done, then runs generateShop with callbacks that report
// progress on stderr.
int cmdScaledDemo(const Args &a, const QString &dir)
{
    GeneratorOptions o;
    bool ok = false;
    o.years = a.options.value(QStringLiteral("scale")).toInt(&ok);
    // Only whole numbers of years from 1 to 50 are accepted.
    if (!ok || o.years < 1 || o.years > 50) return fail(QStringLiteral("--scale needs a number of years from 1 to 50"));
    if (a.options.contains(QStringLiteral("seed"))) {
        o.seed = a.options.value(QStringLiteral("seed")).toUInt(&ok);
        if (!ok) return fail(QStringLiteral("--seed needs a whole number"));
    }
    if (a.options.contains(QStringLiteral("volume"))) {
        o.volume = a.options.value(QStringLiteral("volume")).toDouble(&ok);
        // Zero and negative fractions are refused, and so is anything above 1.
        if (!ok || o.volume <= 0 || o.volume > 1) return fail(QStringLiteral("--volume needs a fraction above 0, at most 1"));
    }
    if (a.options.contains(QStringLiteral("end"))) {
        // Four-digit year, two-digit month and day, separated by slashes; anything else is an
        // invalid date.
        o.endDate = QDate::fromString(a.options.value(QStringLiteral("end")), QStringLiteral("yyyy/MM/dd"));
        if (!o.endDate.isValid()) return fail(QStringLiteral("--end needs a date yyyy/mm/dd"));
    }
    // A line redrawn in place on a terminal; a line a year into a file.
    const bool tty = isatty(STDERR_FILENO);
    QElapsedTimer clock;
    clock.start();
    int year = 0;
    // Elapsed time as minutes and two-digit seconds; for example, 125,000 ms gives "2:05".
    auto elapsed = [&clock] {
        const qint64 s = clock.elapsed() / 1000;
        return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    };
    // Records the current year for the progress line; when stderr is not a terminal, it writes one
    // line per year instead.
    o.yearStarted = [&](int y) {
        year = y;
        if (!tty) std::fprintf(stderr, "年 %d/%d  %s\n", y, o.years, elapsed().toUtf8().constData());
    };
    // On a terminal, the leading carriage return redraws the same line each time; the flush makes
    // each redraw show at once.
    o.progress = [&](qint64 done, qint64 total) {
        if (!tty) return;
        std::fprintf(stderr, "\r年 %d/%d  文件 %lld/%lld  %s ", year, o.years, static_cast<long long>(done),
                     static_cast<long long>(total), elapsed().toUtf8().constData());
        std::fflush(stderr);
    };
    const GeneratorResult r = generateShop(dir, o);
    // Ends the redrawn progress line so the summary and any error start on a new line.
    if (tty) std::fputs("\n", stderr);
    if (!r.error.isEmpty()) return fail(r.error);
    std::printf("%d 年 %s - %s: %lld 文件 (銷貨 %lld, 銷貨退回 %lld, 進貨 %lld, 進貨退回 %lld, 轉貨調撥 %lld), "
                "%lld 明細, %lld 發票, %lld 產品, %lld 客戶, %s\n",
                o.years, dateText(r.firstDate).toUtf8().constData(), dateText(r.lastDate).toUtf8().constData(),
                static_cast<long long>(r.documents), static_cast<long long>(r.sales), static_cast<long long>(r.returns),
                static_cast<long long>(r.purchases), static_cast<long long>(r.purchaseReturns),
                static_cast<long long>(r.transfers), static_cast<long long>(r.lines), static_cast<long long>(r.invoices),
                static_cast<long long>(r.products), static_cast<long long>(r.customers), elapsed().toUtf8().constData());
    printLogin(dir, r.login, r.loginFile);
    return 0;
}

// Without --dir, the folder is "demo" under the current directory; --scale switches to the
// generated shop of many years.
int cmdDemo(const Args &a)
{
    const QString dir = a.options.value(QStringLiteral("dir"), QStringLiteral("demo"));
    if (a.options.contains(QStringLiteral("scale"))) return cmdScaledDemo(a, dir);
    DemoResult r = createDemoFolder(dir);
    if (!r.error.isEmpty()) return fail(r.error);
    printLogin(dir, r.login, r.loginFile);
    return 0;
}

// Needs exactly one user number. The company is found from the account table unless --comp narrows
// it.
int cmdPasswd(const Args &a)
{
    if (a.positional.size() != 1) return fail(QStringLiteral("passwd needs one user number"));
    const QString user = a.positional.front();
    const QString dir = a.options.value(QStringLiteral("dir"), QDir::currentPath());
    if (int rc = openMain(dir, nullptr)) return rc;
    try {
        Db db(conn::Main);
        prepareDatabase(db);
        QString comp = a.options.value(QStringLiteral("comp"));
        auto rows = comp.isEmpty()
            ? db.rows(QStringLiteral("select comp from account where user_no = ?"), {user})
            : db.rows(QStringLiteral("select comp from account where user_no = ? and comp = ?"), {user, comp});
        if (rows.empty()) return fail(QStringLiteral("找不到使用者 %1").arg(user));
        // With no --comp, a user number present in several companies is refused rather than
        // changed in all of them.
        if (rows.size() > 1) return fail(QStringLiteral("使用者 %1 在多家公司, 請以 --comp 指定").arg(user));
        comp = text(rows.front(), QStringLiteral("comp"));
        // The password is asked for only once the user is known, so an unknown user fails without
        // a prompt.
        auto pw = askPassword();
        if (!pw) return fail(QStringLiteral("兩次輸入的密碼不同"));
        if (pw->isEmpty()) return fail(QStringLiteral("密碼不可以為空!"));
        // Only the hash is stored, in the single row matched by company and user.
        db.exec(QStringLiteral("update account set user_pas = ? where comp = ? and user_no = ?"),
                {hashPassword(*pw), comp, user});
        std::printf("password of %s in %s changed\n", user.toUtf8().constData(), comp.toUtf8().constData());
    } catch (const DbError &e) {
        return fail(e.text());
    }
    return 0;
}

// Reads the link file directly instead of opening a connection, since only the file's location is
// needed.
int cmdBackup(const Args &a)
{
    const QString dir = a.options.value(QStringLiteral("dir"), QDir::currentPath());
    LinkReadResult read = readLinkFile(QDir(dir).filePath(kLinkFileName));
    if (!read.settings) return fail(read.error);
    auto params = mainConnectionParams(*read.settings, QDir(dir).absolutePath());
    if (!params) return fail(QStringLiteral("資料庫類別或埠號錯誤"));
    // Only the embedded file database is copied here; every other kind is refused with a pointer
    // to the server's tools.
    if (params->kind != DbKind::Sqlite)
        return fail(QStringLiteral("the server database is backed up with the server's own tools (pg_dump)"));
    BackupResult r = backupSqliteFile(params->sqliteFile, datedBackupPath(QDir(dir).absolutePath()));
    if (!r.error.isEmpty()) return fail(r.error);
    std::printf("%s\n", r.file.toUtf8().constData());
    return 0;
}

// Needs no application folder or database; the password is kept in this user's settings.
int cmdDesignerPassword()
{
    auto pw = askPassword();
    if (!pw) return fail(QStringLiteral("兩次輸入的密碼不同"));
    if (pw->isEmpty()) return fail(QStringLiteral("密碼不可以為空!"));
    UserSettings settings;
    setMaintenancePassword(settings, *pw);
    std::printf("designer password changed in %s\n", settings.fileName().toUtf8().constData());
    return 0;
}

int cmdImportZipcodes(const Args &a, const QStringList &argv)
{
    const QString post = a.options.value(QStringLiteral("post"));
    if (post.isEmpty()) return fail(QStringLiteral("import-zipcodes needs --post FILE"));
    // --names may be given once per file (street names, district names).
    QStringList names;
    // Reads --names from the raw arguments because the parsed options keep only the last value.
    // The bound keeps a value after each --names.
    for (int i = 1; i + 1 < argv.size(); ++i)
        if (argv[i] == QLatin1String("--names")) names << argv[++i];
    const QString dir = a.options.value(QStringLiteral("dir"), QDir::currentPath());
    LinkReadResult read = readLinkFile(QDir(dir).filePath(kLinkFileName));
    if (!read.settings) return fail(read.error);
    ConnectionParams params = zipcodeConnectionParams(*read.settings, QDir(dir).absolutePath());
    // The postal-code database is created when it does not exist yet.
    params.createIfMissing = true;
    // Checked before opening, because the open may create the file.
    const bool existed = QFile::exists(params.sqliteFile);
    const QString name = QStringLiteral("import-zipcodes");
    if (QString err = openConnection(name, params); !err.isEmpty()) return fail(err);
    const auto r = importZipcodes(Db(name), post, names);
    // Closed before the result is checked, so the connection is released on both success and
    // refusal.
    closeConnection(name);
    // Only a file created by this run gets owner-only read and write permissions; an existing file
    // keeps its own.
    if (!existed) QFile::setPermissions(params.sqliteFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The import returns either a refusal with its text or the counts of what was written.
    if (const auto *refusal = std::get_if<Refusal>(&r)) return fail(refusal->text);
    const auto &done = std::get<ZipcodeImportResult>(r);
    std::printf("%d postal-code rows in %s; English names for %d of %d streets\n", done.rows,
                params.sqliteFile.toUtf8().constData(), done.streetsTranslated, done.streets);
    return 0;
}

}  // namespace

// Exit status: 0 on success, 1 on any failure or unknown command, and 2 after printing the usage
// for no command or "help".
int main(int argc, char **argv)
{
    // A console application needs no display, so every command can run where there is no window
    // system.
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("marlowen"));
    QCoreApplication::setApplicationName(QStringLiteral("orbel"));
    // The organisation and application names are set before parsing, so every command runs with
    // them.
    Args a = parse(app.arguments());
    if (!a.error.isEmpty()) return fail(a.error);
    if (a.command == QLatin1String("init")) return cmdInit(a);
    if (a.command == QLatin1String("demo")) return cmdDemo(a);
    if (a.command == QLatin1String("passwd")) return cmdPasswd(a);
    if (a.command == QLatin1String("backup")) return cmdBackup(a);
    if (a.command == QLatin1String("designer-password")) return cmdDesignerPassword();
    if (a.command == QLatin1String("import-zipcodes")) return cmdImportZipcodes(a, app.arguments());
    std::fputs(kUsage, stderr);
    return a.command.isEmpty() || a.command == QLatin1String("help") ? 2 : fail(QStringLiteral("unknown command %1").arg(a.command));
}
