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
#include <QCloseEvent>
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
const QString kCaption = QStringLiteral("資料錯誤");
const QString kComp = QStringLiteral("comp");

// The letterhead box of the tab: the picture fits 305 x 57, centred in 321 x 201.
constexpr int kPictureWidth = 305, kPictureHeight = 57, kAreaWidth = 321, kAreaHeight = 201;


void dbError(QWidget *w, const DbError &e) { showMessage(w, MessageKind::Error, kCaption, e.text()); }

}  // namespace

std::optional<QString> SystemSettingsWindow::askAdminPassword(QWidget *parent)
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
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, [&] {
        if (first->text().isEmpty())
            showMessage(&d, MessageKind::Error, kCaption, QStringLiteral("管理者密碼不可以為空!"));
        else if (first->text() != second->text())
            showMessage(&d, MessageKind::Error, kCaption, QStringLiteral("兩次輸入的密碼不相同!"));
        else
            d.accept();
    });
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return first->text();
}

SystemSettingsWindow::SystemSettingsWindow(const WindowContext &ctx, QWidget *parent)
    : ToolbarWindow(ctx, parent), db_(conn::Main),
      companies_(new RecordSet(QStringLiteral("company"), {QStringLiteral("comp_name")}, this)),
      currencies_(new RecordSet(QStringLiteral("cuery"), {kComp, QStringLiteral("cuery_no")}, this)),
      settings_(new RecordSet(QStringLiteral("sysset"), {kComp, QStringLiteral("sysno")}, this)),
      invoiceCos_(new RecordSet(QStringLiteral("comp_inv"), {kComp, QStringLiteral("inv_name")}, this))
{
    setTitle(QStringLiteral("基本設定"));
    buildScreen();
    connect(companies_, &RecordSet::currentChanged, this, [this](int row) {
        if (row >= 0 && companyGrid_->currentIndex().row() != row)
            companyGrid_->setCurrentIndex(companyModel_->index(row, 0));
        showCompany();
    });
    connect(companies_, &RecordSet::stateChanged, this, [this](DataState) { refresh(); });
    connect(companies_, &RecordSet::rowChanged, this, [this](int, int) { refresh(); });
    connect(currencies_, &RecordSet::rowChanged, this, &SystemSettingsWindow::currencyChanged);
    connect(settings_, &RecordSet::rowChanged, this, &SystemSettingsWindow::settingChanged);
    reloadCompanies(session().comp);
}

QPushButton *SystemSettingsWindow::button(const QString &name) const { return buttons_.value(name); }

