// The address wizard's rules on a small postal-code table, on both engines.

#include "masters/address.h"
#include "masters/zipcode_import.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace orbel;

namespace {

// ZIP, CITY, AREA, ROAD, NUM, ECITY, EAREA, EROAD
const QList<QStringList> kRows{
    {"100001", "臺北市", "中正區", "中山路", "單   1號至   9號", "Taipei City", "Zhongzheng Dist.", "Zhongshan Rd."},
    {"100002", "臺北市", "中正區", "中山路", "雙   2號至  10號", "Taipei City", "Zhongzheng Dist.", "Zhongshan Rd."},
    {"103001", "臺北市", "大同區", "中山路", "全", "Taipei City", "Datong Dist.", "Zhongshan Rd."},
    {"104001", "臺北市", "中山區", "中山路", "全", "Taipei City", "Zhongshan Dist.", "Zhongshan Rd."},
    // One building, two codes: the range is shared.
    {"104003", "臺北市", "中山區", "民生路", "全", "Taipei City", "Zhongshan Dist.", "Minsheng Rd."},
    {"104002", "臺北市", "中山區", "民生路", "全", "Taipei City", "Zhongshan Dist.", "Minsheng Rd."},
    {"110001", "臺北市", "信義區", "松仁路", "全", "Taipei City", "Xinyi Dist.", "Songren Rd."},
    {"200001", "基隆市", "仁愛區", "愛一路", "全", "Keelung City", "Ren'ai Dist.", "Aiyi Rd."},
    {"220001", "新北市", "板橋區", "文化路一段", "全", "New Taipei City", "Banqiao Dist.", ""},
    {"606001", "嘉義縣", "中埔鄉", "中山路", "全", "Chiayi County", "Zhongpu Township", "Zhongshan Rd."},
    // One street of the county carries a code of the next county's digit.
    {"732001", "嘉義縣", "中埔鄉", "頂埔", "全", "Chiayi County", "Zhongpu Township", "Dingpu"},
    {"118001", "臺北市", "士林區", "a_b%路", "全", "Taipei City", "Shilin Dist.", ""},
    {"118002", "臺北市", "士林區", "axb路", "全", "Taipei City", "Shilin Dist.", ""},
    {"118003", "臺北市", "士林區", "ABC街", "全", "Taipei City", "Shilin Dist.", ""},
};

// Creates the ZIPCODE table through ensureSchema and inserts kRows in order, giving zip_id the
// values 1 to n as text.
void fill(const Db &db)
{
    ensureSchema(db, {zipcodeTable()});
    int n = 0;
    for (const QStringList &r : kRows)
        db.exec(QStringLiteral("insert into ZIPCODE (ZIP, CITY, AREA, ROAD, NUM, ECITY, EAREA, EROAD, zip_id) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], QString::number(++n)});
}

// The city most of the tests below choose.
const QString C = QStringLiteral("臺北市");

}  // namespace

class TestAddress : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    void openingListsCitiesOnceByFirstDigit()
    {
        ORBEL_TEST_DB(t);
        fill(t.db());
        AddressCascade a(t.db());
        a.open();
        // Cities come once each, ordered by the first digit of their codes. 嘉義縣 appears once
        // although its codes start with both 6 and 7.
        QCOMPARE(a.list(AddressList::City), QStringList({"臺北市", "基隆市", "新北市", "嘉義縣"}));
        // Right after open, every list below the city is empty and nothing is chosen.
        for (AddressList l : {AddressList::District, AddressList::Zip, AddressList::Street, AddressList::Range}) {
            QVERIFY(a.list(l).isEmpty());
            QVERIFY(a.chosen(l).isEmpty());
        }
        QVERIFY(a.address().isEmpty());
        QVERIFY(a.english().isEmpty());
    }

    void cityThenDistrictThenStreetThenRange()
    {
        ORBEL_TEST_DB(t);
        fill(t.db());
        AddressCascade a(t.db());
        a.open();
        a.chooseCity(C);
        QCOMPARE(a.list(AddressList::District), QStringList({"中山區", "中正區", "信義區", "士林區", "大同區"}));
        // 臺北市 has ten codes across its rows. No code is chosen yet, because there is more than
        // one.
        QCOMPARE(a.list(AddressList::Zip).size(), 10);
        QVERIFY(a.chosen(AddressList::Zip).isEmpty());
        // Streets are listed once each, so the three 中山路 rows give a single entry.
        QCOMPARE(a.list(AddressList::Street), QStringList({"ABC街", "a_b%路", "axb路", "中山路", "松仁路", "民生路"}));
        QCOMPARE(a.address(), C);
        // With only the city chosen, the English form is the city followed by the country.
        QCOMPARE(a.english(), QStringLiteral("Taipei City, Taiwan (R.O.C)"));

        a.chooseDistrict(QStringLiteral("中正區"));
        // 中正區 narrows the codes to its two rows and the streets to 中山路.
        QCOMPARE(a.list(AddressList::Zip), QStringList({"100001", "100002"}));
        QCOMPARE(a.list(AddressList::Street), QStringList({"中山路"}));
        // No range is listed until a street is chosen.
        QVERIFY(a.list(AddressList::Range).isEmpty());
        QCOMPARE(a.address(), QStringLiteral("臺北市中正區"));

        a.chooseStreet(QStringLiteral("中山路"));
        // The street picks its district again: the last one it runs through.
        QCOMPARE(a.chosen(AddressList::District), QStringLiteral("大同區"));
        // The district list narrows to the three districts that 中山路 runs through.
        QCOMPARE(a.list(AddressList::District), QStringList({"中山區", "中正區", "大同區"}));

        // 中山路 runs through 中正區, so choosing it again keeps the street and lists that district's
        // two ranges.
        a.chooseDistrict(QStringLiteral("中正區"));
        QCOMPARE(a.chosen(AddressList::Street), QStringLiteral("中山路"));
        QCOMPARE(a.list(AddressList::Range), QStringList({"單   1號至   9號", "雙   2號至  10號"}));
        // A range belongs to one row, so choosing it sets its code 100002, and the address gains
        // the code in brackets.
        a.chooseRange(QStringLiteral("雙   2號至  10號"));
        QCOMPARE(a.chosen(AddressList::Zip), QStringLiteral("100002"));
        QCOMPARE(a.address(), QStringLiteral("(100002)臺北市中正區中山路"));
        QCOMPARE(a.english(), QStringLiteral("Zhongshan Rd.,Zhongzheng Dist.,Taipei City 100002, Taiwan (R.O.C)"));
        // Keypad presses append to the address, and result returns address, English form and code
        // together.
        a.press(QStringLiteral("5"));
        a.press(QStringLiteral("號"));
        QCOMPARE(a.result(), (AddressResult{QStringLiteral("(100002)臺北市中正區中山路5號"),
                                            QStringLiteral("Zhongshan Rd.,Zhongzheng Dist.,Taipei City 100002, Taiwan (R.O.C)"),
                                            QStringLiteral("100002")}));

        // A district the street does not run through drops the street.
        a.chooseDistrict(QStringLiteral("信義區"));
        QVERIFY(a.chosen(AddressList::Street).isEmpty());
        // 信義區 has a single code, 110001, which is chosen without asking.
        QCOMPARE(a.chosen(AddressList::Zip), QStringLiteral("110001"));
        QCOMPARE(a.address(), QStringLiteral("(110001)臺北市信義區"));

        // A new city starts over below it.
        a.chooseCity(QStringLiteral("基隆市"));
        QCOMPARE(a.list(AddressList::District), QStringList({"仁愛區"}));
        QVERIFY(a.chosen(AddressList::District).isEmpty());
        QVERIFY(a.chosen(AddressList::Street).isEmpty());
        QVERIFY(a.list(AddressList::Range).isEmpty());
        QCOMPARE(a.chosen(AddressList::Zip), QStringLiteral("200001"));  // the only code
        QCOMPARE(a.address(), QStringLiteral("(200001)基隆市"));
    }

    void streetBeforeDistrict()
    {
        ORBEL_TEST_DB(t);
        fill(t.db());
        AddressCascade a(t.db());
        a.open();
        a.chooseCity(C);
        a.chooseStreet(QStringLiteral("中山路"));
        // Choosing 中山路 right after the city takes 大同區, the last of its districts in table order.
        // That district holds a single range, 全, with the code 103001.
        QCOMPARE(a.chosen(AddressList::District), QStringLiteral("大同區"));
        QCOMPARE(a.list(AddressList::Range), QStringList({"全"}));
        QCOMPARE(a.list(AddressList::Zip), QStringList({"103001"}));
        QCOMPARE(a.address(), QStringLiteral("(103001)臺北市大同區中山路"));
        QCOMPARE(a.english(), QStringLiteral("Zhongshan Rd.,Datong Dist.,Taipei City 103001, Taiwan (R.O.C)"));
    }

    void sharedRangeTakesTheLastCode()
    {
        ORBEL_TEST_DB(t);
        fill(t.db());
        AddressCascade a(t.db());
        a.open();
        a.chooseCity(C);
        a.chooseStreet(QStringLiteral("民生路"));
        QCOMPARE(a.chosen(AddressList::District), QStringLiteral("中山區"));
        QVERIFY(a.chosen(AddressList::Zip).isEmpty());
        a.chooseRange(QStringLiteral("全"));
        // The code list is sorted, and the shared range 全 takes 104003, the later of the two
        // codes.
        QCOMPARE(a.list(AddressList::Zip), QStringList({"104002", "104003"}));
        QCOMPARE(a.chosen(AddressList::Zip), QStringLiteral("104003"));
        QCOMPARE(a.address(), QStringLiteral("(104003)臺北市中山區民生路"));
        QCOMPARE(a.english(), QStringLiteral("Minsheng Rd.,Zhongshan Dist.,Taipei City 104003, Taiwan (R.O.C)"));
    }

    void streetWithoutTranslation()
    {
        ORBEL_TEST_DB(t);
        fill(t.db());
        AddressCascade a(t.db());
        a.open();
        a.chooseCity(QStringLiteral("新北市"));
        a.chooseStreet(QStringLiteral("文化路一段"));
        a.chooseRange(QStringLiteral("全"));
        // With an empty EROAD the English form starts at the district.
        QCOMPARE(a.english(), QStringLiteral("Banqiao Dist.,New Taipei City 220001, Taiwan (R.O.C)"));
    }

    void keypadAloneAndBackspace()
    {
        ORBEL_TEST_DB(t);
        fill(t.db());
        AddressCascade a(t.db());
        a.open();
        // Backspace on an empty address leaves it empty.
        a.backspace();  // nothing to remove
        QCOMPARE(a.address(), QString());
        // Keys may be several characters long. Each backspace removes one character, so two of
        // them take 箱 and 信 and leave 郵政.
        for (const char *k : {"1", "2", "巷", "郵政", "信箱"}) a.press(QString::fromUtf8(k));
        QCOMPARE(a.address(), QStringLiteral("12巷郵政信箱"));
        a.backspace();
        a.backspace();
        QCOMPARE(a.address(), QStringLiteral("12巷郵政"));
        QVERIFY(a.english().isEmpty());
        QVERIFY(a.chosen(AddressList::Zip).isEmpty());
    }

    void withoutLastCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("left");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("digits") << "12" << "1";
        QTest::newRow("chinese") << "中山路" << "中山";
        QTest::newRow("outside the BMP") << QString::fromUtf8("號\xF0\xA0\x80\x80") << "號";  // U+20000
        // A character outside the BMP is removed whole, both halves of its surrogate pair, leaving
        // nothing.
        QTest::newRow("only outside the BMP") << QString::fromUtf8("\xF0\xA0\x80\x80") << QString();
        // A base letter with a combining mark counts as one character, so e with its accent goes
        // together and a remains.
        QTest::newRow("combining mark") << QString::fromUtf8("ae\xCC\x81") << "a";
    }
    void withoutLastCharacter()
    {
        QFETCH(QString, text);
        QFETCH(QString, left);
        QCOMPARE(orbel::withoutLastCharacter(text), left);
    }

