// The buyer's choice dialog "電子發票", driven as a clerk would.

#include "invoice/windows/einvoice_buyer_dialog.h"
#include "invoice/windows/invoice_dialogs.h"
#include "frame/windows/messages.h"
#include "support/scripted_dialogs.h"
#include "support/test_main.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace orbel;

class TestEinvDialog : public QObject {
    Q_OBJECT

    test::ScriptedDialogs dialogs_;
    // Every message box the dialog raises is recorded here by the scripted dialogs.
    QList<MessageBoxQuestion> &messages_ = dialogs_.messages;

private slots:
    void init()
    {
        dialogs_.reset();
        // The dialog is what is tested here: the program's answer shows it.
        addInvoiceDialogs(dialogs_);
    }
    // Resetting after each test stops the hook registered in testsAnswerThroughTheHook from
    // leaking into the next one.
    void cleanup() { dialogs_.reset(); }

    void layout()
    {
        EinvoiceBuyerDialog d;
        QCOMPARE(d.windowTitle(), QStringLiteral("電子發票"));
        QVERIFY(d.isModal());
        QCOMPARE(d.carrierKindBox()->currentText(), QStringLiteral("手機"));
        QCOMPARE(d.carrierKindBox()->count(), 2);
        QCOMPARE(d.carrierKindBox()->itemText(1), QStringLiteral("自然憑證"));
        QCOMPARE((QStringList{d.paperButton()->text(), d.carrierButton()->text(), d.donateButton()->text(), d.cancelButton()->text()}),
                 (QStringList{QStringLiteral("紙本"), QStringLiteral("載具"), QStringLiteral("捐贈"), QStringLiteral("取消")}));
    }

    void emptyValuesAreRefusedAndTheDialogStays()
    {
        EinvoiceBuyerDialog d;
        d.show();
        // Only the donation is typed. The carrier button checks only the carrier field, so the
        // donation does not satisfy it.
        d.donationEdit()->setText(QStringLiteral("168"));
        d.carrierButton()->click();
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_[0].caption, QStringLiteral("錯誤"));
        QCOMPARE(messages_[0].text, QStringLiteral("載具不可以為空!"));
        QVERIFY(d.isVisible());
        // After a refusal the dialog stays open and holds no choice.
        QVERIFY(!d.choice());

        d.donationEdit()->clear();
        d.donateButton()->click();
        QCOMPARE(messages_.size(), 2);
        QCOMPARE(messages_[1].text, QStringLiteral("愛心碼不可以為空!"));
        QVERIFY(d.isVisible());

        // Typed now: the carrier of the chosen kind, and the dialog closes.
        d.carrierNoEdit()->setText(QStringLiteral("AB12345678901234"));
        d.carrierKindBox()->setCurrentText(QStringLiteral("自然憑證"));
        d.carrierButton()->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!d.isVisible());
        // The fields run in the order code, carrierNo, carrierType, donation. The second carrier
        // kind yields "CQ0001", and the donation is empty because it was cleared.
        QCOMPARE(d.choice(), std::optional(BuyerChoice{QStringLiteral("0"), QStringLiteral("AB12345678901234"),
                                                       QStringLiteral("CQ0001"), QString()}));
        // Accepting adds no message; the count stays at the two refusals.
        QCOMPARE(messages_.size(), 2);
    }

    void eachButtonAnswers_data()
    {
        QTest::addColumn<QString>("button");
        // An empty code means ask() returns nothing.
        QTest::addColumn<QString>("code");  // empty: cancelled
        QTest::newRow("紙本") << "紙本" << "2";
        QTest::newRow("載具") << "載具" << "0";
        QTest::newRow("捐贈") << "捐贈" << "1";
        QTest::newRow("取消") << "取消" << "";
    }

    void eachButtonAnswers()
    {
        QFETCH(QString, button);
        QFETCH(QString, code);
        // ask() runs the dialog itself; the clerk fills it in and presses the button.
        QTimer::singleShot(0, this, [button] {
            auto *d = qobject_cast<EinvoiceBuyerDialog *>(QApplication::activeModalWidget());
            if (!d) return;
            // Both fields are filled so that no button is refused. This shows that each button
            // keeps only its own fields.
            d->carrierNoEdit()->setText(QStringLiteral("/ABC+123"));
            d->donationEdit()->setText(QStringLiteral("168"));
            for (QPushButton *b : {d->paperButton(), d->carrierButton(), d->donateButton(), d->cancelButton()})
                if (b->text() == button) b->click();
        });
        const std::optional<BuyerChoice> c = EinvoiceBuyerDialog::ask(nullptr);
        QCOMPARE(c.has_value(), !code.isEmpty());
        if (c) {
            QCOMPARE(c->code, code);
            QCOMPARE(c->carrierNo, code == QLatin1String("0") ? QStringLiteral("/ABC+123") : QString());
            // With the default carrier kind left as "手機", the carrier type is "3J0002".
            QCOMPARE(c->carrierType, code == QLatin1String("0") ? QStringLiteral("3J0002") : QString());
            QCOMPARE(c->donation, code == QLatin1String("1") ? QStringLiteral("168") : QString());
        }
        QVERIFY(messages_.isEmpty());
    }

    void testsAnswerThroughTheHook()
    {
        QWidget *asked = nullptr;
        QWidget parent;
        // The registered answer replaces the dialog. ask() returns the scripted choice and passes
        // its parent through.
        dialogs_.answer<ChooseEinvoiceBuyer>([&](QWidget *p, const ChooseEinvoiceBuyer &) -> std::optional<BuyerChoice> {
            asked = p;
            return BuyerChoice{QStringLiteral("1"), {}, {}, QStringLiteral("919")};
        });
        QCOMPARE(EinvoiceBuyerDialog::ask(&parent), std::optional(BuyerChoice{QStringLiteral("1"), {}, {}, QStringLiteral("919")}));
        QCOMPARE(asked, &parent);
        // No modal widget remains, so no real dialog was shown.
        QVERIFY(!QApplication::activeModalWidget());
    }
};

ORBEL_TEST_MAIN(TestEinvDialog)
#include "test_einvoice_buyer_dialog.moc"
