#include "support/test_main.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orbel::test {

namespace {

struct Entry {
    AppKind kind;
    TestRun run;
};

std::string &runningTest()
{
    static std::string name;
    return name;
}

// Filled by static initialisers, so made on first use.
std::map<std::string, Entry> &registry()
{
    static std::map<std::string, Entry> tests;
    return tests;
}

}  // namespace

bool registerTest(const char *file, AppKind kind, TestRun run)
{
    registry()[QFileInfo(QString::fromLocal8Bit(file)).completeBaseName().toStdString()] = {kind, std::move(run)};
    return true;
}

QStringList childArguments(const QStringList &args)
{
    return QStringList{QString::fromStdString(runningTest())} + args;
}

}  // namespace orbel::test

int main(int argc, char **argv)
{
    using namespace orbel::test;
    const auto &tests = registry();
    const auto found = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (found == tests.end()) {
        std::fprintf(stderr, "usage: %s TEST [Qt Test arguments]\ntests:\n", argc > 0 ? argv[0] : "tests");
        for (const auto &t : tests) std::fprintf(stderr, "  %s\n", t.first.c_str());
        return 2;
    }
    runningTest() = found->first;
    // The program's name, then the test's own arguments.
    std::vector<char *> args{argv[0]};
    for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    std::unique_ptr<QCoreApplication> app;
    switch (found->second.kind) {
    case AppKind::None: break;
    case AppKind::Core: app = std::make_unique<QCoreApplication>(n, args.data()); break;
    case AppKind::Gui: app = std::make_unique<QGuiApplication>(n, args.data()); break;
    case AppKind::Widgets: app = std::make_unique<QApplication>(n, args.data()); break;
    }
    if (app) app->setAttribute(Qt::AA_Use96Dpi, true);
    return found->second.run(n, args.data());
}
