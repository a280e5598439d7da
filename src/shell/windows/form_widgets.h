#pragma once
// Small pieces every data-entry screen uses.

#include <QString>
#include <functional>

class QPushButton;
class QWidget;

namespace orbel {

// A button that Enter never presses: in these screens Enter walks the fields.
QPushButton *fieldButton(const QString &text, QWidget *parent);

// A month calendar under the anchor, on the date of current (today when it is
// no date); picking a day hands back its 'yyyy/mm/dd' text.
void popupCalendar(QWidget *anchor, const QString &current, const std::function<void(const QString &)> &picked);

}  // namespace orbel
