/*
 * Maintains customers or suppliers, chosen by the kind string, in the table `custom`. A RecordSet
 * keyed by comp and cus_no feeds both the grid, through RecordSetModel, and the form fields,
 * through RecordFields. A second RecordSet holds the current partner's documents for the "交易查詢"
 * tab and is cleared whenever the current partner changes. Saving goes through RecordWindow's
 * hooks: onPost keeps the number in saving_, validate checks it, prepareSave stamps the change
 * time, saveRefusal turns duplicate-key errors into a message, and afterSave reloads and returns
 * to the saved number. Customers can also import a workbook, and both kinds export the grid.
 */
#include "partner_window.h"

#include "masters/partner_import.h"
#include "masters/partners.h"
#include "platform/dates.h"
#include "masters/windows/address_wizard.h"
#include "masters/windows/workbook_import.h"
#include "frame/rights.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/form_layout.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/record_history_tab.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/toolbar.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>
#include <iterator>
#include <variant>

namespace orbel {

namespace {

// A partner's key within a company, used to find, focus and reselect a row after a reload.
const QString kNumberColumn = QStringLiteral("cus_no");

GridColumn col(const char *column, const char *caption)
{
    // A plain text column: Latin-1 column name, UTF-8 caption and no mask.
    return GridColumn{QString::fromLatin1(column), QString::fromUtf8(caption), false, QString()};
}

GridColumn amount(const char *column, const char *caption, const QString &mask)
{
    // A right-aligned number column shown through the given mask.
    return GridColumn{QString::fromLatin1(column), QString::fromUtf8(caption), false, mask,
                      Qt::AlignRight | Qt::AlignVCenter};
}

}  // namespace

PartnerWindow::PartnerWindow(const WindowContext &ctx, const QString &kind, QWidget *parent)
    : RecordWindow(ctx, parent), kind_(kind),
      partners_(new RecordSet(QStringLiteral("custom"), {QStringLiteral("comp"), kNumberColumn}, this)),
      docs_(new RecordSet(QString(), {}, this))
{
    // Any kind other than kCustomerKind is treated as a supplier.
    const bool customers = kind_ == kCustomerKind;
    setTitle(customers ? QStringLiteral("客戶資料管理") : QStringLiteral("廠商資料管理"));

    // Both kinds share the grid's titles (an exported sheet imports into either).
    model_ = new RecordSetModel(partners_,
                                {col("cus_no", "客戶編號"), col("cus_name", "客戶名稱"), col("cus_tel1", "電話"),
                                 col("cus_tel2", "手機"), col("cus_fax", "傳真"), col("cus_att", "聯絡人"),
                                 col("cus_add", "聯絡地址"), col("cus_inv", "統一編號"), col("cus_title", "公司抬頭"),
                                 col("cus_mail", "電子郵件"), col("cus_date", "建檔日期"), col("cus_ctype", "類別")},
                                this);
    grid_ = new ColorGrid(panel());
    grid_->setObjectName(QStringLiteral("partnerGrid"));
    grid_->setModel(model_);
    grid_->setTempFolder(session().folders.tempFolder);
    const int widths[] = {90, 120, 100, 100, 100, 80, 220, 80, 160, 150, 85, 80};
    // widths must have an entry for each model column, twelve here. Keep the two lists the same
    // length.
    for (int i = 0; i < model_->columnCount(); ++i) grid_->setColumnWidth(i, widths[i]);

    tabs_ = new QTabWidget(panel());
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    tabs_->addTab(buildBasicTab(), QStringLiteral("基本資料"));
    tabs_->addTab(buildDocumentsTab(), QStringLiteral("交易查詢"));
    tabs_->addTab(buildMemoTab(), QStringLiteral("備註"));

    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(10, 4, 10, 10);
    layout->setSpacing(6);
    // The list takes what the form leaves.
    layout->addWidget(grid_, 1);
    layout->addWidget(tabs_, 0);

    // Beside the title, where the window's own actions live.
    transferButton_ = fieldButton(customers ? QStringLiteral("匯入匯出") : QStringLiteral("匯出"), this);
    transferButton_->setObjectName(QStringLiteral("transferButton"));
    transferButton_->setFocusPolicy(Qt::NoFocus);
    // Customers get a menu with import and export. Suppliers get a plain button that exports on
    // click, and importAction_ is never created for them; enableForm touches it only when it is
    // set.
    if (customers) {
        auto *menu = new QMenu(transferButton_);
        importAction_ = menu->addAction(QStringLiteral("資料&匯入"), this, &PartnerWindow::importWorkbook);
        exportAction_ = menu->addAction(QStringLiteral("&資料匯出"), this, &PartnerWindow::exportGrid);
        transferButton_->setMenu(menu);
    } else {
        exportAction_ = new QAction(QStringLiteral("&資料匯出"), this);
        connect(exportAction_, &QAction::triggered, this, &PartnerWindow::exportGrid);
        connect(transferButton_, &QPushButton::clicked, exportAction_, &QAction::trigger);
    }
    transferButton_->adjustSize();
    // Placed by absolute coordinates, 24 pixels to the right of the title label's right edge and
    // 45 pixels down, not by a layout.
    transferButton_->move(titleLabel()->geometry().right() + 24, 45);

    connect(partners_, &RecordSet::currentChanged, this, [this](int row) {
        // The grid follows only when it differs, which stops a loop with the grid's
        // currentRowChanged handler below.
        if (row >= 0 && grid_->currentIndex().row() != row) grid_->setCurrentIndex(model_->index(row, 0));
        docs_->clear();  // the list belonged to the partner shown before
    });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        // While changes are unsaved, selecting another grid row does not move the current partner,
        // so the record being edited is not left.
        if (i.isValid() && !hasUnsavedChanges()) partners_->setCurrent(i.row());
    });

    // Keeps only the document windows the shell can open. Without a shell the set stays empty and
    // no document can be opened.
    for (const char *w : {"aorder_2", "astock", "astock_2", "astock_3", "astock_4"})
        if (shell() && shell()->canOpen(QString::fromLatin1(w))) openable_.insert(QString::fromLatin1(w));

    // fields_ exists only once buildBasicTab has run, inside the addTab calls above, so these
    // calls must follow the tabs.
    setInsertingUntilSaved(true);
    setRecordForm(grid_, fields_, field(kNumberColumn));
    bindRecordSets({partners_});
    loadCategories();
    reload();
}

