#include "tax_register.h"

#include "invoice/invoice_schema.h"
#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/schema.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace orbel {

namespace {

const QString kWhole = QStringLiteral("%.0f");
const QString kThree = QStringLiteral("三聯式");
const QString kTwo = QStringLiteral("二聯式");
const QString kElectronic = QStringLiteral("電子發票");
const QString kSaleDoc = QStringLiteral("銷貨");
const QString kRepairDoc = QStringLiteral("維修");
const QString kSaleReturnDoc = QStringLiteral("銷貨退回");
const QString kPurchaseDoc = QStringLiteral("進貨");
const QString kPurchaseReturnDoc = QStringLiteral("進貨退回");
// Saves lost to other workstations' running numbers before giving up.
const int kRenumberTries = 50;

QString pad(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

// Y/M/D, each part all ASCII digits: year 1-3 digits, month and day 1-2.
bool splitRoc(const QString &text, int &y, int &m, int &d)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3) return false;
    const int maxLen[3] = {3, 2, 2};
    int values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (parts[i].isEmpty() || parts[i].size() > maxLen[i]) return false;
        for (QChar c : parts[i]) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
            values[i] = values[i] * 10 + (c.unicode() - '0');
        }
    }
    y = values[0];
    m = values[1];
    d = values[2];
    return true;
}

// A code from a row of three by kind: 三聯式, 二聯式, 電子發票.
QString byKind(const QString &kind, const char *three, const char *two, const char *electronic)
{
    if (kind == kThree) return QString::fromLatin1(three);
    if (kind == kTwo) return QString::fromLatin1(two);
    if (electronic && kind == kElectronic) return QString::fromLatin1(electronic);
    return {};
}

qlonglong whole(double v) { return static_cast<qlonglong>(roundByPattern(v, kWhole)); }

double numberOf(const RecordSet &rows, int row, const QString &column) { return rows.value(row, column).toDouble(); }

// The list's conditions after "where", shared by the list and the clear. The
// list takes the categories that start with the chosen one ("銷" shows 銷退
// and 銷收銀 too); the clear takes the chosen category alone.
enum class CategoryMatch { Prefix, Exact };
QString filterWhere(const Db &db, const TaxRegisterFilter &f, QVariantList &values, CategoryMatch match)
{
    QString where = QStringLiteral("comp = ?");
    values << f.comp;
    if (!f.from.isEmpty()) {
        where += QStringLiteral(" and inv_dat >= ?");
        values << f.from;
    }
    if (!f.to.isEmpty()) {
        where += QStringLiteral(" and inv_dat <= ?");
        values << f.to;
    }
    if (!f.category.isEmpty() && match == CategoryMatch::Exact) {
        where += QStringLiteral(" and inv_st = ?");
        values << f.category;
    } else if (!f.category.isEmpty()) {
        where += QStringLiteral(" and inv_st %1 ? escape '\\'").arg(db.likeOperator());
        values << Db::containsPattern(f.category).mid(1);  // starts with
    }
    if (!f.kind.isEmpty()) {
        where += QStringLiteral(" and inv_type = ?");
        values << f.kind;
    }
    return where;
}

}  // namespace

QStringList taxCategoryChoices() { return {taxcat::Sale, taxcat::SaleReturn, taxcat::Purchase, taxcat::PurchaseReturn}; }

QStringList taxKindChoices() { return {kTwo, kThree}; }

// ---- ROC dates

QString rocFromGregorian(const QString &date) { return rocDateText(parseDate(date.trimmed())); }

QString gregorianFromRoc(const QString &roc)
{
    int y = 0, m = 0, d = 0;
    if (!splitRoc(roc, y, m, d)) return {};
    return pad(y + 1911, 4) + QLatin1Char('/') + pad(m, 2) + QLatin1Char('/') + pad(d, 2);
}

QString paddedRocDate(const QString &text)
{
    const QString padded = rocDateText(parseRocDate(text.trimmed()));
    return padded.isEmpty() ? text : padded;
}

TaxPeriod taxPeriodOf(const QDate &day)
{
    if (!day.isValid()) return {};
    const QDate first(day.year(), day.month() % 2 == 1 ? day.month() : day.month() - 1, 1);
    return {rocDateText(first), rocDateText(first.addMonths(2).addDays(-1))};
}

