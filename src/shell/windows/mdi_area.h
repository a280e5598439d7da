#pragma once
// The main window's work area: the background picture stretched to its size,
// with an overlay picture at its own size in the top-left corner.

#include <QMdiArea>
#include <QPixmap>

namespace orbel {

class MdiArea : public QMdiArea {
    Q_OBJECT
public:
    explicit MdiArea(QWidget *parent = nullptr);
    // Reloads the pictures; missing files just leave the plain background.
    void loadPictures(const QString &backgroundFile, const QString &overlayFile);
    bool hasBackground() const { return !background_.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPixmap background_;
    QPixmap scaled_;
    QPixmap overlay_;
};

}  // namespace orbel
