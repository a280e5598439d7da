/*
 * Lists repair jobs by a number range and a date range, then turns the listed jobs into slips for
 * preview, printing, a PDF file or page images. `search` fills `jobs_` and the grid.
 * `removeCurrent` only drops rows from that in-memory list. `prepareSlips` builds one report
 * document from every listed job, using the session's print settings overridden by the heading,
 * footer and amounts boxes. The footer, heading and amounts flag are read per company and repair
 * type when the dialog opens, and each 儲存 button writes its part back.
 */
#include "service/windows/repair_slip_dialog.h"

#include "service/repair_job_print.h"
#include "service/repair_slip_settings.h"
#include "service/windows/repair_job_printing.h"
#include "documents/windows/document_pickers.h"
#include "platform/report/report_output.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_lookup.h"
#include "frame/windows/report_actions.h"
#include "frame/windows/report_preview.h"
#include "frame/windows/toolbar.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbel {

namespace {

// The advanced panel is never shorter than this, even when its size hint is; `placePanel` takes
// the larger of the two.
const int kPanelMinHeight = 88;

// The preview's print dialog opens on the invoice printer; the preview's
// other questions go on to the dialogs object of the slip dialog.
class SlipPreviewDialogs : public Dialogs {
public:
    // Print dialog questions get the invoice printer's name preset, when one is given, before
    // going to the outer object. The five other kinds pass through unchanged. The lambdas keep a
    // reference to `outer`, so this object must not outlive it.
    SlipPreviewDialogs(const Dialogs &outer, const QString &printer)
    {
        // `printer` is captured by value, so the lambda keeps its own copy of the name for as long
        // as the answer is registered.
        answer<PrintDialogQuestion>([&outer, printer](QWidget *parent, const PrintDialogQuestion &q) {
            if (q.printer && !printer.isEmpty()) q.printer->setPrinterName(printer);
            return outer.ask(parent, q);
        });
        forward<MessageBoxQuestion>(outer);
        forward<FileQuestion>(outer);
        forward<TextQuestion>(outer);
        forward<DesktopOpen>(outer);
        forward<PrintRoute>(outer);
    }

private:
    // Registers an answer for question type Q that hands the question, with its parent, straight
    // to the outer dialogs object and returns its reply.
    template <class Q>
    void forward(const Dialogs &outer)
    {
        answer<Q>([&outer](QWidget *parent, const Q &q) { return outer.ask(parent, q); });
    }
};

// The printer a slip goes to without a dialog: prt1 when it is set.
QString slipPrinter(const Session &s) { return s.prt1.trimmed(); }

}  // namespace

// The widgets must exist before the number boxes are filled, so `buildScreen` runs first. Both
// bounds get `jobNo`, so the first search lists just that job, or runs with open number bounds
// when it is blank. Settings load before the search, so the boxes are filled when the list first
// shows.
RepairSlipDialog::RepairSlipDialog(const Session &s, bool canPrint, bool seeCost, const QString &jobNo,
                                   QWidget *parent, const QString &repType)
    : QDialog(parent), s_(s), db_(conn::Main), canPrint_(canPrint), seeCost_(seeCost), repType_(repType)
{
    setWindowTitle(QStringLiteral("單據列印"));
    setModal(true);
    resize(980, 560);
    buildScreen();
    fromNo_->setText(jobNo);
    toNo_->setText(jobNo);
    loadSettings();
    search();
}

RepairSlipDialog::~RepairSlipDialog() = default;

// Goes through the parent's dialogs object rather than building the dialog here. Whatever answers
// `PrintRepairSlips` decides what opens; `addRepairSlipDialogs` registers `showModal` as that
// answer.
void RepairSlipDialog::run(QWidget *parent, const Session &s, bool canPrint, bool seeCost, const QString &jobNo)
{
    dialogsOf(parent).ask(parent, PrintRepairSlips{&s, canPrint, seeCost, jobNo});
}

// Passes no repair type, so the constructor's default argument picks which stored slip settings
// are read and written.
void RepairSlipDialog::showModal(QWidget *parent, const Session &s, bool canPrint, bool seeCost, const QString &jobNo)
{
    RepairSlipDialog d(s, canPrint, seeCost, jobNo, parent);
    d.exec();
}

// A question carrying no session is answered by doing nothing.
void addRepairSlipDialogs(Dialogs &d)
{
    d.answer<PrintRepairSlips>([](QWidget *parent, const PrintRepairSlips &q) {
        if (q.session) RepairSlipDialog::showModal(parent, *q.session, q.canPrint, q.seeCost, q.jobNo);
    });
}

