// Two processes load the tax register from the documents at once, one the
// sales and one the purchases, again and again: every load succeeds and every
// row keeps a running number of its own.

#include "invoice/tax_register.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>

using namespace orbel;

namespace {
// The loader flag must arrive as the program's first argument, because runTaxRegisterRace only
// checks args[1] when deciding to run loadRegister instead of the tests.
const char *kLoaderFlag = "--load-register";
const int kLoadsEach = 25;
// Each load clears the category first, so it must report exactly this many rows, 20, on every
// round.
const int kInvoicesEach = 20;

// The child: loads the category count times, clearing it first each time.
int loadRegister(const QStringList &args)
{
    // i is handed over by pointer so connectionFromArguments leaves it past the connection
    // arguments. The count and category must follow at i and i+1, in the order the parent builds
    // them when starting the children.
    int i = 0;
    const ConnectionParams p = test::connectionFromArguments(args, &i);
    // A missing count reads as an empty value and converts to 0, so the loop never runs and the
    // child exits 0.
    const int count = args.value(i++).toInt();
    const QString category = args.value(i++);
    // Exit code 2 marks a failed connection and 1 marks a failed load, but the parent only accepts
    // 0.
    if (QString err = openConnection(QStringLiteral("loader"), p); !err.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return 2;
    }
    const Db db(QStringLiteral("loader"));
    const TaxRegisterFilter f{QStringLiteral("A"), QStringLiteral("114/01/01"), QStringLiteral("114/02/28"), {}, category};
    for (int n = 0; n < count; ++n) {
        try {
            // The result holds either a Refusal or the number of rows added.
            const auto r = loadTaxRegisterFromDocuments(db, f, true);
            if (const auto *refusal = std::get_if<Refusal>(&r)) {
                std::fprintf(stderr, "load %d: %s\n", n, qPrintable(refusal->text));
                return 1;
            }
            // Any count other than kInvoicesEach fails the child, so a load that picked up too
            // many or too few documents is caught at once.
            if (std::get<int>(r) != kInvoicesEach) {
                std::fprintf(stderr, "load %d added %d\n", n, std::get<int>(r));
                return 1;
            }
        } catch (const DbError &e) {
            std::fprintf(stderr, "load %d: %s\n", n, qPrintable(e.text()));
            return 1;
        }
    }
    return 0;
}
}  // namespace

class TestTaxRegisterRace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    void twoLoadsAtOnceKeepEveryRowsNumber()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // Twenty sales with prefix "AA" and twenty purchases with prefix "XY" are inserted. For n
        // = 7 this gives invoice "AA00000007" dated 2025/01/07, with sum 700, tax 35 and total
        // 735. stock_no repeats across the two types.
        for (const auto &[type, prefix] : {std::pair{"銷貨", "AA"}, std::pair{"進貨", "XY"}})
            for (int n = 1; n <= kInvoicesEach; ++n)
                db.insert(QStringLiteral("stock_m"),
                          {{QStringLiteral("comp"), QStringLiteral("A")},
                           {QStringLiteral("stock_type"), QString::fromUtf8(type)},
                           {QStringLiteral("stock_no"), QStringLiteral("D%1").arg(n)},
                           {QStringLiteral("stock_invdate"), QStringLiteral("2025/01/%1").arg(n, 2, 10, QLatin1Char('0'))},
                           {QStringLiteral("stock_ivno"), QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(n, 8, 10, QLatin1Char('0'))},
                           {QStringLiteral("stock_invtype1"), QStringLiteral("三聯式")},
                           {QStringLiteral("stock_sum"), 100.0 * n},
                           {QStringLiteral("stock_text"), 5.0 * n},
                           {QStringLiteral("stock_total"), 105.0 * n}});
        // Child w loads categories[w]. The final check counts the same two values in inv_st.
        QProcess loaders[2];
        const QString categories[2]{QStringLiteral("銷"), QStringLiteral("進")};
        for (int w = 0; w < 2; ++w) {
            // stderr stays separate so a failing child's message can be shown when its exit code
            // is checked.
            loaders[w].setProcessChannelMode(QProcess::SeparateChannels);
            // Both children are started before either is waited on, so their 25 rounds overlap.
            loaders[w].start(QCoreApplication::applicationFilePath(),
                             test::childArguments(QStringList{QString::fromLatin1(kLoaderFlag)} + test::connectionArguments(t.params()) +
                                                  QStringList{QString::number(kLoadsEach), categories[w]}));
        }
        for (QProcess &p : loaders) {
            QVERIFY(p.waitForFinished(240000));
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardError().constData());
        }
        // After all rounds, only each child's last load remains: 2 × 20 = 40 rows.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from inv")).toInt(), 2 * kInvoicesEach);
        // A distinct count equal to the row count means no two rows share an inv_sn.
        QCOMPARE(db.scalar(QStringLiteral("select count(distinct inv_sn) from inv where comp = 'A'")).toInt(), 2 * kInvoicesEach);
        for (const QString &c : categories)
            QCOMPARE(db.scalar(QStringLiteral("select count(*) from inv where inv_st = ?"), {c}).toInt(), kInvoicesEach);
    }
};

int runTaxRegisterRace(int argc, char **argv)
{
    // The application object must exist before arguments are read or child processes are started.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // mid(2) drops the program path and the loader flag, leaving the connection arguments first.
    if (args.size() > 1 && args[1] == QLatin1String(kLoaderFlag)) return loadRegister(args.mid(2));
    TestTaxRegisterRace t;
    return QTest::qExec(&t, argc, argv);
}

ORBEL_TEST_CUSTOM_MAIN(runTaxRegisterRace)
#include "test_tax_register_race.moc"
