#include "figures.h"

#include <QStringList>

#include <cstdio>
#include <vector>

namespace orbel::bench {

namespace {

struct Named {
    QString name;
    Figure figure;
};

std::vector<Named> &figures()
{
    static std::vector<Named> all;
    return all;
}

double ratio(const Figure &f) { return f.floor > 0 ? f.value / f.floor : -1; }

bool met(const Figure &f)
{
    if (f.goal == Goal::None) return true;
    return f.goal == Goal::Below ? f.value < f.goalValue : ratio(f) >= 0 && ratio(f) <= f.goalValue;
}

QString number(double v)
{
    if (v >= 100) return QString::number(v, 'f', 0);
    if (v >= 10) return QString::number(v, 'f', 1);
    if (v >= 1) return QString::number(v, 'f', 2);
    return QString::number(v, 'g', 2);
}

QString goalText(const Figure &f)
{
    if (f.goal == Goal::None) return QStringLiteral("—");
    return f.goal == Goal::Below ? QStringLiteral("< %1 %2").arg(QString::number(f.goalValue), f.unit)
                                 : QStringLiteral("ratio ≤ %1").arg(QString::number(f.goalValue));
}

}  // namespace

void recordFigure(const QString &name, const Figure &f)
{
    for (Named &n : figures())
        if (n.name == name) {
            n.figure = f;
            return;
        }
    figures().push_back({name, f});
}

void recordFigure(benchmark::State &state, const QString &name, const Figure &f)
{
    const std::string unit = f.unit.toLower().toStdString();
    state.counters[unit] = f.value;
    if (f.floor >= 0) {
        state.counters["floor_" + unit] = f.floor;
        state.counters["ratio"] = ratio(f);
    }
    if (f.goal == Goal::None) {
        recordFigure(name, f);
        return;
    }
    state.counters[f.goal == Goal::Below ? "goal_" + unit : std::string("goal_ratio")] = f.goalValue;
    state.counters["met"] = met(f) ? 1 : 0;
    recordFigure(name, f);
}

void printFigureTable()
{
    if (figures().empty()) return;
    std::printf("\n| benchmark | figure | floor | ratio | goal | met |\n|---|---|---|---|---|---|\n");
    for (const Named &n : figures()) {
        const Figure &f = n.figure;
        QString value = number(f.value) + QLatin1Char(' ') + f.unit;
        if (!f.note.isEmpty()) value += QStringLiteral(" (%1)").arg(f.note);
        const QString floor = f.floor >= 0 ? number(f.floor) + QLatin1Char(' ') + f.unit : QStringLiteral("—");
        const QString r = f.floor > 0 ? number(ratio(f)) : QStringLiteral("—");
        std::printf("| `%s` | %s | %s | %s | %s | %s |\n", qPrintable(n.name), qPrintable(value), qPrintable(floor),
                    qPrintable(r), qPrintable(goalText(f)), f.goal == Goal::None ? "—" : met(f) ? "yes" : "NO");
    }
    std::fflush(stdout);
}

}  // namespace orbel::bench
