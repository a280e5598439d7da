// The data hot paths on the generated shops: a sale opened and saved, a
// product found by its barcode, stock, a number proposed and a customer's
// receivables; each query against the same statements run bare by the
// database's own command-line program.

#include "documents/money_rows.h"
#include "accounts/receivables.h"
#include "measure.h"
#include "masters/products.h"
#include "platform/dates.h"
#include "shop_benchmarks.h"
#include "documents/document_types.h"
#include "documents/numbering.h"
#include "documents/stock.h"
#include "trade/stock_lists.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>

#include <cstdio>
#include <map>

namespace orbel::bench {

namespace {

// The sales slip opens on the latest sale.
const QString kLatestSaleSql = QStringLiteral(
    "select * from stock_m where stock_type = ? and comp = ? order by stock_date desc, stock_no desc LIMIT 1");
// What DocumentService::load reads.
const QString kHeaderSql = QStringLiteral("select * from stock_m where comp = ? and stock_type = ? and stock_no = ?");
// Its values are bound in the order number, type, company; openNewestSale gives its floor run the
// values in that order.
const QString kLinesSql =
    QStringLiteral("select * from stock_item where stock_no = ? and stock_type = ? and comp = ? order by stock_sn");

// The latest sale's number and date. When the shop has no sale, both stay default, so the date is
// invalid.
struct Newest {
    QString no;
    QDate date;
};

// Reuses the slip's own statement. With no sale it returns an empty Newest, and SaleWriter checks
// for that through date_.isValid().
Newest newestSale(const ShopFixture &f)
{
    const auto rows = f.db().rows(kLatestSaleSql, {doctype::Sale, f.comp});
    if (rows.empty()) return {};
    return {text(rows.front(), QStringLiteral("stock_no")), parseDate(text(rows.front(), QStringLiteral("stock_date")))};
}

// About a thousand products spread over the whole list, by number.
const QStringList &sampleProducts(const ShopFixture &f)
{
    // Cached per shop label for the whole run, so the sample is read once and every benchmark on a
    // shop measures the same products. Returning a reference into the map is fine because std::map
    // does not move its nodes when others are added.
    static std::map<QString, QStringList> made;
    QStringList &out = made[f.label];
    // A filled entry means the sample is already made. A shop with no products leaves the entry
    // empty, so the query runs again on every call.
    if (!out.isEmpty()) return out;
    QStringList all;
    for (const QSqlRecord &r : f.db().rows(QStringLiteral("select item_no from item where comp = ? order by item_no"), {f.comp}))
        all << text(r, QStringLiteral("item_no"));
    // Takes every step-th product in number order. With 25,000 products the step is 25 and 1,000
    // are taken. Below 2,000 products the step is 1, so 1,500 products are all taken.
    const qsizetype step = std::max<qsizetype>(1, all.size() / 1000);
    for (qsizetype i = 0; i < all.size(); i += step) out << all[i];
    return out;
}

// The customer with the most open receivables.
QString busiestDebtor(const ShopFixture &f)
{
    // Counts each customer's documents that still have an open amount (stock_ar not zero,
    // acct_type 'ar'). The largest count wins, and a tie goes to the lowest code. An empty string
    // means no customer has an open document.
    return f.db()
        .scalar(QStringLiteral("select stock_ip from stock_m where comp = ? and stock_ar <> 0 and acct_type = 'ar' "
                               "group by stock_ip order by count(*) desc, stock_ip LIMIT 1"),
                {f.comp})
        .toString();
}

// Each iteration finds the latest sale and then loads it, as the slip does when it opens. The
// floor runs the same three statements bare, using the number that the last iteration opened.
void openNewestSale(benchmark::State &state, const ShopFixture &f, const QString &name)
{
    const Db db = f.db();
    const DocumentService docs(db, documentConfig(doctype::Sale), f.context);
    RecordSet head(QStringLiteral("stock_m"), documentHeaderKeys());
    RecordSet lines(QStringLiteral("stock_item"), documentLineKeys());
    QString no;
    // The lambda marks the benchmark as skipped and returns false when no sale exists.
    const double ours = meanMs(state, [&] {
        const auto latest = db.rows(kLatestSaleSql, {doctype::Sale, f.comp});
        if (latest.empty()) {
            state.SkipWithError("the shop has no sale");
            return false;
        }
        no = text(latest.front(), QStringLiteral("stock_no"));
        docs.load(head, lines, no);
        return true;
    });
    // The line count comes from the last load only; every iteration loads the same newest sale.
    state.counters["lines"] = lines.count();
    record(state, name, ours,
           floorMs(name, f,
                   {{kLatestSaleSql, {doctype::Sale, f.comp}},
                    {kHeaderSql, {f.comp, doctype::Sale, no}},
                    {kLinesSql, {no, doctype::Sale, f.comp}}},
                   20),
           5);
}

// The products window's search box with a whole barcode typed in.
void productByBarcode(benchmark::State &state, const ShopFixture &f, const QString &name)
{
    // Samples are shared with stockOfOneProduct through sampleProducts, so both benchmarks look up
    // the same products.
    const QStringList &products = sampleProducts(f);
    if (products.isEmpty()) {
        state.SkipWithError("the shop has no product");
        return;
    }
    const Db db = f.db();
    RecordSet items(QStringLiteral("item"), {QStringLiteral("comp"), QStringLiteral("item_no")});
    int i = 0;
    const double ours = meanMs(state, [&] {
        // Steps through the sample by 7919 modulo its size, so consecutive iterations land far
        // apart. With 1,000 samples, iteration 1 reads index 919 and iteration 2 reads index 838.
        loadProducts(items, db, f.comp, products[i++ * 7919 % products.size()]);
        return true;
    });
    // Counts the rows the last search found.
    state.counters["found"] = items.count();
    // loadProducts' statement, as it builds it.
    const QString barcode = products.front();
    QString sql = QStringLiteral("select * from item where comp = ? and (");
    QVariantList values{f.comp};
    QStringList ors;
    // Each of the four columns gets its own contains pattern. The values therefore hold the
    // company followed by four copies of the pattern.
    for (const char *c : {"item_no", "item_name", "item_cat", "item_label"}) {
        // The operator comes from the database, so the statement matches what this engine runs.
        // Backslash is the escape character for the pattern.
        ors << QStringLiteral("%1 %2 ? escape '\\'").arg(QLatin1String(c), db.likeOperator());
        values << Db::containsPattern(barcode);
    }
    sql += ors.join(QStringLiteral(" or ")) + QStringLiteral(") order by item_no");
    record(state, name, ours, floorMs(name, f, {{sql, values}}, 10), 100);
}

// The stock enquiry "庫存查詢": one product's stock per store.
void stockOfOneProduct(benchmark::State &state, const ShopFixture &f, const QString &name)
{
    // Uses the same stepped sample as productByBarcode, one product per iteration.
    const QStringList &products = sampleProducts(f);
    if (products.isEmpty()) {
        state.SkipWithError("the shop has no product");
        return;
    }
    const Db db = f.db();
    int i = 0;
    size_t stores = 0;
    const double ours = meanMs(state, [&] {
        const auto rows = productStock(db, f.comp, products[i++ * 7919 % products.size()]);
        stores += rows.size();
        return true;
    });
    // The mean number of store rows per lookup: the total rows divided by the iterations, with the
    // divisor at least 1 so an empty run does not divide by zero.
    state.counters["stores"] = double(stores) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    QList<Statement> statements;
    // The floor covers the first 20 positions of the same stride, so it reads the products the
    // first iterations read.
    for (int k = 0; k < 20; ++k) statements.push_back({productStockSql(), {products[k * 7919 % products.size()], f.comp}});
    const double floor = floorMs(name, f, statements, 5);
    // A negative floor is passed on as -1 and is not divided. Otherwise the floor is turned into
    // the time per statement to compare with one lookup.
    record(state, name, ours, floor < 0 ? -1 : floor / statements.size(), 2);
}

// Stock of every product per store, against the same GROUP BY run bare.
void stockListAllProducts(benchmark::State &state, const ShopFixture &f, const QString &name)
{
    // Registered with five iterations; rows keeps the count of the last run.
    const Db db = f.db();
    size_t rows = 0;
    const double ours = meanMs(state, [&] {
        rows = stockList(db, f.comp).size();
        return true;
    });
    state.counters["rows"] = double(rows);
    // The bare statement is stockListSql(false), the GROUP BY that stockList itself runs.
    record(state, name, ours, floorMs(name, f, {{stockListSql(false), {f.comp}}}, 3), 0, 1.3);
}

// A list of the stock and sales lists, as its window runs it, against its
// own statement run bare.
void stockListRun(benchmark::State &state, const ShopFixture &f, const QString &name, StockListKind kind,
                  const StockListFilter &filter, double goalMs, double ratioGoal)
{
    // Runs the list as its window does, with the context's quantity pattern. The bare floor is the
    // statement stockListQuery builds for the same kind, company and filter.
    const Db db = f.db();
    size_t rows = 0;
    const double ours = meanMs(state, [&] {
        rows = runStockList(kind, db, f.comp, filter, f.context.qtyPattern, true).rows.size();
        return true;
    });
    state.counters["rows"] = double(rows);
    const SqlText q = stockListQuery(kind, db, f.comp, filter);
    record(state, name, ours, floorMs(name, f, {{q.sql, q.values}}, 3), goalMs, ratioGoal);
}

// The daily sales of the newest sale's month.
void dailySalesMonth(benchmark::State &state, const ShopFixture &f, const QString &name)
{
    // The month runs from its first day up to the newest sale's date. A newest sale on the 17th
    // gives the 1st to the 17th.
    const QDate last = newestSale(f).date;
    StockListFilter filter;
    filter.fromDate = dateText(QDate(last.year(), last.month(), 1));
    filter.toDate = dateText(last);
    filter.type = QStringLiteral("全部");
    stockListRun(state, f, name, StockListKind::DailySales, filter, 0, 1.3);
}

// Stock on hand of every product on the newest sale's day, over the whole history.
void stockOnHandList(benchmark::State &state, const ShopFixture &f, const QString &name)
{
    StockListFilter filter;
    filter.asOf = dateText(newestSale(f).date);
    stockListRun(state, f, name, StockListKind::OnHand, filter, 0, 1.3);
}

// The profit per product of the year up to the newest sale.
void profitListYear(benchmark::State &state, const ShopFixture &f, const QString &name)
{
    const QDate last = newestSale(f).date;
    StockListFilter filter;
    // A whole year ending on the newest sale's day. A newest sale on the 10th of a month starts
    // the list on the 11th of that month a year earlier.
    filter.fromDate = dateText(last.addYears(-1).addDays(1));
    filter.toDate = dateText(last);
    filter.angle = QStringLiteral("產品別");
    // The time goal depends on the engine; the ratio goal is 0.
    stockListRun(state, f, name, StockListKind::Profit, filter, f.isSqlite() ? 1000 : 2000, 0);
}

// A new sale's number on the day of the newest sale.
void proposeSaleNumber(benchmark::State &state, const ShopFixture &f, const QString &name)
{
    // The newest sale's date is read once, so every iteration proposes a number for the same day.
    const Newest newest = newestSale(f);
    const Db db = f.db();
    const NumberSeries series = documentSeries(f.comp, doctype::Sale);
    QString number;
    const double ours = meanMs(state, [&] {
        const auto r = proposeNumber(db, series, newest.date);
        // A refusal from proposeNumber skips the benchmark and shows the refusal's text.
        if (const auto *refusal = std::get_if<Refusal>(&r)) {
            state.SkipWithError(qPrintable(refusal->text));
            return false;
        }
        number = std::get<QString>(r);
        return true;
    });
    // The label shows the number proposed last. No floor is given, so only our time is recorded.
    state.SetLabel(number.toStdString());
    record(state, name, ours, -1, 2);
}

// Sales of 30 lines saved through the document service, as the slip saves
// them, with their register row, work-log row and a payment taken with each;
// the benchmarks delete them again afterwards.
class SaleWriter {
public:
    // Copies the fixture's context and the sale config, so the user name and the extra write
    // changed here never reach the fixture.
    explicit SaleWriter(const ShopFixture &f)
        : f_(f), db_(f.db()), context_(f.context), config_(documentConfig(doctype::Sale))
    {
        context_.userName = kBenchUser;
        // The hook captures this and reads saving_, which saveOne sets to its local head just
        // before saving. So the writer must stay where it is while saves run, and the hook only
        // works during a save.
        config_.alsoWrite = [this](const Db &d) -> MaybeRefusal {
            // A part payment, so that the benchmark can delete the sale again.
            OwnPayment cash{saving_->text(QStringLiteral("stock_date")), kBenchUser, QStringLiteral("現金"), 100, {}};
            replaceOwnPayments(d, f_.comp, doctype::Sale, saving_->text(QStringLiteral("stock_no")), {cash},
                               context_.amountPattern);
            return std::nullopt;
        };
        date_ = newestSale(f).date;
        // The same 30 products for every sale, taken from the middle of the list. With 10,000
        // products, these are numbers 5,001 to 5,030 in item_no order.
        items_ = db_.rows(QStringLiteral("select item_no, item_name, item_ps, item_p0, item_p1, item_cost from item "
                                         "where comp = ? order by item_no LIMIT 30 OFFSET ?"),
                          {f.comp, std::max<qint64>(0, f.products / 2)});
        customer_ = busiestDebtor(f);
        // Either too few products or an invalid date leaves an error. Callers then skip, and
        // saveOne is never called.
        if (items_.size() < 30 || !date_.isValid()) error_ = QStringLiteral("the shop has too few products or no sale");
    }
    QString error() const { return error_; }

