#pragma once
// The main window: menu, work area with background, window bar, and the
// services task windows use (open-window protocol, drill-down, work log,
// favourites, wait, leave).

#include "platform/schema.h"
#include "platform/user_settings.h"
#include "shell/menu_table.h"
#include "frame/session.h"
#include "frame/windows/task_window.h"
#include "frame/windows/window_registry.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>

class QMenu;
class QPushButton;

namespace orbel {

class MdiArea;
class WindowBar;
class SetupDialog;
class WizardPage;
struct WizardTile;

enum class OpenResult { Opened, BroughtForward, RefusedLimit, RefusedRights, NotBuilt, Cancelled };

class MainWindow : public QMainWindow, public ShellServices {
    Q_OBJECT
public:
    // registry and tables: every window and table of the program.
    MainWindow(const Session &session, WindowRegistry registry, std::vector<Table> tables, UserSettings *settings,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    const Session &session() const { return session_; }

    // The open-window protocol of the menu.
    OpenResult openWindow(const QString &windowName);
    // The same with parameters: the start page uses a lower limit and maximises.
    OpenResult openWindowWith(const QString &windowName, const QString &progCode, const QString &docKind, int limit,
                              bool singleInstance, bool checkRights);

    // ShellServices
    void writeWorkLog(const QString &docNo, const QString &docDate, const QString &action,
                      const QString &docKind) override;
    void addToFavourites(const QString &windowName) override;
    void drillDown(const QString &windowName, const QString &docKind, const QString &docNo) override;
    bool canOpen(const QString &windowName) const override { return registry_.has(windowName); }
    // A favourite's menu item: clicked as the user would, through its rights check.
    bool openMenuItem(const QString &itemName) override;
    void wait(int seconds) override;
    void showHome() override;

    // Depth-first over the menu's items, hidden ones included; triggers the
    // first whose object name matches.
    bool openMenuItemByName(QMenu *menu, const QString &itemName);
    bool openMenuItemByName(const QString &itemName);
    QAction *menuAction(const QString &itemName) const;

    QList<QMdiSubWindow *> childWindows() const;
    QMdiSubWindow *findChildWindow(const QString &windowName) const;
    WindowBar *windowBar() const { return bar_; }
    MdiArea *mdiArea() const { return mdi_; }

    // The start page: made once, filling the work area behind the task windows.
    WizardPage *showWizard();
    WizardPage *wizard() const;
    // A start-page tile: the open-window protocol with the page's lower limit;
    // a window this program does not have yet says so.
    OpenResult openWizardTile(const WizardTile &tile);
    // The start page's tool icons 1..5: backup, discussion page, tutorial, tool1, tool2.
    void runWizardIcon(int k);
    // Log out: after the question and the task windows' own closing, the
    // program ends asking to be started anew (restartRequested()).
    bool logOut();
    bool restartRequested() const { return restart_; }

    // Leaving asks first; from the menu the backup is always offered, from the
    // close box only on the embedded database.
    bool leave(bool fromMenu);
    void rebuildWindowBar();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void runMenuEntry(const MenuEntry &e);
    void runProgramItem(const MenuEntry &e);
    void changeBackground();
    void openLinkSetup();
    void about();
    bool closeTaskWindows();
    void offerBackup();
    bool backupNow(bool quiet);
    void loadBackground();
    void windowChosen(QMdiSubWindow *w, QPushButton *b);
    void centre(QMdiSubWindow *w);
    QMdiSubWindow *createWindow(const QString &windowName);
    QString invoiceUploaderPath() const;
    void fitWizard();
    void runActionItem(const QString &action);

    Session session_;
    WindowRegistry registry_;
    std::vector<Table> tables_;
    UserSettings *settings_;
    MdiArea *mdi_ = nullptr;
    WindowBar *bar_ = nullptr;
    QPointer<SetupDialog> setup_;
    QHash<QMdiSubWindow *, QString> captions_;
    bool leaving_ = false;
    bool restart_ = false;
    QPointer<QMdiSubWindow> wizardSub_;
};

}  // namespace orbel
