#pragma once
// A record's picture (a product's, a vehicle's) in a square box beside its
// form: the box, a picture file fitted into it, and what its "選取" and
// "開啟" buttons ask.

class QLabel;
class QString;
class QWidget;

namespace orbel {

// An empty white box of size x size, its picture centred.
QLabel *makePictureBox(int size, QWidget *parent);

// The file fitted into the box, proportions kept; "無法顯示圖片" when it is
// no picture that can be read.
void fitPictureInto(QLabel *box, const QString &path, int size);

// "選取": the picture file the user chooses, starting in the folder (made
// when missing); "" when none was.
QString askPictureFile(QWidget *parent, const QString &folder);

// "開啟": the desktop opens the file, when there is one.
void openPictureOnDesktop(QWidget *parent, const QString &path);

}  // namespace orbel
