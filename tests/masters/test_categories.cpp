/*
 * Tests the per-company category lists kept in catlog: the kinds and their order, loading a list
 * into a RecordSet, saving it back with or without renumbering, adding single names, the link
 * between car makes and their models, and exact name matching. Rows are seeded straight into the
 * table with put or raw SQL, so odd or missing sn and cat_id values can be set up. loaded builds a
 * set with newCategorySet and loadCategories, a test edits it, and saveCategories returns
 * std::nullopt on success or a Refusal; stored then reads back name:sn pairs in sn order to check
 * the outcome.
 */
#include "masters/categories.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QTest>
#include <memory>

using namespace orbel;

namespace {
// Company code used by every helper and test by default; rows written under "B" check that one
// company's lists never affect another's.
const QString A = QStringLiteral("A");

// Inserts straight into catlog with a fresh newRowId and the given sn as text, bypassing the
// numbering rules; make is only meaningful for model rows.
void put(const Db &db, const QString &kind, const QString &name, const QString &sn, const QString &make = {},
         const QString &comp = A)
{
    db.insert(QStringLiteral("catlog"), {{QStringLiteral("cat_id"), newRowId()},
                                         {QStringLiteral("comp"), comp},
                                         {QStringLiteral("cat_type"), kind},
                                         {QStringLiteral("cat_name"), name},
                                         {QStringLiteral("sn"), sn},
                                         {QStringLiteral("car_brand"), make}});
}

// name:sn of a list as stored, in list order.
QStringList stored(const Db &db, const QString &kind, const QString &make = {})
{
    QStringList out;
    // The query fixes comp to 'A', matching A, and orders by sn as text, so "010" comes before
    // "02".
    const QString sql = make.isEmpty()
                            ? QStringLiteral("select cat_name, sn from catlog where comp = 'A' and cat_type = ? order by sn")
                            : QStringLiteral("select cat_name, sn from catlog where comp = 'A' and cat_type = ? and car_brand = ? "
                                             "order by sn");
    for (const QSqlRecord &r : db.rows(sql, make.isEmpty() ? QVariantList{kind} : QVariantList{kind, make}))
        out << text(r, QStringLiteral("cat_name")) + QLatin1Char(':') + text(r, QStringLiteral("sn"));
    return out;
}

// newCategorySet returns a raw pointer that the unique_ptr takes over; the caller owns the set.
std::unique_ptr<RecordSet> loaded(const Db &db, const QString &kind, const QString &make = {})
{
    std::unique_ptr<RecordSet> s(newCategorySet());
    loadCategories(*s, db, A, kind, make);
    return s;
}
}  // namespace

