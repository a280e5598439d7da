/*
 * Binds widgets to columns of the record set's current row, both ways. Set signals trigger
 * refresh(), which writes the row's value into each widget under showing_. Widget change signals
 * call take(), which writes into the row under showing_ and then emits edited. showing_ is what
 * keeps the two directions from feeding each other: a refresh never counts as typing, and the row
 * change caused by typing does not rewrite the field. Masks format numbers on the way out; parsers
 * turn typed text into values on the way in.
 */
#include "record_fields.h"

#include "platform/numbers.h"
#include "frame/windows/form_widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace orbel {

RecordFields::RecordFields(RecordSet *set, QObject *parent) : QObject(parent), set_(set)
{
    // Any change of row, or of the rows around it, shows the current row again in every field.
    connect(set, &RecordSet::reset, this, [this] { refresh(); });
    connect(set, &RecordSet::currentChanged, this, [this](int) { refresh(); });
    connect(set, &RecordSet::rowRemoved, this, [this](int) { refresh(); });
    connect(set, &RecordSet::rowInserted, this, [this](int) { refresh(); });
    connect(set, &RecordSet::rowChanged, this, [this](int row, int column) {
        // Changes to other rows, and the echo of take()'s own write, are ignored.
        if (row != set_->current() || showing_) return;
        // An out-of-range column (such as -1) redraws every field.
        if (column < 0 || column >= set_->columns().size()) {
            refresh();
            return;
        }
        refresh(set_->columns().at(column));
    });
}

QLineEdit *RecordFields::edit(const QString &column, int maxLength, bool readOnly)
{
    auto *e = new QLineEdit;
    e->setObjectName(column);
    limitLength(e, maxLength);
    e->setReadOnly(readOnly);
    // Remembered so that setLocked(false) leaves a field made read-only as it was.
    if (readOnly) readOnly_.insert(column);
    fields_.insert(column, e);
    // textChanged, so that a phrase put in by double click counts as typed.
    if (!readOnly) connect(e, &QLineEdit::textChanged, this, [this, column](const QString &v) { take(column, v); });
    refresh(column);
    return e;
}

QLineEdit *RecordFields::number(const QString &column, const QString &mask)
{
    // A limit of 0 means limitLength adds no validator; the field is read-only, so it is never
    // connected to take().
    QLineEdit *e = edit(column, 0, true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    masks_.insert(column, mask);
    // edit() already showed the column before the mask was known, so it is shown again, now
    // formatted.
    refresh(column);
    return e;
}

QLineEdit *RecordFields::numberEdit(const QString &column, const QString &mask,
                                   const std::function<QVariant(const QString &)> &parse)
{
    // Parser and mask go in before edit(), so edit()'s first refresh is already masked and its
    // textChanged link already parses.
    parsers_.insert(column, parse);
    masks_.insert(column, mask);
    QLineEdit *e = edit(column);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // While typing, the field keeps the raw text. Once editing finishes, the value is redrawn by
    // the mask, e.g. "1234.5" may become "1,234.50" depending on the mask.
    connect(e, &QLineEdit::editingFinished, this, [this, column] { refresh(column); });
    return e;
}

QComboBox *RecordFields::combo(const QString &column, const QStringList &choices, bool editable)
{
    auto *b = new QComboBox;
    b->setEditable(editable);
    b->addItems(choices);
    return adopt(b, column);
}

QComboBox *RecordFields::adopt(QComboBox *box, const QString &column)
{
    box->setObjectName(column);
    fields_.insert(column, box);
    connect(box, &QComboBox::currentTextChanged, this, [this, column](const QString &v) { take(column, v); });
    refresh(column);
    return box;
}

void RecordFields::setChoices(const QString &column, const QStringList &choices)
{
    // A column without a drop-down, or with none at all, is left alone.
    auto *b = qobject_cast<QComboBox *>(fields_.value(column));
    if (!b) return;
    const bool was = showing_;
    showing_ = true;  // clearing the list would empty the row's value
    b->clear();
    b->addItems(choices);
    showing_ = was;
    refresh(column);
}

QPlainTextEdit *RecordFields::text(const QString &column)
{
    auto *e = new QPlainTextEdit;
    e->setObjectName(column);
    fields_.insert(column, e);
    connect(e, &QPlainTextEdit::textChanged, this, [this, column, e] { take(column, e->toPlainText()); });
    refresh(column);
    return e;
}

void RecordFields::setMask(const QString &column, const QString &mask)
{
    masks_.insert(column, mask);
    refresh(column);
}

void RecordFields::setLocked(bool locked)
{
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
        // Line edits and plain text edits only become read-only; anything else, such as a
        // drop-down, is disabled while locked.
        if (auto *e = qobject_cast<QLineEdit *>(it.value())) e->setReadOnly(locked || readOnly_.contains(it.key()));
        else if (auto *t = qobject_cast<QPlainTextEdit *>(it.value())) t->setReadOnly(locked);
        else it.value()->setEnabled(!locked);
    }
}

