// The document form's layout: the header from its field descriptions, the
// line grid from its columns, the buttons and the totals.

#include "document_form.h"
#include "document_form_lines.h"

#include "frame/rights.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/record_set_model.h"
#include "documents/windows/document_pickers.h"
#include "masters/address.h"
#include "masters/windows/address_wizard.h"
#include "masters/windows/product_pickers.h"
#include "platform/dates.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbel {

using namespace formline;

namespace {

// Captions for header fields and totals are aligned right so they sit against the field to their
// right; the layout they are added to becomes their owner.
QLabel *caption(const QString &text)
{
    auto *l = new QLabel(text);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

HeaderField headerField(const QString &column, const QString &caption, HeaderField::Kind kind, int row, int slot,
                        HeaderField::Button button, int span)
{
    HeaderField h;
    h.column = column;
    h.caption = caption;
    h.kind = kind;
    // Combo and Number fields get 0 and the other kinds get 50; partnerDocumentHeader overwrites
    // this default wherever a column needs another length.
    h.maxLength = kind == HeaderField::Kind::Combo || kind == HeaderField::Kind::Number ? 0 : 50;
    h.row = row;
    h.slot = slot;
    h.button = button;
    h.span = span;
    return h;
}

// Each entry's row and slot place it in buildHeader's grid, four slots per row across rows 0 to 3;
// only the partner number caption comes from the caller.
std::vector<HeaderField> partnerDocumentHeader(const QString &partnerCaption)
{
    using K = HeaderField::Kind;
    using B = HeaderField::Button;
    // The lambda writes maxLength after headerField has set the kind's default, so an edit can get
    // 10 or 255 while combos passed 0 stay at 0.
    auto f = [](const char *column, const QString &caption, K kind, int maxLength, int row, int slot) {
        HeaderField h = headerField(QLatin1String(column), caption, kind, row, slot);
        h.maxLength = maxLength;
        return h;
    };
    std::vector<HeaderField> v;
    // The date and number are read-only and change only through their buttons; buttonPressed
    // handles Date, Browse and Partner by column.
    v.push_back(f("stock_date", QStringLiteral("日期"), K::ReadOnly, 10, 0, 0));
    v.back().button = B::Date;
    v.push_back(f("stock_no", QStringLiteral("單號"), K::ReadOnly, 50, 0, 1));
    v.back().button = B::Browse;
    v.push_back(f("stock_ip", partnerCaption, K::ReadOnly, 50, 0, 2));
    v.back().button = B::Partner;
    v.push_back(f("stock_name", QStringLiteral("名稱"), K::Edit, 255, 0, 3));
    v.push_back(f("stock_tel1", QStringLiteral("電話"), K::Edit, 50, 1, 0));
    // With span 2 the address fills slots 1 and 2 of row 1: its caption is at grid column 2 and
    // its field starts at column 3 and spans 3 columns (3 to 5), so the memo at slot 3 starts at
    // column 6.
    v.push_back(f("stock_add", QStringLiteral("地址"), K::Edit, 255, 1, 1));
    v.back().button = B::Address;
    v.back().span = 2;
    v.push_back(f("stock_memo1", QStringLiteral("備註"), K::Edit, 255, 1, 3));
    v.push_back(f("stock_sale", QStringLiteral("負責業務"), K::Combo, 0, 2, 0));
    v.push_back(f("stock_store", QStringLiteral("門市倉庫"), K::Combo, 0, 2, 1));
    v.push_back(f("stock_cash", QStringLiteral("幣別"), K::Combo, 0, 2, 2));
    // stock_cash1 appears as a number field with mask 0.0000 next to the currency combo, inside
    // the companion layout headerField builds.
    v.back().beside = QStringLiteral("stock_cash1");
    v.back().besideMask = QStringLiteral("0.0000");
    v.push_back(f("stock_invtype", QStringLiteral("稅別"), K::Combo, 0, 2, 3));
    // Tax type has a fixed list of choices; the salesperson, store and currency combos are filled
    // from the database in loadLists.
    v.back().choices = {QStringLiteral("免稅"), QStringLiteral("內含"), QStringLiteral("外加")};
    v.push_back(f("stock_invname", QStringLiteral("統編"), K::Edit, 50, 3, 0));
    return v;
}

std::vector<LineColumn> productLineColumns()
{
    using F = LineColumn::Figure;
    // Entry order is the grid's column order: buildGrid sets widths and hides cost columns by
    // index, so it must match the model's columns; the last entry is flagged as cost.
    return {
        {ItemNo, QStringLiteral("產品編號"), true, F::None, 120},
        {ItemName, QStringLiteral("產品名稱"), true, F::None, 200},
        {ListPrice, QStringLiteral("定價"), false, F::Price, 80},
        {Discount, QStringLiteral("折數%"), true, F::Percent, 60},
        {Price, QStringLiteral("單價"), true, F::Price, 80},
        {Qty, QStringLiteral("數量"), true, F::Quantity, 70},
        {Amount, QStringLiteral("小計"), false, F::Amount, 90},
        {Memo, QStringLiteral("備註"), true, F::None, 150},
        {QStringLiteral("srec_type"), QStringLiteral("來源單別"), false, F::None, 70},
        {QStringLiteral("srec_no"), QStringLiteral("來源單號"), false, F::None, 110},
        {Cost, QStringLiteral("成本"), true, F::Price, 80, true},
    };
}

DocumentFormConfig partnerDocumentConfig(const QString &stockType, const QString &title)
{
    DocumentFormConfig c;
    c.stockType = stockType;
    c.title = title;
    c.header = partnerDocumentHeader(QStringLiteral("客戶編號"));
    c.lines = productLineColumns();
    // The side buttons become push buttons in buildGrid, where buttons_ stores each one under its
    // caption text.
    c.pictureButtons = {QStringLiteral("產品"), QStringLiteral("刪單")};
    c.sideButtons = {QStringLiteral("刪除產品"), QStringLiteral("選取產品"), QStringLiteral("交易查詢"), QStringLiteral("刷取條碼"),
                     QStringLiteral("產品圖片")};
    return c;
}

// The field widget comes from fields_ by kind; a beside number or a button becomes the companion,
// and when both are set the button takes that place.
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
        // Each button kind maps to its text and an object name; Date and Address get no name, so
        // setObjectName is skipped for them.
        static const QHash<HeaderField::Button, std::pair<QString, QString>> kButtons{
            {HeaderField::Button::Date, {QStringLiteral("日期"), QString()}},
            {HeaderField::Button::Browse, {QStringLiteral("瀏覽"), QStringLiteral("browseDocuments")}},
            {HeaderField::Button::Partner, {QStringLiteral("瀏覽"), QStringLiteral("browsePartners")}},
            {HeaderField::Button::Address, {QStringLiteral("地址"), QString()}},
        };
        const auto [text, name] = kButtons.value(f.button);
        QPushButton *b = fieldButton(text, box);
        if (!name.isEmpty()) b->setObjectName(name);
        // Stored by column so popupCalendar can anchor its popup at the field's button.
        fieldButtons_.insert(f.column, b);
        // The kind and column are copied into the lambda, so the slot does not depend on f after
        // this call returns.
        connect(b, &QPushButton::clicked, this, [this, which = f.button, column = f.column] { buttonPressed(which, column); });
        companion = b;
    }
    // A lone field goes straight into the grid; otherwise the field takes stretch 1 in a
    // margin-free row and the companion keeps its natural width.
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
    // Each slot takes two grid columns: the caption at 2*slot and the field at 2*slot+1 spanning
    // 2*span-1 columns, so a span-1 field takes one column.
    auto *g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    for (const HeaderField &f : config_.header) {
        g->addWidget(caption(f.caption), f.row, 2 * f.slot);
        g->addWidget(headerField(f, box), f.row, 2 * f.slot + 1, 1, 2 * f.span - 1);
    }
    // Only the field columns 1, 3, 5 and 7 stretch, so captions keep their natural width while
    // fields share the spare space.
    for (int c : {1, 3, 5, 7}) g->setColumnStretch(c, 1);
}

