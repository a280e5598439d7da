// How the products window is laid out: the list, the four tabs, the copy
// panel and the buttons beside the title.

#include "product_window.h"

#include "masters/categories.h"
#include "masters/products.h"
#include "platform/dates.h"
#include "platform/numbers.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/form_layout.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/picture_box.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/record_history_tab.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/refill_combo.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace orbel {

namespace {

// maxLength: the longest text typed into the cell, in characters; 0: no limit.
GridColumn col(const QString &column, const QString &caption, bool editable = false, int maxLength = 0)
{
    // Builds a plain text column: the empty mask leaves the cell unformatted, and maxLength is set
    // by name after the brace initialisation, so a caller that omits it gets 0, which means no
    // limit.
    GridColumn c{column, caption, editable, QString()};
    c.maxLength = maxLength;
    return c;
}

// Builds a numeric column: right-aligned and vertically centred, shown with the given display
// mask; no maxLength is set.
GridColumn number(const QString &column, const QString &caption, const QString &mask, bool editable = false)
{
    return GridColumn{column, caption, editable, mask, Qt::AlignRight | Qt::AlignVCenter};
}

}  // namespace

// Builds one read-only column for each entry of productGridColumns(), in that order. Price entries
// are shown with the session's price format and the rest as plain text.
ColorGrid *ProductWindow::buildProductGrid()
{
    std::vector<GridColumn> columns;
    for (const ProductColumn &c : productGridColumns())
        columns.push_back(c.price ? number(c.column, c.caption, session().priceFormat) : col(c.column, c.caption));
    // The model belongs to the window, while the grid belongs to panel(). model_ must point at the
    // same items_ record set the form binds to, so the list and the form show the same current
    // product.
    model_ = new RecordSetModel(items_, columns, this);
    auto *grid = new ColorGrid(panel());
    grid->setObjectName(QStringLiteral("productGrid"));
    grid->setModel(model_);
    grid->setTempFolder(session().folders.tempFolder);
    // Widths are given by position, not by column name. The loop stops at the shorter of the two
    // counts: with 18 columns the last two keep their default width, and with 10 columns only the
    // first 10 widths are used.
    const int widths[] = {120, 180, 80, 80, 80, 50, 70, 70, 60, 75, 75, 75, 55, 75, 75, 75};
    for (int i = 0; i < model_->columnCount() && i < int(std::size(widths)); ++i) grid->setColumnWidth(i, widths[i]);
    return grid;
}

// The bar is a child of the window itself and no layout manages it, so it is sized and placed by
// hand beside the title label.
QWidget *ProductWindow::buildTitleBar()
{
    auto *bar = new QWidget(this);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    h->addWidget(new QLabel(QStringLiteral("產品大類"), bar));
    // The callback refills the category list through fillFilter and returns true.
    filter_ = new RefillCombo([this] {
        fillFilter();
        return true;
    });
    filter_->setObjectName(QStringLiteral("categoryFilter"));
    filter_->setMinimumWidth(130);
    // Click-only focus keeps the filter out of the Tab path through the form.
    filter_->setFocusPolicy(Qt::ClickFocus);
    h->addWidget(filter_);
    // activated fires only when the user picks an entry, not when the list is refilled or set in
    // code, so refilling never reruns the filter.
    connect(filter_, &QComboBox::activated, this, &ProductWindow::filterByCategory);
    h->addSpacing(12);

    transferButton_ = fieldButton(QStringLiteral("匯入匯出"), bar);
    transferButton_->setObjectName(QStringLiteral("transferButton"));
    auto *menu = new QMenu(transferButton_);
    // The menu belongs to the button. The & marks each entry's keyboard mnemonic.
    importAction_ = menu->addAction(QStringLiteral("資料&匯入"), this, &ProductWindow::importWorkbook);
    exportAction_ = menu->addAction(QStringLiteral("&資料匯出"), this, &ProductWindow::exportGrid);
    transferButton_->setMenu(menu);
    specialButton_ = fieldButton(QStringLiteral("最新特價"), bar);
    specialButton_->setObjectName(QStringLiteral("specialButton"));
    // The button has never had an action; it stays visible as the shop knows it.
    specialButton_->setEnabled(false);
    copyButton_ = fieldButton(QStringLiteral("拷貝"), bar);
    copyButton_->setObjectName(QStringLiteral("copyButton"));
    connect(copyButton_, &QPushButton::clicked, this, &ProductWindow::toggleCopyPanel);
    // None of the three title buttons takes keyboard focus, so pressing them leaves focus in the
    // form or the list.
    for (QPushButton *b : {transferButton_, specialButton_, copyButton_}) {
        b->setFocusPolicy(Qt::NoFocus);
        h->addWidget(b);
    }
    // adjustSize must come before move: with no layout, the bar would otherwise keep a size that
    // does not fit its contents.
    bar->adjustSize();
    // The bar starts 24 pixels right of the title label's right edge, at a fixed y of 44.
    bar->move(titleLabel()->geometry().right() + 24, 44);
    return bar;
}

