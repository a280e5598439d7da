// The product assembly as a clerk uses it, on both engines: products made
// out of materials, each product's materials kept while another is current,
// the unit cost from the materials, removing and clearing, the product
// master's cost, the delete guard, all or nothing on a failed save, history
// and printing.

#include "documents/document_types.h"
#include "documents/stock.h"
#include "frame/rights.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/toolbar.h"
#include "masters/products.h"
#include "masters/windows/product_pickers.h"
#include "support/document_form_driver.h"
#include "support/pdf_text.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "trade/windows/assembly_materials.h"
#include "trade/windows/assembly_window.h"
#include "trade/windows/material_history_dialog.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

namespace {

// Drives the product assembly window as a clerk would, on each engine. init opens a fixture
// database with four products, each test builds a window from context, and the tests then check
// stock, costs and messages. Products go in as lines scanned on the slip; materials belong to the
// current product line and are typed through AssemblyMaterials' model. Fixture message boxes and
// dialogs are answered through f, whose answer flag and recorded messages the tests set and read.
// twoBouquets is the shared path to one saved slip: a product of 2 from two materials.
const QString ACME = QStringLiteral("ACME");

// The fixture's main connection, opened by init for the current engine; every helper reads and
// writes through it.
Db db() { return Db(conn::Main); }

// Stock counts only in the head store, the store the window's documents are checked against.
double onHand(const QString &item) { return stockOnHand(db(), ACME, kHeadStore, item); }

int count(const QString &sql, const QVariantList &values = {}) { return db().scalar(sql, values).toInt(); }

// Starts from the master's default row for the company, then sets code, name and cost; the cost is
// what a material line is priced at.
void addProduct(const QString &no, const QString &name, double cost)
{
    QVariantMap r = newProductRow(ACME);
    r.insert(QStringLiteral("item_no"), no);
    r.insert(QStringLiteral("item_name"), name);
    r.insert(QStringLiteral("item_cost"), cost);
    db().insert(QStringLiteral("item"), r);
}

// A code typed into the materials' entry line, with Enter; then its quantity.
void addMaterial(AssemblyMaterials &m, const QString &code, const QString &quantity)
{
    RecordSet *rows = m.rows();
    // Reuses the trailing row when its code is still empty; otherwise it appends one, so repeated
    // calls fill consecutive rows.
    int r = rows->count() - 1;
    if (r < 0 || !rows->text(r, QStringLiteral("item_no")).isEmpty()) {
        r = rows->append();
    }
    // Goes through the model as the grid would, so setting the code looks up the product the way
    // typing does. A QVERIFY failure here returns only from this helper.
    QVERIFY(m.model()->setData(m.model()->index(r, m.model()->gridColumnIndex(QStringLiteral("item_no"))), code));
    QVERIFY(m.model()->setData(m.model()->index(r, m.model()->gridColumnIndex(QStringLiteral("item_q"))), quantity));
}

}  // namespace

