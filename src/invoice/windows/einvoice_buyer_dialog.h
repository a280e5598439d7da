#pragma once
// `Teinv` "電子發票": the buyer chooses a paper invoice, a carrier or a donation
// before an electronic invoice is issued.

#include "invoice/einvoice.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace orbel {

class EinvoiceBuyerDialog : public QDialog {
    Q_OBJECT
public:
    explicit EinvoiceBuyerDialog(QWidget *parent = nullptr);

    // The buyer's choice; nullopt when left by "取消" (the caller stops issuing).
    static std::optional<BuyerChoice> ask(QWidget *parent);
    // Tests answer here instead of a person.
    static std::function<std::optional<BuyerChoice>(QWidget *parent)> askHook;

    std::optional<BuyerChoice> choice() const { return choice_; }

    QComboBox *carrierKindBox() const { return kind_; }
    QLineEdit *carrierNoEdit() const { return carrierNo_; }
    QLineEdit *donationEdit() const { return donation_; }
    QPushButton *paperButton() const { return paper_; }
    QPushButton *carrierButton() const { return carrier_; }
    QPushButton *donateButton() const { return donate_; }
    QPushButton *cancelButton() const { return cancel_; }

private:
    void choose(BuyerButton button);

    QComboBox *kind_;
    QLineEdit *carrierNo_, *donation_;
    QPushButton *paper_, *carrier_, *donate_, *cancel_;
    std::optional<BuyerChoice> choice_;
};

}  // namespace orbel
