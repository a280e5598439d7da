// Receivables on the generated shops: the account statement "對帳單" of a
// year as its window runs it, for the customer with the most documents and
// for every customer at once, against its statements run bare.

#include "accounts/account_enquiries.h"
#include "measure.h"
#include "platform/dates.h"
#include "platform/sql_text.h"
#include "shop_benchmarks.h"
#include "documents/document_types.h"

namespace orbel::bench {

namespace {

// The customer with the most receivable documents, settled or not.
QString busiestCustomer(const ShopFixture &f)
{
    return f.db()
        .scalar(QStringLiteral("select stock_ip from stock_m where comp = ? and acct_type like 'ar%' "
                               "group by stock_ip order by count(*) desc, stock_ip LIMIT 1"),
                {f.comp})
        .toString();
}

// The year up to the newest sale's day.
std::pair<QString, QString> statementYear(const ShopFixture &f)
{
    const QDate last = parseDate(f.db()
                                     .scalar(QStringLiteral("select max(stock_date) from stock_m where stock_type = ? and comp = ?"),
                                             {doctype::Sale, f.comp})
                                     .toString());
    if (!last.isValid()) return {};
    return {dateText(last.addYears(-1).addDays(1)), dateText(last)};
}

// The window's filters as it opens (receivables, NT$), the dates set to the
// year and "列印已結清帳款" ticked, so that every document of the year is
// listed, not only those still open; one customer when given.
ListFilter statementFilter(const std::pair<QString, QString> &year, const QString &customer)
{
    ListFilter f;
    f.type = acctq::Receivable;
    f.currency = QStringLiteral("NT$");
    f.fromDate = year.first;
    f.toDate = year.second;
    if (!customer.isEmpty()) f.ranges.insert(acctq::Partner, {customer, customer});
    f.ticks.insert(acctq::Settled, true);
    return f;
}

// What accountStatement reads for the filter, in its order: the open totals
// up to the year's end, the advance credits, the documents, the settlement
// lines of deleted documents.
QList<Statement> statementStatements(const QString &comp, const ListFilter &f)
{
    const ListRange partner = f.range(acctq::Partner);
    // Without a counterparty the whole company is read in table order.
    const QString documentsOf = partner.from.isEmpty() ? QStringLiteral("comp || '' = ?") : QStringLiteral("comp = ?");
    const auto kindAndCurrency = [&f](SqlText &q) {
        q.sql += QStringLiteral(" and acct_type like ? and stock_cash = ?");
        q.values << QStringLiteral("ar%") << f.currency;
    };

    SqlText b{QStringLiteral("select stock_ip, sum(stock_ar) as stock_ar from stock_m where ") + documentsOf, {comp}};
    kindAndCurrency(b);
    addRange(b, QStringLiteral("stock_ip"), partner.from, partner.to);
    addRange(b, QStringLiteral("stock_date"), {}, f.toDate);
    b.sql += QStringLiteral(" group by stock_ip");

    SqlText c{QStringLiteral("select acct_ip, sum(acct_over) as acct_over, sum(acct_tover) as acct_tover from acct_over "
                             "where comp = ? and acct_cuery = ? and acct_iptype = ?"),
              {comp, f.currency, QStringLiteral("C")}};
    addRange(c, QStringLiteral("acct_ip"), partner.from, partner.to);
    c.sql += QStringLiteral(" group by acct_ip");

    SqlText q{QStringLiteral("select acct_no, stock_1, stock_2, stock_3, stock_4, stock_project, stock_expno, stock_memo1, "
                             "acct_style, comp as comp1, stock_type, stock_date, stock_invdate, stock_store, stock_express, "
                             "stock_no, stock_sale, stock_cash, stock_ms, stock_sum, stock_text, stock_add, stock_add1, "
                             "stock_ip, stock_sname, stock_ivno, stock_option, stock_total, stock_ar, stock_acct, stock_re "
                             "from stock_m where ") +
                  documentsOf,
              {comp}};
    kindAndCurrency(q);
    addRange(q, QStringLiteral("stock_ip"), partner.from, partner.to);
    addRange(q, QStringLiteral("stock_date"), f.fromDate, f.toDate);
    q.sql += QStringLiteral(" order by stock_ip, stock_date, stock_no, stock_type");

    SqlText d{QStringLiteral("select a.stock_type, a.stock_no, a.acct_date, a.stock_ip, a.stock_name, a.acct_no, a.stock_re, "
                             "a.acct_style from acct_stock a where a.comp = ? and a.acct_type = ? and a.acct_no <> '' "
                             "and (a.stock_cash = ? or a.stock_cash = '' or a.stock_cash is null)"),
              {comp, acctq::Receivable, f.currency}};
    addRange(d, QStringLiteral("a.stock_ip"), partner.from, partner.to);
    addRange(d, QStringLiteral("a.acct_date"), f.fromDate, f.toDate);
    d.sql += QStringLiteral(" and not exists (select 1 from stock_m m where m.comp = a.comp and m.stock_type = a.stock_type "
                            "and m.stock_no = a.stock_no)");

    return {{b.sql, b.values}, {c.sql, c.values}, {q.sql, q.values}, {d.sql, d.values}};
}

void statementRun(benchmark::State &state, const ShopFixture &f, const QString &name, const QString &customer, double goalMs)
{
    const auto year = statementYear(f);
    if (year.first.isEmpty()) {
        state.SkipWithError("the shop has no sale");
        return;
    }
    const ListFilter filter = statementFilter(year, customer);
    if (const MaybeRefusal no = enquiryRefusal(filter)) {
        state.SkipWithError(qPrintable(no->text));
        return;
    }
    const Db db = f.db();
    size_t rows = 0;
    const double ours = meanMs(state, [&] {
        rows = accountStatement(db, f.comp, filter, f.context.amountPattern).rows.size();
        return true;
    });
    state.counters["rows"] = double(rows);
    const double floor = floorMs(name, f, statementStatements(f.comp, filter), 5);
    if (goalMs > 0) {
        record(state, name, ours, floor, goalMs);
    } else if (ours >= 0) {
        recordFigure(state, name, {ours, QStringLiteral("ms"), floor, Goal::None, 0, {}});
    }
}

// One customer's statement of the year: the one with the most documents.
void statementOfBusiestCustomer(benchmark::State &state, const ShopFixture &f, const QString &name)
{
    const QString customer = busiestCustomer(f);
    if (customer.isEmpty()) {
        state.SkipWithError("no customer has a receivable document");
        return;
    }
    state.SetLabel(customer.toStdString());
    statementRun(state, f, name, customer, 200);
}

// Every customer's statement of the year at once.
void statementOfEveryCustomer(benchmark::State &state, const ShopFixture &f, const QString &name)
{
    statementRun(state, f, name, {}, 0);
}

}  // namespace

void registerAccountsBenchmarks()
{
    for (auto *b : onEveryShop(QStringLiteral("BM_AccountStatementYear"), statementOfBusiestCustomer)) b->Unit(benchmark::kMillisecond);
    for (auto *b : onEveryShop(QStringLiteral("BM_AccountStatementYearAllCustomers"), statementOfEveryCustomer))
        b->Unit(benchmark::kMillisecond)->Iterations(3);
}

}  // namespace orbel::bench
