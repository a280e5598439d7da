// The service price list's rules: new rows, typed prices, the checks before
// saving, the lists, and the import from a workbook.

#include "frame/record_set.h"
#include "masters/categories.h"
#include "platform/grid_export.h"
#include "platform/workbook.h"
#include "service/service_items.h"
#include "support/xls_writer.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;

namespace {

// Company A owns the rows under test; company B's rows check that each operation stays within its
// company.
const QString A = QStringLiteral("A");
const QString B = QStringLiteral("B");
// Every kind of text that must come back as it went in.
const QString kHostile = QStringLiteral("O'N%_\\𠀋");

using Sheet = QList<QStringList>;

// Builds the row from newServiceItemRow so the defaults apply, then inserts it directly. This
// bypasses the save checks, so fixtures can be set up freely.
void addItem(const Db &db, const QString &comp, const QString &code, const QString &category, const QString &name = {},
             const QString &make = {}, double price = 0)
{
    QVariantMap row = newServiceItemRow(comp, category);
    row.insert(QStringLiteral("car_serno"), code);
    row.insert(QStringLiteral("item_name"), name);
    row.insert(QStringLiteral("car_brand"), make);
    row.insert(QStringLiteral("item_p"), price);
    db.insert(QStringLiteral("service_list"), row);
}

// The table name is formatted into the SQL, so only fixed table names are passed. The company
// defaults to A.
int count(const Db &db, const QString &table, const QString &comp = A)
{
    return db.scalar(QStringLiteral("select count(*) from %1 where comp = ?").arg(table), {comp}).toInt();
}

// Returns an empty record when the company has no item with that code.
QSqlRecord item(const Db &db, const QString &code, const QString &comp = A)
{
    const auto rows = db.rows(QStringLiteral("select * from service_list where comp = ? and car_serno = ?"), {comp, code});
    return rows.empty() ? QSqlRecord() : rows.front();
}

QStringList codes(const std::vector<QSqlRecord> &rows)
{
    QStringList out;
    for (const QSqlRecord &r : rows) out << text(r, QStringLiteral("car_serno"));
    return out;
}

// "kind name sn [make]" of company A's catalogue, by kind and sn.
QStringList catalogue(const Db &db)
{
    QStringList out;
    // The order by kind, sn and name makes the expected list fixed. The make is appended only when
    // it is not empty.
    for (const QSqlRecord &r : db.rows(QStringLiteral("select * from catlog where comp = 'A' order by cat_type, sn, cat_name"))) {
        QString line = text(r, QStringLiteral("cat_type")) + QLatin1Char(' ') + text(r, QStringLiteral("cat_name")) +
                       QLatin1Char(' ') + text(r, QStringLiteral("sn"));
        if (!text(r, QStringLiteral("car_brand")).isEmpty()) line += QLatin1Char(' ') + text(r, QStringLiteral("car_brand"));
        out << line;
    }
    return out;
}

// A refused save or delete, as the rules return it.
MaybeRefusal dataError(const QString &message) { return Refusal{QStringLiteral("資料錯誤"), message}; }

// Company A with the pattern "%.2f", so imported prices are rounded to two decimals, as typed ones
// are.
ServiceItemImportContext context() { return {A, QStringLiteral("%.2f")}; }

std::variant<ServiceItemImportResult, Refusal> import(const Db &db, const Sheet &sheet)
{
    // Uses the default column mapping; workbookFiles calls importServiceItems directly with the
    // same mapping.
    return importServiceItems(db, context(), sheet, serviceItemImportColumns());
}

}  // namespace

class TestServiceItems : public QObject {
    Q_OBJECT
private slots:
    // Each test function runs once per engine added here.
    void initTestCase_data() { test::addEngines(); }

