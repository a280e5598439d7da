// The allowance buttons on a sales return's form: shown only for a company
// on electronic invoices, pressed only on a saved document, and the
// allowance and its void handed to the uploader after the question.

#include "documents/document_types.h"
#include "documents/windows/document_form.h"
#include "frame/rights.h"
#include "frame/windows/messages.h"
#include "invoice/einvoice_allowance.h"
#include "invoice/windows/document_allowance_part.h"
#include "platform/user_settings.h"
#include "support/test_main.h"
#include "support/document_form_driver.h"
#include "support/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

namespace {

// The two side buttons are found on the form by these captions.
const QString ACME = QStringLiteral("ACME");
const QString kSend = QStringLiteral("發票折讓");
const QString kVoid = QStringLiteral("折讓作廢");

Db db() { return Db(conn::Main); }

// If encoding fails, this returns a marker no file begins with, so the startsWith checks fail. An
// empty prefix would make them pass.
QByteArray cp950(const QString &text)
{
    const auto bytes = encodeCp950(text);
    return std::holds_alternative<QByteArray>(bytes) ? std::get<QByteArray>(bytes) : QByteArray("not CP950");
}

}  // namespace

class TestDocumentAllowancePart : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // Every question or refusal the form shows is recorded in this list through the fixture.
    QList<MessageBoxQuestion> &messages = f.messages;
    // Created afresh in init. It is the document folder and also holds the settings file and the
    // uploader script.
    std::unique_ptr<QTemporaryDir> folder;
    // Created by openForm, so useUploader may only be called after a form is opened. It is reset
    // in cleanup before the fixture closes.
    std::unique_ptr<UserSettings> settings;

    WindowContext context(const QString &invType, bool canSave = true)
    {
        // The company's invoice type is written before the context is built, so the form sees the
        // type under test.
        db().exec(QStringLiteral("update company set comp_invtype = ? where comp_name = ?"), {invType, ACME});
        WindowContext c = test::documentWindowContext(db(), QStringLiteral("astock_2"), QStringLiteral("CD02"),
                                                      doctype::SaleReturn, folder->path());
        c.session.rights.canSave = canSave;
        c.session.taxKind = QStringLiteral("內含");
        return c;
    }

    // A sales return's form with the part attached, showing the saved return R1.
    std::unique_ptr<DocumentForm> openForm(const QString &invType, bool canSave = true)
    {
        DocumentFormConfig c = partnerDocumentConfig(doctype::SaleReturn, QStringLiteral("銷退單"));
        // Adding the part twice checks that adding is idempotent. The test later asserts that the
        // send caption occurs once in sideButtons.
        DocumentAllowancePart::addTo(c);
        DocumentAllowancePart::addTo(c);  // once is enough
        auto form = std::make_unique<DocumentForm>(context(invType, canSave), c);
        // The part is parented to the form, so the form owns it, and the test finds it again with
        // findChild.
        new DocumentAllowancePart(form.get());
        form->start();
        settings = std::make_unique<UserSettings>(folder->filePath(QStringLiteral("orbel.ini")));
        form->setUserSettings(settings.get());
        return form;
    }

    // The uploader: a script that says it ran.
    QString useUploader()
    {
        // The script writes "started" relative to its working directory. The test looks for that
        // file inside einvoiceFolder, so it passes only if the uploader is run there.
        const QString path = folder->filePath(QStringLiteral("invcrt"));
        QFile script(path);
        // An empty path signals failure; every caller verifies that it is non-empty.
        if (!script.open(QIODevice::WriteOnly)) return {};
        script.write("#!/bin/sh\ntouch started\n");
        script.close();
        // The owner execute bit is needed for the script to be run directly.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        settings->setValue(setting::InvoiceUploader, path);
        return path;
    }

    QString files(const char *name) const { return QDir(einvoiceFolder(folder->path())).filePath(QString::fromLatin1(name)); }

    // A missing file reads as an empty array, so the contains and startsWith checks on it fail.
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        // The PostgreSQL rows are skipped when no server is configured.
        if (test::currentEngine() == test::kPostgres && !test::postgresAvailable()) QSKIP("no PostgreSQL server given");
        const QString err = f.open(test::currentEngine());
        QVERIFY2(err.isEmpty(), qPrintable(err));
        folder = std::make_unique<QTemporaryDir>();
        // The saved return R1 carries an invoice number and an empty stock_4. The allowance checks
        // treat that as not yet uploaded, until the test sets kAllowanceUploaded.
        db().insert(QStringLiteral("stock_m"), {{"comp", ACME},
                                                {"stock_type", doctype::SaleReturn},
                                                {"stock_no", "R1"},
                                                {"stock_date", "2025/03/20"},
                                                {"stock_store", kHeadStore},
                                                {"stock_ip", "000"},
                                                {"stock_name", "門市客"},
                                                {"stock_ivno", "AB12345678"},
                                                {"stock_invdate", "2025/03/10"},
                                                {"stock_invtype", "內含"},
                                                {"stock_sum", 100.0},
                                                {"stock_text", 5.0},
                                                {"stock_total", 105.0},
                                                {"stock_4", ""}});
    }
    void cleanup()
    {
        settings.reset();
        f.close();
    }

    // Electronic invoices show the buttons, and they are disabled without the save right. Paper
    // invoice types hide the buttons but leave them enabled.
    void buttonsFollowTheCompanysInvoices_data()
    {
        QTest::addColumn<QString>("invType");
        QTest::addColumn<bool>("canSave");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("electronic") << "電子發票" << true << true << true;
        QTest::newRow("electronic, no right to save") << "電子發票" << false << true << false;
        QTest::newRow("three-part paper") << "三聯式" << true << false << true;
        QTest::newRow("two-part paper") << "二聯式" << true << false << true;
    }

    void buttonsFollowTheCompanysInvoices()
    {
        QFETCH(QString, invType);
        QFETCH(bool, canSave);
        QFETCH(bool, shown);
        QFETCH(bool, enabled);
        const auto form = openForm(invType, canSave);
        QCOMPARE(form->text(QStringLiteral("stock_no")), QStringLiteral("R1"));
        for (const QString &caption : {kSend, kVoid}) {
            QPushButton *b = form->button(caption);
            QVERIFY(b);
            // isHidden is used rather than isVisible, so the check does not depend on the form
            // being shown on screen.
            QCOMPARE(!b->isHidden(), shown);
            QCOMPARE(b->isEnabled(), enabled);
        }
        QCOMPARE(form->formConfig().sideButtons.count(kSend), 1);
        // The handler checks the right too.
        if (shown && !canSave) {
            // The button is disabled, so the handler is called directly. It must refuse with the
            // no-right text and write no file.
            form->findChild<DocumentAllowancePart *>()->sendAllowance();
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages.back().text, noRightRefusal().text);
            QVERIFY(!QFileInfo::exists(files("einvset.txt")));
        }
        // A new document is not sent.
        if (canSave) {
            // startDocument switches to a new, unsaved document. This disables both buttons for
            // every row that has the save right.
            QVERIFY(form->startDocument());
            QVERIFY(!form->button(kSend)->isEnabled());
            QVERIFY(!form->button(kVoid)->isEnabled());
        }
    }

    void allowanceAndItsVoid()
    {
        const auto form = openForm(QStringLiteral("電子發票"));
        QVERIFY(!useUploader().isEmpty());

        // Answered No: nothing is written.
        f.answer = false;
        form->button(kSend)->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.back().caption, QStringLiteral("折讓確認"));
        QCOMPARE(messages.back().text, QStringLiteral("確定要上傳折讓嗎?"));
        QVERIFY(!QFileInfo::exists(files("einvset.txt")));

        f.answer = true;
        messages.clear();
        form->button(kSend)->click();
        QCOMPARE(messages.size(), 1);  // the question alone
        // The set file starts with the caption and a comma in CP950. The XML carries the document
        // number as AllowanceNumber.
        QVERIFY(readAll(files("einvset.txt")).startsWith(cp950(QStringLiteral("發票折讓,"))));
        QVERIFY(readAll(files("einvxml.txt")).contains("<AllowanceNumber>R1</AllowanceNumber>"));
        // The test polls for up to ten seconds for the marker file written by the uploader script.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(files("started")), 10000);

        // Not sent yet: no void.
        messages.clear();
        // stock_4 is still empty, so the void is refused with an information box and no question
        // is asked.
        form->button(kVoid)->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.back().text, QStringLiteral("尚未上傳折讓不可以作廢"));
        QCOMPARE(messages.back().kind, MessageKind::Information);

        // The uploader sent it; the void goes the same way.
        db().exec(QStringLiteral("update stock_m set stock_4 = ? where comp = ? and stock_no = 'R1'"), {kAllowanceUploaded, ACME});
        // Reloading R1 lets the part see the stock_4 value just written to the database.
        QVERIFY(form->showDocument(QStringLiteral("R1")));
        messages.clear();
        form->button(kVoid)->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.back().caption, QStringLiteral("作廢確認"));
        QCOMPARE(messages.back().text, QStringLiteral("確定要作廢折讓嗎?"));
        QVERIFY(readAll(files("einvxml.txt")).contains("<CancelAllowanceNumber>R1</CancelAllowanceNumber>"));
        QVERIFY(readAll(files("einvset.txt")).startsWith(cp950(QStringLiteral("折讓作廢,"))));
        QCOMPARE(form->text(QStringLiteral("stock_no")), QStringLiteral("R1"));
    }

    void refusedBeforeTheQuestion_data()
    {
        QTest::addColumn<QString>("ivno");
        QTest::addColumn<bool>("uploader");
        QTest::addColumn<QString>("refusal");
        // An empty invoice number is refused, and so is an uploader path that does not exist.
        QTest::newRow("no invoice number") << "" << true << "沒有發票號碼不可以折讓!";
        QTest::newRow("no uploader") << "AB12345678" << false << "電子發票設定錯誤";
    }

    void refusedBeforeTheQuestion()
    {
        QFETCH(QString, ivno);
        QFETCH(bool, uploader);
        QFETCH(QString, refusal);
        // The number is changed before the form opens, so R1 loads with it.
        db().exec(QStringLiteral("update stock_m set stock_ivno = ? where comp = ? and stock_no = 'R1'"), {ivno, ACME});
        const auto form = openForm(QStringLiteral("電子發票"));
        if (uploader) QVERIFY(!useUploader().isEmpty());
        else settings->setValue(setting::InvoiceUploader, folder->filePath(QStringLiteral("missing")));
        form->button(kSend)->click();
        // Only the refusal is shown: no question is asked and nothing is written.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.back().text, refusal);
        QVERIFY(!QFileInfo::exists(files("einvset.txt")));
    }
};

ORBEL_TEST_MAIN(TestDocumentAllowancePart)
#include "test_document_allowance_part.moc"