void RepairSlipDialog::buildScreen()
{
    auto *outer = new QVBoxLayout(this);

    heading_ = new QLabel(QStringLiteral("維修單列印"), this);
    heading_->setObjectName(QStringLiteral("heading"));
    heading_->setFont(windowFont(14));
    heading_->setAutoFillBackground(true);
    QPalette hp = heading_->palette();
    hp.setColor(QPalette::Window, QColor(s_.titleColour.r, s_.titleColour.g, s_.titleColour.b));
    hp.setColor(QPalette::WindowText, QColor(139, 13, 13));
    heading_->setPalette(hp);
    heading_->setContentsMargins(6, 2, 6, 2);
    heading_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    outer->addWidget(heading_);

    // 單據日期: open until typed or picked from the calendar.
    auto *dateRow = new QHBoxLayout;
    DateRangeFields dates;
    dates.build(this, dateRow, QStringLiteral("單據日期"));
    fromDate_ = dates.from;
    toDate_ = dates.to;
    fromCalendar_ = dates.fromCalendar;
    toCalendar_ = dates.toCalendar;
    // Both dates start empty, so the first search is bounded only by the job numbers.
    fromDate_->clear();
    toDate_->clear();
    dateRow->addStretch(1);
    outer->addLayout(dateRow);

    auto *numberRow = new QHBoxLayout;
    fromNo_ = new QLineEdit(this);
    toNo_ = new QLineEdit(this);
    fromNo_->setObjectName(QStringLiteral("fromNumber"));
    toNo_->setObjectName(QStringLiteral("toNumber"));
    for (QLineEdit *e : {fromNo_, toNo_}) {
        limitLength(e, 50);
        e->setMaximumWidth(150);
    }
    fromBrowse_ = fieldButton(QStringLiteral("瀏覽"), this);
    toBrowse_ = fieldButton(QStringLiteral("瀏覽"), this);
    search_ = fieldButton(QStringLiteral("搜尋"), this);
    numberRow->addWidget(new QLabel(QStringLiteral("單據編號"), this));
    numberRow->addWidget(fromNo_);
    numberRow->addWidget(fromBrowse_);
    numberRow->addWidget(new QLabel(QStringLiteral("~"), this));
    numberRow->addWidget(toNo_);
    numberRow->addWidget(toBrowse_);
    numberRow->addSpacing(12);
    numberRow->addWidget(search_);
    numberRow->addStretch(1);
    outer->addLayout(numberRow);

    // Each column gives the record field, its caption and its starting width in pixels; the widths
    // are applied to the grid just below.
    model_ = new LookupRowsModel({{QStringLiteral("ser_date"), QStringLiteral("單據日期"), 85},
                                  {QStringLiteral("ser_no"), QStringLiteral("單據編號"), 110},
                                  {QStringLiteral("ser_ip"), QStringLiteral("客戶編號"), 80},
                                  {QStringLiteral("ser_name"), QStringLiteral("客戶名稱"), 140},
                                  {QStringLiteral("ser_att"), QStringLiteral("聯絡人"), 80},
                                  {QStringLiteral("ser_tel1"), QStringLiteral("電話"), 100},
                                  {QStringLiteral("ser_itemno"), QStringLiteral("產品編號"), 90},
                                  {QStringLiteral("ser_itemname"), QStringLiteral("產品名稱"), 120},
                                  {QStringLiteral("ser_itemsn"), QStringLiteral("產品序號"), 90},
                                  {QStringLiteral("ser_ivno"), QStringLiteral("發票號碼"), 95}},
                                 this);
    grid_ = new ColorGrid(this);
    grid_->setModel(model_);
    grid_->setTempFolder(s_.folders.tempFolder);
    for (int c = 0; c < model_->columnCount(); ++c) grid_->setColumnWidth(c, model_->lookupColumn(c).width);
    // A click on a column title is handed to the model's `clickTitle` for that column.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { model_->clickTitle(c); });
    outer->addWidget(grid_, 1);

    auto *footerRow = new QHBoxLayout;
    footer_ = new QLineEdit(this);
    footer_->setObjectName(QStringLiteral("footer"));
    limitLength(footer_, 255);
    saveFooter_ = fieldButton(QStringLiteral("儲存"), this);
    footerRow->addWidget(new QLabel(QStringLiteral("表尾"), this));
    footerRow->addWidget(footer_, 1);
    footerRow->addWidget(saveFooter_);
    outer->addLayout(footerRow);

    auto *buttons = new QHBoxLayout;
    preview_ = fieldButton(QStringLiteral("預覽"), this);
    print_ = fieldButton(QStringLiteral("列印"), this);
    pdf_ = fieldButton(QStringLiteral("PDF"), this);
    image_ = fieldButton(QStringLiteral("轉圖"), this);
    delete_ = fieldButton(QStringLiteral("刪除"), this);
    advanced_ = fieldButton(QStringLiteral("進階設定"), this);
    leave_ = fieldButton(QStringLiteral("離開"), this);
    for (QPushButton *b : {preview_, print_, pdf_, image_, delete_}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(advanced_);
    buttons->addWidget(leave_);
    outer->addLayout(buttons);
    // The output buttons stay disabled until a search has run once.
    setPrintButtons(false);

    // 進階設定: over the dialog's top right corner, hidden until asked for.
    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("advanced"));
    panel_->setFrameShape(QFrame::Box);
    panel_->setAutoFillBackground(true);
    auto *pg = new QGridLayout(panel_);
    headingEdit_ = new QLineEdit(panel_);
    headingEdit_->setObjectName(QStringLiteral("heading"));
    limitLength(headingEdit_, 50);
    amounts_ = new QCheckBox(QStringLiteral("列印金額"), panel_);
    saveSettings_ = fieldButton(QStringLiteral("儲存設定"), panel_);
    closePanel_ = fieldButton(QStringLiteral("關閉"), panel_);
    pg->addWidget(new QLabel(QStringLiteral("表頭"), panel_), 0, 0);
    pg->addWidget(headingEdit_, 0, 1, 1, 2);
    pg->addWidget(amounts_, 1, 0, 1, 3);
    pg->addWidget(saveSettings_, 2, 1);
    pg->addWidget(closePanel_, 2, 2);
    panel_->hide();

    connect(search_, &QPushButton::clicked, this, &RepairSlipDialog::search);
    connect(fromBrowse_, &QPushButton::clicked, this, &RepairSlipDialog::pickFromNumber);
    connect(toBrowse_, &QPushButton::clicked, this, &RepairSlipDialog::pickToNumber);
    connect(preview_, &QPushButton::clicked, this, &RepairSlipDialog::preview);
    connect(print_, &QPushButton::clicked, this, &RepairSlipDialog::print);
    connect(pdf_, &QPushButton::clicked, this, &RepairSlipDialog::exportPdf);
    connect(image_, &QPushButton::clicked, this, &RepairSlipDialog::exportImages);
    connect(delete_, &QPushButton::clicked, this, &RepairSlipDialog::removeCurrent);
    connect(leave_, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveFooter_, &QPushButton::clicked, this, &RepairSlipDialog::saveFooter);
    connect(advanced_, &QPushButton::clicked, this, &RepairSlipDialog::showAdvanced);
    connect(saveSettings_, &QPushButton::clicked, this, &RepairSlipDialog::saveSettings);
    connect(closePanel_, &QPushButton::clicked, panel_, &QWidget::hide);
}