PartnerWindow::~PartnerWindow()
{
    // The fields and lists go first, while the records they talk to are still whole.
    delete tabs_;
    delete grid_;
}

// Returns nullptr when the column's widget is not a QLineEdit, as for the combos and the memo.
QLineEdit *PartnerWindow::field(const QString &column) const { return qobject_cast<QLineEdit *>(fields_->field(column)); }

QWidget *PartnerWindow::buildBasicTab()
{
    auto *page = new QWidget;
    auto *g = new QGridLayout(page);
    g->setContentsMargins(12, 10, 12, 10);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(7);

    // fields_ is created here and buildMemoTab reuses it, so this tab must be built before the
    // memo tab.
    fields_ = new RecordFields(partners_, this);
    // The second argument is the edit's maximum length.
    auto bindEdit = [this](const char *column, int maxLength) { return fields_->edit(QString::fromLatin1(column), maxLength); };
    QLineEdit *no = bindEdit("cus_no", 15);
    QLineEdit *fname = bindEdit("cus_fname", 50);
    QLineEdit *date = bindEdit("cus_date", 10);
    QLineEdit *add = bindEdit("cus_add", 255);
    QLineEdit *tel1 = bindEdit("cus_tel1", 20);
    QLineEdit *tel2 = bindEdit("cus_tel2", 20);
    QLineEdit *att = bindEdit("cus_att", 120);
    QLineEdit *fax = bindEdit("cus_fax", 20);
    QLineEdit *inv = bindEdit("cus_inv", 10);
    QLineEdit *title = bindEdit("cus_title", 255);
    QLineEdit *mail = bindEdit("cus_mail", 50);
    QLineEdit *name = bindEdit("cus_name", 40);
    QLineEdit *id = bindEdit("cus_id", 255);
    // The tax kind is stored in cus_text with three fixed choices and the level in cus_level as 1
    // to 4. Category choices arrive later from loadCategories.
    taxKind_ = fields_->combo(QStringLiteral("cus_text"), {QStringLiteral("內含"), QStringLiteral("外加"), QStringLiteral("免稅")});
    level_ = fields_->combo(QStringLiteral("cus_level"),
                            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    category_ = fields_->combo(QStringLiteral("cus_ctype"));
    // Leaving the full-name field may rewrite the short name through applyShortName.
    connect(fname, &QLineEdit::editingFinished, this, &PartnerWindow::applyShortName);

    dateButton_ = fieldButton(QStringLiteral("日曆"), page);
    connect(dateButton_, &QPushButton::clicked, this, [this, date] {
        // Does nothing without a current partner; enableForm also disables the button then.
        if (partners_->current() < 0) return;
        popupCalendar(dateButton_, date->text(), [date](const QString &d) { date->setText(d); });
    });
    addressButton_ = fieldButton(QStringLiteral("地址精靈"), page);
    connect(addressButton_, &QPushButton::clicked, this, [this, add] {
        if (partners_->current() < 0) return;
        // Postal codes are edited with the right to change the settings.
        bool canEdit = false;
        try {
            // Only the save flag of right A01 allows editing postal codes. A missing right or a
            // database error leaves editing off.
            const auto r = checkRights(Db(conn::Main), session().comp, session().userNo, QStringLiteral("A01"));
            canEdit = r && r->canSave;
        } catch (const DbError &) {
        }
        // A cancelled wizard or an empty address leaves the field as it was.
        if (const auto a = AddressWizard::getAddress(this, canEdit); a && !a->address.isEmpty()) add->setText(a->address);
    });
    mailButton_ = fieldButton(QStringLiteral("寄信"), page);
    mailButton_->setToolTip(QStringLiteral("以郵件程式寄信給這個地址"));
    connect(mailButton_, &QPushButton::clicked, this, &PartnerWindow::sendMail);

    // Three label/field pairs a row; long fields span two pairs.
    g->addWidget(formLabel(QStringLiteral("編號"), page), 0, 0);
    g->addWidget(no, 0, 1);
    g->addWidget(formLabel(QStringLiteral("簡稱"), page), 0, 2);
    g->addWidget(name, 0, 3);
    g->addWidget(formLabel(QStringLiteral("類別"), page), 0, 4);
    g->addWidget(category_, 0, 5);
    g->addWidget(formLabel(QStringLiteral("名稱"), page), 1, 0);
    g->addWidget(fname, 1, 1, 1, 3);
    g->addWidget(formLabel(QStringLiteral("建檔日期"), page), 1, 4);
    g->addLayout(fieldWithButtons(date, {dateButton_}), 1, 5);
    g->addWidget(formLabel(QStringLiteral("地址"), page), 2, 0);
    g->addLayout(fieldWithButtons(add, {addressButton_}), 2, 1, 1, 3);
    g->addWidget(formLabel(QStringLiteral("身分證號"), page), 2, 4);
    g->addWidget(id, 2, 5);
    g->addWidget(formLabel(QStringLiteral("電話"), page), 3, 0);
    g->addWidget(tel1, 3, 1);
    g->addWidget(formLabel(QStringLiteral("手機"), page), 3, 2);
    g->addWidget(tel2, 3, 3);
    g->addWidget(formLabel(QStringLiteral("傳真"), page), 3, 4);
    g->addWidget(fax, 3, 5);
    g->addWidget(formLabel(QStringLiteral("連絡人"), page), 4, 0);
    g->addWidget(att, 4, 1);
    g->addWidget(formLabel(QStringLiteral("統編"), page), 4, 2);
    g->addWidget(inv, 4, 3);
    g->addWidget(formLabel(QStringLiteral("稅別"), page), 4, 4);
    g->addWidget(taxKind_, 4, 5);
    g->addWidget(formLabel(QStringLiteral("發票抬頭"), page), 5, 0);
    g->addWidget(title, 5, 1, 1, 3);
    g->addWidget(formLabel(QStringLiteral("等級"), page), 5, 4);
    g->addWidget(level_, 5, 5);
    g->addWidget(formLabel(QStringLiteral("E-Mail"), page), 6, 0);
    g->addLayout(fieldWithButtons(mail, {mailButton_}), 6, 1, 1, 3);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 3);
    g->setColumnStretch(5, 3);
    g->setRowStretch(7, 1);

    // Enter walks the fields in the order the shop has always typed them.
    QWidget *order[] = {no, fname, date, add, tel1, tel2, att, fax, inv, title, mail, taxKind_, level_, name, category_, id};
    // Each setTabOrder links a pair, so chaining along the array makes the whole order run from
    // the number to 身分證號.
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    return page;
}

