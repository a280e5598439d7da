/*
 * Covers the partner helpers that work without an import. These include deriving a short name,
 * building a new row with defaults and a change stamp, and the number rules applied before a save.
 * Also tested are text search under each PartnerSearch scope, exact lookup by number, a partner's
 * stock_m documents by kind and date range, and the window for each document type. Every database
 * partner is built through addPartner, so each starts from newPartnerRow's defaults and differs
 * only in the columns a test overrides.
 */
#include "masters/partners.h"
#include "platform/schema.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;

namespace {
// Keeps the order the query returned, so comparisons also check result order.
QStringList numbers(const std::vector<QSqlRecord> &rows)
{
    QStringList out;
    for (const QSqlRecord &r : rows) out << text(r, QStringLiteral("cus_no"));
    return out;
}

// Starts from newPartnerRow's defaults with a fixed date and sets the number, then lets more
// override any column before the insert.
void addPartner(const Db &db, const QString &comp, const QString &kind, const QString &no, const QVariantMap &more = {})
{
    QVariantMap row = newPartnerRow(comp, kind, QStringLiteral("外加"), QStringLiteral("王小明"), QDate(2026, 3, 5));
    row.insert(QStringLiteral("cus_no"), no);
    for (auto it = more.cbegin(); it != more.cend(); ++it) row.insert(it.key(), it.value());
    db.insert(QStringLiteral("custom"), row);
}
}  // namespace

