// Waiting for the uploader to send a void, without blocking the window.

#include "invoice/windows/einvoice_void_wait.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace orbel;

namespace {
const QString kSale = QStringLiteral("銷貨");

// Adds invoice N1 with a non-empty stock_4, so waiting for its void starts out unconfirmed.
void addSentInvoice(const Db &db)
{
    db.insert(QStringLiteral("stock_m"), {{"comp", "A"},
                                          {"stock_type", kSale},
                                          {"stock_no", "N1"},
                                          {"stock_ivno", "AB12345678"},
                                          {"stock_4", "2025/03/14-10:40"}});
}
}  // namespace

class TestEinvoiceVoidWait : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    void confirmedOnceStock4IsEmpty()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addSentInvoice(db);
        QWidget window;
        EinvoiceVoidWait wait(db, QStringLiteral("A"), kSale, QStringLiteral("N1"));
        // A short interval keeps the polling within the QTRY timeout.
        wait.setInterval(1);
        // The blocked widget is disabled for as long as the wait runs, and enabled again when it
        // ends.
        wait.setBlockedWidget(&window);
        QSignalSpy confirmed(&wait, &EinvoiceVoidWait::confirmed);
        QSignalSpy failed(&wait, &EinvoiceVoidWait::failed);
        bool busyMeanwhile = false;
        // The uploader sends the void after the second read.
        connect(&wait, &EinvoiceVoidWait::stillWaiting, this, [&](int reads) {
            // The busy state is sampled during a read: a wait cursor is set and the window is
            // disabled.
            busyMeanwhile = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor &&
                            !window.isEnabled();
            // Clearing stock_4 after read 2 lets read 3 find it empty, which gives confirmed and
            // three reads.
            if (reads == 2) db.exec(QStringLiteral("update stock_m set stock_4 = ''"));
        });
        wait.start();
        QVERIFY(wait.waiting());
        QTRY_COMPARE(confirmed.count(), 1);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(wait.reads(), 3);
        QVERIFY(busyMeanwhile);
        QVERIFY(!wait.waiting());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(window.isEnabled());
    }

    // stock_4 is never cleared here. Each of the first six reads emits stillWaiting, and the
    // seventh ends in failed.
    void failsAfterSevenReads()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addSentInvoice(db);
        EinvoiceVoidWait wait(db, QStringLiteral("A"), kSale, QStringLiteral("N1"));
        wait.setInterval(1);
        QSignalSpy confirmed(&wait, &EinvoiceVoidWait::confirmed);
        QSignalSpy failed(&wait, &EinvoiceVoidWait::failed);
        QSignalSpy still(&wait, &EinvoiceVoidWait::stillWaiting);
        wait.start();
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(wait.reads(), 7);
        QCOMPARE(still.count(), 6);
        QCOMPARE(confirmed.count(), 0);
        QVERIFY(!QApplication::overrideCursor());
        // failure() is the refusal shown for a void that was never confirmed.
        QCOMPARE(EinvoiceVoidWait::failure(),
                 (Refusal{QStringLiteral("資料錯誤"), QStringLiteral("電子發票作廢失敗，請檢查相關設定!")}));
        // No read after the end.
        QTest::qWait(20);
        QCOMPARE(wait.reads(), 7);
    }

    void destroyedWhileWaitingRestoresTheCursor()
    {
        ORBEL_TEST_DB(t);
        addSentInvoice(t.db());
        {
            // The wait is destroyed while still waiting. Its destructor must remove the override
            // cursor that start() set.
            EinvoiceVoidWait wait(t.db(), QStringLiteral("A"), kSale, QStringLiteral("N1"));
            wait.start();
            QVERIFY(QApplication::overrideCursor());
        }
        QVERIFY(!QApplication::overrideCursor());
    }
};

ORBEL_TEST_MAIN(TestEinvoiceVoidWait)
#include "test_einvoice_void_wait.moc"
