/*
 * Builds the common task window on top of TaskWindow. It places the toolbar, the title label and
 * the data panel, and wires each toolbar button to a virtual hook that subclasses override.
 * setDataState recomputes the toolbar through toolbarRule and then adjustToolbar. An
 * application-wide event filter sends keys, double clicks and title clicks from inside the window
 * to handleKey, handleDoubleClick and openDesigner. Keys act by clicking the same buttons through
 * runKeyAction, so a disabled or hidden button blocks its key too.
 */
#include "toolbar_window.h"

#include "frame/windows/designer_access.h"
#include "frame/windows/report_actions.h"
#include "frame/windows/messages.h"
#include "frame/windows/phrase_library.h"
#include "frame/windows/toolbar.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>

namespace orbel {

namespace {
// Matches the toolbar's own fixed height; resizeEvent stretches the toolbar across the window's
// width at this height.
const int kToolbarHeight = 41;
const QPoint kTitlePos(22, 43);
const int kPanelTop = 80;

QColor colour(const Rgb &c) { return QColor(c.r, c.g, c.b); }

void fill(QWidget *w, const QColor &background)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    w->setPalette(p);
}
}  // namespace

ToolbarWindow::ToolbarWindow(const WindowContext &ctx, QWidget *parent) : TaskWindow(ctx, parent)
{
    fill(this, QColor(185, 208, 234));
    setFont(windowFont(10));
    // Flat fields, as on the shop's other programs.
    setStyleSheet(QStringLiteral("QLineEdit, QComboBox, QTextEdit, QPlainTextEdit {"
                                 " border: 1px solid rgb(122,138,153); border-radius: 0px; background: white; }"
                                 "QLineEdit:disabled, QComboBox:disabled { background: rgb(236,236,236); }"));

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("panel"));
    // Panel and title colours come from the session copy, so each window shows those set when it
    // was opened.
    fill(panel_, colour(session().panelColour));

    toolbar_ = new TaskToolbar(this);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("title"));
    title_->setFont(windowFont(14));
    fill(title_, colour(session().titleColour));
    QPalette tp = title_->palette();
    tp.setColor(QPalette::WindowText, QColor(139, 13, 13));
    title_->setPalette(tp);
    title_->setContentsMargins(6, 2, 6, 2);
    title_->move(kTitlePos);

    connect(toolbar_->insertButton(), &QToolButton::clicked, this, [this] { onInsert(); });
    connect(toolbar_->deleteButton(), &QToolButton::clicked, this, [this] { onDelete(); });
    connect(toolbar_->postButton(), &QToolButton::clicked, this, [this] { onPost(); });
    connect(toolbar_->cancelButton(), &QToolButton::clicked, this, [this] { askCancel(); });
    connect(toolbar_->printButton(), &QToolButton::clicked, this, [this] { onPrint(); });
    connect(toolbar_->priorButton(), &QToolButton::clicked, this, [this] { onPrior(); });
    connect(toolbar_->nextButton(), &QToolButton::clicked, this, [this] { onNext(); });
    connect(toolbar_->lockButton(), &QToolButton::clicked, this, [this] { onLock(); });
    connect(toolbar_->unlockButton(), &QToolButton::clicked, this, [this] { onUnlock(); });
    connect(toolbar_->reloadButton(), &QToolButton::clicked, this, [this] { onReload(); });
    connect(toolbar_->searchButton(), &QToolButton::clicked, this, [this] { onSearch(toolbar_->searchEdit()->text()); });
    connect(toolbar_->homeButton(), &QToolButton::clicked, this, [this] {
        if (shell()) shell()->showHome();
    });
    connect(toolbar_->favor(), &QToolButton::clicked, this, [this] {
        if (shell()) shell()->addToFavourites(windowName());
    });
    connect(toolbar_->exitButton(), &QToolButton::clicked, this, [this] { exitWindow(); });

    // Starts at the designed 1006 by 630; resizeEvent lays out the toolbar and panel for whatever
    // size follows.
    resize(sizeHint());
    // Keys reach the window before its controls, controls added later included.
    qApp->installEventFilter(this);
}

// Removes the application-wide filter the constructor installed, so the events of the rest of the
// program stop passing through this window.
ToolbarWindow::~ToolbarWindow() { qApp->removeEventFilter(this); }

void ToolbarWindow::setTitle(const QString &text)
{
    title_->setText(text);
    // The title has no layout, only its move, so adjustSize is what fits the label to the new
    // text.
    title_->adjustSize();
}

