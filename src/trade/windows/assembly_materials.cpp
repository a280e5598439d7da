/*
 * Edits the materials of an assembly document, one list for each finished product line, in a grid
 * beside the document form. byProduct_ keeps the material rows of every finished product by its
 * key, and current_ holds the rows of the product named by shown_ that the grid shows. Switching
 * products, or reading the whole map through all, usesOf or hasMaterials, first stashes the grid
 * back into the map, so the map is only up to date after such a call. Grid edits come back through
 * lineChanged, and the applying_ flag keeps the code's own writes from running it again. Every
 * user change sets changed_ and emits edited.
 */
#include "trade/windows/assembly_materials.h"

#include "documents/document_rules.h"
#include "documents/document_service.h"
#include "documents/windows/document_form.h"
#include "documents/windows/document_form_lines.h"
#include "documents/windows/stock_enquiry_dialog.h"
#include "frame/record_set.h"
#include "frame/rights.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_set_model.h"
#include "masters/windows/product_pickers.h"
#include "platform/numbers.h"
#include "trade/windows/material_history_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace orbel {

using namespace formline;

namespace {


const QString kPick = QStringLiteral("選擇材料");
const QString kStock = QStringLiteral("庫存查詢");
const QString kRemove = QStringLiteral("刪除產品");
const QString kClear = QStringLiteral("全部清除");
const QString kHistory = QStringLiteral("載入歷史紀錄");

QVariantMap rowValues(const RecordSet &set, int row)
{
    QVariantMap m;
    for (const QString &c : set.columns())
        if (const QVariant v = set.value(row, c); !v.isNull()) m.insert(c, v);
    return m;
}

}  // namespace

// The statement that matches no row gives current_ the columns of stock_item with no rows. On a
// database error the message is shown and the widget is still built.
AssemblyMaterials::AssemblyMaterials(DocumentForm *form, QWidget *parent)
    : QWidget(parent), form_(form), current_(new RecordSet(QStringLiteral("stock_item"), documentLineKeys(), this))
{
    try {
        current_->load(form_->db(), QStringLiteral("select * from stock_item where 1 = 0"));
    } catch (const DbError &e) {
        showDataError(form_, e.text());
    }
    const Session &s = form_->session();
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    std::vector<GridColumn> columns{
        {ItemNo, QStringLiteral("產品編號"), true, QString()},
        {ItemName, QStringLiteral("產品名稱"), true, QString()},
        {Qty, QStringLiteral("數量"), true, s.qtyFormat, right, s.qtyPattern},
        {QStringLiteral("item_ps"), QStringLiteral("單位"), false, QString()},
        {Cost, QStringLiteral("成本"), true, s.priceFormat, right, s.pricePattern},
        {QStringLiteral("item_memo"), QStringLiteral("備註"), true, QString()},
    };
    model_ = new RecordSetModel(current_, std::move(columns), this);
    grid_ = new ColorGrid(this);
    grid_->setObjectName(QStringLiteral("materialGrid"));
    grid_->setModel(model_);
    grid_->setTempFolder(s.folders.tempFolder);
    // The widths follow the grid columns in order; column 4 is the cost, hidden from users without
    // the see-cost right.
    for (int i = 0, w[]{120, 220, 70, 60, 80, 160}; i < 6; ++i) grid_->setColumnWidth(i, w[i]);
    grid_->setColumnHidden(4, !form_->rights().canSeeCost);
    grid_->setEnterHandler([this](const QModelIndex &at) { return enterAt(at); });
    // The grid's current row becomes the record set's current row, so removeCurrent and showStock
    // act on the row the user is on.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (i.isValid() && i.row() != current_->current()) current_->setCurrent(i.row());
    });
    connect(current_, &RecordSet::rowChanged, this, &AssemblyMaterials::lineChanged);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("材料明細"), this);
    outer->addWidget(title);
    auto *h = new QHBoxLayout;
    h->addWidget(grid_, 1);
    auto *side = new QVBoxLayout;
    // The buttons are kept by caption so setLocked can enable them by name.
    for (const QString &c : {kPick, kStock, kRemove, kClear, kHistory}) {
        QPushButton *b = fieldButton(c, this);
        b->setMinimumWidth(84);
        buttons_.insert(c, b);
        side->addWidget(b);
    }
    side->addStretch(1);
    h->addLayout(side);
    outer->addLayout(h, 1);
    connect(buttons_.value(kPick), &QPushButton::clicked, this, &AssemblyMaterials::pickMaterials);
    connect(buttons_.value(kStock), &QPushButton::clicked, this, &AssemblyMaterials::showStock);
    connect(buttons_.value(kRemove), &QPushButton::clicked, this, &AssemblyMaterials::removeCurrent);
    connect(buttons_.value(kHistory), &QPushButton::clicked, this, &AssemblyMaterials::loadHistory);
    // The widget starts locked. setLocked also locks it whenever no product is shown.
    setLocked(true);
}

