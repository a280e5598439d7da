/*
 * Gathers what a slip template prints. loadSlipPrintData reads the header, the lines the document
 * type shows, the company row and the current line's components, each as a PrintTable that keeps
 * its column names even when it has no rows. It then appends any extra lines, adds before-tax net
 * columns and fills the named variables. Rows of sysset supply the display masks and the rounding
 * patterns. chineseCapitalAmount, with its helper group, writes the total in capital numerals four
 * digits at a time.
 */
#include "documents/slip_print_data.h"

#include "documents/document_service.h"
#include "platform/numbers.h"

#include <QDate>
#include <QSqlField>
#include <QSqlRecord>

namespace orbel {

namespace {

QStringList columnsOf(const Db &db, const QString &table)
{
    QStringList out;
    const QSqlRecord r = db.handle().record(table);
    for (int i = 0; i < r.count(); ++i) out << r.fieldName(i);
    return out;
}

void blank(PrintTable &t, const QString &column)
{
    // Rows without the column are left as they are, so blanking a column a table lacks does
    // nothing.
    for (QSqlRecord &r : t.rows)
        if (r.contains(column)) r.setNull(column);
}

void addColumn(PrintTable &t, const QString &name, QMetaType type)
{
    // The name goes into columns as well as into each row, so a table with no rows still lists it.
    t.columns << name;
    for (QSqlRecord &r : t.rows) r.append(QSqlField(name, type));
}

double numberOf(const QSqlRecord &r, const QString &column) { return r.value(column).toDouble(); }

// The uniform invoice shows amounts before tax: a line of a tax-inclusive
// slip is divided by 1 + rate, the others print as they are.
void addNetColumns(PrintTable &lines, const QSqlRecord *header, const QString &pricePattern,
                   const QString &amountPattern)
{
    // With stock_rate 0.05 the divisor is 1.05, and an item_s of 210 prints as net_s 200. Unit
    // price and amount each round by their own pattern.
    const bool inclusive = header && text(*header, QStringLiteral("stock_invtype")) == QStringLiteral("內含");
    const double divisor = inclusive ? 1 + numberOf(*header, QStringLiteral("stock_rate")) : 1;
    addColumn(lines, QStringLiteral("net_p"), QMetaType(QMetaType::Double));
    addColumn(lines, QStringLiteral("net_s"), QMetaType(QMetaType::Double));
    for (QSqlRecord &r : lines.rows) {
        r.setValue(QStringLiteral("net_p"), roundByPattern(numberOf(r, QStringLiteral("item_p")) / divisor, pricePattern));
        r.setValue(QStringLiteral("net_s"), roundByPattern(numberOf(r, QStringLiteral("item_s")) / divisor, amountPattern));
    }
}

struct Setting {
    QString mask, pattern, value;
};

Setting settingOf(const std::vector<QSqlRecord> &rows, const QString &sysno)
{
    // The first row with the sysno wins. No match gives an empty Setting, whose empty mask then
    // falls back to decimalFormats in slipMasks.
    for (const QSqlRecord &r : rows)
        if (text(r, QStringLiteral("sysno")) == sysno)
            return {text(r, QStringLiteral("sysset1")), text(r, QStringLiteral("sysset2")), text(r, QStringLiteral("sysval"))};
    return {};
}

// Indexed by digit value: kDigits[d] writes digit d, and kDigits[0] is also the zero inserted for
// gaps.
const QString kDigits = QStringLiteral("零壹貳參肆伍陸柒捌玖");

// 1..9999 without leading zero: "壹仟零伍拾".
QString group(int n)
{
    static const QString units[] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};
    QString out;
    bool zero = false;
    // Trace for 1005: place 3 writes 壹仟, places 2 and 1 are zero and set the flag, then place 0
    // writes a single 零 before 伍, giving 壹仟零伍. A run of zeros yields one 零 and trailing zeros
    // yield none; 0 gives an empty string.
    for (int place = 3; place >= 0; --place) {
        int div = 1;
        for (int i = 0; i < place; ++i) div *= 10;
        const int d = n / div % 10;
        if (d == 0) {
            zero = !out.isEmpty();
            continue;
        }
        if (zero) out += kDigits[0];
        zero = false;
        out += kDigits[d] + units[place];
    }
    return out;
}

}  // namespace

