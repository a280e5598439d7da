/*
 * Builds the dialogs for choosing products: a one-product search, a marking picker for several
 * products, a barcode dialog that fills a pick list, a paged picture catalogue, a specification
 * picker and a category picker. Each one extends RecordLookup or MarkingLookup, puts its own
 * drop-down and captions into the inherited top row, and fills the inherited grid through showRows
 * with a query built from comp_ and the typed text or the chosen category. The static pick or
 * pickMany functions pass a request to dialogsOf(parent).ask, while showModal builds the dialog,
 * runs exec and reads back what was chosen. The barcode and picture dialogs collect rows in a
 * PickListModel and return its items only after their confirm or finish button has set confirmed_;
 * any other way of closing gives nullopt.
 */
#include "product_pickers.h"

#include "frame/windows/dialogs.h"

#include "masters/categories.h"
#include "masters/products.h"
#include "platform/numbers.h"
#include "frame/session.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbel {

namespace {

// The column set the product lookups share: code, name, category, unit and two prices formatted
// with the session's price format. The cost column is appended last, only when withCost is set;
// the multi picker passes session.rights.canSeeCost, and the other dialogs pass false.
std::vector<LookupColumn> productColumns(const Session &s, bool withCost)
{
    std::vector<LookupColumn> c{{QStringLiteral("item_no"), QStringLiteral("產品編號"), 120},
                                {QStringLiteral("item_name"), QStringLiteral("產品名稱"), 200},
                                {QStringLiteral("item_cat"), QStringLiteral("產品大類"), 90},
                                {QStringLiteral("item_ps"), QStringLiteral("單位"), 50},
                                {QStringLiteral("item_p0"), QStringLiteral("定價"), 75, true, s.priceFormat},
                                {QStringLiteral("item_p1"), QStringLiteral("零售價"), 75, true, s.priceFormat}};
    if (withCost) c.push_back({QStringLiteral("item_cost"), QStringLiteral("成本"), 75, true, s.priceFormat});
    return c;
}

// Where a product's picture is: only the file name counts, inside the folder.
QString picturePathOf(const QString &folder, const QString &itemPic)
{
    QString name = itemPic.trimmed();
    // Keeps only the text after the last slash or backslash. For "pics\a\tea.jpg" the last
    // backslash is at 6, so the name is "tea.jpg"; with no separator both searches give -1,
    // max(-1,-1)+1 is 0, and the whole name is kept.
    name = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    // An empty name or no folder gives an empty path, which PictureTile shows as a missing file.
    if (name.isEmpty() || folder.isEmpty()) return {};
    return pictureFilePath(folder, name);
}

QLabel *caption(const QString &text, QWidget *parent) { return new QLabel(text, parent); }

}  // namespace

