// Drives the colour grid on the offscreen platform.

#include "platform/grid_export.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/enter_moves_focus.h"
#include "frame/windows/messages.h"
#include "support/scripted_dialogs.h"
#include "support/test_main.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace orbel;

using Cell = QPair<int, int>;
using Rows = QList<QStringList>;

namespace {

// Captions serve as the header labels of every model built here, and as the first row the workbook
// export is expected to hold.
const QStringList kCaptions{"品號", "品名", "金額"};
// Amounts carry thousands separators as text, and both exports expect them without, e.g. "1,234.5"
// becomes 1234.5. Codes such as "00123" must keep their leading zeros. Wheel, Enter, search and
// paint cases name rows by these positions, and row 2 is where several of them start.
const Rows kRows{{"00123", "Apple", "1,234.5"}, {"B002", "apricot", "20"}, {"C003", "Banana", "300"}, {"D004", "蘋果", "4,000"}};

// Four rows; the amount column is right-aligned like every number column.
std::unique_ptr<QStandardItemModel> makeModel()
{
    // Starts with no rows and three columns, so appendRow fills each row in caption order.
    auto m = std::make_unique<QStandardItemModel>(0, 3);
    m->setHorizontalHeaderLabels(kCaptions);
    for (const QStringList &r : kRows) {
        QList<QStandardItem *> items;
        for (const QString &v : r) items << new QStandardItem(v);
        // Only column 2 is right-aligned. rowColoursPainted probes a blank pixel on the left for
        // that column and on the right for the others, so changing this moves text under the
        // probe.
        items[2]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m->appendRow(items);
    }
    return m;
}

// model is declared before grid, so it is built first and destroyed last, after the grid that uses
// it. The constructor shows the grid at a fixed 420 by 260, which the click and pixel positions
// are measured against.
struct Fixture {
    std::unique_ptr<QStandardItemModel> model = makeModel();
    std::unique_ptr<ColorGrid> grid = std::make_unique<ColorGrid>();
    Fixture()
    {
        grid->setModel(model.get());
        grid->resize(420, 260);
        grid->show();
    }
    // Pairs the current row and column, so one Cell comparison checks both.
    Cell current() const { return {grid->currentIndex().row(), grid->currentIndex().column()}; }
    // Sets the current cell directly through the model's index; every case fixes its start this
    // way before acting.
    void go(int row, int col) { grid->setCurrentIndex(model->index(row, col)); }
};

// Sends one vertical wheel event straight to the viewport at (20, 20). It has no pixel delta, no
// scroll phase and no inversion. The data tables use 120 as one notch, and a positive delta means
// up.
void wheel(QWidget *viewport, int delta)
{
    const QPointF at(20, 20);
    QWheelEvent e(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &e);
}

// A list that gives its rows two at a time, as a long list read in pages does.
class BatchModel : public QAbstractTableModel {
public:
    // total_ is how many rows the model can give in all; it starts with two of them loaded.
    explicit BatchModel(int total) : total_(total) {}
    // Only fetched rows count, and a child index has none, as in a flat table.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : loaded_; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    // Column 0 is "N" plus the row padded to two digits, e.g. row 6 gives "N06". Column 1 is the
    // row times ten, e.g. row 4 gives "40". Other roles are empty.
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        return i.column() == 0 ? QStringLiteral("N%1").arg(i.row(), 2, 10, QLatin1Char('0')) : QString::number(i.row() * 10);
    }
    // More rows exist only for the root, and only while loaded_ is below total_.
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && loaded_ < total_; }
    // Adds at most two rows per call, announced through beginInsertRows and endInsertRows so views
    // see them. With a total of 7 the count goes 2, 4, 6, 7; with 5 it goes 2, 4, 5.
    void fetchMore(const QModelIndex &parent) override
    {
        if (!canFetchMore(parent)) return;
        const int n = std::min(2, total_ - loaded_);
        beginInsertRows({}, loaded_, loaded_ + n - 1);
        loaded_ += n;
        endInsertRows();
    }
    // Lets a test see how far fetching has got.
    int loaded() const { return loaded_; }

