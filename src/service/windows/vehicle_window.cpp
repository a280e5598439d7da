/*
 * The vehicle register: a grid of the company's vehicles above a three-tab form (registration,
 * company and insurance, repair history), both bound to the one record set cars_ through
 * RecordSetModel and RecordFields. The grid and cars_ follow each other's current row, but the
 * grid moves cars_ only while nothing is unsaved. Saving runs onPost, which stores the normalised
 * plate in saving_ and resets plateTaken_ before saveRecords; validate sets plateTaken_,
 * prepareSave writes saving_ back into the row, and afterSave reloads and returns to saving_.
 * Repair jobs in jobs_ load only on request and are cleared whenever the shown vehicle changes, on
 * cancel and on delete.
 */
#include "vehicle_window.h"

#include "service/vehicles.h"
#include "service/windows/vehicle_lookups.h"
#include "masters/categories.h"
#include "masters/partners.h"
#include "masters/products.h"
#include "masters/windows/address_wizard.h"
#include "masters/windows/partner_lookup.h"
#include "frame/rights.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/form_layout.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"
#include "frame/windows/picture_box.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/record_history_tab.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/refill_combo.h"
#include "frame/windows/toolbar.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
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


#include <iterator>

namespace orbel {

namespace {

// Column names of the car row that the window reads and writes by name; kVehiclePictureSize is the
// side passed to both makePictureBox and fitPictureInto, so the box and the scaled picture agree.
const QString kVehiclePlate = QStringLiteral("car_no");
const QString kVehicleOwner = QStringLiteral("cus_no");
const QString kVehiclePicture = QStringLiteral("car_pic");
const QString kVehicleBrand = QStringLiteral("car_brand");
const QString kVehicleModel = QStringLiteral("car_kind");
const QString kVehicleBodyType = QStringLiteral("car_type");
constexpr int kVehiclePictureSize = 280;

// A plain grid column: the column name is Latin-1, the caption is decoded as UTF-8 because the
// captions are Chinese literals, and the remaining fields are false and an empty mask.
GridColumn vehicleColumn(const char *column, const char *caption)
{
    return GridColumn{QString::fromLatin1(column), QString::fromUtf8(caption), false, QString()};
}

// Like vehicleColumn, but with a display mask and right alignment, for the money columns of the
// repair-jobs tab.
GridColumn vehicleAmountColumn(const char *column, const char *caption, const QString &mask)
{
    return GridColumn{QString::fromLatin1(column), QString::fromUtf8(caption), false, mask,
                      Qt::AlignRight | Qt::AlignVCenter};
}

}  // namespace

// cars_ is built by newVehicleSet; jobs_ starts as a RecordSet with no query, and stays empty
// until queryJobs loads it.
VehicleWindow::VehicleWindow(const WindowContext &ctx, QWidget *parent)
    : RecordWindow(ctx, parent), cars_(newVehicleSet(this)), jobs_(new RecordSet(QString(), {}, this))
{
    setWindowTitle(QStringLiteral("車輛資料資料"));
    setTitle(QStringLiteral("車輛資料管理"));

    // Nine columns of cars_; the widths array below holds one entry per column in the same order,
    // and its loop runs to the model's column count, so the two lists change together.
    model_ = new RecordSetModel(cars_,
                                {vehicleColumn("car_no", "車牌號碼"), vehicleColumn("cus_no", "客戶編號"), vehicleColumn("cus_name", "車主姓名"),
                                 vehicleColumn("cus_tel1", "連絡電話"), vehicleColumn("cus_tel2", "手機"), vehicleColumn("cus_add", "聯絡地址"),
                                 vehicleColumn("car_brand", "廠牌"), vehicleColumn("car_kind", "車型"), vehicleColumn("car_type", "車種")},
                                this);
    grid_ = new ColorGrid(panel());
    grid_->setObjectName(QStringLiteral("vehicleGrid"));
    grid_->setModel(model_);
    grid_->setTempFolder(session().folders.tempFolder);
    const int widths[] = {90, 90, 110, 100, 100, 220, 90, 90, 80};
    for (int i = 0; i < model_->columnCount(); ++i) grid_->setColumnWidth(i, widths[i]);

    fields_ = new RecordFields(cars_, this);
    tabs_ = new QTabWidget(panel());
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    tabs_->addTab(buildVehicleTab(), QStringLiteral("車籍資料"));
    tabs_->addTab(buildCompanyTab(), QStringLiteral("公司及保險資料"));
    tabs_->addTab(buildJobsTab(), QStringLiteral("維修記錄"));

    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(10, 4, 10, 10);
    layout->setSpacing(6);
    // A few vehicles stay in sight however small the window opens.
    grid_->setMinimumHeight(grid_->verticalHeader()->defaultSectionSize() * 6 + grid_->horizontalHeader()->sizeHint().height());
    // Stretch 1 gives the grid all spare height; the tabs, at 0, keep their natural height.
    layout->addWidget(grid_, 1);
    layout->addWidget(tabs_, 0);

    // Beside the title, where the window's own actions live.
    lookupButton_ = fieldButton(QStringLiteral("查詢"), this);
    lookupButton_->setObjectName(QStringLiteral("lookupButton"));
    lookupButton_->setFocusPolicy(Qt::NoFocus);
    lookupButton_->adjustSize();
    // Placed by hand, outside any layout: 24 pixels right of the title label's right edge, at y
    // 45, computed once here from the label's geometry at construction.
    lookupButton_->move(titleLabel()->geometry().right() + 24, 45);
    connect(lookupButton_, &QPushButton::clicked, this, &VehicleWindow::lookUpVehicle);

    // The grid follows cars_ only when it is not already on that row, which keeps this handler and
    // the grid handler below from calling each other back and forth.
    connect(cars_, &RecordSet::currentChanged, this, [this](int row) {
        if (row >= 0 && grid_->currentIndex().row() != row) grid_->setCurrentIndex(model_->index(row, 0));
        jobs_->clear();  // the jobs belonged to the vehicle shown before
    });
    // While a vehicle has unsaved changes the grid's cursor may move, but cars_ stays on the row
    // being edited.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (i.isValid() && !hasUnsavedChanges()) cars_->setCurrent(i.row());
    });

    // loadChoices runs before reload, so the category, insurance and use-type combos have their
    // lists when the first rows arrive; the first tab is shown last, after all three tabs exist.
    setInsertingUntilSaved(true);
    setRecordForm(grid_, fields_, field(kVehiclePlate));
    bindRecordSets({cars_});
    loadChoices();
    reload();
    tabs_->setCurrentIndex(0);
    // An empty register starts with its first vehicle.
    if (cars_->isEmpty() && rights().canAdd) onInsert();
}

