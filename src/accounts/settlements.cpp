/*
 * Holds one receivable or payable settlement as four record sets: a header, the counterparty's
 * open documents as lines, checks, and bank transfers. Header figures are kept in step with those
 * rows. acct_ar is the sum of the lines' open amounts, acct_checknum and acct_bank are the payment
 * rows' totals, and acct_money is computed from these and the other money columns. The usual order
 * is startSettlement or loadSettlement, then setCounterparty, loadOpenDocuments, adding and
 * filling payments, and finally settle. settle requires the money to match the open total, spreads
 * it over the lines and marks the settlement allocated. The remaining functions find settlement
 * numbers for browsing and build list queries.
 */
#include "settlements.h"

#include "accounts/receivables.h"
#include "documents/document_types.h"
#include "documents/money_rows.h"
#include "frame/session.h"
#include "frame/work_log.h"
#include "masters/partners.h"
#include "platform/dates.h"
#include "platform/numbers.h"

namespace orbel {

namespace {

// The one money column that setMoney clamps at zero.
const QString kSettlementCash = QStringLiteral("acct_cash");

// Key used in goneDocuments, made of the type and number joined by a tab. So type "A" with number
// "12" and type "A1" with number "2" stay distinct, as long as neither part contains a tab.
QString goneDocumentKey(const QString &type, const QString &no) { return type + QLatin1Char('\t') + no; }

// The text typed taken literally before the % of a prefix search.
QString numberPrefixPattern(const QString &text)
{
    // The backslash is escaped first so the escapes added after it are not doubled. For example,
    // "12_3" becomes "12\_3%", which the callers' SQL with escape '\' reads as a literal
    // underscore followed by any suffix.
    QString p = text;
    p.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    return p + QLatin1Char('%');
}

// A header figure written only when it differs, so a settlement shown is not marked edited.
void putFigure(Settlement &s, const QString &column, double v)
{
    // A null previous value is always overwritten, so a column that has not been filled yet gets
    // written even with 0.
    const QVariant was = s.header.value(s.h(), column);
    if (!was.isNull() && was.toDouble() == v) return;
    s.set(column, v);
}

// Same rule as putFigure but for one line cell, compared by QVariant equality instead of as a
// double.
void putLineValue(RecordSet &set, int row, const QString &column, const QVariant &v)
{
    const QVariant was = set.value(row, column);
    if (!was.isNull() && was == v) return;
    set.setValue(row, column, v);
}

// Rounds to the precision of the session's amount pattern.
double roundAmount(const SettlementContext &ctx, double v) { return roundByPattern(v, ctx.amountPattern); }

// acct_ar is the rounded sum of every line's stock_ar, including lines whose document is gone. It
// is written only if the value changed.
void updateOpenTotal(const SettlementContext &ctx, Settlement &s)
{
    double ar = 0;
    for (int i = 0; i < s.lines.count(); ++i) ar += s.lines.value(i, QStringLiteral("stock_ar")).toDouble();
    putFigure(s, QStringLiteral("acct_ar"), roundAmount(ctx, ar));
}

// Rows are removed from the last one down, so each removal leaves the indices still to visit
// unchanged.
void removeAllLines(Settlement &s)
{
    for (int i = s.lines.count() - 1; i >= 0; --i) s.lines.remove(i);
}

// The unfinished current row of a payment grid goes before another is added.
void dropUnfinishedCurrent(RecordSet &set, const QString &codeColumn, const QString &amountColumn,
                           const QString &amountPattern)
{
    // A negative current index means the grid has no current row, so nothing is dropped.
    const int c = set.current();
    if (c < 0) return;
    const bool noCode = set.text(c, codeColumn).trimmed().isEmpty();
    // Comparing formatted text treats any amount that formats the same as zero under the pattern
    // as zero, not just an exact 0.
    const bool zero = formatByPattern(set.value(c, amountColumn).toDouble(), amountPattern) ==
                      formatByPattern(0, amountPattern);
    // The row is removed if either test fails, so a row with a code but a zero amount is dropped
    // too.
    if (noCode || zero) set.remove(c);
}

}  // namespace

// Builds acct_money from six header columns through settlementMoney, then rounds it. It is written
// only when it differs from the stored value.
void recomputeSettlementMoney(const SettlementContext &ctx, Settlement &s)
{
    const auto n = [&](const char *c) { return s.number(QLatin1String(c)); };
    putFigure(s, QStringLiteral("acct_money"),
        roundAmount(ctx, settlementMoney(n("acct_cash"), n("acct_checknum"), n("acct_bank"), n("acct_other"), n("acct_tover"),
                                     n("acct_over"))));
}

// The checks' and transfers' totals and the payment, no row dropped.
void sumSettlementPayments(const SettlementContext &ctx, const SettlementKind &kind, Settlement &s)
{
    // Every row is counted here, zero or not. A transfer counts its amount plus feeSign times its
    // fee. With feeSign -1, a transfer of 1000 with a fee of 15 counts 985; with feeSign 1 it
    // counts 1015.
    double checks = 0, transfers = 0;
    for (int i = 0; i < s.checks.count(); ++i) checks += s.checks.value(i, QStringLiteral("acct_checknum")).toDouble();
    for (int i = 0; i < s.transfers.count(); ++i)
        transfers += s.transfers.value(i, QStringLiteral("acct_banknum")).toDouble() +
                     kind.feeSign * s.transfers.value(i, QStringLiteral("acct_cost")).toDouble();
    putFigure(s, QStringLiteral("acct_checknum"), roundAmount(ctx, checks));
    putFigure(s, QStringLiteral("acct_bank"), roundAmount(ctx, transfers));
    // acct_checknum and acct_bank both feed acct_money, so acct_money must be recomputed after
    // they are written.
    recomputeSettlementMoney(ctx, s);
}

// ---- the kinds

const SettlementKind &receivableSettlement()
{
    // A function-local static is built once, on the first call, so the returned reference stays
    // valid for the life of the program.
    static const SettlementKind k{QStringLiteral("應收"), QStringLiteral("C"), false, QStringLiteral("收款"),
                                  QStringLiteral("存款"), 1, QStringLiteral("收款金額不等於未結帳款!"), true};
    return k;
}

const SettlementKind &payableSettlement()
{
    static const SettlementKind k{QStringLiteral("應付"), QStringLiteral("S"), true, QStringLiteral("付款"),
                                  QStringLiteral("提款"), -1, QStringLiteral("收款金額不等於結帳金額!"), false};
    return k;
}

const SettlementKind &settlementKindFor(const QString &word)
{
    // Any word other than the payable one, including an empty word, gives the receivable kind.
    return word == QStringLiteral("應付") ? payableSettlement() : receivableSettlement();
}

// A default (invalid) today falls back to the system date; setting today pins every date the
// context produces.
QString SettlementContext::todayText() const { return dateText(today.isValid() ? today : QDate::currentDate()); }

// today is left invalid, so todayText and startSettlement use the current date.
SettlementContext settlementContext(const Session &s) { return {s.comp, s.userName, s.amountPattern, {}}; }

// ---- the settlement held

bool Settlement::isApproved() const { return !isEmpty() && isReviewed(value(QStringLiteral("acct_lock"))); }

// The orbel:: qualifier calls the free function of that name rather than recursing into this
// member.
bool Settlement::isTransferred() const { return !isEmpty() && orbel::isTransferred(value(QStringLiteral("finc_no"))); }

// A set that is not in Browse state counts as changed even if none of its values differ.
bool Settlement::hasChanges() const
{
    for (const RecordSet *set : {&header, &lines, &checks, &transfers})
        if (set->state() != DataState::Browse || set->hasChanges()) return true;
    return false;
}

// goneDocuments is filled only by loadSettlement and emptied by clear, so on a new settlement this
// is always false.
bool Settlement::lineDocumentGone(int row) const
{
    return goneDocuments.contains(goneDocumentKey(lines.text(row, QStringLiteral("stock_type")), lines.text(row, QStringLiteral("stock_no"))));
}

// Sums the applied amounts, skipping lines whose document no longer exists in stock_m, then rounds
// the total by the given pattern.
double Settlement::countedApplied(const QString &amountPattern) const
{
    double sum = 0;
    for (int i = 0; i < lines.count(); ++i)
        if (!lineDocumentGone(i)) sum += lines.value(i, QStringLiteral("stock_re")).toDouble();
    return roundByPattern(sum, amountPattern);
}

// Resetting allocated lets settle run again on the next settlement held in this object.
void Settlement::clear()
{
    for (RecordSet *set : {&header, &lines, &checks, &transfers}) set->clear();
    allocated = false;
    goneDocuments.clear();
}

// ---- the messages

Refusal noKindRefusal() { return {QStringLiteral("資料錯誤"), QStringLiteral("請指定帳款類別!")}; }
Refusal noCounterpartyRefusal() { return {QStringLiteral("資料錯誤"), QStringLiteral("請指定對象!")}; }
Refusal unknownCounterpartyRefusal() { return {QStringLiteral("資料錯誤"), QStringLiteral("編號錯誤!")}; }
Refusal alreadySettledRefusal() { return {QStringLiteral("資料錯誤"), QStringLiteral("已沖過帳!")}; }
Refusal voucherUnapproveRefusal() { return {QStringLiteral("資料錯誤"), QStringLiteral("已有傳票不可取消覆核!")}; }

// The message names the document by type and number, so the user knows which open amount changed.
Refusal documentTakenRefusal(const QString &type, const QString &no)
{
    return {QStringLiteral("資料錯誤"),
            QStringLiteral("%1 %2 的未結金額已經變更(可能已由其他人沖帳), 請重新載入未結款!").arg(type, no)};
}

// ---- a new settlement

NumberSeries settlementSeries(const QString &comp, const SettlementKind &kind)
{
    // Numbers are drawn per company and per the kind's numberKind, counted over acct_no in acct_m
    // and separated by acct_type.
    NumberSeries s;
    s.comp = comp;
    s.kind = kind.numberKind;
    s.table = QStringLiteral("acct_m");
    s.numberColumn = QStringLiteral("acct_no");
    s.typeColumn = QStringLiteral("acct_type");
    s.type = kind.word;
    return s;
}

// The number is proposed first, so a refusal returns before the settlement is touched. Loading an
// empty number then replaces all four sets and goneDocuments with whatever rows that key finds,
// before the new header row is appended.
MaybeRefusal startSettlement(const Db &db, const SettlementContext &ctx, const SettlementKind &kind, Settlement &s)
{
    const QDate date = ctx.today.isValid() ? ctx.today : QDate::currentDate();
    const auto number = proposeNumber(db, settlementSeries(ctx.comp, kind), date);
    if (const auto *r = std::get_if<Refusal>(&number)) return *r;
    loadSettlement(db, ctx, kind, s, QString());
    // The company's currency with the lowest code becomes the default. With no currency rows, the
    // code is empty and the rate is 0 formatted to four decimals.
    const auto currency =
        db.rows(QStringLiteral("select cuery_no, cuery_num from cuery where comp = ? order by cuery_no LIMIT 1"), {ctx.comp});
    QVariantMap values{{QStringLiteral("comp"), ctx.comp},
                       {QStringLiteral("acct_type"), kind.word},
                       {QStringLiteral("acct_no"), std::get<QString>(number)},
                       {QStringLiteral("acct_date"), dateText(date)},
                       {QStringLiteral("acct_cuery"), currency.empty() ? QString() : text(currency.front(), QStringLiteral("cuery_no"))},
                       {QStringLiteral("acct_cuery1"),
                        formatByPattern(currency.empty() ? 0 : currency.front().value(1).toDouble(), QStringLiteral("%.4f"))}};
    // Every money column starts at an explicit 0, so later reads and putFigure comparisons see
    // zero rather than null.
    for (const char *c : {"acct_cash", "acct_checknum", "acct_bank", "acct_other", "acct_over", "acct_tover",
                          "acct_money", "acct_ar", "acct_re"})
        values.insert(QLatin1String(c), 0.0);
    s.header.append(values);
    // The creation is logged as soon as the number is proposed, before anything is saved.
    writeWorkLog(db, {ctx.comp, std::get<QString>(number), dateText(date), kind.logKind(), QStringLiteral("新增"), ctx.userName});
    return std::nullopt;
}

MaybeRefusal changeSettlementDate(const Db &db, const SettlementContext &ctx, const SettlementKind &kind,
                                  Settlement &s, const QString &typed)
{
    // Only a new settlement may change its date. For any other settlement the call does nothing
    // and returns no refusal.
    if (!s.isNew()) return std::nullopt;
    const QDate date = parseDate(typed.trimmed());
    if (!date.isValid()) return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("日期格式錯誤")};
    // The number depends on the date, so it is proposed again. A refusal leaves both the old date
    // and the old number in place.
    const auto number = proposeNumber(db, settlementSeries(ctx.comp, kind), date);
    if (const auto *r = std::get_if<Refusal>(&number)) return *r;
    s.set(QStringLiteral("acct_date"), dateText(date));
    s.set(QStringLiteral("acct_no"), std::get<QString>(number));
    return std::nullopt;
}

