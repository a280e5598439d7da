/*
 * Runs importPartners against seeded partners and categories and checks both the rows it writes
 * and the Refusal it returns instead. Each sheet is a list of string rows whose first row holds
 * the captions. gridColumns maps each caption to a custom column, and context fixes company A, the
 * partner kind and the values a new row takes. Helper queries read company A back after every
 * call, so each check sees only what the import left behind. The refusal cases assert unchanged
 * custom and catlog counts, both for a bad sheet and for a write that fails partway.
 */
#include "masters/partner_import.h"
#include "platform/dates.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QRegularExpression>
#include <QTest>

using namespace orbel;

namespace {

// Company code used by context and by the helper queries, which all filter on comp = 'A'.
const QString A = QStringLiteral("A");

// Pairs each sheet caption with a custom column. The number caption can be swapped so a supplier
// sheet is matched on its own heading, as refusalsWriteNothing does. No sheet here has the fax
// caption, so new rows keep cus_fax empty.
std::vector<ImportColumn> gridColumns(const QString &numberCaption = QStringLiteral("客戶編號"))
{
    return {{numberCaption, QStringLiteral("cus_no")},
            {QStringLiteral("名稱"), QStringLiteral("cus_fname")},
            {QStringLiteral("簡稱"), QStringLiteral("cus_name")},
            {QStringLiteral("電話"), QStringLiteral("cus_tel1")},
            {QStringLiteral("類別"), QStringLiteral("cus_ctype")},
            {QStringLiteral("建檔日期"), QStringLiteral("cus_date")},
            {QStringLiteral("傳真"), QStringLiteral("cus_fax")}};  // a caption no sheet here has
}

// Company, partner kind, then the values new rows receive: the text 0.05 ends up as cus_rate, the
// second text in cus_text and the name in cus_sale, as the expected list below confirms.
PartnerImportContext context(const QString &kind = QStringLiteral("C"))
{
    return {A, kind, QStringLiteral("0.05"), QStringLiteral("外加"), QStringLiteral("王大明")};
}

// Customer C002 and supplier S001 of company A; company B has C001 as a supplier.
void seedPartners(const Db &db)
{
    // Company B's '外商' must never reach company A's category list. C002's 'VIP' must reach it,
    // because the categories of existing partners are gathered too.
    db.exec(QStringLiteral("insert into custom (comp, cus_type, cus_no, cus_fname, cus_ctype) values "
                           "('A', 'C', 'C002', '舊客戶', 'VIP'), ('A', 'S', 'S001', '供應商', ''), "
                           "('B', 'S', 'C001', '別家', '外商')"));
}

// The table name is spliced into the SQL text, so callers pass only fixed names.
int count(const Db &db, const QString &table)
{
    return db.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

QSqlRecord partner(const Db &db, const QString &no)
{
    const auto rows = db.rows(QStringLiteral("select * from custom where comp = 'A' and cus_no = ?"), {no});
    // An empty record stands for no partner with that number in company A.
    return rows.empty() ? QSqlRecord() : rows.front();
}

// The 'ctype' list of company A in list order, as "name sn".
QStringList ctypeList(const Db &db)
{
    QStringList out;
    // Ordering by sn as text puts '005', '006' and '007' before 'x9'.
    for (const QSqlRecord &r : db.rows(QStringLiteral("select cat_name, sn from catlog where comp = 'A' and cat_type = 'ctype' order by sn")))
        out << text(r, QStringLiteral("cat_name")) + QLatin1Char(' ') + text(r, QStringLiteral("sn"));
    return out;
}

}  // namespace

using Sheet = QList<QStringList>;

class TestPartnerImport : public QObject {
    Q_OBJECT
private slots:
    // Every test slot runs once for each row of global data that test::addEngines adds.
    void initTestCase_data() { test::addEngines(); }

