/*
 * Checks the table of document types and the rules that follow from a document's status. It covers
 * each type's stock sign, two-sidedness, account style and type, record type and money tracking.
 * It also covers which near-miss words are not types, when a balance counts as settled under a
 * display pattern, and when deleting or saving is refused or needs a second confirmation. The
 * delete cases build a header record, turn it into a status with documentStatus, and pass that
 * status with a type from documentType to deleteRefusal. The header columns decide the status; the
 * type decides which checks apply.
 */
#include "support/test_main.h"
#include "documents/document_types.h"

#include <QSqlField>
#include <QTest>

using namespace orbel;

namespace {
// Always builds the same five string columns so documentStatus can read each one. Columns absent
// from values stay null, and the delete cases rely on that: an empty map means no stock_ar at all.
QSqlRecord header(const QVariantMap &values)
{
    QSqlRecord r;
    for (const char *c : {"stock_lock", "stock_ivno", "stock_ar", "finc_no", "stock_4"}) {
        QSqlField f(QString::fromLatin1(c), QMetaType(QMetaType::QString));
        r.append(f);
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) r.setValue(it.key(), it.value());
    return r;
}
}  // namespace

class TestDocumentTypes : public QObject {
    Q_OBJECT
private slots:
    // Each row is one type word. acctStyle is compared with the string acctStyle() returns, and ''
    // means the type keeps no account. The columns vary on their own: transfer has acctType '0'
    // but no account style, and tools lent has account style '0' but no record type.
    void signs_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("stockSign");
        QTest::addColumn<bool>("twoSided");
        QTest::addColumn<QString>("acctStyle");  // "" = no account
        QTest::addColumn<QString>("acctType");
        QTest::addColumn<QString>("recType");
        QTest::addColumn<bool>("money");
        // A sale takes stock out (-1) and its return puts it back (+1). The return's account style
        // '-1' is the inverse of the sale's '1', and both use the 'ar' account.
        QTest::newRow("sale") << "銷貨" << -1 << false << "1" << "ar" << "S" << true;
        QTest::newRow("sales return") << "銷貨退回" << 1 << false << "-1" << "ar" << "S" << true;
        QTest::newRow("purchase") << "進貨" << 1 << false << "1" << "ap" << "S" << true;
        QTest::newRow("purchase return") << "進貨退回" << -1 << false << "-1" << "ap" << "S" << true;
        // An order moves no stock (sign 0) and is the only row with record type 'D'.
        QTest::newRow("order") << "訂購" << 0 << false << "0" << "" << "D" << false;
        QTest::newRow("transfer") << "轉貨調撥" << -1 << true << "" << "0" << "S" << false;
        QTest::newRow("assembly") << "組合" << -1 << true << "" << "" << "S" << false;
        QTest::newRow("adjustment") << "庫存調整" << 1 << false << "" << "" << "S" << false;
        QTest::newRow("tools lent") << "借出" << -1 << false << "0" << "" << "" << false;
        QTest::newRow("tools returned") << "歸還" << 1 << false << "" << "" << "S" << false;
        // The repair job tracks money against 'ar' like a sale but has an empty record type.
        QTest::newRow("repair job") << "維修" << -1 << false << "1" << "ar" << "" << true;
    }

    // QVERIFY(t) stops the row before t is dereferenced if the word is not a type. Each QTEST then
    // compares one field with the same-named column of the current row.
    void signs()
    {
        QFETCH(QString, word);
        const DocumentType *t = documentType(word);
        QVERIFY(t);
        QTEST(t->stockSign, "stockSign");
        QTEST(t->twoSided, "twoSided");
        QTEST(t->acctStyle(), "acctStyle");
        QTEST(t->acctType, "acctType");
        QTEST(t->recType, "recType");
        QTEST(t->tracksMoney, "money");
    }

    void everyTypeOnceAndListOnlyWordsUnknown()
    {
        // Exactly 11 types exist, one per row of signs_data, so a new type needs a row there as
        // well.
        QCOMPARE(documentTypes().size(), size_t(11));
        // Words close to real type words must give nullptr rather than some fallback type.
        for (const char *w : {"轉貨出倉", "組合母件", "換貨", ""}) QCOMPARE(documentType(QString::fromUtf8(w)), nullptr);
    }

    // Going by the rows, an amount counts as settled when it is less than half a unit of the
    // pattern's last digit away from zero, on either side. 0.004 and -0.004 are settled under
    // %.2f. 0.4 is owed under %.2f but settled under %.0f. 0.5 under %.0f is not settled.
    void settled_data()
    {
        QTest::addColumn<double>("ar");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("settled");
        QTest::newRow("zero") << 0.0 << "%.2f" << true;
        QTest::newRow("below a cent") << 0.004 << "%.2f" << true;
        QTest::newRow("below a cent, negative") << -0.004 << "%.2f" << true;
        QTest::newRow("40 cents is owed with cents") << 0.4 << "%.2f" << false;
        QTest::newRow("40 cents rounds away in whole dollars") << 0.4 << "%.0f" << true;
        QTest::newRow("half a dollar rounds up") << 0.5 << "%.0f" << false;
        // A negative balance, money owed back on a return, is not settled either.
        QTest::newRow("a refund owed") << -150.0 << "%.0f" << false;
    }

    void settled()
    {
        QFETCH(double, ar);
        QFETCH(QString, pattern);
        QTEST(isSettled(ar, pattern), "settled");
    }

    // Every row fits outstanding = acct - re1 - settled. For a sale, 1000 - 300 - 200 = 500. For a
    // half-refunded return, -150 - (-75) - 0 = -75, so a negative result is kept rather than
    // clamped to zero.
    void outstandingWhileEditingHoldsForBothSigns_data()
    {
        QTest::addColumn<double>("acct");
        QTest::addColumn<double>("re1");
        QTest::addColumn<double>("settled");
        QTest::addColumn<double>("outstanding");
        QTest::newRow("sale partly paid and settled") << 1000.0 << 300.0 << 200.0 << 500.0;
        QTest::newRow("return fully refunded") << -150.0 << -150.0 << 0.0 << 0.0;
        QTest::newRow("return half refunded") << -150.0 << -75.0 << 0.0 << -75.0;
    }

    void outstandingWhileEditingHoldsForBothSigns()
    {
        QFETCH(double, acct);
        QFETCH(double, re1);
        QFETCH(double, settled);
        QTEST(outstandingWhileEditing(acct, re1, settled, QStringLiteral("%.0f")), "outstanding");
    }

    // An empty caption and text mean no refusal. open is an unsettled base (stock_ar 100) so that
    // only the column added by with() can cause a refusal; with() copies it and adds that one
    // column.
    void deleteRefusals_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QVariantMap>("columns");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        const QVariantMap open{{"stock_ar", 100.0}};
        auto with = [&](const char *c, const QVariant &v) {
            QVariantMap m = open;
            m.insert(QString::fromLatin1(c), v);
            return m;
        };
        QTest::newRow("open sale") << "銷貨" << open << "" << "";
        // This row is reviewed, invoiced and settled all at once, yet only the review message is
        // expected, so the review check comes first.
        QTest::newRow("reviewed first") << "銷貨" << QVariantMap{{"stock_lock", "王"}, {"stock_ivno", "AB1"}, {"stock_ar", 0.0}}
                                        << "刪除錯誤" << "已經審核不可以刪除!";
        QTest::newRow("invoiced sale") << "銷貨" << with("stock_ivno", "AB12345678") << "刪除錯誤" << "已經開立發票不可以刪除!";
        // An invoice number stops a sale's deletion but not a return's. For a return, the stock_4
        // column in the next row is what blocks it.
        QTest::newRow("invoice on a return does not stop it") << "銷貨退回" << with("stock_ivno", "AB12345678") << "" << "";
        QTest::newRow("allowance uploaded on a return") << "銷貨退回" << with("stock_4", "折讓OK") << "刪除錯誤"
                                                        << "已經上傳折讓不可以刪除!";
        // stock_ar 0 reads as settled under %.0f, and that refusal has a different caption from
        // the three above.
        QTest::newRow("settled sale") << "銷貨" << QVariantMap{{"stock_ar", 0.0}} << "資料錯誤" << "已結帳不可以刪除!";
        // A null stock_ar is also read as settled for a purchase.
        QTest::newRow("zero total counts as settled") << "進貨" << QVariantMap{} << "資料錯誤" << "已結帳不可以刪除!";
        // A transfer keeps no account, so the same missing balance does not refuse it.
        QTest::newRow("a transfer keeps no account") << "轉貨調撥" << QVariantMap{} << "" << "";
        // finc_no does not refuse deletion. Instead, deleteRefusals expects
        // deleteNeedsSecondConfirmation to be true exactly when finc_no is among the columns.
        QTest::newRow("in a voucher: asked, not refused") << "銷貨" << with("finc_no", "F250314001") << "" << "";
    }

    void deleteRefusals()
    {
        QFETCH(QString, word);
        QFETCH(QVariantMap, columns);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        // The status is built under %.0f, so stock_ar 100 is open and 0.0 is settled.
        const DocumentStatus s = documentStatus(header(columns), QStringLiteral("%.0f"));
        const MaybeRefusal r = deleteRefusal(*documentType(word), s);
        // No refusal is compared as null strings, which Qt treats as equal to the empty expected
        // strings.
        QCOMPARE(r ? r->caption : QString(), caption);
        QCOMPARE(r ? r->text : QString(), text);
        QCOMPARE(deleteNeedsSecondConfirmation(s), columns.contains(QStringLiteral("finc_no")));
    }

    // A default status allows save and full payment. The second argument adds remove and review.
    // Once the status is reviewed, unlock is the only right left, and saving is refused with the
    // review message.
    void permissions()
    {
        DocumentStatus s;
        DocumentPermissions p = documentPermissions(s, false);
        QVERIFY(p.save && !p.remove && !p.review && !p.unlock && p.fullPayment);
        p = documentPermissions(s, true);
        QVERIFY(p.save && p.remove && p.review && !p.unlock && p.fullPayment);
        s.reviewed = true;
        p = documentPermissions(s, true);
        QVERIFY(!p.save && !p.remove && !p.review && p.unlock && !p.fullPayment);
        QCOMPARE(saveRefusal(s)->text, QStringLiteral("已經審核不可以存檔!"));
    }
};

ORBEL_TEST_GUILESS_MAIN(TestDocumentTypes)
#include "test_document_types.moc"
