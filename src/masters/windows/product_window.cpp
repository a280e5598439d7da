/*
 * The product master window: a product grid above four tabs (product fields, transactions, stock,
 * spec lines) and a copy panel that starts hidden. The current row of items_ drives the screen.
 * When it changes, the row is completed from the database, the fields refresh, the grid follows,
 * and the component, spec and stock lists are reloaded for that product number. While changes are
 * unsaved, the grid does not move the record and the filter, copy and import are disabled, so one
 * product is edited at a time. Saving writes the product with its components and spec lines
 * together, then reloads the list and returns to the saved number.
 */
#include "product_window.h"

#include "masters/categories.h"
#include "masters/product_import.h"
#include "masters/products.h"
#include "masters/windows/workbook_import.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"
#include "frame/windows/picture_box.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/record_history_tab.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/toolbar.h"
#include "masters/windows/product_pickers.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <variant>

namespace orbel {


namespace {
// The filter's first entry, at index 0, stands for no category; filterByCategory reloads the whole
// list for it.
const QString kAll = QStringLiteral("全部");
}  // namespace

// tx_ and stock_ start as empty record sets with no query of their own; loadLines,
// loadProductStock and queryTransactions fill them.
ProductWindow::ProductWindow(const WindowContext &ctx, QWidget *parent)
    : RecordWindow(ctx, parent), items_(newProductSet(this)), bom_(newComponentSet(this)),
      spec_(newSpecSet(this)), tx_(new RecordSet(QString(), {}, this)), stock_(new RecordSet(QString(), {}, this))
{
    setTitle(QStringLiteral("產品資料管理"));
    titleBar_ = buildTitleBar();

    grid_ = buildProductGrid();

    tabs_ = new QTabWidget(panel());
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    tabs_->addTab(buildProductTab(), QStringLiteral("產品資料"));
    tabs_->addTab(buildTransactionsTab(), QStringLiteral("交易查詢"));
    tabs_->addTab(buildStockTab(), QStringLiteral("庫存查詢"));
    tabs_->addTab(buildSpecTab(), QStringLiteral("內容說明"));

    copyPanel_ = buildCopyPanel();
    copyPanel_->hide();

    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(10, 4, 10, 10);
    layout->setSpacing(6);
    layout->addWidget(grid_, 1);
    layout->addWidget(copyPanel_, 0);
    layout->addWidget(tabs_, 0);

    connect(items_, &RecordSet::currentChanged, this, [this](int row) {
        // The list holds what the grid shows; the product on screen is read whole.
        try {
            completeProduct(*items_, database(), row);
        } catch (const DbError &e) {
            showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        }
        fields_->refresh();  // completing the row is no change of it
        // The grid is moved only when it shows another row, so this and the grid's
        // currentRowChanged handler below do not keep setting each other.
        if (row >= 0 && grid_->currentIndex().row() != row) grid_->setCurrentIndex(model_->index(row, 0));
        loadLines();
    });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        // While the product on screen has unsaved changes, moving in the grid does not change the
        // current record, so a half-edited product is never left behind.
        if (i.isValid() && !hasUnsavedChanges()) items_->setCurrent(i.row());
    });

    // The windows openDocument may drill into, taken once from what the shell lets this user open;
    // setOpenableWindows replaces the set later.
    for (const char *w : {"astock", "astock_2", "astock_3", "astock_4", "astock_5", "bstoremg1", "storemg1", "astore"})
        if (shell() && shell()->canOpen(QString::fromLatin1(w))) openable_.insert(QString::fromLatin1(w));

    setInsertingUntilSaved(true);
    setRecordForm(grid_, fields_, field(kNo));
    bindRecordSets({items_, bom_, spec_});
    // The filter is filled before reload, which resets it to index 0 with its signals blocked.
    fillFilter();
    reload();
    tabs_->setCurrentIndex(0);
}
ProductWindow::~ProductWindow()
{
    // The fields and lists go first, while the records they talk to are still whole.
    delete tabs_;
    delete grid_;
    delete copyPanel_;
}
// ---- the record on screen --------------------------------------------------

