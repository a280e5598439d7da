#include "document_form.h"

#include "masters/address.h"
#include "masters/windows/address_wizard.h"
#include "masters/windows/partner_lookup.h"
#include "platform/dates.h"
#include "platform/numbers.h"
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
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel {

namespace {

const QString kItemNo = QStringLiteral("item_no");
const QString kItemName = QStringLiteral("item_name");
const QString kListPrice = QStringLiteral("item_p0");
const QString kDiscount = QStringLiteral("item_dis");
const QString kPrice = QStringLiteral("item_p");
const QString kQty = QStringLiteral("item_q");
const QString kAmount = QStringLiteral("item_s");
const QString kMemo = QStringLiteral("item_memo");
const QString kCost = QStringLiteral("item_cost");

QLabel *caption(const QString &text)
{
    auto *l = new QLabel(text);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The lines always carry the partner of the header they were saved with.
DocumentConfig formDocumentConfig(const QString &stockType)
{
    DocumentConfig c = documentConfig(stockType);
    c.linesTakePartner = true;
    return c;
}

}  // namespace

std::vector<HeaderField> partnerDocumentHeader(const QString &partnerCaption)
{
    using K = HeaderField::Kind;
    using B = HeaderField::Button;
    auto f = [](const char *column, const QString &caption, K kind, int maxLength, int row, int slot) {
        HeaderField h;
        h.column = QLatin1String(column);
        h.caption = caption;
        h.kind = kind;
        h.maxLength = maxLength;
        h.row = row;
        h.slot = slot;
        return h;
    };
    std::vector<HeaderField> v;
    v.push_back(f("stock_date", QStringLiteral("日期"), K::ReadOnly, 10, 0, 0));
    v.back().button = B::Date;
    v.push_back(f("stock_no", QStringLiteral("單號"), K::ReadOnly, 50, 0, 1));
    v.back().button = B::Browse;
    v.push_back(f("stock_ip", partnerCaption, K::ReadOnly, 50, 0, 2));
    v.back().button = B::Partner;
    v.push_back(f("stock_name", QStringLiteral("名稱"), K::Edit, 255, 0, 3));
    v.push_back(f("stock_tel1", QStringLiteral("電話"), K::Edit, 50, 1, 0));
    v.push_back(f("stock_add", QStringLiteral("地址"), K::Edit, 255, 1, 1));
    v.back().button = B::Address;
    v.back().span = 2;
    v.push_back(f("stock_memo1", QStringLiteral("備註"), K::Edit, 255, 1, 3));
    v.push_back(f("stock_sale", QStringLiteral("負責業務"), K::Combo, 0, 2, 0));
    v.push_back(f("stock_store", QStringLiteral("門市倉庫"), K::Combo, 0, 2, 1));
    v.push_back(f("stock_cash", QStringLiteral("幣別"), K::Combo, 0, 2, 2));
    v.back().beside = QStringLiteral("stock_cash1");
    v.back().besideMask = QStringLiteral("0.0000");
    v.push_back(f("stock_invtype", QStringLiteral("稅別"), K::Combo, 0, 2, 3));
    v.back().choices = {QStringLiteral("免稅"), QStringLiteral("內含"), QStringLiteral("外加")};
    v.push_back(f("stock_invname", QStringLiteral("統編"), K::Edit, 50, 3, 0));
    return v;
}

std::vector<LineColumn> productLineColumns()
{
    using F = LineColumn::Figure;
    return {
        {kItemNo, QStringLiteral("產品編號"), true, F::None, 120},
        {kItemName, QStringLiteral("產品名稱"), true, F::None, 200},
        {kListPrice, QStringLiteral("定價"), false, F::Price, 80},
        {kDiscount, QStringLiteral("折數%"), true, F::Percent, 60},
        {kPrice, QStringLiteral("單價"), true, F::Price, 80},
        {kQty, QStringLiteral("數量"), true, F::Quantity, 70},
        {kAmount, QStringLiteral("小計"), false, F::Amount, 90},
        {kMemo, QStringLiteral("備註"), true, F::None, 150},
        {QStringLiteral("srec_type"), QStringLiteral("來源單別"), false, F::None, 70},
        {QStringLiteral("srec_no"), QStringLiteral("來源單號"), false, F::None, 110},
        {kCost, QStringLiteral("成本"), true, F::Price, 80, true},
    };
}

DocumentFormConfig partnerDocumentConfig(const QString &stockType, const QString &title)
{
    DocumentFormConfig c;
    c.stockType = stockType;
    c.title = title;
    c.header = partnerDocumentHeader(QStringLiteral("客戶編號"));
    c.lines = productLineColumns();
    c.pictureButtons = {QStringLiteral("產品"), QStringLiteral("刪單")};
    c.sideButtons = {QStringLiteral("刪除產品"), QStringLiteral("選取產品"), QStringLiteral("交易查詢"), QStringLiteral("刷取條碼"),
                     QStringLiteral("產品圖片")};
    return c;
}

std::function<std::optional<QSqlRecord>(QWidget *, const QString &)> DocumentForm::partnerPicker;
std::function<std::optional<AddressResult>(QWidget *, bool)> DocumentForm::addressPicker;
std::optional<PrintDestination> DocumentForm::printDestination;

DocumentForm::DocumentForm(const WindowContext &ctx, DocumentFormConfig config, QWidget *parent)
    : ToolbarWindow(ctx, parent), db_(conn::Main), config_(std::move(config)),
      service_(db_, formDocumentConfig(config_.stockType), documentContext(ctx.session)),
      head_(new RecordSet(QStringLiteral("stock_m"), documentHeaderKeys(), this)),
      lines_(new RecordSet(QStringLiteral("stock_item"), documentLineKeys(), this))
{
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
    for (const QString &c : config_.pictureButtons) {
        auto *b = fieldButton(c, panel());
        b->setObjectName(QStringLiteral("picture_") + c);
        b->setMinimumSize(72, 34);
        buttons_.insert(c, b);
        pictures->addWidget(b);
    }
    pictures->addStretch(1);
    layout->addLayout(pictures);
    auto *headerBox = new QWidget(panel());
    buildHeader(headerBox);
    layout->addWidget(headerBox);
    auto *gridBox = new QWidget(panel());
    buildGrid(gridBox);
    layout->addWidget(gridBox, 1);
    totalsBox_ = new QWidget(panel());
    buildTotals(totalsBox_);
    layout->addWidget(totalsBox_);

    // The buttons the frame answers itself; parts answer the others.
    const auto on = [this](const char *caption, auto slot) {
        if (QPushButton *b = buttons_.value(QString::fromUtf8(caption))) connect(b, &QPushButton::clicked, this, slot);
    };
    on("產品", &DocumentForm::scanProducts);
    on("刪單", [this] { onDelete(); });
    on("刪除產品", &DocumentForm::removeCurrentLine);
    on("選取產品", &DocumentForm::pickProducts);
    on("交易查詢", &DocumentForm::showHistory);
    on("刷取條碼", &DocumentForm::scanProducts);
    on("產品圖片", &DocumentForm::pictureProducts);

    connect(fields_, &RecordFields::edited, this, &DocumentForm::headerEdited);
    connect(lines_, &RecordSet::rowChanged, this, &DocumentForm::lineChanged);
    for (RecordSet *set : {head_, lines_})
        connect(set, &RecordSet::stateChanged, this, [this](DataState) { refreshControls(); });
    connect(lines_, &RecordSet::currentChanged, this, [this](int row) {
        if (row >= 0 && grid_->currentIndex().row() != row)
            grid_->setCurrentIndex(linesModel_->index(row, std::max(0, grid_->currentIndex().column())));
    });

    loadLists();
}

void DocumentForm::start()
{
    const QString given = session().openDocNo;
    if (given.isEmpty() || !showDocument(given)) showNewest();
}

DocumentForm::~DocumentForm() = default;

QWidget *DocumentForm::headerField(const HeaderField &f, QWidget *box)
{
    using K = HeaderField::Kind;
    QWidget *field = nullptr;
    switch (f.kind) {
    case K::Edit: field = fields_->edit(f.column, f.maxLength); break;
    case K::ReadOnly: field = fields_->edit(f.column, f.maxLength, true); break;
    case K::Combo: field = fields_->combo(f.column, f.choices); break;
    case K::Number: field = fields_->number(f.column, f.mask); break;
    }
    QWidget *companion = nullptr;
    if (!f.beside.isEmpty()) companion = fields_->number(f.beside, f.besideMask);
    if (f.button != HeaderField::Button::None) {
        static const QHash<HeaderField::Button, std::pair<QString, QString>> kButtons{
            {HeaderField::Button::Date, {QStringLiteral("日期"), QString()}},
            {HeaderField::Button::Browse, {QStringLiteral("瀏覽"), QStringLiteral("browseDocuments")}},
            {HeaderField::Button::Partner, {QStringLiteral("瀏覽"), QStringLiteral("browsePartners")}},
            {HeaderField::Button::Address, {QStringLiteral("地址"), QString()}},
        };
        const auto [text, name] = kButtons.value(f.button);
        QPushButton *b = fieldButton(text, box);
        if (!name.isEmpty()) b->setObjectName(name);
        fieldButtons_.insert(f.button, b);
        connect(b, &QPushButton::clicked, this, [this, which = f.button] { buttonPressed(which); });
        companion = b;
    }
    if (!companion) return field;
    auto *w = new QWidget(box);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    h->addWidget(field, 1);
    h->addWidget(companion);
    return w;
}

void DocumentForm::buildHeader(QWidget *box)
{
    auto *g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    for (const HeaderField &f : config_.header) {
        g->addWidget(caption(f.caption), f.row, 2 * f.slot);
        g->addWidget(headerField(f, box), f.row, 2 * f.slot + 1, 1, 2 * f.span - 1);
    }
    for (int c : {1, 3, 5, 7}) g->setColumnStretch(c, 1);
}

void DocumentForm::buttonPressed(HeaderField::Button b)
{
    switch (b) {
    case HeaderField::Button::None: break;
    case HeaderField::Button::Date: {
        if (!controls_.newOnly) return;
        auto *date = qobject_cast<QLineEdit *>(fields_->field(QStringLiteral("stock_date")));
        popupCalendar(fieldButtons_.value(b), date ? date->text() : QString(), [this](const QString &day) {
            head_->setValue(QStringLiteral("stock_date"), day);
            const auto number = service_.proposeNumber(parseDate(day));
            if (const auto *n = std::get_if<QString>(&number)) head_->setValue(QStringLiteral("stock_no"), *n);
            else showRefusal(this, std::get<Refusal>(number));
            for (int i = 0; i < lines_->count(); ++i) lines_->setValue(i, QStringLiteral("stock_date"), day);
        });
        break;
    }
    case HeaderField::Button::Browse:
        if (!controls_.browse) return;
        if (const auto no = DocumentBrowser::pick(this, db_, session(), config_.stockType)) showDocument(*no);
        break;
    case HeaderField::Button::Partner: pickPartner(); break;
    case HeaderField::Button::Address: {
        if (head_->current() < 0) return;
        bool canEdit = false;
        try {
            const auto r = checkRights(db_, session().comp, session().userNo, QStringLiteral("A01"));
            canEdit = r && r->canSave;
        } catch (const DbError &) {
        }
        const auto a = addressPicker ? addressPicker(this, canEdit) : AddressWizard::getAddress(this, canEdit);
        if (a && !a->address.isEmpty()) {
            head_->setValue(QStringLiteral("stock_add"), a->address);
            fields_->refresh(QStringLiteral("stock_add"));
        }
        break;
    }
    }
}

void DocumentForm::buildGrid(QWidget *box)
{
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    std::vector<GridColumn> columns;
    for (const LineColumn &c : config_.lines) {
        GridColumn g{c.column, c.caption, c.editable};
        switch (c.figure) {
        case LineColumn::Figure::None: break;
        case LineColumn::Figure::Price: g.mask = priceMask_, g.pattern = pricePattern_; break;
        case LineColumn::Figure::Quantity: g.mask = qtyMask_, g.pattern = qtyPattern_; break;
        case LineColumn::Figure::Amount: g.mask = amountMask_, g.pattern = amountPattern_; break;
        case LineColumn::Figure::Percent: g.mask = QStringLiteral("0"), g.pattern = QStringLiteral("%.2f"); break;
        }
        if (c.figure != LineColumn::Figure::None) g.alignment = right;
        else if (c.column == kMemo) g.alignment = left;
        // A figure the user cannot type keeps no pattern.
        if (!c.editable) g.pattern.clear();
        columns.push_back(std::move(g));
    }
    linesModel_ = new RecordSetModel(lines_, std::move(columns), this);
    grid_ = new ColorGrid(box);
    grid_->setObjectName(QStringLiteral("lineGrid"));
    grid_->setModel(linesModel_);
    grid_->setEditable(true);
    grid_->setTempFolder(session().folders.tempFolder);
    for (int i = 0; i < int(config_.lines.size()); ++i) {
        grid_->setColumnWidth(i, config_.lines[i].width);
        if (config_.lines[i].cost) grid_->setColumnHidden(i, !rights().canSeeCost);
    }
    grid_->setEnterHandler([this](const QModelIndex &at) { return enterAt(at); });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (i.isValid() && i.row() != lines_->current()) lines_->setCurrent(i.row());
    });
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        // The memo takes specifications of the line's product in front.
        if (!i.isValid() || linesModel_->gridColumn(i.column()).column != kMemo) return;
        const QString item = lines_->text(i.row(), kItemNo);
        if (item.isEmpty()) return;
        const QStringList specs = SpecificationPicker::pickMany(this, db_, session(), item);
        for (const QString &name : specs)
            lines_->setValue(i.row(), kMemo, name + QLatin1Char(',') + lines_->text(i.row(), kMemo));
    });
    h->addWidget(grid_, 1);

    auto *side = new QVBoxLayout;
    side->setSpacing(4);
    for (const QString &c : config_.sideButtons) {
        auto *b = fieldButton(c, box);
        b->setMinimumWidth(84);
        buttons_.insert(c, b);
        side->addWidget(b);
    }
    side->addStretch(1);
    h->addLayout(side);
}

