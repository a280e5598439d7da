/*
 * Runs a stock slip form: header fields over a stock_m record set, a grid over its stock_item
 * lines, totals and reviewer fields, plus buttons for picking, scanning, paying and invoicing.
 * Edits reach headerEdited through RecordFields and lineChanged through the line set. Those
 * handlers look up products, redo each line's figures and then the header totals, and the
 * applying_ flag keeps the form's own writes out of lineChanged. refreshControls derives every
 * enabled and visible state from the slip's state and the user's rights into controls_, which each
 * toolbar handler checks before acting. Loading, numbering, saving, deleting and review go through
 * service_.
 */
#include "document_form.h"

#include "accounts/windows/payment_dialog.h"
#include "invoice/document_invoice.h"
#include "invoice/einvoice.h"
#include "invoice/invoice_books.h"
#include "documents/invoice_register.h"
#include "invoice/windows/einvoice_buyer_dialog.h"
#include "invoice/windows/einvoice_void_wait.h"
#include "masters/address.h"
#include "masters/windows/address_wizard.h"
#include "masters/windows/partner_lookup.h"
#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/report/report_output.h"
#include "frame/rights.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/toolbar.h"
#include "frame/work_log.h"
#include "documents/document_types.h"
#include "documents/numbering.h"
#include "documents/windows/document_pickers.h"
#include "masters/windows/product_pickers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel {

namespace {

// Column names of stock_item shared by the grid, the figure recomputation and the pickers.
const QString kItemNo = QStringLiteral("item_no");
const QString kItemName = QStringLiteral("item_name");
const QString kListPrice = QStringLiteral("item_p0");
const QString kDiscount = QStringLiteral("item_dis");
const QString kPrice = QStringLiteral("item_p");
const QString kQty = QStringLiteral("item_q");
const QString kAmount = QStringLiteral("item_s");
const QString kMemo = QStringLiteral("item_memo");
const QString kCost = QStringLiteral("item_cost");
// Compared with invoiceKind() to choose the electronic route when issuing.
const QString kElectronicInvoice = QStringLiteral("電子發票");

// Right-aligned caption placed before each field in the header and totals grids.
QLabel *caption(const QString &text)
{
    auto *l = new QLabel(text);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The lines always carry the partner of the header they were saved with.
DocumentConfig formDocumentConfig(const QString &stockType)
{
    // Lines take the header's partner on every form built on this class, whatever documentConfig
    // gives for the type.
    DocumentConfig c = documentConfig(stockType);
    c.linesTakePartner = true;
    return c;
}

}  // namespace

// One print destination shared by every form; paper invoices and printSlip both receive it.
std::optional<PrintDestination> DocumentForm::printDestination;

DocumentForm::DocumentForm(const WindowContext &ctx, DocumentFormConfig config, QWidget *parent)
    : ToolbarWindow(ctx, parent), db_(conn::Main), config_(std::move(config)),
      service_(db_, formDocumentConfig(config_.stockType), documentContext(ctx.session)),
      head_(new RecordSet(QStringLiteral("stock_m"), documentHeaderKeys(), this)),
      lines_(new RecordSet(QStringLiteral("stock_item"), documentLineKeys(), this))
{
    // The number patterns and masks are copied before buildGrid and buildTotals, which use them
    // for the line columns and the totals fields.
    const Session &s = session();
    qtyPattern_ = s.qtyPattern;
    pricePattern_ = s.pricePattern;
    amountPattern_ = s.amountPattern;
    qtyMask_ = s.qtyFormat;
    priceMask_ = s.priceFormat;
    amountMask_ = s.amountFormat;
    setTitle(config_.title);
    setWindowTitle(config_.title);

    // The columns exist before the first document is shown.
    try {
        // A false condition loads no rows but does load the column names, which RecordFields and
        // the grid model look up by name.
        head_->load(db_, QStringLiteral("select * from stock_m where 1 = 0"));
        lines_->load(db_, QStringLiteral("select * from stock_item where 1 = 0"));
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    fields_ = new RecordFields(head_, this);

    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setSpacing(4);
    auto *pictures = new QHBoxLayout;
    // These buttons and the side buttons of buildGrid share buttons_, keyed by caption, so
    // captions must be distinct across both.
    for (const QString &c : {QStringLiteral("開單"), QStringLiteral("產品"), QStringLiteral("結帳"), QStringLiteral("刪單"),
                             QStringLiteral("發票")}) {
        auto *b = fieldButton(c, panel());
        b->setObjectName(QStringLiteral("picture_") + c);
        b->setMinimumSize(72, 34);
        buttons_.insert(c, b);
        pictures->addWidget(b);
    }
    pictures->addStretch(1);
    layout->addLayout(pictures);
    // Header, grid and totals are stacked in that order, and the grid takes the spare height.
    auto *headerBox = new QWidget(panel());
    buildHeader(headerBox);
    layout->addWidget(headerBox);
    auto *gridBox = new QWidget(panel());
    buildGrid(gridBox);
    layout->addWidget(gridBox, 1);
    totalsBox_ = new QWidget(panel());
    buildTotals(totalsBox_);
    layout->addWidget(totalsBox_);

    connect(buttons_.value(QStringLiteral("開單")), &QPushButton::clicked, this, &DocumentForm::quickSale);
    connect(buttons_.value(QStringLiteral("產品")), &QPushButton::clicked, this, &DocumentForm::scanProducts);
    connect(buttons_.value(QStringLiteral("結帳")), &QPushButton::clicked, this, &DocumentForm::checkout);
    connect(buttons_.value(QStringLiteral("刪單")), &QPushButton::clicked, this, [this] { onDelete(); });
    connect(buttons_.value(QStringLiteral("發票")), &QPushButton::clicked, this, &DocumentForm::issueInvoice);

    connect(fields_, &RecordFields::edited, this, &DocumentForm::headerEdited);
    connect(lines_, &RecordSet::rowChanged, this, &DocumentForm::lineChanged);
    // A change of edit state in the header or the lines redoes every control's enabled and visible
    // state.
    for (RecordSet *set : {head_, lines_})
        connect(set, &RecordSet::stateChanged, this, [this](DataState) { refreshControls(); });
    // Keeps the grid's selected row on the lines' current row, in its present column. The row test
    // stops this handler and the grid's row handler in buildGrid from calling each other back.
    connect(lines_, &RecordSet::currentChanged, this, [this](int row) {
        if (row >= 0 && grid_->currentIndex().row() != row)
            grid_->setCurrentIndex(linesModel_->index(row, std::max(0, grid_->currentIndex().column())));
    });

    // Lists are filled before a slip is shown, so its combo values have items to match.
    loadLists();
    const QString given = s.openDocNo;
    // A number handed in by the session is tried first. When it is empty or names no slip, the
    // newest slip is shown.
    if (given.isEmpty() || !showDocument(given)) showNewest();
}

DocumentForm::~DocumentForm() = default;

void DocumentForm::buildHeader(QWidget *box)
{
    // Four rows of caption and field pairs over eight columns: captions go in the even columns and
    // fields in the odd ones, which take the stretch. pair joins a field with its button, and the
    // field widens.
    auto *g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    auto pair = [](QWidget *a, QWidget *b) {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        h->addWidget(a, 1);
        h->addWidget(b);
        return w;
    };
    QLineEdit *date = fields_->edit(QStringLiteral("stock_date"), 10, true);
    dateButton_ = fieldButton(QStringLiteral("日期"), box);
    QLineEdit *no = fields_->edit(QStringLiteral("stock_no"), 50, true);
    browseButton_ = fieldButton(QStringLiteral("瀏覽"), box);
    browseButton_->setObjectName(QStringLiteral("browseDocuments"));
    QLineEdit *partner = fields_->edit(QStringLiteral("stock_ip"), 50, true);
    partnerButton_ = fieldButton(QStringLiteral("瀏覽"), box);
    partnerButton_->setObjectName(QStringLiteral("browsePartners"));
    QLineEdit *name = fields_->edit(QStringLiteral("stock_name"), 255);
    QLineEdit *tel = fields_->edit(QStringLiteral("stock_tel1"), 50);
    QLineEdit *address = fields_->edit(QStringLiteral("stock_add"), 255);
    addressButton_ = fieldButton(QStringLiteral("地址"), box);
    QLineEdit *memo = fields_->edit(QStringLiteral("stock_memo1"), 255);
    QComboBox *sale = fields_->combo(QStringLiteral("stock_sale"));
    QComboBox *store = fields_->combo(QStringLiteral("stock_store"));
    QComboBox *cash = fields_->combo(QStringLiteral("stock_cash"));
    QLineEdit *rate = fields_->number(QStringLiteral("stock_cash1"), QStringLiteral("0.0000"));
    QComboBox *tax = fields_->combo(QStringLiteral("stock_invtype"),
                                    {QStringLiteral("免稅"), QStringLiteral("內含"), QStringLiteral("外加")});
    QLineEdit *taxNo = fields_->edit(QStringLiteral("stock_invname"), 50);

    int row = 0;
    g->addWidget(caption(QStringLiteral("日期")), row, 0);
    g->addWidget(pair(date, dateButton_), row, 1);
    g->addWidget(caption(QStringLiteral("單號")), row, 2);
    g->addWidget(pair(no, browseButton_), row, 3);
    g->addWidget(caption(config_.partnerCaption), row, 4);
    g->addWidget(pair(partner, partnerButton_), row, 5);
    g->addWidget(caption(QStringLiteral("名稱")), row, 6);
    g->addWidget(name, row, 7);
    ++row;
    g->addWidget(caption(QStringLiteral("電話")), row, 0);
    g->addWidget(tel, row, 1);
    g->addWidget(caption(QStringLiteral("地址")), row, 2);
    // The address and its button span columns 3 to 5.
    g->addWidget(pair(address, addressButton_), row, 3, 1, 3);
    g->addWidget(caption(QStringLiteral("備註")), row, 6);
    g->addWidget(memo, row, 7);
    ++row;
    g->addWidget(caption(QStringLiteral("負責業務")), row, 0);
    g->addWidget(sale, row, 1);
    g->addWidget(caption(QStringLiteral("門市倉庫")), row, 2);
    g->addWidget(store, row, 3);
    g->addWidget(caption(QStringLiteral("幣別")), row, 4);
    g->addWidget(pair(cash, rate), row, 5);
    g->addWidget(caption(QStringLiteral("稅別")), row, 6);
    g->addWidget(tax, row, 7);
    ++row;
    g->addWidget(caption(QStringLiteral("統編")), row, 0);
    g->addWidget(taxNo, row, 1);
    // Without invoices the three invoice fields are never made, so field() gives null for them and
    // refreshControls checks for that.
    if (config_.invoices) {
        QComboBox *mode = fields_->combo(QStringLiteral("stock_invp"), {QStringLiteral("手開"), QStringLiteral("列印")});
        QLineEdit *invoiceNo = fields_->edit(QStringLiteral("stock_ivno"), 10);
        QComboBox *form = fields_->combo(QStringLiteral("stock_invtype1"), {QStringLiteral("三聯式"), QStringLiteral("二聯式")});
        g->addWidget(caption(QStringLiteral("發票開立方式")), row, 2);
        g->addWidget(mode, row, 3);
        g->addWidget(caption(QStringLiteral("發票號碼")), row, 4);
        g->addWidget(invoiceNo, row, 5);
        g->addWidget(caption(QStringLiteral("發票總類")), row, 6);
        g->addWidget(form, row, 7);
    }
    for (int c : {1, 3, 5, 7}) g->setColumnStretch(c, 1);

    // Dates change only on a new slip. A picked day is written to the header and to every line,
    // and a number for that day is proposed. When numbering refuses, the refusal is shown and the
    // old number stays beside the new date.
    connect(dateButton_, &QPushButton::clicked, this, [this, date] {
        if (!controls_.newOnly) return;
        popupCalendar(dateButton_, date->text(), [this](const QString &day) {
            head_->setValue(QStringLiteral("stock_date"), day);
            const auto number = service_.proposeNumber(parseDate(day));
            if (const auto *n = std::get_if<QString>(&number)) head_->setValue(QStringLiteral("stock_no"), *n);
            else showRefusal(this, std::get<Refusal>(number));
            for (int i = 0; i < lines_->count(); ++i) lines_->setValue(i, QStringLiteral("stock_date"), day);
        });
    });
    connect(browseButton_, &QPushButton::clicked, this, [this] {
        if (!controls_.browse) return;
        // A slip picked in the browser replaces the one shown; cancelling the browser changes
        // nothing.
        if (const auto no = DocumentBrowser::pick(this, db_, session(), config_.stockType)) showDocument(*no);
    });
    connect(partnerButton_, &QPushButton::clicked, this, &DocumentForm::pickPartner);
    connect(addressButton_, &QPushButton::clicked, this, [this] {
        if (head_->current() < 0) return;
        // Editing in the address wizard follows the save right on A01, and a failed rights query
        // leaves it off. An empty address from the wizard changes nothing.
        bool canEdit = false;
        try {
            const auto r = checkRights(db_, session().comp, session().userNo, QStringLiteral("A01"));
            canEdit = r && r->canSave;
        } catch (const DbError &) {
        }
        const auto a = AddressWizard::getAddress(this, canEdit);
        if (a && !a->address.isEmpty()) {
            head_->setValue(QStringLiteral("stock_add"), a->address);
            fields_->refresh(QStringLiteral("stock_add"));
        }
    });
}

void DocumentForm::buildGrid(QWidget *box)
{
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // Each entry starts with the column and its caption. The widths below follow this order one to
    // one, eleven of each, so a new column needs a width too.
    std::vector<GridColumn> columns{
        {kItemNo, QStringLiteral("產品編號"), true},
        {kItemName, QStringLiteral("產品名稱"), true},
        {kListPrice, QStringLiteral("定價"), false, priceMask_, right},
        {kDiscount, QStringLiteral("折數%"), true, QStringLiteral("0"), right, QStringLiteral("%.2f")},
        {kPrice, QStringLiteral("單價"), true, priceMask_, right, pricePattern_},
        {kQty, QStringLiteral("數量"), true, qtyMask_, right, qtyPattern_},
        {kAmount, QStringLiteral("小計"), false, amountMask_, right},
        {kMemo, QStringLiteral("備註"), true, {}, left},
        {QStringLiteral("srec_type"), QStringLiteral("來源單別"), false},
        {QStringLiteral("srec_no"), QStringLiteral("來源單號"), false},
        {kCost, QStringLiteral("成本"), true, priceMask_, right, pricePattern_},
    };
    linesModel_ = new RecordSetModel(lines_, std::move(columns), this);
    grid_ = new ColorGrid(box);
    grid_->setObjectName(QStringLiteral("lineGrid"));
    grid_->setModel(linesModel_);
    grid_->setEditable(true);
    grid_->setTempFolder(session().folders.tempFolder);
    const int widths[] = {120, 200, 80, 60, 80, 70, 90, 150, 70, 110, 80};
    for (int i = 0; i < int(std::size(widths)); ++i) grid_->setColumnWidth(i, widths[i]);
    // The cost column is hidden from users without the right to see costs.
    grid_->setColumnHidden(linesModel_->gridColumnIndex(kCost), !rights().canSeeCost);
    // enterAt decides what Enter does in the grid, and its result tells the grid whether the key
    // was taken.
    grid_->setEnterHandler([this](const QModelIndex &at) { return enterAt(at); });
    // Selecting a grid row makes it the lines' current row; the constructor's handler answers only
    // when the two rows differ.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (i.isValid() && i.row() != lines_->current()) lines_->setCurrent(i.row());
    });
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        // The memo takes specifications of the line's product in front.
        if (!i.isValid() || linesModel_->gridColumn(i.column()).column != kMemo) return;
        const QString item = lines_->text(i.row(), kItemNo);
        if (item.isEmpty()) return;
        const QStringList specs = SpecificationPicker::pickMany(this, db_, session(), item);
        // Each picked specification goes in front of the memo. Picking A then B on memo X gives
        // B,A,X, and on an empty memo it gives B,A, with a trailing comma.
        for (const QString &name : specs)
            lines_->setValue(i.row(), kMemo, name + QLatin1Char(',') + lines_->text(i.row(), kMemo));
    });
    h->addWidget(grid_, 1);

    auto *side = new QVBoxLayout;
    side->setSpacing(4);
    // 發票作廢 is made only when the form handles invoices. Otherwise buttons_.value gives null for
    // it, and the code below checks for that.
    const QStringList captions{QStringLiteral("刪除產品"), QStringLiteral("選取產品"), QStringLiteral("交易查詢"),
                               QStringLiteral("刷取條碼"), QStringLiteral("產品圖片"), QStringLiteral("結帳付款"),
                               QStringLiteral("發票作廢")};
    for (const QString &c : captions) {
        if (!config_.invoices && c == QStringLiteral("發票作廢")) continue;
        auto *b = fieldButton(c, box);
        b->setMinimumWidth(84);
        buttons_.insert(c, b);
        side->addWidget(b);
    }
    side->addStretch(1);
    h->addLayout(side);
    // removeCurrentLine is virtual, so a form that overrides it gets its own version on this
    // click.
    connect(buttons_.value(QStringLiteral("刪除產品")), &QPushButton::clicked, this, &DocumentForm::removeCurrentLine);
    connect(buttons_.value(QStringLiteral("選取產品")), &QPushButton::clicked, this, &DocumentForm::pickProducts);
    connect(buttons_.value(QStringLiteral("交易查詢")), &QPushButton::clicked, this, &DocumentForm::showHistory);
    connect(buttons_.value(QStringLiteral("刷取條碼")), &QPushButton::clicked, this, &DocumentForm::scanProducts);
    connect(buttons_.value(QStringLiteral("產品圖片")), &QPushButton::clicked, this, &DocumentForm::pictureProducts);
    connect(buttons_.value(QStringLiteral("結帳付款")), &QPushButton::clicked, this, &DocumentForm::openPayment);
    if (QPushButton *v = buttons_.value(QStringLiteral("發票作廢")))
        connect(v, &QPushButton::clicked, this, &DocumentForm::voidInvoice);
}

