/*
 * Splits template text into literal runs and [bracketed] tokens. A Binder then resolves each token
 * against datasets, variables and accumulator slots into a BoundExpression that carries only
 * indices, and evaluate turns it into text for one context of current rows, page, line, date and
 * time. Aggregates with the same dataset and column share one accumulator slot, and Binder::addRow
 * feeds each printed row into every slot of that row's dataset. setDataDatasets must come before
 * aggregates are bound, and the accumulator vector must have one entry per bound key.
 */
#include "platform/report/expression.h"

#include "platform/dates.h"
#include "platform/numbers.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace orbel::report {

namespace {

// Rejects characters that delimit tokens, so a name cannot swallow a dot, a comma, a bracket or a
// parenthesis.
bool isPlainName(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (c.isSpace() || c == u'[' || c == u']' || c == u'(' || c == u')' || c == u'.' || c == u',')
            return false;
    }
    return true;
}

// One [..] body; false with *error on bad syntax.
bool parseToken(const QString &body, Token &t, QString *error)
{
    // The function name is letters only and matched case-insensitively through toUpper. The greedy
    // (.*) runs to the last ')', and DotMatchesEverything lets the argument span lines.
    static const QRegularExpression call(QStringLiteral(R"(^([A-Za-z]+)\s*\((.*)\)$)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QString inner = body.trimmed();
    if (inner.isEmpty()) {
        *error = QStringLiteral("empty []");
        return false;
    }
    if (const auto m = call.match(inner); m.hasMatch()) {
        const QString fn = m.captured(1).toUpper();
        const QString arg = m.captured(2).trimmed();
        t.kind = Token::Kind::Aggregate;
        if (fn == u"COUNT") {
            t.fn = AggFn::Count;
            // An empty argument leaves the dataset empty, and the Binder then counts the master
            // dataset.
            if (!arg.isEmpty() && !isPlainName(arg)) {
                *error = QStringLiteral("COUNT takes nothing or a dataset name: [%1]").arg(inner);
                return false;
            }
            t.dataset = arg;
            return true;
        }
        static const std::pair<const char16_t *, AggFn> fns[] = {
            {u"SUM", AggFn::Sum}, {u"AVG", AggFn::Avg}, {u"MIN", AggFn::Min}, {u"MAX", AggFn::Max}};
        const auto it = std::find_if(std::begin(fns), std::end(fns), [&](const auto &p) { return fn == p.first; });
        if (it == std::end(fns)) {
            *error = QStringLiteral("unknown function %1 in [%2]").arg(m.captured(1), inner);
            return false;
        }
        t.fn = it->second;
        // For "SUM(sales.amount)" the dataset is "sales" and the field is "amount". Without a dot,
        // left(-1) and mid(0) both return the whole argument, so the dot < 0 test rejects
        // "SUM(amount)".
        const qsizetype dot = arg.indexOf(u'.');
        t.dataset = arg.left(dot);
        t.field = arg.mid(dot + 1);
        if (dot < 0 || !isPlainName(t.dataset) || !isPlainName(t.field)) {
            *error = QStringLiteral("%1 takes dataset.field: [%2]").arg(fn, inner);
            return false;
        }
        return true;
    }
    // For "a.b.c" the split is at the first dot, giving field "b.c", which isPlainName refuses.
    if (const qsizetype dot = inner.indexOf(u'.'); dot >= 0) {
        t.kind = Token::Kind::Field;
        t.dataset = inner.left(dot);
        t.field = inner.mid(dot + 1);
        if (!isPlainName(t.dataset) || !isPlainName(t.field)) {
            *error = QStringLiteral("bad field name [%1]").arg(inner);
            return false;
        }
        return true;
    }
    if (!isPlainName(inner)) {
        *error = QStringLiteral("bad name [%1]").arg(inner);
        return false;
    }
    static const std::pair<const char16_t *, Token::Kind> builtins[] = {
        {u"page", Token::Kind::Page}, {u"totalpages", Token::Kind::TotalPages}, {u"date", Token::Kind::Date},
        {u"time", Token::Kind::Time}, {u"line", Token::Kind::Line}};
    // Built-in names match in any case. Any other name becomes a variable and keeps its original
    // spelling for the variable lookup.
    const QString lower = inner.toLower();
    for (const auto &[name, kind] : builtins) {
        if (lower == name) {
            t.kind = kind;
            return true;
        }
    }
    t.kind = Token::Kind::Variable;
    t.text = inner;
    return true;
}

QVariant totalOf(double sum)
{
    // Sums of decimal amounts pick up binary noise (0.1 + 0.2); ten places
    // keep every real amount and drop the noise.
    return roundHalfAway(sum, 10);
}

}  // namespace

// "[[" gives a literal '[', and a lone ']' is plain text. "Total [[x]: [SUM(a.b)]" yields the
// literal "Total [x]: " and then one aggregate. A body ends at the first ']', so it cannot contain
// one. Empty text gives no tokens, and a failure needs error to be non-null.
std::optional<Expression> Expression::parse(const QString &text, QString *error)
{
    Expression e;
    e.source_ = text;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty()) {
            Token t;
            t.text = literal;
            e.tokens_.push_back(std::move(t));
            literal.clear();
        }
    };
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'[') {
            literal += c;
            i += 2;
            continue;
        }
        const qsizetype close = text.indexOf(u']', i + 1);
        if (close < 0) {
            *error = QStringLiteral("unclosed [ in \"%1\"").arg(text);
            return std::nullopt;
        }
        Token t;
        if (!parseToken(text.mid(i + 1, close - i - 1), t, error))
            return std::nullopt;
        flush();
        e.tokens_.push_back(std::move(t));
        i = close + 1;
    }
    flush();
    return e;
}