void changeCurrency(const Db &db, const SettlementContext &ctx, Settlement &s, const QString &code)
{
    // An unknown code gives a null rate, which is stored as 0 formatted to four decimals, while
    // the code is still set.
    const QVariant rate = db.scalar(QStringLiteral("select cuery_num from cuery where comp = ? and cuery_no = ?"), {ctx.comp, code});
    s.set(QStringLiteral("acct_cuery"), code);
    s.set(QStringLiteral("acct_cuery1"), formatByPattern(rate.toDouble(), QStringLiteral("%.4f")));
}

// ---- the counterparty and the documents

MaybeRefusal setCounterparty(const Db &db, const SettlementContext &ctx, const SettlementKind &kind, Settlement &s,
                             const QString &typed)
{
    // The trimmed code must match exactly, and the partner must have the kind's partner type.
    const auto rows = db.rows(QStringLiteral("select * from custom where cus_no = ? and comp = ? and cus_type = ? order by cus_no"),
                              {typed.trimmed(), ctx.comp, kind.partnerType});
    if (rows.empty()) return unknownCounterpartyRefusal();
    fillCounterparty(s, rows.front());
    return std::nullopt;
}

void fillCounterparty(Settlement &s, const QSqlRecord &partner)
{
    const QString no = text(partner, QStringLiteral("cus_no"));
    // Choosing the same counterparty again keeps the lines, the allocation and the figures.
    if (no != s.value(QStringLiteral("acct_ip"))) {
        // Documents of someone else are no longer what this payment is for.
        removeAllLines(s);
        s.allocated = false;
        s.set(QStringLiteral("acct_ar"), 0.0);
        s.set(QStringLiteral("acct_re"), 0.0);
    }
    s.set(QStringLiteral("acct_ip"), no);
    s.set(QStringLiteral("acct_name"), text(partner, QStringLiteral("cus_fname")));
    s.set(QStringLiteral("acct_sname"), text(partner, QStringLiteral("cus_name")));
    s.set(QStringLiteral("acct_att"), text(partner, QStringLiteral("cus_att")));
    s.set(QStringLiteral("acct_sale"), text(partner, QStringLiteral("cus_sale")));
}

