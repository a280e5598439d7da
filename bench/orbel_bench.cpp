// Benchmarks of the hot paths. Run: build-test/bench/orbel_bench (or a
// Release build with -DORBEL_BUILD_BENCH=ON). Figures and their goals go to
// bench/README.md.

#include "platform/database.h"
#include "shell/full_schema.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

using namespace orbel;

namespace {

struct DemoFolder {
    QTemporaryDir dir;
    QString app;
    QString config;
    bool ok = false;

    DemoFolder()
    {
        app = dir.filePath(QStringLiteral("app"));
        config = dir.filePath(QStringLiteral("config"));
        QProcess p;
        p.start(QStringLiteral(ORBEL_ADMIN_BIN), {QStringLiteral("demo"), QStringLiteral("--dir"), app});
        ok = p.waitForFinished(60000) && p.exitCode() == 0;
    }
};

DemoFolder &demo()
{
    static DemoFolder d;
    return d;
}

double runOnce(const QString &program, const QString &workDir, const QString &config)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("ORBEL_BENCH_EXIT_AT_LOGIN"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    if (!p.waitForFinished(60000)) return -1;
    return t.nsecsElapsed() / 1e9;
}

// Process start to the login dialog, against the minimal Qt program started the same way.
void BM_StartToLogin(benchmark::State &state)
{
    DemoFolder &d = demo();
    if (!d.ok) {
        state.SkipWithError("orbel-admin demo failed");
        return;
    }
    double orbel = 0, minimal = 0;
    for (auto _ : state) {
        const double o = runOnce(QStringLiteral(ORBEL_BIN), d.app, d.config);
        const double m = runOnce(QStringLiteral(MINIMAL_QT_BIN), d.app, d.config);
        if (o < 0 || m < 0) {
            state.SkipWithError("a program did not finish");
            return;
        }
        orbel += o;
        minimal += m;
        state.SetIterationTime(o);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["orbel_ms"] = orbel / n * 1000;
    state.counters["floor_ms"] = minimal / n * 1000;
    state.counters["ratio"] = minimal > 0 ? orbel / minimal : 0;
    state.counters["goal_ratio"] = 1.5;
}
BENCHMARK(BM_StartToLogin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The schema check every start runs on a database that is already current.
void BM_SchemaCheckCurrent(benchmark::State &state)
{
    DemoFolder &d = demo();
    ConnectionParams p;
    p.kind = DbKind::Sqlite;
    p.sqliteFile = QDir(d.app).filePath(QStringLiteral("database/basedb.db"));
    const QString name = QStringLiteral("bench");
    if (!openConnection(name, p).isEmpty()) {
        state.SkipWithError("cannot open the demo database");
        return;
    }
    {
        Db db(name);
        for (auto _ : state) benchmark::DoNotOptimize(prepareDatabase(db));
    }
    closeConnection(name);
    state.counters["goal_ms"] = 50;
}
BENCHMARK(BM_SchemaCheckCurrent)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