// Price columns get a number edit shown in the session's price format, and typed text is read back
// through priceFromText with the session's price pattern; maxLength is ignored for them. Every
// other column gets a plain edit limited to maxLength.
QLineEdit *ProductWindow::bindEdit(const QString &column, int maxLength)
{
    if (!isProductPriceColumn(column)) return fields_->edit(column, maxLength);
    // The pattern is copied into the parser lambda once, when the form is built.
    const QString pattern = session().pricePattern;
    return fields_->numberEdit(column, session().priceFormat,
                               [column, pattern](const QString &text) { return priceFromText(column, text, pattern); });
}

// Lays out a six-column grid of label and field pairs on the left, the car group below it, and the
// picture box on the right.
QWidget *ProductWindow::buildProductTab()
{
    auto *page = new QWidget;
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(10, 8, 10, 8);
    outer->setSpacing(12);

    auto *form = new QWidget(page);
    auto *g = new QGridLayout(form);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(6);

    const QString comp = session().comp;
    // Returns a list factory rather than a list, so each refill queries categoryNames again for
    // this company and kind. With emptyFirst, a blank entry comes first so the field can be
    // cleared: 產品小類 and 品牌 have it, 單位 and 大類 do not.
    auto names = [this, comp](const QString &kind, bool emptyFirst) {
        return [this, comp, kind, emptyFirst] {
            QStringList out;
            if (emptyFirst) out << QString();
            // If the query throws DbError, the list holds only the blank entry, or nothing at all
            // when emptyFirst is false.
            try {
                out << categoryNames(database(), comp, kind);
            } catch (const DbError &) {
                // A list that cannot be read leaves the field to typing.
            }
            return out;
        };
    };

    // fields_ must exist before any bindEdit, choiceField or combo call below, because each of
    // them binds through it.
    fields_ = new RecordFields(items_, this);
    // kNo is limited to 20 characters, the same limit the copy panel puts on its product-number
    // edits.
    QLineEdit *no = bindEdit(kNo, 20);
    barcodeButton_ = fieldButton(QStringLiteral("條碼檢查碼"), page);
    barcodeButton_->setObjectName(QStringLiteral("barcodeButton"));
    connect(barcodeButton_, &QPushButton::clicked, this, &ProductWindow::barcodeCheckDigit);
    QLineEdit *name = bindEdit(QStringLiteral("item_name"), 255);
    QComboBox *unit = choiceField(fields_, QStringLiteral("item_ps"), names(QStringLiteral("P"), false));
    QComboBox *cat = choiceField(fields_, QStringLiteral("item_cat"), names(QStringLiteral("C"), false));
    QComboBox *cat1 = choiceField(fields_, QStringLiteral("item_cat1"), names(QStringLiteral("C1"), true));
    QComboBox *brand = choiceField(fields_, QStringLiteral("item_label"), names(QStringLiteral("L"), true));
    // 特價否 offers only the two fixed choices; there is no database list behind it.
    QComboBox *pts = fields_->combo(QStringLiteral("item_pts"), {QStringLiteral("是"), QStringLiteral("否")});
    QLineEdit *p0 = bindEdit(QStringLiteral("item_p0"), 0);
    QLineEdit *p1 = bindEdit(QStringLiteral("item_p1"), 0);
    QLineEdit *p2 = bindEdit(QStringLiteral("item_p2"), 0);
    QLineEdit *pt = bindEdit(QStringLiteral("item_pt"), 0);
    QLineEdit *p3 = bindEdit(QStringLiteral("item_p3"), 0);
    QLineEdit *p4 = bindEdit(QStringLiteral("item_p4"), 0);
    QLineEdit *cost = bindEdit(QStringLiteral("item_cost"), 0);
    QLineEdit *memo = bindEdit(QStringLiteral("item_memo"), 255);
    // The picture path is only shown, never typed into. The 選取 and 刪除 buttons change it.
    QLineEdit *pic = bindEdit(kPic, 255);
    setReadOnlyLook(pic, true);

    pickPicture_ = fieldButton(QStringLiteral("選取"), page);
    openPicture_ = fieldButton(QStringLiteral("開啟"), page);
    clearPicture_ = fieldButton(QStringLiteral("刪除"), page);
    pickPicture_->setObjectName(QStringLiteral("pickPicture"));
    openPicture_->setObjectName(QStringLiteral("openPicture"));
    clearPicture_->setObjectName(QStringLiteral("clearPicture"));
    connect(pickPicture_, &QPushButton::clicked, this, &ProductWindow::pickPicture);
    connect(openPicture_, &QPushButton::clicked, this, &ProductWindow::openPictureFile);
    connect(clearPicture_, &QPushButton::clicked, this, &ProductWindow::clearPicture);

    // The cost label is kept in a variable so that it can be hidden with its field further down.
    QLabel *costLabel = formLabel(QStringLiteral("成本價"), form);
    g->addWidget(formLabel(QStringLiteral("產品編號"), form), 0, 0);
    g->addLayout(fieldWithButtons(no, {barcodeButton_}), 0, 1);
    g->addWidget(formLabel(QStringLiteral("產品名稱"), form), 0, 2);
    // The name spans columns 3 to 5, and the memo and picture rows span columns 1 to 5.
    g->addWidget(name, 0, 3, 1, 3);
    g->addWidget(formLabel(QStringLiteral("單位"), form), 1, 0);
    g->addWidget(unit, 1, 1);
    g->addWidget(formLabel(QStringLiteral("產品大類"), form), 1, 2);
    g->addWidget(cat, 1, 3);
    g->addWidget(formLabel(QStringLiteral("產品小類"), form), 1, 4);
    g->addWidget(cat1, 1, 5);
    g->addWidget(formLabel(QStringLiteral("標準定價"), form), 2, 0);
    g->addWidget(p0, 2, 1);
    g->addWidget(formLabel(QStringLiteral("零售價"), form), 2, 2);
    g->addWidget(p1, 2, 3);
    g->addWidget(formLabel(QStringLiteral("維修價"), form), 2, 4);
    g->addWidget(p2, 2, 5);
    g->addWidget(formLabel(QStringLiteral("優惠價3"), form), 3, 0);
    g->addWidget(p3, 3, 1);
    g->addWidget(formLabel(QStringLiteral("優惠價4"), form), 3, 2);
    g->addWidget(p4, 3, 3);
    g->addWidget(costLabel, 3, 4);
    g->addWidget(cost, 3, 5);
    g->addWidget(formLabel(QStringLiteral("特價否"), form), 4, 0);
    g->addWidget(pts, 4, 1);
    g->addWidget(formLabel(QStringLiteral("特價"), form), 4, 2);
    g->addWidget(pt, 4, 3);
    g->addWidget(formLabel(QStringLiteral("產品品牌"), form), 4, 4);
    g->addWidget(brand, 4, 5);
    g->addWidget(formLabel(QStringLiteral("備註"), form), 5, 0);
    g->addWidget(memo, 5, 1, 1, 5);
    g->addWidget(formLabel(QStringLiteral("圖檔"), form), 6, 0);
    g->addLayout(fieldWithButtons(pic, {pickPicture_, openPicture_, clearPicture_}), 6, 1, 1, 5);

    auto *cars = new QGroupBox(QStringLiteral("適用車型"), form);
    auto *cg = new QGridLayout(cars);
    cg->setContentsMargins(8, 4, 8, 6);
    cg->setHorizontalSpacing(6);
    QComboBox *make = choiceField(fields_, QStringLiteral("car_brand"), names(catkind::CarBrand, true));
    // The model list is read for the car_brand held in items_ at the moment the list is filled, so
    // it follows the make chosen for the current product. It always starts with a blank entry.
    QComboBox *model = choiceField(fields_, QStringLiteral("car_kind"), [this, comp] {
        QStringList out{QString()};
        try {
            out << carModelNames(database(), comp, items_->text(QStringLiteral("car_brand")));
        } catch (const DbError &) {
        }
        return out;
    });
    QLineEdit *year = bindEdit(QStringLiteral("car_year"), 50);
    QLineEdit *carMemo = bindEdit(QStringLiteral("car_memo"), 50);
    cg->addWidget(formLabel(QStringLiteral("廠牌"), cars), 0, 0);
    cg->addWidget(make, 0, 1);
    cg->addWidget(formLabel(QStringLiteral("車型"), cars), 0, 2);
    cg->addWidget(model, 0, 3);
    cg->addWidget(formLabel(QStringLiteral("年份"), cars), 1, 0);
    cg->addWidget(year, 1, 1);
    cg->addWidget(formLabel(QStringLiteral("說明"), cars), 1, 2);
    cg->addWidget(carMemo, 1, 3);
    cg->setColumnStretch(1, 1);
    cg->setColumnStretch(3, 1);
    // The car group fills row 7 across all six grid columns.
    g->addWidget(cars, 7, 0, 1, 6);
    // Only the field columns stretch, so the labels keep their width. The empty row 8 takes the
    // spare height and keeps the rows packed at the top.
    for (int c : {1, 3, 5}) g->setColumnStretch(c, 1);
    g->setRowStretch(8, 1);

    // The picture box is kPictureSize square, the same size the header documents.
    picture_ = makePictureBox(kPictureSize, page);

    outer->addWidget(form, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(picture_);
    right->addStretch(1);
    outer->addLayout(right);

    // Costs are for those who may see them.
    if (!rights().canSeeCost) {
        costLabel->hide();
        cost->hide();
    }

    // The Tab order runs row by row through the form and then through the car group. The picture
    // path and the buttons are left out of the chain.
    QWidget *order[] = {no, name, unit, cat, cat1, p0, p1, p2, p3, p4, cost, pts, pt, brand, memo, make, model, year, carMemo};
    // Starting at i = 1 links each widget to the one before it: 18 links for 19 widgets.
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    return page;
}

RecordHistoryTab *ProductWindow::buildTransactionsTab()
{
    // The formats are read once, when the tab is built.
    const QString qty = session().qtyFormat, amount = session().amountFormat, price = session().priceFormat;
    // Eight columns and eight widths, matched by position. The date range under 日期 is picked by
    // the user.
    txTab_ = new RecordHistoryTab(tx_,
                                  {col(QStringLiteral("stock_type"), QStringLiteral("單別")),
                                   col(QStringLiteral("stock_date"), QStringLiteral("日期")),
                                   col(QStringLiteral("stock_no"), QStringLiteral("單號")),
                                   col(QStringLiteral("stock_store"), QStringLiteral("倉庫")),
                                   number(QStringLiteral("item_q"), QStringLiteral("數量"), qty),
                                   number(QStringLiteral("item_dis"), QStringLiteral("折扣"), QString()),
                                   number(QStringLiteral("item_p"), QStringLiteral("金額"), price),
                                   number(QStringLiteral("item_s"), QStringLiteral("小計"), amount)},
                                  {QStringLiteral("日期"), RecordHistoryTab::Dates::Picked, {90, 90, 140, 100, 80, 60, 90, 100}},
                                  session().folders.tempFolder);
    txTab_->grid()->setObjectName(QStringLiteral("transactionGrid"));
    // The document-kind box is added to the tab's query conditions beside the dates.
    kind_ = new QComboBox(txTab_);
    kind_->setObjectName(QStringLiteral("kindBox"));
    kind_->addItems(kTransactionKinds);
    kind_->setMinimumWidth(90);
    txTab_->addCondition(QStringLiteral("單別"), kind_);
    // A document opens in its own window, one the program has.
    txTab_->setOpenable([this](int row) {
        const auto target = productDocumentTarget(tx_->text(row, QStringLiteral("stock_type")));
        return target && openable_.contains(target->window);
    });
    // The tab only asks; querying and opening are done by this window's handlers.
    connect(txTab_, &RecordHistoryTab::queryRequested, this, &ProductWindow::queryTransactions);
    connect(txTab_, &RecordHistoryTab::openRequested, this, &ProductWindow::openDocument);
    return txTab_;
}

// Shows the read-only stock quantity of each store for the current product.
QWidget *ProductWindow::buildStockTab()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(8, 8, 8, 8);
    auto *model = new RecordSetModel(stock_,
                                     {col(QStringLiteral("stock_store"), QStringLiteral("倉庫")),
                                      number(QStringLiteral("stock_num"), QStringLiteral("數量"), session().qtyFormat)}, this);
    stockGrid_ = new ColorGrid(page);
    stockGrid_->setObjectName(QStringLiteral("stockGrid"));
    stockGrid_->setModel(model);
    stockGrid_->setTempFolder(session().folders.tempFolder);
    stockGrid_->setColumnWidth(0, 160);
    stockGrid_->setColumnWidth(1, 120);
    // The fixed width of 340 leaves 60 pixels beyond the two 160 and 120 column widths. AlignLeft
    // keeps the narrow grid at the left instead of centring it.
    stockGrid_->setFixedWidth(340);
    v->addWidget(stockGrid_, 1, Qt::AlignLeft);
    return page;
}

