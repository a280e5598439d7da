/*
 * Shows and edits the company records in a left-hand grid, with the current company's fields and
 * six tabs of per-company rows (currencies, categories, settings, letterhead, invoice companies,
 * trade) on the right. Picking a grid row moves `companies_`, whose `currentChanged` signal runs
 * `showCompany`; that fills the fields and reloads the tabs only when the shown company differs
 * from `loadedComp_`. Field edits flow back through `fieldEdited` and `codeTyped` into
 * `companies_`, and `showing_` keeps those handlers quiet while the window itself writes the
 * fields. Saving passes through the hook methods `validate`, `confirmSave`, `prepareSave`,
 * `writeAlso` and `afterSave`; together they check the code, ask for a new company's admin
 * password and write its starting rows.
 */
#include "system_settings_window.h"

#include "masters/categories.h"
#include "masters/windows/category_list.h"
#include "platform/numbers.h"
#include "platform/report/engine.h"
#include "platform/report/report_output.h"
#include "platform/schema.h"
#include "shell/company_settings.h"
#include "shell/company_setup.h"
#include "shell/shell_schema.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/report_actions.h"
#include "frame/windows/toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel {

namespace {
// Column name used as the first key column of the three per-company record sets.
const QString kComp = QStringLiteral("comp");

// Modal prompt for a new company's admin password. It returns the typed text, or no value when the
// dialog is cancelled or closed.
std::optional<QString> adminPasswordDialog(QWidget *parent)
{
    QDialog d(parent);
    d.setWindowTitle(QStringLiteral("新公司管理者密碼"));
    auto *form = new QFormLayout(&d);
    auto *first = new QLineEdit(&d), *second = new QLineEdit(&d);
    for (QLineEdit *e : {first, second}) e->setEchoMode(QLineEdit::Password);
    form->addRow(new QLabel(QStringLiteral("新公司的管理者 admin 以此密碼登入。"), &d));
    form->addRow(QStringLiteral("密碼"), first);
    form->addRow(QStringLiteral("確認密碼"), second);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("確定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // OK only closes the dialog when the first field is non-empty and both fields match. Otherwise
    // the error is shown and the dialog stays open so the user can retype.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, [&] {
        if (first->text().isEmpty())
            showDataError(&d, QStringLiteral("管理者密碼不可以為空!"));
        else if (first->text() != second->text())
            showDataError(&d, QStringLiteral("兩次輸入的密碼不相同!"));
        else
            d.accept();
    });
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return first->text();
}


}  // namespace

std::optional<QString> SystemSettingsWindow::askAdminPassword(QWidget *parent) { return adminPasswordDialog(parent); }

// Companies are keyed by `comp_name` alone, while currencies, settings and invoice companies are
// keyed by `comp` plus their own code. The screen is built before the signals are connected
// because the handlers use `companyGrid_` and `companyModel_`. The first load then opens at the
// session's company.
SystemSettingsWindow::SystemSettingsWindow(const WindowContext &ctx, QWidget *parent)
    : RecordWindow(ctx, parent),
      companies_(new RecordSet(QStringLiteral("company"), {QStringLiteral("comp_name")}, this)),
      currencies_(new RecordSet(QStringLiteral("cuery"), {kComp, QStringLiteral("cuery_no")}, this)),
      settings_(new RecordSet(QStringLiteral("sysset"), {kComp, QStringLiteral("sysno")}, this)),
      invoiceCos_(new RecordSet(QStringLiteral("comp_inv"), {kComp, QStringLiteral("inv_name")}, this))
{
    setTitle(QStringLiteral("基本設定"));
    buildScreen();
    bindRecordSets({companies_});
    connect(companies_, &RecordSet::currentChanged, this, [this](int row) {
        // The grid is moved only when it shows another row, and a row of -1 leaves it alone.
        // `showCompany` runs in every case.
        if (row >= 0 && companyGrid_->currentIndex().row() != row)
            companyGrid_->setCurrentIndex(companyModel_->index(row, 0));
        showCompany();
    });
    // Any state or row change in the company set re-evaluates the buttons and toolbar.
    connect(companies_, &RecordSet::stateChanged, this, [this](DataState) { refresh(); });
    connect(companies_, &RecordSet::rowChanged, this, [this](int, int) { refresh(); });
    connect(currencies_, &RecordSet::rowChanged, this, &SystemSettingsWindow::currencyChanged);
    connect(settings_, &RecordSet::rowChanged, this, &SystemSettingsWindow::settingChanged);
    reloadCompanies(session().comp);
}