    // One sale: the nanoseconds of the save alone; the refusal's text, empty when saved.
    QString saveOne(qint64 *nanoseconds, bool *renumbered = nullptr)
    {
        // A new service and new empty record sets for each sale, so no state carries over from one
        // save to the next.
        const DocumentService docs(db_, config_, context_);
        RecordSet head(QStringLiteral("stock_m"), documentHeaderKeys());
        RecordSet lines(QStringLiteral("stock_item"), documentLineKeys());
        // startNew opens a new document on the newest sale's date; its refusal text is returned
        // without saving.
        if (const auto refusal = docs.startNew(head, lines, date_)) return refusal->text;
        saving_ = &head;
        head.setValue(QStringLiteral("stock_ip"), customer_);
        head.setValue(QStringLiteral("stock_invtype"), QStringLiteral("內含"));
        int q = 0;
        // The record's positions follow the select list: 0 item_no, 1 item_name, 2 item_ps, 3
        // item_p0, 4 item_p1 and 5 item_cost. Quantities cycle 1, 2, 3, 1, and so on.
        for (const QSqlRecord &r : items_)
            lines.append({{QStringLiteral("item_no"), r.value(0)},
                          {QStringLiteral("item_name"), r.value(1)},
                          {QStringLiteral("item_ps"), r.value(2)},
                          {QStringLiteral("item_q"), double(1 + q++ % 3)},
                          {QStringLiteral("item_p0"), r.value(3)},
                          {QStringLiteral("item_p"), r.value(4)},
                          {QStringLiteral("item_cost"), r.value(5)}});
        // Timing starts only after the lines are built, so it measures the save alone.
        QElapsedTimer t;
        t.start();
        const SaveOutcome out = docs.save(head, lines);
        *nanoseconds = t.nsecsElapsed();
        // The renumbered flag is reported only when the caller asks for it; saveWorkerMain counts
        // it.
        if (renumbered) *renumbered = out.renumbered;
        return out.refusal ? out.refusal->text : QString();
    }

private:
    // A reference, so the fixture must outlive the writer; shopFixture keeps its fixtures for the
    // whole run.
    const ShopFixture &f_;
    Db db_;
    DocumentContext context_;
    DocumentConfig config_;
    // Set only inside saveOne. It points at a local record set that is gone once saveOne returns.
    RecordSet *saving_ = nullptr;
    QDate date_;
    std::vector<QSqlRecord> items_;
    QString customer_;
    QString error_;
};

// Each timed iteration saves one sale. The time comes from saveOne's own timer through manual
// time.
void saveSale30Lines(benchmark::State &state, const ShopFixture &f, const QString &name)
{
    SaleWriter writer(f);
    if (!writer.error().isEmpty()) {
        state.SkipWithError(qPrintable(writer.error()));
        return;
    }
    const double mean = meanOfTimedSaves(state, [&writer](qint64 *took) { return writer.saveOne(took); });
    // Deletes the kBenchUser sales before recording, so the shop returns to its generated state
    // even when no figure is recorded.
    removeBenchDocuments(f);
    if (mean >= 0) record(state, name, mean, -1, f.isSqlite() ? 10 : 25);
}

// The number of sales each of the two worker processes saves.
constexpr int kWorkstationSaves = 20;

// "key=value" words of a line a worker printed.
QMap<QString, QString> workerFigures(const QString &line)
{
    // Parses a worker's output line. "mean_ms=12.345 renumbered=2" gives mean_ms → "12.345" and
    // renumbered → "2". Words with no '=' or with '=' first are skipped.
    QMap<QString, QString> m;
    for (const QString &word : line.split(u' ', Qt::SkipEmptyParts))
        if (const qsizetype eq = word.indexOf(u'='); eq > 0) m.insert(word.left(eq), word.mid(eq + 1));
    return m;
}

// Two workstations saving at once: two processes (this program as
// "--save-worker"), each saving kWorkstationSaves sales on the same day, so
// that they take numbers from the same series. Both open the shop first and
// start together; the figure is the mean save of both.
void twoWorkstationsSave(benchmark::State &state, const ShopFixture &f, const QString &name)
{
    double mean = 0;
    int renumbered = 0;
    // Registered with one iteration. Each iteration starts two fresh workers.
    for (auto _ : state) {
        QProcess workers[2];
        for (QProcess &w : workers) {
            // The workers' errors appear in this program's output, and their standard output is
            // kept for the "ready" line and the figures.
            w.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            w.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--save-worker"), QString::number(f.years), QString::number(kWorkstationSaves)});
        }
        bool ready = true;
        for (QProcess &w : workers) {
            while (ready && !w.canReadLine()) ready = w.waitForReadyRead(600000);
            // Only a line that reads exactly "ready" after trimming counts.
            ready = ready && w.readLine().trimmed() == "ready";
        }
        if (!ready) {
            for (QProcess &w : workers) w.kill();
            state.SkipWithError("a save worker did not open the shop");
            return;
        }
        QElapsedTimer wall;
        wall.start();
        // The wall clock starts before both "go" lines are sent, so it covers the two workers
        // saving at the same time.
        for (QProcess &w : workers) w.write("go\n");
        double sum = 0;
        for (QProcess &w : workers) {
            // A worker that times out or exits with a non-zero code ends the benchmark, and the
            // sales already saved are deleted.
            if (!w.waitForFinished(600000) || w.exitCode() != 0) {
                state.SkipWithError("a save worker failed");
                removeBenchDocuments(f);
                return;
            }
            // After the worker finishes, the rest of its output is the figures line.
            const auto m = workerFigures(QString::fromUtf8(w.readAll()));
            sum += m.value(QStringLiteral("mean_ms")).toDouble();
            renumbered += m.value(QStringLiteral("renumbered")).toInt();
        }
        // The benchmark's time is the wall time of both workers. The recorded figure is the mean
        // of their two mean save times.
        state.SetIterationTime(wall.nsecsElapsed() / 1e9);
        mean = sum / 2;
    }
    removeBenchDocuments(f);
    // Renumbered saves are summed over both workers and all iterations.
    state.counters["renumbered"] = renumbered;
    Figure fig{mean, QStringLiteral("ms"), -1, Goal::Below, 25, QStringLiteral("%1 renumbered").arg(renumbered)};
    recordFigure(state, name, fig);
}

// The documents of the customer with the most of them still open.
void customerReceivables(benchmark::State &state, const ShopFixture &f, const QString &name)
{
    // The same customer busiestDebtor picks for SaleWriter's sales.
    const QString customer = busiestDebtor(f);
    if (customer.isEmpty()) {
        state.SkipWithError("no customer owes anything");
        return;
    }
    const Db db = f.db();
    size_t rows = 0;
    const double ours = meanMs(state, [&] {
        rows = openReceivables(db, f.comp, customer).size();
        return true;
    });
    state.counters["documents"] = double(rows);
    OpenDocumentFilter filter;
    filter.comp = f.comp;
    filter.counterparty = customer;
    QVariantList values;
    // openDocumentsSql fills values with the statement's bound values in order, for the bare run.
    const QString sql = openDocumentsSql(db, filter, &values);
    record(state, name, ours, floorMs(name, f, {{sql, values}}, 20), 20);
}

}  // namespace

void registerTradeBenchmarks()
{
    // Sets each benchmark in a group to milliseconds and returns the group, so further settings
    // can chain onto it.
    const auto ms = [](const std::vector<benchmark::internal::Benchmark *> &all) {
        for (auto *b : all) b->Unit(benchmark::kMillisecond);
        return all;
    };
    ms(onEveryShop(QStringLiteral("BM_OpenNewestSale"), openNewestSale));
    ms(onEveryShop(QStringLiteral("BM_ProductByBarcode"), productByBarcode));
    ms(onEveryShop(QStringLiteral("BM_StockOfOneProduct"), stockOfOneProduct));
    for (auto *b : ms(onEveryShop(QStringLiteral("BM_StockListAllProducts"), stockListAllProducts))) b->Iterations(5);
    ms(onEveryShop(QStringLiteral("BM_ProposeNumber"), proposeSaleNumber));
    // Manual time with 20 iterations saves 20 sales per shop, and all are deleted afterwards.
    for (auto *b : ms(onEveryShop(QStringLiteral("BM_SaveSale30Lines"), saveSale30Lines))) b->UseManualTime()->Iterations(20);
    // Runs only on the server engine, matching saveWorkerMain, which always opens the PostgreSQL
    // fixture.
    for (auto *b : ms(onEveryShop(QStringLiteral("BM_TwoWorkstationsSave30Lines"), twoWorkstationsSave, ShopEngines::ServerOnly)))
        b->UseManualTime()->Iterations(1);
    ms(onEveryShop(QStringLiteral("BM_CustomerReceivables"), customerReceivables));
    for (auto *b : ms(onEveryShop(QStringLiteral("BM_DailySalesListMonth"), dailySalesMonth))) b->Iterations(10);
    for (auto *b : ms(onEveryShop(QStringLiteral("BM_StockOnHandList"), stockOnHandList))) b->Iterations(3);
    for (auto *b : ms(onEveryShop(QStringLiteral("BM_ProfitListYear"), profitListYear))) b->Iterations(3);
}

// The worker's side of twoWorkstationsSave. It prints "ready" once the fixture and writer are
// usable, then waits for one line on standard input. It then saves the given number of sales and
// prints mean_ms and renumbered. Any error or refusal ends it with exit code 1.
int saveWorkerMain(int years, int saves)
{
    const ShopFixture &f = shopFixture(Engine::Postgres, years);
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "save worker: %s\n", qPrintable(f.error));
        return 1;
    }
    SaleWriter writer(f);
    if (!writer.error().isEmpty()) {
        std::fprintf(stderr, "save worker: %s\n", qPrintable(writer.error()));
        return 1;
    }
    std::printf("ready\n");
    // Standard output is a pipe here, so without the flush "ready" could sit in the buffer while
    // the parent waits for it.
    std::fflush(stdout);
    char go[16];
    // End of input before "go" ends the worker with exit code 1 without saving.
    if (!std::fgets(go, sizeof go, stdin)) return 1;
    qint64 total = 0;
    int renumbered = 0;
    for (int i = 0; i < saves; ++i) {
        qint64 took = 0;
        bool again = false;
        const QString refused = writer.saveOne(&took, &again);
        if (!refused.isEmpty()) {
            std::fprintf(stderr, "save worker: %s\n", qPrintable(refused));
            return 1;
        }
        total += took;
        renumbered += again ? 1 : 0;
    }
    // Nanoseconds to milliseconds, divided by at least 1. Twenty saves totalling 300,000,000 ns
    // print mean_ms=15.000.
    std::printf("mean_ms=%.3f renumbered=%d\n", total / 1e6 / std::max(1, saves), renumbered);
    return 0;
}

}  // namespace orbel::bench