QWidget *ProductWindow::buildSpecTab()
{
    auto *page = new QWidget;
    auto *h = new QHBoxLayout(page);
    h->setContentsMargins(8, 8, 8, 8);
    h->setSpacing(12);

    // Each side puts a title row, with its add and delete buttons pushed to the right, above a
    // grid that takes all the height left.
    auto side = [page](QWidget *grid, QPushButton *add, QPushButton *del, const QString &title) {
        auto *v = new QVBoxLayout;
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(title, page));
        row->addStretch(1);
        row->addWidget(add);
        row->addWidget(del);
        v->addLayout(row);
        v->addWidget(grid, 1);
        return v;
    };

    // Both spec columns can be edited and take at most 50 characters.
    specModel_ = new RecordSetModel(spec_,
                                    {col(QStringLiteral("spec_type"), QStringLiteral("類別"), true, 50),
                                     col(QStringLiteral("spec_memo"), QStringLiteral("內容"), true, 50)}, this);
    specGrid_ = new ColorGrid(page);
    specGrid_->setObjectName(QStringLiteral("specGrid"));
    specGrid_->setModel(specModel_);
    specGrid_->setEditable(true);
    specGrid_->setTempFolder(session().folders.tempFolder);
    specGrid_->setColumnWidth(0, 100);
    // The content column takes whatever width the grid has left.
    specGrid_->horizontalHeader()->setStretchLastSection(true);
    addSpec_ = fieldButton(QStringLiteral("新增"), page);
    deleteSpec_ = fieldButton(QStringLiteral("刪除"), page);
    addSpec_->setObjectName(QStringLiteral("addSpec"));
    deleteSpec_->setObjectName(QStringLiteral("deleteSpec"));
    connect(addSpec_, &QPushButton::clicked, this, &ProductWindow::addSpecLine);
    connect(deleteSpec_, &QPushButton::clicked, this, &ProductWindow::deleteSpecLine);
    // The spec side gets stretch 2 and the component side stretch 3, so the components take three
    // fifths of the width.
    h->addLayout(side(specGrid_, addSpec_, deleteSpec_, QStringLiteral("產品說明")), 2);

    // Quantities typed are rounded as quantities; an emptied cell is no quantity.
    GridColumn quantity = number(QStringLiteral("item_q"), QStringLiteral("數量"), session().qtyFormat, true);
    // The quantity pattern is what rounds typed quantities, as the comment above says.
    quantity.pattern = session().qtyPattern;
    // Only the quantity and the memo can be edited; the code, name, unit and cost show the
    // component product's own data.
    bomModel_ = new RecordSetModel(bom_,
                                   {col(QStringLiteral("item_ano"), QStringLiteral("產品編號")),
                                    col(QStringLiteral("item_name"), QStringLiteral("產品名稱")),
                                    quantity,
                                    col(QStringLiteral("item_ps"), QStringLiteral("單位")),
                                    number(QStringLiteral("item_cost"), QStringLiteral("成本"), session().priceFormat),
                                    col(QStringLiteral("item_memo"), QStringLiteral("備註"), true, 255)},
                               this);
    bomGrid_ = new ColorGrid(page);
    bomGrid_->setObjectName(QStringLiteral("componentGrid"));
    bomGrid_->setModel(bomModel_);
    bomGrid_->setEditable(true);
    bomGrid_->setTempFolder(session().folders.tempFolder);
    // Six widths for the six columns, matched by position.
    const int widths[] = {110, 150, 60, 50, 70, 100};
    for (int i = 0; i < int(std::size(widths)); ++i) bomGrid_->setColumnWidth(i, widths[i]);
    bomGrid_->horizontalHeader()->setStretchLastSection(true);
    // Index 4 is item_cost in the column list above, so it must move if that list is reordered.
    if (!rights().canSeeCost) bomGrid_->setColumnHidden(4, true);
    addComponent_ = fieldButton(QStringLiteral("新增"), page);
    deleteComponent_ = fieldButton(QStringLiteral("刪除"), page);
    addComponent_->setObjectName(QStringLiteral("addComponent"));
    deleteComponent_->setObjectName(QStringLiteral("deleteComponent"));
    connect(addComponent_, &QPushButton::clicked, this, &ProductWindow::addPickedComponents);
    connect(deleteComponent_, &QPushButton::clicked, this, &ProductWindow::deleteComponent);
    h->addLayout(side(bomGrid_, addComponent_, deleteComponent_, QStringLiteral("組合產品")), 3);

    // Keeps the record set's current line in step with the grid's current row, so the delete
    // buttons act on the line the user selected. An invalid index, such as when no row is current,
    // is ignored.
    connect(specGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (i.isValid()) spec_->setCurrent(i.row());
    });
    connect(bomGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (i.isValid()) bom_->setCurrent(i.row());
    });
    return page;
}