MaybeRefusal loadOpenDocuments(const Db &db, const SettlementContext &ctx, const SettlementKind &kind, Settlement &s,
                               const OpenDocumentBounds &bounds)
{
    // With no header there is nothing to fill, and that is not treated as an error.
    if (s.isEmpty()) return std::nullopt;
    if (kind.word.isEmpty()) return noKindRefusal();
    if (s.value(QStringLiteral("acct_ip")).trimmed().isEmpty()) return noCounterpartyRefusal();
    OpenDocumentFilter f;
    f.comp = ctx.comp;
    f.counterparty = s.value(QStringLiteral("acct_ip"));
    f.currency = s.value(QStringLiteral("acct_cuery"));
    f.payables = kind.payables;
    f.fromDate = bounds.fromDate;
    f.toDate = bounds.toDate;
    f.fromMonth = bounds.fromMonth;
    f.toMonth = bounds.toMonth;
    // The documents are fetched before the old lines are removed, then replace them completely,
    // which also undoes any earlier settle.
    const std::vector<OpenDocument> docs = openDocuments(db, f);
    removeAllLines(s);
    s.allocated = false;
    const QString no = s.value(QStringLiteral("acct_no"));
    // Each line carries the settlement number and kind. stock_re is not set here; settle or
    // setApplied writes it. sn starts empty.
    for (const OpenDocument &d : docs)
        s.lines.append({{QStringLiteral("comp"), d.comp},
                        {QStringLiteral("stock_no"), d.stockNo},
                        {QStringLiteral("acct_no"), no},
                        {QStringLiteral("stock_date"), d.stockDate},
                        {QStringLiteral("stock_type"), d.stockType},
                        {QStringLiteral("stock_acct"), d.stockAcct},
                        {QStringLiteral("stock_ar"), roundAmount(ctx, d.stockAr)},
                        {QStringLiteral("stock_ip"), d.stockIp},
                        {QStringLiteral("stock_name"), d.stockName},
                        {QStringLiteral("stock_cash"), d.stockCash},
                        {QStringLiteral("stock_cash1"), d.stockCash1},
                        {QStringLiteral("acct_type"), kind.word},
                        {QStringLiteral("acct_style"), d.acctStyle},
                        {QStringLiteral("sn"), QString()}});
    // The first line becomes current when there is one; with no documents the grid has no current
    // row set here.
    if (s.lines.count() > 0) s.lines.setCurrent(0);
    updateOpenTotal(ctx, s);
    // Nothing is applied yet, so acct_re goes back to 0.
    putFigure(s, QStringLiteral("acct_re"), 0);
    return std::nullopt;
}

