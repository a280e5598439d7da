/*
 * Edits maintenance packages: the package row lives in packages_ (maintain_m), and its parts and
 * services are two RecordSets over maintain_item, kept apart by main_type and shown on two tab
 * pages. A change of the current package rereads both line sets in showPackageLines; a new package
 * reads none. Saving posts all three sets, drops empty lines, gathers one MaintenancePackage for
 * savePackage and rereads the list at the saved code. A refusal keeps every edit on screen.
 * enableForm works out which fields and buttons may be used from whether the package is new and
 * from the user's rights.
 */
#include "service/windows/maintenance_package_window.h"

#include "frame/windows/color_grid.h"
#include "frame/windows/form_layout.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/refill_combo.h"
#include "frame/windows/toolbar.h"
#include "masters/windows/product_pickers.h"
#include "service/maintenance_packages.h"
#include "service/windows/service_pickers.h"
#include "service/windows/vehicle_lookups.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace orbel {

namespace {

// main_no keys the package and ties each of its lines to it.
const QString kPackageCode = QStringLiteral("main_no");

// The item number's cell carries a small "..." button that does what the
// page's "新增" does. The click is handed on queued: no dialog opens while
// the view is still handling its mouse event.
class PickButtonDelegate : public QStyledItemDelegate {
public:
    // The delegate neither owns receiver_ nor checks it; the queued call is posted to it, so it
    // must outlive the grid.
    PickButtonDelegate(QObject *receiver, std::function<void()> pick, QObject *parent)
        : QStyledItemDelegate(parent), receiver_(receiver), pick_(std::move(pick))
    {
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The cell is drawn as usual first and the button over its right end, so long text runs
        // under the button.
        QStyledItemDelegate::paint(p, option, index);
        QStyleOptionButton b;
        b.rect = buttonRect(option.rect);
        b.text = QStringLiteral("...");
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        // Without a widget in the option the application's style draws the button.
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_PushButton, &b, p, option.widget);
    }

