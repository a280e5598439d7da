#pragma once
// Registering a benchmark once for every shop of the run: each SQLite shop of
// benchYears(), and its PostgreSQL copy when ORBEL_BENCH_PG names a server.
// The name gets the shop's label: "BM_StockOfOneProduct/sqlite/1y".

#include "shop_fixture.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace orbel::bench {

using ShopBenchmark = std::function<void(benchmark::State &, const ShopFixture &, const QString &name)>;

// The shop is made (or reused) when the first of its benchmarks runs; a shop
// that cannot be made skips its benchmarks with the reason. ServerOnly: the
// PostgreSQL shops alone (what needs many workstations on one database).
enum class ShopEngines { All, ServerOnly };
std::vector<benchmark::internal::Benchmark *> onEveryShop(const QString &name, const ShopBenchmark &fn,
                                                          ShopEngines engines = ShopEngines::All);

void registerTradeBenchmarks();
void registerServiceBenchmarks();
void registerAccountsBenchmarks();
void registerProgramBenchmarks();

// "orbel_bench --save-worker YEARS SAVES": one of the two workstations of
// BM_TwoWorkstationsSave30Lines, on the PostgreSQL shop of YEARS. Prints
// "ready" once the shop is open, starts on a line from standard input and
// prints "mean_ms=... renumbered=...".
int saveWorkerMain(int years, int saves);

}  // namespace orbel::bench