QComboBox *productCategoryBox(const Db &db, const QString &comp, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("category"));
    box->setMinimumWidth(120);
    // The blank first entry stands for "all categories"; every handler below tests
    // currentText().isEmpty() for it.
    box->addItem(QString());
    // On a database error the message is shown and the box keeps only the blank entry, so the
    // dialog still opens.
    try {
        box->addItems(categoryNames(db, comp, QStringLiteral("C")));
    } catch (const DbError &e) {
        showMessage(parent, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    return box;
}

// ---- 產品搜尋 (one product)

ProductSearchDialog::ProductSearchDialog(const Db &db, const Session &session, QWidget *parent)
    : RecordLookup(db, session, productColumns(session, false), parent)
{
    setWindowTitle(QStringLiteral("產品搜尋"));
    resize(760, 480);
    category_ = productCategoryBox(db_, comp_, this);
    // Both widgets go in at index 0, so the caption ends up in front of the box; index 2 then puts
    // the search caption after the box, ahead of whatever the row held first.
    topRow()->insertWidget(0, category_);
    topRow()->insertWidget(0, caption(QStringLiteral("產品大類"), this));
    topRow()->insertWidget(2, caption(QStringLiteral("輸入搜尋"), this));
    setTabOrder(category_, searchEdit());
    sortByTitles();
    onSearchEnter([this] { runSearch(); });
    // A blank category falls back to the text search; any other category lists its products and
    // selects the first row, so Enter or the take button has a row to act on.
    connect(category_, &QComboBox::activated, this, [this] {
        if (category_->currentText().isEmpty()) {
            runSearch();
            return;
        }
        showRows(productsOfCategoryQuery(comp_, category_->currentText()));
        if (rowCount() > 0) grid()->setCurrentIndex(rows()->index(0, 0));
    });
}

std::optional<QSqlRecord> ProductSearchDialog::pick(QWidget *parent, const Db &db, const Session &session)
{
    // Passes a PickProduct request carrying the database and a pointer to the session, so the
    // session must outlive the request.
    return dialogsOf(parent).ask(parent, PickProduct{db, &session});
}

std::optional<QSqlRecord> ProductSearchDialog::showModal(QWidget *parent, const Db &db, const Session &session)
{
    ProductSearchDialog d(db, session, parent);
    d.searchEdit()->setFocus();
    // A cancelled dialog gives nullopt; an accepted one gives chosenRecord().
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.chosenRecord();
}

void ProductSearchDialog::search(const QString &text)
{
    // A text is looked for in every category; the drop-down says so.
    category_->setCurrentIndex(0);
    showRows(productSearchQuery(db_, comp_, text));
}

// ---- 選取產品 (several products)

ProductMultiPicker::ProductMultiPicker(const Db &db, const Session &session, const QString &category, QWidget *parent)
    : MarkingLookup(db, session, productColumns(session, session.rights.canSeeCost), parent)
{
    setWindowTitle(QStringLiteral("選取產品"));
    resize(820, 500);
    category_ = productCategoryBox(db_, comp_, this);
    topRow()->insertWidget(0, category_);
    topRow()->insertWidget(0, caption(QStringLiteral("產品大類"), this));
    topRow()->insertWidget(2, caption(QStringLiteral("輸入搜尋"), this));
    setTabOrder(category_, searchEdit());
    sortByTitles();
    onSearchEnter([this] { runSearch(); });
    connect(category_, &QComboBox::activated, this, [this] { runSearch(); });
    // A preset category missing from the list (for example because the category read failed) is
    // added so setCurrentText can select it, and the grid is filled at once; with no preset the
    // grid stays empty until a search.
    if (!category.isEmpty()) {
        if (category_->findText(category) < 0) category_->addItem(category);
        category_->setCurrentText(category);
        runSearch();
    }
}

std::vector<QSqlRecord> ProductMultiPicker::pickMany(QWidget *parent, const Db &db, const Session &session,
                                           const QString &category)
{
    return dialogsOf(parent).ask(parent, PickProducts{db, &session, category});
}

std::vector<QSqlRecord> ProductMultiPicker::showModal(QWidget *parent, const Db &db, const Session &session,
                                           const QString &category)
{
    ProductMultiPicker d(db, session, category, parent);
    d.searchEdit()->setFocus();
    // The exec result is not checked; the return is whatever chosenRecords() holds when the dialog
    // closes.
    d.exec();
    return d.chosenRecords();
}

QStringList ProductMultiPicker::chosenCodes() const { return columnValues(chosenRecords(), QStringLiteral("item_no")); }

void ProductMultiPicker::search(const QString &text)
{
    // Unlike the one-product search, the typed text is narrowed by the selected category; the
    // blank entry passes an empty category.
    showRows(productPickQuery(db_, comp_, category_->currentText(), text));
}

// ---- pick lists

PickListModel::PickListModel(std::vector<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), columns_(std::move(columns))
{
}

// Masks drive how data() shows numbers; patterns drive how typedPickValue rounds typed or set
// values. Both dialogs call this right after building the model, before any row is shown or
// edited.
void PickListModel::setFormats(const QString &priceMask, const QString &pricePattern, const QString &qtyMask,
                               const QString &qtyPattern)
{
    priceMask_ = priceMask;
    pricePattern_ = pricePattern;
    qtyMask_ = qtyMask;
    qtyPattern_ = qtyPattern;
}

// A flat table: only the invisible root has rows, so views never look for children.
int PickListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(items_.size()); }

int PickListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant PickListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const PickedProduct &p = items_[size_t(index.row())];
    const Field f = columns_[size_t(index.column())].field;
    // List price, unit price and quantity are numbers: right-aligned, masked for display, and
    // given in plain shortest form for editing, so an editor opens on the raw value rather than
    // the masked text.
    const bool number = f == ListPrice || f == UnitPrice || f == Quantity;
    if (role == Qt::TextAlignmentRole) return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const bool edit = role == Qt::EditRole;
    switch (f) {
    case Code:
        return p.code;
    case Name:
        return p.name;
    case Memo:
        return p.memo;
    case ListPrice:
        return edit ? shortestText(p.listPrice) : formatByMask(p.listPrice, priceMask_);
    case UnitPrice:
        return edit ? shortestText(p.unitPrice) : formatByMask(p.unitPrice, priceMask_);
    case Quantity:
        return edit ? shortestText(p.quantity) : formatByMask(p.quantity, qtyMask_);
    }
    return {};
}

bool PickListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Edits reach only columns flagged editable; flags() returns no flags for an invalid index, so
    // such an index is rejected here before items_ is touched.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    PickedProduct &p = items_[size_t(index.row())];
    // What is not a number counts as 0, as a number not above 0 does.
    const double typed = parseNumber(value.toString()).value_or(0);
    // Only unit price, quantity and memo can be stored; a list price column, even if flagged
    // editable, falls to default and the edit is refused.
    switch (columns_[size_t(index.column())].field) {
    case UnitPrice:
        p.unitPrice = typedPickValue(typed, pricePattern_);
        break;
    case Quantity:
        p.quantity = typedPickValue(typed, qtyPattern_);
        break;
    case Memo:
        p.memo = value.toString();
        break;
    default:
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags PickListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Editability comes from the column definition: in the barcode dialog unit price and quantity;
    // in the picture dialog no column, so quantities change only through setQuantity.
    if (columns_[size_t(index.column())].editable) f |= Qt::ItemIsEditable;
    return f;
}

QVariant PickListModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1 in the vertical header: row 0 shows 1.
    if (o == Qt::Vertical) return section + 1;
    if (section >= 0 && section < columnCount()) return columns_[size_t(section)].caption;
    return {};
}

void PickListModel::append(const PickedProduct &p)
{
    // Always appends at the end; the same product added twice becomes two rows.
    beginInsertRows({}, rowCount(), rowCount());
    items_.push_back(p);
    endInsertRows();
}

void PickListModel::removeRow(int row)
{
    // Out-of-range rows are ignored, so an invalid current index (row -1) removes nothing.
    if (row < 0 || row >= rowCount()) return;
    beginRemoveRows({}, row, row);
    items_.erase(items_.begin() + row);
    endRemoveRows();
}

void PickListModel::setQuantity(int row, double quantity)
{
    if (row < 0 || row >= rowCount()) return;
    // The quantity is rounded with the quantity pattern, as a typed one is in setData.
    items_[size_t(row)].quantity = typedPickValue(quantity, qtyPattern_);
    // The quantity column's position differs between dialogs (last of five in the barcode list,
    // last of three in the picture list), so every column holding Quantity is refreshed.
    for (int c = 0; c < columnCount(); ++c)
        if (columns_[size_t(c)].field == Quantity) emit dataChanged(index(row, c), index(row, c));
}

// ---- barcode dialog