    bool editorEvent(QEvent *e, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // Only the release of a left click inside the button picks; the press still goes to the
        // base class, so the row is selected as usual first.
        if (e->type() == QEvent::MouseButtonRelease) {
            auto *m = static_cast<QMouseEvent *>(e);
            if (m->button() == Qt::LeftButton && buttonRect(option.rect).contains(m->position().toPoint())) {
                // The lambda holds its own copy of pick_, and returning true keeps the base class
                // from also handling this release.
                QMetaObject::invokeMethod(receiver_, [f = pick_] { f(); }, Qt::QueuedConnection);
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(e, model, option, index);
    }

private:
    // A button 20 pixels wide, one pixel inside the right, top and bottom edges: a cell whose
    // right is x 200 and height 24 gives x 179 to 198, height 22.
    static QRect buttonRect(const QRect &cell) { return QRect(cell.right() - 21, cell.top() + 1, 20, cell.height() - 2); }

    QObject *receiver_;
    std::function<void()> pick_;
};

// A plain text column; the caption is read as UTF-8 because the captions are non-Latin literals.
GridColumn packageColumn(const char *column, const char *caption)
{
    return GridColumn{QString::fromLatin1(column), QString::fromUtf8(caption), false, QString()};
}

// A number column, right-aligned, shown with the session's mask and read with its pattern.
GridColumn packageNumberColumn(const char *column, const char *caption, const QString &mask, const QString &pattern)
{
    return GridColumn{QString::fromLatin1(column), QString::fromUtf8(caption), true, mask,
                      Qt::AlignRight | Qt::AlignVCenter, pattern};
}

}  // namespace

// Both line sets share the table and the key comp + main_no + main_type + sn; main_type, PartRows
// or ServiceRows, is what keeps parts and services apart.
MaintenancePackageWindow::MaintenancePackageWindow(const WindowContext &ctx, QWidget *parent)
    : RecordWindow(ctx, parent),
      packages_(new RecordSet(QStringLiteral("maintain_m"), {QStringLiteral("comp"), kPackageCode}, this)),
      parts_(new RecordSet(QStringLiteral("maintain_item"),
                           {QStringLiteral("comp"), kPackageCode, QStringLiteral("main_type"), QStringLiteral("sn")}, this)),
      services_(new RecordSet(QStringLiteral("maintain_item"),
                              {QStringLiteral("comp"), kPackageCode, QStringLiteral("main_type"), QStringLiteral("sn")},
                              this))
{
    setWindowTitle(QStringLiteral("定期保養"));
    setTitle(QStringLiteral("定期保養設定"));

    const Session &s = session();
    // Column 0 of each model carries the pick button, and the four columns match the four widths
    // set in buildPage.
    partModel_ = new RecordSetModel(parts_,
                                    {packageColumn("item_no", "產品編號"), packageColumn("item_name", "產品名稱"),
                                     packageNumberColumn("item_q", "數量", s.qtyFormat, s.qtyPattern),
                                     packageNumberColumn("item_p", "單價", s.priceFormat, s.pricePattern)},
                                    this);
    serviceModel_ = new RecordSetModel(services_,
                                       {packageColumn("item_no", "維修編號"), packageColumn("item_cat", "維修類別"),
                                        packageColumn("item_name", "維修項目"),
                                        packageNumberColumn("item_p", "金額", s.amountFormat, s.amountPattern)},
                                       this);

    pages_ = new QTabWidget(panel());
    pages_->setObjectName(QStringLiteral("PageControl1"));
    // buildPage fills partGrid_, addParts_ and deletePart_ (and their service twins) through the
    // pointers, so they exist for the lines below. Parts are tab 0 and services tab 1, the indexes
    // addParts and addServices switch to.
    pages_->addTab(buildPage(parts_, partModel_, &partGrid_, &addParts_, &deletePart_, &MaintenancePackageWindow::addParts),
                   QStringLiteral("更換料件"));
    pages_->addTab(buildPage(services_, serviceModel_, &serviceGrid_, &addServices_, &deleteService_,
                             &MaintenancePackageWindow::addServices),
                   QStringLiteral("維修項目"));
    partGrid_->setObjectName(QStringLiteral("partGrid"));
    serviceGrid_->setObjectName(QStringLiteral("serviceGrid"));

    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(10, 4, 10, 10);
    layout->setSpacing(6);
    // buildPanel creates fields_; enableForm does nothing until it exists.
    layout->addWidget(buildPanel(), 0);
    layout->addWidget(pages_, 1);

    connect(packages_, &RecordSet::currentChanged, this, [this](int) { showPackageLines(); });
    connect(deletePart_, &QPushButton::clicked, this, &MaintenancePackageWindow::deletePart);
    connect(deleteService_, &QPushButton::clicked, this, &MaintenancePackageWindow::deleteService);
    // Selecting another line only changes whether its 刪除 button is enabled.
    connect(parts_, &RecordSet::currentChanged, this, [this](int) { enableForm(); });
    connect(services_, &RecordSet::currentChanged, this, [this](int) { enableForm(); });

    setInsertingUntilSaved(true);
    bindRecordSets({packages_, parts_, services_});
    // The list is read before the emptiness test, so that test reflects the database.
    reload();
    // A company without packages starts on its first one.
    if (packages_->isEmpty() && rights().canAdd) onInsert();
}

MaintenancePackageWindow::~MaintenancePackageWindow()
{
    // The fields and grids go first, while the records they show are still whole.
    delete pages_;
    delete fields_;
}

QWidget *MaintenancePackageWindow::buildPanel()
{
    auto *box = new QWidget(panel());
    box->setObjectName(QStringLiteral("packagePanel"));
    auto *g = new QGridLayout(box);
    g->setContentsMargins(4, 6, 4, 6);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(7);

    // Every field edits a column of packages_.
    fields_ = new RecordFields(packages_);
    code_ = fields_->edit(kPackageCode, 50);
    name_ = fields_->edit(QStringLiteral("main_name"), 50);
    // The make is shown grey, as enableForm shows the locked code; chooseModel is what writes it.
    make_ = fields_->edit(QStringLiteral("main_brand"), 50, true);
    // 適用車型 is filled from the make each time it drops down.
    model_ = fields_->adopt(new RefillCombo([this] { return offerModels(); }), QStringLiteral("main_kind"));
    memo_ = fields_->edit(QStringLiteral("main_memo"), 50);
    make_->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(192,192,192); }"));

    findPackage_ = fieldButton(QStringLiteral("瀏覽"), box);
    findPackage_->setObjectName(QStringLiteral("findPackage"));
    chooseModel_ = fieldButton(QStringLiteral("瀏覽"), box);
    chooseModel_->setObjectName(QStringLiteral("chooseModel"));
    connect(findPackage_, &QPushButton::clicked, this, &MaintenancePackageWindow::findPackage);
    connect(chooseModel_, &QPushButton::clicked, this, &MaintenancePackageWindow::chooseModel);

