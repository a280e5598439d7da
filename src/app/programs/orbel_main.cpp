// orbel: the program.

#include "app/all_tables.h"
#include "app/windows/all_windows.h"
#include "frame/session.h"
#include "frame/windows/messages.h"
#include "frame/windows/toolbar.h"
#include "platform/database.h"
#include "platform/single_instance.h"
#include "platform/user_settings.h"
#include "shell/menu_table.h"
#include "shell/startup.h"
#include "shell/windows/first_run_dialog.h"
#include "shell/windows/login_dialog.h"
#include "shell/windows/main_window.h"
#include "frame/windows/dialogs.h"
#include "shell/windows/setup_dialog.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

using namespace orbel;

namespace {

// Every window of the menu, a line each: window name, program code, caption,
// and whether this build has it. No display is needed.
int listWindows()
{
    const WindowRegistry windows = allWindows();
    QTextStream out(stdout);
    for (const MenuEntry &e : menuTable()) {
        if (e.windowName.isEmpty()) continue;
        out << e.windowName << '\t' << e.progCode << '\t' << withoutMnemonic(e.windowCaption.isEmpty() ? e.item : e.windowCaption)
            << '\t' << (windows.has(e.windowName) ? "built" : "not built") << '\n';
    }
    for (const ExtraWindow &e : extraWindows())
        out << e.windowName << '\t' << e.progCode << '\t' << e.windowCaption << '\t'
            << (windows.has(e.windowName) ? "built" : "not built") << '\n';
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--list-windows") == 0) {
        QCoreApplication app(argc, argv);
        return listWindows();
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orbel"));
    QApplication::setOrganizationName(QStringLiteral("marlowen"));
    QApplication::setApplicationVersion(QStringLiteral(ORBEL_VERSION));
    QApplication::setFont(windowFont(QApplication::font().pointSize()));
    // Qt's own buttons and dialogs in Traditional Chinese.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::Taiwan), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);

    // Every window's questions are answered by this one object; the main
    // window hands it on to the windows it opens.
    Dialogs dialogs;
    addAllDialogs(dialogs);
    setProgramDialogs(&dialogs);

    const QString appDir = QDir::currentPath();
    SingleInstance instance(appDir);
    if (!instance.tryLock()) {
        showMessage(nullptr, MessageKind::Error, QStringLiteral("程式錯誤"), QStringLiteral("請勿重複執行"));
        return 1;
    }

    const std::vector<Table> tables = allTables();
    ConnectResult c = connectFromLinkFile(appDir, tables);
    LinkSettings link = c.link;
    // The settings dialog opens everything: what the login needs and the rest.
    const auto askSettings = [&](const QString &reason, bool fill) {
        SetupDialog setup(appDir, SetupDialog::Mode::AtStart, tables);
        if (fill) setup.fill(link);
        setup.setReason(reason);
        QObject::connect(&setup, &SetupDialog::switched, [&link](const LinkSettings &s) { link = s; });
        return setup.exec() == QDialog::Accepted;
    };
    bool restDone = false;
    if (!c.error.isEmpty()) {
        if (!askSettings(c.error, c.linkRead)) return 0;
        restDone = true;
    }

    Db db(conn::Main);
    try {
        if (!db.exists(QStringLiteral("select 1 from company"))) {
            // A new company takes its rights from the catalogue.
            if (!restDone) {
                if (const QString err = connectTheRest(link, appDir); !err.isEmpty()) {
                    if (!askSettings(err, true)) return 0;
                }
                restDone = true;
                db = Db(conn::Main);
            }
            FirstRunDialog first(db);
            if (first.exec() != QDialog::Accepted) return 0;
        }
    } catch (const DbError &e) {
        showMessage(nullptr, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return 1;
    }

    UserSettings settings;
    for (;;) {
        LoginDialog login(db, &settings, appDir);
        // The start-up benchmark measures the way to this dialog and stops here.
        if (qEnvironmentVariableIsSet("ORBEL_BENCH_EXIT_AT_LOGIN"))
            QTimer::singleShot(0, &login, [&login] { login.reject(); });
        // What the login does not need is done while it shows.
        QString restError;
        const auto doTheRest = [&] {
            if (restDone) return;
            restDone = true;
            restError = connectTheRest(link, appDir);
        };
        QTimer::singleShot(0, &login, [&] {
            doTheRest();
            if (!restError.isEmpty()) login.reject();
        });
        const int answer = login.exec();
        if (answer == QDialog::Accepted) doTheRest();
        if (!restError.isEmpty()) {
            if (!askSettings(restError, true)) return 0;
            db = Db(conn::Main);
            continue;
        }
        if (answer != QDialog::Accepted) return 0;
        break;
    }

    Session session;
    try {
        session = startSession(db, settings.value(setting::Comp), settings.value(setting::User),
                               settings.value(setting::Store), appDir, link, settings.value(setting::Tool1),
                               settings.value(setting::Tool2), settings.value(setting::Prt1));
    } catch (const DbError &e) {
        showMessage(nullptr, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return 1;
    }
    MainWindow w(session, allWindows(), tables, &settings);
    // Without a window manager "maximised" means nothing; fill the screen anyway.
    if (QScreen *screen = QGuiApplication::primaryScreen()) w.setGeometry(screen->availableGeometry());
    w.showMaximized();
    return app.exec();
}
