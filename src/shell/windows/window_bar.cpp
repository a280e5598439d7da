/*
 * Builds the row of window buttons and keeps each paired with its sub-window through a QPointer.
 * rebuild replaces every button and makes the first one blue. A click emits windowChosen only
 * while the window still exists, and markPressed recolours the row after a choice.
 */
#include "window_bar.h"

namespace orbel {

namespace {
constexpr int kButtonWidth = 130;
constexpr int kButtonHeight = 30;

void setTextColour(QPushButton *b, bool active)
{
    b->setStyleSheet(active ? QStringLiteral("color: rgb(0,0,255);") : QStringLiteral("color: black;"));
    // The state is also stored as a property, so it can be read back from the button and not only
    // from its colour.
    b->setProperty("active", active);
}
}  // namespace

WindowBar::WindowBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("windowBar"));
    setFixedHeight(kButtonHeight);
}

void WindowBar::rebuild(const std::vector<Entry> &entries)
{
    // Old buttons are deleted before new ones are made, so a rebuild never leaves stale buttons
    // behind.
    for (auto &[b, w] : buttons_) delete b;
    buttons_.clear();
    QFont f = font();
    f.setPointSize(12);
    f.setBold(true);
    int i = 0;
    for (const Entry &e : entries) {
        auto *b = new QPushButton(e.caption, this);
        b->setObjectName(QStringLiteral("btn%1").arg(i));
        b->setFont(f);
        b->setFlat(false);
        b->setFocusPolicy(Qt::NoFocus);
        // Buttons sit side by side at fixed width: the third (i = 2) starts at x = 260.
        b->setGeometry(i * kButtonWidth, 0, kButtonWidth, kButtonHeight);
        setTextColour(b, i == 0);
        // The QPointer goes null if the sub-window is destroyed, so a stale button's click does
        // nothing and windowOf returns null for it.
        QPointer<QMdiSubWindow> w(e.window);
        connect(b, &QPushButton::clicked, this, [this, b, w] {
            if (w) emit windowChosen(w, b);
        });
        b->show();
        buttons_.emplace_back(b, w);
        ++i;
    }
}

QList<QPushButton *> WindowBar::buttons() const
{
    QList<QPushButton *> out;
    for (const auto &[b, w] : buttons_) out << b;
    return out;
}

QMdiSubWindow *WindowBar::windowOf(QPushButton *b) const
{
    // Linear search; a button not created by this bar also gives null.
    for (const auto &[btn, w] : buttons_)
        if (btn == b) return w;
    return nullptr;
}

void WindowBar::markPressed(QPushButton *pressed)
{
    for (const auto &[b, w] : buttons_) setTextColour(b, b == pressed);
}

}  // namespace orbel
