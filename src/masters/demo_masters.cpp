#include "demo_masters.h"

#include "masters/categories.h"
#include "masters/masters_schema.h"
#include "masters/partners.h"
#include "masters/products.h"
#include "platform/schema.h"

#include <QDate>
#include <QRandomGenerator>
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

void addDemoMasters(const Db &db, const QString &comp, const QString &userName, const QDate &since)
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
        {"M", {"定期保養", "一般維修", "鈑金烤漆", "輪胎更換", "電系檢修", "冷氣空調"}},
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
    addDemoProducts(db, comp, since.addDays(24));
}

namespace {
struct ProductFamily {
    const char *category, *sub, *unit;
    std::vector<const char *> brands;
    std::vector<const char *> names;
    double base;  // list price of the first of the family
};
}  // namespace

void addDemoProducts(const Db &db, const QString &comp, const QDate &since)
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

namespace {
template <typename T, size_t N>
const T &pickOf(QRandomGenerator &rng, const T (&list)[N])
{
    return list[rng.bounded(quint32(N))];
}

// The date of the k-th of n rows: a fifth from the first day, the rest spread evenly after it.
QDate spreadDate(int k, int n, const QDate &from, const QDate &to)
{
    const int early = n / 5;
    if (k < early || n <= early) return from;
    const qint64 span = from.daysTo(to);
    return from.addDays(span * (k - early) / std::max(1, n - early));
}

struct Area {
    const char *city, *tel;
    std::vector<const char *> districts;
};

// NULL columns left out: rows alike share one statement, which a bulk
// writer's StatementCache prepares once.
void insertValued(const Db &db, const QString &table, QVariantMap row)
{
    row.removeIf([](const auto &it) { return !it.value().isValid(); });
    db.insert(table, row);
}
}  // namespace

