#pragma once
// The main menu as data: every item with its kind, the window it opens, its
// program code and document kind. The menu, the window registry, the program
// catalogue and the favourites all read this one table.

#include <QString>
#include <vector>

namespace orbel {

enum class MenuKind {
    Window,          // open task window through the open-window protocol
    WindowNoSingle,  // the same, without the single-instance check
    Modal,           // a dialog shown modally
    NonModalDialog,  // a dialog that stays open beside the windows
    Program,         // start an outside program or open a page, and go on
    ProgramAndEnd,   // start an outside program, then leave
    Command,         // an action of the main window itself
};

struct MenuEntry {
    QString menu;           // top-level caption, e.g. "銷進貨&管理"
    QString item;           // item caption; equal to menu for a top-level command
    MenuKind kind = MenuKind::Window;
    QString windowCaption;  // caption of what it opens
    QString windowName;     // e.g. "astock"
    QString progCode;       // e.g. "CD01"
    QString docKind;        // e.g. "銷貨"
    QString itemName;       // object name of the menu action; favourites find items by it
    QString action;         // Program/Command/dialog items: what to do ("leave", "backup", ...)
    bool hidden = false;         // never shown
    bool hiddenAtStart = false;  // hidden by the start sequence
    bool needsPrintRight = false;
    bool topLevel() const { return menu == item; }
};

const std::vector<MenuEntry> &menuTable();
// Menu captions in their order.
std::vector<QString> topMenus();
const MenuEntry *menuEntryByWindow(const QString &windowName);
const MenuEntry *menuEntryByItemName(const QString &itemName);
// "&銷貨作業" -> "銷貨作業"
QString withoutMnemonic(const QString &caption);

// Windows opened other than from the menu (the start wizard, drill-downs).
struct ExtraWindow {
    QString windowName;
    QString windowCaption;
    QString progCode;
};
const std::vector<ExtraWindow> &extraWindows();

}  // namespace orbel
