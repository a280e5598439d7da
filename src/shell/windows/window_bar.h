#pragma once
// The bar of window buttons along the bottom of the main window: one button
// per open task window, the active one first and in blue. Each button is
// bound to its window itself, not to a position.

#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <vector>

namespace orbel {

class WindowBar : public QWidget {
    Q_OBJECT
public:
    explicit WindowBar(QWidget *parent = nullptr);

    struct Entry {
        QMdiSubWindow *window;
        QString caption;
    };
    // Entries in stacking order, the active window first.
    void rebuild(const std::vector<Entry> &entries);
    QList<QPushButton *> buttons() const;
    QMdiSubWindow *windowOf(QPushButton *b) const;
    void markPressed(QPushButton *b);

signals:
    void windowChosen(QMdiSubWindow *window, QPushButton *button);

private:
    std::vector<std::pair<QPushButton *, QPointer<QMdiSubWindow>>> buttons_;
};

}  // namespace orbel
