// The tab that lists a record's documents: its dates as the query takes them,
// its further conditions, and "調閱單據" following the current row.

#include "frame/record_set.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/record_history_tab.h"
#include "support/test_main.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlField>
#include <QSqlRecord>
#include <QTest>

using namespace orbel;

// Registers the Dates enum with Qt's meta-type system so QTest::addColumn and QFETCH can carry it
// as a column of the data table.
Q_DECLARE_METATYPE(orbel::RecordHistoryTab::Dates)

namespace {

// Documents held in memory, no database behind them.
struct Documents {
    // An empty query and no key columns: the set is filled only through found(), and no database
    // stands behind it.
    RecordSet rows{QString(), {}};
    Documents()
    {
        QSqlRecord r;
        // Both columns are declared as strings, so text(row, "stock_type") in the openable
        // predicate compares plain text.
        for (const char *c : {"stock_type", "stock_no"}) r.append(QSqlField(QString::fromLatin1(c), QMetaType(QMetaType::QString)));
        // The columns have to exist before found() appends, since each appended row names its
        // values by field.
        rows.addColumns(r);
    }
    // What a query found: one document of each type; the last is current.
    void found(const QStringList &types)
    {
        // Numbers run from the set's count, so found() with two types on an empty set gives A1 and
        // A2, and a later call would go on from A3.
        for (const QString &t : types)
            rows.append({{QStringLiteral("stock_type"), t}, {QStringLiteral("stock_no"), QStringLiteral("A%1").arg(rows.count() + 1)}});
    }
};

// A double click as a person makes it: a click, then the second press.
void doubleClick(ColorGrid *grid, int row)
{
    // Aims at the centre of the row's first cell, in viewport coordinates as visualRect reports
    // them.
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    // The plain click moves the current row first, so the double click lands on a row the grid
    // already holds as current.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// The two fields Documents declares, each given the heading the grid shows for it.
std::vector<GridColumn> columns()
{
    return {GridColumn{QStringLiteral("stock_type"), QStringLiteral("單別"), false, QString()},
            GridColumn{QStringLiteral("stock_no"), QStringLiteral("單據號碼"), false, QString()}};
}

}  // namespace

class TestRecordHistoryTab : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the mode, the text typed into both edits, the value both bounds must read
    // back, and whether the edits are read-only. Typed pads a recognised date (2026/3/10 becomes
    // 2026/03/10) and passes other text through as it stands. Masked yields empty for an
    // incomplete entry. Picked edits are read-only, yet setText still reaches them.
    void datesAreReadAsTheQueryTakesThem_data()
    {
        QTest::addColumn<RecordHistoryTab::Dates>("dates");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("typed, a date") << RecordHistoryTab::Dates::Typed << "2026/3/10" << "2026/03/10" << false;
        QTest::newRow("typed, no date") << RecordHistoryTab::Dates::Typed << "3月" << "3月" << false;
        QTest::newRow("typed, none") << RecordHistoryTab::Dates::Typed << "" << "" << false;
        QTest::newRow("masked, in full") << RecordHistoryTab::Dates::Masked << "2026/01/31" << "2026/01/31" << false;
        QTest::newRow("masked, part") << RecordHistoryTab::Dates::Masked << "2026/01" << "" << false;
        QTest::newRow("picked") << RecordHistoryTab::Dates::Picked << "2026/01/03" << "2026/01/03" << true;
    }
    void datesAreReadAsTheQueryTakesThem()
    {
        QFETCH(RecordHistoryTab::Dates, dates);
        QFETCH(QString, typed);
        QFETCH(QString, bound);
        QFETCH(bool, readOnly);
        Documents docs;
        RecordHistoryTab tab(&docs.rows, columns(), {QStringLiteral("單據日期"), dates}, QString());
        QCOMPARE(tab.fromDateEdit()->isReadOnly(), readOnly);
        // Only Picked mode has a clear button; in every other mode clearDatesButton() returns
        // null.
        QCOMPARE(tab.clearDatesButton() != nullptr, dates == RecordHistoryTab::Dates::Picked);
        // setText goes through even on a read-only edit, so one input path covers all three modes.
        tab.fromDateEdit()->setText(typed);
        tab.toDateEdit()->setText(typed);
        QCOMPARE(tab.fromDate(), bound);
        QCOMPARE(tab.toDate(), bound);
        // One click empties both bounds together.
        if (QPushButton *clear = tab.clearDatesButton()) {
            clear->click();
            QCOMPARE(tab.fromDate(), QString());
            QCOMPARE(tab.toDate(), QString());
        }
    }

    void aConditionStandsBetweenTheDatesAndTheQuery()
    {
        Documents docs;
        RecordHistoryTab tab(&docs.rows, columns(), {QStringLiteral("日期"), RecordHistoryTab::Dates::Picked}, QString());
        auto *kind = new QComboBox;
        tab.addCondition(QStringLiteral("單別"), kind);
        // A fixed size and show() let the layout give real x positions before they are compared.
        tab.resize(900, 300);
        tab.show();
        QCOMPARE(kind->parentWidget(), &tab);
        QVERIFY(tab.clearDatesButton()->x() < kind->x());
        QVERIFY(kind->x() < tab.queryButton()->x());
        QCOMPARE(tab.clearDatesButton()->nextInFocusChain(), kind);  // reached in that order too
        // The query button only emits queryRequested; the in-memory set runs nothing.
        QSignalSpy queried(&tab, &RecordHistoryTab::queryRequested);
        tab.queryButton()->click();
        QCOMPARE(queried.count(), 1);
    }

    void openFollowsTheCurrentRow()
    {
        Documents docs;
        // No mode is given here, so the tab's default date mode applies.
        RecordHistoryTab tab(&docs.rows, columns(), {QStringLiteral("單據日期")}, QString());
        tab.resize(600, 300);
        tab.show();
        QSignalSpy opened(&tab, &RecordHistoryTab::openRequested);
        // With no rows there is no current row, so the button starts disabled.
        QVERIFY(!tab.openButton()->isEnabled());
        docs.found({QStringLiteral("銷貨"), QStringLiteral("訂單")});
        // The grid's current row follows the set's, which ends on the last appended document.
        QCOMPARE(tab.grid()->currentIndex().row(), 1);
        QVERIFY(tab.openButton()->isEnabled());  // every row opens unless told otherwise

        // The predicate gets a row index and reads the type from the set; setting it re-checks the
        // current row at once.
        tab.setOpenable([&docs](int row) { return docs.rows.text(row, QStringLiteral("stock_type")) == QStringLiteral("銷貨"); });
        QVERIFY(!tab.openButton()->isEnabled());  // the order, appended last, is current
        // A double click opens only what "調閱單據" would.
        doubleClick(tab.grid(), 1);
        // The rejected row emits nothing, because the double click is held to the same predicate
        // as the button.
        QCOMPARE(opened.count(), 0);

        tab.grid()->setCurrentIndex(tab.grid()->model()->index(0, 0));
        // Setting the grid's current index moves the set's current row too, and the button is
        // checked again.
        QCOMPARE(docs.rows.current(), 0);
        QVERIFY(tab.openButton()->isEnabled());
        doubleClick(tab.grid(), 0);
        // The double click and the button each emit openRequested once.
        QCOMPARE(opened.count(), 1);
        tab.openButton()->click();
        QCOMPARE(opened.count(), 2);

        docs.rows.clear();
        // Clearing the set leaves no current row, which disables the button whatever the predicate
        // says.
        QVERIFY(!tab.openButton()->isEnabled());
    }
};

ORBEL_TEST_MAIN(TestRecordHistoryTab)
#include "test_record_history_tab.moc"