QString AssemblyMaterials::materialStore() const { return form_->text(QStringLiteral("stock_store1")); }

void AssemblyMaterials::setLocked(bool locked)
{
    // The stock enquiry button is not in this list, so it stays usable while the widget is locked.
    locked_ = locked || !shown_;
    grid_->setEditable(!locked_);
    for (const QString &c : {kPick, kRemove, kClear, kHistory}) buttons_.value(c)->setEnabled(!locked_);
}

void AssemblyMaterials::clear()
{
    byProduct_.clear();
    shown_.reset();
    fill({});
    changed_ = false;
}

void AssemblyMaterials::load(const QString &stockNo)
{
    // If reading fails, the map stays empty. Nothing is shown until showProduct names a product.
    byProduct_.clear();
    shown_.reset();
    try {
        for (auto &[key, rows] : readMaterials(form_->db(), form_->session().comp, stockNo)) byProduct_[key] = std::move(rows);
    } catch (const DbError &e) {
        showDataError(form_, e.text());
    }
    fill({});
    changed_ = false;
}

void AssemblyMaterials::stash()
{
    // With no product shown there is nothing to save. Rows with a blank product number are
    // dropped, for example the empty row that Enter appends.
    if (!shown_) return;
    current_->post();
    std::vector<QVariantMap> rows;
    for (int i = 0; i < current_->count(); ++i)
        if (!current_->text(i, ItemNo).trimmed().isEmpty()) rows.push_back(rowValues(*current_, i));
    byProduct_[*shown_] = std::move(rows);
}

void AssemblyMaterials::fill(const std::vector<QVariantMap> &rows)
{
    // applying_ keeps these appends from running lineChanged and marking the document changed.
    applying_ = true;
    current_->clear();
    for (const QVariantMap &r : rows) current_->append(r);
    applying_ = false;
}

void AssemblyMaterials::showProduct(const std::optional<AssemblyProductKey> &key)
{
    // The old product's grid is stashed before shown_ moves on, so its edits land under its own
    // key. Indexing byProduct_ adds an empty list for a product seen for the first time. The grid
    // stays locked while the document is reviewed or the header has no current row.
    if (key == shown_) return;
    stash();
    shown_ = key;
    fill(key ? byProduct_[*key] : std::vector<QVariantMap>{});
    setLocked(form_->reviewed() || form_->header()->current() < 0);
}

void AssemblyMaterials::rekey(const AssemblyProductKey &key)
{
    // When the shown product's key changes, its rows move to the new key through extract and
    // insert, without copying them.
    if (!shown_ || *shown_ == key) return;
    stash();
    auto node = byProduct_.extract(*shown_);
    shown_ = key;
    if (!node.empty()) {
        node.key() = key;
        byProduct_.insert(std::move(node));
    }
    markChanged();
}

const std::map<AssemblyProductKey, std::vector<QVariantMap>> &AssemblyMaterials::all()
{
    // Stashing first puts the grid's unsaved edits into the map, which is why this accessor is not
    // const.
    stash();
    return byProduct_;
}

