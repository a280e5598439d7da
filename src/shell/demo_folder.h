#pragma once
// A demo application folder: a demo company with two stores and a few users.

#include <QString>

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

}  // namespace orbel
