// What the history of a product's assemblies reads, on both engines: the five
// most recent earlier assemblies of the product, and the materials of one
// product line of one of them.

#include "documents/document_types.h"
#include "support/test_db.h"
#include "support/test_main.h"
#include "trade/assembly.h"
#include "trade/assembly_history.h"

#include <QTest>

using namespace orbel;

namespace {

const QString ACME = QStringLiteral("ACME");

// A line of a document; columns not given stay NULL.
void addLine(const Db &db, const QString &type, const QString &no, const QString &sn, const QString &itemNo,
             const QString &indusNo, const QVariantMap &more = {}, const QString &comp = ACME)
{
    QVariantMap row{{QStringLiteral("comp"), comp},
                    {QStringLiteral("stock_type"), type},
                    {QStringLiteral("stock_no"), no},
                    {QStringLiteral("stock_sn"), sn},
                    {QStringLiteral("item_no"), itemNo},
                    {QStringLiteral("indus_no"), indusNo}};
    for (auto it = more.cbegin(); it != more.cend(); ++it) row.insert(it.key(), it.value());
    db.insert(QStringLiteral("stock_item"), row);
}

// A product line of an assembly.
void addProduct(const Db &db, const QString &no, const QString &date, const QString &itemNo,
                const QString &comp = ACME)
{
    addLine(db, doctype::Assembly, no, QStringLiteral("01"), itemNo, kAssembledProduct,
            {{QStringLiteral("stock_date"), date}}, comp);
}

// A material line of an assembly: colour and size as given (an invalid one stays NULL).
void addMaterial(const Db &db, const QString &no, const QString &sn, const QString &itemNo, const QString &product,
                 const QVariant &colour, const QVariant &size, const QString &type = doctype::Assembly)
{
    addLine(db, type, no, sn, itemNo, product, {{QStringLiteral("stockitem_1"), colour}, {QStringLiteral("stockitem_2"), size}});
}

QStringList column(const Db &db, const SqlText &q, const QString &name) { return columnValues(runQuery(db, q), name); }

}  // namespace

class TestAssemblyHistory : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngines(); }

    void recentAssemblies_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("editing the newest") << "A7" << QStringList{"A6", "A5", "A4", "A3", "A2"};
        QTest::newRow("editing an older one") << "A3" << QStringList{"A7", "A6", "A5", "A4", "A2"};
        QTest::newRow("a new slip, no number yet") << "" << QStringList{"A7", "A6", "A5", "A4", "A3"};
    }
    void recentAssemblies()
    {
        QFETCH(QString, current);
        QFETCH(QStringList, numbers);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString bouquet = QStringLiteral("B1");
        addProduct(db, QStringLiteral("A1"), QStringLiteral("2025/01/01"), bouquet);
        addProduct(db, QStringLiteral("A2"), QStringLiteral("2025/01/05"), bouquet);
        // Two on one day: the higher number first.
        addProduct(db, QStringLiteral("A3"), QStringLiteral("2025/02/01"), bouquet);
        addProduct(db, QStringLiteral("A4"), QStringLiteral("2025/02/01"), bouquet);
        addProduct(db, QStringLiteral("A5"), QStringLiteral("2025/03/01"), bouquet);
        addProduct(db, QStringLiteral("A6"), QStringLiteral("2025/04/01"), bouquet);
        addProduct(db, QStringLiteral("A7"), QStringLiteral("2025/05/01"), bouquet);
        // Newer, but not an assembly of this product: another product, the
        // product used as a material, another type, another company.
        const QString later = QStringLiteral("2025/06/01");
        addProduct(db, QStringLiteral("A8"), later, QStringLiteral("B2"));
        addLine(db, doctype::Assembly, QStringLiteral("A9"), QStringLiteral("01"), bouquet, QStringLiteral("B3"),
                {{QStringLiteral("stock_date"), later}});
        addLine(db, doctype::Sale, QStringLiteral("S1"), QStringLiteral("01"), bouquet, kAssembledProduct,
                {{QStringLiteral("stock_date"), later}});
        addProduct(db, QStringLiteral("A10"), later, bouquet, QStringLiteral("OTHER"));

        QCOMPARE(column(db, recentAssembliesQuery(ACME, bouquet, current), QStringLiteral("stock_no")), numbers);
    }

    void materials_data()
    {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("colour, no size") << "紅" << "" << QStringList{"R2", "R1"};
        QTest::newRow("neither, NULL or empty") << "" << "" << QStringList{"V1", "V2"};
        QTest::newRow("colour and size") << "紅" << "大" << QStringList{"L1"};
        QTest::newRow("size only: no such line") << "" << "大" << QStringList{};
    }
    void materials()
    {
        QFETCH(QString, colour);
        QFETCH(QString, size);
        QFETCH(QStringList, codes);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        const QString no = QStringLiteral("M1"), bouquet = QStringLiteral("B1"), red = QStringLiteral("紅");
        const QString none = QLatin1String("");
        // Three product lines of B1 in M1, each with materials of its own,
        // listed by line number, not by the order written.
        addMaterial(db, no, QStringLiteral("02"), QStringLiteral("R1"), bouquet, red, none);
        addMaterial(db, no, QStringLiteral("01"), QStringLiteral("R2"), bouquet, red, QVariant());
        addMaterial(db, no, QStringLiteral("03"), QStringLiteral("V1"), bouquet, QVariant(), QVariant());
        addMaterial(db, no, QStringLiteral("04"), QStringLiteral("V2"), bouquet, none, none);
        addMaterial(db, no, QStringLiteral("05"), QStringLiteral("L1"), bouquet, red, QStringLiteral("大"));
        // Not B1's: another product's material, the same number of another type.
        addMaterial(db, no, QStringLiteral("06"), QStringLiteral("X1"), QStringLiteral("B2"), none, none);
        addMaterial(db, no, QStringLiteral("07"), QStringLiteral("X2"), bouquet, none, none, doctype::Sale);

        QCOMPARE(column(db, assemblyMaterialsQuery(ACME, no, bouquet, colour, size), QStringLiteral("item_no")), codes);
        QVERIFY(column(db, assemblyMaterialsQuery(QStringLiteral("OTHER"), no, bouquet, colour, size),
                       QStringLiteral("item_no")).isEmpty());
    }
};

ORBEL_TEST_GUILESS_MAIN(TestAssemblyHistory)
#include "test_assembly_history.moc"
