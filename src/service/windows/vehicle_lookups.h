#pragma once
// The workshop's small lookups, for the vehicle window and the repair job:
// "汽車車種選擇" picks a make and one of its models, "保養查詢" a maintenance
// package, "車輛查詢" a vehicle. Each pick() asks its own question of the
// parent's dialogs object; showModal() is the dialog that answers it.
//
//   if (const auto m = CarModelChooser::pick(this, database(), session())) { m->brand; m->kind; }

#include "platform/database.h"
#include "frame/windows/record_lookup.h"

#include <QDialog>
#include <QSqlRecord>

#include <optional>

class QPushButton;

namespace orbel {

class ColorGrid;
class Dialogs;
class LookupRowsModel;
struct Session;

// A make (catlog "carbrand") and one of its models (catlog "carkind").
struct CarModel {
    QString brand, kind;
    bool operator==(const CarModel &) const = default;
};

// The questions of these lookups.
struct PickCarModel {
    using Answer = std::optional<CarModel>;
    Db db;
    const Session *session = nullptr;
};
struct PickMaintenancePackage {
    using Answer = std::optional<QSqlRecord>;  // a maintain_m row
    Db db;
    const Session *session = nullptr;
};
struct PickVehicle {
    using Answer = std::optional<QSqlRecord>;  // a car row
    Db db;
    const Session *session = nullptr;
    QString customer;  // only this customer's vehicles; empty: all of them
};

// "汽車車種選擇": the company's makes on the left, the models of the make
// under the cursor on the right. "選取" or a double click on a model hands
// back make and model; "離開" nothing.
class CarModelChooser : public QDialog {
    Q_OBJECT
public:
    CarModelChooser(const Db &db, const Session &session, QWidget *parent = nullptr);

    static std::optional<CarModel> pick(QWidget *parent, const Db &db, const Session &session);
    // The dialog itself: how the program answers PickCarModel.
    static std::optional<CarModel> showModal(QWidget *parent, const Db &db, const Session &session);

    ColorGrid *brandGrid() const { return brands_; }
    ColorGrid *modelGrid() const { return models_; }
    QPushButton *searchButton() const { return search_; }
    QPushButton *takeButton() const { return take_; }
    QPushButton *leaveButton() const { return leave_; }
    // What "選取" took; nullopt until then.
    const std::optional<CarModel> &chosen() const { return chosen_; }

public slots:
    // Reads the makes again.
    void refreshBrands();
    // The make now current and the model now current, when there is one.
    void take();

private:
    void showModels(int brandRow);

    Db db_;
    QString comp_;
    LookupRowsModel *brandRows_, *modelRows_;
    ColorGrid *brands_, *models_;
    QPushButton *search_, *take_, *leave_;
    std::optional<CarModel> chosen_;
};

// "保養查詢": opens empty; "搜尋" lists the company's packages whose code,
// name, make or model contain the text. A double click picks one.
class MaintenancePackageLookup : public RecordLookup {
    Q_OBJECT
public:
    MaintenancePackageLookup(const Db &db, const Session &session, QWidget *parent = nullptr);

    static std::optional<QSqlRecord> pick(QWidget *parent, const Db &db, const Session &session);
    // The dialog itself: how the program answers PickMaintenancePackage.
    static std::optional<QSqlRecord> showModal(QWidget *parent, const Db &db, const Session &session);

protected:
    void search(const QString &text) override;
};

// "車輛查詢": the company's vehicles (only one customer's, when given);
// "搜尋" lists those whose plate, owner's name, customer number or address
// contain the text. A double click picks one.
class VehicleLookup : public RecordLookup {
    Q_OBJECT
public:
    VehicleLookup(const Db &db, const Session &session, const QString &customer = {}, QWidget *parent = nullptr);

    static std::optional<QSqlRecord> pick(QWidget *parent, const Db &db, const Session &session,
                                          const QString &customer = {});
    // The dialog itself: how the program answers PickVehicle.
    static std::optional<QSqlRecord> showModal(QWidget *parent, const Db &db, const Session &session,
                                               const QString &customer = {});

protected:
    void search(const QString &text) override;
};

// How the program answers the three questions: with the dialogs above.
void addVehicleDialogs(Dialogs &d);

}  // namespace orbel
