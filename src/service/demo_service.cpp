/*
 * Fills one company with demo workshop data and then simulates repair jobs over a date range.
 * addDemoWorkshop writes a service price list, maintenance packages built from that list and the
 * company's products, and vehicles for its existing customers, all from one seeded generator, so
 * the same seed and data give the same rows. addDemoRepairJobs walks the days with a
 * RepairJobMaker, which drives each job through startNewJob, fillVehicle, saveRepairJob and
 * issueRepairInvoice and turns any refusal into a thrown DbError. Customers, products, catalogues
 * and makes must already exist for the company.
 */
#include "demo_service.h"

#include "masters/categories.h"
#include "masters/partners.h"
#include "platform/dates.h"
#include "platform/schema.h"
#include "frame/session.h"
#include "service/repair_job_invoice.h"
#include "service/repair_job_lines.h"
#include "service/repair_job_save.h"
#include "service/service_schema.h"
#include "service/vehicles.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlRecord>

#include <algorithm>
#include <array>
#include <cmath>

namespace orbel {

namespace {

// One kind of work with exactly ten items; low and high bound the price drawn by hundreds(), e.g.
// 3 and 15 give 300 to 1500 in steps of 100.
struct ServiceCategory {
    const char *name;
    const char *items[10];
    int low, high;  // repair prices, in hundreds
};

// The index order here is shared with kWorkParts and with the index labour() draws.
const ServiceCategory kServiceCategories[]{
    {"定期保養",
     {"更換機油", "更換機油濾芯", "更換空氣濾芯", "更換冷氣濾網", "更換煞車油", "更換變速箱油", "更換水箱水", "火星塞更換",
      "底盤檢查", "全車檢查"},
     3, 15},
    {"一般維修",
     {"煞車來令片更換", "煞車碟盤研磨", "避震器更換", "傳動軸檢修", "離合器更換", "發電機檢修", "啟動馬達檢修", "皮帶更換",
      "排氣管修理", "方向機檢修"},
     8, 60},
    {"鈑金烤漆",
     {"前保桿烤漆", "後保桿烤漆", "車門鈑金", "葉子板鈑金", "引擎蓋烤漆", "車頂烤漆", "全車打蠟", "刮痕修補", "後視鏡更換",
      "大燈拋光"},
     10, 80},
    {"輪胎更換",
     {"輪胎拆裝", "四輪定位", "輪胎平衡", "輪胎換位", "補胎", "氮氣充填", "鋁圈修復", "胎壓偵測器更換", "輪胎更換工資",
      "備胎檢查"},
     2, 20},
    {"電系檢修",
     {"電瓶檢測", "電瓶更換", "電路檢修", "大燈更換", "方向燈更換", "喇叭檢修", "電動窗檢修", "中控鎖檢修", "音響安裝",
      "行車記錄器安裝"},
     3, 30},
    {"冷氣空調",
     {"冷媒充填", "冷氣系統檢漏", "壓縮機更換", "冷凝器清洗", "蒸發器清洗", "鼓風機檢修", "冷氣濾網更換", "膨脹閥更換",
      "冷氣管路更換", "空調除臭"},
     5, 90},
};

// The products a kind of work above may need, by product category, in the
// order of kServiceCategories; body work needs none.
const std::array<const char *, 2> kWorkParts[]{
    {"機油", "濾清器"}, {"煞車系統", "冷卻系統"}, {nullptr, nullptr}, {"輪胎", nullptr}, {"電瓶", nullptr}, {"濾清器", nullptr},
};
// Keeps the two tables the same length so kWorkParts[kind] is valid for every kind labour() draws.
static_assert(std::size(kWorkParts) == std::size(kServiceCategories));

struct Package {
    const char *no, *name;
    std::vector<std::pair<const char *, int>> parts;  // product category, quantity
    std::vector<const char *> services;
};

// Service names must match items above so addPackages finds them in service_list; a part category
// with no product in the item table is left out of the package.
const Package kPackages[]{
    {"M05K", "5000公里保養", {{"機油", 4}, {"濾清器", 1}}, {"更換機油", "更換機油濾芯", "底盤檢查"}},
    {"M10K", "10000公里保養", {{"機油", 4}, {"濾清器", 2}}, {"更換機油", "更換機油濾芯", "更換空氣濾芯", "全車檢查"}},
    {"M20K",
     "20000公里保養",
     {{"機油", 4}, {"濾清器", 2}, {"冷卻系統", 1}},
     {"更換機油", "更換機油濾芯", "更換空氣濾芯", "更換水箱水", "更換煞車油"}},
    {"M40K",
     "40000公里保養",
     {{"機油", 4}, {"濾清器", 3}, {"冷卻系統", 1}},
     {"更換機油", "更換機油濾芯", "更換空氣濾芯", "火星塞更換", "更換變速箱油", "全車檢查"}},
    {"AC01", "冷氣保養", {{"濾清器", 1}}, {"冷媒充填", "冷凝器清洗", "冷氣濾網更換"}},
    {"BK01", "煞車保養", {{"煞車系統", 1}}, {"煞車來令片更換", "煞車碟盤研磨", "更換煞車油"}},
    {"TR01", "輪胎保養套餐", {{"輪胎", 4}}, {"輪胎換位", "四輪定位", "輪胎平衡"}},
    {"BT01", "電瓶保養", {{"電瓶", 1}}, {"電瓶檢測", "電瓶更換"}},
};

const char *const kColours[]{"白", "黑", "銀", "灰", "紅", "藍", "香檳金", "深綠"};
const char *const kEngineSizes[]{"1200", "1500", "1800", "2000", "2400", "2500"};
const char *const kInsurers[]{"富邦產險", "國泰產險", "新光產險", "明台產險", "和泰產險"};

// A built-in array always has at least one element, so the drawn index is always valid.
template <class T, size_t N>
const T &pickOf(QRandomGenerator &rng, const T (&list)[N])
{
    return list[rng.bounded(int(N))];
}

// Lists come from the database and may be empty; then the pick is an empty text.
QString pickOf(QRandomGenerator &rng, const QStringList &list)
{
    return list.isEmpty() ? QString() : list[rng.bounded(int(list.size()))];
}

QString alnum(QRandomGenerator &rng, int length)
{
    static const char digits[] = "ABCDEFGHJKLMNPRSTUVWXYZ0123456789";
    QString s;
    // sizeof minus one leaves out the terminating NUL, so each character is one of the 33 in the
    // literal.
    for (int i = 0; i < length; ++i) s += QLatin1Char(digits[rng.bounded(int(sizeof digits - 1))]);
    return s;
}

// "ABC-1234", as plates have been issued since 2012.
QString plate(QRandomGenerator &rng)
{
    QString s;
    for (int i = 0; i < 3; ++i) s += QLatin1Char(char('A' + rng.bounded(26)));
    // bounded(10000) gives 0 to 9999, padded to four digits, e.g. 42 becomes 0042.
    return s + QStringLiteral("-%1").arg(rng.bounded(10000), 4, 10, QLatin1Char('0'));
}

QStringList catalogueNames(const Db &db, const QString &comp, const QString &kind)
{
    QStringList out;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select cat_name from catlog where comp = ? and cat_type = ? order by sn"),
                                       {comp, kind}))
        out << text(r, QStringLiteral("cat_name"));
    return out;
}

