/*
 * Builds the list descriptions for the statement, balances and daily receipts enquiries, and the
 * window that shows them. accountEnquiryDescription picks one of three builders. Each starts from
 * enquiryCommon's date range, currency pick and 應收/應付 type choices, then adds its ranges, ticks,
 * grid columns and its run, fillReport and drill callbacks. Every run refuses a filter without a
 * currency before querying. The window puts an EnquiryTitles proxy between the grid and its model,
 * so followKind can rename columns when the type box changes without touching the description. The
 * receipts builder reads the company's payment kinds once, and its query and print both capture
 * that list.
 */
#include "accounts/windows/account_enquiry_windows.h"

#include "accounts/account_enquiries.h"
#include "frame/session.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/window_registry.h"
#include "masters/windows/partner_lookup.h"
#include "platform/report/dataset.h"
#include "platform/report/engine.h"

#include <QComboBox>
#include <QIdentityProxyModel>
#include <QLineEdit>

namespace orbel {

// The grid's column titles that follow the kind switch.
class EnquiryTitles : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Replaces the whole override map and signals every horizontal section as changed, so sections
    // dropped from the map fall back to the source's titles; with no columns the signal is
    // skipped, since columnCount() - 1 would be -1.
    void setTitles(QHash<int, QString> titles)
    {
        titles_ = std::move(titles);
        if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // Only horizontal display titles for sections in the map are overridden; every other role
        // and the vertical header pass through from the source model.
        if (o == Qt::Horizontal && role == Qt::DisplayRole && titles_.contains(section)) return titles_.value(section);
        return QIdentityProxyModel::headerData(section, o, role);
    }

private:
    // Keyed by proxy column index, which is the source column index because the identity proxy
    // maps columns one to one.
    QHash<int, QString> titles_;
};

