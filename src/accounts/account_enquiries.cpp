/*
 * Builds the account enquiries of one company: a statement of receivables or payables per
 * counterparty, balances per counterparty and currency, and the daily receipts. Each enquiry reads
 * stock_m, acct_stock, acct_over, acct_m and the repair tables with statements assembled from the
 * ListFilter, then copies the results into a record made by enquiryShape. Because of that record,
 * every row has the same columns in the same order, and the columns are there even when no row is
 * found. The filter's type picks payable or receivable, and that sets both the acct_type pattern
 * and the counterparty type. The drill functions turn a listed row into the window to open. The
 * print functions gather named datasets and template variables for the same rows.
 */
#include "accounts/account_enquiries.h"

#include "documents/document_types.h"
#include "masters/partners.h"
#include "platform/numbers.h"
#include "platform/sql_text.h"

#include <QHash>
#include <QSet>
#include <QSqlField>

#include <algorithm>
#include <map>
#include <tuple>

namespace orbel {

namespace {

// Codes asked for at once: well inside every engine's limit of bound values.
constexpr qsizetype kEnquiryCodesPerQuery = 500;

// Used as a period's ends when the filter leaves a date empty. Dates are compared as text in this
// year/month/day form.
const QString kEnquiryNoDate = QStringLiteral("1900/01/01");
const QString kEnquiryLastDate = QStringLiteral("9999/12/31");

// Any type other than Payable counts as receivable, so the three helpers below have only two
// outcomes.
bool isPayableEnquiry(const ListFilter &f) { return enquiryKind(f) == acctq::Payable; }
QString enquiryAcctTypeLike(const ListFilter &f) { return isPayableEnquiry(f) ? QStringLiteral("ap%") : QStringLiteral("ar%"); }
QString enquiryPartnerType(const ListFilter &f) { return isPayableEnquiry(f) ? QStringLiteral("S") : QStringLiteral("C"); }

// A record of these columns, texts or numbers, every value null.
QSqlRecord enquiryShape(const QStringList &texts, const QStringList &numbers = {})
{
    // Text columns come first, then number columns, all null. Copying the record gives a row that
    // already has every column with its type.
    QSqlRecord r;
    for (const QString &c : texts) r.append(QSqlField(c, QMetaType(QMetaType::QString)));
    for (const QString &c : numbers) r.append(QSqlField(c, QMetaType(QMetaType::Double)));
    return r;
}

QStringList enquiryColumns(const QSqlRecord &shape)
{
    QStringList out;
    for (int c = 0; c < shape.count(); ++c) out << shape.fieldName(c);
    return out;
}

// A missing column or null value reads as 0.
double enquiryNumber(const QSqlRecord &r, const QString &column) { return r.value(column).toDouble(); }

// The distinct values of a column, in the rows' order.
QStringList enquiryDistinct(const std::vector<QSqlRecord> &rows, const QString &column, const QSet<QString> &skip = {})
{
    // Keeps the first occurrence of each value, skipping empty ones and any in skip. Rows A, B, A,
    // "", C give A, B, C.
    QStringList out;
    QSet<QString> seen = skip;
    for (const QSqlRecord &r : rows) {
        const QString v = text(r, column);
        if (v.isEmpty() || seen.contains(v)) continue;
        seen.insert(v);
        out << v;
    }
    return out;
}

// Appends the rows a statement gives to a print table, the columns taken
// from the first statement run.
void enquiryAppendRows(PrintTable &t, const Db &db, const QString &table, const SqlText &q)
{
    // Only the first run's columns are kept; later chunks are expected to select the same columns.
    const PrintTable more = printTableOf(db, table, q.sql, q.values);
    if (t.columns.isEmpty()) t.columns = more.columns;
    t.rows.insert(t.rows.end(), more.rows.begin(), more.rows.end());
}

// `select` with " and <column> in (...)" for the codes, a chunk at a time,
// then `order`; the columns also when there are no codes.
PrintTable enquiryTableForCodes(const Db &db, const QString &table, const SqlText &select, const QString &column,
                         const QStringList &codes, const QString &order)
{
    // With no codes, the select runs once with a false condition and no order, which gives the
    // table's columns and no rows.
    PrintTable t;
    if (codes.isEmpty()) {
        SqlText q = select;
        q.sql += QStringLiteral(" and 1 = 0");
        enquiryAppendRows(t, db, table, q);
        return t;
    }
    // The codes are split into chunks of 500, each with its own statement and order. For 1,200
    // codes, three statements of 500, 500 and 200 run, so the order holds within each chunk only.
    for (qsizetype i = 0; i < codes.size(); i += kEnquiryCodesPerQuery) {
        SqlText q = select;
        const SqlText in = inListCondition(column, codes.mid(i, kEnquiryCodesPerQuery));
        // The order is appended after the in-condition, so select must end in where conditions
        // without an order of its own.
        q.sql += QStringLiteral(" and ") + in.sql + QLatin1Char(' ') + order;
        q.values += in.values;
        enquiryAppendRows(t, db, table, q);
    }
    return t;
}

// A document's key for joining its lines to it in a template.
QString enquiryDocKey(const QString &type, const QString &no) { return type + QLatin1Char('|') + no; }

// Adds doc_key (from the two columns) to every row of a table.
void addEnquiryDocKeys(PrintTable &t, const QString &typeColumn, const QString &noColumn, const QString &fixedType = {})
{
    // The column name is added once, but each row gets the field appended again. A fixed type is
    // used for tables without a type column.
    const QString key = QStringLiteral("doc_key");
    if (!t.columns.contains(key)) t.columns << key;
    for (QSqlRecord &r : t.rows) {
        r.append(QSqlField(key, QMetaType(QMetaType::QString)));
        r.setValue(key, enquiryDocKey(fixedType.isEmpty() ? text(r, typeColumn) : fixedType, text(r, noColumn)));
    }
}

// The company row; a blank one when it is missing, so its fields still answer.
PrintTable enquiryCompanyTable(const Db &db, const QString &comp)
{
    PrintTable t = printTableOf(db, QStringLiteral("company"), QStringLiteral("select * from company where comp_name = ?"), {comp});
    if (t.rows.empty()) {
        QSqlRecord r;
        // The blank row takes the columns the query reported, all as null text.
        for (const QString &c : std::as_const(t.columns)) r.append(QSqlField(c, QMetaType(QMetaType::QString)));
        t.rows.push_back(r);
    }
    return t;
}

PrintTable enquiryListTable(const ListRows &rows) { return {rows.columns, rows.rows}; }

// Templates get the text "true" or "false", not a boolean.
QString enquiryYesNo(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

void addEnquiryMasks(QVariantMap &v, const SlipMasks &masks)
{
    v.insert(QStringLiteral("sfor1"), masks.amount);
    v.insert(QStringLiteral("qfor1"), masks.qty);
    v.insert(QStringLiteral("pfor1"), masks.price);
}

// ---- statement

const QStringList kEnquiryStatementColumns = {
    QStringLiteral("acct_no"),       QStringLiteral("stock_1"),       QStringLiteral("stock_2"),
    QStringLiteral("stock_3"),       QStringLiteral("stock_4"),       QStringLiteral("stock_project"),
    QStringLiteral("stock_expno"),   QStringLiteral("stock_memo1"),   QStringLiteral("acct_style"),
    QStringLiteral("comp as comp1"), QStringLiteral("stock_type"),    QStringLiteral("stock_date"),
    QStringLiteral("stock_invdate"), QStringLiteral("stock_store"),   QStringLiteral("stock_express"),
    QStringLiteral("stock_no"),      QStringLiteral("stock_sale"),    QStringLiteral("stock_cash"),
    QStringLiteral("stock_ms"),      QStringLiteral("stock_sum"),     QStringLiteral("stock_text"),
    QStringLiteral("stock_add"),     QStringLiteral("stock_add1"),    QStringLiteral("stock_ip"),
    QStringLiteral("stock_sname"),   QStringLiteral("stock_ivno"),    QStringLiteral("stock_option"),
    QStringLiteral("stock_total"),   QStringLiteral("stock_ar"),      QStringLiteral("stock_acct"),
    QStringLiteral("stock_re")};

// accountStatement copies the selected values into the shape by position. The first 31 fields of
// the shape must therefore follow kEnquiryStatementColumns one for one, with comp taking the alias
// comp1.
const QStringList kEnquiryStatementTexts = {QStringLiteral("acct_no"),       QStringLiteral("stock_1"),     QStringLiteral("stock_2"),
                                     QStringLiteral("stock_3"),       QStringLiteral("stock_4"),     QStringLiteral("stock_project"),
                                     QStringLiteral("stock_expno"),   QStringLiteral("stock_memo1"), QStringLiteral("acct_style"),
                                     QStringLiteral("comp1"),         QStringLiteral("stock_type"),  QStringLiteral("stock_date"),
                                     QStringLiteral("stock_invdate"), QStringLiteral("stock_store"), QStringLiteral("stock_express"),
                                     QStringLiteral("stock_no"),      QStringLiteral("stock_sale"),  QStringLiteral("stock_cash")};
const QStringList kEnquiryStatementNumbers1 = {QStringLiteral("stock_ms"), QStringLiteral("stock_sum"), QStringLiteral("stock_text")};
const QStringList kEnquiryStatementTexts2 = {QStringLiteral("stock_add"), QStringLiteral("stock_add1"), QStringLiteral("stock_ip"),
                                      QStringLiteral("stock_sname"), QStringLiteral("stock_ivno")};
const QStringList kEnquiryStatementNumbers2 = {QStringLiteral("stock_option"), QStringLiteral("stock_total"), QStringLiteral("stock_ar"),
                                        QStringLiteral("stock_acct"),   QStringLiteral("stock_re"),    QStringLiteral("P01"),
                                        QStringLiteral("F01"),          QStringLiteral("sum_signed"),  QStringLiteral("text_signed"),
                                        QStringLiteral("acct_settled"), QStringLiteral("acct_bf"),     QStringLiteral("acct_open")};
// Text fields added after the figures; settle_re follows them as the last, numeric field.
const QStringList kEnquiryStatementTail = {QStringLiteral("line_state"), QStringLiteral("settle_no"), QStringLiteral("doc_key"),
                                           QStringLiteral("acct_kind")};

// The statement's record: the document's columns in the order selected,
// then the figures and the line's state.
QSqlRecord enquiryStatementShape()
{
    // Order: the texts, stock_ms to stock_text, stock_add to stock_ivno, stock_option to
    // acct_open, the tail, then settle_re.
    QSqlRecord r = enquiryShape(kEnquiryStatementTexts, kEnquiryStatementNumbers1);
    const QSqlRecord r2 = enquiryShape(kEnquiryStatementTexts2, kEnquiryStatementNumbers2);
    for (int i = 0; i < r2.count(); ++i) r.append(r2.field(i));
    for (const QString &c : kEnquiryStatementTail) r.append(QSqlField(c, QMetaType(QMetaType::QString)));
    r.append(QSqlField(QStringLiteral("settle_re"), QMetaType(QMetaType::Double)));
    return r;
}

// The common conditions of the counterparty's documents.
void addEnquiryKindAndCurrency(SqlText &q, const ListFilter &f)
{
    // Matches acct_type by the kind's prefix and requires the filter's currency exactly.
    q.sql += QStringLiteral(" and acct_type like ? and stock_cash = ?");
    q.values << enquiryAcctTypeLike(f) << f.currency;
}

// The company's documents. Without a counterparty bound the whole company is
// read, and reading the table in its own order beats a lookup per document
// through the counterparty index (a year of ten: 0.9 s against 0.15 s); the
// expression keeps that index out on both engines.
QString enquiryDocumentsOf(const ListFilter &f)
{
    // A range with either end set counts as a bound counterparty and keeps the plain condition.
    const ListRange partner = f.range(acctq::Partner);
    return partner.from.isEmpty() && partner.to.isEmpty() ? QStringLiteral("comp || '' = ?") : QStringLiteral("comp = ?");
}

void addEnquiryOpenOnly(SqlText &q, const ListFilter &f)
{
    // Unless Settled is ticked, only documents with an open amount are read.
    if (!f.tick(acctq::Settled)) q.sql += QStringLiteral(" and stock_ar <> 0");
}

}  // namespace

QString enquiryKind(const ListFilter &f) { return f.type == acctq::Payable ? acctq::Payable : acctq::Receivable; }

MaybeRefusal enquiryRefusal(const ListFilter &f)
{
    // A blank currency refuses the enquiry; every statement here binds the currency.
    if (f.currency.trimmed().isEmpty()) return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("請指定幣別!")};
    return std::nullopt;
}

// Reads opening totals, advance credit, the period's documents and settlements of deleted
// documents. It merges them in counterparty order and then fills the per-line and per-counterparty
// figures.
ListRows accountStatement(const Db &db, const QString &comp, const ListFilter &f, const QString &amountPattern)
{
    const ListRange partner = f.range(acctq::Partner), sale = f.range(acctq::Sale), month = f.range(acctq::Month);

    // Each counterparty's open total up to the period's end.
    SqlText b{QStringLiteral("select stock_ip, sum(stock_ar) as stock_ar from stock_m where ") + enquiryDocumentsOf(f), {comp}};
    addEnquiryKindAndCurrency(b, f);
    addRange(b, QStringLiteral("stock_sale"), sale.from, sale.to);
    addRange(b, QStringLiteral("stock_ip"), partner.from, partner.to);
    // The date and month ranges have no lower bound, so documents before the period count toward
    // the total at its end.
    addRange(b, QStringLiteral("stock_date"), {}, f.toDate);
    addRange(b, QStringLiteral("stock_acctmon"), {}, month.to);
    addEnquiryOpenOnly(b, f);
    b.sql += QStringLiteral(" group by stock_ip");
    QHash<QString, double> balance;
    for (const QSqlRecord &r : runQuery(db, b)) balance.insert(text(r, QStringLiteral("stock_ip")), enquiryNumber(r, QStringLiteral("stock_ar")));

    // Each counterparty's advance credit left.
    SqlText c{QStringLiteral("select acct_ip, sum(acct_over) as acct_over, sum(acct_tover) as acct_tover from acct_over "
                             "where comp = ? and acct_cuery = ? and acct_iptype = ?"),
              {comp, f.currency, enquiryPartnerType(f)}};
    addRange(c, QStringLiteral("acct_ip"), partner.from, partner.to);
    c.sql += QStringLiteral(" group by acct_ip");
    QHash<QString, double> credit;
    // Credit is the sum of acct_over minus acct_tover per counterparty, rounded by the amount
    // pattern, with no date bound.
    for (const QSqlRecord &r : runQuery(db, c))
        credit.insert(text(r, QStringLiteral("acct_ip")),
                      roundByPattern(enquiryNumber(r, QStringLiteral("acct_over")) - enquiryNumber(r, QStringLiteral("acct_tover")), amountPattern));

    SqlText q{QStringLiteral("select %1 from stock_m where %2").arg(kEnquiryStatementColumns.join(QStringLiteral(", ")), enquiryDocumentsOf(f)),
              {comp}};
    addEnquiryKindAndCurrency(q, f);
    addRange(q, QStringLiteral("stock_ip"), partner.from, partner.to);
    addRange(q, QStringLiteral("stock_date"), f.fromDate, f.toDate);
    addRange(q, QStringLiteral("stock_acctmon"), month.from, month.to);
    addRange(q, QStringLiteral("stock_sale"), sale.from, sale.to);
    addEnquiryOpenOnly(q, f);
    q.sql += QStringLiteral(" order by stock_ip, stock_date, stock_no, stock_type");

    const QSqlRecord shape = enquiryStatementShape();
    ListRows out;
    out.columns = enquiryColumns(shape);
    QSqlQuery query = db.exec(q.sql, q.values);
    // The select list's size, 31. The shape's later fields stay null until the figures loop fills
    // them.
    const int selected = query.record().count();
    while (query.next()) {
        QSqlRecord r = shape;
        for (int i = 0; i < selected; ++i) r.setValue(i, query.value(i));
        out.rows.push_back(std::move(r));
    }

    // Settlement lines of documents deleted since: listed, counted nowhere.
    SqlText d{QStringLiteral("select a.stock_type, a.stock_no, a.acct_date, a.stock_ip, a.stock_name, a.acct_no, a.stock_re, "
                             "a.acct_style from acct_stock a where a.comp = ? and a.acct_type = ? and a.acct_no <> '' "
                             "and (a.stock_cash = ? or a.stock_cash = '' or a.stock_cash is null)"),
              {comp, enquiryKind(f), f.currency}};
    addRange(d, QStringLiteral("a.stock_ip"), partner.from, partner.to);
    addRange(d, QStringLiteral("a.acct_date"), f.fromDate, f.toDate);
    addRange(d, QStringLiteral("a.acct_sale"), sale.from, sale.to);
    d.sql += QStringLiteral(" and not exists (select 1 from stock_m m where m.comp = a.comp and m.stock_type = a.stock_type "
                            "and m.stock_no = a.stock_no)");
    bool deleted = false;
    for (const QSqlRecord &a : runQuery(db, d)) {
        QSqlRecord r = shape;
        // Every number field starts at 0 so the row adds nothing to the totals; settle_re alone
        // then gets the settled amount.
        for (int i = 0; i < r.count(); ++i)
            if (r.field(i).metaType().id() == QMetaType::Double) r.setValue(i, 0.0);
        r.setValue(QStringLiteral("comp1"), comp);
        r.setValue(QStringLiteral("stock_type"), text(a, QStringLiteral("stock_type")));
        r.setValue(QStringLiteral("stock_no"), text(a, QStringLiteral("stock_no")));
        r.setValue(QStringLiteral("stock_date"), text(a, QStringLiteral("acct_date")));
        r.setValue(QStringLiteral("stock_ip"), text(a, QStringLiteral("stock_ip")));
        r.setValue(QStringLiteral("stock_sname"), text(a, QStringLiteral("stock_name")));
        r.setValue(QStringLiteral("stock_cash"), f.currency);
        r.setValue(QStringLiteral("acct_style"), text(a, QStringLiteral("acct_style")));
        // The state marks the row for statementDrill and statementPrint; settle_no is the
        // settlement to open.
        r.setValue(QStringLiteral("line_state"), acctq::DeletedDocument);
        r.setValue(QStringLiteral("settle_no"), text(a, QStringLiteral("acct_no")));
        r.setValue(QStringLiteral("settle_re"), enquiryNumber(a, QStringLiteral("stock_re")));
        out.rows.push_back(std::move(r));
        deleted = true;
    }
    // The query already gave document rows in this order, so sorting is needed only when
    // settlement rows were appended. The stable sort keeps equal keys in their earlier order.
    if (deleted) {
        const auto key = [](const QSqlRecord &r) {
            return std::make_tuple(text(r, QStringLiteral("stock_ip")), text(r, QStringLiteral("stock_date")),
                                   text(r, QStringLiteral("stock_no")), text(r, QStringLiteral("stock_type")));
        };
        std::stable_sort(out.rows.begin(), out.rows.end(), [&key](const QSqlRecord &x, const QSqlRecord &y) { return key(x) < key(y); });
    }

    // The figures of each line, and of each counterparty on its first line.
    const QString kind = enquiryKind(f);
    // Deleted rows carry stock_ar 0, so only documents add to a counterparty's listed open amount.
    QHash<QString, double> listedOpen;
    for (const QSqlRecord &r : out.rows) listedOpen[text(r, QStringLiteral("stock_ip"))] += enquiryNumber(r, QStringLiteral("stock_ar"));
    QString current;
    bool first = true;
    for (QSqlRecord &r : out.rows) {
        const QString ip = text(r, QStringLiteral("stock_ip"));
        // Rows are grouped by counterparty after sorting, so the first row of each group starts
        // it.
        const bool starts = first || ip != current;
        first = false;
        current = ip;
        // acct_style is read as a number and used as a sign. A style of -1 would make the sums
        // negative, and a blank style reads 0.
        const double p01 = balance.value(ip), style = text(r, QStringLiteral("acct_style")).toDouble();
        const bool isDocument = text(r, QStringLiteral("line_state")).isEmpty();
        r.setValue(QStringLiteral("P01"), p01);
        r.setValue(QStringLiteral("F01"), credit.value(ip));
        r.setValue(QStringLiteral("sum_signed"), isDocument ? enquiryNumber(r, QStringLiteral("stock_sum")) * style : 0.0);
        r.setValue(QStringLiteral("text_signed"), isDocument ? enquiryNumber(r, QStringLiteral("stock_text")) * style : 0.0);
        // The due amount minus what is still open: due 1,000 with 300 open gives 700 settled.
        r.setValue(QStringLiteral("acct_settled"), enquiryNumber(r, QStringLiteral("stock_acct")) - enquiryNumber(r, QStringLiteral("stock_ar")));
        // Only the counterparty's first row has these figures, so templates summing them count
        // each once. With P01 1,500 and 400 listed open, brought forward is 1,100.
        r.setValue(QStringLiteral("acct_bf"), starts ? roundByPattern(p01 - listedOpen.value(ip), amountPattern) : 0.0);
        r.setValue(QStringLiteral("acct_open"), starts ? roundByPattern(p01, amountPattern) : 0.0);
        r.setValue(QStringLiteral("acct_kind"), kind);
        r.setValue(QStringLiteral("doc_key"), enquiryDocKey(text(r, QStringLiteral("stock_type")), text(r, QStringLiteral("stock_no"))));
        // Document rows came with null state and number; they become empty text, while deleted
        // rows keep theirs.
        if (isDocument) r.setValue(QStringLiteral("line_state"), QString());
        if (isDocument) r.setValue(QStringLiteral("settle_no"), QString());
    }
    return out;
}

// Sums one counterparty's rows. open comes from the first row's P01. Settled is due minus listed
// open, and brought forward is open minus listed open. With no row of the counterparty, the
// figures stay as StatementFigures was made.
StatementFigures statementFigures(const ListRows &rows, const QString &counterparty)
{
    StatementFigures s;
    double listedOpen = 0;
    bool seen = false;
    for (const QSqlRecord &r : rows.rows) {
        if (text(r, QStringLiteral("stock_ip")) != counterparty) continue;
        if (!seen) s.open = enquiryNumber(r, QStringLiteral("P01"));
        seen = true;
        s.beforeTax += enquiryNumber(r, QStringLiteral("sum_signed"));
        s.tax += enquiryNumber(r, QStringLiteral("text_signed"));
        s.due += enquiryNumber(r, QStringLiteral("stock_acct"));
        listedOpen += enquiryNumber(r, QStringLiteral("stock_ar"));
    }
    s.settled = s.due - listedOpen;
    s.broughtForward = s.open - listedOpen;
    return s;
}

// ---- balances

std::pair<QString, QString> balancePeriod(const ListFilter &f)
{
    // An empty start becomes kEnquiryNoDate and an empty end becomes kEnquiryLastDate.
    return {f.fromDate.isEmpty() ? kEnquiryNoDate : f.fromDate, f.toDate.isEmpty() ? kEnquiryLastDate : f.toDate};
}

// Sums documents per counterparty and currency twice, once up to the period's end with no lower
// bound and once within the period, and makes one row of each whole-history pair.
ListRows accountBalances(const Db &db, const QString &comp, const ListFilter &f, const QString &amountPattern)
{
    const ListRange partner = f.range(acctq::Partner), sale = f.range(acctq::Sale), month = f.range(acctq::Month);
    const auto [from, to] = balancePeriod(f);
    const auto sums = [&](bool period) {
        SqlText q{QStringLiteral("select stock_ip, stock_cash, sum(stock_acct) as stock_acct, sum(stock_ar) as stock_ar "
                                 "from stock_m where ") + enquiryDocumentsOf(f),
                  {comp}};
        addEnquiryKindAndCurrency(q, f);
        addRange(q, QStringLiteral("stock_ip"), partner.from, partner.to);
        addRange(q, QStringLiteral("stock_sale"), sale.from, sale.to);
        // Without the period flag, the date and month lower bounds are dropped and only the ends
        // apply.
        addRange(q, QStringLiteral("stock_date"), period ? from : QString(), to);
        addRange(q, QStringLiteral("stock_acctmon"), period ? month.from : QString(), month.to);
        addEnquiryOpenOnly(q, f);
        q.sql += QStringLiteral(" group by stock_ip, stock_cash order by stock_ip, stock_cash");
        return runQuery(db, q);
    };
    const std::vector<QSqlRecord> upToEnd = sums(false);
    std::map<std::pair<QString, QString>, QSqlRecord> inPeriod;
    for (const QSqlRecord &r : sums(true)) inPeriod.emplace(std::make_pair(text(r, QStringLiteral("stock_ip")), text(r, QStringLiteral("stock_cash"))), r);

    SqlText n{QStringLiteral("select cus_no, cus_name from custom where comp = ? and cus_type = ?"), {comp, enquiryPartnerType(f)}};
    addRange(n, QStringLiteral("cus_no"), partner.from, partner.to);
    QHash<QString, QString> names;
    for (const QSqlRecord &r : runQuery(db, n)) names.insert(text(r, QStringLiteral("cus_no")), text(r, QStringLiteral("cus_name")));

    const QSqlRecord shape = enquiryShape({QStringLiteral("P01"), QStringLiteral("P03"), QStringLiteral("P02")},
                                     {QStringLiteral("F01"), QStringLiteral("F02"), QStringLiteral("F03"), QStringLiteral("F04"),
                                      QStringLiteral("total")});
    ListRows out;
    out.columns = enquiryColumns(shape);
    const auto round = [&amountPattern](double v) { return roundByPattern(v, amountPattern); };
    // Only counterparties with documents up to the end get a row; a code missing from custom gets
    // an empty name.
    for (const QSqlRecord &b : upToEnd) {
        const QString ip = text(b, QStringLiteral("stock_ip")), cash = text(b, QStringLiteral("stock_cash"));
        double due = 0, open = 0;
        // A counterparty with no document in the period has due and open both 0.
        if (const auto it = inPeriod.find({ip, cash}); it != inPeriod.end()) {
            due = enquiryNumber(it->second, QStringLiteral("stock_acct"));
            open = enquiryNumber(it->second, QStringLiteral("stock_ar"));
        }
        // With 1,500 open up to the end, and 800 due in the period of which 500 is open: F01
        // 1,000, F02 800, F03 300, F04 500, and total 1,500.
        const double broughtForward = enquiryNumber(b, QStringLiteral("stock_ar")) - open;
        QSqlRecord r = shape;
        r.setValue(QStringLiteral("P01"), ip);
        r.setValue(QStringLiteral("P02"), cash);
        r.setValue(QStringLiteral("P03"), names.value(ip));
        r.setValue(QStringLiteral("F01"), round(broughtForward));
        r.setValue(QStringLiteral("F02"), round(due));
        r.setValue(QStringLiteral("F03"), round(due - open));
        r.setValue(QStringLiteral("F04"), round(open));
        // The total adds the rounded parts and rounds again, so it equals F01 plus F04 as shown.
        r.setValue(QStringLiteral("total"), round(round(broughtForward) + round(open)));
        out.rows.push_back(std::move(r));
    }
    return out;
}

// ---- daily receipts

QStringList receiptKindNames(const Db &db, const QString &comp)
{
    // At most four mpay names, ordered by sn then name. These feed F07 to F10 and the print's s3
    // to s6.
    QStringList out;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select cat_name from catlog where comp = ? and cat_type = ? order by sn, cat_name"),
                                       {comp, QStringLiteral("mpay")})) {
        out << text(r, QStringLiteral("cat_name"));
        if (out.size() == 4) break;
    }
    return out;
}