// Returns null for a name that no button was registered under.
QPushButton *SystemSettingsWindow::button(const QString &name) const { return buttons_.value(name); }

void SystemSettingsWindow::buildScreen()
{
    // The left side is a fixed-width company grid plus a note. The right side stacks the company
    // fields above the tabs, and the tabs take the spare height.
    auto *outer = new QHBoxLayout(panel());
    outer->setContentsMargins(10, 6, 10, 10);

    auto *left = new QVBoxLayout;
    companyModel_ = new RecordSetModel(companies_,
                                       {{QStringLiteral("comp_name"), QStringLiteral("公司簡稱"), false, QString()},
                                        {QStringLiteral("comp_title"), QStringLiteral("公司名稱"), false, QString()}},
                                       this);
    companyGrid_ = new ColorGrid(panel());
    companyGrid_->setObjectName(QStringLiteral("companyGrid"));
    companyGrid_->setModel(companyModel_);
    companyGrid_->setTempFolder(session().folders.tempFolder);
    companyGrid_->horizontalHeader()->setStretchLastSection(true);
    companyGrid_->setFixedWidth(260);
    connect(companyGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        // The guard on `current()` makes selections that the code itself makes, which already
        // match the record set, do nothing here.
        if (!i.isValid() || i.row() == companies_->current()) return;
        if (companies_->state() != DataState::Browse || companies_->hasChanges()) {
            // A company being edited is saved or cancelled before another is shown.
            companyGrid_->setCurrentIndex(companyModel_->index(companies_->current(), 0));
            return;
        }
        // Unsaved rows in the tabs belong to the company being left, so the user must agree to
        // drop them before the selection moves.
        if (tabsHaveChanges() &&
            !askYesNo(this, MessageKind::Warning, QStringLiteral("放棄確認"),
                      QStringLiteral("這家公司的設定尚未存檔,確定要放棄嗎?"))) {
            companyGrid_->setCurrentIndex(companyModel_->index(companies_->current(), 0));
            return;
        }
        // This fires `currentChanged`, which the constructor connects to `showCompany`.
        companies_->setCurrent(i.row());
    });
    left->addWidget(companyGrid_);
    auto *note = new QLabel(QStringLiteral("最多僅可以新增5家公司!"), panel());
    note->setStyleSheet(QStringLiteral("color: #b00000;"));
    left->addWidget(note);
    outer->addLayout(left);

    auto *right = new QVBoxLayout;
    right->addWidget(buildCompanyFields());
    tabs_ = new QTabWidget(panel());
    tabs_->addTab(buildCurrencyTab(), QStringLiteral("幣別匯率"));
    tabs_->addTab(buildCategoryTab(), QStringLiteral("資料設定"));
    tabs_->addTab(buildSettingsTab(), QStringLiteral("參數設定"));
    tabs_->addTab(buildLetterheadTab(), QStringLiteral("公司表頭"));
    tabs_->addTab(buildInvoiceTab(), QStringLiteral("發票設定"));
    tabs_->addTab(buildTradeTab(), QStringLiteral("貿易設定"));
    // Index 5 is the trade tab, the sixth one added. Its data is loaded only when the tab is
    // opened.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 5) loadTrade();
    });
    right->addWidget(tabs_, 1);
    outer->addLayout(right, 1);
}

