/*
 * Runs the service price list window: a category grid on the left and a make filter above choose
 * which items the item grid lists, and the page below edits the current item through RecordFields
 * bound to the same record set. Every listing goes through listItems, which reloads the items from
 * a query, can move to a given code, and refreshes the record state. The grids and record sets
 * follow each other's current row through the connections made in the constructor. While changes
 * wait to be saved, the category grid, filter, search and import refuse to list again, because a
 * new listing would drop those changes. The spreadsheet panel first checks that the chosen
 * workbook can be read, then imports it using the grid's visible columns and lists the items
 * again.
 */
#include "service_items_window.h"

#include "masters/categories.h"
#include "masters/windows/workbook_import.h"
#include "platform/workbook.h"
#include "service/service_items.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/form_layout.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/refill_combo.h"
#include "frame/windows/toolbar.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>
#include <variant>

namespace orbel {

namespace {
namespace serviceitemsui {

// Backgrounds that updateCodeBox gives the code box: silver while the code is read-only, white on
// a new row where the code may be typed.
const QString kSilver = QStringLiteral("QLineEdit { background: silver; }");
const QString kWhite = QStringLiteral("QLineEdit { background: white; }");

}  // namespace serviceitemsui
}  // namespace

// The transfer button is built last because its export action points at grid_ and its place is
// taken from the title label, so both must exist first.
ServiceItemsWindow::ServiceItemsWindow(const WindowContext &ctx, QWidget *parent)
    : RecordWindow(ctx, parent), items_(newServiceItemSet(this)), categories_(newCategorySet(this))
{
    setWindowTitle(QStringLiteral("維修資料設定"));
    setTitle(QStringLiteral("維修項目資料設定"));

    // Categories, left: moving in them lists the category.
    categoryModel_ = new RecordSetModel(categories_, {GridColumn{QStringLiteral("cat_name"), QStringLiteral("維修類別"), false, QString()}}, this);
    categoryGrid_ = new ColorGrid(panel());
    categoryGrid_->setObjectName(QStringLiteral("categoryGrid"));
    categoryGrid_->setModel(categoryModel_);
    categoryGrid_->setTempFolder(session().folders.tempFolder);
    categoryGrid_->horizontalHeader()->setStretchLastSection(true);
    categoryGrid_->setFixedWidth(170);

    std::vector<GridColumn> columns;
    // Price columns take the session's amount mask and are aligned right; every other column keeps
    // the default plain text.
    for (const ServiceItemColumn &c : serviceItemColumns()) {
        GridColumn g{c.column, c.caption, false, QString()};
        if (c.price) {
            g.mask = session().amountFormat;
            g.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        columns.push_back(g);
    }
    model_ = new RecordSetModel(items_, columns, this);
    grid_ = new ColorGrid(panel());
    grid_->setObjectName(QStringLiteral("itemGrid"));
    grid_->setModel(model_);
    grid_->setTempFolder(session().folders.tempFolder);
    // One width per column, in the order serviceItemColumns gives them; the loop reads one entry
    // per model column, so that list can grow past nine only if a width is added here too.
    const int widths[] = {90, 100, 180, 75, 75, 75, 90, 90, 60};
    for (int i = 0; i < model_->columnCount(); ++i) grid_->setColumnWidth(i, widths[i]);

    auto *filterRow = new QHBoxLayout;
    filterRow->setSpacing(6);
    // The combo gets fillMakeFilter as its refill callback, and the lambda reports true after each
    // reread.
    makeFilter_ = new RefillCombo(
        [this] {
            fillMakeFilter();
            return true;
        },
        panel());
    makeFilter_->setObjectName(QStringLiteral("makeFilter"));
    makeFilter_->setMinimumWidth(140);
    filterRow->addWidget(new QLabel(QStringLiteral("廠牌"), panel()));
    filterRow->addWidget(makeFilter_);
    filterRow->addStretch(1);

    auto *lists = new QHBoxLayout;
    lists->setSpacing(6);
    lists->addWidget(categoryGrid_);
    lists->addWidget(grid_, 1);

    // The tab widget holds a single page; the import panel sits above it and stays hidden until
    // 資料匯入 shows it.
    tabs_ = new QTabWidget(panel());
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    tabs_->addTab(buildItemPage(), QStringLiteral("項目設定"));
    importPanel_ = buildImportPanel();
    importPanel_->hide();

    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(10, 4, 10, 10);
    layout->setSpacing(6);
    layout->addLayout(filterRow);
    // Only the lists stretch, so the filter row, the import panel and the item page keep their
    // natural heights.
    layout->addLayout(lists, 1);
    layout->addWidget(importPanel_, 0);
    layout->addWidget(tabs_, 0);
    buildTransferButton();

    // The grid is moved only when it is not already on that row; otherwise a change that came from
    // the grid would set the grid again and list the category a second time.
    connect(categories_, &RecordSet::currentChanged, this, [this](int row) {
        if (row >= 0 && categoryGrid_->currentIndex().row() != row) categoryGrid_->setCurrentIndex(categoryModel_->index(row, 0));
    });
    connect(categoryGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        // loadCategoryGrid raises loadingCategories_ while it reloads, so the row changes that a
        // reload causes do not list items; an invalid index, such as an emptied grid, is ignored.
        if (loadingCategories_ || !i.isValid()) return;
        categories_->setCurrent(i.row());
        showCategory(i.row());
    });
    // activated fires only on a user's pick, and fillMakeFilter also blocks signals, so refilling
    // the list never lists items by itself.
    connect(makeFilter_, &QComboBox::activated, this, &ServiceItemsWindow::showMake);
    connect(items_, &RecordSet::currentChanged, this, [this](int row) {
        if (row >= 0 && grid_->currentIndex().row() != row) grid_->setCurrentIndex(model_->index(row, 0));
        // Each move can land on a new or a saved row, so the code box is unlocked or locked again
        // here.
        updateCodeBox();
    });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        // The check against current() keeps the record set from being set again when the move came
        // from the record set itself.
        if (i.isValid() && i.row() != items_->current()) items_->setCurrent(i.row());
    });

    setInsertingUntilSaved(true);
    bindRecordSets({items_});
    // Categories and makes are filled before the first listing; the opening list holds every item
    // of the company.
    loadCategoryGrid();
    fillMakeFilter();
    listItems(serviceItemsQuery(session().comp));
    // A company without items starts with one to fill in.
    if (items_->isEmpty() && rights().canAdd) onInsert();
}