VehicleWindow::~VehicleWindow()
{
    // The fields and lists go first, while the records they talk to are still whole.
    delete tabs_;
    delete grid_;
}

// qobject_cast gives null when the column's widget is not a QLineEdit, so callers must ask for
// text columns only; combo below does the same for QComboBox.
QLineEdit *VehicleWindow::field(const QString &column) const { return qobject_cast<QLineEdit *>(fields_->field(column)); }

QComboBox *VehicleWindow::combo(const QString &column) const { return qobject_cast<QComboBox *>(fields_->field(column)); }

// ---- the form ---------------------------------------------------------------

QWidget *VehicleWindow::buildVehicleTab()
{
    // The page has no parent yet; addTab in the constructor takes it over. The edit lambda makes a
    // text field limited to 50 characters unless told otherwise.
    auto *page = new QWidget;
    auto *h = new QHBoxLayout(page);
    h->setContentsMargins(8, 6, 8, 6);
    auto edit = [this](const char *column, int maxLength = 50) { return fields_->edit(QString::fromLatin1(column), maxLength); };

    // The owner.
    auto *owner = new QGroupBox(QStringLiteral("車主資料"), page);
    auto *g = new QGridLayout(owner);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(5);
    QLineEdit *name = edit("cus_name");
    QLineEdit *id = edit("cus_id");
    QLineEdit *no = fields_->edit(kVehicleOwner, 50, true);
    // Set through 選取 only: it looks as read-only as it is.
    setReadOnlyLook(no, true);
    auto *ownerClass = fields_->combo(QStringLiteral("cus_class"));
    QLineEdit *tel1 = edit("cus_tel1");
    QLineEdit *tel2 = edit("cus_tel2");
    QLineEdit *add = edit("cus_add");
    QLineEdit *att = edit("cus_att");
    QLineEdit *plateDate = edit("plate_date", 10);
    QLineEdit *plate = edit("car_no");
    auto *useType = fields_->combo(QStringLiteral("use_type"), {}, true);
    ownerButton_ = fieldButton(QStringLiteral("選取"), owner);
    ownerButton_->setObjectName(QStringLiteral("ownerButton"));
    addressButton_ = fieldButton(QStringLiteral("地址精靈"), owner);
    addressButton_->setObjectName(QStringLiteral("addressButton"));
    plateDateButton_ = fieldButton(QStringLiteral("日曆"), owner);
    plateDateButton_->setObjectName(QStringLiteral("plateDateButton"));
    connect(ownerButton_, &QPushButton::clicked, this, &VehicleWindow::pickOwner);
    connect(addressButton_, &QPushButton::clicked, this, [this, add] { pickAddress(add); });
    // Without a current row there is no record to date, so the calendar does not open; the picked
    // date is written into the edit as if typed.
    connect(plateDateButton_, &QPushButton::clicked, this, [this, plateDate] {
        if (cars_->current() < 0) return;
        popupCalendar(plateDateButton_, plateDate->text(), [plateDate](const QString &d) { plateDate->setText(d); });
    });
    g->addWidget(formLabel(QStringLiteral("車主姓名"), owner), 0, 0);
    g->addWidget(name, 0, 1);
    g->addWidget(formLabel(QStringLiteral("身分證號"), owner), 0, 2);
    g->addWidget(id, 0, 3);
    g->addWidget(formLabel(QStringLiteral("客戶編號"), owner), 1, 0);
    // fieldWithButtons puts the edit and its button in one row that fills a single cell; the
    // address row below spans columns 1 to 3.
    g->addLayout(fieldWithButtons(no, {ownerButton_}), 1, 1);
    g->addWidget(formLabel(QStringLiteral("類別"), owner), 1, 2);
    g->addWidget(ownerClass, 1, 3);
    g->addWidget(formLabel(QStringLiteral("電話"), owner), 2, 0);
    g->addWidget(tel1, 2, 1);
    g->addWidget(formLabel(QStringLiteral("手機"), owner), 2, 2);
    g->addWidget(tel2, 2, 3);
    g->addWidget(formLabel(QStringLiteral("聯絡地址"), owner), 3, 0);
    g->addLayout(fieldWithButtons(add, {addressButton_}), 3, 1, 1, 3);
    g->addWidget(formLabel(QStringLiteral("連絡人"), owner), 4, 0);
    g->addWidget(att, 4, 1);
    g->addWidget(formLabel(QStringLiteral("領牌日期"), owner), 4, 2);
    g->addLayout(fieldWithButtons(plateDate, {plateDateButton_}), 4, 3);
    g->addWidget(formLabel(QStringLiteral("車牌號碼"), owner), 5, 0);
    g->addWidget(plate, 5, 1);
    g->addWidget(formLabel(QStringLiteral("使用類型"), owner), 5, 2);
    g->addWidget(useType, 5, 3);
    // Only the field columns stretch, evenly; label columns 0 and 2 keep their size.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // The vehicle.
    auto *car = new QGroupBox(QStringLiteral("汽車資料"), page);
    auto *c = new QGridLayout(car);
    c->setHorizontalSpacing(6);
    c->setVerticalSpacing(5);
    QLineEdit *brand = fields_->edit(kVehicleBrand, 50, true);
    // Model and body type are RefillCombo widgets that call prepareModelList or
    // prepareBodyTypeList to refill themselves; those return false when there is no row, no make,
    // or a database error.
    auto *model = fields_->adopt(new RefillCombo([this] { return prepareModelList(); }), kVehicleModel);
    auto *bodyType = fields_->adopt(new RefillCombo([this] { return prepareBodyTypeList(); }), kVehicleBodyType);
    brandButton_ = fieldButton(QStringLiteral("瀏覽"), car);
    brandButton_->setObjectName(QStringLiteral("brandButton"));
    connect(brandButton_, &QPushButton::clicked, this, &VehicleWindow::pickModel);
    c->addWidget(formLabel(QStringLiteral("廠牌"), car), 0, 0);
    c->addLayout(fieldWithButtons(brand, {brandButton_}), 0, 1);
    c->addWidget(formLabel(QStringLiteral("車型"), car), 1, 0);
    c->addWidget(model, 1, 1);
    c->addWidget(formLabel(QStringLiteral("車種"), car), 2, 0);
    c->addWidget(bodyType, 2, 1);
    c->addWidget(formLabel(QStringLiteral("年份"), car), 3, 0);
    c->addWidget(edit("car_year"), 3, 1);
    c->addWidget(formLabel(QStringLiteral("顏色"), car), 4, 0);
    c->addWidget(edit("car_color"), 4, 1);
    c->addWidget(formLabel(QStringLiteral("排氣量"), car), 5, 0);
    c->addWidget(edit("car_cc"), 5, 1);
    c->addWidget(formLabel(QStringLiteral("引擎號碼"), car), 0, 2);
    c->addWidget(edit("engine_no"), 0, 3);
    c->addWidget(formLabel(QStringLiteral("車身號碼"), car), 1, 2);
    c->addWidget(edit("body_no"), 1, 3);
    c->addWidget(formLabel(QStringLiteral("里程數"), car), 2, 2);
    c->addWidget(edit("car_mm"), 2, 3);
    c->setColumnStretch(1, 1);
    c->setColumnStretch(3, 1);

    // The picture.
    auto *pic = new QGroupBox(QStringLiteral("圖檔"), page);
    auto *p = new QVBoxLayout(pic);
    QLineEdit *picName = fields_->edit(kVehiclePicture, 0, true);
    pickPicture_ = fieldButton(QStringLiteral("選取"), pic);
    clearPicture_ = fieldButton(QStringLiteral("刪除"), pic);
    openPicture_ = fieldButton(QStringLiteral("開啟"), pic);
    pickPicture_->setObjectName(QStringLiteral("pickPicture"));
    clearPicture_->setObjectName(QStringLiteral("clearPicture"));
    openPicture_->setObjectName(QStringLiteral("openPicture"));
    connect(pickPicture_, &QPushButton::clicked, this, &VehicleWindow::pickPicture);
    connect(clearPicture_, &QPushButton::clicked, this, &VehicleWindow::clearPicture);
    connect(openPicture_, &QPushButton::clicked, this, &VehicleWindow::openPictureFile);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(picName, 1);
    buttons->addWidget(pickPicture_);
    buttons->addWidget(clearPicture_);
    buttons->addWidget(openPicture_);
    picture_ = makePictureBox(kVehiclePictureSize, pic);
    p->addLayout(buttons);
    p->addWidget(picture_, 0, Qt::AlignHCenter);

    auto *left = new QVBoxLayout;
    left->addWidget(owner);
    left->addWidget(car);
    left->addStretch(1);
    h->addLayout(left, 1);
    // The owner and vehicle column takes all spare width; the picture group keeps its natural
    // width.
    h->addWidget(pic, 0);

    // Enter walks the fields down the owner's group, then the vehicle's.
    QWidget *order[] = {name, id, ownerClass, tel1, tel2, add, att, plateDate, plate, useType, model, bodyType};
    // The order is set pairwise, each widget after the one before it; widgets not listed, such as
    // the customer number, the make and the year through mileage edits, are left out of this
    // chain.
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    return page;
}

