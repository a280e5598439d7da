// The document and product lookups, driven as a user would, on both engines.

#include "platform/dates.h"
#include "frame/session.h"
#include "frame/windows/color_grid.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "documents/windows/document_pickers.h"
#include "masters/windows/product_pickers.h"
#include "masters/windows/masters_dialogs.h"
#include "documents/windows/documents_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace orbel;

namespace {

// Every row the helpers write belongs to this company, the one session() works in.
const QString ACME = QStringLiteral("ACME");
const QString kSale = QStringLiteral("銷貨");

// The main connection, which the fixture opens in init for the engine of the current row.
Db db() { return Db(conn::Main); }

// Inserts one stock_m header with company, type, number and date set; keys in more are added or
// replace those four.
void addDocument(const QString &type, const QString &no, const QString &date, const QVariantMap &more = {})
{
    QVariantMap row{{QStringLiteral("comp"), ACME},
                    {QStringLiteral("stock_type"), type},
                    {QStringLiteral("stock_no"), no},
                    {QStringLiteral("stock_date"), date}};
    for (auto it = more.cbegin(); it != more.cend(); ++it) row.insert(it.key(), it.value());
    db().insert(QStringLiteral("stock_m"), row);
}

// Every product gets item_p0 100 unless more replaces it; that value shows as the list price on
// picture tiles and as 100 in a scanned pick.
void addItem(const QString &no, const QString &name, const QString &cat, const QVariantMap &more = {})
{
    QVariantMap row{{QStringLiteral("comp"), ACME},
                    {QStringLiteral("item_no"), no},
                    {QStringLiteral("item_name"), name},
                    {QStringLiteral("item_cat"), cat},
                    {QStringLiteral("item_p0"), 100.0}};
    for (auto it = more.cbegin(); it != more.cend(); ++it) row.insert(it.key(), it.value());
    db().insert(QStringLiteral("item"), row);
}

// Several tests insert serials out of order to show that the lists follow sn rather than insertion
// order; sp_type carries the group that the specification picker filters on.
void addCategory(const QString &kind, const QString &name, const QString &sn, const QString &group = {})
{
    db().insert(QStringLiteral("catlog"), {{QStringLiteral("cat_id"), kind + sn},
                                           {QStringLiteral("comp"), ACME},
                                           {QStringLiteral("cat_type"), kind},
                                           {QStringLiteral("cat_name"), name},
                                           {QStringLiteral("sn"), sn},
                                           {QStringLiteral("sp_type"), group}});
}

// The display text of one column, row by row, as the grid shows it after formatting.
QStringList columnTexts(const QAbstractItemModel *m, int column)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, column).data().toString();
    return out;
}

// A double click as a person makes it: a click, then the second press.
void doubleClick(QAbstractItemView *view, const QModelIndex &index)
{
    // Both events go to the viewport at the item's centre, since item views take their mouse input
    // there.
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

void click(QAbstractItemView *view, const QModelIndex &index)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// Runs f on the modal dialog of type D once it is up; f must close it.
template <typename D>
void whenShown(const std::function<void(D *)> &f)
{
    // A zero timer fires only once the event loop runs, which happens inside the modal loop of the
    // pick call made right after, so whenShown must be called before that call; if f leaves the
    // dialog open, it is rejected so that pick can return and the failure can be reported.
    QTimer::singleShot(0, [f] {
        auto *d = qobject_cast<D *>(QApplication::activeModalWidget());
        QVERIFY(d);
        f(d);
        if (d->isVisible()) {
            d->reject();  // never hang on a failure
            QFAIL("the dialog stayed open");
        }
    });
}

}  // namespace

