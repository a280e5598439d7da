/*
 * Hosts the logged-in session: a work area of task sub-windows over a window bar, a menu bar built
 * from menuTable, and the wizard start page as a frameless sub-window fitted to the whole area.
 * Menu actions, wizard tiles and drill-downs all end in openWindowWith, which applies decideOpen's
 * limit and single-instance rule, sets the shared session_ fields and has the registry create the
 * window. Every open, close and resize rebuilds the bar. leave, logOut and closeEvent share the
 * leaving_ flag so the program closes after one round of questions.
 */
#include "main_window.h"

#include "platform/files.h"
#include "shell/catalogue.h"
#include "shell/favourites.h"
#include "shell/open_protocol.h"
#include "frame/rights.h"
#include "shell/startup.h"
#include "frame/work_log.h"
#include "shell/windows/mdi_area.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"
#include "platform/report/report_output.h"
#include "shell/windows/setup_dialog.h"
#include "shell/windows/tool_settings_dialog.h"
#include "frame/windows/toolbar.h"
#include "shell/windows/window_bar.h"
#include "shell/windows/wizard_page.h"
#include "shell/wizard_figures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace orbel {

namespace {
// Both pictures are read from the program folder; changeBackground replaces the first with the
// user's choice.
const QString kBackgroundFile = QStringLiteral("main-backup.jpg");
const QString kOverlayFile = QStringLiteral("main-bak.png");
const QString kNotSet = QStringLiteral("尚未設定!");
}  // namespace

