/*
 * Maps a key press to a window action: plain Enter and Home move between fields outside grids, Alt
 * plus one letter picks a toolbar action, and everything else gives None.
 */
#include "key_rules.h"

namespace orbel {

KeyAction keyActionFor(int key, Qt::KeyboardModifiers mods, bool focusInGrid)
{
    // The keypad's Enter carries the keypad flag; it is the same key to the user.
    mods &= ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        // Inside a grid, plain keys are left to the grid itself.
        if (focusInGrid) return KeyAction::None;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return KeyAction::NextField;
        if (key == Qt::Key_Home) return KeyAction::PriorField;
        return KeyAction::None;
    }
    // Any modifier set other than Alt alone, such as Alt+Shift or Ctrl+Alt, gives None.
    if (mods != Qt::AltModifier) return KeyAction::None;
    switch (key) {
    case Qt::Key_N: return KeyAction::Next;
    case Qt::Key_V: return KeyAction::Prior;
    case Qt::Key_A: return KeyAction::Insert;
    case Qt::Key_D: return KeyAction::Delete;
    case Qt::Key_S: return KeyAction::Post;
    case Qt::Key_C: return KeyAction::Cancel;
    case Qt::Key_P: return KeyAction::Print;
    case Qt::Key_L: return KeyAction::Lock;
    case Qt::Key_U: return KeyAction::Unlock;
    case Qt::Key_R: return KeyAction::Reload;
    case Qt::Key_H: return KeyAction::Home;
    case Qt::Key_X: return KeyAction::Exit;
    default: return KeyAction::None;
    }
}

}  // namespace orbel