// A row out of range is ignored. acct_ar is recomputed but acct_re is not.
void removeLine(const SettlementContext &ctx, Settlement &s, int row)
{
    if (row < 0 || row >= s.lines.count()) return;
    s.lines.remove(row);
    updateOpenTotal(ctx, s);
}

// ---- the payment

void setMoney(const SettlementContext &ctx, Settlement &s, const QString &column, double value)
{
    // Only cash is clamped at zero; the other money columns keep negative values.
    double v = roundAmount(ctx, value);
    if (column == kSettlementCash && v < 0) v = 0;
    s.set(column, v);
    recomputeSettlementMoney(ctx, s);
}

// Unlike sumSettlementPayments, this removes zero-amount checks and transfers before summing. The
// loops run from the end so removals do not skip rows.
void recomputeSettlementTotals(const SettlementContext &ctx, const SettlementKind &kind, Settlement &s)
{
    for (int i = s.checks.count() - 1; i >= 0; --i)
        if (s.checks.value(i, QStringLiteral("acct_checknum")).toDouble() == 0) s.checks.remove(i);
    for (int i = s.transfers.count() - 1; i >= 0; --i)
        if (s.transfers.value(i, QStringLiteral("acct_banknum")).toDouble() == 0) s.transfers.remove(i);
    sumSettlementPayments(ctx, kind, s);
}

