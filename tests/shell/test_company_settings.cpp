/*
 * Checks the company settings rules without any window. These cover decimal masks and printf
 * patterns built from a decimal count, values derived on sysset rows, and how many companies may
 * exist. Creating and deleting companies is covered with their starting rows, along with the
 * preparation of currency and invoice company record sets and trade numbering settings. Most tests
 * build fresh companies in a test database, change RecordSets in memory, run the prepare function
 * and then save them with saveRecordSets. The outcome is read back with plain SQL. Each rule
 * returns a MaybeRefusal that is empty on success and carries a caption and text when it refuses.
 */
#include "shell/company_settings.h"
#include "shell/company_setup.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;

namespace {
// Reads a count(*) query as an int.
int count(const Db &db, const QString &sql, const QVariantList &values = {}) { return db.scalar(sql, values).toInt(); }

// createCompany returns an empty refusal on success, so each code must be created without
// complaint; the password is always "pw".
void makeCompanies(const Db &db, const QStringList &codes)
{
    for (const QString &c : codes) QVERIFY(!createCompany(db, {c, c + QStringLiteral("公司"), QStringLiteral("pw")}));
}

// The company's rows in every table it is created with.
int ownRowCount(const Db &db, const QString &comp)
{
    // The company table keys by comp_name and myfavor by comp_no, while the eight tables in the
    // loop key by comp; the sum lets a test see that every row went or none did.
    int n = count(db, QStringLiteral("select count(*) from company where comp_name = ?"), {comp});
    for (const char *t : {"cuery", "sysset", "acctright", "account", "store", "comp_inv", "trade_set", "nosetup"})
        n += count(db, QStringLiteral("select count(*) from %1 where comp = ?").arg(QLatin1String(t)), {comp});
    return n + count(db, QStringLiteral("select count(*) from myfavor where comp_no = ?"), {comp});
}
}  // namespace

class TestCompanySettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngines(); }
    void decimalFormats_data();
    void decimalFormats();
    void derivedSettings();
    void companyLimit();
    void newCompanyCode();
    void deleteCompany_data();
    void deleteCompany();
    void deleteCompanyLeavesOthers();
    void currencies_data();
    void currencies();
    void currencyDelete();
    void invoiceCompanies();
    void tradeSettings();
};

void TestCompanySettings::decimalFormats_data()
{
    QTest::addColumn<QString>("decimals");
    QTest::addColumn<bool>("thousands");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("pattern");
    // Each row gives the decimals text, the thousands flag and the expected mask and pattern.
    // Counts such as 7, -1, letters or empty fall back to 0 decimals, and surrounding spaces are
    // trimmed.
    QTest::newRow("0 plain") << "0" << false << "0" << "%.0f";
    QTest::newRow("2 thousands") << "2" << true << "#,##0.00" << "%.2f";
    QTest::newRow("4 plain") << "4" << false << "0.0000" << "%.4f";
    QTest::newRow("1 thousands") << "1" << true << "#,##0.0" << "%.1f";
    QTest::newRow("7 counts as 0") << "7" << true << "#,##0" << "%.0f";
    QTest::newRow("negative") << "-1" << false << "0" << "%.0f";
    QTest::newRow("letters") << "abc" << false << "0" << "%.0f";
    QTest::newRow("empty") << "" << true << "#,##0" << "%.0f";
    QTest::newRow("spaces around") << " 3 " << false << "0.000" << "%.3f";
}

void TestCompanySettings::decimalFormats()
{
    QFETCH(QString, decimals);
    QFETCH(bool, thousands);
    QFETCH(QString, mask);
    QFETCH(QString, pattern);
    const DecimalFormats f = orbel::decimalFormats(decimals, thousands);
    QCOMPARE(f.mask, mask);
    QCOMPARE(f.pattern, pattern);
}