// Adds count vehicles, each owned by a customer drawn from the weighted list; nothing is added
// when the company has no customers of kCustomerKind.
void addVehicles(const Db &db, const QString &comp, int count, QRandomGenerator &rng)
{
    // Fleets own several vehicles each: they come five times in the draw.
    QStringList owners;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select cus_no, cus_ctype from custom where comp = ? and cus_type = ? "
                                                      "order by cus_no"),
                                       {comp, kCustomerKind})) {
        const int weight = text(r, QStringLiteral("cus_ctype")) == QStringLiteral("車隊") ? 5 : 1;
        for (int i = 0; i < weight; ++i) owners << text(r, QStringLiteral("cus_no"));
    }
    if (owners.isEmpty()) return;
    const QStringList makes = vehicleBrands(db, comp);
    const QStringList bodies = catalogueNames(db, comp, QStringLiteral("cartype"));
    const QStringList insurance = catalogueNames(db, comp, QStringLiteral("isu"));
    // Seeded with the company's existing plates so the redraw loop below avoids both old and newly
    // made ones.
    QSet<QString> plates;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select car_no from car where comp = ?"), {comp}))
        plates.insert(text(r, QStringLiteral("car_no")));
    for (int i = 0; i < count; ++i) {
        QString no;
        do no = plate(rng);
        while (plates.contains(no));
        plates.insert(no);
        QVariantMap row = newVehicleRow(comp);
        // The owner's values are copied into the row only when the lookup returns a map; any other
        // result leaves the new row's defaults.
        const auto owner = vehicleOwnerValues(db, comp, owners[rng.bounded(int(owners.size()))]);
        if (const QVariantMap *values = std::get_if<QVariantMap>(&owner))
            for (auto it = values->cbegin(); it != values->cend(); ++it) row[it.key()] = it.value();
        const QString make = pickOf(rng, makes);
        // One of 18 consecutive years; the mileage below grows with the vehicle's age in years.
        const int year = 2008 + rng.bounded(18);
        // Read after the owner's values are merged, so cus_class reflects the owner chosen for
        // this vehicle.
        const bool fleet = row.value(QStringLiteral("cus_class")).toString() == QStringLiteral("車隊");
        row[QStringLiteral("car_no")] = no;
        row[QStringLiteral("car_brand")] = make;
        row[QStringLiteral("car_kind")] = pickOf(rng, vehicleModels(db, comp, make));
        // Seven draws in ten take the first body type; the rest pick uniformly, which can also
        // land on the first.
        row[QStringLiteral("car_type")] = bodies.isEmpty() ? QString() : bodies[rng.bounded(10) < 7 ? 0 : rng.bounded(int(bodies.size()))];
        row[QStringLiteral("car_year")] = QString::number(year);
        row[QStringLiteral("car_color")] = QString::fromUtf8(pickOf(rng, kColours));
        row[QStringLiteral("car_cc")] = QString::fromLatin1(pickOf(rng, kEngineSizes));
        // Age in years times 8000 to 19999 a year, plus 0 to 999.
        row[QStringLiteral("car_mm")] = QString::number((2026 - year) * (8000 + rng.bounded(12000)) + rng.bounded(1000));
        row[QStringLiteral("engine_no")] = alnum(rng, 10);
        row[QStringLiteral("body_no")] = alnum(rng, 17);
        // Days stop at 28 so every month gives a real date.
        row[QStringLiteral("plate_date")] =
            QStringLiteral("%1/%2/%3").arg(year).arg(1 + rng.bounded(12), 2, 10, QLatin1Char('0')).arg(1 + rng.bounded(28), 2, 10, QLatin1Char('0'));
        row[QStringLiteral("use_type")] = fleet ? QStringLiteral("營業用") : QStringLiteral("自用");
        row[QStringLiteral("ins_comp")] = QString::fromUtf8(pickOf(rng, kInsurers));
        row[QStringLiteral("ins_kind")] = pickOf(rng, insurance);
        // 5 to 50 times 10000, so 50000 to 500000.
        row[QStringLiteral("ins_amount")] = QString::number((5 + rng.bounded(46)) * 10000);
        db.insert(QStringLiteral("car"), row);
    }
}

