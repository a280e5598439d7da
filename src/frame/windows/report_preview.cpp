/*
 * Shows a prepared report document as a scrollable column of pages with page and zoom controls,
 * and sends it to a printer or a PDF file. ReportPreview owns the document, and PreviewPages
 * inside the scroll area holds a reference to it. PreviewPages paints only the pages an update
 * touches and keeps the last few images. Zoom is a factor over the screen's dots per millimetre;
 * PreviewPages resizes itself from it and drops its images when the scale changes. The current
 * page flows both ways: goToPage() moves the scroll bar, and scroll bar moves set the page through
 * scrolled(), with scrolling_ stopping the echo. Every change ends in refresh().
 */
#include "report_preview.h"

#include "platform/report/report_output.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

namespace orbel {

namespace {
const int kGap = 12;              // pixels around and between pages
// Zoom 1 is the paper's size on screen, and each step multiplies or divides by 1.25. From 1, two
// zoomIn() give 1.5625, shown as 156%.
const double kMinZoom = 0.1, kMaxZoom = 8, kZoomStep = 1.25;
const size_t kKeptPages = 12;     // painted pages kept for scrolling back
}  // namespace

// The pages one under the other on a grey ground; a page is painted when it
// is first seen and kept for a while.
class PreviewPages : public QWidget {
public:
    // Holds a reference to ReportPreview's doc_, not a copy.
    PreviewPages(const report::ReportDocument &doc, QWidget *parent) : QWidget(parent), doc_(doc)
    {
        // paintEvent fills every pixel it is asked for, grey included, so Qt need not clear the
        // background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
    }

    // The scroll area centres the pages: the widget is as wide as one page and its edges.
    void setDotsPerMm(double k)
    {
        // A new scale makes every kept image the wrong size, so the images and their order are
        // dropped. The same scale keeps them.
        if (k != k_) {
            k_ = k;
            cache_.clear();
            order_.clear();
        }
        const QSize page = pageSize();
        // The width is the page plus a gap on each side. The height is pages × pitch plus the top
        // gap, counted in 64 bits and capped at QWIDGETSIZE_MAX. For example, 3 pages of 300 px
        // give 3 × 312 + 12 = 948.
        resize(page.width() + 2 * kGap,
               static_cast<int>(std::min<qint64>(QWIDGETSIZE_MAX, qint64(doc_.pages.size()) * (page.height() + kGap) + kGap)));
        update();
    }

    QSize pageSize() const
    {
        // At least 1 px each way, so a tiny zoom never asks for an empty image.
        return {std::max(1, qRound(doc_.pageSizeMm.width() * k_)), std::max(1, qRound(doc_.pageSizeMm.height() * k_))};
    }
    int pitch() const { return pageSize().height() + kGap; }
    int pageTop(int i) const { return kGap + i * pitch(); }
    QRect pageRect(int i) const
    {
        const QSize s = pageSize();
        return {kGap, pageTop(i), s.width(), s.height()};
    }
    bool isCached(int i) const { return cache_.count(i) > 0; }
    int rendered() const { return rendered_; }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        p.fillRect(e->rect(), QColor(128, 128, 128));
        const int n = static_cast<int>(doc_.pages.size());
        // Only the pages whose bands meet the dirty rectangle are visited. With pitch 312, a rect
        // from y 700 to 900 gives from (700−12)/312 = 2 and to 900/312 = 2. In an empty document
        // to is −1 and nothing is drawn.
        const int from = std::max(0, (e->rect().top() - kGap) / pitch());
        const int to = std::min(n - 1, e->rect().bottom() / pitch());
        for (int i = from; i <= to; ++i) {
            const QRect r = pageRect(i);
            // The range can include a page that only its gap touches; the intersect test skips it.
            if (!r.intersects(e->rect())) continue;
            p.fillRect(r.translated(3, 3), QColor(80, 80, 80));  // a shadow, so the paper stands out
            p.drawImage(r.topLeft(), page(i));
        }
    }

private:
    const QImage &page(int i)
    {
        auto it = cache_.find(i);
        if (it != cache_.end()) return it->second;
        // The image is painted at device pixels and tagged with the ratio, so it draws at its
        // logical size and stays sharp on high-DPI screens.
        const qreal dpr = devicePixelRatioF();
        QImage img(pageSize() * dpr, QImage::Format_RGB32);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            report::paintPage(p, doc_, i, k_);
        }
        ++rendered_;
        // Pages leave in the order they were painted, not the order they were last used. With 12
        // kept, painting a 13th drops the earliest, even if it is still in view.
        if (order_.size() >= kKeptPages) {
            cache_.erase(order_.front());
            order_.pop_front();
        }
        order_.push_back(i);
        // The reference stays valid in the map until that page is erased.
        return cache_.emplace(i, std::move(img)).first->second;
    }

    const report::ReportDocument &doc_;
    // This is 0 until the first setDotsPerMm(), so that first call always counts as a change.
    double k_ = 0;
    std::map<int, QImage> cache_;
    std::deque<int> order_;
    // Counts every painting, including repaints after eviction or a rescale.
    int rendered_ = 0;
};

