#pragma once
// `Teinv` "電子發票": the buyer chooses a paper invoice, a carrier or a donation
// before an electronic invoice is issued.

#include "invoice/einvoice.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace orbel {

// The buyer's choice of a paper invoice, a carrier or a donation.
struct ChooseEinvoiceBuyer {
    using Answer = std::optional<BuyerChoice>;
};

class EinvoiceBuyerDialog : public QDialog {
    Q_OBJECT
public:
    explicit EinvoiceBuyerDialog(QWidget *parent = nullptr);

    // The buyer's choice; nullopt when left by "取消" (the caller stops
    // issuing). Asks ChooseEinvoiceBuyer of the parent's dialogs object.
    static std::optional<BuyerChoice> ask(QWidget *parent);
    // The dialog itself: how the program answers ChooseEinvoiceBuyer.
    static std::optional<BuyerChoice> showModal(QWidget *parent);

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