// rows counts every row and numbers only those with numeric values. For the values 5, "x", 3 the
// result is rows 3, numbers 2, sum 8, min 3 and max 5, so COUNT is 3 and AVG is 4.
void Accumulator::add(const QVariant &value)
{
    ++rows;
    const auto n = numberOf(value);
    if (!n)
        return;
    sum += *n;
    // The first number sets min and max outright rather than comparing with the untouched initial
    // values.
    min = numbers == 0 ? *n : std::min(min, *n);
    max = numbers == 0 ? *n : std::max(max, *n);
    ++numbers;
}

QVariant Accumulator::result(AggFn fn) const
{
    switch (fn) {
    case AggFn::Count:
        return rows;
    case AggFn::Sum:
        return totalOf(sum);
    case AggFn::Avg:
        // SUM of no numbers gives 0, while AVG, MIN and MAX give null, which prints as empty text.
        return numbers ? totalOf(sum / double(numbers)) : QVariant();
    case AggFn::Min:
        return numbers ? QVariant(min) : QVariant();
    case AggFn::Max:
        return numbers ? QVariant(max) : QVariant();
    }
    return {};
}

std::optional<double> numberOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Only the listed numeric types and numeric-looking strings count; booleans, dates and
        // everything else do not.
        return value.toDouble();
    case QMetaType::QString:
        return parseNumber(value.toString());
    default:
        return std::nullopt;
    }
}

QString valueText(const QVariant &value, const QString &mask)
{
    if (value.isNull() || !value.isValid())
        return QString();
    // A mask applies only when the value reads as a number; other values fall through to the
    // type-based formatting below.
    if (!mask.isEmpty()) {
        if (const auto n = numberOf(value))
            return formatByMask(*n, mask);
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return shortestText(value.toDouble());
    case QMetaType::QDate:
        return dateText(value.toDate());
    case QMetaType::QDateTime:
        return stampText(value.toDateTime());
    case QMetaType::QTime:
        return timeText(value.toTime());
    case QMetaType::QByteArray:
        return QString();  // picture bytes and the like have no text
    default:
        return value.toString();
    }
}

// c.rows must cover every dataset a field token names. A row of -1 means that dataset has no
// current row, and the field prints nothing. Without accumulators, aggregates print nothing.
QString evaluate(const BoundExpression &e, const EvalContext &c, const QString &mask)
{
    QString out;
    for (const BoundToken &t : e.tokens) {
        switch (t.kind) {
        case Token::Kind::Literal:
            out += t.literal;
            break;
        case Token::Kind::Field: {
            const qsizetype row = (*c.rows)[size_t(t.dataset)];
            if (row >= 0)
                out += valueText((*c.datasets)[size_t(t.dataset)].value(row, t.column), mask);
            break;
        }
        case Token::Kind::Variable:
            out += valueText(t.value, mask);
            break;
        case Token::Kind::Page:
            out += QString::number(c.page);
            break;
        case Token::Kind::TotalPages:
            // Writes the kTotalPagesMark character rather than a number, since the page count is
            // not known while pages are being laid out.
            out += QChar(kTotalPagesMark);
            break;
        case Token::Kind::Date:
            out += c.date;
            break;
        case Token::Kind::Time:
            out += c.time;
            break;
        case Token::Kind::Line:
            out += QString::number(c.line);
            break;
        case Token::Kind::Aggregate:
            if (c.accs)
                out += valueText((*c.accs)[size_t(t.acc)].result(t.fn), mask);
            break;
        }
    }
    return out;
}

