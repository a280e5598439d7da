/*
 * Builds the product assembly slip on the shared document form. The form's lines are the products
 * made, and an AssemblyMaterials section below holds each product's materials, keyed by a line's
 * code, item_sp and item_sp1. Signal handlers keep that section on the current line's product and
 * move its materials when the line's key changes. They also reload the materials when a slip is
 * shown and empty them when one starts. Before a save, prepareSave recomputes every product's unit
 * cost from its materials and registers a write step that stores the material rows with the slip.
 */
#include "trade/windows/assembly_window.h"

#include "documents/document_types.h"
#include "documents/windows/document_form_lines.h"
#include "frame/rights.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "masters/products.h"
#include "platform/numbers.h"
#include "trade/windows/assembly_materials.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>

namespace orbel {

using namespace formline;

namespace {

// Shared confirmation for marking a product line removed and for clearing the shown product's
// materials.
const QString kRemoveQuestion = QStringLiteral("刪除會清除零件明細喔!確定要刪除嗎?");


}  // namespace

// Header fields are placed by row and column, and the memo takes a further span figure. Each line
// column starts with its key and caption, followed by its figure kind and width.
DocumentFormConfig assemblyConfig()
{
    using K = HeaderField::Kind;
    using B = HeaderField::Button;
    DocumentFormConfig c;
    c.stockType = doctype::Assembly;
    c.title = QStringLiteral("產品組合");
    c.header = {
        headerField(QStringLiteral("stock_date"), QStringLiteral("單據日期"), K::Edit, 0, 0, B::Date),
        headerField(QStringLiteral("stock_no"), QStringLiteral("單號"), K::ReadOnly, 0, 1, B::Browse),
        headerField(QStringLiteral("stock_store"), QStringLiteral("製作倉庫"), K::Combo, 0, 2),
        headerField(QStringLiteral("stock_sale"), QStringLiteral("負責人員"), K::Combo, 0, 3),
        headerField(QStringLiteral("stock_memo1"), QStringLiteral("備註"), K::Edit, 1, 0, B::None, 4),
    };
    // The indices follow the order of the header list above: 0 is stock_date and 4 is stock_memo1.
    // Reordering that list means moving these indices too.
    c.header[0].maxLength = 10;
    c.header[4].maxLength = 255;
    using F = LineColumn::Figure;
    c.lines = {
        {ItemNo, QStringLiteral("產品編號"), true, F::None, 120},
        {QStringLiteral("item_name"), QStringLiteral("產品名稱"), true, F::None, 220},
        {Qty, QStringLiteral("數量"), true, F::Quantity, 70},
        {QStringLiteral("item_ps"), QStringLiteral("單位"), false, F::None, 60},
        {Cost, QStringLiteral("成本"), true, F::Price, 80, true},
        {QStringLiteral("item_memo"), QStringLiteral("備註"), true, F::None, 160},
    };
    // indus_no travels with each line although no column shows it; prepareSave stamps every line
    // with kAssembledProduct there.
    c.extraLineKeys = {QStringLiteral("indus_no")};
    c.totals = std::vector<TotalField>{};
    c.saverCaption = QStringLiteral("登錄人");
    c.walkInPartner = false;
    c.productsNeedPartner = false;
    c.priceSource = PriceSource::Cost;
    c.storagePlace = true;
    c.negativeQuantity = NegativeQuantity::Zero;
    c.enterOnNameAppends = true;
    c.pickerCategory = QStringLiteral("產品");
    c.pickedOnce = true;
    c.printTemplate = QStringLiteral("assembly1.xml");
    // These captions are also the keys the constructor passes to button() to wire 更新成本 and 開啟圖檔.
    c.sideButtons = {QStringLiteral("選擇產品"), QStringLiteral("庫存查詢"), QStringLiteral("開啟圖檔"), QStringLiteral("更新成本"),
                     QStringLiteral("刪除產品")};
    return c;
}

AssemblyWindow::AssemblyWindow(const WindowContext &ctx, QWidget *parent)
    : DocumentForm(ctx, assemblyConfig(), parent), materials_(new AssemblyMaterials(this))
{
    addSection(materials_, 1);
    connect(materials_, &AssemblyMaterials::edited, this, &DocumentForm::partChanged);
    // The materials section owns the 全部清除 button, but the click is handled here because clearing
    // also zeroes the product line's cost.
    connect(materials_->button(QStringLiteral("全部清除")), &QPushButton::clicked, this, &AssemblyWindow::clearMaterials);
    connect(button(QStringLiteral("更新成本")), &QPushButton::clicked, this, &AssemblyWindow::updateProductCosts);
    connect(button(QStringLiteral("開啟圖檔")), &QPushButton::clicked, this, &AssemblyWindow::openPicture);
    // Moving to another product line swaps the shown materials to that line's product.
    connect(lines(), &RecordSet::currentChanged, this, [this](int) { showCurrentProduct(); });
    connect(lines(), &RecordSet::rowChanged, this, [this](int row, int) {
        // The product line's code may have been retyped: its materials follow it.
        if (row == lines()->current())
            if (const auto key = productKey(row)) materials_->rekey(*key);
        showCurrentProduct();
    });
    // A shown slip brings its saved materials, read by slip number, before the current line's
    // product is shown.
    connect(this, &DocumentForm::documentShown, this, [this] {
        materials_->load(text(QStringLiteral("stock_no")));
        showCurrentProduct();
    });
    // A new slip starts with no materials. The material store stock_store1 is copied from the
    // product store, which first takes the list's first store when there is one.
    connect(this, &DocumentForm::documentStarted, this, [this] {
        materials_->clear();
        // The first store of the list, for the products and their materials.
        if (auto *stores = qobject_cast<QComboBox *>(field(QStringLiteral("stock_store"))); stores && stores->count() > 0)
            header()->setValue(QStringLiteral("stock_store"), stores->itemText(0));
        header()->setValue(QStringLiteral("stock_store1"), text(QStringLiteral("stock_store")));
    });
    connect(fields(), &RecordFields::edited, this, [this](const QString &column) {
        // Materials come out of the store the products are made in.
        if (column == QStringLiteral("stock_store")) header()->setValue(QStringLiteral("stock_store1"), text(column));
    });
    // Materials take no edits on a reviewed slip or with no slip shown. 更新成本 needs the save right
    // and a shown slip.
    connect(this, &DocumentForm::controlsRefreshed, this, [this] {
        materials_->setLocked(reviewed() || header()->current() < 0);
        if (QPushButton *b = button(QStringLiteral("更新成本"))) b->setEnabled(rights().canSave && header()->current() >= 0);
    });
    start();
}

// A row off either end, or with a blank or all-space code, gives nullopt. Otherwise the key holds
// the untrimmed code with item_sp and item_sp1. For example, code A1 with item_sp 紅 and item_sp1 M
// gives {A1, 紅, M}, so two lines that differ only in item_sp are two products.
std::optional<AssemblyProductKey> AssemblyWindow::productKey(int row) const
{
    if (row < 0 || row >= lines()->count() || lines()->text(row, ItemNo).trimmed().isEmpty()) return std::nullopt;
    return AssemblyProductKey{lines()->text(row, ItemNo), lines()->text(row, QStringLiteral("item_sp")),
                              lines()->text(row, QStringLiteral("item_sp1"))};
}

// With no current line, or a codeless one, nullopt is passed and the section shows no product.
void AssemblyWindow::showCurrentProduct() { materials_->showProduct(productKey(lines()->current())); }

// The materials section's unsaved edits count as the slip's own; this is false while materials_ is
// null.
bool AssemblyWindow::hasOwnChanges() const { return materials_ && materials_->changed(); }

// Lines without a code are skipped. Each cost comes from assemblyUnitCost over the product's
// material uses, the line quantity and its present cost, with the session price pattern. Only a
// cost that differs is written, so an unchanged line raises no row change and therefore no rekey
// or redisplay of materials.
void AssemblyWindow::recomputeCosts()
{
    const QString pattern = session().pricePattern;
    for (int i = 0; i < lines()->count(); ++i) {
        const auto key = productKey(i);
        if (!key) continue;
        const double was = lines()->value(i, Cost).toDouble();
        const double cost = assemblyUnitCost(materials_->usesOf(*key), lines()->value(i, Qty).toDouble(), was, pattern);
        if (cost != was) lines()->setValue(i, Cost, cost);
    }
}

// The store checks come first, the material store before the product store. A made product is a
// line with a code and a quantity above 0. It is demanded only while adding, so a saved slip can
// be saved again with every line at 0.
MaybeRefusal AssemblyWindow::saveCheck()
{
    const QString caption = QStringLiteral("資料錯誤");
    if (text(QStringLiteral("stock_store1")).trimmed().isEmpty()) return Refusal{caption, QStringLiteral("零件倉庫不可以為空!")};
    if (text(QStringLiteral("stock_store")).trimmed().isEmpty()) return Refusal{caption, QStringLiteral("成品倉庫不可以為空!")};
    bool made = false;
    // The loop stops at the first made product.
    for (int i = 0; i < lines()->count() && !made; ++i) made = productKey(i) && lines()->value(i, Qty).toDouble() > 0;
    if (isAdding() && !made) return Refusal{caption, QStringLiteral("產品不可以為空!")};
    return std::nullopt;
}

void AssemblyWindow::prepareSave()
{
    // Every product's cost, not only the current one's.
    recomputeCosts();
    for (int i = 0; i < lines()->count(); ++i) {
        // Every line, codeless ones included, is marked as an assembled product with item_acct 1
        // before the form writes the lines.
        lines()->setValue(i, QStringLiteral("indus_no"), kAssembledProduct);
        lines()->setValue(i, QStringLiteral("item_acct"), 1);
    }
    // What the materials are written as, taken now: the transaction writes them.
    const auto materials = materials_->all();
    // The write step gets the save's Db. It collects rows only for lines that have a code, a
    // quantity above 0 and materials in the copy, so a line set to 0 by removal writes none. All
    // rows then go to writeMaterialRows at once.
    setAlsoWrite([this, materials](const Db &db) -> MaybeRefusal {
        // Material rows are written against the material store stock_store1, under the slip's
        // number and date.
        AssemblyHeader h{session().comp, text(QStringLiteral("stock_no")), text(QStringLiteral("stock_date")),
                         text(QStringLiteral("stock_store1"))};
        std::vector<QVariantMap> rows;
        for (int i = 0; i < lines()->count(); ++i) {
            const auto key = productKey(i);
            if (!key || !(lines()->value(i, Qty).toDouble() > 0)) continue;
            const auto it = materials.find(*key);
            if (it == materials.end()) continue;
            for (QVariantMap &r : materialRows(h, *key, it->second, session().qtyPattern)) rows.push_back(std::move(r));
        }
        writeMaterialRows(db, h, rows);
        return std::nullopt;
    });
}

// A product that still has materials is refused outright; its materials must first go through
// 全部清除. Otherwise the row stays and only its quantity drops to 0.
void AssemblyWindow::removeCurrentLine()
{
    const int row = lines()->current();
    if (row < 0 || reviewed()) return;
    const auto key = productKey(row);
    if (key && materials_->hasMaterials(*key)) {
        showMessage(this, MessageKind::Error, QStringLiteral("無法刪除!"), QStringLiteral("請先清除子件資料!"));
        return;
    }
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), kRemoveQuestion)) return;
    // Gone when the slip is saved.
    lines()->setValue(row, Qty, 0.0);
}