class TestAssembly : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // Every message box shown is recorded here; lastMessage reads the most recent.
    QList<MessageBoxQuestion> &messages = f.messages;
    // Holds the app folder with the assembly report; it must outlive each window, since printing
    // reads from its path.
    std::unique_ptr<QTemporaryDir> folder;

    WindowContext context()
    {
        return test::documentWindowContext(db(), QStringLiteral("bstoremg1"), QStringLiteral("CS04"), doctype::Assembly,
                                           folder->path());
    }

    QString lastMessage() const { return test::lastMessageText(messages); }

    // Two bouquets from ten roses and one vase, saved.
    QString twoBouquets(AssemblyWindow &w)
    {
        test::scanCode(w, QStringLiteral("KIT"));
        test::typeInCell(w, 0, QStringLiteral("item_q"), QStringLiteral("2"));
        w.lines()->setCurrent(0);
        addMaterial(*w.materials(), QStringLiteral("ROSE"), QStringLiteral("10"));
        addMaterial(*w.materials(), QStringLiteral("VASE"), QStringLiteral("1"));
        // Posting saves the slip; on success the header carries the new number, which is returned.
        w.toolbar()->postButton()->click();
        return w.header()->text(QStringLiteral("stock_no"));
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        // Skips rather than fails when the PostgreSQL engine is chosen but no server is
        // configured.
        if (test::currentEngine() == test::kPostgres && !test::postgresAvailable()) QSKIP("no PostgreSQL server given");
        const QString err = f.open(test::currentEngine());
        QVERIFY2(err.isEmpty(), qPrintable(err));
        folder = test::appFolderWith({QStringLiteral("assembly1.xml")});
        QVERIFY(folder);
        // KIT starts at cost 0, so any later cost comes from its materials or from the window.
        // KIT2 costs 30, ROSE 12 and VASE 80.
        addProduct(QStringLiteral("KIT"), QStringLiteral("玫瑰花束"), 0);
        addProduct(QStringLiteral("KIT2"), QStringLiteral("桌花"), 30);
        addProduct(QStringLiteral("ROSE"), QStringLiteral("玫瑰"), 12);
        addProduct(QStringLiteral("VASE"), QStringLiteral("花瓶"), 80);
    }
    void cleanup() { f.close(); }

    void madeFromMaterialsAtTheirCost()
    {
        AssemblyWindow w(context());
        w.show();
        QCOMPARE(w.titleLabel()->text(), QStringLiteral("產品組合"));
        QVERIFY(w.isAdding());
        // A new slip takes the same store for both store fields, so materials leave and products
        // enter the same store.
        QCOMPARE(w.header()->text(QStringLiteral("stock_store1")), w.header()->text(QStringLiteral("stock_store")));
        // Nothing made yet.
        w.toolbar()->postButton()->click();
        QCOMPARE(lastMessage(), QStringLiteral("產品不可以為空!"));

        const QString no = twoBouquets(w);
        QVERIFY2(!w.isAdding(), qPrintable(lastMessage()));
        // Making 2 KIT consumes 10 ROSE and 1 VASE from the head store, which starts at 0, hence
        // the negative stock.
        QCOMPARE(onHand(QStringLiteral("KIT")), 2.0);
        QCOMPARE(onHand(QStringLiteral("ROSE")), -10.0);
        QCOMPARE(onHand(QStringLiteral("VASE")), -1.0);
        // (10 x 12 + 1 x 80) / 2
        QCOMPARE(w.lines()->value(0, QStringLiteral("item_cost")).toDouble(), 100.0);
        // Material lines point to their product through indus_no and are numbered from 01 per
        // product; a material's item_acct of -1 marks it as going out.
        const auto materials = db().rows(QStringLiteral("select * from stock_item where stock_no = ? and indus_no = 'KIT' order by stock_sn"),
                                         {no});
        QCOMPARE(materials.size(), size_t(2));
        QCOMPARE(materials[0].value(QStringLiteral("stock_sn")).toString(), QStringLiteral("01"));
        QCOMPARE(materials[1].value(QStringLiteral("item_acct")).toInt(), -1);
        // The product line itself carries the 母件成品 marker in indus_no, and its own line number
        // starts at 01 too.
        QCOMPARE(db().scalar(QStringLiteral("select stock_sn from stock_item where stock_no = ? and indus_no = ?"), {no, QStringLiteral("母件成品")})
                     .toString(),
                 QStringLiteral("01"));

        // Saved again: nothing doubles; shown again: the materials come back.
        test::typeInCell(w, 0, QStringLiteral("item_memo"), QStringLiteral("母親節"));
        w.toolbar()->postButton()->click();
        // Three lines after saving twice: one product and two materials. Re-saving replaces the
        // lines rather than adding to them.
        QCOMPARE(count(QStringLiteral("select count(*) from stock_item where stock_type = ?"), {doctype::Assembly}), 3);
        QVERIFY(w.showDocument(no));
        w.lines()->setCurrent(0);
        QCOMPARE(w.materials()->rows()->count(), 2);
        QCOMPARE(w.materials()->rows()->text(1, QStringLiteral("item_no")), QStringLiteral("VASE"));

        if (test::hasPdfText()) {
            const QString pdf = folder->filePath(QStringLiteral("assembly.pdf"));
            // Only the assembly1.xml report is sent to the PDF; any other report request gets no
            // destination.
            f.dialogs.answer<PrintRoute>([pdf](QWidget *, const PrintRoute &q) {
                return q.report == QStringLiteral("assembly1.xml") ? std::optional<PrintDestination>(PrintDestination{ReportTarget::Pdf, pdf})
                                                                   : std::nullopt;
            });
            w.toolbar()->printButton()->click();
            const QString text = test::pdfText(pdf);
            QVERIFY2(text.contains(QStringLiteral("產品組合")), qPrintable(text));
            // The product, then its materials.
            const qsizetype kit = text.indexOf(QStringLiteral("玫瑰花束")), vase = text.indexOf(QStringLiteral("花瓶"));
            // The product name appears before the vase's name, so the product prints ahead of its
            // materials.
            QVERIFY2(kit >= 0 && vase > kit, qPrintable(text));
        }
    }

    void everyProductKeepsItsMaterials()
    {
        AssemblyWindow w(context());
        test::scanCode(w, QStringLiteral("KIT"));
        // KIT keeps the default quantity, which the 36 below shows to be 1; KIT2 is set to 4.
        test::scanCode(w, QStringLiteral("KIT2"));
        test::typeInCell(w, 1, QStringLiteral("item_q"), QStringLiteral("4"));
        w.lines()->setCurrent(0);
        addMaterial(*w.materials(), QStringLiteral("ROSE"), QStringLiteral("3"));
        // Switching the current line swaps the materials shown: KIT2 starts with none, and KIT's
        // ROSE comes back on return.
        w.lines()->setCurrent(1);
        QCOMPARE(w.materials()->rows()->count(), 0);
        addMaterial(*w.materials(), QStringLiteral("VASE"), QStringLiteral("2"));
        w.lines()->setCurrent(0);
        QCOMPARE(w.materials()->rows()->text(0, QStringLiteral("item_no")), QStringLiteral("ROSE"));
        w.toolbar()->postButton()->click();
        QVERIFY2(!w.isAdding(), qPrintable(lastMessage()));
        // Both products costed, not only the current one.
        QCOMPARE(w.lines()->value(0, QStringLiteral("item_cost")).toDouble(), 36.0);  // 3 x 12 / 1
        QCOMPARE(w.lines()->value(1, QStringLiteral("item_cost")).toDouble(), 40.0);  // 2 x 80 / 4
        QCOMPARE(onHand(QStringLiteral("ROSE")), -3.0);
        QCOMPARE(onHand(QStringLiteral("VASE")), -2.0);
        QCOMPARE(onHand(QStringLiteral("KIT2")), 4.0);
    }

    void removingClearingAndTheMasterCost()
    {
        AssemblyWindow w(context());
        twoBouquets(w);
        w.lines()->setCurrent(0);
        // A product with materials cannot be deleted; the refusal asks for its materials to be
        // cleared first.
        w.button(QStringLiteral("刪除產品"))->click();
        QCOMPARE(messages.back().caption, QStringLiteral("無法刪除!"));
        QCOMPARE(lastMessage(), QStringLiteral("請先清除子件資料!"));

        // The next confirmation is answered yes, so the clear goes ahead after its question.
        f.answer = true;
        w.materials()->button(QStringLiteral("全部清除"))->click();
        QCOMPARE(lastMessage(), QStringLiteral("刪除會清除零件明細喔!確定要刪除嗎?"));
        QCOMPARE(w.materials()->rows()->count(), 0);
        QCOMPARE(w.lines()->value(0, QStringLiteral("item_cost")).toDouble(), 0.0);
        // Materials without cost leave the cost as it is.
        addMaterial(*w.materials(), QStringLiteral("KIT2"), QStringLiteral("1"));
        db().exec(QStringLiteral("update item set item_cost = 0 where item_no = 'KIT2'"));
        w.materials()->rows()->setValue(0, QStringLiteral("item_cost"), 0.0);
        w.lines()->setValue(0, QStringLiteral("item_cost"), 55.0);
        w.recomputeCosts();
        QCOMPARE(w.lines()->value(0, QStringLiteral("item_cost")).toDouble(), 55.0);

        // Into the product master, after the question.
        f.answer = false;
        w.button(QStringLiteral("更新成本"))->click();
        QCOMPARE(lastMessage(), QStringLiteral("確定要更新產品基本檔的成本嗎嗎?"));
        QCOMPARE(db().scalar(QStringLiteral("select item_cost from item where item_no = 'KIT'")).toDouble(), 0.0);
        f.answer = true;
        w.button(QStringLiteral("更新成本"))->click();
        QCOMPARE(db().scalar(QStringLiteral("select item_cost from item where item_no = 'KIT'")).toDouble(), 55.0);

        // A product without materials goes when the slip is saved.
        w.materials()->button(QStringLiteral("全部清除"))->click();
        // Once the materials are cleared, deleting the product zeroes its quantity; the line
        // itself goes only when the slip is saved.
        w.button(QStringLiteral("刪除產品"))->click();
        QCOMPARE(w.lines()->value(0, QStringLiteral("item_q")).toDouble(), 0.0);
    }

    void costNeedsTheSaveRight()
    {
        WindowContext c = context();
        // Without the save right the cost button is disabled. Calling the update directly still
        // refuses, with the standard no-right message.
        c.session.rights.canSave = false;
        AssemblyWindow w(c);
        QVERIFY(!w.button(QStringLiteral("更新成本"))->isEnabled());
        w.updateProductCosts();
        QCOMPARE(lastMessage(), noRightRefusal().text);
    }

    void serialRowsHoldTheSlip()
    {
        AssemblyWindow w(context());
        const QString no = twoBouquets(w);
        // Any stock_itemsn row with the slip's number and type blocks deleting the slip, even
        // after the delete is confirmed.
        db().insert(QStringLiteral("stock_itemsn"), {{"comp", ACME}, {"stock_no", no}, {"stock_type", doctype::Assembly}});
        f.answer = true;
        w.toolbar()->deleteButton()->click();
        QCOMPARE(lastMessage(), QStringLiteral("序號資料不為空無法刪除!"));
        QCOMPARE(count(QStringLiteral("select count(*) from stock_item where stock_type = ?"), {doctype::Assembly}), 3);
        db().exec(QStringLiteral("delete from stock_itemsn"));
        w.toolbar()->deleteButton()->click();
        // With the serial row gone, the delete removes the product and both material lines.
        QCOMPARE(count(QStringLiteral("select count(*) from stock_item where stock_type = ?"), {doctype::Assembly}), 0);
    }

    void failureHalfWayLeavesNothing()
    {
        // The materials cannot be written: the products must not stay either.
        if (db().kind() == DbKind::Postgres) {
            db().exec(QStringLiteral("create function refuse_material() returns trigger as $$ begin "
                                     "if new.stock_num < 0 then raise exception 'no material'; end if; return new; end $$ language plpgsql"));
            db().exec(QStringLiteral("create trigger refuse_material before insert on stock_item for each row "
                                     "execute function refuse_material()"));
        } else {
            db().exec(QStringLiteral("create trigger refuse_material before insert on stock_item when new.stock_num < 0 "
                                     "begin select raise(abort, 'no material'); end"));
        }
        AssemblyWindow w(context());
        twoBouquets(w);
        // The failed save leaves the window adding, and the trigger's text reaches the message
        // shown.
        QVERIFY(w.isAdding());
        QVERIFY(lastMessage().contains(QStringLiteral("no material")));
        // Both stock_item and stock_m are empty, so the product line and header written before the
        // failing material were rolled back with it.
        QCOMPARE(count(QStringLiteral("select count(*) from stock_item")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from stock_m")), 0);
        // The materials typed are still there to save once it works.
        QCOMPARE(w.materials()->rows()->count(), 2);
    }

    void productsPickedOnceFromTheirCategory()
    {
        AssemblyWindow w(context());
        test::scanCode(w, QStringLiteral("KIT"));
        QStringList categories;
        // Records the category asked for and answers with KIT and KIT2, although KIT is already on
        // the slip.
        f.dialogs.answer<PickProducts>([&categories](QWidget *, const PickProducts &q) {
            categories << q.category;
            return db().rows(QStringLiteral("select * from item where item_no in ('KIT', 'KIT2') order by item_no"));
        });
        w.button(QStringLiteral("選擇產品"))->click();
        // Exactly one pick, in the 產品 category.
        QCOMPARE(categories, QStringList{QStringLiteral("產品")});
        QStringList codes;
        for (int i = 0; i < w.lines()->count(); ++i)
            if (!w.lines()->text(i, QStringLiteral("item_no")).isEmpty()) codes << w.lines()->text(i, QStringLiteral("item_no"));
        // KIT appears once, so a picked product already on the slip is not added again.
        QCOMPARE(codes, (QStringList{QStringLiteral("KIT"), QStringLiteral("KIT2")}));
        // Made at the product's cost until its materials say otherwise.
        QCOMPARE(w.lines()->value(w.lines()->find(QStringLiteral("item_no"), QStringLiteral("KIT2")), QStringLiteral("item_cost")).toDouble(),
                 30.0);
    }

    void materialsFromAnEarlierAssembly()
    {
        AssemblyWindow w(context());
        test::scanCode(w, QStringLiteral("KIT"));
        w.lines()->setCurrent(0);
        f.dialogs.answer<PickMaterialHistory>([](QWidget *, const PickMaterialHistory &q) {
            // Answers only for KIT, the current product line's code, and returns one earlier
            // material row: ROSE, 6 at 12.
            if (q.itemNo != QStringLiteral("KIT")) return std::optional<std::vector<QSqlRecord>>();
            return std::optional<std::vector<QSqlRecord>>(
                db().rows(QStringLiteral("select 'ROSE' as item_no, 12.0 as item_p, 6.0 as item_q")));
        });
        w.materials()->button(QStringLiteral("載入歷史紀錄"))->click();
        QCOMPARE(w.materials()->rows()->count(), 1);
        QCOMPARE(w.materials()->rows()->value(0, QStringLiteral("item_q")).toDouble(), 6.0);
        // The returned row has no name; the name shown comes from ROSE's master row.
        QCOMPARE(w.materials()->rows()->text(0, QStringLiteral("item_name")), QStringLiteral("玫瑰"));
    }
};

// The window tests need a GUI application, unlike the list tests' GUI-less main.
ORBEL_TEST_MAIN(TestAssembly)
#include "test_assembly.moc"
