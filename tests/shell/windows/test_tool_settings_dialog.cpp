/*
 * Checks that the tool settings dialog fills its fields from a settings file and writes edited
 * fields back to it. The test writes an ini file in a temporary folder and closes it. It then
 * opens the dialog on a fresh UserSettings over that file, with every question box answered Yes
 * and its text recorded. After editing several fields and pressing save, it reads the file through
 * a third UserSettings and compares the stored values.
 */
#include "platform/user_settings.h"
#include "frame/windows/messages.h"
#include "shell/windows/tool_settings_dialog.h"
#include "support/scripted_dialogs.h"
#include "support/test_main.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

// The dialogs member holds the scripted answers to boxes; the test registers its answer before it
// builds the dialog.
class TestToolSettingsDialog : public QObject {
    Q_OBJECT
    test::ScriptedDialogs dialogs;

private slots:
    void fillsFromAndSavesToTheSettings()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("orbel.ini"));
        {
            UserSettings s(ini);
            s.setValue(setting::Tool1, QStringLiteral("/opt/tools/transfer"));
            s.setValue(setting::PrtCopy, QStringLiteral("9"));  // out of range: shown as the nearest
            s.setValue(setting::Prt1, QStringLiteral("發票機-舊"));
            s.sync();
        }
        QStringList said;
        // Each question box is answered true and its text kept, so the check after saving proves
        // exactly one box was shown, with that text.
        dialogs.answer<MessageBoxQuestion>([&](QWidget *, const MessageBoxQuestion &m) {
            said << m.text;
            return true;
        });
        UserSettings s(ini);
        // The list is the installed printers; the stored invoice printer is deliberately not among
        // them.
        ToolSettingsDialog d(&s, {QStringLiteral("HP-LaserJet"), QStringLiteral("EPSON-RP")});
        QCOMPARE(d.windowTitle(), QStringLiteral("工具設定"));
        QCOMPARE(d.tool1Edit()->text(), QStringLiteral("/opt/tools/transfer"));
        // The file holds 9, so 4 is the nearest value the spin box accepts, its top.
        QCOMPARE(d.copiesBox()->value(), 4);
        // A printer no longer installed is kept, not silently replaced.
        QCOMPARE(d.invoicePrinterBox()->currentText(), QStringLiteral("發票機-舊"));
        QVERIFY(d.reportPrinterBox()->findText(QStringLiteral("EPSON-RP")) >= 0);

        d.tool2Edit()->setText(QStringLiteral("/opt/tools/connect"));
        d.copiesBox()->setValue(2);
        d.reportPrinterBox()->setCurrentText(QStringLiteral("HP-LaserJet"));
        d.inputMethodEdit()->setText(QStringLiteral("fcitx5"));
        d.invoiceMachineEdit()->setText(QStringLiteral("01"));
        d.outsideProgramEdit(setting::BackupTool)->setText(QStringLiteral("/usr/local/bin/shop-backup"));
        d.saveButton()->click();
        QCOMPARE(said, QStringList{QStringLiteral("存檔完成!")});

        UserSettings back(ini);
        QCOMPARE(back.value(setting::Tool2), QStringLiteral("/opt/tools/connect"));
        // The spin box's value comes back from the file as the text "2".
        QCOMPARE(back.value(setting::PrtCopy), QStringLiteral("2"));
        // Never touched in the dialog, the invoice printer is saved as it was read, although it is
        // absent from the printer list.
        QCOMPARE(back.value(setting::Prt1), QStringLiteral("發票機-舊"));
        QCOMPARE(back.value(setting::Prt2), QStringLiteral("HP-LaserJet"));
        QCOMPARE(back.value(setting::InputMethod), QStringLiteral("fcitx5"));
        QCOMPARE(back.value(setting::InvoiceMachine), QStringLiteral("01"));
        QCOMPARE(back.value(setting::BackupTool), QStringLiteral("/usr/local/bin/shop-backup"));
    }
};

ORBEL_TEST_MAIN(TestToolSettingsDialog)
#include "test_tool_settings_dialog.moc"
