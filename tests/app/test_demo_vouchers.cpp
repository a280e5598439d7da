// The demo folder as a new user finds it: its Alink.txt opens an accounting
// database whose posting rows turn every demo document into a balanced
// voucher carrying the document's total; a second run writes nothing.

#include "accounts/voucher_transfer.h"
#include "app/demo_folder.h"
#include "platform/link_file.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

// Builds a demo folder, opens its main and accounting databases, and moves the demo documents into
// vouchers twice.
class TestDemoVouchers : public QObject {
    Q_OBJECT

private slots:
    void transfersTheDemo()
    {
        QTemporaryDir root;
        const QString dir = root.filePath(QStringLiteral("demo"));
        QVERIFY(QDir().mkpath(dir));
        const DemoResult demo = createDemoFolder(dir);
        QVERIFY2(demo.error.isEmpty(), qPrintable(demo.error));
        const QString alink = QDir(dir).filePath(kAccountingLinkFile);
        // Alink.txt must be readable by neither group nor others.
        QCOMPARE(QFile::permissions(alink) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

        const LinkReadResult link = readLinkFile(QDir(dir).filePath(QStringLiteral("link.txt")));
        QVERIFY(link.settings);
        QVERIFY(openConnection(conn::Main, *mainConnectionParams(*link.settings, dir)).isEmpty());
        // openAccountingDatabase returns an empty result on success, as the negation shows.
        QVERIFY(!openAccountingDatabase(conn::Voucher, alink, dir));
        check(demo.login.comp);
        // The voucher connection is closed before the main one.
        closeConnection(conn::Voucher);
        closeConnection(conn::Main);
    }

private:
    void check(const QString &comp)
    {
        const Db main(conn::Main), acct(conn::Voucher);
        // The accounting database offers exactly one company to transfer into: the demo's.
        QCOMPARE(transferCompanies(acct), QStringList{comp});

        const VoucherContext ctx{comp, comp, QStringLiteral("王小明"), QStringLiteral("%.0f"),
                                 QDate::currentDate()};
        struct Kind {
            VoucherPage page;
            const char *kind;
        };
        // Eight page/kind pairs: four stock kinds, two settlement kinds and two repair kinds.
        const Kind kinds[] = {{VoucherPage::Stock, "銷貨"},       {VoucherPage::Stock, "進貨"},
                              {VoucherPage::Stock, "銷貨退回"},   {VoucherPage::Stock, "進貨退回"},
                              {VoucherPage::Settlement, "應收"},  {VoucherPage::Settlement, "應付"},
                              {VoucherPage::Repair, "維修費用"},  {VoucherPage::Repair, "維修收款"}};
        int written = 0;
        for (const Kind &k : kinds) {
            const QString kind = QString::fromUtf8(k.kind);
            // Empty filters load every document of this kind.
            auto docs = loadVoucherDocuments(main, ctx, k.page, kind, {}, {});
            const TransferResult r = transferVouchers(main, acct, ctx, k.page, kind, docs);
            written += r.written;
            QVERIFY2(r.problems.isEmpty(), qPrintable(r.problems.join(QLatin1Char('\n'))));
            QVERIFY2(!r.stop, qPrintable(kind));
            if (k.page == VoucherPage::Stock) {
                // Documents with something to book carry a voucher with their total.
                const double booked = acct.scalar(QStringLiteral("select coalesce(sum(finm_deb), 0) from fincm where finm_source1 = "
                                                                 "'stock_m' and finm_source2 = ?"),
                                                  {kind})
                                          .toDouble();
                // Each total is taken as an absolute value, because the voucher debit is compared
                // without sign; documents with an empty finc_no are not counted.
                const double total = main.scalar(QStringLiteral("select coalesce(sum(abs(stock_total)), 0) from stock_m where "
                                                                "comp = ? and stock_type = ? and finc_no <> ''"),
                                                 {ctx.comp, kind})
                                         .toDouble();
                QCOMPARE(booked, total);
            }
        }
        QVERIFY(written > 0);
        // After the transfer, every sale with a non-zero total has a finc_no.
        QCOMPARE(main.scalar(QStringLiteral("select count(*) from stock_m where stock_type = '銷貨' and finc_no = '' "
                                            "and stock_total <> 0")).toInt(), 0);
        // Trade documents and repair vouchers balance.
        QCOMPARE(acct.scalar(QStringLiteral("select count(*) from fincm where finm_deb <> finm_cre and finm_source1 <> 'acct_m'"))
                     .toInt(),
                 0);

        // A second pass over the same documents must write and adopt nothing.
        for (const Kind &k : kinds) {
            auto docs = loadVoucherDocuments(main, ctx, k.page, QString::fromUtf8(k.kind), {}, {});
            const TransferResult r = transferVouchers(main, acct, ctx, k.page, QString::fromUtf8(k.kind), docs);
            QCOMPARE(r.written + r.adopted, 0);
        }
    }
};

ORBEL_TEST_GUILESS_MAIN(TestDemoVouchers)
#include "test_demo_vouchers.moc"
