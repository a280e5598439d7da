/*
 * Shared fixture for the frame's GUI tests. CountingWindow is a toolbar window whose panel holds
 * named fields and whose hooks only tally what the frame asks. FakeLibrary hands back a scripted
 * phrase. Harness owns the fake shell and the scripted dialogs that every window it makes points
 * at. Tests call start and stop around each function, make windows with chosen rights, and then
 * read calls, searched, the shell or the dialog log.
 */
#pragma once
// A task window that counts what the frame asks of it, and the fakes around
// it, shared by the frame's GUI tests.

#include "frame/windows/messages.h"
#include "frame/windows/phrase_library.h"
#include "frame/windows/toolbar_window.h"
#include "support/fake_shell.h"
#include "support/scripted_dialogs.h"
#include "frame/windows/toolbar.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel::test {


// Counts what the frame asks of a window.
class CountingWindow : public ToolbarWindow {
public:
    CountingWindow(const WindowContext &ctx) : ToolbarWindow(ctx)
    {
        auto *l = new QVBoxLayout(panel());
        // Names the widget, puts it in the panel's layout and returns it with its own type, so
        // each member keeps its exact class.
        const auto add = [l](auto *w, const char *name) {
            w->setObjectName(QString::fromLatin1(name));
            l->addWidget(w);
            return w;
        };
        // Added in this order; the Enter and Home cases expect focus to move through the fields in
        // this order.
        a = add(new QLineEdit, "a");
        b = add(new QLineEdit, "b");
        button = add(new QPushButton(QStringLiteral("確定")), "button");
        c = add(new QLineEdit, "c");
        memo = add(new QPlainTextEdit, "memo");
        rich = add(new QTextEdit, "rich");
        grid = add(new QTableWidget(2, 2), "grid");
        // The default button lets the Enter cases show that Enter moves focus instead of clicking
        // it.
        button->setDefault(true);
        setTitle(QStringLiteral("測試視窗"));
    }
    QLineEdit *a, *b, *c;
    QPushButton *button;
    QPlainTextEdit *memo;
    QTextEdit *rich;
    QTableWidget *grid;
    // Tallies keyed by hook name. Tests read them with value(), so a hook that never ran reads 0.
    QMap<QString, int> calls;
    QString searched, templateFile;
    // Set by a test to change buttons after the frame's own rule; called at the end of every
    // adjustToolbar.
    std::function<void(TaskToolbar *)> extra;

protected:
    void count(const char *what) { ++calls[QString::fromLatin1(what)]; }
    void onInsert() override { count("insert"); }
    void onDelete() override { count("delete"); }
    void onPost() override { count("post"); }
    void onCancel() override { count("cancel"); }
    void onPrint() override { count("print"); }
    void onPrior() override { count("prior"); }
    void onNext() override { count("next"); }
    void onLock() override { count("lock"); }
    void onUnlock() override { count("unlock"); }
    void onReload() override { count("reload"); }
    void onSearch(const QString &text) override { searched = text; }
    void beginFieldEdit() override { count("edit"); }
    void adjustToolbar(TaskToolbar *bar) override
    {
        count("adjust");
        if (extra) extra(bar);
    }
    // An empty templateFile means the window has no template to open.
    QString templatePath() const override { return templateFile; }
};

// Returns answer unchanged; asked counts every request, including those answered with nothing.
struct FakeLibrary : PhraseLibrary {
    std::optional<QString> answer;
    int asked = 0;
    std::optional<QString> pickPhrase(QWidget *) override
    {
        ++asked;
        return answer;
    }
};

// Reads the text of any of the three field types CountingWindow holds.
inline QString textOf(QWidget *edit)
{
    if (auto *line = qobject_cast<QLineEdit *>(edit)) return line->text();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(edit)) return plain->toPlainText();
    return qobject_cast<QTextEdit *>(edit)->toPlainText();
}

// All six Rights flags true; altKeys clears canAdd from this.
inline Rights allRights() { return {true, true, true, true, true, true}; }

// The toolbar buttons that are enabled, by caption.
inline QString enabledButtons(TaskToolbar *bar)
{
    QStringList on;
    for (QToolButton *b : {bar->insertButton(), bar->deleteButton(), bar->postButton(), bar->cancelButton(),
                           bar->printButton(), bar->priorButton(), bar->nextButton(), bar->lockButton(), bar->unlockButton()})
        if (b->isEnabled()) on << b->text();
    return on.join(QLatin1Char(' '));
}

// What each test function starts from: the fake shell and the message boxes answered.
struct Harness {
    FakeShell shell;
    ScriptedDialogs dialogs;
    // References into dialogs, so h.answer scripts the reply and h.messages reads the question
    // log.
    QList<MessageBoxQuestion> &messages = dialogs.messages;
    bool &answer = dialogs.yes;

    // Each test function starts with an empty shell, an empty dialog script and questions answered
    // no.
    void start()
    {
        shell = FakeShell();
        dialogs.reset();
        answer = false;
    }
    void stop()
    {
        dialogs.reset();
        setPhraseLibrary(nullptr);
    }
    std::unique_ptr<CountingWindow> make(const Rights &r = allRights())
    {
        WindowContext ctx;
        // The favourites test expects this session name in the shell's list.
        ctx.session.windowName = QStringLiteral("counting");
        ctx.session.rights = r;
        ctx.shell = &shell;
        return std::make_unique<CountingWindow>(ctx);
    }
    // Shown, active and focused on focus, as a window the user works in.
    static void showActive(QWidget *w, QWidget *focus)
    {
        w->show();
        QApplication::setActiveWindow(w->window());
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        focus->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focus);
    }
};

}  // namespace orbel::test
