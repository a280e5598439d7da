/*
 * Builds the queries and values behind the vehicle register and its lookups. Every query over
 * `car` starts with the company condition and orders by plate, so any added filter only narrows
 * the company's own vehicles. The owner comes from a customer in two steps: vehicleOwnerValues
 * reads the customer and maps its fields onto car columns, and fillVehicleOwner writes them into a
 * RecordSet row. checkVehicleSave and the duplicate test both use the plate trimmed by
 * vehiclePlate.
 */
#include "vehicles.h"

#include "masters/categories.h"
#include "masters/partners.h"
#include "masters/products.h"
#include "platform/schema.h"
#include "service/service_schema.h"

#include <utility>

namespace orbel {

namespace {

const QString kVehicleTable = QStringLiteral("car");

// Keeps each row's cat_name in the rows' own order and skips empty names, so the query's "order by
// cat_name" is what the chooser shows.
QStringList catalogueNamesOf(const std::vector<QSqlRecord> &rows)
{
    QStringList out;
    for (const QSqlRecord &r : rows)
        if (const QString n = text(r, QStringLiteral("cat_name")); !n.isEmpty()) out << n;
    return out;
}

}  // namespace

RecordSet *newVehicleSet(QObject *parent)
{
    // comp + car_no is the same pair the schema's unique car_plate index covers.
    return new RecordSet(kVehicleTable, {QStringLiteral("comp"), QStringLiteral("car_no")}, parent);
}

QVariantMap newVehicleRow(const QString &comp)
{
    QVariantMap row;
    // Starting from the schema's empty row gives the new vehicle every column of `car`; were the
    // table not found, the row would hold only comp.
    if (const Table *t = findTable(serviceTables(), kVehicleTable)) row = emptyRow(*t);
    row.insert(QStringLiteral("comp"), comp);
    return row;
}

SqlText vehicleSearchQuery(const Db &db, const QString &comp, const QString &text)
{
    SqlText q{QStringLiteral("select * from car where comp = ?"), {comp}};
    // Six columns are searched here, telephones included; the "車輛查詢" lookup below searches only
    // four.
    addContains(q, db,
                {QStringLiteral("car_no"), QStringLiteral("cus_name"), QStringLiteral("cus_no"), QStringLiteral("cus_tel1"),
                 QStringLiteral("cus_tel2"), QStringLiteral("cus_add")},
                text);
    q.sql += QStringLiteral(" order by car_no");
    return q;
}

void loadVehicles(RecordSet &cars, const Db &db, const QString &comp, const QString &text)
{
    const SqlText q = vehicleSearchQuery(db, comp, text);
    cars.load(db, q.sql, q.values);
}

SqlText vehicleListQuery(const QString &comp, const QString &customer)
{
    SqlText q{QStringLiteral("select * from car where comp = ?"), {comp}};
    addEqual(q, QStringLiteral("cus_no"), customer);
    q.sql += QStringLiteral(" order by car_no");
    return q;
}

SqlText vehicleLookupQuery(const Db &db, const QString &comp, const QString &text)
{
    SqlText q{QStringLiteral("select * from car where comp = ?"), {comp}};
    addContains(q, db,
                {QStringLiteral("car_no"), QStringLiteral("cus_name"), QStringLiteral("cus_no"), QStringLiteral("cus_add")},
                text);
    q.sql += QStringLiteral(" order by car_no");
    return q;
}

std::variant<QVariantMap, Refusal> vehicleOwnerValues(const Db &db, const QString &comp, const QString &cusNo)
{
    // Only this company's customers own its vehicles.
    const std::optional<QSqlRecord> c = cusNo.isEmpty() ? std::nullopt : findPartnerByNumber(db, comp, kCustomerKind, cusNo);
    if (!c) return Refusal{QStringLiteral("注意！"), QStringLiteral("無此客戶資料")};
    // Each pair is car column first, customer column second. One customer column can feed two car
    // columns: cus_add fills cus_add and comp_add, cus_tel1 fills cus_tel1 and comp_tel, and
    // cus_name takes the full name cus_fname.
    static const std::pair<const char *, const char *> taken[] = {
        {"cus_no", "cus_no"},       {"cus_name", "cus_fname"},  {"cus_tel1", "cus_tel1"}, {"cus_tel2", "cus_tel2"},
        {"cus_att", "cus_att"},     {"cus_add", "cus_add"},     {"comp_name", "cus_title"}, {"comp_add", "cus_add"},
        {"comp_inv", "cus_inv"},    {"comp_tel", "cus_tel1"},   {"comp_fax", "cus_fax"},  {"cus_id", "cus_id"},
        {"cus_class", "cus_ctype"},
    };
    QVariantMap values;
    // All 13 columns are always put in the map, empty ones too, so filling an owner also blanks
    // car columns the new customer has no value for.
    for (const auto &[to, from] : taken) values.insert(QString::fromLatin1(to), text(*c, QString::fromLatin1(from)));
    return values;
}

MaybeRefusal fillVehicleOwner(RecordSet &cars, int row, const Db &db, const QString &comp, const QString &cusNo)
{
    const auto found = vehicleOwnerValues(db, comp, cusNo);
    // The refusal is returned before any setValue, which is why the row stays as it was.
    if (const Refusal *r = std::get_if<Refusal>(&found)) return *r;
    const QVariantMap &values = std::get<QVariantMap>(found);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (cars.text(row, it.key()) != it.value().toString()) cars.setValue(row, it.key(), it.value());
    return std::nullopt;
}

QStringList vehicleUseTypes(const Db &db, const QString &comp)
{
    QStringList types;
    for (const QSqlRecord &r :
         db.rows(QStringLiteral("select distinct use_type from car where comp = ? order by use_type"), {comp}))
        if (const QString t = text(r, QStringLiteral("use_type")); !t.isEmpty()) types << t;
    // A young register offers the two common uses instead.
    if (types.size() < 3) return {QStringLiteral("自用"), QStringLiteral("營業用")};
    return types;
}

// Only spaces around the plate go; spaces inside it stay.
QString vehiclePlate(const QString &typed) { return typed.trimmed(); }

Refusal duplicatePlateRefusal() { return {QStringLiteral("資料錯誤"), QStringLiteral("車牌號碼重覆!")}; }

MaybeRefusal checkVehicleSave(const Db &db, const QString &comp, const QString &plate, const QString &owner, bool isNew)
{
    // The checks run in this order and the first failure is returned: plate, then owner, then
    // duplicate.
    if (vehiclePlate(plate).isEmpty()) return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("車牌號碼不可以為空!")};
    if (owner.trimmed().isEmpty()) return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("車主編號不可以為空!")};
    // The duplicate test runs only for a new vehicle, with the trimmed plate, and only among this
    // company's rows.
    if (isNew && db.exists(QStringLiteral("select * from car where car_no = ? and comp = ?"), {vehiclePlate(plate), comp}))
        return duplicatePlateRefusal();
    return std::nullopt;
}