// Hundreds, as a workshop prices its work.
double hundreds(QRandomGenerator &rng, int low, int high) { return 100.0 * (low + rng.bounded(high - low + 1)); }

// Each round writes all 60 items (six kinds of ten) once. n starts from the company's current row
// count, so sn and the SV code follow on from existing rows: with none, the first is sn 1, SV0001.
// More rounds than makes reuse makes from the start; with no makes every round is general.
void addServices(const Db &db, const QString &comp, int scale, QRandomGenerator &rng)
{
    const QStringList makes = vehicleBrands(db, comp);
    const Table &table = *findTable(serviceTables(), QStringLiteral("service_list"));
    int n = db.scalar(QStringLiteral("select count(*) from service_list where comp = ?"), {comp}).toInt();
    // The first round applies to every make; each further one to one make.
    for (int round = 0; round < scale; ++round) {
        const QString make = round == 0 || makes.isEmpty() ? QString() : makes[(round - 1) % makes.size()];
        for (const ServiceCategory &c : kServiceCategories) {
            for (const char *item : c.items) {
                ++n;
                QVariantMap row = emptyRow(table);
                const double price = hundreds(rng, c.low, c.high);
                row[QStringLiteral("comp")] = comp;
                row[QStringLiteral("sn")] = n;
                row[QStringLiteral("car_serno")] = QStringLiteral("SV%1").arg(n, 4, 10, QLatin1Char('0'));
                row[QStringLiteral("item_cat")] = QString::fromUtf8(c.name);
                row[QStringLiteral("item_name")] = QString::fromUtf8(item);
                row[QStringLiteral("item_p")] = price;
                // The second price is 90% and the cost 35% of the price, both rounded to tens,
                // e.g. 1500 gives 1350 and 530 (525 rounds up).
                row[QStringLiteral("item_p1")] = std::round(price * 0.9 / 10) * 10;
                row[QStringLiteral("item_cost")] = std::round(price * 0.35 / 10) * 10;
                row[QStringLiteral("car_brand")] = make;
                row[QStringLiteral("car_memo")] = make.isEmpty() ? QStringLiteral("各廠牌適用") : make + QStringLiteral("專用");
                db.insert(QStringLiteral("service_list"), row);
            }
        }
    }
}