std::vector<MaterialUse> AssemblyMaterials::usesOf(const AssemblyProductKey &key)
{
    std::vector<MaterialUse> uses;
    const auto &a = all();
    if (const auto it = a.find(key); it != a.end())
        for (const QVariantMap &m : it->second) uses.push_back({m.value(Qty).toDouble(), m.value(Cost).toDouble()});
    return uses;
}

bool AssemblyMaterials::hasMaterials(const AssemblyProductKey &key)
{
    const auto &a = all();
    const auto it = a.find(key);
    return it != a.end() && !it->second.empty();
}

void AssemblyMaterials::markChanged()
{
    changed_ = true;
    emit edited();
}

int AssemblyMaterials::appendLine(const QVariantMap &values)
{
    applying_ = true;
    // New lines start at quantity 1 and item_ms 0 unless values give their own. Because applying_
    // is set, these values are not rounded or mirrored by lineChanged.
    QVariantMap v{{QStringLiteral("item_q"), 1.0}, {QStringLiteral("item_ms"), 0.0}};
    for (auto it = values.cbegin(); it != values.cend(); ++it) v.insert(it.key(), it.value());
    const int row = current_->append(v);
    applying_ = false;
    return row;
}

bool AssemblyMaterials::applyProduct(int row, const QString &code)
{
    const Session &s = form_->session();
    std::vector<QSqlRecord> found;
    try {
        found = form_->db().rows(QStringLiteral("select * from item where comp = ? and item_no = ?"), {s.comp, code});
    } catch (const DbError &e) {
        showDataError(form_, e.text());
        return false;
    }
    // An unknown code is handled on the next event-loop turn. The row is removed only if it still
    // holds that code, so a row already edited again or removed is left alone.
    if (found.empty()) {
        // After the editor handed the code over, as the product grid does.
        QTimer::singleShot(0, this, [this, row, code] {
            showMessage(form_, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("產品編號錯誤!"));
            if (row < current_->count() && current_->text(row, ItemNo) == code) current_->remove(row);
            markChanged();
        });
        return false;
    }
    // A material is priced at its cost.
    const ProductLine p = productLine(found.front(), QString(), 1, s.pricePattern, PriceSource::Cost);
    QString area;
    try {
        // The storage area comes from the material store (stock_store1). If the lookup fails, the
        // area is left empty.
        area = form_->db()
                   .scalar(QStringLiteral("select area from item_store where comp = ? and item_no = ? and store_no = ?"),
                           {s.comp, code, materialStore()})
                   .toString();
    } catch (const DbError &) {
    }
    applying_ = true;
    current_->setValue(row, ItemName, p.name);
    current_->setValue(row, QStringLiteral("item_ps"), p.unit);
    current_->setValue(row, QStringLiteral("item_p"), p.cost);
    current_->setValue(row, Cost, p.cost);
    current_->setValue(row, QStringLiteral("stock_area"), area);
    applying_ = false;
    return true;
}

void AssemblyMaterials::lineChanged(int row, int column)
{
    // The code's own writes and signals for a whole row (negative indexes) are ignored. A blank
    // product number is not looked up, but it still marks the document changed.
    if (applying_ || row < 0 || column < 0) return;
    const QString name = current_->columns().at(column);
    const Session &s = form_->session();
    if (name == ItemNo) {
        const QString code = current_->text(row, ItemNo).trimmed();
        if (!code.isEmpty()) applyProduct(row, code);
    } else if (name == Qty) {
        applying_ = true;
        // Example: a typed quantity is replaced by what assemblyQuantity makes of it under the
        // quantity pattern, and writing it back under applying_ keeps this branch from running
        // twice.
        current_->setValue(row, Qty, assemblyQuantity(current_->value(row, Qty).toDouble(), s.qtyPattern));
        applying_ = false;
    } else if (name == Cost) {
        // The material's cost is its price here.
        applying_ = true;
        current_->setValue(row, QStringLiteral("item_p"), current_->value(row, Cost));
        applying_ = false;
    }
    markChanged();
}

