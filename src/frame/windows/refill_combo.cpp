/*
 * Drop-downs that run a callback before their list opens, where a false return keeps it shut;
 * choiceField() uses this to load a column's choices into its RecordFields on every opening.
 */
#include "refill_combo.h"

#include "frame/windows/record_fields.h"

namespace orbel {

RefillCombo::RefillCombo(std::function<bool()> beforeOpen, QWidget *parent)
    : QComboBox(parent), beforeOpen_(std::move(beforeOpen))
{
}

void RefillCombo::showPopup()
{
    if (beforeOpen_ && !beforeOpen_()) return;
    QComboBox::showPopup();
}

RefillCombo *choiceField(RecordFields *fields, const QString &column, std::function<QStringList()> names)
{
    auto *box = new RefillCombo([fields, column, names] {
        fields->setChoices(column, names());
        // Always true, so reloading the names never stops the opening.
        return true;
    });
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    fields->adopt(box, column);
    fields->setChoices(column, names());
    return box;
}

}  // namespace orbel
