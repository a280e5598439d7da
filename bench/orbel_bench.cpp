// Benchmarks of the hot paths; bench/README.md says how to run them and
// keeps the latest figures. This file: the program as a whole (start, schema
// check, memory with windows open), reports and postal codes.

#include "figures.h"
#include "shop_benchmarks.h"
#include "masters/address.h"
#include "masters/zipcode_import.h"
#include "platform/database.h"
#include "platform/report/engine.h"
#include "platform/report/report_output.h"
#include "app/all_tables.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace orbel;
using namespace orbel::bench;

namespace {

// Runs program in workDir on the offscreen platform with the settings in
// config; the seconds it took, -1 when it did not finish. Its standard
// output goes to *out when given.
double runOnce(const QString &program, const QStringList &args, const QString &workDir, const QString &config,
               QString *out = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("ORBEL_BENCH_EXIT_AT_LOGIN"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit) return -1;
    const double seconds = t.nsecsElapsed() / 1e9;
    if (out) *out = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitCode() == 0 ? seconds : -1;
}

// Process start to the login dialog on the shop's folder, against the minimal
// Qt program started the same way.
void startToLogin(benchmark::State &state, const ShopFixture &f, const QString &name)
{
    QTemporaryDir config;
    double orbel = 0, minimal = 0;
    for (auto _ : state) {
        const double o = runOnce(QStringLiteral(ORBEL_BIN), {}, f.appDir, config.path());
        const double m = runOnce(QStringLiteral(MINIMAL_QT_BIN), {}, f.appDir, config.path());
        if (o < 0 || m < 0) {
            state.SkipWithError("a program did not finish");
            return;
        }
        orbel += o;
        minimal += m;
        state.SetIterationTime(o);
    }
    const double n = static_cast<double>(state.iterations());
    recordFigure(state, name, {ms(orbel / n), QStringLiteral("ms"), ms(minimal / n), Goal::RatioAtMost, 1.5, {}});
}

// The schema check every start runs on a database that is already current.
void schemaCheckCurrent(benchmark::State &state, const ShopFixture &f, const QString &name)
{
    const Db db = f.db();
    QElapsedTimer t;
    qint64 total = 0;
    for (auto _ : state) {
        t.start();
        benchmark::DoNotOptimize(prepareDatabase(db));
        total += t.nsecsElapsed();
    }
    recordFigure(state, name, {total / 1e6 / double(state.iterations()), QStringLiteral("ms"), -1, Goal::Below, 50, {}});
}

// "peak_mb=..." and the other key=value words a helper program prints.
QMap<QString, QString> keyValues(const QString &out)
{
    QMap<QString, QString> m;
    for (const QString &word : out.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (const qsizetype eq = word.indexOf(u'='); eq > 0) m.insert(word.left(eq), word.mid(eq + 1));
    return m;
}

// The program's main window on the shop's folder with ten task windows open:
// the process's peak memory, against the minimal Qt program's; and the
// slowest of the windows to open.
void tenWindowsPeakMemory(benchmark::State &state, const ShopFixture &f, const QString &name)
{
    QTemporaryDir config;
    QString out, minimalOut;
    for (auto _ : state) {
        const double s = runOnce(QStringLiteral(TEN_WINDOWS_BIN), {f.appDir}, f.appDir, config.path(), &out);
        runOnce(QStringLiteral(MINIMAL_QT_BIN), {QStringLiteral("--peak")}, f.appDir, config.path(), &minimalOut);
        if (s < 0) {
            state.SkipWithError("bench_ten_windows failed");
            return;
        }
        state.SetIterationTime(s);
    }
    const auto m = keyValues(out);
    const double peak = m.value(QStringLiteral("peak_mb")).toDouble();
    const double floor = keyValues(minimalOut).value(QStringLiteral("peak_mb"), QStringLiteral("-1")).toDouble();
    const int opened = m.value(QStringLiteral("windows")).toInt();
    state.counters["windows"] = opened;
    recordFigure(state, name, {peak, QStringLiteral("MB"), floor, Goal::Below, 200, QStringLiteral("%1 windows").arg(opened)});
    QString slowestName = name;
    slowestName.replace(QStringLiteral("BM_TenWindowsPeakMemory"), QStringLiteral("BM_SlowestWindowOpen"));
    const double slowest = m.value(QStringLiteral("slowest_ms")).toDouble();
    state.counters["slowest_open_ms"] = slowest;
    recordFigure(slowestName, {slowest, QStringLiteral("ms"), -1, Goal::Below, 200, m.value(QStringLiteral("slowest"))});
}

// A sales list: a page header, a group a store, rows, group and grand totals, page numbers.
const QString kSalesTemplate = QStringLiteral(
    "<report pageSize=\"A4\" margin=\"10\" fontSize=\"9\">"
    "<band type=\"pageHeader\" height=\"12\">"
    "<text x=\"0\" y=\"0\" width=\"190\" height=\"8\" fontSize=\"14\" align=\"center\">銷售明細表</text></band>"
    "<band type=\"groupHeader\" name=\"store\" condition=\"[sales.store]\" height=\"7\">"
    "<text x=\"0\" y=\"1\" width=\"190\" height=\"6\" bold=\"true\">門市：[sales.store]</text></band>"
    "<band type=\"masterData\" dataset=\"sales\" height=\"5\">"
    "<text x=\"0\" y=\"0\" width=\"30\" height=\"5\">[sales.no]</text>"
    "<text x=\"30\" y=\"0\" width=\"100\" height=\"5\">[sales.item]</text>"
    "<text x=\"140\" y=\"0\" width=\"50\" height=\"5\" align=\"right\">[sales.amount]</text></band>"
    "<band type=\"groupFooter\" group=\"store\" height=\"7\">"
    "<text x=\"60\" y=\"1\" width=\"130\" height=\"6\" align=\"right\">小計 [SUM(sales.amount)]</text></band>"
    "<band type=\"summary\" height=\"8\">"
    "<text x=\"60\" y=\"1\" width=\"130\" height=\"6\" align=\"right\">總計 [SUM(sales.amount)]</text></band>"
    "<band type=\"pageFooter\" height=\"6\">"
    "<text x=\"0\" y=\"0\" width=\"190\" height=\"6\" align=\"center\">第 [Page] 頁 / 共 [TotalPages] 頁</text></band>"
    "</report>");

report::Dataset salesRows(int rows)
{
    report::Dataset d(QStringLiteral("sales"), {QStringLiteral("no"), QStringLiteral("store"), QStringLiteral("item"),
                                                QStringLiteral("amount")});
    for (int n = 1; n <= rows; ++n)
        d.addRow({QStringLiteral("S%1").arg(n, 6, 10, QLatin1Char('0')), QStringLiteral("門市%1").arg(n * 8 / rows),
                  QStringLiteral("日用品 %1號").arg(n), n * 1.5});
    return d;
}

// Template to PDF file: prepare() and writePdf(); false with the error in *error.
bool salesPdf(const report::Dataset &rows, const QString &path, QString *error)
{
    auto r = report::Report::fromText(kSalesTemplate, QStringLiteral("sales.xml"), error);
    if (!r) return false;
    r->addDataset(rows);
    auto doc = r->prepare();
    if (!doc) {
        *error = r->error();
        return false;
    }
    *error = report::writePdf(*doc, path);
    return error->isEmpty();
}

// The highest resident memory of this process so far, in MB.
double peakRssMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

// A thousand rows from the template to a PDF file, the data already read.
void BM_Report1000RowsToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const report::Dataset rows = salesRows(1000);
    QString error;
    QElapsedTimer t;
    qint64 total = 0;
    for (auto _ : state) {
        t.start();
        if (!salesPdf(rows, dir.filePath(QStringLiteral("sales.pdf")), &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        total += t.nsecsElapsed();
    }
    recordFigure(state, QStringLiteral("BM_Report1000RowsToPdf"),
                 {total / 1e6 / double(state.iterations()), QStringLiteral("ms"), -1, Goal::Below, 1000, {}});
}
BENCHMARK(BM_Report1000RowsToPdf)->Unit(benchmark::kMillisecond);

// Twenty thousand rows to a PDF file once; the figure is the process's peak
// memory, so this runs before any benchmark that reads a shop.
void BM_Report20000RowsPeakMemory(benchmark::State &state)
{
    QTemporaryDir dir;
    QString error;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        if (!salesPdf(salesRows(20000), dir.filePath(QStringLiteral("sales.pdf")), &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    recordFigure(state, QStringLiteral("BM_Report20000RowsPeakMemory"),
                 {peakRssMb(), QStringLiteral("MB"), -1, Goal::Below, 200,
                  QStringLiteral("peak, %1 s").arg(t.nsecsElapsed() / 1e9, 0, 'f', 2)});
}
BENCHMARK(BM_Report20000RowsPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The official postal-code files: ORBEL_POSTAL_DIR names the folder with
// Chunghwa Post's 3+3 file (zip33*.csv) and the Ministry of the Interior's
// translations (*english*.csv).
struct PostalFiles {
    QString post;
    QStringList names;
    QString error;

    PostalFiles()
    {
        const QString dir = qEnvironmentVariable("ORBEL_POSTAL_DIR");
        if (dir.isEmpty()) {
            error = QStringLiteral("set ORBEL_POSTAL_DIR to the folder of the official postal-code files");
            return;
        }
        const QDir d(dir);
        const QStringList posts = d.entryList({QStringLiteral("zip33*.csv")}, QDir::Files, QDir::Name);
        if (posts.isEmpty()) {
            error = QStringLiteral("no zip33*.csv in %1").arg(dir);
            return;
        }
        post = d.filePath(posts.back());
        for (const QString &f : d.entryList({QStringLiteral("*english*.csv")}, QDir::Files, QDir::Name)) names << d.filePath(f);
    }
};

const PostalFiles &postalFiles()
{
    static const PostalFiles f;
    return f;
}

// A fresh zipcode.db; false with the error in *error.
bool importInto(const QString &file, const QString &connection, ZipcodeImportResult *done, QString *error)
{
    QFile::remove(file);
    ConnectionParams p;
    p.sqliteFile = file;
    p.createIfMissing = true;
    if (QString err = openConnection(connection, p); !err.isEmpty()) {
        *error = err;
        return false;
    }
    const auto r = importZipcodes(Db(connection), postalFiles().post, postalFiles().names);
    closeConnection(connection);
    if (const auto *refusal = std::get_if<Refusal>(&r)) {
        *error = refusal->text;
        return false;
    }
    *done = std::get<ZipcodeImportResult>(r);
    return true;
}

// orbel-admin import-zipcodes on the real 3+3 file with its translations, into a new database.
void BM_ZipcodeImport3Plus3(benchmark::State &state)
{
    if (!postalFiles().error.isEmpty()) {
        state.SkipWithError(qPrintable(postalFiles().error));
        return;
    }
    QTemporaryDir dir;
    ZipcodeImportResult done;
    QString error;
    QElapsedTimer t;
    qint64 total = 0;
    for (auto _ : state) {
        t.start();
        if (!importInto(dir.filePath(QStringLiteral("zipcode.db")), QStringLiteral("bench-import"), &done, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        total += t.nsecsElapsed();
    }
    state.counters["rows"] = done.rows;
    recordFigure(state, QStringLiteral("BM_ZipcodeImport3Plus3"),
                 {total / 1e6 / double(state.iterations()), QStringLiteral("ms"), -1, Goal::Below, 5000, {}});
}
BENCHMARK(BM_ZipcodeImport3Plus3)->Unit(benchmark::kMillisecond)->Iterations(3);

// The wizard's busiest list step on the full table: the city with the most
// rows chosen, which fills its districts, codes and streets.
void BM_ZipcodeWizardCityChosen(benchmark::State &state)
{
    if (!postalFiles().error.isEmpty()) {
        state.SkipWithError(qPrintable(postalFiles().error));
        return;
    }
    QTemporaryDir dir;
    const QString connection = QStringLiteral("bench-wizard");
    ZipcodeImportResult done;
    QString error;
    const QString file = dir.filePath(QStringLiteral("zipcode.db"));
    if (!importInto(file, connection, &done, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    ConnectionParams p;
    p.sqliteFile = file;
    openConnection(connection, p);
    {
        const Db db(connection);
        const QString city = db.scalar(QStringLiteral("select CITY from ZIPCODE group by CITY order by count(*) desc LIMIT 1")).toString();
        AddressCascade wizard(db);
        wizard.open();
        QElapsedTimer t;
        qint64 total = 0;
        for (auto _ : state) {
            t.start();
            wizard.chooseCity(city);
            total += t.nsecsElapsed();
        }
        state.counters["streets"] = static_cast<double>(wizard.list(AddressList::Street).size());
        recordFigure(state, QStringLiteral("BM_ZipcodeWizardCityChosen"),
                     {total / 1e6 / double(state.iterations()), QStringLiteral("ms"), -1, Goal::Below, 100, {}});
    }
    closeConnection(connection);
}
BENCHMARK(BM_ZipcodeWizardCityChosen)->Unit(benchmark::kMillisecond);

}  // namespace

namespace orbel::bench {

void registerProgramBenchmarks()
{
    for (auto *b : onEveryShop(QStringLiteral("BM_StartToLogin"), startToLogin))
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
    for (auto *b : onEveryShop(QStringLiteral("BM_SchemaCheckCurrent"), schemaCheckCurrent)) b->Unit(benchmark::kMillisecond);
    for (auto *b : onEveryShop(QStringLiteral("BM_TenWindowsPeakMemory"), tenWindowsPeakMemory))
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}

}  // namespace orbel::bench

int main(int argc, char **argv)
{
    // The report benchmarks draw text: a GUI application, without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--save-worker") == 0) return saveWorkerMain(std::atoi(argv[2]), std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    registerProgramBenchmarks();
    registerTradeBenchmarks();
    registerServiceBenchmarks();
    registerAccountsBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printFigureTable();
    return 0;
}