    void newRowsTakeDefaultsAndSheetValues()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        seedPartners(db);
        // Trace: 'x9' is not a number, so the largest numbered ctype entry is '005' and new
        // entries start at 006. The '900' belongs to list 'C' and is ignored. 零售 is already
        // listed, so only VIP (from the seeded C002) and 批發 (from C010) are added, as 006 and 007.
        db.exec(QStringLiteral("insert into catlog (cat_id, comp, cat_type, cat_name, sn) values "
                               "('k1', 'A', 'ctype', '零售', '005'), ('k2', 'A', 'ctype', '舊類', 'x9'), "
                               "('k3', 'A', 'C', '批發', '900')"));
        // C010 is new, and its '備註' text is dropped because that caption has no mapping. C002
        // already exists. One row has a name but no number. ' C011 ' is trimmed to C011 and
        // carries a quote, a percent sign, an underscore and a backslash. The last row is only
        // whitespace. Expected: added 2 (C010, C011) and skipped 2 (C002 and the row without a
        // number), so the blank line counts as neither.
        const Sheet sheet = {
            {QStringLiteral("客戶編號"), QStringLiteral("名稱"), QStringLiteral("簡稱"), QStringLiteral("電話"),
             QStringLiteral("類別"), QStringLiteral("建檔日期"), QStringLiteral("備註")},
            {QStringLiteral("C010"), QStringLiteral("台北市花卉批發公司"), QString(), QStringLiteral("02-1234"),
             QStringLiteral("批發"), QString(), QStringLiteral("not mapped")},
            {QStringLiteral("C002"), QStringLiteral("改過的名稱")},
            {QString(), QStringLiteral("沒有編號的一列")},
            {QStringLiteral(" C011 "), QStringLiteral("O'Neil 50%_\\x"), QStringLiteral("小明"), QString(),
             QStringLiteral("零售"), QStringLiteral("2020/01/02")},
            {QString(), QString(), QStringLiteral("  ")},  // blank line below the data
        };
        // Reading today's date before and after the import lets the cus_date check pass even if
        // the day changes during the call.
        const QString before = todayText();
        const auto result = importPartners(db, context(), sheet, gridColumns());
        const QString after = todayText();
        QVERIFY(std::holds_alternative<PartnerImportResult>(result));
        QCOMPARE(std::get<PartnerImportResult>(result).added, 2);
        QCOMPARE(std::get<PartnerImportResult>(result).skipped, 2);

        const QSqlRecord c10 = partner(db, QStringLiteral("C010"));
        // The sheet left cus_name empty, so it takes the first four characters of the full name.
        // cus_memo stays empty because its caption is unmapped.
        const QList<std::pair<const char *, QString>> expected = {
            {"comp", A}, {"cus_type", QStringLiteral("C")}, {"cus_fname", QStringLiteral("台北市花卉批發公司")},
            {"cus_name", QStringLiteral("台北市花")}, {"cus_tel1", QStringLiteral("02-1234")},
            {"cus_ctype", QStringLiteral("批發")}, {"cus_text", QStringLiteral("外加")}, {"cus_level", QStringLiteral("1")},
            {"cus_area", QStringLiteral("國內")}, {"cus_1", QStringLiteral("N")}, {"cus_acctdate", QStringLiteral("0")},
            {"cus_acctbase", QStringLiteral("日結")}, {"cus_sale", QStringLiteral("王大明")}, {"cus_fax", QString()},
            {"cus_memo", QString()}};
        for (const auto &[column, value] : expected) QCOMPARE(text(c10, QLatin1String(column)), value);
        // The rate arrives as the text '0.05' in the context and is compared here as a number.
        QCOMPARE(c10.value(QStringLiteral("cus_rate")).toDouble(), 0.05);
        QVERIFY(text(c10, QStringLiteral("cus_date")) == before || text(c10, QStringLiteral("cus_date")) == after);
        // Only the yyyy/MM/dd-hh:mm:ss shape is checked, because the time of the write varies.
        const QString stamp = text(c10, QStringLiteral("cus_chtime"));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d-\\d\\d:\\d\\d:\\d\\d$")).match(stamp).hasMatch(),
                 qPrintable(stamp));