QWidget *SystemSettingsWindow::buildCompanyFields()
{
    auto *box = new QWidget(panel());
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    struct F {
        const char *column, *label;
        int row, col, width;
    };
    // Widths as the company columns take them; the code goes into every other table's 10.
    const F fields[]{
        {"comp_name", "公司簡稱", 0, 0, 10},   {"comp_title", "公司抬頭", 0, 1, 50}, {"comp_tel", "公司電話", 1, 0, 50},
        {"comp_fax", "公司傳真", 1, 1, 50},    {"comp_add", "公司地址", 2, 0, 50},   {"comp_web", "公司網址", 2, 1, 50},
        {"comp_mail", "電子郵件", 3, 0, 50},   {"comp_invno", "統一編號", 3, 1, 50}, {"comp_invadd", "發票地址", 4, 0, 50},
        {"comp_cur", "記帳幣別", 4, 1, 50},    {"comp_title2", "英文抬頭", 5, 0, 255},
        {"comp_add2", "英文地址", 5, 1, 255},  {"comp_K", "K 帶", 6, 0, 0},          {"comp_H", "船帶", 6, 1, 0},
        {"stock_lock", "庫存關帳日", 7, 0, 10}, {"acct_mono1", "對帳單備註1", 8, 0, 255},
        {"acct_mono2", "對帳單備註2", 8, 1, 255},
    };
    // Each entry puts its label in grid column `col*2` and its edit in `col*2+1`. For example,
    // `comp_fax` (row 1, col 1) gets its label in column 2 and its edit in column 3.
    for (const F &f : fields) {
        const QString column = QString::fromLatin1(f.column);
        auto *e = new QLineEdit(box);
        e->setObjectName(column);
        limitLength(e, f.width);
        grid->addWidget(new QLabel(QString::fromUtf8(f.label), box), f.row, f.col * 2);
        grid->addWidget(e, f.row, f.col * 2 + 1);
        fields_.insert(column, e);
        // The code is not stored keystroke by keystroke. `codeTyped` checks it once, when editing
        // finishes.
        if (column == QLatin1String("comp_name")) {
            connect(e, &QLineEdit::editingFinished, this, &SystemSettingsWindow::codeTyped);
            continue;
        }
        connect(e, &QLineEdit::textEdited, this, [this, column](const QString &v) {
            // Numeric columns store the parsed number. Text that does not parse is stored as NULL.
            if (column == QLatin1String("comp_K") || column == QLatin1String("comp_H")) {
                const auto n = parseNumber(v);
                fieldEdited(column, n ? QVariant(*n) : QVariant());
            } else {
                fieldEdited(column, v);
            }
        });
    }
    // Only the two edit columns, 1 and 3, grow with the window.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Dates are always yyyy/mm/dd here: there is no system date format to correct.
    return box;
}

// ---- companies ----

void SystemSettingsWindow::reloadCompanies(const QString &goTo)
{
    // A failed load is reported, but the grid is still synced to whatever rows the set holds.
    try {
        companies_->load(database(), QStringLiteral("select * from company order by comp_name"));
    } catch (const DbError &e) {
        showDataError(this, e.text());
    }
    const int row = companies_->find(QStringLiteral("comp_name"), goTo);
    // If `goTo` is not found, the current row stays where the load left it.
    if (row >= 0) companies_->setCurrent(row);
    companyGrid_->setCurrentIndex(companyModel_->index(companies_->current(), 0));
    showCompany();
}

QString SystemSettingsWindow::shownComp() const
{
    // A company not saved yet has no rows elsewhere.
    if (insertingCompany()) return {};
    // Empty when the set has no current row, so the tabs are disabled.
    return companies_->current() >= 0 ? companies_->text(QStringLiteral("comp_name")) : QString();
}

bool SystemSettingsWindow::insertingCompany() const { return companies_->current() >= 0 && companies_->isNew(companies_->current()); }

