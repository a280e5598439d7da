/*
 * Unit tests of the document rules: choosing a product's price by customer level, rounding line
 * amounts and discounts, splitting tax out of a total or adding it on top, converting prices
 * between currency rates, and the refusals for saving, invoicing and the stock closing date. Each
 * data-driven slot has a _data table whose rows must follow its addColumn order, because the body
 * fetches the columns by name. The last two slots check which slip buttons and fields are enabled
 * for a given SlipState. No database is opened: every call takes plain values or an in-memory
 * QSqlRecord.
 */
#include "support/test_main.h"
#include "documents/document_rules.h"
#include "documents/document_types.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QTest>

using namespace orbel;

namespace {

// Builds an in-memory record with one field per map entry, each typed by its variant's meta type,
// so a null QVariant of type Double gives a Double field that holds null; fields come out in key
// order because QVariantMap is sorted.
QSqlRecord product(const QVariantMap &values)
{
    QSqlRecord r;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QSqlField f(it.key(), it.value().metaType());
        f.setValue(it.value());
        r.append(f);
    }
    return r;
}

// The product used throughout: list price 200 in item_p0, level prices in item_p1 to item_p4 with
// item_p3 a typed null, cost 120, and a special price of 99 in item_pt that is only used once
// item_pts is switched on.
QSqlRecord widget()
{
    return product({{"item_no", "P1"}, {"item_name", "扳手"}, {"item_ps", "支"}, {"item_p0", 200.0}, {"item_p1", 180.0},
                    {"item_p2", 170.0}, {"item_p3", QVariant(QMetaType(QMetaType::Double))}, {"item_p4", 150.0},
                    {"item_cost", 120.0}, {"item_pts", "否"}, {"item_pt", 99.0}});
}

}  // namespace