    void englishAddress_data()
    {
        QTest::addColumn<QStringList>("parts");  // EROAD, EAREA, ECITY, zip
        QTest::addColumn<QString>("english");
        QTest::newRow("all") << QStringList{"Sec. 1, Zhongshan N. Rd.", "Zhongshan Dist.", "Taipei City", "104405"}
                             << "Sec. 1, Zhongshan N. Rd.,Zhongshan Dist.,Taipei City 104405, Taiwan (R.O.C)";
        QTest::newRow("no street") << QStringList{"", "Datong Dist.", "Taipei City", "103"}
                                   << "Datong Dist.,Taipei City 103, Taiwan (R.O.C)";
        // With only a city the result is the city and the country, with no leading commas.
        QTest::newRow("city only") << QStringList{"", "", "Taipei City", ""} << "Taipei City, Taiwan (R.O.C)";
        // When every part is empty the result is empty, without even the country.
        QTest::newRow("nothing") << QStringList{"", "", "", ""} << QString();
    }
    void englishAddress()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, english);
        QCOMPARE(orbel::englishAddress(parts[0], parts[1], parts[2], parts[3]), english);
    }

    void hintsBeforeChoosing()
    {
        ORBEL_TEST_DB(t);
        fill(t.db());
        AddressCascade a(t.db());
        a.open();
        const QString noCity = QStringLiteral("請先選擇縣（市）！"), noStreet = QStringLiteral("請先選擇街路村里！");
        // Before a city is chosen, the City list gives no hint, the three lists below it ask for a
        // city first, and Range asks for a street.
        QCOMPARE(a.hintOnOpening(AddressList::City), std::nullopt);
        for (AddressList l : {AddressList::District, AddressList::Zip, AddressList::Street})
            QCOMPARE(a.hintOnOpening(l)->text, noCity);
        QCOMPARE(a.hintOnOpening(AddressList::Range)->text, noStreet);
        a.chooseCity(C);
        for (AddressList l : {AddressList::District, AddressList::Zip, AddressList::Street})
            QCOMPARE(a.hintOnOpening(l), std::nullopt);
        // Choosing a city clears the city hint, but Range still asks for a street until one is
        // chosen.
        QCOMPARE(a.hintOnOpening(AddressList::Range)->text, noStreet);
        a.chooseStreet(QStringLiteral("民生路"));
        QCOMPARE(a.hintOnOpening(AddressList::Range), std::nullopt);
    }

    void restartEmptiesEverything()
    {
        ORBEL_TEST_DB(t);
        fill(t.db());
        AddressCascade a(t.db());
        a.open();
        const QStringList cities = a.list(AddressList::City);
        a.chooseCity(C);
        a.chooseStreet(QStringLiteral("民生路"));
        a.press(QStringLiteral("8"));
        // Typed English text is set too, to check that restart also drops it.
        a.setEnglish(QStringLiteral("typed"));
        a.restart();
        QCOMPARE(a.list(AddressList::City), cities);
        // After restart the result equals a default AddressResult, and the city list is the same
        // as at opening.
        QCOMPARE(a.result(), AddressResult{});
        for (AddressList l : {AddressList::City, AddressList::District, AddressList::Zip, AddressList::Street, AddressList::Range})
            QVERIFY(a.chosen(l).isEmpty());
        QVERIFY(a.list(AddressList::Street).isEmpty());
    }

    void searchTakesTextLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("zips");
        // The underscore and percent are matched as themselves, not as LIKE wildcards, so only
        // a_b%路 is found and axb路 is not.
        QTest::newRow("underscore") << "_" << QStringList{"118001"};
        QTest::newRow("percent") << "b%" << QStringList{"118001"};
        // Matching ignores letter case: abc finds ABC街.
        QTest::newRow("letter case") << "abc" << QStringList{"118003"};
        // Only rows whose street contains 中山 match, so 中山區 rows on 民生路 are absent. The results
        // come ordered by city and then district, putting 嘉義縣 first.
        QTest::newRow("by city, district, street")
            << "中山" << QStringList{"606001", "104001", "100001", "100002", "103001"};
        QTest::newRow("nothing") << "無此路" << QStringList{};
    }
    void searchTakesTextLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, zips);
        ORBEL_TEST_DB(t);
        fill(t.db());
        QStringList found;
        for (const ZipRow &r : searchStreets(t.db(), text)) found << r.zip;
        QCOMPARE(found, zips);
    }

    void quickInputTakesTheRow()
    {
        ORBEL_TEST_DB(t);
        fill(t.db());
        AddressCascade a(t.db());
        a.open();
        // 民生 matches the two 民生路 rows, which share one range.
        const std::vector<ZipRow> rows = searchStreets(t.db(), QStringLiteral("民生"));
        QCOMPARE(rows.size(), size_t(2));
        // Taking a row fills city, district, street, range and code at once from that row.
        a.takeRow(rows.front());
        QCOMPARE(a.chosen(AddressList::City), C);
        QCOMPARE(a.chosen(AddressList::District), QStringLiteral("中山區"));
        QCOMPARE(a.chosen(AddressList::Street), QStringLiteral("民生路"));
        QCOMPARE(a.chosen(AddressList::Range), QStringLiteral("全"));
        QCOMPARE(a.chosen(AddressList::Zip), rows.front().zip);
        QCOMPARE(a.address(), QStringLiteral("(%1)臺北市中山區民生路").arg(rows.front().zip));
        QCOMPARE(a.english(), QStringLiteral("Minsheng Rd.,Zhongshan Dist.,Taipei City %1, Taiwan (R.O.C)").arg(rows.front().zip));
        // The code list holds both codes of the shared range, as if the range had been chosen by
        // hand.
        QCOMPARE(a.list(AddressList::Zip), QStringList({"104002", "104003"}));
        // The lists go on from the row.
        a.chooseDistrict(QStringLiteral("中山區"));
        QCOMPARE(a.chosen(AddressList::Street), QStringLiteral("民生路"));
        // Choosing the district again drops the chosen code, and with it the bracketed code in
        // front of the address.
        QCOMPARE(a.address(), QStringLiteral("臺北市中山區民生路"));
    }

    void shippedDistrictsMakeAWorkingWizard()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // The first call inserts every shipped district and returns their count. A second call
        // finds rows already there and inserts none.
        QCOMPARE(prepareZipcodeDatabase(db), static_cast<int>(shippedDistricts().size()));
        QCOMPARE(prepareZipcodeDatabase(db), 0);  // never twice
        QSet<QString> keys;
        for (const DistrictName &d : shippedDistricts()) {
            // Every shipped code is exactly three digits, both English names are filled, and no
            // city-and-district pair appears twice.
            QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]{3}$")).match(d.zip).hasMatch(), qPrintable(d.zip));
            QVERIFY2(!d.ecity.isEmpty() && !d.earea.isEmpty(), qPrintable(d.area));
            keys.insert(d.city + d.area);
        }
        QCOMPARE(keys.size(), static_cast<int>(shippedDistricts().size()));

        AddressCascade a(db);
        a.open();
        // The shipped data gives 22 cities with 臺北市 first, 12 districts in it, and no streets.
        QCOMPARE(a.list(AddressList::City).size(), 22);
        QCOMPARE(a.list(AddressList::City).front(), C);
        a.chooseCity(C);
        QCOMPARE(a.list(AddressList::District).size(), 12);
        QVERIFY(a.list(AddressList::Street).isEmpty());
        a.chooseDistrict(QStringLiteral("中正區"));
        // A district alone carries its three-digit code into both the Chinese and the English
        // forms.
        QCOMPARE(a.address(), QStringLiteral("(100)臺北市中正區"));
        QCOMPARE(a.english(), QStringLiteral("Zhongzheng Dist.,Taipei City 100, Taiwan (R.O.C)"));
    }

    void rowsWithoutKeysGetKeys()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // A table made without zip_id, holding three identical rows.
        db.exec(QStringLiteral("create table ZIPCODE (ZIP TEXT, CITY TEXT, AREA TEXT, ROAD TEXT, NUM TEXT, ECITY TEXT, "
                               "EAREA TEXT, EROAD TEXT)"));
        for (int i = 0; i < 3; ++i)
            db.exec(QStringLiteral("insert into ZIPCODE (ZIP, CITY, AREA) values (?, ?, ?)"), {QStringLiteral("100"), C, QStringLiteral("中正區")});
        // Nothing is inserted because rows exist, yet each of the three rows ends up with its own
        // non-empty zip_id.
        QCOMPARE(prepareZipcodeDatabase(db), 0);  // rows were there
        QCOMPARE(db.scalar(QStringLiteral("select count(distinct zip_id) from ZIPCODE where zip_id <> ''")).toInt(), 3);
    }
};

ORBEL_TEST_GUILESS_MAIN(TestAddress)
#include "test_address.moc"