PrintTable printTableOf(const Db &db, const QString &table, const QString &sql, const QVariantList &values)
{
    PrintTable t;
    t.rows = db.rows(sql, values);
    // Columns come from the first row's fields when there is a row, else from the table's
    // definition, so a template still finds its field names.
    if (!t.rows.empty()) {
        for (int i = 0; i < t.rows.front().count(); ++i) t.columns << t.rows.front().fieldName(i);
    } else {
        t.columns = columnsOf(db, table);
    }
    return t;
}

SlipMasks slipMasks(const Db &db, const QString &comp)
{
    const auto rows = db.rows(QStringLiteral("select * from sysset where comp = ?"), {comp});
    // Whether derived masks get thousands separators is decided once, by C001's own mask
    // containing '#', and that choice applies to all three settings.
    const bool thousands = settingOf(rows, QStringLiteral("C001")).mask.contains(QLatin1Char('#'));
    auto mask = [&](const char *sysno) {
        const Setting s = settingOf(rows, QString::fromLatin1(sysno));
        // A setting's stored mask wins; only an empty mask is built from its value by
        // decimalFormats.
        return s.mask.isEmpty() ? decimalFormats(s.value, thousands).mask : s.mask;
    };
    return {mask("C001"), mask("C002"), mask("C003")};
}

SlipPrintData loadSlipPrintData(const Db &db, const QString &comp, const QString &title, const QString &stockType,
                                const QString &stockNo, bool seeCost, int currentLine,
                                const std::vector<ExtraPrintLine> &extraLines)
{
    SlipPrintData d;
    d.header = printTableOf(db, QStringLiteral("stock_m"),
                       QStringLiteral("select * from stock_m where comp = ? and stock_type = ? and stock_no = ?"),
                       {comp, stockType, stockNo});
    // The lines the document shows (a transfer's leaving lines, not their
    // arrivals), or every line in the order the type prints them.
    const DocumentConfig config = documentConfig(stockType);
    // A type with printEveryLineBy prints all its lines in that order and ignores shownLines.
    // Otherwise shownLines filters when set, and stock_sn gives the order.
    const bool every = !config.printEveryLineBy.isEmpty();
    const QString shown = every || config.shownLines.isEmpty() ? QString() : QStringLiteral(" and (%1)").arg(config.shownLines);
    d.lines = printTableOf(db, QStringLiteral("stock_item"),
                      QStringLiteral("select * from stock_item where stock_no = ? and stock_type = ? and comp = ?%1 "
                                     "order by %2")
                          .arg(shown, every ? config.printEveryLineBy : QStringLiteral("stock_sn")),
                      {stockNo, stockType, comp});
    d.company = printTableOf(db, QStringLiteral("company"), QStringLiteral("select * from company where comp_name = ?"), {comp});
    // An out-of-range currentLine leaves product empty. The item_no <> '' condition then returns
    // no components, so bom keeps only its columns.
    const QString product = currentLine >= 0 && currentLine < int(d.lines.rows.size())
                                ? text(d.lines.rows[size_t(currentLine)], QStringLiteral("item_no"))
                                : QString();
    d.bom = printTableOf(db, QStringLiteral("item_bom"),
                    QStringLiteral("select * from item_bom where comp = ? and item_no = ? and "
                                   "(item_no is not null and item_no <> '') order by item_ano"),
                    {comp, product});
    // Costs are blanked before the extra lines are appended, and those lines never set item_cost.
    if (!seeCost) {
        blank(d.lines, QStringLiteral("item_cost"));
        blank(d.bom, QStringLiteral("item_cost"));
    }

    for (const ExtraPrintLine &x : extraLines) {
        QSqlRecord r;
        // Every column starts as a string field. set replaces a field with one of the value's own
        // type, and names the lines lack are skipped.
        for (const QString &c : d.lines.columns) r.append(QSqlField(c, QMetaType(QMetaType::QString)));
        const auto set = [&r](const char *column, const QVariant &v) {
            const int i = r.indexOf(QLatin1String(column));
            if (i < 0) return;
            r.replace(i, QSqlField(QLatin1String(column), v.metaType()));
            r.setValue(i, v);
        };
        set("comp", comp);
        set("stock_type", stockType);
        set("stock_no", stockNo);
        set("item_no", x.itemNo);
        set("item_name", x.name);
        set("item_ps", x.unit);
        set("item_q", x.qty);
        set("item_p", x.price);
        set("item_s", x.amount);
        d.lines.rows.push_back(r);
    }

    const auto settings = db.rows(QStringLiteral("select * from sysset where comp = ?"), {comp});
    const QSqlRecord *head = d.header.rows.empty() ? nullptr : &d.header.rows.front();
    // Runs after the extra lines are appended, so they also get net_p and net_s. C002's pattern
    // rounds net_p and C003's pattern rounds net_s.
    addNetColumns(d.lines, head, settingOf(settings, QStringLiteral("C002")).pattern,
                  settingOf(settings, QStringLiteral("C003")).pattern);

    const SlipMasks masks = slipMasks(db, comp);
    d.variables[QStringLiteral("title")] = title;
    d.variables[QStringLiteral("sfor1")] = masks.amount;
    d.variables[QStringLiteral("qfor1")] = masks.qty;
    d.variables[QStringLiteral("pfor1")] = masks.price;
    // Slips valued at cost print their value only to those who see costs.
    d.variables[QStringLiteral("cost_total")] =
        seeCost && head ? head->value(QStringLiteral("stock_total")) : QVariant(QString());

    // The invoice form's own fields: the buyer's registered title (the name
    // when there is none), the date in the ROC calendar and the total in words.
    QString buyer, invDate;
    double total = 0;
    if (head) {
        buyer = text(*head, QStringLiteral("stock_title"));
        // A title of nothing but spaces counts as none.
        if (buyer.trimmed().isEmpty()) buyer = text(*head, QStringLiteral("stock_name"));
        invDate = text(*head, QStringLiteral("stock_invdate"));
        // The fallback date must also be yyyy/MM/dd, or the ROC fields stay empty.
        if (invDate.isEmpty()) invDate = text(*head, QStringLiteral("stock_date"));
        total = numberOf(*head, QStringLiteral("stock_total"));
    }
    const QDate date = QDate::fromString(invDate, QStringLiteral("yyyy/MM/dd"));
    d.variables[QStringLiteral("buyer_title")] = buyer;
    // The ROC year is the year less 1911; month and day are padded to two digits.
    d.variables[QStringLiteral("roc_year")] = date.isValid() ? QString::number(date.year() - 1911) : QString();
    d.variables[QStringLiteral("roc_month")] = date.isValid() ? QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')) : QString();
    d.variables[QStringLiteral("roc_day")] = date.isValid() ? QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0')) : QString();
    d.variables[QStringLiteral("total_capital")] = chineseCapitalAmount(total);
    return d;
}

