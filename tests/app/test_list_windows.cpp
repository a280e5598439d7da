// `orbel --list-windows`: every window of the menu, one line each, without a display.

#include "support/test_main.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

class TestListWindows : public QObject {
    Q_OBJECT
private slots:
    void listsTheMenusWindowsWithoutADisplay()
    {
        const QString program = qEnvironmentVariable("ORBEL_BIN");
        if (program.isEmpty()) QSKIP("ORBEL_BIN is not set");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // No display and no platform plugin: the list must not need one.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.start(program, {QStringLiteral("--list-windows")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 10);
        for (const QString &l : lines) QCOMPARE(l.split(QLatin1Char('\t')).size(), 4);
        // Built and not-yet-built windows alike, with code and caption.
        QVERIFY(lines.contains(QStringLiteral("astock\tCD01\t銷貨單\tbuilt")));
        QVERIFY(lines.contains(QStringLiteral("Taccount\tA02\t使用者權限設定\tbuilt")));
        bool someNotBuilt = false;
        for (const QString &l : lines) someNotBuilt = someNotBuilt || l.endsWith(QStringLiteral("\tnot built"));
        QVERIFY(someNotBuilt);
    }
};

ORBEL_TEST_GUILESS_MAIN(TestListWindows)
#include "test_list_windows.moc"
