// Maintenance packages: the save checks, the rows written with a package,
// and the model list of a make, on both engines.

#include "service/maintenance_packages.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;

namespace {

const QString kComp = QStringLiteral("A");
// Text that breaks naive SQL: a single and a double quote, the LIKE wildcards % and _, a
// backslash, and a character outside the Basic Multilingual Plane, which a QString holds as a
// surrogate pair.
const QString kHostile = QStringLiteral("O'Brien \"%_\\ 𠀋");

// A part line: empty category, a quantity (default 1) and a price (default 100); an empty number
// makes it a line the save drops.
PackageLine part(const QString &no, double qty = 1, double price = 100)
{
    return {no, QStringLiteral("零件 ") + no, QString(), qty, price, std::nullopt};
}

// A service line: a category and no quantity, which lineRow stores as a null item_q (see
// linesFromPickedRows).
PackageLine service(const QString &no, const QString &cat = QStringLiteral("保養"), double price = 500)
{
    return {no, QStringLiteral("服務 ") + no, cat, std::nullopt, price, std::nullopt};
}

// Every package gets the same name, make, model and memo, so a test changes only the field it
// checks.
MaintenancePackage package(const QString &code, std::vector<PackageLine> parts, std::vector<PackageLine> services)
{
    return {code, QStringLiteral("一萬公里保養"), QStringLiteral("TOYOTA"), QStringLiteral("ALTIS"),
            QStringLiteral("備註"), std::move(parts), std::move(services)};
}

// A null scalar becomes 0 through toInt.
int count(const Db &db, const QString &sql, const QVariantList &values = {}) { return db.scalar(sql, values).toInt(); }

// Counts one company's header rows in maintain_m; rowsOf counts its line rows in maintain_item,
// parts and services together.
int packagesOf(const Db &db, const QString &comp)
{
    return count(db, QStringLiteral("select count(*) from maintain_m where comp = ?"), {comp});
}

int rowsOf(const Db &db, const QString &comp)
{
    return count(db, QStringLiteral("select count(*) from maintain_item where comp = ?"), {comp});
}

// "item_no:sn" of a page as stored, by sn.
QStringList stored(const Db &db, const QString &comp, const QString &code, const QString &type)
{
    QStringList out;
    // Filtering on company, code and page keeps another company's package of the same code, and
    // the other page, out of the list.
    for (const QSqlRecord &r : db.rows(QStringLiteral("select item_no, sn from maintain_item where comp = ? and "
                                                      "main_no = ? and main_type = ? order by sn"),
                                       {comp, code, type}))
        out << text(r, QStringLiteral("item_no")) + QLatin1Char(':') + text(r, QStringLiteral("sn"));
    return out;
}

}  // namespace

class TestMaintenancePackages : public QObject {
    Q_OBJECT
private slots:
    // Adds one data row per database engine, so each test below runs once against each engine.
    void initTestCase_data() { test::addEngines(); }

