#pragma once
// Window name -> how to make the window. The menu, the start page, the
// favourites and the drill-downs all open windows through it.

#include "frame/windows/task_window.h"

#include <QHash>
#include <functional>

namespace orbel {

using WindowFactory = std::function<TaskWindow *(const WindowContext &)>;

class WindowRegistry {
public:
    void add(const QString &windowName, WindowFactory factory) { factories_.insert(windowName, std::move(factory)); }
    bool has(const QString &windowName) const { return factories_.contains(windowName); }
    TaskWindow *create(const QString &windowName, const WindowContext &ctx) const
    {
        auto it = factories_.find(windowName);
        return it == factories_.end() ? nullptr : (*it)(ctx);
    }
    QStringList names() const { return factories_.keys(); }

private:
    QHash<QString, WindowFactory> factories_;
};

}  // namespace orbel
