/*
 * Builds the common-categories window: one tab per entry of categoryKinds(), each holding a
 * CategoryList, with the toolbar's insert, delete, post, cancel and search sent to the list on the
 * shown tab. Showing a tab binds the toolbar to that list's records and reloads the list, unless
 * it holds unsaved edits. The 汽車車型 tab pairs a read-only list of makes with the models list.
 * Choosing a make reloads the models. While the models have pending edits, the make list is
 * disabled and the hint label says why.
 */
#include "category_lists_window.h"

#include "masters/categories.h"
#include "masters/windows/category_list.h"
#include "frame/record_set.h"
#include "frame/windows/messages.h"
#include "frame/windows/toolbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel {

namespace {
// The widest a list, or a captioned list box, may grow.
const int kListWidth = 380;

// Stacks the caption above the list and gives all the spare height to the list.
QWidget *captioned(QLabel *caption, CategoryList *list)
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(caption);
    v->addWidget(list, 1);
    box->setMaximumWidth(kListWidth);
    return box;
}
}  // namespace

CategoryListsWindow::CategoryListsWindow(const WindowContext &ctx, QWidget *parent) : RecordWindow(ctx, parent)
{
    setTitle(QStringLiteral("常用類別設定"));
    tabs_ = new QTabWidget(panel());
    tabs_->setObjectName(QStringLiteral("categoryTabs"));
    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(10, 6, 10, 10);
    layout->addWidget(tabs_);

    // One list and one tab are pushed per kind, in the same order. So lists_[i], tab i and
    // categoryKinds()[i] always match, which list(), showTab and tabOf rely on.
    for (const CategoryKind &k : categoryKinds()) {
        auto *list = new CategoryList;
        list->setObjectName(k.code);
        list->setRenumber(true);
        list->setRights(rights().canAdd, rights().canSave, rights().canDelete);
        connect(list, &CategoryList::changed, this, [this] { refreshRecordState(); });
        lists_.push_back(list);

        auto *page = new QWidget;
        auto *row = new QHBoxLayout(page);
        row->setContentsMargins(10, 10, 10, 10);
        // For the car-kind tab, the list made above becomes the models list. makes_ is an extra
        // list kept outside lists_, so activeList() and the toolbar never act on it.
        if (k.code == catkind::CarKind) {
            makes_ = new CategoryList;
            makes_->setObjectName(QStringLiteral("makes"));
            makes_->setReadOnly(true);
            modelsCaption_ = new QLabel(k.caption);
            modelsHint_ = new QLabel;
            modelsHint_->setObjectName(QStringLiteral("modelsHint"));
            modelsHint_->setStyleSheet(QStringLiteral("color: rgb(139,13,13);"));
            // loadModels itself leaves the models alone while they hold pending edits.
            connect(makes_, &CategoryList::currentRowChanged, this, [this] { loadModels(); });
            connect(list, &CategoryList::changed, this, [this] { showModelsState(); });
            connect(makes_, &CategoryList::changed, this, [this] { showModelsState(); });
            // The makes take the caption of the CarBrand kind.
            row->addWidget(captioned(new QLabel(categoryKinds()[static_cast<size_t>(tabOf(catkind::CarBrand))].caption), makes_));
            row->addSpacing(16);
            row->addWidget(captioned(modelsCaption_, list));
            row->addSpacing(16);
            row->addWidget(modelsHint_, 0, Qt::AlignTop);
            // The index of the list just pushed, which is this tab's index.
            modelsTab_ = static_cast<int>(lists_.size()) - 1;
        } else {
            list->setMaximumWidth(kListWidth);
            row->addWidget(list);
        }
        row->addStretch();
        tabs_->addTab(page, k.caption);
    }
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) { showTab(i); });
    // The signal was connected after the tabs were added, so the first tab shown is loaded by this
    // explicit call.
    showTab(tabs_->currentIndex());
}

// A linear search over the kinds, in tab order; -1 when the code is unknown.
int CategoryListsWindow::tabOf(const QString &kind) const
{
    const auto &kinds = categoryKinds();
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].code == kind) return static_cast<int>(i);
    return -1;
}

CategoryList *CategoryListsWindow::models() const { return list(modelsTab_); }

CategoryList *CategoryListsWindow::activeList() const
{
    // -1 means no tab is shown, and then there is no list to act on.
    const int i = tabs_->currentIndex();
    return i < 0 ? nullptr : list(i);
}