void SystemSettingsWindow::showCompany()
{
    // While this is set, `fieldEdited` and `codeTyped` ignore changes, so filling the fields never
    // writes back into the record.
    showing_ = true;
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
        const QString &column = it.key();
        // `comp_key` is never filled from the record; it is always shown empty.
        if (column == QLatin1String("comp_key")) {
            it.value()->clear();
            continue;
        }
        const QVariant v = companies_->value(column);
        if (column == QLatin1String("comp_K"))
            it.value()->setText(v.isNull() ? QString() : formatByMask(v.toDouble(), QStringLiteral("0.0000")));
        else if (column == QLatin1String("comp_H"))
            it.value()->setText(v.isNull() ? QString() : shortestText(v.toDouble()));
        else
            it.value()->setText(v.toString());
    }
    for (auto it = choices_.cbegin(); it != choices_.cend(); ++it) {
        QComboBox *c = it.value();
        const QString v = companies_->text(it.key());
        if (c->findText(v) < 0 && !v.isEmpty()) c->addItem(v);  // a stored value stays visible
        // An empty stored value gives index -1, which leaves the combo with no selection.
        c->setCurrentIndex(c->findText(v));
    }
    const bool inserting = insertingCompany();
    QLineEdit *code = fields_.value(QStringLiteral("comp_name"));
    // The code can be typed only for a company not saved yet; stored companies show it greyed out.
    code->setReadOnly(!inserting);
    code->setStyleSheet(inserting ? QStringLiteral("background: white;") : QStringLiteral("background: #e0e0e0;"));
    // Baseline that `codeTyped` compares against and restores on a refused code.
    codeBefore_ = code->text();
    showing_ = false;
    // A new company always reloads its tabs, which come up empty. Clearing `loadedComp_` elsewhere
    // forces a reload on the next show.
    if (shownComp() != loadedComp_ || inserting) loadCompanyTabs();
    refresh();
}

void SystemSettingsWindow::loadCompanyTabs()
{
    const QString comp = shownComp();
    // Recorded before loading, so a failed load is not retried until another company is shown or
    // `loadedComp_` is cleared.
    loadedComp_ = comp;
    try {
        currencies_->load(database(), QStringLiteral("select * from cuery where comp = ? order by cuery_no"), {comp});
        settings_->load(database(), QStringLiteral("select * from sysset where comp = ? and sysshow = 'Y' order by sysno"), {comp});
        invoiceCos_->load(database(), QStringLiteral("select * from comp_inv where comp = ? order by inv_name"), {comp});
        // With no company, categories are simply cleared. The other sets are still queried with an
        // empty `comp`.
        if (comp.isEmpty())
            categories_->clear();
        else
            categories_->load(database(), comp, categoryKind_->currentData().toString());
    } catch (const DbError &e) {
        showDataError(this, e.text());
    }
    thousands_->setChecked(settingsUseThousands(*settings_));
    // The trade tab is refreshed only when it is the open tab; otherwise the tab change handler
    // loads it later.
    if (tabs_->currentIndex() == 5) loadTrade();
    showLetterhead();
}

void SystemSettingsWindow::refresh()
{
    refreshRecordState();
    const bool company = !shownComp().isEmpty();
    const Rights &r = rights();
    // While a new company is typed in, its tabs have nothing to show yet.
    tabs_->setEnabled(company);
    companyGrid_->setEnabled(!insertingCompany());
    // Buttons are looked up by tab prefix plus caption, and a name that is not registered is
    // skipped. Delete buttons also need a current row in their set.
    auto enable = [this](const char *name, bool on) {
        if (QPushButton *b = buttons_.value(QString::fromUtf8(name))) b->setEnabled(on);
    };
    enable("currency新增", company && r.canAdd);
    enable("currency刪除", company && r.canDelete && currencies_->current() >= 0);
    enable("currency存檔", company && r.canSave);
    enable("settings存檔", company && r.canSave);
    enable("invoice新增", company && r.canAdd);
    enable("invoice刪除", company && r.canDelete && invoiceCos_->current() >= 0);
    enable("invoice存檔", company && r.canSave);
    enable("trade存檔", company && r.canSave);
    enable("letterhead產生表頭", company);
    currencyGrid_->setEditable(r.canSave);
    settingsGrid_->setEditable(r.canSave);
    invoiceGrid_->setEditable(r.canSave);
    thousands_->setEnabled(r.canSave);
}