private:
    int total_;
    int loaded_ = 2;
};

// Returns "<missing>" when the file cannot be opened, so a failed comparison shows an absent file
// rather than an empty one.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

// Every box and desktop open the grid asks for goes through the scripted dialogs. The answers set
// in init record them into the lists below instead of showing anything.
class TestColorGrid : public QObject {
    Q_OBJECT

    test::ScriptedDialogs dialogs;
    QStringList messages;   // "caption|text" of every box shown
    QStringList opened;     // files handed to the desktop
    // What each recorded desktop open answers; exportXlsx sets it false to see the grid's reply
    // when nothing opens the file.
    bool openSucceeds = true;

private slots:
    void init();
    void cleanup();
    void wheelStepsRows_data();
    void wheelStepsRows();
    void prefixSearchMoves_data();
    void prefixSearchMoves();
    void exportCsv_data();
    void exportCsv();
    void exportXlsx_data();
    void exportXlsx();
    void exportFailure_data();
    void exportFailure();
    void enterWalksCells_data();
    void enterWalksCells();
    void enterInEditorCommitsAndMoves();
    void keysRightAfterAClickAreKept();
    void clickOnTheCurrentCellEdits();
    void menuActions();
    void titleClickOpensMenu_data();
    void titleClickOpensMenu();
    void hiddenSortActions_data();
    void hiddenSortActions();
    void rowColoursPainted_data();
    void rowColoursPainted();
    void titlesMoneyGreen();
    void listReadInBatches();
};

// Runs before each test row. It clears the records and resets the dialogs first, then registers
// the answers again, so every case starts empty with the same answers.
void TestColorGrid::init()
{
    messages.clear();
    opened.clear();
    openSucceeds = true;
    dialogs.reset();
    // Each question box is logged as caption and text joined by a bar, and answered true.
    dialogs.answer<MessageBoxQuestion>([this](QWidget *, const MessageBoxQuestion &r) {
        messages << r.caption + u'|' + r.text;
        return true;
    });
    // Each desktop open is logged by its target and answered with openSucceeds, which is read at
    // the time of the call.
    dialogs.answer<DesktopOpen>([this](QWidget *, const DesktopOpen &q) {
        opened << q.target;
        return openSucceeds;
    });
}

// Clears anything queued or registered, so nothing carries into the next case.
void TestColorGrid::cleanup() { dialogs.reset(); }

void TestColorGrid::wheelStepsRows_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("deltas");  // positive: wheel up
    QTest::addColumn<int>("row");
    QTest::newRow("one step down") << 0 << QList<int>{-120} << 1;
    QTest::newRow("one step up") << 2 << QList<int>{120} << 1;
    QTest::newRow("two steps down") << 0 << QList<int>{-120, -120} << 2;
    QTest::newRow("one double step") << 0 << QList<int>{-240} << 2;
    // Two half notches of -60 add up to one row, while a single -60 leaves the row unchanged.
    QTest::newRow("half steps add up") << 1 << QList<int>{-60, -60} << 2;
    QTest::newRow("a half step does nothing") << 1 << QList<int>{-60} << 1;
    // Wheeling past either end of the four rows keeps the row at 0 or 3.
    QTest::newRow("up at the top stays") << 0 << QList<int>{120} << 0;
    QTest::newRow("down at the bottom stays") << 3 << QList<int>{-120} << 3;
}

// Starts in column 1 and expects column 1 afterwards, so the wheel changes only the current row.
void TestColorGrid::wheelStepsRows()
{
    QFETCH(int, start);
    QFETCH(QList<int>, deltas);
    QFETCH(int, row);
    Fixture f;
    f.go(start, 1);
    for (int d : deltas) wheel(f.grid->viewport(), d);
    QCOMPARE(f.current(), Cell(row, 1));
}

