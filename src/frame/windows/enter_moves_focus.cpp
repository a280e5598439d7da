/*
 * Turns an unmodified Return or Enter into a move to the next widget in the window's focus chain
 * that takes Tab focus, is enabled and is visible. It also swallows the key, so no default button
 * is pressed.
 */
#include "enter_moves_focus.h"

#include <QKeyEvent>
#include <QWidget>

namespace orbel {

EnterMovesFocus::EnterMovesFocus(QWidget *window, std::initializer_list<QWidget *> widgets)
    : QObject(window), window_(window)
{
    // The window and each listed widget pass their key presses here first. The filter's parent is
    // the window, so it goes with it.
    window->installEventFilter(this);
    for (QWidget *w : widgets) w->installEventFilter(this);
}

bool EnterMovesFocus::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            if (QWidget *f = window_->focusWidget()) {
                QWidget *next = f->nextInFocusChain();
                // The walk stops on coming back round to f, so a window with nothing else to focus
                // leaves the focus where it was.
                while (next && next != f && !(next->focusPolicy() & Qt::TabFocus && next->isEnabled() && next->isVisible()))
                    next = next->nextInFocusChain();
                if (next) next->setFocus(Qt::TabFocusReason);
            }
            // The key is consumed even when no widget has focus.
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

}  // namespace orbel