void DocumentForm::buildTotals(QWidget *box)
{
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
    return head_->current() < 0 ? QString() : head_->text(column);
}

double DocumentForm::number(const QString &column) const
{
    return head_->current() < 0 ? 0.0 : head_->value(column).toDouble();
}

bool DocumentForm::reviewed() const { return isReviewed(text(QStringLiteral("stock_lock"))); }

bool DocumentForm::editing() const
{
    return adding_ || head_->state() != DataState::Browse || head_->hasChanges() || lines_->state() != DataState::Browse ||
           lines_->hasChanges();
}

void DocumentForm::writeLog(const QString &action)
{
    writeWorkLog(db_, WorkLogEntry{session().comp, text(QStringLiteral("stock_no")), text(QStringLiteral("stock_date")),
                                   config_.stockType, action, session().userName});
}

// --- showing -----------------------------------------------------------------

bool DocumentForm::showDocument(const QString &stockNo)
{
    try {
        service_.load(*head_, *lines_, stockNo);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return false;
    }
    adding_ = false;
    lineCounter_ = lines_->isEmpty() ? 0 : lines_->text(lines_->count() - 1, QStringLiteral("stock_sn")).toInt();
    currency_ = text(QStringLiteral("stock_cash"));
    fields_->refresh();
    refreshControls();
    return !head_->isEmpty();
}