void DocumentForm::buildTotals(QWidget *box)
{
    // Row 0 holds the four amount fields, each after its caption. Row 1 holds the saver and the
    // reviewer, each as caption, name and time. Column names are Latin-1 literals and captions
    // UTF-8 ones.
    auto *g = new QGridLayout(box);
    g->setContentsMargins(0, 5, 0, 0);
    g->setHorizontalSpacing(6);
    int c = 0;
    for (const auto &[column, text] : {std::pair{"stock_sum", "金額小計"}, {"stock_text", "營業稅"},
                                        {"stock_total", "總計"}, {"stock_re", "收款"}}) {
        g->addWidget(caption(QString::fromUtf8(text)), 0, c++);
        g->addWidget(fields_->number(QString::fromLatin1(column), amountMask_), 0, c++);
    }
    c = 0;
    for (const auto &[who, when, text] : {std::tuple{"stock_save", "stock_savetime", "修改人"},
                                           {"stock_lock", "stock_locktime", "覆核人"}}) {
        g->addWidget(caption(QString::fromUtf8(text)), 1, c++);
        g->addWidget(fields_->edit(QString::fromLatin1(who), 0, true), 1, c++);
        g->addWidget(fields_->edit(QString::fromLatin1(when), 0, true), 1, c++);
    }
}

void DocumentForm::loadLists()
{
    // Fills a header combo from one column of a company-scoped query. A column with no combo is
    // skipped, and a database error is shown with the combo left as it was. The blocker keeps the
    // refill from signalling a change of selection.
    auto fill = [this](const QString &column, const QString &sql, const QString &valueColumn) {
        auto *box = qobject_cast<QComboBox *>(fields_->field(column));
        if (!box) return;
        try {
            QStringList items;
            for (const QSqlRecord &r : db_.rows(sql, {session().comp})) items << r.value(valueColumn).toString();
            const QSignalBlocker quiet(box);
            box->clear();
            box->addItems(items);
        } catch (const DbError &e) {
            showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        }
    };
    fill(QStringLiteral("stock_sale"), QStringLiteral("select user_name from account where comp = ? order by user_no"),
         QStringLiteral("user_name"));
    fill(QStringLiteral("stock_cash"), QStringLiteral("select cuery_no from cuery where comp = ? order by cuery_no"),
         QStringLiteral("cuery_no"));
    fill(QStringLiteral("stock_store"), QStringLiteral("select store_no from store where comp = ? order by store_no"),
         QStringLiteral("store_no"));
}

QWidget *DocumentForm::field(const QString &column) const { return fields_->field(column); }

QString DocumentForm::text(const QString &column) const
{
    // With no header row, text gives an empty string and number gives 0, so checks on a form
    // without a slip read blank values.
    return head_->current() < 0 ? QString() : head_->text(column);
}

double DocumentForm::number(const QString &column) const
{
    return head_->current() < 0 ? 0.0 : head_->value(column).toDouble();
}

// Reviewed follows the stock_lock text of the header held in memory.
bool DocumentForm::reviewed() const { return isReviewed(text(QStringLiteral("stock_lock"))); }

bool DocumentForm::editing() const
{
    // Editing means a new slip, or either record set out of Browse or holding changes.
    return adding_ || head_->state() != DataState::Browse || head_->hasChanges() || lines_->state() != DataState::Browse ||
           lines_->hasChanges();
}