MainWindow::MainWindow(const Session &session, WindowRegistry registry, std::vector<Table> tables, UserSettings *settings,
                       QWidget *parent)
    : QMainWindow(parent), session_(session), registry_(std::move(registry)), tables_(std::move(tables)), settings_(settings)
{
    setObjectName(QStringLiteral("mainForm"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mdi_ = new MdiArea(central);
    bar_ = new WindowBar(central);
    layout->addWidget(mdi_, 1);
    layout->addWidget(bar_);
    setCentralWidget(central);
    connect(bar_, &WindowBar::windowChosen, this, &MainWindow::windowChosen);
    // Watching the viewport lets eventFilter refit the wizard whenever the work area changes size.
    mdi_->viewport()->installEventFilter(this);

    loadBackground();
    buildMenu();
    setWindowTitle(QStringLiteral("Tarnwell  登入公司: ") + session_.comp + QStringLiteral("  登入人員: ") +
                   session_.userName);
}

// Breaking the sub-windows' connections to this object stops their destroyed handlers from
// touching captions_ or rebuilding the bar while this object is half torn down.
MainWindow::~MainWindow()
{
    // The task windows go with the work area after this object's own members.
    for (QMdiSubWindow *w : mdi_->findChildren<QMdiSubWindow *>()) w->disconnect(this);
}

void MainWindow::loadBackground()
{
    QDir app(session_.appDir);
    mdi_->loadPictures(app.filePath(kBackgroundFile), app.filePath(kOverlayFile));
}

// Empty when the window runs without user settings.
QString MainWindow::invoiceUploaderPath() const { return settings_ ? settings_->value(setting::InvoiceUploader) : QString(); }

void MainWindow::buildMenu()
{
    menuBar()->setFont(windowFont(12));
    // Menus are keyed by caption: the first entry naming a menu creates it, and later entries with
    // that name add to it, in table order.
    QHash<QString, QMenu *> menus;
    for (const MenuEntry &e : menuTable()) {
        QAction *action = nullptr;
        if (e.topLevel()) {
            action = menuBar()->addAction(e.item);
        } else {
            QMenu *&m = menus[e.menu];
            if (!m) {
                m = menuBar()->addMenu(e.menu);
                m->setFont(windowFont(12));
                m->setObjectName(QStringLiteral("menu_") + withoutMnemonic(e.menu));
            }
            action = m->addAction(e.item);
        }
        action->setObjectName(e.itemName);
        bool built = true;
        switch (e.kind) {
        case MenuKind::Window:
        case MenuKind::WindowNoSingle:
            // Window items are enabled only when the registry can build their window. Of the modal
            // items, only about, and tool_setup when settings exist, are enabled; every other kind
            // stays enabled.
            built = !e.windowName.isEmpty() && registry_.has(e.windowName);
            break;
        case MenuKind::Modal:
            built = e.action == QLatin1String("about") || (e.action == QLatin1String("tool_setup") && settings_);
            break;
        default:
            break;
        }
        // Windows not built yet stay in the menu, disabled.
        action->setEnabled(built);
        bool visible = !e.hidden && !e.hiddenAtStart;
        // The transmission log exists only beside a configured uploader.
        if (e.windowName == QLatin1String("stocklist39")) {
            const QString up = invoiceUploaderPath();
            // Hidden unless the uploader path is set and names an existing file, so a missing
            // uploader hides the item even when the table shows it.
            visible = visible && !up.isEmpty() && QFileInfo(up).isFile();
        }
        action->setVisible(visible);
        const MenuEntry *entry = &e;
        connect(action, &QAction::triggered, this, [this, entry] { runMenuEntry(*entry); });
    }
    // A whole menu of hidden items is hidden itself.
    for (QMenu *m : std::as_const(menus)) {
        bool any = false;
        for (QAction *a : m->actions()) any = any || a->isVisible();
        // Only visibility counts: a menu whose items are all disabled but visible still shows.
        m->menuAction()->setVisible(any);
    }
}

QAction *MainWindow::menuAction(const QString &itemName) const
{
    // findChild searches recursively, so actions inside submenus are found by their object name
    // too.
    return menuBar()->findChild<QAction *>(itemName);
}

void MainWindow::runMenuEntry(const MenuEntry &e)
{
    switch (e.kind) {
    case MenuKind::Window:
        // The favourites window opens single-instance without a rights check, while other window
        // items go through openWindow, which checks rights.
        if (e.windowName == QLatin1String("favor"))
            openWindowWith(e.windowName, e.progCode, e.docKind, kMaxChildWindows, true, false);
        else
            openWindow(e.windowName);
        break;
    case MenuKind::WindowNoSingle:
        // Several copies of these windows may be open at once, each checked for rights.
        openWindowWith(e.windowName, e.progCode, e.docKind, kMaxChildWindows, false, true);
        break;
    case MenuKind::Modal:
        if (e.action == QLatin1String("about")) about();
        if (e.action == QLatin1String("tool_setup") && settings_) {
            ToolSettingsDialog d(settings_, report::availablePrinters(), this);
            d.exec();
        }
        break;
    case MenuKind::NonModalDialog:
        if (e.action == QLatin1String("link_setup")) openLinkSetup();
        break;
    case MenuKind::Program:
    case MenuKind::ProgramAndEnd:
        runProgramItem(e);
        break;
    case MenuKind::Command:
        if (e.action == QLatin1String("leave"))
            leave(true);
        else if (e.action == QLatin1String("background"))
            changeBackground();
        break;
    }
}

OpenResult MainWindow::openWindow(const QString &windowName)
{
    // Program code and document kind come from the menu entry. A window outside the menu takes
    // only its code from extraWindows, and an unknown name opens with an empty code.
    const MenuEntry *e = menuEntryByWindow(windowName);
    QString code = e ? e->progCode : QString();
    QString kind = e ? e->docKind : QString();
    if (!e)
        for (const ExtraWindow &x : extraWindows())
            if (x.windowName == windowName) code = x.progCode;
    return openWindowWith(windowName, code, kind, kMaxChildWindows, true, true);
}

OpenResult MainWindow::openWindowWith(const QString &windowName, const QString &progCode, const QString &docKind,
                                      int limit, bool singleInstance, bool checkRightsFirst)
{
    // Set before the open is decided, so even a refused or forwarded open leaves this name in the
    // session.
    session_.windowName = windowName;
    QMdiSubWindow *existing = findChildWindow(windowName);
    // decideOpen weighs the count of open windows, whether this one is already open, the
    // single-instance rule and the limit; only CheckRights goes on to create a window.
    switch (decideOpen(static_cast<int>(childWindows().size()), existing != nullptr, singleInstance, limit)) {
    case OpenStep::RefuseLimit:
        showMessage(this, MessageKind::Confirmation, QStringLiteral("確認"), windowLimitMessage());
        return OpenResult::RefusedLimit;
    case OpenStep::BringForward:
        mdi_->setActiveSubWindow(existing);
        existing->raise();
        rebuildWindowBar();
        return OpenResult::BroughtForward;
    case OpenStep::CheckRights:
        break;
    }
    session_.progCode = progCode;
    // An empty document kind keeps the one already in the session.
    if (!docKind.isEmpty()) session_.docKind = docKind;
    if (!registry_.has(windowName)) return OpenResult::NotBuilt;
    if (checkRightsFirst) {
        std::optional<Rights> r;
        try {
            r = checkRights(Db(conn::Main), session_.comp, session_.userNo, progCode);
        } catch (const DbError &err) {
            showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), err.text());
            return OpenResult::Cancelled;
        }
        if (!r) {
            showRefusal(this, noRightRefusal(), MessageKind::Confirmation);
            // A document number set by a drill-down is dropped, so it cannot reach a later window.
            session_.openDocNo.clear();
            return OpenResult::RefusedRights;
        }
        session_.rights = *r;
    } else {
        // Without a check, the window gets default rights rather than those of the last window
        // opened.
        session_.rights = Rights{};
    }
    QMdiSubWindow *w = createWindow(windowName);
    return w ? OpenResult::Opened : OpenResult::Cancelled;
}

