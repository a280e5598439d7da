/*
 * Turns stock, settlement and repair documents of the main database into transfer vouchers in a
 * separate accounting database, then marks each document with its voucher number. transferVouchers
 * drives a run. For each unmarked document it first asks unclaimedVoucher for a voucher left by an
 * earlier run; failing that, it picks a currency, builds the source amounts, lets
 * generateVoucherLines turn the posting rows into lines, and has writeVoucher store header and
 * lines under a number from proposeVoucherNumber. markDocument then writes finc_no in the main
 * database, and a failed mark deletes a voucher written in that same run. clearVoucherMark removes
 * a mark only after its voucher is gone from fincm.
 */
#include "voucher_transfer.h"

#include "documents/numbering.h"
#include "platform/link_file.h"
#include "platform/numbers.h"

#include <QFileInfo>

namespace orbel {

namespace {

const QString kNoConnection = QStringLiteral("無法連結資料庫，請重新確認路徑！");
const QString kDataError = QStringLiteral("資料錯誤");
// kVoucherKind is the finm_type of every header written here; the two repair kinds are the only
// keys postingCode knows for the Repair page.
const QString kVoucherKind = QStringLiteral("轉帳傳票");
const QString kRepairJobKind = QStringLiteral("維修費用");
const QString kRepairReceiptKind = QStringLiteral("維修收款");

double num(const QSqlRecord &r, const char *column) { return r.value(QString::fromLatin1(column)).toDouble(); }
QString str(const QSqlRecord &r, const char *column) { return text(r, QString::fromLatin1(column)); }

// Needs both conditions, so the receipt kind given on another page never switches reads to
// service_ar.
bool isReceipt(VoucherPage page, const QString &kind) { return page == VoucherPage::Repair && kind == kRepairReceiptKind; }

// What a voucher says about its document, so a later run can find it again.
struct DocumentIdentity {
    // These five values are stored in finm_source1..3, finm_dat and finm_temp of the header, and
    // unclaimedVoucher matches all five to find that header again.
    QString table, type, no, date, extra;  // extra: a receipt's amount, as it has no lasting key
};

// The repair type is the kind argument itself. A settlement date passes through settlementDate, so
// the stored finm_dat and the date that transferVouchers parses as yyyy/MM/dd are both in the
// Gregorian form.
DocumentIdentity identityOf(VoucherPage page, const QString &kind, const QSqlRecord &doc)
{
    switch (page) {
    case VoucherPage::Stock:
        return {QStringLiteral("stock_m"), str(doc, "stock_type"), str(doc, "stock_no"), str(doc, "stock_date"), {}};
    case VoucherPage::Settlement:
        return {QStringLiteral("acct_m"), str(doc, "acct_type"), str(doc, "acct_no"), settlementDate(str(doc, "acct_date")), {}};
    case VoucherPage::Repair:
        if (isReceipt(page, kind))
            return {QStringLiteral("service_ar"), kind, str(doc, "ser_no"), str(doc, "ser_date"),
                    shortestText(num(doc, "ser_num"))};
        return {QStringLiteral("service_m"), kind, str(doc, "ser_no"), str(doc, "ser_date"), {}};
    }
    // Reached only for a page value outside the three enumerators.
    return {};
}

// Gives the text stored in both finm_pre and find_pre; a stock row of type T and number 7 gives "T
// 7 轉入".
QString summaryOf(VoucherPage page, const QString &kind, const QSqlRecord &doc)
{
    switch (page) {
    case VoucherPage::Stock:
        return str(doc, "stock_type") + QLatin1Char(' ') + str(doc, "stock_no") + QStringLiteral(" 轉入");
    case VoucherPage::Settlement:
        return str(doc, "acct_type") + QStringLiteral("沖帳 ") + str(doc, "acct_no") + QStringLiteral(" 轉入");
    case VoucherPage::Repair:
        return kind + QLatin1Char(' ') + str(doc, "ser_no") + QStringLiteral(" 轉入");
    }
    return {};
}

// The caller's condition follows "comp = ? and", and its values are bound after comp in that
// order. Only the first row the query returns is used; no row gives std::nullopt, which the caller
// records as a problem.
std::optional<VoucherCurrency> currencyRow(const Db &db, const QString &comp, const QString &where, const QVariantList &values)
{
    QVariantList all{comp};
    all << values;
    const auto rows = db.rows(QStringLiteral("select * from cuery where comp = ? and ") + where, all);
    if (rows.empty()) return std::nullopt;
    return VoucherCurrency{str(rows.front(), "cuery_no"), num(rows.front(), "cuery_num"), str(rows.front(), "cuery_for")};
}

// Repair reads finset1 and the other pages read finset. Settlement sorts by side descending, so
// "D" rows come before "C" rows. This order decides the line numbers, because generateVoucherLines
// numbers lines in input order.
std::vector<PostingRow> postingRows(const Db &acct, const QString &transferComp, VoucherPage page, const QString &code)
{
    const QString table = page == VoucherPage::Repair ? QStringLiteral("finset1") : QStringLiteral("finset");
    const QString order = page == VoucherPage::Settlement ? QStringLiteral("fmc04c desc") : QStringLiteral("fmc07c");
    std::vector<PostingRow> out;
    for (const QSqlRecord &r :
         acct.rows(QStringLiteral("select * from %1 where comp = ? and fmc01c = ? order by %2").arg(table, order),
                   {transferComp, code}))
        out.push_back({str(r, "fmc02c"), str(r, "fmc05c"), str(r, "fmc04c"), str(r, "fmc07c")});
    return out;
}

// A voucher of an earlier run for the document that no document carries yet.
QString unclaimedVoucher(const Db &main, const Db &acct, const VoucherContext &ctx, const DocumentIdentity &id)
{
    // coalesce lets a null finm_temp match the empty extra of documents other than receipts.
    // Sorting by finm_no tries the lowest number first.
    const auto found = acct.rows(QStringLiteral("select finm_no from fincm where comp = ? and finm_source1 = ? and "
                                                "finm_source2 = ? and finm_source3 = ? and finm_dat = ? and "
                                                "coalesce(finm_temp, '') = ? order by finm_no"),
                                 {ctx.transferComp, id.table, id.type, id.no, id.date, id.extra});
    for (const QSqlRecord &r : found) {
        const QString no = str(r, "finm_no");
        // A number already held by a row of the source table belongs to some marked document, so
        // it is passed over; the first number that no row carries is returned for adoption.
        if (!main.exists(QStringLiteral("select 1 from %1 where comp = ? and finc_no = ?").arg(id.table), {ctx.comp, no}))
            return no;
    }
    // Empty means no leftover voucher, and the caller writes a new one.
    return {};
}

// Lines go before their header. Both deletes run inside one Transaction and are committed
// together. A DbError thrown here reaches the caller's outer catch.
void deleteVoucher(const Db &acct, const QString &transferComp, const QString &no)
{
    Transaction tx(acct);
    acct.exec(QStringLiteral("delete from fincd where comp = ? and find_no = ?"), {transferComp, no});
    acct.exec(QStringLiteral("delete from fincm where comp = ? and finm_no = ?"), {transferComp, no});
    tx.commit();
}

// Sets the mark in one transaction; false when the row is gone or marked meanwhile.
bool markDocument(const Db &main, const VoucherContext &ctx, VoucherPage page, const QString &kind,
                  const QSqlRecord &doc, const QString &voucherNo)
{
    Transaction tx(main);
    // The lock time is stored in the same yyyy/MM/dd text form as the document dates.
    const QString today = ctx.today.toString(QStringLiteral("yyyy/MM/dd"));
    QSqlQuery q;
    // The transfer approves the document; an approval already given stays as it was.
    switch (page) {
    case VoucherPage::Stock:
        // The "finc_no empty" condition makes a row that another run has marked meanwhile match
        // nothing, so the update affects 0 rows and false is returned.
        q = main.exec(QStringLiteral("update stock_m set finc_no = ?, "
                                     "stock_locktime = case when coalesce(stock_lock, '') = '' then ? else stock_locktime end, "
                                     "stock_lock = case when coalesce(stock_lock, '') = '' then ? else stock_lock end "
                                     "where stock_no = ? and stock_type = ? and comp = ? and coalesce(finc_no, '') = ''"),
                      {voucherNo, today, ctx.userName, str(doc, "stock_no"), str(doc, "stock_type"), ctx.comp});
        break;
    case VoucherPage::Settlement:
        q = main.exec(QStringLiteral("update acct_m set finc_no = ?, "
                                     "acct_locktime = case when coalesce(acct_lock, '') = '' then ? else acct_locktime end, "
                                     "acct_lock = case when coalesce(acct_lock, '') = '' then ? else acct_lock end "
                                     "where acct_no = ? and acct_type = ? and comp = ? and coalesce(finc_no, '') = ''"),
                      {voucherNo, today, ctx.userName, str(doc, "acct_no"), str(doc, "acct_type"), ctx.comp});
        break;
    case VoucherPage::Repair:
        if (isReceipt(page, kind)) {
            // The job's save renumbers sn, so the receipt is found by what it says.
            const QVariant at = main.scalar(
                QStringLiteral("select %1 from service_ar where comp = ? and ser_no = ? and ser_date = ? and ser_num = ? "
                               "and coalesce(ser_type, '') = ? and coalesce(ser_user, '') = ? and coalesce(finc_no, '') = '' "
                               "order by sn")
                    .arg(main.rowAddress()),
                {ctx.comp, str(doc, "ser_no"), str(doc, "ser_date"), num(doc, "ser_num"), str(doc, "ser_type"),
                 str(doc, "ser_user")});
            // No matching unmarked row returns false before any update, and the transaction is
            // never committed.
            if (!at.isValid()) return false;
            // Updating by address marks exactly the chosen row, even when several rows hold the
            // same values.
            q = main.exec(QStringLiteral("update service_ar set finc_no = ? where ") + main.rowAddressIs(), {voucherNo, at});
        } else {
            q = main.exec(QStringLiteral("update service_m set finc_no = ? where ser_no = ? and comp = ? and "
                                         "coalesce(finc_no, '') = ''"),
                          {voucherNo, str(doc, "ser_no"), ctx.comp});
        }
        break;
    }
    // Zero rows returns without commit(), so neither finc_no nor the lock columns change.
    if (q.numRowsAffected() < 1) return false;
    tx.commit();
    return true;
}

// Writes header, lines and totals in one transaction; another workstation
// taking the number first makes it take the next one.
std::variant<QString, Refusal> writeVoucher(const Db &acct, const VoucherContext &ctx, const QVariantMap &header,
                                            const std::vector<VoucherLine> &lines, const QVariantMap &lineValues,
                                            const QDate &date)
{
    // Each attempt proposes a fresh number. On DbError the loop retries only if that number now
    // exists in fincm, meaning another writer took it. Any other failure, or a failure on attempt
    // 20, rethrows, so there are at most 21 tries.
    for (int attempt = 0;; ++attempt) {
        const auto proposed = proposeVoucherNumber(acct, ctx.transferComp, date);
        // A refusal, such as numbers being used up, is passed back as is, and transferVouchers
        // ends the run on it.
        if (std::holds_alternative<Refusal>(proposed)) return proposed;
        const QString no = std::get<QString>(proposed);
        try {
            Transaction tx(acct);
            // The caller's header map is copied on each attempt, so a retry starts clean with only
            // finm_no changed.
            QVariantMap h = header;
            h[QStringLiteral("finm_no")] = no;
            acct.insert(QStringLiteral("fincm"), h);
            for (const VoucherLine &l : lines) {
                QVariantMap v = lineValues;
                v[QStringLiteral("find_no")] = no;
                v[QStringLiteral("find_sn")] = l.sn;
                v[QStringLiteral("find_acc")] = l.account;
                // find_acct keeps the first four characters, so account "110201" gives "1102".
                v[QStringLiteral("find_acct")] = l.account.left(4);
                v[QStringLiteral("find_name")] = l.name;
                v[QStringLiteral("find_dec")] = l.dec;
                v[QStringLiteral("find_cre")] = l.cre;
                v[QStringLiteral("find_tdec")] = l.tdec;
                v[QStringLiteral("find_tcre")] = l.tcre;
                acct.insert(QStringLiteral("fincd"), v);
            }
            tx.commit();
            return no;
        } catch (const DbError &) {
            // A clash on a taken number fails because fincm_number is unique on comp and finm_no;
            // this check tells that case apart from other errors.
            const bool taken = acct.exists(QStringLiteral("select 1 from fincm where comp = ? and finm_no = ?"),
                                           {ctx.transferComp, no});
            if (!taken || attempt >= 20) throw;
        }
    }
}

}  // namespace

// ---- connection ------------------------------------------------------------

std::optional<ConnectionParams> accountingConnectionParams(const QString &alinkPath, const QString &appDir)
{
    // A link file without settings gives std::nullopt. Otherwise the same mainConnectionParams
    // rules as the main database build the parameters.
    const LinkReadResult read = readLinkFile(alinkPath);
    if (!read.settings) return std::nullopt;
    return mainConnectionParams(*read.settings, appDir);
}

const std::vector<Table> &accountingTables()
{
    // Built once on first call. The unique flag on fincm_number is what makes writeVoucher's retry
    // detect a taken number, and fincm_source indexes the columns that unclaimedVoucher filters
    // on.
    static const std::vector<Table> tables{
        {QStringLiteral("company"), {txt("comp_name", 50)}, {}},
        {QStringLiteral("nosetup"),
         {txt("comp", 50), txt("no_type", 50), txt("no_mark", 50), txt("no_date", 50), integer("no_num")},
         {}},
        {QStringLiteral("cuery"),
         {txt("comp", 10), txt("cuery_no", 10), dbl("cuery_num"), txt("cuery_for", 50), txt("cuery_coun", 50),
          txt("cuery_dec", 50), txt("cuery_for2", 50)},
         {}},
        {QStringLiteral("finset"),
         {txt("comp", 50), txt("fmc01c", 20), txt("fmc02c", 30), txt("fmc03c", 60), txt("fmc04c", 1), txt("fmc05c", 30),
          txt("fmc06c", 30), txt("fmc07c", 30), dbl("fmc08f")},
         {index("finset_kind", {"comp", "fmc01c"})}},
        {QStringLiteral("finset1"),
         {txt("comp", 50), txt("fmc01c", 20), txt("fmc02c", 30), txt("fmc03c", 60), txt("fmc04c", 1), txt("fmc05c", 30),
          txt("fmc06c", 30), txt("fmc07c", 30), dbl("fmc08f")},
         {index("finset1_kind", {"comp", "fmc01c"})}},
        // One number per company: two workstations transferring at once cannot share one.
        {QStringLiteral("fincm"),
         {txt("comp", 50), txt("finm_no", 50), txt("finm_dat", 50), txt("finm_dat2", 50), txt("finm_type", 50),
          txt("finm_pre", 50), txt("finm_cur", 50), dbl("finm_num"), txt("finm_for", 50), txt("finm_user", 50),
          dbl("finm_deb"), integer("finm_dcou"), dbl("finm_cre"), integer("finm_ccou"), txt("finm_memo1", 255),
          txt("finm_memo2", 255), txt("finm_memo3", 255), txt("finm_temp", 50), txt("finm_source1", 255),
          txt("finm_source2", 255), txt("finm_source3", 255)},
         {index("fincm_number", {"comp", "finm_no"}, true),
          index("fincm_source", {"comp", "finm_source1", "finm_source2", "finm_source3"})}},
        {QStringLiteral("fincd"),
         {txt("comp", 50), txt("find_no", 50), integer("find_sn"), txt("find_dat", 50), txt("find_mon", 50),
          txt("find_acc", 50), txt("find_acct", 50), txt("find_name", 50), dbl("find_dec"), dbl("find_cre"),
          dbl("find_tdec"), dbl("find_tcre"), txt("find_cur", 50), dbl("find_num"), txt("find_for", 50),
          txt("find_obj", 50), txt("find_obj1", 50), txt("find_orgn", 50), txt("find_pre", 50), txt("find_dep", 50),
          txt("find_temp", 50)},
         {index("fincd_voucher", {"comp", "find_no", "find_sn"})}},
    };
    return tables;
}

MaybeRefusal openAccountingDatabase(const QString &connectionName, const QString &alinkPath, const QString &appDir)
{
    // Every failure, whether from the link file, the connection or the schema, returns this one
    // refusal.
    const Refusal refused{kDataError, kNoConnection};
    const auto params = accountingConnectionParams(alinkPath, appDir);
    if (!params) return refused;
    // The connection's error text may carry server details; the window shows only the message.
    if (!openConnection(connectionName, *params).isEmpty()) return refused;
    try {
        ensureSchema(Db(connectionName), accountingTables());
    } catch (const DbError &) {
        // A connection opened but left without its tables is closed, so the name is not left open.
        closeConnection(connectionName);
        return refused;
    }
    return std::nullopt;
}

// ---- line generation ---------------------------------------------------------

GeneratedVoucher generateVoucherLines(VoucherPage page, const std::vector<PostingRow> &rows,
                                      const QHash<QString, double> &amounts, double rate,
                                      const QString &amountPattern, const QString &headerPattern)
{
    GeneratedVoucher out;
    // The rate is rounded to 2 decimals once for all lines; 30.456 becomes 30.46. a is the
    // document amount and l is its local amount.
    const double r = roundHalfAway(rate, 2);
    const QString whole = QStringLiteral("%.0f");
    double decSum = 0, creSum = 0, tdecSum = 0, tcreSum = 0;
    for (const PostingRow &row : rows) {
        const auto it = amounts.constFind(row.source);
        // A source code missing from amounts yields no line. So does a zero local amount, which
        // includes every line when the rate is 0.
        if (it == amounts.constEnd()) continue;
        double a = *it;
        double l = a * r;
        if (l == 0) continue;
        // The side is trimmed and upper-cased, so " d" counts as debit; any side other than D or C
        // is skipped.
        bool debit = row.side.trimmed().toUpper() == QLatin1String("D");
        if (!debit && row.side.trimmed().toUpper() != QLatin1String("C")) continue;
        // Outside Repair, a negative amount moves to the other side as a positive one: a credit
        // row with -100 at rate 1 becomes a debit of 100. Repair lines keep their sign and side.
        if (page != VoucherPage::Repair && a < 0) {
            debit = !debit;
            a = -a;
            l = -l;
        }
        VoucherLine line;
        // sn counts only the lines kept, so the numbers run 1..n without gaps even when rows are
        // skipped.
        line.sn = int(out.lines.size()) + 1;
        line.account = row.account;
        line.name = row.name;
        (debit ? line.dec : line.cre) = roundByPattern(a, amountPattern);
        (debit ? line.tdec : line.tcre) = roundByPattern(l, whole);
        out.lines.push_back(line);
        // Totals count the lines with a positive amount on the side, as the ledger reads them.
        if (line.dec > 0) {
            ++out.debitCount;
            decSum += line.dec;
            tdecSum += line.tdec;
        }
        // A negative Repair line fails both tests, so it appears in lines but adds to no count or
        // sum.
        if (line.cre > 0) {
            ++out.creditCount;
            creSum += line.cre;
            tcreSum += line.tcre;
        }
    }
    // Repair totals are the local sums. The other pages total document amounts and round them with
    // headerPattern.
    if (page == VoucherPage::Repair) {
        out.debit = tdecSum;
        out.credit = tcreSum;
    } else {
        out.debit = roundByPattern(decSum, headerPattern);
        out.credit = roundByPattern(creSum, headerPattern);
    }
    return out;
}

// Keys are source codes compared with the posting rows' fmc07c.
QHash<QString, double> stockAmounts(const QSqlRecord &doc, std::optional<double> cashReceipts)
{
    const double total = num(doc, "stock_total");
    QHash<QString, double> a{{QStringLiteral("0001"), total},
                             {QStringLiteral("0002"), num(doc, "stock_sum")},
                             {QStringLiteral("0003"), num(doc, "stock_text")},
                             {QStringLiteral("0004"), num(doc, "stock_option")},
                             {QStringLiteral("0005"), num(doc, "stock_re1")}};
    // Without cash receipts, code 0006 is absent and any posting row for it gives no line.
    if (cashReceipts) a.insert(QStringLiteral("0006"), *cashReceipts);
    // The sign of stock_total picks which pair of codes carries it. A zero total adds neither
    // pair, and its 0001 entry then gives no line either.
    if (total < 0) {
        a.insert(QStringLiteral("10001"), total);
        a.insert(QStringLiteral("10002"), total);
    }
    if (total > 0) {
        a.insert(QStringLiteral("10003"), total);
        a.insert(QStringLiteral("10004"), total);
    }
    return a;
}

QHash<QString, double> settlementAmounts(const QSqlRecord &doc, const QString &amountPattern)
{
    // For example, cash 100, bank 50, cheque 0, other 0, tover 10 and over 5 give 155 before
    // rounding by amountPattern.
    const double paid = num(doc, "acct_cash") + num(doc, "acct_bank") + num(doc, "acct_checknum") + num(doc, "acct_other") +
                        num(doc, "acct_tover") - num(doc, "acct_over");
    return {{QStringLiteral("000006"), roundByPattern(paid, amountPattern)},
            {QStringLiteral("000005"), num(doc, "acct_other")},
            {QStringLiteral("000200"), num(doc, "acct_cash")},
            {QStringLiteral("000100"), num(doc, "acct_checknum")},
            {QStringLiteral("000400"), num(doc, "acct_bank")}};
}

// One total serves all four codes; the posting rows decide which of them become lines.
QHash<QString, double> repairAmounts(double total)
{
    return {{QStringLiteral("0001"), total},
            {QStringLiteral("0002"), total},
            {QStringLiteral("0003"), total},
            {QStringLiteral("0004"), total}};
}

QString settlementDate(const QString &acctDate)
{
    // Only a nine-character value with a numeric first three characters changes: year 112 becomes
    // 2023 and the rest is kept. Any other value, such as a ten-character Gregorian date, is
    // returned unchanged.
    if (acctDate.size() == 9) {
        bool ok = false;
        const int year = acctDate.left(3).toInt(&ok);
        if (ok) return QString::number(year + 1911) + acctDate.mid(3);
    }
    return acctDate;
}

// The kind is trimmed before lookup. An unknown kind gives an empty code, which postingRows then
// matches against fmc01c as is.
QString postingCode(VoucherPage page, const QString &kind)
{
    static const QHash<QString, QString> stock{{QStringLiteral("銷貨"), QStringLiteral("D1")},
                                               {QStringLiteral("銷貨退回"), QStringLiteral("D2")},
                                               {QStringLiteral("進貨"), QStringLiteral("D3")},
                                               {QStringLiteral("進貨退回"), QStringLiteral("D4")},
                                               {QStringLiteral("庫存盤點"), QStringLiteral("D5")}};
    static const QHash<QString, QString> settlement{{QStringLiteral("應收"), QStringLiteral("O2")},
                                                    {QStringLiteral("收款"), QStringLiteral("O2")},
                                                    {QStringLiteral("應付"), QStringLiteral("P2")},
                                                    {QStringLiteral("付款"), QStringLiteral("P2")}};
    static const QHash<QString, QString> repair{{kRepairReceiptKind, QStringLiteral("S1")},
                                                {kRepairJobKind, QStringLiteral("S2")}};
    // Any page that is neither Stock nor Settlement uses the repair map.
    const auto &map = page == VoucherPage::Stock ? stock : page == VoucherPage::Settlement ? settlement : repair;
    return map.value(kind.trimmed());
}

// Fills find_obj1. Repair and D5 get no label; D1, D2 and O2 get one label, and every other code,
// including an empty one, gets the other.
static QString counterpartyKind(VoucherPage page, const QString &code)
{
    if (page == VoucherPage::Repair || code == QLatin1String("D5")) return {};
    if (code == QLatin1String("D1") || code == QLatin1String("D2") || code == QLatin1String("O2")) return QStringLiteral("客戶");
    return QStringLiteral("廠商");
}

// ---- numbering -------------------------------------------------------------

std::variant<QString, Refusal> proposeVoucherNumber(const Db &acct, const QString &transferComp, const QDate &date)
{
    // The series is fincm.finm_no of the transfer company with no type column. writeVoucher calls
    // this on every attempt, so a number taken meanwhile leads to a new proposal.
    NumberSeries s;
    s.comp = transferComp;
    s.kind = QStringLiteral("傳票");
    s.table = QStringLiteral("fincm");
    s.numberColumn = QStringLiteral("finm_no");
    s.typeColumn.clear();
    s.defaultPrefix = QStringLiteral("F");
    s.defaultPattern = QStringLiteral("YYMMDD");
    s.defaultWidth = 3;
    return proposeNumber(acct, acct, s, date);
}

// ---- loading ---------------------------------------------------------------

std::vector<QSqlRecord> loadVoucherDocuments(const Db &main, const VoucherContext &ctx, VoucherPage page,
                                             const QString &kind, const QString &from, const QString &to)
{
    // comp is always the first bound value. Stock and Settlement add the trimmed kind as a type
    // filter, while Repair uses the kind only to choose the table.
    QString sql;
    QVariantList v{ctx.comp};
    QString dateCol;
    switch (page) {
    case VoucherPage::Stock:
        sql = QStringLiteral("select * from stock_m where comp = ? and stock_type = ?");
        v << kind.trimmed();
        dateCol = QStringLiteral("stock_date");
        break;
    case VoucherPage::Settlement:
        sql = QStringLiteral("select * from acct_m where comp = ? and acct_type = ?");
        v << kind.trimmed();
        dateCol = QStringLiteral("acct_date");
        break;
    case VoucherPage::Repair:
        sql = isReceipt(page, kind) ? QStringLiteral("select * from service_ar where comp = ?")
                                    : QStringLiteral("select * from service_m where comp = ?");
        dateCol = QStringLiteral("ser_date");
        break;
    }
    // Bounds are compared as text against the stored dates, so they must be written in the same
    // form. A blank bound adds no filter.
    if (!from.trimmed().isEmpty()) {
        sql += QStringLiteral(" and %1 >= ?").arg(dateCol);
        v << from.trimmed();
    }
    if (!to.trimmed().isEmpty()) {
        sql += QStringLiteral(" and %1 <= ?").arg(dateCol);
        v << to.trimmed();
    }
    // This order is the order in which transferVouchers handles the rows, and so the order in
    // which voucher numbers are taken.
    switch (page) {
    case VoucherPage::Stock: sql += QStringLiteral(" order by stock_type, stock_date, stock_no, stock_ip"); break;
    case VoucherPage::Settlement: sql += QStringLiteral(" order by acct_date, acct_no, acct_ip"); break;
    case VoucherPage::Repair:
        sql += isReceipt(page, kind) ? QStringLiteral(" order by ser_date, ser_no, sn") : QStringLiteral(" order by ser_date, ser_no");
        break;
    }
    return main.rows(sql, v);
}

// Trimmed, so a mark made only of spaces counts as not transferred.
QString documentVoucherNo(const QSqlRecord &doc) { return str(doc, "finc_no").trimmed(); }

QStringList transferCompanies(const Db &acct)
{
    QStringList out;
    // The "<> ''" test drops empty names and also nulls, since a comparison with null is not true.
    for (const QSqlRecord &r : acct.rows(QStringLiteral("select distinct comp_name from company where comp_name <> '' order by comp_name")))
        out << str(r, "comp_name");
    return out;
}

// ---- transfer ----------------------------------------------------------------

TransferResult transferVouchers(const Db &main, const Db &acct, const VoucherContext &ctx, VoucherPage page,
                                const QString &kind, std::vector<QSqlRecord> &docs, const TransferOptions &options)
{
    TransferResult out;
    // One posting code serves the whole run, because the kind is fixed for all the documents.
    const QString code = postingCode(page, kind);
    const int total = int(docs.size());
    for (int i = 0; i < total; ++i) {
        // Called before each document with the count already handled; false stops the run before
        // that document is touched.
        if (options.progress && !options.progress(i, total)) {
            out.cancelled = true;
            break;
        }
        QSqlRecord &doc = docs[std::size_t(i)];
        // A row that already carries a mark is counted as skipped and never written again.
        if (!documentVoucherNo(doc).isEmpty()) {
            ++out.skipped;
            continue;
        }
        const DocumentIdentity id = identityOf(page, kind, doc);
        const QString name = id.type + QLatin1Char(' ') + id.no;
        // An invalid date matters only when no earlier voucher is adopted, because adoption does
        // not need it.
        const QDate date = QDate::fromString(id.date, QStringLiteral("yyyy/MM/dd"));
        try {
            QString voucherNo = unclaimedVoucher(main, acct, ctx, id);
            bool adopted = !voucherNo.isEmpty();
            if (!adopted) {
                if (!date.isValid()) {
                    out.problems << name + QStringLiteral(": 日期錯誤");
                    continue;
                }
                // Currency of the voucher.
                std::optional<VoucherCurrency> cur;
                double rate = 0;
                QString lineCur, lineFor;
                double lineNum = 0;
                if (page == VoucherPage::Stock) {
                    // Stock always uses the local currency row of the accounting database.
                    // Settlement looks up its own acct_cuery in the main database, and Repair
                    // looks up ser_cash in the accounting database.
                    cur = currencyRow(acct, ctx.transferComp, QStringLiteral("(cuery_no = 'NT' or cuery_no = 'NT$')"), {});
                } else if (page == VoucherPage::Settlement) {
                    cur = currencyRow(main, ctx.comp, QStringLiteral("cuery_no = ?"), {str(doc, "acct_cuery")});
                } else {
                    cur = currencyRow(acct, ctx.transferComp, QStringLiteral("cuery_no = ?"), {str(doc, "ser_cash")});
                }
                if (!cur) {
                    out.problems << name + QStringLiteral(": 無幣別資料");
                    continue;
                }
                rate = cur->rate;
                lineCur = cur->code;
                lineFor = cur->pattern;
                lineNum = cur->rate;
                // Settlement lines carry the document's currency and its acct_cuery1 rate rounded
                // to 3 decimals. A foreign rate of 31.2345 becomes 31.235 and replaces the table
                // rate, while a local currency or a rate of 0 keeps the table rate.
                if (page == VoucherPage::Settlement) {
                    lineCur = str(doc, "acct_cuery");
                    lineNum = roundHalfAway(str(doc, "acct_cuery1").toDouble(), 3);
                    // A foreign settlement turns into local money at its own rate.
                    const bool local = lineCur == QLatin1String("NT") || lineCur == QLatin1String("NT$");
                    if (!local && lineNum > 0) rate = lineNum;
                }
                QHash<QString, double> amounts;
                if (page == VoucherPage::Stock) {
                    std::optional<double> cash;
                    // Sums the cash receipts recorded against this document. With no row or a null
                    // sum, cash stays empty and code 0006 is left out.
                    const QVariant c = main.scalar(
                        QStringLiteral("select sum(stock_re) from acct_stock where comp = ? and stock_no = ? and "
                                       "stock_type = ? and acct_type = ? and acct_retype = ? group by acct_retype"),
                        {ctx.comp, id.no, id.type, id.type, QStringLiteral("現金")});
                    if (c.isValid() && !c.isNull()) cash = c.toDouble();
                    amounts = stockAmounts(doc, cash);
                } else if (page == VoucherPage::Settlement) {
                    amounts = settlementAmounts(doc, ctx.amountPattern);
                } else {
                    amounts = repairAmounts(num(doc, isReceipt(page, kind) ? "ser_num" : "ser_total"));
                }
                // The currency's cuery_for pattern rounds both the line amounts and the settlement
                // header totals.
                const GeneratedVoucher gen = generateVoucherLines(page, postingRows(acct, ctx.transferComp, page, code),
                                                                  amounts, rate, cur->pattern, cur->pattern);
                if (gen.lines.empty()) {
                    out.problems << name + QStringLiteral(": 無傳票分錄");
                    continue;
                }
                const QString summary = summaryOf(page, kind, doc);
                // finm_no is added by writeVoucher. finm_temp and finm_source1..3 carry the
                // identity that lets a later run adopt this voucher.
                QVariantMap h{{"comp", ctx.transferComp},      {"finm_dat", id.date},
                              {"finm_dat2", id.date},          {"finm_type", kVoucherKind},
                              {"finm_pre", summary},           {"finm_cur", cur->code},
                              {"finm_num", cur->rate},         {"finm_for", cur->pattern},
                              {"finm_user", ctx.userName},     {"finm_deb", gen.debit},
                              {"finm_dcou", gen.debitCount},   {"finm_cre", gen.credit},
                              {"finm_ccou", gen.creditCount},  {"finm_memo1", QString()},
                              {"finm_memo2", QString()},       {"finm_memo3", QString()},
                              {"finm_temp", id.extra},         {"finm_source1", id.table},
                              {"finm_source2", id.type},       {"finm_source3", id.no}};
                QString obj;
                if (page == VoucherPage::Stock) obj = str(doc, "stock_ip");
                if (page == VoucherPage::Settlement) obj = str(doc, "acct_ip");
                // find_mon is the first seven characters of the date, its yyyy/MM part.
                QVariantMap lv{{"comp", ctx.transferComp}, {"find_dat", id.date},
                               {"find_mon", id.date.left(7)}, {"find_cur", lineCur},
                               {"find_num", lineNum},         {"find_for", lineFor},
                               {"find_obj", obj},             {"find_obj1", counterpartyKind(page, code)},
                               {"find_orgn", id.no},          {"find_pre", summary},
                               {"find_dep", QString()},       {"find_temp", QString()}};
                // A refusal ends the whole run, because every later document would need a number
                // too.
                const auto written = writeVoucher(acct, ctx, h, gen.lines, lv, date);
                if (const auto *r = std::get_if<Refusal>(&written)) {
                    out.stop = *r;
                    break;
                }
                voucherNo = std::get<QString>(written);
            }
            bool marked = false;
            try {
                // A false here leaves the voucher written but unmarked, so the next run adopts it
                // through unclaimedVoucher.
                if (options.afterVoucher && !options.afterVoucher(voucherNo)) {
                    // The run breaks off here, as a crash would.
                    out.cancelled = true;
                    break;
                }
                marked = markDocument(main, ctx, page, kind, doc, voucherNo);
            } catch (const DbError &) {
                marked = false;
            }
            if (!marked) {
                // Only a voucher written in this pass is deleted. An adopted one stays for a later
                // run to adopt again.
                if (!adopted) deleteVoucher(acct, ctx.transferComp, voucherNo);
                out.problems << name + QStringLiteral(": 無法標記傳票編號");
                continue;
            }
            // The caller's row gets the number too, so calling again with the same vector skips
            // it.
            doc.setValue(QStringLiteral("finc_no"), voucherNo);
            ++(adopted ? out.adopted : out.written);
        } catch (const DbError &e) {
            out.problems << name + QStringLiteral(": ") + e.text();
        }
    }
    // A final call reports the run as complete unless it was cancelled.
    if (options.progress && !out.cancelled) options.progress(total, total);
    return out;
}

MaybeRefusal clearVoucherMark(const Db &main, const Db &acct, const VoucherContext &ctx, VoucherPage page,
                              const QString &kind, const QSqlRecord &doc)
{
    const QString no = documentVoucherNo(doc);
    // A row without a mark has nothing to clear and is accepted.
    if (no.isEmpty()) return std::nullopt;
    // The mark stays while the voucher still exists, so a document is never left unmarked while
    // its voucher remains.
    if (acct.exists(QStringLiteral("select 1 from fincm where comp = ? and finm_no = ?"), {ctx.transferComp, no}))
        return Refusal{kDataError, QStringLiteral("傳票存在不可清除, 請先刪除!")};
    try {
        Transaction tx(main);
        // The approval the transfer gave stays.
        switch (page) {
        case VoucherPage::Stock:
            // Matching on the old finc_no leaves untouched a row that was marked with another
            // number meanwhile.
            main.exec(QStringLiteral("update stock_m set finc_no = '' where stock_no = ? and stock_type = ? and comp = ? and finc_no = ?"),
                      {str(doc, "stock_no"), str(doc, "stock_type"), ctx.comp, no});
            break;
        case VoucherPage::Settlement:
            main.exec(QStringLiteral("update acct_m set finc_no = '' where acct_no = ? and acct_type = ? and comp = ? and finc_no = ?"),
                      {str(doc, "acct_no"), str(doc, "acct_type"), ctx.comp, no});
            break;
        case VoucherPage::Repair:
            // Repair clears every row of the company that carries this number, not only the loaded
            // row.
            main.exec(QStringLiteral("update %1 set finc_no = '' where finc_no = ? and comp = ?")
                          .arg(isReceipt(page, kind) ? QStringLiteral("service_ar") : QStringLiteral("service_m")),
                      {no, ctx.comp});
            break;
        }
        tx.commit();
    } catch (const DbError &e) {
        // A database failure comes back as a refusal carrying the error text, and the transaction
        // is not committed.
        return Refusal{kDataError, e.text()};
    }
    return std::nullopt;
}

}  // namespace orbel