// Every text field here is limited to 50 characters; the company address button reuses
// pickAddress, writing into its own edit.
QWidget *VehicleWindow::buildCompanyTab()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(8, 6, 8, 6);
    auto edit = [this](const char *column) { return fields_->edit(QString::fromLatin1(column), 50); };

    auto *company = new QGroupBox(QStringLiteral("公司資料"), page);
    auto *g = new QGridLayout(company);
    QLineEdit *add = edit("comp_add");
    compAddressButton_ = fieldButton(QStringLiteral("地址精靈"), company);
    compAddressButton_->setObjectName(QStringLiteral("companyAddressButton"));
    connect(compAddressButton_, &QPushButton::clicked, this, [this, add] { pickAddress(add); });
    g->addWidget(formLabel(QStringLiteral("統編"), company), 0, 0);
    g->addWidget(edit("comp_inv"), 0, 1);
    g->addWidget(formLabel(QStringLiteral("名稱"), company), 0, 2);
    g->addWidget(edit("comp_name"), 0, 3);
    g->addWidget(formLabel(QStringLiteral("地址"), company), 1, 0);
    g->addLayout(fieldWithButtons(add, {compAddressButton_}), 1, 1, 1, 3);
    g->addWidget(formLabel(QStringLiteral("電話"), company), 2, 0);
    g->addWidget(edit("comp_tel"), 2, 1);
    g->addWidget(formLabel(QStringLiteral("傳真"), company), 2, 2);
    g->addWidget(edit("comp_fax"), 2, 3);
    g->setColumnStretch(1, 1);
    // Column 3 (name and fax) gets twice the spare width of column 1 (tax number and phone).
    g->setColumnStretch(3, 2);

    auto *insurer = new QGroupBox(QStringLiteral("保險公司"), page);
    auto *i = new QGridLayout(insurer);
    i->addWidget(formLabel(QStringLiteral("名稱"), insurer), 0, 0);
    i->addWidget(edit("ins_comp"), 0, 1);
    i->addWidget(formLabel(QStringLiteral("險種"), insurer), 0, 2);
    i->addWidget(fields_->combo(QStringLiteral("ins_kind")), 0, 3);
    i->addWidget(formLabel(QStringLiteral("保險金額"), insurer), 0, 4);
    i->addWidget(edit("ins_amount"), 0, 5);
    // The insurer's name stretches twice as much as the insurance kind and the amount.
    i->setColumnStretch(1, 2);
    i->setColumnStretch(3, 1);
    i->setColumnStretch(5, 1);

    auto *memo = new QHBoxLayout;
    memo->addWidget(formLabel(QStringLiteral("備註"), page));
    memo->addWidget(edit("memo"), 1);

    v->addWidget(company);
    v->addWidget(insurer);
    v->addLayout(memo);
    v->addStretch(1);
    return page;
}