void TestCompanySettings::derivedSettings()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    makeCompanies(db, {QStringLiteral("A")});
    // Keyed by comp and sysno so find and saveRecordSets can address single rows.
    RecordSet s(QStringLiteral("sysset"), {QStringLiteral("comp"), QStringLiteral("sysno")});
    s.load(db, QStringLiteral("select * from sysset where comp = 'A' order by sysno"));
    // A freshly created company does not use thousands separators.
    QVERIFY(!settingsUseThousands(s));

    // Changes one setting's value and re-derives that row with thousands on, returning the row for
    // checks.
    auto edit = [&](const char *no, const char *value) {
        const int row = s.find(QStringLiteral("sysno"), QString::fromLatin1(no));
        s.setValue(row, QStringLiteral("sysval"), QString::fromUtf8(value));
        deriveSetting(s, row, true);
        return row;
    };
    // A decimals row turns 2 into the mask "#,##0.00" and the pattern "%.2f".
    int r = edit("C002", "2");
    QCOMPARE(s.text(r, "sysset1"), QStringLiteral("#,##0.00"));
    QCOMPARE(s.text(r, "sysset2"), QStringLiteral("%.2f"));
    // Rows of the other derived kind copy the value into sysset1 and leave sysset2 empty.
    r = edit("C004", "0.08");
    QCOMPARE(s.text(r, "sysset1"), QStringLiteral("0.08"));
    QCOMPARE(s.text(r, "sysset2"), QString());
    r = edit("C006", "A-");
    QCOMPARE(s.text(r, "sysset1"), QStringLiteral("A-"));
    // S003's sysset1 keeps the "2" it was created with.
    r = edit("S003", "1");  // neither kind: nothing derived
    QCOMPARE(s.text(r, "sysset1"), QStringLiteral("2"));

    // Saving recomputes every decimal row with the box as it stands now.
    deriveAllSettings(s, false);
    QCOMPARE(s.text(s.find(QStringLiteral("sysno"), QStringLiteral("C002")), "sysset1"), QStringLiteral("0.00"));
    QCOMPARE(s.text(s.find(QStringLiteral("sysno"), QStringLiteral("C001")), "sysset1"), QStringLiteral("0"));
    deriveAllSettings(s, true);
    QVERIFY(settingsUseThousands(s));
    QVERIFY(!saveRecordSets(db, {&s}));
    QCOMPARE(db.scalar(QStringLiteral("select sysset1 from sysset where comp = 'A' and sysno = 'C001'")).toString(),
             QStringLiteral("#,##0"));
    QCOMPARE(db.scalar(QStringLiteral("select sysset1 from sysset where comp = 'A' and sysno = 'C004'")).toString(),
             QStringLiteral("0.08"));
}

void TestCompanySettings::companyLimit()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    // Six companies are accepted; adding a seventh makes checkCanAddCompany refuse.
    makeCompanies(db, {"A", "B", "C", "D", "E", "F"});
    QCOMPARE(checkCanAddCompany(db), MaybeRefusal());  // the seventh may still come
    makeCompanies(db, {"G"});
    const MaybeRefusal r = checkCanAddCompany(db);
    QVERIFY(r);
    QCOMPARE(r->text, QStringLiteral("最多僅可以新增5家公司!"));
}

