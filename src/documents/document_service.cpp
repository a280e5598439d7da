/*
 * Loads, numbers, completes, saves, deletes, reviews and unlocks a stock document, a stock_m
 * header row plus its stock_item lines held in two RecordSets. documentConfig turns a stock type
 * into switches; DocumentService applies them. startNew proposes a number and seeds the header.
 * save runs completeLines then completeHeader to derive columns, renumbers if the number was
 * taken, and writes both sets in one transaction. An AlsoWrite callback inside that transaction
 * adds the closing check, mirror lines, the type's own rows, the invoice register and money
 * recomputation. In bulk mode a shared BulkState caches numbering rules, the last number per base
 * and insert statements across consecutive new documents.
 */
#include "document_service.h"

#include "documents/document_money.h"
#include "documents/money_rows.h"
#include "documents/invoice_register.h"
#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/schema.h"
#include "frame/session.h"
#include "documents/numbering.h"
#include "documents/document_rules.h"

namespace orbel {

namespace {

// Column names shared by headers and lines; the key columns identify a document across stock_m,
// stock_item and stock_itemsn.
const QString kComp = QStringLiteral("comp");
const QString kType = QStringLiteral("stock_type");
const QString kNo = QStringLiteral("stock_no");
const QString kDate = QStringLiteral("stock_date");
const QString kStore = QStringLiteral("stock_store");

// A missing or NULL value reads as 0, so sums over lines never fail on blank cells.
double num(const RecordSet &s, int row, const QString &column) { return s.value(row, column).toDouble(); }

// A saved document keeps the tax rate it was written with; only a new one
// takes today's (startNew puts it on the header).
double documentRate(const RecordSet &header, int h, double current)
{
    const QVariant v = header.value(h, QStringLiteral("stock_rate"));
    // A blank string counts as unset too: "0.05" stays, while NULL or "" falls back to the current
    // rate.
    return v.isNull() || v.toString().trimmed().isEmpty() ? current : v.toDouble();
}

// The number after last on its base, when it is the base and width digits.
std::optional<QString> following(const QString &last, const QString &base, int width)
{
    // An odometer increment on the digits after the base. With base "S2401" and width 4,
    // "S24010099" becomes "S24010100". "S24019999" gives nullopt, as do a wrong length, a foreign
    // base, or a non-digit met while carrying.
    if (!last.startsWith(base)) return std::nullopt;
    QString tail = last.mid(base.size());
    if (tail.size() != width) return std::nullopt;
    for (int i = tail.size() - 1; i >= 0; --i) {
        if (tail[i] < QLatin1Char('0') || tail[i] > QLatin1Char('9')) return std::nullopt;
        if (tail[i] != QLatin1Char('9')) {
            tail[i] = QChar(tail[i].unicode() + 1);
            return base + tail;
        }
        tail[i] = QLatin1Char('0');
    }
    return std::nullopt;  // the width is used up: the query says so
}

// Sets a value only when it differs, so unchanged rows stay unchanged.
void put(RecordSet &s, int row, const QString &column, const QVariant &v)
{
    const QVariant was = s.value(row, column);
    // Null-ness and text form are compared, so an int 5 and a string "5" count as equal, and the
    // row keeps its old value without being marked changed.
    if (was.isNull() == v.isNull() && was.toString() == v.toString()) return;
    s.setValue(row, column, v);
}

}  // namespace

DocumentContext documentContext(const Session &s)
{
    DocumentContext c;
    c.comp = s.comp;
    c.userName = s.userName;
    c.store = s.store;
    c.qtyPattern = s.qtyPattern;
    c.amountPattern = s.amountPattern;
    // A tax rate that is not a number becomes 0.
    c.taxRate = s.taxRate.toDouble();
    c.companyInvType = s.companyValue(QStringLiteral("comp_invtype"));
    return c;
}

DocumentConfig documentConfig(const QString &stockType)
{
    DocumentConfig c;
    // A known type is copied whole; an unknown one only sets the word, so every type-driven switch
    // below stays off.
    if (const DocumentType *t = documentType(stockType))
        c.type = *t;
    else
        c.type.word = stockType;
    const DocumentType &t = c.type;
    c.numberingKind = numberingKind(stockType);
    // Two-sided and unknown types get no stock sign from here; transfer and assembly set theirs
    // below.
    if (!t.twoSided && documentType(stockType)) c.stockSign = t.stockSign;
    // Used in completeLines: a sale line with a negative amount moves no stock.
    c.discountLinesMoveNoStock = stockType == doctype::Sale;
    c.computeAmounts = t.tracksMoney;
    c.recomputeMoney = t.tracksMoney;
    c.fillInvoiceFields = t.tracksMoney;
    // Every money-tracking type except repair is marked as paid in cash on the document.
    if (t.tracksMoney && stockType != doctype::Repair) c.paymentTerm = QStringLiteral("現收");
    if (stockType == doctype::Purchase || stockType == doctype::PurchaseReturn) c.costFollowsPrice = true;
    // Tool returns and adjustments are valued at cost: completeLines copies the price into
    // item_cost, and completeHeader totals stock_num × price with no tax.
    if (stockType == doctype::ToolReturn || stockType == doctype::Adjustment) {
        c.costFollowsPrice = true;
        c.valueAtCost = true;
        c.dropZeroQuantityLines = true;
        c.changeStampWithTime = true;
        c.linesTakePartner = stockType == doctype::ToolReturn;
    }
    if (stockType == doctype::Transfer) {
        // The lines leave the source store; their mirrors arrive at the destination.
        c.stockSign = -1;
        c.lineStoreColumn = QStringLiteral("stock_store1");
        c.mirror = DocumentConfig::Mirror{};
        // Hides the mirrors from the form, since they have positive quantities.
        c.shownLines = QStringLiteral("stock_num < 0");
        c.dropZeroQuantityLines = true;
        // A receipt inside a closed period would change closed stock too.
        c.stockClosingDates = {kDate, c.mirror->dateColumn};
    }
    if (stockType == doctype::Assembly) {
        // The form holds the products made; the materials are the window's own rows.
        c.stockSign = 1;
        c.shownLines = QStringLiteral("indus_no = '母件成品'");
        // Each product, then its materials.
        c.printEveryLineBy = QStringLiteral("coalesce(nullif(indus_no, '母件成品'), item_no), "
                                            "case when indus_no = '母件成品' then 0 else 1 end, stock_sn");
        c.dropZeroQuantityLines = true;
        c.changeStampWithTime = true;
        c.lineNumberDigits = 2;
        // Runs inside the delete transaction; any stock_itemsn row of an assembly type with this
        // number blocks the delete.
        c.deleteGuard = [](const Db &db, const QString &comp, const QString &no) -> MaybeRefusal {
            if (db.exists(QStringLiteral("select 1 from stock_itemsn where comp = ? and stock_no = ? and stock_type like '組合%'"),
                          {comp, no}))
                return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("序號資料不為空無法刪除!")};
            return std::nullopt;
        };
    }
    return c;
}