// The panel is a child of panel() and is not placed in a layout here. Its warm, light background
// sets it apart from the list.
QFrame *ProductWindow::buildCopyPanel()
{
    auto *frame = new QFrame(panel());
    frame->setObjectName(QStringLiteral("copyPanel"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    QPalette p = frame->palette();
    p.setColor(QPalette::Window, QColor(255, 251, 240));
    frame->setPalette(p);
    auto *h = new QHBoxLayout(frame);
    h->setContentsMargins(10, 6, 10, 6);
    h->setSpacing(6);
    copyFrom_ = new QComboBox(frame);
    copyFrom_->setObjectName(QStringLiteral("copyFrom"));
    copyFrom_->setMinimumWidth(110);
    copySource_ = new QLineEdit(frame);
    copySource_->setObjectName(QStringLiteral("copySource"));
    // Both code edits are limited to 20 characters, the same limit as the form's 產品編號 field.
    limitLength(copySource_, 20);
    copyTarget_ = new QLineEdit(frame);
    copyTarget_->setObjectName(QStringLiteral("copyTarget"));
    limitLength(copyTarget_, 20);
    copyRun_ = fieldButton(QStringLiteral("拷貝"), frame);
    copyRun_->setObjectName(QStringLiteral("copyRun"));
    auto *close = fieldButton(QStringLiteral("關閉"), frame);
    h->addWidget(new QLabel(QStringLiteral("從公司"), frame));
    h->addWidget(copyFrom_);
    h->addWidget(new QLabel(QStringLiteral("產品編號"), frame));
    h->addWidget(copySource_, 1);
    h->addWidget(new QLabel(QStringLiteral("到"), frame));
    h->addWidget(copyTarget_, 1);
    h->addWidget(copyRun_);
    h->addWidget(close);
    connect(copyRun_, &QPushButton::clicked, this, &ProductWindow::runCopy);
    // 關閉 only hides the panel, so the company and codes typed into it are still there when 拷貝
    // shows it again.
    connect(close, &QPushButton::clicked, frame, &QWidget::hide);
    return frame;
}

}  // namespace orbel
