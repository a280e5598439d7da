/*
 * Tests company creation. createCompany must write the starting rows: the company defaults, an
 * administrator with a hashed password, a first store, full rights to each catalogue program, a
 * home currency, an invoice identity and 24 settings rows. A refused create must write nothing,
 * and writing the starting rows a second time must change nothing. The menu table and the shipped
 * catalogue must name the same windows, and syncCatalogue must restore deleted catalogue rows
 * without rewriting edited ones. Each test gets its own database from ORBEL_TEST_DB, and the
 * helpers below count rows and report NULL text columns.
 */
#include "platform/password.h"
#include "shell/catalogue.h"
#include "shell/company_setup.h"
#include "shell/menu_table.h"
#include "shell/shell_schema.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QSet>
#include <QTest>

using namespace orbel;

namespace {
// The tables that tableCounts snapshots, in a fixed order; the two snapshots are compared as
// lists, so the order only has to match itself. sampleright is not among them, so catalogue rows
// never enter these counts.
const QStringList kStartingTables{"company", "account", "store", "acctright", "sysset", "cuery", "comp_inv"};

// Runs a one-value query and reads the result as an int; QVariant::toInt gives 0 for a NULL or
// non-numeric result.
int count(const Db &db, const QString &sql, const QVariantList &values = {})
{
    return db.scalar(sql, values).toInt();
}

// Rows per starting table, to show a refused create wrote nothing.
QList<int> tableCounts(const Db &db)
{
    QList<int> out;
    // A table name can't be a bound parameter, so each name is spliced into the SQL text; only the
    // constant names above are used.
    for (const QString &t : kStartingTables) out << count(db, QStringLiteral("select count(*) from %1").arg(t));
    return out;
}

// Collects the non-empty u_prog codes of the shipped catalogue as a set, so a code listed on
// several rows counts once and rows without a code are left out.
QSet<QString> distinctCatalogueCodes()
{
    QSet<QString> codes;
    for (const CatalogueRow &r : shippedCatalogue())
        if (!r.u_prog.isEmpty()) codes.insert(r.u_prog);
    return codes;
}

// Text columns never hold NULL: every unset one is ''.
QStringList nullTextColumns(const Db &db, const QString &table, const QString &where, const QVariantList &values)
{
    QStringList out;
    // The table name and the where clause are spliced into the text while the values stay bound,
    // so callers pass only constant SQL here.
    const auto rows = db.rows(QStringLiteral("select * from %1 where %2").arg(table, where), values);
    // Column names and types come from the shellTables schema, not from the record, so only
    // columns declared Text or Memo are checked; each NULL one is reported as table.column.
    for (const QSqlRecord &r : rows)
        for (const Column &c : findTable(shellTables(), table)->columns)
            if ((c.type == ColType::Text || c.type == ColType::Memo) && r.isNull(c.name)) out << table + '.' + c.name;
    return out;
}
}  // namespace

class TestCompanySetup : public QObject {
    Q_OBJECT

private slots:
    // QTest runs every test function once for each global data row added here, so each test
    // repeats for every engine that test::addEngines registers.
    void initTestCase_data() { test::addEngines(); }
    void createCompany();
    void settingsRows_data();
    void settingsRows();
    void startingRowsOnlyOnce();
    void refusals_data();
    void refusals();
    void menuWindowsInCatalogue();
    void catalogueWindowsInMenu();
    void syncCatalogue();
};