BarcodePicker::BarcodePicker(const Db &db, const Session &session, ProductPrice price, QWidget *parent)
    : RecordLookup(db, session, productColumns(session, false), parent),
      price_(price ? std::move(price) : levelOnePrice(session.pricePattern))
{
    setWindowTitle(QStringLiteral("產品搜尋"));
    resize(820, 640);
    // With the search button hidden, Enter in the search field is the only way to scan.
    searchButton()->hide();
    searchEdit()->setPlaceholderText(QStringLiteral("輸入或刷取產品編號後按 Enter"));
    topRow()->insertWidget(0, caption(QStringLiteral("讀取條碼"), this));
    category_ = productCategoryBox(db_, comp_, this);
    // The category box and its caption both go in just before the leave button, so the caption
    // lands in front of the box.
    const int at = topRow()->indexOf(leaveButton());
    topRow()->insertWidget(at, category_);
    topRow()->insertWidget(at, caption(QStringLiteral("產品大類"), this));
    leaveButton()->setText(QStringLiteral("離開(ALT+X)"));
    leaveButton()->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));

    // The pick list: unit price and quantity are editable in place; code, name and list price come
    // from the product.
    picks_ = new PickListModel({{PickListModel::Code, QStringLiteral("產品編號")},
                                {PickListModel::Name, QStringLiteral("產品名稱")},
                                {PickListModel::ListPrice, QStringLiteral("定價")},
                                {PickListModel::UnitPrice, QStringLiteral("單價"), true},
                                {PickListModel::Quantity, QStringLiteral("數量"), true}},
                               this);
    picks_->setFormats(session.priceFormat, session.pricePattern, session.qtyFormat, session.qtyPattern);
    pickGrid_ = new ColorGrid(this);
    pickGrid_->setObjectName(QStringLiteral("pickGrid"));
    pickGrid_->setModel(picks_);
    pickGrid_->setEditable(true);
    const int widths[] = {120, 220, 80, 80, 70};
    for (int i = 0; i < int(std::size(widths)); ++i) pickGrid_->setColumnWidth(i, widths[i]);
    pickGrid_->horizontalHeader()->setStretchLastSection(false);
    pickGrid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    confirm_ = fieldButton(QStringLiteral("確認(ALT+S)"), this);
    confirm_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    delete_ = fieldButton(QStringLiteral("刪除(ALT+D)"), this);
    delete_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_D));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(caption(QStringLiteral("已選入產品"), this));
    buttons->addStretch(1);
    buttons->addWidget(delete_);
    buttons->addWidget(confirm_);
    // The inherited layout is a vertical box; the pick header row and the pick grid go below the
    // lookup grid, and the pick grid takes the spare height.
    auto *v = static_cast<QVBoxLayout *>(layout());
    v->addLayout(buttons);
    v->addWidget(pickGrid_, 1);

    // A double click (or Enter) on a listed product adds it; it picks nothing.
    disconnect(grid(), &QAbstractItemView::doubleClicked, this, &LookupDialog::chooseIndex);
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid()) addListed(i.row());
    });
    connect(category_, &QComboBox::activated, this, [this] {
        // A blank category empties the list instead of listing every product.
        if (category_->currentText().isEmpty()) showNothing();
        else showRows(productsOfCategoryQuery(comp_, category_->currentText()));
    });
    onSearchEnter([this] {
        // A successful scan clears the field for the next code; a failed one selects the text so
        // the next scan or typing replaces it.
        if (scan(searchEdit()->text().trimmed())) searchEdit()->clear();
        else searchEdit()->selectAll();
        searchEdit()->setFocus();
    });
    connect(delete_, &QPushButton::clicked, this, &BarcodePicker::removeCurrentPick);
    connect(confirm_, &QPushButton::clicked, this, [this] {
        // A cell still being typed is taken by its losing the focus.
        if (QWidget *f = QApplication::focusWidget(); f && f != pickGrid_ && pickGrid_->isAncestorOf(f))
            pickGrid_->setFocus();
        // Set before accept so confirmedList returns the list; leaving by the leave button or
        // Escape keeps it false and the caller gets nullopt.
        confirmed_ = true;
        accept();
    });
}

std::optional<std::vector<PickedProduct>> BarcodePicker::pick(QWidget *parent, const Db &db, const Session &session,
                                                        const ProductPrice &price)
{
    return dialogsOf(parent).ask(parent, ScanProducts{db, &session, price});
}

std::optional<std::vector<PickedProduct>> BarcodePicker::showModal(QWidget *parent, const Db &db, const Session &session,
                                                        const ProductPrice &price)
{
    BarcodePicker d(db, session, price, parent);
    d.searchEdit()->setFocus();
    d.exec();
    // The exec result is not used: confirmed_ alone decides between nullopt and the list.
    return d.confirmedList();
}

std::optional<std::vector<PickedProduct>> BarcodePicker::confirmedList() const
{
    // Confirming with nothing picked returns an empty vector, which differs from the nullopt of a
    // cancelled dialog.
    if (!confirmed_) return std::nullopt;
    return picks_->items();
}