QMdiSubWindow *MainWindow::createWindow(const QString &windowName)
{
    WindowContext ctx{session_, this, &dialogsOf(this)};
    // The document number is for this one window only.
    session_.openDocNo.clear();
    TaskWindow *tw = registry_.create(windowName, ctx);
    if (!tw) return nullptr;
    QMdiSubWindow *sub = mdi_->addSubWindow(tw);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setObjectName(QStringLiteral("sub_") + windowName);
    QString caption;
    try {
        // The caption comes from the program table; a database error or an empty name falls back
        // to the window name.
        caption = programName(Db(conn::Main), windowName);
    } catch (const DbError &) {
    }
    if (caption.isEmpty()) caption = windowName;
    captions_.insert(sub, caption);
    // A window that titled itself keeps its title, while captions_ still holds the program name
    // for the bar.
    if (tw->windowTitle().isEmpty()) sub->setWindowTitle(caption);
    connect(sub, &QObject::destroyed, this, [this, sub] {
        captions_.remove(sub);
        // Rebuilt after the window has really gone from the area's list.
        QTimer::singleShot(0, this, [this] { rebuildWindowBar(); });
    });
    sub->adjustSize();
    sub->show();
    mdi_->setActiveSubWindow(sub);
    rebuildWindowBar();
    return sub;
}

// Qt returns these bottom to top, with the topmost last; the wizard's sub-window is among them.
QList<QMdiSubWindow *> MainWindow::childWindows() const { return mdi_->subWindowList(QMdiArea::StackingOrder); }

QMdiSubWindow *MainWindow::findChildWindow(const QString &windowName) const
{
    for (QMdiSubWindow *w : childWindows())
        if (auto *tw = qobject_cast<TaskWindow *>(w->widget()); tw && tw->windowName() == windowName) return w;
    return nullptr;
}

void MainWindow::centre(QMdiSubWindow *w)
{
    const QRect area = mdi_->viewport()->rect();
    QSize s = w->size().boundedTo(area.size());
    w->resize(s);
    // Shrunk to the viewport and centred, never past the top-left: in an 800 by 600 area, a 500 by
    // 700 window becomes 500 by 600 at (150, 0).
    w->move(std::max(0, (area.width() - s.width()) / 2), std::max(0, (area.height() - s.height()) / 2));
}