        // Typed text goes in as typed; a filled short name stays; a sheet date wins over today.
        const QSqlRecord c11 = partner(db, QStringLiteral("C011"));
        QCOMPARE(text(c11, QStringLiteral("cus_fname")), QStringLiteral("O'Neil 50%_\\x"));
        QCOMPARE(text(c11, QStringLiteral("cus_name")), QStringLiteral("小明"));
        QCOMPARE(text(c11, QStringLiteral("cus_date")), QStringLiteral("2020/01/02"));

        // The known partner is left as it was.
        QCOMPARE(text(partner(db, QStringLiteral("C002")), QStringLiteral("cus_fname")), QStringLiteral("舊客戶"));
        // Three seeded rows plus C010 and C011.
        QCOMPARE(count(db, QStringLiteral("custom")), 5);

        // Categories of all the company's partners, after the largest numbered
        // entry; another list's values and another company's partners do not count.
        QCOMPARE(ctypeList(db), (QStringList{QStringLiteral("零售 005"), QStringLiteral("VIP 006"),
                                             QStringLiteral("批發 007"), QStringLiteral("舊類 x9")}));
        // Comparing the count of distinct non-empty cat_id values with the row count shows that
        // each added category row got its own non-empty id, distinct from k1 to k3.
        const auto ids = db.rows(QStringLiteral("select distinct cat_id from catlog where cat_id <> ''"));
        QCOMPARE(int(ids.size()), count(db, QStringLiteral("catlog")));
    }

    // The captions are in a different order from gridColumns, so columns are matched by caption,
    // not by position. On an empty list the first run numbers categories from 001. The second run
    // finds both numbers taken, so it adds nothing, skips both rows and leaves the list alone.
    void reimportAddsNothing()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const Sheet sheet = {
            {QStringLiteral("名稱"), QStringLiteral("客戶編號"), QStringLiteral("類別")},
            {QStringLiteral("甲"), QStringLiteral("C1"), QStringLiteral("一般")},
            {QStringLiteral("乙"), QStringLiteral("C2"), QStringLiteral("批發")},
        };
        auto first = importPartners(db, context(), sheet, gridColumns());
        QVERIFY(std::holds_alternative<PartnerImportResult>(first));
        QCOMPARE(std::get<PartnerImportResult>(first).added, 2);
        QCOMPARE(ctypeList(db), (QStringList{QStringLiteral("一般 001"), QStringLiteral("批發 002")}));
        // A short full name gives the whole name.
        QCOMPARE(text(partner(db, QStringLiteral("C1")), QStringLiteral("cus_name")), QStringLiteral("甲"));

        auto again = importPartners(db, context(), sheet, gridColumns());
        QVERIFY(std::holds_alternative<PartnerImportResult>(again));
        QCOMPARE(std::get<PartnerImportResult>(again).added, 0);
        QCOMPARE(std::get<PartnerImportResult>(again).skipped, 2);
        QCOMPARE(count(db, QStringLiteral("custom")), 2);
        QCOMPARE(count(db, QStringLiteral("catlog")), 2);
    }

    // Row numbers in the messages count the caption row as row 1, so the third data row is row 4.
    // In the first case, a valid C010 and the silently skipped C002 come before the clash, and the
    // whole sheet is still refused. 'C010 ' is trimmed before the repeat check. A known number
    // that appears twice is reported as a repeat of its first row rather than skipped twice. An
    // empty sheet gives the same message as a missing number column.
    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Sheet>("sheet");
        QTest::addColumn<QString>("message");
        const QStringList header = {QStringLiteral("客戶編號"), QStringLiteral("名稱"), QStringLiteral("類別")};
        QTest::newRow("supplier's number")
            << QStringLiteral("C")
            << Sheet{header,
                     {QStringLiteral("C010"), QStringLiteral("新客戶"), QStringLiteral("批發")},
                     {QStringLiteral("C002"), QStringLiteral("已有的客戶")},
                     {QStringLiteral("S001"), QStringLiteral("撞號")},
                     {QString(), QStringLiteral("沒有編號")}}
            << QStringLiteral("第 4 列: 客戶編號 S001 重覆! (已用於廠商資料)");
        QTest::newRow("customer's number")
            << QStringLiteral("S")
            << Sheet{{QStringLiteral("廠商編號"), QStringLiteral("名稱")}, {QStringLiteral("C002"), QStringLiteral("撞號")}}
            << QStringLiteral("第 2 列: 廠商編號 C002 重覆! (已用於客戶資料)");
        QTest::newRow("repeated in the sheet")
            << QStringLiteral("C")
            << Sheet{header,
                     {QStringLiteral("C010"), QStringLiteral("甲"), QStringLiteral("批發")},
                     {QStringLiteral("C011"), QStringLiteral("乙")},
                     {QStringLiteral("C010 "), QStringLiteral("丙")}}
            << QStringLiteral("第 4 列: 客戶編號 C010 重覆! (與第 2 列相同)");
        QTest::newRow("a known number repeated")
            << QStringLiteral("C")
            << Sheet{header, {QStringLiteral("C002")}, {QStringLiteral("C010")}, {QStringLiteral("C002")}}
            << QStringLiteral("第 4 列: 客戶編號 C002 重覆! (與第 2 列相同)");
        QTest::newRow("no number column")
            << QStringLiteral("C") << Sheet{{QStringLiteral("編號"), QStringLiteral("名稱")}, {QStringLiteral("C010")}}
            << QStringLiteral("工作表第 1 列沒有「客戶編號」欄!");
        QTest::newRow("empty sheet") << QStringLiteral("C") << Sheet{} << QStringLiteral("工作表第 1 列沒有「客戶編號」欄!");
    }

    void refusalsWriteNothing()
    {
        QFETCH(QString, kind);
        QFETCH(Sheet, sheet);
        QFETCH(QString, message);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        seedPartners(db);
        // A supplier sheet is matched on the supplier number caption, and context(kind) sets the
        // matching kind.
        const QString numberCaption = kind == QLatin1String("S") ? QStringLiteral("廠商編號") : QStringLiteral("客戶編號");
        const auto result = importPartners(db, context(kind), sheet, gridColumns(numberCaption));
        QVERIFY(std::holds_alternative<Refusal>(result));
        QCOMPARE(std::get<Refusal>(result), (Refusal{QStringLiteral("資料錯誤"), message}));
        // Only the three seeded partners remain and no category row exists, even though valid rows
        // with categories come before the refused one.
        QCOMPARE(count(db, QStringLiteral("custom")), 3);
        QCOMPARE(count(db, QStringLiteral("catlog")), 0);
    }

    void failedWriteLeavesNoPartner()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        seedPartners(db);
        // The category step fails after the partners went in.
        db.exec(QStringLiteral("drop table catlog"));
        const Sheet sheet = {{QStringLiteral("客戶編號"), QStringLiteral("類別")}, {QStringLiteral("C010"), QStringLiteral("批發")}};
        const auto result = importPartners(db, context(), sheet, gridColumns());
        QVERIFY(std::holds_alternative<Refusal>(result));
        QCOMPARE(std::get<Refusal>(result).caption, QStringLiteral("資料錯誤"));
        // C010 is gone: its insert is undone together with the failed category step, which leaves
        // only the three seeded rows.
        QCOMPARE(count(db, QStringLiteral("custom")), 3);
    }
};

ORBEL_TEST_GUILESS_MAIN(TestPartnerImport)
#include "test_partner_import.moc"