// Creates each package once per round, using the same round-to-make rule as addServices; a code
// that already exists is skipped, so running again adds only missing packages. service_list must
// be filled first.
void addPackages(const Db &db, const QString &comp, int scale)
{
    const QStringList makes = vehicleBrands(db, comp);
    const Table &head = *findTable(serviceTables(), QStringLiteral("maintain_m"));
    const Table &lines = *findTable(serviceTables(), QStringLiteral("maintain_item"));
    for (int round = 0; round < scale; ++round) {
        const QString make = round == 0 || makes.isEmpty() ? QString() : makes[(round - 1) % makes.size()];
        for (const Package &p : kPackages) {
            // Round 0 keeps the bare code; round 2 of M05K becomes M05K-2.
            const QString no = QString::fromLatin1(p.no) + (round == 0 ? QString() : QStringLiteral("-%1").arg(round));
            if (db.exists(QStringLiteral("select 1 from maintain_m where comp = ? and main_no = ?"), {comp, no})) continue;
            QVariantMap row = emptyRow(head);
            row[QStringLiteral("comp")] = comp;
            row[QStringLiteral("main_no")] = no;
            row[QStringLiteral("main_name")] = QString::fromUtf8(p.name);
            row[QStringLiteral("main_brand")] = make;
            row[QStringLiteral("main_memo")] = make.isEmpty() ? QStringLiteral("各廠牌適用") : make + QStringLiteral("專用");
            db.insert(QStringLiteral("maintain_m"), row);
            // Part and service lines are told apart by main_type, and each kind is numbered from 1
            // in its own series.
            auto line = [&](const QString &type, int sn) {
                QVariantMap l = emptyRow(lines);
                l[QStringLiteral("comp")] = comp;
                l[QStringLiteral("main_no")] = no;
                l[QStringLiteral("main_type")] = type;
                l[QStringLiteral("sn")] = sn;
                l[QStringLiteral("item_num")] = 0;
                return l;
            };
            int sn = 0;
            for (const auto &[category, quantity] : p.parts) {
                // The lowest-numbered product of the category stands for the part, at its item_p2
                // price.
                const auto products = db.rows(QStringLiteral("select item_no, item_name, item_p2 from item where comp = ? and item_cat = ? "
                                                             "order by item_no limit 1"),
                                              {comp, QString::fromUtf8(category)});
                // Skipped categories take no number, so sn stays gapless.
                if (products.empty()) continue;
                QVariantMap l = line(QStringLiteral("item"), ++sn);
                l[QStringLiteral("item_no")] = text(products.front(), QStringLiteral("item_no"));
                l[QStringLiteral("item_name")] = text(products.front(), QStringLiteral("item_name"));
                l[QStringLiteral("item_q")] = quantity;
                l[QStringLiteral("item_p")] = products.front().value(QStringLiteral("item_p2")).toDouble();
                db.insert(QStringLiteral("maintain_item"), l);
            }
            sn = 0;
            for (const char *service : p.services) {
                // The make's own price where the list has one, else the general one.
                const auto items = db.rows(QStringLiteral("select car_serno, item_cat, item_name, item_p1 from service_list "
                                                          "where comp = ? and item_name = ? and (car_brand = ? or car_brand = '') "
                                                          "order by car_brand desc, car_serno limit 1"),
                                           {comp, QString::fromUtf8(service), make});
                if (items.empty()) continue;
                QVariantMap l = line(QStringLiteral("service"), ++sn);
                l[QStringLiteral("item_no")] = text(items.front(), QStringLiteral("car_serno"));
                l[QStringLiteral("item_cat")] = text(items.front(), QStringLiteral("item_cat"));
                l[QStringLiteral("item_name")] = text(items.front(), QStringLiteral("item_name"));
                l[QStringLiteral("item_q")] = 1;
                l[QStringLiteral("item_p")] = items.front().value(QStringLiteral("item_p1")).toDouble();
                db.insert(QStringLiteral("maintain_item"), l);
            }
        }
    }
}