void ProductWindow::fillFilter()
{
    // On a database error the list keeps only kAll, so the filter still offers every product.
    QStringList names{kAll};
    try {
        names << categoryNames(database(), session().comp, QStringLiteral("C"));
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    // The previous choice is kept when it is still in the list; findText gives -1 otherwise, and
    // std::max turns that into 0 ("全部"). Blocking signals keeps the refill from calling
    // filterByCategory.
    const QString current = filter_->currentText();
    const QSignalBlocker block(filter_);
    filter_->clear();
    filter_->addItems(names);
    filter_->setCurrentIndex(std::max<int>(0, filter_->findText(current)));
}

QLineEdit *ProductWindow::field(const QString &column) const { return qobject_cast<QLineEdit *>(fields_->field(column)); }

QComboBox *ProductWindow::combo(const QString &column) const { return qobject_cast<QComboBox *>(fields_->field(column)); }

QString ProductWindow::picturePath() const
{
    // Empty when the product has no picture name; otherwise the file of that name in the session's
    // picture folder.
    const QString name = items_->text(kPic);
    if (name.isEmpty()) return {};
    return pictureFilePath(session().folders.pictureFolder, name);
}

void ProductWindow::showPictureFile(const QString &path)
{
    // showPicture compares its "name|path" key with shownPicture_; this marker is not such a key,
    // so the product's own picture is drawn again on the next call.
    shownPicture_ = QStringLiteral("?") + path;  // not the product's own: shown again next time
    fitPictureInto(picture_, path, kPictureSize);
}

void ProductWindow::showPicture(bool force)
{
    const QString name = items_->current() >= 0 ? items_->text(kPic) : QString();
    const QString path = name.isEmpty() ? QString() : picturePath();
    // The key joins name and path, so a change of either redraws; force redraws a file whose
    // content changed under the same name.
    const QString key = name + QLatin1Char('|') + path;
    if (!force && key == shownPicture_) return;
    // A product without a picture shows an empty box, not a failure.
    if (name.isEmpty()) {
        picture_->setPixmap(QPixmap());
        picture_->setText(QString());
    } else {
        showPictureFile(path);
    }
    shownPicture_ = key;
}

void ProductWindow::loadLines()
{
    const int row = items_->current();
    // A new row or no row gives an empty number, so the component and spec lists are loaded for no
    // product and the stock list is emptied.
    const QString no = row >= 0 && !items_->isNew(row) ? items_->text(row, kNo) : QString();
    try {
        loadComponents(*bom_, database(), session().comp, no);
        loadSpecLines(*spec_, database(), session().comp, no);
        if (no.isEmpty())
            stock_->clear();
        else
            loadProductStock(*stock_, database(), session().comp, no);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    // Transactions are not loaded on a row change; the old ones are cleared so they never show
    // beside another product, and the query button loads them again.
    tx_->clear();
}

void ProductWindow::enableForm()
{
    // One product at a time: the list waits while one is being changed, and
    // the number is typed once, for a new product.
    RecordWindow::enableForm();
    const bool edit = hasUnsavedChanges();
    const int row = items_->current();
    const bool hasRow = row >= 0;
    const bool isNew = hasRow && items_->isNew(row);
    filter_->setEnabled(!edit);
    barcodeButton_->setEnabled(isNew);
    const bool mayChange = hasRow && rights().canSave;
    pickPicture_->setEnabled(mayChange);
    // Clearing is offered only when there is a picture name to clear.
    clearPicture_->setEnabled(mayChange && !items_->text(kPic).isEmpty());
    const QString pic = hasRow ? picturePath() : QString();
    // The picture can be opened only when its file exists on disk.
    openPicture_->setEnabled(!pic.isEmpty() && QFileInfo(pic).isFile());
    txTab_->queryButton()->setEnabled(hasRow && !isNew);
    addSpec_->setEnabled(hasRow);
    addComponent_->setEnabled(hasRow);
    deleteSpec_->setEnabled(hasRow && spec_->current() >= 0);
    deleteComponent_->setEnabled(hasRow && bom_->current() >= 0);
    specGrid_->setEnabled(hasRow);
    bomGrid_->setEnabled(hasRow);
    transferButton_->setEnabled(!edit);
    importAction_->setEnabled(!edit && rights().canAdd);
    copyButton_->setEnabled(!edit && rights().canAdd);
    // Starting an edit hides the copy panel, since copying is refused while changes are unsaved.
    if (edit) copyPanel_->hide();
    showPicture();
}

void ProductWindow::adjustToolbar(TaskToolbar *bar)
{
    RecordWindow::adjustToolbar(bar);
    const DataState s = dataState();
    const int row = items_->current();
    // Delete needs a current product on top of what RecordWindow allows.
    bar->deleteButton()->setEnabled(bar->deleteButton()->isEnabled() && row >= 0);
    // A new product too is saved only with the right to save.
    bar->postButton()->setEnabled(s != DataState::Browse && rights().canSave);
    // Labels are printed from their own dialog, which the program does not have yet.
    for (QToolButton *b : {bar->printButton(), bar->lockButton(), bar->unlockButton()}) b->setEnabled(false);
}

// search is passed to loadProducts; goTo, when given, is looked up by number and made current if
// found.
void ProductWindow::reload(const QString &search, const QString &goTo)
{
    try {
        loadProducts(*items_, database(), session().comp, search, ProductColumns::List);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    {
        const QSignalBlocker block(filter_);
        // The list no longer matches a category, so the filter returns to "全部" without calling
        // filterByCategory.
        filter_->setCurrentIndex(0);
    }
    if (!goTo.isEmpty()) {
        const int row = items_->findFetching(kNo, goTo);
        if (row >= 0) items_->setCurrent(row);
    }
    refreshRecordState();
}

void ProductWindow::filterByCategory(int index)
{
    // Ignored while editing. Index 0 and -1 (a cleared box) both show every product.
    if (hasUnsavedChanges()) return;
    if (index <= 0) {
        reload();
        return;
    }
    try {
        loadProductsOfCategory(*items_, database(), session().comp, filter_->itemText(index), ProductColumns::List);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    refreshRecordState();
}

void ProductWindow::commitEditors()
{
    // A cell or field still being typed is taken by its losing the focus.
    QWidget *f = QApplication::focusWidget();
    if (!f) return;
    for (ColorGrid *g : {specGrid_, bomGrid_})
        if (g->isAncestorOf(f)) g->setFocus();
}

// ---- toolbar ---------------------------------------------------------------

void ProductWindow::onInsert()
{
    // Refused without the add right or while another product has unsaved changes.
    if (!checkRight(this, rights().canAdd) || hasUnsavedChanges()) return;
    // The first tab holds the number field that gets the focus below.
    tabs_->setCurrentIndex(0);
    try {
        items_->append(newProductRow(session().comp));
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    field(kNo)->setFocus();
}

void ProductWindow::onPost()
{
    const int row = items_->current();
    // Does nothing without a current row, without changes, or without the save right.
    if (row < 0 || !hasUnsavedChanges() || !checkRight(this, rights().canSave)) return;
    commitEditors();
    // The product rule trims the number, checks, fills the prices and keys the lines before writing all three.
    if (auto r = saveProduct(database(), session().comp, *items_, *bom_, *spec_)) {
        // On a refusal nothing is reloaded; the typed values stay for correcting, and the toolbar
        // state is recomputed.
        showRefusal(this, *r);
        refreshRecordState();
        return;
    }
    // The saved number is read before reload replaces the rows, and the reloaded list returns to
    // it.
    reload({}, items_->text(kNo));
}

void ProductWindow::onDelete()
{
    const int row = items_->current();
    if (row < 0 || hasUnsavedChanges() || !checkRight(this, rights().canDelete)) return;
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return;
    if (auto r = deleteProduct(database(), session().comp, *items_)) showRefusal(this, *r);
    // The current row may have changed or gone after the delete, so its lines are reloaded.
    loadLines();
    refreshRecordState();
}

void ProductWindow::onSearch(const QString &text)
{
    if (hasUnsavedChanges()) return;
    reload(text.trimmed());
}

// ---- product tab -----------------------------------------------------------

void ProductWindow::barcodeCheckDigit()
{
    const int row = items_->current();
    // Only a new product's number may be changed this way.
    if (row < 0 || !items_->isNew(row)) return;
    QLineEdit *no = field(kNo);
    const auto result = withBarcodeCheckDigit(no->text());
    // A refused number is reported and the focus goes back to the number field for correcting.
    if (const Refusal *r = std::get_if<Refusal>(&result)) {
        showMessage(this, MessageKind::Confirmation, r->caption, r->text);
        no->setFocus();
        return;
    }
    const QString number = std::get<QString>(result);
    // The field is set only when the number changed, so an unchanged number does not count as
    // typing.
    if (number != no->text()) no->setText(number);
}

void ProductWindow::pickPicture()
{
    if (items_->current() < 0 || !checkRight(this, rights().canSave)) return;
    const QString file = askPictureFile(this, session().folders.pictureFolder);
    if (!file.isEmpty()) choosePicture(file);
}

void ProductWindow::choosePicture(const QString &sourceFile)
{
    if (items_->current() < 0 || !checkRight(this, rights().canSave)) return;
    const QString no = items_->text(kNo).trimmed();
    // The file is named after the product, so the number comes first.
    if (no.isEmpty()) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("產品編號不可以為空!"));
        field(kNo)->setFocus();
        return;
    }
    // The chosen file is shown at once as a preview; the error paths below go back to the
    // product's own picture.
    showPictureFile(sourceFile);
    const QString name = productPictureName(session().comp, no, sourceFile);
    const QString target = pictureFilePath(session().folders.pictureFolder, name);
    // An empty target means no usable path could be made from this name.
    if (target.isEmpty()) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("無法使用檔名 %1").arg(name));
        showPicture();
        return;
    }
    const QFileInfo from(sourceFile), to(target);
    // A file copied onto itself is not asked about as an overwrite.
    const bool same = to.exists() && from.canonicalFilePath() == to.canonicalFilePath();
    if (to.exists() && !same &&
        !askYesNo(this, MessageKind::Question, QStringLiteral("確認"), QStringLiteral("檔案已經存在是否覆蓋?"))) {
        // Declining the overwrite shows the file already at the target instead of the chosen one.
        showPictureFile(target);
        return;
    }
    if (const QString err = copyPictureFile(sourceFile, target); !err.isEmpty()) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), err);
        showPicture();
        return;
    }
    if (items_->text(kPic) == name) {
        // The name is unchanged, so setting it would change nothing in the record; the new file is
        // drawn by force instead.
        showPicture(true);  // same name, new content
        refreshRecordState();
        return;
    }
    // A new name goes into the record; it is saved with the product by onPost.
    items_->setValue(kPic, name);
}

