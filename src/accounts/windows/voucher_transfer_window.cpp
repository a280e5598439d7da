/*
 * Builds the window that turns documents of a date range into vouchers of a chosen company's
 * accounting database. It has three tabs, one per VoucherPage, and each tab has its own kind box,
 * buttons, grid, model and loaded records, while the date boxes, calendar and target company are
 * shared. The flow is load, then optionally remove rows, then transfer, or clear one row's mark.
 * Load reads documents from the main connection into the page's records and draws them; transfer
 * and clearMark work with both the main and the accounting connection. Transfer, remove and clear
 * stay disabled on a page until its first successful load.
 */
#include "voucher_transfer_window.h"

#include "frame/windows/color_grid.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"
#include "frame/windows/toolbar.h"
#include "frame/windows/window_registry.h"
#include "platform/numbers.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel {

namespace {

// One grid column: a caption read as UTF-8, the record field it shows read as Latin-1, and a kind
// that picks formatting and alignment. Text is the default, so most entries give only two values.
struct TransferColumn {
    const char *caption;
    const char *field;
    enum { Text, Amount, Rate } kind = Text;
};

// Column set of a page. The kind matters only for Repair: the exact text "維修收款" picks a
// seven-column layout, and any other text, typed ones included, picks the eight-column one. Stock
// gives eleven columns and Settlement ten.
std::vector<TransferColumn> columnsOf(VoucherPage p, const QString &kind)
{
    switch (p) {
    case VoucherPage::Stock:
        return {{"單別", "stock_type"},  {"日期", "stock_date"},
                {"單號", "stock_no"},    {"編號", "stock_ip"},
                {"對象名稱", "stock_name"}, {"未稅金額", "stock_sum", TransferColumn::Amount},
                {"稅金", "stock_text", TransferColumn::Amount}, {"費用", "stock_option", TransferColumn::Amount},
                {"總計", "stock_total", TransferColumn::Amount}, {"現收", "stock_re1", TransferColumn::Amount},
                {"傳票編號", "finc_no"}};
    case VoucherPage::Settlement:
        return {{"單別", "acct_type"},   {"日期", "acct_date"},
                {"單號", "acct_no"},     {"對象編號", "acct_ip"},
                {"對象名稱", "acct_name"}, {"折讓", "acct_other", TransferColumn::Amount},
                {"沖帳金額", "acct_money", TransferColumn::Amount}, {"現金", "acct_cash", TransferColumn::Amount},
                {"支票", "acct_checknum", TransferColumn::Amount}, {"傳票號碼", "finc_no"}};
    case VoucherPage::Repair:
        if (kind == QStringLiteral("維修收款"))
            return {{"序號", "sn"},        {"日期", "ser_date"}, {"單號", "ser_no"}, {"幣別", "ser_cash"},
                    {"匯率", "ser_cash1"}, {"總計", "ser_num", TransferColumn::Amount}, {"傳票編號", "finc_no"}};
        return {{"日期", "ser_date"}, {"單號", "ser_no"}, {"幣別", "ser_cash"}, {"匯率", "ser_cash1", TransferColumn::Rate},
                {"金額", "ser_sum", TransferColumn::Amount}, {"稅金", "ser_text", TransferColumn::Amount},
                {"總計", "ser_total", TransferColumn::Amount}, {"傳票編號", "finc_no"}};
    }
    // Reached only for a value outside the three enumerators; an empty set leaves the grid with no
    // columns.
    return {};
}

QString pageKey(VoucherPage p)
{
    // Suffix for object names such as kind_stock or grid_acct; any page other than Stock and
    // Settlement maps to repair.
    return p == VoucherPage::Stock ? QStringLiteral("stock") : p == VoucherPage::Settlement ? QStringLiteral("acct") : QStringLiteral("repair");
}

}  // namespace

