#pragma once
// What the shop benchmarks share for measuring: the mean of a piece of work
// over the iterations, the floor of a statement set (measured once per
// benchmark) and recording a figure against its goal.

#include "bare_sql.h"
#include "figures.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QList>
#include <QString>

namespace orbel::bench {

// The mean milliseconds of work over the benchmark's iterations. work
// returns false to stop (after SkipWithError); -1 then.
template <class Work>
double meanMs(benchmark::State &state, Work work)
{
    QElapsedTimer t;
    qint64 total = 0;
    for (auto _ : state) {
        t.start();
        if (!work()) return -1;
        total += t.nsecsElapsed();
    }
    return state.iterations() ? total / 1e6 / double(state.iterations()) : -1;
}

// The mean milliseconds of saves whose own part is timed by the writer: each
// iteration calls saveOne(&nanoseconds), which returns its refusal (the
// benchmark then stops with it, -1) or an empty text.
template <class SaveOne>
double meanOfTimedSaves(benchmark::State &state, SaveOne saveOne)
{
    qint64 total = 0;
    for (auto _ : state) {
        qint64 took = 0;
        const QString refused = saveOne(&took);
        state.SetIterationTime(took / 1e9);
        total += took;
        if (!refused.isEmpty()) {
            state.SkipWithError(qPrintable(refused));
            return -1;
        }
    }
    return state.iterations() ? total / 1e6 / double(state.iterations()) : -1;
}

// The floor of a statement set, measured once per benchmark name; -1 without one.
double floorMs(const QString &name, const ShopFixture &f, const QList<Statement> &statements, int repeats);

// Records the figure with its floor, the ratio goal when ratioGoal > 0, else below goalMs.
void record(benchmark::State &state, const QString &name, double ours, double floor, double goalMs, double ratioGoal = 0);

}  // namespace orbel::bench
