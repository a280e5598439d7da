/*
 * Shows the categories of one kind in a single-column grid with add, delete and save buttons. load
 * remembers the database, company, kind and car brand, and fills the RecordSet through
 * loadCategories. Until that succeeds, loaded_ keeps every edit action off. updateButtons decides
 * all enabling from loaded_, readOnly_ and the rights given by setRights. Each record-set change
 * is re-emitted as changed so that a toolbar can mirror the buttons. Deleting a saved row checks
 * checkCategoryDelete and then saves at once. Saving goes through saveCategories and keeps the
 * current row in range.
 */
#include "category_list.h"

#include "masters/categories.h"
#include "masters/masters_schema.h"
#include "frame/record_set.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_set_model.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbel {

namespace {
// 內容: typed up to the value's declared width.
GridColumn valueColumn()
{
    // The maximum length comes from the catlog table's declared width. If the table or column is
    // not found, the column keeps its default limit.
    GridColumn c{QStringLiteral("cat_name"), QStringLiteral("內容"), true, QString()};
    if (const Table *t = findTable(mastersTables(), QStringLiteral("catlog")))
        if (const Column *v = t->column(c.column)) c.maxLength = v->width;
    return c;
}
}  // namespace

CategoryList::CategoryList(QWidget *parent)
    : QWidget(parent), set_(newCategorySet(this)), model_(new RecordSetModel(set_, {valueColumn()}, this)),
      grid_(new ColorGrid(this)), add_(new QPushButton(QStringLiteral("新增"))),
      delete_(new QPushButton(QStringLiteral("刪除"))), save_(new QPushButton(QStringLiteral("存檔"))),
      buttons_(new QWidget(this))
{
    grid_->setObjectName(QStringLiteral("categoryGrid"));
    grid_->setModel(model_);
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    add_->setObjectName(QStringLiteral("addButton"));
    delete_->setObjectName(QStringLiteral("deleteButton"));
    save_->setObjectName(QStringLiteral("saveButton"));

    auto *row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {add_, delete_, save_}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(72);
        row->addWidget(b);
    }
    row->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buttons_);
    layout->addWidget(grid_, 1);

    connect(add_, &QPushButton::clicked, this, &CategoryList::addRow);
    connect(delete_, &QPushButton::clicked, this, &CategoryList::deleteRow);
    connect(save_, &QPushButton::clicked, this, &CategoryList::saveAndShow);
    // The grid follows the record set's current row, and the row is passed on as
    // currentRowChanged.
    connect(set_, &RecordSet::currentChanged, this, [this](int r) {
        if (r >= 0 && grid_->currentIndex().row() != r) grid_->setCurrentIndex(model_->index(r, 0));
        updateButtons();
        emit currentRowChanged(r);
    });
    connect(set_, &RecordSet::rowChanged, this, [this] { emit changed(); });
    connect(set_, &RecordSet::stateChanged, this, [this] { emit changed(); });
    connect(set_, &RecordSet::reset, this, [this] { emit changed(); });
    connect(set_, &RecordSet::rowRemoved, this, [this] { emit changed(); });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (i.isValid()) set_->setCurrent(i.row());
    });
    // Every button starts disabled until rights are granted.
    setRights(false, false, false);
}

void CategoryList::load(const Db &db, const QString &comp, const QString &kind, const QString &carBrand)
{
    db_ = db;
    comp_ = comp;
    kind_ = kind;
    carBrand_ = carBrand;
    try {
        loadCategories(*set_, db_, comp_, kind_, carBrand_);
        loaded_ = true;
    } catch (const DbError &e) {
        loaded_ = false;
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    updateButtons();
}

void CategoryList::reload()
{
    // Reload does nothing until a kind has been loaded.
    if (!kind_.isEmpty()) load(db_, comp_, kind_, carBrand_);
}

void CategoryList::clear()
{
    loaded_ = false;
    // kind_ is kept, so a later reload loads the kind again, but with no car brand.
    carBrand_.clear();
    set_->clear();
    updateButtons();
}

void CategoryList::setRights(bool canAdd, bool canSave, bool canDelete)
{
    canAdd_ = canAdd;
    canSave_ = canSave;
    canDelete_ = canDelete;
    updateButtons();
}

void CategoryList::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    // The grid stays level with the grids of lists beside it.
    QSizePolicy p = buttons_->sizePolicy();
    // Keeping the size when hidden leaves the grid at the same height as the grids of visible
    // lists.
    p.setRetainSizeWhenHidden(true);
    buttons_->setSizePolicy(p);
    buttons_->setVisible(!readOnly);
    updateButtons();
}