// When reading fails, the error is shown and the boxes take a default-constructed settings object,
// so the dialog still opens.
void RepairSlipDialog::loadSettings()
{
    RepairSlipSettings st;
    try {
        st = loadRepairSlipSettings(db_, s_.comp, repType_);
    } catch (const DbError &e) {
        showDataError(this, e.text());
    }
    footer_->setText(st.footer);
    amounts_->setChecked(st.printAmounts);
    headingEdit_->setText(st.heading());
}

void RepairSlipDialog::setPrintButtons(bool on)
{
    for (QPushButton *b : {preview_, print_, pdf_, image_, delete_}) b->setEnabled(on);
}

// A bound holding only blanks becomes an empty, open bound; any other text is passed as typed,
// untrimmed. When the query fails, the previous list and button states stay as they were. After a
// successful search the buttons are enabled even with no rows; `prepareSlips` then stops at the
// empty list.
void RepairSlipDialog::search()
{
    const auto bound = [](const QLineEdit *e) { return e->text().trimmed().isEmpty() ? QString() : e->text(); };
    const SqlText q = repairSlipJobsQuery(s_.comp, bound(fromNo_), bound(toNo_), DateRangeFields::bound(fromDate_),
                                          DateRangeFields::bound(toDate_));
    try {
        jobs_ = runQuery(db_, q);
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return;
    }
    model_->setRecords(jobs_);
    // The first row becomes current, on column 1, the job number.
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 1));
    setPrintButtons(true);
}

