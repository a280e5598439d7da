// "材料查詢" as a clerk uses it, on both engines: the earlier assemblies of
// the product above, the materials of the one chosen below, "選取載入" hands
// those back and "離開" nothing; the cost only with the right to see it.

#include "documents/document_types.h"
#include "frame/session.h"
#include "frame/windows/color_grid.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "trade/assembly.h"
#include "trade/assembly_history.h"
#include "trade/windows/material_history_dialog.h"
#include "trade/windows/trade_dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace orbel;

namespace {

// The company put on every history row and on each session the dialog is built with.
const QString ACME = QStringLiteral("ACME");
const QString kBouquet = QStringLiteral("B1");

// Each call makes a handle on the main connection, which the fixture opens in init and closes in
// cleanup.
Db db() { return Db(conn::Main); }

// Writes one assembly line into stock_item under ACME; keys in more are inserted afterwards, and
// since QVariantMap::insert replaces an existing key, a caller can also override any of the six
// base columns.
void addLine(const QString &no, const QString &sn, const QString &itemNo, const QString &indusNo, const QVariantMap &more)
{
    QVariantMap row{{QStringLiteral("comp"), ACME},
                    {QStringLiteral("stock_type"), doctype::Assembly},
                    {QStringLiteral("stock_no"), no},
                    {QStringLiteral("stock_sn"), sn},
                    {QStringLiteral("item_no"), itemNo},
                    {QStringLiteral("indus_no"), indusNo}};
    for (auto it = more.cbegin(); it != more.cend(); ++it) row.insert(it.key(), it.value());
    db().insert(QStringLiteral("stock_item"), row);
}

// A product line: item_no is the bouquet and indus_no is kAssembledProduct, with the colour in
// item_sp; these are the rows the upper grid lists.
void addProduct(const QString &no, const QString &sn, const QString &date, double q, const QString &colour)
{
    addLine(no, sn, kBouquet, kAssembledProduct,
            {{QStringLiteral("stock_date"), date},
             {QStringLiteral("item_name"), QStringLiteral("玫瑰花束")},
             {QStringLiteral("item_q"), q},
             {QStringLiteral("item_sp"), colour},
             {QStringLiteral("item_sp1"), QString()}});
}

// A material line: indus_no points back at the bouquet and the colour goes into stockitem_1; the
// tests show a material follows the product line whose item_sp holds the same colour, so R1 and V1
// (紅) belong to A1's red line and W1 to its plain one.
void addMaterial(const QString &no, const QString &sn, const QString &itemNo, double q, double cost,
                 const QString &colour)
{
    addLine(no, sn, itemNo, kBouquet,
            {{QStringLiteral("item_name"), QStringLiteral("材料") + itemNo},
             {QStringLiteral("item_q"), q},
             {QStringLiteral("item_cost"), cost},
             {QStringLiteral("item_memo"), QStringLiteral("備註") + itemNo},
             {QStringLiteral("stockitem_1"), colour},
             {QStringLiteral("stockitem_2"), QString()}});
}

// A2 (newest) of one product line; A1 of two, red and plain, each with its
// own materials; A3 is the assembly being edited.
void addHistory()
{
    // A1 holds two product lines on one date, red with quantity 2 and plain with quantity 1.
    addProduct(QStringLiteral("A1"), QStringLiteral("01"), QStringLiteral("2025/01/01"), 2, QStringLiteral("紅"));
    addProduct(QStringLiteral("A1"), QStringLiteral("02"), QStringLiteral("2025/01/01"), 1, QString());
    addMaterial(QStringLiteral("A1"), QStringLiteral("01"), QStringLiteral("R1"), 10, 12, QStringLiteral("紅"));
    addMaterial(QStringLiteral("A1"), QStringLiteral("02"), QStringLiteral("V1"), 1, 80, QStringLiteral("紅"));
    addMaterial(QStringLiteral("A1"), QStringLiteral("03"), QStringLiteral("W1"), 5, 8, QString());
    // A2 is dated a month after A1, so it comes first in the upper grid.
    addProduct(QStringLiteral("A2"), QStringLiteral("01"), QStringLiteral("2025/02/01"), 3, QString());
    // The cost 12.5 lets the price format "#,##0.00" be seen turning it into "12.50".
    addMaterial(QStringLiteral("A2"), QStringLiteral("01"), QStringLiteral("R1"), 15, 12.5, QString());
    // A3 is the number passed as the current assembly, so neither its line nor Z1 may appear.
    addProduct(QStringLiteral("A3"), QStringLiteral("01"), QStringLiteral("2025/03/01"), 1, QString());
    addMaterial(QStringLiteral("A3"), QStringLiteral("01"), QStringLiteral("Z1"), 1, 1, QString());
}

// Reads the display text of every row of one column, top to bottom, as the view shows it.
QStringList columnTexts(const QAbstractItemModel *m, int column)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, column).data().toString();
    return out;
}

