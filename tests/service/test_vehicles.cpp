// The vehicle register's rules, on both engines.

#include "service/vehicles.h"
#include "masters/categories.h"
#include "masters/partners.h"
#include "masters/products.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace orbel;

namespace {

const QString ACME = QStringLiteral("ACME");
const QString OTHER = QStringLiteral("OTHER");
// Text that must be stored and found as typed.
const QString kHostile = QStringLiteral("O'Neil 50%_a\\b 𠀋");

// Builds a partner row from newPartnerRow's fixed defaults, sets its number, then lays `more` over
// it, so a key in `more` replaces any default and could even replace cus_no. `kind` is what tells
// a customer (kCustomerKind) from a supplier (kSupplierKind).
void addCustomer(const Db &db, const QString &comp, const QString &kind, const QString &no, const QVariantMap &more = {})
{
    QVariantMap row = newPartnerRow(comp, kind, QStringLiteral("外加"), QStringLiteral("王小明"), QDate(2026, 3, 5));
    row.insert(QStringLiteral("cus_no"), no);
    for (auto it = more.cbegin(); it != more.cend(); ++it) row.insert(it.key(), it.value());
    db.insert(QStringLiteral("custom"), row);
}

// Same pattern as addCustomer: newVehicleRow supplies the company's defaults, then `more` is
// applied last, so it wins over both the defaults and the plate.
void addVehicle(const Db &db, const QString &comp, const QString &plate, const QVariantMap &more = {})
{
    QVariantMap row = newVehicleRow(comp);
    row.insert(QStringLiteral("car_no"), plate);
    for (auto it = more.cbegin(); it != more.cend(); ++it) row.insert(it.key(), it.value());
    db.insert(QStringLiteral("car"), row);
}

// Writes a repair job straight into service_m with a fixed sum. Dates are written year first and
// zero-padded, so their text order and their date order agree.
void addJob(const Db &db, const QString &comp, const QString &no, const QString &plate, const QString &date)
{
    db.insert(QStringLiteral("service_m"), {{QStringLiteral("comp"), comp},
                                            {QStringLiteral("ser_no"), no},
                                            {QStringLiteral("car_no"), plate},
                                            {QStringLiteral("ser_date"), date},
                                            {QStringLiteral("ser_sum"), 100.0}});
}

// Collects one named column from each record in the order the query returned them, so every
// QCOMPARE against this list also checks the order.
QStringList column(const std::vector<QSqlRecord> &rows, const char *name)
{
    QStringList out;
    for (const QSqlRecord &r : rows) out << text(r, QString::fromLatin1(name));
    return out;
}

}  // namespace