void DocumentForm::buttonPressed(HeaderField::Button b, const QString &column)
{
    switch (b) {
    case HeaderField::Button::None: break;
    case HeaderField::Button::Date: {
        // When the field is not a QLineEdit, the calendar opens with empty text.
        auto *date = qobject_cast<QLineEdit *>(fields_->field(column));
        if (column != QStringLiteral("stock_date")) {
            // Another date of the document (a transfer's receiving date) is only that.
            if (head_->current() < 0 || reviewed()) return;
            popupCalendar(fieldButtons_.value(column), date ? date->text() : QString(), [this, column](const QString &day) {
                head_->setValue(column, day);
                fields_->refresh(column);
                refreshControls();
            });
            break;
        }
        // The main date can be changed only while controls_.newOnly is set.
        if (!controls_.newOnly) return;
        popupCalendar(fieldButtons_.value(column), date ? date->text() : QString(), [this](const QString &day) {
            head_->setValue(QStringLiteral("stock_date"), day);
            // A new date asks the service for a document number for that day; a Refusal is shown
            // and the number stays unchanged, while the date is still copied to every line.
            const auto number = service_.proposeNumber(parseDate(day));
            if (const auto *n = std::get_if<QString>(&number)) head_->setValue(QStringLiteral("stock_no"), *n);
            else showRefusal(this, std::get<Refusal>(number));
            for (int i = 0; i < lines_->count(); ++i) lines_->setValue(i, QStringLiteral("stock_date"), day);
        });
        break;
    }
    case HeaderField::Button::Browse:
        // Browsing needs controls_.browse; cancelling the browser returns nothing and leaves the
        // current document shown.
        if (!controls_.browse) return;
        if (const auto no = DocumentBrowser::pick(this, db_, session(), config_.stockType)) showDocument(*no);
        break;
    case HeaderField::Button::Partner: pickPartner(); break;
    case HeaderField::Button::Address: {
        if (head_->current() < 0) return;
        bool canEdit = false;
        try {
            // A database error while checking rights leaves canEdit false rather than stopping the
            // wizard from opening.
            const auto r = checkRights(db_, session().comp, session().userNo, QStringLiteral("A01"));
            canEdit = r && r->canSave;
        } catch (const DbError &) {
        }
        const auto a = AddressWizard::getAddress(this, canEdit);
        // A cancelled wizard or an empty address leaves stock_add unchanged.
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
        GridColumn g{c.column, c.caption, c.editable, QString()};
        // Price, quantity and amount columns take the form's masks and patterns; percent uses the
        // fixed mask "0" and pattern "%.2f".
        switch (c.figure) {
        case LineColumn::Figure::None: break;
        case LineColumn::Figure::Price: g.mask = priceMask_, g.pattern = pricePattern_; break;
        case LineColumn::Figure::Quantity: g.mask = qtyMask_, g.pattern = qtyPattern_; break;
        case LineColumn::Figure::Amount: g.mask = amountMask_, g.pattern = amountPattern_; break;
        case LineColumn::Figure::Percent: g.mask = QStringLiteral("0"), g.pattern = QStringLiteral("%.2f"); break;
        }
        // Figures align right and the memo aligns left; other columns keep GridColumn's default
        // alignment.
        if (c.figure != LineColumn::Figure::None) g.alignment = right;
        else if (c.column == Memo) g.alignment = left;
        // A figure the user cannot type keeps no pattern.
        if (!c.editable) g.pattern.clear();
        columns.push_back(std::move(g));
    }
    // The model shows lines_ through the built columns, so model column i matches
    // config_.lines[i].
    linesModel_ = new RecordSetModel(lines_, std::move(columns), this);
    grid_ = new ColorGrid(box);
    grid_->setObjectName(QStringLiteral("lineGrid"));
    grid_->setModel(linesModel_);
    grid_->setEditable(true);
    grid_->setTempFolder(session().folders.tempFolder);
    for (int i = 0; i < int(config_.lines.size()); ++i) {
        grid_->setColumnWidth(i, config_.lines[i].width);
        // Cost columns are hidden unless rights().canSeeCost; this is decided once when the grid
        // is built.
        if (config_.lines[i].cost) grid_->setColumnHidden(i, !rights().canSeeCost);
    }
    grid_->setEnterHandler([this](const QModelIndex &at) { return enterAt(at); });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        // Moving the grid's current row moves lines_ to it; the equality check skips setCurrent
        // when lines_ is already on that row.
        if (i.isValid() && i.row() != lines_->current()) lines_->setCurrent(i.row());
    });
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        // The memo takes specifications of the line's product in front.
        if (!i.isValid() || linesModel_->gridColumn(i.column()).column != Memo) return;
        // A line with no product number ignores the double click.
        const QString item = lines_->text(i.row(), ItemNo);
        if (item.isEmpty()) return;
        // With memoOpensStockEnquiry set, the double click shows the line's stock instead of
        // picking specifications.
        if (config_.memoOpensStockEnquiry) {
            lines_->setCurrent(i.row());
            showLineStock();
            return;
        }
        const QStringList specs = SpecificationPicker::pickMany(this, db_, session(), item);
        // Each picked name goes in front of the memo, so picking A then B with memo "x" gives
        // "A,x" and then "B,A,x".
        for (const QString &name : specs)
            lines_->setValue(i.row(), Memo, name + QLatin1Char(',') + lines_->text(i.row(), Memo));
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