void RecordFields::setEnabled(bool enabled)
{
    for (QWidget *w : std::as_const(fields_)) w->setEnabled(enabled);
}

void RecordFields::take(const QString &column, const QString &text)
{
    // Nothing is written during a refresh, after the set is gone, or when there is no current row.
    if (showing_ || !set_ || set_->current() < 0) return;
    QVariant value = text;
    if (const auto parse = parsers_.constFind(column); parse != parsers_.cend()) {
        value = (*parse)(text);
        const QVariant now = set_->value(column);
        // Parsed values are compared as numbers. Stored 12 and typed "12.00" parse equal, so
        // nothing is written; NULL against NULL is also no change.
        if (now.isNull() == value.isNull() && (value.isNull() || now.toDouble() == value.toDouble())) return;
    } else if (set_->text(column) == text) {
        return;
    }
    showing_ = true;  // the row's change signal must not rewrite the field being typed in
    set_->setValue(column, value);
    showing_ = false;
    emit edited(column);
}

void RecordFields::refresh()
{
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) refresh(it.key());
}

void RecordFields::refresh(const QString &column)
{
    QWidget *w = fields_.value(column);
    if (!w || !set_) return;
    // A column the set does not have shows empty, like having no row.
    const bool hasRow = set_->current() >= 0 && set_->columnIndex(column) >= 0;
    const QVariant v = hasRow ? set_->value(column) : QVariant();
    // A typed NULL reads as 0; it shows empty.
    QString text = v.isNull() ? QString() : v.toString();
    // The mask applies only to a non-NULL value with text; an empty mask gives the shortest form
    // of the number.
    if (const auto mask = masks_.constFind(column); mask != masks_.cend() && !v.isNull() && !text.isEmpty())
        text = mask->isEmpty() ? shortestText(v.toDouble()) : formatByMask(v.toDouble(), *mask);
    const bool was = showing_;
    showing_ = true;
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        // The text is only set when it differs, so the caret of someone typing does not jump.
        if (e->text() != text) e->setText(text);
    } else if (auto *t = qobject_cast<QPlainTextEdit *>(w)) {
        // Rewriting the same text would move the cursor of the one typing.
        if (t->toPlainText() != text) t->setPlainText(text);
    } else if (auto *b = qobject_cast<QComboBox *>(w)) {
        // Drop-downs prefer a matching entry, then edit text, then no selection for empty, and
        // only then add the value as a new entry.
        const int i = b->findText(text);
        if (i >= 0) {
            b->setCurrentIndex(i);
        } else if (b->isEditable()) {
            b->setEditText(text);
        } else if (text.isEmpty()) {
            b->setCurrentIndex(-1);
        } else {
            // A stored value the list does not offer is still shown.
            b->addItem(text);
            b->setCurrentIndex(b->count() - 1);
        }
    }
    // The previous showing_ is restored rather than cleared, because setChoices may call this
    // while it is already set.
    showing_ = was;
}

}  // namespace orbel