// Each test seeds ACME rows plus OTHER rows that must never show up, which checks that every query
// and check is scoped to the company passed in.
class TestVehicles : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs every test function once per global data row added here, so each test repeats
    // for each engine, including the two picture tests that never open a database.
    void initTestCase_data() { test::addEngines(); }

    // vehicleOwnerValues renames customer columns into vehicle columns: cus_name comes from
    // cus_fname (kHostile, not the short name), both cus_add and comp_add come from cus_add,
    // comp_tel from cus_tel1, comp_name from cus_title and cus_class from cus_ctype.
    void ownerComesFromTheCompanysCustomer()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // cus_name and cus_fname are given different values so the expected map shows which of the
        // two is copied.
        addCustomer(db, ACME, kCustomerKind, QStringLiteral("C001"),
                    {{QStringLiteral("cus_name"), QStringLiteral("王")},
                     {QStringLiteral("cus_fname"), kHostile},
                     {QStringLiteral("cus_tel1"), QStringLiteral("02-1234")},
                     {QStringLiteral("cus_tel2"), QStringLiteral("0912")},
                     {QStringLiteral("cus_att"), QStringLiteral("李")},
                     {QStringLiteral("cus_add"), QStringLiteral("台北市𠀋路1號")},
                     {QStringLiteral("cus_title"), QStringLiteral("王氏公司")},
                     {QStringLiteral("cus_inv"), QStringLiteral("12345678")},
                     {QStringLiteral("cus_fax"), QStringLiteral("02-5678")},
                     {QStringLiteral("cus_id"), QStringLiteral("A123456789")},
                     {QStringLiteral("cus_ctype"), QStringLiteral("VIP")}});
        // A supplier of the same company and a customer of the other company, both used below as
        // cases that must be refused.
        addCustomer(db, ACME, kSupplierKind, QStringLiteral("S001"));
        addCustomer(db, OTHER, kCustomerKind, QStringLiteral("C002"));

        // The result is either the map of vehicle columns or a Refusal, never both.
        const auto found = vehicleOwnerValues(db, ACME, QStringLiteral("C001"));
        QVERIFY(std::holds_alternative<QVariantMap>(found));
        const QVariantMap v = std::get<QVariantMap>(found);
        const QList<std::pair<const char *, QString>> expected{
            {"cus_no", QStringLiteral("C001")},      {"cus_name", kHostile},
            {"cus_tel1", QStringLiteral("02-1234")}, {"cus_tel2", QStringLiteral("0912")},
            {"cus_att", QStringLiteral("李")},        {"cus_add", QStringLiteral("台北市𠀋路1號")},
            {"comp_name", QStringLiteral("王氏公司")}, {"comp_add", QStringLiteral("台北市𠀋路1號")},
            {"comp_inv", QStringLiteral("12345678")}, {"comp_tel", QStringLiteral("02-1234")},
            {"comp_fax", QStringLiteral("02-5678")},  {"cus_id", QStringLiteral("A123456789")},
            {"cus_class", QStringLiteral("VIP")},
        };
        // Checking the size as well as each value shows that the map holds exactly these 13 keys
        // and nothing more.
        QCOMPARE(v.size(), expected.size());
        for (const auto &[c, value] : expected) QCOMPARE(v.value(QString::fromLatin1(c)).toString(), value);

        // A supplier, another company's customer, an unknown or no number: nothing is taken.
        const Refusal unknown{QStringLiteral("注意！"), QStringLiteral("無此客戶資料")};
        // An empty QString is one of the cases, so a blank owner number is refused with the same
        // message as an unknown one. QVERIFY2 prints the failing number.
        for (const QString &no : {QStringLiteral("S001"), QStringLiteral("C002"), QStringLiteral("C999"), QString()}) {
            const auto r = vehicleOwnerValues(db, ACME, no);
            QVERIFY2(std::holds_alternative<Refusal>(r), qPrintable(no));
            QCOMPARE(std::get<Refusal>(r), unknown);
        }

        // Into a row: all or nothing.
        std::unique_ptr<RecordSet> cars(newVehicleSet());
        cars->load(db, QStringLiteral("select * from car where comp = ?"), {ACME});
        // append returns the index of the new row, which every later call needs.
        const int row = cars->append(newVehicleRow(ACME));
        // A value typed by hand before the fill, to show whether a refused fill touches the row.
        cars->setValue(row, QStringLiteral("cus_name"), QStringLiteral("typed"));
        // C002 belongs to OTHER, so the fill is refused. The typed name survives and cus_no stays
        // empty, which means nothing is written unless the whole lookup succeeds.
        QCOMPARE(fillVehicleOwner(*cars, row, db, ACME, QStringLiteral("C002")), MaybeRefusal(unknown));
        QCOMPARE(cars->text(row, QStringLiteral("cus_name")), QStringLiteral("typed"));
        QCOMPARE(cars->text(row, QStringLiteral("cus_no")), QString());
        // A successful fill returns an empty MaybeRefusal and overwrites the typed name with the
        // customer's cus_fname.
        QCOMPARE(fillVehicleOwner(*cars, row, db, ACME, QStringLiteral("C001")), MaybeRefusal());
        QCOMPARE(cars->text(row, QStringLiteral("cus_no")), QStringLiteral("C001"));
        QCOMPARE(cars->text(row, QStringLiteral("cus_name")), kHostile);
        QCOMPARE(cars->text(row, QStringLiteral("comp_fax")), QStringLiteral("02-5678"));
    }

    // The fixed pair is offered when the company has no use types or only two distinct ones. Empty
    // values and repeats do not count, and neither does another company's third type. With three
    // distinct types, the company's own values are offered once each in ascending order:
    // kHostile's leading 'O' sorts before both CJK entries.
    void useTypes_data()
    {
        QTest::addColumn<QStringList>("acme");
        QTest::addColumn<QStringList>("other");
        QTest::addColumn<QStringList>("offered");
        const QStringList common{QStringLiteral("自用"), QStringLiteral("營業用")};
        QTest::newRow("none") << QStringList{} << QStringList{} << common;
        QTest::newRow("two") << QStringList{"租賃", "公務"} << QStringList{} << common;
        QTest::newRow("two, repeated") << QStringList{"租賃", "公務", "租賃", ""} << QStringList{} << common;
        QTest::newRow("third elsewhere") << QStringList{"租賃", "公務"} << QStringList{"教練"} << common;
        QTest::newRow("three") << QStringList{"租賃", "公務", kHostile, "租賃"} << QStringList{"教練"}
                               << QStringList{kHostile, "公務", "租賃"};
    }
    void useTypes()
    {
        QFETCH(QStringList, acme);
        QFETCH(QStringList, other);
        QFETCH(QStringList, offered);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        int n = 0;
        // n runs across both loops, so every seeded plate differs even between the two companies.
        for (const QString &u : acme) addVehicle(db, ACME, QString::number(++n), {{QStringLiteral("use_type"), u}});
        for (const QString &u : other) addVehicle(db, OTHER, QString::number(++n), {{QStringLiteral("use_type"), u}});
        QCOMPARE(vehicleUseTypes(db, ACME), offered);
    }

    // The rows pin down the check order and scope. The plate is checked before the owner, and a
    // blank plate is refused even when editing. Spaces around a plate do not hide a duplicate, and
    // duplicates count only within the same company and only for new rows. "ABC%" is compared as
    // plain text, not as a pattern.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("comp");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("refused");
        QTest::newRow("no plate") << ACME << "" << "C001" << true << "車牌號碼不可以為空!";
        QTest::newRow("blank plate") << ACME << "  " << "C001" << false << "車牌號碼不可以為空!";
        QTest::newRow("no owner") << ACME << "NEW-1" << "" << true << "車主編號不可以為空!";
        QTest::newRow("plate first") << ACME << "" << "" << true << "車牌號碼不可以為空!";
        QTest::newRow("taken") << ACME << "ABC-123" << "C001" << true << "車牌號碼重覆!";
        QTest::newRow("taken, with spaces") << ACME << " ABC-123 " << "C001" << true << "車牌號碼重覆!";
        QTest::newRow("hostile taken") << ACME << kHostile << "C001" << true << "車牌號碼重覆!";
        QTest::newRow("its own") << ACME << "ABC-123" << "C001" << false << "";
        QTest::newRow("another company's") << ACME << "XYZ-9" << "C001" << true << "";
        QTest::newRow("same in the other") << OTHER << "ABC-123" << "C002" << true << "";
        QTest::newRow("like is no equal") << ACME << "ABC%" << "C001" << true << "";
        QTest::newRow("new") << ACME << "NEW-1" << "C001" << true << "";
    }
    void saveChecks()
    {
        QFETCH(QString, comp);
        QFETCH(QString, plate);
        QFETCH(QString, owner);
        QFETCH(bool, isNew);
        QFETCH(QString, refused);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addVehicle(db, ACME, QStringLiteral("ABC-123"));
        addVehicle(db, ACME, kHostile);
        addVehicle(db, OTHER, QStringLiteral("XYZ-9"));
        const MaybeRefusal r = checkVehicleSave(db, comp, plate, owner, isNew);
        if (refused.isEmpty()) {
            QCOMPARE(r, MaybeRefusal());
            // Edited rows stop here. Only accepted new rows are also stored, to show the database
            // agrees with the check.
            if (!isNew) return;
            // And the database takes it.
            std::unique_ptr<RecordSet> cars(newVehicleSet());
            loadVehicles(*cars, db, comp);
            QVariantMap row = newVehicleRow(comp);
            // The row is stored, and later searched for, in the form vehiclePlate returns. The
            // check takes the plate as typed.
            row.insert(QStringLiteral("car_no"), vehiclePlate(plate));
            row.insert(QStringLiteral("cus_no"), owner);
            cars->append(row);
            // The "same in the other" row stores ABC-123 for OTHER while ACME already has it, so
            // the database also allows the same plate in different companies.
            QCOMPARE(saveRecordSets(db, {cars.get()}), MaybeRefusal());
            QVERIFY(db.exists(QStringLiteral("select 1 from car where comp = ? and car_no = ?"), {comp, vehiclePlate(plate)}));
        } else {
            // The title of the refusal is the same for every case; only the message varies.
            QCOMPARE(r, MaybeRefusal(Refusal{QStringLiteral("資料錯誤"), refused}));
        }
    }

    // Matching ignores Latin case and takes '%', '_', quotes and backslashes literally. "%" finds
    // only B-2, and "_" finds only B-2 and C_3, not every row. The telephone columns are searched
    // only by the window, so "0912" and "0988" find nothing in the lookup. Empty text lists every
    // ACME vehicle.
    void searchFindsTextAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("window");  // the window's search: six columns
        QTest::addColumn<QStringList>("lookup");  // the lookup's: four
        QTest::newRow("all") << "" << QStringList{"ABC-123", "B-2", "C_3", "D-4"} << QStringList{"ABC-123", "B-2", "C_3", "D-4"};
        QTest::newRow("plate, any case") << "abc" << QStringList{"ABC-123"} << QStringList{"ABC-123"};
        QTest::newRow("percent") << "50%" << QStringList{"B-2"} << QStringList{"B-2"};
        QTest::newRow("percent alone") << "%" << QStringList{"B-2"} << QStringList{"B-2"};
        QTest::newRow("underscore") << "_" << QStringList{"B-2", "C_3"} << QStringList{"B-2", "C_3"};
        QTest::newRow("quote") << "O'N" << QStringList{"B-2"} << QStringList{"B-2"};
        QTest::newRow("backslash") << "a\\b" << QStringList{"B-2"} << QStringList{"B-2"};
        QTest::newRow("outside the basic plane") << "𠀋" << QStringList{"B-2", "C_3"} << QStringList{"B-2", "C_3"};
        QTest::newRow("owner number") << "C9" << QStringList{"D-4"} << QStringList{"D-4"};
        QTest::newRow("telephone") << "0912" << QStringList{"ABC-123"} << QStringList{};
        QTest::newRow("mobile") << "0988" << QStringList{"C_3"} << QStringList{};
        QTest::newRow("address") << "台中" << QStringList{"D-4"} << QStringList{"D-4"};
        QTest::newRow("other company only") << "ZZZ" << QStringList{} << QStringList{};
    }
    void searchFindsTextAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, window);
        QFETCH(QStringList, lookup);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // D-4 is inserted first yet is expected last, so the result order comes from the query's
        // sorting by plate, not from insertion.
        addVehicle(db, ACME, QStringLiteral("D-4"), {{"cus_no", "C9"}, {"cus_add", "台中市"}});
        addVehicle(db, ACME, QStringLiteral("ABC-123"), {{"cus_tel1", "0912-000"}});
        addVehicle(db, ACME, QStringLiteral("B-2"), {{"cus_name", kHostile}});
        addVehicle(db, ACME, QStringLiteral("C_3"), {{"cus_add", "𠀋路"}, {"cus_tel2", "0988"}});
        // OTHER's plate and its phone number 0912 must never appear, and "ZZZ" proves it returns
        // nothing at all for ACME.
        addVehicle(db, OTHER, QStringLiteral("ZZZ"), {{"cus_tel1", "0912"}});
        QCOMPARE(column(runQuery(db, vehicleSearchQuery(db, ACME, text)), "car_no"), window);
        QCOMPARE(column(runQuery(db, vehicleLookupQuery(db, ACME, text)), "car_no"), lookup);
        std::unique_ptr<RecordSet> cars(newVehicleSet());
        // loadVehicles with search text applies the window's six-column filter. Only the count is
        // compared here, not the plates.
        loadVehicles(*cars, db, ACME, text);
        QCOMPARE(cars->count(), int(window.size()));
    }

    // vehicleListQuery takes no Db. Given an owner, it returns only that company's vehicles whose
    // cus_no equals it, sorted by plate. Without an owner it returns all the company's vehicles.
    // "C%" finding nothing shows the owner is matched exactly, not as a pattern.
    void lookupOpensOnOneCustomersVehicles()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addVehicle(db, ACME, QStringLiteral("B"), {{"cus_no", kHostile}});
        addVehicle(db, ACME, QStringLiteral("A"), {{"cus_no", kHostile}});
        addVehicle(db, ACME, QStringLiteral("C"), {{"cus_no", "C1"}});
        addVehicle(db, OTHER, QStringLiteral("D"), {{"cus_no", kHostile}});
        QCOMPARE(column(runQuery(db, vehicleListQuery(ACME, kHostile)), "car_no"), (QStringList{"A", "B"}));
        QCOMPARE(column(runQuery(db, vehicleListQuery(ACME)), "car_no"), (QStringList{"A", "B", "C"}));
        QCOMPARE(column(runQuery(db, vehicleListQuery(ACME, QStringLiteral("C%"))), "car_no"), QStringList{});
    }

    // Both bounds are inclusive, and an empty bound leaves that side open. A crossed range returns
    // nothing instead of being swapped.
    void repairHistoryWithinDates_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("jobs");
        QTest::newRow("open") << "" << "" << QStringList{"J1", "J2", "J3"};
        QTest::newRow("from, inclusive") << "2026/02/10" << "" << QStringList{"J2", "J3"};
        QTest::newRow("to, inclusive") << "" << "2026/02/10" << QStringList{"J1", "J2"};
        QTest::newRow("both") << "2026/02/01" << "2026/02/28" << QStringList{"J2"};
        QTest::newRow("one day") << "2026/03/10" << "2026/03/10" << QStringList{"J3"};
        QTest::newRow("crossed") << "2026/03/01" << "2026/02/01" << QStringList{};
    }
    void repairHistoryWithinDates()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, jobs);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // Jobs are inserted out of order. The expected lists are in date order, which here is also
        // number order.
        addJob(db, ACME, QStringLiteral("J3"), kHostile, QStringLiteral("2026/03/10"));
        addJob(db, ACME, QStringLiteral("J1"), kHostile, QStringLiteral("2026/01/10"));
        addJob(db, ACME, QStringLiteral("J2"), kHostile, QStringLiteral("2026/02/10"));
        // X1's plate is a prefix of kHostile and X2 belongs to OTHER. Neither ever appears, so the
        // plate is matched exactly and the company is respected.
        addJob(db, ACME, QStringLiteral("X1"), QStringLiteral("O'Neil"), QStringLiteral("2026/02/10"));
        addJob(db, OTHER, QStringLiteral("X2"), kHostile, QStringLiteral("2026/02/10"));
        QCOMPARE(column(runQuery(db, vehicleJobsQuery(ACME, kHostile, from, to)), "ser_no"), jobs);
    }

    // Brands and models come back sorted and per company, and the duplicate ALTIS appears once.
    // AUDI exists only for OTHER, so ACME gets no models for it.
    void makesAndModelsOfTheCompany()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addCategory(db, ACME, catkind::CarBrand, QStringLiteral("TOYOTA"));
        addCategory(db, ACME, catkind::CarBrand, QStringLiteral("BMW"));
        addCategory(db, OTHER, catkind::CarBrand, QStringLiteral("AUDI"));
        addCategory(db, ACME, catkind::CarKind, QStringLiteral("VIOS"), QStringLiteral("TOYOTA"));
        addCategory(db, ACME, catkind::CarKind, QStringLiteral("ALTIS"), QStringLiteral("TOYOTA"));
        addCategory(db, ACME, catkind::CarKind, QStringLiteral("ALTIS"), QStringLiteral("TOYOTA"));
        addCategory(db, ACME, catkind::CarKind, QStringLiteral("X5"), QStringLiteral("BMW"));
        addCategory(db, OTHER, catkind::CarKind, QStringLiteral("YARIS"), QStringLiteral("TOYOTA"));
        addCategory(db, ACME, QStringLiteral("cartype"), QStringLiteral("轎車"));
        addCategory(db, ACME, QStringLiteral("cartype"), QStringLiteral("休旅車"));
        QCOMPARE(vehicleBrands(db, ACME), (QStringList{"BMW", "TOYOTA"}));
        QCOMPARE(vehicleModels(db, ACME, QStringLiteral("TOYOTA")), (QStringList{"ALTIS", "VIOS"}));
        QCOMPARE(vehicleModels(db, ACME, QStringLiteral("AUDI")), QStringList{});
        // Body types match the order they were added; code-point order would put 休旅車 first, so
        // this list is not sorted that way.
        QCOMPARE(vehicleBodyTypes(db, ACME), (QStringList{"轎車", "休旅車"}));
    }

    // The package search text is matched against number, name, brand and kind, ignoring Latin
    // case. "_" finds M1 (in kHostile) and M3 (in FOCUS_1) as a literal character, "%%" finds
    // nothing, results are sorted by main_no, and OTHER's M9 never shows.
    void maintenancePackageSearch()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        auto add = [&db](const QString &comp, const QString &no, const QString &name, const QString &brand, const QString &kind) {
            db.insert(QStringLiteral("maintain_m"), {{"comp", comp}, {"main_no", no}, {"main_name", name},
                                                     {"main_brand", brand}, {"main_kind", kind}, {"main_memo", ""}});
        };
        add(ACME, QStringLiteral("M2"), QStringLiteral("一萬公里"), QStringLiteral("TOYOTA"), QStringLiteral("VIOS"));
        add(ACME, QStringLiteral("M1"), kHostile, QStringLiteral("BMW"), QStringLiteral("X5"));
        add(ACME, QStringLiteral("M3"), QStringLiteral("五千"), QStringLiteral("FORD"), QStringLiteral("FOCUS_1"));
        add(OTHER, QStringLiteral("M9"), QStringLiteral("一萬公里"), QStringLiteral("TOYOTA"), QStringLiteral("VIOS"));
        const QList<std::pair<QString, QStringList>> cases{
            {QString(), {"M1", "M2", "M3"}},       {QStringLiteral("m2"), {"M2"}},
            {QStringLiteral("一萬"), {"M2"}},       {QStringLiteral("bmw"), {"M1"}},
            {QStringLiteral("vios"), {"M2"}},      {QStringLiteral("50%"), {"M1"}},
            {QStringLiteral("_"), {"M1", "M3"}},   {QStringLiteral("𠀋"), {"M1"}},
            {QStringLiteral("'"), {"M1"}},         {QStringLiteral("%%"), {}},
        };
        for (const auto &[search, found] : cases)
            QCOMPARE(column(runQuery(db, maintenancePackageQuery(db, ACME, search)), "main_no"), found);
    }

    // Name = company + "C" + plate + the source's extension. '/', '\\', '%' and control characters
    // in the plate are percent-encoded, for example "a/b" gives "a%2Fb". Characters outside the
    // basic plane stay as they are. An extension containing '/' is dropped, and a source without
    // an extension adds no dot. With no extension, ".." keeps one dot and encodes the second as
    // %2E.
    void pictureNames_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "ABC-123" << "/home/a/car.JPG" << "ACMECABC-123.JPG";
        QTest::newRow("parent") << "../x" << "p.jpg" << "ACMEC..%2Fx.jpg";
        QTest::newRow("slash") << "a/b" << "p.jpg" << "ACMECa%2Fb.jpg";
        QTest::newRow("backslash") << "a\\b" << "p.png" << "ACMECa%5Cb.png";
        QTest::newRow("dots") << ".." << "p.jpg" << "ACMEC...jpg";
        QTest::newRow("dots, no extension") << ".." << "picture" << "ACMEC.%2E";
        QTest::newRow("root") << "/" << "p.jpg" << "ACMEC%2F.jpg";
        QTest::newRow("control") << "a\tb\nc" << "p.jpg" << "ACMECa%09b%0Ac.jpg";
        QTest::newRow("outside the basic plane") << "𠀋A-1" << "p.png" << "ACMEC𠀋A-1.png";
        QTest::newRow("percent") << "50%" << "p.gif" << "ACMEC50%25.gif";
        QTest::newRow("odd extension") << "A" << "p.j/pg" << "ACMECA";
    }
    void pictureNames()
    {
        QFETCH(QString, plate);
        QFETCH(QString, source);
        QFETCH(QString, name);
        QCOMPARE(vehiclePictureName(ACME, plate, source), name);
        // The products name theirs by the same rule with their own letter.
        QCOMPARE(productPictureName(ACME, plate, source), pictureName(ACME, QStringLiteral("I"), plate, source));
        QTemporaryDir dir;
        // Every generated name, even those made of dots, must resolve to a non-empty path whose
        // folder is the given folder itself.
        const QString path = pictureFilePath(dir.path(), name);
        QVERIFY(!path.isEmpty());
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(dir.path()).absolutePath());
    }

    // pictureFilePath refuses a name that is a symbolic link leading outside the folder, or a link
    // whose target does not exist. It accepts a link to a file inside the folder, a plain file,
    // and a name that does not exist yet.
    void pictureLinksMustStayInTheFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("image")));
        const QString folder = dir.filePath(QStringLiteral("image"));
        // secret.txt sits beside the image folder, not in it, so a link to it leads outside the
        // folder.
        QFile secret(dir.filePath(QStringLiteral("secret.txt")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("outside");
        secret.close();
        QFile inside(QDir(folder).filePath(QStringLiteral("ACMECA.jpg")));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.close();
        QVERIFY(QFile::link(secret.fileName(), QDir(folder).filePath(QStringLiteral("ACMECOUT.jpg"))));
        // The relative target resolves next to the link, where no nowhere.jpg exists, so this link
        // is left dangling.
        QVERIFY(QFile::link(QStringLiteral("nowhere.jpg"), QDir(folder).filePath(QStringLiteral("ACMECGONE.jpg"))));
        QVERIFY(QFile::link(inside.fileName(), QDir(folder).filePath(QStringLiteral("ACMECIN.jpg"))));
        QCOMPARE(pictureFilePath(folder, QStringLiteral("ACMECOUT.jpg")), QString());
        QCOMPARE(pictureFilePath(folder, QStringLiteral("ACMECGONE.jpg")), QString());
        QVERIFY(!pictureFilePath(folder, QStringLiteral("ACMECIN.jpg")).isEmpty());
        QVERIFY(!pictureFilePath(folder, QStringLiteral("ACMECA.jpg")).isEmpty());
        // A name with no file yet is accepted, so a new picture can still be given a path to be
        // written to.
        QVERIFY(!pictureFilePath(folder, QStringLiteral("ACMECNEW.jpg")).isEmpty());
    }
};

ORBEL_TEST_GUILESS_MAIN(TestVehicles)
#include "test_vehicles.moc"