class TestCategories : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    void kindsInTabOrder()
    {
        QStringList codes;
        for (const CategoryKind &k : categoryKinds()) codes << k.code;
        // Index 6 in this order is "carkind", which is why the caption check below reads that
        // slot.
        QCOMPARE(codes, (QStringList{"ctype", "C", "C1", "L", "cartype", "carbrand", "carkind", "M", "S", "mpay", "isu", "P"}));
        QCOMPARE(categoryKinds()[6].caption, QStringLiteral("汽車車型"));
        QCOMPARE(companyCategoryKinds().back().code, QStringLiteral("A"));
    }

    // With renumbering the kept rows are numbered 001 up in shown order and the new row goes last.
    // Keeping leaves old sn values as they are and numbers the new row one past the highest, three
    // digits wide: after "支" with "005x" is deleted, the highest of "3", "010" and "02" is 10,
    // giving "011".
    void saveRenumbersOrKeepsAndDropsEmptyRows_data()
    {
        QTest::addColumn<bool>("renumber");
        QTest::addColumn<QStringList>("expected");
        // Shown order is text order of sn: "010" < "02" < "3".
        QTest::newRow("renumber") << true << QStringList{"箱:001", "個:002", "打:003", "盒:004"};
        QTest::newRow("keep") << false << QStringList{"箱:010", "盒:011", "個:02", "打:3"};
    }
    void saveRenumbersOrKeepsAndDropsEmptyRows()
    {
        QFETCH(bool, renumber);
        QFETCH(QStringList, expected);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        put(db, "P", "打", "3");
        put(db, "P", "箱", "010");
        put(db, "P", "個", "02");
        put(db, "P", "支", "005x");
        // Company B's row is not loaded, so the set holds only the four rows of A.
        put(db, "P", "其他", "9", {}, QStringLiteral("B"));
        auto s = loaded(db, "P");
        QCOMPARE(s->count(), 4);
        QCOMPARE(s->text(0, "cat_name"), QStringLiteral("支"));  // "005x" sorts first
        // Two spaces count as an empty name.
        s->setValue(0, "cat_name", QStringLiteral("  "));       // emptied: deleted on save
        s->append({{"cat_name", QStringLiteral("盒")}});
        s->append();                                            // never filled
        QCOMPARE(saveCategories(db, *s, A, "P", renumber), std::nullopt);
        QCOMPARE(stored(db, "P"), expected);
        // After the save the set holds exactly the four stored rows: the emptied and never-filled
        // rows are gone and nothing is left pending.
        QCOMPARE(s->count(), 4);
        QVERIFY(!s->hasChanges());
        QCOMPARE(db.scalar("select count(*) from catlog where comp = 'B'").toInt(), 1);
        // Every saved row of A has a non-empty cat_id.
        QCOMPARE(db.scalar("select count(*) from catlog where cat_type = 'P' and comp = 'A' and cat_id <> ''").toInt(), 4);
    }

    // Rows of an older database carry no cat_id and may repeat every column;
    // the list still changes exactly the row worked on.
    void twinRowsOfOlderDataAreEditedOneByOne_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("renumber");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("rename one, renumbering") << "rename" << true << QStringList{"個:001", "盒:002", "箱:003"};
        QTest::newRow("rename one, keeping sn") << "rename" << false << QStringList{"個:1", "盒:1", "箱:2"};
        QTest::newRow("delete one") << "delete" << true << QStringList{"個:001", "箱:002"};
        QTest::newRow("empty one") << "empty" << false << QStringList{"個:1", "箱:2"};
    }
    // Rows are inserted without a cat_id; loading must give each one its own id (three distinct
    // values are checked) so the save can update or delete one twin and leave the other. When sn
    // is kept, the renamed twin keeps its sn of 1.
    void twinRowsOfOlderDataAreEditedOneByOne()
    {
        QFETCH(QString, action);
        QFETCH(bool, renumber);
        QFETCH(QStringList, expected);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString insert = QStringLiteral("insert into catlog (comp, cat_type, cat_name, sn) values ('A', 'P', ?, ?)");
        for (const auto &[name, sn] : {std::pair{"個", "1"}, std::pair{"個", "1"}, std::pair{"箱", "2"}})
            db.exec(insert, {QString::fromUtf8(name), QString::fromUtf8(sn)});
        auto s = loaded(db, "P");
        QCOMPARE(s->count(), 3);
        QCOMPARE(db.scalar("select count(distinct cat_id) from catlog where cat_id <> ''").toInt(), 3);
        if (action == "rename") s->setValue(1, "cat_name", QStringLiteral("盒"));
        if (action == "delete") s->remove(1);
        if (action == "empty") s->setValue(1, "cat_name", QString());
        QCOMPARE(saveCategories(db, *s, A, "P", renumber), std::nullopt);
        QStringList got = stored(db, "P");
        got.sort();  // twins kept their equal sn: either may come first
        QCOMPARE(got, expected);
    }

    // addCategory numbers one past the highest sn and ignores a row with an empty sn: after "007"
    // the next is "008". A renumbering save puts the empty-sn row first, since "" sorts lowest, so
    // it becomes "001" and the next add gets "005". A blank name adds nothing and returns an empty
    // result.
    void addCategoryContinuesTheNumbering()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        QVERIFY(!addCategory(db, A, "M", QStringLiteral("保養")).isEmpty());
        QCOMPARE(stored(db, "M"), QStringList{"保養:001"});
        put(db, "M", "舊資料", "");
        put(db, "M", "鈑金", "007");
        addCategory(db, A, "M", QStringLiteral("烤漆"));
        QCOMPARE(stored(db, "M"), (QStringList{"舊資料:", "保養:001", "鈑金:007", "烤漆:008"}));
        auto s = loaded(db, "M");
        QCOMPARE(saveCategories(db, *s, A, "M", true), std::nullopt);
        addCategory(db, A, "M", QStringLiteral("洗車"));
        QCOMPARE(stored(db, "M"), (QStringList{"舊資料:001", "保養:002", "鈑金:003", "烤漆:004", "洗車:005"}));
        QVERIFY(addCategory(db, A, "M", QStringLiteral(" ")).isEmpty());
        QCOMPARE(stored(db, "M").size(), 5);
        // Models count within their make.
        addCategory(db, A, catkind::CarKind, QStringLiteral("Altis"), QStringLiteral("Toyota"));
        addCategory(db, A, catkind::CarKind, QStringLiteral("Civic"), QStringLiteral("Honda"));
        addCategory(db, A, catkind::CarKind, QStringLiteral("Vios"), QStringLiteral("Toyota"));
        QCOMPARE(stored(db, catkind::CarKind, "Toyota"), (QStringList{"Altis:001", "Vios:002"}));
        QCOMPARE(carModelNames(db, A, "Honda"), QStringList{"Civic"});
        QVERIFY(categoryExists(db, A, catkind::CarKind, "Vios", "Toyota"));
        QVERIFY(!categoryExists(db, A, catkind::CarKind, "Vios", "Honda"));
    }

    // Makes are loaded in sn order, so rows 0 and 1 are the first two makes added. Swapping their
    // names moves each make's models with the row, not with the name; a further rename carries
    // them again and leaves nothing under the old name.
    void modelsFollowTheirMake()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        for (const char *make : {"Toyota", "Honda", "Ford"}) addCategory(db, A, catkind::CarBrand, make);
        addCategory(db, A, catkind::CarKind, "Altis", "Toyota");
        addCategory(db, A, catkind::CarKind, "Civic", "Honda");
        addCategory(db, A, catkind::CarKind, "Fit", "Honda");
        // Company B's model under the third make must not block deleting that make for company A.
        put(db, catkind::CarKind, "Focus", "001", "Ford", QStringLiteral("B"));  // another company's model

        // Two makes swapping names keep their own models.
        auto makes = loaded(db, catkind::CarBrand);
        makes->setValue(0, "cat_name", QStringLiteral("Honda"));
        makes->setValue(1, "cat_name", QStringLiteral("Toyota"));
        QCOMPARE(saveCategories(db, *makes, A, catkind::CarBrand, true), std::nullopt);
        QCOMPARE(carModelNames(db, A, "Honda"), QStringList{"Altis"});
        QCOMPARE(carModelNames(db, A, "Toyota"), (QStringList{"Civic", "Fit"}));

        makes->setValue(0, "cat_name", QStringLiteral("豐田"));
        QCOMPARE(saveCategories(db, *makes, A, catkind::CarBrand, true), std::nullopt);
        QCOMPARE(carModelNames(db, A, "豐田"), QStringList{"Altis"});
        QVERIFY(carModelNames(db, A, "Honda").isEmpty());

        // A make with models stays; without models it may go; another company's models do not count.
        const Refusal withModels{QStringLiteral("刪除錯誤"), QStringLiteral("廠牌「Toyota」尚有車型資料, 不可刪除!")};
        // Only the make kind is checked for models: the same name under kind "M" is not refused.
        QCOMPARE(checkCategoryDelete(db, A, catkind::CarBrand, "Toyota"), MaybeRefusal(withModels));
        QCOMPARE(checkCategoryDelete(db, A, catkind::CarBrand, "Ford"), std::nullopt);
        QCOMPARE(checkCategoryDelete(db, A, "M", "Toyota"), std::nullopt);
        makes = loaded(db, catkind::CarBrand);
        makes->remove(makes->find("cat_name", QStringLiteral("Toyota")));
        // A save that would delete a make with models is refused as a whole, and the set keeps its
        // pending changes so the edit can still be undone.
        QCOMPARE(saveCategories(db, *makes, A, catkind::CarBrand, true), MaybeRefusal(withModels));
        QVERIFY(makes->hasChanges());
        // Emptying its name would delete it too.
        makes = loaded(db, catkind::CarBrand);
        // Emptying the name is treated as deleting the row, so the same refusal comes back, and
        // all three makes remain.
        makes->setValue(makes->find("cat_name", QStringLiteral("Toyota")), "cat_name", QString());
        QCOMPARE(saveCategories(db, *makes, A, catkind::CarBrand, true), MaybeRefusal(withModels));
        QCOMPARE(categoryNames(db, A, catkind::CarBrand), (QStringList{"豐田", "Toyota", "Ford"}));
        makes = loaded(db, catkind::CarBrand);
        makes->remove(makes->find("cat_name", QStringLiteral("Ford")));
        QCOMPARE(saveCategories(db, *makes, A, catkind::CarBrand, true), std::nullopt);
        QCOMPARE(categoryNames(db, A, catkind::CarBrand), (QStringList{"豐田", "Toyota"}));

        // Two makes of one name cannot be told apart.
        makes->append({{"cat_name", QStringLiteral("Toyota")}});
        QCOMPARE(saveCategories(db, *makes, A, catkind::CarBrand, true)->text, QStringLiteral("汽車廠牌「Toyota」重複!"));
        QCOMPARE(categoryNames(db, A, catkind::CarBrand).size(), 2);

        // A new model gets its make; a make gone meanwhile is not written to.
        auto models = loaded(db, catkind::CarKind, "Toyota");
        QCOMPARE(models->count(), 2);
        models->append({{"cat_name", QStringLiteral("CR-V")}});
        QCOMPARE(saveCategories(db, *models, A, catkind::CarKind, true, "Toyota"), std::nullopt);
        QCOMPARE(stored(db, catkind::CarKind, "Toyota"), (QStringList{"Civic:001", "Fit:002", "CR-V:003"}));
        models = loaded(db, catkind::CarKind, "Mazda");
        models->append({{"cat_name", QStringLiteral("CX-5")}});
        QCOMPARE(saveCategories(db, *models, A, catkind::CarKind, true, "Mazda")->text,
                 QStringLiteral("汽車廠牌「Mazda」已不存在, 請重新選取!"));
        QVERIFY(!categoryExists(db, A, catkind::CarKind, "CX-5", "Mazda"));
    }

    // The quote, percent sign, backslash and underscore are stored as typed. categoryExists
    // compares exactly: as a LIKE pattern "5_%" would match "50%" and "xzy" would match "x_y", and
    // both must be reported missing.
    void valuesAreStoredAndFoundAsTyped()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QStringList odd{QStringLiteral("O'Neil"), QStringLiteral("50%"), QStringLiteral("a\\b"), QStringLiteral("x_y")};
        auto s = loaded(db, "ctype");
        for (const QString &v : odd.mid(0, 2)) s->append({{"cat_name", v}});
        QCOMPARE(saveCategories(db, *s, A, "ctype", true), std::nullopt);
        for (const QString &v : odd.mid(2)) addCategory(db, A, "ctype", v);
        // Names saved through the set and then added one by one come back in entry order, because
        // each add numbers past the rows already saved.
        QCOMPARE(categoryNames(db, A, "ctype"), odd);
        for (const QString &v : odd) QVERIFY2(categoryExists(db, A, "ctype", v), qPrintable(v));
        // Nothing is a pattern.
        QVERIFY(!categoryExists(db, A, "ctype", QStringLiteral("5_%")));
        QVERIFY(!categoryExists(db, A, "ctype", QStringLiteral("xzy")));
        // Another company and an unused kind both give empty lists.
        QVERIFY(categoryNames(db, QStringLiteral("B"), "ctype").isEmpty());
        QVERIFY(categoryNames(db, A, "C").isEmpty());
    }
};

ORBEL_TEST_GUILESS_MAIN(TestCategories)
#include "test_categories.moc"
