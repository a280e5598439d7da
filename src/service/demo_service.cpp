#include "demo_service.h"

#include "masters/categories.h"
#include "masters/partners.h"
#include "platform/schema.h"
#include "service/service_schema.h"
#include "service/vehicles.h"

#include <QRandomGenerator>
#include <QSet>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace orbel {

namespace {

struct ServiceCategory {
    const char *name;
    const char *items[10];
    int low, high;  // repair prices, in hundreds
};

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

struct Package {
    const char *no, *name;
    std::vector<std::pair<const char *, int>> parts;  // product category, quantity
    std::vector<const char *> services;
};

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

template <class T, size_t N>
const T &pickOf(QRandomGenerator &rng, const T (&list)[N])
{
    return list[rng.bounded(int(N))];
}

QString pickOf(QRandomGenerator &rng, const QStringList &list)
{
    return list.isEmpty() ? QString() : list[rng.bounded(int(list.size()))];
}

QString alnum(QRandomGenerator &rng, int length)
{
    static const char digits[] = "ABCDEFGHJKLMNPRSTUVWXYZ0123456789";
    QString s;
    for (int i = 0; i < length; ++i) s += QLatin1Char(digits[rng.bounded(int(sizeof digits - 1))]);
    return s;
}

// "ABC-1234", as plates have been issued since 2012.
QString plate(QRandomGenerator &rng)
{
    QString s;
    for (int i = 0; i < 3; ++i) s += QLatin1Char(char('A' + rng.bounded(26)));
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
    QSet<QString> plates;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select car_no from car where comp = ?"), {comp}))
        plates.insert(text(r, QStringLiteral("car_no")));
    for (int i = 0; i < count; ++i) {
        QString no;
        do no = plate(rng);
        while (plates.contains(no));
        plates.insert(no);
        QVariantMap row = newVehicleRow(comp);
        const auto owner = vehicleOwnerValues(db, comp, owners[rng.bounded(int(owners.size()))]);
        if (const QVariantMap *values = std::get_if<QVariantMap>(&owner))
            for (auto it = values->cbegin(); it != values->cend(); ++it) row[it.key()] = it.value();
        const QString make = pickOf(rng, makes);
        const int year = 2008 + rng.bounded(18);
        const bool fleet = row.value(QStringLiteral("cus_class")).toString() == QStringLiteral("車隊");
        row[QStringLiteral("car_no")] = no;
        row[QStringLiteral("car_brand")] = make;
        row[QStringLiteral("car_kind")] = pickOf(rng, vehicleModels(db, comp, make));
        row[QStringLiteral("car_type")] = bodies.isEmpty() ? QString() : bodies[rng.bounded(10) < 7 ? 0 : rng.bounded(int(bodies.size()))];
        row[QStringLiteral("car_year")] = QString::number(year);
        row[QStringLiteral("car_color")] = QString::fromUtf8(pickOf(rng, kColours));
        row[QStringLiteral("car_cc")] = QString::fromLatin1(pickOf(rng, kEngineSizes));
        row[QStringLiteral("car_mm")] = QString::number((2026 - year) * (8000 + rng.bounded(12000)) + rng.bounded(1000));
        row[QStringLiteral("engine_no")] = alnum(rng, 10);
        row[QStringLiteral("body_no")] = alnum(rng, 17);
        row[QStringLiteral("plate_date")] =
            QStringLiteral("%1/%2/%3").arg(year).arg(1 + rng.bounded(12), 2, 10, QLatin1Char('0')).arg(1 + rng.bounded(28), 2, 10, QLatin1Char('0'));
        row[QStringLiteral("use_type")] = fleet ? QStringLiteral("營業用") : QStringLiteral("自用");
        row[QStringLiteral("ins_comp")] = QString::fromUtf8(pickOf(rng, kInsurers));
        row[QStringLiteral("ins_kind")] = pickOf(rng, insurance);
        row[QStringLiteral("ins_amount")] = QString::number((5 + rng.bounded(46)) * 10000);
        db.insert(QStringLiteral("car"), row);
    }
}

// Hundreds, as a workshop prices its work.
double hundreds(QRandomGenerator &rng, int low, int high) { return 100.0 * (low + rng.bounded(high - low + 1)); }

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
                row[QStringLiteral("item_p1")] = std::round(price * 0.9 / 10) * 10;
                row[QStringLiteral("item_cost")] = std::round(price * 0.35 / 10) * 10;
                row[QStringLiteral("car_brand")] = make;
                row[QStringLiteral("car_memo")] = make.isEmpty() ? QStringLiteral("各廠牌適用") : make + QStringLiteral("專用");
                db.insert(QStringLiteral("service_list"), row);
            }
        }
    }
}

void addPackages(const Db &db, const QString &comp, int scale)
{
    const QStringList makes = vehicleBrands(db, comp);
    const Table &head = *findTable(serviceTables(), QStringLiteral("maintain_m"));
    const Table &lines = *findTable(serviceTables(), QStringLiteral("maintain_item"));
    for (int round = 0; round < scale; ++round) {
        const QString make = round == 0 || makes.isEmpty() ? QString() : makes[(round - 1) % makes.size()];
        for (const Package &p : kPackages) {
            const QString no = QString::fromLatin1(p.no) + (round == 0 ? QString() : QStringLiteral("-%1").arg(round));
            if (db.exists(QStringLiteral("select 1 from maintain_m where comp = ? and main_no = ?"), {comp, no})) continue;
            QVariantMap row = emptyRow(head);
            row[QStringLiteral("comp")] = comp;
            row[QStringLiteral("main_no")] = no;
            row[QStringLiteral("main_name")] = QString::fromUtf8(p.name);
            row[QStringLiteral("main_brand")] = make;
            row[QStringLiteral("main_memo")] = make.isEmpty() ? QStringLiteral("各廠牌適用") : make + QStringLiteral("專用");
            db.insert(QStringLiteral("maintain_m"), row);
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
                const auto products = db.rows(QStringLiteral("select item_no, item_name, item_p2 from item where comp = ? and item_cat = ? "
                                                             "order by item_no limit 1"),
                                              {comp, QString::fromUtf8(category)});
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

}  // namespace

void addDemoWorkshop(const Db &db, const QString &comp, int scale, quint32 seed)
{
    scale = std::max(1, scale);
    QRandomGenerator rng(seed);
    addServices(db, comp, scale, rng);
    addPackages(db, comp, scale);
    addVehicles(db, comp, 200 * scale, rng);
}

}  // namespace orbel