void MainWindow::rebuildWindowBar()
{
    QList<QMdiSubWindow *> stack = childWindows();
    std::vector<WindowBar::Entry> entries;
    // Walking from the top down puts the active window first, and that is the one centred.
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        QMdiSubWindow *w = *it;
        // Every window is put back to normal size, so none stays maximized or minimized once the
        // bar is rebuilt.
        if (w->isMaximized() || w->isMinimized()) w->showNormal();
        entries.push_back({w, captions_.value(w, w->windowTitle())});
    }
    if (!entries.empty()) centre(entries.front().window);
    bar_->rebuild(entries);
    // Runs last, since centring may have resized the wizard's sub-window if it was on top.
    fitWizard();
}

void MainWindow::windowChosen(QMdiSubWindow *w, QPushButton *b)
{
    const auto all = childWindows();
    // With one window open, choosing it maximizes it; with none, nothing happens.
    if (all.size() <= 1) {
        if (all.size() == 1) all.front()->showMaximized();
        return;
    }
    w->showNormal();
    mdi_->setActiveSubWindow(w);
    w->raise();
    centre(w);
    bar_->markPressed(b);
}

void MainWindow::writeWorkLog(const QString &docNo, const QString &docDate, const QString &action, const QString &docKind)
{
    orbel::writeWorkLog(Db(conn::Main), {session_.comp, docNo, docDate, docKind, action, session_.userName});
}

