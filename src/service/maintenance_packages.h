#pragma once
// Maintenance packages (`maintain_m`) and what they hold (`maintain_item`):
// spare parts to replace (main_type "item") and services to perform
// ("service"). A package is only a template that a repair job copies; saving
// one writes the package and replaces its rows in one transaction, each page
// numbered 1, 2, ... in the order shown.
//
//   MaintenancePackage p{...};
//   p.parts.push_back(partLine(product, session.pricePattern));
//   if (auto refusal = savePackage(db, comp, p, isNew)) show(*refusal);

#include "platform/database.h"
#include "platform/refusal.h"
#include "frame/record_set.h"

#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace orbel {

namespace maintain {
inline const QString PartRows = QStringLiteral("item");        // page 更換料件
inline const QString ServiceRows = QStringLiteral("service");  // page 維修項目
}  // namespace maintain

// One row of a package's page.
struct PackageLine {
    QString itemNo;    // item_no: the product number, or the service code (car_serno)
    QString itemName;  // item_name
    QString itemCat;   // item_cat: the service category; empty for parts
    std::optional<double> quantity;  // item_q: 1 for a new part; services have none
    double price = 0;                // item_p: a part's unit price, a service's amount
    std::optional<double> num;       // item_num: kept as it was
    bool operator==(const PackageLine &) const = default;
};

struct MaintenancePackage {
    QString code;   // main_no
    QString name;   // main_name
    QString brand;  // main_brand
    QString kind;   // main_kind
    QString memo;   // main_memo
    std::vector<PackageLine> parts, services;
    bool operator==(const MaintenancePackage &) const = default;
};

// The company's packages by code.
void loadPackages(RecordSet &packages, const Db &db, const QString &comp);
// One page of a package, by its row numbers. A package not saved yet has none.
void loadPackageLines(RecordSet &lines, const Db &db, const QString &comp, const QString &code, const QString &type,
                      bool newPackage = false);
// The saved package with its two pages; nullopt when there is none.
std::optional<MaintenancePackage> readPackage(const Db &db, const QString &comp, const QString &code);

// A part picked from the products: quantity 1, the repair price item_p2 as
// the unit price, rounded by the unit-price pattern.
PackageLine partLine(const QSqlRecord &product, const QString &pricePattern);
// A service picked from the price list: its code and category, the
// maintenance price item_p1 as the amount, rounded by the amount pattern.
PackageLine serviceLine(const QSqlRecord &service, const QString &amountPattern);

// The row a page's record set appends for a line.
QVariantMap lineRow(const QString &comp, const QString &code, const QString &type, const PackageLine &line);
// The lines of a page's record set, in the order shown.
std::vector<PackageLine> linesOf(const RecordSet &lines);

// A line without an item number is no line: it is dropped before saving.
bool isEmptyLine(const PackageLine &line);
void dropEmptyLines(MaintenancePackage &p);
// Removes the rows without an item number from a page's record set; returns how many.
int dropEmptyLineRows(RecordSet &lines);

// The checks before saving, in order: a code ("編號不可以為空!"), a name
// ("保養名稱不可以為空!"), a row on either page ("維修及更換零件不可以均為空!")
// and, for a new package, a code not used in the company yet ("編號重覆!").
// Empty lines do not count.
MaybeRefusal checkPackageSave(const Db &db, const QString &comp, const MaintenancePackage &p, bool isNew);

// Drops the empty lines, checks, then writes in one transaction: the package
// (inserted when new, else updated), then its rows replaced by the parts
// numbered 1.. and the services numbered 1... On refusal nothing is written.
MaybeRefusal savePackage(const Db &db, const QString &comp, MaintenancePackage p, bool isNew);

// Deletes the package's rows, then the package, in one transaction.
MaybeRefusal deletePackage(const Db &db, const QString &comp, const QString &code);

// The models a package may name for its make, from the company's catalogue.
// Without a make: the notice "請先選擇汽車廠牌！" and no models.
struct ModelChoices {
    QStringList models;
    MaybeRefusal refusal;
};
ModelChoices packageModels(const Db &db, const QString &comp, const QString &make);

}  // namespace orbel
