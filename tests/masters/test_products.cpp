/*
 * Qt Test cases for the products master. They cover the item table's layout, barcode completion,
 * price parsing and a new product's defaults. They also cover saving and deleting a product with
 * its component (item_bom) and spec (item_spec) lines, copying a product between companies,
 * search, transaction and stock lists, document routing, and picture names and files. Helpers in
 * the anonymous namespace write rows straight into the database and load the window's three record
 * sets in the same order it does. Each database test opens its own Db through ORBEL_TEST_DB, sets
 * up rows, edits the sets, then reads the tables back. Most cases are table-driven through a
 * matching _data function.
 */
#include "masters/masters_schema.h"
#include "masters/products.h"
#include "platform/dates.h"
#include "platform/schema.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace orbel;

namespace {

// The company every test works in by default; rows under B or C stand for other companies, which
// company scoping must leave out.
const QString A = QStringLiteral("A");

// Writes a product row straight into item, skipping saveProduct's checks and price fill. item_p0
// is set to 100 because a save refuses a product without a list price. Entries in more are
// inserted last, so they override the defaults and the two fields set here.
void addProduct(const Db &db, const QString &comp, const QString &no, const QVariantMap &more = {})
{
    QVariantMap row = newProductRow(comp);
    row.insert(QStringLiteral("item_no"), no);
    row.insert(QStringLiteral("item_p0"), 100.0);
    for (auto it = more.cbegin(); it != more.cend(); ++it) row.insert(it.key(), it.value());
    db.insert(QStringLiteral("item"), row);
}

// Looks a product up by company and number. Returns an empty QSqlRecord when nothing matches,
// which callers test with isEmpty; if several rows match, the first is returned.
QSqlRecord product(const Db &db, const QString &no, const QString &comp = A)
{
    const auto rows = db.rows(QStringLiteral("select * from item where comp = ? and item_no = ?"), {comp, no});
    return rows.empty() ? QSqlRecord() : rows.front();
}

// Runs a one-value query and reads it as int; a NULL result reads as 0.
int count(const Db &db, const QString &sql, const QVariantList &values = {}) { return db.scalar(sql, values).toInt(); }

// The window's three record sets, loaded as it loads them.
struct Sets {
    // Each set comes from its factory and is owned here, so it is freed together with the Sets
    // value.
    std::unique_ptr<RecordSet> items{newProductSet()}, bom{newComponentSet()}, specLines{newSpecSet()};
    // With an empty number the component and spec loads still run, for an empty product number,
    // and no product is made current.
    Sets(const Db &db, const QString &no = {})
    {
        loadProducts(*items, db, A);
        // The product must be current before its lines load, matching the window's order. find
        // gives the row index for the number and setCurrent selects that row.
        if (!no.isEmpty()) items->setCurrent(items->find(QStringLiteral("item_no"), no));
        loadComponents(*bom, db, A, no);
        loadSpecLines(*specLines, db, A, no);
    }
};

// Collects one column's text from every row in set order, so a comparison against it also checks
// the order the loader produced.
QStringList column(RecordSet &set, const QString &name)
{
    QStringList out;
    for (int i = 0; i < set.count(); ++i) out << set.text(i, name);
    return out;
}

// Document lines of products P1 and P2; the lines table is made when the
// trade tables do not exist yet.
void addStockItems(const Db &db)
{
    if (!tableExists(db, QStringLiteral("stock_item")))
        db.exec(QStringLiteral("create table stock_item (comp text, stock_type text, stock_no text, stock_date text, "
                               "stock_store text, stock_sn text, item_no text, item_q double precision, "
                               "item_dis integer, item_p double precision, item_s double precision, "
                               "stock_num double precision)"));
    // One document line: kind, document number, date, store, product and signed quantity, where
    // the sign says whether stock goes in or out.
    struct Line {
        const char *type, *no, *date, *store, *item;
        double num;
    };
    // Seven lines of P1 across several kinds, stores and dates, including one with an empty store
    // and one with quantity 0, plus one line of P2. transactionsAndStock filters and sums exactly
    // these.
    const Line lines[] = {
        {"銷貨", "S1", "2026/01/05", "總店", "P1", -2},      {"銷貨退回", "S2", "2026/01/20", "總店", "P1", 1},
        {"進貨", "B1", "2026/01/02", "倉庫", "P1", 10},      {"庫存調整", "J1", "2026/01/10", "倉庫", "P1", -1},
        {"轉貨調撥", "T1", "2026/01/11", "", "P1", 3},       {"訂購", "O1", "2026/02/01", "總店", "P1", 0},
        {"銷貨", "S3", "2026/01/06", "總店", "P2", -4},      {"組合", "M1", "2026/02/03", "倉庫", "P1", 2},
    };
    // item_q gets the magnitude and stock_num the signed value, and every line shares stock_sn
    // 001. The per-store sums expected later only work out with the signed stock_num.
    for (const Line &l : lines)
        db.insert(QStringLiteral("stock_item"), {{QStringLiteral("comp"), A},
                                                 {QStringLiteral("stock_type"), QString::fromUtf8(l.type)},
                                                 {QStringLiteral("stock_no"), QString::fromLatin1(l.no)},
                                                 {QStringLiteral("stock_date"), QString::fromLatin1(l.date)},
                                                 {QStringLiteral("stock_store"), QString::fromUtf8(l.store)},
                                                 {QStringLiteral("stock_sn"), QStringLiteral("001")},
                                                 {QStringLiteral("item_no"), QString::fromLatin1(l.item)},
                                                 {QStringLiteral("item_q"), std::abs(l.num)},
                                                 {QStringLiteral("stock_num"), l.num}});
    // Another company's line of the same product.
    db.insert(QStringLiteral("stock_item"), {{QStringLiteral("comp"), QStringLiteral("B")},
                                             {QStringLiteral("stock_type"), QStringLiteral("銷貨")},
                                             {QStringLiteral("stock_no"), QStringLiteral("X1")},
                                             {QStringLiteral("stock_date"), QStringLiteral("2026/01/05")},
                                             {QStringLiteral("stock_store"), QStringLiteral("總店")},
                                             {QStringLiteral("item_no"), QStringLiteral("P1")},
                                             {QStringLiteral("stock_num"), -7.0}});
}

}  // namespace

