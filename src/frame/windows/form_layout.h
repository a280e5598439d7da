#pragma once
// How the record forms lay out their fields: captions right-aligned beside
// their fields, a field with its buttons on one row, and the grey look of a
// field that shows a value but does not take typing.

#include <initializer_list>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QString;
class QWidget;

namespace orbel {

// A caption for the field to its right.
QLabel *formLabel(const QString &text, QWidget *parent);

// The field, taking the room, and its buttons after it.
QHBoxLayout *fieldWithButtons(QWidget *field, std::initializer_list<QWidget *> buttons);

// Grey and read-only, or white and open for typing.
void setReadOnlyLook(QLineEdit *edit, bool readOnly);

}  // namespace orbel
