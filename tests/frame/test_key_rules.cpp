/*
 * Checks keyActionFor, which turns a key, its modifiers and whether focus is in a grid into a
 * KeyAction: Alt with a toolbar letter gives that letter's action in a field or a grid, Return and
 * Enter move to the next field and Home to the previous one outside a grid, and every other
 * combination gives None.
 */
#include "frame/key_rules.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;

// Lets KeyAction be a QTest data column.
Q_DECLARE_METATYPE(orbel::KeyAction)

class TestKeyRules : public QObject {
    Q_OBJECT

private slots:
    void keyActionFor_data();
    void keyActionFor();
};

void TestKeyRules::keyActionFor_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<bool>("inGrid");
    QTest::addColumn<KeyAction>("action");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    // Each letter adds three rows: Alt in a field, Alt in a grid, and the letter alone, which
    // gives None.
    const struct {
        const char *name;
        int key;
        KeyAction action;
    } letters[] = {
        {"Alt+N 後筆", Qt::Key_N, KeyAction::Next},     {"Alt+V 前筆", Qt::Key_V, KeyAction::Prior},
        {"Alt+A 新增", Qt::Key_A, KeyAction::Insert},   {"Alt+D 刪除", Qt::Key_D, KeyAction::Delete},
        {"Alt+S 存檔", Qt::Key_S, KeyAction::Post},     {"Alt+C 取消", Qt::Key_C, KeyAction::Cancel},
        {"Alt+P 列印", Qt::Key_P, KeyAction::Print},    {"Alt+L 審核", Qt::Key_L, KeyAction::Lock},
        {"Alt+U 解鎖", Qt::Key_U, KeyAction::Unlock},   {"Alt+R 重讀", Qt::Key_R, KeyAction::Reload},
        {"Alt+H 首頁", Qt::Key_H, KeyAction::Home},     {"Alt+X 離開", Qt::Key_X, KeyAction::Exit},
    };
    for (const auto &l : letters) {
        QTest::addRow("%s", l.name) << l.key << alt << false << l.action;
        // The toolbar keys work from a grid too.
        QTest::addRow("%s in a grid", l.name) << l.key << alt << true << l.action;
        // The letter alone is typing.
        QTest::addRow("%s without Alt", l.name) << l.key << none << false << KeyAction::None;
    }
    // Any modifier besides Alt, and Alt with a letter not in the table, gives None.
    QTest::newRow("Alt+Shift+A") << int(Qt::Key_A) << (alt | Qt::ShiftModifier) << false << KeyAction::None;
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier) << false << KeyAction::None;
    QTest::newRow("Ctrl+Alt+A") << int(Qt::Key_A) << (alt | Qt::ControlModifier) << false << KeyAction::None;
    QTest::newRow("Alt+Meta+X") << int(Qt::Key_X) << (alt | Qt::MetaModifier) << false << KeyAction::None;
    QTest::newRow("Alt+B is nothing") << int(Qt::Key_B) << alt << false << KeyAction::None;
    QTest::newRow("Alt+Return is nothing") << int(Qt::Key_Return) << alt << false << KeyAction::None;

    // Return with no modifier, or keypad Enter with only the keypad modifier, moves to the next
    // field.
    QTest::newRow("Return in a field") << int(Qt::Key_Return) << none << false << KeyAction::NextField;
    QTest::newRow("keypad Enter in a field")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false << KeyAction::NextField;
    // In a grid Return and Enter give None.
    QTest::newRow("Return in a grid") << int(Qt::Key_Return) << none << true << KeyAction::None;
    QTest::newRow("Enter in a grid") << int(Qt::Key_Enter) << none << true << KeyAction::None;
    // Shift or Ctrl with Return gives None.
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << KeyAction::None;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << false << KeyAction::None;
    // Plain Home moves to the previous field, but not in a grid, and Shift+Home gives None.
    QTest::newRow("Home in a field") << int(Qt::Key_Home) << none << false << KeyAction::PriorField;
    QTest::newRow("Home in a grid") << int(Qt::Key_Home) << none << true << KeyAction::None;
    QTest::newRow("Shift+Home selects") << int(Qt::Key_Home) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << KeyAction::None;
    // Tab and End give None.
    QTest::newRow("Tab is left alone") << int(Qt::Key_Tab) << none << false << KeyAction::None;
    QTest::newRow("End is left alone") << int(Qt::Key_End) << none << false << KeyAction::None;
}

void TestKeyRules::keyActionFor()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(bool, inGrid);
    QFETCH(KeyAction, action);
    QCOMPARE(orbel::keyActionFor(key, mods, inGrid), action);
}

ORBEL_TEST_GUILESS_MAIN(TestKeyRules)
#include "test_key_rules.moc"