void TestCompanySetup::createCompany()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    // The argument gives code, title and password in that order; an empty MaybeRefusal means the
    // company was accepted.
    QCOMPARE(orbel::createCompany(db, {QStringLiteral("A"), QStringLiteral("甲公司"), QStringLiteral("Secret 1")}),
             MaybeRefusal());

    // The company row and its defaults.
    const auto company = db.rows(QStringLiteral("select * from company"));
    QCOMPARE(company.size(), size_t(1));
    const QSqlRecord &c = company.front();
    QCOMPARE(text(c, "comp_name"), QStringLiteral("A"));
    QCOMPARE(text(c, "comp_title"), QStringLiteral("甲公司"));
    QCOMPARE(c.value("comp_K").toDouble(), 1.0);
    QCOMPARE(text(c, "comp_cur"), QStringLiteral("NT$"));
    QCOMPARE(text(c, "comp_invtype"), QStringLiteral("三聯式"));
    QCOMPARE(text(c, "pos1"), QStringLiteral("Y"));
    QCOMPARE(text(c, "pos2"), QStringLiteral("否"));
    QCOMPARE(text(c, "pos3"), QStringLiteral("N"));
    QCOMPARE(text(c, "pos4"), QStringLiteral("N"));
    QCOMPARE(c.value("comp_option").toDouble(), 10.0);
    QVERIFY(c.isNull("comp_no"));  // the login counter starts empty
    QCOMPARE(text(c, "comp_tel"), QString());
    // Checks every Text and Memo column of the new company row at once, beyond the few columns
    // compared above.
    QCOMPARE(nullTextColumns(db, QStringLiteral("company"), QStringLiteral("comp_name = ?"), {"A"}), QStringList());

    // The administrator.
    const auto admin = db.rows(QStringLiteral("select * from account where comp = 'A'"));
    QCOMPARE(admin.size(), size_t(1));
    QCOMPARE(text(admin.front(), "user_no"), QStringLiteral("admin"));
    QCOMPARE(text(admin.front(), "user_name"), QStringLiteral("管理者"));
    QCOMPARE(text(admin.front(), "user_store"), QStringLiteral("總公司"));
    const QString pas = text(admin.front(), "user_pas");
    // The password is stored as an Argon2id hash string rather than the typed text, and
    // checkPassword must verify the typed text against it.
    QVERIFY(pas.startsWith(QLatin1String("$argon2id$")));
    QCOMPARE(checkPassword(QStringLiteral("Secret 1"), pas), PasswordMatch::Yes);
    QCOMPARE(nullTextColumns(db, QStringLiteral("account"), QStringLiteral("comp = ?"), {"A"}), QStringList());

    // The first store.
    QCOMPARE(count(db, QStringLiteral("select count(*) from store where comp = 'A'")), 1);
    QCOMPARE(db.scalar(QStringLiteral("select store_no from store where comp = 'A'")).toString(), QStringLiteral("總公司"));

    // Every program of the catalogue, once, with every right.
    QSet<QString> codes;
    // Each rights row must belong to admin and have 'Y' in every column of kRightColumns; the
    // codes are gathered to compare with the catalogue below.
    for (const QSqlRecord &r : db.rows(QStringLiteral("select * from acctright where comp = 'A'"))) {
        QCOMPARE(text(r, "user_no"), QStringLiteral("admin"));
        for (const char *col : kRightColumns) QCOMPARE(text(r, QString::fromLatin1(col)), QStringLiteral("Y"));
        codes.insert(text(r, "u_prog"));
    }
    // Row count equal to the distinct-code count means no program got two rows; with the set
    // equality below, every catalogue code has exactly one row and no row has an empty code.
    QCOMPARE(count(db, QStringLiteral("select count(*) from acctright where comp = 'A'")), codes.size());
    QCOMPARE(codes, distinctCatalogueCodes());
    QVERIFY(codes.contains(QStringLiteral("CD01")));
    QVERIFY(!codes.contains(QString()));

    // The home currency.
    const auto cur = db.rows(QStringLiteral("select * from cuery where comp = 'A'"));
    QCOMPARE(cur.size(), size_t(1));
    QCOMPARE(text(cur.front(), "cuery_no"), QStringLiteral("NT$"));
    QCOMPARE(cur.front().value("cuery_num").toDouble(), 1.0);
    QCOMPARE(text(cur.front(), "cuery_for"), QStringLiteral("%.0f"));

    // It invoices under its own name.
    const auto inv = db.rows(QStringLiteral("select * from comp_inv where comp = 'A'"));
    QCOMPARE(inv.size(), size_t(1));
    QCOMPARE(text(inv.front(), "inv_name"), QStringLiteral("A"));
    QCOMPARE(text(inv.front(), "inv_title"), QStringLiteral("甲公司"));
}

// Seven of the 24 settings rows, each with its expected column values; the other sysno codes are
// checked only by the list in settingsRows.
void TestCompanySetup::settingsRows_data()
{
    QTest::addColumn<QString>("sysno");
    QTest::addColumn<QStringList>("values");  // sysname, sysval, sysset1, sysset2, sysshow, sysmemo
    QTest::newRow("C001") << "C001" << QStringList{"數量小數", "0", "0", "%.0f", "Y", ""};
    QTest::newRow("C003") << "C003" << QStringList{"金額小數", "0", "0", "%.0f", "Y", ""};
    QTest::newRow("C004") << "C004" << QStringList{"稅金", "0.05", "0.05", "", "Y", ""};
    QTest::newRow("C005") << "C005" << QStringList{"成本", "1", "1", "", "N", "1:最後進價2:平均成本0:標準成本"};
    QTest::newRow("C006") << "C006" << QStringList{"單別代號", "", "", "", "Y", ""};
    QTest::newRow("C011") << "C011" << QStringList{"產品稅別", "1", "1", "", "Y", "1:含稅 2:未稅"};
    QTest::newRow("S003") << "S003" << QStringList{"價格載入次序", "2", "2", "", "N", "1:歷史價2:等級"};
}