    // The rows fix the order of the checks: code before name, name before lines, lines before the
    // duplicate check. A code of only spaces counts as missing. The duplicate check is per company
    // and is not applied when a saved package is edited.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("parts");     // lines with a number
        QTest::addColumn<int>("services");
        QTest::addColumn<bool>("emptyLine");  // a line without a number besides
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("message");  // empty: saved
        const QString noCode = QStringLiteral("編號不可以為空!");
        const QString noName = QStringLiteral("保養名稱不可以為空!");
        const QString noRows = QStringLiteral("維修及更換零件不可以均為空!");
        const QString taken = QStringLiteral("編號重覆!");
        QTest::newRow("no code comes first") << "" << "" << 0 << 0 << false << true << noCode;
        QTest::newRow("a blank code") << "  " << "n" << 1 << 0 << false << true << noCode;
        QTest::newRow("no name, no rows") << "M9" << "" << 0 << 0 << false << true << noName;
        QTest::newRow("a blank name") << "M9" << " " << 1 << 1 << false << true << noName;
        QTest::newRow("no rows") << "M9" << "n" << 0 << 0 << false << true << noRows;
        // A line whose number is empty or blank does not count, so this package still has no
        // lines.
        QTest::newRow("only a line without number") << "M9" << "n" << 0 << 0 << true << true << noRows;
        QTest::newRow("code used in the company") << "M1" << "n" << 1 << 0 << false << true << taken;
        // M1 is taken, but with no lines the refusal names the lines, not the code.
        QTest::newRow("rows come before the code check") << "M1" << "n" << 0 << 0 << false << true << noRows;
        QTest::newRow("code used by another company") << "B1" << "n" << 1 << 0 << false << true << "";
        QTest::newRow("parts only") << "M9" << "n" << 2 << 0 << false << true << "";
        QTest::newRow("services only") << "M9" << "n" << 0 << 2 << false << true << "";
        QTest::newRow("an empty line is dropped") << "M9" << "n" << 1 << 1 << true << true << "";
        QTest::newRow("a saved package edited") << "M1" << "n" << 1 << 0 << false << false << "";
    }

    void saveChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(int, parts);
        QFETCH(int, services);
        QFETCH(bool, emptyLine);
        QFETCH(bool, isNew);
        QFETCH(QString, message);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // Seeds M1 in company A and B1 in company B; a null optional means no refusal.
        QCOMPARE(savePackage(db, kComp, package(QStringLiteral("M1"), {part(QStringLiteral("P0"))}, {}), true), std::nullopt);
        QCOMPARE(savePackage(db, QStringLiteral("B"), package(QStringLiteral("B1"), {part(QStringLiteral("P0"))}, {}), true),
                 std::nullopt);

        MaintenancePackage p = package(code, {}, {});
        p.name = name;
        for (int i = 0; i < parts; ++i) p.parts.push_back(part(QStringLiteral("P%1").arg(i + 1)));
        for (int i = 0; i < services; ++i) p.services.push_back(service(QStringLiteral("S%1").arg(i + 1)));
        if (emptyLine) {
            // The empty part goes in front and the service's number is one space, so blank numbers
            // are dropped wherever they sit.
            p.parts.insert(p.parts.begin(), part(QString()));
            p.services.push_back(service(QStringLiteral(" ")));
        }
        // Counted before the save so that a refusal can be shown to write nothing.
        const int packagesBefore = packagesOf(db, kComp), rowsBefore = rowsOf(db, kComp);
        const MaybeRefusal r = savePackage(db, kComp, p, isNew);
        // A refusal carries a caption and a text; no refusal compares as an empty message, which
        // is how the passing rows are written in the table.
        QCOMPARE(r ? r->text : QString(), message);
        if (r) {
            QCOMPARE(r->caption, QStringLiteral("資料錯誤"));
            // Refused: nothing written.
            QCOMPARE(packagesOf(db, kComp), packagesBefore);
            QCOMPARE(rowsOf(db, kComp), rowsBefore);
            return;
        }
        const std::optional<MaintenancePackage> back = readPackage(db, kComp, code);
        QVERIFY(back);
        // Only numbered lines come back, so with emptyLine set the counts still equal parts and
        // services.
        QCOMPARE(int(back->parts.size()), parts);
        QCOMPARE(int(back->services.size()), services);
        QCOMPARE(back->name, name);
        // The other company's package is its own.
        QCOMPARE(packagesOf(db, QStringLiteral("B")), 1);
    }

    void rowsRenumberedAfterDeletes()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        QCOMPARE(savePackage(db, kComp,
                             package(QStringLiteral("M1"),
                                     {part(QStringLiteral("P1")), part(QStringLiteral("P2")), part(QStringLiteral("P3")),
                                      part(QStringLiteral("P4"))},
                                     {service(QStringLiteral("S1")), service(QStringLiteral("S2")),
                                      service(QStringLiteral("S3"))}),
                             true),
                 std::nullopt);
        // Part and service pages are numbered separately, each from 1 in the given order.
        QCOMPARE(stored(db, kComp, QStringLiteral("M1"), maintain::PartRows),
                 (QStringList{"P1:1", "P2:2", "P3:3", "P4:4"}));
        QCOMPARE(stored(db, kComp, QStringLiteral("M1"), maintain::ServiceRows), (QStringList{"S1:1", "S2:2", "S3:3"}));

        // As the window edits them: the pages loaded, rows removed and added.
        RecordSet parts(QStringLiteral("maintain_item"), {});
        RecordSet services(QStringLiteral("maintain_item"), {});
        loadPackageLines(parts, db, kComp, QStringLiteral("M1"), maintain::PartRows);
        loadPackageLines(services, db, kComp, QStringLiteral("M1"), maintain::ServiceRows);
        // Removing index 1 twice takes P2 and then P3, which moved into its place; removing index
        // 0 of the services takes S1.
        parts.remove(1);
        parts.remove(1);
        services.remove(0);
        parts.append(lineRow(kComp, QStringLiteral("M1"), maintain::PartRows, part(QStringLiteral("P5"))));
        parts.append(lineRow(kComp, QStringLiteral("M1"), maintain::PartRows, part(QString())));
        // Only the appended line without a number is dropped, so the count is 1.
        QCOMPARE(dropEmptyLineRows(parts), 1);
        MaintenancePackage p = package(QStringLiteral("M1"), linesOf(parts), linesOf(services));
        // The save numbers the remaining lines afresh from 1: P1, P4, P5 become 1, 2, 3 and S2, S3
        // become 1, 2, with no gaps left by the deletes.
        QCOMPARE(savePackage(db, kComp, p, false), std::nullopt);
        QCOMPARE(stored(db, kComp, QStringLiteral("M1"), maintain::PartRows), (QStringList{"P1:1", "P4:2", "P5:3"}));
        QCOMPARE(stored(db, kComp, QStringLiteral("M1"), maintain::ServiceRows), (QStringList{"S2:1", "S3:2"}));
    }

    void editReplacesRows()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        QCOMPARE(savePackage(db, kComp, package(QStringLiteral("M1"), {part(QStringLiteral("P1"), 2, 10)},
                                                {service(QStringLiteral("S1"))}),
                             true),
                 std::nullopt);
        // Another package and another company's package of the same code stay as they are.
        QCOMPARE(savePackage(db, kComp, package(QStringLiteral("M2"), {part(QStringLiteral("X"))}, {}), true), std::nullopt);
        QCOMPARE(savePackage(db, QStringLiteral("B"), package(QStringLiteral("M1"), {part(QStringLiteral("Y"))}, {}), true),
                 std::nullopt);

        // The edit replaces everything. The old part P1 and service S1 must be gone, the name and
        // model change, and a cleared memo must come back empty, so the read-back equals edited
        // field for field.
        MaintenancePackage edited = package(QStringLiteral("M1"), {part(QStringLiteral("P7"), 3, 12.5)}, {});
        edited.name = QStringLiteral("二萬公里保養");
        edited.kind = QStringLiteral("VIOS");
        edited.memo.clear();
        QCOMPARE(savePackage(db, kComp, edited, false), std::nullopt);
        QCOMPARE(readPackage(db, kComp, QStringLiteral("M1")), std::optional<MaintenancePackage>(edited));
        // Still two headers: the edit rewrote M1 rather than adding a header.
        QCOMPARE(packagesOf(db, kComp), 2);
        // Neither A's other package nor B's package of the same code lost or gained lines.
        QCOMPARE(stored(db, kComp, QStringLiteral("M2"), maintain::PartRows), QStringList{"X:1"});
        QCOMPARE(stored(db, QStringLiteral("B"), QStringLiteral("M1"), maintain::PartRows), QStringList{"Y:1"});
    }

    void editOfAVanishedPackageRefused()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // isNew false on a code that has no header is refused with the conflict refusal, not saved
        // as new.
        const MaybeRefusal r = savePackage(db, kComp, package(QStringLiteral("M1"), {part(QStringLiteral("P1"))}, {}), false);
        QVERIFY(r);
        QCOMPARE(*r, conflictRefusal());
        // The refusal comes before any line is written.
        QCOMPARE(rowsOf(db, kComp), 0);
    }

    void deleteRemovesRows()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        for (const QString &code : {QStringLiteral("M1"), QStringLiteral("M2")})
            QCOMPARE(savePackage(db, kComp, package(code, {part(QStringLiteral("P1"))}, {service(QStringLiteral("S1"))}), true),
                     std::nullopt);
        QCOMPARE(savePackage(db, QStringLiteral("B"), package(QStringLiteral("M1"), {part(QStringLiteral("P1"))}, {}), true),
                 std::nullopt);
        QCOMPARE(deletePackage(db, kComp, QStringLiteral("M1")), std::nullopt);
        QCOMPARE(readPackage(db, kComp, QStringLiteral("M1")), std::nullopt);
        QCOMPARE(count(db, QStringLiteral("select count(*) from maintain_item where comp = ? and main_no = 'M1'"), {kComp}), 0);
        // The two lines left are M2's part and service, and B's M1 still reads back, so the delete
        // is limited to one company and one code.
        QCOMPARE(rowsOf(db, kComp), 2);
        QVERIFY(readPackage(db, QStringLiteral("B"), QStringLiteral("M1")));
    }

    void failingWriteLeavesNothing()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        MaintenancePackage before = package(QStringLiteral("M1"), {part(QStringLiteral("P1")), part(QStringLiteral("P2"))}, {});
        QCOMPARE(savePackage(db, kComp, before, true), std::nullopt);
        // A key the rows cannot keep: a part and a service both numbered 1
        // make the service rows fail after the package and the parts went in.
        db.exec(QStringLiteral("create unique index maintain_item_test_sn on maintain_item (comp, main_no, sn)"));

        // The part and the service are both numbered 1, so the service insert breaks the index
        // after the header and the part went in.
        MaintenancePackage fresh = package(QStringLiteral("M2"), {part(QStringLiteral("P1"))}, {service(QStringLiteral("S1"))});
        MaybeRefusal r = savePackage(db, kComp, fresh, true);
        QVERIFY(r);
        // The failed write comes back as a data-error refusal rather than an exception.
        QCOMPARE(r->caption, QStringLiteral("資料錯誤"));
        // Nothing of M2 stays, neither the header nor any line in any company, so the partial
        // write was rolled back.
        QCOMPARE(readPackage(db, kComp, QStringLiteral("M2")), std::nullopt);
        QCOMPARE(count(db, QStringLiteral("select count(*) from maintain_item where main_no = 'M2'")), 0);

        // Dropping P2 and adding S1 leaves P1 and S1 both at number 1, so this edit fails as well.
        MaintenancePackage edited = before;
        edited.name = QStringLiteral("改過的名稱");
        edited.parts.pop_back();
        edited.services.push_back(service(QStringLiteral("S1")));
        r = savePackage(db, kComp, edited, false);
        QVERIFY(r);
        // M1 reads back unchanged, with its name and both parts, so the removal of its old lines
        // was undone along with the rest.
        QCOMPARE(readPackage(db, kComp, QStringLiteral("M1")), std::optional<MaintenancePackage>(before));
    }

    void hostileTextKeptVerbatim()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // Every text field, the lines included, carries the hostile text; the part also has a
        // value in its last field, which must round-trip too.
        MaintenancePackage p{kHostile,
                             kHostile + QStringLiteral("名"),
                             kHostile + QStringLiteral("廠"),
                             kHostile + QStringLiteral("型"),
                             kHostile + QStringLiteral("註"),
                             {{kHostile, kHostile + QStringLiteral("品"), QString(), 1.5, 99.5, 7.0}},
                             {{kHostile + QStringLiteral("服"), kHostile, kHostile + QStringLiteral("類"), std::nullopt, 800, std::nullopt}}};
        QCOMPARE(savePackage(db, kComp, p, true), std::nullopt);
        // Equal field for field: nothing escaped, trimmed or cut at the surrogate pair.
        QCOMPARE(readPackage(db, kComp, kHostile), std::optional<MaintenancePackage>(p));
        // The same code again is the same code, quotes and all.
        QCOMPARE(savePackage(db, kComp, p, true)->text, QStringLiteral("編號重覆!"));
        // A code like it with the wildcards read as wildcards is another code.
        MaintenancePackage other = p;
        other.code = QStringLiteral("O'Brien \"xx\\ 𠀋");
        QCOMPARE(savePackage(db, kComp, other, true), std::nullopt);
        // The delete matches the hostile code exactly as well, so the look-alike code saved just
        // before survives it.
        QCOMPARE(deletePackage(db, kComp, kHostile), std::nullopt);
        QCOMPARE(readPackage(db, kComp, kHostile), std::nullopt);
        QVERIFY(readPackage(db, kComp, other.code));
    }

    void linesFromPickedRows()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        db.exec(QStringLiteral("insert into item (comp, item_no, item_name, item_p1, item_p2) values (?, ?, ?, ?, ?)"),
                {kComp, QStringLiteral("P1"), QStringLiteral("機油"), 300.0, 12.345});
        db.exec(QStringLiteral("insert into service_list (comp, car_serno, item_cat, item_name, item_p, item_p1) "
                               "values (?, ?, ?, ?, ?, ?)"),
                {kComp, QStringLiteral("S01"), QStringLiteral("保養"), QStringLiteral("換機油"), 900.0, 2.5});
        // One catalogue product and one listed service, read back as whole records.
        const QSqlRecord product = db.rows(QStringLiteral("select * from item")).front();
        const QSqlRecord listed = db.rows(QStringLiteral("select * from service_list")).front();

        // A part: quantity 1, the repair price by the unit-price pattern.
        QCOMPARE(partLine(product, QStringLiteral("%.2f")),
                 (PackageLine{QStringLiteral("P1"), QStringLiteral("機油"), QString(), 1.0, 12.35, std::nullopt}));
        // The part's price is item_p2, not item_p1: 12.345 becomes 12.35 under %.2f above and 12
        // under %.0f here, the pattern setting how many decimals are kept.
        QCOMPARE(partLine(product, QStringLiteral("%.0f")).price, 12.0);
        // A service: its code and category, the maintenance price by the amount pattern.
        QCOMPARE(serviceLine(listed, QStringLiteral("%.0f")),
                 (PackageLine{QStringLiteral("S01"), QStringLiteral("換機油"), QStringLiteral("保養"), std::nullopt, 3.0,
                              std::nullopt}));
        // The service's price is item_p1, not item_p: 2.5 rounds up to 3 under %.0f above, while
        // an empty pattern here keeps 2.5 as it is.
        const QVariantMap row = lineRow(kComp, QStringLiteral("M1"), maintain::ServiceRows, serviceLine(listed, {}));
        // A service line's row is marked service in main_type, and its missing quantity is stored
        // as null.
        QCOMPARE(row.value(QStringLiteral("main_type")).toString(), QStringLiteral("service"));
        QCOMPARE(row.value(QStringLiteral("item_p")).toDouble(), 2.5);
        QVERIFY(row.value(QStringLiteral("item_q")).isNull());
    }

    void modelsOfTheMake()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // Adds a model of a make for a company to catlog as a carkind entry; the id joins company,
        // make and name so each entry is distinct.
        const auto model = [&db](const QString &comp, const QString &make, const QString &name, const QString &sn) {
            db.exec(QStringLiteral("insert into catlog (cat_id, comp, cat_type, cat_name, car_brand, sn) values (?, ?, ?, ?, ?, ?)"),
                    {comp + make + name, comp, QStringLiteral("carkind"), name, make, sn});
        };
        model(kComp, QStringLiteral("TOYOTA"), QStringLiteral("VIOS"), QStringLiteral("002"));
        model(kComp, QStringLiteral("TOYOTA"), QStringLiteral("ALTIS"), QStringLiteral("001"));
        model(kComp, QStringLiteral("HONDA"), QStringLiteral("FIT"), QStringLiteral("001"));
        model(QStringLiteral("B"), QStringLiteral("TOYOTA"), QStringLiteral("WISH"), QStringLiteral("001"));

        // No make gives a refusal asking for a make first, and an empty list.
        const ModelChoices none = packageModels(db, kComp, QString());
        QVERIFY(none.models.isEmpty());
        QVERIFY(none.refusal);
        QCOMPARE(none.refusal->text, QStringLiteral("請先選擇汽車廠牌！"));

        const ModelChoices toyota = packageModels(db, kComp, QStringLiteral("TOYOTA"));
        QCOMPARE(toyota.refusal, std::nullopt);
        // Only company A's TOYOTA models appear: B's WISH and A's HONDA FIT stay out, and ALTIS
        // comes first though it was inserted after VIOS.
        QCOMPARE(toyota.models, (QStringList{"ALTIS", "VIOS"}));
        // A make with no models gives an empty list.
        QVERIFY(packageModels(db, kComp, QStringLiteral("FORD")).models.isEmpty());
    }
};

ORBEL_TEST_GUILESS_MAIN(TestMaintenancePackages)
#include "test_maintenance_packages.moc"