// The job numbers of every row still in the grid, in grid order; these are exactly the jobs that
// get printed or exported.
QStringList RepairSlipDialog::listedJobs() const
{
    QStringList out;
    for (int r = 0; r < model_->rowCount(); ++r) out << text(model_->record(r), QStringLiteral("ser_no"));
    return out;
}

// With no current index, the first row is used. It returns empty only when the list has no rows.
// The export file names are taken from this number.
QString RepairSlipDialog::currentJob() const
{
    const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
    if (row < 0 || row >= model_->rowCount()) return {};
    return text(model_->record(row), QStringLiteral("ser_no"));
}

// Removes the first record in `jobs_` with the current row's number, touching nothing in the
// database, then rebuilds the model. The current row stays at the same index, or moves to the new
// last row. Example: removing row 4 of five rows leaves four, and min(4, 3) makes row 3 current.
void RepairSlipDialog::removeCurrent()
{
    const QModelIndex at = grid_->currentIndex();
    if (!at.isValid() || at.row() >= model_->rowCount()) return;
    const QString no = text(model_->record(at.row()), QStringLiteral("ser_no"));
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it)
        if (text(*it, QStringLiteral("ser_no")) == no) {
            jobs_.erase(it);
            break;
        }
    model_->setRecords(jobs_);
    if (model_->rowCount() > 0)
        grid_->setCurrentIndex(model_->index(std::min(at.row(), model_->rowCount() - 1), at.column()));
}

// A picked job becomes both bounds, so the next search lists that one job; `pickToNumber` changes
// only the upper bound.
void RepairSlipDialog::pickFromNumber()
{
    const auto job = RepairJobPicker::pick(this, db_, s_);
    if (!job) return;
    const QString no = text(*job, QStringLiteral("ser_no"));
    fromNo_->setText(no);
    toNo_->setText(no);
}

void RepairSlipDialog::pickToNumber()
{
    if (const auto job = RepairJobPicker::pick(this, db_, s_)) toNo_->setText(text(*job, QStringLiteral("ser_no")));
}

// The footer is written together with the current state of the 列印金額 box.
void RepairSlipDialog::saveFooter()
{
    try {
        saveRepairSlipFooter(db_, s_.comp, repType_, footer_->text(), amounts_->isChecked());
    } catch (const DbError &e) {
        showDataError(this, e.text());
    }
}

// The heading is written with the same 列印金額 flag that `saveFooter` also stores.
void RepairSlipDialog::saveSettings()
{
    try {
        saveRepairSlipHeading(db_, s_.comp, repType_, amounts_->isChecked(), headingEdit_->text());
    } catch (const DbError &e) {
        showDataError(this, e.text());
    }
}

void RepairSlipDialog::showAdvanced()
{
    placePanel();
    panel_->show();
    panel_->raise();
    headingEdit_->setFocus();
}

// The panel is pinned to the top-right corner. Example: a 980-pixel dialog and a 300-pixel panel
// put it at x = 680. When the dialog is narrower than the panel, x stays at 0.
void RepairSlipDialog::placePanel()
{
    panel_->adjustSize();
    const QSize size(panel_->sizeHint().width(), std::max(kPanelMinHeight, panel_->sizeHint().height()));
    panel_->resize(size);
    panel_->move(std::max(0, width() - size.width()), 0);
}

// Re-places the panel only while it is shown, so it follows the right edge as the dialog is
// resized.
void RepairSlipDialog::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    if (panel_->isVisible()) placePanel();
}

// Each step can end the run with no document: the print right, an empty list, the report template,
// the data load, then `prepare`. The load and prepare failures are reported here. The title,
// footer and amounts flag come from the dialog's boxes, not the stored settings, so unsaved edits
// still show on the slips.
std::optional<report::ReportDocument> RepairSlipDialog::prepareSlips(bool preview)
{
    if (!checkRight(this, canPrint_)) return std::nullopt;
    const QStringList jobs = listedJobs();
    if (jobs.isEmpty()) return std::nullopt;
    RepairPrintSettings settings = repairPrintSettings(s_, seeCost_);
    settings.title = headingEdit_->text();
    settings.footer = footer_->text();
    settings.printAmounts = amounts_->isChecked();

    report::Report r;
    if (!loadReport(this, r, reportTemplatePath(settings.appDir, repairprint::Template))) return std::nullopt;
    RepairJobPrintData data;
    try {
        data = loadRepairJobPrint(db_, s_.comp, jobs, settings);
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return std::nullopt;
    }
    // Only the preview looks for the letterhead picture; the other outputs
    // answer what it found last.
    const QString pichead = QStringLiteral("pichead");
    if (preview)
        pichead_ = data.variables.value(pichead).toString();
    else
        data.variables[pichead] = pichead_;
    fillRepairJobReport(r, data);
    std::optional<report::ReportDocument> doc = r.prepare();
    if (!doc) showDataError(this, r.error());
    return doc;
}

