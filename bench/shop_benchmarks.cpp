/*
 * Registers one benchmark per shop: a SQLite shop for each of benchYears() unless engines is
 * ServerOnly, and a PostgreSQL shop for each year only when benchPgServer() is valid.
 */
#include "shop_benchmarks.h"

namespace orbel::bench {

std::vector<benchmark::internal::Benchmark *> onEveryShop(const QString &name, const ShopBenchmark &fn,
                                                          ShopEngines engines)
{
    QList<std::pair<Engine, int>> shops;
    if (engines == ShopEngines::All)
        for (int years : benchYears()) shops << std::pair{Engine::Sqlite, years};
    if (benchPgServer().valid())
        for (int years : benchYears()) shops << std::pair{Engine::Postgres, years};
    std::vector<benchmark::internal::Benchmark *> out;
    for (const auto &[engine, years] : shops) {
        const QString full = name + QLatin1Char('/') + shopLabel(engine, years);
        // The lambda holds copies of fn, the full name, engine and years, and looks up the fixture
        // only when the benchmark runs, so registering makes no shop; a fixture with an error
        // skips the benchmark and shows that error.
        const auto run = [fn, full, engine = engine, years = years](benchmark::State &state) {
            const ShopFixture &f = shopFixture(engine, years);
            if (!f.error.isEmpty()) {
                state.SkipWithError(qPrintable(f.error));
                return;
            }
            fn(state, f, full);
        };
        out.push_back(benchmark::RegisterBenchmark(full.toStdString().c_str(), run));
    }
    return out;
}

}  // namespace orbel::bench