// ---- codes

QString entryFormatCode(const QString &kind, const QString &category)
{
    if (category == taxcat::SaleReturn) return QStringLiteral("33");
    if (category == taxcat::PurchaseReturn) return QStringLiteral("23");
    if (category == taxcat::Purchase) return byKind(kind, "21", "22", nullptr);
    if (category == taxcat::Sale) return byKind(kind, "31", "32", nullptr);
    if (category == taxcat::Summary) return byKind(kind, "27", "26", nullptr);
    return {};
}

QString documentFormatCode(const QString &invoiceKind, const QString &category, const QString &docKind)
{
    QString code;
    if (category == taxcat::Purchase) code = byKind(invoiceKind, "21", "22", "25");
    if (category == taxcat::Sale) code = byKind(invoiceKind, "31", "32", "35");
    QString ret;
    if (docKind == kPurchaseReturnDoc) ret = byKind(invoiceKind, "23", "24", "23");
    if (docKind == kSaleReturnDoc) ret = byKind(invoiceKind, "33", "34", "33");
    return ret.isEmpty() ? code : ret;
}

TaxClass taxClassOfDocument(const QString &docKind)
{
    if (docKind == kSaleDoc || docKind == kRepairDoc) return {taxcat::Sale, QStringLiteral("銷貨")};
    if (docKind == kSaleReturnDoc) return {taxcat::SaleReturn, QStringLiteral("銷退")};
    if (docKind == kPurchaseDoc) return {taxcat::Purchase, QStringLiteral("進貨")};
    if (docKind == kPurchaseReturnDoc) return {taxcat::PurchaseReturn, QStringLiteral("進退")};
    return {};
}

QString attributeOfCategory(const QString &category)
{
    if (category == taxcat::Purchase || category == taxcat::PurchaseCash) return QStringLiteral("進貨");
    if (category == taxcat::Sale || category == taxcat::SaleCash) return QStringLiteral("銷貨");
    if (category == taxcat::Summary) return QStringLiteral("費用");
    if (category == taxcat::PurchaseReturn) return QStringLiteral("進退");
    if (category == taxcat::SaleReturn) return QStringLiteral("銷退");
    return {};
}

QStringList documentKindsOf(const QString &category)
{
    if (category == taxcat::Sale) return {kSaleDoc, kRepairDoc};
    if (category == taxcat::SaleReturn) return {kSaleReturnDoc};
    if (category == taxcat::Purchase) return {kPurchaseDoc};
    if (category == taxcat::PurchaseReturn) return {kPurchaseReturnDoc};
    return {};
}

// ---- amounts

TaxAmounts amountsFromAmount(double amount)
{
    // x 5 / 100 keeps a whole amount's tax exact in decimal (10 -> 0.5 -> 1).
    const double a = roundByPattern(amount, kWhole);
    const double tax = roundByPattern(a * 5 / 100, kWhole);
    return {a, tax, a + tax};
}

TaxAmounts amountsFromTotal(double total)
{
    const double t = roundByPattern(total, kWhole);
    const double amount = roundByPattern(t * 100 / 105, kWhole);
    return {amount, t - amount, t};
}

void taxRowEdited(RecordSet &rows, int row, const QString &column)
{
    if (row < 0 || row >= rows.count()) return;
    const QString c = column.toLower();
    const auto put = [&](const TaxAmounts &a) {
        rows.setValue(row, QStringLiteral("inv_amou"), qlonglong(a.amount));
        rows.setValue(row, QStringLiteral("inv_tax"), qlonglong(a.tax));
        rows.setValue(row, QStringLiteral("inv_total"), qlonglong(a.total));
    };
    if (c == QLatin1String("inv_amou")) {
        put(amountsFromAmount(numberOf(rows, row, c)));
    } else if (c == QLatin1String("inv_total")) {
        put(amountsFromTotal(numberOf(rows, row, c)));
    } else if (c == QLatin1String("inv_dat")) {
        const QString typed = rows.text(row, c);
        const QString padded = paddedRocDate(typed);
        if (padded != typed) rows.setValue(row, c, padded);
    }
}