// A check is unfinished if its number is blank or its amount is zero or negative. This is stricter
// than dropUnfinishedCurrent, which only looks at the formatted zero.
bool checkUnfinished(const Settlement &s, int row)
{
    return s.checks.text(row, QStringLiteral("acct_checkno")).trimmed().isEmpty() ||
           s.checks.value(row, QStringLiteral("acct_checknum")).toDouble() <= 0;
}

bool transferUnfinished(const Settlement &s, int row)
{
    return s.transfers.text(row, QStringLiteral("acct_bankno")).trimmed().isEmpty() ||
           s.transfers.value(row, QStringLiteral("acct_banknum")).toDouble() <= 0;
}

// Removes every unfinished check and transfer, not only the current rows.
void dropUnfinishedPayments(Settlement &s)
{
    for (int i = s.checks.count() - 1; i >= 0; --i)
        if (checkUnfinished(s, i)) s.checks.remove(i);
    for (int i = s.transfers.count() - 1; i >= 0; --i)
        if (transferUnfinished(s, i)) s.transfers.remove(i);
}

// Returns -1 when no header is held. The previous current row is dropped if unfinished. The new
// check defaults to the whole open total, so with acct_ar 1500 it is for 1500. Returns the new
// row's index.
int addCheck(const SettlementContext &ctx, const SettlementKind &kind, Settlement &s)
{
    if (s.isEmpty()) return -1;
    dropUnfinishedCurrent(s.checks, QStringLiteral("acct_checkno"), QStringLiteral("acct_checknum"), ctx.amountPattern);
    const int row = s.checks.append({{QStringLiteral("comp"), ctx.comp},
                                     {QStringLiteral("acct_no"), s.value(QStringLiteral("acct_no"))},
                                     {QStringLiteral("acct_type"), kind.word},
                                     {QStringLiteral("acct_checkdate"), s.value(QStringLiteral("acct_date"))},
                                     {QStringLiteral("acct_ip"), s.value(QStringLiteral("acct_ip"))},
                                     {QStringLiteral("acct_cuery"), s.value(QStringLiteral("acct_cuery"))},
                                     {QStringLiteral("acct_name"), s.value(QStringLiteral("acct_name"))},
                                     {QStringLiteral("acct_checktype"), kind.word},
                                     {QStringLiteral("acct_checknum"), s.number(QStringLiteral("acct_ar"))}});
    sumSettlementPayments(ctx, kind, s);
    return row;
}

