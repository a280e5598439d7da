#pragma once
// The text of a PDF as pdftotext lays it out; empty when it cannot be read
// (or pdftotext is missing: tests skip first with hasPdfText()).

#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace orbel::test {

inline bool hasPdfText() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

inline QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace orbel::test