RecordHistoryTab *PartnerWindow::buildDocumentsTab()
{
    // The amount columns use the session's amount format.
    const QString mask = session().amountFormat;
    docsTab_ = new RecordHistoryTab(docs_,
                                    {col("stock_type", "單別"), col("stock_store", "倉庫"), col("stock_date", "單據日期"),
                                     col("stock_no", "單據號碼"), col("stock_invtype", "稅別"),
                                     amount("stock_sum", "小計", mask), amount("stock_text", "稅金", mask),
                                     amount("stock_total", "總計", mask), amount("stock_ar", "未收金額", mask)},
                                    {QStringLiteral("單據日期"), RecordHistoryTab::Dates::Masked}, session().folders.tempFolder);
    docsTab_->grid()->setObjectName(QStringLiteral("documentGrid"));
    // The documents open in their own windows, those the program has.
    docsTab_->setOpenable([this](int row) {
        // stock_type maps to a window through documentWindowFor. A type without a window, or with
        // one missing from openable_, cannot be opened.
        const QString target = documentWindowFor(docs_->text(row, QStringLiteral("stock_type")));
        return !target.isEmpty() && openable_.contains(target);
    });
    // The tab's query and open requests land in queryDocuments and openDocument.
    connect(docsTab_, &RecordHistoryTab::queryRequested, this, &PartnerWindow::queryDocuments);
    connect(docsTab_, &RecordHistoryTab::openRequested, this, &PartnerWindow::openDocument);
    return docsTab_;
}

