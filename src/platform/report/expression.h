#pragma once
// Report expressions: literal text mixed with [bracketed] values, e.g.
// "第 [Page] 頁", "[users.user_name]", "[SUM(sales.amount)]". Parsing checks
// the syntax only (so template errors carry their line); binding resolves the
// names against the datasets and variables of one run.

#include "platform/report/dataset.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace orbel::report {

enum class AggFn { Sum, Count, Avg, Min, Max };

struct Token {
    enum class Kind { Literal, Field, Variable, Page, TotalPages, Date, Time, Line, Aggregate };
    Kind kind = Kind::Literal;
    QString text;     // Literal: the text; Variable: the name
    QString dataset;  // Field and Aggregate; empty for COUNT()
    QString field;    // Field and Aggregate; empty for COUNT
    AggFn fn = AggFn::Count;
};

class Expression {
public:
    // "[[" is a literal "["; a lone "]" is literal too. Built-in names (Page,
    // TotalPages, Date, Time, Line) and function names ignore case.
    static std::optional<Expression> parse(const QString &text, QString *error);

    const QString &source() const { return source_; }
    const std::vector<Token> &tokens() const { return tokens_; }
    bool isEmpty() const { return tokens_.empty(); }

private:
    QString source_;
    std::vector<Token> tokens_;
};

// Answers [name] for names that are not fields or built-ins; nullopt: unknown.
using VariableFn = std::function<std::optional<QVariant>(const QString &name)>;

// Figures of one aggregate source over the rows of one scope.
struct Accumulator {
    qint64 rows = 0;     // every row, for COUNT
    qint64 numbers = 0;  // values that read as numbers, for AVG, MIN, MAX
    double sum = 0, min = 0, max = 0;
    void add(const QVariant &value);  // counts the row, and the value when numeric
    QVariant result(AggFn fn) const;  // null when nothing numeric was seen (AVG, MIN, MAX)
};

// An aggregate source: a dataset column, or column -1 when only rows count.
struct AccKey {
    int dataset = -1;
    int column = -1;
    bool operator==(const AccKey &) const = default;
};

struct BoundToken {
    Token::Kind kind = Token::Kind::Literal;
    QString literal;  // Literal
    QVariant value;   // Variable: asked once when binding
    int dataset = -1, column = -1;  // Field
    int acc = -1;                   // Aggregate: index into the run's AccKey list
    AggFn fn = AggFn::Count;
};

struct BoundExpression {
    std::vector<BoundToken> tokens;
    bool usesTotalPages = false;
    bool usesAggregates = false;
    std::vector<int> datasets;  // the datasets its fields read
};

// The state a band is printed in.
struct EvalContext {
    const std::vector<Dataset> *datasets = nullptr;
    const std::vector<qsizetype> *rows = nullptr;    // current row of each dataset, -1: none
    const std::vector<Accumulator> *accs = nullptr;  // the band's scope
    int page = 0;
    int line = 0;
    QString date, time;
};

// Stands for [TotalPages] until the page count is known.
inline constexpr char16_t kTotalPagesMark = u'\uE000';

// A value as shown: numbers by the mask (orbel::formatByMask) when one is
// given, else in their shortest form; dates as yyyy/mm/dd; null as "".
QString valueText(const QVariant &value, const QString &mask);
// A number, or a text that reads as one ("1,234.5"); nullopt otherwise.
std::optional<double> numberOf(const QVariant &value);

QString evaluate(const BoundExpression &e, const EvalContext &c, const QString &mask);

// Resolves the names of expressions for one run and collects the aggregate
// sources they need.
class Binder {
public:
    Binder(const std::vector<Dataset> &datasets, VariableFn variables);

    // The datasets printed by data bands: only their rows can be aggregated.
    // COUNT() counts the master's rows.
    void setDataDatasets(int master, int detail);

    int datasetIndex(const QString &name) const;  // case-insensitive, -1 when absent
    // Error texts read "unknown field users.nosuch in <where>".
    std::optional<BoundExpression> bind(const Expression &e, const QString &where, QString *error);
    const std::vector<AccKey> &accKeys() const { return keys_; }

    // Adds one row of `dataset` to a scope's figures (sized like accKeys()).
    void addRow(std::vector<Accumulator> &accs, int dataset, qsizetype row) const;

private:
    int accIndex(AccKey k);

    const std::vector<Dataset> &datasets_;
    VariableFn variables_;
    std::vector<std::pair<QString, QVariant>> answered_;
    int master_ = -1, detail_ = -1;
    std::vector<AccKey> keys_;
    std::vector<std::vector<int>> keysByDataset_;
};

}  // namespace orbel::report