void SystemSettingsWindow::adjustToolbar(TaskToolbar *bar)
{
    RecordWindow::adjustToolbar(bar);
    const DataState s = dataState();
    const int row = companies_->current();
    // A company can be deleted only while browsing with a row selected. Print, lock and unlock are
    // always off in this window.
    bar->deleteButton()->setEnabled(s == DataState::Browse && row >= 0 && rights().canDelete);
    for (QToolButton *b : {bar->printButton(), bar->lockButton(), bar->unlockButton()}) b->setEnabled(false);
}

void SystemSettingsWindow::fieldEdited(const QString &column, const QVariant &value)
{
    // With no current company there is no record to write into.
    if (showing_ || companies_->current() < 0) return;
    // Without the save right, edits are kept only while inserting, since adding was already
    // checked against the add right in `onInsert`.
    if (!rights().canSave && !insertingCompany()) {
        showCompany();  // a user who may not save sees the stored values again
        return;
    }
    companies_->setValue(column, value);
    refresh();
}

void SystemSettingsWindow::codeTyped()
{
    // Only a new company's code can change, and an unchanged code needs no check.
    if (showing_ || !insertingCompany()) return;
    QLineEdit *code = fields_.value(QStringLiteral("comp_name"));
    const QString typed = code->text();
    if (typed == codeBefore_) return;
    // An empty code is not checked here; `validate` refuses it at save time.
    if (!typed.isEmpty()) {
        if (auto r = checkNewCompanyCode(database(), typed)) {
            showRefusal(this, *r);
            // The refused code is replaced by the last accepted one while the guard keeps the
            // handlers quiet.
            showing_ = true;
            code->setText(codeBefore_);
            showing_ = false;
            return;
        }
    }
    codeBefore_ = typed;
    companies_->setValue(QStringLiteral("comp_name"), typed);
    refresh();
}

void SystemSettingsWindow::onInsert()
{
    // A new company can start only with the add right and while nothing else in the company set is
    // pending.
    if (!checkRight(this, rights().canAdd) || companies_->state() != DataState::Browse || companies_->hasChanges()) return;
    try {
        if (auto r = checkCanAddCompany(database())) {
            showRefusal(this, *r);
            return;
        }
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return;
    }
    // The new row starts from `newCompanyValues()`, and focus goes to the code field so it is
    // typed first.
    QVariantMap values = newCompanyValues();
    companies_->append(values);
    companyGrid_->setCurrentIndex(companyModel_->index(companies_->current(), 0));
    showCompany();
    fields_.value(QStringLiteral("comp_name"))->setFocus();
}

void SystemSettingsWindow::onPost()
{
    // Saving a brand new company does not need the save right.
    if (!insertingCompany() && !checkRight(this, rights().canSave)) return;
    // Nothing is pending, so there is nothing to save.
    if (companies_->state() == DataState::Browse && !companies_->hasChanges()) return;
    // A code still being typed counts.
    if (QLineEdit *code = fields_.value(QStringLiteral("comp_name")); code->hasFocus()) codeTyped();
    // The code is checked and stored here because its `editingFinished` may not have fired yet.
    saveRecords();
}

MaybeRefusal SystemSettingsWindow::validate()
{
    const QString comp = companies_->text(QStringLiteral("comp_name"));
    // A code of only spaces, such as "  ", trims to empty and is refused.
    if (comp.trimmed().isEmpty()) return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("公司編號不可以為空!")};
    // When the stock closing date is refused, focus moves to its field so the user can correct it.
    if (auto r = prepareStockClosingDate(*companies_, companies_->current())) {
        fields_.value(QStringLiteral("stock_lock"))->setFocus();
        return r;
    }
    // The code is checked against the database again at save time, since it was only checked when
    // typed.
    if (insertingCompany()) return checkNewCompanyCode(database(), comp);
    return std::nullopt;
}