bool subtractsInTotals(const QString &category) { return category == taxcat::Purchase || category == taxcat::SaleReturn; }

TaxAmounts taxTotals(const RecordSet &rows)
{
    TaxAmounts t;
    for (int i = 0; i < rows.count(); ++i) {
        const double sign = subtractsInTotals(rows.text(i, QStringLiteral("inv_st"))) ? -1 : 1;
        t.amount += sign * numberOf(rows, i, QStringLiteral("inv_amou"));
        t.tax += sign * numberOf(rows, i, QStringLiteral("inv_tax"));
        t.total += sign * numberOf(rows, i, QStringLiteral("inv_total"));
    }
    return t;
}

// ---- the list

QStringList taxRegisterKeys() { return {QStringLiteral("comp"), QStringLiteral("inv_sn")}; }

SqlText taxRegisterQuery(const Db &db, const TaxRegisterFilter &f)
{
    SqlText q;
    q.sql = QStringLiteral("select * from inv where %1 order by inv_dat, inv_no")
                .arg(filterWhere(db, f, q.values, CategoryMatch::Prefix));
    return q;
}

void loadTaxRegister(RecordSet &rows, const Db &db, const TaxRegisterFilter &f)
{
    const SqlText q = taxRegisterQuery(db, f);
    rows.load(db, q.sql, q.values);
}

int clearTaxRegister(const Db &db, const TaxRegisterFilter &f)
{
    QVariantList values;
    const QString where = filterWhere(db, f, values, CategoryMatch::Exact);
    return db.exec(QStringLiteral("delete from inv where %1").arg(where), values).numRowsAffected();
}

// ---- typed rows

int nextTaxSn(const Db &db, const QString &comp, const RecordSet *pending)
{
    int highest = db.scalar(QStringLiteral("select max(inv_sn) from inv where comp = ?"), {comp}).toInt();
    if (pending)
        for (int i = 0; i < pending->count(); ++i) highest = std::max(highest, pending->value(i, QStringLiteral("inv_sn")).toInt());
    return highest + 1;
}

QString nextInvoiceNumber(const QString &number)
{
    if (number.size() != 10) return {};
    const QString digits = number.mid(2);
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
    const qlonglong next = digits.toLongLong() + 1;
    if (next > 99999999LL) return {};
    return number.left(2) + pad(int(next), 8);
}

QVariantMap newTaxRow(const Db &db, const RecordSet &rows, const QString &comp, const QString &kind,
                      const QString &category, const QDate &today)
{
    QVariantMap row{{QStringLiteral("comp"), comp},
                    {QStringLiteral("inv_st"), category},
                    {QStringLiteral("inv_comp"), comp},
                    {QStringLiteral("inv_type"), kind},
                    {QStringLiteral("inv_sn"), nextTaxSn(db, comp, &rows)},
                    {QStringLiteral("inv_amou"), qlonglong(0)},
                    {QStringLiteral("inv_tax"), qlonglong(0)},
                    {QStringLiteral("inv_total"), qlonglong(0)},
                    {QStringLiteral("inv_dat"), rocDateText(today)},
                    {QStringLiteral("inv_it"), attributeOfCategory(category)},
                    {QStringLiteral("inv_ft"), entryFormatCode(kind, category)}};
    if (category == taxcat::Sale) {
        // The last sales row of the kind by date and number, saved or still in the window.
        QString lastDate, lastNo;
        const auto saved = db.rows(QStringLiteral("select inv_dat, inv_no from inv where comp = ? and inv_st = ? and inv_type = ? "
                                                  "order by inv_dat desc, inv_no desc limit 1"),
                                   {comp, taxcat::Sale, kind});
        if (!saved.empty()) {
            lastDate = text(saved.front(), QStringLiteral("inv_dat"));
            lastNo = text(saved.front(), QStringLiteral("inv_no"));
        }
        for (int i = 0; i < rows.count(); ++i) {
            if (rows.text(i, QStringLiteral("inv_st")) != taxcat::Sale || rows.text(i, QStringLiteral("inv_type")) != kind) continue;
            const QString d = rows.text(i, QStringLiteral("inv_dat")), n = rows.text(i, QStringLiteral("inv_no"));
            if (d > lastDate || (d == lastDate && n > lastNo)) {
                lastDate = d;
                lastNo = n;
            }
        }
        const QString next = nextInvoiceNumber(lastNo);
        if (!next.isEmpty()) row.insert(QStringLiteral("inv_no"), next);
    }
    return row;
}

