#include "bare_sql.h"

#include <QProcess>
#include <QRegularExpression>

namespace orbel::bench {

namespace {

QString literal(const QVariant &v)
{
    if (v.isNull()) return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toString();
    default:
        return QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }
}

}  // namespace

QString inlineValues(const QString &sql, const QVariantList &values)
{
    QString out;
    int next = 0;
    bool quoted = false;
    for (const QChar c : sql) {
        if (c == u'\'') quoted = !quoted;
        if (c == u'?' && !quoted && next < values.size())
            out += literal(values[next++]);
        else
            out += c;
    }
    return out;
}

double bareSeconds(const ShopFixture &f, const QList<Statement> &statements, int repeats, QString *error)
{
    QString script;
    for (const Statement &s : statements) script += inlineValues(s.sql, s.values) + QStringLiteral(";\n");
    QProcess p;
    QString program;
    QStringList args;
    QString head;
    if (f.isSqlite()) {
        program = QStringLiteral("sqlite3");
        args = {f.sqliteFile};
        head = QStringLiteral(".output /dev/null\n.timer on\n");
    } else {
        program = QStringLiteral("psql");
        args = {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                QStringLiteral("-h"), f.params.host, QStringLiteral("-p"), QString::number(f.params.port),
                QStringLiteral("-U"), f.params.user, QStringLiteral("-d"), f.params.database};
        head = QStringLiteral("\\o /dev/null\n\\timing on\n");
    }
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        *error = QStringLiteral("the %1 program did not start").arg(program);
        return -1;
    }
    p.write(head.toUtf8());
    for (int i = 0; i < repeats; ++i) p.write(script.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        *error = QStringLiteral("%1 failed: %2").arg(program, QString::fromUtf8(p.readAllStandardError()));
        return -1;
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    double total = 0;
    int timed = 0;
    if (f.isSqlite()) {
        static const QRegularExpression re(QStringLiteral("Run Time: real ([0-9.]+) user ([0-9.]+) sys ([0-9.]+)"));
        for (auto it = re.globalMatch(out); it.hasNext(); ++timed) {
            const auto m = it.next();
            const double real = m.captured(1).toDouble();
            total += real >= 0.010 ? real : m.captured(2).toDouble() + m.captured(3).toDouble();
        }
    } else {
        static const QRegularExpression re(QStringLiteral("Time: ([0-9.]+) ms"));
        for (auto it = re.globalMatch(out); it.hasNext(); ++timed) total += it.next().captured(1).toDouble() / 1000;
    }
    if (timed != repeats * statements.size()) {
        *error = QStringLiteral("%1 timed %2 of %3 statements: %4")
                     .arg(program)
                     .arg(timed)
                     .arg(repeats * statements.size())
                     .arg(out.left(300));
        return -1;
    }
    return total / repeats;
}

}  // namespace orbel::bench