ServiceItemsWindow::~ServiceItemsWindow()
{
    // The fields and lists go first, while the records they talk to are still whole.
    delete tabs_;
    delete grid_;
    delete categoryGrid_;
}

// qobject_cast also gives nullptr when the column's widget is of the other kind, so asking field()
// for a drop-down column returns nullptr.
QLineEdit *ServiceItemsWindow::field(const QString &column) const { return qobject_cast<QLineEdit *>(fields_->field(column)); }

QComboBox *ServiceItemsWindow::combo(const QString &column) const { return qobject_cast<QComboBox *>(fields_->field(column)); }

// ---- layout -------------------------------------------------------------------

QWidget *ServiceItemsWindow::buildItemPage()
{
    auto *page = new QWidget;
    auto *h = new QHBoxLayout(page);
    h->setContentsMargins(10, 8, 10, 8);
    h->setSpacing(12);

    // fields_ is created here, and field() and combo() dereference it, so nothing that calls them
    // may run before this page is built.
    fields_ = new RecordFields(items_, this);
    const QString pattern = session().amountPattern;
    // Each price edit shows values in the session's amount format and turns typed text into a
    // value with serviceItemPrice; the pattern is captured by value so the parser does not rely on
    // this function's locals.
    auto price = [this, pattern](const char *column) {
        return fields_->numberEdit(QString::fromLatin1(column), session().amountFormat,
                                   [pattern](const QString &typed) { return QVariant(serviceItemPrice(typed, pattern)); });
    };

    QLineEdit *code = fields_->edit(serviceitem::Code, 50);
    // The catalogue changes in other windows: its lists are read again each time one opens.
    QComboBox *category = choiceField(fields_, serviceitem::Category, [this] { return catalogueNames(serviceitem::CategoryKind); });
    QLineEdit *name = fields_->edit(QStringLiteral("item_name"), 50);
    QLineEdit *repair = price("item_p");
    QLineEdit *maintenance = price("item_p1");
    QLineEdit *cost = price("item_cost");

    basicGroup_ = new QGroupBox(QStringLiteral("基本設定"), page);
    auto *g = new QGridLayout(basicGroup_);
    g->setContentsMargins(8, 6, 8, 8);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(6);
    g->addWidget(formLabel(QStringLiteral("維修編號"), basicGroup_), 0, 0);
    g->addWidget(code, 0, 1);
    g->addWidget(formLabel(QStringLiteral("維修類別"), basicGroup_), 0, 2);
    g->addWidget(category, 0, 3);
    g->addWidget(formLabel(QStringLiteral("維修項目"), basicGroup_), 1, 0);
    g->addWidget(name, 1, 1, 1, 3);
    g->addWidget(formLabel(QStringLiteral("維修價"), basicGroup_), 2, 0);
    g->addWidget(repair, 2, 1);
    g->addWidget(formLabel(QStringLiteral("保養價"), basicGroup_), 2, 2);
    g->addWidget(maintenance, 2, 3);
    g->addWidget(formLabel(QStringLiteral("成本價"), basicGroup_), 3, 0);
    g->addWidget(cost, 3, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // An empty stretching fifth row keeps the four rows packed at the top when the group is taller
    // than they need.
    g->setRowStretch(4, 1);

    QComboBox *make = choiceField(fields_, serviceitem::Make, [this] { return catalogueNames(catkind::CarBrand); });
    // The model list depends on the make box's text at the moment it is read, so changing the make
    // changes the models offered the next time the list is filled.
    QComboBox *model = choiceField(fields_, serviceitem::Model, [this] { return modelNames(); });
    QLineEdit *year = fields_->edit(QStringLiteral("car_year"), 50);
    memo_ = fields_->text(QStringLiteral("car_memo"));
    memo_->setFixedHeight(54);

    vehicleGroup_ = new QGroupBox(QStringLiteral("適用車型"), page);
    auto *v = new QGridLayout(vehicleGroup_);
    v->setContentsMargins(8, 6, 8, 8);
    v->setHorizontalSpacing(6);
    v->setVerticalSpacing(6);
    v->addWidget(formLabel(QStringLiteral("廠牌"), vehicleGroup_), 0, 0);
    v->addWidget(make, 0, 1);
    v->addWidget(formLabel(QStringLiteral("車型"), vehicleGroup_), 0, 2);
    v->addWidget(model, 0, 3);
    v->addWidget(formLabel(QStringLiteral("年份"), vehicleGroup_), 1, 0);
    v->addWidget(year, 1, 1);
    v->addWidget(formLabel(QStringLiteral("說明"), vehicleGroup_), 2, 0, Qt::AlignRight | Qt::AlignTop);
    v->addWidget(memo_, 2, 1, 1, 3);
    v->setColumnStretch(1, 1);
    v->setColumnStretch(3, 1);

    h->addWidget(basicGroup_, 1);
    h->addWidget(vehicleGroup_, 1);

    // Enter walks the fields in the order they are read.
    QWidget *order[] = {code, category, name, repair, maintenance, cost, make, model, year, memo_};
    // Each step links one widget to the next, giving nine links for the ten fields; a field added
    // to the page has to be added to this list to join the chain.
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    return page;
}

// The panel is parented to the window's panel and placed in the layout by the constructor; 離開 only
// hides it, so the chosen path stays for the next time it is shown.
QFrame *ServiceItemsWindow::buildImportPanel()
{
    auto *frame = new QFrame(panel());
    frame->setObjectName(QStringLiteral("importPanel"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto *h = new QHBoxLayout(frame);
    h->setContentsMargins(8, 6, 8, 6);
    h->setSpacing(6);
    importFile_ = new QLineEdit(frame);
    importFile_->setObjectName(QStringLiteral("importFile"));
    importFile_->setReadOnly(true);
    chooseFile_ = fieldButton(QStringLiteral("..."), frame);
    chooseFile_->setObjectName(QStringLiteral("chooseFile"));
    runImport_ = fieldButton(QStringLiteral("匯入"), frame);
    runImport_->setObjectName(QStringLiteral("runImport"));
    runImport_->setEnabled(false);  // until a workbook is connected
    closePanel_ = fieldButton(QStringLiteral("離開"), frame);
    closePanel_->setObjectName(QStringLiteral("closeImport"));
    h->addWidget(new QLabel(QStringLiteral("選取EXCEL"), frame));
    h->addWidget(importFile_, 1);
    h->addWidget(chooseFile_);
    h->addWidget(runImport_);
    h->addWidget(closePanel_);
    connect(chooseFile_, &QPushButton::clicked, this, &ServiceItemsWindow::chooseWorkbook);
    connect(runImport_, &QPushButton::clicked, this, &ServiceItemsWindow::runImport);
    connect(closePanel_, &QPushButton::clicked, frame, &QWidget::hide);
    return frame;
}

// The button is parented to the window and not put in a layout, so its place is fixed once at
// build time: 24 pixels right of the title label's right edge and 45 pixels down.
void ServiceItemsWindow::buildTransferButton()
{
    // Beside the title, where the window's own actions live.
    transferButton_ = fieldButton(QStringLiteral("匯入匯出"), this);
    transferButton_->setObjectName(QStringLiteral("transferButton"));
    transferButton_->setFocusPolicy(Qt::NoFocus);
    auto *menu = new QMenu(transferButton_);
    // Export is handed straight to the item grid; import only shows the panel, which does the work
    // itself.
    exportAction_ = menu->addAction(QStringLiteral("&資料匯出"), grid_, &ColorGrid::exportXlsx);
    importAction_ = menu->addAction(QStringLiteral("資料&匯入"), this, &ServiceItemsWindow::showImportPanel);
    transferButton_->setMenu(menu);
    transferButton_->adjustSize();
    transferButton_->move(titleLabel()->geometry().right() + 24, 45);
}

// ---- lists --------------------------------------------------------------------

QStringList ServiceItemsWindow::catalogueNames(const QString &kind) const
{
    // A DbError yields an empty list, so a drop-down whose catalogue cannot be read still accepts
    // typed text.
    try {
        return categoryNames(database(), session().comp, kind);
    } catch (const DbError &) {
        // A list that cannot be read leaves the field to typing.
        return {};
    }
}

QStringList ServiceItemsWindow::modelNames() const
{
    // The models of the make the 廠牌 box shows now.
    const auto *make = qobject_cast<const QComboBox *>(fields_->field(serviceitem::Make));
    try {
        // With no 廠牌 box, an empty make is passed, and the models asked for are those of an empty
        // make.
        return carModelNames(database(), session().comp, make ? make->currentText() : QString());
    } catch (const DbError &) {
        return {};
    }
}

void ServiceItemsWindow::loadCategoryGrid()
{
    loadingCategories_ = true;
    // Errors are caught and shown, so the flag is always lowered again after a DbError.
    try {
        loadCategories(*categories_, database(), session().comp, serviceitem::CategoryKind);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    loadingCategories_ = false;
}

void ServiceItemsWindow::fillMakeFilter()
{
    // The shown make is kept across the refill; if it has left the catalogue, findText gives -1
    // and the box is left blank instead of jumping to the first make.
    const QString current = makeFilter_->currentText();
    const QSignalBlocker block(makeFilter_);
    makeFilter_->clear();
    makeFilter_->addItems(catalogueNames(catkind::CarBrand));
    makeFilter_->setCurrentIndex(makeFilter_->findText(current));
}

void ServiceItemsWindow::listItems(const SqlText &query, const QString &goTo)
{
    // A failed load is shown but does not stop the rest: the goTo search and the state refresh
    // still run on whatever the record set holds.
    try {
        loadServiceItems(*items_, database(), query);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    if (!goTo.isEmpty())
        if (const int row = items_->find(serviceitem::Code, goTo); row >= 0) items_->setCurrent(row);
    refreshRecordState();
}

void ServiceItemsWindow::showCategory(int row)
{
    // No row or pending changes means no listing, so unsaved edits are never dropped.
    if (row < 0 || hasUnsavedChanges()) return;
    listItems(serviceItemsOfCategoryQuery(session().comp, categories_->text(row, QStringLiteral("cat_name"))));
}

void ServiceItemsWindow::showMake(int index)
{
    // An index of -1, meaning no make chosen, lists nothing.
    if (index < 0 || hasUnsavedChanges()) return;
    listItems(serviceItemsOfMakeQuery(session().comp, makeFilter_->itemText(index)));
}

// ---- state --------------------------------------------------------------------

void ServiceItemsWindow::updateCodeBox()
{
    QLineEdit *code = field(serviceitem::Code);
    if (!code) return;
    const int row = items_->current();
    // Only a row that has never been saved may have its code typed; after onPost lists the items
    // again, every row is saved, so every code is locked.
    const bool open = row >= 0 && items_->isNew(row);
    code->setReadOnly(!open);
    code->setStyleSheet(open ? serviceitemsui::kWhite : serviceitemsui::kSilver);
}

void ServiceItemsWindow::enableForm()
{
    // Pending changes lock everything that would list the items again, and an open import panel is
    // closed.
    const bool edit = hasUnsavedChanges();
    const bool hasRow = items_->current() >= 0;
    // Listing again would drop what waits to be saved.
    categoryGrid_->setEnabled(!edit);
    makeFilter_->setEnabled(!edit);
    transferButton_->setEnabled(!edit);
    importAction_->setEnabled(!edit && rights().canAdd);
    if (edit) importPanel_->hide();
    // With no current row, for example an empty list, the page's fields are disabled.
    fields_->setEnabled(hasRow);
    updateCodeBox();
}

void ServiceItemsWindow::adjustToolbar(TaskToolbar *bar)
{
    RecordWindow::adjustToolbar(bar);
    const DataState s = dataState();
    const bool hasRow = items_->current() >= 0;
    // Insert is off while a new row is open, so at most one unsaved new row exists at a time.
    bar->insertButton()->setEnabled(s != DataState::Insert && rights().canAdd);
    bar->postButton()->setEnabled(s != DataState::Browse && rights().canSave);
    // Deleting writes at once, so only while nothing waits to be saved.
    bar->deleteButton()->setEnabled(s == DataState::Browse && hasRow && rights().canDelete);
    bar->cancelButton()->setEnabled(s != DataState::Browse);
    // This window offers no printing or locking, so these buttons are always off, whatever the
    // base class set.
    for (QToolButton *b : {bar->printButton(), bar->lockButton(), bar->unlockButton()}) b->setEnabled(false);
}

// After a cancel the current row may no longer be a new one, so the code box is locked or unlocked
// again.
void ServiceItemsWindow::afterCancel() { updateCodeBox(); }

// ---- toolbar ------------------------------------------------------------------

void ServiceItemsWindow::onInsert()
{
    if (!checkRight(this, rights().canAdd) || recordState() == DataState::Insert) return;
    const int cat = categories_->current();
    // The new row starts in the category selected on the left, or with no category when none is
    // selected.
    const QString category = cat >= 0 ? categories_->text(cat, QStringLiteral("cat_name")) : QString();
    try {
        // A record set that has never loaded has no columns to append to, so the company's full
        // list is read first.
        if (items_->columns().isEmpty()) loadServiceItems(*items_, database(), serviceItemsQuery(session().comp));
        items_->append(newServiceItemRow(session().comp, category));
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    tabs_->setCurrentIndex(0);
    refreshRecordState();
    field(serviceitem::Code)->setFocus();
}

void ServiceItemsWindow::onPost()
{
    if (!hasUnsavedChanges() || !checkRight(this, rights().canSave)) return;
    int refused = -1;
    if (auto r = saveServiceItems(database(), session().comp, *items_, &refused)) {
        showRefusal(this, *r);
        // On a refusal the edits stay pending and the cursor moves to the row that was refused, if
        // there is one.
        if (refused >= 0 && refused != items_->current()) items_->setCurrent(refused);
        refreshRecordState();
        return;
    }
    // The code is read after a successful save and before the new listing, so the saved row
    // becomes current again; with no current row, the list opens at its default.
    const QString saved = items_->current() >= 0 ? items_->text(serviceitem::Code) : QString();
    listItems(serviceItemsQuery(session().comp), saved);
}

void ServiceItemsWindow::onDelete()
{
    // Deleting writes at once, so it needs a current row and no pending changes, besides the
    // user's yes.
    if (!checkRight(this, rights().canDelete) || items_->current() < 0 || hasUnsavedChanges()) return;
    if (!askYesNo(this, MessageKind::Question, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return;
    if (auto r = deleteServiceItem(database(), *items_)) showRefusal(this, *r);
    refreshRecordState();
}

void ServiceItemsWindow::onSearch(const QString &text)
{
    if (hasUnsavedChanges()) return;
    // The search query is built with the database, and it replaces the list like a category or
    // make choice does.
    listItems(serviceItemSearchQuery(database(), session().comp, text));
}

// ---- the spreadsheet panel ----------------------------------------------------

void ServiceItemsWindow::showImportPanel()
{
    // Importing writes rows, so it needs the right to add and no pending changes.
    if (!checkRight(this, rights().canAdd) || hasUnsavedChanges()) return;
    importPanel_->show();
}

void ServiceItemsWindow::chooseWorkbook()
{
    const QString path = chooseImportWorkbook(this);
    if (path.isEmpty()) return;
    importFile_->setText(path);
    QString error;
    // The cells are read only to check the file; 匯入 stays disabled for an unreadable file while
    // its path stays shown.
    const bool readable = readWorkbookCells(path, &error).has_value();
    runImport_->setEnabled(readable);
    if (!readable) showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), error);
}

void ServiceItemsWindow::runImport()
{
    if (!checkRight(this, rights().canAdd) || hasUnsavedChanges()) return;
    const QString path = importFile_->text();
    if (path.isEmpty()) return;
    // Only the columns the grid shows are matched against the workbook, in model order, so hiding
    // a grid column leaves it out of the import.
    const std::vector<ImportColumn> columns = importColumnsOf(*model_, [this](int i) { return !grid_->isColumnHidden(i); });
    const ServiceItemImportContext ctx{session().comp, session().amountPattern};
    // A Refusal in the result is returned for importWorkbookFile to handle; every other outcome
    // counts as success.
    const bool imported = importWorkbookFile(this, path, [&](const QList<QStringList> &cells) -> MaybeRefusal {
        const auto result = importServiceItems(database(), ctx, cells, columns);
        if (const Refusal *r = std::get_if<Refusal>(&result)) return *r;
        return std::nullopt;
    });
    // After a failed import the panel stays open with its path, and nothing is listed again.
    if (!imported) return;
    // Both the categories and the items are read again after an import, and the panel closes.
    loadCategoryGrid();
    listItems(firstServiceItemsQuery(session().comp));
    importPanel_->hide();
}

}  // namespace orbel