// Three fixed kinds go to F02, F03 and F04; others go by position in kinds, kinds[0] to F07 up to
// kinds[3] to F10. The fixed names are checked first. An unknown or empty kind gives no column, so
// the amount appears in F01 only.
QString receiptKindColumn(const QString &kind, const QStringList &kinds)
{
    if (kind.isEmpty()) return {};
    if (kind == QStringLiteral("現金")) return QStringLiteral("F02");
    if (kind == QStringLiteral("刷卡")) return QStringLiteral("F03");
    if (kind == QStringLiteral("匯款")) return QStringLiteral("F04");
    for (int i = 0; i < kinds.size() && i < 4; ++i)
        if (kinds[i] == kind) return QStringLiteral("F%1").arg(7 + i, 2, 10, QLatin1Char('0'));
    return {};
}

// Only the start gets a default; the end stays as the filter gives it.
std::pair<QString, QString> receiptPeriod(const ListFilter &f) { return {f.fromDate.isEmpty() ? kEnquiryNoDate : f.fromDate, f.toDate}; }

// Merges counter takings, repair takings, order deposits and settlements into one shape. Each row
// holds the date, label, number, counterparty, name, kind, total, the amount per kind, the
// salesperson, the memo and the document type used for drilling.
ListRows dailyReceipts(const Db &db, const QString &comp, const ListFilter &f, const QStringList &kinds)
{
    const ListRange partner = f.range(acctq::Partner), sale = f.range(acctq::Sale);
    const auto [from, to] = receiptPeriod(f);
    QStringList amounts;
    // F01 to F10, numbered with two digits.
    for (int i = 1; i <= 10; ++i) amounts << QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0'));
    const QSqlRecord shape =
        enquiryShape({QStringLiteral("P01"), QStringLiteral("P02"), QStringLiteral("P03"), QStringLiteral("P04"), QStringLiteral("P05"),
                 QStringLiteral("P06")},
                amounts);
    QSqlRecord full = shape;
    // Adds P07, P08 and stock_type after the amounts.
    for (const char *c : {"P07", "P08", "stock_type"}) full.append(QSqlField(QLatin1String(c), QMetaType(QMetaType::QString)));
    ListRows out;
    out.columns = enquiryColumns(full);
    // All ten amounts are set to 0, so the kinds a row lacks show 0, not null.
    const auto blank = [&full] {
        QSqlRecord r = full;
        for (int i = 1; i <= 10; ++i) r.setValue(QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')), 0.0);
        return r;
    };
    // A receipt of one kind: its amount again in the kind's column.
    const auto add = [&](const QSqlRecord &s, const QString &type) {
        QSqlRecord r = blank();
        const double amount = enquiryNumber(s, QStringLiteral("stock_re"));
        const QString kind = text(s, QStringLiteral("acct_retype"));
        r.setValue(QStringLiteral("P01"), text(s, QStringLiteral("acct_date")));
        r.setValue(QStringLiteral("P02"), type);
        r.setValue(QStringLiteral("P03"), text(s, QStringLiteral("stock_no")));
        r.setValue(QStringLiteral("P04"), text(s, QStringLiteral("stock_ip")));
        r.setValue(QStringLiteral("P05"), text(s, QStringLiteral("stock_name")));
        r.setValue(QStringLiteral("P06"), kind);
        r.setValue(QStringLiteral("F01"), amount);
        // The amount appears twice: in F01 as the total and in its kind's column.
        if (const QString column = receiptKindColumn(kind, kinds); !column.isEmpty()) r.setValue(column, amount);
        r.setValue(QStringLiteral("P07"), text(s, QStringLiteral("acct_sale")));
        r.setValue(QStringLiteral("P08"), text(s, QStringLiteral("acct_memo")));
        r.setValue(QStringLiteral("stock_type"), text(s, QStringLiteral("stock_type")));
        out.rows.push_back(std::move(r));
    };

    // Money taken at the counter on the documents (settlement lines excluded).
    SqlText counter{QStringLiteral("select m.stock_sname as stock_name, m.stock_ip as stock_ip, m.stock_no as stock_no, "
                                   "m.stock_type as stock_type, a.acct_date as acct_date, a.stock_re as stock_re, "
                                   "a.acct_retype as acct_retype, a.acct_sale as acct_sale, a.acct_memo as acct_memo "
                                   "from acct_stock a inner join stock_m m on m.comp = a.comp and m.stock_type = a.stock_type "
                                   "and m.stock_no = a.stock_no where m.comp = ? and (a.acct_no is null or a.acct_no = '')"),
                    {comp}};
    // Lines with an acct_no belong to settlements and are excluded; acct_m supplies those below.
    addRange(counter, QStringLiteral("a.acct_date"), from, to);
    addRange(counter, QStringLiteral("m.stock_ip"), partner.from, partner.to);
    counter.sql += QStringLiteral(" and m.stock_cash = ?");
    counter.values << f.currency;
    addRange(counter, QStringLiteral("a.acct_sale"), sale.from, sale.to);
    // Only lines whose type matches one of these five conditions, and only non-zero amounts.
    counter.sql += QStringLiteral(" and a.stock_re <> 0 and (a.stock_type like ? or a.stock_type = ? or a.stock_type = ? "
                                  "or a.stock_type like ? or a.stock_type = ?) order by a.acct_date, m.stock_no, a.sn");
    counter.values << QStringLiteral("銷%") << QStringLiteral("換貨") << doctype::Order << QStringLiteral("出租%")
                   << acctq::Receivable;
    for (const QSqlRecord &s : runQuery(db, counter)) add(s, text(s, QStringLiteral("stock_type")));

    // Money taken at the counter on repair jobs.
    SqlText repair{QStringLiteral("select m.ser_sname as stock_name, m.ser_ip as stock_ip, m.ser_no as stock_no, "
                                  "a.ser_date as acct_date, a.ser_num as stock_re, a.ser_type as acct_retype, "
                                  "a.ser_user as acct_sale, a.ser_memo as acct_memo from service_ar a inner join service_m m "
                                  "on m.comp = a.comp and m.ser_no = a.ser_no where m.comp = ?"),
                   {comp}};
    addRange(repair, QStringLiteral("a.ser_date"), from, to);
    repair.sql += QStringLiteral(" and m.ser_cash = ?");
    repair.values << f.currency;
    addRange(repair, QStringLiteral("m.ser_ip"), partner.from, partner.to);
    addRange(repair, QStringLiteral("a.ser_user"), sale.from, sale.to);
    repair.sql += QStringLiteral(" order by a.ser_date, a.ser_no, a.sn");
    // Taken by value, so stock_type can be appended and set to the repair type for receiptDrill.
    for (QSqlRecord s : runQuery(db, repair)) {
        s.append(QSqlField(QStringLiteral("stock_type"), QMetaType(QMetaType::QString)));
        s.setValue(QStringLiteral("stock_type"), doctype::Repair);
        add(s, acctq::RepairReceipt);
    }

    // Deposits taken on orders.
    SqlText advance{QStringLiteral("select m.stock_sname as stock_name, m.stock_ip as stock_ip, m.stock_no as stock_no, "
                                   "m.stock_type as stock_type, o.acct_date as acct_date, o.acct_over as stock_re, "
                                   "o.acct_retype as acct_retype, o.acct_sale as acct_sale, o.acct_memo as acct_memo "
                                   "from acct_over o inner join stock_m m on m.comp = o.comp and m.stock_type = o.stock_type "
                                   "and m.stock_no = o.rec_no where m.comp = ? and (o.acct_no is null or o.acct_no = '')"),
                    {comp}};
    addRange(advance, QStringLiteral("o.acct_date"), from, to);
    addRange(advance, QStringLiteral("m.stock_ip"), partner.from, partner.to);
    addRange(advance, QStringLiteral("o.acct_sale"), sale.from, sale.to);
    // Deposits join their document through rec_no; only types matching the pattern and non-zero
    // amounts count.
    advance.sql += QStringLiteral(" and o.acct_over <> 0 and o.stock_type like ? and m.stock_cash = ? order by o.acct_date, m.stock_no, o.sn");
    advance.values << QStringLiteral("訂%") << f.currency;
    for (const QSqlRecord &s : runQuery(db, advance)) add(s, acctq::OrderAdvance);

    // Receivable settlements, one row each with their own kind columns.
    SqlText settled{QStringLiteral("select acct_date, acct_no, acct_ip, acct_sname, acct_type, acct_re, acct_cash, acct_bank, "
                                   "acct_checknum, acct_other, acct_sale, acct_memo from acct_m where comp = ? and acct_type = ?"),
                    {comp, acctq::Receivable}};
    addRange(settled, QStringLiteral("acct_date"), from, to);
    addRange(settled, QStringLiteral("acct_ip"), partner.from, partner.to);
    settled.sql += QStringLiteral(" and acct_cuery = ?");
    settled.values << f.currency;
    addRange(settled, QStringLiteral("acct_sale"), sale.from, sale.to);
    settled.sql += QStringLiteral(" order by acct_date, acct_no");
    // One row per settlement, with its own amounts in F02, F04, F05 and F06. F03 and F07 to F10
    // stay 0, and the kind column P06 holds acct_type.
    for (const QSqlRecord &s : runQuery(db, settled)) {
        QSqlRecord r = blank();
        r.setValue(QStringLiteral("P01"), text(s, QStringLiteral("acct_date")));
        r.setValue(QStringLiteral("P02"), acctq::Settlement);
        r.setValue(QStringLiteral("P03"), text(s, QStringLiteral("acct_no")));
        r.setValue(QStringLiteral("P04"), text(s, QStringLiteral("acct_ip")));
        r.setValue(QStringLiteral("P05"), text(s, QStringLiteral("acct_sname")));
        r.setValue(QStringLiteral("P06"), text(s, QStringLiteral("acct_type")));
        r.setValue(QStringLiteral("F01"), enquiryNumber(s, QStringLiteral("acct_re")));
        r.setValue(QStringLiteral("F02"), enquiryNumber(s, QStringLiteral("acct_cash")));
        r.setValue(QStringLiteral("F04"), enquiryNumber(s, QStringLiteral("acct_bank")));
        r.setValue(QStringLiteral("F05"), enquiryNumber(s, QStringLiteral("acct_checknum")));
        r.setValue(QStringLiteral("F06"), enquiryNumber(s, QStringLiteral("acct_other")));
        r.setValue(QStringLiteral("P07"), text(s, QStringLiteral("acct_sale")));
        r.setValue(QStringLiteral("P08"), text(s, QStringLiteral("acct_memo")));
        r.setValue(QStringLiteral("stock_type"), acctq::Settlement);
        out.rows.push_back(std::move(r));
    }

    // A stable sort by date and number, so rows with equal keys keep the order of the four sources
    // above.
    std::stable_sort(out.rows.begin(), out.rows.end(), [](const QSqlRecord &x, const QSqlRecord &y) {
        return std::make_pair(text(x, QStringLiteral("P01")), text(x, QStringLiteral("P03"))) <
               std::make_pair(text(y, QStringLiteral("P01")), text(y, QStringLiteral("P03")));
    });
    return out;
}

// ---- opening a row

std::optional<EnquiryDrill> statementDrill(const QSqlRecord &row, const QString &kind)
{
    // Deleted-document rows open the kind's settlement window with settle_no. Other rows open
    // their document's window, and a type with no window gives none.
    const QString type = text(row, QStringLiteral("stock_type"));
    if (text(row, QStringLiteral("line_state")) == acctq::DeletedDocument) {
        const QString no = text(row, QStringLiteral("settle_no"));
        if (no.isEmpty()) return std::nullopt;
        return EnquiryDrill{kind == acctq::Payable ? acctq::PayableSettlementWindow : acctq::ReceivableSettlementWindow, kind, no};
    }
    const QString no = text(row, QStringLiteral("stock_no"));
    if (no.isEmpty()) return std::nullopt;
    if (type == doctype::Repair) return EnquiryDrill{acctq::RepairJobWindow, type, no};
    const QString window = documentWindowFor(type);
    if (window.isEmpty()) return std::nullopt;
    return EnquiryDrill{window, type, no};
}

std::optional<EnquiryDrill> receiptDrill(const QSqlRecord &row)
{
    // The label in P02 decides the window. Document rows use their own stock_type, because
    // deposits carry OrderAdvance in P02.
    const QString type = text(row, QStringLiteral("P02")), no = text(row, QStringLiteral("P03"));
    if (no.isEmpty()) return std::nullopt;
    if (type == acctq::Settlement) return EnquiryDrill{acctq::ReceivableSettlementWindow, acctq::Receivable, no};
    if (type == acctq::RepairReceipt) return EnquiryDrill{acctq::RepairJobWindow, doctype::Repair, no};
    const QString own = text(row, QStringLiteral("stock_type"));
    const QString window = documentWindowFor(own);
    if (window.isEmpty()) return std::nullopt;
    return EnquiryDrill{window, own, no};
}

// ---- printing

const PrintTable *EnquiryPrint::table(const QString &name) const
{
    // Returns the first dataset of that name, or nullptr when none matches.
    for (const auto &[n, t] : datasets)
        if (n == name) return &t;
    return nullptr;
}

// Collects the listed documents by type, reads their lines, rental lines, invoices, repair lines
// and counterparties in chunks, and adds a merged line table in statement order. These become the
// acct1 datasets and the template variables.
EnquiryPrint statementPrint(const Db &db, const QString &comp, const ListFilter &f, const ListRows &rows, const SlipMasks &masks)
{
    EnquiryPrint p;
    const bool detail = f.tick(acctq::Detail), invoices = f.tick(acctq::Invoices);
    // The documents listed, by type; the deleted ones have nothing to print.
    std::map<QString, QStringList> byType;
    QStringList jobs, rentals;
    QSet<QString> seen;
    for (const QSqlRecord &r : rows.rows) {
        // Rows with a state, the deleted documents, are skipped; document rows carry an empty
        // state after accountStatement.
        if (!text(r, QStringLiteral("line_state")).isEmpty()) continue;
        const QString type = text(r, QStringLiteral("stock_type")), no = text(r, QStringLiteral("stock_no"));
        // Each document is taken once even when it appears on several rows.
        if (seen.contains(enquiryDocKey(type, no))) continue;
        seen.insert(enquiryDocKey(type, no));
        byType[type] << no;
        if (type == doctype::Repair) jobs << no;
        // Each distinct acct_no of a listed document, used below as a rental number.
        if (const QString a = text(r, QStringLiteral("acct_no")); !a.isEmpty() && !rentals.contains(a)) rentals << a;
    }
    const QString order = QStringLiteral("order by stock_type, stock_no, stock_sn");
    PrintTable lines;
    // Without Detail, or with nothing listed, only the columns of stock_item are read, so the
    // template still finds its fields.
    if (detail && !byType.empty()) {
        for (const auto &[type, nos] : byType) {
            const PrintTable t = enquiryTableForCodes(db, QStringLiteral("stock_item"),
                                               {QStringLiteral("select * from stock_item where comp = ? and stock_type = ?"), {comp, type}},
                                               QStringLiteral("stock_no"), nos, order);
            if (lines.columns.isEmpty()) lines.columns = t.columns;
            lines.rows.insert(lines.rows.end(), t.rows.begin(), t.rows.end());
        }
    } else {
        lines = enquiryTableForCodes(db, QStringLiteral("stock_item"), {QStringLiteral("select * from stock_item where comp = ?"), {comp}},
                              QStringLiteral("stock_no"), {}, order);
    }
    addEnquiryDocKeys(lines, QStringLiteral("stock_type"), QStringLiteral("stock_no"));
    // Rental lines hang on the line's acct_no, under the kind's rental type.
    PrintTable rental = enquiryTableForCodes(db, QStringLiteral("stock_item"),
                                      {QStringLiteral("select * from stock_item where comp = ? and stock_type = ?"),
                                       {comp, isPayableEnquiry(f) ? QStringLiteral("承租") : QStringLiteral("租賃")}},
                                      QStringLiteral("stock_no"), rentals, QStringLiteral("order by stock_no, stock_sn"));
    // Invoices by document key, so a number of two types is asked once each.
    PrintTable invs;
    for (const auto &[type, nos] : byType) {
        // With Invoices unticked, the loop stops before any query.
        if (!invoices) break;
        const PrintTable t = enquiryTableForCodes(db, QStringLiteral("inv_m"),
                                           {QStringLiteral("select * from inv_m where comp = ? and inv_stocktype = ?"), {comp, type}},
                                           QStringLiteral("stock_no"), nos, QStringLiteral("order by inv_date, inv_no"));
        if (invs.columns.isEmpty()) invs.columns = t.columns;
        invs.rows.insert(invs.rows.end(), t.rows.begin(), t.rows.end());
    }
    // Empty columns mean no invoice was asked for, so a columns-only table is made.
    if (invs.columns.isEmpty())
        invs = enquiryTableForCodes(db, QStringLiteral("inv_m"), {QStringLiteral("select * from inv_m where comp = ?"), {comp}},
                             QStringLiteral("stock_no"), {}, {});
    addEnquiryDocKeys(invs, QStringLiteral("inv_stocktype"), QStringLiteral("stock_no"));
    // Repair lines are read only with Detail ticked; otherwise only their columns.
    PrintTable service = enquiryTableForCodes(db, QStringLiteral("service_item"),
                                       {QStringLiteral("select * from service_item where comp = ?"), {comp}}, QStringLiteral("ser_no"),
                                       detail ? jobs : QStringList{}, QStringLiteral("order by ser_no, sn"));
    // The service lines have no type column, so every key uses the repair type.
    addEnquiryDocKeys(service, {}, QStringLiteral("ser_no"), doctype::Repair);
    PrintTable partners = enquiryTableForCodes(db, QStringLiteral("custom"),
                                        {QStringLiteral("select * from custom where comp = ? and cus_type = ?"), {comp, enquiryPartnerType(f)}},
                                        QStringLiteral("cus_no"), enquiryDistinct(rows.rows, QStringLiteral("stock_ip")),
                                        QStringLiteral("order by cus_no"));

    // The lines a document prints under it, goods and services alike.
    PrintTable printed;
    printed.columns = {QStringLiteral("doc_key"), QStringLiteral("line_sn"), QStringLiteral("item_no"), QStringLiteral("item_name"),
                       QStringLiteral("item_q"), QStringLiteral("item_p"), QStringLiteral("item_s")};
    // doc_key, line_sn, item_no and item_name as text; item_q, item_p and item_s as numbers.
    const QSqlRecord printedShape = enquiryShape(printed.columns.mid(0, 4), printed.columns.mid(4));
    for (const QSqlRecord &l : lines.rows) {
        QSqlRecord r = printedShape;
        for (const QString &c : {QStringLiteral("doc_key"), QStringLiteral("item_no"), QStringLiteral("item_name"), QStringLiteral("item_q"),
                                 QStringLiteral("item_p"), QStringLiteral("item_s")})
            r.setValue(c, l.value(c));
        r.setValue(QStringLiteral("line_sn"), l.value(QStringLiteral("stock_sn")));
        printed.rows.push_back(std::move(r));
    }
    for (const QSqlRecord &l : service.rows) {
        QSqlRecord r = printedShape;
        r.setValue(QStringLiteral("doc_key"), l.value(QStringLiteral("doc_key")));
        r.setValue(QStringLiteral("line_sn"), l.value(QStringLiteral("sn")));
        // Repair lines use item_cat as the item number and their price for both price and amount;
        // item_q stays null.
        r.setValue(QStringLiteral("item_no"), l.value(QStringLiteral("item_cat")));
        r.setValue(QStringLiteral("item_name"), l.value(QStringLiteral("item_name")));
        r.setValue(QStringLiteral("item_p"), l.value(QStringLiteral("item_p")));
        r.setValue(QStringLiteral("item_s"), l.value(QStringLiteral("item_p")));
        printed.rows.push_back(std::move(r));
    }
    // Grouped by document, in the statement's order.
    QHash<QString, int> at;
    // Each document key takes the position at which it is met. Keys not in the statement read 0
    // and sort first.
    for (const QSqlRecord &r : rows.rows) at.insert(text(r, QStringLiteral("doc_key")), int(at.size()));
    std::stable_sort(printed.rows.begin(), printed.rows.end(), [&at](const QSqlRecord &x, const QSqlRecord &y) {
        return at.value(text(x, QStringLiteral("doc_key"))) < at.value(text(y, QStringLiteral("doc_key")));
    });

    // The templates find the datasets by these names through EnquiryPrint::table.
    p.datasets.emplace_back(QStringLiteral("acct1rep1"), enquiryListTable(rows));
    p.datasets.emplace_back(QStringLiteral("acct1rep2"), lines);
    p.datasets.emplace_back(QStringLiteral("acct1rep3"), enquiryCompanyTable(db, comp));
    p.datasets.emplace_back(QStringLiteral("acct1rep4"), partners);
    p.datasets.emplace_back(QStringLiteral("acct1rep5"), rental);
    p.datasets.emplace_back(QStringLiteral("acct1rep6"), invs);
    p.datasets.emplace_back(QStringLiteral("acct1rep7"), service);
    p.datasets.emplace_back(QStringLiteral("acct1lines"), printed);

    const QString kind = enquiryKind(f);
    QVariantMap &v = p.variables;
    addEnquiryMasks(v, masks);
    // The price mask is given a second time under ofor1.
    v.insert(QStringLiteral("ofor1"), masks.price);
    v.insert(QStringLiteral("title"), kind + QStringLiteral("對帳單"));
    v.insert(QStringLiteral("kind"), kind);
    // Only the start of the counterparty range is passed.
    v.insert(QStringLiteral("cusno"), f.range(acctq::Partner).from);
    v.insert(QStringLiteral("date1"), f.fromDate);
    v.insert(QStringLiteral("date2"), f.toDate);
    v.insert(QStringLiteral("mon1"), f.range(acctq::Month).from);
    v.insert(QStringLiteral("mon2"), f.range(acctq::Month).to);
    v.insert(QStringLiteral("memo1"), f.range(acctq::Memo).from);
    v.insert(QStringLiteral("detail"), enquiryYesNo(detail));
    v.insert(QStringLiteral("ar"), enquiryYesNo(!isPayableEnquiry(f)));
    v.insert(QStringLiteral("inv"), enquiryYesNo(invoices));
    v.insert(QStringLiteral("cash1"), f.currency);
    return p;
}

// Datasets for the balances: the rows, the listed counterparties, the company, and those
// counterparties' documents within the period under the same conditions as the enquiry.
EnquiryPrint balancesPrint(const Db &db, const QString &comp, const ListFilter &f, const ListRows &rows, const SlipMasks &masks)
{
    EnquiryPrint p;
    // The codes come from P01 of the balance rows, which hold the counterparty.
    const QStringList partners = enquiryDistinct(rows.rows, QStringLiteral("P01"));
    const auto [from, to] = balancePeriod(f);
    const ListRange month = f.range(acctq::Month), sale = f.range(acctq::Sale);
    SqlText docs{QStringLiteral("select * from stock_m where comp = ?"), {comp}};
    addEnquiryKindAndCurrency(docs, f);
    addRange(docs, QStringLiteral("stock_date"), from, to);
    addRange(docs, QStringLiteral("stock_acctmon"), month.from, month.to);
    addRange(docs, QStringLiteral("stock_sale"), sale.from, sale.to);
    addEnquiryOpenOnly(docs, f);
    p.datasets.emplace_back(QStringLiteral("acct3rep1"), enquiryListTable(rows));
    p.datasets.emplace_back(QStringLiteral("acct3rep2"),
                            enquiryTableForCodes(db, QStringLiteral("custom"),
                                          {QStringLiteral("select * from custom where comp = ? and cus_type = ?"), {comp, enquiryPartnerType(f)}},
                                          QStringLiteral("cus_no"), partners, QStringLiteral("order by cus_no")));
    p.datasets.emplace_back(QStringLiteral("acct3rep3"), enquiryCompanyTable(db, comp));
    // The document select ends in conditions, so the chunked in-condition and order can follow it.
    p.datasets.emplace_back(QStringLiteral("acct3rep4"), enquiryTableForCodes(db, QStringLiteral("stock_m"), docs, QStringLiteral("stock_ip"),
                                                                       partners, QStringLiteral("order by stock_ip, stock_date, stock_no")));
    QVariantMap &v = p.variables;
    addEnquiryMasks(v, masks);
    const ListRange partner = f.range(acctq::Partner);
    const QString kind = enquiryKind(f);
    v.insert(QStringLiteral("kind"), kind);
    v.insert(QStringLiteral("date1"), from);
    v.insert(QStringLiteral("date2"), to);
    v.insert(QStringLiteral("cus1"), partner.from);
    v.insert(QStringLiteral("cus2"), partner.to);
    v.insert(QStringLiteral("sale1"), sale.from);
    v.insert(QStringLiteral("sale2"), sale.to);
    v.insert(QStringLiteral("cash1"), f.currency);
    return p;
}

EnquiryPrint receiptsPrint(const Db &db, const QString &comp, const ListFilter &f, const ListRows &rows, const SlipMasks &masks,
                           const QStringList &kinds)
{
    EnquiryPrint p;
    p.datasets.emplace_back(QStringLiteral("acct7rep1"), enquiryListTable(rows));
    p.datasets.emplace_back(QStringLiteral("acct7rep2"), enquiryCompanyTable(db, comp));
    QVariantMap &v = p.variables;
    addEnquiryMasks(v, masks);
    const auto [from, to] = receiptPeriod(f);
    const ListRange partner = f.range(acctq::Partner), sale = f.range(acctq::Sale);
    v.insert(QStringLiteral("date1"), from);
    v.insert(QStringLiteral("date2"), to);
    v.insert(QStringLiteral("cus1"), partner.from);
    v.insert(QStringLiteral("cus2"), partner.to);
    v.insert(QStringLiteral("sale1"), sale.from);
    v.insert(QStringLiteral("sale2"), sale.to);
    v.insert(QStringLiteral("cash1"), f.currency);
    // s1 and s2 stay empty; s3 to s6 name the four kinds shown in F07 to F10.
    v.insert(QStringLiteral("s1"), QString());
    v.insert(QStringLiteral("s2"), QString());
    // A missing kind gives an empty name, because value returns an empty string past the end.
    for (int i = 0; i < 4; ++i) v.insert(QStringLiteral("s%1").arg(i + 3), kinds.value(i));
    return p;
}

}  // namespace orbel