// The money columns use the session's amount format as their mask; the tab's query and open
// requests go to queryJobs and openJob.
RecordHistoryTab *VehicleWindow::buildJobsTab()
{
    const QString mask = session().amountFormat;
    jobsTab_ = new RecordHistoryTab(jobs_,
                                    {vehicleColumn("ser_no", "維修單號"), vehicleColumn("ser_type", "保養類別"), vehicleColumn("ser_date", "維修日期"),
                                     vehicleAmountColumn("ser_sum", "維修金額", mask), vehicleAmountColumn("ser_text", "稅金", mask),
                                     vehicleAmountColumn("ser_total", "總計", mask), vehicleAmountColumn("ser_re", "已收金額", mask)},
                                    {QStringLiteral("維修日期")}, session().folders.tempFolder);
    jobsTab_->grid()->setObjectName(QStringLiteral("jobGrid"));
    connect(jobsTab_, &RecordHistoryTab::queryRequested, this, &VehicleWindow::queryJobs);
    connect(jobsTab_, &RecordHistoryTab::openRequested, this, &VehicleWindow::openJob);
    return jobsTab_;
}

// One try covers all three lists: a DbError stops at the list that failed, leaves the later ones
// as they were, and shows one message. Use types get no blank entry, unlike category and insurance
// kind.
void VehicleWindow::loadChoices()
{
    const Db db = database();
    const QString comp = session().comp;
    try {
        // A blank first: a category or insurance may be left unset.
        fields_->setChoices(QStringLiteral("cus_class"), QStringList{QString()} + categoryNames(db, comp, QStringLiteral("ctype")));
        fields_->setChoices(QStringLiteral("ins_kind"), QStringList{QString()} + categoryNames(db, comp, QStringLiteral("isu")));
        fields_->setChoices(QStringLiteral("use_type"), vehicleUseTypes(db, comp));
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
}

// Reads the make from the record rather than the edit, and refills the model list each time the
// combo asks, so it always matches the current make. A blank entry comes first so a model may be
// left empty.
bool VehicleWindow::prepareModelList()
{
    if (cars_->current() < 0) return false;
    const QString brand = cars_->text(kVehicleBrand);
    if (brand.isEmpty()) {
        showMessage(this, MessageKind::Warning, QStringLiteral("注意！"), QStringLiteral("請先選擇汽車廠牌！"));
        return false;
    }
    try {
        fields_->setChoices(kVehicleModel, QStringList{QString()} + carModelNames(database(), session().comp, brand));
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return false;
    }
    return true;
}

// The body-type list is company-wide and does not depend on the make, yet a make is still required
// before it opens.
bool VehicleWindow::prepareBodyTypeList()
{
    if (cars_->current() < 0) return false;
    if (cars_->text(kVehicleBrand).isEmpty()) {
        showMessage(this, MessageKind::Warning, QStringLiteral("注意！"), QStringLiteral("請先選擇汽車廠牌或車型！"));
        return false;
    }
    try {
        fields_->setChoices(kVehicleBodyType, QStringList{QString()} + vehicleBodyTypes(database(), session().comp));
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return false;
    }
    return true;
}

// After the base class enables the form, these buttons follow the current row, its newness, the
// save right and the picture on disk.
void VehicleWindow::enableForm()
{
    // One vehicle at a time: the list waits while one is being changed, and
    // the plate is typed once, for a new vehicle.
    RecordWindow::enableForm();
    const bool edit = hasUnsavedChanges();
    const int row = cars_->current();
    const bool hasRow = row >= 0;
    const bool isNew = hasRow && cars_->isNew(row);
    // So is its issue date picked.
    plateDateButton_->setEnabled(isNew);
    // These buttons need only a current row, not an edit in progress; their handlers check the row
    // again.
    for (QPushButton *b : {ownerButton_, addressButton_, compAddressButton_, brandButton_}) b->setEnabled(hasRow);
    const bool mayChange = hasRow && rights().canSave;
    pickPicture_->setEnabled(mayChange);
    clearPicture_->setEnabled(mayChange && !cars_->text(kVehiclePicture).isEmpty());
    const QString pic = hasRow ? picturePath() : QString();
    // Opening needs a picture file that exists on disk, not just a stored name.
    openPicture_->setEnabled(!pic.isEmpty() && QFileInfo(pic).isFile());
    lookupButton_->setEnabled(!edit);
    // Jobs are found by the saved plate, so a new or unsaved vehicle has none to query.
    jobsTab_->queryButton()->setEnabled(hasRow && !isNew && !edit);
    // Called on every state refresh; the cache key in showPicture keeps the file from being read
    // again when nothing changed.
    showPicture();
}

// Post needs an edit in progress and the save right; delete needs browsing, the delete right and a
// current row; print, lock and unlock are always off in this window.
void VehicleWindow::adjustToolbar(TaskToolbar *bar)
{
    RecordWindow::adjustToolbar(bar);
    const DataState s = dataState();
    const bool browsing = s == DataState::Browse;
    // A new vehicle too is saved only with the right to save.
    bar->postButton()->setEnabled(!browsing && rights().canSave);
    bar->deleteButton()->setEnabled(browsing && rights().canDelete && cars_->current() >= 0);
    for (QToolButton *b : {bar->printButton(), bar->lockButton(), bar->unlockButton()}) b->setEnabled(false);
}

// After a DbError, the message is shown and the window still goes on to goTo and
// refreshRecordState with whatever cars_ holds.
void VehicleWindow::reload(const QString &search, const QString &goTo)
{
    try {
        loadVehicles(*cars_, database(), session().comp, search);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    if (!goTo.isEmpty()) {
        // goTo is matched on the plate; when no row has it, the current row stays where loading
        // left it.
        const int row = cars_->find(kVehiclePlate, goTo);
        if (row >= 0) cars_->setCurrent(row);
    }
    refreshRecordState();
}

// ---- toolbar ------------------------------------------------------------------

void VehicleWindow::onInsert()
{
    // Refused while another vehicle is unsaved; the first tab is shown so the plate edit is
    // visible when it takes focus.
    if (!checkRight(this, rights().canAdd) || hasUnsavedChanges()) return;
    tabs_->setCurrentIndex(0);
    cars_->append(newVehicleRow(session().comp));
    field(kVehiclePlate)->setFocus();
}

void VehicleWindow::onPost()
{
    const int row = cars_->current();
    if (row < 0 || !hasUnsavedChanges() || !checkRight(this, rights().canSave)) return;
    // The normalised plate is kept here because prepareSave writes it back into the row and
    // afterSave reloads onto it.
    saving_ = vehiclePlate(cars_->text(kVehiclePlate));
    plateTaken_ = false;
    // Only a refusal that validate marked as a taken plate sends the user back to the plate field.
    if (!saveRecords() && plateTaken_) {
        tabs_->setCurrentIndex(0);
        field(kVehiclePlate)->setFocus();
    }
}

// The plate is checked against the register, along with the owner and whether the row is new;
// plateTaken_ is true only when the refusal equals duplicatePlateRefusal.
MaybeRefusal VehicleWindow::validate()
{
    const int row = cars_->current();
    MaybeRefusal r = checkVehicleSave(database(), session().comp, cars_->text(kVehiclePlate), cars_->text(kVehicleOwner), cars_->isNew(row));
    plateTaken_ = r && *r == duplicatePlateRefusal();
    return r;
}

void VehicleWindow::prepareSave()
{
    // The row is touched only when vehiclePlate changed the typed text.
    if (cars_->text(kVehiclePlate) != saving_) cars_->setValue(kVehiclePlate, saving_);
}

// Only for a new row: a database refusal whose text contains UNIQUE or duplicate in any case, such
// as "UNIQUE constraint failed", becomes the duplicate-plate refusal; others pass through
// unchanged.
Refusal VehicleWindow::saveRefusal(const Refusal &r) const
{
    // Another workstation may have taken the plate meanwhile.
    const bool duplicate = cars_->isNew(cars_->current()) &&
                           (r.text.contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive) ||
                            r.text.contains(QLatin1String("duplicate"), Qt::CaseInsensitive));
    return duplicate ? duplicatePlateRefusal() : r;
}

void VehicleWindow::afterSave()
{
    loadChoices();  // a new use type joins the list
    // The search text is dropped on reload, so the saved vehicle is found by its plate even when
    // the last search would hide it.
    reload({}, saving_);
}

void VehicleWindow::afterCancel() { jobs_->clear(); }

// Jobs are cleared only when deleteCurrentRecord reports success.
void VehicleWindow::onDelete()
{
    // The vehicle alone: its repair jobs keep the vehicle data they copied.
    if (deleteCurrentRecord()) jobs_->clear();
}

void VehicleWindow::onSearch(const QString &text)
{
    // Ignored while a vehicle has unsaved changes; otherwise the list is loaded again with the
    // search text.
    if (hasUnsavedChanges()) return;
    reload(text);
}

// ---- owner, address, make and model ----------------------------------------------

void VehicleWindow::pickOwner()
{
    if (cars_->current() < 0) return;
    // The lookup offers customers only (kCustomerKind); the picked record's customer number goes
    // to enterOwner.
    const std::optional<QSqlRecord> c = PartnerLookup::pick(this, database(), session().comp, kCustomerKind);
    if (c) enterOwner(text(*c, kVehicleOwner));
}

// fillVehicleOwner fills the owner fields of the row from the customer number; a refusal is shown
// as a warning, and a DbError as an error, after which nothing else happens.
void VehicleWindow::enterOwner(const QString &cusNo)
{
    const int row = cars_->current();
    if (row < 0) return;
    MaybeRefusal r;
    try {
        r = fillVehicleOwner(*cars_, row, database(), session().comp, cusNo);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    if (r) showRefusal(this, *r, MessageKind::Warning);
}

void VehicleWindow::pickAddress(QLineEdit *target)
{
    if (cars_->current() < 0) return;
    // Postal codes are edited with the right to change the settings.
    bool canEdit = false;
    // A DbError, or no rights record for "A01", leaves canEdit false; the wizard still opens, only
    // without editing postal codes.
    try {
        const auto r = checkRights(database(), session().comp, session().userNo, QStringLiteral("A01"));
        canEdit = r && r->canSave;
    } catch (const DbError &) {
    }
    // An empty or cancelled answer leaves the field unchanged; the address goes into the edit, as
    // if typed.
    if (const auto a = AddressWizard::getAddress(this, canEdit); a && !a->address.isEmpty()) target->setText(a->address);
}

// Make and model are written straight into the record, each only when it differs, so picking the
// pair already shown changes nothing.
void VehicleWindow::pickModel()
{
    const int row = cars_->current();
    if (row < 0) return;
    const std::optional<CarModel> m = CarModelChooser::pick(this, database(), session());
    if (!m) return;
    if (cars_->text(row, kVehicleBrand) != m->brand) cars_->setValue(row, kVehicleBrand, m->brand);
    if (cars_->text(row, kVehicleModel) != m->kind) cars_->setValue(row, kVehicleModel, m->kind);
}

// Ignored while a vehicle is unsaved; the lookup lists the whole company's vehicles, since no
// customer is passed.
void VehicleWindow::lookUpVehicle()
{
    if (hasUnsavedChanges()) return;
    const std::optional<QSqlRecord> car = VehicleLookup::pick(this, database(), session());
    if (!car) return;
    const QString plate = text(*car, kVehiclePlate);
    int row = cars_->find(kVehiclePlate, plate);
    if (row < 0) {
        // The list may be narrowed by a search: the whole register has it.
        reload({}, plate);
        row = cars_->find(kVehiclePlate, plate);
    }
    // If even the full register lacks the plate, the current row stays where reload left it.
    if (row >= 0) cars_->setCurrent(row);
}

// ---- the picture ------------------------------------------------------------------

QString VehicleWindow::picturePath() const
{
    // Without a current row, or with no picture name, the path is empty; pictureFilePath can also
    // return empty for a name it cannot use.
    const QString name = cars_->current() >= 0 ? cars_->text(kVehiclePicture) : QString();
    if (name.isEmpty()) return {};
    return pictureFilePath(session().folders.pictureFolder, name);
}

void VehicleWindow::showPicture()
{
    const QString name = cars_->current() >= 0 ? cars_->text(kVehiclePicture) : QString();
    const QString path = name.isEmpty() ? QString() : picturePath();
    // The file is read again only for another picture or a changed file.
    const QFileInfo file(path);
    // Example: name "A.jpg" at "/p/A.jpg", modified at 1000 ms, 52340 bytes, gives
    // "A.jpg|/p/A.jpg|1000:52340". A missing file leaves the tail empty, so the key changes once
    // the file appears.
    const QString key = name + QLatin1Char('|') + path + QLatin1Char('|') +
                        (file.isFile() ? QString::number(file.lastModified().toMSecsSinceEpoch()) + QLatin1Char(':') +
                                             QString::number(file.size())
                                       : QString());
    if (key == shownPicture_) return;
    shownPicture_ = key;
    // No name shows the "no picture" text; a name whose file is missing is still handed to
    // fitPictureInto.
    if (name.isEmpty()) {
        picture_->setPixmap(QPixmap());
        picture_->setText(QStringLiteral("沒有圖片"));
        return;
    }
    fitPictureInto(picture_, path, kVehiclePictureSize);
}

void VehicleWindow::pickPicture()
{
    // The right is checked before the file dialog opens, so a user without it is never asked for a
    // file.
    if (cars_->current() < 0 || !checkRight(this, rights().canSave)) return;
    const QString file = askPictureFile(this, session().folders.pictureFolder);
    if (!file.isEmpty()) choosePicture(file);
}

void VehicleWindow::choosePicture(const QString &sourceFile)
{
    const int row = cars_->current();
    if (row < 0 || !checkRight(this, rights().canSave)) return;
    // The target file name is built from the company, the plate and the source file, so a plate is
    // needed first.
    const QString plate = vehiclePlate(cars_->text(kVehiclePlate));
    // The file is named after the plate, so the plate comes first.
    if (plate.isEmpty()) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("車牌號碼不可以為空!"));
        field(kVehiclePlate)->setFocus();
        return;
    }
    const QString name = vehiclePictureName(session().comp, plate, sourceFile);
    const QString target = pictureFilePath(session().folders.pictureFolder, name);
    // An empty target means the name cannot be used in the picture folder.
    if (target.isEmpty()) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("無法使用檔名 %1").arg(name));
        return;
    }
    const QFileInfo from(sourceFile), to(target);
    // Canonical paths are compared, so picking the file already in the picture folder neither asks
    // nor copies.
    const bool same = to.exists() && from.canonicalFilePath() == to.canonicalFilePath();
    // Declining keeps the file in place, which is this vehicle's picture all the same.
    const bool replace =
        !to.exists() || same ||
        askYesNo(this, MessageKind::Question, QStringLiteral("確認"), QStringLiteral("檔案已經存在是否覆蓋?"));
    // The copy happens at once, before the vehicle is saved.
    if (replace) {
        if (const QString err = copyPictureFile(sourceFile, target); !err.isEmpty()) {
            showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), err);
            return;
        }
    }
    shownPicture_.clear();  // the same name may hold new content
    // The name is set only when it differs; refreshRecordState then updates the buttons and the
    // picture.
    if (cars_->text(row, kVehiclePicture) != name) cars_->setValue(row, kVehiclePicture, name);
    refreshRecordState();
}

