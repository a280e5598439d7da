#include "menu_table.h"

namespace orbel {

namespace {

MenuEntry win(const char *menu, const char *item, const char *caption, const char *window, const char *code,
              const char *docKind = "")
{
    MenuEntry e;
    e.menu = QString::fromUtf8(menu);
    e.item = QString::fromUtf8(item);
    e.kind = MenuKind::Window;
    e.windowCaption = QString::fromUtf8(caption);
    e.windowName = QString::fromUtf8(window);
    e.progCode = QString::fromUtf8(code);
    e.docKind = QString::fromUtf8(docKind);
    e.itemName = QStringLiteral("mi_") + e.windowName;
    return e;
}

MenuEntry other(const char *menu, const char *item, MenuKind kind, const char *caption, const char *action,
                const char *code = "")
{
    MenuEntry e;
    e.menu = QString::fromUtf8(menu);
    e.item = QString::fromUtf8(item);
    e.kind = kind;
    e.windowCaption = QString::fromUtf8(caption);
    e.action = QString::fromUtf8(action);
    e.progCode = QString::fromUtf8(code);
    e.itemName = QStringLiteral("mi_") + e.action;
    return e;
}

MenuEntry hidden(MenuEntry e)
{
    e.hidden = true;
    return e;
}

MenuEntry hiddenAtStart(MenuEntry e)
{
    e.hiddenAtStart = true;
    return e;
}

std::vector<MenuEntry> buildMenuTable()
{
    const char *sys = "&系統設定", *base = "&基本資料", *svc = "&維修管理", *trade = "銷進貨&管理", *stock = "&庫存管理",
               *acct = "&帳款管理", *web = "&線上支援", *tools = "系統&工具", *help = "&說明", *flower = "&花店管理";
    std::vector<MenuEntry> t;
    t.push_back(win(sys, "&公司設定", "基本設定", "sysset", "A01"));
    t.push_back(win(sys, "&使用者權限", "使用者權限設定", "Taccount", "A02"));
    t.push_back(win(sys, "門市&設定", "門市倉庫設定", "storebase", "A04"));
    t.push_back(win(sys, "&常用資料", "常用類別設定", "custype", "A03"));

    t.push_back(win(base, "&產品資料", "產品資料", "iteminput", "B02"));
    t.push_back(win(base, "&廠商資料", "廠商資料", "cusinput_2", "B03", "S"));
    t.push_back(win(base, "&客戶資料", "客戶資料", "cusinput", "B01", "C"));
    t.push_back(win(base, "&車輛資料", "車輛資料資料", "cardetial", "B04"));
    t.push_back(win(base, "待辦&事項", "待辦事項", "schudle", "B10"));
    {
        MenuEntry e = other(base, "產品&標籤", MenuKind::Modal, "標籤Vantor", "item_label", "B02");
        e.needsPrintRight = true;
        t.push_back(e);
    }
    t.push_back(other(base, "&發票設定", MenuKind::WindowNoSingle, "發票設定", "invoice_setup", "B09"));
    t.back().windowName = QStringLiteral("Tinv_set");  // known by its class, as the rights window is
    {
        // Shown only when the e-invoice uploader is configured and present.
        MenuEntry e = win(base, "發票&上傳紀錄", "電子發票傳輸紀錄", "stocklist39", "E42");
        t.push_back(e);
    }

    t.push_back(win(svc, "維修&項目", "維修資料設定", "service_base1", "B04"));
    t.push_back(win(svc, "保養&設定", "定期保養", "maintain_setup", "B06"));
    t.push_back(win(svc, "維&修保養", "維修保養", "cservice", "CD03"));
    t.push_back(win(svc, "維修&項目統計", "維修統計", "serlist1", "M03"));
    t.push_back(win(svc, "&零件使用統計", "零件使用統計", "serlist10", "M08"));
    t.push_back(win(svc, "維修&狀況查詢", "維修進度", "serlist2", "M04"));
    t.push_back(win(svc, "維修&歷史查詢", "維修歷史查詢", "serlist6", "M07"));
    t.push_back(win(svc, "維修&帳款查詢", "維修帳款查詢", "serlist3", "M05"));
    t.push_back(win(svc, "維修&利潤統計", "維修利潤統計", "serlist5", "M06"));

    t.push_back(win(trade, "&銷貨作業", "銷貨單", "astock", "CD01", "銷貨"));
    t.push_back(win(trade, "&銷貨退回", "銷退單", "astock_2", "CD02", "銷貨退回"));
    t.push_back(win(trade, "&進貨作業", "進貨單", "astock_3", "CD08", "進貨"));
    t.push_back(win(trade, "進貨退&回", "進退單", "astock_4", "CD09", "進貨退回"));
    t.push_back(win(trade, "&發票統計", "發票統計", "inv", "CD05"));
    t.push_back(win(trade, "銷售&日報", "銷貨日報表", "stocklist3", "CA1"));
    t.push_back(win(trade, "銷&進貨明細", "銷進貨明細表", "stocklist3_1", "CA2"));
    t.push_back(win(trade, "銷貨利&潤分析", "銷貨利潤分析", "stocklist13", "CA10"));

    t.push_back(win(stock, "轉貨&調撥", "轉貨單", "astore", "CS01", "轉貨調撥"));
    t.push_back(win(stock, "庫存&調整", "庫存調整", "storemg1", "CS02", "庫存調整"));
    t.push_back(win(stock, "庫存&現量", "庫存現量", "stocklist2", "CA4"));
    t.push_back(win(stock, "庫存&異動", "庫存異動明細", "stocklist18", "CA5"));
    t.push_back(win(stock, "庫存&分布", "庫存分布", "stocklist5", "CA6"));

    t.push_back(win(acct, "&應收沖帳", "應收結帳", "pacctlist2", "CF01", "應收"));
    t.push_back(win(acct, "應&付沖帳", "應付結帳", "pacctlist3", "CF02", "應付"));
    t.push_back(win(acct, "&對帳單", "應收帳款查詢", "acctlist1", "CF03"));
    t.push_back(win(acct, "帳款&統計", "帳款統計", "acctlist3", "CF04"));
    t.push_back(win(acct, "每日&收款", "收款日報表", "acctlist7", "CA3"));

    t.push_back(win("&拋轉傳票", "&拋轉傳票", "拋轉傳票", "finc_tranf", "X00"));

    t.push_back(other(web, "線上&討論", MenuKind::Program, "線上討論", "support_page"));
    t.push_back(other(web, "線上&更新", MenuKind::Program, "線上更新", "update_page"));

    t.push_back(other(tools, "&資料備份", MenuKind::ProgramAndEnd, "資料備份", "backup"));
    t.push_back(other(tools, "&連結設定", MenuKind::NonModalDialog, "資料庫設定", "link_setup"));
    t.push_back(other(tools, "&程式設定", MenuKind::Modal, "工具設定", "tool_setup"));
    t.push_back(other(tools, "資料&傳輸", MenuKind::ProgramAndEnd, "資料傳輸", "trandata"));
    t.push_back(hidden(other(tools, "&簡訊精靈", MenuKind::Program, "簡訊精靈", "sendsms")));

    t.push_back(hidden(other(help, "&手冊", MenuKind::Program, "手冊", "manual")));
    t.push_back(other(help, "&關於...", MenuKind::Modal, "關於", "about"));
    t.push_back(other(help, "線上&教學", MenuKind::Program, "線上教學", "teach"));

    {
        MenuEntry e = win("&我的最愛", "&我的最愛", "我的最愛", "favor", "");
        t.push_back(e);
    }
    t.push_back(other("&更換背景", "&更換背景", MenuKind::Command, "更換背景", "background"));
    t.push_back(other("&離開", "&離開", MenuKind::Command, "離開", "leave"));

    // The flower-shop menu is hidden whole; favourites still open its items.
    t.push_back(hidden(win(flower, "&常用辭庫", "常用詞庫管理", "flower_tellf", "A05")));
    t.push_back(hidden(win(flower, "產品&製作", "產品組合製作", "bstoremg1", "CS04", "組合")));
    t.push_back(hidden(hiddenAtStart(win(flower, "客人&預約", "客戶預約", "reserve_1", "CD03"))));
    t.push_back(hidden(win(flower, "門市&訂購", "訂購單", "aorder_2", "CD04", "訂購")));
    t.push_back(hidden(hiddenAtStart(win(flower, "訂&單狀況", "訂單狀況", "order_list", "CA7"))));
    t.push_back(hidden(hiddenAtStart(win(flower, "訂單&結轉", "訂單結轉", "order_list2", "CA8"))));
    t.push_back(hidden(win(flower, "員工&打卡", "打卡", "Clock", "G01")));
    t.push_back(hidden(win(flower, "打卡&紀錄", "員工打卡明細", "elist9", "G02")));
    t.push_back(hidden(hiddenAtStart(win(flower, "門市&POS", "門市收銀", "doorkeyf", "CD06", "銷貨"))));
    t.push_back(hidden(win(flower, "花具&歸還", "花具歸還", "astock_5", "CD10", "歸還")));
    t.push_back(hidden(other(flower, "&賀卡列印", MenuKind::Modal, "賀卡列印", "greeting_card")));
    t.push_back(hidden(win(flower, "花具&借出明細", "花具借出明細", "stocklist6", "CA9")));
    return t;
}

}  // namespace

const std::vector<MenuEntry> &menuTable()
{
    static const std::vector<MenuEntry> table = buildMenuTable();
    return table;
}

std::vector<QString> topMenus()
{
    std::vector<QString> out;
    for (const MenuEntry &e : menuTable())
        if (out.empty() || out.back() != e.menu) out.push_back(e.menu);
    return out;
}

const MenuEntry *menuEntryByWindow(const QString &windowName)
{
    if (windowName.isEmpty()) return nullptr;
    for (const MenuEntry &e : menuTable())
        if (e.windowName == windowName) return &e;
    return nullptr;
}

const MenuEntry *menuEntryByItemName(const QString &itemName)
{
    for (const MenuEntry &e : menuTable())
        if (e.itemName == itemName) return &e;
    return nullptr;
}

QString withoutMnemonic(const QString &caption)
{
    QString c = caption;
    c.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    c.remove(QLatin1Char('&'));
    c.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return c;
}

const std::vector<ExtraWindow> &extraWindows()
{
    static const std::vector<ExtraWindow> extra{
        {QStringLiteral("flowimage"), QStringLiteral("精靈"), QString()},
    };
    return extra;
}

}  // namespace orbel
