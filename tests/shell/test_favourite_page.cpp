/*
 * Tests the favourites page against myfavor rows that addRow writes directly. loadFavourites lists
 * one user's rows in one company from the highest sn down, and favouriteButtons turns part of that
 * list into buttons. saveFavourites renumbers the rows after a reorder or removal,
 * addOutsideFavourite puts an outside program on top, and favouriteAt finds a row by its position.
 * Most tests also write rows for another user or company, which must stay out of every result.
 */
#include "shell/favourites.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;

namespace {
// Both values contain quotes, a semicolon and a comment marker, so a query that pasted them
// unescaped into its SQL text would fail or match the wrong rows.
const QString kComp = QStringLiteral("A'co");
const QString kUser = QStringLiteral("u'1\"; --");

void addRow(const Db &db, const QString &comp, const QString &user, int sn, const QString &caption,
            const QString &item = {}, const QString &path = {})
{
    // u_prog and out_p are always written empty; the caption goes into u_progname.
    db.exec(QStringLiteral("insert into myfavor (comp_no, user_no, sn, itemname, u_progname, u_prog, out_path, out_p) "
                           "values (?, ?, ?, ?, ?, '', ?, '')"),
            {comp, user, sn, item, caption, path});
}

QStringList captions(const std::vector<Favourite> &list)
{
    QStringList out;
    for (const Favourite &f : list) out << f.caption;
    return out;
}

QStringList addresses(const std::vector<Favourite> &list)
{
    QStringList out;
    for (const Favourite &f : list) out << f.address;
    return out;
}
}  // namespace

class TestFavouritePage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngines(); }
    void buttons();
    void positions_data();
    void positions();
    void saveKeepsShownOrder();
    void addOutside_data();
    void addOutside();
    void pressFindsRow();
};

void TestFavouritePage::buttons()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    addRow(db, kComp, kUser, 1, QStringLiteral("銷貨單"));
    addRow(db, kComp, kUser, 15, QStringLiteral("last"));
    addRow(db, kComp, kUser, 16, QStringLiteral("kept, no button"));
    addRow(db, kComp, kUser, 0, QStringLiteral("zero"));
    addRow(db, kComp, QStringLiteral("other"), 2, QStringLiteral("not mine"));
    const auto list = loadFavourites(db, kComp, kUser);
    // Ordered by sn from high to low (16, 15, 1, 0); the other user's row is left out.
    QCOMPARE(captions(list), (QStringList{QStringLiteral("kept, no button"), QStringLiteral("last"),
                                          QStringLiteral("銷貨單"), QStringLiteral("zero")}));
    // Buttons come only for sn 1 through 15, highest first, so the rows at 16 and 0 stay in the
    // list without a button.
    const std::vector<FavouriteButton> expected{{15, QStringLiteral("last")}, {1, QStringLiteral("銷貨單")}};
    QVERIFY(favouriteButtons(list) == expected);
    QVERIFY(favouriteButtons(loadFavourites(db, kComp, QStringLiteral("nobody"))).empty());
}

void TestFavouritePage::positions_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("none") << 0 << QList<int>{};
    QTest::newRow("one") << 1 << QList<int>{1};
    // Positions count down, so the first item shown gets the highest sn: three items get 3, 2, 1.
    QTest::newRow("three") << 3 << QList<int>{3, 2, 1};
}

void TestFavouritePage::positions()
{
    QFETCH(int, count);
    QFETCH(QList<int>, expected);
    const auto got = positionsForShownOrder(count);
    QCOMPARE(QList<int>(got.begin(), got.end()), expected);
}