// Only the stored name is cleared; the file stays in the picture folder.
void VehicleWindow::clearPicture()
{
    if (cars_->current() < 0 || !checkRight(this, rights().canSave)) return;
    if (!cars_->text(kVehiclePicture).isEmpty()) cars_->setValue(kVehiclePicture, QString());
}

// The open button is enabled only when picturePath names an existing file.
void VehicleWindow::openPictureFile() { openPictureOnDesktop(this, picturePath()); }

// ---- repair jobs --------------------------------------------------------------------

void VehicleWindow::queryJobs()
{
    // New rows have no saved plate and so no jobs; the date range comes from the tab's own fields.
    const int row = cars_->current();
    if (row < 0 || cars_->isNew(row)) return;
    const SqlText q = vehicleJobsQuery(session().comp, cars_->text(row, kVehiclePlate), jobsTab_->fromDate(), jobsTab_->toDate());
    try {
        jobs_->load(database(), q.sql, q.values);
    } catch (const DbError &e) {
        // A failed load empties the list, so no jobs from an earlier query stay in sight.
        jobs_->clear();
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
}

void VehicleWindow::openJob()
{
    const int row = jobs_->current();
    // Nothing opens without a job row or without a shell.
    if (row < 0 || !shell()) return;
    // Through the program's one way of opening windows, rights check included;
    // a program without the repair job window opens nothing.
    shell()->drillDown(kRepairJobWindow, kRepairJobKind, jobs_->text(row, QStringLiteral("ser_no")));
}

}  // namespace orbel