namespace {

// Text columns use LookupColumn's three-argument form; amount columns below add true and
// listmask::Amount. Both default to a width of 90.
LookupColumn enquiryTextColumn(const char *column, const char *caption, int width = 90)
{
    return LookupColumn(QLatin1String(column), QString::fromUtf8(caption), width);
}
LookupColumn enquiryAmountColumn(const char *column, const QString &caption, int width = 90)
{
    return LookupColumn(QLatin1String(column), caption, width, true, listmask::Amount);
}

QString enquiryKindOf(const QWidget *parent)
{
    const auto *w = qobject_cast<const AccountEnquiryWindow *>(parent);
    // Any parent that is not an AccountEnquiryWindow reads as receivables.
    return w ? w->kind() : acctq::Receivable;
}

// "瀏覽" beside the counterparty: customers for receivables, suppliers for payables.
std::optional<QString> pickEnquiryCounterparty(QWidget *parent, const Db &db, const Session &s)
{
    const QString type = enquiryKindOf(parent) == acctq::Payable ? QStringLiteral("S") : QStringLiteral("C");
    // Returns the chosen partner's cus_no, or nullopt when the lookup returns nothing.
    if (const auto r = PartnerLookup::pick(parent, db, s.comp, type)) return r->value(QStringLiteral("cus_no")).toString();
    return std::nullopt;
}

// The statement runs only with a currency; its refusal shows as a data error.
void refuseEnquiryWithout(const ListFilter &f)
{
    // Only the refusal's text travels with the DbError; enquiryRefusal alone decides whether the
    // filter is refused.
    if (const MaybeRefusal no = enquiryRefusal(f)) throw DbError(no->text);
}

void addEnquiryPrint(report::Report &r, QVariantMap &vars, const EnquiryPrint &p)
{
    // Each named table becomes one report dataset; the print's variables are merged into vars, and
    // QMap::insert overwrites any key already there.
    for (const auto &[name, table] : p.datasets) r.addDataset(report::Dataset::fromRecords(name, table.rows, table.columns));
    for (auto it = p.variables.cbegin(); it != p.variables.cend(); ++it) vars.insert(it.key(), it.value());
}

// Quantity, price and amount formats in SlipMasks' aggregate order.
SlipMasks enquiryMasksOf(const Session &s) { return {s.qtyFormat, s.priceFormat, s.amountFormat}; }

ListDescription enquiryCommon(const char *windowName, const char *title, const char *templateFile, int filters)
{
    ListDescription d;
    d.windowName = QLatin1String(windowName);
    d.title = QString::fromUtf8(title);
    d.templateFile = QLatin1String(templateFile);
    // The caller's filter bits are ORed onto the shared date range and currency pick: TypePick for
    // the statement and balances, 0 for the receipts.
    d.filters = DateRange | CurrencyPick | filters;
    d.typeCaption = QStringLiteral("帳款類別");
    // The type caption and choices are set for all three enquiries, receipts included, though only
    // the first two add TypePick.
    d.typeChoices = {acctq::Receivable, acctq::Payable};
    d.browseFillsBoth = true;
    return d;
}

ListRangeSpec enquiryCounterparty() { return {acctq::Partner, QStringLiteral("對象編號"), false, pickEnquiryCounterparty}; }
// The month range has no browse callback, unlike the counterparty range.
ListRangeSpec enquiryMonths() { return {acctq::Month, QStringLiteral("帳款月份"), false, {}}; }

// Any docKind other than 應付 opens on receivables.
QString enquiryOpenedKind(const Session &s) { return s.docKind == acctq::Payable ? acctq::Payable : acctq::Receivable; }

ListDescription statementEnquiry(const Session &s)
{
    // The empty title is overwritten on the next line because it depends on the session's document
    // kind.
    ListDescription d = enquiryCommon("acctlist1", "", "acctlist1.xml", TypePick);
    d.title = enquiryOpenedKind(s) + QStringLiteral("對帳單");
    d.ranges = {enquiryCounterparty(), enquiryMonths(), {acctq::Sale, QStringLiteral("負責業務"), false, {}},
                {acctq::Memo, QStringLiteral("注意事項"), true, {}}};
    d.ticks = {{acctq::Settled, QStringLiteral("列印已結清帳款")},
               {acctq::Detail, QStringLiteral("列印明細")},
               {acctq::Invoices, QStringLiteral("列印發票")}};
    // Column order fixes the grid indices that followKind's retitle finds by column name;
    // stock_acct is the only statement column whose title changes with the kind.
    d.columns = {enquiryTextColumn("stock_ip", "對象編號"),       enquiryTextColumn("stock_sname", "對象簡稱", 100),
                 enquiryTextColumn("stock_type", "單別", 70),     enquiryTextColumn("stock_date", "日期"),
                 enquiryTextColumn("stock_no", "單號", 110),      enquiryTextColumn("stock_sale", "業務"),
                 enquiryAmountColumn("sum_signed", QStringLiteral("未稅金額")), enquiryAmountColumn("text_signed", QStringLiteral("稅額"), 70),
                 enquiryAmountColumn("stock_acct", QStringLiteral("應收金額")),  enquiryAmountColumn("acct_settled", QStringLiteral("已結金額")),
                 enquiryAmountColumn("stock_ar", QStringLiteral("未結金額")),    enquiryTextColumn("stock_ivno", "發票號碼", 100),
                 enquiryTextColumn("line_state", "狀態", 80),     enquiryTextColumn("settle_no", "沖帳單號", 110),
                 enquiryAmountColumn("settle_re", QStringLiteral("沖帳金額"))};
    // The trailing bool is ignored; the currency check runs before accountStatement so no
    // statement is queried without one.
    d.run = [](const Db &db, const Session &s, const ListFilter &f, bool) {
        refuseEnquiryWithout(f);
        return accountStatement(db, s.comp, f, s.amountPattern);
    };
    d.fillReport = [](report::Report &r, QVariantMap &vars, const Db &db, const Session &s, const ListFilter &f, const ListRows &rows) {
        addEnquiryPrint(r, vars, statementPrint(db, s.comp, f, rows, enquiryMasksOf(s)));
    };
    d.drillOf = [](const QSqlRecord &row) -> std::optional<ListDrill> {
        // The row's acct_kind goes to statementDrill with the row; when it finds no target the
        // lambda returns nullopt.
        const auto to = statementDrill(row, text(row, QStringLiteral("acct_kind")));
        if (!to) return std::nullopt;
        return ListDrill{to->window, to->kind, to->number};
    };
    return d;
}

ListDescription balancesEnquiry()
{
    // The balances title stays fixed; only P01 and F02 to F04 are renamed by followKind.
    ListDescription d = enquiryCommon("acctlist3", "帳款統計", "acctlist3.xml", TypePick);
    d.monthStart = true;
    d.ranges = {enquiryCounterparty(), enquiryMonths(), {acctq::Sale, QStringLiteral("負責業務"), false, {}}};
    d.ticks = {{acctq::Settled, QStringLiteral("含本期已結帳款")}};
    d.columns = {enquiryTextColumn("P01", "客戶編號"),       enquiryTextColumn("P03", "名稱", 140),
                 enquiryTextColumn("P02", "幣別", 50),        enquiryAmountColumn("F01", QStringLiteral("前期結轉")),
                 enquiryAmountColumn("F02", QStringLiteral("本期應收帳款"), 100), enquiryAmountColumn("F03", QStringLiteral("本期已收帳款"), 100),
                 enquiryAmountColumn("F04", QStringLiteral("本期未收帳款"), 100), enquiryAmountColumn("total", QStringLiteral("累計未結"), 100)};
    d.run = [](const Db &db, const Session &s, const ListFilter &f, bool) {
        refuseEnquiryWithout(f);
        return accountBalances(db, s.comp, f, s.amountPattern);
    };
    d.fillReport = [](report::Report &r, QVariantMap &vars, const Db &db, const Session &s, const ListFilter &f, const ListRows &rows) {
        addEnquiryPrint(r, vars, balancesPrint(db, s.comp, f, rows, enquiryMasksOf(s)));
    };
    return d;
}

ListDescription receiptsEnquiry(const Session &s, const Db &db)
{
    ListDescription d = enquiryCommon("acctlist7", "收款日報表", "acctlist7.xml", 0);
    d.dateCaption = QStringLiteral("單據日期");
    d.ranges = {{acctq::Partner, QStringLiteral("對象編號"), false, pickEnquiryCounterparty},
                {acctq::Sale, QStringLiteral("收款人"), false, {}}};
    // The payment kinds as the window opens name four of the columns.
    QStringList kinds;
    try {
        // An invalid Db skips the read and leaves kinds empty, the same result as a caught
        // DbError.
        if (db.isValid()) kinds = receiptKindNames(db, s.comp);
    } catch (const DbError &) {
        kinds.clear();  // the columns stay untitled; the query shows any error
    }
    d.columns = {enquiryTextColumn("P01", "日期"),          enquiryTextColumn("P02", "單別", 80),     enquiryTextColumn("P03", "單號", 110),
                 enquiryTextColumn("P04", "客戶編號"),      enquiryTextColumn("P05", "客戶名稱", 110), enquiryTextColumn("P06", "收款類別", 80),
                 enquiryAmountColumn("F01", QStringLiteral("收款金額")), enquiryAmountColumn("F02", QStringLiteral("現金"), 80),
                 enquiryAmountColumn("F03", QStringLiteral("刷卡"), 80),  enquiryAmountColumn("F04", QStringLiteral("匯款"), 80),
                 enquiryAmountColumn("F05", QStringLiteral("支票"), 80),  enquiryAmountColumn("F06", QStringLiteral("折抵"), 80)};
    // Adds F07 to F10, zero-padded to two digits: i = 0 gives F07, i = 3 gives F10. kinds.value(i)
    // returns an empty caption past the list's end, so with two kinds F09 and F10 are untitled,
    // and the window constructor hides them.
    for (int i = 0; i < 4; ++i)
        d.columns.push_back(LookupColumn(QStringLiteral("F%1").arg(7 + i, 2, 10, QLatin1Char('0')), kinds.value(i), 80, true, listmask::Amount));
    d.columns.push_back(enquiryTextColumn("P07", "收款人"));
    d.columns.push_back(enquiryTextColumn("P08", "備註", 150));
    // kinds is captured by value, so the query and the print both use the list read when this
    // description was built.
    d.run = [kinds](const Db &db, const Session &s, const ListFilter &f, bool) {
        refuseEnquiryWithout(f);
        return dailyReceipts(db, s.comp, f, kinds);
    };
    d.fillReport = [kinds](report::Report &r, QVariantMap &vars, const Db &db, const Session &s, const ListFilter &f,
                           const ListRows &rows) { addEnquiryPrint(r, vars, receiptsPrint(db, s.comp, f, rows, enquiryMasksOf(s), kinds)); };
    d.drillOf = [](const QSqlRecord &row) -> std::optional<ListDrill> {
        const auto to = receiptDrill(row);
        if (!to) return std::nullopt;
        return ListDrill{to->window, to->kind, to->number};
    };
    return d;
}

}  // namespace