    // Prices round half away from zero at the pattern's precision: 2.5 at "%.0f" gives 3, and -0.5
    // gives -1, not -0. The thousands separator is dropped, so "1,234.5" gives 1235. Text that is
    // not a number, or is empty, gives 0.
    void typedPrices_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("stored");
        QTest::newRow("rounded half away") << QStringLiteral("12.345") << QStringLiteral("%.2f") << 12.35;
        QTest::newRow("whole amounts") << QStringLiteral("2.5") << QStringLiteral("%.0f") << 3.0;
        QTest::newRow("negative half") << QStringLiteral("-0.5") << QStringLiteral("%.0f") << -1.0;
        QTest::newRow("thousands") << QStringLiteral("1,234.5") << QStringLiteral("%.0f") << 1235.0;
        QTest::newRow("letters count 0") << QStringLiteral("abc") << QStringLiteral("%.2f") << 0.0;
        QTest::newRow("empty counts 0") << QString() << QStringLiteral("%.2f") << 0.0;
    }
    void typedPrices()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QFETCH(double, stored);
        QCOMPARE(serviceItemPrice(typed, pattern), stored);
    }

    // A new row has the company and category given, zero prices, an empty code and a null sn. The
    // import test expects a null sn on imported rows too.
    void newRowDefaults()
    {
        const QVariantMap row = newServiceItemRow(A, QStringLiteral("保養"));
        QCOMPARE(row.value(QStringLiteral("comp")).toString(), A);
        QCOMPARE(row.value(QStringLiteral("item_cat")).toString(), QStringLiteral("保養"));
        for (const char *p : {"item_p", "item_p1", "item_cost"}) QCOMPARE(row.value(QLatin1String(p)).toDouble(), 0.0);
        QCOMPARE(row.value(QStringLiteral("car_serno")).toString(), QString());
        QVERIFY(row.value(QStringLiteral("sn")).isNull());
    }

    // Code is checked before category, so an empty code is reported even when the category is also
    // empty. Codes are trimmed before the duplicate check, and duplicates are counted only within
    // company A. An existing row may keep its own code while other fields change.
    void saveChecks_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("message");  // empty: saved
        const QString care = QStringLiteral("保養");
        QTest::newRow("empty code") << true << QString() << care << QStringLiteral("編號不可以為空!");
        QTest::newRow("blank code") << true << QStringLiteral("  ") << care << QStringLiteral("編號不可以為空!");
        QTest::newRow("code before category") << true << QString() << QString() << QStringLiteral("編號不可以為空!");
        QTest::newRow("empty category") << true << QStringLiteral("N1") << QString() << QStringLiteral("服務類別不可以為空!");
        QTest::newRow("blank category") << true << QStringLiteral("N1") << QStringLiteral(" ") << QStringLiteral("服務類別不可以為空!");
        QTest::newRow("code the company has") << true << QStringLiteral("S01") << care << QStringLiteral("編號重覆!");
        QTest::newRow("same code with spaces") << true << QStringLiteral(" S01 ") << care << QStringLiteral("編號重覆!");
        QTest::newRow("code of another company") << true << QStringLiteral("B01") << care << QString();
        QTest::newRow("hostile text") << true << kHostile << kHostile << QString();
        QTest::newRow("an item changed keeps its code") << false << QStringLiteral("S01") << QStringLiteral("維修") << QString();
        QTest::newRow("an item's category emptied") << false << QStringLiteral("S01") << QString()
                                                   << QStringLiteral("服務類別不可以為空!");
    }
    void saveChecks()
    {
        QFETCH(bool, isNew);
        QFETCH(QString, code);
        QFETCH(QString, category);
        QFETCH(QString, message);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // S01 is named "舊", so the refused cases can show that the stored row was not overwritten.
        addItem(db, A, QStringLiteral("S01"), QStringLiteral("保養"), QStringLiteral("舊"));
        addItem(db, B, QStringLiteral("B01"), QStringLiteral("保養"));

        std::unique_ptr<RecordSet> set(newServiceItemSet());
        loadServiceItems(*set, db, serviceItemsQuery(A));
        if (isNew) {
            // The new row starts with no company. The successful cases find it under A, so the
            // save supplies the company it is given.
            set->append(newServiceItemRow(QString(), category));
            set->setValue(QStringLiteral("car_serno"), code);
            set->setValue(QStringLiteral("item_name"), kHostile);
        } else {
            set->setValue(QStringLiteral("item_cat"), category);
            set->setValue(QStringLiteral("item_name"), QStringLiteral("新"));
        }
        // On a refusal, saveServiceItems writes the index of the refused row here.
        int refusedRow = -1;
        const MaybeRefusal r = saveServiceItems(db, A, *set, &refusedRow);
        if (!message.isEmpty()) {
            QCOMPARE(r, dataError(message));
            // The refused row is the current one: the row just appended, or row 0 when an existing
            // row was edited.
            QCOMPARE(refusedRow, set->current());
            // Nothing written; the changes wait for correction.
            QVERIFY(set->hasChanges());
            // One row means the new row was not inserted; the name check below shows that an edit
            // to S01 was not written either.
            QCOMPARE(count(db, QStringLiteral("service_list")), 1);
            QCOMPARE(text(item(db, QStringLiteral("S01")), QStringLiteral("item_name")), QStringLiteral("舊"));
            return;
        }
        QCOMPARE(r, MaybeRefusal());
        // A successful save leaves no pending changes.
        QVERIFY(!set->hasChanges());
        // The row is stored under the trimmed code.
        const QSqlRecord saved = item(db, code.trimmed());
        QCOMPARE(text(saved, QStringLiteral("item_cat")), category);
        // A new row adds one item; an edit keeps the count at one.
        QCOMPARE(count(db, QStringLiteral("service_list")), isNew ? 2 : 1);
        if (isNew) {
            QCOMPARE(text(saved, QStringLiteral("item_name")), kHostile);
            QCOMPARE(saved.value(QStringLiteral("item_p")).toDouble(), 0.0);
            // Company B's B01 is untouched, even when A saves the same code.
            QCOMPARE(count(db, QStringLiteral("service_list"), B), 1);
            // The same code again is taken now.
            set->append(newServiceItemRow(A, category));
            // The code just saved is now refused as a duplicate.
            set->setValue(QStringLiteral("car_serno"), code);
            QCOMPARE(saveServiceItems(db, A, *set), dataError(QStringLiteral("編號重覆!")));
        }
    }

    // One edit to S01 and two new rows are pending together. A refusal of any of them writes none,
    // and once the clash is resolved all three are written by a single save.
    void pendingRowsSaveTogether()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addItem(db, A, QStringLiteral("S01"), QStringLiteral("保養"));
        std::unique_ptr<RecordSet> set(newServiceItemSet());
        loadServiceItems(*set, db, serviceItemsQuery(A));
        set->setValue(QStringLiteral("item_name"), QStringLiteral("改過"));
        const int first = set->append(newServiceItemRow(A, QStringLiteral("保養")));
        set->setValue(QStringLiteral("car_serno"), QStringLiteral("N1"));
        const int second = set->append(newServiceItemRow(A, QStringLiteral("維修")));
        set->setValue(QStringLiteral("car_serno"), QStringLiteral("N1"));

        // Two new rows of one code: the one found second is named.
        int refusedRow = -1;
        QCOMPARE(saveServiceItems(db, A, *set, &refusedRow), dataError(QStringLiteral("編號重覆!")));
        // The reported index is the first of the two appended rows, not the current one.
        QCOMPARE(refusedRow, first);
        QCOMPARE(count(db, QStringLiteral("service_list")), 1);
        // S01 was seeded with an empty name, so it still being empty shows that the pending edit
        // was not written.
        QCOMPARE(text(item(db, QStringLiteral("S01")), QStringLiteral("item_name")), QString());

        // This overload changes a row other than the current one.
        set->setValue(second, QStringLiteral("car_serno"), QStringLiteral("N2"));
        QCOMPARE(saveServiceItems(db, A, *set), MaybeRefusal());
        // S01 plus N1 and N2.
        QCOMPARE(count(db, QStringLiteral("service_list")), 3);
        QCOMPARE(text(item(db, QStringLiteral("S01")), QStringLiteral("item_name")), QStringLiteral("改過"));
        QCOMPARE(text(item(db, QStringLiteral("N2")), QStringLiteral("item_cat")), QStringLiteral("維修"));
    }

    // Each search row is worked out from the seven fixtures in lists(). The search matches codes,
    // names and categories, ignores case, and takes %, _, a backslash and a quote literally.
    // Because S05's category is kHostile, S05 matches each of those characters. Every list is
    // sorted by code and limited to company A.
    void lists_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{QStringLiteral("S01"), QStringLiteral("S02"), QStringLiteral("S03"),
                              QStringLiteral("S04"), QStringLiteral("S05"), QStringLiteral("S10")};
        QTest::newRow("the company's list") << "all" << QString() << all;
        QTest::newRow("one category") << "category" << QStringLiteral("保養")
                                      << QStringList{QStringLiteral("S02"), QStringLiteral("S03"), QStringLiteral("S10")};
        QTest::newRow("hostile category") << "category" << kHostile << QStringList{QStringLiteral("S05")};
        // The make filter keeps Toyota items of A only; B's S00 is also Toyota but belongs to the
        // other company.
        QTest::newRow("one make") << "make" << QStringLiteral("Toyota") << QStringList{QStringLiteral("S02"), QStringLiteral("S03")};
        QTest::newRow("search nothing") << "search" << QString() << all;
        // S05's category has every one of them.
        QTest::newRow("search percent") << "search" << QStringLiteral("%") << QStringList{QStringLiteral("S01"), QStringLiteral("S05")};
        QTest::newRow("search underscore") << "search" << QStringLiteral("_") << QStringList{QStringLiteral("S02"), QStringLiteral("S05")};
        QTest::newRow("search backslash") << "search" << QStringLiteral("\\") << QStringList{QStringLiteral("S04"), QStringLiteral("S05")};
        QTest::newRow("search quote") << "search" << QStringLiteral("'") << QStringList{QStringLiteral("S05")};
        QTest::newRow("search outside the basic plane") << "search" << QStringLiteral("𠀋") << QStringList{QStringLiteral("S05")};
        // "abc" finds S10's "ABC check", so the search ignores case.
        QTest::newRow("search any case") << "search" << QStringLiteral("abc") << QStringList{QStringLiteral("S10")};
        QTest::newRow("search the category") << "search" << QStringLiteral("保養")
                                             << QStringList{QStringLiteral("S02"), QStringLiteral("S03"), QStringLiteral("S10")};
        // Every code starting with "S0": S01 to S05, but not S10.
        QTest::newRow("search the code") << "search" << QStringLiteral("S0") << all.mid(0, 5);
        // B's S00 has the same name, but only A's S03 is returned.
        QTest::newRow("search the company only") << "search" << QStringLiteral("機油") << QStringList{QStringLiteral("S03")};
        // The first three codes in code order, whatever order they were inserted in.
        QTest::newRow("first rows by code") << "first" << QStringLiteral("3") << all.mid(0, 3);
    }
    void lists()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // Inserted out of code order, so the sorting shown by the expected lists comes from the
        // queries, not from insertion.
        addItem(db, A, QStringLiteral("S03"), QStringLiteral("保養"), QStringLiteral("機油更換"), QStringLiteral("Toyota"));
        addItem(db, A, QStringLiteral("S01"), QStringLiteral("維修"), QStringLiteral("煞車 50%"), QStringLiteral("Honda"));
        addItem(db, A, QStringLiteral("S02"), QStringLiteral("保養"), QStringLiteral("a_b 調整"), QStringLiteral("Toyota"));
        addItem(db, A, QStringLiteral("S04"), QStringLiteral("鈑金"), QStringLiteral("back\\slash"));
        addItem(db, A, QStringLiteral("S05"), kHostile, QStringLiteral("O'Neil 𠀋"), QStringLiteral("Honda"));
        addItem(db, A, QStringLiteral("S10"), QStringLiteral("保養"), QStringLiteral("ABC check"));
        addItem(db, B, QStringLiteral("S00"), QStringLiteral("保養"), QStringLiteral("機油更換"), QStringLiteral("Toyota"));

        SqlText q;
        if (kind == QLatin1String("all")) q = serviceItemsQuery(A);
        else if (kind == QLatin1String("category")) q = serviceItemsOfCategoryQuery(A, value);
        else if (kind == QLatin1String("make")) q = serviceItemsOfMakeQuery(A, value);
        else if (kind == QLatin1String("search")) q = serviceItemSearchQuery(db, A, value);
        else q = firstServiceItemsQuery(A, value.toInt());
        // For "first", value holds the row count as text.
        QCOMPARE(codes(runQuery(db, q)), expected);
    }

    // Deleting writes to the database at once instead of waiting for a save. It is refused while
    // another row has a change that is still waiting for its checks.
    void deleteWritesAtOnce()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addItem(db, A, QStringLiteral("S01"), QStringLiteral("保養"));
        addItem(db, A, QStringLiteral("S02"), QStringLiteral("保養"));
        addItem(db, B, QStringLiteral("S01"), QStringLiteral("保養"));
        std::unique_ptr<RecordSet> set(newServiceItemSet());
        loadServiceItems(*set, db, serviceItemsQuery(A));

        // Not while another change waits for its checks.
        set->setValue(1, QStringLiteral("item_name"), QStringLiteral("改"));
        // Row 0 is S01 and is asked to be deleted while row 1 (S02) has a pending edit.
        set->setCurrent(0);
        // The refusal is returned, and the count below shows nothing was deleted.
        QVERIFY(deleteServiceItem(db, *set).has_value());
        QCOMPARE(count(db, QStringLiteral("service_list")), 2);
        // Discards the pending edit on S02, so the next delete is allowed.
        set->cancel();

        set->setCurrent(0);
        QCOMPARE(deleteServiceItem(db, *set), MaybeRefusal());
        // Only A's S01 was deleted; B's S01 with the same code remains.
        QCOMPARE(codes(db.rows(QStringLiteral("select * from service_list where comp = 'A'"))), QStringList{QStringLiteral("S02")});
        QCOMPARE(count(db, QStringLiteral("service_list"), B), 1);
        QVERIFY(!set->hasChanges());

        // A row never saved just goes.
        set->append(newServiceItemRow(A, QString()));
        QCOMPARE(deleteServiceItem(db, *set), MaybeRefusal());
        // Only S02 is left in the set. The unsaved row was removed without any write, leaving
        // nothing pending.
        QCOMPARE(set->count(), 1);
        QVERIFY(!set->hasChanges());
    }

    // Results: added 3 (N1, H1 trimmed from " H1 ", and B1, which only company B had). Existing 2
    // (S01, and N1's second row). One named row without a code. The last row, with no code and no
    // name, is not counted at all.
    void importAddsNewCodesAndTheCatalogue()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addItem(db, A, QStringLiteral("S01"), QStringLiteral("保養"), QStringLiteral("舊"), QString(), 100);
        addItem(db, B, QStringLiteral("B1"), QStringLiteral("保養"));
        // Catalogue entries already present; the import must not add these again.
        addCategory(db, A, QStringLiteral("M"), QStringLiteral("保養"));
        addCategory(db, A, catkind::CarBrand, QStringLiteral("Toyota"));

        // The header row maps captions to columns; the caption no column uses is ignored.
        const Sheet sheet = {
            {QStringLiteral("維修項目"), QStringLiteral("維修編號"), QStringLiteral("維修價"), QStringLiteral("保養價"),
             QStringLiteral("成本價"), QStringLiteral("維修類別"), QStringLiteral("廠牌"), QStringLiteral("車型"),
             QStringLiteral("年份"), QStringLiteral("說明"), QStringLiteral("不認得的欄")},
            {QStringLiteral("機油更換"), QStringLiteral("N1"), QStringLiteral("1,200"), QStringLiteral("12.345"), QString(),
             QStringLiteral("保養"), QStringLiteral("Toyota"), QStringLiteral("Altis"), QStringLiteral("2020"), QStringLiteral("不讀"),
             QStringLiteral("x")},
            // Known codes change nothing, whatever their cells say.
            {QStringLiteral("改名"), QStringLiteral("S01"), QStringLiteral("abc")},
            {QStringLiteral("沒有編號"), QString(), QStringLiteral("5")},
            {kHostile, QStringLiteral(" H1 "), QString(), QString(), QStringLiteral("-0.005"), kHostile,
             QStringLiteral("Honda"), QStringLiteral("Civic")},
            {QStringLiteral("重複"), QStringLiteral("N1"), QStringLiteral("1")},
            {QStringLiteral("別家的編號"), QStringLiteral("B1")},
            {QString(), QString(), QStringLiteral(" ")},
        };
        const auto result = import(db, sheet);
        QVERIFY(std::holds_alternative<ServiceItemImportResult>(result));
        const auto &done = std::get<ServiceItemImportResult>(result);
        QCOMPARE(done.added, 3);
        QCOMPARE(done.existing, 2);
        QCOMPARE(done.withoutCode, 1);
        // Four new entries: kHostile under "M", Honda, Altis and Civic. 保養 and Toyota already
        // existed.
        QCOMPARE(done.categoriesAdded, 4);

        const QSqlRecord n1 = item(db, QStringLiteral("N1"));
        QCOMPARE(text(n1, QStringLiteral("item_name")), QStringLiteral("機油更換"));
        // "1,200" loses its separator and becomes 1200.
        QCOMPARE(n1.value(QStringLiteral("item_p")).toDouble(), 1200.0);
        QCOMPARE(n1.value(QStringLiteral("item_p1")).toDouble(), 12.35);  // rounded as typed ones
        QCOMPARE(n1.value(QStringLiteral("item_cost")).toDouble(), 0.0);  // empty: the default
        QCOMPARE(text(n1, QStringLiteral("car_year")), QStringLiteral("2020"));
        QCOMPARE(text(n1, QStringLiteral("car_memo")), QString());  // 說明 is no grid column
        QVERIFY(n1.value(QStringLiteral("sn")).isNull());
        const QSqlRecord h1 = item(db, QStringLiteral("H1"));
        QCOMPARE(text(h1, QStringLiteral("item_name")), kHostile);
        QCOMPARE(text(h1, QStringLiteral("item_cat")), kHostile);
        // -0.005 rounds half away from zero to -0.01 at two decimals.
        QCOMPARE(h1.value(QStringLiteral("item_cost")).toDouble(), -0.01);
        QCOMPARE(h1.value(QStringLiteral("item_p")).toDouble(), 0.0);
        // B1 becomes a new item of company A, because only company B had that code.
        QCOMPARE(text(item(db, QStringLiteral("B1")), QStringLiteral("item_name")), QStringLiteral("別家的編號"));
        const QSqlRecord s01 = item(db, QStringLiteral("S01"));
        QCOMPARE(text(s01, QStringLiteral("item_name")), QStringLiteral("舊"));
        // The cells of S01's row, including the non-number "abc", were not read, so no refusal and
        // no change.
        QCOMPARE(s01.value(QStringLiteral("item_p")).toDouble(), 100.0);
        QCOMPARE(count(db, QStringLiteral("service_list")), 4);
        QCOMPARE(count(db, QStringLiteral("service_list"), B), 1);

        // Values the catalogue lacks join it numbered from 0 per kind; models without a make.
        const QStringList expected{QStringLiteral("M ") + kHostile + QStringLiteral(" 0"), QStringLiteral("M 保養 001"),
                                   QStringLiteral("carbrand Honda 0"), QStringLiteral("carbrand Toyota 001"),
                                   QStringLiteral("carkind Altis 0"), QStringLiteral("carkind Civic 1")};
        // Entries added by this import are numbered from 0 within each kind, so Altis is 0 and
        // Civic is 1. Altis and Civic carry no make, even though their sheet rows name one.
        QCOMPARE(catalogue(db), expected);

        // Again: nothing is added twice.
        const auto again = import(db, sheet);
        QVERIFY(std::holds_alternative<ServiceItemImportResult>(again));
        QCOMPARE(std::get<ServiceItemImportResult>(again).added, 0);
        // Existing 5: S01, N1, H1, N1's second row and B1. The row without a code is not part of
        // this count.
        QCOMPARE(std::get<ServiceItemImportResult>(again).existing, 5);
        QCOMPARE(std::get<ServiceItemImportResult>(again).categoriesAdded, 0);
        QCOMPARE(count(db, QStringLiteral("service_list")), 4);
        QCOMPARE(catalogue(db), expected);
    }

    // The sheet's row numbers count the header as row 1. A single bad cell refuses the whole
    // sheet, even when it comes after rows that are valid, such as N1 with a new category.
    void importRefusalsWriteNothing_data()
    {
        QTest::addColumn<Sheet>("sheet");
        QTest::addColumn<QString>("message");
        const QStringList header{QStringLiteral("維修編號"), QStringLiteral("維修類別"), QStringLiteral("維修價"),
                                 QStringLiteral("保養價"), QStringLiteral("成本價")};
        // Unlike a typed price, which counts as 0, a non-number in an imported price column is
        // refused.
        QTest::newRow("maintenance price no number")
            << Sheet{header,
                     {QStringLiteral("N1"), QStringLiteral("新類"), QStringLiteral("1")},
                     {QStringLiteral("N2"), QString(), QStringLiteral("2"), QStringLiteral("abc")}}
            << QStringLiteral("第 3 列: 保養價「abc」不是數字!");
        // The empty second row is kept in the count, so the bad cost is reported in row 3.
        QTest::newRow("cost with a unit")
            << Sheet{header, {}, {QStringLiteral("N1"), QStringLiteral("新類"), QString(), QString(), QStringLiteral("12元")}}
            << QStringLiteral("第 3 列: 成本價「12元」不是數字!");
        // Without a "維修編號" caption in the first row, nothing is imported.
        QTest::newRow("no code column") << Sheet{{QStringLiteral("編號"), QStringLiteral("維修類別")}, {QStringLiteral("N1")}}
                                        << QStringLiteral("工作表第 1 列沒有「維修編號」欄!");
        QTest::newRow("empty sheet") << Sheet{} << QStringLiteral("工作表第 1 列沒有「維修編號」欄!");
    }
    void importRefusalsWriteNothing()
    {
        QFETCH(Sheet, sheet);
        QFETCH(QString, message);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addItem(db, A, QStringLiteral("S01"), QStringLiteral("保養"));
        const auto result = import(db, sheet);
        QVERIFY(std::holds_alternative<Refusal>(result));
        QCOMPARE(std::get<Refusal>(result), (Refusal{QStringLiteral("資料錯誤"), message}));
        QCOMPARE(count(db, QStringLiteral("service_list")), 1);
        // The new category 新類 was not added to the catalogue either.
        QCOMPARE(count(db, QStringLiteral("catlog")), 0);
    }

    void failedCatalogueLeavesNoItem()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // The catalogue step fails after the items went in.
        db.exec(QStringLiteral("drop table catlog"));
        // The import must come back as a refusal, with service_list left empty: the item inserts
        // are undone together with the failed catalogue step.
        const auto result = import(db, {{QStringLiteral("維修編號"), QStringLiteral("維修類別")},
                                        {QStringLiteral("N1"), QStringLiteral("新類")}});
        QVERIFY(std::holds_alternative<Refusal>(result));
        QCOMPARE(count(db, QStringLiteral("service_list")), 0);
    }

    void workbookFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << QStringLiteral("items.xlsx");
        QTest::newRow("xls") << QStringLiteral("items.xls");
    }
    void workbookFiles()
    {
        QFETCH(QString, file);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // The temporary folder and the files in it are removed when the test ends.
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        const QStringList captions{QStringLiteral("維修編號"), QStringLiteral("維修項目"), QStringLiteral("維修價"),
                                   QStringLiteral("年份"), QStringLiteral("車型")};
        if (file.endsWith(QLatin1String(".xlsx"))) {
            // Prices and years go in as numbers, as a spreadsheet program keeps them.
            QCOMPARE(writeXlsxFile(path, captions,
                                   {{QStringLiteral("N1"), kHostile, QStringLiteral("1200"), QStringLiteral("2020"), QStringLiteral("Altis")},
                                    {QStringLiteral("N2"), QStringLiteral("空白"), QString(), QString(), QString()}},
                                   {true, true, false, false, true}),
                     QString());
        } else {
            // An invalid QVariant leaves a cell empty in the written .xls file.
            const QVariant none;
            QVERIFY(test::xls::writeXlsFile(
                path, {{captions[0], captions[1], captions[2], captions[3], captions[4]},
                       {QStringLiteral("N1"), kHostile, 1200.0, 2020.0, QStringLiteral("Altis")},
                       {QStringLiteral("N2"), QStringLiteral("空白"), none, none, none}}));
        }
        QString error;
        // Returns nothing and fills error when the file cannot be read; QVERIFY2 prints that
        // message.
        const auto cells = readWorkbookCells(path, &error);
        QVERIFY2(cells, qPrintable(error));
        const auto result = importServiceItems(db, context(), *cells, serviceItemImportColumns());
        QVERIFY(std::holds_alternative<ServiceItemImportResult>(result));
        // Both data rows are added, including N2, whose price, year and model cells are empty.
        QCOMPARE(std::get<ServiceItemImportResult>(result).added, 2);
        const QSqlRecord n1 = item(db, QStringLiteral("N1"));
        QCOMPARE(text(n1, QStringLiteral("item_name")), kHostile);
        QCOMPARE(n1.value(QStringLiteral("item_p")).toDouble(), 1200.0);
        QCOMPARE(text(n1, QStringLiteral("car_year")), QStringLiteral("2020"));  // not "2020.0"
        QCOMPARE(text(n1, QStringLiteral("car_kind")), QStringLiteral("Altis"));
        const QSqlRecord n2 = item(db, QStringLiteral("N2"));
        // An empty price cell gives 0, and an empty year cell gives an empty string.
        QCOMPARE(n2.value(QStringLiteral("item_p")).toDouble(), 0.0);
        QCOMPARE(text(n2, QStringLiteral("car_year")), QString());
    }
};

ORBEL_TEST_GUILESS_MAIN(TestServiceItems)
#include "test_service_items.moc"
