/*
 * Shows a product's earlier assemblies in an upper grid and the materials of the selected one in a
 * lower grid. The constructor loads the assemblies, then selects the first row; that selection
 * change calls showMaterials, which queries the lower grid's rows, so the connection must be made
 * before the row is selected. "選取載入" copies the lower grid's rows into chosen_ and accepts, "離開"
 * rejects. pick routes the request through dialogsOf(parent).ask as a PickMaterialHistory, and
 * showModal is the part that builds and runs the dialog and returns chosen_ only when it was
 * accepted.
 */
#include "trade/windows/material_history_dialog.h"

#include "frame/session.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_lookup.h"
#include "trade/assembly_history.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbel {

namespace {

// Index of "item_cost" in the materials_ column list (0 item_no, 1 item_name, 2 item_q, 3
// item_cost); it must be changed if that list is reordered.
constexpr int kCostColumn = 3;  // of the materials grid

// A read-only grid of the rows, columns at their widths, the last one taking the spare width.
ColorGrid *rowsGrid(LookupRowsModel *rows, QWidget *parent)
{
    auto *g = new ColorGrid(parent);
    g->setModel(rows);
    // Column i of the grid takes the width given by the LookupColumn at the same index, so the
    // model's column order decides the widths.
    for (int i = 0; i < rows->columnCount(); ++i) g->setColumnWidth(i, rows->lookupColumn(i).width);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

}  // namespace

MaterialHistoryDialog::MaterialHistoryDialog(const Db &db, const Session &session, const QString &itemNo,
                                             const QString &currentNo, QWidget *parent)
    : QDialog(parent), db_(db), comp_(session.comp)
{
    setWindowTitle(QStringLiteral("材料查詢"));
    setModal(true);
    product_ = new QLabel(QStringLiteral("產品編號：") + itemNo, this);
    assemblies_ = new LookupRowsModel({{QStringLiteral("stock_date"), QStringLiteral("日期"), 85},
                                       {QStringLiteral("stock_no"), QStringLiteral("單號"), 110},
                                       {QStringLiteral("item_name"), QStringLiteral("產品名稱"), 200},
                                       {QStringLiteral("item_q"), QStringLiteral("數量"), 70, true, session.qtyFormat}},
                                      this);
    materials_ = new LookupRowsModel({{QStringLiteral("item_no"), QStringLiteral("產品編號"), 100},
                                      {QStringLiteral("item_name"), QStringLiteral("產品名稱"), 180},
                                      {QStringLiteral("item_q"), QStringLiteral("數量"), 70, true, session.qtyFormat},
                                      {QStringLiteral("item_cost"), QStringLiteral("成本"), 80, true, session.priceFormat},
                                      {QStringLiteral("item_memo"), QStringLiteral("備註"), 120}},
                                     this);
    assembliesGrid_ = rowsGrid(assemblies_, this);
    materialsGrid_ = rowsGrid(materials_, this);
    // Both grids get the same temp folder from the session.
    for (ColorGrid *g : {assembliesGrid_, materialsGrid_}) g->setTempFolder(session.folders.tempFolder);
    // Without the right to see costs, the cost column stays in the model but is hidden in the
    // grid, so loaded material records still carry item_cost.
    materialsGrid_->setColumnHidden(kCostColumn, !session.rights.canSeeCost);
    load_ = fieldButton(QStringLiteral("選取載入"), this);
    leave_ = fieldButton(QStringLiteral("離開"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(load_);
    buttons->addWidget(leave_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(product_);
    layout->addWidget(assembliesGrid_, 1);
    layout->addWidget(materialsGrid_, 1);
    layout->addLayout(buttons);
    resize(640, 520);

    // An invalid current index, for example after the upper grid's rows change and nothing is
    // current, becomes -1, which showMaterials treats as "clear the lower grid".
    connect(assembliesGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { showMaterials(current.isValid() ? current.row() : -1); });
    connect(load_, &QPushButton::clicked, this, [this] {
        // The records are taken from the lower grid as shown at the moment of the click, not
        // queried again.
        chosen_ = materials();
        accept();
    });
    connect(leave_, &QPushButton::clicked, this, &QDialog::reject);

    try {
        // On a database error the message is shown and setRecords is not called, so the upper grid
        // may stay empty and the row-count check below then selects nothing.
        assemblies_->setRecords(runQuery(db_, recentAssembliesQuery(comp_, itemNo, currentNo)));
    } catch (const DbError &e) {
        showDataError(this, e.text());
    }
    // The newest assembly's materials show at once.
    if (assemblies_->rowCount() > 0) assembliesGrid_->setCurrentIndex(assemblies_->index(0, 0));
}

// Goes through the dialogs object of the parent rather than opening the dialog directly, so
// whatever answers PickMaterialHistory there decides the result.
std::optional<std::vector<QSqlRecord>> MaterialHistoryDialog::pick(QWidget *parent, const Db &db, const Session &session,
                                                                   const QString &itemNo, const QString &currentNo)
{
    return dialogsOf(parent).ask(parent, PickMaterialHistory{db, &session, itemNo, currentNo});
}

std::optional<std::vector<QSqlRecord>> MaterialHistoryDialog::showModal(QWidget *parent, const Db &db,
                                                                        const Session &session, const QString &itemNo,
                                                                        const QString &currentNo)
{
    MaterialHistoryDialog d(db, session, itemNo, currentNo, parent);
    d.assembliesGrid()->setFocus();
    // Any close other than accept, including "離開" or the window's close button, yields nullopt.
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.chosenMaterials();
}

std::vector<QSqlRecord> MaterialHistoryDialog::materials() const
{
    std::vector<QSqlRecord> out;
    out.reserve(size_t(materials_->rowCount()));
    // record(r) follows the order the model shows, so a sort chosen by a title click carries into
    // the result.
    for (int r = 0; r < materials_->rowCount(); ++r) out.push_back(materials_->record(r));
    return out;
}

void MaterialHistoryDialog::showMaterials(int row)
{
    // Covers the -1 passed for an invalid index and any row past the end; both empty the lower
    // grid.
    if (row < 0 || row >= assemblies_->rowCount()) {
        materials_->setRecords({});
        return;
    }
    const QSqlRecord &a = assemblies_->record(row);
    try {
        // The materials query is keyed on the assembly row's stock_no, item_no, item_sp and
        // item_sp1.
        materials_->setRecords(runQuery(db_, assemblyMaterialsQuery(comp_, text(a, QStringLiteral("stock_no")),
                                                                    text(a, QStringLiteral("item_no")),
                                                                    text(a, QStringLiteral("item_sp")),
                                                                    text(a, QStringLiteral("item_sp1")))));
    } catch (const DbError &e) {
        // A failed query clears the lower grid first, so materials from a previously selected
        // assembly are never left showing under the new selection.
        materials_->setRecords({});
        showDataError(this, e.text());
    }
}

}  // namespace orbel