class TestSlipRules : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a customer level, whether the special price is on, and the expected price and
    // discount percentage against the list price of 200; for example, level 2 takes item_p2 = 170,
    // and 170 / 200 gives 85.
    void priceByLevel_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("special");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("discount");
        QTest::newRow("level 1") << "1" << false << 180.0 << 90;
        QTest::newRow("level 2") << "2" << false << 170.0 << 85;
        // Level 3 reads the null item_p3 and comes back as 0 with no discount; it does not fall
        // back to the list price.
        QTest::newRow("level 3 without a price") << "3" << false << 0.0 << 0;
        QTest::newRow("level 4") << "4" << false << 150.0 << 75;
        // A level with no price column (7), or one that does not parse as a number, falls back to
        // item_p0, so the price equals the list price and the discount is 100.
        QTest::newRow("level 7 sells at list") << "7" << false << 200.0 << 100;
        QTest::newRow("a level that is no number sells at list") << "x" << false << 200.0 << 100;
        // With the special price on, item_pt = 99 wins over level 2; 99 / 200 = 49.5 rounds to the
        // even 50, the same halving rule the lineFigures rows show.
        QTest::newRow("special price whatever the level") << "2" << true << 99.0 << 50;
    }
    void priceByLevel()
    {
        QFETCH(QString, level);
        QFETCH(bool, special);
        QFETCH(double, price);
        QFETCH(int, discount);
        QSqlRecord item = widget();
        // Writing this value into item_pts turns the special price on for the row.
        if (special) item.setValue(QStringLiteral("item_pts"), QStringLiteral("是"));
        // A rate of 1 keeps prices in the home currency, and the pattern rounds them to whole
        // units.
        const ProductLine p = productLine(item, level, 1, QStringLiteral("%.0f"));
        QCOMPARE(p.price, price);
        QCOMPARE(p.listPrice, 200.0);
        QCOMPARE(p.cost, 120.0);
        QCOMPARE(p.name, QStringLiteral("扳手"));
        QCOMPARE(p.unit, QStringLiteral("支"));
        // ProductLine carries no discount of its own; it comes from lineFigures comparing the
        // chosen price with the list price for a quantity of 1.
        QCOMPARE(orbel::lineFigures(p.price, 1, p.listPrice, -1, 1, QStringLiteral("%.0f"), QStringLiteral("%.0f")).discount, discount);
    }

    void purchasesBuyAtCost()
    {
        // PriceSource::Cost prices the line at item_cost (120), whatever the level.
        const ProductLine p = productLine(widget(), QStringLiteral("1"), 1, QStringLiteral("%.2f"), PriceSource::Cost);
        QCOMPARE(p.price, 120.0);
    }

    void foreignCurrencyDividesByRate()
    {
        // A rate of 30 divides each figure: 200 / 30 = 6.666… rounds to 6.67 under "%.2f", 180 /
        // 30 = 6.0 and 120 / 30 = 4.0.
        const ProductLine p = productLine(widget(), QStringLiteral("1"), 30, QStringLiteral("%.2f"));
        QCOMPARE(p.listPrice, 6.67);
        QCOMPARE(p.price, 6.0);
        QCOMPARE(p.cost, 4.0);
    }

    // Columns are the unit price, the quantity, the list price and the amount pattern, then the
    // expected amount, discount percentage and signed stock quantity; the body passes -1 as the
    // fourth argument, and stockNum comes out as the negated quantity.
    void lineFigures_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("list");
        QTest::addColumn<QString>("amountPattern");
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("discount");
        QTest::addColumn<double>("stockNum");
        // 0.5 × 3 = 1.5 rounds to 2 under "%.0f", half away from zero, and 0.5 / 1.0 gives a
        // discount of 50.
        QTest::newRow("3 at 0.5 rounds half away") << 0.5 << 3.0 << 1.0 << "%.0f" << 2.0 << 50 << -3.0;
        // 0.125 rounds to 0.13 under "%.2f": amounts go half away from zero, while discounts go
        // half to even.
        QTest::newRow("two decimals") << 0.125 << 1.0 << 0.25 << "%.2f" << 0.13 << 50 << -1.0;
        // The amount is 62.5 × 2 = 125, but the discount of 62.5 percent rounds to the even 62.
        QTest::newRow("discount halves to even (62.5)") << 62.5 << 2.0 << 100.0 << "%.0f" << 125.0 << 62 << -2.0;
        QTest::newRow("discount halves to even (63.5)") << 63.5 << 1.0 << 100.0 << "%.1f" << 63.5 << 64 << -1.0;
        // A list price of 0 gives a discount of 0 rather than a division by zero.
        QTest::newRow("no list price: no discount") << 80.0 << 1.0 << 0.0 << "%.0f" << 80.0 << 0 << -1.0;
        // A negative price gives a negative amount, and with no list price there is still no
        // discount.
        QTest::newRow("discount line") << -50.0 << 1.0 << 0.0 << "%.0f" << -50.0 << 0 << -1.0;
    }
    void lineFigures()
    {
        QFETCH(double, price);
        QFETCH(double, qty);
        QFETCH(double, list);
        QFETCH(QString, amountPattern);
        QFETCH(double, amount);
        QFETCH(int, discount);
        QFETCH(double, stockNum);
        const LineFigures f = orbel::lineFigures(price, qty, list, -1, 1, QStringLiteral("%.0f"), amountPattern);
        QCOMPARE(f.amount, amount);
        QCOMPARE(f.discount, discount);
        // In every row acct equals the rounded amount.
        QCOMPARE(f.acct, amount);
        QCOMPARE(f.stockNum, stockNum);
    }

    // typedNumber parses text and rounds it by the pattern: text that is not a number becomes 0,
    // and halves go away from zero for both signs; priceForDiscount takes that percentage of a
    // list price and rounds the same way.
    void typedValues()
    {
        QCOMPARE(typedNumber(QStringLiteral("abc"), QStringLiteral("%.0f")), 0.0);
        QCOMPARE(typedNumber(QStringLiteral("2.5"), QStringLiteral("%.0f")), 3.0);
        QCOMPARE(typedNumber(QStringLiteral("-2.5"), QStringLiteral("%.0f")), -3.0);
        QCOMPARE(priceForDiscount(200, 85, QStringLiteral("%.0f")), 170.0);
        QCOMPARE(priceForDiscount(15, 50, QStringLiteral("%.0f")), 8.0);  // 7.5 away from zero
    }

    // Each row gives the summed lines, the tax mode and the pattern, with the rate fixed at 0.05
    // in the body; the included mode splits tax out of the sum, the added mode puts it on top, and
    // the exempt or empty mode charges none.
    void totals_data()
    {
        QTest::addColumn<double>("sum");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("net");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("total");
        // 105 / 1.05 = 100 net, which leaves 5 of tax inside the same total of 105.
        QTest::newRow("included 105") << 105.0 << "內含" << "%.0f" << 100.0 << 5.0 << 105.0;
        QTest::newRow("added 100") << 100.0 << "外加" << "%.0f" << 100.0 << 5.0 << 105.0;
        QTest::newRow("exempt") << 100.0 << "免稅" << "%.0f" << 100.0 << 0.0 << 100.0;
        QTest::newRow("no mode") << 100.0 << "" << "%.0f" << 100.0 << 0.0 << 100.0;
        // 10 × 0.05 = 0.5 rounds up to 1, so the total is 11.
        QTest::newRow("added, tax rounds half away") << 10.0 << "外加" << "%.0f" << 10.0 << 1.0 << 11.0;
        // A 32-bit float would lose the cents of this total.
        QTest::newRow("large total to the cent") << 1234567.89 << "外加" << "%.2f" << 1234567.89 << 61728.39 << 1296296.28;
        // 1000 / 1.05 = 952.3809… rounds to 952.38 and the tax is 47.62, so net plus tax still
        // make the 1000 that was typed.
        QTest::newRow("included, two decimals") << 1000.0 << "內含" << "%.2f" << 952.38 << 47.62 << 1000.0;
    }
    void totals()
    {
        QFETCH(double, sum);
        QFETCH(QString, mode);
        QFETCH(QString, pattern);
        QFETCH(double, net);
        QFETCH(double, tax);
        QFETCH(double, total);
        const DocumentTotals t = documentTotals(sum, mode, 0.05, 0, pattern);
        QCOMPARE(t.net, net);
        QCOMPARE(t.tax, tax);
        QCOMPARE(t.total, total);
    }

    void currencyRoundTrip()
    {
        // Converting from rate 1 to rate 30 divides by 30 (300 → 10, 270 → 9, 150 → 5); converting
        // back from 30 to 1 multiplies again, so whole prices survive the round trip under "%.2f".
        const ConvertedPrices there = convertPrices(300, 270, 150, 1, 30, QStringLiteral("%.2f"));
        QCOMPARE(there.listPrice, 10.0);
        QCOMPARE(there.price, 9.0);
        QCOMPARE(there.cost, 5.0);
        const ConvertedPrices back = convertPrices(there.listPrice, there.price, there.cost, 30, 1, QStringLiteral("%.2f"));
        QCOMPARE(back.listPrice, 300.0);
        QCOMPARE(back.price, 270.0);
        QCOMPARE(back.cost, 150.0);
    }

    void currencyNeedsARate()
    {
        // A missing rate and a zero rate are both refused; a positive rate such as 30 passes.
        QVERIFY(currencyRateRefusal(std::nullopt).has_value());
        QVERIFY(currencyRateRefusal(0.0).has_value());
        QCOMPARE(currencyRateRefusal(0.0)->caption, QStringLiteral("資料錯誤"));
        QVERIFY(!currencyRateRefusal(30.0).has_value());
    }

    void invoiceRandom()
    {
        // The number is zero-padded to four digits.
        QCOMPARE(invoiceRandomText(0), QStringLiteral("0000"));
        QCOMPARE(invoiceRandomText(42), QStringLiteral("0042"));
        QCOMPARE(invoiceRandomText(9998), QStringLiteral("9998"));
    }

    void invoiceIssue()
    {
        // An invoice number already on the slip refuses a second one whatever the mode; with no
        // number, the exempt mode is refused and the added mode passes.
        QCOMPARE(invoiceIssueRefusal(QStringLiteral("AB12345678"), QStringLiteral("內含"))->text, QStringLiteral("已經輸入不可再開!"));
        QCOMPARE(invoiceIssueRefusal({}, QStringLiteral("免稅"))->text, QStringLiteral("免稅不可開發票!"));
        QCOMPARE(invoiceIssueRefusal({}, QStringLiteral("免稅"))->caption, QStringLiteral("注意"));
        QVERIFY(!invoiceIssueRefusal({}, QStringLiteral("外加")));
    }

    void saveChecks()
    {
        // A default SaveChecks requires a partner, a filled store list and at least one line; each
        // case below leaves exactly one of these unmet.
        const SaveChecks sale;
        const QString missing = QStringLiteral("客戶編號不可以為空!");
        // noStore holds one empty store number; it is not an empty list.
        const QStringList store{QStringLiteral("S1")}, noStore{QString()};
        QCOMPARE(documentSaveRefusal({}, store, 1, sale)->text, missing);
        QCOMPARE(documentSaveRefusal(QStringLiteral("C1"), noStore, 1, sale)->text, QStringLiteral("倉庫編號不可以為空!"));
        QCOMPARE(documentSaveRefusal(QStringLiteral("C1"), store, 0, sale)->text, QStringLiteral("產品內容不可以為空!"));
        QVERIFY(!documentSaveRefusal(QStringLiteral("C1"), store, 2, sale));
        // A purchase names its supplier.
        SaveChecks purchase;
        purchase.partnerMissing = QStringLiteral("廠商編號不可以為空!");
        QCOMPARE(documentSaveRefusal({}, store, 1, purchase)->text, purchase.partnerMissing);
        // Returned tools and adjustments ask for the store only.
        SaveChecks storeOnly{QString(), QStringLiteral("倉庫不可以為空!"), false};
        // With an empty partner message and the third member false, neither a partner nor any line
        // is required, so an empty partner with zero lines passes.
        QVERIFY(!documentSaveRefusal({}, store, 0, storeOnly));
        QCOMPARE(documentSaveRefusal({}, noStore, 0, storeOnly)->text, QStringLiteral("倉庫不可以為空!"));
        // A transfer names both stores.
        const SaveChecks transfer{QString(), QStringLiteral("倉庫編號不可以為空!"), true};
        // Every store of a transfer is checked: an empty first store is refused even though the
        // second is filled.
        QVERIFY(!documentSaveRefusal({}, {QStringLiteral("S1"), QStringLiteral("S2")}, 1, transfer));
        QCOMPARE(documentSaveRefusal({}, {QString(), QStringLiteral("S2")}, 1, transfer)->text, QStringLiteral("倉庫編號不可以為空!"));
    }

    // Columns are the typed quantity, whether negatives are forced to zero, and the value stored
    // after rounding to whole units.
    void lineQuantities_data()
    {
        QTest::addColumn<double>("typed");
        QTest::addColumn<bool>("negativeToZero");
        QTest::addColumn<double>("stored");
        QTest::newRow("negative kept") << -3.0 << false << -3.0;
        // NegativeQuantity::Zero turns -2 into 0, while positive values are still rounded (2.6 →
        // 3).
        QTest::newRow("negative tool return") << -2.0 << true << 0.0;
        QTest::newRow("half rounds away") << 2.5 << false << 3.0;
        QTest::newRow("negative half") << -2.5 << false << -3.0;
        QTest::newRow("zero") << 0.0 << true << 0.0;
        QTest::newRow("positive tool return") << 2.6 << true << 3.0;
    }

    void lineQuantities()
    {
        QFETCH(double, typed);
        QFETCH(bool, negativeToZero);
        QFETCH(double, stored);
        QCOMPARE(lineQuantity(typed, negativeToZero ? NegativeQuantity::Zero : NegativeQuantity::Keep, QStringLiteral("%.0f")),
                 stored);
    }

    // Both dates are yyyy/MM/dd text. An empty closing date never refuses, and a slip dated on or
    // before the closing date is refused.
    void stockClosingDate_data()
    {
        QTest::addColumn<QString>("closing");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("refused");
        QTest::newRow("no closing date") << "" << "2020/01/01" << false;
        QTest::newRow("before") << "2026/06/30" << "2026/06/01" << true;
        QTest::newRow("on the day") << "2026/06/30" << "2026/06/30" << true;
        QTest::newRow("after") << "2026/06/30" << "2026/07/01" << false;
    }

    void stockClosingDate()
    {
        QFETCH(QString, closing);
        QFETCH(QString, date);
        QFETCH(bool, refused);
        const MaybeRefusal r = stockClosingRefusal(closing, date);
        QCOMPARE(bool(r), refused);
        // The whole Refusal is compared, caption and text together.
        if (r) QCOMPARE(*r, (Refusal{QStringLiteral("資料錯誤"), QStringLiteral("日期小於庫存關帳日!")}));
    }

    // Each row sets up a SlipState with every right granted and reads back fourteen flags as a
    // string of 0s and 1s, in the order of the column comment below and of the loop in controls;
    // for example, a new slip gives "00110001000010", which turns on only save, cancel, newOnly
    // and the invoice fields.
    void controls_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("reviewed");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("invoiceNo");
        // insert, remove, save, cancel, print, review, unlock, newOnly, browse, issue, void, fields, modeBox, payment
        QTest::addColumn<QString>("expected");
        QTest::newRow("new slip") << true << false << false << "列印" << "" << "00110001000010";
        // In printed mode issue and void are on; in hand-written mode both are off and the invoice
        // fields are on instead.
        QTest::newRow("browsing, printed invoices") << false << false << false << "列印" << "" << "11001100111011";
        QTest::newRow("browsing, hand-written") << false << false << false << "手開" << "" << "11001100100111";
        QTest::newRow("editing") << false << true << false << "列印" << "" << "00110000001010";
        // Once the slip is reviewed, only insert, print, unlock, browse and payment stay on; issue
        // is added only while no invoice number exists yet.
        QTest::newRow("reviewed with an invoice") << false << false << true << "列印" << "AB12345678" << "10001010100001";
        // A full payment reviews the slip before its invoice: it still takes one, and no field changes.
        QTest::newRow("reviewed without an invoice") << false << false << true << "列印" << "" << "10001010110001";
    }
    void controls()
    {
        QFETCH(bool, isNew);
        QFETCH(bool, editing);
        QFETCH(bool, reviewed);
        QFETCH(QString, mode);
        QFETCH(QString, invoiceNo);
        QFETCH(QString, expected);
        SlipState s;
        s.isNew = isNew;
        s.headerEditing = editing;
        s.linesEditing = editing;
        s.reviewed = reviewed;
        // Every right is granted, so the flags depend only on the state fields each row varies.
        s.canAdd = s.canSave = s.canDelete = s.canPrint = s.canReview = true;
        s.invoiceMode = mode;
        s.invoiceNo = invoiceNo;
        const SlipControls c = slipControls(s);
        QString got;
        // This brace list fixes the character order that the expected strings follow.
        for (bool b : {c.insert, c.remove, c.save, c.cancel, c.print, c.review, c.unlock, c.newOnly, c.browse,
                       c.issueInvoice, c.voidInvoice, c.invoiceFields, c.invoiceMode, c.payment})
            got += b ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(got, expected);
    }

    // A default SlipState grants no rights, so insert, remove, print and review stay off, and even
    // an editing header cannot be saved.
    void controlsFollowRights()
    {
        SlipState s;
        s.invoiceMode = QStringLiteral("列印");
        const SlipControls c = slipControls(s);
        QVERIFY(!c.insert && !c.remove && !c.print && !c.review);
        s.headerEditing = true;
        QVERIFY(!slipControls(s).save);  // editing without the save right
    }
};

ORBEL_TEST_GUILESS_MAIN(TestSlipRules)
#include "test_document_rules.moc"
