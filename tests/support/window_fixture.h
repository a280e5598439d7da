#pragma once
// For window tests: a fresh database as the main connection with the company
// ACME and its starting rows, and the dialogs answered by the test.

#include "shell/company_setup.h"
#include "support/scripted_dialogs.h"
#include "support/test_db.h"

#include <QList>
#include <memory>

namespace orbel::test {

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