// Drives each picker through its widgets and through its static pick call; init opens a fresh
// fixture and picture folder for each test and cleanup closes the fixture.
class TestLookupDialogs : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // Bound to the fixture's list when the object is built, which works because f is declared
    // above and so is built first; message boxes raised by the pickers are checked there by
    // caption and text.
    QList<MessageBoxQuestion> &messages = f.messages;
    // Made again in each init, so pictures saved by one test never reach the next; session() reads
    // it and so must not run before init.
    std::unique_ptr<QTemporaryDir> folder;

    Session session() const
    {
        Session s;
        s.comp = ACME;
        // Prices print without decimals and quantities with two, which is why a quantity of 2
        // reads 2.00; the #,##0 formats give 1,234 for a total of 1234.
        s.pricePattern = QStringLiteral("%.0f");
        s.priceFormat = QStringLiteral("#,##0");
        s.qtyPattern = QStringLiteral("%.2f");
        s.qtyFormat = QStringLiteral("0.00");
        s.amountFormat = QStringLiteral("#,##0");
        // With the cost right on, the product pickers add a cost column; productMultiPick turns it
        // off to count the columns.
        s.rights.canSeeCost = true;
        // Pictures are read from the image subfolder that init creates.
        s.folders.pictureFolder = folder->filePath(QStringLiteral("image"));
        return s;
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        // QSKIP ends a PostgreSQL row before the fixture opens when no server is configured; the
        // other engine still runs.
        if (test::currentEngine() == test::kPostgres && !test::postgresAvailable()) QSKIP("no PostgreSQL server given");
        const QString err = f.open(test::currentEngine());
        QVERIFY2(err.isEmpty(), qPrintable(err));
        // The pickers are what is tested here: the program's answers show them.
        addMastersDialogs(f.dialogs);
        addDocumentsDialogs(f.dialogs);
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(folder->path()).mkpath(QStringLiteral("image")));
    }
    void cleanup() { f.close(); }

    void documentBrowser()
    {
        // Three sales: S1 today and unpaid, S2 today but with 50 in stock_re1, S5 in February; P1
        // is a purchase of today with 10 in stock_re1.
        const QString today = todayText();
        addDocument(kSale, QStringLiteral("S1"), today, {{QStringLiteral("stock_re1"), 0.0}, {QStringLiteral("stock_total"), 1234.0}});
        addDocument(kSale, QStringLiteral("S2"), today, {{QStringLiteral("stock_re1"), 50.0}});
        addDocument(kSale, QStringLiteral("S5"), QStringLiteral("2025/02/01"), {{QStringLiteral("stock_name"), QStringLiteral("花_園")}});
        addDocument(QStringLiteral("進貨"), QStringLiteral("P1"), today, {{QStringLiteral("stock_re1"), 10.0}});

        {
            // Opened on a day without unpaid documents: empty until a search.
            DocumentBrowser d(db(), session(), QStringLiteral("進貨"));
            QCOMPARE(d.rowCount(), 0);
            // A search lists every purchase in the default date range, P1 included.
            d.searchButton()->click();
            QCOMPARE(d.rowCount(), 1);
        }

        DocumentBrowser d(db(), session(), kSale);
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("單據瀏覽"));
        const QDate now = QDate::currentDate();
        // The default range runs from the first of this month to today.
        QCOMPARE(d.fromDateEdit()->text(), dateText(QDate(now.year(), now.month(), 1)));
        QCOMPARE(d.toDateEdit()->text(), today);
        // S2 is left out because its stock_re1 is not zero, and S5 because it lies outside the
        // range.
        QCOMPARE(d.rowCount(), 1);  // today's, not paid
        QCOMPARE(columnTexts(d.grid()->model(), 0), QStringList{"S1"});
        // Column 5 shows stock_total in the #,##0 format.
        QCOMPARE(d.grid()->model()->index(0, 5).data().toString(), QStringLiteral("1,234"));

        // Enter searches; nothing found says so and clears the text.
        d.searchEdit()->setFocus();
        // S5 lies outside the default range, so this search finds nothing even though the name
        // matches.
        d.searchEdit()->setText(QStringLiteral("花_"));
        QTest::keyClick(d.searchEdit(), Qt::Key_Return);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.back().caption, QStringLiteral("資料錯誤"));
        QCOMPARE(messages.back().text, QStringLiteral("單據不存在!"));
        // The text is cleared and the dialog stays open, so the user can type again.
        QCOMPARE(d.searchEdit()->text(), QString());
        QVERIFY(d.isVisible());

        // A blank date takes that bound away.
        d.fromDateEdit()->clear();
        d.searchEdit()->setText(QStringLiteral("花_"));
        QTest::keyClick(d.searchEdit(), Qt::Key_Return);
        // The message count is still one, so nothing was reported this time.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(columnTexts(d.grid()->model(), 0), QStringList{"S5"});
        // Found rows move the focus to the grid, where Enter accepts the current row.
        QCOMPARE(d.focusWidget(), static_cast<QWidget *>(d.grid()));
        QTest::keyClick(d.grid(), Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.chosenNumber(), std::optional<QString>(QStringLiteral("S5")));

        // Through the opener's call: a double click hands back the number, "離開" nothing.
        whenShown<DocumentBrowser>([](DocumentBrowser *d) { doubleClick(d->grid(), d->grid()->model()->index(0, 1)); });
        // pick builds its own browser, which opens on today's unpaid S1 only, so row 0 is S1.
        QCOMPARE(DocumentBrowser::pick(nullptr, db(), session(), kSale), std::optional<QString>(QStringLiteral("S1")));
        whenShown<DocumentBrowser>([](DocumentBrowser *d) { d->leaveButton()->click(); });
        // Leaving yields nullopt, not an empty number.
        QCOMPARE(DocumentBrowser::pick(nullptr, db(), session(), kSale), std::nullopt);
    }

    void sourceDocumentPickers()
    {
        // A sale never closed (stock_close NULL), one closed, an order.
        addDocument(kSale, QStringLiteral("S1"), QStringLiteral("2025/03/01"), {{QStringLiteral("stock_name"), QStringLiteral("王小明")}});
        addDocument(kSale, QStringLiteral("S4"), QStringLiteral("2025/03/02"), {{QStringLiteral("stock_close"), QStringLiteral("Y")}});
        addDocument(QStringLiteral("訂購"), QStringLiteral("O1"), QStringLiteral("2025/03/03"), {{QStringLiteral("stock_close"), QStringLiteral("N")}});

        // Lists the sales a return may start from; it opens empty until a search.
        ReturnSourcePicker d(db(), session(), kSale);
        d.show();
        QCOMPARE(d.rowCount(), 0);
        // The number and Enter: the document is listed and put forward.
        d.searchEdit()->setText(QStringLiteral("S1"));
        // Text that equals a document number is looked up as that number.
        QTest::keyClick(d.searchEdit(), Qt::Key_Return);
        QVERIFY(messages.isEmpty());
        QCOMPARE(d.rowCount(), 1);
        QCOMPARE(d.focusWidget(), static_cast<QWidget *>(d.grid()));

        // A closed one is not found, neither as a number nor as text.
        d.searchEdit()->setText(QStringLiteral("S4"));
        QTest::keyClick(d.searchEdit(), Qt::Key_Return);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.back().caption, QStringLiteral("資料錯誤"));
        QCOMPARE(messages.back().text, QStringLiteral("訂購單不存在!"));
        QCOMPARE(d.rowCount(), 0);

        // Not a number: the text is searched.
        d.searchEdit()->setText(QStringLiteral("小明"));
        QTest::keyClick(d.searchEdit(), Qt::Key_Return);
        QCOMPARE(messages.size(), 1);
        // The name 王小明 contains the text, so S1 is found by name, and no new message was added.
        QCOMPARE(d.rowCount(), 1);
        QTest::keyClick(d.grid(), Qt::Key_Return);
        const std::optional<QSqlRecord> r = d.chosenRecord();
        QVERIFY(r);
        QCOMPARE(text(*r, QStringLiteral("stock_no")), QStringLiteral("S1"));
        QCOMPARE(text(*r, QStringLiteral("stock_type")), kSale);

        whenShown<ReturnSourcePicker>([](ReturnSourcePicker *d) {
            // An empty search lists every open sale: S1 only, since S4 is closed and O1 is an
            // order.
            d->searchButton()->click();
            QCOMPARE(d->rowCount(), 1);
            d->leaveButton()->click();
        });
        // Leaving after a search still yields no record.
        QVERIFY(!ReturnSourcePicker::pick(nullptr, db(), session(), kSale));

        whenShown<StoreOrderPicker>([](StoreOrderPicker *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("訂單轉入"));
            d->searchButton()->click();
            // O1, with stock_close N, is the only row, and it comes back as a full record.
            doubleClick(d->grid(), d->grid()->model()->index(0, 0));
        });
        const std::optional<QSqlRecord> order = StoreOrderPicker::pick(nullptr, db(), session());
        QVERIFY(order);
        QCOMPARE(text(*order, QStringLiteral("stock_no")), QStringLiteral("O1"));
    }

    void repairJobs()
    {
        // A database made before the workshop's tables.
        db().exec(QStringLiteral("drop table service_m"));
        {
            // Before the repair tables exist the list stays empty, without an error.
            RepairJobPicker d(db(), session());
            d.searchButton()->click();
            QCOMPARE(d.rowCount(), 0);
            QVERIFY(messages.isEmpty());
        }
        // Only the columns the picker reads are created, all as TEXT.
        db().exec(QStringLiteral("create table service_m (comp TEXT, ser_no TEXT, ser_date TEXT, ser_ip TEXT,"
                                 " ser_name TEXT, car_no TEXT, car_brand TEXT, ser_ivno TEXT, ser_tel1 TEXT)"));
        // R2 is inserted first, so the order below shows sorting by number.
        for (const char *no : {"R2", "R1"})
            db().insert(QStringLiteral("service_m"), {{QStringLiteral("comp"), ACME},
                                                      {QStringLiteral("ser_no"), QString::fromLatin1(no)},
                                                      {QStringLiteral("ser_date"), QStringLiteral("2025/03/01")},
                                                      {QStringLiteral("car_no"), QStringLiteral("ABC-") + QString::fromLatin1(no)}});
        whenShown<RepairJobPicker>([](RepairJobPicker *d) {
            // Clearing the start date takes that bound away, as in the browser.
            d->fromDateEdit()->clear();
            // Lower-case abc still finds the car numbers ABC-R1 and ABC-R2.
            d->searchEdit()->setText(QStringLiteral("abc"));
            QTest::keyClick(d->searchEdit(), Qt::Key_Return);
            QCOMPARE(columnTexts(d->grid()->model(), 0), (QStringList{"R1", "R2"}));
            // Down from the first row makes R2 current, and Enter returns it.
            QTest::keyClick(d->grid(), Qt::Key_Down);
            QTest::keyClick(d->grid(), Qt::Key_Return);
        });
        const std::optional<QSqlRecord> job = RepairJobPicker::pick(nullptr, db(), session());
        QVERIFY(job);
        QCOMPARE(text(*job, QStringLiteral("ser_no")), QStringLiteral("R2"));
    }

    void transactionHistory()
    {
        // Each row's date ends in its number's digit: D1 is 2025/01/01, D2 is 2025/01/02, and so
        // on.
        for (const auto &[type, no, partner] : {std::tuple{kSale, "D1", "C1"}, std::tuple{QStringLiteral("銷貨退回"), "D2", "C1"},
                                                std::tuple{QStringLiteral("進貨"), "D3", "C1"}, std::tuple{kSale, "D4", "C2"}})
            db().insert(QStringLiteral("stock_item"), {{QStringLiteral("comp"), ACME},
                                                       {QStringLiteral("stock_type"), type},
                                                       {QStringLiteral("stock_no"), QString::fromLatin1(no)},
                                                       {QStringLiteral("stock_date"), QStringLiteral("2025/01/0") + QString::fromLatin1(no).right(1)},
                                                       {QStringLiteral("item_no"), QStringLiteral("X")},
                                                       {QStringLiteral("stock_ip"), QString::fromLatin1(partner)},
                                                       {QStringLiteral("item_q"), 2.0}});
        // Asks for the history of product X with partner C1, from a sales-return slip.
        TradeHistoryDialog d(db(), session(), QStringLiteral("銷貨退回"), QStringLiteral("X"), QStringLiteral("C1"));
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("交易查詢"));
        QCOMPARE(d.partnerLabel()->text(), QStringLiteral("對象編號:C1"));
        QCOMPARE(d.productLabel()->text(), QStringLiteral("產品編號:X"));
        QVERIFY(!d.searchEdit()->isVisible());
        // D1 and D2 belong to C1, a sale and a sale return; D3, a purchase, and D4, another
        // partner's sale, are left out; D2, the later date, comes first.
        QCOMPARE(columnTexts(d.grid()->model(), 2), (QStringList{"D2", "D1"}));
        // Quantity 2 through the %.2f quantity pattern.
        QCOMPARE(d.grid()->model()->index(0, 4).data().toString(), QStringLiteral("2.00"));
        // For a look only: a double click does not close it.
        doubleClick(d.grid(), d.grid()->model()->index(0, 0));
        QVERIFY(d.isVisible());
    }

    void productSearch()
    {
        // Serials 001 and 002 set the order of the category box after its first entry.
        addCategory(QStringLiteral("C"), QStringLiteral("花"), QStringLiteral("001"));
        addCategory(QStringLiteral("C"), QStringLiteral("盆"), QStringLiteral("002"));
        addItem(QStringLiteral("A001"), QStringLiteral("Rose"), QStringLiteral("花"));
        addItem(QStringLiteral("A002"), QStringLiteral("rose's pot"), QStringLiteral("盆"));
        addItem(QStringLiteral("B100"), QStringLiteral("100% 好"), QStringLiteral("花"));

        ProductSearchDialog d(db(), session());
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("產品搜尋"));
        QCOMPARE(d.rowCount(), 0);
        QCOMPARE(d.categoryBox()->count(), 3);  // blank, then the categories in order
        QCOMPARE(d.categoryBox()->itemText(1), QStringLiteral("花"));

        d.searchEdit()->setFocus();
        // Upper-case ROSE matches both Rose and rose's pot, and the apostrophe in the data raises
        // no error.
        d.searchEdit()->setText(QStringLiteral("ROSE"));
        QTest::keyClick(d.searchEdit(), Qt::Key_Return);
        QCOMPARE(columnTexts(d.grid()->model(), 0), (QStringList{"A001", "A002"}));
        // A title click sorts, ascending first; the grid's own menu stays shut.
        emit d.grid()->horizontalHeader()->sectionClicked(1);
        QCOMPARE(d.titleText(1), QStringLiteral("產品名稱 ▲"));
        QCOMPARE(columnTexts(d.grid()->model(), 0), (QStringList{"A001", "A002"}));  // R before r
        emit d.grid()->horizontalHeader()->sectionClicked(1);
        QCOMPARE(d.titleText(1), QStringLiteral("產品名稱 ▼"));
        QCOMPARE(columnTexts(d.grid()->model(), 0), (QStringList{"A002", "A001"}));
        QVERIFY(!d.grid()->titleMenu()->isVisible());

        // A % in the search is taken as a plain character: only 100% 好 matches, not every product.
        d.searchEdit()->setText(QStringLiteral("%"));
        d.searchButton()->click();
        QCOMPARE(columnTexts(d.grid()->model(), 0), QStringList{"B100"});

        // A category lists its products.
        d.categoryBox()->setCurrentIndex(1);
        // setCurrentIndex alone does not search; activated is what a user's choice emits.
        emit d.categoryBox()->activated(1);
        // Rose sorts after 100% 好, so in the descending name order set above it comes first.
        QCOMPARE(columnTexts(d.grid()->model(), 0), (QStringList{"A001", "B100"}));  // still by name, descending
        // A double click accepts and returns the record of that row.
        doubleClick(d.grid(), d.grid()->model()->index(0, 1));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(text(*d.chosenRecord(), QStringLiteral("item_no")), QStringLiteral("A001"));

        whenShown<ProductSearchDialog>([](ProductSearchDialog *d) {
            d->searchButton()->click();
            d->leaveButton()->click();
        });
        // Leaving after a search still returns no record.
        QVERIFY(!ProductSearchDialog::pick(nullptr, db(), session()));
    }

    void productMultiPick()
    {
        addCategory(QStringLiteral("C"), QStringLiteral("花"), QStringLiteral("001"));
        // Only A001 has a cost, so the record read back below can be told apart.
        addItem(QStringLiteral("A001"), QStringLiteral("玫瑰"), QStringLiteral("花"), {{QStringLiteral("item_cost"), 30.0}});
        addItem(QStringLiteral("A002"), QStringLiteral("百合"), QStringLiteral("花"));
        addItem(QStringLiteral("A003"), QStringLiteral("蘭花"), QStringLiteral("花"));
        addItem(QStringLiteral("P001"), QStringLiteral("陶盆"), QString());
        {
            // A category given is searched at once.
            ProductMultiPicker d(db(), session(), QStringLiteral("花"));
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            QCOMPARE(d.windowTitle(), QStringLiteral("選取產品"));
            QCOMPARE(d.categoryBox()->currentText(), QStringLiteral("花"));
            // The given category is already searched: its three products are listed.
            QCOMPARE(d.rowCount(), 3);
            // Column 6 is the cost column, there because session() grants the cost right.
            QCOMPARE(d.titleText(6), QStringLiteral("成本"));
            // Sorted by number descending, then marked by clicks and Enter.
            d.clickTitle(0);
            // The first click sorts ascending and the second descending.
            d.clickTitle(0);
            QCOMPARE(columnTexts(d.grid()->model(), 0), (QStringList{"A003", "A002", "A001"}));
            // Marking toggles: rows 2 and 1 are marked, row 1 is unmarked again, and Enter below
            // marks the current row 0.
            click(d.grid(), d.grid()->model()->index(2, 0));
            click(d.grid(), d.grid()->model()->index(1, 0));
            click(d.grid(), d.grid()->model()->index(1, 0));  // a second click unmarks
            d.grid()->setCurrentIndex(d.grid()->model()->index(0, 0));
            QTest::keyClick(d.grid(), Qt::Key_Return);
            QVERIFY(d.isMarked(0) && !d.isMarked(1) && d.isMarked(2));
            QCOMPARE(d.markCountLabel()->text(), QStringLiteral("已選 2 筆"));
            // Marking never closes the picker; only take ends it.
            QVERIFY(d.isVisible());
            d.takeButton()->click();
            // Codes come in the grid's current order, A003 before A001, not in the order they were
            // marked.
            QCOMPARE(d.chosenCodes(), (QStringList{"A003", "A001"}));  // in list order
            // The last chosen record is A001, with its cost of 30 kept.
            QCOMPARE(d.chosenRecords().back().value(QStringLiteral("item_cost")).toDouble(), 30.0);
        }
        {
            // Without a category every product is looked through; "離開" hands back nothing.
            ProductMultiPicker d(db(), session());
            // Opened without a category, the list stays empty until a search.
            QCOMPARE(d.rowCount(), 0);
            d.searchEdit()->setText(QStringLiteral("盆"));
            d.searchButton()->click();
            QCOMPARE(columnTexts(d.grid()->model(), 0), QStringList{"P001"});
            d.toggleRow(0);
            d.leaveButton()->click();
            // A row marked before leaving is not handed back.
            QVERIFY(d.chosenRecords().empty());
        }
        Session noCost = session();
        noCost.rights.canSeeCost = false;
        // Without the cost right the cost column at index 6 is left out, so six columns remain.
        QCOMPARE(ProductMultiPicker(db(), noCost).rows()->columnCount(), 6);
    }

    void barcodeDialog()
    {
        addCategory(QStringLiteral("C"), QStringLiteral("花"), QStringLiteral("001"));
        // Level-1 prices of 88.5 and 60; the list price stays at addItem's 100.
        addItem(QStringLiteral("4710001"), QStringLiteral("玫瑰"), QStringLiteral("花"), {{QStringLiteral("item_p1"), 88.5}});
        addItem(QStringLiteral("4710002"), QStringLiteral("百合"), QStringLiteral("花"), {{QStringLiteral("item_p1"), 60.0}});

        BarcodePicker d(db(), session());
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("產品搜尋"));
        // Codes are entered by scanning, so there is no search button.
        QVERIFY(!d.searchButton()->isVisible());
        // Scanned twice: two rows of quantity 1, the level-1 price rounded.
        for (int i = 0; i < 2; ++i) {
            d.searchEdit()->setFocus();
            // keyClicks types the code one key at a time, as a scanner would, and Return adds the
            // product.
            QTest::keyClicks(d.searchEdit(), QStringLiteral("4710001"));
            QTest::keyClick(d.searchEdit(), Qt::Key_Return);
            QCOMPARE(d.searchEdit()->text(), QString());  // ready for the next code
        }
        QCOMPARE(int(d.pickList().size()), 2);
        // Each scan adds its own row rather than raising a quantity; 88.5 rounds to 89 and the
        // quantity starts at 1.
        QCOMPARE(d.pickList()[1], (PickedProduct{QStringLiteral("4710001"), QStringLiteral("玫瑰"), 100.0, 89.0, 1.0, QString()}));
        QCOMPARE(columnTexts(d.pickModel(), 3), (QStringList{"89", "89"}));

        // An apostrophe after the code matches no product: a message, and nothing added.
        d.searchEdit()->setText(QStringLiteral("4710001'"));
        QTest::keyClick(d.searchEdit(), Qt::Key_Return);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.back().caption, QStringLiteral("資料錯誤"));
        QCOMPARE(messages.back().text, QStringLiteral("產品不存在!"));
        QCOMPARE(int(d.pickList().size()), 2);

        // Quantities and prices typed: not above 0 becomes 0.
        PickListModel *m = d.pickModel();
        // −3 is not above 0, so it becomes 0.
        QVERIFY(m->setData(m->index(0, 4), QStringLiteral("-3")));
        // 2.345 is kept to two decimals as 2.35.
        QVERIFY(m->setData(m->index(1, 4), QStringLiteral("2.345")));
        // Text that is not a number is accepted and stored as price 0.
        QVERIFY(m->setData(m->index(1, 3), QStringLiteral("abc")));
        // Column 0, the code, is not editable.
        QVERIFY(!m->setData(m->index(1, 0), QStringLiteral("X")));
        QCOMPARE(d.pickList()[0].quantity, 0.0);
        QCOMPARE(d.pickList()[1].quantity, 2.35);
        QCOMPARE(d.pickList()[1].unitPrice, 0.0);

        // "刪除" takes the current row off.
        d.pickGrid()->setCurrentIndex(m->index(0, 0));
        // Row 0 was current, so the row set to 0 goes and the 2.35 row moves up.
        d.deleteButton()->click();
        QCOMPARE(int(d.pickList().size()), 1);
        QCOMPARE(d.pickList()[0].quantity, 2.35);

        // A category lists its products; a double click adds one.
        d.categoryBox()->setCurrentIndex(1);
        emit d.categoryBox()->activated(1);
        QCOMPARE(d.rowCount(), 2);
        // Row 1 is 4710002; a double click adds it at its level-1 price of 60 and the dialog stays
        // open.
        doubleClick(d.grid(), d.grid()->model()->index(1, 0));
        QVERIFY(d.isVisible());
        QCOMPARE(d.pickList().back().code, QStringLiteral("4710002"));
        QCOMPARE(d.pickList().back().unitPrice, 60.0);

        d.confirmButton()->click();
        // Confirm accepts and hands back the pick list: the 2.35 row and 4710002.
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const auto list = d.confirmedList();
        QVERIFY(list);
        QCOMPARE(int(list->size()), 2);

        // ALT+X leaves with nothing.
        whenShown<BarcodePicker>([](BarcodePicker *d) {
            // scan adds a row first, showing that leaving drops a filled list too.
            QVERIFY(d->scan(QStringLiteral("4710002")));
            d->activateWindow();
            // The shortcut reaches only an active window, so the test waits for it.
            QVERIFY(QTest::qWaitForWindowActive(d));
            QTest::keyClick(d->searchEdit(), Qt::Key_X, Qt::AltModifier);
            QTRY_VERIFY(!d->isVisible());  // a shortcut presses its button a moment later
        });
        QCOMPARE(BarcodePicker::pick(nullptr, db(), session()), std::nullopt);
    }

    void pictureCatalogue()
    {
        addCategory(QStringLiteral("C"), QStringLiteral("花"), QStringLiteral("001"));
        QImage img(60, 40, QImage::Format_RGB32);
        img.fill(Qt::red);
        // Ten products F01 to F10, F01–F04 in the category, each with an offer price of 80.
        for (int i = 1; i <= 10; ++i) {
            const QString no = QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0'));
            // F03's file is missing; the others are in the picture folder.
            if (i != 3) QVERIFY(img.save(folder->filePath(QStringLiteral("image/") + no + QStringLiteral(".png"))));
            addItem(no, QStringLiteral("花%1").arg(i), i <= 4 ? QStringLiteral("花") : QString(),
                    {{QStringLiteral("item_pic"), no + QStringLiteral(".png")},
                     {QStringLiteral("item_pt"), 80.0},
                     {QStringLiteral("item_pts"), QStringLiteral("是")}});
        }
        // N01 has no picture and stays out of the catalogue.
        addItem(QStringLiteral("N01"), QStringLiteral("無圖"), QString());
        // A name that points outside the folder is looked for inside it only.
        QVERIFY(img.save(folder->filePath(QStringLiteral("Z01.png"))));
        // Z01's file exists, but one level above the folder, so its tile shows the missing-file
        // text.
        addItem(QStringLiteral("Z01"), QStringLiteral("外面"), QString(), {{QStringLiteral("item_pic"), QStringLiteral("../Z01.png")}});

        ProductPicturePicker d(db(), session());
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("產品搜尋"));
        // Ten F products plus Z01; F03 counts even though its file is missing.
        QCOMPARE(d.rowCount(), 11);  // only products with a picture
        QCOMPARE(d.pages(), 2);
        QCOMPARE(d.pageLabel()->text(), QStringLiteral("1 / 2"));
        QVERIFY(!d.priorPageButton()->isEnabled());
        const std::vector<PictureTile *> &tiles = d.tiles();
        QVERIFY(!tiles[0]->pictureMissing());
        QVERIFY(tiles[2]->pictureMissing());
        QCOMPARE(tiles[2]->pictureLabel()->text(), QStringLiteral("檔案遺失"));
        // Number, category, an empty brand, list price 100 from addItem, then offer price 80 with
        // its flag.
        QCOMPARE(tiles[0]->infoLabel()->text(),
                 QStringLiteral("編號:F01\n大類:花\n品牌:\n定價:100\n特價:80 (是)"));

        d.nextPageButton()->click();
        QCOMPARE(d.page(), 1);
        QVERIFY(!d.nextPageButton()->isEnabled());
        // Page two starts at F09, so a page holds eight tiles: F01–F08 on the first, then F09, F10
        // and Z01, leaving tile 3 empty.
        QCOMPARE(tiles[2]->product().value(QStringLiteral("item_no")).toString(), QStringLiteral("Z01"));
        QVERIFY(tiles[2]->pictureMissing());
        QVERIFY(tiles[3]->product().isEmpty());

        // A click adds; "輸入數量" and Enter sets the current row's quantity.
        QTest::mouseClick(tiles[0], Qt::LeftButton);
        QTest::mouseClick(tiles[1], Qt::LeftButton);
        QCOMPARE(int(d.pickList().size()), 2);
        // Tile 0 on page two is F09; its two price values are 0 here, where a scan gave 100 and
        // 89.
        QCOMPARE(d.pickList()[0], (PickedProduct{QStringLiteral("F09"), QStringLiteral("花9"), 0, 0, 1, QString()}));
        d.quantityEdit()->setFocus();
        d.quantityEdit()->setText(QStringLiteral("2.345"));
        // Enter sets the quantity of the current row, the last added F10, rounded to 2.35; F09
        // keeps 1.
        QTest::keyClick(d.quantityEdit(), Qt::Key_Return);
        QCOMPARE(d.pickList()[1].quantity, 2.35);
        QCOMPARE(d.pickList()[0].quantity, 1.0);
        // A double click takes a row off.
        doubleClick(d.pickGrid(), d.pickGrid()->model()->index(0, 0));
        QCOMPARE(int(d.pickList().size()), 1);
        QCOMPARE(d.pickList()[0].code, QStringLiteral("F10"));

        // With a category, the text is looked for in the names.
        d.categoryBox()->setCurrentIndex(1);
        d.searchEdit()->setText(QStringLiteral("花"));
        d.searchButton()->click();
        // Category 花 plus the text 花 finds F01–F04, whose names contain it, and paging goes back
        // to the first page.
        QCOMPARE(d.rowCount(), 4);
        QCOMPARE(d.page(), 0);
        QCOMPARE(d.pageLabel()->text(), QStringLiteral("1 / 1"));
        // Tiles past the four results are cleared.
        QVERIFY(tiles[4]->product().isEmpty());

        d.finishButton()->click();
        const auto list = d.confirmedList();
        QVERIFY(list);
        QCOMPARE(int(list->size()), 1);
        // The confirmed list keeps the 2.35 quantity set earlier.
        QCOMPARE(list->front().quantity, 2.35);

        whenShown<ProductPicturePicker>([](ProductPicturePicker *d) {
            QTest::mouseClick(d->tiles()[0], Qt::LeftButton);
            d->leaveButton()->click();
        });
        // A tile picked before leaving is not handed back.
        QCOMPARE(ProductPicturePicker::pick(nullptr, db(), session()), std::nullopt);
    }

    void specificationsAndCategories()
    {
        const QString specKind = QStringLiteral("spec");
        // Serials are inserted out of order, and the list below follows sn.
        addCategory(specKind, QStringLiteral("紅"), QStringLiteral("003"), QStringLiteral("顏色"));
        addCategory(specKind, QStringLiteral("大"), QStringLiteral("001"), QStringLiteral("尺寸"));
        addCategory(specKind, QStringLiteral("白"), QStringLiteral("002"), QStringLiteral("顏色"));
        {
            SpecificationPicker d(db(), session(), QStringLiteral("A001"));
            d.show();
            QCOMPARE(d.windowTitle(), QStringLiteral("商品規格 - A001"));
            // Ordered by serial: 001, 002, 003.
            QCOMPARE(columnTexts(d.grid()->model(), 0), (QStringList{"大", "白", "紅"}));
            // Three entries for two groups; choosing index 2 and emitting activated filters the
            // list to that group.
            QCOMPARE(d.groupBox()->count(), 3);
            d.groupBox()->setCurrentIndex(2);  // 顏色
            emit d.groupBox()->activated(2);
            QCOMPARE(columnTexts(d.grid()->model(), 0), (QStringList{"白", "紅"}));
            d.selectAllButton()->click();
            d.takeButton()->click();
            // Take hands back the names of every selected row, in list order.
            QCOMPARE(d.chosenNames(), (QStringList{"白", "紅"}));
        }
        whenShown<SpecificationPicker>([](SpecificationPicker *d) {
            d->selectAllButton()->click();
            d->leaveButton()->click();
        });
        // Leaving yields an empty list even after select all; no product number is given here.
        QCOMPARE(SpecificationPicker::pickMany(nullptr, db(), session(), QString()), QStringList());

        addCategory(QStringLiteral("TA"), QStringLiteral("2號桌"), QStringLiteral("002"));
        addCategory(QStringLiteral("TA"), QStringLiteral("1號桌"), QStringLiteral("001"));
        // The kind label follows the kind asked for, so C and TA get different labels.
        QCOMPARE(CategoryPicker(db(), session(), QStringLiteral("C")).kindLabel()->text(), QStringLiteral("類別"));
        whenShown<CategoryPicker>([](CategoryPicker *d) {
            QCOMPARE(d->kindLabel()->text(), QStringLiteral("桌號"));
            // The table entries, inserted 002 first, are listed by serial.
            QCOMPARE(columnTexts(d->grid()->model(), 0), (QStringList{"1號桌", "2號桌"}));
            doubleClick(d->grid(), d->grid()->model()->index(1, 0));
        });
        const std::optional<QSqlRecord> table = CategoryPicker::pick(nullptr, db(), session(), QStringLiteral("TA"));
        QVERIFY(table);
        QCOMPARE(text(*table, QStringLiteral("cat_name")), QStringLiteral("2號桌"));
        whenShown<CategoryPicker>([](CategoryPicker *d) { d->leaveButton()->click(); });
        // Leaving returns no record.
        QVERIFY(!CategoryPicker::pick(nullptr, db(), session(), QStringLiteral("TA")));
    }
};

ORBEL_TEST_MAIN(TestLookupDialogs)
#include "test_lookup_dialogs.moc"
