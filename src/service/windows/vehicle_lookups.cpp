/*
 * Vehicle pickers: a two-grid make and model chooser, and lookups for maintenance packages and
 * vehicles, plus their registration as dialog answers. CarModelChooser fills two LookupRowsModels
 * with one-column records built by chooserRows. Moving the current brand row reloads the model
 * grid, and take() returns the pair of names. The two RecordLookup subclasses differ in when they
 * first list rows: the package lookup opens empty, while the vehicle lookup at once lists the
 * vehicles for the customer it was given. As elsewhere, pick() asks through dialogsOf(parent) and
 * showModal() answers.
 */
#include "vehicle_lookups.h"

#include "service/vehicles.h"
#include "frame/session.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlField>
#include <QVBoxLayout>

#include <algorithm>

namespace orbel {

namespace {

// The one column name used by both chooser models and their records, and read back with text().
const QString kChooserColumn = QStringLiteral("cat_name");

// The names as rows of one column, for a lookup grid.
std::vector<QSqlRecord> chooserRows(const QStringList &names)
{
    // Each record has a single QString field at index 0, which is why setValue(0, …) addresses it.
    std::vector<QSqlRecord> rows;
    rows.reserve(size_t(names.size()));
    for (const QString &n : names) {
        QSqlRecord r;
        r.append(QSqlField(kChooserColumn, QMetaType(QMetaType::QString)));
        r.setValue(0, n);
        rows.push_back(r);
    }
    return rows;
}

ColorGrid *chooserGrid(LookupRowsModel *model, const Session &session, QWidget *parent)
{
    auto *g = new ColorGrid(parent);
    g->setModel(model);
    g->setTempFolder(session.folders.tempFolder);
    // Whole rows are selected, one at a time.
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

}  // namespace

// ---- 汽車車種選擇

CarModelChooser::CarModelChooser(const Db &db, const Session &session, QWidget *parent)
    : QDialog(parent), db_(db), comp_(session.comp),
      brandRows_(new LookupRowsModel({{kChooserColumn, QStringLiteral("廠牌"), 160}}, this)),
      modelRows_(new LookupRowsModel({{kChooserColumn, QStringLiteral("車型"), 200}}, this))
{
    setWindowTitle(QStringLiteral("汽車車種選擇"));
    setModal(true);
    // The grids are built after the two models, which the initialiser list already parented to the
    // dialog.
    brands_ = chooserGrid(brandRows_, session, this);
    brands_->setObjectName(QStringLiteral("brandGrid"));
    models_ = chooserGrid(modelRows_, session, this);
    models_->setObjectName(QStringLiteral("modelGrid"));
    search_ = fieldButton(QStringLiteral("搜尋"), this);
    take_ = fieldButton(QStringLiteral("選取"), this);
    leave_ = fieldButton(QStringLiteral("離開"), this);

    auto *top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(search_);
    top->addWidget(take_);
    top->addWidget(leave_);
    auto *lists = new QHBoxLayout;
    // The brand and model lists share the width 2:3.
    lists->addWidget(brands_, 2);
    lists->addWidget(models_, 3);
    auto *v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(lists, 1);
    resize(480, 420);

    // "搜尋" reloads the brand list from the database.
    connect(search_, &QPushButton::clicked, this, &CarModelChooser::refreshBrands);
    connect(take_, &QPushButton::clicked, this, &CarModelChooser::take);
    connect(leave_, &QPushButton::clicked, this, &QDialog::reject);
    // Every change of the current brand row reloads the models. An invalid index passes -1, which
    // clears them.
    connect(brands_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) { showModels(i.isValid() ? i.row() : -1); });
    connect(models_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid()) take();
    });
    // Filling the brands makes the first one current. That fires currentRowChanged, which loads
    // its models.
    refreshBrands();
}

std::optional<CarModel> CarModelChooser::pick(QWidget *parent, const Db &db, const Session &session)
{
    return dialogsOf(parent).ask(parent, PickCarModel{db, &session});
}

std::optional<CarModel> CarModelChooser::showModal(QWidget *parent, const Db &db, const Session &session)
{
    CarModelChooser d(db, session, parent);
    d.brands_->setFocus();
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.chosen();
}