void addGeneratedPartners(const Db &db, const QString &comp, const QString &userName, int customers, int suppliers,
                          quint32 seed, const QDate &from, const QDate &to)
{
    static const char *const surnames[]{"陳", "林", "黃", "張", "李", "王", "吳", "劉", "蔡", "楊", "許", "鄭", "謝", "郭", "洪",
                                        "曾", "邱", "廖", "賴", "周", "徐", "蘇", "葉", "莊", "呂", "江", "何", "蕭", "羅", "高"};
    static const char *const given[]{"志明", "美玲", "建國", "淑芬", "俊傑", "雅婷", "文雄", "宗翰", "麗華", "明宏",
                                     "家豪", "佩君", "志偉", "怡君", "冠宇", "欣怡", "承恩", "詩涵", "宇軒", "子晴",
                                     "柏翰", "思妤", "家瑋", "宜蓁", "彥廷", "雅雯", "俊宏", "惠如", "建宏", "玉珍"};
    static const char *const firms[]{"大安", "宏遠", "永發", "順達", "欣欣", "長興", "台新", "正大", "東昇",
                                     "金鼎", "全順", "新光", "華南", "仁愛", "大同", "信達", "勝利", "友聯"};
    struct Trade { const char *word, *category; int level; };
    static const Trade trades[]{{"交通", "車隊", 3}, {"物流", "車隊", 3}, {"貨運", "車隊", 3}, {"租賃", "車隊", 3},
                                {"汽車修配廠", "同業", 4}, {"汽車材料行", "同業", 4}, {"科技", "公司行號", 2},
                                {"企業", "公司行號", 2}, {"工程", "公司行號", 2}, {"實業", "公司行號", 2}};
    static const char *const forms[]{"股份有限公司", "有限公司"};
    static const Area areas[]{{"台北市", "02", {"大安區", "中山區", "信義區", "內湖區", "士林區", "松山區"}},
                              {"新北市", "02", {"板橋區", "三重區", "新莊區", "中和區", "新店區", "汐止區"}},
                              {"桃園市", "03", {"中壢區", "桃園區", "蘆竹區", "龜山區"}},
                              {"新竹市", "03", {"東區", "北區"}},
                              {"台中市", "04", {"西屯區", "北區", "南屯區", "大里區"}},
                              {"台南市", "06", {"東區", "永康區", "中西區"}},
                              {"高雄市", "07", {"苓雅區", "三民區", "左營區", "鳳山區"}}};
    static const char *const roads[]{"中正路", "中山路", "民生路", "復興路", "建國路", "和平路", "忠孝路", "仁愛路",
                                     "信義路", "成功路", "光復路", "文化路", "民權路", "自由路", "公園路", "大同路"};
    static const char *const sections[]{"", "一段", "二段", "三段"};
    static const char *const supplierNames[]{"全球", "台灣", "正大", "統力", "佳美", "宏達", "聯合", "三陽", "東洋", "新世紀",
                                             "大正", "永信", "福特", "長春", "明台", "建興"};
    static const char *const supplierTrades[]{"潤滑油", "輪胎", "汽車零件", "電池", "汽車百貨", "濾清器", "煞車", "車燈", "雨刷"};

    QRandomGenerator rng(seed);
    const Table &custom = *findTable(mastersTables(), QStringLiteral("custom"));
    auto digits = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i) s += QChar(u'0' + int(rng.bounded(10)));
        return s;
    };
    auto address = [&](const Area &a) {
        return QStringLiteral("%1%2%3%4%5號")
            .arg(QString::fromUtf8(a.city), QString::fromUtf8(a.districts[rng.bounded(quint32(a.districts.size()))]),
                 QString::fromUtf8(pickOf(rng, roads)), QString::fromUtf8(pickOf(rng, sections)))
            .arg(1 + rng.bounded(400));
    };
    auto phone = [&](const Area &a) {
        const QString code = QString::fromLatin1(a.tel);
        return code == QLatin1String("02") ? QStringLiteral("02-2%1-%2").arg(digits(3), digits(4))
                                           : QStringLiteral("%1-%2-%3").arg(code, digits(3), digits(4));
    };
    auto mobile = [&]() { return QStringLiteral("09%1-%2-%3").arg(digits(2), digits(3), digits(3)); };

    auto insert = [&](const QString &kind, const QString &no, const QString &fullName, const QString &contact, const QString &category,
                      int level, bool company, const QDate &since) {
        QVariantMap row = emptyRow(custom);
        const QVariantMap defaults = newPartnerRow(comp, kind, company ? QStringLiteral("外加") : QStringLiteral("內含"), userName, since);
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) row[it.key()] = it.value();
        const Area &a = pickOf(rng, areas);
        row[QStringLiteral("cus_no")] = no;
        row[QStringLiteral("cus_fname")] = fullName;
        row[QStringLiteral("cus_name")] = shortNameFor(fullName, QString());
        row[QStringLiteral("cus_add")] = address(a);
        row[QStringLiteral("cus_tel1")] = phone(a);
        row[QStringLiteral("cus_tel2")] = mobile();
        row[QStringLiteral("cus_att")] = contact;
        row[QStringLiteral("cus_ctype")] = category;
        row[QStringLiteral("cus_level")] = QString::number(level);
        if (company) {
            row[QStringLiteral("cus_inv")] = demoTaxNumber(int(1000000 + rng.bounded(8999999)));
            row[QStringLiteral("cus_title")] = fullName;
        }
        row[QStringLiteral("cus_chtime")] = partnerChangeStamp(QDateTime(since, QTime(9, 30)));
        insertValued(db, QStringLiteral("custom"), row);
    };

    for (int k = 0; k < customers; ++k) {
        const QString no = QStringLiteral("C%1").arg(21 + k, 4, 10, QLatin1Char('0'));
        const QDate since = spreadDate(k, customers, from, to);
        const QString person = QString::fromUtf8(pickOf(rng, surnames)) + QString::fromUtf8(pickOf(rng, given));
        // One customer in six is a business: a fleet, a garage or a firm.
        if (rng.bounded(6) == 0) {
            const Trade &t = pickOf(rng, trades);
            const QString name = QString::fromUtf8(pickOf(rng, firms)) + QString::fromUtf8(t.word) +
                                 (QString::fromUtf8(t.category) == QStringLiteral("同業") ? QString() : QString::fromUtf8(pickOf(rng, forms)));
            insert(kCustomerKind, no, name, person.left(1) + QStringLiteral("經理"), QString::fromUtf8(t.category), t.level, true, since);
        } else {
            insert(kCustomerKind, no, person, person, QStringLiteral("一般客戶"), rng.bounded(10) == 0 ? 2 : 1, false, since);
        }
    }
    for (int k = 0; k < suppliers; ++k) {
        const QString no = QStringLiteral("S%1").arg(6 + k, 4, 10, QLatin1Char('0'));
        const QString name = QString::fromUtf8(supplierNames[k % std::size(supplierNames)]) +
                             QString::fromUtf8(supplierTrades[(k / std::size(supplierNames) + k) % std::size(supplierTrades)]) +
                             QString::fromUtf8(pickOf(rng, forms));
        insert(kSupplierKind, no, name, QString::fromUtf8(pickOf(rng, surnames)) + QStringLiteral("業務"), QString(), 1, true, from);
    }
}