void MainWindow::addToFavourites(const QString &windowName)
{
    try {
        FavouriteResult r = addFavourite(Db(conn::Main), session_.comp, session_.userNo, windowName);
        // NotInCatalogue gets no message; every other outcome shows the one addFavourite returned.
        if (r.outcome != FavouriteOutcome::NotInCatalogue)
            showMessage(this, MessageKind::Information, r.message.caption, r.message.text);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
}

void MainWindow::drillDown(const QString &windowName, const QString &docKind, const QString &docNo)
{
    if (!registry_.has(windowName)) {
        // A document of a kind whose window this program does not have yet.
        const MenuEntry *e = menuEntryByWindow(windowName);
        showMessage(this, MessageKind::Information, QStringLiteral("注意"),
                    (e ? e->windowCaption : windowName) + QStringLiteral(" 尚未提供"));
        return;
    }
    session_.windowName = windowName;
    QMdiSubWindow *existing = findChildWindow(windowName);
    // The limit holds here too, so there are never more than ten windows.
    const int others = static_cast<int>(childWindows().size()) - (existing ? 1 : 0);
    if (others >= kMaxChildWindows) {
        showMessage(this, MessageKind::Confirmation, QStringLiteral("確認"), windowLimitMessage());
        return;
    }
    if (existing) {
        if (!askYesNo(this, MessageKind::Warning, QStringLiteral("調閱確認"), QStringLiteral("視窗已開啟確定要切換嗎?")))
            return;
        // The pointer turns null once the closed window is deleted, so after a second of event
        // processing the code can tell whether the window is really gone.
        QPointer<QMdiSubWindow> guard(existing);
        // The window's own close handling may keep it open (unsaved edits).
        if (!existing->close()) return;
        wait(1);
        if (guard && mdi_->subWindowList().contains(guard)) return;
    }
    const MenuEntry *e = menuEntryByWindow(windowName);
    // The document number stays in the session only for this open, then is cleared.
    session_.openDocNo = docNo;
    openWindowWith(windowName, e ? e->progCode : QString(), docKind, kMaxChildWindows, true, true);
    session_.openDocNo.clear();
}

void MainWindow::wait(int seconds)
{
    if (!waitDoesAnything(seconds)) return;
    // A local event loop keeps events, such as deferred deletes, running while the call waits.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

void MainWindow::showHome()
{
    if (QMdiSubWindow *w = findChildWindow(QStringLiteral("flowimage"))) {
        mdi_->setActiveSubWindow(w);
        w->raise();
        centre(w);
        fitWizard();
        // The page rereads its figures each time it is brought home.
        if (auto *page = qobject_cast<WizardPage *>(w->widget())) page->refreshFigures();
    }
}

bool MainWindow::openMenuItemByName(QMenu *menu, const QString &itemName)
{
    if (!menu) return false;
    // Searches depth-first through submenus and triggers the first action with that object name.
    for (QAction *a : menu->actions()) {
        if (a->objectName() == itemName) {
            a->trigger();
            return true;
        }
        if (a->menu() && openMenuItemByName(a->menu(), itemName)) return true;
    }
    return false;
}

bool MainWindow::openMenuItemByName(const QString &itemName)
{
    for (QAction *top : menuBar()->actions()) {
        // Top-level commands are found too, so a favourite of them opens.
        if (top->objectName() == itemName) {
            top->trigger();
            return true;
        }
        if (openMenuItemByName(top->menu(), itemName)) return true;
    }
    return false;
}

bool MainWindow::closeTaskWindows()
{
    // The start page stays until the program ends, so a window that keeps
    // itself open (unsaved edits kept) leaves the user where they were.
    for (QMdiSubWindow *w : mdi_->subWindowList())
        if (w != wizardSub_) w->close();
    // close() can be refused, so a second pass checks what is still shown; any such window makes
    // the whole call fail.
    for (QMdiSubWindow *w : mdi_->subWindowList())
        if (w != wizardSub_ && w->isVisible()) return false;
    return true;
}

bool MainWindow::backupNow(bool quiet)
{
    // Three paths: a configured tool is started, an embedded database without a tool is copied to
    // a dated file, and any other database gets the not-set message.
    const QString tool = settings_ ? settings_->value(setting::BackupTool) : QString();
    if (!tool.isEmpty()) {
        if (QString err = startOutsideProgram(tool, {}, session_.appDir); !err.isEmpty()) {
            showMessage(this, MessageKind::Error, QStringLiteral("錯誤"), err);
            return false;
        }
        // Started: the backup tool gets the database to itself.
        closeAllConnections();
        return true;
    }
    if (!session_.embeddedDatabase()) {
        showMessage(this, MessageKind::Error, QStringLiteral("錯誤"), kNotSet);
        return false;
    }
    auto params = mainConnectionParams(session_.link, session_.appDir);
    // The file copied is the SQLite file named by the main connection settings.
    BackupResult r = backupSqliteFile(params->sqliteFile, datedBackupPath(session_.appDir));
    if (!r.error.isEmpty()) {
        showMessage(this, MessageKind::Error, QStringLiteral("錯誤"), QStringLiteral("備份失敗"), r.error);
        return false;
    }
    // quiet silences only the success message; errors are always shown.
    if (!quiet) showMessage(this, MessageKind::Information, QStringLiteral("備份確認"), QStringLiteral("備份完成!\n%1").arg(r.file));
    return true;
}

bool MainWindow::leave(bool fromMenu)
{
    // Order matters. The user confirms, task windows close (any refusal stops here), the temp
    // folder is emptied, and a backup is offered when leaving from the menu or on the embedded
    // database; only then is leaving_ set.
    if (!askLeave(this)) return false;
    if (!closeTaskWindows()) return false;
    emptyFolderFiles(session_.folders.tempFolder);
    if (fromMenu || session_.embeddedDatabase()) {
        if (askYesNo(this, MessageKind::Question, QStringLiteral("備份確認"), QStringLiteral("是否要備份?"))) backupNow(false);
    }
    leaving_ = true;
    // When called from closeEvent the window is already closing, so close() is called only for a
    // menu leave.
    if (fromMenu) close();
    return true;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // leaving_, set by leave, logOut or a program start, lets the close through without asking
    // again.
    if (leaving_ || leave(false)) {
        leaving_ = true;
        event->accept();
        // Accepting the close also ends the application's event loop.
        qApp->quit();
    } else {
        event->ignore();
    }
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The screen size is stored in the session on every resize.
    if (const QScreen *s = screen()) {
        session_.screenWidth = s->geometry().width();
        session_.screenHeight = s->geometry().height();
    }
    rebuildWindowBar();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mdi_->viewport() && event->type() == QEvent::Resize) fitWizard();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::fitWizard()
{
    // The wizard always fills the whole viewport.
    if (wizardSub_) wizardSub_->setGeometry(mdi_->viewport()->rect());
}

WizardPage *MainWindow::wizard() const { return wizardSub_ ? qobject_cast<WizardPage *>(wizardSub_->widget()) : nullptr; }

bool MainWindow::openMenuItem(const QString &itemName)
{
    QAction *a = menuAction(itemName);
    if (!a) return false;
    a->trigger();
    return true;
}

WizardPage *MainWindow::showWizard()
{
    // An existing wizard is only brought forward and refreshed.
    if (WizardPage *page = wizard()) {
        showHome();
        return page;
    }
    // The page gets its own copy of the session, named flowimage, with no program code and default
    // rights.
    Session s = session_;
    s.windowName = QStringLiteral("flowimage");
    s.progCode.clear();
    s.rights = Rights{};
    WizardPage::Hooks hooks;
    // The hooks are how the page acts; each one calls back into this window.
    hooks.openTile = [this](const WizardTile &t) { openWizardTile(t); };
    hooks.built = [this](const QString &name) { return registry_.has(name); };
    hooks.icon = [this](int k) { runWizardIcon(k); };
    hooks.favourites = [this] {
        // The favourites window opens from here without a rights check, and a message says so when
        // it cannot be built.
        if (openWindowWith(QStringLiteral("favor"), QString(), QString(), kMaxChildWindows, true, false) == OpenResult::NotBuilt)
            showMessage(this, MessageKind::Information, QStringLiteral("注意"), QStringLiteral("我的最愛 尚未提供"));
    };
    hooks.logOut = [this] { logOut(); };
    hooks.leave = [this] { leave(true); };
    hooks.site = [this] { runActionItem(QStringLiteral("update_page")); };
    hooks.figures = [this] {
        try {
            return readWizardFigures(Db(conn::Main), session_.comp, QDate::currentDate());
        } catch (const DbError &) {
            // The figures are a convenience; the page works without them.
            return WizardFigures{};
        }
    };
    auto *page = new WizardPage(WindowContext{s, this, &dialogsOf(this)}, std::move(hooks));
    // Frameless and fitted to the work area: it is the background the task windows open over.
    QMdiSubWindow *sub = mdi_->addSubWindow(page, Qt::FramelessWindowHint);
    sub->setObjectName(QStringLiteral("sub_flowimage"));
    wizardSub_ = sub;
    captions_.insert(sub, QStringLiteral("精靈"));
    sub->setWindowTitle(QStringLiteral("精靈"));
    connect(sub, &QObject::destroyed, this, [this, sub] { captions_.remove(sub); });
    sub->show();
    fitWizard();
    mdi_->setActiveSubWindow(sub);
    // The caption carries the program file's year and month.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // Appended only once, so a second wizard does not add the version twice; the text is the
    // program file's modification year and month as yy.MM.
    if (!windowTitle().contains(QStringLiteral(" Ver:")))
        setWindowTitle(windowTitle() + QStringLiteral(" Ver:") +
                       (program.isFile() ? program.lastModified().toString(QStringLiteral("yy.MM")) : QString()));
    rebuildWindowBar();
    return page;
}

OpenResult MainWindow::openWizardTile(const WizardTile &tile)
{
    // Wizard tiles use their own window limit, and a tile whose window is not built names itself
    // in the message.
    const OpenResult r = openWindowWith(tile.windowName, tile.progCode, tile.docKind, kWizardWindowLimit, true, true);
    if (r == OpenResult::NotBuilt)
        showMessage(this, MessageKind::Information, QStringLiteral("注意"), wizardTileCaption(tile) + QStringLiteral(" 尚未提供"));
    return r;
}

void MainWindow::runActionItem(const QString &action)
{
    // The first program entry with this action runs; an unknown action does nothing.
    for (const MenuEntry &e : menuTable())
        if (e.action == action && (e.kind == MenuKind::Program || e.kind == MenuKind::ProgramAndEnd)) return runProgramItem(e);
}

void MainWindow::runWizardIcon(int k)
{
    // Icons 1 to 3 run menu actions. Icons 4 and 5 start the outside tools, taken from the user
    // settings first and the session second; other numbers do nothing.
    switch (k) {
    case 1: runActionItem(QStringLiteral("backup")); return;
    case 2: runActionItem(QStringLiteral("support_page")); return;
    case 3: runActionItem(QStringLiteral("teach")); return;
    default: break;
    }
    if (k != 4 && k != 5) return;
    QString tool = settings_ ? settings_->value(k == 4 ? setting::Tool1 : setting::Tool2) : QString();
    if (tool.isEmpty()) tool = k == 4 ? session_.tool1 : session_.tool2;
    if (tool.isEmpty() || !QFileInfo(tool).isFile()) {
        showMessage(this, MessageKind::Error, QStringLiteral("錯誤"), kNotSet);
        return;
    }
    if (QString err = startOutsideProgram(tool, {}, session_.appDir); !err.isEmpty())
        showMessage(this, MessageKind::Error, QStringLiteral("錯誤"), err);
}

bool MainWindow::logOut()
{
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("登出確認"), QStringLiteral("確定要重新登錄嗎?"))) return false;
    if (!closeTaskWindows()) return false;
    emptyFolderFiles(session_.folders.tempFolder);
    restart_ = true;
    // leaving_ lets closeEvent accept without a second round of questions.
    leaving_ = true;
    close();
    return true;
}