void ProductWindow::openPictureFile() { openPictureOnDesktop(this, picturePath()); }

void ProductWindow::clearPicture()
{
    if (items_->current() < 0 || !checkRight(this, rights().canSave)) return;
    // setValue is not called when there is no name, so clearing an empty picture changes nothing.
    if (!items_->text(kPic).isEmpty()) items_->setValue(kPic, QString());
}

// ---- transactions ----------------------------------------------------------

void ProductWindow::queryTransactions()
{
    const int row = items_->current();
    // A new product has no saved number to look up.
    if (row < 0 || items_->isNew(row)) return;
    try {
        // The document kind and date range come from the transactions tab.
        loadProductTransactions(*tx_, database(), session().comp, items_->text(row, kNo), kind_->currentText(),
                                txTab_->fromDate(), txTab_->toDate());
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
}

void ProductWindow::setOpenableWindows(const QSet<QString> &names)
{
    openable_ = names;
    txTab_->updateOpenButton();
}

void ProductWindow::openDocument()
{
    const int row = tx_->current();
    if (row < 0 || !shell()) return;
    const QString type = tx_->text(row, QStringLiteral("stock_type"));
    // The row's stock_type picks the window and document kind; an unknown type, or a window the
    // user may not open, opens nothing.
    const auto target = productDocumentTarget(type);
    if (!target || !openable_.contains(target->window)) return;
    shell()->drillDown(target->window, type, tx_->text(row, QStringLiteral("stock_no")));
}

// ---- 規格 lines and components ------------------------------------

void ProductWindow::addSpecLine()
{
    if (items_->current() < 0) return;
    commitEditors();
    try {
        // A new product's lines start without its number; saveProduct keys the lines when the
        // product is written.
        spec_->append({{QStringLiteral("comp"), session().comp},
                       {kNo, items_->isNew(items_->current()) ? QString() : items_->text(kNo)},
                       {QStringLiteral("sn"), QString()},
                       {QStringLiteral("spec_type"), QString()},
                       {QStringLiteral("spec_memo"), QString()}});
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    // Typing starts the cell's editor.
    specGrid_->setCurrentIndex(specModel_->index(spec_->current(), 0));
    specGrid_->setFocus();
    refreshRecordState();
}

void ProductWindow::deleteSpecLine()
{
    const int row = spec_->current();
    if (row < 0) return;
    commitEditors();
    spec_->remove(row);
    refreshRecordState();
}

void ProductWindow::addPickedComponents()
{
    const int row = items_->current();
    if (row < 0) return;
    commitEditors();
    // An empty pick (cancelled or nothing marked) adds no components.
    const std::vector<QSqlRecord> picked = ProductMultiPicker::pickMany(this, database(), session());
    if (picked.empty()) return;
    // addComponents returns how many rows it added; only then does the grid move to the last row
    // for editing.
    if (addComponents(*bom_, session().comp, items_->text(kNo), picked, session().pricePattern) > 0) {
        bomGrid_->setCurrentIndex(bomModel_->index(bom_->count() - 1, 0));
        bomGrid_->setFocus();
    }
    refreshRecordState();
}

void ProductWindow::deleteComponent()
{
    const int row = bom_->current();
    if (row < 0) return;
    commitEditors();
    bom_->remove(row);
    refreshRecordState();
}

// ---- copy, import, export --------------------------------------------------

void ProductWindow::toggleCopyPanel()
{
    // A second click on the copy button hides the panel without any checks.
    if (copyPanel_->isVisible()) {
        copyPanel_->hide();
        return;
    }
    if (!checkRight(this, rights().canAdd) || hasUnsavedChanges()) return;
    QStringList companies;
    try {
        companies = copySourceCompanies(database(), session().userNo);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    // The company list always holds this session's company, first when it was missing, and it is
    // the default source.
    if (!companies.contains(session().comp)) companies.prepend(session().comp);
    copyFrom_->clear();
    copyFrom_->addItems(companies);
    copyFrom_->setCurrentText(session().comp);
    // The current product is the default source number; the target number is left for typing.
    copySource_->setText(items_->current() >= 0 ? items_->text(kNo) : QString());
    copyTarget_->clear();
    copyPanel_->show();
    copyTarget_->setFocus();
}

void ProductWindow::runCopy()
{
    if (!checkRight(this, rights().canAdd) || hasUnsavedChanges()) return;
    const QString target = copyTarget_->text().trimmed();
    // The product is copied from the chosen company and number into this company under the target
    // number; a refusal leaves the panel open for correcting.
    if (auto r = copyProduct(database(), session().userNo, copyFrom_->currentText(), copySource_->text().trimmed(), session().comp,
                             target)) {
        showRefusal(this, *r);
        return;
    }
    copyPanel_->hide();
    // On success the list is reloaded and moves to the copied product.
    reload({}, target);
}

void ProductWindow::exportGrid() { grid_->exportCsv(); }

void ProductWindow::importWorkbook()
{
    if (!checkRight(this, rights().canAdd) || hasUnsavedChanges()) return;
    const QString path = chooseImportWorkbook(this);
    if (!path.isEmpty()) importFrom(path);
}

void ProductWindow::importFrom(const QString &path)
{
    if (!checkRight(this, rights().canAdd) || hasUnsavedChanges()) return;
    // Only the columns the grid shows are the sheet's to fill.
    const std::vector<ImportColumn> columns = importColumnsOf(*model_, [this](int i) { return !grid_->isColumnHidden(i); });
    const bool imported = importWorkbookFile(this, path, [&](const QList<QStringList> &cells) -> MaybeRefusal {
        // importProducts gets the company and price rounding pattern with the cells; a refusal is
        // handed back to importWorkbookFile.
        const auto result = importProducts(database(), {session().comp, session().pricePattern}, cells, columns);
        if (const Refusal *r = std::get_if<Refusal>(&result)) return *r;
        return std::nullopt;
    });
    if (!imported) return;
    // After an import the filter is refilled from the current categories and the list reloaded, so
    // imported products show.
    fillFilter();
    reload();
}

}  // namespace orbel