bool BarcodePicker::scan(const QString &code)
{
    // An empty code does nothing and reports failure, so the field keeps its text selected.
    if (code.isEmpty()) return false;
    std::vector<QSqlRecord> found;
    try {
        // Looks the code up directly, regardless of the selected category or the rows listed in
        // the grid.
        found = runQuery(db_, productByCodeQuery(comp_, code));
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return false;
    }
    // No match, like a database error, shows a message and appends nothing; with several matches
    // the first record is used.
    if (found.empty()) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("產品不存在!"));
        return false;
    }
    picks_->append(scannedProduct(found.front(), price_));
    // The new last row becomes current so Delete removes the product just scanned.
    pickGrid_->setCurrentIndex(picks_->index(picks_->rowCount() - 1, 0));
    return true;
}

void BarcodePicker::addListed(int row)
{
    // Guards against the row -1 of an invalid current index when Enter is pressed on an empty
    // grid.
    if (row < 0 || row >= rowCount()) return;
    picks_->append(scannedProduct(record(row), price_));
    pickGrid_->setCurrentIndex(picks_->index(picks_->rowCount() - 1, 0));
}

void BarcodePicker::removeCurrentPick()
{
    const QModelIndex i = pickGrid_->currentIndex();
    if (i.isValid()) picks_->removeRow(i.row());
}

bool BarcodePicker::eventFilter(QObject *o, QEvent *e)
{
    // Enter on the product list adds its current row; returning true keeps the key from the base
    // filter, so it does not pick and close the dialog.
    if (o == grid() && isPlainEnter(e)) {
        addListed(grid()->currentIndex().row());
        return true;
    }
    return RecordLookup::eventFilter(o, e);
}

// ---- picture tiles

PictureTile::PictureTile(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // A fixed size keeps every tile in the catalogue grid the same size whether or not it holds a
    // product.
    setFixedSize(190, 250);
    picture_ = new QLabel(this);
    picture_->setFixedSize(176, 120);
    picture_->setAlignment(Qt::AlignCenter);
    name_ = new QLabel(this);
    name_->setWordWrap(true);
    QFont bold = name_->font();
    bold.setBold(true);
    name_->setFont(bold);
    info_ = new QLabel(this);
    info_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(2);
    v->addWidget(picture_, 0, Qt::AlignHCenter);
    v->addWidget(name_);
    v->addWidget(info_, 1);
}