void TestCompanySettings::newCompanyCode()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    makeCompanies(db, {"A"});
    // An existing code and one containing path characters are refused with different captions; a
    // single non-ASCII character is accepted.
    MaybeRefusal r = checkNewCompanyCode(db, QStringLiteral("A"));
    QVERIFY(r);
    QCOMPARE(r->caption, QStringLiteral(" 錯誤"));
    QCOMPARE(r->text, QStringLiteral("公司編號不可以重複"));
    r = checkNewCompanyCode(db, QStringLiteral("../x"));
    QVERIFY(r);
    QCOMPARE(r->caption, QStringLiteral("資料錯誤"));
    QCOMPARE(checkNewCompanyCode(db, QStringLiteral("乙")), MaybeRefusal());

    // A company written by the window gets its starting rows on the same transaction.
    const QVariantMap values = newCompanyValues();
    QCOMPARE(values.value("comp_cur").toString(), QStringLiteral("NT$"));
    QCOMPARE(values.value("pos2").toString(), QStringLiteral("否"));
    // A company row inserted by hand has no starting rows until addStartingRows runs.
    db.exec(QStringLiteral("insert into company (comp_name, comp_title, comp_invno) values ('乙', '乙公司', '12345678')"));
    // An empty administrator password is refused before any row is written.
    QCOMPARE(addStartingRows(db, QStringLiteral("乙"), QString())->text, QStringLiteral("管理者密碼不可以為空!"));
    QCOMPARE(addStartingRows(db, QStringLiteral("乙"), QStringLiteral("pw")), MaybeRefusal());
    // The invoice company row takes its tax number from the company's comp_invno.
    QCOMPARE(db.scalar(QStringLiteral("select inv_no from comp_inv where comp = '乙'")).toString(), QStringLiteral("12345678"));
    const int rows = ownRowCount(db, QStringLiteral("乙"));
    // A second call succeeds but adds nothing, so the row count is unchanged.
    QVERIFY(!addStartingRows(db, QStringLiteral("乙"), QStringLiteral("pw")));
    QCOMPARE(ownRowCount(db, QStringLiteral("乙")), rows);
}

void TestCompanySettings::deleteCompany_data()
{
    // Statements are separated by ';'; the word "session" instead makes B the logged-in company.
    QTest::addColumn<QString>("setup");  // SQL run before deleting company B
    QTest::addColumn<QString>("message");
    QTest::newRow("starting rows only") << "" << "";
    QTest::newRow("with numbering and favourites")
        << "insert into nosetup (comp, no_type, no_mark, no_date, no_num) values ('B', '銷貨', 'S', 'YYMMDD', 3);"
           "insert into myfavor (comp_no, user_no, sn, itemname) values ('B', 'admin', 1, 'x')"
        << "";
    QTest::newRow("a customer") << "insert into custom (comp, cus_type, cus_no) values ('B', 'C', 'C1')"
                                << "已有資料不可刪除!";
    QTest::newRow("a supplier") << "insert into custom (comp, cus_type, cus_no) values ('B', 'S', 'S1')"
                                << "已有資料不可刪除!";
    QTest::newRow("a category") << "insert into catlog (cat_id, comp, cat_type, cat_name) values ('x', 'B', 'C', '油品')"
                                << "已有資料不可刪除!";
    QTest::newRow("a second store") << "insert into store (comp, store_no) values ('B', '二號店')"
                                    << "已有資料不可刪除!";
    // B is deleted while B is the session's company, which is refused.
    QTest::newRow("the session's company") << "session" << "不可刪除目前登入的公司!";
}

void TestCompanySettings::deleteCompany()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    makeCompanies(db, {"A", "B"});
    QString session = QStringLiteral("A");
    if (setup == QLatin1String("session"))
        session = QStringLiteral("B");
    else
        for (const QString &sql : setup.split(QLatin1Char(';'), Qt::SkipEmptyParts)) db.exec(sql);
    const int before = ownRowCount(db, QStringLiteral("B"));

    const MaybeRefusal r = orbel::deleteCompany(db, QStringLiteral("B"), session);
    // An empty expected message means the delete must succeed and take every one of B's rows.
    // Otherwise it must refuse and leave every row in place.
    if (message.isEmpty()) {
        QCOMPARE(r, MaybeRefusal());
        QCOMPARE(ownRowCount(db, QStringLiteral("B")), 0);
    } else {
        QVERIFY(r);
        QCOMPARE(r->caption, QStringLiteral("資料錯誤"));
        QCOMPARE(r->text, message);
        QCOMPARE(ownRowCount(db, QStringLiteral("B")), before);
    }
}

void TestCompanySettings::deleteCompanyLeavesOthers()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    makeCompanies(db, {"A"});
    // The only company is refused even when another code is the session's.
    MaybeRefusal r = orbel::deleteCompany(db, QStringLiteral("A"), QStringLiteral("X"));
    QVERIFY(r);
    QCOMPARE(r->text, QStringLiteral("不可刪除!"));  // the last company stays

    makeCompanies(db, {"B"});
    const int a = ownRowCount(db, QStringLiteral("A"));
    // Deleting B leaves all of A's rows and the single company row.
    QVERIFY(!orbel::deleteCompany(db, QStringLiteral("B"), QStringLiteral("A")));
    QCOMPARE(ownRowCount(db, QStringLiteral("A")), a);
    QCOMPARE(count(db, QStringLiteral("select count(*) from company")), 1);
}

