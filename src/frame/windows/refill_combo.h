#pragma once
// A drop-down that makes its list at the moment it opens: the lists change in
// other windows, or follow another field. The function fills the list, or
// refuses the opening (and says why) by returning false.
//
//   auto *models = new RefillCombo([this] { return offerModels(); });

#include <QComboBox>
#include <QStringList>

#include <functional>

namespace orbel {

class RecordFields;

class RefillCombo : public QComboBox {
    Q_OBJECT
public:
    explicit RefillCombo(std::function<bool()> beforeOpen, QWidget *parent = nullptr);

    void showPopup() override;

private:
    std::function<bool()> beforeOpen_;
};

// An editable drop-down bound to the column, offering the names the function
// reads, read again each time it opens; a name not offered may be typed.
RefillCombo *choiceField(RecordFields *fields, const QString &column, std::function<QStringList()> names);

}  // namespace orbel