void TestColorGrid::prefixSearchMoves_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<std::optional<QString>>("answer");  // nullopt: the box is cancelled
    QTest::addColumn<Cell>("end");                        // the search starts at (2, 2)
    // Both "Apple" and "apricot" start with "ap" when case is ignored. The expected row 0 fixes
    // which of them the search lands on.
    QTest::newRow("lower case finds capital") << 1 << std::optional<QString>("ap") << Cell(0, 1);
    QTest::newRow("upper case finds lower") << 1 << std::optional<QString>("APR") << Cell(1, 1);
    QTest::newRow("Chinese") << 1 << std::optional<QString>("蘋") << Cell(3, 1);
    // The searched column is the menu column, here 0, where "d0" matches "D004".
    QTest::newRow("other column") << 0 << std::optional<QString>("d0") << Cell(3, 0);
    // A miss, an empty text and a cancelled box all leave the cell at (2, 2), column included.
    QTest::newRow("miss keeps the position") << 1 << std::optional<QString>("zz") << Cell(2, 2);
    QTest::newRow("empty keeps the position") << 1 << std::optional<QString>("") << Cell(2, 2);
    QTest::newRow("cancel keeps the position") << 1 << std::optional<QString>() << Cell(2, 2);
}

void TestColorGrid::prefixSearchMoves()
{
    QFETCH(int, column);
    QFETCH(std::optional<QString>, answer);
    QFETCH(Cell, end);
    Fixture f;
    f.go(2, 2);
    // The answer is queued before the trigger because the search asks for its text while the
    // action runs.
    dialogs.queue<TextQuestion>(answer);
    f.grid->setMenuColumn(column);
    f.grid->searchAction()->trigger();
    const QList<TextQuestion> asked = dialogs.asked<TextQuestion>();
    // Exactly one question per trigger, with its prompt checked as given.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].prompt, QStringLiteral("輸入起始字串"));
    QCOMPARE(f.current(), end);
}

void TestColorGrid::exportCsv_data()
{
    QTest::addColumn<int>("hiddenColumn");  // -1: none
    QTest::addColumn<int>("sortDescendingBy");  // -1: unsorted
    QTest::addColumn<QString>("expected");
    // Every line ends with a trailing comma and CRLF, and amounts lose their separators.
    QTest::newRow("every column") << -1 << -1
                                  << "品號,品名,金額,\r\n00123,Apple,1234.5,\r\nB002,apricot,20,\r\n"
                                     "C003,Banana,300,\r\nD004,蘋果,4000,\r\n";
    QTest::newRow("hidden column left out") << 1 << -1
                                            << "品號,金額,\r\n00123,1234.5,\r\nB002,20,\r\nC003,300,\r\nD004,4000,\r\n";
    // Sorted descending by column 0, the file starts at D004, so rows are written in the order the
    // view shows them.
    QTest::newRow("in the order shown") << -1 << 0
                                        << "品號,品名,金額,\r\nD004,蘋果,4000,\r\nC003,Banana,300,\r\n"
                                           "B002,apricot,20,\r\n00123,Apple,1234.5,\r\n";
}

void TestColorGrid::exportCsv()
{
    QFETCH(int, hiddenColumn);
    QFETCH(int, sortDescendingBy);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    Fixture f;
    f.grid->setTempFolder(dir.filePath(QStringLiteral("app/temp")));  // made on the way
    if (hiddenColumn >= 0) f.grid->setColumnHidden(hiddenColumn, true);
    if (sortDescendingBy >= 0) f.grid->sortByColumn(sortDescendingBy, Qt::DescendingOrder);
    f.grid->exportCsvAction()->trigger();
    const QString path = dir.filePath(QStringLiteral("app/temp/outfile.csv"));
    // The file must begin with the UTF-8 byte-order mark, followed by the expected text in UTF-8.
    QCOMPARE(fileBytes(path), "\xEF\xBB\xBF" + expected.toUtf8());
    // The written file is handed to the desktop once, and no box is shown.
    QCOMPARE(opened, QStringList{path});
    QCOMPARE(messages, QStringList{});
    // Whatever busy cursor or paused painting the export used must be undone by the end.
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(f.grid->updatesEnabled());
}

