#include "measure.h"

#include <cstdio>
#include <map>

namespace orbel::bench {

double floorMs(const QString &name, const ShopFixture &f, const QList<Statement> &statements, int repeats)
{
    static std::map<QString, double> measured;
    auto it = measured.find(name);
    if (it == measured.end()) {
        QString error;
        const double s = bareSeconds(f, statements, repeats, &error);
        if (s < 0) std::fprintf(stderr, "%s: no floor: %s\n", qPrintable(name), qPrintable(error));
        it = measured.emplace(name, s < 0 ? -1 : ms(s)).first;
    }
    return it->second;
}

void record(benchmark::State &state, const QString &name, double ours, double floor, double goalMs, double ratioGoal)
{
    if (ours < 0) return;
    Figure fig;
    fig.value = ours;
    fig.floor = floor;
    fig.goal = ratioGoal > 0 ? Goal::RatioAtMost : Goal::Below;
    fig.goalValue = ratioGoal > 0 ? ratioGoal : goalMs;
    recordFigure(state, name, fig);
}

}  // namespace orbel::bench