bool SystemSettingsWindow::confirmSave()
{
    // When no book currency is set, the first loaded currency row is used, or `kHomeCurrency` when
    // the currency set is empty.
    if (companies_->text(QStringLiteral("comp_cur")).isEmpty()) {
        const QString first = currencies_->isEmpty() ? kHomeCurrency : currencies_->text(0, QStringLiteral("cuery_no"));
        companies_->setValue(QStringLiteral("comp_cur"), first);
    }
    // Cleared first so a password from an earlier save is never reused. Only a new company asks
    // for one, and cancelling the question stops the save.
    newAdminPassword_.reset();
    if (!insertingCompany()) return true;
    newAdminPassword_ = dialogs().ask(this, AdminPasswordQuestion{});
    return newAdminPassword_.has_value();
}

void SystemSettingsWindow::prepareSave()
{
    if (!insertingCompany()) return;
    // Text columns the window does not show are '' rather than NULL.
    const QVariantMap empty = emptyRow(*findTable(shellTables(), QStringLiteral("company")));
    // Only NULL values are filled, and only from template values that are not NULL.
    for (auto it = empty.cbegin(); it != empty.cend(); ++it)
        if (companies_->value(it.key()).isNull() && !it.value().isNull()) companies_->setValue(it.key(), it.value());
}

MaybeRefusal SystemSettingsWindow::writeAlso(const Db &db)
{
    // A password is present only for a new company, so only that save writes starting rows, using
    // the same database handle.
    if (!newAdminPassword_) return std::nullopt;
    return addStartingRows(db, companies_->text(QStringLiteral("comp_name")), *newAdminPassword_);
}

// The tabs reload because `loadedComp_` is cleared, and the grid reopens on the company just
// saved.
void SystemSettingsWindow::afterSave()
{
    newAdminPassword_.reset();
    loadedComp_.clear();
    reloadCompanies(companies_->text(QStringLiteral("comp_name")));
}

void SystemSettingsWindow::onDelete()
{
    // Deletion works only while browsing with a company selected. The session's company is passed
    // along to both the check and the delete.
    if (!checkRight(this, rights().canDelete) || companies_->state() != DataState::Browse || companies_->current() < 0)
        return;
    const QString comp = companies_->text(QStringLiteral("comp_name"));
    try {
        if (auto r = checkDeleteCompany(database(), comp, session().comp)) {
            showRefusal(this, *r);
            return;
        }
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return;
    }
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return;
    if (auto r = deleteCompany(database(), comp, session().comp)) {
        showRefusal(this, *r);
        return;
    }
    // After deleting, the list is reloaded and returns to the session's company, with its tabs
    // forced to reload.
    loadedComp_.clear();
    reloadCompanies(session().comp);
}

void SystemSettingsWindow::onCancel()
{
    cancelRecords();
    loadedComp_.clear();
    // When nothing is current but rows remain, as after a cancelled insert, the first company is
    // shown.
    if (companies_->current() < 0 && !companies_->isEmpty()) companies_->setCurrent(0);
    companyGrid_->setCurrentIndex(companyModel_->index(companies_->current(), 0));
    showCompany();
}

void SystemSettingsWindow::onPrior()
{
    // Moving through the grid lets the selection handler apply its unsaved-change checks.
    if (companies_->state() != DataState::Browse || companies_->current() <= 0) return;
    companyGrid_->setCurrentIndex(companyModel_->index(companies_->current() - 1, 0));
}

void SystemSettingsWindow::onNext()
{
    // Stops at the last row. With 3 companies and current 2, 2+1 >= 3, so it stays.
    if (companies_->state() != DataState::Browse || companies_->current() + 1 >= companies_->count()) return;
    companyGrid_->setCurrentIndex(companyModel_->index(companies_->current() + 1, 0));
}

bool SystemSettingsWindow::tabsHaveChanges() const
{
    // A currency, settings or invoice set counts as changed when it has changes or has left
    // Browse. Categories count only pending changes.
    return currencies_->hasChanges() || currencies_->state() != DataState::Browse || settings_->hasChanges() ||
           settings_->state() != DataState::Browse || invoiceCos_->hasChanges() ||
           invoiceCos_->state() != DataState::Browse || categories_->hasChanges();
}

}  // namespace orbel