// The item_no of each record in order, for comparing whole selections by their codes.
QStringList codes(const std::vector<QSqlRecord> &rows) { return columnValues(rows, QStringLiteral("item_no")); }

// Clicks the centre of the row's cell in column 1, which selects that row the way a clerk would;
// the row must be laid out for visualRect to give a usable point.
void click(QAbstractItemView *view, int row)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 1)).center());
}

}  // namespace

class TestMaterialHistoryDialog : public QObject {
    Q_OBJECT
    test::WindowFixture f;

    // Quantities use "0" so 15 reads "15", prices "#,##0.00" so 12.5 reads "12.50"; seeCost sets
    // the right that decides whether the cost column is shown.
    static Session session(bool seeCost = true)
    {
        Session s;
        s.comp = ACME;
        s.qtyFormat = QStringLiteral("0");
        s.priceFormat = QStringLiteral("#,##0.00");
        s.rights.canSeeCost = seeCost;
        return s;
    }

private slots:
    // Every test runs once for each engine row added here.
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        // The PostgreSQL row is skipped rather than failed when no server is configured.
        if (test::currentEngine() == test::kPostgres && !test::postgresAvailable()) QSKIP("no PostgreSQL server given");
        const QString err = f.open(test::currentEngine());
        QVERIFY2(err.isEmpty(), qPrintable(err));
        // Each test starts from a freshly opened database holding the same history.
        addHistory();
    }
    void cleanup() { f.close(); }

    void choosingAnAssemblyShowsItsMaterials()
    {
        // A3 is the assembly being edited; the dialog is built directly, without going through
        // pick.
        MaterialHistoryDialog d(db(), session(), kBouquet, QStringLiteral("A3"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QStringLiteral("材料查詢"));
        QCOMPARE(d.productLabel()->text(), QStringLiteral("產品編號：B1"));
        QCOMPARE(d.assembliesGrid()->visibleCaptions(), (QStringList{"日期", "單號", "產品名稱", "數量"}));
        // The assembly being edited is left out; newest first.
        const QAbstractItemModel *upper = d.assembliesGrid()->model();
        // A2 of 2025/02/01 comes before the two A1 lines of 2025/01/01, and A3 does not appear.
        QCOMPARE(columnTexts(upper, 1), (QStringList{"A2", "A1", "A1"}));
        QCOMPARE(upper->index(0, 0).data().toString(), QStringLiteral("2025/02/01"));
        QCOMPARE(upper->index(0, 2).data().toString(), QStringLiteral("玫瑰花束"));
        // The A1 lines keep their quantities 2 then 1, so row 1 is the red line and row 2 the
        // plain one.
        QCOMPARE(columnTexts(upper, 3), (QStringList{"3", "2", "1"}));

        // The newest assembly's materials show at once.
        const QAbstractItemModel *lower = d.materialsGrid()->model();
        QCOMPARE(d.materialsGrid()->visibleCaptions(), (QStringList{"產品編號", "產品名稱", "數量", "成本", "備註"}));
        QCOMPARE(d.materialsGrid()->visibleRows(), (QList<QStringList>{{"R1", "材料R1", "15", "12.50", "備註R1"}}));

        // Each product line of A1 shows its own materials only.
        click(d.assembliesGrid(), 1);
        // Row 1, the red line of quantity 2, shows R1 and V1, which carry 紅; row 2 shows only the
        // plain W1.
        QCOMPARE(columnTexts(lower, 0), (QStringList{"R1", "V1"}));
        click(d.assembliesGrid(), 2);
        QCOMPARE(columnTexts(lower, 0), QStringList{"W1"});
        // materials() follows the lower grid, while chosenMaterials stays empty because nothing
        // was loaded.
        QCOMPARE(codes(d.materials()), QStringList{"W1"});
        QVERIFY(!d.chosenMaterials());
    }

    void nothingEarlier()
    {
        // B9 has no assembly history and there is no current number; both grids stay empty and no
        // message box is raised.
        MaterialHistoryDialog d(db(), session(), QStringLiteral("B9"), QString());
        QCOMPARE(d.assembliesGrid()->model()->rowCount(), 0);
        QCOMPARE(d.materialsGrid()->model()->rowCount(), 0);
        QVERIFY(f.messages.isEmpty());
    }

    void costOnlyWithTheRight_data()
    {
        QTest::addColumn<bool>("seeCost");
        QTest::newRow("may see the cost") << true;
        QTest::newRow("may not") << false;
    }
    void costOnlyWithTheRight()
    {
        QFETCH(bool, seeCost);
        MaterialHistoryDialog d(db(), session(seeCost), kBouquet, QStringLiteral("A3"));
        // Without the right the 成本 caption is hidden, and the first row no longer holds R1's
        // formatted cost "12.50".
        QCOMPARE(d.materialsGrid()->visibleCaptions().contains(QStringLiteral("成本")), seeCost);
        QCOMPARE(d.materialsGrid()->visibleRows().value(0).contains(QStringLiteral("12.50")), seeCost);
    }

    // Through the opener's call, answered by the dialog itself.
    void loadOrLeave_data()
    {
        QTest::addColumn<bool>("load");
        QTest::newRow("選取載入") << true;
        QTest::newRow("離開") << false;
    }
    void loadOrLeave()
    {
        QFETCH(bool, load);
        // Registers the real dialogs as the answers to the opener's calls, so pick shows this
        // dialog modally instead of taking a queued answer.
        addTradeDialogs(f.dialogs);
        // A zero timer fires only once an event loop runs, here inside pick's modal loop, so the
        // active modal widget is the dialog.
        QTimer::singleShot(0, this, [load] {
            auto *d = qobject_cast<MaterialHistoryDialog *>(QApplication::activeModalWidget());
            QVERIFY(d);
            // Row 1 is A1's red line, whose materials are R1 and V1.
            click(d->assembliesGrid(), 1);
            (load ? d->loadButton() : d->leaveButton())->click();
        });
        const Session s = session();
        const auto taken = MaterialHistoryDialog::pick(nullptr, db(), s, kBouquet, QStringLiteral("A3"));
        // Leaving gives no value at all, not an empty list.
        QCOMPARE(taken.has_value(), load);
        if (!load) return;
        QCOMPARE(codes(*taken), (QStringList{"R1", "V1"}));
        // Whole lines, as the assembly copies them.
        QCOMPARE(taken->at(0).value(QStringLiteral("item_q")).toDouble(), 10.0);
        QCOMPARE(taken->at(1).value(QStringLiteral("item_cost")).toDouble(), 80.0);
    }

    void theOpenerAsksItsDialogs()
    {
        // The rows A2 would give are read with the same query the dialog uses, then queued as the
        // answer to PickMaterialHistory.
        const std::vector<QSqlRecord> rows = runQuery(db(), assemblyMaterialsQuery(ACME, QStringLiteral("A2"), kBouquet, {}, {}));
        f.dialogs.queue<PickMaterialHistory>(rows);
        const Session s = session();
        QWidget parent;
        // With an answer queued, pick returns it without showing the dialog.
        const auto taken = MaterialHistoryDialog::pick(&parent, db(), s, kBouquet, QStringLiteral("A3"));
        QVERIFY(taken);
        QCOMPARE(codes(*taken), QStringList{"R1"});
        const QList<PickMaterialHistory> asked = f.dialogs.asked<PickMaterialHistory>();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].itemNo, kBouquet);
        QCOMPARE(asked[0].currentNo, QStringLiteral("A3"));
        // The request carries the caller's session by address, so the comparison is against &s
        // itself.
        QCOMPARE(asked[0].session, &s);
    }
};

// Generates main for this test class.
ORBEL_TEST_MAIN(TestMaterialHistoryDialog)
#include "test_material_history_dialog.moc"