ListDescription accountEnquiryDescription(AccountEnquiry which, const Session &s, const Db &db)
{
    // Each enum value has a case; the empty description after the switch is reached only for a
    // value outside the enum.
    switch (which) {
    case AccountEnquiry::Statement: return statementEnquiry(s);
    case AccountEnquiry::Balances: return balancesEnquiry();
    case AccountEnquiry::Receipts: return receiptsEnquiry(s, db);
    }
    return {};
}

AccountEnquiryWindow::AccountEnquiryWindow(const WindowContext &ctx, AccountEnquiry which, QWidget *parent)
    : ListWindow(ctx, accountEnquiryDescription(which, ctx.session, Db(conn::Main)), parent), which_(which)
{
    // Indexed by the enum's integer value, so the order must stay Statement, Balances, Receipts.
    static const char *const captions[] = {"應收帳款查詢", "帳款統計", "收款日報表"};
    setWindowTitle(QString::fromUtf8(captions[int(which)]));
    titles_ = new EnquiryTitles(this);
    // The proxy wraps the model the ListWindow grid already has. titles_ is set here before
    // followKind first runs, which needs it.
    titles_->setSourceModel(grid()->model());
    grid()->setModel(titles_);
    // A new model starts the columns afresh: their widths again.
    for (int c = 0; c < int(description().columns.size()); ++c) grid()->setColumnWidth(c, description().columns[size_t(c)].width);
    // Receipts stop once untitled columns are hidden: the type box is neither set nor connected,
    // and followKind never runs for them.
    if (which == AccountEnquiry::Receipts) {
        // A payment kind the company does not have leaves its column out.
        for (int c = 0; c < int(description().columns.size()); ++c)
            if (description().columns[size_t(c)].caption.isEmpty()) grid()->setColumnHidden(c, true);
        return;
    }
    QComboBox *type = box(QStringLiteral("type"));
    // Set before the connect, so this initial choice fires no followKind; the explicit call below
    // applies it once.
    type->setCurrentText(session().docKind == acctq::Payable ? acctq::Payable : acctq::Receivable);
    connect(type, &QComboBox::currentTextChanged, this, &AccountEnquiryWindow::followKind);
    followKind();
}

