/*
 * Edits one workstation's tool paths, print copy count, printers, input-method name, invoice
 * machine number and outside-program paths. Each value is read from UserSettings when the dialog
 * is built and written back only when saveSettings runs. Path fields come from pathRow, which
 * pairs an edit with a file picker. The outside programs are kept as (setting name, edit) pairs,
 * so saving and outsideProgramEdit can walk them by setting name. Leaving only rejects the dialog,
 * so unsaved edits are dropped.
 */
#include "tool_settings_dialog.h"

#include "frame/windows/enter_moves_focus.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel {

namespace {
// The first item is empty, so "no printer" can be chosen and is saved as an empty value.
QComboBox *printerBox(QWidget *parent, const QStringList &printers, const QString &current)
{
    auto *b = new QComboBox(parent);
    b->addItem(QString());
    b->addItems(printers);
    // A printer no longer installed is still shown, so saving does not lose it silently.
    if (!current.isEmpty() && b->findText(current) < 0) b->addItem(current);
    // With an empty saved value this selects the blank first item.
    b->setCurrentText(current);
    return b;
}
}  // namespace

ToolSettingsDialog::ToolSettingsDialog(UserSettings *settings, const QStringList &printers, QWidget *parent)
    : QDialog(parent), settings_(settings)
{
    setWindowTitle(QStringLiteral("工具設定"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    tool1_ = pathRow(form, QStringLiteral("傳輸工具"), settings_->value(setting::Tool1));
    tool2_ = pathRow(form, QStringLiteral("連線程式"), settings_->value(setting::Tool2));
    copies_ = new QSpinBox(this);
    copies_->setRange(1, 4);
    // A stored count outside 1–4 is pulled into range. A value that is not a number becomes 0
    // through toInt and so shows as 1, and 1 is what a later save writes.
    copies_->setValue(std::clamp(settings_->value(setting::PrtCopy).toInt(), 1, 4));
    form->addRow(QStringLiteral("張數"), copies_);
    prt1_ = printerBox(this, printers, settings_->value(setting::Prt1));
    form->addRow(QStringLiteral("發票機類"), prt1_);
    prt2_ = printerBox(this, printers, settings_->value(setting::Prt2));
    form->addRow(QStringLiteral("報表類"), prt2_);
    // The desktop chooses the input method; the name is kept for reference.
    uime_ = new QLineEdit(settings_->value(setting::InputMethod), this);
    form->addRow(QStringLiteral("輸入法"), uime_);
    invPrtNo_ = new QLineEdit(settings_->value(setting::InvoiceMachine), this);
    form->addRow(QStringLiteral("發票機號"), invPrtNo_);
    layout->addLayout(form);

    // The outside programs the menu starts, by their full path on this computer.
    auto *group = new QGroupBox(QStringLiteral("外部程式"), this);
    auto *gform = new QFormLayout(group);
    const QList<QPair<QString, QString>> outside{{setting::BackupTool, QStringLiteral("資料備份")},
                                                 {setting::TransferTool, QStringLiteral("資料傳輸")},
                                                 {setting::SmsTool, QStringLiteral("簡訊精靈")},
                                                 {setting::InvoiceUploader, QStringLiteral("電子發票上傳")},
                                                 {setting::InvoicePrinterTool, QStringLiteral("發票列印程式")}};
    for (const auto &[name, label] : outside) outside_.append({name, pathRow(gform, label, settings_->value(name))});
    layout->addWidget(group);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    save_ = new QPushButton(QStringLiteral("設定存檔"), this);
    auto *leave = new QPushButton(QStringLiteral("離開"), this);
    for (QPushButton *b : {save_, leave}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(save_, &QPushButton::clicked, this, &ToolSettingsDialog::saveSettings);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    // Only the upper form's widgets go to EnterMovesFocus, in this order; the outside-program
    // edits are not among them.
    new EnterMovesFocus(this, {tool1_, tool2_, copies_, prt1_, prt2_, uime_, invPrtNo_});
    setMinimumWidth(460);
}

QLineEdit *ToolSettingsDialog::pathRow(QFormLayout *form, const QString &label, const QString &value)
{
    auto *row = new QWidget(this);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto *edit = new QLineEdit(value, row);
    auto *pick = new QToolButton(row);
    pick->setText(QStringLiteral("..."));
    h->addWidget(edit, 1);
    h->addWidget(pick);
    // The picker opens on the edit's current text and replaces it only when a non-empty path comes
    // back, so cancelling leaves the field unchanged.
    connect(pick, &QToolButton::clicked, this, [this, edit, label] {
        const QString f =
            dialogsOf(this).ask(this, FileQuestion{FileQuestion::Mode::Open, label, edit->text(), {}}).value_or(QString());
        if (!f.isEmpty()) edit->setText(f);
    });
    form->addRow(label, row);
    return edit;
}

QLineEdit *ToolSettingsDialog::outsideProgramEdit(const QString &settingName) const
{
    // A linear search over the outside programs; a setting name not among them gives nullptr.
    for (const auto &[name, edit] : outside_)
        if (name == settingName) return edit;
    return nullptr;
}

void ToolSettingsDialog::saveSettings()
{
    // Text fields are trimmed before they are stored; printer choices are stored as shown, where
    // empty means none.
    settings_->setValue(setting::Tool1, tool1_->text().trimmed());
    settings_->setValue(setting::Tool2, tool2_->text().trimmed());
    settings_->setValue(setting::PrtCopy, QString::number(copies_->value()));
    settings_->setValue(setting::Prt1, prt1_->currentText());
    settings_->setValue(setting::Prt2, prt2_->currentText());
    settings_->setValue(setting::InputMethod, uime_->text().trimmed());
    settings_->setValue(setting::InvoiceMachine, invPrtNo_->text().trimmed());
    for (const auto &[name, edit] : outside_) settings_->setValue(name, edit->text().trimmed());
    // sync runs once, after every value is set and before the confirmation message.
    settings_->sync();
    showMessage(this, MessageKind::Information, QStringLiteral("工具設定"), QStringLiteral("存檔完成!"));
}

}  // namespace orbel