void TestCompanySetup::settingsRows()
{
    QFETCH(QString, sysno);
    QFETCH(QStringList, values);
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    // Two companies are created so that the comp filters below show each company got its own 24
    // rows; an empty title is accepted.
    QVERIFY(!orbel::createCompany(db, {QStringLiteral("A"), {}, QStringLiteral("pw")}));
    QVERIFY(!orbel::createCompany(db, {QStringLiteral("B"), {}, QStringLiteral("pw")}));

    QStringList codes;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select sysno from sysset where comp = 'A' order by sysno")))
        codes << text(r, "sysno");
    QCOMPARE(codes, (QStringList{"B001", "B002", "C001", "C002", "C003", "C004", "C005", "C006", "C007", "C008",
                                 "C009", "C011", "C012", "P007", "S001", "S002", "S003", "S004", "S005", "S006",
                                 "U001", "U002", "U003", "U004"}));
    QCOMPARE(count(db, QStringLiteral("select count(*) from sysset where comp = 'B'")), 24);

    const auto rows = db.rows(QStringLiteral("select * from sysset where comp = 'A' and sysno = ?"), {sysno});
    // Exactly one row: B's row with the same sysno must not pass the comp filter, and no sysno may
    // repeat within A.
    QCOMPARE(rows.size(), size_t(1));
    const QSqlRecord &r = rows.front();
    const QStringList got{text(r, "sysname"), text(r, "sysval"), text(r, "sysset1"),
                          text(r, "sysset2"), text(r, "sysshow"), text(r, "sysmemo")};
    QCOMPARE(got, values);
    QCOMPARE(nullTextColumns(db, QStringLiteral("sysset"), QStringLiteral("comp = ?"), {"A"}), QStringList());
}

// Writing the starting rows again for an existing company must add no rows and must keep the first
// password, so 'first' still verifies after the second call.
void TestCompanySetup::startingRowsOnlyOnce()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    QVERIFY(!orbel::createCompany(db, {QStringLiteral("A"), {}, QStringLiteral("first")}));
    const QList<int> before = tableCounts(db);
    createStartingRows(db, QStringLiteral("A"), QStringLiteral("second"));
    QCOMPARE(tableCounts(db), before);
    const QString pas = db.scalar(QStringLiteral("select user_pas from account where comp = 'A'")).toString();
    QCOMPARE(checkPassword(QStringLiteral("first"), pas), PasswordMatch::Yes);
}

// An empty message marks an accepted code. The rows fix how the checks behave: a blank-only code
// counts as empty, yet a trailing space is a bad character; the limit counts characters, so ten
// Chinese characters pass like ten Latin ones; 'a' next to an existing 'A' is accepted, so
// duplicates compare with case; with both code and password empty, the code message comes first.
void TestCompanySetup::refusals_data()
{
    QTest::addColumn<QString>("comp");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");  // empty: created

    const QString badChar = QStringLiteral("公司編號不可以含有引號、斜線、空白或路徑字元!");
    QTest::newRow("duplicate code") << "A" << "pw" << "公司編號不可以重複";
    QTest::newRow("empty code") << "" << "pw" << "公司編號不可以為空!";
    QTest::newRow("blank code") << "   " << "pw" << "公司編號不可以為空!";
    QTest::newRow("eleven characters") << "ABCDEFGHIJK" << "pw" << "公司編號最多 10 個字!";
    QTest::newRow("ten characters") << "ABCDEFGHIJ" << "pw" << "";
    QTest::newRow("ten chinese characters") << "一二三四五六七八九十" << "pw" << "";
    QTest::newRow("other case is another code") << "a" << "pw" << "";
    QTest::newRow("quote") << "O'K" << "pw" << badChar;
    QTest::newRow("double quote") << "A\"B" << "pw" << badChar;
    QTest::newRow("slash") << "A/B" << "pw" << badChar;
    QTest::newRow("backslash") << "A\\B" << "pw" << badChar;
    QTest::newRow("space") << "A B" << "pw" << badChar;
    QTest::newRow("trailing space") << "B " << "pw" << badChar;
    QTest::newRow("dot") << "A.B" << "pw" << badChar;
    QTest::newRow("dots only") << ".." << "pw" << badChar;
    QTest::newRow("empty password") << "B" << "" << "管理者密碼不可以為空!";
    QTest::newRow("empty password and code") << "" << "" << "公司編號不可以為空!";
}