// The repair jobs of the demo, one day at a time.
class RepairJobMaker {
public:
    // Keeps its own copies of db and context, and seeds its own generator, so jobs follow only
    // from the seed, the share and the loaded data.
    RepairJobMaker(const Db &db, const RepairContext &ctx, quint32 seed, double share)
        : db_(db), ctx_(ctx), rng_(seed), share_(share)
    {
        load();
    }

    void day(const QDate &day, DemoRepairJobs &out);

private:
    struct Vehicle {
        QDate since;  // the owner's first day at the shop
        QSqlRecord car;
    };

    void load();
    void job(const QDate &day, const QTime &in, DemoRepairJobs &out);
    void labour();
    void pay(bool fleet, QString *finalState);
    const QString &pick(const QStringList &list) { return list[rng_.bounded(int(list.size()))]; }

    Db db_;
    RepairContext ctx_;
    QRandomGenerator rng_;
    double share_ = 1;
    // The one job each call to job() fills, starting it with startNewJob.
    RepairJob job_;
    std::vector<Vehicle> vehicles_;
    // Count of vehicles whose owner has arrived by the current day; since vehicles_ is sorted by
    // since, these form its front, and day() only ever moves it forward.
    size_t open_ = 0;
    std::vector<std::pair<QString, QString>> packages_;  // code, make ('' for every make)
    QHash<QString, QStringList> parts_;                  // product category: a few of its products
};