void CategoryList::updateButtons()
{
    const bool any = loaded_ && !readOnly_;
    add_->setEnabled(any && canAdd_);
    delete_->setEnabled(any && canDelete_ && set_->current() >= 0);
    save_->setEnabled(any && canSave_);
    // Cells can be edited only where the list can also be saved.
    grid_->setEditable(any && canSave_);
    // Whoever mirrors the buttons (a toolbar) looks again.
    emit changed();
}

// Before a successful load, nothing counts as changed.
bool CategoryList::hasChanges() const { return loaded_ && set_->hasChanges(); }

int CategoryList::currentRow() const { return set_->current(); }

QString CategoryList::currentName() const { return set_->text(QStringLiteral("cat_name")); }

QString CategoryList::currentId() const { return set_->text(QStringLiteral("cat_id")); }

bool CategoryList::selectId(const QString &catId)
{
    // An empty id or one that is not found gives false. Otherwise the result is setCurrent's own.
    const int r = catId.isEmpty() ? -1 : set_->find(QStringLiteral("cat_id"), catId);
    return r >= 0 && set_->setCurrent(r);
}

bool CategoryList::findText(const QString &text)
{
    if (text.isEmpty()) return false;
    // The first name from the top that contains the text, in any letter case, becomes current.
    for (int r = 0; r < set_->count(); ++r)
        if (set_->text(r, QStringLiteral("cat_name")).contains(text, Qt::CaseInsensitive)) return set_->setCurrent(r);
    return false;
}

void CategoryList::commitEditor()
{
    // A value still being typed is committed by its editor losing the focus.
    if (QWidget *f = QApplication::focusWidget(); f && f != grid_ && grid_->isAncestorOf(f)) grid_->setFocus();
    // post then writes the edited row into the record set.
    set_->post();
}

void CategoryList::addRow()
{
    if (!loaded_ || readOnly_ || !checkRight(this, canAdd_)) return;
    commitEditor();
    QVariantMap values{{QStringLiteral("comp"), comp_}, {QStringLiteral("cat_type"), kind_}};
    // The car brand is stored only for car-kind categories, and only when one was given to load.
    if (kind_ == catkind::CarKind && !carBrand_.isEmpty()) values.insert(QStringLiteral("car_brand"), carBrand_);
    const int r = set_->append(values);
    const QModelIndex at = model_->index(r, 0);
    grid_->setCurrentIndex(at);
    grid_->setFocus();
    // The new row opens straight into editing its name.
    grid_->edit(at);
}

void CategoryList::deleteRow()
{
    const int r = set_->current();
    if (!loaded_ || readOnly_ || r < 0 || !checkRight(this, canDelete_)) return;
    commitEditor();
    // A row that was never saved is removed without the use check or a save.
    if (set_->isNew(r)) {
        // Never written: nothing to ask.
        set_->remove(r);
        return;
    }
    try {
        if (auto refusal = checkCategoryDelete(db_, comp_, kind_, set_->text(r, QStringLiteral("cat_name")))) {
            showRefusal(this, *refusal);
            return;
        }
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return;
    // Once confirmed the row is gone for good, not only from the screen.
    set_->remove(r);
    if (auto refusal = save()) showRefusal(this, *refusal);
}

MaybeRefusal CategoryList::save()
{
    if (!loaded_) return std::nullopt;
    commitEditor();
    // The old row is clamped afterwards. For example, row 4 current and 3 rows left after the save
    // gives row 2.
    const int keep = set_->current();
    MaybeRefusal r = saveCategories(db_, *set_, comp_, kind_, renumber_, carBrand_);
    if (set_->count() > 0) set_->setCurrent(std::clamp(keep, 0, set_->count() - 1));
    updateButtons();
    return r;
}

bool CategoryList::saveAndShow()
{
    // Returns false when the list is not loaded, is read-only, lacks the save right, or the save
    // is refused.
    if (!loaded_ || readOnly_ || !checkRight(this, canSave_)) return false;
    if (auto r = save()) {
        showRefusal(this, *r);
        return false;
    }
    return true;
}

void CategoryList::discardChanges()
{
    // Unsaved edits are dropped in the record set only. Nothing is written.
    set_->cancel();
    updateButtons();
}

}  // namespace orbel
