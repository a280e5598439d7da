#pragma once
// A demo application folder: a demo company with two stores and a few users.

#include "platform/database.h"

#include <QString>
#include <functional>

namespace orbel {

struct DemoLogin {
    QString comp, store, user, password;
};

struct DemoResult {
    DemoLogin login;
    QString loginFile;  // demo-login.txt, readable by its owner only
    QString error;      // empty on success
};

DemoResult createDemoFolder(const QString &dir);

// The same folder, company and users, with fill writing the masters and
// documents instead of the small demo's; fill returns an error text, empty
// on success.
DemoResult createDemoFolder(const QString &dir, const std::function<QString(const Db &db)> &fill);

}  // namespace orbel