// Runs from the constructor before any day(): fills the vehicles, packages and part lists that
// day() and labour() draw from.
void RepairJobMaker::load()
{
    const QString comp = ctx_.comp;
    for (const QSqlRecord &r : db_.rows(QStringLiteral("select c.*, u.cus_date as owner_since from car c left join custom u "
                                                       "on u.comp = c.comp and u.cus_no = c.cus_no and u.cus_type = ? "
                                                       "where c.comp = ? order by c.car_no"),
                                        {kCustomerKind, comp}))
        vehicles_.push_back({parseDate(text(r, QStringLiteral("owner_since"))), r});
    // Stable, so vehicles whose owners arrived on the same day stay in car_no order.
    std::stable_sort(vehicles_.begin(), vehicles_.end(), [](const Vehicle &a, const Vehicle &b) { return a.since < b.since; });
    for (const QSqlRecord &r : db_.rows(QStringLiteral("select main_no, main_brand from maintain_m where comp = ? order by main_no"), {comp}))
        packages_.emplace_back(text(r, QStringLiteral("main_no")), text(r, QStringLiteral("main_brand")));
    for (const auto &kinds : kWorkParts)
        for (const char *kind : kinds) {
            // A category listed twice in kWorkParts is looked up only once; each keeps at most its
            // first three products by item_no.
            if (!kind || parts_.contains(QString::fromUtf8(kind))) continue;
            QStringList &products = parts_[QString::fromUtf8(kind)];
            for (const QSqlRecord &r : db_.rows(QStringLiteral("select item_no from item where comp = ? and item_cat = ? "
                                                               "order by item_no limit 3"),
                                                {comp, QString::fromUtf8(kind)}))
                products << text(r, QStringLiteral("item_no"));
        }
}

// Advances open_ past owners with no valid first day or one on or before this day, then schedules
// arrivals; days before any owner is open, and Sundays, get no jobs.
void RepairJobMaker::day(const QDate &day, DemoRepairJobs &out)
{
    while (open_ < vehicles_.size() && (!vehicles_[open_].since.isValid() || vehicles_[open_].since <= day)) ++open_;
    if (open_ == 0 || day.dayOfWeek() == Qt::Sunday) return;
    // Cars come in between half past eight and half past four.
    const int n = 2 + rng_.bounded(3);
    for (int i = 0; i < n; ++i) {
        // Arrival i falls 8h*i/n after 08:30 plus 0 to 59 minutes, e.g. n = 4 gives slots at
        // 08:30, 10:30, 12:30 and 14:30 before the extra minutes.
        const QTime in = QTime(8, 30).addSecs(8 * 3600 * i / n + 60 * rng_.bounded(60));
        // Arrival times are drawn even for skipped arrivals; with a share of 1 or more no extra
        // draw is made, so the random sequence differs from that of a smaller share.
        if (share_ >= 1 || rng_.generateDouble() < share_) job(day, in, out);
    }
}