std::vector<TotalField> DocumentForm::totalFields() const
{
    // A configured list replaces the four default totals; the caption of stock_re still comes from
    // config_.receivedCaption.
    if (config_.totals) return *config_.totals;
    return {{QStringLiteral("stock_sum"), QStringLiteral("金額小計")},
            {QStringLiteral("stock_text"), QStringLiteral("營業稅")},
            {QStringLiteral("stock_total"), QStringLiteral("總計")},
            {QStringLiteral("stock_re"), config_.receivedCaption}};
}

void DocumentForm::buildTotals(QWidget *box)
{
    auto *g = new QGridLayout(box);
    g->setContentsMargins(0, 5, 0, 0);
    g->setHorizontalSpacing(6);
    int c = 0;
    for (const TotalField &f : totalFields()) {
        // c counts grid columns, so a cost total the user may not see is skipped without leaving
        // an empty gap.
        if (f.cost && !rights().canSeeCost) continue;
        g->addWidget(caption(f.caption), 0, c++);
        g->addWidget(fields_->number(f.column, amountMask_), 0, c++);
    }
    // Row 1 starts again at column 0: saver caption, name and time take columns 0 to 2 and the
    // reviewer's take 3 to 5, all read-only.
    c = 0;
    for (const auto &[who, when, text] : {std::tuple{QStringLiteral("stock_save"), QStringLiteral("stock_savetime"), config_.saverCaption},
                                           {QStringLiteral("stock_lock"), QStringLiteral("stock_locktime"), QStringLiteral("覆核人")}}) {
        g->addWidget(caption(text), 1, c++);
        g->addWidget(fields_->edit(who, 0, true), 1, c++);
        g->addWidget(fields_->edit(when, 0, true), 1, c++);
    }
}

void DocumentForm::loadLists()
{
    // Each list runs its query with the session's comp and fills the combo from one column; a
    // column with no combo (for example stock_store1 when the form lacks it) is skipped.
    auto fill = [this](const QString &column, const QString &sql, const QString &valueColumn) {
        auto *box = qobject_cast<QComboBox *>(fields_->field(column));
        if (!box) return;
        try {
            QStringList items;
            for (const QSqlRecord &r : db_.rows(sql, {session().comp})) items << r.value(valueColumn).toString();
            // Items are read before the combo is cleared, so a DbError leaves the old list in
            // place; the signal blocker keeps the clear and refill from emitting change signals.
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
    for (const char *store : {"stock_store", "stock_store1"})
        fill(QLatin1String(store), QStringLiteral("select store_no from store where comp = ? order by store_no"),
             QStringLiteral("store_no"));
}

}  // namespace orbel
