#pragma once
// The main window's services as a window test sees them: what the window
// asked for is recorded; the windows it may open are those of the program.

#include "app/windows/all_windows.h"
#include "frame/windows/task_window.h"

#include <QSet>
#include <QStringList>

namespace orbel::test {

struct FakeShell : ShellServices {
    QStringList drills;      // "window|kind|number"
    QStringList favourites;  // window names
    int home = 0;
    QStringList menuItems;  // items clicked by name
    QSet<QString> openable = [] {
        const QStringList names = allWindows().names();
        return QSet<QString>(names.begin(), names.end());
    }();

    void writeWorkLog(const QString &, const QString &, const QString &, const QString &) override {}
    void addToFavourites(const QString &windowName) override { favourites << windowName; }
    void drillDown(const QString &windowName, const QString &docKind, const QString &docNo) override
    {
        drills << windowName + QLatin1Char('|') + docKind + QLatin1Char('|') + docNo;
    }
    bool canOpen(const QString &windowName) const override { return openable.contains(windowName); }
    void wait(int) override {}
    void showHome() override { ++home; }
    bool openMenuItem(const QString &itemName) override
    {
        menuItems << itemName;
        return true;
    }
};

}  // namespace orbel::test