namespace {
struct GeneratedFamily {
    const char *category, *sub, *unit;
    std::vector<const char *> brands, lines, specs;
    double base;
    bool perCar;  // made for one car model
};
}  // namespace

void addGeneratedProducts(const Db &db, const QString &comp, int count, quint32 seed, const QDate &from, const QDate &to)
{
    if (count <= 0) return;
    static const char *const cars[]{"TOYOTA ALTIS", "TOYOTA CAMRY", "TOYOTA RAV4", "TOYOTA YARIS", "TOYOTA WISH", "HONDA CIVIC",
                                    "HONDA CR-V", "HONDA FIT", "NISSAN SENTRA", "NISSAN X-TRAIL", "NISSAN KICKS", "FORD FOCUS",
                                    "FORD KUGA", "MITSUBISHI OUTLANDER", "MITSUBISHI DELICA", "MAZDA 3", "MAZDA CX-5",
                                    "LEXUS NX", "BMW 320i", "BENZ C300", "VW GOLF", "HYUNDAI TUCSON", "SUZUKI SWIFT",
                                    "SUBARU FORESTER"};
    static const char *const years[]{"2008-2012", "2013-2017", "2018-2022", "2023-"};
    const GeneratedFamily families[]{
        {"機油", "全合成", "瓶", {"Mobil", "Castrol", "Shell", "Motul", "出光", "ENEOS", "Total"},
         {"全合成機油", "半合成機油", "柴油引擎機油", "賽車級機油"}, {"0W-20 1L", "5W-30 1L", "5W-40 1L", "10W-40 1L", "0W-20 4L", "5W-30 4L", "5W-40 4L"}, 380, false},
        {"輪胎", "", "條", {"米其林", "普利司通", "瑪吉斯", "固特異", "橫濱", "南港", "建大", "馬牌"},
         {"舒適型", "運動型", "節能型", "休旅車專用", "全天候"},
         {"175/65R14", "185/65R15", "195/65R15", "205/55R16", "215/60R16", "215/55R17", "225/45R17", "225/55R18", "235/55R18", "245/45R19"}, 2600, false},
        {"煞車系統", "來令片", "組", {"Bosch", "Brembo", "TRW", "原廠"}, {"前來令片", "後來令片", "前碟盤", "後碟盤", "煞車分泵"}, {}, 900, true},
        {"電瓶", "", "個", {"GS統力", "湯淺", "杰士", "百事達", "Bosch"}, {"免保養電瓶", "加水電瓶", "EFB電瓶", "AGM電瓶"},
         {"40B19L", "46B24L", "55B24L", "75D23L", "80D26L", "95D31L", "DIN65", "DIN74", "DIN100"}, 2300, false},
        {"濾清器", "", "個", {"Valeo", "Bosch", "MANN", "原廠"}, {"機油芯", "空氣芯", "冷氣芯", "汽油芯"}, {}, 250, true},
        {"雨刷", "", "支", {"Bosch", "Valeo", "3M", "PIAA"}, {"軟骨雨刷", "三節式雨刷", "矽膠雨刷", "後雨刷"},
         {"14吋", "16吋", "17吋", "18吋", "19吋", "20吋", "21吋", "22吋", "24吋", "26吋", "28吋"}, 320, false},
        {"冷卻系統", "", "瓶", {"Shell", "Prestone", "原廠"}, {"水箱精", "長效水箱精", "水箱清洗劑"}, {"1L", "2L", "4L"}, 280, false},
    };
    QRandomGenerator rng(seed);
    const Table &item = *findTable(mastersTables(), QStringLiteral("item"));
    auto price = [](double v) { return std::round(v / 10) * 10; };
    for (int k = 0; k < count; ++k) {
        const GeneratedFamily &f = families[rng.bounded(quint32(std::size(families)))];
        const QString brand = QString::fromUtf8(f.brands[rng.bounded(quint32(f.brands.size()))]);
        const QString line = QString::fromUtf8(f.lines[rng.bounded(quint32(f.lines.size()))]);
        QString fitment;
        QString carBrand;
        if (f.perCar) {
            const QString car = QString::fromUtf8(pickOf(rng, cars));
            fitment = car + QLatin1Char(' ') + QString::fromUtf8(pickOf(rng, years));
            carBrand = car.section(QLatin1Char(' '), 0, 0);
        } else {
            fitment = QString::fromUtf8(f.specs[rng.bounded(quint32(f.specs.size()))]);
        }
        // The maker's part number tells apart products that read alike.
        const QString part = QStringLiteral("%1%2").arg(QChar(u'A' + int(rng.bounded(26)))).arg(1000 + rng.bounded(9000));
        const QString twelve = QStringLiteral("471%1").arg(200000000 + k, 9, 10, QLatin1Char('0'));
        const double p0 = std::max(10.0, price(f.base * (0.6 + rng.bounded(1000) / 1000.0)));

        QVariantMap row = emptyRow(item);
        const QVariantMap defaults = newProductRow(comp, spreadDate(k, count, from, to));
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) row[it.key()] = it.value();
        row[QStringLiteral("item_no")] = twelve + QString::number(ean13CheckDigit(twelve));
        row[QStringLiteral("item_name")] = QStringLiteral("%1 %2 %3 %4").arg(brand, line, fitment, part);
        row[QStringLiteral("item_cat")] = QString::fromUtf8(f.category);
        row[QStringLiteral("item_cat1")] = QString::fromUtf8(f.sub);
        row[QStringLiteral("item_label")] = brand;
        row[QStringLiteral("item_ps")] = QString::fromUtf8(f.unit);
        row[QStringLiteral("item_p0")] = p0;
        row[QStringLiteral("item_p1")] = price(p0 * 0.95);
        row[QStringLiteral("item_p2")] = price(p0 * 0.9);
        row[QStringLiteral("item_p3")] = price(p0 * 0.85);
        row[QStringLiteral("item_p4")] = price(p0 * 0.8);
        row[QStringLiteral("item_cost")] = price(p0 * 0.6);
        row[QStringLiteral("item_pt")] = price(p0 * 0.75);
        if (!carBrand.isEmpty()) {
            row[QStringLiteral("car_brand")] = carBrand;
            row[QStringLiteral("car_memo")] = fitment;
        }
        insertValued(db, QStringLiteral("item"), row);
    }
}

}  // namespace orbel