void TestCompanySetup::refusals()
{
    QFETCH(QString, comp);
    QFETCH(QString, password);
    QFETCH(QString, message);
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    // Company A is created first, so the 'duplicate code' row has a code to collide with and the
    // baseline counts are not all zero.
    QVERIFY(!orbel::createCompany(db, {QStringLiteral("A"), {}, QStringLiteral("pw")}));
    const QList<int> before = tableCounts(db);

    // The final check below skips rows with an empty password, because their refusal, if any,
    // comes from the password and not from the code.
    const MaybeRefusal r = orbel::createCompany(db, {comp, QStringLiteral("title"), password});
    QCOMPARE(r.has_value(), !message.isEmpty());
    if (r) {
        QCOMPARE(r->text, message);
        // A refused create leaves the row count of every starting table as it was.
        QCOMPARE(tableCounts(db), before);
    } else {
        QCOMPARE(count(db, QStringLiteral("select count(*) from company where comp_name = ?"), {comp}), 1);
        QCOMPARE(count(db, QStringLiteral("select count(*) from sysset where comp = ?"), {comp}), 24);
    }
    // The code check alone agrees, except on duplicates, which need the database.
    if (message != QStringLiteral("公司編號不可以重複") && !password.isEmpty())
        QCOMPARE(checkCompanyCode(comp).has_value(), !message.isEmpty());
}

void TestCompanySetup::menuWindowsInCatalogue()
{
    if (test::currentEngine() != test::kSqlite) QSKIP("no database involved");
    int windows = 0;
    for (const MenuEntry &e : menuTable()) {
        if (e.windowName.isEmpty()) continue;
        ++windows;
        // The inner loop keeps the last catalogue row with this form_name; repeated form names are
        // caught by catalogueWindowsInMenu.
        const CatalogueRow *row = nullptr;
        for (const CatalogueRow &r : shippedCatalogue())
            if (r.form_name == e.windowName) row = &r;
        QVERIFY2(row, qPrintable(e.windowName));
        QCOMPARE(row->u_prog, e.progCode);
        QCOMPARE(row->itemname, e.itemName);
    }
    // More than 40 windows must be compared, so an empty or shrunken menu table cannot pass with
    // nothing checked.
    QVERIFY(windows > 40);
}

void TestCompanySetup::catalogueWindowsInMenu()
{
    if (test::currentEngine() != test::kSqlite) QSKIP("no database involved");
    QSet<QString> seen;
    for (const CatalogueRow &r : shippedCatalogue()) {
        if (r.form_name.isEmpty()) continue;
        // A window name may appear on only one catalogue row.
        QVERIFY2(!seen.contains(r.form_name), qPrintable("twice: " + r.form_name));
        seen.insert(r.form_name);
        const MenuEntry *e = menuEntryByWindow(r.form_name);
        const ExtraWindow *extra = nullptr;
        for (const ExtraWindow &x : extraWindows())
            if (x.windowName == r.form_name) extra = &x;
        QVERIFY2(e || extra, qPrintable(r.form_name));
        // A window found only among extraWindows must carry that entry's program code; for windows
        // in the menu, menuWindowsInCatalogue checks the code.
        if (extra && !e) QCOMPARE(r.u_prog, extra->progCode);
    }
}

void TestCompanySetup::syncCatalogue()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();  // prepared, so the catalogue is in already
    const int shipped = static_cast<int>(shippedCatalogue().size());
    QCOMPARE(count(db, QStringLiteral("select count(*) from sampleright")), shipped);
    // On a freshly prepared database nothing is missing, so the sync adds 0 rows.
    QCOMPARE(orbel::syncCatalogue(db), 0);

    // A row the shop changed stays as it is; a missing row comes back.
    db.exec(QStringLiteral("update sampleright set u_view = 'N' where form_name = 'astock'"));
    db.exec(QStringLiteral("delete from sampleright where form_name = 'inv'"));
    // The result is the number of rows added: only the deleted 'inv' row comes back, and the
    // edited 'astock' row is left as it is; a second sync then finds nothing to add.
    QCOMPARE(orbel::syncCatalogue(db), 1);
    QCOMPARE(orbel::syncCatalogue(db), 0);
    QCOMPARE(count(db, QStringLiteral("select count(*) from sampleright")), shipped);
    QCOMPARE(db.scalar(QStringLiteral("select u_view from sampleright where form_name = 'astock'")).toString(),
             QStringLiteral("N"));
    // programName looks up a row by form_name; the restored row gives back its name, and an
    // unknown form gives an empty string.
    QCOMPARE(programName(db, QStringLiteral("inv")), QStringLiteral("發票統計"));
    QCOMPARE(programName(db, QStringLiteral("nosuch")), QString());
}

ORBEL_TEST_GUILESS_MAIN(TestCompanySetup)
#include "test_company_setup.moc"
