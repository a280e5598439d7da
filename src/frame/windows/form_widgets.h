#pragma once
// Small pieces every data-entry screen uses.

#include <QString>
#include <QtCore/qnamespace.h>
#include <functional>

class QEvent;
class QLineEdit;
class QPushButton;
class QWidget;

namespace orbel {

// The longest text a field takes, counted in characters: a character outside
// the basic plane is one, and a cut never falls inside it (setMaxLength
// counts UTF-16 units and would). Typed, pasted and shown text alike.
void limitLength(QLineEdit *edit, int characters);

// The longest text a grid cell's editor takes, in characters, as a model
// answers it for the cell (no answer or 0: no limit).
inline constexpr int TextLimitRole = Qt::UserRole + 100;

// Enter (of either key, the keypad's too) without another modifier.
bool isPlainEnter(const QEvent *e);

// A button that Enter never presses: in these screens Enter walks the fields.
QPushButton *fieldButton(const QString &text, QWidget *parent);

// A month calendar under the anchor, on the date of current (today when it is
// no date); picking a day hands back its 'yyyy/mm/dd' text.
void popupCalendar(QWidget *anchor, const QString &current, const std::function<void(const QString &)> &picked);

}  // namespace orbel