void SystemSettingsWindow::buildScreen()
{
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
        if (!i.isValid() || i.row() == companies_->current()) return;
        if (companies_->state() != DataState::Browse || companies_->hasChanges()) {
            // A company being edited is saved or cancelled before another is shown.
            companyGrid_->setCurrentIndex(companyModel_->index(companies_->current(), 0));
            return;
        }
        if (tabsHaveChanges() &&
            !askYesNo(this, MessageKind::Warning, QStringLiteral("放棄確認"),
                      QStringLiteral("這家公司的設定尚未存檔,確定要放棄嗎?"))) {
            companyGrid_->setCurrentIndex(companyModel_->index(companies_->current(), 0));
            return;
        }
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
    for (const F &f : fields) {
        const QString column = QString::fromLatin1(f.column);
        auto *e = new QLineEdit(box);
        e->setObjectName(column);
        limitLength(e, f.width);
        grid->addWidget(new QLabel(QString::fromUtf8(f.label), box), f.row, f.col * 2);
        grid->addWidget(e, f.row, f.col * 2 + 1);
        fields_.insert(column, e);
        if (column == QLatin1String("comp_name")) {
            connect(e, &QLineEdit::editingFinished, this, &SystemSettingsWindow::codeTyped);
            continue;
        }
        connect(e, &QLineEdit::textEdited, this, [this, column](const QString &v) {
            if (column == QLatin1String("comp_K") || column == QLatin1String("comp_H")) {
                const auto n = parseNumber(v);
                fieldEdited(column, n ? QVariant(*n) : QVariant());
            } else {
                fieldEdited(column, v);
            }
        });
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Dates are always yyyy/mm/dd here: there is no system date format to correct.
    return box;
}

QWidget *SystemSettingsWindow::buildCurrencyTab()
{
    auto *w = new QWidget(tabs_);
    auto *h = new QHBoxLayout(w);
    auto *left = new QVBoxLayout;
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
    for (const char *name : {"新增", "刪除", "存檔"}) {
        auto *b = fieldButton(QString::fromUtf8(name), w);
        buttons_.insert(QStringLiteral("currency") + QString::fromUtf8(name), b);
        row->addWidget(b);
    }
    row->addStretch();
    left->addLayout(row);
    connect(buttons_.value(QStringLiteral("currency新增")), &QPushButton::clicked, this, &SystemSettingsWindow::addCurrency);
    connect(buttons_.value(QStringLiteral("currency刪除")), &QPushButton::clicked, this, &SystemSettingsWindow::deleteCurrency);
    connect(buttons_.value(QStringLiteral("currency存檔")), &QPushButton::clicked, this, [this] {
        if (saveCurrencies()) refresh();
    });
    h->addLayout(left, 1);

    auto *form = new QFormLayout;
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
    for (const CategoryKind &k : companyCategoryKinds()) categoryKind_->addItem(k.caption, k.code);
    top->addWidget(new QLabel(QStringLiteral("類別"), w));
    top->addWidget(categoryKind_);
    top->addStretch();
    v->addLayout(top);
    categories_ = new CategoryList(w);
    categories_->setRenumber(false);
    categories_->setRights(rights().canAdd, rights().canSave, rights().canDelete);
    v->addWidget(categories_, 1);
    connect(categoryKind_, &QComboBox::activated, this, [this](int) {
        if (categories_->hasChanges() &&
            !askYesNo(this, MessageKind::Warning, QStringLiteral("放棄確認"), QStringLiteral("類別尚未存檔,確定要放棄嗎?")))
            return;
        if (!shownComp().isEmpty()) categories_->load(db_, shownComp(), categoryKind_->currentData().toString());
    });
    connect(categories_, &CategoryList::changed, this, [this] { refresh(); });
    return w;
}

QWidget *SystemSettingsWindow::buildSettingsTab()
{
    auto *w = new QWidget(tabs_);
    auto *v = new QVBoxLayout(w);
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

// ---- companies ----

void SystemSettingsWindow::reloadCompanies(const QString &goTo)
{
    try {
        companies_->load(db_, QStringLiteral("select * from company order by comp_name"));
    } catch (const DbError &e) {
        dbError(this, e);
    }
    const int row = companies_->find(QStringLiteral("comp_name"), goTo);
    if (row >= 0) companies_->setCurrent(row);
    companyGrid_->setCurrentIndex(companyModel_->index(companies_->current(), 0));
    showCompany();
}

QString SystemSettingsWindow::shownComp() const
{
    // A company not saved yet has no rows elsewhere.
    if (insertingCompany()) return {};
    return companies_->current() >= 0 ? companies_->text(QStringLiteral("comp_name")) : QString();
}

bool SystemSettingsWindow::insertingCompany() const { return companies_->current() >= 0 && companies_->isNew(companies_->current()); }

void SystemSettingsWindow::showCompany()
{
    showing_ = true;
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
        const QString &column = it.key();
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
        c->setCurrentIndex(c->findText(v));
    }
    const bool inserting = insertingCompany();
    QLineEdit *code = fields_.value(QStringLiteral("comp_name"));
    code->setReadOnly(!inserting);
    code->setStyleSheet(inserting ? QStringLiteral("background: white;") : QStringLiteral("background: #e0e0e0;"));
    codeBefore_ = code->text();
    showing_ = false;
    if (shownComp() != loadedComp_ || inserting) loadCompanyTabs();
    refresh();
}

void SystemSettingsWindow::loadCompanyTabs()
{
    const QString comp = shownComp();
    loadedComp_ = comp;
    try {
        currencies_->load(db_, QStringLiteral("select * from cuery where comp = ? order by cuery_no"), {comp});
        settings_->load(db_, QStringLiteral("select * from sysset where comp = ? and sysshow = 'Y' order by sysno"), {comp});
        invoiceCos_->load(db_, QStringLiteral("select * from comp_inv where comp = ? order by inv_name"), {comp});
        if (comp.isEmpty())
            categories_->clear();
        else
            categories_->load(db_, comp, categoryKind_->currentData().toString());
    } catch (const DbError &e) {
        dbError(this, e);
    }
    thousands_->setChecked(settingsUseThousands(*settings_));
    if (tabs_->currentIndex() == 5) loadTrade();
    showLetterhead();
}

void SystemSettingsWindow::refresh()
{
    DataState s = companies_->state();
    if (s == DataState::Browse && companies_->hasChanges()) s = DataState::Edit;
    setDataState(s, false);
    const bool company = !shownComp().isEmpty();
    const Rights &r = rights();
    // While a new company is typed in, its tabs have nothing to show yet.
    tabs_->setEnabled(company);
    companyGrid_->setEnabled(!insertingCompany());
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
    const DataState s = dataState();
    const int row = companies_->current();
    bar->priorButton()->setEnabled(s == DataState::Browse && row > 0);
    bar->nextButton()->setEnabled(s == DataState::Browse && row >= 0 && row + 1 < companies_->count());
    bar->deleteButton()->setEnabled(s == DataState::Browse && row >= 0 && rights().canDelete);
    for (QToolButton *b : {bar->printButton(), bar->lockButton(), bar->unlockButton()}) b->setEnabled(false);
}

void SystemSettingsWindow::fieldEdited(const QString &column, const QVariant &value)
{
    if (showing_ || companies_->current() < 0) return;
    if (!rights().canSave && !insertingCompany()) {
        showCompany();  // a user who may not save sees the stored values again
        return;
    }
    companies_->setValue(column, value);
    refresh();
}

void SystemSettingsWindow::codeTyped()
{
    if (showing_ || !insertingCompany()) return;
    QLineEdit *code = fields_.value(QStringLiteral("comp_name"));
    const QString typed = code->text();
    if (typed == codeBefore_) return;
    if (!typed.isEmpty()) {
        if (auto r = checkNewCompanyCode(db_, typed)) {
            showRefusal(this, *r);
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
    if (!checkRight(this, rights().canAdd) || companies_->state() != DataState::Browse || companies_->hasChanges()) return;
    try {
        if (auto r = checkCanAddCompany(db_)) {
            showRefusal(this, *r);
            return;
        }
    } catch (const DbError &e) {
        dbError(this, e);
        return;
    }
    QVariantMap values = newCompanyValues();
    companies_->append(values);
    companyGrid_->setCurrentIndex(companyModel_->index(companies_->current(), 0));
    showCompany();
    fields_.value(QStringLiteral("comp_name"))->setFocus();
}

void SystemSettingsWindow::onPost()
{
    if (!insertingCompany() && !checkRight(this, rights().canSave)) return;
    if (companies_->state() == DataState::Browse && !companies_->hasChanges()) return;
    // A code still being typed counts.
    if (QLineEdit *code = fields_.value(QStringLiteral("comp_name")); code->hasFocus()) codeTyped();
    const QString comp = companies_->text(QStringLiteral("comp_name"));
    if (comp.trimmed().isEmpty()) {
        showRefusal(this, Refusal{kCaption, QStringLiteral("公司編號不可以為空!")});
        return;
    }
    if (auto r = prepareStockClosingDate(*companies_, companies_->current())) {
        showRefusal(this, *r);
        fields_.value(QStringLiteral("stock_lock"))->setFocus();
        return;
    }
    const bool isNew = insertingCompany();
    if (isNew)
        if (auto r = checkNewCompanyCode(db_, comp)) {
            showRefusal(this, *r);
            return;
        }
    if (companies_->text(QStringLiteral("comp_cur")).isEmpty()) {
        const QString first = currencies_->isEmpty() ? kHomeCurrency : currencies_->text(0, QStringLiteral("cuery_no"));
        companies_->setValue(QStringLiteral("comp_cur"), first);
    }
    std::optional<QString> password;
    if (isNew) {
        password = dialogs().ask(this, AdminPasswordQuestion{});
        if (!password) return;
    }
    // Text columns the window does not show are '' rather than NULL.
    if (isNew) {
        const QVariantMap empty = emptyRow(*findTable(shellTables(), QStringLiteral("company")));
        for (auto it = empty.cbegin(); it != empty.cend(); ++it)
            if (companies_->value(it.key()).isNull() && !it.value().isNull()) companies_->setValue(it.key(), it.value());
    }
    AlsoWrite starting;
    if (isNew) starting = [comp, p = *password](const Db &db) { return addStartingRows(db, comp, p); };
    if (auto r = saveRecordSets(db_, {companies_}, std::nullopt, starting)) {
        showRefusal(this, *r);
        return;
    }
    loadedComp_.clear();
    reloadCompanies(comp);
}

void SystemSettingsWindow::onDelete()
{
    if (!checkRight(this, rights().canDelete) || companies_->state() != DataState::Browse || companies_->current() < 0)
        return;
    const QString comp = companies_->text(QStringLiteral("comp_name"));
    try {
        if (auto r = checkDeleteCompany(db_, comp, session().comp)) {
            showRefusal(this, *r);
            return;
        }
    } catch (const DbError &e) {
        dbError(this, e);
        return;
    }
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return;
    if (auto r = deleteCompany(db_, comp, session().comp)) {
        showRefusal(this, *r);
        return;
    }
    loadedComp_.clear();
    reloadCompanies(session().comp);
}

void SystemSettingsWindow::onCancel()
{
    companies_->cancel();
    loadedComp_.clear();
    if (companies_->current() < 0 && !companies_->isEmpty()) companies_->setCurrent(0);
    companyGrid_->setCurrentIndex(companyModel_->index(companies_->current(), 0));
    showCompany();
}

void SystemSettingsWindow::onPrior()
{
    if (companies_->state() != DataState::Browse || companies_->current() <= 0) return;
    companyGrid_->setCurrentIndex(companyModel_->index(companies_->current() - 1, 0));
}

void SystemSettingsWindow::onNext()
{
    if (companies_->state() != DataState::Browse || companies_->current() + 1 >= companies_->count()) return;
    companyGrid_->setCurrentIndex(companyModel_->index(companies_->current() + 1, 0));
}

bool SystemSettingsWindow::tabsHaveChanges() const
{
    return currencies_->hasChanges() || currencies_->state() != DataState::Browse || settings_->hasChanges() ||
           settings_->state() != DataState::Browse || invoiceCos_->hasChanges() ||
           invoiceCos_->state() != DataState::Browse || categories_->hasChanges();
}

void SystemSettingsWindow::closeEvent(QCloseEvent *event)
{
    const bool editing = companies_->state() != DataState::Browse || companies_->hasChanges() || tabsHaveChanges();
    if (editing && !askYesNo(this, MessageKind::Warning, QStringLiteral("離開確認"), QStringLiteral("確定要離開嗎?"))) {
        event->ignore();
        return;
    }
    event->accept();
}

// ---- currencies ----

void SystemSettingsWindow::addCurrency()
{
    if (!checkRight(this, rights().canAdd) || shownComp().isEmpty()) return;
    deriving_ = true;
    const int row = currencies_->append(newCurrencyValues(shownComp()));
    setCurrencyDecimals(*currencies_, row, 0, thousands_->isChecked());
    deriving_ = false;
    currencyGrid_->setCurrentIndex(currencyModel_->index(row, 0));
    currencyGrid_->setFocus();
    refresh();
}

void SystemSettingsWindow::deleteCurrency()
{
    const int row = currencyGrid_->currentIndex().isValid() ? currencyGrid_->currentIndex().row() : currencies_->current();
    if (!checkRight(this, rights().canDelete) || row < 0) return;
    // The code as stored: a renamed home currency is still the home currency.
    const QVariant saved = currencies_->savedValue(row, QStringLiteral("cuery_no"));
    const QString code = saved.isNull() ? currencies_->text(row, QStringLiteral("cuery_no")) : saved.toString();
    if (auto r = checkCurrencyDelete(code)) {
        showRefusal(this, *r);
        return;
    }
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return;
    currencies_->remove(row);
    refresh();
}

bool SystemSettingsWindow::saveCurrencies()
{
    if (!checkRight(this, rights().canSave) || shownComp().isEmpty()) return false;
    if (QWidget *f = QApplication::focusWidget(); f && currencyGrid_->isAncestorOf(f)) currencyGrid_->setFocus();
    if (auto r = prepareCurrencies(*currencies_, thousands_->isChecked())) {
        showRefusal(this, *r);
        return false;
    }
    if (auto r = saveRecordSets(db_, {currencies_})) {
        showRefusal(this, *r);
        return false;
    }
    return true;
}

void SystemSettingsWindow::currencyChanged(int row, int column)
{
    if (deriving_ || column != currencies_->columnIndex(QStringLiteral("cuery_dec"))) {
        refresh();
        return;
    }
    deriving_ = true;
    const int decimals = currencies_->value(row, QStringLiteral("cuery_dec")).toInt();
    if (decimals < 0 || decimals > 4) showMessage(this, MessageKind::Error, kCaption, QStringLiteral("小數位數僅支援到 4 位"));
    setCurrencyDecimals(*currencies_, row, decimals, thousands_->isChecked());
    deriving_ = false;
    refresh();
}

// ---- settings ----

void SystemSettingsWindow::settingChanged(int row, int column)
{
    if (deriving_ || column != settings_->columnIndex(QStringLiteral("sysval"))) return;
    deriving_ = true;
    const QString no = settings_->text(row, QStringLiteral("sysno"));
    if (isDecimalSetting(no)) {
        bool ok = false;
        const int n = settings_->text(row, QStringLiteral("sysval")).trimmed().toInt(&ok);
        if (!ok || n < 0 || n > 4) {
            showMessage(this, MessageKind::Error, kCaption, QStringLiteral("小數位數僅支援到 4 位"));
            settings_->setValue(row, QStringLiteral("sysval"), QStringLiteral("0"));
        }
    }
    deriveSetting(*settings_, row, thousands_->isChecked());
    deriving_ = false;
    refresh();
}

void SystemSettingsWindow::thousandsToggled(bool on)
{
    if (shownComp().isEmpty()) return;
    deriving_ = true;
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
    deriving_ = true;
    deriveAllSettings(*settings_, thousands_->isChecked());
    deriving_ = false;
    // The masks of the currencies follow the same box, so they are saved together.
    if (auto r = prepareCurrencies(*currencies_, thousands_->isChecked())) {
        showRefusal(this, *r);
        return;
    }
    if (auto r = saveRecordSets(db_, {settings_, currencies_})) {
        showRefusal(this, *r);
        return;
    }
    refresh();
}

// ---- invoicing companies ----

void SystemSettingsWindow::addInvoiceCompany()
{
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
    if (auto r = saveRecordSets(db_, {invoiceCos_})) {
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
    if (auto r = saveRecordSets(db_, {invoiceCos_})) showRefusal(this, *r);
    refresh();
}

// ---- trade settings ----

void SystemSettingsWindow::loadTrade()
{
    const QString comp = shownComp();
    if (comp.isEmpty()) return;
    TradeSettings t;
    try {
        t = loadTradeSettings(db_, comp);
    } catch (const DbError &e) {
        dbError(this, e);
        return;
    }
    const std::pair<const char *, QString> edits[]{{"quot", t.quot}, {"order", t.order}, {"inv", t.inv}, {"set1", t.set1}};
    for (const auto &[name, value] : edits) tradeEdits_.value(QString::fromLatin1(name))->setText(value);
    const std::pair<const char *, QString> choices[]{{"pro", t.pro}, {"set2", t.set2}, {"set3", t.set3}};
    for (const auto &[name, value] : choices) {
        QComboBox *c = tradeChoices_.value(QString::fromLatin1(name));
        if (c->findText(value) < 0) c->addItem(value);
        c->setCurrentIndex(c->findText(value));
    }
}

void SystemSettingsWindow::saveTrade()
{
    const QString comp = shownComp();
    if (!checkRight(this, rights().canSave) || comp.isEmpty()) return;
    TradeSettings t;
    t.quot = tradeEdits_.value(QStringLiteral("quot"))->text();
    t.order = tradeEdits_.value(QStringLiteral("order"))->text();
    t.inv = tradeEdits_.value(QStringLiteral("inv"))->text();
    t.set1 = tradeEdits_.value(QStringLiteral("set1"))->text();
    t.pro = tradeChoices_.value(QStringLiteral("pro"))->currentText();
    t.set2 = tradeChoices_.value(QStringLiteral("set2"))->currentText();
    t.set3 = tradeChoices_.value(QStringLiteral("set3"))->currentText();
    if (auto r = saveTradeSettings(db_, comp, t)) showRefusal(this, *r);
}

// ---- letterhead ----

QVariantMap SystemSettingsWindow::shownCompanyValues() const
{
    QVariantMap m;
    for (const QString &c : companies_->columns()) m.insert(c, companies_->value(c));
    return m;
}

void SystemSettingsWindow::showLetterhead()
{
    const QString comp = shownComp();
    const QString file = comp.isEmpty() ? QString() : letterheadPicture(session().appDir, comp);
    QPixmap picture;
    if (!file.isEmpty() && QFileInfo::exists(file)) picture.load(file);
    if (picture.isNull()) {
        letterhead_->setPixmap(QPixmap());
        letterhead_->setText(QStringLiteral("沒有公司表頭圖檔"));
        return;
    }
    letterhead_->setText(QString());
    letterhead_->setPixmap(picture.scaled(kPictureWidth, kPictureHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QString SystemSettingsWindow::renderLetterhead(const QString &templatePath, const QString &appDir, const QVariantMap &company)
{
    report::Report r;
    if (!QFileInfo::exists(templatePath)) return QStringLiteral("找不到報表檔 %1").arg(templatePath);
    if (!r.load(templatePath)) return r.error();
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
    const QString path = QDir(session().appDir).filePath(QStringLiteral("srep/comp.xml"));
    if (QString err = renderLetterhead(path, session().appDir, shownCompanyValues()); !err.isEmpty()) {
        showMessage(this, MessageKind::Error, kCaption, err);
        return;
    }
    if (QFileInfo::exists(letterheadPicture(session().appDir, comp)))
        showMessage(this, MessageKind::Information, QStringLiteral("轉圖訊息"), QStringLiteral("轉圖已完成!"));
    showLetterhead();
}

void SystemSettingsWindow::editLetterhead()
{
    openReportTemplate(this, reportTemplatePath(session().appDir, QStringLiteral("comp.xml")), userSettings());
}

void SystemSettingsWindow::previewLetterhead()
{
    if (shownComp().isEmpty()) return;
    report::Report r;
    if (!loadReport(this, r, reportTemplatePath(session().appDir, QStringLiteral("comp.xml")))) return;
    const QVariantMap company = shownCompanyValues();
    r.setVariables([company](const QString &name) -> std::optional<QVariant> {
        if (company.contains(name)) return company.value(name);
        return std::nullopt;
    });
    runReport(this, r, ReportTarget::Preview);
}

}  // namespace orbel