std::optional<QSqlRecord> DocumentForm::savedHeader() const
{
    // Reads the saved row, not the one in memory. No row gives nullopt, and a database error is
    // left for the caller.
    const auto rows = db_.rows(QStringLiteral("select * from stock_m where comp = ? and stock_type = ? and stock_no = ?"),
                               {session().comp, config_.stockType, text(QStringLiteral("stock_no"))});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

void DocumentForm::writeLog(const QString &action)
{
    // One work log entry per action, with the slip's number, date and type and the user's name.
    writeWorkLog(db_, WorkLogEntry{session().comp, text(QStringLiteral("stock_no")), text(QStringLiteral("stock_date")),
                                   config_.stockType, action, session().userName});
}

// --- showing -----------------------------------------------------------------

bool DocumentForm::showDocument(const QString &stockNo)
{
    try {
        // A database error is shown, and the form's flags stay as they were.
        service_.load(*head_, *lines_, stockNo);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return false;
    }
    adding_ = false;
    // The line counter carries on from the last line's stock_sn: a last sn of 5 gives 5, and a
    // non-numeric one gives 0.
    lineCounter_ = lines_->isEmpty() ? 0 : lines_->text(lines_->count() - 1, QStringLiteral("stock_sn")).toInt();
    // The currency the lines' prices are in, which changeCurrency restores when a new code is
    // refused.
    currency_ = text(QStringLiteral("stock_cash"));
    fields_->refresh();
    refreshControls();
    // False when no slip has that number, after the form has been refreshed to show none.
    return !head_->isEmpty();
}

void DocumentForm::showNewest()
{
    QString no;
    try {
        // Newest by date, then by number within a date.
        const auto rows = db_.rows(QStringLiteral("select stock_no from stock_m where stock_type = ? and comp = ? "
                                                  "order by stock_date desc, stock_no desc limit 1"),
                                   {config_.stockType, session().comp});
        if (!rows.empty()) no = rows.front().value(0).toString();
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    if (!no.isEmpty() && showDocument(no)) return;
    // With no slip to show, a new one is started for a user allowed to add; otherwise the form
    // just refreshes with no slip.
    if (rights().canAdd) startDocument();
    else refreshControls();
}

void DocumentForm::showNeighbour(bool next)
{
    const QString current = text(QStringLiteral("stock_no"));
    QString no;
    try {
        // Neighbours go by slip number, not by date, within the type and company.
        const auto rows = db_.rows(next ? QStringLiteral("select stock_no from stock_m where stock_type = ? and comp = ? "
                                                         "and stock_no > ? order by stock_no asc limit 1")
                                        : QStringLiteral("select stock_no from stock_m where stock_type = ? and comp = ? "
                                                         "and stock_no < ? order by stock_no desc limit 1"),
                                   {config_.stockType, session().comp, current});
        if (!rows.empty()) no = rows.front().value(0).toString();
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    // At either end the slip stays.
    showDocument(no.isEmpty() ? current : no);
}

void DocumentForm::onPrior()
{
    if (controls_.browse) showNeighbour(false);
}

void DocumentForm::onNext()
{
    if (controls_.browse) showNeighbour(true);
}

// --- the controls --------------------------------------------------------------

void DocumentForm::refreshControls()
{
    // A new slip counts only as isNew, never as header or lines editing.
    SlipState s;
    s.isNew = adding_;
    s.shown = head_->current() >= 0;
    s.headerEditing = !adding_ && (head_->state() != DataState::Browse || head_->hasChanges());
    s.linesEditing = !adding_ && (lines_->state() != DataState::Browse || lines_->hasChanges());
    s.reviewed = reviewed();
    const Rights &r = rights();
    s.canAdd = r.canAdd;
    s.canSave = r.canSave;
    s.canDelete = r.canDelete;
    s.canPrint = r.canPrint;
    s.canReview = r.canLock;
    s.invoiceMode = text(QStringLiteral("stock_invp"));
    s.invoiceNo = text(QStringLiteral("stock_ivno"));
    // controls_ is what every toolbar and button handler checks before acting; adjustToolbar
    // copies it onto the toolbar.
    controls_ = slipControls(s);

    // A reviewed slip takes no edit anywhere: nothing could save it.
    const bool locked = s.reviewed;
    fields_->setLocked(locked);
    grid_->setEditable(!locked);
    // These captions are always made, by the constructor or by buildGrid, so value() gives a
    // button for each.
    for (const char *c : {"刪除產品", "選取產品", "刷取條碼", "產品圖片"})
        buttons_.value(QString::fromUtf8(c))->setEnabled(s.shown && !locked);
    buttons_.value(QStringLiteral("產品"))->setEnabled(s.shown && !locked);
    addressButton_->setEnabled(s.shown && !locked);

    // The store combo, date and partner buttons follow newOnly, so they are editable only on a new
    // slip.
    buttons_.value(QStringLiteral("開單"))->setVisible(controls_.insert);
    buttons_.value(QStringLiteral("刪單"))->setVisible(controls_.remove);
    buttons_.value(QStringLiteral("發票"))->setVisible(config_.invoices && controls_.issueInvoice);
    buttons_.value(QStringLiteral("結帳付款"))->setEnabled(controls_.payment);
    if (QPushButton *v = buttons_.value(QStringLiteral("發票作廢"))) v->setEnabled(controls_.voidInvoice);
    dateButton_->setEnabled(controls_.newOnly);
    partnerButton_->setEnabled(controls_.newOnly);
    browseButton_->setEnabled(controls_.browse);
    if (QWidget *w = fields_->field(QStringLiteral("stock_store"))) w->setEnabled(controls_.newOnly);
    // Invoice fields are checked for null because they exist only when the form handles invoices.
    if (QWidget *w = fields_->field(QStringLiteral("stock_ivno"))) w->setEnabled(controls_.invoiceFields && !locked);
    if (QWidget *w = fields_->field(QStringLiteral("stock_invtype1"))) w->setEnabled(controls_.invoiceFields && !locked);
    if (QWidget *w = fields_->field(QStringLiteral("stock_invp"))) w->setEnabled(controls_.invoiceMode && !locked);
    // Insert while adding, Edit while a saved slip has edits, Browse otherwise.
    setDataState(adding_ ? DataState::Insert : (editing() ? DataState::Edit : DataState::Browse), s.reviewed);
}

void DocumentForm::adjustToolbar(TaskToolbar *bar)
{
    bar->insertButton()->setEnabled(controls_.insert);
    bar->deleteButton()->setEnabled(controls_.remove);
    bar->postButton()->setEnabled(controls_.save);
    bar->cancelButton()->setEnabled(controls_.cancel);
    bar->printButton()->setEnabled(controls_.print);
    bar->lockButton()->setEnabled(controls_.review);
    bar->unlockButton()->setEnabled(controls_.unlock);
    bar->priorButton()->setEnabled(controls_.browse);
    bar->nextButton()->setEnabled(controls_.browse);
}

// --- a new document ------------------------------------------------------------

bool DocumentForm::startDocument()
{
    // A refusal from the service keeps the current slip and returns false, which also stops
    // quickSale.
    if (auto r = service_.startNew(*head_, *lines_, QDate::currentDate())) {
        showRefusal(this, *r);
        return false;
    }
    const Session &s = session();
    const QString store = s.store;
    // A new slip starts with the company's tax mode, customer level 1 and the walk-in customer 000
    // named 門市客, until pickPartner replaces them.
    head_->setValue(QStringLiteral("stock_invtype"), s.taxKind);
    head_->setValue(QStringLiteral("stock_cuslevel"), QStringLiteral("1"));
    head_->setValue(QStringLiteral("stock_ip"), QStringLiteral("000"));
    head_->setValue(QStringLiteral("stock_name"), QStringLiteral("門市客"));
    head_->setValue(QStringLiteral("stock_sname"), QStringLiteral("門市客"));
    // The invoice mode starts as 列印 when the company's pos3 value is Y, and as 手開 otherwise.
    if (config_.invoices)
        head_->setValue(QStringLiteral("stock_invp"), s.companyValue(QStringLiteral("pos3")) == QStringLiteral("Y")
                                                          ? QStringLiteral("列印")
                                                          : QStringLiteral("手開"));
    // Set before appendLine and refreshControls, which both read it.
    adding_ = true;
    lineCounter_ = 0;
    currency_ = text(QStringLiteral("stock_cash"));
    fields_->refresh();
    writeLog(QStringLiteral("新增"));
    // A line waits for the first code to be typed or scanned.
    const int row = appendLine();
    // appendLine gives -1 without a header row, and then the focus is left alone.
    if (row >= 0) {
        grid_->setCurrentIndex(linesModel_->index(row, linesModel_->gridColumnIndex(kItemNo)));
        grid_->setFocus();
    }
    refreshControls();
    return true;
}

void DocumentForm::onInsert()
{
    if (!controls_.insert) return;
    startDocument();
}

void DocumentForm::pickPartner()
{
    // Only a new slip takes a partner, and a cancelled lookup changes nothing.
    if (!controls_.newOnly) return;
    const auto partner = PartnerLookup::pick(this, db_, session().comp, config_.partnerKind);
    if (!partner) return;
    const auto v = [&](const char *c) { return partner->value(QLatin1String(c)).toString(); };
    head_->setValue(QStringLiteral("stock_ip"), v("cus_no"));
    head_->setValue(QStringLiteral("stock_name"), v("cus_fname"));
    head_->setValue(QStringLiteral("stock_sname"), v("cus_name"));
    head_->setValue(QStringLiteral("stock_tel1"), v("cus_tel1"));
    head_->setValue(QStringLiteral("stock_add"), v("cus_add"));
    head_->setValue(QStringLiteral("stock_att"), v("cus_att"));
    head_->setValue(QStringLiteral("stock_invname"), v("cus_inv"));
    head_->setValue(QStringLiteral("stock_cuslevel"), v("cus_level"));
    head_->setValue(QStringLiteral("stock_title"), v("cus_title"));
    // A customer without a tax mode of its own takes the company's default.
    head_->setValue(QStringLiteral("stock_invtype"), v("cus_text").isEmpty() ? session().taxKind : v("cus_text"));
    // The lines' partner follows the header. Totals are then redone, since the tax mode may have
    // changed.
    for (int i = 0; i < lines_->count(); ++i) lines_->setValue(i, QStringLiteral("stock_ip"), v("cus_no"));
    fields_->refresh();
    recomputeTotals();
}

// --- header changes ------------------------------------------------------------

void DocumentForm::headerEdited(const QString &column)
{
    // Currency and tax-mode changes redo figures, and a typed invoice number dates the invoice
    // with the slip. Any header edit then refreshes the controls.
    if (column == QStringLiteral("stock_cash")) {
        changeCurrency();
    } else if (column == QStringLiteral("stock_invtype")) {
        recomputeTotals();
    } else if (column == QStringLiteral("stock_ivno")) {
        // A hand-written invoice is dated with the slip.
        head_->setValue(QStringLiteral("stock_invdate"), text(QStringLiteral("stock_date")));
    }
    refreshControls();
}

void DocumentForm::changeCurrency()
{
    const QString code = text(QStringLiteral("stock_cash"));
    // The old rate is read before the new one replaces it, because prices convert from it.
    const double oldRate = number(QStringLiteral("stock_cash1"));
    std::optional<double> rate;
    try {
        const QVariant v = db_.scalar(QStringLiteral("select cuery_num from cuery where comp = ? and cuery_no = ?"),
                                      {session().comp, code});
        // A database error leaves rate empty for currencyRateRefusal to judge.
        if (!v.isNull()) rate = v.toDouble();
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    if (auto r = currencyRateRefusal(rate)) {
        // The currency the prices are in stays, with its rate and prices.
        head_->setValue(QStringLiteral("stock_cash"), currency_);
        fields_->refresh(QStringLiteral("stock_cash"));
        showRefusal(this, *r);
        return;
    }
    currency_ = code;
    head_->setValue(QStringLiteral("stock_cash1"), *rate);
    fields_->refresh(QStringLiteral("stock_cash1"));
    // A missing or zero old rate counts as 1, so old rate 0 converts the prices as if they were at
    // rate 1.
    const double from = oldRate > 0 ? oldRate : 1;
    // applying_ keeps these writes out of lineChanged, so totals are redone once after the loop
    // rather than once per price written.
    applying_ = true;
    for (int i = 0; i < lines_->count(); ++i) {
        const ConvertedPrices c = convertPrices(lines_->value(i, kListPrice).toDouble(), lines_->value(i, kPrice).toDouble(),
                                                lines_->value(i, kCost).toDouble(), from, *rate, pricePattern_);
        lines_->setValue(i, kListPrice, c.listPrice);
        lines_->setValue(i, kPrice, c.price);
        lines_->setValue(i, kCost, c.cost);
        lines_->setValue(i, QStringLiteral("item_cash"), code);
        lines_->setValue(i, QStringLiteral("item_cash1"), shortestText(*rate));
        recomputeLine(i);
    }
    applying_ = false;
    recomputeTotals();
}

// --- lines -------------------------------------------------------------------

void DocumentForm::setUpLine(int row)
{
    // Copies the header's keys, date, partner and store to the line, then sets its defaults:
    // currency and rate from the header, quantity 1, and blank item_sp, item_sp1 and stock_area.
    const int h = head_->current();
    for (const char *c : {"stock_no", "stock_type", "stock_date", "comp", "stock_ip", "stock_store"})
        lines_->setValue(row, QLatin1String(c), head_->value(h, QLatin1String(c)));
    lines_->setValue(row, QStringLiteral("item_cash"), head_->text(h, QStringLiteral("stock_cash")));
    lines_->setValue(row, QStringLiteral("item_cash1"), shortestText(head_->value(h, QStringLiteral("stock_cash1")).toDouble()));
    lines_->setValue(row, QStringLiteral("rec_type"), QStringLiteral("S"));
    lines_->setValue(row, QStringLiteral("item_ms"), 0.0);
    lines_->setValue(row, kQty, 1.0);
    for (const char *c : {"item_sp", "item_sp1", "stock_area"}) lines_->setValue(row, QLatin1String(c), QString());
}

int DocumentForm::appendLine()
{
    // Without a header row no line is added and -1 is returned; callers check for it.
    if (head_->current() < 0) return -1;
    // applying_ keeps the new row's defaults from running the product lookup and totals in
    // lineChanged.
    applying_ = true;
    const int row = lines_->append();
    setUpLine(row);
    applying_ = false;
    ++lineCounter_;
    refreshControls();
    return row;
}

void DocumentForm::setLineCode(int row, const QString &code)
{
    // The product lookup runs as the code is set.
    lines_->setValue(row, kItemNo, code.trimmed());
}

void DocumentForm::lineChanged(int row, int column)
{
    // Writes the form makes itself under applying_ are ignored; other changes are dispatched by
    // column name.
    if (applying_ || row < 0 || column < 0) return;
    const QString name = lines_->columns().at(column);
    if (name == kItemNo) {
        const QString code = lines_->text(row, kItemNo);
        // Blanking a code does nothing here; the line stays until codeless lines are dropped.
        if (code.isEmpty()) return;
        std::vector<QSqlRecord> found;
        try {
            found = db_.rows(QStringLiteral("select * from item where comp = ? and item_no = ?"), {session().comp, code});
        } catch (const DbError &e) {
            showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
            return;
        }
        // An unknown code is refused and its line removed, once the editor has finished.
        if (found.empty()) {
            refuseCode(row, code);
            return;
        }
        // After the product fills the line, a blank entry line is kept at the end for the next
        // code.
        applyProduct(row, found.front());
        afterEdit([this] { keepEntryLine(); });
    } else if (name == kQty || name == kPrice) {
        recomputeLine(row);
    } else if (name == kDiscount) {
        // A typed discount sets the price from the list price, and the amount is then redone from
        // that price.
        const double d = lines_->value(row, kDiscount).toDouble();
        applying_ = true;
        lines_->setValue(row, kPrice, priceForDiscount(lines_->value(row, kListPrice).toDouble(), d, pricePattern_));
        applying_ = false;
        recomputeLine(row);
    } else {
        return;
    }
    // The totals follow each scan and each typed figure; the line being
    // typed into stays.
    recomputeTotals(EmptyLines::Keep);
}

void DocumentForm::applyProduct(int row, const QSqlRecord &item)
{
    // The price comes from the customer level, the header rate, the price pattern and the form's
    // price source.
    const ProductLine p = productLine(item, text(QStringLiteral("stock_cuslevel")), number(QStringLiteral("stock_cash1")),
                                      pricePattern_, config_.priceSource);
    applying_ = true;
    lines_->setValue(row, kItemName, p.name);
    lines_->setValue(row, QStringLiteral("item_ps"), p.unit);
    lines_->setValue(row, kListPrice, p.listPrice);
    lines_->setValue(row, kPrice, p.price);
    lines_->setValue(row, kCost, p.cost);
    // Setting a code, new or retyped, resets the quantity to 1.
    lines_->setValue(row, kQty, 1.0);
    applying_ = false;
    recomputeLine(row);
}

void DocumentForm::recomputeLine(int row)
{
    const QVariant p = lines_->value(row, kPrice), q = lines_->value(row, kQty);
    // A null or blank price or quantity leaves the line's figures as they are.
    if (p.isNull() || q.isNull() || p.toString().isEmpty() || q.toString().isEmpty()) return;
    const DocumentConfig &c = service_.config();
    // The signs come from the slip type, and are 0 when it has none. Amount, discount, stock_acct
    // and stock_num are derived together.
    const LineFigures f = lineFigures(p.toDouble(), q.toDouble(), lines_->value(row, kListPrice).toDouble(),
                                      c.stockSign.value_or(0), c.type.accountSign.value_or(0), qtyPattern_, amountPattern_);
    // The previous applying_ is restored rather than cleared, because changeCurrency calls this
    // with the flag set for its whole loop.
    const bool was = applying_;
    applying_ = true;
    lines_->setValue(row, kAmount, f.amount);
    lines_->setValue(row, kDiscount, f.discount);
    lines_->setValue(row, QStringLiteral("stock_acct"), f.acct);
    lines_->setValue(row, QStringLiteral("stock_num"), f.stockNum);
    applying_ = was;
}

void DocumentForm::afterEdit(const std::function<void()> &step)
{
    // Typed into the grid, a value is still being handed over by its editor:
    // a message box or rows added or removed now would pull the editor from
    // under it.
    if (linesModel_->isCommitting()) QTimer::singleShot(0, this, step);
    else step();
}

void DocumentForm::refuseCode(int row, const QString &code)
{
    afterEdit([this, row, code] {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("產品編號錯誤!"));
        // The row is removed only if it still holds the refused code, because the deferred step
        // may run after the row was retyped or rows moved.
        if (row < lines_->count() && lines_->text(row, kItemNo) == code) lines_->remove(row);
        keepEntryLine();
        refreshControls();
    });
}

void DocumentForm::keepEntryLine()
{
    // Only on a shown, unreviewed slip that is being added or edited.
    if (head_->current() < 0 || reviewed() || !(adding_ || editing())) return;
    const int last = lines_->count() - 1;
    // A blank last line already waits for the next code. Otherwise a line is added and the current
    // row is put back, so the cursor stays where it was.
    if (last >= 0 && lines_->text(last, kItemNo).trimmed().isEmpty()) return;
    const int keep = lines_->current();
    appendLine();
    if (keep >= 0) lines_->setCurrent(keep);
}

void DocumentForm::dropCodelessLines(bool keepEntry)
{
    // kept starts true when no entry line is wanted, so every codeless line goes.
    bool kept = !keepEntry;
    // Walking from the end keeps only a codeless line that is last. Codes A, blank, B, blank
    // become A, B, blank, while A, blank, B becomes A, B.
    for (int i = lines_->count() - 1; i >= 0; --i) {
        if (!lines_->text(i, kItemNo).trimmed().isEmpty()) continue;
        // The last empty line waits for the next code.
        if (!kept && i == lines_->count() - 1) {
            kept = true;
            continue;
        }
        lines_->remove(i);
    }
}

// KeepEntry is the default: codeless lines go, except a trailing one.
void DocumentForm::recomputeTotals() { recomputeTotals(EmptyLines::KeepEntry); }

void DocumentForm::recomputeTotals(EmptyLines empty)
{
    if (head_->current() < 0) return;
    // The current row and its code are noted before lines are dropped. If dropping shortens the
    // list, the current row is pulled back: row 4 with three lines left becomes row 2.
    const int keep = lines_->current();
    const QString keepCode = keep >= 0 ? lines_->text(keep, kItemNo) : QString();
    // Keep drops no line, for edits still being typed; KeepEntry keeps a trailing blank line;
    // DropAll, used by saveDocument, removes every codeless line.
    const bool dropEmptyLines = empty != EmptyLines::Keep;
    if (dropEmptyLines) dropCodelessLines(empty == EmptyLines::KeepEntry);
    double sum = 0;
    // Only lines with a code and a non-blank amount count toward the sum.
    for (int i = 0; i < lines_->count(); ++i) {
        const QVariant s = lines_->value(i, kAmount);
        if (!s.isNull() && !s.toString().isEmpty() && !lines_->text(i, kItemNo).isEmpty()) sum += s.toDouble();
    }
    const QVariant rateValue = head_->value(QStringLiteral("stock_rate"));
    // A blank stock_rate takes the session's tax rate.
    const double rate = rateValue.isNull() || rateValue.toString().isEmpty() ? session().taxRate.toDouble() : rateValue.toDouble();
    const DocumentTotals t = documentTotals(sum, text(QStringLiteral("stock_invtype")), rate, 0, amountPattern_);
    const int sign = service_.config().type.accountSign.value_or(0);
    head_->setValue(QStringLiteral("stock_sum"), t.net);
    head_->setValue(QStringLiteral("stock_text"), t.tax);
    head_->setValue(QStringLiteral("stock_option"), 0.0);
    head_->setValue(QStringLiteral("stock_total"), t.total);
    // stock_acct is the total signed by the slip type, and 0 when the type has no sign.
    head_->setValue(QStringLiteral("stock_acct"), t.total * sign);
    // Received on the slip and settled later, as its type counts them.
    const double received = number(QStringLiteral("stock_re1"));
    // With stock_re 500 and stock_re1 300, this passes 300 received on the slip and 200 settled
    // later.
    head_->setValue(QStringLiteral("stock_ar"), outstandingWhileEditing(t.total * sign, received,
                                                                        number(QStringLiteral("stock_re")) - received,
                                                                        amountPattern_));
    // The line that was current stays current.
    if (dropEmptyLines && keep >= 0 && !keepCode.isEmpty() && lines_->count() > 0)
        lines_->setCurrent(std::min(keep, lines_->count() - 1));
    if (empty == EmptyLines::KeepEntry) keepEntryLine();
    for (const char *c : {"stock_sum", "stock_text", "stock_total"}) fields_->refresh(QLatin1String(c));
    refreshControls();
}

bool DocumentForm::enterAt(const QModelIndex &at)
{
    // Enter on a quantity, price or discount cell redoes the totals and leaves the key to the
    // grid.
    if (!at.isValid()) return false;
    const QString column = linesModel_->gridColumn(at.column()).column;
    if (column == kQty || column == kPrice || column == kDiscount) {
        recomputeTotals();
        return false;
    }
    // Enter anywhere other than a code cell is left to the grid.
    if (column != kItemNo) return false;
    // Enter after a code: a new line waits for the next scan.
    if (lines_->text(at.row(), kItemNo).isEmpty() || at.row() >= lines_->count()) return false;
    // The last line is reused when blank, else one is appended, and the cursor moves to its code
    // cell. With rows 0 to 2 all coded, Enter appends row 3.
    int row = lines_->count() - 1;
    if (!lines_->text(row, kItemNo).isEmpty()) row = appendLine();
    if (row < 0) return false;
    const QModelIndex target = linesModel_->index(row, linesModel_->gridColumnIndex(kItemNo));
    grid_->setCurrentIndex(target);
    grid_->scrollTo(target);
    return true;
}

void DocumentForm::removeCurrentLine()
{
    const int row = lines_->current();
    // The line is removed at once and the totals redone; overriding forms change what removal
    // means.
    if (row < 0 || reviewed()) return;
    lines_->remove(row);
    recomputeTotals();
}

bool DocumentForm::hasCustomer()
{
    // A slip without a partner number gets an error, and picking stops.
    if (!text(QStringLiteral("stock_ip")).isEmpty()) return true;
    showMessage(this, MessageKind::Error, QStringLiteral("操作錯誤"), QStringLiteral("請選取客戶!"));
    return false;
}

void DocumentForm::pickProducts()
{
    // Products need a shown, unreviewed slip with a customer.
    if (head_->current() < 0 || reviewed() || !hasCustomer()) return;
    const std::vector<QSqlRecord> picked = ProductMultiPicker::pickMany(this, db_, session());
    for (const QSqlRecord &item : picked) {
        const int row = appendLine();
        // setLineCode runs the lookup, which may refuse the code and later remove the line. The
        // picker's name is then written over the looked-up one.
        setLineCode(row, item.value(kItemNo).toString());
        lines_->setValue(row, kItemName, item.value(kItemName));
    }
    if (!picked.empty()) recomputeTotals();
}

void DocumentForm::scanProducts()
{
    if (head_->current() < 0 || reviewed() || !hasCustomer()) return;
    // The dialog offers each product at the price the grid would give it.
    const auto list = BarcodePicker::pick(this, db_, session(), [this](const QSqlRecord &item) {
        return productLine(item, text(QStringLiteral("stock_cuslevel")), number(QStringLiteral("stock_cash1")), pricePattern_,
                           config_.priceSource)
            .price;
    });
    if (!list) return;
    for (const PickedProduct &p : *list) {
        const int row = appendLine();
        setLineCode(row, p.code);
        // A code that was refused or not kept on its row is skipped. Otherwise quantity and price
        // are rounded by the session patterns.
        if (row >= lines_->count() || lines_->text(row, kItemNo) != p.code) continue;
        lines_->setValue(row, kItemName, p.name);
        lines_->setValue(row, kQty, roundByPattern(p.quantity, qtyPattern_));
        lines_->setValue(row, kPrice, roundByPattern(p.unitPrice, pricePattern_));
        lines_->setValue(row, kMemo, p.memo);
    }
    recomputeTotals();
}

void DocumentForm::pictureProducts()
{
    if (head_->current() < 0 || reviewed()) return;
    const auto list = ProductPicturePicker::pick(this, db_, session());
    if (!list) return;
    for (const PickedProduct &p : *list) {
        const int row = appendLine();
        setLineCode(row, p.code);
        if (row >= lines_->count() || lines_->text(row, kItemNo) != p.code) continue;
        // A zero quantity from the picker keeps the 1 the product lookup set.
        if (p.quantity != 0) lines_->setValue(row, kQty, roundByPattern(p.quantity, qtyPattern_));
        lines_->setValue(row, kMemo, p.memo);
    }
    recomputeTotals();
}

void DocumentForm::showHistory()
{
    const int row = lines_->current();
    // Shows the current line product's trade history for the slip's partner.
    if (row < 0) return;
    TradeHistoryDialog::showHistory(this, db_, session(), config_.stockType, lines_->text(row, kItemNo), text(QStringLiteral("stock_ip")));
}

// --- saving and the rest of the toolbar ------------------------------------------

bool DocumentForm::mayWrite()
{
    // A new slip needs no save right; only a saved one does. A reviewed slip is refused with a
    // message, the other cases silently.
    if (head_->current() < 0) return false;
    if (!rights().canSave && !adding_) return false;
    if (reviewed()) {
        showRefusal(this, reviewedSaveRefusal());
        return false;
    }
    return true;
}

bool DocumentForm::saveDocument()
{
    if (head_->current() < 0) return false;
    // A cell still being typed is committed by its editor losing the focus.
    if (QWidget *f = QApplication::focusWidget(); f && f != grid_ && grid_->isAncestorOf(f)) grid_->setFocus();
    if (!adding_ && !editing()) return true;  // nothing to write
    if (!mayWrite()) return false;
    // Both sets are posted first. Every codeless line is then dropped, the blank entry line
    // included, and on a refusal keepEntryLine puts an entry line back.
    head_->post();
    lines_->post();
    recomputeTotals(EmptyLines::DropAll);
    if (auto r = documentSaveRefusal(text(QStringLiteral("stock_ip")), text(QStringLiteral("stock_store")),
                                     lines_->count(), config_.partnerMissing)) {
        keepEntryLine();
        showRefusal(this, *r);
        return false;
    }
    const SaveOutcome out = service_.save(*head_, *lines_);
    if (out.refusal) {
        keepEntryLine();
        showRefusal(this, *out.refusal);
        return false;
    }
    // A save that had to take another number still succeeds, with a warning.
    if (out.renumbered) showRefusal(this, renumberedWarning(), MessageKind::Warning);
    adding_ = false;
    lineCounter_ = lines_->count();
    fields_->refresh();
    refreshControls();
    return true;
}

void DocumentForm::onPost()
{
    if (!controls_.save) return;
    saveDocument();
}

void DocumentForm::onCancel()
{
    // The saved number, not an edited one, is read before cancelling; a new slip has none.
    const QString no = adding_ ? QString() : head_->savedValue(std::max(0, head_->current()), QStringLiteral("stock_no")).toString();
    head_->cancel();
    lines_->cancel();
    adding_ = false;
    if (no.isEmpty() || !showDocument(no)) {
        // A new slip never saved: back to the newest there is.
        head_->clear();
        lines_->clear();
        showNewest();
        return;
    }
    refreshControls();
}

void DocumentForm::onDelete()
{
    if (!controls_.remove || head_->current() < 0) return;
    const QString no = text(QStringLiteral("stock_no"));
    try {
        // The saved row is read to judge the deletion; no row means the slip is gone from the
        // database, which is refused as a conflict.
        const auto saved = savedHeader();
        if (!saved) {
            showRefusal(this, conflictRefusal());
            return;
        }
        const DocumentStatus status = documentStatus(*saved, amountPattern_);
        if (auto r = deleteRefusal(service_.config().type, status)) {
            showRefusal(this, *r);
            return;
        }
        if (!askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return;
        // Some statuses need a second yes before deletion.
        if (deleteNeedsSecondConfirmation(status) &&
            !askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("已經拋轉傳票確定刪除嗎?")))
            return;
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    // When the service refuses, the slip is shown again from the database.
    if (auto r = service_.remove(*head_, *lines_)) {
        showRefusal(this, *r);
        showDocument(no);
        return;
    }
    showAfterDelete(no);
}

void DocumentForm::showAfterDelete(const QString &deletedNo)
{
    QString no;
    try {
        // After a delete, the slip just before it by number is shown, else the highest number;
        // with none left the form shows no slip.
        auto rows = db_.rows(QStringLiteral("select stock_no from stock_m where stock_type = ? and comp = ? and stock_no < ? "
                                            "order by stock_no desc limit 1"),
                             {config_.stockType, session().comp, deletedNo});
        if (rows.empty())
            rows = db_.rows(QStringLiteral("select stock_no from stock_m where stock_type = ? and comp = ? "
                                           "order by stock_no desc limit 1"),
                            {config_.stockType, session().comp});
        if (!rows.empty()) no = rows.front().value(0).toString();
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    if (no.isEmpty() || !showDocument(no)) {
        head_->clear();
        lines_->clear();
        adding_ = false;
        fields_->refresh();
        refreshControls();
    }
}

void DocumentForm::onLock()
{
    if (!controls_.review) return;
    // The header and controls are refreshed whether or not the review was refused.
    if (auto r = service_.review(*head_)) showRefusal(this, *r);
    fields_->refresh();
    refreshControls();
}

void DocumentForm::onUnlock()
{
    if (!controls_.unlock) return;
    if (auto r = service_.unlock(*head_)) showRefusal(this, *r);
    fields_->refresh();
    refreshControls();
}

void DocumentForm::closeEvent(QCloseEvent *event)
{
    // Closing with unsaved edits asks first, and a no keeps the window open.
    if (editing() && !askYesNo(this, MessageKind::Warning, QStringLiteral("離開確認"), QStringLiteral("確定要離開嗎?"))) {
        event->ignore();
        return;
    }
    event->accept();
}

void DocumentForm::resizeEvent(QResizeEvent *event)
{
    ToolbarWindow::resizeEvent(event);
    // The grid keeps to 930 on a narrow window, else to the window less 80;
    // the side buttons come on top of that.
    constexpr int kSideButtons = 100;
    // A width of 1000 gives a limit of 1030, and a width of 1200 gives 1120.
    if (grid_) grid_->setMaximumWidth(width() <= 1050 ? 930 + kSideButtons : width() - 80);
}

// --- the road after saving ------------------------------------------------------

void DocumentForm::checkout()
{
    if (head_->current() < 0) return;
    // A reviewed slip goes straight to payment, since it takes no save; otherwise a refused save
    // stops here.
    if (!reviewed() && !saveDocument()) return;
    if (controls_.payment) openPayment();
}

void DocumentForm::quickSale()
{
    // Each step can end the sale: a refused start, no partner, or a no to saving.
    if (!controls_.insert || !startDocument()) return;
    const Session &s = session();
    // When the company's pos1 value is Y, the partner lookup opens first.
    if (s.companyValue(QStringLiteral("pos1")) == QStringLiteral("Y")) pickPartner();
    if (text(QStringLiteral("stock_ip")).isEmpty()) return;
    pickProducts();
    if (!askYesNo(this, MessageKind::Question, QStringLiteral("存檔確認"), QStringLiteral("是否存檔結帳?"))) return;
    // Printing and the invoice follow only a slip that reached the database.
    if (!saveDocument()) return;
    openPayment();
    // Printing needs the print right and a pos2 value other than 否. The invoice needs invoices on
    // the form and pos3 set to Y.
    if (rights().canPrint && s.companyValue(QStringLiteral("pos2")) != QStringLiteral("否") &&
        askYesNo(this, MessageKind::Question, QStringLiteral("列印確認"), QStringLiteral("是否列印單據?")))
        onPrint();
    if (config_.invoices && s.companyValue(QStringLiteral("pos3")) == QStringLiteral("Y") &&
        askYesNo(this, MessageKind::Question, QStringLiteral("列印確認"), QStringLiteral("是否列印發票?")))
        issueInvoice();
}

// --- invoices -------------------------------------------------------------------

void DocumentForm::issueInvoice()
{
    // Only a saved slip in print mode (列印) is issued here.
    if (!config_.invoices || head_->current() < 0 || adding_ || text(QStringLiteral("stock_invp")) != QStringLiteral("列印"))
        return;
    if (auto r = invoiceIssueRefusal(text(QStringLiteral("stock_ivno")), text(QStringLiteral("stock_invtype")))) {
        showRefusal(this, *r, MessageKind::Warning);
        return;
    }
    // Issuing writes the slip.
    if (!rights().canSave) {
        showRefusal(this, noRightRefusal(), MessageKind::Confirmation);
        return;
    }
    // Edits not yet saved are saved first; a reviewed slip takes none.
    if (editing()) {
        if (reviewed()) {
            showRefusal(this, reviewedSaveRefusal());
            return;
        }
        if (!saveDocument()) return;
    }
    const QString kind = invoiceKind();
    const QString docNo = text(QStringLiteral("stock_no"));
    InvoiceIssue issue;
    issue.comp = session().comp;
    issue.kind = kind;
    issue.loginStore = session().store;
    issue.userName = session().userName;
    // The random text comes from a number between 0 and 9998.
    issue.random = invoiceRandomText(int(QRandomGenerator::global()->bounded(9999)));
    // Whatever could stop the invoice on its way out is checked before a
    // number is taken; what fails on the way out still undoes the issue.
    if (kind == kElectronicInvoice) {
        if (!prepareElectronicInvoice(issue.choice)) return;
        const EinvoiceJob job = einvoiceJob(issue.choice);
        if (auto r = einvoiceIssueRefusal(db_, job, issue.choice)) {
            showRefusal(this, *r);
            return;
        }
        issue.handOver = [job](const Db &db) { return exportEinvoiceIssue(db, job); };
    } else if (kind == QStringLiteral("三聯式")) {
        if (auto r = paperInvoiceRefusal(session(), userSettings(), printDestination)) {
            showRefusal(this, *r);
            return;
        }
        issue.handOver = [this, docNo](const Db &db) {
            return printPaperInvoice(db, session(), config_.stockType, docNo, userSettings(), printDestination);
        };
    }
    const auto issued = issueDocumentInvoice(db_, *head_, issue);
    // The slip is read back after issuing, and any refusal is shown over the refreshed form.
    showDocument(docNo);
    if (const auto *r = std::get_if<Refusal>(&issued)) showRefusal(this, *r);
}

QString DocumentForm::invoiceKind() const
{
    // With no invoice number or an empty stock_invtype1, the company's comp_invtype decides; with
    // both set, the slip's own kind is used.
    const QString own = text(QStringLiteral("stock_invtype1"));
    // A slip not yet invoiced follows the company; an issued one keeps its own.
    return text(QStringLiteral("stock_ivno")).isEmpty() || own.isEmpty() ? session().companyValue(QStringLiteral("comp_invtype"))
                                                                          : own;
}

QString DocumentForm::uploaderPath() { return userSettings().value(setting::InvoiceUploader); }

bool DocumentForm::prepareElectronicInvoice(std::optional<BuyerChoice> &choice)
{
    // Checked before a number is taken, so a refused issue consumes none.
    if (auto r = einvoiceTaxModeRefusal(text(QStringLiteral("stock_invtype")))) {
        showRefusal(this, *r, MessageKind::Warning);
        return false;
    }
    if (auto r = uploaderReady(uploaderPath())) {
        showRefusal(this, *r);
        return false;
    }
    // If inv_code, inv_love or stock_4 is already set, the dialog is skipped and choice stays
    // empty. Cancelling the dialog stops the issue.
    const bool chosen = !text(QStringLiteral("inv_code")).isEmpty() || !text(QStringLiteral("inv_love")).isEmpty() ||
                        !text(QStringLiteral("stock_4")).isEmpty();
    if (chosen) return true;
    choice = EinvoiceBuyerDialog::ask(this);
    return choice.has_value();
}

EinvoiceJob DocumentForm::einvoiceJob(const std::optional<BuyerChoice> &choice)
{
    EinvoiceJob job;
    job.comp = session().comp;
    job.kind = config_.stockType;
    job.no = text(QStringLiteral("stock_no"));
    job.appDir = session().appDir;
    job.uploader = uploaderPath();
    if (choice) job.choiceCode = choice->code;
    // With no current line the job points at item 0.
    job.currentItem = std::max(0, lines_->current());
    return job;
}

void DocumentForm::voidInvoice()
{
    if (!config_.invoices || head_->current() < 0 || !controls_.voidInvoice) return;
    if (voidWait_) return;  // a void is already on its way
    if (text(QStringLiteral("stock_ivno")).isEmpty()) {
        showMessage(this, MessageKind::Information, QString(), QStringLiteral("無開立不可以作廢"));
        return;
    }
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("作廢確認"), QStringLiteral("確定要作廢嗎?"))) return;
    // Voiding writes the slip: unsaved edits are saved first, under the same gate.
    if (!rights().canSave) {
        showRefusal(this, noRightRefusal(), MessageKind::Confirmation);
        return;
    }
    // After the rights check, mayWrite refuses a reviewed slip, and pending edits are then saved
    // before voiding.
    if (!mayWrite()) return;
    if (editing() && !saveDocument()) return;
    // A company on 三聯式 invoices voids locally at once, with no transmission.
    if (session().companyValue(QStringLiteral("comp_invtype")) == QStringLiteral("三聯式")) {
        voidHere();
        return;
    }
    std::optional<QSqlRecord> saved;
    try {
        saved = savedHeader();
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    if (!saved) return;
    if (!needsTransmittedVoid(*saved)) {
        // Never sent to the service: nothing to tell it.
        if (voidHere())
            showMessage(this, MessageKind::Information, QStringLiteral("注意"), QStringLiteral("電子發票尚未上傳，已直接作廢"));
        return;
    }
    if (auto r = uploaderReady(uploaderPath())) {
        showRefusal(this, *r);
        return;
    }
    const EinvoiceJob job = einvoiceJob(std::nullopt);
    // The void is exported to the uploader before waiting for its confirmation.
    if (auto r = exportEinvoiceVoid(db_, job)) {
        showRefusal(this, *r);
        return;
    }
    // The wait has no parent: once the uploader confirms, it voids the
    // invoice here even when this window was closed meanwhile.
    auto *wait = new EinvoiceVoidWait(db_, job.comp, job.kind, job.no);
    wait->setLocalVoid(text(QStringLiteral("stock_ivno")), invoiceKind());
    wait->setDeleteWhenDone(true);
    wait->setBlockedWidget(this);
    voidWait_ = wait;
    // On confirmation the slip is read back and any refusal of the local void is shown; a failure
    // shows the wait's own refusal.
    connect(wait, &EinvoiceVoidWait::confirmed, this, [this, wait, no = job.no] {
        const MaybeRefusal refused = wait->localVoidRefusal();
        showDocument(no);
        if (refused) showRefusal(this, *refused);
    });
    connect(wait, &EinvoiceVoidWait::failed, this, [this] { showRefusal(this, EinvoiceVoidWait::failure()); });
    wait->start();
}

bool DocumentForm::voidHere()
{
    const QString no = text(QStringLiteral("stock_no"));
    // True only when the local void went through; the slip is read back either way.
    const MaybeRefusal refused = voidInvoiceLocally(db_, session().comp, config_.stockType, no, text(QStringLiteral("stock_ivno")),
                                                    invoiceKind());
    showDocument(no);
    if (refused) showRefusal(this, *refused);
    return !refused;
}

void DocumentForm::onPrint()
{
    if (!controls_.print || head_->current() < 0) return;
    // The print follows the cost right and the company's pos2 value, starting from the current
    // line, or 0 when there is none.
    printSlip(this, session(), config_.title, config_.stockType, text(QStringLiteral("stock_no")), rights().canSeeCost,
              std::max(0, lines_->current()), session().companyValue(QStringLiteral("pos2")), printDestination);
}

void DocumentForm::openPayment()
{
    if (head_->current() < 0) return;
    // Payments go on the saved slip only.
    if (!controls_.payment || adding_ || editing()) return;
    const QString no = text(QStringLiteral("stock_no"));
    // True when payments were written, which reloads the slip from the database.
    const bool written = dialogsOf(this).ask(this, TakePayment{&session(), config_.stockType, no});
    // The payments changed the slip's money and maybe its review.
    if (written) showDocument(no);
}


}  // namespace orbel