void ToolbarWindow::setDataState(DataState s, bool locked)
{
    state_ = s;
    locked_ = locked;
    // The rule's result is stored and applied before adjustToolbar runs. The window's own
    // conditions therefore have the last word on the buttons, while toolbarState() still returns
    // the rule's result.
    toolbarState_ = toolbarRule(s, locked, rights());
    toolbar_->apply(toolbarState_);
    adjustToolbar(toolbar_);
}

void ToolbarWindow::resizeEvent(QResizeEvent *event)
{
    TaskWindow::resizeEvent(event);
    toolbar_->setGeometry(0, 0, width(), kToolbarHeight);
    panel_->setGeometry(0, kPanelTop, width(), std::max(0, height() - kPanelTop));
}

void ToolbarWindow::exitWindow()
{
    // Inside an MDI area the nearest QMdiSubWindow ancestor is closed instead of the widget
    // itself; with none, the window closes.
    for (QWidget *p = parentWidget(); p; p = p->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p)) {
            sub->close();
            return;
        }
    close();
}

void ToolbarWindow::askCancel()
{
    if (askYesNo(this, MessageKind::Confirmation, QStringLiteral("取消確認"), QStringLiteral("確定要取消嗎?"))) onCancel();
}

QToolButton *ToolbarWindow::buttonFor(KeyAction a) const
{
    switch (a) {
    case KeyAction::Next: return toolbar_->nextButton();
    case KeyAction::Prior: return toolbar_->priorButton();
    case KeyAction::Insert: return toolbar_->insertButton();
    case KeyAction::Delete: return toolbar_->deleteButton();
    case KeyAction::Post: return toolbar_->postButton();
    case KeyAction::Cancel: return toolbar_->cancelButton();
    case KeyAction::Print: return toolbar_->printButton();
    case KeyAction::Lock: return toolbar_->lockButton();
    case KeyAction::Unlock: return toolbar_->unlockButton();
    case KeyAction::Reload: return toolbar_->reloadButton();
    case KeyAction::Home: return toolbar_->homeButton();
    case KeyAction::Exit: return toolbar_->exitButton();
    case KeyAction::None:
    case KeyAction::NextField:
    case KeyAction::PriorField: break;
    }
    return nullptr;
}

bool ToolbarWindow::runKeyAction(KeyAction a)
{
    switch (a) {
    case KeyAction::None: return false;
    case KeyAction::NextField:
    case KeyAction::PriorField: moveFocus(a == KeyAction::NextField); return true;
    // Leaving always works from the keyboard.
    case KeyAction::Exit: exitWindow(); return true;
    default: break;
    }
    QToolButton *b = buttonFor(a);
    // A disabled or hidden button refuses its key and leaves the event to others, as with reload
    // on windows that never show it.
    if (!b || !b->isEnabled() || b->isHidden()) return false;
    b->click();
    return true;
}

bool ToolbarWindow::inside(QObject *o) const
{
    if (!o || !o->isWidgetType()) return false;
    auto *w = static_cast<QWidget *>(o);
    return w == this || isAncestorOf(w);
}

bool ToolbarWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees every event in the program, so all types it does not handle return at once,
    // before the ancestor test.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: break;
    default: return false;
    }
    // Other windows' events pass untouched, and so do those of dialogs this window opens, because
    // isAncestorOf stops at a window boundary.
    if (!inside(watched)) return false;
    auto *w = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // Only a left double click can insert a phrase; a true result consumes it, while fields
        // that cannot take a phrase still get it.
        return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && handleDoubleClick(w);
    case QEvent::MouseButtonRelease:
        // A left release on the title opens the report designer; the release is not consumed.
        if (w == title_ && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) openDesigner();
        return false;
    default: return handleKey(w, event);
    }
}