// A configured printer that `missingPrinter` reports on is dropped, so the print dialog keeps its
// own choice. The preview gets `SlipPreviewDialogs` as its dialogs object, then is shown through
// this dialog's own dialogs. Both locals live until that question returns.
void RepairSlipDialog::preview()
{
    std::optional<report::ReportDocument> doc = prepareSlips(true);
    if (!doc) return;
    QString printer = slipPrinter(s_);
    if (!printer.isEmpty() && !report::missingPrinter(printer).isEmpty()) printer.clear();
    const SlipPreviewDialogs previewDialogs(dialogsOf(this), printer);
    ReportPreview shown(std::move(*doc), this);
    setDialogs(&shown, &previewDialogs);
    dialogsOf(this).ask(this, PreviewQuestion{&shown});
}

// A PDF route without a path is refused with a message. Any other answer prints to the route's
// printer. When the route question gets no answer, the slips go to prt1. Errors from writing or
// printing are shown.
void RepairSlipDialog::print()
{
    std::optional<report::ReportDocument> doc = prepareSlips(false);
    if (!doc) return;
    const auto destination = dialogsOf(this).ask(this, PrintRoute{repairprint::Template});
    QString error;
    if (destination && destination->target == ReportTarget::Pdf)
        error = destination->printerOrPath.isEmpty() ? QStringLiteral("沒有指定 PDF 檔名")
                                                     : report::writePdf(*doc, destination->printerOrPath);
    else
        error = report::printDocument(*doc, destination ? destination->printerOrPath : slipPrinter(s_));
    if (!error.isEmpty()) showDataError(this, error);
}

// The session's temp folder, or the system temp path when that folder is not set.
QString RepairSlipDialog::exportFolder() const
{
    return s_.folders.tempFolder.isEmpty() ? QDir::tempPath() : s_.folders.tempFolder;
}

// All listed jobs go into one PDF, named after the current row's job number, in the export folder,
// which is created first when needed.
void RepairSlipDialog::exportPdf()
{
    std::optional<report::ReportDocument> doc = prepareSlips(false);
    if (!doc) return;
    const QString folder = exportFolder();
    if (!QDir().mkpath(folder)) {
        showDataError(this, QStringLiteral("無法建立資料夾 %1").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    const QString path = QDir(folder).filePath(slipExportBaseName(currentJob()) + QStringLiteral(".pdf"));
    if (const QString error = report::writePdf(*doc, path); !error.isEmpty()) {
        showDataError(this, error);
        return;
    }
    exported({path});
}

// Writes one image per page into the export folder, with names built from the current job's
// number. `written` collects the paths that were made.
void RepairSlipDialog::exportImages()
{
    std::optional<report::ReportDocument> doc = prepareSlips(false);
    if (!doc) return;
    const QString folder = exportFolder();
    if (!QDir().mkpath(folder)) {
        showDataError(this, QStringLiteral("無法建立資料夾 %1").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    QStringList written;
    const QString error = report::writePageImages(*doc, folder, slipExportBaseName(currentJob()), QStringLiteral("jpg"),
                                                  300, 100, &written);
    if (!error.isEmpty()) {
        showDataError(this, error);
        return;
    }
    exported(written);
}

// Always records the list, even when it is empty. Otherwise it reports every file, in native
// separators, then asks for the first one to be opened on the desktop.
void RepairSlipDialog::exported(const QStringList &files)
{
    lastExport_ = files;
    if (files.isEmpty()) return;
    QStringList shown;
    for (const QString &f : files) shown << QDir::toNativeSeparators(f);
    showMessage(this, MessageKind::Information, QStringLiteral("資料輸出發送"),
                QStringLiteral("轉檔完成!\n%1").arg(shown.join(QLatin1Char('\n'))));
    dialogsOf(this).ask(this, DesktopOpen{files.front(), false});
}

}  // namespace orbel
