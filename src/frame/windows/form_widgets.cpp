/*
 * Helpers for data-entry screens. They cover a test for plain Enter, a validator that caps a line
 * edit's length in characters rather than UTF-16 units, buttons that Enter never presses, and a
 * popup month calendar that hands the picked day back as text through a callback.
 */
#include "form_widgets.h"

#include "platform/characters.h"
#include "platform/dates.h"

#include <QKeyEvent>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QValidator>

#include <algorithm>

namespace orbel {

bool isPlainEnter(const QEvent *e)
{
    if (e->type() != QEvent::KeyPress) return false;
    const auto *k = static_cast<const QKeyEvent *>(e);
    // The keypad flag is masked off, so keypad Enter counts as plain Enter; Shift or Ctrl with
    // Enter does not.
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
           (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

namespace {
// Cuts what goes past the limit at a character's edge; the line edit takes
// the cut text as if that had been typed.
class CharacterLimit : public QValidator {
public:
    CharacterLimit(int characters, QObject *parent) : QValidator(parent), max_(characters) {}

    State validate(QString &input, int &pos) const override
    {
        // A text of at most max_ UTF-16 units cannot hold more than max_ characters, so the
        // character count is only taken when the size is over.
        if (input.size() > max_ && characterCount(input) > max_) {
            input = leftCharacters(input, max_);
            pos = std::min(pos, int(input.size()));
        }
        // Always Acceptable: over-long input is cut to fit rather than refused, and the cursor is
        // clamped to the new end.
        return Acceptable;
    }

private:
    int max_;
};
}  // namespace

void limitLength(QLineEdit *edit, int characters)
{
    if (!edit || characters <= 0) return;
    edit->setValidator(new CharacterLimit(characters, edit));
}

QPushButton *fieldButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    // Without autoDefault, Enter on a focused button does not click it.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

void popupCalendar(QWidget *anchor, const QString &current, const std::function<void(const QString &)> &picked)
{
    auto *cal = new QCalendarWidget(anchor);
    cal->setWindowFlags(Qt::Popup);
    // As a popup it closes on a click outside, and WA_DeleteOnClose then deletes it.
    cal->setAttribute(Qt::WA_DeleteOnClose);
    cal->setLocale(QLocale(QLocale::Chinese, QLocale::Taiwan));
    cal->setFirstDayOfWeek(Qt::Sunday);
    cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    const QDate d = parseDate(current);
    cal->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    // Both clicked and activated end the same way: the day goes back as text and the calendar
    // closes and is deleted.
    auto done = [cal, picked](const QDate &date) {
        picked(dateText(date));
        cal->close();
    };
    QObject::connect(cal, &QCalendarWidget::clicked, cal, done);
    QObject::connect(cal, &QCalendarWidget::activated, cal, done);
    cal->adjustSize();
    // A popup is a top-level window, so the anchor's bottom-left corner is mapped to screen
    // coordinates.
    cal->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    cal->show();
}

}  // namespace orbel