void MainWindow::runProgramItem(const MenuEntry &e)
{
    auto notSet = [this] { showMessage(this, MessageKind::Error, QStringLiteral("錯誤"), kNotSet); };
    // Web page addresses come from the settings and open through the dialogs object.
    if (e.action == QLatin1String("support_page") || e.action == QLatin1String("update_page")) {
        const QString url = settings_ ? settings_->value(e.action == QLatin1String("support_page") ? setting::SupportUrl
                                                                                                   : setting::UpdateUrl)
                                      : QString();
        if (url.isEmpty()) return notSet();
        dialogsOf(this).ask(this, DesktopOpen{url, true});
        return;
    }
    // Both help pages are files under the program folder and must exist to open.
    if (e.action == QLatin1String("teach") || e.action == QLatin1String("manual")) {
        const QString file = QDir(session_.appDir).filePath(e.action == QLatin1String("teach") ? QStringLiteral("teach/readme.html")
                                                                                            : QStringLiteral("stteach/readme.html"));
        if (!QFileInfo(file).isFile()) {
            showMessage(this, MessageKind::Error, QStringLiteral("錯誤"), QStringLiteral("找不到 %1").arg(file));
            return;
        }
        dialogsOf(this).ask(this, DesktopOpen{file, false});
        return;
    }
    if (e.action == QLatin1String("backup")) {
        const QString tool = settings_ ? settings_->value(setting::BackupTool) : QString();
        if (tool.isEmpty()) {
            // Without a backup tool the embedded database is copied here and work goes on.
            backupNow(false);
            return;
        }
    }
    // backup reaches this line only with a tool set. trandata uses the transfer tool, and every
    // other action uses the SMS tool.
    QString key = e.action == QLatin1String("backup") ? setting::BackupTool
        : e.action == QLatin1String("trandata")       ? setting::TransferTool
                                                      : setting::SmsTool;
    const QString tool = settings_ ? settings_->value(key) : QString();
    if (tool.isEmpty() || !QFileInfo(tool).isFile()) return notSet();
    // A program that cannot start gives nothing up: windows and database stay.
    if (QString err = outsideProgramRefusal(tool); !err.isEmpty()) {
        showMessage(this, MessageKind::Error, QStringLiteral("錯誤"), err);
        return;
    }
    // Windows close through their own handling (unsaved edits) first.
    if (e.kind == MenuKind::ProgramAndEnd && !closeTaskWindows()) return;
    if (QString err = startOutsideProgram(tool, {}, session_.appDir); !err.isEmpty()) {
        showMessage(this, MessageKind::Error, QStringLiteral("錯誤"), err);
        return;
    }
    if (e.kind == MenuKind::ProgramAndEnd) {
        // Started: the outside program gets the database to itself.
        emptyFolderFiles(session_.folders.tempFolder);
        closeAllConnections();
        // leaving_ lets the close below skip the leave questions.
        leaving_ = true;
        close();
    }
}