ReportPreview::ReportPreview(report::ReportDocument doc, QWidget *parent) : QDialog(parent), doc_(std::move(doc))
{
    setWindowTitle(doc_.name.isEmpty() ? QStringLiteral("報表預覽") : QStringLiteral("報表預覽 - %1").arg(doc_.name));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto *outer = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    // The key appears only in the tooltip; keyPressEvent() does the handling.
    auto tool = [this, bar](const QString &text, const char *name, const QKeySequence &key) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(key.isEmpty() ? text : text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + u')');
        bar->addWidget(b);
        return b;
    };
    first_ = tool(QStringLiteral("第一頁"), "first", QKeySequence(Qt::CTRL | Qt::Key_Home));
    prior_ = tool(QStringLiteral("上一頁"), "prior", QKeySequence(Qt::Key_PageUp));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    bar->addWidget(pageLabel_);
    next_ = tool(QStringLiteral("下一頁"), "next", QKeySequence(Qt::Key_PageDown));
    last_ = tool(QStringLiteral("最後頁"), "last", QKeySequence(Qt::CTRL | Qt::Key_End));
    bar->addSpacing(16);
    zoomOut_ = tool(QStringLiteral("縮小"), "zoomOut", QKeySequence(Qt::Key_Minus));
    zoomLabel_ = new QLabel(this);
    zoomLabel_->setMinimumWidth(48);
    zoomLabel_->setAlignment(Qt::AlignCenter);
    bar->addWidget(zoomLabel_);
    zoomIn_ = tool(QStringLiteral("放大"), "zoomIn", QKeySequence(Qt::Key_Plus));
    fit_ = tool(QStringLiteral("符合寬度"), "fitWidth", QKeySequence());
    fit_->setCheckable(true);
    bar->addStretch();
    auto push = [this, bar](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);  // Enter must not print by accident
        bar->addWidget(b);
        return b;
    };
    print_ = push(QStringLiteral("列印"), "print");
    pdf_ = push(QStringLiteral("存PDF"), "pdf");
    close_ = push(QStringLiteral("關閉"), "close");
    outer->addLayout(bar);

    scroll_ = new QScrollArea(this);
    scroll_->setFocusPolicy(Qt::NoFocus);  // the page keys are the preview's
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    // The reference goes to the member doc_, which the document has already been moved into, not
    // to the moved-from argument.
    pages_ = new PreviewPages(doc_, scroll_);
    scroll_->setWidget(pages_);
    outer->addWidget(scroll_, 1);

    connect(first_, &QToolButton::clicked, this, &ReportPreview::firstPage);
    connect(prior_, &QToolButton::clicked, this, &ReportPreview::priorPage);
    connect(next_, &QToolButton::clicked, this, &ReportPreview::nextPage);
    connect(last_, &QToolButton::clicked, this, &ReportPreview::lastPage);
    connect(zoomIn_, &QToolButton::clicked, this, &ReportPreview::zoomIn);
    connect(zoomOut_, &QToolButton::clicked, this, &ReportPreview::zoomOut);
    connect(fit_, &QToolButton::clicked, this, &ReportPreview::fitWidth);
    connect(print_, &QPushButton::clicked, this, &ReportPreview::print);
    connect(pdf_, &QPushButton::clicked, this, &ReportPreview::savePdf);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    // Every scroll bar move, whether by the user or by goToPage(), reaches scrolled().
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ReportPreview::scrolled);

    // The dialog is 900 × 1000, or at most 90% of the screen's free area each way.
    QSize size(900, 1000);
    if (const QScreen *s = screen()) size = size.boundedTo(s->availableSize() * 0.9);
    resize(size);
    // Sets a scale before the dialog is shown, so the page widget has a size from the start.
    fitWidth();
}

ReportPreview::~ReportPreview() = default;

// Logical DPI over 25.4 mm per inch. At 96 dpi that is about 3.78 dots per mm, so an A4 width of
// 210 mm is about 794 px at zoom 1.
double ReportPreview::screenDotsPerMm() const { return logicalDpiX() / 25.4; }

void ReportPreview::applyZoom(double zoom, bool keepPage)
{
    // The page is read before rescaling, because resizing the pages can move the scroll bar and so
    // change current_ through scrolled().
    const int page = current_;
    // Zoom is held in 0.1..8. A zoomIn() at 8 stays at 8, and refresh() turns its button off.
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    pages_->setDotsPerMm(zoom_ * screenDotsPerMm());
    if (keepPage) goToPage(page);
    refresh();
}

void ReportPreview::setZoom(double zoom)
{
    // A chosen zoom ends fit-width, so a later resize keeps this zoom.
    fitWidth_ = false;
    applyZoom(zoom, true);
}

void ReportPreview::zoomIn() { setZoom(zoom_ * kZoomStep); }

void ReportPreview::zoomOut() { setZoom(zoom_ / kZoomStep); }