QString AccountEnquiryWindow::kind() const
{
    const QComboBox *type = box(QStringLiteral("type"));
    // A missing box, or any text but 應付, reads as receivables.
    return type && type->currentText() == acctq::Payable ? acctq::Payable : acctq::Receivable;
}

void AccountEnquiryWindow::followKind()
{
    const bool ar = kind() == acctq::Receivable;
    QHash<int, QString> titles;
    // Inserts the caption for every description column with that name; a name not in the
    // description adds nothing.
    const auto retitle = [&](const char *column, const QString &caption) {
        for (int c = 0; c < int(description().columns.size()); ++c)
            if (description().columns[size_t(c)].column == QLatin1String(column)) titles.insert(c, caption);
    };
    if (which_ == AccountEnquiry::Statement) {
        // Rebuilds the heading from the kind, as statementEnquiry did from the session when the
        // window opened.
        setTitle(kind() + QStringLiteral("對帳單"));
        retitle("stock_acct", ar ? QStringLiteral("應收金額") : QStringLiteral("應付金額"));
        // 注意事項 as the company words it for the kind.
        if (QLineEdit *memo = edit(acctq::Memo + QStringLiteral("From")))
            memo->setText(session().companyValue(ar ? QStringLiteral("acct_mono1") : QStringLiteral("acct_mono2")));
    } else {
        // The non-statement branch switches P01 and F02 to F04 between customer and supplier
        // wording; only balances reaches it, because receipts never call followKind.
        retitle("P01", ar ? QStringLiteral("客戶編號") : QStringLiteral("廠商編號"));
        retitle("F02", ar ? QStringLiteral("本期應收帳款") : QStringLiteral("本期應付帳款"));
        retitle("F03", ar ? QStringLiteral("本期已收帳款") : QStringLiteral("本期已付帳款"));
        retitle("F04", ar ? QStringLiteral("本期未收帳款") : QStringLiteral("本期未付帳款"));
    }
    // The map is rebuilt on each switch, and setTitles replaces rather than merges it.
    titles_->setTitles(titles);
}

void addAccountEnquiryWindows(WindowRegistry &r)
{
    // Each registered name matches the windowName its enquiry's description sets.
    r.add(QStringLiteral("acctlist1"), [](const WindowContext &c) { return new AccountEnquiryWindow(c, AccountEnquiry::Statement); });
    r.add(QStringLiteral("acctlist3"), [](const WindowContext &c) { return new AccountEnquiryWindow(c, AccountEnquiry::Balances); });
    r.add(QStringLiteral("acctlist7"), [](const WindowContext &c) { return new AccountEnquiryWindow(c, AccountEnquiry::Receipts); });
}

}  // namespace orbel