class TestProducts : public QObject {
    Q_OBJECT
private slots:
    // Qt Test treats rows added here as global data and runs every test function once per row, so
    // each test below repeats for each engine that addEngines adds.
    void initTestCase_data() { test::addEngines(); }

    void itemTableHasItsColumnsInOrder()
    {
        // findTable returns null for an unknown name, hence the QVERIFY before t is used.
        const Table *t = findTable(mastersTables(), QStringLiteral("item"));
        QVERIFY(t);
        QStringList names;
        for (const Column &c : t->columns) names << c.name;
        const QString expected = QStringLiteral(
            "comp item_no item_name item_cat item_label item_ps item_p0 item_p1 item_p2 item_p3 item_p4 item_p5 item_p6 "
            "item_pt item_pts item_pic item_date item_memo item_cost item_eps item_open item_s1 item_s2 item_cat1 item_s3 "
            "item_chtime item_pic2 item_pic3 item_pic4 item_pic5 item_web item_mcost item_mcost1 item_mcost2 item_mcost3 "
            "item_ename1 item_ename2 item_L item_W item_H item_lps item_me item_nw item_gw item_wps item_inner item_outer "
            "item_cnw item_cgw item_cme item_prodnum item_mtype item_mpart item_rate1 item_rate2 item_ratetype item_1 "
            "item_2 item_3 item_4 item_5 item_6 item_cL item_cW item_cH item_bon item_conv item_std car_brand car_kind "
            "car_year car_memo");
        // Compared as lists, so both the names and their order must match the schema.
        QCOMPARE(names, expected.split(QLatin1Char(' ')));
        QCOMPARE(names.size(), 72);
        // item_p6 holds whole numbers; priceEntry expects a qlonglong back for this column for the
        // same reason.
        QCOMPARE(t->column(QStringLiteral("item_p6"))->type, ColType::Integer);
        // The longest name the program makes: 10 + "I" + 20 + ".jpeg".
        QVERIFY(t->column(QStringLiteral("item_pic"))->width >= 36);
    }