void DocumentForm::showNewest()
{
    QString no;
    try {
        no = service_.newestNumber();
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    if (!no.isEmpty() && showDocument(no)) return;
    if (rights().canAdd) startDocument();
    else refreshControls();
}

void DocumentForm::showNeighbour(bool next)
{
    const QString current = text(QStringLiteral("stock_no"));
    QString no;
    try {
        no = service_.neighbourNumber(current, next);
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
    controls_ = slipControls(s);

    // A reviewed slip takes no edit anywhere: nothing could save it.
    const bool locked = s.reviewed;
    fields_->setLocked(locked);
    grid_->setEditable(!locked);
    for (const char *c : {"刪除產品", "選取產品", "刷取條碼", "產品圖片", "產品"})
        if (QPushButton *b = buttons_.value(QString::fromUtf8(c))) b->setEnabled(s.shown && !locked);
    if (QPushButton *b = buttons_.value(QStringLiteral("刪單"))) b->setVisible(controls_.remove);
    const auto enable = [this](HeaderField::Button which, bool on) {
        if (QPushButton *b = fieldButtons_.value(which)) b->setEnabled(on);
    };
    enable(HeaderField::Button::Address, s.shown && !locked);
    enable(HeaderField::Button::Date, controls_.newOnly);
    enable(HeaderField::Button::Partner, controls_.newOnly);
    enable(HeaderField::Button::Browse, controls_.browse);
    if (QWidget *w = fields_->field(QStringLiteral("stock_store"))) w->setEnabled(controls_.newOnly);
    emit controlsRefreshed();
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
    if (auto r = service_.startNew(*head_, *lines_, QDate::currentDate())) {
        showRefusal(this, *r);
        return false;
    }
    const Session &s = session();
    const QString store = s.store;
    head_->setValue(QStringLiteral("stock_invtype"), s.taxKind);
    head_->setValue(QStringLiteral("stock_cuslevel"), QStringLiteral("1"));
    head_->setValue(QStringLiteral("stock_ip"), QStringLiteral("000"));
    head_->setValue(QStringLiteral("stock_name"), QStringLiteral("門市客"));
    head_->setValue(QStringLiteral("stock_sname"), QStringLiteral("門市客"));
    adding_ = true;
    emit documentStarted();
    lineCounter_ = 0;
    currency_ = text(QStringLiteral("stock_cash"));
    fields_->refresh();
    writeLog(QStringLiteral("新增"));
    // A line waits for the first code to be typed or scanned.
    const int row = appendLine();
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
    if (!controls_.newOnly) return;
    const auto partner = partnerPicker ? partnerPicker(this, config_.partnerKind)
                                       : PartnerLookup::pick(this, db_, session().comp, config_.partnerKind);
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
    for (int i = 0; i < lines_->count(); ++i) lines_->setValue(i, QStringLiteral("stock_ip"), v("cus_no"));
    fields_->refresh();
    recomputeTotals();
}

// --- header changes ------------------------------------------------------------

void DocumentForm::headerEdited(const QString &column)
{
    if (column == QStringLiteral("stock_cash")) {
        changeCurrency();
    } else if (column == QStringLiteral("stock_invtype")) {
        recomputeTotals();
    }
    refreshControls();
}

void DocumentForm::changeCurrency()
{
    const QString code = text(QStringLiteral("stock_cash"));
    const double oldRate = number(QStringLiteral("stock_cash1"));
    std::optional<double> rate;
    try {
        const QVariant v = db_.scalar(QStringLiteral("select cuery_num from cuery where comp = ? and cuery_no = ?"),
                                      {session().comp, code});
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
    const double from = oldRate > 0 ? oldRate : 1;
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
    if (head_->current() < 0) return -1;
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
    if (applying_ || row < 0 || column < 0) return;
    const QString name = lines_->columns().at(column);
    if (name == kItemNo) {
        const QString code = lines_->text(row, kItemNo);
        if (code.isEmpty()) return;
        std::vector<QSqlRecord> found;
        try {
            found = db_.rows(QStringLiteral("select * from item where comp = ? and item_no = ?"), {session().comp, code});
        } catch (const DbError &e) {
            showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
            return;
        }
        if (found.empty()) {
            refuseCode(row, code);
            return;
        }
        applyProduct(row, found.front());
        afterEdit([this] { keepEntryLine(); });
    } else if (name == kQty || name == kPrice) {
        recomputeLine(row);
    } else if (name == kDiscount) {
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
    const ProductLine p = productLine(item, text(QStringLiteral("stock_cuslevel")), number(QStringLiteral("stock_cash1")),
                                      pricePattern_, config_.priceSource);
    applying_ = true;
    lines_->setValue(row, kItemName, p.name);
    lines_->setValue(row, QStringLiteral("item_ps"), p.unit);
    lines_->setValue(row, kListPrice, p.listPrice);
    lines_->setValue(row, kPrice, p.price);
    lines_->setValue(row, kCost, p.cost);
    lines_->setValue(row, kQty, 1.0);
    applying_ = false;
    recomputeLine(row);
}

void DocumentForm::recomputeLine(int row)
{
    const QVariant p = lines_->value(row, kPrice), q = lines_->value(row, kQty);
    if (p.isNull() || q.isNull() || p.toString().isEmpty() || q.toString().isEmpty()) return;
    const DocumentConfig &c = service_.config();
    const LineFigures f = lineFigures(p.toDouble(), q.toDouble(), lines_->value(row, kListPrice).toDouble(),
                                      c.stockSign.value_or(0), c.type.accountSign.value_or(0), qtyPattern_, amountPattern_);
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
        if (row < lines_->count() && lines_->text(row, kItemNo) == code) lines_->remove(row);
        keepEntryLine();
        refreshControls();
    });
}

void DocumentForm::keepEntryLine()
{
    if (head_->current() < 0 || reviewed() || !(adding_ || editing())) return;
    const int last = lines_->count() - 1;
    if (last >= 0 && lines_->text(last, kItemNo).trimmed().isEmpty()) return;
    const int keep = lines_->current();
    appendLine();
    if (keep >= 0) lines_->setCurrent(keep);
}

void DocumentForm::dropCodelessLines(bool keepEntry)
{
    bool kept = !keepEntry;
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

void DocumentForm::recomputeTotals() { recomputeTotals(EmptyLines::KeepEntry); }

void DocumentForm::recomputeTotals(EmptyLines empty)
{
    if (head_->current() < 0) return;
    const int keep = lines_->current();
    const QString keepCode = keep >= 0 ? lines_->text(keep, kItemNo) : QString();
    const bool dropEmptyLines = empty != EmptyLines::Keep;
    if (dropEmptyLines) dropCodelessLines(empty == EmptyLines::KeepEntry);
    double sum = 0;
    for (int i = 0; i < lines_->count(); ++i) {
        const QVariant s = lines_->value(i, kAmount);
        if (!s.isNull() && !s.toString().isEmpty() && !lines_->text(i, kItemNo).isEmpty()) sum += s.toDouble();
    }
    const QVariant rateValue = head_->value(QStringLiteral("stock_rate"));
    const double rate = rateValue.isNull() || rateValue.toString().isEmpty() ? session().taxRate.toDouble() : rateValue.toDouble();
    const DocumentTotals t = documentTotals(sum, text(QStringLiteral("stock_invtype")), rate, 0, amountPattern_);
    const int sign = service_.config().type.accountSign.value_or(0);
    head_->setValue(QStringLiteral("stock_sum"), t.net);
    head_->setValue(QStringLiteral("stock_text"), t.tax);
    head_->setValue(QStringLiteral("stock_option"), 0.0);
    head_->setValue(QStringLiteral("stock_total"), t.total);
    head_->setValue(QStringLiteral("stock_acct"), t.total * sign);
    // Received on the slip and settled later, as its type counts them.
    const double received = number(QStringLiteral("stock_re1"));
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
    if (!at.isValid()) return false;
    const QString column = linesModel_->gridColumn(at.column()).column;
    if (column == kQty || column == kPrice || column == kDiscount) {
        recomputeTotals();
        return false;
    }
    if (column != kItemNo) return false;
    // Enter after a code: a new line waits for the next scan.
    if (lines_->text(at.row(), kItemNo).isEmpty() || at.row() >= lines_->count()) return false;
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
    if (row < 0 || reviewed()) return;
    lines_->remove(row);
    recomputeTotals();
}

bool DocumentForm::hasCustomer()
{
    if (!text(QStringLiteral("stock_ip")).isEmpty()) return true;
    showMessage(this, MessageKind::Error, QStringLiteral("操作錯誤"), QStringLiteral("請選取客戶!"));
    return false;
}

void DocumentForm::pickProducts()
{
    if (head_->current() < 0 || reviewed() || !hasCustomer()) return;
    const std::vector<QSqlRecord> picked = ProductMultiPicker::pickMany(this, db_, session());
    for (const QSqlRecord &item : picked) {
        const int row = appendLine();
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
        if (p.quantity != 0) lines_->setValue(row, kQty, roundByPattern(p.quantity, qtyPattern_));
        lines_->setValue(row, kMemo, p.memo);
    }
    recomputeTotals();
}

void DocumentForm::showHistory()
{
    const int row = lines_->current();
    if (row < 0) return;
    TradeHistoryDialog::showHistory(this, db_, session(), config_.stockType, lines_->text(row, kItemNo), text(QStringLiteral("stock_ip")));
}

// --- saving and the rest of the toolbar ------------------------------------------

bool DocumentForm::mayWrite()
{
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
        const auto saved = service_.savedHeader(no);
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
        if (deleteNeedsSecondConfirmation(status) &&
            !askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("已經拋轉傳票確定刪除嗎?")))
            return;
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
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
        no = service_.numberAfterDelete(deletedNo);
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
    if (grid_) grid_->setMaximumWidth(width() <= 1050 ? 930 + kSideButtons : width() - 80);
}

void DocumentForm::onPrint() { printDocument(); }

void DocumentForm::printDocument()
{
    if (!controls_.print || head_->current() < 0) return;
    printSlip(this, session(), config_.title, config_.stockType, text(QStringLiteral("stock_no")), rights().canSeeCost,
              std::max(0, lines_->current()), session().companyValue(QStringLiteral("pos2")), printDestination);
}

}  // namespace orbel