// Works like addCheck: the amount defaults to acct_ar, the fee starts at 0, and the transfer type
// comes from the kind.
int addTransfer(const SettlementContext &ctx, const SettlementKind &kind, Settlement &s)
{
    if (s.isEmpty()) return -1;
    dropUnfinishedCurrent(s.transfers, QStringLiteral("acct_bankno"), QStringLiteral("acct_banknum"), ctx.amountPattern);
    const int row = s.transfers.append({{QStringLiteral("comp"), ctx.comp},
                                        {QStringLiteral("acct_no"), s.value(QStringLiteral("acct_no"))},
                                        {QStringLiteral("acct_type"), kind.word},
                                        {QStringLiteral("acct_bankdate"), s.value(QStringLiteral("acct_date"))},
                                        {QStringLiteral("acct_ip"), s.value(QStringLiteral("acct_ip"))},
                                        {QStringLiteral("acct_cuery"), s.value(QStringLiteral("acct_cuery"))},
                                        {QStringLiteral("acct_name"), s.value(QStringLiteral("acct_name"))},
                                        {QStringLiteral("acct_banknum"), s.number(QStringLiteral("acct_ar"))},
                                        {QStringLiteral("acct_cost"), 0.0},
                                        {QStringLiteral("acct_banktype"), kind.transferType}});
    sumSettlementPayments(ctx, kind, s);
    return row;
}

// Fills the row from the first bank, in code order, whose code starts with the typed text. Returns
// false and leaves the row untouched when the text is blank, the row is out of range, or nothing
// matches.
bool fillCheckBankFromCode(const Db &db, const SettlementContext &ctx, Settlement &s, int row, const QString &typed)
{
    if (row < 0 || row >= s.checks.count() || typed.trimmed().isEmpty()) return false;
    const auto banks = db.rows(QStringLiteral("select * from bank where comp = ? and bank_no like ? escape '\\' "
                                              "order by bank_no LIMIT 1"),
                               {ctx.comp, numberPrefixPattern(typed.trimmed())});
    if (banks.empty()) return false;
    const QSqlRecord &b = banks.front();
    s.checks.setValue(row, QStringLiteral("ch_nbid"), text(b, QStringLiteral("bank_no")));
    s.checks.setValue(row, QStringLiteral("ch_nbacc"), text(b, QStringLiteral("bank_acc")));
    s.checks.setValue(row, QStringLiteral("ch_nbname"), text(b, QStringLiteral("bank_name")));
    return true;
}

// Takes the code and name from a not_bank row; the account column ch_nbacc is left as it was.
void chooseCheckBank(Settlement &s, int row, const QSqlRecord &bank)
{
    if (row < 0 || row >= s.checks.count()) return;
    s.checks.setValue(row, QStringLiteral("ch_nbid"), text(bank, QStringLiteral("not_no")));
    s.checks.setValue(row, QStringLiteral("ch_nbname"), text(bank, QStringLiteral("not_name")));
}

// The transfer gets the picked bank's code and its name as the memo.
void chooseTransferBank(Settlement &s, int row, const QSqlRecord &bank)
{
    if (row < 0 || row >= s.transfers.count()) return;
    s.transfers.setValue(row, QStringLiteral("acct_bankno"), text(bank, QStringLiteral("not_no")));
    s.transfers.setValue(row, QStringLiteral("acct_bankmeno"), text(bank, QStringLiteral("not_name")));
}

// ---- 結帳

