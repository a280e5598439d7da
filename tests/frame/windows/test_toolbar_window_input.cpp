// What every task window does with keys and double clicks, on the offscreen
// platform.

#include "support/test_main.h"
#include "toolbar_window_harness.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalSpy>

using namespace orbel;
using namespace orbel::test;

// Drives a counting task window through the keyboard and mouse. It covers Alt shortcuts for the
// toolbar actions, and Alt+X closing the window whether alone or inside a QMdiArea. It also covers
// shortcuts reaching only the active sub-window, Enter and Home moving focus between fields, and
// double-clicks putting a library phrase into editable fields. Each case builds its window through
// Harness, gives a field real focus with showActive so key events go through the frame, then reads
// the window's calls tally, the fake shell or the focused widget's name.
Q_DECLARE_METATYPE(orbel::DataState)

class TestTbaseInput : public QObject {
    Q_OBJECT

    Harness h;

private slots:
    void init() { h.start(); }
    void cleanup() { h.stop(); }

    // Each row gives a key and modifiers, the data state, the add right and whether the window
    // turns next and reload on, and names the handler expected to run. Only Alt alone triggers a
    // shortcut: Alt+Shift+A and Ctrl+A run nothing.
    void altKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<DataState>("state");
        QTest::addColumn<bool>("canAdd");
        QTest::addColumn<bool>("windowOn");  // the window turns on next and reload
        QTest::addColumn<QString>("call");   // the one handler that runs; empty: none
        const Qt::KeyboardModifiers alt = Qt::AltModifier;
        const DataState browse = DataState::Browse;
        QTest::newRow("Alt+A with the right") << int(Qt::Key_A) << alt << browse << true << false << "insert";
        QTest::newRow("Alt+A without the right") << int(Qt::Key_A) << alt << browse << false << false << "";
        QTest::newRow("Alt+A while editing") << int(Qt::Key_A) << alt << DataState::Edit << true << false << "";
        QTest::newRow("Alt+Shift+A") << int(Qt::Key_A) << (alt | Qt::ShiftModifier) << browse << true << false << "";
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier) << browse << true << false << "";
        // Alt+S posts while adding even without the add right.
        QTest::newRow("Alt+S while adding") << int(Qt::Key_S) << alt << DataState::Insert << false << false << "post";
        QTest::newRow("Alt+S while browsing") << int(Qt::Key_S) << alt << browse << true << false << "";
        QTest::newRow("Alt+D") << int(Qt::Key_D) << alt << browse << true << false << "delete";
        QTest::newRow("Alt+P") << int(Qt::Key_P) << alt << browse << true << false << "print";
        QTest::newRow("Alt+L") << int(Qt::Key_L) << alt << browse << true << false << "lock";
        QTest::newRow("Alt+C confirmed") << int(Qt::Key_C) << alt << DataState::Edit << true << false << "cancel";
        QTest::newRow("Alt+H") << int(Qt::Key_H) << alt << browse << true << false << "home";
        // Prior, next and reload are the window's: off until it turns them on.
        QTest::newRow("Alt+N, window's off") << int(Qt::Key_N) << alt << browse << true << false << "";
        QTest::newRow("Alt+N, window's on") << int(Qt::Key_N) << alt << browse << true << true << "next";
        QTest::newRow("Alt+R hidden") << int(Qt::Key_R) << alt << browse << true << false << "";
        QTest::newRow("Alt+R shown") << int(Qt::Key_R) << alt << browse << true << true << "reload";
        // windowOn turns on only next and reload, so prior stays off and Alt+V runs nothing.
        QTest::newRow("Alt+V stays off") << int(Qt::Key_V) << alt << browse << true << true << "";
    }
    void altKeys()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(DataState, state);
        QFETCH(bool, canAdd);
        QFETCH(bool, windowOn);
        QFETCH(QString, call);
        // Every right is granted except that canAdd follows the row.
        Rights r = allRights();
        r.canAdd = canAdd;
        auto w = h.make(r);
        if (windowOn)
            w->extra = [](TaskToolbar *bar) {
                bar->nextButton()->setEnabled(true);
                bar->reloadButton()->setEnabled(true);
                bar->reloadButton()->show();
            };
        // One setDataState call, hence the single "adjust" entry in the expected tally.
        w->setDataState(state, false);
        // A yes answer lets the confirmation raised by Alt+C go through to the cancel handler.
        h.answer = true;
        Harness::showActive(w.get(), w->a);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
        QMap<QString, int> expected{{QStringLiteral("adjust"), 1}};
        // Home goes to the shell, not to the window's tally. Comparing the whole map shows that no
        // other handler ran.
        if (!call.isEmpty() && call != QLatin1String("home")) expected.insert(call, 1);
        QCOMPARE(w->calls, expected);
        QCOMPARE(h.shell.home, call == QLatin1String("home") ? 1 : 0);
        // None of these keys may close the window.
        QVERIFY(w->isVisible());
    }

    void altXLeaves_data()
    {
        QTest::addColumn<bool>("inMdi");
        QTest::addColumn<bool>("exitEnabled");
        QTest::newRow("alone") << false << true;
        QTest::newRow("alone, exit off") << false << false;
        QTest::newRow("in the work area") << true << true;
        QTest::newRow("in the work area, exit off") << true << false;
    }
    void altXLeaves()
    {
        QFETCH(bool, inMdi);
        QFETCH(bool, exitEnabled);
        QMdiArea area;
        // In the work-area rows the window is handed to the sub-window through release, and
        // QPointer keeps a handle to it after the unique_ptr lets go.
        auto owned = h.make();
        QPointer<CountingWindow> w = owned.get();
        QPointer<QMdiSubWindow> sub;
        if (inMdi) {
            sub = area.addSubWindow(owned.release());
            area.resize(1200, 800);
            area.show();
        }
        // Alt+X closes the window even when the exit button is disabled.
        w->toolbar()->exitButton()->setEnabled(exitEnabled);
        Harness::showActive(w, w->a);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
        QVERIFY(!w->isVisible());
        // Inside a QMdiArea the sub-window frame must be hidden as well, not only the task window.
        if (inMdi) QVERIFY(!sub->isVisible());
    }

    void onlyTheActiveWindowAnswers()
    {
        QMdiArea area;
        area.resize(1400, 900);
        auto *w1 = h.make().release();
        auto *w2 = h.make().release();
        QMdiSubWindow *s1 = area.addSubWindow(w1);
        QMdiSubWindow *s2 = area.addSubWindow(w2);
        w1->setDataState(DataState::Browse, false);
        w2->setDataState(DataState::Browse, false);
        area.show();
        // Each round activates one sub-window and presses Alt+A there. before is read every round
        // because in the second round w1 already has one insert from the first.
        for (auto [sub, win, other] : {std::tuple{s1, w1, w2}, std::tuple{s2, w2, w1}}) {
            area.setActiveSubWindow(sub);
            Harness::showActive(win, win->b);
            const int before = other->calls.value(QStringLiteral("insert"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
            QCOMPARE(win->calls.value(QStringLiteral("insert")), 1);
            QCOMPARE(other->calls.value(QStringLiteral("insert")), before);
        }
    }

    // Rows name the focused field before and after the key. Enter moves forward and Home moves
    // back. In the grid both keys are left to the grid.
    void enterAndHome_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("Enter a → b") << "a" << int(Qt::Key_Return) << "b";
        QTest::newRow("keypad Enter b → button") << "b" << int(Qt::Key_Enter) << "button";
        QTest::newRow("Enter on a button moves on") << "button" << int(Qt::Key_Return) << "c";
        QTest::newRow("Enter c → memo") << "c" << int(Qt::Key_Return) << "memo";
        QTest::newRow("Home c → button") << "c" << int(Qt::Key_Home) << "button";
        QTest::newRow("Home b → a") << "b" << int(Qt::Key_Home) << "a";
        // Round past the toolbar's search box to the last field.
        QTest::newRow("Home a → grid") << "a" << int(Qt::Key_Home) << "grid";
        QTest::newRow("Enter in the grid stays there") << "grid" << int(Qt::Key_Return) << "grid";
        QTest::newRow("Home in the grid stays there") << "grid" << int(Qt::Key_Home) << "grid";
    }
    void enterAndHome()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        auto w = h.make();
        // The spies show that Enter only moves focus: it neither clicks the default button nor
        // reaches field a as returnPressed.
        QSignalSpy clicked(w->button, &QPushButton::clicked);
        QSignalSpy returned(w->a, &QLineEdit::returnPressed);
        w->grid->setCurrentCell(0, 0);
        Harness::showActive(w.get(), w->findChild<QWidget *>(from));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QWidget *f = QApplication::focusWidget();
        while (f && f != w.get() && f->objectName().isEmpty()) f = f->parentWidget();
        QCOMPARE(f ? f->objectName() : QString(), to);
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(returned.count(), 0);
    }

    // The library's phrase is appended to the existing text: "舊文字" plus "請盡速處理" gives the expected
    // value. Read-only fields, an empty pick and no registered library all leave the text as it
    // was.
    void phraseOnDoubleClick_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("after");
        QTest::newRow("line edit") << "a" << false << true << true << "舊文字請盡速處理";
        QTest::newRow("plain memo") << "memo" << false << true << true << "舊文字請盡速處理";
        QTest::newRow("rich memo") << "rich" << false << true << true << "舊文字請盡速處理";
        QTest::newRow("read-only line edit") << "a" << true << true << true << "舊文字";
        QTest::newRow("read-only memo") << "memo" << true << true << true << "舊文字";
        QTest::newRow("nothing chosen") << "memo" << false << true << false << "舊文字";
        QTest::newRow("no library") << "a" << false << false << true << "舊文字";
    }
    void phraseOnDoubleClick()
    {
        QFETCH(QString, field);
        QFETCH(bool, readOnly);
        QFETCH(bool, registered);
        QFETCH(bool, picked);
        QFETCH(QString, after);
        // The library is registered only for this row. Harness::stop clears the registration in
        // cleanup.
        FakeLibrary library;
        if (picked) library.answer = QStringLiteral("請盡速處理");
        if (registered) setPhraseLibrary(&library);
        auto w = h.make();
        w->show();
        w->a->setText(QStringLiteral("舊文字"));
        w->memo->setPlainText(QStringLiteral("舊文字"));
        w->rich->setPlainText(QStringLiteral("舊文字"));
        QWidget *edit = w->findChild<QWidget *>(field);
        // Setting readOnly as a property works for all three field types through one line.
        edit->setProperty("readOnly", readOnly);
        // Text edits take the mouse through their viewport.
        auto *area = qobject_cast<QAbstractScrollArea *>(edit);
        QWidget *target = area ? area->viewport() : edit;
        QTest::mouseDClick(target, Qt::LeftButton);
        QCOMPARE(textOf(edit), after);
        const bool changed = after != QStringLiteral("舊文字");
        // The edit hook runs once only when a phrase actually changed the text.
        QCOMPARE(w->calls.value(QStringLiteral("edit")), changed ? 1 : 0);
        // The library is asked whenever one is registered and the field is editable, even when
        // nothing is chosen.
        QCOMPARE(library.asked, registered && !readOnly ? 1 : 0);
    }

};

ORBEL_TEST_MAIN(TestTbaseInput)
#include "test_toolbar_window_input.moc"
