/*
 * Small builders the record forms share: a right-aligned caption, a row of a field followed by its
 * buttons, and a read-only grey look for line edits.
 */
#include "form_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace orbel {

QLabel *formLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QHBoxLayout *fieldWithButtons(QWidget *field, std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    // Stretch 1 gives the field all spare width; the buttons keep their own size.
    row->addWidget(field, 1);
    for (QWidget *b : buttons) row->addWidget(b);
    return row;
}

void setReadOnlyLook(QLineEdit *edit, bool readOnly)
{
    edit->setReadOnly(readOnly);
    // An empty sheet puts back the default look.
    edit->setStyleSheet(readOnly ? QStringLiteral("QLineEdit { background: rgb(220,220,220); }") : QString());
}

}  // namespace orbel