void CarModelChooser::refreshBrands()
{
    QStringList names;
    try {
        // On a database error the message is shown and names stays empty. The brand grid is
        // emptied and the models are cleared.
        names = vehicleBrands(db_, comp_);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    brandRows_->setRecords(chooserRows(names));
    // With no brands, showModels(-1) is called directly, because no current row change will come
    // to clear the models.
    if (brandRows_->rowCount() > 0)
        brands_->setCurrentIndex(brandRows_->index(0, 0));
    else
        showModels(-1);
}

void CarModelChooser::showModels(int brandRow)
{
    QStringList names;
    // A row outside the brand list gives an empty model list without asking the database.
    if (brandRow >= 0 && brandRow < brandRows_->rowCount()) {
        try {
            names = vehicleModels(db_, comp_, text(brandRows_->record(brandRow), kChooserColumn));
        } catch (const DbError &e) {
            showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        }
    }
    modelRows_->setRecords(chooserRows(names));
    // Only when the brand has models is the first one made current.
    if (modelRows_->rowCount() > 0) models_->setCurrentIndex(modelRows_->index(0, 0));
}

void CarModelChooser::take()
{
    // A make without models gives nothing to take.
    const int brand = brands_->currentIndex().row();
    // Nothing happens without a current brand or without models; the dialog stays open.
    if (modelRows_->rowCount() == 0 || brand < 0 || brand >= brandRows_->rowCount()) return;
    // With no current model, the row is clamped to 0. For example, row -1 becomes 0, the first
    // model.
    const int model = std::max(0, models_->currentIndex().row());
    // chosen_ is set before accept(), so showModal can read chosen() after exec.
    chosen_ = CarModel{text(brandRows_->record(brand), kChooserColumn), text(modelRows_->record(model), kChooserColumn)};
    accept();
}

// ---- 保養查詢

MaintenancePackageLookup::MaintenancePackageLookup(const Db &db, const Session &session, QWidget *parent)
    : RecordLookup(db, session,
                   {{QStringLiteral("main_no"), QStringLiteral("保養代號"), 100},
                    {QStringLiteral("main_name"), QStringLiteral("保養名稱"), 180},
                    {QStringLiteral("main_brand"), QStringLiteral("適用廠牌"), 110},
                    {QStringLiteral("main_kind"), QStringLiteral("適用車型"), 110}},
                   parent)
{
    setWindowTitle(QStringLiteral("保養查詢"));
    resize(600, 420);
    // Nothing is listed until asked for.
    showNothing();
}

std::optional<QSqlRecord> MaintenancePackageLookup::pick(QWidget *parent, const Db &db, const Session &session)
{
    return dialogsOf(parent).ask(parent, PickMaintenancePackage{db, &session});
}

std::optional<QSqlRecord> MaintenancePackageLookup::showModal(QWidget *parent, const Db &db, const Session &session)
{
    MaintenancePackageLookup d(db, session, parent);
    d.searchEdit()->setFocus();
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.chosenRecord();
}

// Each search lists the packages whose query matches the text.
void MaintenancePackageLookup::search(const QString &text) { showRows(maintenancePackageQuery(db_, comp_, text)); }

// ---- 車輛查詢

VehicleLookup::VehicleLookup(const Db &db, const Session &session, const QString &customer, QWidget *parent)
    : RecordLookup(db, session,
                   {{QStringLiteral("car_no"), QStringLiteral("車牌號碼"), 90},
                    {QStringLiteral("cus_name"), QStringLiteral("車主姓名"), 110},
                    {QStringLiteral("car_brand"), QStringLiteral("廠牌"), 90},
                    {QStringLiteral("car_kind"), QStringLiteral("車型"), 90},
                    {QStringLiteral("cus_tel1"), QStringLiteral("電話"), 100},
                    {QStringLiteral("cus_add"), QStringLiteral("地址"), 220}},
                   parent)
{
    setWindowTitle(QStringLiteral("車輛查詢"));
    resize(760, 440);
    // The note goes at the end of the top row.
    auto *note = new QLabel(QStringLiteral("按滑鼠兩下便可選取"), this);
    note->setObjectName(QStringLiteral("note"));
    topRow()->addWidget(note);
    // The dialog opens listing the vehicles for the customer it was given. This query, unlike the
    // search query, is not given db_.
    showRows(vehicleListQuery(comp_, customer));
}

std::optional<QSqlRecord> VehicleLookup::pick(QWidget *parent, const Db &db, const Session &session,
                                              const QString &customer)
{
    return dialogsOf(parent).ask(parent, PickVehicle{db, &session, customer});
}

std::optional<QSqlRecord> VehicleLookup::showModal(QWidget *parent, const Db &db, const Session &session,
                                                   const QString &customer)
{
    VehicleLookup d(db, session, customer, parent);
    d.searchEdit()->setFocus();
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.chosenRecord();
}

// The customer isn't passed to the search query; only the text and the company are.
void VehicleLookup::search(const QString &text) { showRows(vehicleLookupQuery(db_, comp_, text)); }

// ---- the program's answers

void addVehicleDialogs(Dialogs &d)
{
    // Registers the three vehicle questions. PickVehicle's customer is passed on to the lookup.
    d.answer<PickCarModel>([](QWidget *parent, const PickCarModel &q) {
        return CarModelChooser::showModal(parent, q.db, *q.session);
    });
    d.answer<PickMaintenancePackage>([](QWidget *parent, const PickMaintenancePackage &q) {
        return MaintenancePackageLookup::showModal(parent, q.db, *q.session);
    });
    d.answer<PickVehicle>([](QWidget *parent, const PickVehicle &q) {
        return VehicleLookup::showModal(parent, q.db, *q.session, q.customer);
    });
}

}  // namespace orbel
