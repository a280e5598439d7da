/*
 * Lists electronic invoices as rows of stock_m, keyed by comp, stock_type and stock_no, filtered
 * by invoice date and number ranges, store, kind and a failures-only box. list turns the typed
 * filter into SQL through einvoiceLogQuery and loads the record set. The grid and the record set
 * keep each other's current row in step, and every move or reload refreshes the toolbar and the
 * 調閱單據 button. listed_ keeps the filter that the shown rows came from, so the printout is labelled
 * by it even after the fields are edited.
 */
#include "einvoice_log_window.h"

#include "platform/dates.h"
#include "platform/report/dataset.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/toolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel {

namespace {

// The mask accepts digits only. hasAcceptableInput becomes true only when all eight digits are
// typed, which is what typedDate relies on.
QLineEdit *dateEdit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setInputMask(QStringLiteral("9999/99/99;_"));
    e->setFixedWidth(100);
    return e;
}

// A date typed whole, or nothing.
QString typedDate(const QLineEdit *e) { return e->hasAcceptableInput() ? dateText(parseDate(e->text())) : QString(); }

}  // namespace

EinvoiceLogWindow::EinvoiceLogWindow(const WindowContext &ctx, QWidget *parent)
    : ToolbarWindow(ctx, parent), db_(conn::Main),
      rows_(new RecordSet(QStringLiteral("stock_m"), {QStringLiteral("comp"), QStringLiteral("stock_type"), QStringLiteral("stock_no")},
                          this))
{
    setTitle(QStringLiteral("電子發票傳輸紀錄"));
    auto column = [](const char *c, const char *caption) {
        return GridColumn{QString::fromLatin1(c), QString::fromUtf8(caption), false, QString()};
    };
    model_ = new RecordSetModel(rows_,
                                {column("stock_ivno", "發票編號"), column("stock_invdate", "發票日期"),
                                 column("stock_invtime", "發票時間"), column("stock_4", "傳輸時間"),
                                 GridColumn{QStringLiteral("stock_total"), QStringLiteral("金額"), false, session().amountFormat,
                                            Qt::AlignRight | Qt::AlignVCenter}},
                                this);

    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(10, 6, 10, 10);
    layout->setSpacing(6);
    auto *form = new QGridLayout;
    form->setHorizontalSpacing(6);
    fromDate_ = dateEdit(QStringLiteral("fromDate"), panel());
    toDate_ = dateEdit(QStringLiteral("toDate"), panel());
    // Each date field gets its own calendar button. The calendar opens at the date already typed,
    // or at none if the date is incomplete, and the picked date is written back into that field.
    auto calendarFor = [this](QLineEdit *e) {
        auto *b = fieldButton(QStringLiteral("日曆"), panel());
        b->setMaximumWidth(56);
        connect(b, &QPushButton::clicked, this, [b, e] {
            popupCalendar(b, typedDate(e), [e](const QString &d) { e->setText(d); });
        });
        return b;
    };
    fromNo_ = new QLineEdit(panel());
    fromNo_->setObjectName(QStringLiteral("fromNo"));
    toNo_ = new QLineEdit(panel());
    toNo_->setObjectName(QStringLiteral("toNo"));
    for (QLineEdit *e : {fromNo_, toNo_}) {
        limitLength(e, 10);
        e->setFixedWidth(110);
    }
    store_ = new QComboBox(panel());
    store_->setObjectName(QStringLiteral("store"));
    // A blank first entry lets the store filter be left empty; the printout labels an empty store
    // "全部".
    store_->addItem(QString());
    // If the store query fails, the error is shown and only the blank entry remains; the window
    // still opens.
    try {
        for (const QSqlRecord &r : db_.rows(QStringLiteral("select store_no from store where comp = ? order by store_no"), {session().comp}))
            store_->addItem(text(r, QStringLiteral("store_no")));
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    kind_ = new QComboBox(panel());
    kind_->setObjectName(QStringLiteral("kind"));
    kind_->addItems(einvoiceLogKinds());
    store_->setMinimumWidth(110);
    kind_->setMinimumWidth(80);
    failuresOnly_ = new QCheckBox(QStringLiteral("僅列印異常"), panel());
    query_ = fieldButton(QStringLiteral("查詢"), panel());
    excel_ = fieldButton(QStringLiteral("轉 EXCEL"), panel());
    csv_ = fieldButton(QStringLiteral("轉 CSV"), panel());
    openDoc_ = fieldButton(QStringLiteral("調閱單據"), panel());

    auto row = [&](int r, std::initializer_list<QWidget *> widgets) {
        auto *h = new QHBoxLayout;
        h->setSpacing(6);
        for (QWidget *w : widgets) h->addWidget(w);
        h->addStretch(1);
        form->addLayout(h, r, 0);
    };
    row(0, {new QLabel(QStringLiteral("發票日期"), panel()), fromDate_, calendarFor(fromDate_), new QLabel(QStringLiteral("到"), panel()),
            toDate_, calendarFor(toDate_), new QLabel(QStringLiteral("   發票編號"), panel()), fromNo_,
            new QLabel(QStringLiteral("到"), panel()), toNo_});
    row(1, {new QLabel(QStringLiteral("門市倉庫"), panel()), store_, new QLabel(QStringLiteral("   類別"), panel()), kind_,
            failuresOnly_, query_, excel_, csv_, openDoc_});
    layout->addLayout(form);

    grid_ = new ColorGrid(panel());
    grid_->setObjectName(QStringLiteral("logGrid"));
    grid_->setModel(model_);
    grid_->setEditable(false);
    grid_->setTempFolder(session().folders.tempFolder);
    // Five widths, one for each model column in order: number, date, time, transfer time, amount.
    const int widths[]{120, 110, 100, 160, 120};
    for (int i = 0; i < int(std::size(widths)); ++i) grid_->setColumnWidth(i, widths[i]);
    layout->addWidget(grid_, 1);

    // By default 調閱單據 may open only those of the three document windows that the shell can open;
    // setOpenableWindows replaces this set.
    for (const char *w : {"astock", "cservice", "astock_3"})
        if (shell() && shell()->canOpen(QString::fromLatin1(w))) openable_.insert(QString::fromLatin1(w));

    connect(query_, &QPushButton::clicked, this, &EinvoiceLogWindow::list);
    connect(excel_, &QPushButton::clicked, grid_, &ColorGrid::exportXlsx);
    connect(csv_, &QPushButton::clicked, grid_, &ColorGrid::exportCsv);
    connect(openDoc_, &QPushButton::clicked, this, &EinvoiceLogWindow::openDocument);
    // The grid's current row is reset only when it differs from the record set's. Otherwise this
    // handler and the grid's currentRowChanged handler below would keep calling each other.
    connect(rows_, &RecordSet::currentChanged, this, [this](int r) {
        if (r >= 0 && grid_->currentIndex().row() != r) grid_->setCurrentIndex(model_->index(r, 0));
        refresh();
    });
    connect(rows_, &RecordSet::reset, this, [this] { refresh(); });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (i.isValid()) rows_->setCurrent(i.row());
    });
    connect(grid_, &QAbstractItemView::doubleClicked, this, &EinvoiceLogWindow::openDocument);

    // From the first of the month to today.
    const QDate today = QDate::currentDate();
    // The range starts on the 1st of the current month; for example, on the 17th it covers the 1st
    // through the 17th.
    fromDate_->setText(dateText(QDate(today.year(), today.month(), 1)));
    toDate_->setText(dateText(today));
    list();
}

