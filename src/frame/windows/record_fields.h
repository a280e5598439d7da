#pragma once
// The fields of a form bound to the current row of a record set: each field
// shows its column (a number by its display mask) and what the user types
// goes into the row. Refreshing after the row changed never counts as typing.
//
//   RecordFields fields(header);
//   QLineEdit *name = fields.edit("stock_name", 50);
//   QLineEdit *total = fields.number("stock_total", amountMask);  // read-only
//   QComboBox *mode = fields.combo("stock_invtype", {"免稅", "內含", "外加"});
//   connect(&fields, &RecordFields::edited, ...);  // column, after the row took it

#include "frame/record_set.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

class QComboBox;
class QLineEdit;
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
    // A drop-down of choices; a value not among them is shown as typed.
    QComboBox *combo(const QString &column, const QStringList &choices = {}, bool editable = false);

    QWidget *field(const QString &column) const { return fields_.value(column); }
    // Shows the current row again (all fields, or one column).
    void refresh();
    void refresh(const QString &column);
    // Changes the mask of a number field (the settings changed).
    void setMask(const QString &column, const QString &mask);
    // Locked, no field takes a change (a reviewed record); unlocked, each is
    // as it was made (a read-only field stays read-only).
    void setLocked(bool locked);

signals:
    // The user changed the field; the row has the new value.
    void edited(const QString &column);

private:
    void take(const QString &column, const QString &text);

    QPointer<RecordSet> set_;
    QHash<QString, QWidget *> fields_;
    QHash<QString, QString> masks_;  // number fields
    QSet<QString> readOnly_;        // fields made read-only
    bool showing_ = false;
};

}  // namespace orbel