void TestColorGrid::exportXlsx_data()
{
    QTest::addColumn<bool>("openSucceeds");
    QTest::addColumn<QStringList>("expectedMessages");
    QTest::newRow("opened") << true << QStringList{"資料輸出發送|轉檔完成!"};
    // When opening fails, a second box follows the completion box, and the order is checked.
    QTest::newRow("no program for it")
        << false << QStringList{"資料輸出發送|轉檔完成!", "使用Microsoft Excel|您沒有安裝Microsoft   Excel"};
}

void TestColorGrid::exportXlsx()
{
    QFETCH(bool, openSucceeds);
    QFETCH(QStringList, expectedMessages);
    // this-> is needed because the fetched local of the same name hides the member that the
    // desktop answer reads.
    this->openSucceeds = openSucceeds;
    QTemporaryDir dir;
    Fixture f;
    // The folder already exists here, and the file inside it is named outfile.xlsx.
    f.grid->setTempFolder(dir.path());
    f.grid->exportXlsxAction()->trigger();
    const QString path = dir.filePath(QStringLiteral("outfile.xlsx"));
    QCOMPARE(messages, expectedMessages);
    QCOMPARE(opened, QStringList{path});
    // Codes are left-aligned text and keep their zeros; amounts are numbers.
    const auto cells = readXlsxCells(path);
    // The reader returns an optional, so it is checked before being dereferenced.
    QVERIFY(cells.has_value());
    const Rows expected{kCaptions,
                        {"00123", "Apple", "1234.5"},
                        {"B002", "apricot", "20"},
                        {"C003", "Banana", "300"},
                        {"D004", "蘋果", "4000"}};
    QCOMPARE(*cells, expected);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(f.grid->updatesEnabled());
}

void TestColorGrid::exportFailure_data()
{
    QTest::addColumn<bool>("workbook");
    QTest::newRow("csv") << false;
    QTest::newRow("workbook") << true;
}

void TestColorGrid::exportFailure()
{
    QFETCH(bool, workbook);
    QTemporaryDir dir;
    // A file where the temporary folder should be: nothing can be written.
    QFile blocker(dir.filePath(QStringLiteral("temp")));
    // Creates a real file at the path the folder would take.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Fixture f;
    f.grid->setTempFolder(blocker.fileName());
    (workbook ? f.grid->exportXlsxAction() : f.grid->exportCsvAction())->trigger();
    // Exactly one box is expected. Only its caption is checked, by prefix, and the whole message
    // is printed on failure.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith(QStringLiteral("資料錯誤|")), qPrintable(messages[0]));
    // Nothing is opened, and the cursor and painting are restored on the failure path too.
    QCOMPARE(opened, QStringList{});
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(f.grid->updatesEnabled());
}

void TestColorGrid::enterWalksCells_data()
{
    QTest::addColumn<Cell>("start");
    QTest::addColumn<int>("enters");
    QTest::addColumn<int>("hiddenColumn");
    QTest::addColumn<Cell>("end");
    QTest::newRow("next column") << Cell(0, 0) << 1 << -1 << Cell(0, 1);
    // Enter in the last column goes to column 0 of the next row.
    QTest::newRow("last column wraps to the next row") << Cell(0, 2) << 1 << -1 << Cell(1, 0);
    // From (1, 1) the three presses go to (1, 2), then (2, 0), then (2, 1).
    QTest::newRow("three enters") << Cell(1, 1) << 3 << -1 << Cell(2, 1);
    // Enter on the last cell of the last row stays put.
    QTest::newRow("last cell stays") << Cell(3, 2) << 1 << -1 << Cell(3, 2);
    // With column 1 hidden, Enter goes from column 0 straight to column 2.
    QTest::newRow("hidden column skipped") << Cell(0, 0) << 1 << 1 << Cell(0, 2);
}