// The grid is deleted first. This removes it from the panel's children, so the base class's
// teardown does not delete it again.
EinvoiceLogWindow::~EinvoiceLogWindow() { delete grid_; }

// Falls back to the folders' appDir when the session's own is empty.
QString EinvoiceLogWindow::appDir() const { return session().appDir.isEmpty() ? session().folders.appDir : session().appDir; }

QString EinvoiceLogWindow::templatePath() const { return reportTemplatePath(appDir(), QStringLiteral("list3.xml")); }

// Number bounds are trimmed and upper-cased. A date that is not fully typed becomes an empty
// string, not a partial date.
EinvoiceLogFilter EinvoiceLogWindow::filter() const
{
    return {session().comp,        typedDate(fromDate_),      typedDate(toDate_),
            fromNo_->text().trimmed().toUpper(), toNo_->text().trimmed().toUpper(), store_->currentText(),
            kind_->currentText(),  failuresOnly_->isChecked()};
}

void EinvoiceLogWindow::list()
{
    const EinvoiceLogFilter f = filter();
    try {
        const SqlText q = einvoiceLogQuery(f);
        rows_->load(db_, q.sql, q.values);
        // listed_ changes only after load returns. After a failed query it still holds the filter
        // of the last successful list.
        listed_ = f;
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    // Runs even after a failure, so the toolbar and the 調閱單據 button follow whatever rows the
    // record set now has.
    refresh();
}

void EinvoiceLogWindow::setOpenableWindows(const QSet<QString> &names)
{
    openable_ = names;
    updateOpenDocument();
}

// The button is on only when a row is current, its stock_type maps to a window through
// einvoiceDocumentWindow, and that window is in openable_.
void EinvoiceLogWindow::updateOpenDocument()
{
    const int r = rows_->current();
    const QString target = r >= 0 ? einvoiceDocumentWindow(rows_->text(r, QStringLiteral("stock_type"))) : QString();
    openDoc_->setEnabled(!target.isEmpty() && openable_.contains(target));
}

// The checks are repeated because a double-click on the grid reaches this slot even while the
// button is disabled.
void EinvoiceLogWindow::openDocument()
{
    const int r = rows_->current();
    if (r < 0 || !shell()) return;
    const QString type = rows_->text(r, QStringLiteral("stock_type"));
    const QString target = einvoiceDocumentWindow(type);
    if (target.isEmpty() || !openable_.contains(target)) return;
    // The shell opens it under that window's own program right.
    shell()->drillDown(target, type, rows_->text(r, QStringLiteral("stock_no")));
}

void EinvoiceLogWindow::refresh()
{
    // The list is only browsed, never edited, so Browse is the only state set here.
    setDataState(DataState::Browse, false);
    updateOpenDocument();
}

void EinvoiceLogWindow::adjustToolbar(TaskToolbar *bar)
{
    // A list: nothing to add, change or lock.
    const int r = rows_->current();
    for (QToolButton *b : {bar->insertButton(), bar->deleteButton(), bar->postButton(), bar->cancelButton(), bar->lockButton(),
                           bar->unlockButton()})
        b->setEnabled(false);
    // Prior needs a row before the current one. Next needs a current row that is not the last:
    // with 3 rows and row 2 current, next is off.
    bar->priorButton()->setEnabled(r > 0);
    bar->nextButton()->setEnabled(r >= 0 && r + 1 < rows_->count());
}

void EinvoiceLogWindow::onPrior() { rows_->prior(); }

void EinvoiceLogWindow::onNext() { rows_->next(); }

void EinvoiceLogWindow::onPrint() { printList(); }

bool EinvoiceLogWindow::printList(ReportTarget target, const QString &pdfPath)
{
    // Without the print right, or when the template fails to load, nothing is printed and false is
    // returned.
    if (!rights().canPrint) return false;
    report::Report r;
    if (!loadReport(this, r, templatePath())) return false;
    // The printed list says in words which invoices the uploader has not sent.
    report::Dataset rows(QStringLiteral("stock_m"), rows_->columns() + QStringList{QStringLiteral("upload_state")});
    int unsent = 0;
    for (int i = 0; i < rows_->count(); ++i) {
        QVariantList values;
        for (int c = 0; c < rows_->columns().size(); ++c) values << rows_->valueAt(i, c);
        // A row counts as unsent when its stock_4 is empty. For example, 5 rows with 2 empty give
        // unsent = 2, and those two rows print "未上傳".
        const bool sent = !rows_->text(i, QStringLiteral("stock_4")).isEmpty();
        unsent += sent ? 0 : 1;
        values << (sent ? QString() : QStringLiteral("未上傳"));
        rows.addRow(values);
    }
    r.addDataset(rows);
    // Every label comes from listed_, not from the fields, so the report matches the rows actually
    // loaded. If either number bound is set, cus_range prints both around "～", even when one side
    // is empty.
    const QVariantMap vars{{QStringLiteral("date1"), listed_.fromDate},
                           {QStringLiteral("date2"), listed_.toDate},
                           {QStringLiteral("store"), listed_.store.isEmpty() ? QStringLiteral("全部") : listed_.store},
                           {QStringLiteral("cus_range"), listed_.fromNo.isEmpty() && listed_.toNo.isEmpty()
                                                             ? QStringLiteral("全部")
                                                             : listed_.fromNo + QStringLiteral(" ～ ") + listed_.toNo},
                           {QStringLiteral("cus1"), listed_.fromNo},
                           {QStringLiteral("cus2"), listed_.toNo},
                           {QStringLiteral("sfor1"), session().amountFormat},
                           {QStringLiteral("qfor1"), session().qtyFormat},
                           {QStringLiteral("pfor1"), session().priceFormat},
                           // Printed as it stands: the words when ticked, nothing otherwise.
                           {QStringLiteral("dprt"), listed_.failuresOnly ? QStringLiteral("僅列印異常") : QString()},
                           {QStringLiteral("title"), listed_.kind.isEmpty() ? einvoiceLogKinds().front() : listed_.kind},
                           {QStringLiteral("unsent"), unsent},
                           {QStringLiteral("comp_title"), session().companyValue(QStringLiteral("comp_title"))}};
    r.setVariables(vars);
    return runReport(this, r, target, pdfPath);
}

}  // namespace orbel