void TestCompanySettings::currencies_data()
{
    // Each row: code|rate|decimals; the expected rows after preparing, or the refusal.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("thousands");
    QTest::addColumn<QStringList>("expected");  // code|rate|decimals|pattern|mask
    QTest::addColumn<QString>("refusal");
    QTest::newRow("kept and formatted")
        << QStringList{"NT$|1|0", "USD|30.123456|2"} << true
        << QStringList{"NT$|1|0|%.0f|#,##0", "USD|30.1235|2|%.2f|#,##0.00"} << "";
    QTest::newRow("no code or rate 0 dropped")
        << QStringList{"NT$|1|0", "|5|0", "JPY|0|0", "  |0|1"} << false << QStringList{"NT$|1|0|%.0f|0"} << "";
    QTest::newRow("code trimmed") << QStringList{"NT$|1|0", " EUR |33.5|1"} << false
                                  << QStringList{"NT$|1|0|%.0f|0", "EUR|33.5|1|%.1f|0.0"} << "";
    QTest::newRow("duplicate code") << QStringList{"NT$|1|0", "USD|30|2", "USD|31|2"} << false << QStringList{}
                                    << "幣別 USD 重複!";
    // The home currency may not have a 0 rate or be renamed; a duplicate code is refused by name.
    QTest::newRow("home currency rate 0") << QStringList{"NT$|0|0"} << false << QStringList{}
                                          << "NT$ 的匯率不可以為 0!";
    QTest::newRow("home currency renamed") << QStringList{"NTD|1|0"} << false << QStringList{}
                                           << "NT$ 不可刪除或更改!";
}

void TestCompanySettings::currencies()
{
    QFETCH(QStringList, rows);
    QFETCH(bool, thousands);
    QFETCH(QStringList, expected);
    QFETCH(QString, refusal);
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    makeCompanies(db, {"A"});
    RecordSet c(QStringLiteral("cuery"), {QStringLiteral("comp"), QStringLiteral("cuery_no")});
    c.load(db, QStringLiteral("select * from cuery where comp = 'A' order by cuery_no"));
    // The loaded home currency row is dropped so each case supplies its own rows, NT$ included.
    c.remove(0);
    for (const QString &row : rows) {
        const QStringList f = row.split(QLatin1Char('|'));
        QVariantMap v = newCurrencyValues(QStringLiteral("A"));
        v[QStringLiteral("cuery_no")] = f[0];
        v[QStringLiteral("cuery_num")] = f[1].toDouble();
        c.append(v);
        // Each new row is current right after append, so its decimals are set on that row.
        setCurrencyDecimals(c, c.current(), f[2].toInt(), thousands);
    }
    const MaybeRefusal r = prepareCurrencies(c, thousands);
    if (!refusal.isEmpty()) {
        QVERIFY(r);
        QCOMPARE(r->text, refusal);
        return;
    }
    QCOMPARE(r, MaybeRefusal());
    QVERIFY(!saveRecordSets(db, {&c}));
    QStringList got;
    // Rows are read back in descending code order, so the expected list is sorted the same way
    // before comparing.
    for (const QSqlRecord &rec : db.rows(QStringLiteral("select * from cuery where comp = 'A' order by cuery_no desc")))
        got << QStringList{text(rec, "cuery_no"), QString::number(rec.value("cuery_num").toDouble()),
                           rec.value("cuery_dec").toString(), text(rec, "cuery_for"), text(rec, "cuery_for2")}
                   .join(QLatin1Char('|'));
    std::sort(expected.begin(), expected.end(), std::greater<>());
    QCOMPARE(got, expected);
}