SqlText vehicleJobsQuery(const QString &comp, const QString &plate, const QString &fromDate, const QString &toDate)
{
    // The plate is matched exactly as passed in, without trimming.
    SqlText q{QStringLiteral("select * from service_m where comp = ? and car_no = ?"), {comp, plate}};
    addRange(q, QStringLiteral("ser_date"), fromDate, toDate);
    q.sql += QStringLiteral(" order by ser_date, ser_no");
    return q;
}

QStringList vehicleBrands(const Db &db, const QString &comp)
{
    return catalogueNamesOf(db.rows(QStringLiteral("select distinct cat_name from catlog where comp = ? and cat_type = ? order by cat_name"),
                         {comp, catkind::CarBrand}));
}

QStringList vehicleModels(const Db &db, const QString &comp, const QString &brand)
{
    // The models are the CarKind catalogue rows whose car_brand equals the make given; an empty
    // make matches only rows with an empty car_brand.
    return catalogueNamesOf(db.rows(QStringLiteral("select distinct cat_name from catlog where comp = ? and cat_type = ? "
                                        "and car_brand = ? order by cat_name"),
                         {comp, catkind::CarKind, brand}));
}

QStringList vehicleBodyTypes(const Db &db, const QString &comp) { return categoryNames(db, comp, QStringLiteral("cartype")); }

SqlText maintenancePackageQuery(const Db &db, const QString &comp, const QString &text)
{
    SqlText q{QStringLiteral("select * from maintain_m where comp = ?"), {comp}};
    addContains(q, db,
                {QStringLiteral("main_no"), QStringLiteral("main_name"), QStringLiteral("main_brand"),
                 QStringLiteral("main_kind")},
                text);
    q.sql += QStringLiteral(" order by main_no");
    return q;
}

QString vehiclePictureName(const QString &comp, const QString &plate, const QString &sourceFile)
{
    return pictureName(comp, QStringLiteral("C"), plate, sourceFile);
}

}  // namespace orbel
