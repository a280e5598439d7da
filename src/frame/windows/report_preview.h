#pragma once
// The report preview: the pages on screen, one under the other, with page
// navigation and zoom; from here the report goes to a printer or a PDF file.
// Pages are painted only when they come into view, so long reports open at once.

#include "platform/report/report_document.h"

#include <QDialog>

class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace orbel {

class ReportPreview;
class PreviewPages;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(report::ReportDocument doc, QWidget *parent = nullptr);
    ~ReportPreview() override;

    const report::ReportDocument &document() const { return doc_; }
    int pageCount() const { return static_cast<int>(doc_.pages.size()); }
    // The page in view, from 0.
    int currentPage() const { return current_; }
    void goToPage(int index);
    void firstPage() { goToPage(0); }
    void lastPage() { goToPage(pageCount() - 1); }
    void nextPage() { goToPage(current_ + 1); }
    void priorPage() { goToPage(current_ - 1); }

    // 1 is the paper's own size on the screen.
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    // Keeps the page as wide as the window, also when the window is resized.
    void fitWidth();
    bool fitsWidth() const { return fitWidth_; }

    // "第 n 頁 / 共 m 頁"
    QString pageText() const;
    // Whether page index is painted and kept (lazy rendering), and how many
    // pages were painted since the preview opened.
    bool isPageRendered(int index) const;
    int pagesRendered() const;

    // 列印: the print dialog (PrintDialogQuestion), then the printer. True when printed.
    bool print();
    // 存PDF: where to (a FileQuestion to save "存PDF"), then the file. True when written.
    bool savePdf();

    QToolButton *firstButton() const { return first_; }
    QToolButton *priorButton() const { return prior_; }
    QToolButton *nextButton() const { return next_; }
    QToolButton *lastButton() const { return last_; }
    QToolButton *zoomInButton() const { return zoomIn_; }
    QToolButton *zoomOutButton() const { return zoomOut_; }
    QToolButton *fitWidthButton() const { return fit_; }
    QPushButton *printButton() const { return print_; }
    QPushButton *pdfButton() const { return pdf_; }
    QPushButton *closeButton() const { return close_; }
    QLabel *pageLabel() const { return pageLabel_; }
    QScrollArea *scrollArea() const { return scroll_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyZoom(double zoom, bool keepPage);
    void scrolled(int value);
    void refresh();
    double screenDotsPerMm() const;

    report::ReportDocument doc_;
    PreviewPages *pages_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QToolButton *first_ = nullptr, *prior_ = nullptr, *next_ = nullptr, *last_ = nullptr;
    QToolButton *zoomIn_ = nullptr, *zoomOut_ = nullptr, *fit_ = nullptr;
    QPushButton *print_ = nullptr, *pdf_ = nullptr, *close_ = nullptr;
    QLabel *pageLabel_ = nullptr, *zoomLabel_ = nullptr;
    int current_ = 0;
    double zoom_ = 1;
    bool fitWidth_ = true;
    bool scrolling_ = false;  // our own scroll: the page in view is already known
};

}  // namespace orbel