void TestCompanySettings::currencyDelete()
{
    // Only the home currency refuses deletion.
    QCOMPARE(checkCurrencyDelete(QStringLiteral("NT$"))->text, QStringLiteral("NT$ 不可刪除!"));
    QCOMPARE(checkCurrencyDelete(QStringLiteral("USD")), MaybeRefusal());
}

void TestCompanySettings::invoiceCompanies()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    makeCompanies(db, {"A"});
    RecordSet inv(QStringLiteral("comp_inv"), {QStringLiteral("comp"), QStringLiteral("inv_name")});
    inv.load(db, QStringLiteral("select * from comp_inv where comp = 'A'"));
    auto add = [&](const char *name, const char *no) {
        QVariantMap v = newInvoiceCompanyValues(QStringLiteral("A"));
        v[QStringLiteral("inv_name")] = QString::fromUtf8(name);
        v[QStringLiteral("inv_no")] = QString::fromUtf8(no);
        inv.append(v);
    };
    // The name "乙's" carries an apostrophe to check quoting in the saved row and in the duplicate
    // message.
    add("乙's", "87654321");
    add("", "11111111");
    add("丙", "");
    // The company's own row has no tax number yet: it goes as well.
    QCOMPARE(prepareInvoiceCompanies(inv), MaybeRefusal());
    QCOMPARE(inv.count(), 1);
    QCOMPARE(inv.text(0, "inv_name"), QStringLiteral("乙's"));
    QVERIFY(!saveRecordSets(db, {&inv}));
    QCOMPARE(count(db, QStringLiteral("select count(*) from comp_inv where comp = 'A' and inv_name = ?"), {"乙's"}), 1);

    add("乙's", "22222222");
    // A second row with the same name is refused, naming it in the message.
    QCOMPARE(prepareInvoiceCompanies(inv)->text, QStringLiteral("公司簡稱 乙's 重複!"));
}

void TestCompanySettings::tradeSettings()
{
    ORBEL_TEST_DB(t);
    const Db db = t.db();
    makeCompanies(db, {"A", "B"});
    // Loading B for the first time writes one trade_set row with default marks Q, D and I. A
    // second load reuses it, and the table holds no row for A.
    TradeSettings ts = loadTradeSettings(db, QStringLiteral("B"));
    QCOMPARE(ts.quot, QStringLiteral("Q"));
    QCOMPARE(ts.order, QStringLiteral("D"));
    QCOMPARE(ts.inv, QStringLiteral("I"));
    QCOMPARE(count(db, QStringLiteral("select count(*) from trade_set where comp = 'B'")), 1);
    QCOMPARE(loadTradeSettings(db, QStringLiteral("B")).quot, QStringLiteral("Q"));
    QCOMPARE(count(db, QStringLiteral("select count(*) from trade_set")), 1);

    ts.order = QStringLiteral("OD");
    ts.pro = QStringLiteral("乘");
    // Saving twice must still leave one numbering row per trade type: three, all under B, none
    // under A.
    for (int i = 0; i < 2; ++i) QCOMPARE(saveTradeSettings(db, QStringLiteral("B"), ts), MaybeRefusal());
    // The numbering rows belong to the company shown, once each.
    QCOMPARE(count(db, QStringLiteral("select count(*) from nosetup where comp = 'A'")), 0);
    const auto rows = db.rows(QStringLiteral("select * from nosetup where comp = 'B' order by no_type"));
    QCOMPARE(rows.size(), size_t(3));
    QStringList got;
    for (const QSqlRecord &r : rows)
        got << QStringList{text(r, "no_type"), text(r, "no_mark"), text(r, "no_date"), r.value("no_num").toString()}.join('|');
    // Rows are ordered by no_type, and the order mark changed to OD is stored in its row.
    QCOMPARE(got, (QStringList{"出貨船押|I|YYMMDD|3", "國外報價|Q|YYMMDD|3", "國外訂單|OD|YYMMDD|3"}));
    QCOMPARE(loadTradeSettings(db, QStringLiteral("B")).pro, QStringLiteral("乘"));
}

ORBEL_TEST_GUILESS_MAIN(TestCompanySettings)
#include "test_company_settings.moc"
