/*
 * Checks the maintenance password against a settings file in a temporary directory. With nothing
 * stored, only the shipped word is accepted, exactly as typed. After setMaintenancePassword the
 * file holds an $argon2id$ string rather than the text, and only the new word opens. A plain value
 * written straight into the setting opens nothing, not even itself.
 */
#include "platform/password.h"
#include "platform/user_settings.h"
#include "frame/maintenance_password.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

namespace {
// The password printed in the installation papers.
const QString kShipped = QStringLiteral("kelvotra");
}  // namespace

class TestMaintenancePassword : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // The directory lives as long as the test object, so every case reads and writes this same
    // path.
    QString ini() const { return dir.filePath(QStringLiteral("orbel.ini")); }

private slots:
    // Runs before each test function and each data row, so no case starts with a password stored
    // by an earlier one.
    void init() { QFile::remove(ini()); }
    void shippedDefault_data();
    void shippedDefault();
    void changed_data();
    void changed();
    void plainValueInTheFileOpensNothing();
};

void TestMaintenancePassword::shippedDefault_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the default") << kShipped << true;
    QTest::newRow("wrong") << "password" << false;
    QTest::newRow("empty") << "" << false;
    // These rows show the comparison is exact: a different case, a trailing blank and a missing
    // last letter are each refused.
    QTest::newRow("capitals count") << "Kelvotra" << false;
    QTest::newRow("a trailing blank counts") << "kelvotra " << false;
    QTest::newRow("one letter short") << "kelvotr" << false;
}

void TestMaintenancePassword::shippedDefault()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    UserSettings s(ini());
    // Guards the premise of every row: a fresh file has no stored value, so the check must fall
    // back to the shipped word.
    QVERIFY(s.value(setting::MaintenancePassword).isEmpty());
    QCOMPARE(checkMaintenancePassword(s, typed), accepted);
}

void TestMaintenancePassword::changed_data()
{
    QTest::addColumn<QString>("newPassword");
    QTest::newRow("latin") << "n3w-Secret";
    QTest::newRow("chinese") << "維修密碼";
    QTest::newRow("with blanks") << " a b ";
}

void TestMaintenancePassword::changed()
{
    QFETCH(QString, newPassword);
    {
        UserSettings s(ini());
        setMaintenancePassword(s, newPassword);
    }
    // Read back from the file, as the next run would.
    UserSettings s(ini());
    const QString stored = s.value(setting::MaintenancePassword);
    QVERIFY2(stored.startsWith(QLatin1String("$argon2id$")), qPrintable(stored));
    // The typed text must not appear inside the stored string, including the row padded with
    // blanks.
    QVERIFY(!stored.contains(newPassword));
    QVERIFY(checkMaintenancePassword(s, newPassword));
    // Setting a password retires the shipped default, and the appended 'x' shows that a word
    // merely starting with the password is refused.
    QVERIFY(!checkMaintenancePassword(s, kShipped));
    QVERIFY(!checkMaintenancePassword(s, newPassword + QLatin1Char('x')));
}

void TestMaintenancePassword::plainValueInTheFileOpensNothing()
{
    UserSettings s(ini());
    s.setValue(setting::MaintenancePassword, QStringLiteral("open"));
    // A stored value without the $argon2id$ form is not compared as text and does not bring back
    // the shipped word either.
    QVERIFY(!checkMaintenancePassword(s, QStringLiteral("open")));
    QVERIFY(!checkMaintenancePassword(s, kShipped));
}

ORBEL_TEST_GUILESS_MAIN(TestMaintenancePassword)
#include "test_maintenance_password.moc"
