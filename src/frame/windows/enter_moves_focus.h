#pragma once
// Enter moves to the next control instead of pressing a button, as at the
// counter's keyboards everywhere in the program.

#include <QObject>

class QWidget;

namespace orbel {

class EnterMovesFocus : public QObject {
    Q_OBJECT
public:
    // Installs itself on each widget; owned by the window.
    EnterMovesFocus(QWidget *window, std::initializer_list<QWidget *> widgets);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *window_;
};

}  // namespace orbel