SlipTemplate slipTemplateFor(const QString &pos2)
{
    if (pos2 == QStringLiteral("收據")) return {QStringLiteral("inv1.xml"), true};
    return {QStringLiteral("astock1.xml"), false};
}

QString chineseCapitalAmount(double amount)
{
    // Rounding comes first, so 0.4 prints as 零 and -0.5 as 負壹.
    const double rounded = roundHalfAway(amount, 0);
    if (rounded == 0) return kDigits.left(1);
    qint64 n = qint64(rounded < 0 ? -rounded : rounded);
    static const QString bigUnits[] = {QString(), QStringLiteral("萬"), QStringLiteral("億"), QStringLiteral("兆")};
    // Groups of four digits from the lowest; the top group may hold more than
    // four only past 兆, which no invoice reaches.
    std::vector<int> groups;
    // At most three groups of four digits are taken; whatever is left becomes a fourth group that
    // may exceed 9999.
    while (n > 0 && groups.size() < 3) {
        groups.push_back(int(n % 10000));
        n /= 10000;
    }
    if (n > 0) groups.push_back(int(n));
    QString out;
    bool gap = false;  // a zero since the last digit written
    // Walks from the highest group. 100000 splits into groups 0 and 10: 10 writes 壹拾萬, and the
    // zero low group only sets gap with nothing after it. 10050 splits into 50 and 1: 1 writes 壹萬,
    // then 50 is below 1000, so 零 precedes 伍拾, giving 壹萬零伍拾.
    for (size_t i = groups.size(); i-- > 0;) {
        const int g = groups[i];
        if (g == 0) {
            gap = !out.isEmpty();
            continue;
        }
        if (!out.isEmpty() && (gap || g < 1000)) out += kDigits[0];
        gap = false;
        QString part;
        if (g > 9999) {  // past 兆: the rest in words, group by group
            part = chineseCapitalAmount(double(g));
        } else {
            part = group(g);
        }
        out += part + bigUnits[i];
    }
    return rounded < 0 ? QStringLiteral("負") + out : out;
}

}  // namespace orbel
