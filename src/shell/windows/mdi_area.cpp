/*
 * Paints the work area behind its sub-windows. loadPictures replaces both pictures and drops the
 * cached stretched copy, and resizeEvent drops that copy too. paintEvent rebuilds the copy only
 * when it is needed, at the viewport's size, or fills a vertical gradient when no background
 * loaded. The overlay is drawn last, unscaled, at the top-left corner.
 */
#include "mdi_area.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>

namespace orbel {

MdiArea::MdiArea(QWidget *parent) : QMdiArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void MdiArea::loadPictures(const QString &backgroundFile, const QString &overlayFile)
{
    background_ = QFileInfo::exists(backgroundFile) ? QPixmap(backgroundFile) : QPixmap();
    overlay_ = QFileInfo::exists(overlayFile) ? QPixmap(overlayFile) : QPixmap();
    scaled_ = QPixmap();
    viewport()->update();
}

void MdiArea::resizeEvent(QResizeEvent *event)
{
    scaled_ = QPixmap();
    QMdiArea::resizeEvent(event);
}

void MdiArea::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const QRect r = viewport()->rect();
    if (!background_.isNull()) {
        // A dropped cache is a null pixmap of size 0 x 0, so it never matches a non-empty viewport
        // and forces the rescale.
        if (scaled_.size() != r.size())
            scaled_ = background_.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        p.drawPixmap(0, 0, scaled_);
    } else {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(214, 228, 243));
        g.setColorAt(1, QColor(185, 208, 234));
        p.fillRect(r, g);
    }
    if (!overlay_.isNull()) p.drawPixmap(0, 0, overlay_);
}

}  // namespace orbel