bool ToolbarWindow::handleKey(QWidget *receiver, QEvent *event)
{
    auto *k = static_cast<QKeyEvent *>(event);
    // A key a grid ignores travels on to its parents: judge by the focused
    // control, not by whoever receives the key now.
    QWidget *focused = QApplication::focusWidget();
    // When focus is null or in another window, the widget receiving the key is judged instead.
    if (!inside(focused)) focused = receiver;
    bool inGrid = false;
    // The walk stops at this window; any item view between the focused control and the window,
    // such as a grid holding a cell editor, makes the key a grid key.
    for (QWidget *p = focused; p && p != this && !inGrid; p = p->parentWidget())
        inGrid = qobject_cast<QAbstractItemView *>(p) != nullptr;
    const KeyAction a = keyActionFor(k->key(), k->modifiers(), inGrid);
    if (a == KeyAction::None) return false;

    // Qt sends ShortcutOverride before the KeyPress. Accepting it keeps a shortcut from taking the
    // key, so the action itself runs only on the KeyPress.
    const bool override = event->type() == QEvent::ShortcutOverride;
    if (focused == toolbar_->searchEdit()) {
        // In the search box Enter searches and Home goes to the start of the text.
        if (a == KeyAction::PriorField) return false;
        if (a == KeyAction::NextField) {
            if (override) {
                event->accept();
            } else {
                onSearch(toolbar_->searchEdit()->text());
            }
            return true;
        }
    }
    if (override) {
        // Claim the key from the menu's shortcuts only when it will do something here.
        if (isToolbarAction(a) && a != KeyAction::Exit) {
            QToolButton *b = buttonFor(a);
            if (!b || !b->isEnabled() || b->isHidden()) return false;
        }
        event->accept();
        return true;
    }
    return runKeyAction(a);
}

void ToolbarWindow::moveFocus(bool forward)
{
    // Prefers the application's focused widget and falls back to the last child of this window
    // that held focus.
    QWidget *from = QApplication::focusWidget();
    if (!inside(from)) from = focusWidget();
    if (!from) return;
    QWidget *c = from;
    // The focus chain is a ring: once round at most.
    for (;;) {
        c = forward ? c->nextInFocusChain() : c->previousInFocusChain();
        // Stops when the chain ends or returns to the start, so with no other eligible field the
        // focus stays put.
        if (!c || c == from) return;
        // Skips the window itself, controls outside it, the toolbar's controls, controls without
        // Tab focus, disabled or hidden controls, and widgets that hand focus to a proxy.
        if (c != this && inside(c) && !toolbar_->isAncestorOf(c) && (c->focusPolicy() & Qt::TabFocus) &&
            c->isEnabled() && c->isVisibleTo(this) && !c->focusProxy()) {
            c->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool ToolbarWindow::handleDoubleClick(QWidget *receiver)
{
    // Text edits get their mouse events through their viewport.
    QWidget *field = receiver;
    // A click on a scroll area's viewport is treated as a click on the scroll area, which is the
    // text edit.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(receiver->parentWidget()); area && area->viewport() == receiver)
        field = area;
    if (toolbar_->isAncestorOf(field)) return false;
    auto *line = qobject_cast<QLineEdit *>(field);
    auto *plain = qobject_cast<QPlainTextEdit *>(field);
    auto *rich = qobject_cast<QTextEdit *>(field);
    bool writable = false;
    if (line) {
        // A chooser's own edit is not free text.
        QWidget *owner = line->parentWidget();
        writable = !line->isReadOnly() && !qobject_cast<QComboBox *>(owner) && !qobject_cast<QAbstractSpinBox *>(owner);
    } else if (plain) {
        writable = !plain->isReadOnly();
    } else if (rich) {
        writable = !rich->isReadOnly();
    }
    if (!writable) return false;
    PhraseLibrary *library = phraseLibrary();
    if (!library) return false;

    // The field can be deleted while the phrase is being picked or the record is put into editing;
    // the QPointer then turns null and the phrase is dropped.
    QPointer<QWidget> guard(field);
    const std::optional<QString> phrase = library->pickPhrase(this);
    if (!phrase || !guard) return true;
    beginFieldEdit();
    if (!guard) return true;
    if (line) {
        // The phrase always goes at the end of the text, never at the cursor, for line edits and
        // text edits alike.
        line->setText(line->text() + *phrase);
    } else {
        QTextDocument *doc = plain ? plain->document() : rich->document();
        QTextCursor c(doc);
        c.movePosition(QTextCursor::End);
        c.insertText(*phrase);
    }
    return true;
}

const UserSettings &ToolbarWindow::userSettings()
{
    // Given settings win; otherwise one UserSettings is made on first use and kept for the
    // window's life.
    if (settings_) return *settings_;
    if (!ownSettings_) ownSettings_ = std::make_unique<UserSettings>();
    return *ownSettings_;
}

void ToolbarWindow::openDesigner() { openReportTemplate(this, templatePath(), userSettings()); }

}  // namespace orbel
