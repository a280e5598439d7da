// The layers of the source tree, read from its includes: each subsystem uses
// only those below it, rules never include windows, and only the program's
// assembly point knows every subsystem.

#include "support/test_main.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

namespace {

// Lower rank first; equal ranks do not use each other.
const QHash<QString, int> kRank{
    {QStringLiteral("platform"), 0},  {QStringLiteral("frame"), 1},     {QStringLiteral("masters"), 2},
    {QStringLiteral("documents"), 3}, {QStringLiteral("accounts"), 4},  {QStringLiteral("invoice"), 4},
    {QStringLiteral("trade"), 5},     {QStringLiteral("service"), 5},   {QStringLiteral("shopfront"), 5},
    {QStringLiteral("staff"), 5},     {QStringLiteral("shell"), 5},     {QStringLiteral("app"), 6},
};

// One quoted #include found in the source tree.
struct Include {
    QString file;  // relative to src/
    int line;
    QString target;  // as written
};

// Walks every .h and .cpp under src recursively and records each quoted include with its 1-based
// line number; angle-bracket includes do not match, and files that fail to open are skipped.
QList<Include> includesUnder(const QString &src)
{
    QList<Include> out;
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
    QDirIterator it(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
        int n = 0;
        while (!f.atEnd()) {
            ++n;
            const auto m = include.match(QString::fromUtf8(f.readLine()));
            if (m.hasMatch()) out.push_back({QDir(src).relativeFilePath(path), n, m.captured(1)});
        }
    }
    return out;
}

// True when any path segment is exactly "windows".
bool isWindows(const QString &path) { return path.split(QLatin1Char('/')).contains(QStringLiteral("windows")); }

// Why an include breaks the order; empty when it keeps it.
QString breach(const Include &i)
{
    // The layer is the first folder of the including file's path, e.g. "trade" for
    // trade/windows/sales_slip_window.cpp.
    const QString from = i.file.section(QLatin1Char('/'), 0, 0);
    // "x.h" beside the file: its own folder.
    if (!i.target.contains(QLatin1Char('/'))) return {};
    const QString to = i.target.section(QLatin1Char('/'), 0, 0);
    // Top folders outside kRank, such as Qt headers written with a path, are not checked.
    if (!kRank.contains(to)) return {};  // not one of ours
    if (!kRank.contains(from)) return QStringLiteral("the folder %1 is no layer").arg(from);
    // The window check runs before the rank check: documents/document_service.cpp including
    // frame/windows/messages.h is refused here, although frame (1) ranks below documents (3).
    if (!isWindows(i.file) && isWindows(i.target) && from != QLatin1String("app"))
        return QStringLiteral("rules include a window");
    // Headers under platform/report/ may be included only by window files, by platform itself or
    // by app.
    if (to == QLatin1String("platform") && i.target.startsWith(QLatin1String("platform/report/")) && !isWindows(i.file) &&
        from != QLatin1String("platform") && from != QLatin1String("app"))
        return QStringLiteral("rules include the report renderer");
    if (from == to) return {};
    // Equal ranks are refused as well: shell (5) including trade (5) gives "shell may not use
    // trade".
    if (kRank.value(to) >= kRank.value(from))
        return QStringLiteral("%1 may not use %2").arg(from, to);
    return {};
}

}  // namespace

class TestLayers : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a file, an include target and whether breach should allow it.
    void theRuleItself_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("down") << "trade/windows/sales_slip_window.cpp" << "documents/windows/document_form.h" << true;
        QTest::newRow("own folder") << "frame/record_set.cpp" << "record_set.h" << true;
        QTest::newRow("up") << "frame/record_set.cpp" << "trade/document_service.h" << false;
        QTest::newRow("masters up") << "masters/products.cpp" << "documents/stock.h" << false;
        QTest::newRow("sideways") << "accounts/slip_payment.cpp" << "invoice/einvoice.h" << false;
        QTest::newRow("shell to a feature") << "shell/windows/main_window.cpp" << "trade/windows/sales_slip_window.h" << false;
        QTest::newRow("rules to a window") << "documents/document_service.cpp" << "frame/windows/messages.h" << false;
        QTest::newRow("app knows all") << "app/all_windows.cpp" << "trade/windows/sales_slip_window.h" << true;
        QTest::newRow("system header") << "frame/record_set.cpp" << "QString" << true;
    }
    void theRuleItself()
    {
        QFETCH(QString, file);
        QFETCH(QString, target);
        QFETCH(bool, allowed);
        QCOMPARE(breach({file, 1, target}).isEmpty(), allowed);
    }

    void theTreeKeepsTheOrder()
    {
        // Requiring more than 100 includes catches a wrong source path that would find nothing and
        // pass vacuously.
        const QString src = QStringLiteral(ORBEL_SOURCE_DIR "/src");
        const QList<Include> all = includesUnder(src);
        QVERIFY(all.size() > 100);
        QStringList wrong;
        for (const Include &i : all)
            if (const QString why = breach(i); !why.isEmpty())
                wrong << QStringLiteral("src/%1:%2: #include \"%3\" (%4)").arg(i.file).arg(i.line).arg(i.target, why);
        // Lists every breach as path:line so each can be found in the source.
        QVERIFY2(wrong.isEmpty(), qPrintable(QLatin1Char('\n') + wrong.join(QLatin1Char('\n'))));
    }
};

ORBEL_TEST_GUILESS_MAIN(TestLayers)
#include "test_layers.moc"
