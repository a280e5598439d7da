// A dialog that closes itself as soon as it is shown: what any Qt Widgets
// program costs to get to its first window. With --peak it prints its peak
// memory ("peak_mb=...") as it ends.

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDialog d;
    QLabel label(QStringLiteral("使用者登入"), &d);
    QTimer::singleShot(0, &d, [&d] { d.reject(); });
    d.exec();
    if (QApplication::arguments().contains(QStringLiteral("--peak"))) {
        QFile f(QStringLiteral("/proc/self/status"));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &line : f.readAll().split('\n'))
                if (line.startsWith("VmHWM:"))
                    std::printf("peak_mb=%.1f\n", line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024);
    }
    return 0;
}
