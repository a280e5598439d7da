// Drives the lookup dialog on the offscreen platform.

#include "frame/windows/color_grid.h"
#include "frame/windows/lookup_dialog.h"
#include "support/test_main.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

using namespace orbel;

namespace {

// Codes in ascending order; sorting them descending gives D004, C003, B002, A001, so proxy row 1
// is source row 2.
std::unique_ptr<QStandardItemModel> makeModel()
{
    auto m = std::make_unique<QStandardItemModel>(0, 2);
    m->setHorizontalHeaderLabels({"品號", "品名"});
    for (const QStringList &r : QList<QStringList>{{"A001", "Apple"}, {"B002", "apricot"}, {"C003", "Banana"}, {"D004", "蘋果"}})
        m->appendRow({new QStandardItem(r[0]), new QStandardItem(r[1])});
    return m;
}

}  // namespace

class TestLookupDialog : public QObject {
    Q_OBJECT

private slots:
    void lookupChoose_data();
    void lookupChoose();
    void lookupSearchAndEnter();
};

void TestLookupDialog::lookupChoose_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<std::optional<int>>("chosen");
    // The grid shows the rows sorted descending: grid row 1 is source row 2.
    QTest::newRow("double click") << "double click" << std::optional<int>(2);
    QTest::newRow("Enter on a row") << "enter" << std::optional<int>(2);
    // Leaving picks nothing, so both choose and chosenRow give an empty optional.
    QTest::newRow("離開") << "leave" << std::optional<int>();
}

void TestLookupDialog::lookupChoose()
{
    QFETCH(QString, how);
    QFETCH(std::optional<int>, chosen);
    auto model = makeModel();
    // A sorted proxy makes the shown row differ from the source row, so the test proves the dialog
    // reports the source row.
    QSortFilterProxyModel sorted;
    sorted.setSourceModel(model.get());
    sorted.sort(0, Qt::DescendingOrder);
    LookupDialog dialog;
    dialog.setModel(&sorted);
    // The dialog's window colour is fixed from construction, before it is shown.
    QCOMPARE(dialog.palette().color(QPalette::Window), QColor(166, 202, 240));
    ColorGrid *grid = dialog.grid();
    // choose() returns only once the dialog closes, so the steps are queued on a zero timer to run
    // after it starts.
    QTimer::singleShot(0, &dialog, [&] {
        const QModelIndex row1 = sorted.index(1, 1);
        grid->setCurrentIndex(row1);
        if (how == u"double click") {
            // A widget double click is the second press of a click.
            const QPoint at = grid->visualRect(row1).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        }
        else if (how == u"enter")
            QTest::keyClick(grid, Qt::Key_Return);
        else
            dialog.leaveButton()->click();
        if (dialog.isVisible()) dialog.reject();  // never hang on a failure
    });
    QCOMPARE(dialog.choose(), chosen);
    // chosenRow keeps the same answer after choose has returned.
    QCOMPARE(dialog.chosenRow(), chosen);
}

void TestLookupDialog::lookupSearchAndEnter()
{
    auto model = makeModel();
    LookupDialog dialog;
    dialog.setModel(model.get());
    QStringList searched;
    // The search function only records what it is called with.
    dialog.setSearchFunction([&](const QString &text) { searched << text; });
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The search box is found by its object name and must be the widget that searchEdit returns.
    QLineEdit *edit = dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    QCOMPARE(edit, dialog.searchEdit());
    edit->setFocus();
    edit->setText(QStringLiteral("蘋"));
    // Enter in the search box moves on; it neither searches nor closes.
    QTest::keyClick(edit, Qt::Key_Return);
    // Enter only moves focus to the search button.
    QCOMPARE(QApplication::focusWidget(), dialog.searchButton());
    QCOMPARE(searched, QStringList{});
    QVERIFY(dialog.isVisible());
    // Clicking the button calls the function once with the box's text, then makes (0, 0) current
    // and hands focus to the grid.
    dialog.searchButton()->click();
    QCOMPARE(searched, QStringList{"蘋"});
    QCOMPARE(dialog.grid()->currentIndex(), model->index(0, 0));
    QCOMPARE(QApplication::focusWidget(), dialog.grid());
}

ORBEL_TEST_MAIN(TestLookupDialog)
#include "test_lookup_dialog.moc"