// Both date boxes start at today in yyyy/MM/dd, the same format showCalendar parses back and the
// calendar writes.
VoucherTransferWindow::VoucherTransferWindow(const WindowContext &ctx, const QString &connectionName, QWidget *parent)
    : ToolbarWindow(ctx, parent), connection_(connectionName)
{
    setTitle(QStringLiteral("拋轉傳票"));
    auto *outer = new QVBoxLayout(panel());
    auto *top = new QHBoxLayout;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    from_ = new QLineEdit(today, this);
    from_->setObjectName(QStringLiteral("dateFrom"));
    to_ = new QLineEdit(today, this);
    to_->setObjectName(QStringLiteral("dateTo"));
    auto *calFrom = new QPushButton(QStringLiteral("日曆"), this);
    auto *calTo = new QPushButton(QStringLiteral("日曆"), this);
    connect(calFrom, &QPushButton::clicked, this, [this] { showCalendar(true); });
    connect(calTo, &QPushButton::clicked, this, [this] { showCalendar(false); });
    company_ = new QComboBox(this);
    company_->setObjectName(QStringLiteral("transferComp"));
    top->addWidget(new QLabel(QStringLiteral("日期從"), this));
    top->addWidget(from_);
    top->addWidget(calFrom);
    top->addWidget(new QLabel(QStringLiteral("到"), this));
    top->addWidget(to_);
    top->addWidget(calTo);
    top->addWidget(new QLabel(QStringLiteral("拋轉公司"), this));
    top->addWidget(company_, 1);
    outer->addLayout(top);

    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("calendar"));
    calendar_->hide();
    connect(calendar_, &QCalendarWidget::activated, this, [this](const QDate &d) {
        const QString day = d.toString(QStringLiteral("yyyy/MM/dd"));
        to_->setText(day);
        if (calendarForFrom_) from_->setText(day);
        calendar_->hide();
    });
    outer->addWidget(calendar_);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    pages_->addTab(buildPage(VoucherPage::Stock, {QStringLiteral("銷貨"), QStringLiteral("進貨"), QStringLiteral("銷貨退回"),
                                                  QStringLiteral("進貨退回")}),
                   QStringLiteral("庫存單據"));
    pages_->addTab(buildPage(VoucherPage::Settlement, {QStringLiteral("應收"), QStringLiteral("應付")}), QStringLiteral("帳款單據"));
    pages_->addTab(buildPage(VoucherPage::Repair, {QStringLiteral("維修費用"), QStringLiteral("維修收款")}), QStringLiteral("維修帳款"));
    pages_->setCurrentIndex(0);
    outer->addWidget(pages_, 1);

    // Target companies come from the accounting connection. On a database error the message is
    // shown and the window still opens, with an empty company box that companyChosen then rejects.
    const Db acct(connection_);
    try {
        company_->addItems(transferCompanies(acct));
    } catch (const DbError &e) {
        showDataError(this, e.text());
    }
    // The session's own company is preselected when it is listed. Otherwise findText gives -1,
    // which leaves nothing selected, so load and transfer refuse until the user picks one.
    const int own = company_->findText(session().comp);
    company_->setCurrentIndex(own);
    setDataState(DataState::Browse, false);
}

// Builds one tab and stores its widgets in that page's slot. The kind box is editable, so a typed
// kind reaches loading and the column choice as typed. Each button's lambda captures the page
// value, so one set of methods serves all three tabs. The model is parented to the window, the
// widgets to the tab.
QWidget *VoucherTransferWindow::buildPage(VoucherPage p, const QStringList &kinds)
{
    Page &pg = page(p);
    auto *w = new QWidget(this);
    auto *v = new QVBoxLayout(w);
    auto *row = new QHBoxLayout;
    pg.kind = new QComboBox(w);
    pg.kind->setEditable(true);
    pg.kind->addItems(kinds);
    pg.kind->setObjectName(QStringLiteral("kind_") + pageKey(p));
    pg.load = new QPushButton(QStringLiteral("載入"), w);
    pg.transfer = new QPushButton(QStringLiteral("拋轉"), w);
    pg.remove = new QPushButton(QStringLiteral("刪除"), w);
    pg.clear = new QPushButton(QStringLiteral("清除傳票編號"), w);
    for (QPushButton *b : {pg.transfer, pg.remove, pg.clear}) b->setEnabled(false);
    connect(pg.load, &QPushButton::clicked, this, [this, p] { load(p); });
    connect(pg.transfer, &QPushButton::clicked, this, [this, p] { transfer(p); });
    connect(pg.remove, &QPushButton::clicked, this, [this, p] { removeRow(p); });
    connect(pg.clear, &QPushButton::clicked, this, [this, p] { clearMark(p); });
    row->addWidget(new QLabel(QStringLiteral("單據別"), w));
    row->addWidget(pg.kind);
    for (QPushButton *b : {pg.load, pg.transfer, pg.remove, pg.clear}) row->addWidget(b);
    row->addStretch(1);
    v->addLayout(row);
    pg.grid = new ColorGrid(w);
    pg.grid->setObjectName(QStringLiteral("grid_") + pageKey(p));
    pg.model = new QStandardItemModel(this);
    pg.grid->setModel(pg.model);
    pg.grid->setEditable(false);
    v->addWidget(pg.grid, 1);
    return w;
}