    void barcodeCheckDigit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");  // empty: refused
        // Weights 1 and 3 alternate from the left. The digits give 4+0+2+4+6+8 = 24 plus
        // 3×(9+1+3+5+7+9) = 102, total 126, so the check digit is 10 − 6 = 4.
        QTest::newRow("490123456789") << "490123456789" << "4901234567894";
        // Here 29 + 3×27 = 110 ends in 0, so the check digit is 0 rather than 10.
        QTest::newRow("471234567890") << "471234567890" << "4712345678900";
        QTest::newRow("sum ends in 0") << "000000000000" << "0000000000000";
        // Surrounding blanks are trimmed before the length is judged.
        QTest::newRow("spaces trimmed") << " 490123456789 " << "4901234567894";
        // Only 12-character input is completed or checked; 13 or 11 characters pass through as
        // typed, letters included.
        QTest::newRow("13 digits unchanged") << "4901234567894" << "4901234567894";
        QTest::newRow("11 digits unchanged") << "49012345678" << "49012345678";
        QTest::newRow("11 + letter unchanged") << "A49012345678X" << "A49012345678X";
        // Twelve characters that are not all ASCII digits are refused, whether they hold a letter,
        // full-width digits or a sign.
        QTest::newRow("letter refused") << "49012345678A" << "";
        QTest::newRow("full-width digits refused") << QStringLiteral("４９０１２３４５６７８９") << "";
        QTest::newRow("sign refused") << "-49012345678" << "";
    }
    void barcodeCheckDigit()
    {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        const auto r = withBarcodeCheckDigit(typed);
        if (result.isEmpty()) {
            // The result is either the completed string or a Refusal; the refusal's text and
            // caption must match exactly, leading line break included.
            QVERIFY(std::holds_alternative<Refusal>(r));
            QCOMPARE(std::get<Refusal>(r).text, QStringLiteral("\n\r條碼輸入有誤!請重新檢查資料是否正確!"));
            QCOMPARE(std::get<Refusal>(r).caption, QStringLiteral("確認"));
        } else {
            QVERIFY(std::holds_alternative<QString>(r));
            QCOMPARE(std::get<QString>(r), result);
        }
    }

    void priceEntry_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QVariant>("stored");  // invalid: NULL
        // The pattern sets how many decimals are kept; 12.3 with %.0f stores 12.0 as a double.
        QTest::newRow("0 decimals") << "item_p0" << "12.3" << "%.0f" << QVariant(12.0);
        // Halves round away from zero: 2.5 becomes 3, not the 2 that round-half-to-even would
        // give.
        QTest::newRow("half away") << "item_p1" << "2.5" << "%.0f" << QVariant(3.0);
        // Text with no number in it parses as 0, not as no value.
        QTest::newRow("letters count 0") << "item_p0" << "abc" << "%.0f" << QVariant(0.0);
        // A typed 0 stays a real 0, so save's price fill does not replace it.
        QTest::newRow("typed 0 stays 0") << "item_pt" << "0" << "%.2f" << QVariant(0.0);
        // Empty or all-blank text means no price and is stored as NULL, unlike a typed 0.
        QTest::newRow("empty is none") << "item_p2" << "" << "%.2f" << QVariant();
        QTest::newRow("blanks are none") << "item_cost" << "  " << "%.2f" << QVariant();
        // Thousands separators are dropped before parsing, and 1234.565 at two decimals rounds up
        // to 1234.57.
        QTest::newRow("thousands") << "item_cost" << "1,234.565" << "%.2f" << QVariant(1234.57);
        // -0.4 rounds to zero; the signbit check in priceEntry makes sure the zero is +0, not -0.
        QTest::newRow("never -0") << "item_p3" << "-0.4" << "%.0f" << QVariant(0.0);
        // In the integer column the pattern's decimals do not apply: 12.6 rounds to the whole
        // number 13 and comes back as qlonglong, not double.
        QTest::newRow("whole column") << "item_p6" << "12.6" << "%.2f" << QVariant(qlonglong(13));
        QTest::newRow("whole column empty") << "item_p6" << "" << "%.2f" << QVariant();
    }
    void priceEntry()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QFETCH(QVariant, stored);
        const QVariant v = priceFromText(column, typed, pattern);
        if (!stored.isValid()) {
            QVERIFY(v.isNull());
            return;
        }
        QVERIFY(!v.isNull());
        // The type is compared on its own so that a double 13.0 cannot pass where a qlonglong 13
        // is expected, even if the values compare equal.
        QCOMPARE(v.typeId(), stored.typeId());
        QCOMPARE(v, stored);
        QVERIFY(!std::signbit(v.toDouble()));
    }

    void newProductDefaults()
    {
        // The given date is written as year/month/day with slashes, the same form copyProduct uses
        // for item_date.
        const QVariantMap row = newProductRow(A, QDate(2026, 3, 5));
        QCOMPARE(row.value(QStringLiteral("comp")).toString(), A);
        QCOMPARE(row.value(QStringLiteral("item_date")).toString(), QStringLiteral("2026/03/05"));
        QCOMPARE(row.value(QStringLiteral("item_open")).toString(), QStringLiteral("Y"));
        QCOMPARE(row.value(QStringLiteral("item_pts")).toString(), QStringLiteral("否"));
        QCOMPARE(row.value(QStringLiteral("item_name")).toString(), QString());
        // item_p0 starts NULL, so a new product cannot be saved until a list price is typed (see
        // saveRefusals).
        QVERIFY(row.value(QStringLiteral("item_p0")).isNull());
    }

    void saveFillsPricesAndWritesLines()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // No product is current here, so the two-argument setValue calls below act on the row that
        // append adds.
        Sets s(db);
        s.items->append(newProductRow(A));
        // Blanks around the number are trimmed on save; the row is then found under N1.
        s.items->setValue(QStringLiteral("item_no"), QStringLiteral(" N1 "));
        s.items->setValue(QStringLiteral("item_p0"), 150.0);
        s.items->setValue(QStringLiteral("item_p2"), 0.0);  // typed 0 stays 0
        // Appends one spec line of a type and a memo to the grid.
        const auto specLines = [&](const char *type, const char *memo) {
            s.specLines->append({{QStringLiteral("spec_type"), QString::fromUtf8(type)},
                            {QStringLiteral("spec_memo"), QString::fromUtf8(memo)}});
        };
        specLines("顏色", "紅");
        specLines("尺寸", "");  // dropped
        specLines("產地", "台灣");
        // A component with an item_ano is written. The next one has a name but no item_ano and is
        // not written, so item_bom gets one row.
        s.bom->append({{QStringLiteral("item_ano"), QStringLiteral("C1")}, {QStringLiteral("item_q"), 2.0}});
        s.bom->append({{QStringLiteral("item_name"), QStringLiteral("沒有編號")}});  // dropped
        // std::nullopt means the save went through; any refusal would compare unequal.
        QCOMPARE(saveProduct(db, A, *s.items, *s.bom, *s.specLines), std::nullopt);

        const QSqlRecord r = product(db, QStringLiteral("N1"));
        QVERIFY(!r.isEmpty());
        // Each of these prices was left empty and is filled from the list price item_p0, so all
        // five read 150.
        for (const char *c : {"item_p1", "item_p3", "item_p4", "item_pt", "item_cost"})
            QCOMPARE(r.value(QLatin1String(c)).toDouble(), 150.0);
        // item_p2 was typed as 0, so the fill leaves it as 0 instead of 150.
        QVERIFY(!r.value(QStringLiteral("item_p2")).isNull());
        QCOMPARE(r.value(QStringLiteral("item_p2")).toDouble(), 0.0);
        // Outside the fill on save.
        QVERIFY(r.value(QStringLiteral("item_p5")).isNull());
        QVERIFY(r.value(QStringLiteral("item_p6")).isNull());

        // The memo-less line is dropped and the rest are numbered by grid order, giving 001 紅 and
        // 002 台灣.
        QStringList lines;
        for (const QSqlRecord &l :
             db.rows(QStringLiteral("select * from item_spec where comp = 'A' and item_no = 'N1' order by sn")))
            lines << text(l, QStringLiteral("sn")) + QLatin1Char(' ') + text(l, QStringLiteral("spec_memo"));
        QCOMPARE(lines, (QStringList{QStringLiteral("001 紅"), QStringLiteral("002 台灣")}));
        QCOMPARE(count(db, QStringLiteral("select count(*) from item_bom where comp = 'A' and item_no = 'N1'")), 1);

        // Renumbered in grid order again after a line goes.
        Sets again(db, QStringLiteral("N1"));
        // The loaded order differs from the sn order saved above: 台灣 comes back before 紅, which is
        // why row 0, removed next, is 台灣.
        QCOMPARE(column(*again.specLines, QStringLiteral("spec_memo")), (QStringList{QStringLiteral("台灣"), QStringLiteral("紅")}));
        again.specLines->remove(0);
        again.specLines->append({{QStringLiteral("spec_type"), QStringLiteral("材質")}, {QStringLiteral("spec_memo"), QStringLiteral("木")}});
        // sn is reassigned from grid position at each save rather than kept from the load. 紅 stays
        // 001 by position, and the new 木 takes 002, the number 台灣 had.
        QCOMPARE(saveProduct(db, A, *again.items, *again.bom, *again.specLines), std::nullopt);
        lines.clear();
        for (const QSqlRecord &l : db.rows(QStringLiteral("select * from item_spec where item_no = 'N1' order by sn")))
            lines << text(l, QStringLiteral("sn")) + QLatin1Char(' ') + text(l, QStringLiteral("spec_memo"));
        QCOMPARE(lines, (QStringList{QStringLiteral("001 紅"), QStringLiteral("002 木")}));
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("no");
        QTest::addColumn<QVariant>("listPrice");
        QTest::addColumn<QString>("message");
        // Every refusal in this table carries caption 資料錯誤; only the message differs.
        QTest::newRow("no number") << "" << QVariant(10.0) << "產品編號不可以為空!";
        // A blank number is trimmed first, so it fails the same way as an empty one.
        QTest::newRow("blank number") << "  " << QVariant(10.0) << "產品編號不可以為空!";
        // A QVariant typed as double but null is still valid, so it reaches item_p0 as a NULL list
        // price rather than as no value.
        QTest::newRow("no list price") << "N2" << QVariant(QMetaType(QMetaType::Double)) << "產品定價不可以為空!";
        // OLD is inserted before the save, so this number is already taken in company A.
        QTest::newRow("number taken") << "OLD" << QVariant(10.0) << "產品編號重覆!";
    }
    void saveRefusals()
    {
        QFETCH(QString, no);
        QFETCH(QVariant, listPrice);
        QFETCH(QString, message);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addProduct(db, A, QStringLiteral("OLD"));
        Sets s(db);
        s.items->append(newProductRow(A));
        s.items->setValue(QStringLiteral("item_no"), no);
        s.items->setValue(QStringLiteral("item_p0"), listPrice);
        s.specLines->append({{QStringLiteral("spec_memo"), QStringLiteral("x")}});
        const MaybeRefusal r = saveProduct(db, A, *s.items, *s.bom, *s.specLines);
        QVERIFY(r);
        QCOMPARE(r->caption, QStringLiteral("資料錯誤"));
        QCOMPARE(r->text, message);
        // Only OLD is in item and item_spec is empty, so a refused save writes neither the product
        // nor its lines.
        QCOMPARE(count(db, QStringLiteral("select count(*) from item")), 1);
        QCOMPARE(count(db, QStringLiteral("select count(*) from item_spec")), 0);
        // The prices were left as typed.
        QVERIFY(s.items->value(QStringLiteral("item_p1")).isNull());
    }

    void saveIsOneTransaction()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        Sets s(db);
        s.items->append(newProductRow(A));
        s.items->setValue(QStringLiteral("item_no"), QStringLiteral("N3"));
        s.items->setValue(QStringLiteral("item_p0"), 1.0);
        s.specLines->append({{QStringLiteral("spec_memo"), QStringLiteral("x")}});
        // The lines cannot be written: the product must not be either.
        db.exec(QStringLiteral("drop table item_spec"));
        // Failing to write the lines comes back as a refusal, and the product row is not left in
        // item either.
        QVERIFY(saveProduct(db, A, *s.items, *s.bom, *s.specLines));
        QCOMPARE(count(db, QStringLiteral("select count(*) from item")), 0);
        // The set keeps its unsaved changes after the failed save, so the edits are still there
        // for another attempt.
        QVERIFY(s.items->hasChanges());
    }

    void deleteTakesLinesAlong()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // Two products in A and one in B under the same number, so the delete must match both
        // company and number.
        addProduct(db, A, QStringLiteral("P1"));
        addProduct(db, A, QStringLiteral("P2"));
        addProduct(db, QStringLiteral("B"), QStringLiteral("P1"));
        // Each of the three products gets one component and one spec line.
        for (const auto &[comp, no] : {std::pair{A, QStringLiteral("P1")}, std::pair{A, QStringLiteral("P2")},
                                       std::pair{QStringLiteral("B"), QStringLiteral("P1")}}) {
            db.insert(QStringLiteral("item_bom"), {{QStringLiteral("comp"), comp}, {QStringLiteral("item_no"), no},
                                                   {QStringLiteral("item_ano"), QStringLiteral("C")}});
            db.insert(QStringLiteral("item_spec"), {{QStringLiteral("comp"), comp}, {QStringLiteral("item_no"), no},
                                                    {QStringLiteral("sn"), QStringLiteral("001")},
                                                    {QStringLiteral("spec_memo"), QStringLiteral("m")}});
        }
        Sets s(db, QStringLiteral("P1"));
        // Deletes the current product, P1, which Sets made current.
        QCOMPARE(deleteProduct(db, A, *s.items), std::nullopt);
        QVERIFY(product(db, QStringLiteral("P1")).isEmpty());
        QCOMPARE(count(db, QStringLiteral("select count(*) from item_bom where comp = 'A' and item_no = 'P1'")), 0);
        QCOMPARE(count(db, QStringLiteral("select count(*) from item_spec where comp = 'A' and item_no = 'P1'")), 0);
        // Other products and other companies keep theirs.
        QCOMPARE(count(db, QStringLiteral("select count(*) from item_bom")), 2);
        QCOMPARE(count(db, QStringLiteral("select count(*) from item_spec")), 2);
        // After the delete the set's current row is the next product, P2.
        QCOMPARE(s.items->text(QStringLiteral("item_no")), QStringLiteral("P2"));
    }

    // Older data may list a component or a 規格 line twice, alike in
    // every column and without keys; the product's lines still change one by one.
    void twinLinesOfOlderDataAreEditedOneByOne_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::addColumn<QStringList>("components");  // item_q of each, ascending
        QTest::addColumn<QStringList>("specLines");   // sn spec_memo, by sn
        QTest::newRow("change one of each") << false << QStringList{"1", "3"} << QStringList{"001 紅", "002 藍"};
        QTest::newRow("remove one of each") << true << QStringList{"1"} << QStringList{"001 紅"};
    }
    void twinLinesOfOlderDataAreEditedOneByOne()
    {
        QFETCH(bool, remove);
        QFETCH(QStringList, components);
        QFETCH(QStringList, specLines);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addProduct(db, A, QStringLiteral("P1"));
        // Two identical rows in each table, the spec twins even sharing sn 001, with no key column
        // to tell them apart.
        for (int i = 0; i < 2; ++i) {
            db.exec(QStringLiteral("insert into item_bom (comp, item_no, item_ano, item_q) values ('A', 'P1', 'C1', 1)"));
            db.exec(QStringLiteral("insert into item_spec (comp, item_no, sn, spec_type, spec_memo) "
                                   "values ('A', 'P1', '001', '顏色', '紅')"));
        }
        Sets s(db, QStringLiteral("P1"));
        // Both twins load as separate rows in each set.
        QCOMPARE(s.bom->count(), 2);
        QCOMPARE(s.specLines->count(), 2);
        // Only the second twin changes or goes; the expected rows show the first one untouched.
        if (remove) {
            s.bom->remove(1);
            s.specLines->remove(1);
        } else {
            s.bom->setValue(1, QStringLiteral("item_q"), 3.0);
            s.specLines->setValue(1, QStringLiteral("spec_memo"), QStringLiteral("藍"));
        }
        s.items->setValue(QStringLiteral("item_name"), QStringLiteral("組合"));
        QCOMPARE(saveProduct(db, A, *s.items, *s.bom, *s.specLines), std::nullopt);
        QStringList quantities, lines;
        for (const QSqlRecord &r : db.rows(QStringLiteral("select item_q from item_bom where item_no = 'P1' order by item_q")))
            quantities << QString::number(r.value(0).toDouble());
        for (const QSqlRecord &r : db.rows(QStringLiteral("select sn, spec_memo from item_spec where item_no = 'P1' order by sn")))
            lines << text(r, QStringLiteral("sn")) + QLatin1Char(' ') + text(r, QStringLiteral("spec_memo"));
        QCOMPARE(quantities, components);
        QCOMPARE(lines, specLines);
    }

    void componentsFromPickedProducts()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addProduct(db, A, QStringLiteral("SET"));
        addProduct(db, A, QStringLiteral("C1"),
                   {{QStringLiteral("item_name"), QStringLiteral("花瓶")}, {QStringLiteral("item_ps"), QStringLiteral("個")},
                    {QStringLiteral("item_cost"), 12.345}});
        addProduct(db, A, QStringLiteral("C2"), {{QStringLiteral("item_cost"), 2.5}});
        Sets s(db, QStringLiteral("SET"));
        s.bom->append({{QStringLiteral("item_ano"), QStringLiteral("C2")}});
        // Ordered by item_no descending, the picks are SET, C2 and C1, so picked[2] is C1, which
        // is added a second time below.
        const auto picked = db.rows(QStringLiteral("select * from item where comp = 'A' order by item_no desc"));
        // SET is the product itself, C2 is listed already, C1 twice in a pick counts once.
        std::vector<QSqlRecord> twice = picked;
        twice.push_back(picked[2]);
        // Returns how many components were added. SET is skipped as the product itself, C2 as
        // already listed, and C1's second pick as a duplicate, which leaves 1.
        QCOMPARE(addComponents(*s.bom, A, QStringLiteral("SET"), twice, QStringLiteral("%.2f")), 1);
        QCOMPARE(column(*s.bom, QStringLiteral("item_ano")), (QStringList{QStringLiteral("C2"), QStringLiteral("C1")}));
        QCOMPARE(s.bom->text(1, QStringLiteral("item_name")), QStringLiteral("花瓶"));
        QCOMPARE(s.bom->text(1, QStringLiteral("item_ps")), QStringLiteral("個"));
        // A newly added component starts at quantity 1.
        QCOMPARE(s.bom->value(1, QStringLiteral("item_q")).toDouble(), 1.0);
        // Cost is taken from the picked product and rounded with the given pattern: 12.345 at %.2f
        // gives 12.35.
        QCOMPARE(s.bom->value(1, QStringLiteral("item_cost")).toDouble(), 12.35);
        // Each component row carries the parent product's number in item_no.
        QCOMPARE(s.bom->text(1, QStringLiteral("item_no")), QStringLiteral("SET"));
    }

    void copyFromAnotherCompany()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // u1 has accounts in A and B; u2 has one only in C.
        for (const char *comp : {"A", "B"})
            db.insert(QStringLiteral("account"), {{QStringLiteral("comp"), QString::fromLatin1(comp)},
                                                  {QStringLiteral("user_no"), QStringLiteral("u1")}});
        db.insert(QStringLiteral("account"), {{QStringLiteral("comp"), QStringLiteral("C")}, {QStringLiteral("user_no"), QStringLiteral("u2")}});
        // The companies u1 may copy from are those holding an account for u1, here A and B in that
        // order.
        QCOMPARE(copySourceCompanies(db, QStringLiteral("u1")), (QStringList{A, QStringLiteral("B")}));

        // The source in B fills fields across the table: text, HTML, a size, an extra field,
        // car_memo, the integer price, a picture name and an old date.
        addProduct(db, QStringLiteral("B"), QStringLiteral("SRC"),
                   {{QStringLiteral("item_name"), QStringLiteral("玫瑰")}, {QStringLiteral("item_pic"), QStringLiteral("BISRC.jpg")},
                    {QStringLiteral("item_web"), QStringLiteral("<p>網頁</p>")}, {QStringLiteral("item_L"), 1.5},
                    {QStringLiteral("item_6"), QStringLiteral("六")}, {QStringLiteral("car_memo"), QStringLiteral("適用")},
                    {QStringLiteral("item_p6"), 7}, {QStringLiteral("item_date"), QStringLiteral("2001/01/01")}});
        // C has a product under the same number, which u1 must not reach without an account in C.
        addProduct(db, QStringLiteral("C"), QStringLiteral("SRC"));
        addProduct(db, A, QStringLiteral("TAKEN"));

        struct Case {
            const char *from, *source, *to, *message;
        };
        // The cases are: target number already taken in A, no such source number, a source company
        // where u1 has no account, and a blank target number.
        const Case refused[] = {
            {"B", "SRC", "TAKEN", "產品編號重複!"},
            {"B", "NONE", "NEW", "來源編號錯誤!"},
            {"C", "SRC", "NEW", "來源編號錯誤!"},  // u1 has no account in C
            {"B", "SRC", " ", "產品編號不可以為空!"},
        };
        for (const Case &c : refused) {
            const MaybeRefusal r = copyProduct(db, QStringLiteral("u1"), QString::fromLatin1(c.from),
                                               QString::fromLatin1(c.source), A, QString::fromLatin1(c.to));
            QVERIFY2(r, c.to);
            QCOMPARE(r->caption, QStringLiteral("資料錯誤"));
            QCOMPARE(r->text, QString::fromUtf8(c.message));
            // After every refusal, company A still holds only TAKEN.
            QCOMPARE(count(db, QStringLiteral("select count(*) from item where comp = 'A'")), 1);
        }

        // now is passed in so that item_date and item_chtime can be compared exactly.
        const QDateTime now(QDate(2026, 4, 1), QTime(9, 8, 7));
        QCOMPARE(copyProduct(db, QStringLiteral("u1"), QStringLiteral("B"), QStringLiteral("SRC"), A, QStringLiteral("NEW"), now),
                 std::nullopt);
        const QSqlRecord r = product(db, QStringLiteral("NEW"));
        QVERIFY(!r.isEmpty());
        QCOMPARE(text(r, QStringLiteral("item_name")), QStringLiteral("玫瑰"));
        QCOMPARE(text(r, QStringLiteral("item_web")), QStringLiteral("<p>網頁</p>"));
        QCOMPARE(r.value(QStringLiteral("item_L")).toDouble(), 1.5);
        QCOMPARE(text(r, QStringLiteral("item_6")), QStringLiteral("六"));
        QCOMPARE(text(r, QStringLiteral("car_memo")), QStringLiteral("適用"));
        QCOMPARE(r.value(QStringLiteral("item_p6")).toInt(), 7);
        // Fields the source had, item_p0 from addProduct among them, arrive unchanged.
        QCOMPARE(r.value(QStringLiteral("item_p0")).toDouble(), 100.0);
        // The picture name is not carried over, so the copy does not point at the source's picture
        // file.
        QCOMPARE(text(r, QStringLiteral("item_pic")), QString());
        // item_date takes the date of now rather than the source's date, and item_chtime takes
        // date and time joined by a hyphen.
        QCOMPARE(text(r, QStringLiteral("item_date")), QStringLiteral("2026/04/01"));
        QCOMPARE(text(r, QStringLiteral("item_chtime")), QStringLiteral("2026/04/01-09:08:07"));
        // The source is untouched.
        QCOMPARE(text(product(db, QStringLiteral("SRC"), QStringLiteral("B")), QStringLiteral("item_pic")), QStringLiteral("BISRC.jpg"));
    }

    void searchAndCategory()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addProduct(db, A, QStringLiteral("4901234567894"), {{QStringLiteral("item_name"), QStringLiteral("Red Rose")}});
        addProduct(db, A, QStringLiteral("P-2"), {{QStringLiteral("item_cat"), QStringLiteral("ROSES")}});
        addProduct(db, A, QStringLiteral("P_3"), {{QStringLiteral("item_label"), QStringLiteral("50%off")}});
        addProduct(db, A, QStringLiteral("P4"), {{QStringLiteral("item_memo"), QStringLiteral("rose")}});
        // Company B's product numbered rose must never show up in A's list.
        addProduct(db, QStringLiteral("B"), QStringLiteral("rose"));
        std::unique_ptr<RecordSet> items(newProductSet());
        // rose matches Red Rose by name and ROSES by category regardless of case, but not P4,
        // whose only rose is in item_memo. _ and % match literally, not as LIKE wildcards: _ would
        // otherwise match every number, and 0% finds P_3 only through its label 50%off. An empty
        // search lists all of A's products by item_no, with - before 4 before _ as in byte order.
        const QList<std::pair<QString, QStringList>> cases = {
            {QStringLiteral("rose"), {QStringLiteral("4901234567894"), QStringLiteral("P-2")}},
            {QStringLiteral("4901234567894"), {QStringLiteral("4901234567894")}},  // a scanned barcode
            {QStringLiteral("_"), {QStringLiteral("P_3")}},
            {QStringLiteral("0%"), {QStringLiteral("P_3")}},
            {QString(), {QStringLiteral("4901234567894"), QStringLiteral("P-2"), QStringLiteral("P4"), QStringLiteral("P_3")}},
        };
        for (const auto &[search, expected] : cases) {
            // Each load replaces the set's rows, so one set serves every case.
            loadProducts(*items, db, A, search);
            QCOMPARE(column(*items, QStringLiteral("item_no")), expected);
        }
        // Loads only the products whose category is ROSES.
        loadProductsOfCategory(*items, db, A, QStringLiteral("ROSES"));
        QCOMPARE(column(*items, QStringLiteral("item_no")), QStringList{QStringLiteral("P-2")});
    }

    void transactionsAndStock()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        RecordSet lines(QString(), {});
        RecordSet stock(QString(), {});
        // Before there are documents (or their tables) there is nothing to show.
        loadProductTransactions(lines, db, A, QStringLiteral("P1"), QStringLiteral("全部"), {}, {});
        // Loading stock before any document table exists must also give no rows rather than fail.
        loadProductStock(stock, db, A, QStringLiteral("P1"));
        QCOMPARE(lines.count(), 0);
        QCOMPARE(stock.count(), 0);

        addStockItems(db);
        struct Case {
            const char *kind, *from, *to;
            QStringList numbers;
        };
        // 全部 lists B1, S1, S2, O1 and M1 by date, leaving out the 庫存調整 line J1, the 轉貨調撥 line T1,
        // P2's line and company B's line. 銷貨 also brings in the 銷貨退回 line S2. Both date bounds are
        // inclusive: S1 sits on the from bound of the range case and on the to bound of the last
        // case, and is listed in both.
        const Case cases[] = {
            {"全部", "", "", {"B1", "S1", "S2", "O1", "M1"}},
            {"銷貨", "", "", {"S1", "S2"}},
            {"進貨", "", "", {"B1"}},
            {"訂購", "", "", {"O1"}},
            {"全部", "2026/01/05", "2026/01/31", {"S1", "S2"}},
            {"全部", "2026/01/20", "", {"S2", "O1", "M1"}},
            {"全部", "", "2026/01/05", {"B1", "S1"}},
        };
        for (const Case &c : cases) {
            // Empty from or to text means no bound on that side.
            loadProductTransactions(lines, db, A, QStringLiteral("P1"), QString::fromUtf8(c.kind), QString::fromLatin1(c.from),
                                    QString::fromLatin1(c.to));
            QCOMPARE(column(lines, QStringLiteral("stock_no")), c.numbers);
        }

        loadProductStock(stock, db, A, QStringLiteral("P1"));
        QStringList perStore;
        for (int i = 0; i < stock.count(); ++i)
            perStore << stock.text(i, QStringLiteral("stock_store")) + QLatin1Char(' ') +
                            QString::number(stock.value(i, QStringLiteral("stock_num")).toDouble());
        // 總店: -2 + 1 + 0; 倉庫: 10 - 1 + 2; the line without a store and company B do not count.
        QCOMPARE(perStore, (QStringList{QStringLiteral("倉庫 11"), QStringLiteral("總店 -1")}));
    }

    void documentTargets_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("prog");
        // Each document kind maps to the window and program that open it, as a DocumentTarget
        // pair.
        QTest::newRow("銷貨") << "銷貨" << "astock" << "CD01";
        // 借出 shares 銷貨's target.
        QTest::newRow("借出") << "借出" << "astock" << "CD01";
        QTest::newRow("銷貨退回") << "銷貨退回" << "astock_2" << "CD02";
        QTest::newRow("進貨") << "進貨" << "astock_3" << "CD08";
        QTest::newRow("進貨退回") << "進貨退回" << "astock_4" << "CD09";
        QTest::newRow("組合") << "組合" << "bstoremg1" << "CS04";
        QTest::newRow("歸還") << "歸還" << "astock_5" << "CD10";
        // Kinds with no window give an empty optional.
        QTest::newRow("訂購") << "訂購" << "" << "";
        QTest::newRow("維修") << "維修" << "" << "";
    }
    void documentTargets()
    {
        QFETCH(QString, type);
        QFETCH(QString, window);
        QFETCH(QString, prog);
        const auto target = productDocumentTarget(type);
        if (window.isEmpty()) {
            QVERIFY(!target);
            return;
        }
        QVERIFY(target);
        QCOMPARE(*target, (DocumentTarget{window, prog}));
    }

    void pictureNamesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("comp");
        QTest::addColumn<QString>("itemNo");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        // The name is the company, I, the number and the source's extension with its case kept.
        QTest::newRow("plain") << "A" << "P1" << "/tmp/x/rose.JPG" << "AIP1.JPG";
        // Path characters are percent-escaped while dots stay, so ..%2Fx is a single plain name in
        // the folder rather than a step to its parent.
        QTest::newRow("parent") << "A" << "../x" << "/tmp/p.png" << "AI..%2Fx.png";
        QTest::newRow("slash") << "A" << "a/b" << "p.jpg" << "AIa%2Fb.jpg";
        QTest::newRow("backslash") << "A" << "a\\b" << "p.jpg" << "AIa%5Cb.jpg";
        QTest::newRow("drive") << "A" << "C:x" << "p.jpg" << "AIC%3Ax.jpg";
        // Each reserved character and the tab become %XX in upper-case hex.
        QTest::newRow("reserved") << "A" << "a*?\"<>|\t" << "p.gif" << "AIa%2A%3F%22%3C%3E%7C%09.gif";
        // % itself becomes %25, so a number already holding %2F (a few rows down) stays distinct
        // from a/b.
        QTest::newRow("percent") << "A" << "50%" << "p.gif" << "AI50%25.gif";
        // The company part is escaped the same way as the number.
        QTest::newRow("hostile company") << "../.." << "P" << "p.jpg" << "..%2F..IP.jpg";
        QTest::newRow("20 characters") << "ACMECORP10" << "12345678901234567890" << "p.jpeg"
                                       << "ACMECORP10I12345678901234567890.jpeg";
        QTest::newRow("already escaped") << "A" << "a%2Fb" << "p.jpg" << "AIa%252Fb.jpg";
        QTest::newRow("20 hostile characters") << "ACMECORP10" << QString(20, QLatin1Char('/')) << "p.jpeg"
                                               << "ACMECORP10I" + QStringLiteral("%2F").repeated(20) + ".jpeg";
        // An extension holding a path character, or no extension at all, leaves the name without
        // one.
        QTest::newRow("odd extension") << "A" << "P" << "p.j/pg" << "AIP";
        QTest::newRow("no extension") << "A" << "P" << "picture" << "AIP";
    }
    void pictureNamesStayInTheFolder()
    {
        QFETCH(QString, comp);
        QFETCH(QString, itemNo);
        QFETCH(QString, source);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString made = productPictureName(comp, itemNo, source);
        QCOMPARE(made, name);
        // The resolved path must be non-empty and sit directly in the folder.
        const QString path = pictureFilePath(dir.path(), made);
        QVERIFY(!path.isEmpty());
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(dir.path()).absolutePath());
        // The whole name fits the column.
        QVERIFY(made.size() <= findTable(mastersTables(), QStringLiteral("item"))->column(QStringLiteral("item_pic"))->width);
    }

    void storedPictureNamesCannotLeaveTheFolder()
    {
        QTemporaryDir dir;
        // Empty names, . and .., any slash or backslash, and absolute paths all resolve to an
        // empty path.
        for (const char *bad : {"", ".", "..", "../x.jpg", "a/b.jpg", "a\\b.jpg", "/etc/passwd"})
            QVERIFY2(pictureFilePath(dir.path(), QString::fromLatin1(bad)).isEmpty(), bad);
        // A plain name resolves to its absolute path in the folder.
        QCOMPARE(pictureFilePath(dir.path(), QStringLiteral("AIP1.jpg")), QDir(dir.path()).absoluteFilePath(QStringLiteral("AIP1.jpg")));
    }

    void pictureCopiesByteForByte()
    {
        QTemporaryDir dir;
        // The explicit length keeps the bytes after the embedded zero byte, so a copy that stopped
        // at a zero or altered line endings would not match.
        const QByteArray bytes("\x89PNG\r\n\x1a\n\0\xff binary", 18);
        const QString source = dir.filePath(QStringLiteral("src.png"));
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const QString target = dir.filePath(QStringLiteral("image/AIP1.png"));  // the folder is made
        // An empty string means success; a failure returns error text.
        QCOMPARE(copyPictureFile(source, target), QString());
        QFile out(target);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), bytes);
        out.close();
        // An existing picture is replaced.
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("new");
        }
        // Copying again over an existing target replaces its contents.
        QCOMPARE(copyPictureFile(source, target), QString());
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), QByteArray("new"));
        out.close();
        // Choosing the picture in place leaves it whole.
        QCOMPARE(copyPictureFile(target, target), QString());
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), QByteArray("new"));
        // No leftover file with a .part suffix remains next to the target.
        QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
        // A source that does not exist gives non-empty error text.
        QVERIFY(!copyPictureFile(dir.filePath(QStringLiteral("missing.png")), target).isEmpty());
    }
};

ORBEL_TEST_GUILESS_MAIN(TestProducts)
#include "test_products.moc"