void RepairJobMaker::job(const QDate &day, const QTime &in, DemoRepairJobs &out)
{
    // Every refusal aborts the whole run as a DbError naming the job word, the day and the reason.
    const auto refused = [&](const Refusal &r) { return DbError(QStringLiteral("%1 %2: %3").arg(repairjob::Word, dateText(day), r.text)); };
    RepairJob &job = job_;
    // ctx_.now carries the simulated arrival into every call below.
    ctx_.now = QDateTime(day, in);
    if (auto r = startNewJob(db_, ctx_, job, day)) throw refused(*r);
    // Only owners already open by this day are drawn, uniformly among the first open_ vehicles.
    const Vehicle &v = vehicles_[rng_.bounded(quint32(open_))];
    if (auto r = fillVehicle(db_, ctx_, job, v.car)) throw refused(*r);
    // Ready one to four whole hours after arrival.
    const QTime ready = in.addSecs(3600 * (1 + rng_.bounded(4)));
    job.set(QStringLiteral("car_mm"), text(v.car, QStringLiteral("car_mm")));
    job.set(QStringLiteral("ser_intime"), dateText(day) + in.toString(QStringLiteral(" hh:mm")));
    job.set(QStringLiteral("ser_outtime"), dateText(day) + ready.toString(QStringLiteral(" hh:mm")));

    const QString make = text(v.car, QStringLiteral("car_brand"));
    QStringList packages;
    // Packages for every make or for this vehicle's make; when any fit, a coin flip chooses a
    // package over loose labour.
    for (const auto &[code, brand] : packages_)
        if (brand.isEmpty() || brand == make) packages << code;
    if (!packages.isEmpty() && rng_.bounded(2) == 0)
        expandPackage(db_, ctx_, job, pick(packages));  // the demo's packages hold only its own products
    else
        labour();

    // One private customer in five asks for a uniform invoice, its tax included.
    const bool fleet = text(v.car, QStringLiteral("cus_class")) == QStringLiteral("車隊");
    const bool invoiced = !fleet && rng_.bounded(5) == 0;
    if (invoiced) {
        job.set(QStringLiteral("ser_invtype"), QStringLiteral("內含"));
        job.set(QStringLiteral("ser_invp"), QStringLiteral("列印"));
    }
    QString finalState;
    pay(fleet, &finalState);
    // Three history lines in order, ending with the state pay() chose.
    for (const QString &state : {QStringLiteral("待修"), QStringLiteral("維修中"), finalState})
        job.history.setValue(appendHistoryLine(ctx_, job), QStringLiteral("item_state"), state);

    const RepairSaveOutcome saved = saveRepairJob(db_, ctx_, job);
    if (saved.refusal) throw refused(*saved.refusal);
    // A pending question is also thrown as a refusal, with its caption and text.
    if (saved.question) throw refused({saved.question->caption, saved.question->text});
    ++out.jobs;
    if (invoiced) {
        // Through the window's own road, on the company's kind of invoice. A
        // book used up, or an electronic invoice with no uploader to hand it
        // to, leaves the job without one, as a clerk would find it.
        RepairInvoiceIssue issue;
        // Four digits, 0000 to 9998.
        issue.random = QStringLiteral("%1").arg(rng_.bounded(9999), 4, 10, QLatin1Char('0'));
        issue.now = QDateTime(day, ready);
        const RepairSaveOutcome inv = issueRepairInvoice(db_, ctx_, job, issue);
        // Only successful issues are counted; a refusal here does not stop the run.
        if (!inv.refusal && !inv.question) ++out.invoiced;
    }
    // Records each part line the saved job holds, with its day, product and quantity.
    for (int i = 0; i < job.parts.count(); ++i)
        out.parts.push_back({day, job.parts.text(i, QStringLiteral("item_no")), job.parts.value(i, QStringLiteral("item_q")).toDouble()});
}

// One kind of work: one to three of its items and, now and then, a part it needs.
void RepairJobMaker::labour()
{
    const int kind = rng_.bounded(int(std::size(kServiceCategories)));
    const ServiceCategory &c = kServiceCategories[kind];
    std::vector<int> items;
    // Items are drawn with repetition and repeats skipped, so one to three draws may give fewer
    // lines.
    for (int i = 0, n = 1 + rng_.bounded(3); i < n; ++i) {
        const int item = rng_.bounded(int(std::size(c.items)));
        if (std::find(items.begin(), items.end(), item) != items.end()) continue;
        items.push_back(item);
        appendServiceLine(db_, ctx_, job_, QString::fromUtf8(c.name), QString::fromUtf8(c.items[item]));
    }
    const auto &kinds = kWorkParts[kind];
    // No part for kinds without any listed category, and otherwise only 4 times in 10.
    if (!kinds[0] || rng_.bounded(10) >= 4) return;
    // When a second category exists it is chosen half the time.
    const QString category = QString::fromUtf8(kinds[kinds[1] && rng_.bounded(2) ? 1 : 0]);
    const QStringList &products = parts_.value(category);
    if (products.isEmpty()) return;
    const int row = appendPartLine(ctx_, job_);
    if (enterPartProduct(db_, ctx_, job_, row, pick(products))) return;  // the line is gone
    // Tyres come in 2 (two draws in three) or 4, oil as 4, anything else as 1; applyPartQuantity
    // then applies the new quantity to the line.
    const double qty = category == QStringLiteral("輪胎") ? (rng_.bounded(3) ? 2 : 4) : category == QStringLiteral("機油") ? 4 : 1;
    job_.parts.setValue(row, QStringLiteral("item_q"), qty);
    applyPartQuantity(ctx_, job_, row);
}