void ReportPreview::fitWidth()
{
    fitWidth_ = true;
    const double paper = doc_.pageSizeMm.width() * screenDotsPerMm();
    // The vertical scroll bar takes its share of the width too.
    const int room = scroll_->viewport()->width() - 2 * kGap -
                     (scroll_->verticalScrollBar()->isVisible() ? 0 : scroll_->verticalScrollBar()->sizeHint().width());
    // room is at least 1, and a paper width of 0 falls back to zoom 1. For example, room 770 over
    // 794 px gives zoom 0.97.
    applyZoom(paper > 0 ? std::max(1, room) / paper : 1, true);
}

void ReportPreview::goToPage(int index)
{
    // An empty document keeps current_ at 0.
    if (pageCount() == 0) return;
    current_ = std::clamp(index, 0, pageCount() - 1);
    // scrolled() skips this move: near the end the bar may not reach the page's top, and it would
    // then pick another page.
    scrolling_ = true;
    // Half a gap above the page, so its top edge and a strip of grey show.
    scroll_->verticalScrollBar()->setValue(pages_->pageTop(current_) - kGap / 2);
    scrolling_ = false;
    refresh();
}

void ReportPreview::scrolled(int value)
{
    if (scrolling_ || pageCount() == 0) return;
    QScrollBar *bar = scroll_->verticalScrollBar();
    // At the very end the last page may not reach the top: it is the one in view then.
    current_ = value >= bar->maximum() && bar->maximum() > 0
                   ? pageCount() - 1
                   : std::clamp((value + kGap) / pages_->pitch(), 0, pageCount() - 1);
    refresh();
}

void ReportPreview::refresh()
{
    const int n = pageCount();
    pageLabel_->setText(pageText());
    zoomLabel_->setText(QStringLiteral("%1%").arg(qRound(zoom_ * 100)));
    first_->setEnabled(current_ > 0);
    prior_->setEnabled(current_ > 0);
    // Next and last turn off on the last page. With no pages, all four buttons are off.
    next_->setEnabled(current_ + 1 < n);
    last_->setEnabled(current_ + 1 < n);
    zoomIn_->setEnabled(zoom_ < kMaxZoom);
    zoomOut_->setEnabled(zoom_ > kMinZoom);
    fit_->setChecked(fitWidth_);
    print_->setEnabled(n > 0);
    pdf_->setEnabled(n > 0);
}

QString ReportPreview::pageText() const
{
    // An empty document shows page 0 of 0; otherwise pages are counted from 1.
    return QStringLiteral("第 %1 頁 / 共 %2 頁").arg(pageCount() ? current_ + 1 : 0).arg(pageCount());
}

bool ReportPreview::isPageRendered(int index) const { return pages_->isCached(index); }

int ReportPreview::pagesRendered() const { return pages_->rendered(); }

bool ReportPreview::print()
{
    if (pageCount() == 0) return false;
    QPrinter printer(QPrinter::HighResolution);
    // The document's page layout is set before the dialog, so the dialog opens with it.
    printer.setPageLayout(report::pageLayoutOf(doc_));
    printer.setDocName(doc_.name);
    // A cancelled dialog returns false without a message.
    if (!dialogsOf(this).ask(this, PrintDialogQuestion{&printer, pageCount()})) return false;
    const QString error = report::printOn(doc_, printer);
    if (!error.isEmpty()) showDataError(this, error);
    return error.isEmpty();
}

bool ReportPreview::savePdf()
{
    if (pageCount() == 0) return false;
    // The suggested file sits in the Documents folder; an unnamed report suggests report.pdf.
    const QString name = doc_.name.isEmpty() ? QStringLiteral("report") : doc_.name;
    const QString suggested =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name + QStringLiteral(".pdf"));
    QString path = dialogsOf(this)
                       .ask(this, FileQuestion{FileQuestion::Mode::Save, QStringLiteral("存PDF"), suggested,
                                               QStringLiteral("PDF (*.pdf)")})
                       .value_or(QString());
    if (path.isEmpty()) return false;
    // A name typed without a suffix gets ".pdf"; any other suffix is kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    const QString error = report::writePdf(doc_, path);
    if (!error.isEmpty()) showDataError(this, error);
    return error.isEmpty();
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageDown: nextPage(); return;
    case Qt::Key_PageUp: priorPage(); return;
    case Qt::Key_Home:
        // Home and End without Ctrl are used up here and do nothing, so they never reach QDialog.
        if (ctrl) firstPage();
        return;
    case Qt::Key_End:
        if (ctrl) lastPage();
        return;
    case Qt::Key_Plus:
    // "=" zooms in too, since "+" shares that key on many keyboards.
    case Qt::Key_Equal: zoomIn(); return;
    case Qt::Key_Minus: zoomOut(); return;
    // Other keys, Escape among them, get QDialog's own handling.
    default: QDialog::keyPressEvent(event);
    }
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Fit-width refits to the new width; otherwise the zoom is applied again to keep the current
    // page in view.
    if (fitWidth_) fitWidth();
    else applyZoom(zoom_, true);
}

void ReportPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The viewport has its real width only now.
    if (fitWidth_) fitWidth();
}

}  // namespace orbel
