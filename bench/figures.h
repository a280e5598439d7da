#pragma once
// Every figure is printed with its goal and, where a floor exists, the floor
// and the ratio to it: as counters of its benchmark line, and again in the
// table printed at the end of the run (the table of bench/README.md).

#include <benchmark/benchmark.h>

#include <QString>

namespace orbel::bench {

enum class Goal {
    Below,         // figure < goal
    RatioAtMost,   // figure / floor <= goal
    None,          // a figure to watch, with no goal
};

struct Figure {
    double value = 0;
    QString unit = QStringLiteral("ms");  // "ms" or "MB"
    double floor = -1;                    // same unit; below 0: none
    Goal goal = Goal::Below;
    double goalValue = 0;
    QString note;                         // shown after the figure
};

// Sets the benchmark's counters and keeps the figure for the table under
// name; a later call with the same name replaces it.
void recordFigure(benchmark::State &state, const QString &name, const Figure &f);
// Only for the table: a second figure of one run.
void recordFigure(const QString &name, const Figure &f);

// The table of every recorded figure, in the order first recorded.
void printFigureTable();

// Milliseconds and megabytes from seconds and kilobytes.
inline double ms(double seconds) { return seconds * 1000; }

}  // namespace orbel::bench
