#include "demo_masters.h"

#include "masters/categories.h"
#include "masters/masters_schema.h"
#include "masters/partners.h"
#include "masters/products.h"
#include "platform/schema.h"

#include <QDate>
#include <cmath>

namespace orbel {

QString demoTaxNumber(int seed)
{
    static constexpr int weights[]{1, 2, 1, 2, 1, 2, 4, 1};
    const QString head = QStringLiteral("%1").arg(seed % 10000000, 7, 10, QLatin1Char('0'));
    for (int check = 0; check < 10; ++check) {
        const QString n = head + QString::number(check);
        int sum = 0;
        for (int i = 0; i < 8; ++i) {
            const int p = n[i].digitValue() * weights[i];
            sum += p / 10 + p % 10;
        }
        if (sum % 10 == 0) return n;
    }
    return head + QLatin1Char('0');  // not reached: one check digit always fits
}

namespace {
void addCurrency(const Db &db, const QString &comp, const char *code, double rate, int decimals, const char *country)
{
    db.exec(QStringLiteral("insert into cuery (comp, cuery_no, cuery_num, cuery_coun, cuery_dec, cuery_for, cuery_for2) "
                           "values (?,?,?,?,?,?,?)"),
            {comp, QString::fromLatin1(code), rate, QString::fromUtf8(country), decimals,
             QStringLiteral("%.%1f").arg(decimals), decimals ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0")});
}

struct DemoPartner {
    const char *no, *fullName, *address, *tel, *mobile, *contact, *category;
    bool company;  // has a tax number and an invoice title
    int level;
};
}  // namespace

void addDemoMasters(const Db &db, const QString &comp, const QString &userName)
{
    addCurrency(db, comp, "USD", 30.5, 2, "美國");
    addCurrency(db, comp, "JPY", 0.2150, 0, "日本");
    addCurrency(db, comp, "CNY", 4.2800, 2, "中國");

    const std::pair<const char *, std::vector<const char *>> lists[]{
        {"C", {"機油", "輪胎", "煞車系統", "電瓶", "濾清器", "雨刷", "冷卻系統"}},
        {"C1", {"全合成", "半合成", "礦物油", "來令片", "碟盤"}},
        {"L", {"Mobil", "Castrol", "Shell", "米其林", "普利司通", "瑪吉斯", "GS統力", "Bosch", "Valeo"}},
        {"P", {"個", "瓶", "公升", "條", "組", "片", "次", "支"}},
        {"A", {"現金", "信用卡", "匯款", "月結"}},
        {"ctype", {"一般客戶", "車隊", "同業", "公司行號"}},
        {"cartype", {"轎車", "休旅車", "貨車", "機車"}},
        {"M", {"定期保養", "一般維修", "鈑金烤漆", "輪胎更換", "電系檢修"}},
        {"S", {"待修", "維修中", "待料", "完工", "已交車"}},
        {"mpay", {"LINE Pay", "街口支付", "Apple Pay"}},
        {"isu", {"強制險", "第三人責任險", "車體險", "竊盜險"}},
    };
    for (const auto &[kind, names] : lists)
        for (const char *n : names) addCategory(db, comp, QString::fromLatin1(kind), QString::fromUtf8(n));
    const std::pair<const char *, std::vector<const char *>> makes[]{
        {"TOYOTA", {"ALTIS", "CAMRY", "RAV4", "YARIS"}},
        {"HONDA", {"CIVIC", "CR-V", "FIT"}},
        {"NISSAN", {"SENTRA", "X-TRAIL", "KICKS"}},
        {"FORD", {"FOCUS", "KUGA"}},
        {"MITSUBISHI", {"OUTLANDER", "DELICA"}},
    };
    for (const auto &[make, models] : makes) {
        addCategory(db, comp, catkind::CarBrand, QString::fromLatin1(make));
        for (const char *m : models) addCategory(db, comp, catkind::CarKind, QString::fromLatin1(m), QString::fromLatin1(make));
    }

    const DemoPartner customers[]{
        {"C0001", "陳志明", "台北市大安區復興南路一段250號", "02-2755-1234", "0912-345-678", "陳志明", "一般客戶", false, 1},
        {"C0002", "林美玲", "新北市板橋區文化路一段188號", "02-2968-5566", "0922-111-222", "林美玲", "一般客戶", false, 1},
        {"C0003", "大安交通股份有限公司", "台北市大安區和平東路二段96號", "02-2701-8888", "0935-246-810", "黃經理", "車隊", true, 3},
        {"C0004", "王建國", "桃園市中壢區中正路300號", "03-422-7788", "0910-778-899", "王建國", "一般客戶", false, 1},
        {"C0005", "張淑芬", "台中市西屯區台灣大道三段99號", "04-2258-3344", "0928-556-677", "張淑芬", "一般客戶", false, 1},
        {"C0006", "順達汽車修配廠", "新北市三重區重新路四段12號", "02-2977-4455", "0939-135-792", "李師傅", "同業", true, 4},
        {"C0007", "吳俊傑", "台北市中山區南京東路二段120號", "02-2541-9900", "0953-864-213", "吳俊傑", "一般客戶", false, 2},
        {"C0008", "宏遠物流有限公司", "桃園市蘆竹區南崁路一段88號", "03-311-6677", "0918-202-303", "蔡課長", "車隊", true, 3},
        {"C0009", "劉雅婷", "新竹市東區光復路二段101號", "03-571-2233", "0987-654-321", "劉雅婷", "一般客戶", false, 1},
        {"C0010", "鄭文雄", "台南市東區東門路二段55號", "06-274-8899", "0932-443-221", "鄭文雄", "一般客戶", false, 1},
        {"C0011", "欣欣科技股份有限公司", "台北市內湖區瑞光路513巷22號", "02-2659-1000", "0916-888-123", "許小姐", "公司行號", true, 2},
        {"C0012", "楊宗翰", "高雄市苓雅區四維三路6號", "07-331-5566", "0919-246-135", "楊宗翰", "一般客戶", false, 1},
        {"C0013", "黃麗華", "新北市新店區北新路三段200號", "02-8911-2345", "0958-369-147", "黃麗華", "一般客戶", false, 1},
        {"C0014", "台北市計程車服務合作社", "台北市松山區八德路四段760號", "02-2766-3322", "0921-753-951", "周理事", "車隊", true, 3},
        {"C0015", "蔡明宏", "基隆市仁愛區愛三路30號", "02-2422-6789", "0937-159-357", "蔡明宏", "一般客戶", false, 1},
        {"C0016", "許家豪", "宜蘭縣羅東鎮公正路168號", "03-954-1122", "0963-852-741", "許家豪", "一般客戶", false, 2},
        {"C0017", "謝佩君", "台中市北區三民路三段129號", "04-2225-7788", "0975-123-456", "謝佩君", "一般客戶", false, 1},
        {"C0018", "永發汽車材料行", "台中市南屯區五權西路二段666號", "04-2475-9911", "0911-222-333", "何老闆", "同業", true, 4},
        {"C0019", "洪志偉", "彰化縣彰化市中山路二段250號", "04-722-3456", "0930-777-888", "洪志偉", "一般客戶", false, 1},
        {"C0020", "郭怡君", "屏東縣屏東市自由路500號", "08-733-2211", "0952-444-555", "郭怡君", "一般客戶", false, 1},
    };
    const DemoPartner suppliers[]{
        {"S0001", "全球潤滑油股份有限公司", "新北市五股區五權路21號", "02-2298-1000", "0912-000-111", "鍾業務", "", true, 1},
        {"S0002", "台灣輪胎貿易有限公司", "桃園市龜山區文化一路88號", "03-328-2000", "0922-000-222", "曾業務", "", true, 1},
        {"S0003", "正大汽車零件有限公司", "台中市大里區中興路一段277號", "04-2481-3000", "0933-000-333", "賴小姐", "", true, 1},
        {"S0004", "統力電池經銷商", "台南市永康區中正南路400號", "06-253-4000", "0944-000-444", "邱先生", "", true, 1},
        {"S0005", "佳美汽車百貨", "高雄市三民區建國二路150號", "07-235-5000", "0955-000-555", "潘小姐", "", true, 1},
    };
    const Table &custom = *findTable(mastersTables(), QStringLiteral("custom"));
    const QDate since(2024, 1, 8);
    int n = 0;
    auto add = [&](const DemoPartner &p, const QString &kind) {
        QVariantMap row = emptyRow(custom);
        const QVariantMap defaults = newPartnerRow(comp, kind, QStringLiteral("內含"), userName, since.addDays(n * 11));
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) row[it.key()] = it.value();
        const QString fullName = QString::fromUtf8(p.fullName);
        row[QStringLiteral("cus_no")] = QString::fromLatin1(p.no);
        row[QStringLiteral("cus_fname")] = fullName;
        row[QStringLiteral("cus_name")] = shortNameFor(fullName, QString());
        row[QStringLiteral("cus_add")] = QString::fromUtf8(p.address);
        row[QStringLiteral("cus_tel1")] = QString::fromLatin1(p.tel);
        row[QStringLiteral("cus_tel2")] = QString::fromLatin1(p.mobile);
        row[QStringLiteral("cus_att")] = QString::fromUtf8(p.contact);
        row[QStringLiteral("cus_ctype")] = QString::fromUtf8(p.category);
        row[QStringLiteral("cus_level")] = QString::number(p.level);
        if (p.company) {
            row[QStringLiteral("cus_inv")] = demoTaxNumber(2345601 + n * 7919);
            row[QStringLiteral("cus_title")] = fullName;
            row[QStringLiteral("cus_text")] = QStringLiteral("外加");
        }
        row[QStringLiteral("cus_chtime")] = partnerChangeStamp(QDateTime(since.addDays(n * 11), QTime(9, 30)));
        db.insert(QStringLiteral("custom"), row);
        ++n;
    };
    for (const DemoPartner &p : customers) add(p, kCustomerKind);
    for (const DemoPartner &p : suppliers) add(p, kSupplierKind);
    addDemoProducts(db, comp);
}

namespace {
struct ProductFamily {
    const char *category, *sub, *unit;
    std::vector<const char *> brands;
    std::vector<const char *> names;
    double base;  // list price of the first of the family
};
}  // namespace

void addDemoProducts(const Db &db, const QString &comp)
{
    const ProductFamily families[]{
        {"機油", "全合成", "瓶", {"Mobil", "Castrol", "Shell"}, {"5W-30 機油 1L", "5W-40 機油 1L", "0W-20 機油 1L", "10W-40 機油 4L"}, 380},
        {"輪胎", "", "條", {"米其林", "普利司通", "瑪吉斯"}, {"195/65R15", "205/55R16", "215/60R16", "225/45R17", "235/55R18"}, 2600},
        {"煞車系統", "來令片", "組", {"Bosch"}, {"前來令片", "後來令片", "煞車油 DOT4", "煞車碟盤"}, 900},
        {"電瓶", "", "個", {"GS統力"}, {"55B24L 電瓶", "75D23L 電瓶", "80D26L 電瓶", "DIN65 電瓶"}, 2300},
        {"濾清器", "", "個", {"Valeo", "Bosch"}, {"機油芯", "空氣芯", "冷氣芯", "汽油芯"}, 250},
        {"雨刷", "", "支", {"Bosch", "Valeo"}, {"軟骨雨刷 16吋", "軟骨雨刷 20吋", "軟骨雨刷 24吋"}, 320},
        {"冷卻系統", "", "瓶", {"Shell"}, {"水箱精 2L", "水箱精 4L", "水箱清洗劑"}, 280},
    };
    const Table &item = *findTable(mastersTables(), QStringLiteral("item"));
    const QDate since(2024, 2, 1);
    int n = 0;
    QStringList numbers;
    auto price = [](double v) { return std::round(v); };
    while (n < 200) {
        for (const ProductFamily &f : families) {
            for (size_t k = 0; k < f.names.size() && n < 200; ++k) {
                const char *brand = f.brands[static_cast<size_t>(n) % f.brands.size()];
                QVariantMap row = emptyRow(item);
                const QVariantMap defaults = newProductRow(comp, since.addDays(n));
                for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) row[it.key()] = it.value();
                // The number is the product's EAN-13 barcode, as scanned at the counter.
                const QString twelve = QStringLiteral("471%1").arg(1000000 + n * 37, 9, 10, QLatin1Char('0'));
                const QString no = twelve + QString::number(ean13CheckDigit(twelve));
                const double p0 = price(f.base * (1.0 + 0.07 * double(k)) + (n / 35) * 10);
                row[QStringLiteral("item_no")] = no;
                row[QStringLiteral("item_name")] = QStringLiteral("%1 %2").arg(QString::fromUtf8(brand), QString::fromUtf8(f.names[k]));
                row[QStringLiteral("item_cat")] = QString::fromUtf8(f.category);
                row[QStringLiteral("item_cat1")] = QString::fromUtf8(f.sub);
                row[QStringLiteral("item_label")] = QString::fromUtf8(brand);
                row[QStringLiteral("item_ps")] = QString::fromUtf8(f.unit);
                // Four levels: list, retail, repair and the fleet discount.
                row[QStringLiteral("item_p0")] = p0;
                row[QStringLiteral("item_p1")] = price(p0 * 0.95);
                row[QStringLiteral("item_p2")] = price(p0 * 0.9);
                row[QStringLiteral("item_p3")] = price(p0 * 0.85);
                row[QStringLiteral("item_p4")] = price(p0 * 0.8);
                row[QStringLiteral("item_cost")] = price(p0 * 0.6);
                row[QStringLiteral("item_pt")] = price(p0 * 0.75);
                row[QStringLiteral("item_pts")] = n % 23 == 0 ? QStringLiteral("是") : QStringLiteral("否");
                if (QString::fromUtf8(f.category) == QStringLiteral("輪胎")) {
                    row[QStringLiteral("car_brand")] = QStringLiteral("TOYOTA");
                    row[QStringLiteral("car_memo")] = QStringLiteral("原廠規格");
                }
                db.insert(QStringLiteral("item"), row);
                numbers << no;
                ++n;
            }
        }
    }
    // Two kits: an oil change (oil and its filter) and a brake service (pads and fluid).
    auto addKit = [&](const QString &kitName, const QList<std::pair<int, double>> &parts) {
        const QString twelve = QStringLiteral("471%1").arg(9000000 + numbers.size(), 9, 10, QLatin1Char('0'));
        const QString kitNo = twelve + QString::number(ean13CheckDigit(twelve));
        double cost = 0;
        for (const auto &[index, q] : parts) {
            const QString part = numbers.at(index);
            const QSqlRecord r = db.rows(QStringLiteral("select * from item where comp = ? and item_no = ?"), {comp, part}).front();
            const double c = r.value(QStringLiteral("item_cost")).toDouble();
            cost += c * q;
            db.exec(QStringLiteral("insert into item_bom (comp, item_no, item_ano, item_name, item_q, item_ps, item_cost, item_memo, "
                                   "item_type) values (?,?,?,?,?,?,?,'','')"),
                    {comp, kitNo, part, text(r, QStringLiteral("item_name")), q, text(r, QStringLiteral("item_ps")), c});
        }
        QVariantMap row = emptyRow(item);
        const QVariantMap defaults = newProductRow(comp, since);
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) row[it.key()] = it.value();
        const double p0 = price(cost / 0.6);
        row[QStringLiteral("item_no")] = kitNo;
        row[QStringLiteral("item_name")] = kitName;
        row[QStringLiteral("item_cat")] = QStringLiteral("機油");
        row[QStringLiteral("item_ps")] = QStringLiteral("組");
        for (const char *c : {"item_p0", "item_p1", "item_p2", "item_p3", "item_p4"}) row[QString::fromLatin1(c)] = p0;
        row[QStringLiteral("item_cost")] = price(cost);
        db.insert(QStringLiteral("item"), row);
        numbers << kitNo;
    };
    addKit(QStringLiteral("機油保養套餐"), {{0, 4}, {17, 1}});  // four litres of oil and the oil filter
    addKit(QStringLiteral("煞車保養套餐"), {{9, 1}, {11, 1}});  // front pads and brake fluid
}

}  // namespace orbel