// Most pay in full when they collect the car, some leave a deposit; fleets
// pay half their jobs on the spot and have the rest billed at the month's end.
void RepairJobMaker::pay(bool fleet, QString *finalState)
{
    RepairJob &job = job_;
    // Totals first, so ser_ar holds the amount owed that the deposit is worked from.
    recomputeRepairTotals(ctx_, job);
    const int u = rng_.bounded(100);
    // u is 0 to 99: private customers pay in full 85 times in 100, leave a deposit 8 times (85 to
    // 92) and pay nothing 7 times; fleets pay in full half the time and never leave a deposit.
    const bool full = fleet ? u < 50 : u < 85;
    const bool part = !full && !fleet && u < 93;
    const QString kind = rng_.bounded(5) < 3 ? QStringLiteral("現金") : QStringLiteral("刷卡");
    *finalState = full || rng_.bounded(2) ? QStringLiteral("已交車") : QStringLiteral("完工");
    const double owed = job.number(QStringLiteral("ser_ar"));
    // Half the amount owed, rounded down to hundreds, e.g. 1750 gives 800; below 200 it is 0 and
    // no deposit receipt is made.
    const double deposit = std::floor(owed / 2 / 100) * 100;
    if (owed <= 0 || !(full || (part && deposit > 0))) return;
    const int row = appendReceipt(ctx_, job);
    job.receipts.setValue(row, QStringLiteral("ser_type"), kind);
    // A full payment sets only the receipt kind; the amount is left as appendReceipt made it.
    if (!full) job.receipts.setValue(row, QStringLiteral("ser_num"), deposit);
}

}  // namespace

// Order matters: packages look up the service list just written, and vehicles are drawn last from
// the same generator. Each unit of scale adds 60 service items, one round of packages and 200
// vehicles; values below 1 count as 1.
void addDemoWorkshop(const Db &db, const QString &comp, int scale, quint32 seed)
{
    scale = std::max(1, scale);
    QRandomGenerator rng(seed);
    addServices(db, comp, scale, rng);
    addPackages(db, comp, scale);
    addVehicles(db, comp, 200 * scale, rng);
}

// Runs day() for every day from from to to inclusive; an invalid or later start gives no jobs. A
// blank user name falls back to the user number, and blank number patterns to %.0f.
DemoRepairJobs addDemoRepairJobs(const Db &db, const QString &comp, const QString &userNo, const QString &store,
                                 const QDate &from, const QDate &to, quint32 seed, double share)
{
    Session s;
    s.comp = comp;
    s.userNo = userNo;
    s.store = store;
    loadSession(db, s);
    RepairContext ctx = repairContext(s);
    if (ctx.userName.isEmpty()) ctx.userName = userNo;
    for (QString *pattern : {&ctx.qtyPattern, &ctx.pricePattern, &ctx.amountPattern})
        if (pattern->isEmpty()) *pattern = QStringLiteral("%.0f");
    DemoRepairJobs out;
    RepairJobMaker maker(db, ctx, seed, share);
    for (QDate d = from; d.isValid() && d <= to; d = d.addDays(1)) maker.day(d, out);
    return out;
}

}  // namespace orbel