void TestColorGrid::enterWalksCells()
{
    QFETCH(Cell, start);
    QFETCH(int, enters);
    QFETCH(int, hiddenColumn);
    QFETCH(Cell, end);
    // A field after the grid with Enter moving focus: Enter in the grid must not reach it.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto model = makeModel();
    auto *grid = new ColorGrid(&window);
    auto *after = new QLineEdit(&window);
    layout->addWidget(grid);
    layout->addWidget(after);
    // Focus handling sits on the window with the line edit as its target, so the focus check at
    // the end proves the grid kept Enter for itself.
    new EnterMovesFocus(&window, {after});
    grid->setModel(model.get());
    if (hiddenColumn >= 0) grid->setColumnHidden(hiddenColumn, true);
    window.show();
    window.activateWindow();
    // Key clicks reach the focus widget only in an active window, so the test waits for it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    grid->setCurrentIndex(model->index(start.first, start.second));
    for (int i = 0; i < enters; ++i) QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(Cell(grid->currentIndex().row(), grid->currentIndex().column()), end);
    QCOMPARE(QApplication::focusWidget(), grid);
}

void TestColorGrid::enterInEditorCommitsAndMoves()
{
    Fixture f;
    f.grid->setEditable(true);
    f.grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.grid.get()));
    f.go(1, 1);
    // Opening the editor moves focus into it, which is how it is found.
    f.grid->edit(f.model->index(1, 1));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    // Selecting all makes the typing replace "apricot" instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Avocado"));
    // Return commits into the model and also moves on from (1, 1) to (1, 2), as Enter does outside
    // an editor.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(f.model->item(1, 1)->text(), QStringLiteral("Avocado"));
    QCOMPARE(f.current(), Cell(1, 2));
}

// A scanner fires its code right after the clerk clicked the current cell:
// every character stays in the cell, also once the click's own edit was due.
void TestColorGrid::keysRightAfterAClickAreKept()
{
    Fixture f;
    f.grid->setEditable(true);
    f.grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.grid.get()));
    f.go(2, 0);
    // The click lands on the center of the cell that is already current.
    const QPoint cell = f.grid->visualRect(f.model->index(2, 0)).center();
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, cell);
    // The first key goes to the grid itself, which opens an editor that holds focus for the rest
    // of the keys.
    QTest::keyClick(f.grid.get(), Qt::Key_4);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("710"));
    // Waits past the double-click interval, when the click's own edit would open. The same editor
    // must still have focus, and its text must still hold "4710".
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(f.model->item(2, 0)->text(), QStringLiteral("4710"));
}

// Without a key, the click on the current cell still opens its editor.
void TestColorGrid::clickOnTheCurrentCellEdits()
{
    Fixture f;
    f.grid->setEditable(true);
    f.grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.grid.get()));
    f.go(1, 1);
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.grid->visualRect(f.model->index(1, 1)).center());
    // Polls, because the editor opens some time after the click rather than during it.
    QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    // Not so on a grid that takes no edits.
    Fixture g;
    g.go(1, 1);
    QTest::mouseClick(g.grid->viewport(), Qt::LeftButton, {}, g.grid->visualRect(g.model->index(1, 1)).center());
    // Waits as long as the editable case could take, so a late editor would have shown up by now.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QVERIFY(!g.grid->findChild<QLineEdit *>());
}

