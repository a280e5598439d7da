#pragma once
// For window tests: a fresh database as the main connection with the company
// ACME and its starting rows, and message boxes answered by the test.

#include "shell/company_setup.h"
#include "frame/windows/messages.h"
#include "support/test_db.h"

#include <QList>
#include <memory>

namespace orbel::test {

class WindowFixture {
public:
    std::unique_ptr<TestDb> db;
    QList<MessageRecord> messages;  // every box shown, in order
    bool answer = true;             // what Yes/No boxes are answered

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
        messages.clear();
        answer = true;
        setMessageHook([this](const MessageRecord &m) {
            messages << m;
            return answer;
        });
        return {};
    }

    void close()
    {
        setMessageHook({});
        closeConnection(conn::Main);
        db.reset();
    }
};

}  // namespace orbel::test
