#pragma once
// Picture files for the tests of windows that keep a record's picture, and
// what "開啟" hands to the desktop.

#include "support/scripted_dialogs.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTest>

#include <memory>

namespace orbel::test {

// A picture of one colour; the test fails when it cannot be written.
inline void writeImage(const QString &path, const QColor &colour, QSize size = {400, 100})
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    QVERIFY(img.save(path));
}

// A file named like a picture that holds none.
inline void writeNoPicture(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
}

// What the file holds; empty when it cannot be read.
inline QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Presses the button; the file it asked the desktop to open, "" for none.
inline QString desktopOpenedBy(ScriptedDialogs &dialogs, QAbstractButton *button)
{
    auto opened = std::make_shared<QString>();
    dialogs.answer<DesktopOpen>([opened](QWidget *, const DesktopOpen &q) {
        *opened = q.target;
        return true;
    });
    button->click();
    return *opened;
}

}  // namespace orbel::test