void TestColorGrid::menuActions()
{
    // The grid is never shown; the menu's five actions and their visibility exist from
    // construction. The two sort actions are hidden but can still be triggered, as
    // hiddenSortActions does.
    ColorGrid grid;
    QStringList texts;
    QList<bool> visible;
    for (QAction *a : grid.titleMenu()->actions()) {
        texts << a->text();
        visible << a->isVisible();
    }
    // The extra parentheses keep the commas in the lists from splitting the macro arguments.
    QCOMPARE(texts, (QStringList{"&升序", "&降序", "&起始搜尋", "&匯出資料", "匯出&EXCEL"}));
    QCOMPARE(visible, (QList<bool>{false, false, true, true, true}));
}

void TestColorGrid::titleClickOpensMenu_data()
{
    QTest::addColumn<bool>("rightClickOnCell");
    QTest::addColumn<int>("column");
    QTest::newRow("title 0") << false << 0;
    QTest::newRow("title 2") << false << 2;
    // A right click on any cell of column 1 also opens the title menu for that column.
    QTest::newRow("right click on a cell of column 1") << true << 1;
}

void TestColorGrid::titleClickOpensMenu()
{
    QFETCH(bool, rightClickOnCell);
    QFETCH(int, column);
    Fixture f;
    // Header section positions are only meaningful once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(f.grid.get()));
    f.go(2, 0);
    if (rightClickOnCell) {
        // Row 0 is clicked while row 2 is current, so the last check also shows the click did not
        // move the record.
        const QPoint at = f.grid->visualRect(f.model->index(0, column)).center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, f.grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(f.grid->viewport(), &e);
    } else {
        QHeaderView *h = f.grid->horizontalHeader();
        // Clicks the middle of the section, at half its width and half the header height.
        const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }
    // Visibility is read before closing, and the menu is closed before QVERIFY, so a failure does
    // not leave the popup open.
    const bool shown = f.grid->titleMenu()->isVisible();
    f.grid->titleMenu()->close();
    QVERIFY(shown);
    QCOMPARE(f.grid->menuColumn(), column);
    QCOMPARE(f.current(), Cell(2, 0));  // the menu leaves the record where it was
}

void TestColorGrid::hiddenSortActions_data()
{
    QTest::addColumn<bool>("descending");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("firstRowName");
    // Both descending sorts put the row named "蘋果" first, and both ascending sorts put "Apple"
    // first.
    QTest::newRow("descending by code") << true << 0 << "蘋果";
    QTest::newRow("ascending by code") << false << 0 << "Apple";
    QTest::newRow("descending by name") << true << 1 << "蘋果";
    QTest::newRow("ascending by name") << false << 1 << "Apple";
}

void TestColorGrid::hiddenSortActions()
{
    QFETCH(bool, descending);
    QFETCH(int, column);
    QFETCH(QString, firstRowName);
    Fixture f;
    f.grid->setMenuColumn(column);
    (descending ? f.grid->sortDescendingAction() : f.grid->sortAscendingAction())->trigger();
    // Reads model row 0, so the check relies on the sort reordering the model's own rows.
    QCOMPARE(f.model->item(0, 1)->text(), firstRowName);
}

void TestColorGrid::rowColoursPainted_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<Cell>("cell");
    QTest::addColumn<QColor>("colour");
    // Records alternate between cream and white, and the current record is blue. Row names count
    // from 1, so row 0 is "record 1".
    const QColor cream(255, 251, 240), white(255, 255, 255), blue(0, 68, 255);
    QTest::newRow("record 1 cream") << false << Cell(0, 1) << cream;
    QTest::newRow("record 2 white") << false << Cell(1, 1) << white;
    QTest::newRow("current record blue") << false << Cell(2, 0) << blue;
    QTest::newRow("current record blue in every cell") << false << Cell(2, 2) << blue;
    QTest::newRow("record 4 white") << false << Cell(3, 0) << white;
    // When editable, the focused cell (2, 1) paints white while the rest of its row stays blue.
    QTest::newRow("editable: focused cell white") << true << Cell(2, 1) << white;
    QTest::newRow("editable: rest of the row blue") << true << Cell(2, 0) << blue;
}