QStringList documentHeaderKeys() { return {kComp, kType, kNo}; }
QStringList documentLineKeys() { return {kComp, kType, kNo, QStringLiteral("stock_sn")}; }

DocumentService::DocumentService(const Db &db, DocumentConfig config, DocumentContext context)
    : db_(db), config_(std::move(config)), context_(std::move(context))
{
    // A bulk config without state gets a fresh one. It is shared through shared_ptr, so copies of
    // this config share the caches.
    if (config_.bulk && !config_.bulkState) config_.bulkState = std::make_shared<BulkState>();
}

// A valid context_.now fixes the clock; otherwise the real date is used.
QString DocumentService::today() const { return context_.now.isValid() ? dateText(context_.now.date()) : todayText(); }

QString DocumentService::stamp() const
{
    // Documents without changeStampWithTime stamp changes with the date only.
    if (!config_.changeStampWithTime) return today();
    return context_.now.isValid() ? stampText(context_.now) : stampText(QDateTime::currentDateTime());
}

std::optional<QSqlRecord> DocumentService::savedHeader(const QString &stockNo) const
{
    const auto rows = db_.rows(QStringLiteral("select * from stock_m where comp = ? and stock_type = ? and stock_no = ?"),
                               {context_.comp, config_.type.word, stockNo});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

namespace {

// Returns the first column of the first row, or an empty string when there are no rows.
QString firstNumber(const Db &db, const QString &sql, const QVariantList &args)
{
    const auto rows = db.rows(sql, args);
    return rows.empty() ? QString() : rows.front().value(0).toString();
}

}  // namespace

QString DocumentService::newestNumber() const
{
    // The newest by date, then by number among documents of one date.
    return firstNumber(db_,
                       QStringLiteral("select stock_no from stock_m where stock_type = ? and comp = ? "
                                      "order by stock_date desc, stock_no desc limit 1"),
                       {config_.type.word, context_.comp});
}

QString DocumentService::neighbourNumber(const QString &stockNo, bool next) const
{
    // Neighbours are chosen by string order of stock_no alone, not by date.
    return firstNumber(db_,
                       next ? QStringLiteral("select stock_no from stock_m where stock_type = ? and comp = ? "
                                             "and stock_no > ? order by stock_no asc limit 1")
                            : QStringLiteral("select stock_no from stock_m where stock_type = ? and comp = ? "
                                             "and stock_no < ? order by stock_no desc limit 1"),
                       {config_.type.word, context_.comp, stockNo});
}

QString DocumentService::numberAfterDelete(const QString &deletedNo) const
{
    // After a delete the browser moves to the number just below, else the highest left; it is
    // empty when none remain.
    const QString below = neighbourNumber(deletedNo, false);
    if (!below.isEmpty()) return below;
    return firstNumber(db_,
                       QStringLiteral("select stock_no from stock_m where stock_type = ? and comp = ? "
                                      "order by stock_no desc limit 1"),
                       {config_.type.word, context_.comp});
}

// For example, prefix "S24" returns the smallest number beginning with "S24". An empty prefix
// returns nothing rather than the first document.
QString DocumentService::numberWithPrefix(const QString &prefix) const
{
    if (prefix.isEmpty()) return {};
    // substr instead of like: the typed text is matched as it stands.
    return firstNumber(db_,
                       QStringLiteral("select stock_no from stock_m where stock_type = ? and comp = ? "
                                      "and substr(stock_no, 1, ?) = ? order by stock_no asc limit 1"),
                       {config_.type.word, context_.comp, int(prefix.size()), prefix});
}

MaybeRefusal DocumentService::stockClosedRefusal(const QSqlRecord &saved) const
{
    return stockClosed(db_, [&](const QString &c) { return text(saved, c); });
}

// Requires config_.mirror. Each line gets one mirror with the quantity negated and no money, at
// the header's mirror store and date.
void DocumentService::writeMirrors(const Db &db, const RecordSet &header, int h, const RecordSet &lines) const
{
    const QString comp = header.text(h, kComp), no = header.text(h, kNo), type = config_.type.word;
    // The mirrors saved before go: the lines now decide.
    db.exec(QStringLiteral("delete from stock_item where comp = ? and stock_type = ? and stock_no = ? and stock_num > 0"),
            {comp, type, no});
    const QString store = header.text(h, config_.mirror->storeColumn);
    const QString date = header.text(h, config_.mirror->dateColumn);
    for (int i = 0; i < lines.count(); ++i) {
        QVariantMap row{{kComp, comp},
                        {QStringLiteral("rec_type"), QStringLiteral("S")},
                        {kNo, no},
                        {kType, type},
                        {kDate, date},
                        {kStore, store},
                        {QStringLiteral("stock_num"), -num(lines, i, QStringLiteral("stock_num"))},
                        {QStringLiteral("stock_acct"), 0.0}};
        // Only these columns are copied, and only when not NULL, so the mirror's other columns
        // take their table defaults.
        for (const char *c : {"item_no", "stock_sn", "item_name", "item_p", "item_ps", "item_part", "item_sp", "item_sp1", "item_q"})
            if (const QVariant v = lines.value(i, QLatin1String(c)); !v.isNull()) row.insert(QLatin1String(c), v);
        db.insert(QStringLiteral("stock_item"), row);
    }
}

// Types without closing dates skip the company query entirely.
MaybeRefusal DocumentService::stockClosed(const Db &db, const std::function<QString(const QString &)> &dateOf) const
{
    if (config_.stockClosingDates.isEmpty()) return std::nullopt;
    // Read through the db given, so inside a transaction it sees that transaction's view.
    const QString closing =
        db.scalar(QStringLiteral("select stock_lock from company where comp_name = ?"), {context_.comp}).toString();
    for (const QString &column : config_.stockClosingDates)
        if (auto r = stockClosingRefusal(closing, dateOf(column))) return r;
    return std::nullopt;
}

void DocumentService::load(RecordSet &header, RecordSet &lines, const QString &stockNo) const
{
    header.load(db_, QStringLiteral("select * from stock_m where comp = ? and stock_type = ? and stock_no = ?"),
                {context_.comp, config_.type.word, stockNo});
    // For example, the transfer filter becomes " and (stock_num < 0)", so the form loads only the
    // outgoing lines.
    const QString shown = config_.shownLines.isEmpty() ? QString() : QStringLiteral(" and (%1)").arg(config_.shownLines);
    lines.load(db_,
               QStringLiteral("select * from stock_item where stock_no = ? and stock_type = ? and comp = ?%1 order by stock_sn")
                   .arg(shown),
               {stockNo, config_.type.word, context_.comp});
}

std::variant<QString, Refusal> DocumentService::proposeNumber(const QDate &date) const
{
    // Without a bulk memo or a valid date, the shared numbering proposes the number with its own
    // queries.
    const NumberSeries series = documentSeries(context_.comp, config_.type.word, config_.numberingKind);
    BulkState *memo = config_.bulk ? config_.bulkState.get() : nullptr;
    if (!memo || !date.isValid()) return orbel::proposeNumber(db_, series, date);
    auto rule = memo->rules.find(context_.comp);
    // The rule is read once per company and kept for the rest of the bulk run.
    if (rule == memo->rules.end()) rule = memo->rules.insert(context_.comp, numberRule(db_, series));
    const QString base = rule->prefix + formatDatePattern(rule->datePattern, date);
    // The key is the company, a newline and the base. If the cached last number is still
    // incrementable, no query is made.
    if (const auto last = memo->last.constFind(context_.comp + QLatin1Char('\n') + base); last != memo->last.cend())
        if (auto next = following(*last, base, rule->width)) return *next;
    // The cache missed or the width is used up, so the database decides.
    return nextNumber(db_, series, base, rule->width);
}

// A refused number leaves both sets untouched.
MaybeRefusal DocumentService::startNew(RecordSet &header, RecordSet &lines, const QDate &date) const
{
    const auto number = proposeNumber(date);
    if (const auto *r = std::get_if<Refusal>(&number)) return *r;
    try {
        // Reads the columns only; bulk saves keep those of the last document.
        if (config_.bulk && header.columnIndex(kNo) >= 0 && lines.columnIndex(QStringLiteral("stock_sn")) >= 0) {
            header.clear();
            lines.clear();
        } else {
            // The always-false where returns no rows but gives the sets their columns.
            header.load(db_, QStringLiteral("select * from stock_m where 1 = 0"));
            lines.load(db_, QStringLiteral("select * from stock_item where 1 = 0"));
        }
        QVariantMap v{{kComp, context_.comp},
                      {kType, config_.type.word},
                      {kNo, std::get<QString>(number)},
                      {kDate, dateText(date)},
                      {kStore, context_.store},
                      {QStringLiteral("stock_store1"), context_.store},
                      {QStringLiteral("stock_sale"), context_.userName},
                      {QStringLiteral("stock_cash"), QStringLiteral("NT$")},
                      {QStringLiteral("stock_cash1"), 1.0},
                      {QStringLiteral("stock_rate"), context_.taxRate},
                      {QStringLiteral("stock_1"), QStringLiteral("N")}};
        const DocumentType &t = config_.type;
        // A document that tracks money or has mirrors starts with acct_no set to '未結'.
        if (t.tracksMoney || config_.mirror) v.insert(QStringLiteral("acct_no"), QStringLiteral("未結"));
        // The receiving date starts equal to the document date.
        if (config_.mirror) v.insert(config_.mirror->dateColumn, dateText(date));
        if (t.accountSign) v.insert(QStringLiteral("acct_style"), t.acctStyle());
        if (!t.acctType.isEmpty()) v.insert(QStringLiteral("acct_type"), t.acctType);
        if (!t.recType.isEmpty()) v.insert(QStringLiteral("rec_type"), t.recType);
        header.append(v);
    } catch (const DbError &e) {
        return Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    return std::nullopt;
}

void DocumentService::completeLines(RecordSet &header, RecordSet &lines) const
{
    const int h = header.current() < 0 ? 0 : header.current();
    // A header without comp takes the session's, before the lines copy it.
    if (header.text(h, kComp).isEmpty()) put(header, h, kComp, context_.comp);
    // A line without a product is discarded.
    for (int i = lines.count() - 1; i >= 0; --i)
        if (lines.text(i, QStringLiteral("item_no")).trimmed().isEmpty() ||
            (config_.dropZeroQuantityLines && num(lines, i, QStringLiteral("item_q")) == 0))
            lines.remove(i);

    const DocumentType &t = config_.type;
    // A type without an account sign gives 0, so every stock_acct comes out 0.
    const int accountSign = t.accountSign.value_or(0);
    const bool inclusive = header.text(h, QStringLiteral("stock_invtype")) == QStringLiteral("內含");
    const double rate = documentRate(header, h, context_.taxRate);
    const QString recType = header.text(h, QStringLiteral("rec_type"));
    for (int i = 0; i < lines.count(); ++i) {
        put(lines, i, QStringLiteral("stock_sn"),
            QStringLiteral("%1").arg(i + 1, config_.lineNumberDigits, 10, QLatin1Char('0')));
        put(lines, i, kComp, header.text(h, kComp));
        put(lines, i, kType, t.word);
        put(lines, i, kNo, header.text(h, kNo));
        if (config_.linesTakeDate) put(lines, i, kDate, header.text(h, kDate));
        if (config_.linesTakeStore) put(lines, i, kStore, header.text(h, config_.lineStoreColumn));
        if (config_.linesTakePartner) put(lines, i, QStringLiteral("stock_ip"), header.text(h, QStringLiteral("stock_ip")));
        if (!recType.isEmpty()) put(lines, i, QStringLiteral("rec_type"), recType);
        const double q = num(lines, i, QStringLiteral("item_q"));
        // Runs before the amounts, so cost-valued documents see the price they were typed at.
        if (config_.costFollowsPrice) put(lines, i, QStringLiteral("item_cost"), num(lines, i, QStringLiteral("item_p")));
        if (config_.computeAmounts) {
            const double p = num(lines, i, QStringLiteral("item_p"));
            const double ms = num(lines, i, QStringLiteral("item_ms"));
            // The amount is rounded here, and completeHeader sums these rounded amounts.
            const double s = roundByPattern(p * q, context_.amountPattern);
            put(lines, i, QStringLiteral("item_s"), s);
            put(lines, i, QStringLiteral("stock_acct"), s * accountSign);
            // The net unit price excludes tax for inclusive documents: a price of 105 with no
            // item_ms at rate 0.05 stores 100, unrounded.
            put(lines, i, QStringLiteral("item_notext"), inclusive ? (p - ms) / (rate + 1) : p - ms);
            put(lines, i, QStringLiteral("item_cash"), header.text(h, QStringLiteral("stock_cash")));
            put(lines, i, QStringLiteral("item_cash1"), shortestText(num(header, h, QStringLiteral("stock_cash1"))));
            put(lines, i, QStringLiteral("item_invtype"), header.text(h, QStringLiteral("stock_invtype")));
            if (t.accountSign) put(lines, i, QStringLiteral("item_acct"), accountSign);
        }
        if (config_.stockSign) {
            double n = roundByPattern(q * *config_.stockSign, context_.qtyPattern);
            // A sale's discount line (negative amount) keeps stock_num 0, so it does not return
            // goods to the store.
            if (config_.discountLinesMoveNoStock && num(lines, i, QStringLiteral("item_s")) < 0) n = 0;
            put(lines, i, QStringLiteral("stock_num"), n);
        }
    }
}

void DocumentService::completeHeader(RecordSet &header, const RecordSet &lines) const
{
    // Relies on completeLines having written item_s on every line.
    const int h = header.current() < 0 ? 0 : header.current();
    const DocumentType &t = config_.type;
    put(header, h, kType, t.word);
    if (t.accountSign) put(header, h, QStringLiteral("acct_style"), t.acctStyle());
    if (!t.acctType.isEmpty()) put(header, h, QStringLiteral("acct_type"), t.acctType);
    if (!t.recType.isEmpty()) put(header, h, QStringLiteral("rec_type"), t.recType);

    if (config_.computeAmounts) {
        double sum = 0;
        // Sums the lines still in the set, so dropped lines are not counted.
        for (int i = 0; i < lines.count(); ++i) sum += num(lines, i, QStringLiteral("item_s"));
        const double option = num(header, h, QStringLiteral("stock_option"));
        const DocumentTotals totals = documentTotals(sum, header.text(h, QStringLiteral("stock_invtype")),
                                                     documentRate(header, h, context_.taxRate), option, context_.amountPattern);
        put(header, h, QStringLiteral("stock_sum"), totals.net);
        put(header, h, QStringLiteral("stock_text"), totals.tax);
        // Rewrites option in numeric form, so a NULL option is stored as 0.
        put(header, h, QStringLiteral("stock_option"), option);
        put(header, h, QStringLiteral("stock_total"), totals.total);
        // Signed like each line's stock_acct, so header and lines agree on direction.
        put(header, h, QStringLiteral("stock_acct"), totals.total * t.accountSign.value_or(0));
    } else if (config_.valueAtCost) {
        double value = 0;
        // stock_num already carries the sign, so outgoing quantities lower the value. item_p
        // equals item_cost here because of costFollowsPrice.
        for (int i = 0; i < lines.count(); ++i)
            value += num(lines, i, QStringLiteral("stock_num")) * num(lines, i, QStringLiteral("item_p"));
        const double total = roundByPattern(value, context_.amountPattern);
        put(header, h, QStringLiteral("stock_total"), total);
        put(header, h, QStringLiteral("stock_text"), 0.0);
        put(header, h, QStringLiteral("stock_sum"), total);
    }

    const QString date = header.text(h, kDate);
    // The first seven characters, so a 'yyyy/mm/dd' date gives the month 'yyyy/mm'.
    put(header, h, QStringLiteral("stock_acctmon"), date.left(7));
    put(header, h, QStringLiteral("stock_acctdate"), date);
    if (!config_.paymentTerm.isEmpty()) put(header, h, QStringLiteral("stock_pay"), config_.paymentTerm);
    if (config_.fillInvoiceFields) {
        // The invoice date follows the document date whenever a number is present, even one
        // entered earlier.
        if (!header.text(h, QStringLiteral("stock_ivno")).isEmpty()) put(header, h, QStringLiteral("stock_invdate"), date);
        // The company's invoice kind fills only a blank one, never overriding a chosen kind.
        if (header.text(h, QStringLiteral("stock_invtype1")).isEmpty() && !context_.companyInvType.isEmpty())
            put(header, h, QStringLiteral("stock_invtype1"), context_.companyInvType);
    }
    // The creator and creation date are written only on the first save; the change fields below
    // are written on every save.
    if (header.text(h, QStringLiteral("stock_save")).isEmpty()) {
        put(header, h, QStringLiteral("stock_save"), context_.userName);
        put(header, h, QStringLiteral("stock_savetime"), today());
    }
    put(header, h, QStringLiteral("stock_ch"), context_.userName);
    put(header, h, QStringLiteral("stock_chtime"), stamp());
}

bool DocumentService::numberTaken(const QString &no) const
{
    return db_.exists(QStringLiteral("select 1 from stock_m where stock_no = ? and stock_type = ? and comp = ?"),
                      {no, config_.type.word, context_.comp});
}

// A new row with the columns that carry a value (a NULL one stays NULL);
// rows alike share one statement text.
void DocumentService::insertNewRows(const RecordSet &set) const
{
    const QStringList &columns = set.columns();
    for (int row = 0; row < set.count(); ++row) {
        if (!set.isNew(row)) continue;
        // The key is the table name, a space, then one character per column, '1' when the value is
        // not NULL. With columns (a, b, c) and b NULL the key is "stock_item 101", so rows with
        // the same NULL pattern share one statement.
        QByteArray key = set.table().toLatin1() + ' ';
        const qsizetype first = key.size();
        key.append(columns.size(), '0');
        QVariantList values;
        values.reserve(columns.size());
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant &v = set.valueAt(row, c);
            if (v.isNull()) continue;
            key[first + c] = '1';
            values << v;
        }
        // Requires bulkState, which only bulk configs are guaranteed to have; insertNew is the
        // only caller.
        auto sql = config_.bulkState->insertSql.find(key);
        if (sql == config_.bulkState->insertSql.end()) {
            QStringList cols;
            for (int c = 0; c < columns.size(); ++c)
                if (key[first + c] == '1') cols << db_.ident(columns[c]);
            sql = config_.bulkState->insertSql.insert(key, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                              .arg(db_.ident(set.table()), cols.join(QLatin1Char(',')),
                                                                   QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(','))));
        }
        // The values were pushed in column order, skipping NULLs, so they match the placeholders.
        db_.exec(*sql, values);
    }
}

