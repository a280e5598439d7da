// The products window, driven as a user would, on both engines.

#include "masters/categories.h"
#include "masters/products.h"
#include "masters/windows/product_window.h"
#include "platform/grid_export.h"
#include "platform/schema.h"
#include "shell/company_setup.h"
#include "frame/rights.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_history_tab.h"
#include "frame/windows/toolbar.h"
#include "support/rights_letters.h"
#include "support/fake_shell.h"
#include "support/picture_files.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "masters/windows/product_pickers.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace orbel;

// Registering Rights with the meta-type system lets QTest use it as a data column, as
// newProductTakesTheSaveRight_data does.
Q_DECLARE_METATYPE(orbel::Rights)

namespace {

using test::FakeShell;

// Default company for the helpers below; other companies are passed explicitly.
const QString ACME = QStringLiteral("ACME");

using test::bytesOf;
using test::writeImage;

}  // namespace

// Qt Test class that runs every test once per engine row against a fresh fixture. Each test also
// gets a new temporary folder that holds the picture and temp folders named in context(), so
// picture files never survive from one test to the next.
class TestProductWindow : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    QList<MessageBoxQuestion> &messages = f.messages;
    bool &answer = f.answer;
    FakeShell shell;
    // Recreated in init. Replacing the pointer destroys the previous QTemporaryDir, which removes
    // its folder.
    std::unique_ptr<QTemporaryDir> folder;

    // Administrator context for the products window. Prices use "%.0f" (whole numbers, shown with
    // thousands separators) and quantities "%.2f". For example, 1234.6 typed as a price is kept as
    // 1235 and shown as 1,235, and a quantity of 1.256 becomes 1.26. The picture and temp folders
    // live inside this test's folder.
    WindowContext context(Rights r = test::kAllRights)
    {
        WindowContext c = test::adminContext(QStringLiteral("iteminput"), r);
        c.session.userName = QStringLiteral("王小明");
        c.session.pricePattern = QStringLiteral("%.0f");
        c.session.priceFormat = QStringLiteral("#,##0");
        c.session.qtyPattern = QStringLiteral("%.2f");
        c.session.qtyFormat = QStringLiteral("0.00");
        c.session.amountFormat = QStringLiteral("#,##0");
        c.session.folders.pictureFolder = folder->filePath(QStringLiteral("image"));
        c.session.folders.tempFolder = folder->filePath(QStringLiteral("temp"));
        c.shell = &shell;
        return c;
    }
    static Db db() { return Db(conn::Main); }
    static int products() { return db().scalar(QStringLiteral("select count(*) from item where comp = 'ACME'")).toInt(); }
    // Returns an empty record when the number is missing, so callers can test isEmpty().
    static QSqlRecord product(const QString &no, const QString &comp = ACME)
    {
        const auto rows = db().rows(QStringLiteral("select * from item where comp = ? and item_no = ?"), {comp, no});
        return rows.empty() ? QSqlRecord() : rows.front();
    }
    // Seeds a product directly. The list price is set to 100 before the extra columns are copied,
    // so an entry in more replaces it or any other default.
    static void addProduct(const QString &no, const QVariantMap &more = {}, const QString &comp = ACME)
    {
        QVariantMap row = newProductRow(comp);
        row.insert(QStringLiteral("item_no"), no);
        row.insert(QStringLiteral("item_p0"), 100.0);
        for (auto it = more.cbegin(); it != more.cend(); ++it) row.insert(it.key(), it.value());
        db().insert(QStringLiteral("item"), row);
    }
    // setText does not emit editingFinished, so it is emitted by hand. The window rounds and
    // stores a typed price only when the field is left, and the tests rely on that.
    static void type(QLineEdit *e, const QString &text)
    {
        e->setFocus();
        e->setText(text);
        emit e->editingFinished();
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        ORBEL_OPEN_WINDOW_FIXTURE(f);
        shell.drills.clear();
        // A new folder per test; the one from the previous test is removed.
        folder = std::make_unique<QTemporaryDir>();
    }
    void cleanup() { f.close(); }

    // Adds a product through the form: a refused empty save, the barcode check digit, a required
    // list price, price rounding and fill-in, then a duplicate number and searches by barcode and
    // name.
    void addWithBarcodeAndListPrice()
    {
        ProductWindow w(context());
        w.show();
        QCOMPARE(w.titleLabel()->text(), QStringLiteral("產品資料管理"));
        QCOMPARE(w.tabs()->tabText(0), QStringLiteral("產品資料"));
        QCOMPARE(w.tabs()->tabText(3), QStringLiteral("內容說明"));
        // An empty list leaves the number field, print and special-price buttons disabled.
        QVERIFY(!w.field(QStringLiteral("item_no"))->isEnabled());
        QVERIFY(!w.toolbar()->printButton()->isEnabled());
        QVERIFY(!w.specialPriceButton()->isEnabled());
        w.tabs()->setCurrentIndex(2);
        // Insert switches back to the first tab from tab 2.
        w.toolbar()->insertButton()->click();
        QCOMPARE(w.tabs()->currentIndex(), 0);
        QVERIFY(!w.field(QStringLiteral("item_no"))->isReadOnly());
        QVERIFY(w.barcodeButton()->isEnabled());
        QVERIFY(!w.grid()->isEnabled());
        QVERIFY(!w.toolbar()->insertButton()->isEnabled());
        QVERIFY(!w.toolbar()->deleteButton()->isEnabled());
        // A new product's item_pts defaults to the no choice.
        QCOMPARE(w.combo(QStringLiteral("item_pts"))->currentText(), QStringLiteral("否"));

        // Saving an empty product says what is missing first.
        w.toolbar()->postButton()->click();
        // The number is the first missing field reported.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.back().caption, QStringLiteral("資料錯誤"));
        QCOMPARE(messages.back().text, QStringLiteral("產品編號不可以為空!"));

        // A letter among twelve characters is refused; twelve digits get the check digit.
        QLineEdit *no = w.field(QStringLiteral("item_no"));
        // Twelve characters with a letter are refused as a barcode with a Confirmation-kind
        // message, and the field keeps what was typed.
        QTest::keyClicks(no, QStringLiteral("49012345678A"));
        w.barcodeButton()->click();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.back().kind, MessageKind::Confirmation);
        QCOMPARE(messages.back().text, QStringLiteral("\n\r條碼輸入有誤!請重新檢查資料是否正確!"));
        QCOMPARE(no->text(), QStringLiteral("49012345678A"));
        // Twelve digits gain a thirteenth. The expected 4 matches the EAN-13 weighting: the
        // odd-position digits sum to 24, the even-position ones to 34, and 24 + 3×34 = 126; ten
        // minus the last digit 6 gives 4.
        no->setText(QStringLiteral("490123456789"));
        w.barcodeButton()->click();
        QCOMPARE(no->text(), QStringLiteral("4901234567894"));
        w.field(QStringLiteral("item_name"))->setText(QStringLiteral("紅玫瑰"));

        w.toolbar()->postButton()->click();
        // With a number and a name, the list price is the next field required.
        QCOMPARE(messages.back().text, QStringLiteral("產品定價不可以為空!"));
        QCOMPARE(products(), 0);

        // Prices are rounded by the pattern when the field is left; a typed 0 stays 0.
        QLineEdit *p0 = w.field(QStringLiteral("item_p0"));
        type(p0, QStringLiteral("1234.6"));
        QCOMPARE(w.items()->value(QStringLiteral("item_p0")).toDouble(), 1235.0);
        QCOMPARE(p0->text(), QStringLiteral("1,235"));
        type(w.field(QStringLiteral("item_p2")), QStringLiteral("0"));
        // A price typed and then emptied becomes null again.
        type(w.field(QStringLiteral("item_p1")), QStringLiteral("5"));
        type(w.field(QStringLiteral("item_p1")), QString());  // emptied again: no price
        QVERIFY(w.items()->value(QStringLiteral("item_p1")).isNull());
        // Still three messages: this save raised none.
        w.toolbar()->postButton()->click();
        QCOMPARE(messages.size(), 3);
        const QSqlRecord r = product(QStringLiteral("4901234567894"));
        QVERIFY(!r.isEmpty());
        // Every price left empty is filled from the list price 1235 on save, including the emptied
        // item_p1 and the cost.
        for (const char *c : {"item_p1", "item_p3", "item_p4", "item_pt", "item_cost"})
            QCOMPARE(r.value(QLatin1String(c)).toDouble(), 1235.0);
        QCOMPARE(r.value(QStringLiteral("item_p2")).toDouble(), 0.0);
        QVERIFY(!r.value(QStringLiteral("item_p2")).isNull());
        // The saved row gets item_open Y and the default item_pts.
        QCOMPARE(text(r, QStringLiteral("item_open")), QStringLiteral("Y"));
        QCOMPARE(text(r, QStringLiteral("item_pts")), QStringLiteral("否"));

        // Browsing the saved product: its number is fixed, the list is back.
        QCOMPARE(w.items()->state(), DataState::Browse);
        QVERIFY(w.field(QStringLiteral("item_no"))->isReadOnly());
        QVERIFY(!w.barcodeButton()->isEnabled());
        QVERIFY(w.grid()->isEnabled());
        QVERIFY(w.toolbar()->deleteButton()->isEnabled());
        // After the save, the filled-in price shows in the form with the price format.
        QCOMPARE(w.field(QStringLiteral("item_p1"))->text(), QStringLiteral("1,235"));

        // The same number again.
        w.toolbar()->insertButton()->click();
        // A second product with the same number is refused and the table still has one row.
        w.field(QStringLiteral("item_no"))->setText(QStringLiteral("4901234567894"));
        type(w.field(QStringLiteral("item_p0")), QStringLiteral("1"));
        w.toolbar()->postButton()->click();
        QCOMPARE(messages.back().text, QStringLiteral("產品編號重覆!"));
        QCOMPARE(products(), 1);
        answer = true;
        // Cancelling the new row with a yes answer drops it from the list.
        w.toolbar()->cancelButton()->click();
        QCOMPARE(w.items()->count(), 1);

        // A scanned barcode in the search box finds the product.
        addProduct(QStringLiteral("OTHER"));
        // The scanned barcode finds its product exactly. A part of the name finds it too, and an
        // empty search lists all products again, including OTHER.
        w.toolbar()->searchEdit()->setText(QStringLiteral("4901234567894"));
        w.toolbar()->searchButton()->click();
        QCOMPARE(w.items()->count(), 1);
        QCOMPARE(w.field(QStringLiteral("item_name"))->text(), QStringLiteral("紅玫瑰"));
        w.toolbar()->searchEdit()->setText(QStringLiteral("玫瑰"));
        w.toolbar()->searchButton()->click();
        QCOMPARE(w.items()->count(), 1);
        w.toolbar()->searchEdit()->clear();
        w.toolbar()->searchButton()->click();
        QCOMPARE(w.items()->count(), 2);
    }

    void editCancelDeleteAndLeave()
    {
        // P1 has its own item_p1 of 80. P2 has one specification line, so the spec list has
        // something to follow when moving between products.
        addProduct(QStringLiteral("P1"), {{QStringLiteral("item_name"), QStringLiteral("甲")}, {QStringLiteral("item_p1"), 80.0}});
        addProduct(QStringLiteral("P2"), {{QStringLiteral("item_name"), QStringLiteral("乙")}});
        db().insert(QStringLiteral("item_spec"), {{QStringLiteral("comp"), ACME}, {QStringLiteral("item_no"), QStringLiteral("P2")},
                                                  {QStringLiteral("sn"), QStringLiteral("001")},
                                                  {QStringLiteral("spec_memo"), QStringLiteral("說明")}});
        ProductWindow w(context());
        w.show();
        QCOMPARE(w.items()->count(), 2);
        QCOMPARE(w.field(QStringLiteral("item_name"))->text(), QStringLiteral("甲"));
        // A price never given shows empty in the list and the form, never as 0.
        QAbstractItemModel *list = w.grid()->model();
        // Column 9 is the list price, shown 100 by the price pattern. Column 14 is a price never
        // given, shown blank.
        QCOMPARE(list->headerData(9, Qt::Horizontal).toString(), QStringLiteral("標準定價"));
        QCOMPARE(list->index(0, 9).data().toString(), QStringLiteral("100"));
        QCOMPARE(list->headerData(14, Qt::Horizontal).toString(), QStringLiteral("優惠價3"));
        QCOMPARE(list->index(0, 14).data().toString(), QString());
        QCOMPARE(w.field(QStringLiteral("item_p3"))->text(), QString());
        // Prior is disabled on the first row.
        QVERIFY(!w.toolbar()->priorButton()->isEnabled());
        w.toolbar()->nextButton()->click();
        QCOMPARE(w.field(QStringLiteral("item_name"))->text(), QStringLiteral("乙"));
        // The spec lines follow the current product: P2 has one.
        QCOMPARE(w.specLines()->count(), 1);

        // Emptying a price in the form leaves no price: saving fills it from the list price.
        w.toolbar()->priorButton()->click();
        // Emptying a price counts as a change: Post turns on, and navigation and the list are
        // locked.
        type(w.field(QStringLiteral("item_p1")), QString());
        QVERIFY(w.toolbar()->postButton()->isEnabled());
        QVERIFY(!w.toolbar()->nextButton()->isEnabled());
        QVERIFY(!w.grid()->isEnabled());
        // Declining the cancel question keeps the edit, with Post still enabled.
        answer = false;
        w.toolbar()->cancelButton()->click();
        QCOMPARE(messages.back().text, QStringLiteral("確定要取消嗎?"));
        QVERIFY(w.toolbar()->postButton()->isEnabled());
        // Accepting restores P1's own 80.
        answer = true;
        w.toolbar()->cancelButton()->click();
        QCOMPARE(w.field(QStringLiteral("item_p1"))->text(), QStringLiteral("80"));
        // Saving an emptied price fills it from the list price, so item_p1 becomes 100.
        type(w.field(QStringLiteral("item_p1")), QString());
        w.toolbar()->postButton()->click();
        QCOMPARE(product(QStringLiteral("P1")).value(QStringLiteral("item_p1")).toDouble(), 100.0);

        // Leaving while editing asks first.
        w.field(QStringLiteral("item_name"))->setText(QStringLiteral("改"));
        answer = false;
        QVERIFY(!w.close());
        QCOMPARE(messages.back().caption, QStringLiteral("離開確認"));
        QCOMPARE(messages.back().text, QStringLiteral("確定要離開嗎?"));
        answer = true;
        // Leaves editing so the delete steps below start from browsing.
        w.toolbar()->cancelButton()->click();

        // Delete asks; the product's lines go with it.
        w.toolbar()->nextButton()->click();
        // Declining the delete question keeps both products.
        answer = false;
        w.toolbar()->deleteButton()->click();
        QCOMPARE(messages.back().caption, QStringLiteral("刪除確認"));
        QCOMPARE(messages.back().text, QStringLiteral("確定要刪除嗎?"));
        QCOMPARE(products(), 2);
        answer = true;
        // The delete also removes P2's specification lines. The only line in item_spec belonged to
        // P2, so the whole table is checked. P1 becomes current.
        w.toolbar()->deleteButton()->click();
        QCOMPARE(products(), 1);
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from item_spec")).toInt(), 0);
        QCOMPARE(w.field(QStringLiteral("item_name"))->text(), QStringLiteral("甲"));
    }

    void rightsDecideTheButtons()
    {
        addProduct(QStringLiteral("P1"), {{QStringLiteral("item_cost"), 7.0}});
        // Only the fourth of the six rights is granted. Insert, delete, copy, import and picture
        // choice are disabled.
        ProductWindow w(context({false, false, false, true, false, false}));
        w.show();
        QVERIFY(!w.toolbar()->insertButton()->isEnabled());
        QVERIFY(!w.toolbar()->deleteButton()->isEnabled());
        QVERIFY(!w.copyButton()->isEnabled());
        QVERIFY(!w.importAction()->isEnabled());
        QVERIFY(!w.pickPictureButton()->isEnabled());
        // Labels come later; costs are for those who may see them.
        QVERIFY(!w.toolbar()->printButton()->isEnabled());
        // The cost field is hidden, and so is component column 4, which holds a component's cost,
        // as componentsFromTheProductPicker shows.
        QVERIFY(w.field(QStringLiteral("item_cost"))->isHidden());
        QVERIFY(w.componentGrid()->isColumnHidden(4));
        // A typed change cannot be saved without the right.
        w.field(QStringLiteral("item_name"))->setText(QStringLiteral("改"));
        // Without the save right a typed change leaves Post disabled.
        QVERIFY(!w.toolbar()->postButton()->isEnabled());
        // Clicking a disabled button does nothing, so the copy panel stays hidden.
        w.copyButton()->click();
        QVERIFY(w.copyPanel()->isHidden());
    }

    // The same new-product flow with and without the save right; the add right is in both rows.
    void newProductTakesTheSaveRight_data()
    {
        QTest::addColumn<Rights>("rights");
        QTest::newRow("add and save") << test::rightsOf(QStringLiteral("as"));
        QTest::newRow("add only") << test::rightsOf(QStringLiteral("a"));
    }
    void newProductTakesTheSaveRight()
    {
        QFETCH(Rights, rights);
        ProductWindow w(context(rights));
        w.show();
        w.toolbar()->insertButton()->click();
        w.field(QStringLiteral("item_no"))->setText(QStringLiteral("P9"));
        type(w.field(QStringLiteral("item_p0")), QStringLiteral("10"));
        // Both the Post button and the Post key action follow canSave. Without the right, the key
        // action returns false and saves nothing.
        QCOMPARE(w.toolbar()->postButton()->isEnabled(), rights.canSave);
        QCOMPARE(w.runKeyAction(KeyAction::Post), rights.canSave);
        QCOMPARE(products(), rights.canSave ? 1 : 0);
        // Neither row shows a message: a new product without the save right is not refused with a
        // message, it simply cannot be saved.
        QVERIFY(messages.isEmpty());
    }

    // Each row names an action and letter rights for test::rightsOf. The action is expected to be
    // refused with those rights.
    void actionsRefusedWithoutTheirRight_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("rights");
        QTest::newRow("新增") << "insert" << "sdp";
        QTest::newRow("存檔") << "post" << "adp";
        QTest::newRow("刪除") << "delete" << "asp";
        QTest::newRow("圖檔選取") << "pickPicture" << "adp";
        QTest::newRow("圖檔刪除") << "clearPicture" << "adp";
        QTest::newRow("拷貝") << "copy" << "sdp";
        QTest::newRow("資料匯入") << "import" << "sdp";
    }
    // The control is forced on, or the method called directly, so the refusal must come from the
    // handler. Exactly one no-right message must appear, and the product, its picture name and the
    // picture folder must all stay unchanged.
    void actionsRefusedWithoutTheirRight()
    {
        QFETCH(QString, action);
        QFETCH(QString, rights);
        // P1 already has a picture name, so the clear and pick cases have something to leave
        // alone.
        addProduct(QStringLiteral("P1"), {{QStringLiteral("item_name"), QStringLiteral("甲")},
                                          {QStringLiteral("item_pic"), QStringLiteral("ACMEIP1.jpg")}});
        ProductWindow w(context(test::rightsOf(rights)));
        w.show();
        // A button left enabled, or a call from elsewhere: the handler itself refuses.
        auto press = [](QAbstractButton *b) {
            b->setEnabled(true);
            b->click();
        };
        if (action == QLatin1String("insert")) {
            press(w.toolbar()->insertButton());
        } else if (action == QLatin1String("post")) {
            w.field(QStringLiteral("item_name"))->setText(QStringLiteral("改"));
            press(w.toolbar()->postButton());
        } else if (action == QLatin1String("delete")) {
            press(w.toolbar()->deleteButton());
        } else if (action == QLatin1String("pickPicture")) {
            // A real image is written first so the pick could proceed if the right check were
            // passed.
            const QString source = folder->filePath(QStringLiteral("new.png"));
            writeImage(source, Qt::red);
            w.choosePicture(source);
        } else if (action == QLatin1String("clearPicture")) {
            press(w.clearPictureButton());
        } else if (action == QLatin1String("copy")) {
            w.copyTargetEdit()->setText(QStringLiteral("NEW"));
            press(w.copyRunButton());
        } else {
            // The workbook does not exist. Since only the refusal is expected, the right is
            // checked before the file is opened.
            w.importFrom(folder->filePath(QStringLiteral("products.xlsx")));
        }
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().caption, noRightRefusal().caption);
        QCOMPARE(messages.front().text, noRightRefusal().text);
        QCOMPARE(products(), 1);
        const QSqlRecord r = product(QStringLiteral("P1"));
        QCOMPARE(text(r, QStringLiteral("item_name")), QStringLiteral("甲"));
        QCOMPARE(text(r, QStringLiteral("item_pic")), QStringLiteral("ACMEIP1.jpg"));
        QVERIFY(!QFile::exists(folder->filePath(QStringLiteral("image/ACMEIP1.png"))));
    }

    void specificationLinesAndComponents()
    {
        addProduct(QStringLiteral("SET"), {{QStringLiteral("item_name"), QStringLiteral("花籃")}});
        // Two components of SET, each with quantity 2.
        for (const char *no : {"C1", "C2"})
            db().insert(QStringLiteral("item_bom"), {{QStringLiteral("comp"), ACME}, {QStringLiteral("item_no"), QStringLiteral("SET")},
                                                     {QStringLiteral("item_ano"), QString::fromLatin1(no)},
                                                     {QStringLiteral("item_q"), 2.0}});
        ProductWindow w(context());
        w.show();
        // Tab 3 holds the specification lines and components; SET is current with both components
        // listed.
        w.tabs()->setCurrentIndex(3);
        QCOMPARE(w.components()->count(), 2);
        QVERIFY(w.addComponentButton()->isEnabled());

        // Adding a spec line starts editing and locks the list. Row 0 gets text in both columns.
        w.addSpecButton()->click();
        QVERIFY(w.toolbar()->postButton()->isEnabled());
        QVERIFY(!w.grid()->isEnabled());
        QAbstractItemModel *specModel = w.specGrid()->model();
        specModel->setData(specModel->index(0, 0), QStringLiteral("顏色"));
        specModel->setData(specModel->index(0, 1), QStringLiteral("紅"));
        // Row 1 is left empty and is dropped on save. Row 2 gets text only in column 1. The
        // survivors are numbered 001 and 002 with no gap.
        w.addSpecButton()->click();  // left empty: dropped
        w.addSpecButton()->click();
        specModel->setData(specModel->index(2, 1), QStringLiteral("大"));

        // A quantity emptied in the grid is no quantity, not 0; a typed one is rounded.
        QAbstractItemModel *bom = w.componentGrid()->model();
        const QModelIndex qty = bom->index(0, 2);
        // The edit role keeps the raw 2; the display role shows 2.00 by the quantity pattern.
        QCOMPARE(qty.data(Qt::EditRole).toString(), QStringLiteral("2"));
        QCOMPARE(qty.data().toString(), QStringLiteral("2.00"));
        // Emptying the cell stores null and shows blank, not 0.
        QVERIFY(bom->setData(qty, QString()));
        QVERIFY(w.components()->value(0, QStringLiteral("item_q")).isNull());
        QCOMPARE(qty.data().toString(), QString());
        // A typed quantity is rounded to the pattern's two places: 1.256 becomes 1.26.
        QVERIFY(bom->setData(qty, QStringLiteral("1.256")));
        QCOMPARE(w.components()->value(0, QStringLiteral("item_q")).toDouble(), 1.26);

        // Row 1 is C2, so only C1 stays in item_bom after the save.
        w.componentGrid()->setCurrentIndex(bom->index(1, 0));
        w.deleteComponentButton()->click();
        // The save writes spec lines and components together without a message.
        w.toolbar()->postButton()->click();
        QVERIFY(messages.isEmpty());
        QStringList lines;
        for (const QSqlRecord &r : db().rows(QStringLiteral("select * from item_spec where item_no = 'SET' order by sn")))
            lines << text(r, QStringLiteral("sn")) + QLatin1Char(' ') + text(r, QStringLiteral("spec_memo"));
        QCOMPARE(lines, (QStringList{QStringLiteral("001 紅"), QStringLiteral("002 大")}));
        const auto comps = db().rows(QStringLiteral("select * from item_bom where item_no = 'SET'"));
        QCOMPARE(int(comps.size()), 1);
        QCOMPARE(text(comps.front(), QStringLiteral("item_ano")), QStringLiteral("C1"));
        QCOMPARE(comps.front().value(QStringLiteral("item_q")).toDouble(), 1.26);
        // After the save, the list is enabled again.
        QVERIFY(w.grid()->isEnabled());
    }

    void pictureChooseShowOpenAndClear()
    {
        addProduct(QStringLiteral("P1"));
        const QString source = folder->filePath(QStringLiteral("rose.png"));
        writeImage(source, Qt::red);
        ProductWindow w(context());
        w.show();
        // P1 has no picture: the box is empty with no text, and Open is disabled.
        QVERIFY(w.pictureBox()->pixmap().isNull());
        QCOMPARE(w.pictureBox()->text(), QString());
        QVERIFY(!w.openPictureButton()->isEnabled());

        // The chosen file is copied byte for byte into the picture folder under the company, an I,
        // the number and the source extension. Only the file name goes into item_pic, and the
        // product is put into editing.
        w.choosePicture(source);
        const QString stored = folder->filePath(QStringLiteral("image/ACMEIP1.png"));
        QCOMPARE(bytesOf(stored), bytesOf(source));
        QCOMPARE(w.field(QStringLiteral("item_pic"))->text(), QStringLiteral("ACMEIP1.png"));
        QVERIFY(w.toolbar()->postButton()->isEnabled());
        // Fitted into 200 x 200, proportions kept.
        QCOMPARE(w.pictureBox()->pixmap().size(), QSize(200, 50));
        w.toolbar()->postButton()->click();
        QCOMPARE(text(product(QStringLiteral("P1")), QStringLiteral("item_pic")), QStringLiteral("ACMEIP1.png"));

        // Another picture for the same product: asked before the old one is replaced.
        const QString other = folder->filePath(QStringLiteral("lily.png"));
        writeImage(other, Qt::blue, {100, 300});
        // The stored name already exists, so choosing asks before overwriting. A no answer keeps
        // the old bytes and the old picture shown.
        answer = false;
        w.choosePicture(other);
        QCOMPARE(messages.back().caption, QStringLiteral("確認"));
        QCOMPARE(messages.back().text, QStringLiteral("檔案已經存在是否覆蓋?"));
        QVERIFY(messages.back().question);
        QCOMPARE(bytesOf(stored), bytesOf(source));
        QCOMPARE(w.pictureBox()->pixmap().size(), QSize(200, 50));  // the existing file
        // A yes answer overwrites the file. The 100 by 300 image scaled to a height of 200 has
        // width 100×200/300 = 66.7, shown as 66.
        answer = true;
        w.choosePicture(other);
        QCOMPARE(bytesOf(stored), bytesOf(other));
        QCOMPARE(w.pictureBox()->pixmap().size(), QSize(66, 200));

        QVERIFY(w.openPictureButton()->isEnabled());
        // desktopOpenedBy clicks the button and returns the path passed to the desktop opener. It
        // must be the stored file.
        const QString opened = test::desktopOpenedBy(f.dialogs, w.openPictureButton());
        QCOMPARE(QFileInfo(opened).absoluteFilePath(), QFileInfo(stored).absoluteFilePath());

        // "刪除" forgets the picture; the file stays for others that may use it.
        w.clearPictureButton()->click();
        QCOMPARE(w.field(QStringLiteral("item_pic"))->text(), QString());
        QVERIFY(w.pictureBox()->pixmap().isNull());
        w.toolbar()->postButton()->click();
        QCOMPARE(text(product(QStringLiteral("P1")), QStringLiteral("item_pic")), QString());
        QVERIFY(QFile::exists(stored));

        // A name whose file cannot be read says so.
        db().exec(QStringLiteral("update item set item_pic = 'broken.png' where item_no = 'P1'"));
        test::writeNoPicture(folder->filePath(QStringLiteral("image/broken.png")));
        w.toolbar()->searchButton()->click();
        QCOMPARE(w.pictureBox()->text(), QStringLiteral("無法顯示圖片"));
    }

    // Product numbers with separators, a drive colon or twenty digits each become one picture file
    // name. Each name must be non-empty, free of slashes and backslashes, saved as item_pic, and
    // inside the picture folder.
    void hostileNumbersKeepPicturesInTheFolder()
    {
        const QString source = folder->filePath(QStringLiteral("p.jpg"));
        writeImage(source, Qt::green);
        ProductWindow w(context());
        w.show();
        for (const QString &no : {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral("C:x"),
                                  QStringLiteral("12345678901234567890")}) {
            w.toolbar()->insertButton()->click();
            w.field(QStringLiteral("item_no"))->setText(no);
            type(w.field(QStringLiteral("item_p0")), QStringLiteral("1"));
            w.choosePicture(source);
            const QString name = w.field(QStringLiteral("item_pic"))->text();
            // qPrintable shows the offending number or name if the check fails.
            QVERIFY2(!name.isEmpty(), qPrintable(no));
            QVERIFY2(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')), qPrintable(name));
            w.toolbar()->postButton()->click();
            QCOMPARE(text(product(no), QStringLiteral("item_pic")), name);
        }
        // None of the numbers raised a message.
        QVERIFY(messages.isEmpty());
        // Every file is inside the picture folder, nothing beside or above it.
        QStringList inside = QDir(folder->filePath(QStringLiteral("image"))).entryList(QDir::Files, QDir::Name);
        QCOMPARE(inside, (QStringList{QStringLiteral("ACMEI..%2Fx.jpg"), QStringLiteral("ACMEI12345678901234567890.jpg"),
                                      QStringLiteral("ACMEIC%3Ax.jpg"), QStringLiteral("ACMEIa%2Fb.jpg"),
                                      QStringLiteral("ACMEIa%5Cb.jpg")}));
        // The test folder itself still holds only the source file, so nothing was written beside
        // or above the picture folder.
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList{QStringLiteral("p.jpg")});
        QCOMPARE(products(), 5);
    }

    void transactionsStockAndDrillDown()
    {
        addProduct(QStringLiteral("P1"));
        ProductWindow w(context());
        w.show();
        // Before there are documents (or their tables) both lists are empty, without an error.
        w.tabs()->setCurrentIndex(1);
        QCOMPARE(w.kindBox()->currentText(), QStringLiteral("全部"));
        w.transactionsTab()->queryButton()->click();
        QCOMPARE(w.transactions()->count(), 0);
        QCOMPARE(w.stock()->count(), 0);
        QVERIFY(messages.isEmpty());

        // The trade line table is created here on engines that lack it, so the rest runs on every
        // engine.
        if (!tableExists(db(), QStringLiteral("stock_item")))
            db().exec(QStringLiteral("create table stock_item (comp text, stock_type text, stock_no text, "
                                     "stock_date text, stock_store text, stock_sn text, item_no text, "
                                     "item_q double precision, item_dis integer, item_p double precision, "
                                     "item_s double precision, stock_num double precision)"));
        // item_q holds the quantity without sign and stock_num the signed movement: negative for
        // the sale and the repair.
        const auto line = [](const char *type, const char *no, const char *date, const char *store, double num) {
            db().insert(QStringLiteral("stock_item"), {{QStringLiteral("comp"), ACME},
                                                       {QStringLiteral("stock_type"), QString::fromUtf8(type)},
                                                       {QStringLiteral("stock_no"), QString::fromLatin1(no)},
                                                       {QStringLiteral("stock_date"), QString::fromLatin1(date)},
                                                       {QStringLiteral("stock_store"), QString::fromUtf8(store)},
                                                       {QStringLiteral("item_no"), QStringLiteral("P1")},
                                                       {QStringLiteral("item_q"), std::abs(num)},
                                                       {QStringLiteral("stock_num"), num}});
        };
        // Four movements for P1 in two stores: a purchase, a sale, an adjustment and a repair, in
        // date order.
        line("進貨", "B1", "2026/01/02", "倉庫", 10);
        line("銷貨", "S1", "2026/01/05", "總店", -3);
        line("庫存調整", "J1", "2026/01/06", "總店", 1);
        line("維修", "R1", "2026/01/07", "總店", -1);

        // Moving to the product reads its stock.
        w.toolbar()->searchButton()->click();
        // Moving to the product reads its stock: two rows for the four lines. Quantities show two
        // decimals by the quantity pattern.
        QCOMPARE(w.stock()->count(), 2);
        QCOMPARE(w.stockGrid()->model()->index(1, 1).data().toString(), QStringLiteral("-3.00"));

        // Filtering by the sale kind leaves only S1.
        w.kindBox()->setCurrentText(QStringLiteral("銷貨"));
        w.transactionsTab()->queryButton()->click();
        QCOMPARE(w.transactions()->count(), 1);
        w.kindBox()->setCurrentText(QStringLiteral("全部"));
        // From the third onward, with all kinds, the purchase is dated too early and the
        // adjustment is not listed. S1 and R1 remain.
        w.transactionsTab()->fromDateEdit()->setText(QStringLiteral("2026/01/03"));
        w.transactionsTab()->queryButton()->click();
        QCOMPARE(w.transactions()->count(), 2);  // S1 and R1; the adjustment is left out
        QVERIFY(w.transactionsTab()->fromDateEdit()->isReadOnly());

        // Only registered document windows can be opened.
        w.setOpenableWindows({});
        w.transactionsTab()->grid()->setCurrentIndex(w.transactionsTab()->grid()->model()->index(0, 0));
        QVERIFY(!w.transactionsTab()->openButton()->isEnabled());
        w.setOpenableWindows({QStringLiteral("astock")});
        QVERIFY(w.transactionsTab()->openButton()->isEnabled());
        w.transactionsTab()->openButton()->click();
        // The drill names the window, the document type and the number.
        QCOMPARE(shell.drills, QStringList{QStringLiteral("astock|銷貨|S1")});
        // A repair line has no window to open.
        w.transactionsTab()->grid()->setCurrentIndex(w.transactionsTab()->grid()->model()->index(1, 0));
        QVERIFY(!w.transactionsTab()->openButton()->isEnabled());

        // Another product: the list belonged to the one before.
        addProduct(QStringLiteral("P2"));
        w.toolbar()->searchButton()->click();
        w.toolbar()->nextButton()->click();
        QCOMPARE(w.transactions()->count(), 0);
        QCOMPARE(w.stock()->count(), 0);
        QVERIFY(!w.transactionsTab()->openButton()->isEnabled());
    }

    void copyFromAnotherCompany()
    {
        // createCompany's result tests false when it succeeds.
        QVERIFY(!createCompany(db(), {QStringLiteral("B"), QString(), QStringLiteral("pw")}));
        QVERIFY(!createCompany(db(), {QStringLiteral("C"), QString(), QStringLiteral("pw")}));
        // C loses its account rows, which keeps it out of the source companies.
        db().exec(QStringLiteral("delete from account where comp = 'C'"));
        // The source product in B has a picture name, which the copy is expected not to carry
        // over.
        addProduct(QStringLiteral("SRC"), {{QStringLiteral("item_name"), QStringLiteral("別家的玫瑰")},
                                           {QStringLiteral("item_pic"), QStringLiteral("BISRC.jpg")}},
                   QStringLiteral("B"));
        addProduct(QStringLiteral("MINE"), {{QStringLiteral("item_name"), QStringLiteral("自己的")}});
        ProductWindow w(context());
        w.show();
        QVERIFY(w.copyPanel()->isHidden());
        w.copyButton()->click();
        QVERIFY(w.copyPanel()->isVisible());
        QStringList companies;
        for (int i = 0; i < w.copyFromBox()->count(); ++i) companies << w.copyFromBox()->itemText(i);
        // Only companies with accounts are offered. The current company is preselected, and the
        // source number starts as the current product's.
        QCOMPARE(companies, (QStringList{ACME, QStringLiteral("B")}));  // not C: no account there
        QCOMPARE(w.copyFromBox()->currentText(), ACME);
        QCOMPARE(w.copySourceEdit()->text(), QStringLiteral("MINE"));

        // A target number that already exists in ACME is refused.
        w.copyTargetEdit()->setText(QStringLiteral("MINE"));
        w.copyRunButton()->click();
        QCOMPARE(messages.back().text, QStringLiteral("產品編號重複!"));
        // Switching the source to B keeps MINE as the source number; B has no such product, so the
        // copy is refused and nothing is added.
        w.copyFromBox()->setCurrentText(QStringLiteral("B"));
        w.copyTargetEdit()->setText(QStringLiteral("NEW"));
        w.copyRunButton()->click();
        QCOMPARE(messages.back().text, QStringLiteral("來源編號錯誤!"));  // B has no MINE
        QCOMPARE(messages.back().caption, QStringLiteral("資料錯誤"));
        QCOMPARE(products(), 1);
        // A valid source copies the product under the new number, closes the panel and makes NEW
        // current. The name comes across, but the picture name does not.
        w.copySourceEdit()->setText(QStringLiteral("SRC"));
        w.copyRunButton()->click();
        QCOMPARE(messages.size(), 2);
        QVERIFY(w.copyPanel()->isHidden());
        QCOMPARE(products(), 2);
        QCOMPARE(w.items()->text(QStringLiteral("item_no")), QStringLiteral("NEW"));
        QCOMPARE(w.field(QStringLiteral("item_name"))->text(), QStringLiteral("別家的玫瑰"));
        QCOMPARE(w.field(QStringLiteral("item_pic"))->text(), QString());
    }

    void importCategoryFilterAndExport()
    {
        addCategory(db(), ACME, QStringLiteral("C"), QStringLiteral("花材"));
        addProduct(QStringLiteral("OLD"), {{QStringLiteral("item_cat"), QStringLiteral("花材")}});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("products.xlsx"));
        // writeXlsxFile returns an empty string when it succeeds. The workbook updates OLD with an
        // empty category and adds N1 with a new category and a fractional price.
        QCOMPARE(writeXlsxFile(path, {QStringLiteral("產品編號"), QStringLiteral("產品名稱"), QStringLiteral("產品大類"),
                                      QStringLiteral("標準定價")},
                               {{QStringLiteral("OLD"), QStringLiteral("改名"), QString(), QStringLiteral("1")},
                                {QStringLiteral("N1"), QStringLiteral("新品"), QStringLiteral("盆栽"), QStringLiteral("99.5")}},
                               {true, true, true, false}),
                 QString());
        ProductWindow w(context());
        w.show();
        w.importFrom(path);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.back().caption, QStringLiteral("完成"));
        QCOMPARE(messages.back().text, QStringLiteral("匯入完畢!"));
        QCOMPARE(w.items()->count(), 2);
        // 99.5 from the workbook is stored as 100, the whole number the "%.0f" price pattern
        // gives.
        QCOMPARE(product(QStringLiteral("N1")).value(QStringLiteral("item_p0")).toDouble(), 100.0);
        // Unlike the partner import, an existing product is updated from the workbook: OLD's name
        // takes the row's empty cell.
        QCOMPARE(text(product(QStringLiteral("OLD")), QStringLiteral("item_name")), QString());

        // The new category is offered at once, and filters the list.
        QComboBox *filter = w.categoryFilter();
        QCOMPARE(filter->itemText(0), QStringLiteral("全部"));
        const int potted = filter->findText(QStringLiteral("盆栽"));
        QVERIFY(potted > 0);
        // setCurrentIndex does not emit activated, so the signal is sent by hand to apply the
        // filter as a user pick would.
        filter->setCurrentIndex(potted);
        emit filter->activated(potted);
        QCOMPARE(w.items()->count(), 1);
        QCOMPARE(w.items()->text(QStringLiteral("item_no")), QStringLiteral("N1"));
        filter->setCurrentIndex(0);
        emit filter->activated(0);
        QCOMPARE(w.items()->count(), 2);

        // A missing workbook gives a data error and adds nothing.
        w.importFrom(dir.filePath(QStringLiteral("missing.xlsx")));
        QCOMPARE(messages.back().caption, QStringLiteral("資料錯誤"));
        QCOMPARE(products(), 2);

        // "資料匯出" writes the list as it is shown.
        bool openedCsv = false;
        // The fake opener records that the export tried to open the written file.
        f.dialogs.answer<DesktopOpen>([&openedCsv](QWidget *, const DesktopOpen &) {
            openedCsv = true;
            return true;
        });
        w.exportAction()->trigger();
        QVERIFY(openedCsv);
        QFile csv(w.grid()->csvPath());
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(csv.readAll());
        // The CSV starts from the grid's column titles and contains N1's row with its category.
        QVERIFY(written.contains(QStringLiteral("產品編號,產品名稱,")));
        QVERIFY(written.contains(QStringLiteral("N1,新品,盆栽,")));
    }

    // Thousands of products: the list shows its first page at once and
    // reads the next as the grid scrolls, Next goes on past the rows read,
    // a saved product is found again and the export has every product.
    void longListReadAsItScrolls()
    {
        {
            // The 700 seeded products are written in one committed transaction.
            Transaction tx(db());
            const StatementCache reuse(db());
            // The number is zero-padded to four digits, e.g. 7 becomes P0007, so text order equals
            // numeric order.
            for (int i = 0; i < 700; ++i) addProduct(QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')));
            tx.commit();
        }
        ProductWindow w(context());
        w.show();
        // Only the first 300 rows are read on opening.
        QCOMPARE(w.items()->count(), 300);
        QScrollBar *bar = w.grid()->verticalScrollBar();
        // Scrolling to the bottom reads the next page: 600 rows, ending at P0599.
        bar->setValue(bar->maximum());
        QCOMPARE(w.items()->count(), 600);
        QCOMPARE(w.items()->text(599, QStringLiteral("item_no")), QStringLiteral("P0599"));

        // Next past the last read row reads the rest, making 700 in all, and lands on P0600.
        w.items()->setCurrent(599);
        QVERIFY(w.toolbar()->nextButton()->isEnabled());
        w.toolbar()->nextButton()->click();
        QCOMPARE(w.field(QStringLiteral("item_no"))->text(), QStringLiteral("P0600"));
        QCOMPARE(w.items()->count(), 700);

        // After the save, the saved product is still current even though it lies beyond the first
        // page.
        type(w.field(QStringLiteral("item_name")), QStringLiteral("改名"));
        w.toolbar()->postButton()->click();
        QCOMPARE(text(product(QStringLiteral("P0600")), QStringLiteral("item_name")), QStringLiteral("改名"));
        QCOMPARE(w.items()->text(QStringLiteral("item_no")), QStringLiteral("P0600"));
        QCOMPARE(w.field(QStringLiteral("item_name"))->text(), QStringLiteral("改名"));

        // The export holds every product, from the first to the last, not only the rows read.
        f.dialogs.answer<DesktopOpen>([](QWidget *, const DesktopOpen &) { return true; });
        w.exportAction()->trigger();
        QFile csv(w.grid()->csvPath());
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(csv.readAll());
        QVERIFY(written.contains(QStringLiteral("P0000,")));
        QVERIFY(written.contains(QStringLiteral("P0699,")));
    }

    void componentsFromTheProductPicker()
    {
        addProduct(QStringLiteral("A1"), {{QStringLiteral("item_name"), QStringLiteral("花籃")}});
        addProduct(QStringLiteral("C1"), {{QStringLiteral("item_name"), QStringLiteral("玫瑰")},
                                          {QStringLiteral("item_ps"), QStringLiteral("枝")},
                                          {QStringLiteral("item_cost"), 12.6}});
        addProduct(QStringLiteral("C2"), {{QStringLiteral("item_name"), QStringLiteral("緞帶")}});
        // A1 already lists C2 as a component with quantity 2.
        db().insert(QStringLiteral("item_bom"), {{QStringLiteral("comp"), ACME}, {QStringLiteral("item_no"), QStringLiteral("A1")},
                                                 {QStringLiteral("item_ano"), QStringLiteral("C2")}, {QStringLiteral("item_q"), 2.0}});
        // The picker answers with every product: the product itself and one
        // already listed are passed over.
        int asked = 0;
        // This local answer shadows the member of the same name; it is the picker's reply. It
        // holds all three products, so the window must skip A1 itself and the already listed C2,
        // and add only C1.
        std::vector<QSqlRecord> answer = db().rows(QStringLiteral("select * from item where comp = 'ACME' order by item_no"));
        f.dialogs.answer<PickProducts>([&](QWidget *, const PickProducts &) {
            ++asked;
            return answer;
        });

        ProductWindow w(context());
        w.show();
        w.tabs()->setCurrentIndex(3);
        QCOMPARE(w.items()->text(QStringLiteral("item_no")), QStringLiteral("A1"));
        // A1 is current and starts with its one component.
        QCOMPARE(w.components()->count(), 1);
        w.addComponentButton()->click();
        QCOMPARE(asked, 1);
        QCOMPARE(w.components()->count(), 2);
        // The picker is asked once, one component is added, and the new row becomes current.
        QCOMPARE(w.componentGrid()->currentIndex().row(), 1);
        const QAbstractItemModel *bom = w.componentGrid()->model();
        QCOMPARE(bom->index(1, 0).data().toString(), QStringLiteral("C1"));
        QCOMPARE(bom->index(1, 1).data().toString(), QStringLiteral("玫瑰"));
        // A new component gets quantity 1, shown 1.00, and C1's unit. Its cost 12.6 shows as 13 by
        // the price pattern.
        QCOMPARE(bom->index(1, 2).data().toString(), QStringLiteral("1.00"));
        QCOMPARE(bom->index(1, 3).data().toString(), QStringLiteral("枝"));
        QCOMPARE(bom->index(1, 4).data().toString(), QStringLiteral("13"));  // by the price pattern
        QVERIFY(w.toolbar()->postButton()->isEnabled());
        w.toolbar()->postButton()->click();
        QVERIFY(messages.isEmpty());
        QStringList saved;
        for (const QSqlRecord &r : db().rows(QStringLiteral("select * from item_bom where item_no = 'A1' order by item_ano")))
            saved << text(r, QStringLiteral("item_ano")) + QLatin1Char(' ') + text(r, QStringLiteral("item_q"));
        // Both components are saved, with quantities read back as 1 and 2.
        QCOMPARE(saved, (QStringList{QStringLiteral("C1 1"), QStringLiteral("C2 2")}));

        // Left without a pick: nothing changes.
        answer.clear();
        w.addComponentButton()->click();
        QCOMPARE(asked, 2);
        QCOMPARE(w.components()->count(), 2);
        QVERIFY(!w.toolbar()->postButton()->isEnabled());
    }
};

ORBEL_TEST_MAIN(TestProductWindow)
#include "test_product_window.moc"
