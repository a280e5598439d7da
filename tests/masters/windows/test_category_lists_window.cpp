// The categories window driven as a user would, on both engines.

#include "masters/categories.h"
#include "masters/windows/category_list.h"
#include "masters/windows/category_lists_window.h"
#include "shell/company_setup.h"
#include "frame/record_set.h"
#include "frame/rights.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/toolbar.h"
#include "support/rights_letters.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace orbel;

// Lets Rights serve as a QTest data column in buttonsFollowRights_data.
Q_DECLARE_METATYPE(orbel::Rights)

class TestCustypeWindow : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // The message boxes the fixture recorded; answer is the reply the fixture gives to each
    // question.
    QList<MessageBoxQuestion> &messages = f.messages;
    bool &answer = f.answer;

    // Every window opens under an admin context for custype, with all rights unless a test narrows
    // them.
    static WindowContext context(Rights r = test::kAllRights) { return test::adminContext(QStringLiteral("custype"), r); }
    // The main connection, used to check directly what the window stored.
    static Db db() { return Db(conn::Main); }
    static void type(CategoryList *l, int row, const QString &text)
    {
        auto *m = l->grid()->model();
        // Column 0 holds the name. A failed QVERIFY here ends only this helper.
        QVERIFY(m->setData(m->index(row, 0), text));
    }
    // Moves the grid's current row, as a click would.
    static void pickRow(CategoryList *l, int row) { l->grid()->setCurrentIndex(l->grid()->model()->index(row, 0)); }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        ORBEL_OPEN_WINDOW_FIXTURE(f);
    }
    void cleanup() { f.close(); }

    void tabsLoadWhenShownAndSave()
    {
        // ACME has one ctype and one P category. OTHER's P category must not show in ACME's
        // window.
        addCategory(db(), QStringLiteral("ACME"), QStringLiteral("ctype"), QStringLiteral("批發"));
        addCategory(db(), QStringLiteral("ACME"), QStringLiteral("P"), QStringLiteral("個"));
        addCategory(db(), QStringLiteral("OTHER"), QStringLiteral("P"), QStringLiteral("箱"));
        CategoryListsWindow w(context());
        w.show();
        QCOMPARE(w.tabs()->count(), 12);
        QCOMPARE(w.tabs()->tabText(0), QStringLiteral("客戶類別"));
        QCOMPARE(w.tabs()->tabText(11), QStringLiteral("單位"));
        QCOMPARE(w.list(0)->records()->count(), 1);
        const int units = w.tabOf(QStringLiteral("P"));
        // Only the shown first tab is loaded on opening; the units tab waits until it is chosen.
        QVERIFY(!w.list(units)->isLoaded());

        w.tabs()->setCurrentIndex(units);
        CategoryList *l = w.list(units);
        // Choosing the tab loads ACME's one unit, not OTHER's.
        QCOMPARE(l->records()->count(), 1);
        QVERIFY(!w.toolbar()->postButton()->isEnabled());
        l->addButton()->click();
        type(l, 1, QStringLiteral("打"));
        l->addButton()->click();  // left empty: not stored
        QVERIFY(w.toolbar()->postButton()->isEnabled());
        QVERIFY(w.toolbar()->cancelButton()->isEnabled());
        // Edits survive a look at another tab.
        w.tabs()->setCurrentIndex(0);
        w.tabs()->setCurrentIndex(units);
        // Both new rows, the empty one included, are still in the list after leaving the tab and
        // coming back.
        QCOMPARE(l->records()->count(), 3);
        l->saveButton()->click();
        QVERIFY(messages.isEmpty());
        QCOMPARE(categoryNames(db(), QStringLiteral("ACME"), QStringLiteral("P")), (QStringList{"個", "打"}));
        // sn numbers the rows with three digits in list order, so the second unit gets 002.
        QCOMPARE(db().scalar(QStringLiteral("select sn from catlog where cat_name = '打'")).toString(), QStringLiteral("002"));
        QVERIFY(!l->hasChanges());
        QVERIFY(!w.toolbar()->postButton()->isEnabled());

        // The toolbar works on the shown tab; deleting asks, then writes.
        w.toolbar()->insertButton()->click();
        // The empty row was left out at saving, so the two saved rows plus the inserted one make
        // 3.
        QCOMPARE(l->records()->count(), 3);
        w.toolbar()->deleteButton()->click();  // the new row goes without a question
        QCOMPARE(l->records()->count(), 2);
        QVERIFY(messages.isEmpty());
        pickRow(l, 0);
        // Answering no keeps the row and writes nothing.
        answer = false;
        l->deleteButton()->click();
        QCOMPARE(messages.back().text, QStringLiteral("確定要刪除嗎?"));
        QCOMPARE(messages.back().caption, QStringLiteral("刪除確認"));
        QCOMPARE(l->records()->count(), 2);
        answer = true;
        l->deleteButton()->click();
        // Answering yes deletes at once, with no save needed, and the remaining unit is renumbered
        // to 001.
        QCOMPARE(categoryNames(db(), QStringLiteral("ACME"), QStringLiteral("P")), QStringList{"打"});
        QCOMPARE(db().scalar(QStringLiteral("select sn from catlog where cat_name = '打'")).toString(), QStringLiteral("001"));
        QVERIFY(!l->hasChanges());
    }

    void modelsOfTheChosenMake()
    {
        const Db d = db();
        const QString comp = QStringLiteral("ACME");
        addCategory(d, comp, catkind::CarBrand, QStringLiteral("Toyota"));
        addCategory(d, comp, catkind::CarBrand, QStringLiteral("Honda"));
        addCategory(d, comp, catkind::CarBrand, QStringLiteral("Ford"));
        // The last argument ties the model to its make by the make's name.
        addCategory(d, comp, catkind::CarKind, QStringLiteral("Altis"), QStringLiteral("Toyota"));
        addCategory(d, comp, catkind::CarKind, QStringLiteral("Vios"), QStringLiteral("Toyota"));
        addCategory(d, comp, catkind::CarKind, QStringLiteral("Civic"), QStringLiteral("Honda"));
        CategoryListsWindow w(context());
        w.show();
        w.tabs()->setCurrentIndex(w.tabOf(catkind::CarKind));
        QCOMPARE(w.tabs()->tabText(w.tabs()->currentIndex()), QStringLiteral("汽車車型"));
        // On the models tab the makes appear as a list to choose from, without an add button.
        QVERIFY(!w.makes()->addButton()->isVisible());
        QCOMPARE(w.makes()->records()->count(), 3);
        // The first make is chosen on showing, and its two models load.
        QCOMPARE(w.makes()->currentName(), QStringLiteral("Toyota"));
        QCOMPARE(w.models()->records()->count(), 2);
        QVERIFY(w.activeList() == w.models());

        // Ford has no models, so there is nothing to delete.
        pickRow(w.makes(), 2);
        QCOMPARE(w.models()->records()->count(), 0);
        QVERIFY(!w.toolbar()->deleteButton()->isEnabled());
        pickRow(w.makes(), 1);
        QCOMPARE(w.models()->records()->count(), 1);
        QVERIFY(w.toolbar()->deleteButton()->isEnabled());
        QCOMPARE(w.models()->currentName(), QStringLiteral("Civic"));
        w.models()->addButton()->click();
        type(w.models(), 1, QStringLiteral("Fit"));
        // While a make's models are unsaved, the make stays chosen.
        QVERIFY(!w.makes()->isEnabled());
        QVERIFY(!w.modelsHint()->text().isEmpty());
        // Posting writes the new model under Honda alone and frees the makes list again.
        w.toolbar()->postButton()->click();
        QVERIFY(messages.isEmpty());
        QVERIFY(w.makes()->isEnabled());
        QVERIFY(w.modelsHint()->text().isEmpty());
        QCOMPARE(carModelNames(d, comp, QStringLiteral("Honda")), (QStringList{"Civic", "Fit"}));
        QCOMPARE(carModelNames(d, comp, QStringLiteral("Toyota")), (QStringList{"Altis", "Vios"}));

        // Cancelling drops the unsaved models.
        w.models()->addButton()->click();
        type(w.models(), 2, QStringLiteral("HR-V"));
        // Cancelling asks first. After the yes the unsaved HR-V is dropped, leaving 2 rows.
        w.toolbar()->cancelButton()->click();
        QCOMPARE(messages.back().text, QStringLiteral("確定要取消嗎?"));
        QCOMPARE(w.models()->records()->count(), 2);
        QVERIFY(w.makes()->isEnabled());

        // A make with models cannot go; renamed, its models follow.
        const int makesTab = w.tabOf(catkind::CarBrand);
        w.tabs()->setCurrentIndex(makesTab);
        CategoryList *makes = w.list(makesTab);
        pickRow(makes, 1);
        // Deleting Honda is refused with an error while Civic and Fit still name it, and the row
        // stays.
        makes->deleteButton()->click();
        QCOMPARE(messages.back().caption, QStringLiteral("刪除錯誤"));
        QCOMPARE(messages.back().text, QStringLiteral("廠牌「Honda」尚有車型資料, 不可刪除!"));
        QCOMPARE(makes->records()->count(), 3);
        type(makes, 1, QStringLiteral("本田"));
        makes->saveButton()->click();
        // Saving the rename moves both of Honda's models to the new name.
        QCOMPARE(carModelNames(d, comp, QStringLiteral("本田")), (QStringList{"Civic", "Fit"}));
        w.tabs()->setCurrentIndex(w.tabOf(catkind::CarKind));
        QCOMPARE(w.makes()->records()->text(1, QStringLiteral("cat_name")), QStringLiteral("本田"));
        // Back on the models tab, the makes list shows the new name, still chosen, with its 2
        // models.
        QCOMPARE(w.makes()->currentName(), QStringLiteral("本田"));
        QCOMPARE(w.models()->records()->count(), 2);
    }

    void buttonsFollowRights_data()
    {
        QTest::addColumn<Rights>("rights");
        QTest::newRow("all") << Rights{true, true, true, true, true, true};
        QTest::newRow("add only") << Rights{true, false, false, false, false, false};
        QTest::newRow("save only") << Rights{false, true, false, false, false, false};
        QTest::newRow("delete only") << Rights{false, false, true, false, false, false};
        QTest::newRow("none") << Rights{};
    }
    void buttonsFollowRights()
    {
        QFETCH(Rights, rights);
        // Only a ctype category exists. With no make, the models list never loads, so all its
        // buttons stay off whatever the rights.
        addCategory(db(), QStringLiteral("ACME"), QStringLiteral("ctype"), QStringLiteral("零售"));
        CategoryListsWindow w(context(rights));
        w.show();
        for (int tab : {0, w.tabOf(catkind::CarKind)}) {
            w.tabs()->setCurrentIndex(tab);
            CategoryList *l = w.list(tab);
            // Delete also needs a row to act on.
            const bool rows = l->records()->count() > 0;
            const bool loaded = l->isLoaded();  // models: only once a make is chosen
            QCOMPARE(l->addButton()->isEnabled(), loaded && rights.canAdd);
            QCOMPARE(l->saveButton()->isEnabled(), loaded && rights.canSave);
            QCOMPARE(l->deleteButton()->isEnabled(), loaded && rows && rights.canDelete);
            QCOMPARE(l->grid()->isEditable(), loaded && rights.canSave);
            QCOMPARE(w.toolbar()->insertButton()->isEnabled(), loaded && rights.canAdd);
            QCOMPARE(w.toolbar()->deleteButton()->isEnabled(), loaded && rows && rights.canDelete);
        }
        // No make yet: nothing to add models to, and the window says why.
        QVERIFY(w.modelsHint()->text().contains(QStringLiteral("汽車廠牌")));
        // The rights hold in the actions too, not only in the buttons.
        w.tabs()->setCurrentIndex(0);
        // addRow and the Insert key action each add a row only with the add right: 1 stored plus 2
        // new makes 3, and without the right it stays 1.
        w.list(0)->addRow();
        w.runKeyAction(KeyAction::Insert);
        QCOMPARE(w.list(0)->records()->count(), rights.canAdd ? 3 : 1);
        // After the new rows are discarded, deleteRow acts on the stored row and removes it from
        // the database only with the delete right.
        w.list(0)->discardChanges();
        w.list(0)->deleteRow();
        QCOMPARE(categoryNames(db(), QStringLiteral("ACME"), QStringLiteral("ctype")).size(), rights.canDelete ? 0 : 1);
    }

    void actionsRefusedWithoutTheirRight_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("rights");
        // Each rights string leaves out the right that its row's action needs, so the action must
        // be refused.
        QTest::newRow("新增") << "insert" << "sd";
        QTest::newRow("刪除") << "delete" << "as";
        QTest::newRow("存檔") << "post" << "ad";
    }
    void actionsRefusedWithoutTheirRight()
    {
        QFETCH(QString, action);
        QFETCH(QString, rights);
        addCategory(db(), QStringLiteral("ACME"), QStringLiteral("ctype"), QStringLiteral("零售"));
        CategoryListsWindow w(context(test::rightsOf(rights)));
        w.show();
        CategoryList *l = w.list(0);
        QAbstractButton *b = w.toolbar()->insertButton();
        if (action == QLatin1String("delete")) {
            b = w.toolbar()->deleteButton();
        } else if (action == QLatin1String("post")) {
            // For posting, an unsaved row is made first so there is something to post; the add
            // right needed for it is present.
            l->addRow();
            type(l, 1, QStringLiteral("批發"));
            b = w.toolbar()->postButton();
        }
        // A button left enabled: the list's action itself refuses.
        QVERIFY(!b->isEnabled());
        // The button is forced on to reach the action behind it.
        b->setEnabled(true);
        b->click();
        // Exactly one message comes, the no-right refusal, with no confirmation asked before it.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().caption, noRightRefusal().caption);
        QCOMPARE(messages.front().text, noRightRefusal().text);
        QCOMPARE(categoryNames(db(), QStringLiteral("ACME"), QStringLiteral("ctype")), QStringList{QStringLiteral("零售")});
        // A refused post leaves its typed row in the list, unsaved, while the database still holds
        // only 零售.
        QCOMPARE(l->records()->count(), action == QLatin1String("post") ? 2 : 1);
    }

    void leavingWithUnsavedChangesAsks()
    {
        CategoryListsWindow w(context());
        w.show();
        // With nothing changed, closing asks nothing.
        QVERIFY(w.close());
        QVERIFY(messages.isEmpty());
        CategoryListsWindow v(context());
        v.show();
        v.list(0)->addButton()->click();
        // The list was empty, so the new row is row 0.
        type(v.list(0), 0, QStringLiteral("VIP"));
        v.tabs()->setCurrentIndex(3);  // the edits of a tab not shown count too
        answer = false;
        // Answering no keeps the window open.
        QVERIFY(!v.close());
        QCOMPARE(messages.back().caption, QStringLiteral("離開確認"));
        QCOMPARE(messages.back().text, QStringLiteral("確定要離開嗎?"));
        answer = true;
        QVERIFY(v.close());
        // Answering yes closes without saving, so no ctype name was stored.
        QVERIFY(categoryNames(db(), QStringLiteral("ACME"), QStringLiteral("ctype")).isEmpty());
    }
};

ORBEL_TEST_MAIN(TestCustypeWindow)
#include "test_category_lists_window.moc"