// The cost goes to 0 only when clearShown reports that materials were removed.
void AssemblyWindow::clearMaterials()
{
    const int row = lines()->current();
    if (row < 0 || reviewed()) return;
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), kRemoveQuestion)) return;
    if (materials_->clearShown()) lines()->setValue(row, Cost, 0.0);
}

// Costs are recomputed first, so the master receives figures from the current materials. Every
// line with a code and a quantity above 0 is written inside one transaction. A database error is
// shown and the commit is skipped.
void AssemblyWindow::updateProductCosts()
{
    if (header()->current() < 0) return;
    // The product master is written: the save right is asked for.
    if (!rights().canSave) {
        showRefusal(this, noRightRefusal(), MessageKind::Confirmation);
        return;
    }
    if (!askYesNo(this, MessageKind::Question, QString(), QStringLiteral("確定要更新產品基本檔的成本嗎嗎?"))) return;
    recomputeCosts();
    try {
        Transaction tx(db());
        for (int i = 0; i < lines()->count(); ++i) {
            const auto key = productKey(i);
            if (!key || !(lines()->value(i, Qty).toDouble() > 0)) continue;
            // The update matches on the item code alone. Two lines with the same code but
            // different item_sp or item_sp1 both write it, and the later line's cost is what stays
            // in the master.
            db().exec(QStringLiteral("update item set item_cost = ? where comp = ? and item_no = ?"),
                      {lines()->value(i, Cost).toDouble(), session().comp, key->itemNo});
        }
        tx.commit();
    } catch (const DbError &e) {
        showDataError(this, e.text());
    }
}

void AssemblyWindow::openPicture()
{
    const int row = lines()->current();
    const auto key = productKey(row);
    if (!key) return;
    QString name;
    try {
        // The picture name comes from the product master; a database error is shown and nothing
        // opens.
        name = db().scalar(QStringLiteral("select item_pic from item where comp = ? and item_no = ?"), {session().comp, key->itemNo})
                   .toString();
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return;
    }
    // Only a picture inside the picture folder is handed to the desktop.
    const QString path = name.trimmed().isEmpty() ? QString() : pictureFilePath(session().folders.pictureFolder, name);
    // The suffix is lowered before the check, so photo.JPG passes, while photo.tif or a missing
    // file gets the no-picture message.
    static const QStringList pictures{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("bmp"),
                                      QStringLiteral("gif")};
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile() || !pictures.contains(file.suffix().toLower())) {
        showMessage(this, MessageKind::Information, QString(), QStringLiteral("此產品沒有圖檔!"));
        return;
    }
    dialogsOf(this).ask(this, DesktopOpen{file.absoluteFilePath(), false});
}

}  // namespace orbel
