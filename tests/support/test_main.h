#pragma once
// The test classes of one folder share one program: each class registers
// itself under its file's name, and the program runs the class its first
// argument names, with the application object the class would have had as a
// program of its own. ctest keeps one test per class.
//
//   ORBEL_TEST_MAIN(TestSalesSlip)           // in place of QTEST_MAIN
//   build-test/tests/orbel_tests_trade_windows test_sales_slip [Qt Test arguments]

#include <QTest>

#include <QStringList>

#include <functional>

namespace orbel::test {

enum class AppKind { None, Core, Gui, Widgets };

using TestRun = std::function<int(int argc, char **argv)>;

// Called by the macros below; file is the test's source file.
bool registerTest(const char *file, AppKind kind, TestRun run);

// The arguments that start this same test again as another process (tests
// that race two writers): the test's name, then args.
QStringList childArguments(const QStringList &args);

template <typename TestObject>
int runTest(int argc, char **argv, const char *file)
{
    QTest::Internal::callInitMain<TestObject>();
    TestObject tc;
    QTest::setMainSourcePath(file);
    return QTest::qExec(&tc, argc, argv);
}

}  // namespace orbel::test

#if defined(QT_WIDGETS_LIB)
#define ORBEL_TEST_DEFAULT_APP ::orbel::test::AppKind::Widgets
#elif defined(QT_GUI_LIB)
#define ORBEL_TEST_DEFAULT_APP ::orbel::test::AppKind::Gui
#else
#define ORBEL_TEST_DEFAULT_APP ::orbel::test::AppKind::Core
#endif

#define ORBEL_TEST_REGISTER(TestObject, kind)                                                                 \
    namespace {                                                                                               \
    const bool orbelTestRegistered = ::orbel::test::registerTest(__FILE__, kind, [](int argc, char **argv) { \
        return ::orbel::test::runTest<TestObject>(argc, argv, __FILE__);                                      \
    });                                                                                                       \
    }

// A test with a main() of its own (several classes, or a child process mode):
// int run(int argc, char **argv) makes its own application object.
#define ORBEL_TEST_CUSTOM_MAIN(run)                                                                      \
    namespace {                                                                                          \
    const bool orbelTestRegistered = ::orbel::test::registerTest(__FILE__, ::orbel::test::AppKind::None, run); \
    }

// As QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN.
#define ORBEL_TEST_MAIN(TestObject) ORBEL_TEST_REGISTER(TestObject, ORBEL_TEST_DEFAULT_APP)
#define ORBEL_TEST_GUILESS_MAIN(TestObject) ORBEL_TEST_REGISTER(TestObject, ::orbel::test::AppKind::Core)
#define ORBEL_TEST_APPLESS_MAIN(TestObject) ORBEL_TEST_REGISTER(TestObject, ::orbel::test::AppKind::None)