// Remembers which box opened the calendar, for the activated handler. It preselects the box's date
// only when the text parses as yyyy/MM/dd; otherwise the calendar keeps its previous selection.
void VoucherTransferWindow::showCalendar(bool forFrom)
{
    calendarForFrom_ = forFrom;
    const QDate d = QDate::fromString((forFrom ? from_ : to_)->text(), QStringLiteral("yyyy/MM/dd"));
    if (d.isValid()) calendar_->setSelectedDate(d);
    calendar_->show();
}

void VoucherTransferWindow::adjustToolbar(TaskToolbar *bar)
{
    // The pages' own buttons do the work: the toolbar only leaves.
    for (QToolButton *b : {bar->insertButton(), bar->deleteButton(), bar->postButton(), bar->cancelButton(), bar->printButton(),
                           bar->lockButton(), bar->unlockButton(), bar->priorButton(), bar->nextButton(), bar->searchButton()})
        b->setEnabled(false);
    bar->searchEdit()->setEnabled(false);
}

// Takes the session company, the chosen target company, the user, the amount pattern and today's
// date at each call; the from/to range is passed to loading separately.
VoucherContext VoucherTransferWindow::context() const
{
    return {session().comp, company_->currentText(), session().userName, session().amountPattern, QDate::currentDate()};
}

// True when an entry is selected and its text is non-empty. Otherwise it shows the message and
// returns false, so callers simply return.
bool VoucherTransferWindow::companyChosen()
{
    if (company_->currentIndex() >= 0 && !company_->currentText().isEmpty()) return true;
    showDataError(this, QStringLiteral("請先選擇拋轉公司！"));
    return false;
}

// Reads the page's documents for the date range and kind from the main connection. The kind is
// trimmed and kept as loadedKind, so later column choices and transfers use what was loaded rather
// than what the box shows now. On a database error the message is shown, and the grid and buttons
// are left untouched.
void VoucherTransferWindow::load(VoucherPage p)
{
    if (!companyChosen()) return;
    Page &pg = page(p);
    try {
        pg.loadedKind = pg.kind->currentText().trimmed();
        pg.docs = loadVoucherDocuments(Db(conn::Main), context(), p, pg.loadedKind, from_->text(), to_->text());
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return;
    }
    fillGrid(p);
    for (QPushButton *b : {pg.transfer, pg.remove, pg.clear}) b->setEnabled(true);
}