void MainWindow::changeBackground()
{
    const QString start = QDir(session_.appDir).filePath(QStringLiteral("image"));
    const QString file =
        dialogsOf(this)
            .ask(this, FileQuestion{FileQuestion::Mode::Open, QStringLiteral("更換背景"), start,
                                    QStringLiteral("All (*.jpg *.jpeg *.bmp *.ico *.png *.gif);;JPEG Image File (*.jpg);;"
                                                   "JPEG Image File (*.jpeg);;Bitmaps (*.bmp);;Icons (*.ico);;PNG (*.png);;"
                                                   "GIF(*.gif)")})
            .value_or(QString());
    if (file.isEmpty()) return;
    // The file must load as a picture before it replaces anything.
    if (QPixmap(file).isNull()) {
        showMessage(this, MessageKind::Error, QStringLiteral("錯誤"), QStringLiteral("無法讀取圖檔 %1").arg(file));
        return;
    }
    const QString target = QDir(session_.appDir).filePath(kBackgroundFile);
    // Picking the background file itself skips the copy, which would otherwise delete the file
    // before copying it. The old target is removed first because QFile::copy does not overwrite.
    if (QFileInfo(file).absoluteFilePath() != QFileInfo(target).absoluteFilePath()) {
        QFile::remove(target);
        if (!QFile::copy(file, target)) {
            showMessage(this, MessageKind::Error, QStringLiteral("錯誤"), QStringLiteral("無法寫入 %1").arg(target));
            return;
        }
    }
    loadBackground();
}

