#pragma once
// The toolbar across the top of every task window.

#include "frame/toolbar_rule.h"

#include <QFont>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace orbel {

// The program's Traditional Chinese face, with the Linux fallback.
QFont windowFont(int pointSize);

class TaskToolbar : public QWidget {
    Q_OBJECT
public:
    explicit TaskToolbar(QWidget *parent = nullptr);

    QToolButton *favor() const { return favor_; }
    QLineEdit *searchEdit() const { return edit1_; }
    QToolButton *searchButton() const { return search_; }
    QToolButton *insertButton() const { return insert_; }
    QToolButton *deleteButton() const { return delete_; }
    QToolButton *postButton() const { return post_; }
    QToolButton *cancelButton() const { return cancel_; }
    QToolButton *printButton() const { return print_; }
    QToolButton *priorButton() const { return prior_; }
    QToolButton *nextButton() const { return next_; }
    QToolButton *lockButton() const { return lock_; }
    QToolButton *unlockButton() const { return unlock_; }
    QToolButton *reloadButton() const { return reload_; }
    QToolButton *homeButton() const { return home_; }
    QToolButton *exitButton() const { return exit_; }

    // Enables the buttons the rule decides; prior, next and reload are the
    // window's own business.
    void apply(const ToolbarState &s);

private:
    QToolButton *addButton(const QString &objectName, const QString &text, const QString &tip, bool enabled);

    QToolButton *favor_ = nullptr;
    QLineEdit *edit1_ = nullptr;
    QToolButton *search_ = nullptr;
    QToolButton *insert_ = nullptr, *delete_ = nullptr, *post_ = nullptr, *cancel_ = nullptr, *print_ = nullptr;
    QToolButton *prior_ = nullptr, *next_ = nullptr, *lock_ = nullptr, *unlock_ = nullptr, *reload_ = nullptr;
    QToolButton *home_ = nullptr, *exit_ = nullptr;
};

}  // namespace orbel
