/*
 * Builds the fixed table of workshop list window descriptions on first use, and finds one of them
 * by window name. The helper listOf fills what every list shares: the date filter, the customer
 * caption, the cost columns, the drill-down into the repair job window, and the two callbacks that
 * run the query and fill the printed report. Each entry then adds its own captions, type choices,
 * ranges, option ticks and grid columns. The run and fillReport callbacks capture only the list
 * kind, so one description works for whatever database, session and filter are passed when it is
 * used.
 */
#include "service/windows/service_list_windows.h"

#include "frame/session.h"
#include "platform/report/dataset.h"
#include "platform/report/engine.h"
#include "service/repair_jobs.h"
#include "service/service_list_print.h"
#include "service/windows/service_pickers.h"
#include "service/windows/vehicle_lookups.h"

namespace orbel {

namespace {

// A non-figure grid column. Only the column name, caption and width reach LookupColumn, and the
// width defaults to 90.
LookupColumn text(const char *column, const char *caption, int width = 90)
{
    return LookupColumn(QLatin1String(column), QString::fromUtf8(caption), width);
}
// A figure column. It passes true and a display mask, which text() leaves to LookupColumn's
// defaults, and its width defaults to 80.
LookupColumn figure(const char *column, const char *caption, const QString &mask, int width = 80)
{
    return LookupColumn(QLatin1String(column), QString::fromUtf8(caption), width, true, mask);
}

// Range-picker callback. It opens the vehicle lookup and returns only the chosen row's car_no, or
// nullopt when the lookup hands back no record.
std::optional<QString> pickPlate(QWidget *parent, const Db &db, const Session &s)
{
    if (const auto r = VehicleLookup::pick(parent, db, s)) return r->value(QStringLiteral("car_no")).toString();
    return std::nullopt;
}

// Range-picker callback for a single service. It keeps only the picked row's item_name.
std::optional<QString> pickService(QWidget *parent, const Db &db, const Session &s)
{
    if (const auto r = SingleServicePicker::pick(parent, db, s)) return r->value(QStringLiteral("item_name")).toString();
    return std::nullopt;
}

// A plate range with the plate picker. Lists 1 and 2 pass true for single; the other lists that
// have a plate range pass false.
ListRangeSpec plates(bool single) { return {servicelist::Plate, QStringLiteral("車號"), single, pickPlate}; }

ServiceListDescription listOf(ServiceListKind kind, const char *windowName, const char *caption, const char *heading, int filters)
{
    ServiceListDescription d;
    d.kind = kind;
    d.windowName = QLatin1String(windowName);
    d.caption = QString::fromUtf8(caption);
    d.title = QString::fromUtf8(heading);
    d.templateFile = serviceListTemplate(kind);
    // DateRange is always added, so every list gets a date filter on top of its own. For example,
    // serlist6's TypePick | PartnerRange becomes DateRange | TypePick | PartnerRange.
    d.filters = DateRange | filters;
    d.partnerCaption = QStringLiteral("客戶編號");
    d.browseFillsBoth = true;
    // ser_cost1, ser_cost2 and ser_bon are the cost and profit figures that the Profit entry's
    // grid shows.
    d.costColumns = {QStringLiteral("ser_cost1"), QStringLiteral("ser_cost2"), QStringLiteral("ser_bon")};
    // Drilling into a row opens the repair job window, keyed by the row's ser_no. Every column
    // list below includes ser_no.
    d.drillWindow = repairjob::WindowName;
    d.drillKind = repairjob::Word;
    d.drillColumn = QStringLiteral("ser_no");
    // Only kind is captured, by value, because the callback outlives listOf and d. Whether costs
    // are seen is decided by the caller through seeCost.
    d.run = [kind](const Db &db, const Session &s, const ListFilter &f, bool seeCost) {
        return runServiceList(kind, db, s.comp, f, seeCost);
    };
    d.fillReport = [kind](report::Report &r, QVariantMap &vars, const Db &db, const Session &s, const ListFilter &f,
                          const ListRows &rows) {
        // Unlike run, printing takes the cost right from s.rights.canSeeCost, and the number
        // formats from the session.
        const ServiceListPrint p =
            serviceListPrint(kind, db, s.comp, f, rows, {s.qtyFormat, s.priceFormat, s.amountFormat}, s.rights.canSeeCost);
        // Each named table of the print result becomes a report dataset under the same name.
        for (const auto &[name, table] : p.datasets) r.addDataset(report::Dataset::fromRecords(name, table.rows, table.columns));
        // QVariantMap::insert replaces an existing key, so a print variable overrides any value
        // already in vars with that name.
        for (auto it = p.variables.cbegin(); it != p.variables.cend(); ++it) vars.insert(it.key(), it.value());
    };
    return d;
}

}  // namespace

// The vector is built once, in a function-local static that C++ initialises only once. The
// returned reference, and pointers into it, stay valid for the rest of the run, which
// serviceListDescription's pointer and registration code that captures &d rely on.
const std::vector<ServiceListDescription> &serviceListDescriptions()
{
    using K = ServiceListKind;
    static const std::vector<ServiceListDescription> lists = [] {
        // p and q are used only by the parts usage list.
        const QString a = listmask::Amount, p = listmask::Price, q = listmask::Qty;
        std::vector<ServiceListDescription> v;
        // d is reused for every entry. Each listOf assignment replaces every field, so nothing set
        // for one list carries into the next.
        ServiceListDescription d;
        d = listOf(K::ItemStats, "serlist1", "維修統計", "維修項目統計", TypePick);
        d.dateCaption = QStringLiteral("維修日期");
        d.typeCaption = QStringLiteral("維修類別");
        d.typeChoicesOf = serviceCategoriesOf;
        // Two single-value ranges: the service first, then the plate.
        d.ranges = {{servicelist::Service, QStringLiteral("維修項目"), true, pickService}, plates(true)};
        d.columns = {text("ser_no", "維修單號", 110), text("ser_date", "維修日期"),  text("item_cat", "維修類別"),
                     text("item_name", "維修項目", 160), figure("item_p", "維修費用", a), text("car_brand", "廠牌"),
                     text("car_kind", "車型"),         text("car_no", "車號"),         text("ser_name", "客戶名稱", 120),
                     text("ser_ip", "客戶編號"),       text("ser_att", "聯絡人"),      text("ser_tel1", "連絡電話", 110),
                     text("ser_add", "地址", 200)};
        v.push_back(d);
        d = listOf(K::Progress, "serlist2", "維修進度", "維修狀況查詢", TypePick);
        d.typeCaption = QStringLiteral("處理狀況");
        d.typeChoicesOf = repairStatesOf;
        d.ranges = {plates(true)};
        d.columns = {text("ser_no", "維修單號", 110), text("ser_date", "維修日期"),   text("car_brand", "廠牌"),
                     text("car_kind", "車型"),        text("car_no", "車號"),          text("item_state", "維修狀況"),
                     text("item_memo", "維修說明", 180), text("item_user", "維修人員"), text("ser_ip", "客戶編號"),
                     text("ser_att", "聯絡人"),       text("ser_tel1", "連絡電話", 110), text("ser_mail", "電子郵件", 160)};
        v.push_back(d);
        d = listOf(K::Accounts, "serlist3", "維修帳款查詢", "維修帳款查詢", PartnerOne);
        // Two print options, for the repair details and the receipt details.
        d.ticks = {{servicelist::Detail, QStringLiteral("列印維修明細")}, {servicelist::Detail2, QStringLiteral("列印收款明細")}};
        d.columns = {text("ser_date", "日期"),          text("ser_no", "單號", 110),    text("ser_ip", "客戶編號"),
                     text("ser_name", "客戶名稱", 120), text("ser_att", "聯絡人"),      text("ser_tel1", "電話", 110),
                     text("ser_invtype", "稅別", 60),   figure("ser_sum", "合計", a),   figure("ser_text", "稅金", a),
                     figure("ser_total", "總計", a),    figure("ser_re", "已收金額", a), figure("ser_ar", "未收金額", a),
                     text("car_brand", "廠牌"),         text("car_kind", "車型"),       text("car_no", "車號")};
        v.push_back(d);
        d = listOf(K::Profit, "serlist5", "維修利潤統計", "維修利潤統計", PartnerRange);
        d.ranges = {plates(false)};
        d.ticks = {{servicelist::Detail, QStringLiteral("列印明細")}};
        d.columns = {text("ser_date", "日期"),            text("ser_no", "單號", 110),        text("ser_ip", "客戶編號"),
                     text("ser_sname", "客戶簡稱", 100),  text("ser_invtype", "稅別", 60),    figure("ser_sum", "合計", a),
                     figure("ser_text", "稅金", a),       figure("ser_total", "總計", a),     figure("ser_cost1", "服務成本", a),
                     figure("ser_cost2", "零件成本", a),  figure("ser_bon", "利潤", a),       figure("ser_re", "已收金額", a),
                     figure("ser_ar", "未收金額", a),     text("car_brand", "廠牌"),          text("car_kind", "車型"),
                     text("car_no", "車號")};
        v.push_back(d);
        d = listOf(K::History, "serlist6", "維修歷史查詢", "維修歷史查詢", TypePick | PartnerRange);
        d.dateCaption = QStringLiteral("維修日期");
        d.typeCaption = QStringLiteral("服務類別");
        d.typeChoicesOf = serviceCategoriesOf;
        d.ranges = {plates(false)};
        d.columns = {text("ser_date", "維修日期"),     text("ser_no", "維修單號", 110), text("ser_ip", "客戶編號"),
                     text("ser_name", "客戶名稱", 120), text("ser_att", "聯絡人"),      text("ser_tel1", "連絡電話", 110),
                     text("car_brand", "廠牌"),        text("car_kind", "車型"),       text("car_no", "車號"),
                     text("item_cat", "維修類別"),     text("item_name", "維修項目", 160), figure("item_p", "維修費用", a)};
        v.push_back(d);
        d = listOf(K::PartsUsage, "serlist10", "零件使用統計", "零件使用統計", ItemRange | PartnerRange);
        d.dateCaption = QStringLiteral("維修日期");
        d.ranges = {plates(false)};
        d.columns = {text("ser_ip", "客戶編號"),       text("ser_name", "客戶名稱", 120), text("ser_att", "聯絡人"),
                     text("ser_no", "維修單號", 110),  text("ser_date", "維修日期"),      text("car_brand", "廠牌"),
                     text("car_kind", "車型"),         text("car_no", "車號"),            text("item_no", "零件編號", 120),
                     text("item_name", "零件名稱", 160), figure("item_q", "數量", q),      figure("item_p", "單價", p),
                     figure("item_s", "小計", a)};
        v.push_back(d);
        // The order of v is the order the lists are registered and searched in.
        return v;
    }();
    return lists;
}

// A linear search that returns the first description whose windowName matches, or nullptr for an
// unknown name. The pointer points into the static vector.
const ServiceListDescription *serviceListDescription(const QString &windowName)
{
    for (const ServiceListDescription &d : serviceListDescriptions())
        if (d.windowName == windowName) return &d;
    return nullptr;
}

}  // namespace orbel