MaybeRefusal settle(const SettlementContext &ctx, const SettlementKind &kind, Settlement &s)
{
    if (s.isEmpty()) return std::nullopt;
    // Once allocated, a settlement is refused until its lines are reloaded, its counterparty
    // changes, or it is cleared.
    if (s.allocated) return alreadySettledRefusal();
    dropUnfinishedPayments(s);
    recomputeSettlementTotals(ctx, kind, s);
    const double money = s.number(QStringLiteral("acct_money"));
    // The comparison uses formatted text, so differences below the pattern's precision pass.
    // Anything visible refuses with the kind's own message.
    if (formatByPattern(money, ctx.amountPattern) != formatByPattern(s.number(QStringLiteral("acct_ar")), ctx.amountPattern))
        return Refusal{QStringLiteral("資料錯誤"), kind.settleMismatch};
    std::vector<double> open;
    for (int i = 0; i < s.lines.count(); ++i) open.push_back(s.lines.value(i, QStringLiteral("stock_ar")).toDouble());
    // The results are read back by line index, so applyPayment's output is expected to follow the
    // order of open.
    const std::vector<AppliedLine> applied = applyPayment(open, money, ctx.amountPattern);
    const QString no = s.value(QStringLiteral("acct_no"));
    for (int i = 0; i < s.lines.count(); ++i) {
        s.lines.setValue(i, QStringLiteral("acct_no"), no);
        s.lines.setValue(i, QStringLiteral("stock_re"), applied[size_t(i)].applied);
        s.lines.setValue(i, QStringLiteral("stock_ar"), applied[size_t(i)].open);
    }
    double re = 0;
    // Lines whose applied amount rounds to 0 are removed, and acct_re is the sum of the rest.
    // Going downward keeps the indices valid while removing.
    for (int i = s.lines.count() - 1; i >= 0; --i) {
        const double a = roundAmount(ctx, s.lines.value(i, QStringLiteral("stock_re")).toDouble());
        if (a == 0) s.lines.remove(i);
        else re += a;
    }
    s.set(QStringLiteral("acct_re"), roundAmount(ctx, re));
    // allocated is set only after the amounts are written, so a refusal above leaves a second
    // settle possible.
    s.allocated = true;
    if (s.lines.count() > 0) s.lines.setCurrent(0);
    return std::nullopt;
}

void setApplied(const SettlementContext &ctx, Settlement &s, int row, double value)
{
    if (row < 0 || row >= s.lines.count()) return;
    // Caps the value at the line's open amount; for example, typing 350 against an open 300 stores
    // 300. Values below zero are not clamped, and acct_re is not updated.
    double v = roundAmount(ctx, value);
    const double open = s.lines.value(row, QStringLiteral("stock_ar")).toDouble();
    if (v > open) v = open;
    putLineValue(s.lines, row, QStringLiteral("stock_re"), v);
}

// ---- reading and browsing

void loadSettlement(const Db &db, const SettlementContext &ctx, const SettlementKind &kind, Settlement &s,
                    const QString &no)
{
    // All four set loads and the gone-document query share this three-value key of number, company
    // and kind.
    const QVariantList key{no, ctx.comp, kind.word};
    const QString where = QStringLiteral(" where acct_no = ? and comp = ? and acct_type = ?");
    s.header.load(db, QStringLiteral("select * from acct_m") + where, key);
    // Lines are sorted by acct_style as a number, descending, through the database-specific
    // numberOf, then by date and document number.
    s.lines.load(db,
                 QStringLiteral("select * from acct_stock") + where +
                     QStringLiteral(" order by %1 desc, stock_date, stock_no").arg(numberOf(db, QStringLiteral("acct_style"))),
                 key);
    s.checks.load(db, QStringLiteral("select * from acct_check") + where + QStringLiteral(" order by sn"), key);
    s.transfers.load(db, QStringLiteral("select * from acct_bank") + where + QStringLiteral(" order by sn"), key);
    // Any saved settlement counts as allocated, so settle refuses it until its lines are reloaded.
    s.allocated = !s.header.isEmpty();
    s.goneDocuments.clear();
    if (s.header.isEmpty()) return;
    // Collects the lines whose document no longer exists in stock_m, for lineDocumentGone and
    // countedApplied.
    for (const QSqlRecord &r :
         db.rows(QStringLiteral("select a.stock_type, a.stock_no from acct_stock a where a.acct_no = ? and a.comp = ? and "
                                "a.acct_type = ? and not exists (select 1 from stock_m m where m.comp = a.comp and "
                                "m.stock_type = a.stock_type and m.stock_no = a.stock_no)"),
                 key))
        s.goneDocuments.insert(goneDocumentKey(r.value(0).toString(), r.value(1).toString()));
}