void PictureTile::setProduct(const QSqlRecord &item, const QString &picturePath, const QString &priceMask)
{
    item_ = item;
    // The picture and its stylesheet are reset first so the grey missing-file look of the previous
    // product does not stay on this one.
    picture_->clear();
    picture_->setStyleSheet(QString());
    // An empty record turns the tile blank, frameless and transparent with an arrow cursor;
    // mouseReleaseEvent also ignores it.
    if (item.isEmpty()) {
        name_->clear();
        info_->clear();
        setCursor(Qt::ArrowCursor);
        setFrameShape(QFrame::NoFrame);
        setAutoFillBackground(false);
        setToolTip(QString());
        return;
    }
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("按一下選入"));
    // An empty path skips loading; a path that does not load also gives a null pixmap, and both
    // show the missing-file text.
    const QPixmap pm = picturePath.isEmpty() ? QPixmap() : QPixmap(picturePath);
    if (pm.isNull()) {
        picture_->setText(QStringLiteral("檔案遺失"));
        picture_->setStyleSheet(QStringLiteral("background: rgb(230,230,230); color: rgb(139,13,13);"));
    } else {
        // Scaled to the label's fixed size with the aspect ratio kept, so wide pictures leave
        // bands above and below.
        picture_->setPixmap(pm.scaled(picture_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    name_->setText(text(item, QStringLiteral("item_name")));
    const QVariant p0 = item.value(QStringLiteral("item_p0"));
    const QStringList lines{
        QStringLiteral("編號:") + text(item, QStringLiteral("item_no")),
        QStringLiteral("大類:") + text(item, QStringLiteral("item_cat")),
        QStringLiteral("品牌:") + text(item, QStringLiteral("item_label")),
        QStringLiteral("定價:") + (p0.isNull() ? QString() : formatByMask(p0.toDouble(), priceMask)),
        specialPriceLine(item, priceMask)};
    info_->setText(lines.join(QLatin1Char('\n')));
}

// True only for a tile holding a product whose label ended up with no pixmap; empty tiles report
// false.
bool PictureTile::pictureMissing() const { return !item_.isEmpty() && picture_->pixmap().isNull(); }

void PictureTile::mouseReleaseEvent(QMouseEvent *e)
{
    // Picks only on a left-button release inside the tile, so pressing and dragging out before
    // releasing cancels the pick.
    if (e->button() == Qt::LeftButton && !item_.isEmpty() && rect().contains(e->position().toPoint()))
        emit picked(item_);
    QFrame::mouseReleaseEvent(e);
}

// ---- picture catalogue

ProductPicturePicker::ProductPicturePicker(const Db &db, const Session &session, QWidget *parent)
    : RecordLookup(db, session, productColumns(session, false), parent),
      pictureFolder_(session.folders.pictureFolder), priceMask_(session.priceFormat)
{
    setWindowTitle(QStringLiteral("產品搜尋"));
    resize(1160, 640);
    category_ = productCategoryBox(db_, comp_, this);
    topRow()->insertWidget(0, category_);
    topRow()->insertWidget(0, caption(QStringLiteral("產品大類"), this));
    topRow()->insertWidget(2, caption(QStringLiteral("輸入搜尋"), this));
    searchEdit()->setPlaceholderText(QStringLiteral("產品名稱或編號"));
    setTabOrder(category_, searchEdit());
    // The hidden grid still holds the query's rows; showPage reads them through record(row) to
    // fill the tiles.
    grid()->hide();  // the rows show as tiles

    auto *tileGrid = new QGridLayout;
    tileGrid->setSpacing(6);
    // The tiles are created once and reused for every page, four to a row: tile 5 sits in row 5/4
    // = 1, column 5%4 = 1.
    for (int i = 0; i < kPicturesPerPage; ++i) {
        auto *t = new PictureTile(this);
        // Each click appends a new pick row, even for a product already picked, and makes it
        // current so the quantity field applies to it.
        connect(t, &PictureTile::picked, this, [this](const QSqlRecord &item) {
            picks_->append(pictureProduct(item));
            pickGrid_->setCurrentIndex(picks_->index(picks_->rowCount() - 1, 0));
        });
        tiles_.push_back(t);
        tileGrid->addWidget(t, i / 4, i % 4);
    }
    prior_ = fieldButton(QStringLiteral("上一頁"), this);
    next_ = fieldButton(QStringLiteral("下一頁"), this);
    pageLabel_ = new QLabel(this);
    pageLabel_->setAlignment(Qt::AlignCenter);
    auto *nav = new QHBoxLayout;
    nav->addStretch(1);
    nav->addWidget(prior_);
    nav->addWidget(pageLabel_);
    nav->addWidget(next_);
    nav->addStretch(1);
    auto *left = new QVBoxLayout;
    left->addLayout(tileGrid);
    left->addLayout(nav);
    left->addStretch(1);

    // None of these columns is editable; the quantity changes only through the quantity field and
    // applyQuantity.
    picks_ = new PickListModel({{PickListModel::Code, QStringLiteral("產品編號")},
                                {PickListModel::Name, QStringLiteral("產品名稱")},
                                {PickListModel::Quantity, QStringLiteral("數量")}},
                               this);
    picks_->setFormats(session.priceFormat, session.pricePattern, session.qtyFormat, session.qtyPattern);
    pickGrid_ = new ColorGrid(this);
    pickGrid_->setObjectName(QStringLiteral("pickGrid"));
    pickGrid_->setModel(picks_);
    pickGrid_->setColumnWidth(0, 75);
    pickGrid_->setColumnWidth(2, 55);
    pickGrid_->horizontalHeader()->setStretchLastSection(false);
    pickGrid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    quantity_ = new QLineEdit(this);
    quantity_->setObjectName(QStringLiteral("quantity"));
    finish_ = fieldButton(QStringLiteral("選入結束"), this);
    auto *qtyRow = new QHBoxLayout;
    qtyRow->addWidget(caption(QStringLiteral("輸入數量"), this));
    qtyRow->addWidget(quantity_, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(caption(QStringLiteral("已選產品"), this));
    right->addWidget(pickGrid_, 1);
    right->addWidget(caption(QStringLiteral("產品連點兩下滑鼠可刪除"), this));
    right->addLayout(qtyRow);
    right->addWidget(finish_);
    auto *rightBox = new QWidget(this);
    rightBox->setLayout(right);
    rightBox->setFixedWidth(320);
    right->setContentsMargins(0, 0, 0, 0);

    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(rightBox);
    static_cast<QVBoxLayout *>(layout())->addLayout(body, 1);

    onSearchEnter([this] { runSearch(); });
    connect(category_, &QComboBox::activated, this, [this] { runSearch(); });
    connect(prior_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    // Double-clicking a pick row removes it, as the caption under the grid tells the user.
    connect(pickGrid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid()) picks_->removeRow(i.row());
    });
    connect(finish_, &QPushButton::clicked, this, [this] {
        confirmed_ = true;
        accept();
    });
    // Lets eventFilter catch Enter in the quantity field.
    quantity_->installEventFilter(this);
    // Runs an empty search so the first page of the catalogue is shown when the dialog opens.
    search(QString());
}

std::optional<std::vector<PickedProduct>> ProductPicturePicker::pick(QWidget *parent, const Db &db, const Session &session)
{
    return dialogsOf(parent).ask(parent, PickProductPictures{db, &session});
}

std::optional<std::vector<PickedProduct>> ProductPicturePicker::showModal(QWidget *parent, const Db &db, const Session &session)
{
    ProductPicturePicker d(db, session, parent);
    d.searchEdit()->setFocus();
    d.exec();
    return d.confirmedList();
}

std::optional<std::vector<PickedProduct>> ProductPicturePicker::confirmedList() const
{
    if (!confirmed_) return std::nullopt;
    return picks_->items();
}

// The page count is derived from the number of rows the last search returned.
int ProductPicturePicker::pages() const { return pageCount(rowCount()); }

void ProductPicturePicker::search(const QString &text)
{
    showRows(pictureProductsQuery(db_, comp_, category_->currentText(), text));
    // A new search always goes back to the first page.
    showPage(0);
}

void ProductPicturePicker::showPage(int page)
{
    // Prior and Next may ask for a page outside the range; the clamp holds it to the existing
    // pages.
    page_ = std::clamp(page, 0, pages() - 1);
    for (int i = 0; i < kPicturesPerPage; ++i) {
        // Page p shows rows p*kPicturesPerPage to p*kPicturesPerPage+kPicturesPerPage-1; tiles
        // whose row is past the end are blanked.
        const int row = page_ * kPicturesPerPage + i;
        if (row < rowCount()) {
            const QSqlRecord r = record(row);
            tiles_[size_t(i)]->setProduct(r, picturePathOf(pictureFolder_, text(r, QStringLiteral("item_pic"))),
                                          priceMask_);
        } else {
            tiles_[size_t(i)]->setProduct(QSqlRecord(), QString(), priceMask_);
        }
    }
    prior_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < pages());
    // The label counts pages from 1, or says there are no products when the search found none.
    pageLabel_->setText(rowCount() ? QStringLiteral("%1 / %2").arg(page_ + 1).arg(pages()) : QStringLiteral("無產品"));
}

void ProductPicturePicker::applyQuantity()
{
    // Both a current pick row and a readable number are needed; otherwise the input is ignored,
    // unlike setData where text that is not a number becomes 0.
    const QModelIndex i = pickGrid_->currentIndex();
    const std::optional<double> q = parseNumber(quantity_->text());
    if (!i.isValid() || !q) return;
    picks_->setQuantity(i.row(), *q);
}

bool ProductPicturePicker::eventFilter(QObject *o, QEvent *e)
{
    // Enter in the quantity field applies the quantity; returning true keeps the key from the base
    // filter and the dialog.
    if (o == quantity_ && isPlainEnter(e)) {
        applyQuantity();
        return true;
    }
    return RecordLookup::eventFilter(o, e);
}

// ---- 商品規格

SpecificationPicker::SpecificationPicker(const Db &db, const Session &session, const QString &itemNo, QWidget *parent)
    : MarkingLookup(db, session,
                    {{QStringLiteral("cat_name"), QStringLiteral("規格"), 220},
                     {QStringLiteral("sp_type"), QStringLiteral("群組"), 120}},
                    parent)
{
    setWindowTitle(QStringLiteral("商品規格"));
    resize(480, 460);
    // No text search here: the group drop-down alone chooses which specifications are listed.
    searchEdit()->hide();
    searchButton()->hide();
    group_ = new QComboBox(this);
    group_->setObjectName(QStringLiteral("group"));
    group_->setMinimumWidth(120);
    group_->addItem(QString());
    try {
        // The group list starts with a blank entry; records with an empty group name are skipped.
        // On a database error only the blank entry remains.
        for (const QSqlRecord &r : runQuery(db_, specGroupsQuery(comp_)))
            if (const QString g = text(r, QStringLiteral("sp_type")); !g.isEmpty()) group_->addItem(g);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    selectAll_ = fieldButton(QStringLiteral("全部選取"), this);
    topRow()->insertWidget(0, group_);
    topRow()->insertWidget(0, caption(QStringLiteral("規格群組"), this));
    // A stretch pushes the select-all and take buttons to the right, with select-all placed just
    // before take.
    topRow()->insertStretch(2, 1);
    topRow()->insertWidget(topRow()->indexOf(takeButton()), selectAll_);
    if (!itemNo.isEmpty()) setWindowTitle(QStringLiteral("商品規格 - ") + itemNo);
    connect(group_, &QComboBox::activated, this, &SpecificationPicker::showGroup);
    // Marks every row currently shown, which is only the selected group's specifications.
    connect(selectAll_, &QPushButton::clicked, this, [this] { rows()->markAll(); });
    // Fills the grid at once with the blank group selected.
    showGroup();
}

QStringList SpecificationPicker::pickMany(QWidget *parent, const Db &db, const Session &session, const QString &itemNo)
{
    return dialogsOf(parent).ask(parent, PickSpecifications{db, &session, itemNo});
}

QStringList SpecificationPicker::showModal(QWidget *parent, const Db &db, const Session &session, const QString &itemNo)
{
    SpecificationPicker d(db, session, itemNo, parent);
    d.grid()->setFocus();
    d.exec();
    // Returns the names of the marked rows; the exec result is not checked.
    return d.chosenNames();
}

QStringList SpecificationPicker::chosenNames() const { return columnValues(chosenRecords(), QStringLiteral("cat_name")); }

// Reloads the grid with the specifications of the group now selected, blank included.
void SpecificationPicker::showGroup() { showRows(specsQuery(comp_, group_->currentText())); }

// ---- category

CategoryPicker::CategoryPicker(const Db &db, const Session &session, const QString &kind, QWidget *parent)
    : RecordLookup(db, session,
                   {{QStringLiteral("cat_name"), kind == QLatin1String("TA") ? QStringLiteral("桌號")
                                                                              : QStringLiteral("類別"),
                     220}},
                   parent)
{
    // Kind "TA" uses the table-number wording in the title, caption and column header; every other
    // kind uses the category wording.
    const QString name = kind == QLatin1String("TA") ? QStringLiteral("桌號") : QStringLiteral("類別");
    setWindowTitle(name);
    resize(360, 440);
    searchEdit()->hide();
    searchButton()->hide();
    label_ = caption(name, this);
    topRow()->insertWidget(0, label_);
    topRow()->insertStretch(1, 1);
    // The list is loaded once for this kind, with no search, and its first row is made current so
    // Enter picks it.
    showRows(categoryListQuery(comp_, kind));
    if (rowCount() > 0) grid()->setCurrentIndex(rows()->index(0, 0));
}

std::optional<QSqlRecord> CategoryPicker::pick(QWidget *parent, const Db &db, const Session &session, const QString &kind)
{
    return dialogsOf(parent).ask(parent, PickCategory{db, &session, kind});
}

std::optional<QSqlRecord> CategoryPicker::showModal(QWidget *parent, const Db &db, const Session &session, const QString &kind)
{
    CategoryPicker d(db, session, kind, parent);
    d.grid()->setFocus();
    // Cancelling gives nullopt; accepting gives the chosen category record.
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.chosenRecord();
}

}  // namespace orbel