void MainWindow::openLinkSetup()
{
    // One setup dialog is shown and reused while it exists; it deletes itself when closed.
    if (!setup_) {
        setup_ = new SetupDialog(session_.appDir, SetupDialog::Mode::FromMenu, tables_, this);
        setup_->setAttribute(Qt::WA_DeleteOnClose);
        // Switching the database connection is allowed only while the work area holds no
        // sub-windows.
        setup_->setSwitchAllowed([this] { return childWindows().isEmpty(); });
        setup_->setConnectedSettings(session_.link);
        // A switch updates the session's link and the folders derived from it.
        connect(setup_, &SetupDialog::switched, this, [this](const LinkSettings &s) {
            session_.link = s;
            session_.folders = resolveFolders(s, session_.appDir);
        });
        connect(setup_, &SetupDialog::leaveRequested, this, [this] { leave(true); });
    }
    setup_->show();
    setup_->raise();
}

void MainWindow::about()
{
    // The database line names SQLite for the embedded database, and otherwise the PostgreSQL host
    // and database.
    showMessage(this, MessageKind::Information, QStringLiteral("關於"),
                QStringLiteral("Tarnwell 汽車保養廠管理系統\n版本 %1\n\n資料庫: %2")
                    .arg(QApplication::applicationVersion(),
                         session_.embeddedDatabase() ? QStringLiteral("內建資料庫 (SQLite)")
                                                     : QStringLiteral("PostgreSQL %1/%2").arg(session_.link.host, session_.link.database)));
}

}  // namespace orbel