bool CategoryListsWindow::hasChanges() const
{
    for (CategoryList *l : lists_)
        if (l->hasChanges()) return true;
    return false;
}

void CategoryListsWindow::showTab(int index)
{
    // An index of -1 means no tab is current.
    if (index < 0) return;
    CategoryList *l = list(index);
    // The toolbar works on the shown tab's list; each tab saves on its own.
    bindRecordSets({l->records()});
    // A tab left with unsaved edits keeps them until it is saved or cancelled.
    if (!l->hasChanges()) {
        // Reloads the makes while keeping the chosen one by id (selectId fails quietly when it is
        // gone), then forces a models reload even for the same make.
        if (index == modelsTab_) {
            const QString make = makes_->currentId();
            makes_->load(database(), session().comp, catkind::CarBrand);
            makes_->selectId(make);
            loadModels(true);
        } else {
            l->load(database(), session().comp, categoryKinds()[static_cast<size_t>(index)].code);
        }
    }
    refreshRecordState();
}

void CategoryListsWindow::loadModels(bool again)
{
    CategoryList *m = models();
    // Pending model edits are never replaced or cleared here.
    if (m->hasChanges()) return;
    const QString make = makes_->currentName();
    // With no make row, or a make with an empty name, the models are cleared. Otherwise they load
    // only when forced, not yet loaded, or showing another make. Choosing the make already shown
    // does nothing.
    if (makes_->currentRow() < 0 || make.isEmpty())
        m->clear();
    else if (again || !m->isLoaded() || m->carBrand() != make)
        m->load(database(), session().comp, catkind::CarKind, make);
}

void CategoryListsWindow::showModelsState()
{
    CategoryList *m = models();
    // Models hang on the chosen make: it stays put until they are saved or cancelled.
    const bool pending = m->hasChanges();
    // Keeps the make fixed while its models are unsaved.
    makes_->setEnabled(!pending);
    // Shows just the kind's caption with no make, else "<caption> (<make>)".
    modelsCaption_->setText(m->carBrand().isEmpty() ? categoryKinds()[static_cast<size_t>(modelsTab_)].caption
                                                    : QStringLiteral("%1 (%2)").arg(categoryKinds()[static_cast<size_t>(modelsTab_)].caption,
                                                                                   m->carBrand()));
    // The unsaved-models hint takes priority over the no-makes hint.
    if (pending)
        modelsHint_->setText(QStringLiteral("車型尚未存檔,\n存檔或取消後才能選別的廠牌。"));
    else if (makes_->isLoaded() && makes_->records()->isEmpty())
        modelsHint_->setText(QStringLiteral("尚無汽車廠牌,\n請先在「汽車廠牌」新增。"));
    else
        modelsHint_->clear();
}

void CategoryListsWindow::adjustToolbar(TaskToolbar *bar)
{
    // The toolbar does what the shown tab's buttons do.
    CategoryList *l = activeList();
    // Post needs both pending changes and an enabled save button; cancel needs only the changes.
    const bool changes = l && l->hasChanges();
    bar->insertButton()->setEnabled(l && l->addButton()->isEnabled());
    bar->deleteButton()->setEnabled(l && l->deleteButton()->isEnabled());
    bar->postButton()->setEnabled(changes && l->saveButton()->isEnabled());
    bar->cancelButton()->setEnabled(changes);
    // None of these apply to a pick list.
    for (QToolButton *b : {bar->printButton(), bar->priorButton(), bar->nextButton(), bar->lockButton(), bar->unlockButton()})
        b->setEnabled(false);
}

// Each toolbar action does nothing when no tab is current.
void CategoryListsWindow::onInsert()
{
    if (CategoryList *l = activeList()) l->addRow();
}

void CategoryListsWindow::onDelete()
{
    if (CategoryList *l = activeList()) l->deleteRow();
}

void CategoryListsWindow::onPost()
{
    if (CategoryList *l = activeList()) l->saveAndShow();
}

void CategoryListsWindow::onCancel()
{
    if (CategoryList *l = activeList()) l->discardChanges();
}

void CategoryListsWindow::onSearch(const QString &text)
{
    if (CategoryList *l = activeList()) l->findText(text);
}

}  // namespace orbel
