/*
 * Makes the square picture box and fills it with a scaled image or a "無法顯示圖片" text. Choosing a
 * file and opening one on the desktop are asked of the parent's dialogs object, so a test can
 * answer them from a script.
 */
#include "picture_box.h"

#include "frame/windows/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

namespace orbel {

QLabel *makePictureBox(int size, QWidget *parent)
{
    auto *box = new QLabel(parent);
    box->setObjectName(QStringLiteral("picture"));
    box->setFixedSize(size, size);
    box->setAlignment(Qt::AlignCenter);
    box->setFrameShape(QFrame::Box);
    box->setStyleSheet(QStringLiteral("QLabel { background: white; color: gray; }"));
    return box;
}

void fitPictureInto(QLabel *box, const QString &path, int size)
{
    QPixmap pix;
    // Only an existing regular file is loaded; otherwise pix stays null and the fallback text is
    // shown.
    if (!path.isEmpty() && QFileInfo(path).isFile()) pix.load(path);
    if (pix.isNull()) {
        // The old pixmap is cleared so the previous record's picture does not stay under the text.
        box->setPixmap(QPixmap());
        box->setText(QStringLiteral("無法顯示圖片"));
        return;
    }
    box->setText(QString());
    // Example: a 800x400 image in a 200 box becomes 200x100, centred.
    box->setPixmap(pix.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QString askPictureFile(QWidget *parent, const QString &folder)
{
    // The folder is created first so the file dialog can start inside it.
    QDir().mkpath(folder);
    return dialogsOf(parent)
        .ask(parent, FileQuestion{FileQuestion::Mode::Open, QStringLiteral("選取圖檔"), folder,
                                  QStringLiteral("圖檔 (*.jpg *.jpeg *.png *.bmp *.gif *.ico);;所有檔案 (*)")})
        .value_or(QString());
}

void openPictureOnDesktop(QWidget *parent, const QString &path)
{
    // With no file to open the desktop is not asked at all.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    dialogsOf(parent).ask(parent, DesktopOpen{path, false});
}

}  // namespace orbel