// Rebuilds the model from the page's records. clear drops the headers too, so the column count can
// change between Repair kinds. Rows are appended in record order, which keeps model row i matching
// docs[i] for removeRow and clearMark.
void VoucherTransferWindow::fillGrid(VoucherPage p)
{
    Page &pg = page(p);
    const auto cols = columnsOf(p, pg.loadedKind);
    pg.model->clear();
    QStringList heads;
    for (const TransferColumn &c : cols) heads << QString::fromUtf8(c.caption);
    pg.model->setHorizontalHeaderLabels(heads);
    const QString mask = session().amountFormat;
    for (const QSqlRecord &r : pg.docs) {
        QList<QStandardItem *> items;
        for (const TransferColumn &c : cols) {
            // A field missing from the record gives an invalid QVariant, shown as empty text or
            // formatted as zero.
            const QVariant v = r.value(QString::fromLatin1(c.field));
            QString shown = v.toString();
            // Amounts use the session's amountFormat mask when it is set, else shortestText; rates
            // always use a three-decimal mask. Every non-text cell is right-aligned.
            if (c.kind == TransferColumn::Amount) shown = mask.isEmpty() ? shortestText(v.toDouble()) : formatByMask(v.toDouble(), mask);
            if (c.kind == TransferColumn::Rate) shown = formatByMask(v.toDouble(), QStringLiteral("0.000"));
            auto *item = new QStandardItem(shown);
            if (c.kind != TransferColumn::Text) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        pg.model->appendRow(items);
    }
}

// Drops the current row from the records and the model at the same index, keeping the two aligned
// and leaving that document out of a later transfer. With no selection the row is -1 and nothing
// happens.
void VoucherTransferWindow::removeRow(VoucherPage p)
{
    Page &pg = page(p);
    const int row = pg.grid->currentIndex().row();
    if (row < 0 || row >= int(pg.docs.size())) return;
    pg.docs.erase(pg.docs.begin() + row);
    pg.model->removeRow(row);
}

// Hands all loaded records of the page to transferVouchers, with the main and accounting
// connections. A window-modal progress dialog is shown, but only if the run lasts past 500 ms.
void VoucherTransferWindow::transfer(VoucherPage p)
{
    // It writes vouchers and marks and approves documents: the save right.
    if (!checkRight(this, rights().canSave) || !companyChosen()) return;
    Page &pg = page(p);
    QProgressDialog progress(QStringLiteral("拋轉傳票"), QStringLiteral("取消"), 0, int(pg.docs.size()), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    TransferOptions options;
    // Called by the transfer with done and total. It resets the maximum each time, and after the
    // user presses cancel it returns false to ask the transfer to stop.
    options.progress = [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        return !progress.wasCanceled();
    };
    TransferResult r;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        r = transferVouchers(Db(conn::Main), Db(connection_), context(), p, pg.loadedKind, pg.docs, options);
    } catch (const DbError &e) {
        // A database error becomes a stop refusal, so a single path below reports every kind of
        // stop.
        r.stop = Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    QApplication::restoreOverrideCursor();
    progress.reset();
    // The grid is rebuilt from the page's records whatever the outcome.
    fillGrid(p);
    if (r.stop) showRefusal(this, *r.stop);
    // Problems are listed one per line and do not suppress the completion message. That message
    // appears only when the run was neither cancelled nor stopped.
    if (!r.problems.isEmpty()) showDataError(this, r.problems.join(QLatin1Char('\n')));
    if (!r.cancelled && !r.stop) showMessage(this, MessageKind::Information, QStringLiteral("資料完成"), QStringLiteral("拋轉完畢!"));
}

// Clears the voucher mark of the selected record through clearVoucherMark; this needs the save
// right and a chosen company, and no selection does nothing. A refusal, including a database error
// turned into one, is shown and leaves the grid as it is.
void VoucherTransferWindow::clearMark(VoucherPage p)
{
    if (!checkRight(this, rights().canSave) || !companyChosen()) return;
    Page &pg = page(p);
    const int row = pg.grid->currentIndex().row();
    if (row < 0 || row >= int(pg.docs.size())) return;
    MaybeRefusal refused;
    try {
        refused = clearVoucherMark(Db(conn::Main), Db(connection_), context(), p, pg.loadedKind, pg.docs[std::size_t(row)]);
    } catch (const DbError &e) {
        refused = Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    if (refused) {
        showRefusal(this, *refused);
        return;
    }
    // Reloads from the database so the grid shows the cleared mark. load reads the kind box again,
    // so an edited kind text changes what is loaded.
    load(p);
}

// Registers finc_tranf. The link file path is resolved against the session's program folder, or
// against the current directory when that folder is empty.
void addVoucherTransferWindows(WindowRegistry &r)
{
    r.add(QStringLiteral("finc_tranf"), [](const WindowContext &c) -> TaskWindow * {
        const QString alink = QDir(c.session.appDir.isEmpty() ? QDir::currentPath() : c.session.appDir).filePath(kAccountingLinkFile);
        // On refusal the message goes through the context's dialogs, or through those dialogsOf
        // gives for no window, and the registry gets nullptr. Otherwise the window is built on
        // conn::Voucher, the connection just opened.
        if (const auto refused = openAccountingDatabase(conn::Voucher, alink, c.session.appDir)) {
            const Dialogs &d = c.dialogs ? *c.dialogs : dialogsOf(nullptr);
            d.ask(nullptr, MessageBoxQuestion{MessageKind::Error, refused->caption, refused->text, {}, false});
            return nullptr;
        }
        return new VoucherTransferWindow(c, conn::Voucher);
    });
}

}  // namespace orbel