    g->addWidget(formLabel(QStringLiteral("保養代號"), box), 0, 0);
    g->addLayout(fieldWithButtons(code_, {findPackage_}), 0, 1);
    g->addWidget(formLabel(QStringLiteral("保養名稱"), box), 0, 2);
    g->addWidget(name_, 0, 3);
    g->addWidget(formLabel(QStringLiteral("適用車廠"), box), 1, 0);
    g->addLayout(fieldWithButtons(make_, {chooseModel_}), 1, 1);
    g->addWidget(formLabel(QStringLiteral("適用車型"), box), 1, 2);
    g->addWidget(model_, 1, 3);
    g->addWidget(formLabel(QStringLiteral("備註"), box), 2, 0);
    g->addWidget(memo_, 2, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // The tab order follows the fields and passes over the buttons.
    QWidget *order[] = {code_, name_, make_, model_, memo_};
    // From 1 on, each widget is linked to the one before it.
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    return box;
}

// Builds one tab page and hands its grid and buttons back through the pointers. adder is called
// both by the page's 新增 and by the "..." button of column 0.
QWidget *MaintenancePackageWindow::buildPage(RecordSet *lines, RecordSetModel *model, ColorGrid **grid,
                                             QPushButton **add, QPushButton **remove,
                                             void (MaintenancePackageWindow::*adder)())
{
    // The page has no parent until addTab puts it into pages_.
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(8, 8, 8, 8);
    auto *row = new QHBoxLayout;
    *add = fieldButton(QStringLiteral("新增"), page);
    *remove = fieldButton(QStringLiteral("刪除"), page);
    row->addWidget(*add);
    row->addWidget(*remove);
    row->addStretch(1);
    v->addLayout(row);

    auto *g = new ColorGrid(page);
    g->setModel(model);
    g->setTempFolder(session().folders.tempFolder);
    g->setEditable(true);
    const int widths[] = {120, 220, 100, 100};
    for (int i = 0; i < model->columnCount(); ++i) g->setColumnWidth(i, widths[i]);
    g->horizontalHeader()->setStretchLastSection(true);
    // The grid is the delegate's parent, and the delegate runs the same member function as 新增.
    g->setItemDelegateForColumn(0, new PickButtonDelegate(this, [this, adder] { (this->*adder)(); }, g));
    v->addWidget(g, 1);
    *grid = g;

    connect(*add, &QPushButton::clicked, this, adder);
    // The grid moves only when its row differs from the set's, which stops this and the next
    // connection from setting each other in a loop.
    connect(lines, &RecordSet::currentChanged, g, [g, model](int r) {
        if (r >= 0 && g->currentIndex().row() != r) g->setCurrentIndex(model->index(r, 0));
    });
    connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [lines](const QModelIndex &i) {
        // An invalid index, as when the model has no rows, leaves the set's current row alone.
        if (i.isValid()) lines->setCurrent(i.row());
    });
    return page;
}

bool MaintenancePackageWindow::adding() const
{
    const int row = packages_->current();
    return row >= 0 && packages_->isNew(row);
}

bool MaintenancePackageWindow::mayChangePackage() const
{
    // A new package needs no right to save, as onInsert already checked the right to add; an
    // existing one needs canSave.
    return packages_->current() >= 0 && (adding() || rights().canSave);
}

void MaintenancePackageWindow::reload(const QString &goTo, int fallbackRow)
{
    // On a database error the message is shown and the window goes on with whatever the set holds.
    try {
        loadPackages(*packages_, database(), session().comp);
    } catch (const DbError &e) {
        showDataError(this, e.text());
    }
    int row = goTo.isEmpty() ? -1 : packages_->find(kPackageCode, goTo);
    // The fallback row is clamped into the list: 5 with 3 packages gives 2, -1 gives 0, and an
    // empty list gives -1.
    if (row < 0) row = std::min(std::max(fallbackRow, 0), packages_->count() - 1);
    // Row 0 and -1 are not set here and are left as the load left them.
    if (row > 0) packages_->setCurrent(row);
    refreshRecordState();
}