QWidget *PartnerWindow::buildMemoTab()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(8, 8, 8, 8);
    // The memo is bound to cus_memo through the same fields_ as the basic tab.
    memo_ = fields_->text(QStringLiteral("cus_memo"));
    v->addWidget(memo_);
    return page;
}

void PartnerWindow::loadCategories()
{
    QStringList names;
    try {
        // Only categories of type ctype for the session's company, in sn order.
        for (const QSqlRecord &r :
             database().rows(QStringLiteral("select * from catlog where cat_type = 'ctype' and comp = ? order by sn"), {session().comp}))
            names << text(r, QStringLiteral("cat_name"));
    } catch (const DbError &e) {
        // Even after a failure, the choices still get the blank entry below.
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    // A blank first choice lets a partner have no category.
    names.prepend(QString());  // no category
    fields_->setChoices(QStringLiteral("cus_ctype"), names);
}

void PartnerWindow::applyShortName()
{
    if (partners_->current() < 0) return;
    const QString now = partners_->text(QStringLiteral("cus_name"));
    const QString name = shortNameFor(partners_->text(QStringLiteral("cus_fname")), now);
    // Writes only when the derived short name differs from the current one.
    if (name != now) partners_->setValue(QStringLiteral("cus_name"), name);
}

void PartnerWindow::enableForm()
{
    // One partner at a time: the list waits while one is being changed, and
    // the number is typed once, for a new partner.
    RecordWindow::enableForm();
    const bool edit = hasUnsavedChanges();
    const bool hasRow = partners_->current() >= 0;
    dateButton_->setEnabled(hasRow);
    addressButton_->setEnabled(hasRow);
    mailButton_->setEnabled(hasRow);
    // Documents can be queried only for a current partner with no pending changes.
    docsTab_->queryButton()->setEnabled(hasRow && !edit);
    transferButton_->setEnabled(!edit);
    // Import needs the add right and no pending edit.
    if (importAction_) importAction_->setEnabled(!edit && rights().canAdd);
}

void PartnerWindow::adjustToolbar(TaskToolbar *bar)
{
    RecordWindow::adjustToolbar(bar);
    const int row = partners_->current();
    // Delete keeps the state the base gave it, but is turned off when there is no current row.
    bar->deleteButton()->setEnabled(bar->deleteButton()->isEnabled() && row >= 0);
    // The label dialog prints partners; until it exists there is nothing to print.
    for (QToolButton *b : {bar->printButton(), bar->lockButton(), bar->unlockButton()}) b->setEnabled(false);
}

void PartnerWindow::reload(const QString &search, const QString &goTo)
{
    try {
        // A non-empty search narrows the list that loadPartners fills.
        loadPartners(*partners_, database(), session().comp, kind_, search);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    if (!goTo.isEmpty()) {
        // After the load, reselects a partner by number. A number not found leaves the current row
        // the load set.
        const int row = partners_->find(kNumberColumn, goTo);
        if (row >= 0) partners_->setCurrent(row);
    }
    refreshRecordState();
}

void PartnerWindow::onInsert()
{
    // Refuses without the add right or while changes are pending, so only one new partner is begun
    // at a time.
    if (!checkRight(this, rights().canAdd) || hasUnsavedChanges()) return;
    // Switches to the basic tab so the number field is visible before it takes focus.
    tabs_->setCurrentIndex(0);
    try {
        // The new row's defaults come from the session: company, kind, tax kind and user name.
        partners_->append(newPartnerRow(session().comp, kind_, session().taxKind, session().userName));
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    field(kNumberColumn)->setFocus();
}

void PartnerWindow::onPost()
{
    const int row = partners_->current();
    // Nothing to save without a current row or without changes.
    if (row < 0 || !hasUnsavedChanges()) return;
    // A new partner was begun with the right to add; changes to one take the right to save.
    if (!partners_->isNew(row) && !checkRight(this, rights().canSave)) return;
    // Derives the short name again in case the full name changed without its editingFinished
    // signal firing.
    applyShortName();
    // saving_ keeps the number for validate and for afterSave's reselect, since the reload
    // rebuilds the rows.
    saving_ = partners_->text(kNumberColumn);
    saveRecords();
}

MaybeRefusal PartnerWindow::validate()
{
    // Checks the number kept in saving_, telling checkPartnerSave whether the current row is new.
    return checkPartnerSave(database(), session().comp, saving_, partners_->isNew(partners_->current()));
}

// Every save stamps cus_chtime with partnerChangeStamp.
void PartnerWindow::prepareSave() { partners_->setValue(QStringLiteral("cus_chtime"), partnerChangeStamp()); }

Refusal PartnerWindow::saveRefusal(const Refusal &r) const
{
    // Another workstation may have taken the number meanwhile.
    const bool duplicate = partners_->isNew(partners_->current()) &&
                           (r.text.contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive) ||
                            r.text.contains(QLatin1String("duplicate"), Qt::CaseInsensitive));
    // Example: a new partner whose insert fails with text containing "unique" in any case becomes
    // "客戶編號重覆!". The same error on an existing partner passes through unchanged.
    return duplicate ? Refusal{QStringLiteral("資料錯誤"), QStringLiteral("客戶編號重覆!")} : r;
}

// Reloads without a search text, so any earlier filter is dropped, and returns to the saved
// number.
void PartnerWindow::afterSave() { reload({}, saving_); }

void PartnerWindow::onDelete() { deleteCurrentRecord(); }

void PartnerWindow::onSearch(const QString &text)
{
    // Searching is ignored while changes are pending.
    if (hasUnsavedChanges()) return;
    reload(text);
}

void PartnerWindow::queryDocuments()
{
    const int row = partners_->current();
    // A partner that is not yet saved has no documents to query.
    if (row < 0 || partners_->isNew(row)) return;
    try {
        const std::optional<SqlText> q = partnerDocumentsQuery(database(), session().comp, kind_, partners_->text(kNumberColumn),
                                                               docsTab_->fromDate(), docsTab_->toDate());
        // When partnerDocumentsQuery gives no query, the list is emptied instead of loaded.
        if (q)
            docs_->load(database(), q->sql, q->values);
        else
            docs_->clear();
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
}

void PartnerWindow::setOpenableWindows(const QSet<QString> &names)
{
    // Replaces the set built in the constructor; the tab then rechecks its open button.
    openable_ = names;
    docsTab_->updateOpenButton();
}

void PartnerWindow::openDocument()
{
    const int row = docs_->current();
    if (row < 0 || !shell()) return;
    const QString type = docs_->text(row, QStringLiteral("stock_type"));
    const QString target = documentWindowFor(type);
    // Repeats the tab's openable test, so a request for a row that cannot open does nothing.
    if (target.isEmpty() || !openable_.contains(target)) return;
    // The shell opens the target window on the document's type and number.
    shell()->drillDown(target, type, docs_->text(row, QStringLiteral("stock_no")));
}

void PartnerWindow::sendMail()
{
    // Reads the field rather than the record, so an address still being edited is used.
    const QString address = field(QStringLiteral("cus_mail"))->text().trimmed();
    if (address.isEmpty()) return;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    dialogs().ask(this, DesktopOpen{url.toString(), true});
}

// Exports the whole grid as it is shown, with its column titles.
void PartnerWindow::exportGrid() { grid_->exportXlsx(); }

void PartnerWindow::importWorkbook()
{
    // The same guards as onInsert, checked before the file dialog opens.
    if (!checkRight(this, rights().canAdd) || hasUnsavedChanges()) return;
    const QString path = chooseImportWorkbook(this);
    if (!path.isEmpty()) importFrom(path);
}

void PartnerWindow::importFrom(const QString &path)
{
    // Checked again here because importFrom can be called with a path directly.
    if (!checkRight(this, rights().canAdd) || hasUnsavedChanges()) return;
    // The import columns come from the grid model, so a sheet exported from either kind maps back
    // onto the same columns.
    const std::vector<ImportColumn> columns = importColumnsOf(*model_);
    const PartnerImportContext ctx{session().comp, kind_, session().taxRate, session().taxKind, session().userName};
    const bool imported = importWorkbookFile(this, path, [&](const QList<QStringList> &cells) -> MaybeRefusal {
        // Any Refusal from importPartners is handed back to importWorkbookFile; success gives
        // nullopt.
        const auto result = importPartners(database(), ctx, cells, columns);
        if (const Refusal *r = std::get_if<Refusal>(&result)) return *r;
        return std::nullopt;
    });
    // Nothing is reloaded when the import did not take place.
    if (!imported) return;
    loadCategories();
    reload();
}

}  // namespace orbel