// Returns an empty string when the kind has no settlements for the company.
QString newestSettlementNumber(const Db &db, const QString &comp, const SettlementKind &kind)
{
    return db.scalar(QStringLiteral("select acct_no from acct_m where comp = ? and acct_type = ? "
                                    "order by acct_date DESC, acct_no DESC LIMIT 1"),
                     {comp, kind.word})
        .toString();
}

// Neighbours are found by number order, not by date. An empty string means there is none in that
// direction.
QString neighbourSettlementNumber(const Db &db, const QString &comp, const SettlementKind &kind, const QString &no,
                                  bool next)
{
    return db.scalar(next ? QStringLiteral("select acct_no from acct_m where comp = ? and acct_type = ? and acct_no > ? "
                                           "order by acct_no ASC LIMIT 1")
                          : QStringLiteral("select acct_no from acct_m where comp = ? and acct_type = ? and acct_no < ? "
                                           "order by acct_no DESC LIMIT 1"),
                     {comp, kind.word, no})
        .toString();
}

// Prefers the number just below the deleted one; otherwise falls back to the lowest remaining
// number, or an empty string.
QString settlementNumberAfterDelete(const Db &db, const QString &comp, const SettlementKind &kind,
                                    const QString &deletedNo)
{
    const QString below = neighbourSettlementNumber(db, comp, kind, deletedNo, false);
    if (!below.isEmpty()) return below;
    return db.scalar(QStringLiteral("select acct_no from acct_m where comp = ? and acct_type = ? order by acct_no ASC LIMIT 1"),
                     {comp, kind.word})
        .toString();
}

// The lowest number that starts with the prefix taken literally, or an empty string.
QString settlementNumberWithPrefix(const Db &db, const QString &comp, const SettlementKind &kind, const QString &prefix)
{
    return db.scalar(QStringLiteral("select acct_no from acct_m where comp = ? and acct_type = ? and acct_no like ? "
                                    "escape '\\' order by acct_no ASC LIMIT 1"),
                     {comp, kind.word, numberPrefixPattern(prefix)})
        .toString();
}

bool settlementExists(const Db &db, const QString &comp, const SettlementKind &kind, const QString &no)
{
    return db.exists(QStringLiteral("select 1 from acct_m where acct_no = ? and comp = ? and acct_type = ?"), {no, comp, kind.word});
}

// Each helper appends its condition and parameters to q; the keyword is trimmed and matched
// against code, name or number.
SqlText settlementsQuery(const Db &db, const QString &comp, const SettlementKind &kind, const QString &fromDate,
                         const QString &toDate, const QString &keyword)
{
    SqlText q{QStringLiteral("select * from acct_m where comp = ?"), {comp}};
    addRange(q, QStringLiteral("acct_date"), fromDate, toDate);
    addEqual(q, QStringLiteral("acct_type"), kind.word);
    addContains(q, db, {QStringLiteral("acct_ip"), QStringLiteral("acct_name"), QStringLiteral("acct_no")}, keyword.trimmed());
    q.sql += QStringLiteral(" order by acct_date ASC, acct_no ASC");
    return q;
}

// "where 1 = 1" lets the helpers append their "and" conditions even when the first filter is
// absent.
SqlText draweeBanksQuery(const Db &db, const QString &keyword, const QString &bankKind)
{
    SqlText q{QStringLiteral("select * from not_bank where 1 = 1"), {}};
    addContains(q, db, {QStringLiteral("not_no"), QStringLiteral("not_name")}, keyword.trimmed());
    addEqual(q, QStringLiteral("not_type"), bankKind);
    q.sql += QStringLiteral(" order by not_no");
    return q;
}

const QStringList &draweeBankKinds()
{
    static const QStringList kinds{QStringLiteral("本國銀行"), QStringLiteral("外商銀行"), QStringLiteral("信託公司"),
                                   QStringLiteral("信用合作社"), QStringLiteral("農會合作社"), QStringLiteral("郵局")};
    return kinds;
}

// One stock type is mapped to its window here; every other type is resolved by documentWindowFor.
QString settledDocumentWindow(const QString &stockType)
{
    if (stockType == QStringLiteral("維修")) return QStringLiteral("cservice");
    return documentWindowFor(stockType);
}

}  // namespace orbel