void MaintenancePackageWindow::showPackageLines()
{
    const int row = packages_->current();
    const QString code = row >= 0 ? packages_->text(row, kPackageCode) : QString();
    // Nothing is read for no row or for a new package, which has no saved lines yet.
    const bool none = row < 0 || packages_->isNew(row);
    try {
        loadPackageLines(*parts_, database(), session().comp, code, maintain::PartRows, none);
        loadPackageLines(*services_, database(), session().comp, code, maintain::ServiceRows, none);
    } catch (const DbError &e) {
        showDataError(this, e.text());
    }
    refreshRecordState();
}

void MaintenancePackageWindow::enableForm()
{
    // Signals may come before buildPanel has made the fields; there is nothing to enable then.
    if (!fields_) return;
    const bool hasRow = packages_->current() >= 0;
    const bool isNew = adding();
    const bool mayChange = mayChangePackage();
    fields_->setEnabled(hasRow);
    // The code is typed once, for a new package.
    code_->setReadOnly(!isNew);
    // The grey matches the make field's and marks the code as locked.
    code_->setStyleSheet(isNew ? QString() : QStringLiteral("QLineEdit { background: rgb(192,192,192); }"));
    // Moving to another package would drop what waits to be saved here.
    findPackage_->setEnabled(!hasUnsavedChanges());
    chooseModel_->setEnabled(hasRow && mayChange);
    addParts_->setEnabled(mayChange);
    addServices_->setEnabled(mayChange);
    deletePart_->setEnabled(mayChange && parts_->current() >= 0);
    deleteService_->setEnabled(mayChange && services_->current() >= 0);
    // Without the right to change, the grids are read-only as well.
    partGrid_->setEditable(mayChange);
    serviceGrid_->setEditable(mayChange);
}

void MaintenancePackageWindow::adjustToolbar(TaskToolbar *bar)
{
    // The base class enables the toolbar first; this window then overrides delete and switches off
    // print, lock, unlock and search.
    RecordWindow::adjustToolbar(bar);
    // A package may be deleted while it is being changed, not while it is being added.
    bar->deleteButton()->setEnabled(rights().canDelete && packages_->current() >= 0 && !adding());
    for (QToolButton *b : {bar->printButton(), bar->lockButton(), bar->unlockButton(), bar->searchButton()})
        b->setEnabled(false);
    bar->searchEdit()->setEnabled(false);
}

void MaintenancePackageWindow::onInsert()
{
    // A new package is refused while another has edits waiting to be saved.
    if (!checkRight(this, rights().canAdd) || hasUnsavedChanges()) return;
    try {
        // The new row carries only comp; the rest is typed on the form.
        packages_->append({{QStringLiteral("comp"), session().comp}});
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return;
    }
    pages_->setCurrentIndex(0);
    code_->setFocus();
}

void MaintenancePackageWindow::onPost()
{
    const int row = packages_->current();
    if (row < 0) return;
    const bool isNew = packages_->isNew(row);
    // An unchanged existing package is not saved again, while a new one is saved even with no
    // edits.
    if (!isNew && !hasUnsavedChanges()) return;
    // A new package was begun with the right to add; changing one takes the right to save.
    if (!isNew && !checkRight(this, rights().canSave)) return;
    // Each set posts its pending edit first, so the cell still being typed is part of the save.
    for (RecordSet *s : recordSets()) s->post();
    // Empty line rows are dropped before linesOf reads them, so they are not saved.
    dropEmptyLineRows(*parts_);
    dropEmptyLineRows(*services_);
    MaintenancePackage p{packages_->text(row, kPackageCode),
                         packages_->text(row, QStringLiteral("main_name")),
                         packages_->text(row, QStringLiteral("main_brand")),
                         packages_->text(row, QStringLiteral("main_kind")),
                         packages_->text(row, QStringLiteral("main_memo")),
                         linesOf(*parts_),
                         linesOf(*services_)};
    if (const MaybeRefusal r = savePackage(database(), session().comp, p, isNew)) {
        showRefusal(this, *r);
        // The code gets focus back for the two refusals about it: an empty code and "編號重覆!".
        if (p.code.trimmed().isEmpty() || r->text == QStringLiteral("編號重覆!")) code_->setFocus();
        refreshRecordState();
        return;
    }
    // Rereading at the saved code keeps that package selected in the new list.
    reload(p.code);
}