// One key list per dataset, so addRow can reach a dataset's slots without scanning every key.
Binder::Binder(const std::vector<Dataset> &datasets, VariableFn variables)
    : datasets_(datasets), variables_(std::move(variables)), keysByDataset_(datasets.size())
{
}

void Binder::setDataDatasets(int master, int detail)
{
    master_ = master;
    detail_ = detail;
}

int Binder::datasetIndex(const QString &name) const
{
    for (size_t i = 0; i < datasets_.size(); ++i) {
        if (datasets_[i].name().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// Equal keys share one slot, so [SUM(a.x)] written twice keeps one running total. A new key is
// also listed under its dataset for addRow.
int Binder::accIndex(AccKey k)
{
    const auto it = std::find(keys_.begin(), keys_.end(), k);
    if (it != keys_.end())
        return int(it - keys_.begin());
    keys_.push_back(k);
    keysByDataset_[size_t(k.dataset)].push_back(int(keys_.size() - 1));
    return int(keys_.size() - 1);
}

std::optional<BoundExpression> Binder::bind(const Expression &e, const QString &where, QString *error)
{
    BoundExpression b;
    auto fail = [&](const QString &what) {
        *error = QStringLiteral("%1 in %2").arg(what, where);
        return std::nullopt;
    };
    for (const Token &t : e.tokens()) {
        BoundToken bt;
        bt.kind = t.kind;
        switch (t.kind) {
        case Token::Kind::Literal:
            bt.literal = t.text;
            break;
        case Token::Kind::Variable: {
            // Answers are cached by exact name, so the variable callback is asked at most once per
            // spelling for every expression this Binder binds.
            const auto known = std::find_if(answered_.begin(), answered_.end(),
                                            [&](const auto &p) { return p.first == t.text; });
            if (known != answered_.end()) {
                bt.value = known->second;
                break;
            }
            const std::optional<QVariant> v = variables_ ? variables_(t.text) : std::nullopt;
            if (!v)
                return fail(QStringLiteral("unknown variable %1").arg(t.text));
            answered_.emplace_back(t.text, *v);
            bt.value = *v;
            break;
        }
        case Token::Kind::Field: {
            bt.dataset = datasetIndex(t.dataset);
            if (bt.dataset < 0)
                return fail(QStringLiteral("unknown dataset %1").arg(t.dataset));
            bt.column = datasets_[size_t(bt.dataset)].columnIndex(t.field);
            if (bt.column < 0)
                return fail(QStringLiteral("unknown field %1.%2").arg(t.dataset, t.field));
            // Each dataset is listed once in b.datasets; the group-condition check in prepare
            // reads this list.
            if (std::find(b.datasets.begin(), b.datasets.end(), bt.dataset) == b.datasets.end())
                b.datasets.push_back(bt.dataset);
            break;
        }
        case Token::Kind::Aggregate: {
            AccKey k;
            // COUNT() without a name counts the master dataset; any named dataset must be the
            // master or the detail, the only ones whose rows are fed to accumulators.
            if (t.dataset.isEmpty()) {
                if (master_ < 0)
                    return fail(QStringLiteral("COUNT() needs a masterData band"));
                k.dataset = master_;
            } else {
                k.dataset = datasetIndex(t.dataset);
                if (k.dataset < 0)
                    return fail(QStringLiteral("unknown dataset %1").arg(t.dataset));
                if (k.dataset != master_ && k.dataset != detail_)
                    return fail(QStringLiteral("dataset %1 is not printed by a data band, so it cannot be totalled")
                                    .arg(t.dataset));
            }
            // COUNT(ds) has no field, so the key's column keeps its default value.
            if (!t.field.isEmpty()) {
                k.column = datasets_[size_t(k.dataset)].columnIndex(t.field);
                if (k.column < 0)
                    return fail(QStringLiteral("unknown field %1.%2").arg(t.dataset, t.field));
            }
            bt.fn = t.fn;
            bt.acc = accIndex(k);
            b.usesAggregates = true;
            break;
        }
        case Token::Kind::TotalPages:
            b.usesTotalPages = true;
            break;
        default:
            break;
        }
        b.tokens.push_back(std::move(bt));
    }
    return b;
}

void Binder::addRow(std::vector<Accumulator> &accs, int dataset, qsizetype row) const
{
    const Dataset &d = datasets_[size_t(dataset)];
    // accs must have one entry per bound key. A key without a column adds a null, which raises the
    // row count but adds no number.
    for (int k : keysByDataset_[size_t(dataset)])
        accs[size_t(k)].add(keys_[size_t(k)].column >= 0 ? d.value(row, keys_[size_t(k)].column) : QVariant());
}

}  // namespace orbel::report