// saveRecordSets() for a new document in bulk: the same steps, each row with
// the columns that carry a value.
MaybeRefusal DocumentService::insertNew(RecordSet &header, RecordSet &lines, const AlsoWrite &also) const
{
    try {
        Transaction tx(db_);
        // The header is inserted before its lines, and the work log is written after the type's
        // own rows, all in one transaction.
        insertNewRows(header);
        insertNewRows(lines);
        if (auto r = also(db_)) return r;
        writeWorkLog(db_, logEntry(header, QStringLiteral("存檔")));
        tx.commit();
    } catch (const DbError &e) {
        return Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    // Rows are marked saved only after the commit, so a failure leaves them new for the retry in
    // save.
    header.acceptChanges();
    lines.acceptChanges();
    return std::nullopt;
}

WorkLogEntry DocumentService::logEntry(const RecordSet &header, const QString &action) const
{
    // Falls back to row 0 when no row is current.
    const int h = header.current() < 0 ? 0 : header.current();
    return {context_.comp, header.text(h, kNo), header.text(h, kDate), config_.type.word, action, context_.userName};
}

void DocumentService::reload(RecordSet &header, RecordSet &lines, const QString &no) const
{
    const int line = lines.current();
    load(header, lines, no);
    // Keeps the cursor on the same line, moved to the last one if fewer came back, or -1 when none
    // did.
    if (line >= 0) lines.setCurrent(std::min(line, lines.count() - 1));
}

SaveOutcome DocumentService::save(RecordSet &header, RecordSet &lines) const
{
    SaveOutcome out;
    // Posts pending edits first so the checks and derivations see what was typed.
    header.post();
    lines.post();
    if (header.isEmpty()) {
        out.refusal = Refusal{QStringLiteral("資料錯誤"), QStringLiteral("沒有可以存檔的單據!")};
        return out;
    }
    const int h = header.current() < 0 ? 0 : header.current();
    const bool isNew = header.isNew(h);
    // The review as loaded decides; a document reviewed elsewhere meanwhile
    // fails on the changed row instead.
    const QVariant lock = isNew ? QVariant() : header.savedValue(h, QStringLiteral("stock_lock"));
    // The review check uses the stock_lock value as loaded, not any later edit of it on this form.
    if (isReviewed(lock.toString())) {
        out.refusal = reviewedSaveRefusal();
        return out;
    }
    try {
        // The lines share one insert statement: prepared once per save.
        const StatementCache reuse(db_);
        // Lines first: the header totals are sums of their item_s values.
        completeLines(header, lines);
        completeHeader(header, lines);
        QString no = header.text(h, kNo);
        const QDate date = parseDate(header.text(h, kDate));
        // Kept to report whether the saved number differs from the one shown.
        const QString proposedNo = no;
        // Each pass is one write; it repeats only while a new document loses its number and tries
        // remain.
        for (int attempt = 0;; ++attempt) {
            // A new document's number may have been taken since it was proposed.
            if (isNew && (no.isEmpty() || numberTaken(no))) {
                // Others saved meanwhile: what bulk saves remember is out of date.
                if (config_.bulkState) config_.bulkState->last.clear();
                const auto next = proposeNumber(date);
                if (const auto *r = std::get_if<Refusal>(&next)) {
                    out.refusal = *r;
                    return out;
                }
                no = std::get<QString>(next);
                header.setValue(h, kNo, no);
                // The lines follow the new number, or they would point at another document.
                for (int i = 0; i < lines.count(); ++i) lines.setValue(i, kNo, no);
            }
            const QString comp = header.text(h, kComp);
            // Runs inside the save transaction in this order: closing check, receiving date and
            // mirrors, the type's rows, the invoice register, the money recomputation. Any refusal
            // stops the write.
            const AlsoWrite also = [&](const Db &db) -> MaybeRefusal {
                if (!config_.stockClosingDates.isEmpty())
                    if (auto r = stockClosed(db, [&](const QString &c) { return header.text(h, c); })) return r;
                if (config_.mirror) {
                    if (auto r = receivingDateRefusal(header.text(h, kDate), header.text(h, config_.mirror->dateColumn))) return r;
                    writeMirrors(db, header, h, lines);
                }
                if (config_.alsoWrite)
                    if (auto r = config_.alsoWrite(db)) return r;
                // After the type's own rows, which may have given the document its invoice.
                if (config_.type.invoiceRegister) writeInvoiceRegister(db, comp, config_.type.word, no, context_.store);
                // Runs last, after all rows this document writes are in place.
                if (config_.recomputeMoney) recomputeDocumentMoney(db, comp, config_.type.word, no, context_.amountPattern);
                return std::nullopt;
            };
            // A new bulk document takes the cached-statement insert; everything else goes through
            // saveRecordSets.
            MaybeRefusal r = config_.bulk && isNew ? insertNew(header, lines, also)
                                                   : saveRecordSets(db_, {&header, &lines}, logEntry(header, QStringLiteral("存檔")), also);
            if (!r) break;
            // Lost the number to another workstation between the check and the write.
            if (isNew && attempt + 1 < config_.renumberTries && numberTaken(no)) continue;
            out.refusal = r;
            return out;
        }
        out.number = no;
        // Set only when a proposed number existed and a different one was written.
        out.renumbered = isNew && no != proposedNo && !proposedNo.isEmpty();
        // Records the written number under the same key proposeNumber reads, so the next bulk
        // number needs no query.
        if (config_.bulk) {
            if (isNew && date.isValid())
                if (const auto rule = config_.bulkState->rules.constFind(context_.comp); rule != config_.bulkState->rules.cend())
                    config_.bulkState->last.insert(context_.comp + QLatin1Char('\n') + rule->prefix +
                                                         formatDatePattern(rule->datePattern, date),
                                                     no);
        } else {
            // Outside bulk, the sets are reloaded so the form shows what the database holds.
            reload(header, lines, no);
        }
    } catch (const DbError &e) {
        // A database error after renumbering leaves the new number in the sets.
        out.refusal = Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    return out;
}

MaybeRefusal DocumentService::remove(RecordSet &header, RecordSet &lines) const
{
    header.post();
    lines.post();
    const int h = header.current();
    // Nothing current, nothing to do.
    if (h < 0) return std::nullopt;
    if (header.isNew(h)) {
        // Never written: there is nothing to delete.
        header.cancel();
        lines.cancel();
        return std::nullopt;
    }
    // The values as loaded decide which document is deleted, even if the number on the form was
    // edited.
    const QString comp = header.savedValue(h, kComp).toString();
    const QString no = header.savedValue(h, kNo).toString();
    const QString type = config_.type.word;
    // Built before the rows are marked removed, while the header still has its values.
    const WorkLogEntry log = logEntry(header, QStringLiteral("刪除"));
    // The lines are removed in the set and written by saveRecordSets; the header is deleted by
    // writeChanges inside the callback, after every guard passes.
    for (int i = lines.count() - 1; i >= 0; --i) lines.remove(i);
    header.remove(h);
    const AlsoWrite also = [&](const Db &db) -> MaybeRefusal {
        // The document as the database has it now decides.
        const auto rows = db.rows(QStringLiteral("select * from stock_m where comp = ? and stock_type = ? and stock_no = ?"),
                                  {comp, type, no});
        // Someone else deleted it meanwhile, so this refuses instead of succeeding silently.
        if (rows.empty()) return conflictRefusal();
        // The delete rules judge the status computed from the current row, not the form's copy.
        if (auto r = deleteRefusal(config_.type, documentStatus(rows.front(), context_.amountPattern))) return r;
        if (auto r = stockClosed(db, [&](const QString &c) { return text(rows.front(), c); })) return r;
        if (config_.deleteGuard)
            if (auto r = config_.deleteGuard(db, comp, no)) return r;
        // Lines this workstation did not load go too.
        db.exec(QStringLiteral("delete from stock_item where stock_no = ? and stock_type = ? and comp = ?"), {no, type, comp});
        db.exec(QStringLiteral("delete from stock_itemsn where comp = ? and stock_type = ? and stock_no = ?"), {comp, type, no});
        // Payments of the document go with it, inside the same transaction.
        deleteOwnPayments(db, comp, type, no);
        if (config_.type.invoiceRegister) deleteInvoiceRegister(db, comp, type, no);
        if (config_.alsoDelete)
            if (auto r = config_.alsoDelete(db)) return r;
        // The header goes last, once its lines and the dependent rows are gone.
        header.writeChanges(db);
        return std::nullopt;
    };
    MaybeRefusal r = saveRecordSets(db_, {&lines}, log, also);
    if (r) {
        // A refusal restores both sets, so the form still shows the document.
        header.cancel();
        lines.cancel();
        return r;
    }
    header.acceptChanges();
    return std::nullopt;
}

MaybeRefusal DocumentService::review(RecordSet &header) const
{
    const int h = header.current();
    // A blank form, an unsaved slip and an already reviewed one are left as they are.
    if (h < 0 || header.isNew(h)) return std::nullopt;
    if (isReviewed(header.text(h, QStringLiteral("stock_lock")))) return std::nullopt;
    header.setValue(h, QStringLiteral("stock_lock"), context_.userName);
    header.setValue(h, QStringLiteral("stock_locktime"), today());
    // A failed write restores the unreviewed row.
    if (auto r = saveRecordSets(db_, {&header}, logEntry(header, QStringLiteral("審核")))) {
        header.cancel();
        return r;
    }
    return std::nullopt;
}

void DocumentService::markReviewed(const QString &stockNo, const QString &stockDate, const QString &day) const
{
    // Writes directly without a RecordSet and without checking the current lock; the caller
    // supplies the review day.
    db_.exec(QStringLiteral("update stock_m set stock_lock = ?, stock_locktime = ? "
                            "where comp = ? and stock_no = ? and stock_type = ?"),
             {context_.userName, day, context_.comp, stockNo, config_.type.word});
    writeWorkLog(db_, {context_.comp, stockNo, stockDate, config_.type.word, QStringLiteral("審核"), context_.userName});
}

MaybeRefusal DocumentService::unlock(RecordSet &header) const
{
    const int h = header.current();
    if (h < 0 || header.isNew(h)) return std::nullopt;
    try {
        // unlockRefusal is asked before anything changes; a database error there becomes a refusal
        // too.
        if (auto r = unlockRefusal(db_, header.text(h, kComp), config_.type.word, header.text(h, kNo))) return r;
    } catch (const DbError &e) {
        return Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    // Clearing writes empty strings rather than NULL.
    header.setValue(h, QStringLiteral("stock_lock"), QString());
    header.setValue(h, QStringLiteral("stock_locktime"), QString());
    if (auto r = saveRecordSets(db_, {&header}, logEntry(header, QStringLiteral("解鎖")))) {
        header.cancel();
        return r;
    }
    return std::nullopt;
}

}  // namespace orbel