bool AssemblyMaterials::enterAt(const QModelIndex &at)
{
    // false hands the key back to the grid: when locked, outside the number and name columns, or
    // on a row with no product.
    if (!at.isValid() || locked_) return false;
    const QString column = model_->gridColumn(at.column()).column;
    if (column != ItemNo && column != ItemName) return false;
    if (current_->text(at.row(), ItemNo).isEmpty()) return false;
    // The cursor moves to the last row's number cell. A new row is appended only when the last row
    // already has a product, so pressing Enter again never piles up empty rows.
    int row = current_->count() - 1;
    if (!current_->text(row, ItemNo).isEmpty()) row = appendLine();
    const QModelIndex target = model_->index(row, model_->gridColumnIndex(ItemNo));
    grid_->setCurrentIndex(target);
    return true;
}

void AssemblyMaterials::pickMaterials()
{
    if (locked_) return;
    // Materials need a finished product to belong to.
    if (!shown_ || shown_->itemNo.isEmpty()) {
        showMessage(form_, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("成品不可以為空!"));
        return;
    }
    const std::vector<QSqlRecord> picked =
        ProductMultiPicker::pickMany(form_, form_->db(), form_->session(), QStringLiteral("花材"));
    // As many of each as products are made.
    const int productRow = form_->lines()->current();
    // Example: with the current product line at quantity 3, picking A and B adds both at quantity
    // 3. With no current line, the quantity is 1.
    const double made = productRow >= 0 ? form_->lines()->value(productRow, Qty).toDouble() : 1;
    for (const QSqlRecord &item : picked) {
        const QString code = item.value(ItemNo).toString();
        // The finished product itself, and materials already in the list, are skipped.
        if (code == shown_->itemNo || current_->find(ItemNo, code) >= 0) continue;
        const int row = appendLine({{ItemNo, code}, {Qty, made}});
        applyProduct(row, code);
    }
    if (!picked.empty()) markChanged();
}

void AssemblyMaterials::removeCurrent()
{
    const int row = current_->current();
    if (locked_ || row < 0) return;
    current_->remove(row);
    markChanged();
}

bool AssemblyMaterials::clearShown()
{
    if (locked_ || !shown_) return false;
    // Both the grid and the stored list of the shown product are emptied, so the next stash keeps
    // nothing.
    fill({});
    byProduct_[*shown_].clear();
    markChanged();
    return true;
}

void AssemblyMaterials::loadHistory()
{
    if (locked_ || !shown_ || shown_->itemNo.isEmpty()) return;
    const auto rows = MaterialHistoryDialog::pick(form_, form_->db(), form_->session(), shown_->itemNo,
                                                  form_->text(QStringLiteral("stock_no")));
    // nullopt means the dialog gave no selection.
    if (!rows) return;
    for (const QSqlRecord &r : *rows) {
        const QString code = r.value(ItemNo).toString();
        const int row = appendLine({{ItemNo, code}});
        // An unknown code leaves its row for applyProduct's deferred removal, without the history
        // values.
        if (!applyProduct(row, code)) continue;
        applying_ = true;
        // The history's price and quantity replace the ones applyProduct set. The cost column
        // keeps the product's current cost.
        current_->setValue(row, QStringLiteral("item_p"), r.value(QStringLiteral("item_p")));
        current_->setValue(row, Qty, r.value(Qty));
        applying_ = false;
    }
    if (!rows->empty()) markChanged();
}

void AssemblyMaterials::showStock()
{
    const int row = current_->current();
    // The enquiry needs a row with a product number, and it works even while the widget is locked.
    if (row < 0 || current_->text(row, ItemNo).isEmpty()) return;
    StockEnquiryDialog::showStock(form_, form_->session(), current_->text(row, ItemNo));
}

}  // namespace orbel
