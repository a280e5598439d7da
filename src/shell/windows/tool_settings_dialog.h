/*
 * Declares the workstation tool-settings dialog. The constructor fills each widget from
 * UserSettings and a list of printer names, the accessors expose those widgets, and saveSettings
 * writes them back. The settings object is held by pointer and used again by saveSettings, so it
 * must stay alive as long as the dialog can save.
 */
#pragma once
// "工具設定": this workstation's tools and printers, kept in the user's settings file.

#include "platform/user_settings.h"

#include <QDialog>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace orbel {

class ToolSettingsDialog : public QDialog {
    Q_OBJECT
public:
    ToolSettingsDialog(UserSettings *settings, const QStringList &printers, QWidget *parent = nullptr);

    QLineEdit *tool1Edit() const { return tool1_; }
    QLineEdit *tool2Edit() const { return tool2_; }
    QSpinBox *copiesBox() const { return copies_; }
    QComboBox *invoicePrinterBox() const { return prt1_; }
    QComboBox *reportPrinterBox() const { return prt2_; }
    QLineEdit *inputMethodEdit() const { return uime_; }
    QLineEdit *invoiceMachineEdit() const { return invPrtNo_; }
    QLineEdit *outsideProgramEdit(const QString &settingName) const;
    QPushButton *saveButton() const { return save_; }

    // Writes every value ("設定存檔").
    void saveSettings();

private:
    QLineEdit *pathRow(QFormLayout *form, const QString &label, const QString &value);

    UserSettings *settings_;
    QLineEdit *tool1_, *tool2_, *uime_, *invPrtNo_;
    QSpinBox *copies_;
    QComboBox *prt1_, *prt2_;
    // Kept in construction order; each entry pairs an outside program's setting name with its path
    // edit.
    QList<QPair<QString, QLineEdit *>> outside_;
    QPushButton *save_;
};

}  // namespace orbel