void MaintenancePackageWindow::onDelete()
{
    const int row = packages_->current();
    // A new package cannot be deleted; it can only be cancelled.
    if (row < 0 || adding() || !checkRight(this, rights().canDelete)) return;
    if (!askYesNo(this, MessageKind::Question, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return;
    if (const MaybeRefusal r = deletePackage(database(), session().comp, packages_->text(row, kPackageCode))) {
        showRefusal(this, *r);
        return;
    }
    // The old row is the fallback, so the next package takes the deleted one's place: deleting row
    // 3 of 4 leaves 3 and selects row 2.
    reload({}, row);
}

void MaintenancePackageWindow::afterCancel()
{
    // Back to the package as saved, both pages read again.
    const int row = packages_->current();
    // A new package's typed code is not in the list, so the fallback row picks a saved one
    // instead.
    reload(row >= 0 ? packages_->text(row, kPackageCode) : QString(), row);
}

void MaintenancePackageWindow::addParts()
{
    // The current package must exist and be changeable, by being new or through canSave.
    if (packages_->current() < 0 || !checkRight(this, mayChangePackage())) return;
    const std::vector<QSqlRecord> picked = ProductMultiPicker::pickMany(this, database(), session());
    if (picked.empty()) return;
    // The lines take the code now in the row, which for a new package is the code typed so far.
    const QString code = packages_->text(kPackageCode);
    try {
        for (const QSqlRecord &product : picked)
            parts_->append(lineRow(session().comp, code, maintain::PartRows, partLine(product, session().pricePattern)));
        // All picked lines are appended and then posted once.
        parts_->post();
    } catch (const DbError &e) {
        showDataError(this, e.text());
    }
    // The page with the new lines is brought to the front.
    pages_->setCurrentIndex(0);
    refreshRecordState();
}

void MaintenancePackageWindow::addServices()
{
    if (packages_->current() < 0 || !checkRight(this, mayChangePackage())) return;
    const std::vector<QSqlRecord> picked = ServiceItemLookup::pick(this, database(), session());
    if (picked.empty()) return;
    const QString code = packages_->text(kPackageCode);
    try {
        for (const QSqlRecord &service : picked)
            services_->append(
                lineRow(session().comp, code, maintain::ServiceRows, serviceLine(service, session().amountPattern)));
        services_->post();
    } catch (const DbError &e) {
        showDataError(this, e.text());
    }
    pages_->setCurrentIndex(1);
    refreshRecordState();
}

void MaintenancePackageWindow::deletePart()
{
    if (parts_->current() < 0 || !checkRight(this, mayChangePackage())) return;
    // The line goes at once, without a question asked.
    parts_->remove(parts_->current());
}

void MaintenancePackageWindow::deleteService()
{
    if (services_->current() < 0 || !checkRight(this, mayChangePackage())) return;
    services_->remove(services_->current());
}

void MaintenancePackageWindow::findPackage()
{
    // Leaving the package would drop its pending edits, so no package is picked then.
    if (hasUnsavedChanges()) return;
    const std::optional<QSqlRecord> chosen = MaintenancePackageLookup::pick(this, database(), session());
    if (!chosen) return;
    // A package already in the list is only made current, without rereading.
    const int row = packages_->find(kPackageCode, chosen->value(kPackageCode));
    if (row >= 0) {
        packages_->setCurrent(row);
    } else {
        // Added at another workstation since this window read the list.
        reload(text(*chosen, kPackageCode), packages_->current());
    }
}

void MaintenancePackageWindow::chooseModel()
{
    const int row = packages_->current();
    if (row < 0 || !checkRight(this, mayChangePackage())) return;
    const std::optional<CarModel> chosen = CarModelChooser::pick(this, database(), session());
    if (!chosen) return;
    packages_->setValue(row, QStringLiteral("main_brand"), chosen->brand);
    // The model choices hold an empty entry and the chosen model; they are set before the value so
    // the combo can take it.
    fields_->setChoices(QStringLiteral("main_kind"), {QString(), chosen->kind});
    packages_->setValue(row, QStringLiteral("main_kind"), chosen->kind);
}

bool MaintenancePackageWindow::offerModels()
{
    const int row = packages_->current();
    const ModelChoices c =
        packageModels(database(), session().comp, row >= 0 ? packages_->text(row, QStringLiteral("main_brand")) : QString());
    // Any refusal from packageModels clears the choices and is shown as information, and false
    // goes back to the combo.
    if (c.refusal) {
        fields_->setChoices(QStringLiteral("main_kind"), {});
        showRefusal(this, *c.refusal, MessageKind::Information);
        return false;
    }
    // The leading empty entry lets the model be cleared.
    fields_->setChoices(QStringLiteral("main_kind"), QStringList{QString()} + c.models);
    return true;
}

}  // namespace orbel
