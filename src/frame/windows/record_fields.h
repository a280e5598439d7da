#pragma once
// The fields of a form bound to the current row of a record set: each field
// shows its column (a number by its display mask) and what the user types
// goes into the row. Refreshing after the row changed never counts as typing.
//
//   RecordFields fields(header);
//   QLineEdit *name = fields.edit("stock_name", 50);
//   QLineEdit *total = fields.number("stock_total", amountMask);  // read-only
//   QComboBox *mode = fields.combo("stock_invtype", {"免稅", "內含", "外加"});
//   QPlainTextEdit *memo = fields.text("cus_memo");
//   connect(&fields, &RecordFields::edited, ...);  // column, after the row took it

#include "frame/record_set.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace orbel {

class RecordFields : public QObject {
    Q_OBJECT
public:
    explicit RecordFields(RecordSet *set, QObject *parent = nullptr);

    // A text field of at most maxLength characters; 0: no limit.
    QLineEdit *edit(const QString &column, int maxLength = 0, bool readOnly = false);
    // A read-only number shown by the mask (empty: the shortest form); NULL shows empty.
    QLineEdit *number(const QString &column, const QString &mask);
    // A number typed in: the text goes into the row as parse reads it, and the
    // field shows the value by the mask once left (not under the typing).
    QLineEdit *numberEdit(const QString &column, const QString &mask,
                          const std::function<QVariant(const QString &)> &parse);
    // A drop-down of choices; a value not among them is shown as typed.
    QComboBox *combo(const QString &column, const QStringList &choices = {}, bool editable = false);
    // Binds a drop-down the window made itself (its choices, its look) to the column.
    QComboBox *adopt(QComboBox *box, const QString &column);
    // Offers other choices; the row's value stays as it was and nothing counts as typed.
    void setChoices(const QString &column, const QStringList &choices);
    // A text of several lines.
    QPlainTextEdit *text(const QString &column);

    QWidget *field(const QString &column) const { return fields_.value(column); }
    // Shows the current row again (all fields, or one column).
    void refresh();
    void refresh(const QString &column);
    // Changes the mask of a number field (the settings changed).
    void setMask(const QString &column, const QString &mask);
    // Locked, no field takes a change (a reviewed record); unlocked, each is
    // as it was made (a read-only field stays read-only).
    void setLocked(bool locked);
    // Whether the fields take input at all (there is a row to show).
    void setEnabled(bool enabled);

signals:
    // The user changed the field; the row has the new value.
    void edited(const QString &column);

private:
    void take(const QString &column, const QString &text);

    QPointer<RecordSet> set_;
    QHash<QString, QWidget *> fields_;
    QHash<QString, QString> masks_;  // number fields
    QHash<QString, std::function<QVariant(const QString &)>> parsers_;  // numbers typed in
    QSet<QString> readOnly_;        // fields made read-only
    bool showing_ = false;
};

}  // namespace orbel
