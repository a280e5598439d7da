#pragma once
// The vehicle register (`car`): the rules of the vehicles window and of the
// vehicle lookups, without any screen. One row per number plate and company.

#include "platform/database.h"
#include "platform/refusal.h"
#include "platform/sql_text.h"
#include "frame/record_set.h"

#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>

#include <variant>

namespace orbel {

// A record set over car keyed by comp + car_no.
RecordSet *newVehicleSet(QObject *parent = nullptr);
// A new vehicle: every text '', comp.
QVariantMap newVehicleRow(const QString &comp);

// The company's vehicles whose plate, owner's name, customer number,
// telephones or address contain the text (any letter case; % _ \ ' plain);
// empty text: all of them. By plate.
SqlText vehicleSearchQuery(const Db &db, const QString &comp, const QString &text = {});
void loadVehicles(RecordSet &cars, const Db &db, const QString &comp, const QString &text = {});

// "車輛查詢" opening: the company's vehicles, of one customer when given.
SqlText vehicleListQuery(const QString &comp, const QString &customer = {});
// "車輛查詢" searching: those whose plate, owner's name, customer number or
// address contain the text, of any customer.
SqlText vehicleLookupQuery(const Db &db, const QString &comp, const QString &text);

// The owner's values a vehicle takes from the company's customer (type "C")
// with this number: cus_no itself, name (the full name), telephones, contact,
// address, identity number and category, and the company data (title,
// address, unified number, telephone, fax). Unknown: "無此客戶資料" (caption
// "注意！").
std::variant<QVariantMap, Refusal> vehicleOwnerValues(const Db &db, const QString &comp, const QString &cusNo);
// Puts them into the row; on refusal the row is left as it was.
MaybeRefusal fillVehicleOwner(RecordSet &cars, int row, const Db &db, const QString &comp, const QString &cusNo);

// The use types offered: those the company's vehicles have; fewer than
// three of them: "自用" and "營業用".
QStringList vehicleUseTypes(const Db &db, const QString &comp);

// The plate as saved: without spaces around it.
QString vehiclePlate(const QString &typed);
// Empty plate "車牌號碼不可以為空!", empty owner "車主編號不可以為空!", a new
// plate the company already has "車牌號碼重覆!" (caption "資料錯誤"). Another
// company's vehicle with the plate is no conflict.
MaybeRefusal checkVehicleSave(const Db &db, const QString &comp, const QString &plate, const QString &owner,
                              bool isNew);
Refusal duplicatePlateRefusal();

// A vehicle's repair jobs, within the dates given (an empty bound is open,
// both are included), by date and number.
SqlText vehicleJobsQuery(const QString &comp, const QString &plate, const QString &fromDate, const QString &toDate);
// The window of a repair job, which "調閱單據" opens.
inline const QString kRepairJobWindow = QStringLiteral("cservice");
inline const QString kRepairJobKind = QStringLiteral("維修");

// Makes and models for the make-and-model chooser: the company's makes, and
// the company's models of one make, each name once, in name order.
QStringList vehicleBrands(const Db &db, const QString &comp);
QStringList vehicleModels(const Db &db, const QString &comp, const QString &brand);
// The 車種 choices (catalogue "cartype"), by sn.
QStringList vehicleBodyTypes(const Db &db, const QString &comp);

// "保養查詢" searching: the company's packages whose code, name, make or
// model contain the text (empty: all of them), by code.
SqlText maintenancePackageQuery(const Db &db, const QString &comp, const QString &text);

// The picture of a vehicle: pictureName(comp, "C", plate, sourceFile).
QString vehiclePictureName(const QString &comp, const QString &plate, const QString &sourceFile);

}  // namespace orbel
