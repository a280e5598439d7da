// A dialog that closes itself as soon as it is shown: what any Qt Widgets
// program costs to get to its first window.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDialog d;
    QLabel label(QStringLiteral("使用者登入"), &d);
    QTimer::singleShot(0, &d, [&d] { d.reject(); });
    d.exec();
    return 0;
}