int dropRowsWithoutNumber(RecordSet &rows)
{
    int dropped = 0;
    for (int i = rows.count() - 1; i >= 0; --i) {
        if (!rows.text(i, QStringLiteral("inv_no")).trimmed().isEmpty()) continue;
        rows.remove(i);
        ++dropped;
    }
    return dropped;
}

namespace {

// Whether a new row's running number is in the database: another workstation's.
bool newNumberTaken(const Db &db, const RecordSet &rows, const QString &comp)
{
    for (int i = 0; i < rows.count(); ++i)
        if (rows.isNew(i) && db.exists(QStringLiteral("select 1 from inv where comp = ? and inv_sn = ?"),
                                       {comp, rows.value(i, QStringLiteral("inv_sn"))}))
            return true;
    return false;
}

}  // namespace

MaybeRefusal saveTaxRegister(const Db &db, RecordSet &rows, const QString &comp)
{
    dropRowsWithoutNumber(rows);
    for (int attempt = 1;; ++attempt) {
        MaybeRefusal r = saveRecordSets(db, {&rows});
        if (!r) return std::nullopt;
        try {
            if (attempt >= kRenumberTries || !newNumberTaken(db, rows, comp)) return r;
            int sn = nextTaxSn(db, comp);
            for (int i = 0; i < rows.count(); ++i)
                if (rows.isNew(i)) rows.setValue(i, QStringLiteral("inv_sn"), sn++);
        } catch (const DbError &) {
            return r;
        }
    }
}

void numberTaxRegisterRows(const Db &db)
{
    struct Row {
        QString comp, date, no;
        QVariant sn, at;
    };
    std::vector<Row> rows;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select comp, inv_dat, inv_no, inv_sn, %1 as row_at from inv").arg(db.rowAddress())))
        rows.push_back({text(r, QStringLiteral("comp")), text(r, QStringLiteral("inv_dat")), text(r, QStringLiteral("inv_no")),
                        r.value(QStringLiteral("inv_sn")), r.value(QStringLiteral("row_at"))});
    // The earliest row keeps a number; the others and the rows without one follow the highest.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return std::tie(a.comp, a.date, a.no) < std::tie(b.comp, b.date, b.no);
    });
    QHash<QString, int> highest;
    for (const Row &r : rows)
        if (!r.sn.isNull()) highest[r.comp] = std::max(highest.value(r.comp), r.sn.toInt());
    QSet<QString> kept;
    const QString update = QStringLiteral("update inv set inv_sn = ? where %1").arg(db.rowAddressIs());
    for (const Row &r : rows) {
        const QString key = r.comp + QLatin1Char('\n') + r.sn.toString();
        if (!r.sn.isNull() && !kept.contains(key)) {
            kept.insert(key);
            continue;
        }
        db.exec(update, {++highest[r.comp], r.at});
    }
}

// ---- loading from the documents

MaybeRefusal checkLoadCategory(const QString &category)
{
    if (documentKindsOf(category).isEmpty()) return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("類別只可以為銷或進")};
    return std::nullopt;
}

