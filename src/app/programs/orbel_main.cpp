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
#include "shell/windows/todays_todo_dialog.h"
#include "shell/windows/main_window.h"
#include "frame/windows/dialogs.h"
#include "shell/windows/setup_dialog.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

#include <functional>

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
    LinkSettings link;
    bool linkRead = false;
    // The settings dialog opens everything: what the login needs and the rest.
    const auto askSettings = [&](const QString &reason) {
        SetupDialog setup(appDir, SetupDialog::Mode::AtStart, tables);
        if (linkRead) setup.fill(link);
        setup.setReason(reason);
        QObject::connect(&setup, &SetupDialog::switched, [&link](const LinkSettings &s) { link = s; });
        return setup.exec() == QDialog::Accepted;
    };

    // The login shows first; the database opens once it has (on a server most
    // of the start is the connection), then the lists fill, and last comes
    // what the login does not need. Each step is posted from the one before,
    // so the dialog's own first events go before them.
    UserSettings settings;
    bool connected = false, restDone = false;
    for (;;) {
        LoginDialog login(&settings, appDir);
        // The start-up benchmark measures the way to this dialog and stops here.
        if (qEnvironmentVariableIsSet("ORBEL_BENCH_EXIT_AT_LOGIN"))
            QTimer::singleShot(0, &login, [&login] { login.reject(); });
        QString problem;      // the settings dialog answers it
        bool noCompany = false;
        const auto later = [&login](const std::function<void()> &step) { QTimer::singleShot(0, &login, step); };
        const auto theRest = [&] {
            restDone = true;
            problem = connectTheRest(link, appDir);
            if (!problem.isEmpty()) {
                connected = false;
                login.reject();
            }
        };
        later([&] {
            later([&] {
                if (!connected) {
                    const ConnectResult c = connectFromLinkFile(appDir, tables);
                    link = c.link;
                    linkRead = c.linkRead;
                    if (!c.error.isEmpty()) {
                        problem = c.error;
                        login.reject();
                        return;
                    }
                    connected = true;
                }
                try {
                    noCompany = !Db(conn::Main).exists(QStringLiteral("select 1 from company"));
                } catch (const DbError &e) {
                    problem = e.text();
                }
                if (noCompany || !problem.isEmpty()) {
                    login.reject();
                    return;
                }
                login.setDatabase(Db(conn::Main));
                if (!restDone) later(theRest);
            });
        });
        const int answer = login.exec();
        // A new company takes its rights from the catalogue; a login is done with it all.
        if (problem.isEmpty() && !restDone && (noCompany || answer == QDialog::Accepted)) theRest();
        if (!problem.isEmpty()) {
            if (!askSettings(problem)) return 0;
            connected = restDone = true;
            continue;
        }
        if (noCompany) {
            FirstRunDialog first(Db(conn::Main));
            if (first.exec() != QDialog::Accepted) return 0;
            continue;
        }
        if (answer != QDialog::Accepted) return 0;
        break;
    }
    const Db db(conn::Main);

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
    // The day starts on the workflow page, with the day's appointments.
    w.showWizard();
    QTimer::singleShot(0, &w, [&w, session] { showTodaysTodo(&w, session); });
    const int status = app.exec();
    if (w.restartRequested()) {
        // Logged out: a fresh copy shows the login, once this one lets go of the lock.
        instance.unlock();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1), appDir);
    }
    return status;
}