void TestFavouritePage::saveKeepsShownOrder()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    addRow(db, kComp, kUser, 1, QStringLiteral("a"));
    addRow(db, kComp, kUser, 2, QStringLiteral("b"));
    addRow(db, kComp, kUser, 3, QStringLiteral("c"));
    addRow(db, kComp, QStringLiteral("other"), 9, QStringLiteral("x"));
    // A save with no change leaves every position where it was.
    auto list = loadFavourites(db, kComp, kUser);
    // The kept addresses are passed in shown order and nothing is removed, so no sn may move.
    saveFavourites(db, kComp, kUser, addresses(list), {});
    list = loadFavourites(db, kComp, kUser);
    QCOMPARE(captions(list), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    QCOMPARE(list[0].sn, 3);
    QCOMPARE(list[2].sn, 1);
    // Removing the middle one closes the gap; the others keep their order.
    saveFavourites(db, kComp, kUser, {list[0].address, list[2].address}, {list[1].address});
    list = loadFavourites(db, kComp, kUser);
    QCOMPARE(captions(list), (QStringList{QStringLiteral("c"), QStringLiteral("a")}));
    QCOMPARE(list[0].sn, 2);
    QCOMPARE(list[1].sn, 1);
    // The other user's favourite keeps its sn.
    QCOMPARE(db.scalar(QStringLiteral("select sn from myfavor where user_no = 'other'")).toInt(), 9);
}

void TestFavouritePage::addOutside_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("refusal");
    // Name and path are stored as typed, quotes and shell-like text included.
    QTest::newRow("fine") << "計算機 'x'" << "/usr/bin/o'dd; rm -rf x" << "";
    // A name of one space counts as empty, and when both are empty the name is reported first.
    QTest::newRow("no name") << " " << "/usr/bin/true" << "程式名稱不可以為空!";
    QTest::newRow("no path") << "x" << "" << "程式路徑不可以為空!";
    QTest::newRow("neither") << "" << "" << "程式名稱不可以為空!";
}

void TestFavouritePage::addOutside()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QString, refusal);
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    // The existing rows leave a gap at sn 3, which the add must close.
    addRow(db, kComp, kUser, 4, QStringLiteral("old top"));
    addRow(db, kComp, kUser, 2, QStringLiteral("old bottom"));
    const MaybeRefusal r = addOutsideFavourite(db, kComp, kUser, name, path);
    const auto list = loadFavourites(db, kComp, kUser);
    if (!refusal.isEmpty()) {
        QVERIFY(r);
        QCOMPARE(r->caption, QStringLiteral("資料錯誤"));
        QCOMPARE(r->text, refusal);
        QCOMPARE(list.size(), size_t(2));
        // A refusal writes nothing: both rows remain, and the top one keeps sn 4.
        QCOMPARE(list[0].sn, 4);
        return;
    }
    QVERIFY(!r);
    // The new one goes on top; all are numbered 3, 2, 1 in the order shown.
    QCOMPARE(captions(list), (QStringList{name, QStringLiteral("old top"), QStringLiteral("old bottom")}));
    // With three rows the new top gets 3, and the old 4 and 2 become 2 and 1.
    QCOMPARE(list[0].sn, 3);
    QCOMPARE(list[1].sn, 2);
    QCOMPARE(list[2].sn, 1);
    QCOMPARE(list[0].outPath, path);
    QVERIFY(list[0].itemName.isEmpty());
}

void TestFavouritePage::pressFindsRow()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    addRow(db, kComp, kUser, 2, QStringLiteral("both"), QStringLiteral("mi_astock"), QStringLiteral("/tmp/a b.txt"));
    addRow(db, QStringLiteral("B"), kUser, 3, QStringLiteral("other company"));
    const auto f = favouriteAt(db, kComp, kUser, 2);
    QVERIFY(f);
    QCOMPARE(f->itemName, QStringLiteral("mi_astock"));
    QCOMPARE(f->outPath, QStringLiteral("/tmp/a b.txt"));
    // sn 3 exists only under company B, and this user has no row at sn 1, so both lookups find
    // nothing.
    QVERIFY(!favouriteAt(db, kComp, kUser, 3));
    QVERIFY(!favouriteAt(db, kComp, kUser, 1));
}

ORBEL_TEST_GUILESS_MAIN(TestFavouritePage)
#include "test_favourite_page.moc"