std::variant<int, Refusal> loadTaxRegisterFromDocuments(const Db &db, const TaxRegisterFilter &f, bool clearFirst)
{
    if (auto r = checkLoadCategory(f.category)) return *r;
    // An open bound is the first or last day ROC years can write.
    const QString from = gregorianFromRoc(f.from.isEmpty() ? QStringLiteral("000/01/01") : f.from);
    const QString to = gregorianFromRoc(f.to.isEmpty() ? QStringLiteral("999/01/01") : f.to);
    if (from.isEmpty() || to.isEmpty()) return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("日期格式錯誤")};

    const QStringList kinds = documentKindsOf(f.category);
    QStringList marks;
    QVariantList values{f.comp, from, to};
    for (const QString &k : kinds) {
        marks << QStringLiteral("?");
        values << k;
    }
    const Table &table = *findTable(invoiceTables(), QStringLiteral("inv"));
    for (int attempt = 1;; ++attempt) {
        int firstSn = 0, sn = 0;
        try {
            Transaction tx(db);
            const auto docs = db.rows(QStringLiteral("select * from stock_m where comp = ? and stock_invdate >= ? and stock_invdate <= ? "
                                                     "and stock_ivno <> '' and stock_ivno is not null and stock_type in (%1) "
                                                     "order by stock_ivno")
                                          .arg(marks.join(QStringLiteral(", "))),
                                      values);
            if (clearFirst) clearTaxRegister(db, f);

            // The numbers already in the register under each category; a sale and
            // its return may carry the same number.
            QSet<QString> present;
            const auto key = [](const QString &category, const QString &no) { return category + QLatin1Char('\n') + no; };
            if (!docs.empty()) {
                const QString first = text(docs.front(), QStringLiteral("stock_ivno"));
                const QString last = text(docs.back(), QStringLiteral("stock_ivno"));
                for (const QSqlRecord &r : db.rows(QStringLiteral("select inv_st, inv_no from inv where comp = ? and inv_no >= ? and inv_no <= ?"),
                                                   {f.comp, first, last}))
                    present.insert(key(text(r, QStringLiteral("inv_st")), text(r, QStringLiteral("inv_no"))));
            }

            firstSn = sn = nextTaxSn(db, f.comp);
            int added = 0;
            for (const QSqlRecord &d : docs) {
                const QString docKind = text(d, QStringLiteral("stock_type"));
                const QString number = text(d, QStringLiteral("stock_ivno"));
                const TaxClass c = taxClassOfDocument(docKind);
                if (present.contains(key(c.category, number))) continue;
                present.insert(key(c.category, number));
                // Documents written before the currency existed carry no rate: home currency.
                const double stored = d.value(QStringLiteral("stock_cash1")).toDouble();
                const double rate = stored > 0 ? stored : 1.0;
                const auto money = [&](const char *column) { return whole(d.value(QLatin1String(column)).toDouble() * rate); };
                const QString invoiceKind = text(d, QStringLiteral("stock_invtype1"));
                QVariantMap row = emptyRow(table);
                row.insert(QStringLiteral("comp"), f.comp);
                row.insert(QStringLiteral("inv_sn"), sn++);
                row.insert(QStringLiteral("inv_ft"), documentFormatCode(invoiceKind, f.category, docKind));
                row.insert(QStringLiteral("inv_st"), c.category);
                row.insert(QStringLiteral("inv_it"), c.attribute);
                row.insert(QStringLiteral("inv_type"), invoiceKind);
                row.insert(QStringLiteral("inv_no"), number);
                row.insert(QStringLiteral("inv_dat"), rocFromGregorian(text(d, QStringLiteral("stock_invdate"))));
                row.insert(QStringLiteral("cus_no"), text(d, QStringLiteral("stock_ip")));
                row.insert(QStringLiteral("cus_inv"), text(d, QStringLiteral("stock_invname")));
                row.insert(QStringLiteral("cus_title"), text(d, QStringLiteral("stock_title")));
                row.insert(QStringLiteral("inv_cus"), text(d, QStringLiteral("stock_sname")));
                row.insert(QStringLiteral("inv_amou"), money("stock_sum"));
                row.insert(QStringLiteral("inv_tax"), money("stock_text"));
                row.insert(QStringLiteral("inv_total"), money("stock_total"));
                row.insert(QStringLiteral("inv_source"), text(d, QStringLiteral("stock_no")));
                row.insert(QStringLiteral("inv_stype"), docKind);
                row.insert(QStringLiteral("inv_comp"), f.comp);
                db.insert(QStringLiteral("inv"), row);
                ++added;
            }
            tx.commit();
            return added;
        } catch (const DbError &) {
            // Another workstation numbered its rows meanwhile: again, after them.
            if (attempt < kRenumberTries && sn > firstSn &&
                db.exists(QStringLiteral("select 1 from inv where comp = ? and inv_sn >= ? and inv_sn < ?"), {f.comp, firstSn, sn}))
                continue;
            throw;
        }
    }
}

}  // namespace orbel