class TestPartners : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    // The short name is the first four characters of the full name, counted as code points rather
    // than UTF-16 units. '𠀋' is a surrogate pair, yet '𠀋𠀋𠀋𠀋𠀋' keeps four of them and 'a𠀋bcd' gives
    // 'a𠀋bc'. A filled short name is returned unchanged, and an empty full name gives an empty
    // result.
    void shortName_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cjk") << QStringLiteral("台北花卉有限公司") << QString() << QStringLiteral("台北花卉");
        QTest::newRow("latin") << QStringLiteral("Acme Flowers") << QString() << QStringLiteral("Acme");
        QTest::newRow("mixed") << QStringLiteral("A花B店C") << QString() << QStringLiteral("A花B店");
        QTest::newRow("shorter than four") << QStringLiteral("花店") << QString() << QStringLiteral("花店");
        QTest::newRow("filled stays") << QStringLiteral("台北花卉有限公司") << QStringLiteral("老店")
                                      << QStringLiteral("老店");
        QTest::newRow("no full name") << QString() << QString() << QString();
        QTest::newRow("outside the basic plane") << QStringLiteral("𠀋𠀋𠀋𠀋𠀋") << QString()
                                                 << QStringLiteral("𠀋𠀋𠀋𠀋");
        QTest::newRow("mixed planes") << QStringLiteral("a𠀋bcd") << QString() << QStringLiteral("a𠀋bc");
    }
    void shortName()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, shortName);
        QFETCH(QString, expected);
        QCOMPARE(shortNameFor(fullName, shortName), expected);
    }

    void newRowDefaults()
    {
        // The given date becomes cus_date as zero-padded yyyy/MM/dd. cus_rate is the number 0.05,
        // not text, and cus_no starts as an empty string.
        const QVariantMap r = newPartnerRow(QStringLiteral("ACME"), QStringLiteral("S"), QStringLiteral("內含"),
                                            QStringLiteral("王小明"), QDate(2026, 3, 5));
        const QList<std::pair<const char *, QVariant>> expected{
            {"comp", QStringLiteral("ACME")},    {"cus_type", QStringLiteral("S")},
            {"cus_date", QStringLiteral("2026/03/05")}, {"cus_text", QStringLiteral("內含")},
            {"cus_level", QStringLiteral("1")},  {"cus_rate", 0.05},
            {"cus_area", QStringLiteral("國內")}, {"cus_1", QStringLiteral("N")},
            {"cus_acctdate", QStringLiteral("0")}, {"cus_acctbase", QStringLiteral("日結")},
            {"cus_sale", QStringLiteral("王小明")}, {"cus_no", QString()},
        };
        for (const auto &[column, value] : expected) QCOMPARE(r.value(QString::fromLatin1(column)), value);
        // Single-digit parts are zero-padded: 9:05:07 becomes 09:05:07.
        QCOMPARE(partnerChangeStamp(QDateTime(QDate(2026, 3, 5), QTime(9, 5, 7))), QStringLiteral("2026/03/05-09:05:07"));
    }

    // With the last argument true, a number already used in the company is refused, whatever that
    // partner's kind. With false, the same number passes. An empty number is refused either way.
    // The match is per company and case-sensitive, so 'c001' does not clash with C001.
    void numberRequiredAndUniqueAcrossKinds()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addPartner(db, QStringLiteral("ACME"), kCustomerKind, QStringLiteral("C001"));
        const Refusal empty{QStringLiteral("資料錯誤"), QStringLiteral("客戶編號不可以為空!")};
        const Refusal taken{QStringLiteral("資料錯誤"), QStringLiteral("客戶編號重覆!")};
        QCOMPARE(checkPartnerSave(db, QStringLiteral("ACME"), QString(), true), empty);
        QCOMPARE(checkPartnerSave(db, QStringLiteral("ACME"), QString(), false), empty);
        // A supplier cannot take a customer's number.
        QCOMPARE(checkPartnerSave(db, QStringLiteral("ACME"), QStringLiteral("C001"), true), taken);
        // Saving the existing partner again is fine, so is the number in another company.
        QCOMPARE(checkPartnerSave(db, QStringLiteral("ACME"), QStringLiteral("C001"), false), std::nullopt);
        QCOMPARE(checkPartnerSave(db, QStringLiteral("OTHER"), QStringLiteral("C001"), true), std::nullopt);
        QCOMPARE(checkPartnerSave(db, QStringLiteral("ACME"), QStringLiteral("c001"), true), std::nullopt);
    }

    // Five customers, one supplier and another company's customer share names, so every expected
    // list also tests the kind and company filters.
    void search()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString acme = QStringLiteral("ACME");
        auto row = [](const char *name, const char *fname, const char *add, const char *tel1, const char *tel2,
                      const char *att) {
            return QVariantMap{{QStringLiteral("cus_name"), QString::fromUtf8(name)},
                               {QStringLiteral("cus_fname"), QString::fromUtf8(fname)},
                               {QStringLiteral("cus_add"), QString::fromUtf8(add)},
                               {QStringLiteral("cus_tel1"), QString::fromUtf8(tel1)},
                               {QStringLiteral("cus_tel2"), QString::fromUtf8(tel2)},
                               {QStringLiteral("cus_att"), QString::fromUtf8(att)}};
        };
        addPartner(db, acme, kCustomerKind, QStringLiteral("A01"), row("Rose", "", "", "", "", ""));
        addPartner(db, acme, kCustomerKind, QStringLiteral("A02"), row("O'Hara", "", "台北市", "", "", ""));
        addPartner(db, acme, kCustomerKind, QStringLiteral("A03"), row("五折50%", "", "", "02-7", "", ""));
        addPartner(db, acme, kCustomerKind, QStringLiteral("A04"), row("a_b\\c", "", "", "", "", ""));
        addPartner(db, acme, kCustomerKind, QStringLiteral("A05"), row("", "全名花店", "", "", "0912", "陳先生"));
        addPartner(db, acme, kSupplierKind, QStringLiteral("S01"), row("Rose", "", "", "", "", ""));
        addPartner(db, QStringLiteral("OTHER"), kCustomerKind, QStringLiteral("X01"), row("Rose", "", "", "", "", ""));

        struct Case {
            PartnerSearch scope;
            const char *text;
            QStringList expected;
        };
        const auto W = PartnerSearch::Window, L = PartnerSearch::Lookup, M = PartnerSearch::MultiSelect;
        // Trace of 'a%': if '%' acted as a wildcard, O'Hara and a_b\c would both match, yet none
        // do, so '%', '_' and '\' are searched as literal characters. '1' finds only A01 because
        // A05's '0912' is in cus_tel2, which Window does not search but MultiSelect does.
        const QList<Case> cases{
            {W, "", {"A01", "A02", "A03", "A04", "A05"}},
            // One character: in the number, the short name, the address or the telephone.
            {W, "1", {"A01"}},
            {W, "7", {"A03"}},
            {W, "台", {"A02"}},
            {W, "o", {"A01", "A02"}},  // case does not matter
            {W, "ROSE", {"A01"}},
            {W, "'", {"A02"}},
            {W, "%", {"A03"}},
            {W, "0%", {"A03"}},
            {W, "_", {"A04"}},
            {W, "\\", {"A04"}},
            {W, "b\\c", {"A04"}},
            {W, "a%", {}},
            // The full name, mobile and contact only in the lookups.
            {W, "全名", {}},
            {L, "全名", {"A05"}},
            {M, "全名", {}},
            {W, "陳", {}},
            {L, "陳", {"A05"}},
            {M, "0912", {"A05"}},
        };
        for (const Case &c : cases)
            QVERIFY2(numbers(findPartners(db, acme, kCustomerKind, c.scope, QString::fromUtf8(c.text))) == c.expected,
                     c.text);
        // The supplier kind sees only S01, and lowercase 'rose' still matches.
        QCOMPARE(numbers(findPartners(db, acme, kSupplierKind, L, QStringLiteral("rose"))), QStringList{"S01"});

        RecordSet set(QStringLiteral("custom"), {QStringLiteral("comp"), QStringLiteral("cus_no")});
        // The quote reaches the filter as a plain character and matches only O'Hara's row.
        loadPartners(set, db, acme, kCustomerKind, QStringLiteral("'"));
        QCOMPARE(set.count(), 1);
        QCOMPARE(set.text(0, QStringLiteral("cus_no")), QStringLiteral("A02"));

        // Lookup by number is exact: the prefix 'A0' finds nothing, and a supplier's number is not
        // found among customers.
        QVERIFY(!findPartnerByNumber(db, acme, kCustomerKind, QStringLiteral("A0")));
        QVERIFY(!findPartnerByNumber(db, acme, kCustomerKind, QStringLiteral("S01")));  // a supplier
        const auto found = findPartnerByNumber(db, acme, kCustomerKind, QStringLiteral("A05"));
        QVERIFY(found);
        QCOMPARE(text(*found, QStringLiteral("cus_att")), QStringLiteral("陳先生"));
        // The found row holds newPartnerRow's defaults as well as the overridden columns.
        QCOMPARE(text(*found, QStringLiteral("cus_acctbase")), QStringLiteral("日結"));
    }

    void documentsOfAPartner()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString acme = QStringLiteral("ACME");
        // Before the trade tables exist there are no documents.
        if (!tableExists(db, QStringLiteral("stock_m"))) {
            QVERIFY(!partnerDocumentsQuery(db, acme, kCustomerKind, QStringLiteral("C1"), {}, {}));
            QVERIFY(partnerDocuments(db, acme, kCustomerKind, QStringLiteral("C1"), {}, {}).empty());
            db.exec(QStringLiteral("create table stock_m (comp TEXT, stock_type TEXT, stock_no TEXT, stock_ip TEXT, "
                                   "stock_date TEXT)"));
        }
        // Customer documents are sales, orders and sales returns. Supplier documents are purchases
        // and purchase returns. D5's type belongs to neither kind, D6 belongs to another partner
        // and D7 to another company.
        const QList<QStringList> docs{
            {"ACME", "銷貨", "D1", "C1", "2026/01/10"},     {"ACME", "訂購", "D2", "C1", "2026/02/10"},
            {"ACME", "銷貨退回", "D3", "C1", "2026/03/10"}, {"ACME", "進貨", "D4", "C1", "2026/01/15"},
            {"ACME", "調撥", "D5", "C1", "2026/01/20"},     {"ACME", "銷貨", "D6", "C2", "2026/01/10"},
            {"OTHER", "銷貨", "D7", "C1", "2026/01/10"},    {"ACME", "進貨退回", "D8", "C1", "2026/02/01"},
        };
        for (const QStringList &d : docs)
            db.exec(QStringLiteral("insert into stock_m (comp, stock_type, stock_no, stock_ip, stock_date) values (?, ?, ?, ?, ?)"),
                    {d[0], d[1], d[2], d[3], d[4]});
        auto nos = [&](const QString &kind, const char *from, const char *to) {
            QStringList out;
            for (const QSqlRecord &r :
                 partnerDocuments(db, acme, kind, QStringLiteral("C1"), QString::fromLatin1(from), QString::fromLatin1(to)))
                out << text(r, QStringLiteral("stock_no"));
            return out;
        };
        QCOMPARE(nos(kCustomerKind, "", ""), (QStringList{"D1", "D2", "D3"}));
        QCOMPARE(nos(kSupplierKind, "", ""), (QStringList{"D4", "D8"}));
        // Both bounds are inclusive: D2, dated 2026/02/10, appears whether that date is the start
        // or the end. Zero-padded yyyy/MM/dd text sorts the same way as the dates.
        QCOMPARE(nos(kCustomerKind, "2026/02/10", ""), (QStringList{"D2", "D3"}));
        QCOMPARE(nos(kCustomerKind, "", "2026/02/10"), (QStringList{"D1", "D2"}));
        QCOMPARE(nos(kCustomerKind, "2026/01/11", "2026/03/09"), QStringList{"D2"});
    }

    // Each document type maps to the window that opens it, and a type with no window maps to an
    // empty string.
    void documentWindows_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("window");
        QTest::newRow("order") << QStringLiteral("訂購") << QStringLiteral("aorder_2");
        QTest::newRow("sale") << QStringLiteral("銷貨") << QStringLiteral("astock");
        QTest::newRow("sales return") << QStringLiteral("銷貨退回") << QStringLiteral("astock_2");
        QTest::newRow("purchase") << QStringLiteral("進貨") << QStringLiteral("astock_3");
        QTest::newRow("purchase return") << QStringLiteral("進貨退回") << QStringLiteral("astock_4");
        QTest::newRow("other") << QStringLiteral("調撥") << QString();
    }
    void documentWindows()
    {
        QFETCH(QString, type);
        QFETCH(QString, window);
        QCOMPARE(documentWindowFor(type), window);
    }
};

ORBEL_TEST_GUILESS_MAIN(TestPartners)
#include "test_partners.moc"
