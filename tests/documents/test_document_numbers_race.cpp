// Two processes save sales of the same type and date at once: every sale is
// stored, each under its own number, and neither is refused.

#include "support/test_db.h"
#include "support/test_main.h"
#include "documents/document_service.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>

using namespace orbel;

namespace {
// As the first argument, this flag makes runNumbersRace run saveSales instead of the test slots.
const char *kWriterFlag = "--save-sales";
// Each of the two writers saves this many sales, 400 in all.
const int kSalesEach = 200;

// The child: saves count sales dated 2025/03/14 through the document service.
int saveSales(const QStringList &args)
{
    int i = 0;
    // connectionFromArguments reads the connection parameters and moves i past them; the sale
    // count and the user name follow in that order.
    const ConnectionParams p = test::connectionFromArguments(args, &i);
    const int count = args.value(i++).toInt();
    const QString who = args.value(i++);
    // Exit code 2 marks a failed connection, and the message on stderr becomes the parent's
    // failure text.
    if (QString err = openConnection(QStringLiteral("writer"), p); !err.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return 2;
    }
    DocumentContext c;
    c.comp = QStringLiteral("A");
    c.userName = who;
    c.store = QStringLiteral("S1");
    c.qtyPattern = c.amountPattern = QStringLiteral("%.0f");
    // Both writers use company A and the sale configuration, so they compete for numbers of one
    // type, company and date.
    DocumentService docs(Db(QStringLiteral("writer")), documentConfig(QStringLiteral("銷貨")), c);
    int renumbered = 0;
    for (int n = 0; n < count; ++n) {
        // Fresh header and line sets for each sale, so nothing from the previous save carries
        // over.
        RecordSet head(QStringLiteral("stock_m"), documentHeaderKeys());
        RecordSet lines(QStringLiteral("stock_item"), documentLineKeys());
        // startNew yields a refusal when it cannot start, and any refusal ends the child with code
        // 1.
        if (auto r = docs.startNew(head, lines, QDate(2025, 3, 14))) {
            std::fprintf(stderr, "start: %s\n", qPrintable(r->text));
            return 1;
        }
        // The user name goes on both header and line, which lets the parent's join pair each line
        // with its own header.
        head.setValue(QStringLiteral("stock_ip"), who);
        lines.append({{QStringLiteral("item_no"), QStringLiteral("P1")},
                      {QStringLiteral("stock_ip"), who},
                      {QStringLiteral("item_q"), 1.0},
                      {QStringLiteral("item_p"), 10.0}});
        const SaveOutcome out = docs.save(head, lines);
        if (out.refusal) {
            std::fprintf(stderr, "save %d: %s\n", n, qPrintable(out.refusal->text));
            return 1;
        }
        // Adds the saves the service reports as renumbered, those that took the next number.
        renumbered += out.renumbered;
    }
    // This is the only output on stdout, and the parent reads it back and sums it.
    std::printf("%d\n", renumbered);
    return 0;
}
}  // namespace

class TestDocumentNumbersRace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    void twoProcessesStoreEverySaleUnderItsOwnNumber()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        db.exec(QStringLiteral("insert into sysset (comp, sysno, sysval) values ('A', 'C006', 'A')"));
        // Both writers start before either is awaited, so their saves overlap.
        QProcess writers[2];
        for (int w = 0; w < 2; ++w) {
            writers[w].setProcessChannelMode(QProcess::SeparateChannels);
            writers[w].start(QCoreApplication::applicationFilePath(),
                             test::childArguments(QStringList{QString::fromLatin1(kWriterFlag)} + test::connectionArguments(t.params()) +
                                                  QStringList{QString::number(kSalesEach), QStringLiteral("w%1").arg(w)}));
        }
        int renumbered = 0;
        for (QProcess &p : writers) {
            // Allows each writer up to 240000 ms, four minutes.
            QVERIFY(p.waitForFinished(240000));
            // On failure the writer's stderr is shown as the message.
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardError().constData());
            renumbered += p.readAllStandardOutput().trimmed().toInt();
        }
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from stock_m")).toInt(), 2 * kSalesEach);
        // The two counts being equal means no two sales share a number.
        QCOMPARE(db.scalar(QStringLiteral("select count(distinct stock_no) from stock_m")).toInt(), 2 * kSalesEach);
        QCOMPARE(db.scalar(QStringLiteral("select min(stock_no) from stock_m")).toString(), QStringLiteral("A250314001"));
        // With 400 distinct numbers running from 001 to 400 under one prefix, no number is
        // skipped.
        QCOMPARE(db.scalar(QStringLiteral("select max(stock_no) from stock_m")).toString(), QStringLiteral("A250314400"));
        // Every line went with its header, under its final number.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from stock_item i join stock_m m on m.comp = i.comp and "
                                          "m.stock_type = i.stock_type and m.stock_no = i.stock_no and m.stock_ip = i.stock_ip"))
                     .toInt(),
                 2 * kSalesEach);
        // For information only; no value of this count is asserted.
        qInfo("saves that took the next number: %d", renumbered);
    }
};

int runNumbersRace(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A child started with the writer flag saves its sales and exits without running the test
    // slots.
    if (args.size() > 1 && args[1] == QLatin1String(kWriterFlag)) return saveSales(args.mid(2));
    TestDocumentNumbersRace t;
    return QTest::qExec(&t, argc, argv);
}

ORBEL_TEST_CUSTOM_MAIN(runNumbersRace)
#include "test_document_numbers_race.moc"
