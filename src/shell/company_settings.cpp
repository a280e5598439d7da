/*
 * Holds the rules behind the settings window as free functions that work on RecordSet rows or
 * directly on a Db. Settings rows derive their sysset1 and sysset2 columns from sysval through
 * decimalFormats, and currencies get the same formats from their decimals. The prepare functions
 * check and normalise a whole RecordSet before it is saved, dropping rows that are not filled in.
 * Company deletion goes by ownRows, the tables a company is created with. Trade settings are kept
 * as one row per company, and saving them also writes the numbering rows of three trade documents.
 */
#include "company_settings.h"

#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/schema.h"
#include "shell/company_setup.h"

#include <QDir>
#include <QSet>

namespace orbel {

namespace {
const QString kDataError = QStringLiteral("資料錯誤");
const QString kSysval = QStringLiteral("sysval");
const QString kSysno = QStringLiteral("sysno");

}  // namespace

bool isDecimalSetting(const QString &sysno)
{
    static const QSet<QString> rows{QStringLiteral("C001"), QStringLiteral("C002"), QStringLiteral("C003"),
                                    QStringLiteral("C008"), QStringLiteral("C009"), QStringLiteral("C010")};
    return rows.contains(sysno);
}

bool isCopiedSetting(const QString &sysno)
{
    static const QSet<QString> rows{QStringLiteral("C004"), QStringLiteral("C005"), QStringLiteral("C006"),
                                    QStringLiteral("C007"), QStringLiteral("C011")};
    return rows.contains(sysno);
}

// Writes a column only when the derived value differs, so revisiting an unchanged row leaves the
// RecordSet unmodified. For a decimal row, sysset1 gets the mask and sysset2 the pattern that
// decimalFormats returns for the value and the thousands flag. Copied rows only mirror sysval into
// sysset1.
void deriveSetting(RecordSet &settings, int row, bool thousands)
{
    const QString no = settings.text(row, kSysno);
    const QString value = settings.text(row, kSysval);
    if (isDecimalSetting(no)) {
        const DecimalFormats f = decimalFormats(value, thousands);
        if (settings.text(row, QStringLiteral("sysset1")) != f.mask) settings.setValue(row, QStringLiteral("sysset1"), f.mask);
        if (settings.text(row, QStringLiteral("sysset2")) != f.pattern)
            settings.setValue(row, QStringLiteral("sysset2"), f.pattern);
    } else if (isCopiedSetting(no) && settings.text(row, QStringLiteral("sysset1")) != value) {
        settings.setValue(row, QStringLiteral("sysset1"), value);
    }
}

// Copied rows are not touched here; their sysset1 changes only through deriveSetting when their
// sysval is edited.
void deriveAllSettings(RecordSet &settings, bool thousands)
{
    for (int i = 0; i < settings.count(); ++i)
        if (isDecimalSetting(settings.text(i, kSysno))) deriveSetting(settings, i, thousands);
}

// A missing C001 row means no thousands separators.
bool settingsUseThousands(const RecordSet &settings)
{
    const int row = settings.find(kSysno, QStringLiteral("C001"));
    return row >= 0 && settings.text(row, QStringLiteral("sysset1")).contains(QLatin1Char('#'));
}

MaybeRefusal checkCanAddCompany(const Db &db)
{
    // The words promise five; seven are allowed, as the shop has always had it.
    if (db.scalar(QStringLiteral("select count(*) from company")).toInt() > 6)
        return Refusal{kDataError, QStringLiteral("最多僅可以新增5家公司!")};
    return std::nullopt;
}

// These are the same values createCompany writes for the first company, so a company added in the
// window starts the same way; comp_option is stored as a double.
QVariantMap newCompanyValues()
{
    return {{QStringLiteral("comp_K"), 1.0},         {QStringLiteral("comp_cur"), kHomeCurrency},
            {QStringLiteral("comp_invtype"), QStringLiteral("三聯式")},
            {QStringLiteral("pos1"), QStringLiteral("Y")}, {QStringLiteral("pos2"), QStringLiteral("否")},
            {QStringLiteral("pos3"), QStringLiteral("N")}, {QStringLiteral("pos4"), QStringLiteral("N")},
            {QStringLiteral("comp_option"), 10.0}};
}

// The shape check comes first, so the lookup runs only for a well-formed code. Duplicates are
// matched exactly against comp_name.
MaybeRefusal checkNewCompanyCode(const Db &db, const QString &comp)
{
    if (auto r = checkCompanyCode(comp)) return r;
    if (db.exists(QStringLiteral("select 1 from company where comp_name = ?"), {comp}))
        return Refusal{QStringLiteral(" 錯誤"), QStringLiteral("公司編號不可以重複")};
    return std::nullopt;
}

// A typed date is parsed and stored back in dateText form (yyyy/mm/dd), and a value of only
// whitespace clears the column. When dateText yields empty text for what was typed, the save is
// refused and the column keeps the typed text.
MaybeRefusal prepareStockClosingDate(RecordSet &companies, int row)
{
    const QString column = QStringLiteral("stock_lock");
    const QString typed = companies.text(row, column).trimmed();
    QString date;
    if (!typed.isEmpty()) {
        date = dateText(parseDate(typed));
        if (date.isEmpty()) return Refusal{kDataError, QStringLiteral("庫存關帳日期錯誤, 請以 yyyy/mm/dd 輸入!")};
    }
    if (companies.text(row, column) != date) companies.setValue(row, column, date);
    return std::nullopt;
}

// Only the password is checked here; createStartingRows skips each kind of row the company already
// has.
MaybeRefusal addStartingRows(const Db &db, const QString &comp, const QString &adminPassword)
{
    if (adminPassword.isEmpty()) return Refusal{kDataError, QStringLiteral("管理者密碼不可以為空!")};
    createStartingRows(db, comp, adminPassword);
    return std::nullopt;
}

namespace {
// What a company is made with, and is deleted with. Anything else the
// company holds is its business data and keeps it from being deleted.
struct OwnRows {
    // The table, and the column in it that holds the company code; myfavor names that column
    // comp_no.
    QString table, column;
    int allowed;  // rows that may be there (-1: any number)
};
// store allows one row, the head store made with the company. Every other own table may hold any
// number of rows, so none of them blocks a deletion.
const std::vector<OwnRows> &ownRows()
{
    static const std::vector<OwnRows> rows{
        {QStringLiteral("cuery"), QStringLiteral("comp"), -1},     {QStringLiteral("sysset"), QStringLiteral("comp"), -1},
        {QStringLiteral("acctright"), QStringLiteral("comp"), -1}, {QStringLiteral("account"), QStringLiteral("comp"), -1},
        {QStringLiteral("store"), QStringLiteral("comp"), 1},      {QStringLiteral("comp_inv"), QStringLiteral("comp"), -1},
        {QStringLiteral("trade_set"), QStringLiteral("comp"), -1}, {QStringLiteral("nosetup"), QStringLiteral("comp"), -1},
        {QStringLiteral("myfavor"), QStringLiteral("comp_no"), -1},
    };
    return rows;
}
}  // namespace

// Works in three stages: at least two companies must exist, the logged-in company cannot be
// deleted, and then own tables with a limit are counted while every other table with a comp column
// is searched. For example, a company with 2 store rows is refused, but one with 50 sysset rows is
// not. Own tables missing from the database are skipped.
MaybeRefusal checkDeleteCompany(const Db &db, const QString &comp, const QString &sessionComp)
{
    if (db.scalar(QStringLiteral("select count(*) from company")).toInt() <= 1)
        return Refusal{kDataError, QStringLiteral("不可刪除!")};
    if (comp == sessionComp) return Refusal{kDataError, QStringLiteral("不可刪除目前登入的公司!")};
    const QString hasData = QStringLiteral("已有資料不可刪除!");
    // Table and column names are quoted through db.ident before going into the SQL; the company
    // code is a bound parameter.
    for (const OwnRows &o : ownRows())
        if (o.allowed >= 0 && tableExists(db, o.table) &&
            db.scalar(QStringLiteral("select count(*) from %1 where %2 = ?").arg(db.ident(o.table), o.column), {comp}).toInt() >
                o.allowed)
            return Refusal{kDataError, hasData};
    QSet<QString> own;
    for (const OwnRows &o : ownRows()) own.insert(o.table);
    // Every table of the database that keeps rows per company.
    for (const QString &table : tablesWithColumn(db, QStringLiteral("comp"))) {
        // Own tables are covered by the count above and are not searched here.
        if (own.contains(table)) continue;
        if (db.exists(QStringLiteral("select 1 from %1 where comp = ?").arg(db.ident(table)), {comp}))
            return Refusal{kDataError, hasData};
    }
    return std::nullopt;
}

// The check runs inside the transaction. A refusal returns before any delete and before commit.
// Own rows go first, then the company row. A DbError at any point becomes the refusal text, and
// commit is not reached.
MaybeRefusal deleteCompany(const Db &db, const QString &comp, const QString &sessionComp)
{
    try {
        Transaction tx(db);
        if (auto r = checkDeleteCompany(db, comp, sessionComp)) return r;
        for (const OwnRows &o : ownRows())
            if (tableExists(db, o.table))
                db.exec(QStringLiteral("delete from %1 where %2 = ?").arg(db.ident(o.table), o.column), {comp});
        db.exec(QStringLiteral("delete from company where comp_name = ?"), {comp});
        tx.commit();
    } catch (const DbError &e) {
        return Refusal{kDataError, e.text()};
    }
    return std::nullopt;
}

// A new currency starts at rate 1 with no decimals and the 0-decimal pattern; cuery_for2 is left
// for setCurrencyDecimals.
QVariantMap newCurrencyValues(const QString &comp)
{
    return {{QStringLiteral("comp"), comp},
            {QStringLiteral("cuery_num"), 1.0},
            {QStringLiteral("cuery_dec"), 0},
            {QStringLiteral("cuery_for"), patternForDecimals(0)}};
}

// Only the home currency is protected here; prepareCurrencies also refuses any save in which it no
// longer appears.
MaybeRefusal checkCurrencyDelete(const QString &code)
{
    if (code == kHomeCurrency) return Refusal{kDataError, QStringLiteral("NT$ 不可刪除!")};
    return std::nullopt;
}

// Decimals outside 0 to 4 fall back to 0, so 6 is stored as 0. A null cuery_dec is written even
// though toInt reads it as 0. cuery_for takes the pattern and cuery_for2 the mask, the reverse of
// the sysset1/sysset2 order used for settings rows.
void setCurrencyDecimals(RecordSet &currencies, int row, int decimals, bool thousands)
{
    const int n = decimals >= 0 && decimals <= 4 ? decimals : 0;
    if (currencies.value(row, QStringLiteral("cuery_dec")).toInt() != n || currencies.value(row, QStringLiteral("cuery_dec")).isNull())
        currencies.setValue(row, QStringLiteral("cuery_dec"), n);
    const DecimalFormats f = decimalFormats(QString::number(n), thousands);
    if (currencies.text(row, QStringLiteral("cuery_for")) != f.pattern)
        currencies.setValue(row, QStringLiteral("cuery_for"), f.pattern);
    if (currencies.text(row, QStringLiteral("cuery_for2")) != f.mask)
        currencies.setValue(row, QStringLiteral("cuery_for2"), f.mask);
}

MaybeRefusal prepareCurrencies(RecordSet &currencies, bool thousands)
{
    const QString code = QStringLiteral("cuery_no"), rate = QStringLiteral("cuery_num");
    currencies.post();
    bool home = false;
    QSet<QString> seen;
    for (int i = 0; i < currencies.count(); ++i) {
        const QString c = currencies.text(i, code).trimmed();
        // Rates are rounded to 4 decimals, half away from zero, before any test, so a rate of
        // 0.00004 counts as 0.
        const double r = roundHalfAway(currencies.value(i, rate).toDouble(), 4);
        // The home currency is found by its trimmed code, and a zero rate for it is refused rather
        // than dropped.
        if (c == kHomeCurrency) {
            home = true;
            if (r == 0) return Refusal{kDataError, QStringLiteral("NT$ 的匯率不可以為 0!")};
        }
        // Empty or zero-rate rows are left out of the duplicate check because they are removed
        // below. A duplicate among the remaining codes refuses the whole save before anything has
        // been changed.
        if (c.isEmpty() || r == 0) continue;
        if (seen.contains(c)) return Refusal{kDataError, QStringLiteral("幣別 %1 重複!").arg(c)};
        seen.insert(c);
    }
    // No row with the NT$ code means it was deleted or renamed.
    if (!home) return Refusal{kDataError, QStringLiteral("NT$ 不可刪除或更改!")};
    // Walks backwards, so removing a row does not shift the rows still to be visited.
    for (int i = currencies.count() - 1; i >= 0; --i) {
        const QString c = currencies.text(i, code).trimmed();
        const double r = roundHalfAway(currencies.value(i, rate).toDouble(), 4);
        if (c.isEmpty() || r == 0) {
            currencies.remove(i);
            continue;
        }
        // Stores the trimmed code and the rounded rate only when they differ, then resets the
        // row's formats from its decimals.
        if (c != currencies.text(i, code)) currencies.setValue(i, code, c);
        if (r != currencies.value(i, rate).toDouble()) currencies.setValue(i, rate, r);
        setCurrencyDecimals(currencies, i, currencies.value(i, QStringLiteral("cuery_dec")).toInt(), thousands);
    }
    currencies.post();
    return std::nullopt;
}

QVariantMap newInvoiceCompanyValues(const QString &comp) { return {{QStringLiteral("comp"), comp}}; }

// Rows missing a short name or a tax number after trimming are removed first, walking backwards.
// The duplicate test then compares short names as stored, untrimmed, so 'A' and 'A ' count as
// different.
MaybeRefusal prepareInvoiceCompanies(RecordSet &companies)
{
    companies.post();
    for (int i = companies.count() - 1; i >= 0; --i)
        if (companies.text(i, QStringLiteral("inv_name")).trimmed().isEmpty() ||
            companies.text(i, QStringLiteral("inv_no")).trimmed().isEmpty())
            companies.remove(i);
    QSet<QString> seen;
    for (int i = 0; i < companies.count(); ++i) {
        const QString name = companies.text(i, QStringLiteral("inv_name"));
        if (seen.contains(name)) return Refusal{kDataError, QStringLiteral("公司簡稱 %1 重複!").arg(name)};
        seen.insert(name);
    }
    companies.post();
    return std::nullopt;
}

namespace {
// order is an SQL keyword, so this column name always goes through db.ident.
const QString kOrder = QStringLiteral("order");

TradeSettings tradeFromRecord(const QSqlRecord &r)
{
    TradeSettings t;
    t.quot = text(r, QStringLiteral("quot"));
    t.order = text(r, kOrder);
    t.pro = text(r, QStringLiteral("pro"));
    t.inv = text(r, QStringLiteral("inv"));
    t.set1 = text(r, QStringLiteral("set1"));
    t.set2 = text(r, QStringLiteral("set2"));
    t.set3 = text(r, QStringLiteral("set3"));
    return t;
}
}  // namespace

// Returns the stored row when one exists. Otherwise it inserts the struct's defaults (quot Q,
// order D, inv I, the rest empty) and reads the row back, so the caller gets what the database
// holds.
TradeSettings loadTradeSettings(const Db &db, const QString &comp)
{
    const auto rows = db.rows(QStringLiteral("select * from trade_set where comp = ?"), {comp});
    if (!rows.empty()) return tradeFromRecord(rows.front());
    TradeSettings t;
    Transaction tx(db);
    // Another workstation may have made it in between.
    if (!db.exists(QStringLiteral("select 1 from trade_set where comp = ?"), {comp}))
        db.exec(QStringLiteral("insert into trade_set (comp, quot, %1, pro, inv, set1, set2, set3) "
                               "values (?,?,?,'',?,'','','')")
                    .arg(db.ident(kOrder)),
                {comp, t.quot, t.order, t.inv});
    tx.commit();
    return tradeFromRecord(db.rows(QStringLiteral("select * from trade_set where comp = ?"), {comp}).front());
}

// Updates the existing row or inserts a new one. The values list ends with comp in both cases,
// which matches the update's where clause and the insert's last column.
MaybeRefusal saveTradeSettings(const Db &db, const QString &comp, const TradeSettings &t)
{
    try {
        Transaction tx(db);
        const QVariantList values{t.quot, t.order, t.pro, t.inv, t.set1, t.set2, t.set3, comp};
        const QString set = QStringLiteral("quot = ?, %1 = ?, pro = ?, inv = ?, set1 = ?, set2 = ?, set3 = ?")
                                .arg(db.ident(kOrder));
        if (db.exists(QStringLiteral("select 1 from trade_set where comp = ?"), {comp}))
            db.exec(QStringLiteral("update trade_set set %1 where comp = ?").arg(set), values);
        else
            db.exec(QStringLiteral("insert into trade_set (quot, %1, pro, inv, set1, set2, set3, comp) "
                                   "values (?,?,?,?,?,?,?,?)")
                        .arg(db.ident(kOrder)),
                    values);
        // The three no_type rows take their prefix from quot, order and inv, each with no_date
        // YYMMDD and no_num 3; pro gets no numbering row.
        const std::pair<QString, QString> numbering[]{
            {QStringLiteral("國外報價"), t.quot}, {QStringLiteral("國外訂單"), t.order}, {QStringLiteral("出貨船押"), t.inv}};
        for (const auto &[type, mark] : numbering) {
            const QVariantList v{mark, QStringLiteral("YYMMDD"), 3, comp, type};
            if (db.exists(QStringLiteral("select 1 from nosetup where comp = ? and no_type = ?"), {comp, type}))
                db.exec(QStringLiteral("update nosetup set no_mark = ?, no_date = ?, no_num = ? where comp = ? and no_type = ?"), v);
            else
                db.exec(QStringLiteral("insert into nosetup (no_mark, no_date, no_num, comp, no_type) values (?,?,?,?,?)"), v);
        }
        // Trade settings and numbering are committed together; a DbError is returned as a refusal
        // instead of an exception.
        tx.commit();
    } catch (const DbError &e) {
        return Refusal{kDataError, e.text()};
    }
    return std::nullopt;
}

}  // namespace orbel