void TestColorGrid::rowColoursPainted()
{
    QFETCH(bool, editable);
    QFETCH(Cell, cell);
    QFETCH(QColor, colour);
    Fixture f;
    f.grid->setEditable(editable);
    f.go(2, 1);
    QVERIFY(QTest::qWaitForWindowExposed(f.grid.get()));
    const QImage image = f.grid->viewport()->grab().toImage();
    const QRect r = f.grid->visualRect(f.model->index(cell.first, cell.second));
    // Away from the text (left- or right-aligned), and the silver line at the foot.
    const QPoint blank = cell.second == 2 ? r.topLeft() + QPoint(2, 1) : r.topRight() + QPoint(-3, 1);
    QCOMPARE(image.pixelColor(blank), colour);
    // The bottom line and the right line of each cell rectangle are the silver grid lines.
    QCOMPARE(image.pixelColor(QPoint(r.center().x(), r.bottom())), QColor(192, 192, 192));
    QCOMPARE(image.pixelColor(QPoint(r.right(), r.center().y())), QColor(192, 192, 192));
}

void TestColorGrid::titlesMoneyGreen()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.grid.get()));
    QHeaderView *h = f.grid->horizontalHeader();
    const QImage image = h->viewport()->grab().toImage();
    // Two pixels into section 1, at y = 2, is the header fill.
    QCOMPARE(image.pixelColor(h->sectionViewportPosition(1) + 2, 2), QColor(192, 220, 192));
    // Beyond the last row the grid is grey.
    const QImage body = f.grid->viewport()->grab().toImage();
    // Near the viewport's bottom-left, below the four short rows, only the background shows.
    QCOMPARE(body.pixelColor(5, body.height() - 3), QColor(212, 208, 200));
}

// A list read in batches: moving down reads the next batch as the last row
// read is left, searches and exports read every batch.
void TestColorGrid::listReadInBatches()
{
    QTemporaryDir dir;
    BatchModel model(7);
    // Not shown: a view on screen reads batches by itself until its rows fill it.
    ColorGrid grid;
    grid.setModel(&model);
    grid.setCurrentIndex(model.index(1, 0));
    // Row 1 is the last of the two rows loaded at first. Wheeling down reaches row 2 only if the
    // grid fetches, which loads rows in batches of two.
    wheel(grid.viewport(), -120);
    QCOMPARE(grid.currentIndex().row(), 2);
    QVERIFY(model.loaded() >= 3);
    // The last loaded row in column 1, which is the last of the two columns.
    grid.setCurrentIndex(model.index(model.loaded() - 1, 1));
    const int last = model.loaded() - 1;
    // Calls the Enter handling directly. Wrapping to column 0 needs a row that exists only after
    // another fetch.
    grid.enterKey();  // the last cell of the rows read: Enter goes on to the next batch
    QCOMPARE(grid.currentIndex().row(), last + 1);
    QCOMPARE(grid.currentIndex().column(), 0);

    // Returns true on a hit. "N06" is row 6, beyond everything fetched so far, so the search has
    // to fetch all 7 rows.
    QVERIFY(grid.searchPrefix(0, QStringLiteral("N06")));
    QCOMPARE(grid.currentIndex().row(), 6);
    QCOMPARE(model.loaded(), 7);

    // A new model with 2 of its 5 rows loaded. "N04" is its last row, so it appears in the file
    // only if the export fetched everything.
    BatchModel again(5);
    grid.setModel(&again);
    grid.setTempFolder(dir.path());
    grid.exportCsvAction()->trigger();
    const QString csv = QString::fromUtf8(fileBytes(dir.filePath(QStringLiteral("outfile.csv"))));
    QVERIFY2(csv.contains(QStringLiteral("N04")), qPrintable(csv));
    QCOMPARE(again.loaded(), 5);
}

ORBEL_TEST_MAIN(TestColorGrid)
#include "test_color_grid.moc"
