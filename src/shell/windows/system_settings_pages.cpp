// The tabs of the `sysset` window that edit the shown company's own rows:
// currencies, pick lists, settings, letterhead, invoicing companies and trade
// settings. Each tab saves on its own.

#include "platform/files.h"
#include "system_settings_window.h"

#include "masters/categories.h"
#include "masters/windows/category_list.h"
#include "platform/numbers.h"
#include "platform/report/engine.h"
#include "platform/report/report_output.h"
#include "shell/company_settings.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/report_actions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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
#include <QVBoxLayout>

namespace orbel {

namespace {

// The letterhead box of the tab: the picture fits 305 x 57, centred in 321 x 201.
constexpr int kPictureWidth = 305, kPictureHeight = 57, kAreaWidth = 321, kAreaHeight = 201;

}  // namespace

QWidget *SystemSettingsWindow::buildCurrencyTab()
{
    auto *w = new QWidget(tabs_);
    auto *h = new QHBoxLayout(w);
    auto *left = new QVBoxLayout;
    // Each column entry gives the field, the caption, whether cells may be edited, a display
    // format, and optionally an alignment; here all three columns are editable, and the rate shows
    // four decimals.
    currencyModel_ = new RecordSetModel(currencies_,
                                        {{QStringLiteral("cuery_no"), QStringLiteral("幣別"), true, QString()},
                                         {QStringLiteral("cuery_num"), QStringLiteral("匯率"), true, QStringLiteral("0.0000"),
                                          Qt::AlignRight | Qt::AlignVCenter},
                                         {QStringLiteral("cuery_dec"), QStringLiteral("金額小數"), true, QString(),
                                          Qt::AlignRight | Qt::AlignVCenter}},
                                        this);
    currencyGrid_ = new ColorGrid(w);
    currencyGrid_->setObjectName(QStringLiteral("currencyGrid"));
    currencyGrid_->setModel(currencyModel_);
    currencyGrid_->setEditable(true);
    currencyGrid_->setTempFolder(session().folders.tempFolder);
    currencyGrid_->horizontalHeader()->setStretchLastSection(true);
    left->addWidget(currencyGrid_);
    auto *row = new QHBoxLayout;
    // Each button is kept in buttons_ under the tab prefix plus its caption, e.g. "currency" +
    // "存檔" gives "currency存檔", and the connects below find it under that key.
    for (const char *name : {"新增", "刪除", "存檔"}) {
        auto *b = fieldButton(QString::fromUtf8(name), w);
        buttons_.insert(QStringLiteral("currency") + QString::fromUtf8(name), b);
        row->addWidget(b);
    }
    row->addStretch();
    left->addLayout(row);
    connect(buttons_.value(QStringLiteral("currency新增")), &QPushButton::clicked, this, &SystemSettingsWindow::addCurrency);
    connect(buttons_.value(QStringLiteral("currency刪除")), &QPushButton::clicked, this, &SystemSettingsWindow::deleteCurrency);
    // The window refreshes only when saving succeeded; after a refusal it stays as it is.
    connect(buttons_.value(QStringLiteral("currency存檔")), &QPushButton::clicked, this, [this] {
        if (saveCurrencies()) refresh();
    });
    h->addLayout(left, 1);

    auto *form = new QFormLayout;
    // Each choice box is kept in choices_ under its column name and reports a pick through
    // fieldEdited(column, text). activated fires only on a user's pick, so setting the box from
    // code is not reported as an edit.
    auto addChoice = [&](QFormLayout *f, const char *column, const char *label, const QStringList &items) {
        const QString col = QString::fromLatin1(column);
        auto *c = new QComboBox(w);
        c->setObjectName(col);
        c->addItems(items);
        f->addRow(QString::fromUtf8(label), c);
        choices_.insert(col, c);
        connect(c, &QComboBox::activated, this, [this, c, col](int) { fieldEdited(col, c->currentText()); });
    };
    QStringList formats{QStringLiteral("三聯式")};
    // The electronic invoice needs the uploader of this workstation.
    if (const QString up = userSettings().value(setting::InvoiceUploader); !up.isEmpty() && QFileInfo(up).isFile())
        formats << QStringLiteral("電子發票");
    addChoice(form, "comp_invtype", "發票格式", formats);
    addChoice(form, "pos3", "發票列印", {QStringLiteral("Y"), QStringLiteral("N")});
    auto *sales = new QGroupBox(QStringLiteral("銷貨設定"), w);
    auto *salesForm = new QFormLayout(sales);
    addChoice(salesForm, "pos1", "客戶選取", {QStringLiteral("Y"), QStringLiteral("N")});
    addChoice(salesForm, "pos2", "單據列印", {QStringLiteral("否"), QStringLiteral("收據"), QStringLiteral("單據")});
    auto *v = new QVBoxLayout;
    v->addLayout(form);
    v->addWidget(sales);
    v->addStretch();
    h->addLayout(v);
    return w;
}

QWidget *SystemSettingsWindow::buildCategoryTab()
{
    auto *w = new QWidget(tabs_);
    auto *v = new QVBoxLayout(w);
    auto *top = new QHBoxLayout;
    categoryKind_ = new QComboBox(w);
    categoryKind_->setObjectName(QStringLiteral("categoryKind"));
    // The item data holds the kind's code, and that code is what load receives; the caption is
    // only shown.
    for (const CategoryKind &k : companyCategoryKinds()) categoryKind_->addItem(k.caption, k.code);
    top->addWidget(new QLabel(QStringLiteral("類別"), w));
    top->addWidget(categoryKind_);
    top->addStretch();
    v->addLayout(top);
    categories_ = new CategoryList(w);
    categories_->setRenumber(false);
    categories_->setRights(rights().canAdd, rights().canSave, rights().canDelete);
    v->addWidget(categories_, 1);
    // Switching kind asks before unsaved list changes are dropped; declining returns without
    // reloading, and the list keeps its rows.
    connect(categoryKind_, &QComboBox::activated, this, [this](int) {
        if (categories_->hasChanges() &&
            !askYesNo(this, MessageKind::Warning, QStringLiteral("放棄確認"), QStringLiteral("類別尚未存檔,確定要放棄嗎?")))
            return;
        // With no company shown there is nothing to load, and the list stays as it was.
        if (!shownComp().isEmpty()) categories_->load(database(), shownComp(), categoryKind_->currentData().toString());
    });
    connect(categories_, &CategoryList::changed, this, [this] { refresh(); });
    return w;
}

QWidget *SystemSettingsWindow::buildSettingsTab()
{
    auto *w = new QWidget(tabs_);
    auto *v = new QVBoxLayout(w);
    // Only sysval is editable; the name and note columns are read-only. sysno, which
    // settingChanged reads, has no column here.
    settingsModel_ = new RecordSetModel(settings_,
                                        {{QStringLiteral("sysname"), QStringLiteral("內容"), false, QString()},
                                         {QStringLiteral("sysval"), QStringLiteral("設定"), true, QString()},
                                         {QStringLiteral("sysmemo"), QStringLiteral("說明"), false, QString()}},
                                        this);
    settingsGrid_ = new ColorGrid(w);
    settingsGrid_->setObjectName(QStringLiteral("settingsGrid"));
    settingsGrid_->setModel(settingsModel_);
    settingsGrid_->setEditable(true);
    settingsGrid_->setTempFolder(session().folders.tempFolder);
    settingsGrid_->horizontalHeader()->setStretchLastSection(true);
    settingsGrid_->setColumnWidth(0, 140);
    v->addWidget(settingsGrid_, 1);
    auto *row = new QHBoxLayout;
    // A click re-derives every setting and currency mask through thousandsToggled; clicked is not
    // emitted by setChecked, so checking the box from code changes nothing else.
    thousands_ = new QCheckBox(QStringLiteral("是否要千分位"), w);
    connect(thousands_, &QCheckBox::clicked, this, &SystemSettingsWindow::thousandsToggled);
    row->addWidget(thousands_);
    row->addStretch();
    auto *save = fieldButton(QStringLiteral("存檔"), w);
    buttons_.insert(QStringLiteral("settings存檔"), save);
    connect(save, &QPushButton::clicked, this, &SystemSettingsWindow::saveSettings);
    row->addWidget(save);
    v->addLayout(row);
    v->addWidget(new QLabel(QStringLiteral("設定於下次啟動程式時生效。"), w));
    return w;
}

QWidget *SystemSettingsWindow::buildLetterheadTab()
{
    auto *w = new QWidget(tabs_);
    auto *h = new QHBoxLayout(w);
    letterhead_ = new QLabel(w);
    letterhead_->setObjectName(QStringLiteral("letterhead"));
    letterhead_->setFixedSize(kAreaWidth, kAreaHeight);
    letterhead_->setAlignment(Qt::AlignCenter);
    letterhead_->setFrameShape(QFrame::StyledPanel);
    letterhead_->setStyleSheet(QStringLiteral("background: white;"));
    h->addWidget(letterhead_, 0, Qt::AlignTop);
    auto *v = new QVBoxLayout;
    for (const char *name : {"編輯", "產生表頭", "預覽"}) {
        auto *b = fieldButton(QString::fromUtf8(name), w);
        buttons_.insert(QStringLiteral("letterhead") + QString::fromUtf8(name), b);
        v->addWidget(b);
    }
    v->addStretch();
    h->addLayout(v);
    h->addStretch();
    connect(buttons_.value(QStringLiteral("letterhead編輯")), &QPushButton::clicked, this, &SystemSettingsWindow::editLetterhead);
    connect(buttons_.value(QStringLiteral("letterhead產生表頭")), &QPushButton::clicked, this, &SystemSettingsWindow::generateLetterhead);
    connect(buttons_.value(QStringLiteral("letterhead預覽")), &QPushButton::clicked, this, &SystemSettingsWindow::previewLetterhead);
    return w;
}

QWidget *SystemSettingsWindow::buildInvoiceTab()
{
    auto *w = new QWidget(tabs_);
    auto *v = new QVBoxLayout(w);
    auto *form = new QFormLayout;
    auto *inv = new QLineEdit(w);
    inv->setObjectName(QStringLiteral("comp_inv"));
    limitLength(inv, 255);
    fields_.insert(QStringLiteral("comp_inv"), inv);
    // comp_inv and comp_key are kept in fields_ and report typing through fieldEdited; textEdited
    // is not emitted by setText, so filling the box from code is not an edit.
    connect(inv, &QLineEdit::textEdited, this, [this](const QString &t) { fieldEdited(QStringLiteral("comp_inv"), t); });
    form->addRow(QStringLiteral("稅籍編號"), inv);
    // The key goes to the upload program; on the screen it is never shown.
    auto *key = new QLineEdit(w);
    key->setObjectName(QStringLiteral("comp_key"));
    key->setEchoMode(QLineEdit::Password);
    limitLength(key, 255);
    key->setPlaceholderText(QStringLiteral("輸入新金鑰"));
    fields_.insert(QStringLiteral("comp_key"), key);
    connect(key, &QLineEdit::textEdited, this, [this](const QString &t) { fieldEdited(QStringLiteral("comp_key"), t); });
    form->addRow(QStringLiteral("電子發票金鑰"), key);
    v->addLayout(form);

    auto *group = new QGroupBox(QStringLiteral("其他發票公司設定"), w);
    auto *gv = new QVBoxLayout(group);
    // Typing in the grid changes the rows: it takes the right to save them.
    const bool mayEdit = rights().canSave;
    invoiceModel_ = new RecordSetModel(invoiceCos_,
                                       {{QStringLiteral("inv_name"), QStringLiteral("公司簡稱"), mayEdit, QString()},
                                        {QStringLiteral("inv_no"), QStringLiteral("統一編號"), mayEdit, QString()},
                                        {QStringLiteral("inv_title"), QStringLiteral("發票抬頭"), mayEdit, QString()},
                                        {QStringLiteral("inv_add"), QStringLiteral("發票地址"), mayEdit, QString()},
                                        {QStringLiteral("inv_tel"), QStringLiteral("聯絡電話"), mayEdit, QString()}},
                                       this);
    invoiceGrid_ = new ColorGrid(group);
    invoiceGrid_->setObjectName(QStringLiteral("invoiceGrid"));
    invoiceGrid_->setModel(invoiceModel_);
    invoiceGrid_->setEditable(true);
    invoiceGrid_->setTempFolder(session().folders.tempFolder);
    invoiceGrid_->horizontalHeader()->setStretchLastSection(true);
    gv->addWidget(invoiceGrid_);
    auto *row = new QHBoxLayout;
    for (const char *name : {"新增", "刪除", "存檔"}) {
        auto *b = fieldButton(QString::fromUtf8(name), group);
        buttons_.insert(QStringLiteral("invoice") + QString::fromUtf8(name), b);
        row->addWidget(b);
    }
    row->addStretch();
    gv->addLayout(row);
    connect(buttons_.value(QStringLiteral("invoice新增")), &QPushButton::clicked, this, &SystemSettingsWindow::addInvoiceCompany);
    connect(buttons_.value(QStringLiteral("invoice刪除")), &QPushButton::clicked, this, &SystemSettingsWindow::deleteInvoiceCompany);
    connect(buttons_.value(QStringLiteral("invoice存檔")), &QPushButton::clicked, this, &SystemSettingsWindow::saveInvoiceCompanies);
    v->addWidget(group, 1);
    return w;
}

QWidget *SystemSettingsWindow::buildTradeTab()
{
    auto *w = new QWidget(tabs_);
    auto *v = new QVBoxLayout(w);
    auto *form = new QFormLayout;
    // Edits go into tradeEdits_ and choices into tradeChoices_ under the bare name, e.g. "quot";
    // "trade_" is only in the object name, and loadTrade and saveTrade look the boxes up by the
    // bare name.
    auto edit = [&](const char *name, const char *label) {
        auto *e = new QLineEdit(w);
        e->setObjectName(QStringLiteral("trade_") + QString::fromLatin1(name));
        limitLength(e, 50);
        form->addRow(QString::fromUtf8(label), e);
        tradeEdits_.insert(QString::fromLatin1(name), e);
    };
    auto choice = [&](const char *name, const char *label, const QStringList &items) {
        auto *c = new QComboBox(w);
        c->setObjectName(QStringLiteral("trade_") + QString::fromLatin1(name));
        // Each choice starts with an empty item, so an unset value shows as blank and saves back
        // as an empty string.
        c->addItem(QString());
        c->addItems(items);
        form->addRow(QString::fromUtf8(label), c);
        tradeChoices_.insert(QString::fromLatin1(name), c);
    };
    edit("quot", "國外報價單代號");
    edit("order", "國外訂購單代號");
    choice("pro", "利潤計算方式", {QStringLiteral("乘"), QStringLiteral("除")});
    edit("inv", "出貨船押單代號");
    edit("set1", "公司代碼");
    choice("set2", "嘜頭圖檔代號", {QStringLiteral("中文"), QStringLiteral("英文")});
    choice("set3", "價格載入優先", {QStringLiteral("歷史價"), QStringLiteral("基本價")});
    v->addLayout(form);
    auto *row = new QHBoxLayout;
    auto *save = fieldButton(QStringLiteral("存檔"), w);
    buttons_.insert(QStringLiteral("trade存檔"), save);
    connect(save, &QPushButton::clicked, this, &SystemSettingsWindow::saveTrade);
    row->addWidget(save);
    row->addStretch();
    v->addLayout(row);
    v->addStretch();
    return w;
}

// ---- currencies ----

void SystemSettingsWindow::addCurrency()
{
    // Needs the add right and a shown company, because the new row's values are built for that
    // company.
    if (!checkRight(this, rights().canAdd) || shownComp().isEmpty()) return;
    // deriving_ is raised around the append and the mask setup, so currencyChanged sees these
    // writes as the window's own and only refreshes.
    deriving_ = true;
    const int row = currencies_->append(newCurrencyValues(shownComp()));
    // A new row starts at 0 decimals, with its mask following the thousands box.
    setCurrencyDecimals(*currencies_, row, 0, thousands_->isChecked());
    deriving_ = false;
    currencyGrid_->setCurrentIndex(currencyModel_->index(row, 0));
    currencyGrid_->setFocus();
    refresh();
}

void SystemSettingsWindow::deleteCurrency()
{
    // The grid's current cell comes first; without one, the record set's current row is used, and
    // a row below 0 means there is nothing to delete.
    const int row = currencyGrid_->currentIndex().isValid() ? currencyGrid_->currentIndex().row() : currencies_->current();
    if (!checkRight(this, rights().canDelete) || row < 0) return;
    // The code as stored: a renamed home currency is still the home currency.
    const QVariant saved = currencies_->savedValue(row, QStringLiteral("cuery_no"));
    // A row never saved has a null stored value, so its typed code is checked instead.
    const QString code = saved.isNull() ? currencies_->text(row, QStringLiteral("cuery_no")) : saved.toString();
    if (auto r = checkCurrencyDelete(code)) {
        showRefusal(this, *r);
        return;
    }
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return;
    // The row leaves only the record set here; the deletion is written by the next save of
    // currencies_, from this tab's 存檔 or from saveSettings.
    currencies_->remove(row);
    refresh();
}

bool SystemSettingsWindow::saveCurrencies()
{
    if (!checkRight(this, rights().canSave) || shownComp().isEmpty()) return false;
    // Focus moves from an editor inside the grid to the grid itself; the editor loses focus and
    // commits, so the value being typed is in the record set before the checks.
    if (QWidget *f = QApplication::focusWidget(); f && currencyGrid_->isAncestorOf(f)) currencyGrid_->setFocus();
    // The rows are checked with the thousands setting before anything is written; a refusal stops
    // before the database is touched.
    if (auto r = prepareCurrencies(*currencies_, thousands_->isChecked())) {
        showRefusal(this, *r);
        return false;
    }
    if (auto r = saveRecordSets(database(), {currencies_})) {
        showRefusal(this, *r);
        return false;
    }
    // The return value is true only when both the check and the save passed.
    return true;
}

// Runs for a changed currency cell. Only an edit of cuery_dec re-derives that row's mask; any
// other column, and any change made while deriving_ is raised, just refreshes.
void SystemSettingsWindow::currencyChanged(int row, int column)
{
    if (deriving_ || column != currencies_->columnIndex(QStringLiteral("cuery_dec"))) {
        refresh();
        return;
    }
    deriving_ = true;
    const int decimals = currencies_->value(row, QStringLiteral("cuery_dec")).toInt();
    // A count outside 0..4, e.g. 5, is warned about, and the count read goes on to
    // setCurrencyDecimals.
    if (decimals < 0 || decimals > 4) showDataError(this, QStringLiteral("小數位數僅支援到 4 位"));
    setCurrencyDecimals(*currencies_, row, decimals, thousands_->isChecked());
    deriving_ = false;
    refresh();
}

// ---- settings ----

void SystemSettingsWindow::settingChanged(int row, int column)
{
    // Only sysval edits matter. deriving_ also keeps the setValue and deriveSetting writes below
    // from running this handler's work again.
    if (deriving_ || column != settings_->columnIndex(QStringLiteral("sysval"))) return;
    deriving_ = true;
    const QString no = settings_->text(row, QStringLiteral("sysno"));
    // A decimal-count setting must trim to an integer in 0..4: " 3 " passes, while "5", "-1" or
    // "x" is warned about and replaced by "0" before deriving.
    if (isDecimalSetting(no)) {
        bool ok = false;
        const int n = settings_->text(row, QStringLiteral("sysval")).trimmed().toInt(&ok);
        if (!ok || n < 0 || n > 4) {
            showDataError(this, QStringLiteral("小數位數僅支援到 4 位"));
            settings_->setValue(row, QStringLiteral("sysval"), QStringLiteral("0"));
        }
    }
    // The row is re-derived for every sysval edit, decimal-count settings or not, with the
    // thousands box in effect.
    deriveSetting(*settings_, row, thousands_->isChecked());
    deriving_ = false;
    refresh();
}

void SystemSettingsWindow::thousandsToggled(bool on)
{
    // With no company shown there are no rows to re-derive.
    if (shownComp().isEmpty()) return;
    deriving_ = true;
    // All settings are re-derived, then each currency's mask with its own decimals, under one
    // deriving_ guard. Nothing is saved; the rows wait for a save.
    deriveAllSettings(*settings_, on);
    for (int i = 0; i < currencies_->count(); ++i)
        setCurrencyDecimals(*currencies_, i, currencies_->value(i, QStringLiteral("cuery_dec")).toInt(), on);
    deriving_ = false;
    refresh();
}

void SystemSettingsWindow::saveSettings()
{
    if (!checkRight(this, rights().canSave) || shownComp().isEmpty()) return;
    if (QWidget *f = QApplication::focusWidget(); f && settingsGrid_->isAncestorOf(f)) settingsGrid_->setFocus();
    // Re-deriving before the save brings every setting, edited or not, in line with the current
    // thousands box.
    deriving_ = true;
    deriveAllSettings(*settings_, thousands_->isChecked());
    deriving_ = false;
    // The masks of the currencies follow the same box, so they are saved together.
    if (auto r = prepareCurrencies(*currencies_, thousands_->isChecked())) {
        showRefusal(this, *r);
        return;
    }
    // Settings and currencies go to the database in one saveRecordSets call; after a refusal the
    // window is not refreshed.
    if (auto r = saveRecordSets(database(), {settings_, currencies_})) {
        showRefusal(this, *r);
        return;
    }
    refresh();
}

// ---- invoicing companies ----

void SystemSettingsWindow::addInvoiceCompany()
{
    // The new row's values are built for the shown company, and the grid then moves to that row's
    // first cell for typing.
    if (!checkRight(this, rights().canAdd) || shownComp().isEmpty()) return;
    const int row = invoiceCos_->append(newInvoiceCompanyValues(shownComp()));
    invoiceGrid_->setCurrentIndex(invoiceModel_->index(row, 0));
    invoiceGrid_->setFocus();
    refresh();
}

void SystemSettingsWindow::deleteInvoiceCompany()
{
    const int row = invoiceGrid_->currentIndex().isValid() ? invoiceGrid_->currentIndex().row() : invoiceCos_->current();
    if (!checkRight(this, rights().canDelete) || row < 0) return;
    // Deleting writes the deletion alone: other rows wait for "存檔" and its checks.
    if (auto r = checkDeleteAlone(*invoiceCos_, row)) {
        showRefusal(this, *r);
        return;
    }
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return;
    invoiceCos_->remove(row);
    // When the save is refused, cancel() is called on the record set, and the same refresh as on
    // success follows.
    if (auto r = saveRecordSets(database(), {invoiceCos_})) {
        showRefusal(this, *r);
        invoiceCos_->cancel();
    }
    refresh();
}

void SystemSettingsWindow::saveInvoiceCompanies()
{
    if (!checkRight(this, rights().canSave) || shownComp().isEmpty()) return;
    if (QWidget *f = QApplication::focusWidget(); f && invoiceGrid_->isAncestorOf(f)) invoiceGrid_->setFocus();
    if (auto r = prepareInvoiceCompanies(*invoiceCos_)) {
        showRefusal(this, *r);
        return;
    }
    // The refresh follows whether or not the save was refused.
    if (auto r = saveRecordSets(database(), {invoiceCos_})) showRefusal(this, *r);
    refresh();
}

// ---- trade settings ----

void SystemSettingsWindow::loadTrade()
{
    const QString comp = shownComp();
    if (comp.isEmpty()) return;
    TradeSettings t;
    // On a database error the message is shown and every box keeps what it showed before.
    try {
        t = loadTradeSettings(database(), comp);
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return;
    }
    const std::pair<const char *, QString> edits[]{{"quot", t.quot}, {"order", t.order}, {"inv", t.inv}, {"set1", t.set1}};
    for (const auto &[name, value] : edits) tradeEdits_.value(QString::fromLatin1(name))->setText(value);
    const std::pair<const char *, QString> choices[]{{"pro", t.pro}, {"set2", t.set2}, {"set3", t.set3}};
    for (const auto &[name, value] : choices) {
        QComboBox *c = tradeChoices_.value(QString::fromLatin1(name));
        // A stored value not among the choices is added as an extra item so it still shows and
        // saves back unchanged; e.g. a stored "加" for pro becomes a fourth item after "", "乘" and
        // "除", and later loads find it there.
        if (c->findText(value) < 0) c->addItem(value);
        c->setCurrentIndex(c->findText(value));
    }
}

void SystemSettingsWindow::saveTrade()
{
    const QString comp = shownComp();
    if (!checkRight(this, rights().canSave) || comp.isEmpty()) return;
    // Values are read straight from the boxes, so a blank choice saves as an empty string.
    TradeSettings t;
    t.quot = tradeEdits_.value(QStringLiteral("quot"))->text();
    t.order = tradeEdits_.value(QStringLiteral("order"))->text();
    t.inv = tradeEdits_.value(QStringLiteral("inv"))->text();
    t.set1 = tradeEdits_.value(QStringLiteral("set1"))->text();
    t.pro = tradeChoices_.value(QStringLiteral("pro"))->currentText();
    t.set2 = tradeChoices_.value(QStringLiteral("set2"))->currentText();
    t.set3 = tradeChoices_.value(QStringLiteral("set3"))->currentText();
    // Only a refusal is reported; on success nothing is shown and the window is not refreshed.
    if (auto r = saveTradeSettings(database(), comp, t)) showRefusal(this, *r);
}

// ---- letterhead ----

QVariantMap SystemSettingsWindow::shownCompanyValues() const
{
    QVariantMap m;
    // Maps each column name to companies_->value for that column; the letterhead reports read
    // their variables from this map.
    for (const QString &c : companies_->columns()) m.insert(c, companies_->value(c));
    return m;
}

void SystemSettingsWindow::showLetterhead()
{
    const QString comp = shownComp();
    // letterheadPicture gives the file expected for the company; with no company, no file, or a
    // file that does not load, the label shows text instead.
    const QString file = comp.isEmpty() ? QString() : letterheadPicture(session().appDir, comp);
    QPixmap picture;
    if (!file.isEmpty() && QFileInfo::exists(file)) picture.load(file);
    if (picture.isNull()) {
        letterhead_->setPixmap(QPixmap());
        letterhead_->setText(QStringLiteral("沒有公司表頭圖檔"));
        return;
    }
    letterhead_->setText(QString());
    // Scaled to fit 305 x 57 keeping its proportions, e.g. a 1220 x 456 image takes the smaller
    // factor 57/456 and becomes 152 x 57.
    letterhead_->setPixmap(picture.scaled(kPictureWidth, kPictureHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Returns an empty string on success, or the first failure's text: a missing template, a load
// error or a prepare error; past those, whatever writePageImages returns.
QString SystemSettingsWindow::renderLetterhead(const QString &templatePath, const QString &appDir, const QVariantMap &company)
{
    report::Report r;
    if (!QFileInfo::exists(templatePath)) return QStringLiteral("找不到報表檔 %1").arg(templatePath);
    if (!r.load(templatePath)) return r.error();
    // A template variable named like a company column gets that column's value; any other name
    // returns nullopt, which leaves it unanswered here.
    r.setVariables([&company](const QString &name) -> std::optional<QVariant> {
        if (company.contains(name)) return company.value(name);
        return std::nullopt;
    });
    const auto doc = r.prepare();
    if (!doc) return r.error();
    const QString comp = company.value(QStringLiteral("comp_name")).toString();
    // Pages are written <comp>.<n>.jpg; the first is the letterhead.
    return writePageImages(*doc, appDir, comp, QStringLiteral("jpg"), 300, 100);
}

void SystemSettingsWindow::generateLetterhead()
{
    const QString comp = shownComp();
    if (comp.isEmpty()) return;
    // The template path is joined here directly, while editLetterhead and previewLetterhead get
    // theirs from reportTemplatePath.
    const QString path = QDir(session().appDir).filePath(QStringLiteral("srep/comp.xml"));
    if (QString err = renderLetterhead(path, session().appDir, shownCompanyValues()); !err.isEmpty()) {
        showDataError(this, err);
        return;
    }
    // Success is announced only when the expected picture exists afterwards; either way the tab
    // then reloads the picture.
    if (QFileInfo::exists(letterheadPicture(session().appDir, comp)))
        showMessage(this, MessageKind::Information, QStringLiteral("轉圖訊息"), QStringLiteral("轉圖已完成!"));
    showLetterhead();
}

void SystemSettingsWindow::editLetterhead()
{
    // Opens the comp.xml template with this workstation's user settings; no company needs to be
    // shown.
    openReportTemplate(this, reportTemplatePath(session().appDir, QStringLiteral("comp.xml")), userSettings());
}

void SystemSettingsWindow::previewLetterhead()
{
    if (shownComp().isEmpty()) return;
    report::Report r;
    // When the load fails, this returns without a message of its own.
    if (!loadReport(this, r, reportTemplatePath(session().appDir, QStringLiteral("comp.xml")))) return;
    const QVariantMap company = shownCompanyValues();
    // The map is captured by value, so the function stays valid if the report keeps it after this
    // call returns.
    r.setVariables([company](const QString &name) -> std::optional<QVariant> {
        if (company.contains(name)) return company.value(name);
        return std::nullopt;
    });
    runReport(this, r, ReportTarget::Preview);
}

}  // namespace orbel
