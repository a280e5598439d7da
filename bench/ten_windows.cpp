// bench_ten_windows APPDIR: the program's main window on the folder, logged
// in as its administrator, with ten task windows opened through the window
// registry one after another (every registered window in name order, then
// second ones, until ten are open). Prints on one line the process's peak
// memory, how many windows opened and the slowest to open; each window's
// time and the memory in use after it go to standard error.

#include "app/all_tables.h"
#include "app/windows/all_windows.h"
#include "platform/database.h"
#include "shell/company_setup.h"
#include "shell/menu_table.h"
#include "shell/open_protocol.h"
#include "frame/session.h"
#include "shell/startup.h"
#include "shell/windows/main_window.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"
#include "frame/windows/toolbar.h"
#include "frame/windows/window_registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdio>

using namespace orbel;

namespace {

// A line of /proc/self/status in MB: "VmHWM" the peak, "VmRSS" now.
double statusMb(const QByteArray &key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key + ':')) return line.mid(key.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

// Lets the windows lay themselves out and paint, and their timers run.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(windowFont(QApplication::font().pointSize()));
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        std::fputs("usage: bench_ten_windows APPDIR\n", stderr);
        return 2;
    }
    const QString appDir = args[1];
    // The program's answers, but a box the windows raise is written down
    // instead of waiting for a person.
    Dialogs dialogs;
    addAllDialogs(dialogs);
    dialogs.answer<MessageBoxQuestion>([](QWidget *, const MessageBoxQuestion &m) {
        std::fprintf(stderr, "message: %s: %s\n", qPrintable(m.caption), qPrintable(m.text));
        return false;
    });
    setProgramDialogs(&dialogs);

    ConnectResult c = connectFromLinkFile(appDir, allTables());
    if (c.error.isEmpty()) c.error = connectTheRest(c.link, appDir);
    if (!c.error.isEmpty()) {
        std::fprintf(stderr, "bench_ten_windows: %s\n", qPrintable(c.error));
        return 1;
    }
    Session session;
    try {
        const Db db(conn::Main);
        const QString comp = db.scalar(QStringLiteral("select comp_name from company order by comp_name LIMIT 1")).toString();
        QString store =
            db.scalar(QStringLiteral("select user_store from account where comp = ? and user_no = ?"), {comp, kAdminUser}).toString();
        if (store.isEmpty()) store = kHeadStore;
        session = startSession(db, comp, kAdminUser, store, appDir, c.link);
    } catch (const DbError &e) {
        std::fprintf(stderr, "bench_ten_windows: %s\n", qPrintable(e.text()));
        return 1;
    }

    const WindowRegistry registry = allWindows();
    QStringList names = registry.names();
    names.sort();
    MainWindow w(session, registry, allTables(), nullptr);
    w.resize(1920, 1080);
    w.show();
    settle(100);

    double slowest = 0;
    QString slowestName;
    QElapsedTimer t;
    for (int i = 0; !names.isEmpty() && i < 2 * kMaxChildWindows && w.childWindows().size() < kMaxChildWindows; ++i) {
        const QString &name = names[i % names.size()];
        const MenuEntry *e = menuEntryByWindow(name);
        t.start();
        const OpenResult r = i < names.size() ? w.openWindow(name)
                                              : w.openWindowWith(name, e ? e->progCode : QString(), e ? e->docKind : QString(),
                                                                 kMaxChildWindows, false, true);
        QCoreApplication::processEvents();
        const double took = t.nsecsElapsed() / 1e6;
        std::fprintf(stderr, "%-14s %8.1f ms %8.1f MB%s\n", qPrintable(name), took, statusMb("VmRSS"),
                     r == OpenResult::Opened ? "" : "  (not opened)");
        if (r == OpenResult::Opened && took > slowest) {
            slowest = took;
            slowestName = name;
        }
    }
    settle(300);
    std::printf("peak_mb=%.1f windows=%lld slowest_ms=%.1f slowest=%s\n", statusMb("VmHWM"),
                static_cast<long long>(w.childWindows().size()), slowest, qPrintable(slowestName));
    return 0;
}
