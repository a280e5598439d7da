#pragma once
// For window tests: a fresh database as the main connection with the company
// ACME and its starting rows, the dialogs answered by the test, and a
// window's context as ACME's administrator opens it.
//
//   void init() { ORBEL_OPEN_WINDOW_FIXTURE(f); }
//   StoreWindow w(test::adminContext(QStringLiteral("storebase")));

#include "shell/company_setup.h"
#include "frame/windows/task_window.h"
#include "support/scripted_dialogs.h"
#include "support/test_db.h"

#include <QList>
#include <memory>

namespace orbel::test {

// Every right a window checks.
inline constexpr Rights kAllRights{true, true, true, true, true, true};

// A window's context as ACME's administrator opens it, with these rights.
inline WindowContext adminContext(const QString &windowName, const Rights &rights = kAllRights)
{
    WindowContext c;
    c.session.comp = QStringLiteral("ACME");
    c.session.userNo = kAdminUser;
    c.session.windowName = windowName;
    c.session.rights = rights;
    return c;
}

class WindowFixture {
public:
    std::unique_ptr<TestDb> db;
    ScriptedDialogs dialogs;  // the program's dialogs while the fixture lives
    QList<MessageBoxQuestion> &messages = dialogs.messages;  // every box shown, in order
    bool &answer = dialogs.yes;                              // what Yes/No boxes are answered

    // Empty on success, else why not.
    QString open(const QString &engine, const QString &adminPassword = QStringLiteral("pw"),
                 const QString &title = QString())
    {
        db = std::make_unique<TestDb>(engine);
        if (!db->ok()) return db->error();
        ConnectionParams p = db->params();
        p.createIfMissing = false;
        if (QString err = openConnection(conn::Main, p); !err.isEmpty()) return err;
        if (auto r = createCompany(Db(conn::Main), {QStringLiteral("ACME"), title, adminPassword})) return r->text;
        dialogs.reset();
        return {};
    }

    void close()
    {
        dialogs.reset();
        closeConnection(conn::Main);
        db.reset();
    }
};

}  // namespace orbel::test

// A window test's init(): the fixture opened on the current engine (the test
// skipped on PostgreSQL when the run gives no server), or the test fails.
#define ORBEL_OPEN_WINDOW_FIXTURE(fixture)                                                                      \
    if (::orbel::test::currentEngine() == ::orbel::test::kPostgres && !::orbel::test::postgresAvailable())      \
        QSKIP("no PostgreSQL server given");                                                                     \
    if (const QString openError = (fixture).open(::orbel::test::currentEngine()); !openError.isEmpty())         \
        QFAIL(qPrintable(openError))
