/*
 * Checks the stock enquiry dialog for one product of one company: its title, product label, the
 * two columns with their headers and widths, and one row per store holding the stock summed and
 * formatted by the quantity mask.
 */
#include "frame/windows/color_grid.h"
#include "support/test_db.h"
#include "support/test_main.h"
#include "documents/windows/stock_enquiry_dialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTest>

using namespace orbel;

class TestStockEnquiryDialog : public QObject {
    Q_OBJECT
private slots:
    void showsStockPerStoreByTheQuantityMask()
    {
        test::TestDb t(test::kSqlite);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const Db db = t.db();
        // Company A's P1 in S1 sums to 1200.5 - 0.25 = 1200.25; the row with an empty store, the
        // company B row and the P2 row must not appear.
        db.exec(QStringLiteral("insert into stock_item (comp, stock_store, item_no, stock_num) values "
                               "('A', 'S1', 'P1', 1200.5), ('A', 'S1', 'P1', -0.25), ('A', '總倉', 'P1', -3), "
                               "('A', '', 'P1', 9), ('B', 'S1', 'P1', 9), ('A', 'S1', 'P2', 9)"));
        StockEnquiryDialog d(db, QStringLiteral("A"), QStringLiteral("P1"), QStringLiteral("#,##0.00"));
        QCOMPARE(d.windowTitle(), QStringLiteral("庫存查詢"));
        QCOMPARE(d.productLabel()->text(), QStringLiteral("產品編號：P1"));
        const QAbstractItemModel *m = d.grid()->model();
        QCOMPARE(m->columnCount(), 2);
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("倉庫"));
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("數量"));
        QCOMPARE(d.grid()->columnWidth(0), 100);
        QCOMPARE(d.grid()->columnWidth(1), 100);
        // Only S1 and 總倉 remain, so two rows.
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("S1"));
        // 1200.25 under the mask "#,##0.00" gives a thousands separator and two decimals; the -3
        // below gains ".00".
        QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("1,200.25"));
        QCOMPARE(m->index(1, 0).data().toString(), QStringLiteral("總倉"));
        QCOMPARE(m->index(1, 1).data().toString(), QStringLiteral("-3.00"));
    }
};

ORBEL_TEST_MAIN(TestStockEnquiryDialog)
#include "test_stock_enquiry_dialog.moc"
