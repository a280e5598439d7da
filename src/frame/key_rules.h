#pragma once
// The keys every task window answers before its controls see them.

#include <Qt>

namespace orbel {

enum class KeyAction {
    None,
    NextField,   // Enter outside a grid
    PriorField,  // Home outside a grid
    Next,        // Alt+N 後筆
    Prior,       // Alt+V 前筆
    Insert,      // Alt+A 新增
    Delete,      // Alt+D 刪除
    Post,        // Alt+S 存檔
    Cancel,      // Alt+C 取消
    Print,       // Alt+P 列印
    Lock,        // Alt+L 審核
    Unlock,      // Alt+U 解鎖
    Reload,      // Alt+R 重讀
    Home,        // Alt+H 首頁
    Exit,        // Alt+X 離開
};

// focusInGrid: the focused control is a grid or inside one (a cell editor);
// a grid moves to its next column on Enter by itself.
KeyAction keyActionFor(int key, Qt::KeyboardModifiers mods, bool focusInGrid);

// The toolbar actions: everything but the two field moves.
inline bool isToolbarAction(KeyAction a) { return a != KeyAction::None && a != KeyAction::NextField && a != KeyAction::PriorField; }

}  // namespace orbel
