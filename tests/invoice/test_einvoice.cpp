// The electronic invoice's buyer choice, the two files for the uploader and
// starting it.

#include "invoice/einvoice.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <functional>
#include <iconv.h>

using namespace orbel;

namespace {

// Document kind shared by sample() and addSale(). It reappears quoted as stock_type inside the
// update statement that field 23 of every settings line carries.
const QString kSale = QStringLiteral("銷貨");

// An invoice with a business number, two lines and a service charge of 100.
EinvoiceData sample()
{
    EinvoiceData d;
    d.comp = QStringLiteral("A");
    d.kind = kSale;
    d.no = QStringLiteral("A250314001");
    d.date = QStringLiteral("2025/03/14");
    d.invoiceNo = QStringLiteral("AB12345678");
    d.invoiceDate = QStringLiteral("2025/03/14");
    d.invoiceTime = QStringLiteral("10:30:05");
    d.random = QStringLiteral("0042");
    // A non-empty buyer number is printed as is in field 11 and in BuyerIdentifier. Cleared, it
    // gives "x" in the settings line, and the issue XML then shows the total with zero tax.
    d.buyerNo = QStringLiteral("12345675");
    d.buyerName = QStringLiteral("甲公司");
    d.buyerAddress = QStringLiteral("台北市");
    // Choice code "0" is the carrier case: field 3 reads 電子 and the issue XML's DonateMark is 0.
    // Code "2" turns field 3 into 紙本.
    d.choiceCode = QStringLiteral("0");
    d.carrierType = QStringLiteral("3J0002");
    // Goes to field 25 of the issue line and to both CarrierId1 and CarrierId2 in the XML. The
    // void line writes "x" there instead.
    d.carrierNo = QStringLiteral("/ABC+123");
    // The amounts add up as 1000 net + 50 tax + 100 service charge = 1150 total, and the two
    // lines' amounts 105 + 895 give the net.
    d.net = 1000;
    d.tax = 50;
    d.total = 1150;
    d.serviceCharge = 100;
    // Each line is code, name, unit, unit price, quantity, amount. The settings line prints code,
    // name, price, quantity and amount as fields 15 to 19 and leaves out the unit, which only the
    // XML carries.
    d.items = {{QStringLiteral("P1"), QStringLiteral("蘋果"), QStringLiteral("個"), 52.5, 2, 105},
               {QStringLiteral("P2"), QStringLiteral("香蕉"), QStringLiteral("串"), 895, 1, 895}};
    // Fields 21 and 22 of the settings line, after the line count in field 20.
    d.companyTaxNo = QStringLiteral("24549210");
    d.companyKey = QStringLiteral("KEY1");
    return d;
}

// A fixed clock. The issue statement stamps stock_4 with it to the minute, so 10:31:09 becomes
// '2025/03/14-10:31'. The export test's void XML takes 10:31:09 as CancelTime.
const QDateTime kNow(QDate(2025, 3, 14), QTime(10, 31, 9));

// Folds a refusal into text with a "refused: " prefix. A comparison against an expected line then
// prints the refusal's message instead of reaching std::get on the wrong alternative.
QString line(const EinvoiceData &d, EinvoiceAction a)
{
    const auto r = einvsetLine(d, a, kNow);
    if (const auto *refusal = std::get_if<Refusal>(&r)) return QStringLiteral("refused: ") + refusal->text;
    return std::get<QString>(r);
}

// The 26 fields; the line ends with a comma and CR LF.
QStringList fields(const QString &l)
{
    // The trailing comma closes field 26, so dropping ",\r\n" and splitting yields exactly 26
    // items with no empty tail. For example, "a,b,\r\n" becomes "a,b" and then two fields. A badly
    // ended line returns one item, which fails the size check and shows the whole line.
    if (!l.endsWith(QStringLiteral(",\r\n"))) return {QStringLiteral("bad end: ") + l};
    return l.chopped(3).split(QLatin1Char(','));
}

QString fromCp950(const QByteArray &bytes)
{
    // Decodes with iconv rather than with the code under test. A round trip through encodeCp950
    // therefore cannot pass merely by agreeing with itself.
    iconv_t cd = iconv_open("UTF-8", "CP950");
    // iconv_open signals failure with (iconv_t)-1. Returning a marker string makes the later
    // comparison fail with a readable value.
    if (cd == reinterpret_cast<iconv_t>(-1)) return QStringLiteral("no iconv");
    // Three output bytes per input byte plus 16 leaves room for the whole conversion in one iconv
    // call. A shortfall would surface as "not CP950".
    QByteArray out(bytes.size() * 3 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *dst = out.data();
    size_t outLeft = size_t(out.size());
    // One call only. It returns (size_t)-1 on an invalid or cut-off sequence as well as on a full
    // buffer.
    const size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    if (rc == size_t(-1)) return QStringLiteral("not CP950");
    // outLeft counts the unused tail of the buffer, so cutting it off keeps exactly the converted
    // bytes.
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

// An unreadable file yields the bytes "missing" rather than an empty array, so a check against
// real content fails visibly.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

// Expected modes: read and write for the owner alone, plus execute for a folder, without which the
// owner could not enter it.
QFile::Permissions ownerOnly(bool dir)
{
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
    if (dir) p |= QFile::ExeOwner;
    return p;
}

QFile::Permissions permissionsOf(const QString &path)
{
    // Qt adds the "user" flags that mirror the owner's; only the owner's and others' count.
    return QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// Writes a shell script for the uploader tests. It returns an empty string on success or the
// reason it failed, so callers compare against QString(). With executable false the file exists
// but lacks the execute bit, which uploaderReady must refuse.
QString writeScript(const QString &path, const QByteArray &body, bool executable = true)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write ") + path;
    f.write(body);
    f.close();
    // The permissions are set after close and as an exact set, so group and others get nothing
    // whatever the file was created with.
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
    if (executable) p |= QFile::ExeOwner;
    f.setPermissions(p);
    return {};
}

}  // namespace

// Exercises the functions that build the buyer choice, the settings line, the XML and the files.
// None of its tests opens a database.
class TestEinvoice : public QObject {
    Q_OBJECT
private slots:
    // A row expecting a refusal that gets a choice instead fails on list length, since a choice
    // yields four values and a refusal two.
    void buyerChoice_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("carrierNo");
        QTest::addColumn<QString>("donation");
        QTest::addColumn<QStringList>("expected");  // code, carrier, type, donation; or the refusal
        // Paper gives code 2 and empties carrier and donation, even though both are supplied.
        QTest::newRow("paper clears both") << int(BuyerButton::Paper) << "手機" << "/ABC+123" << "168"
                                           << QStringList{"2", "", "", ""};
        QTest::newRow("mobile carrier") << int(BuyerButton::Carrier) << "手機" << "/ABC+123" << "168"
                                        << QStringList{"0", "/ABC+123", "3J0002", ""};
        // The certificate kind maps to carrier type CQ0001, where the mobile kind gave 3J0002. The
        // number passes through unchanged.
        QTest::newRow("certificate") << int(BuyerButton::Carrier) << "自然憑證" << "AB12345678901234" << ""
                                     << QStringList{"0", "AB12345678901234", "CQ0001", ""};
        // A carrier number of spaces only counts as empty and is refused.
        QTest::newRow("no carrier") << int(BuyerButton::Carrier) << "手機" << "  " << "168"
                                    << QStringList{"錯誤", "載具不可以為空!"};
        QTest::newRow("donation") << int(BuyerButton::Donate) << "手機" << "/ABC+123" << "168"
                                  << QStringList{"1", "", "", "168"};
        // Donating with an empty code is refused with its own message.
        QTest::newRow("no donation code") << int(BuyerButton::Donate) << "手機" << "/ABC+123" << ""
                                          << QStringList{"錯誤", "愛心碼不可以為空!"};
    }

    void buyerChoice()
    {
        QFETCH(int, button);
        QFETCH(QString, kind);
        QFETCH(QString, carrierNo);
        QFETCH(QString, donation);
        QFETCH(QStringList, expected);
        // The button travels through the data table as an int and is cast back here.
        const auto r = buyerChoiceFor(BuyerButton(button), kind, carrierNo, donation);
        if (const auto *refusal = std::get_if<Refusal>(&r)) {
            QCOMPARE((QStringList{refusal->caption, refusal->text}), expected);
        } else {
            const BuyerChoice &c = std::get<BuyerChoice>(r);
            QCOMPARE((QStringList{c.code, c.carrierNo, c.carrierType, c.donation}), expected);
        }
    }

    // Whole lines for both actions on the same data. Issue writes B2C and 電子, stamps stock_4 with
    // kNow, and ends with donation "x", the carrier and service charge 100. Void writes B2B and
    // 紙本, clears stock_4 and ends with x, x, 0 whatever the data holds.
    void settingsLines()
    {
        QCOMPARE(line(sample(), EinvoiceAction::Issue),
                 QStringLiteral("發票開立,B2C,電子,A,銷貨,A250314001,AB12345678,2025/03/14,10:30:05,0042,12345675,1000,50,1150,"
                                "P1,蘋果,52.5,2,105,2,24549210,KEY1,"
                                "update stock_m set stock_4='2025/03/14-10:31' where comp='A' and stock_type='銷貨' and stock_no='A250314001',"
                                "x,/ABC+123,100,\r\n"));
        QCOMPARE(line(sample(), EinvoiceAction::Void),
                 QStringLiteral("發票作廢,B2B,紙本,A,銷貨,A250314001,AB12345678,2025/03/14,10:30:05,0042,12345675,1000,50,1150,"
                                "P1,蘋果,52.5,2,105,2,24549210,KEY1,"
                                "update stock_m set stock_4='' where comp='A' and stock_type='銷貨' and stock_no='A250314001',"
                                "x,x,0,\r\n"));
    }

    // Table-driven. Each case starts from a fresh sample() and applies one change, then checks
    // that the line still has 26 fields and that the 1-based field holds the expected text.
    void settingsLineFields()
    {
        struct Case {
            const char *name;
            std::function<void(EinvoiceData &)> change;
            EinvoiceAction action;
            int field;  // 1-based
            QString expected;
        };
        // Empty values print as "x" in both actions, and a donation choice still counts as 電子.
        // Amounts print in shortest form: 52.50 gives "52.5" and 1050.0 gives "1050". Commas and
        // CR LF are stripped so a value cannot split a field or end the line. currentItem picks
        // the line for fields 15 to 19, and with no lines field 20 reads 0.
        const std::vector<Case> cases{
            {"paper", [](EinvoiceData &d) { d.choiceCode = QStringLiteral("2"); }, EinvoiceAction::Issue, 3, "紙本"},
            {"donation", [](EinvoiceData &d) { d.choiceCode = QStringLiteral("1"); }, EinvoiceAction::Issue, 3, "電子"},
            {"no buyer number", [](EinvoiceData &d) { d.buyerNo.clear(); }, EinvoiceAction::Issue, 11, "x"},
            {"no buyer number, void", [](EinvoiceData &d) { d.buyerNo.clear(); }, EinvoiceAction::Void, 11, "x"},
            {"donation code", [](EinvoiceData &d) { d.donation = QStringLiteral("168"); }, EinvoiceAction::Issue, 24, "168"},
            {"no carrier", [](EinvoiceData &d) { d.carrierNo.clear(); }, EinvoiceAction::Issue, 25, "x"},
            {"no service charge", [](EinvoiceData &d) { d.serviceCharge = 0; }, EinvoiceAction::Issue, 26, "0"},
            {"shortest net", [](EinvoiceData &d) { d.net = 52.50; }, EinvoiceAction::Issue, 12, "52.5"},
            {"shortest total", [](EinvoiceData &d) { d.total = 1050.0; }, EinvoiceAction::Issue, 14, "1050"},
            {"commas out of a name", [](EinvoiceData &d) { d.items[0].name = QStringLiteral("蘋果,大"); }, EinvoiceAction::Issue, 16, "蘋果大"},
            {"line breaks out of a key", [](EinvoiceData &d) { d.companyKey = QStringLiteral("K\r\nEY"); }, EinvoiceAction::Issue, 22, "KEY"},
            {"the current line", [](EinvoiceData &d) { d.currentItem = 1; }, EinvoiceAction::Issue, 15, "P2"},
            {"the line's price", [](EinvoiceData &d) { d.currentItem = 1; }, EinvoiceAction::Issue, 17, "895"},
            {"no lines", [](EinvoiceData &d) { d.items.clear(); }, EinvoiceAction::Issue, 20, "0"},
        };
        for (const Case &c : cases) {
            EinvoiceData d = sample();
            c.change(d);
            // A refused line becomes a single "refused: " item, so the size check below fails and
            // prints the reason.
            const QStringList f = fields(line(d, c.action));
            // QVERIFY2 returns from the test when it fails, so the index in the next check is only
            // reached with 26 fields.
            QVERIFY2(f.size() == 26, qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") + f.join(QLatin1Char('|'))));
            QVERIFY2(f[c.field - 1] == c.expected, qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") + f[c.field - 1]));
        }
    }

    // comp, kind and no are quoted inside the update statement of field 23. Each of the six
    // characters in each of the three values must make einvsetLine refuse with caption 資料錯誤 rather
    // than produce a line: 18 cases in all.
    void statementValuesAreChecked()
    {
        for (const QString &bad : {QStringLiteral("A'1"), QStringLiteral("A\\1"), QStringLiteral("A;1"), QStringLiteral("A\n1"),
                                   QStringLiteral("A\"1"), QStringLiteral("A,1")}) {
            // which 0, 1 and 2 select comp, kind and no as the value to spoil.
            for (int which = 0; which < 3; ++which) {
                EinvoiceData d = sample();
                (which == 0 ? d.comp : which == 1 ? d.kind : d.no) = bad;
                const auto r = einvsetLine(d, EinvoiceAction::Issue, kNow);
                QVERIFY2(std::holds_alternative<Refusal>(r), qPrintable(bad));
                QCOMPARE(std::get<Refusal>(r).caption, QStringLiteral("資料錯誤"));
            }
        }
    }

    void invoiceXml()
    {
        // One line ending in CR LF. The service charge of 100 becomes a third ProductItem with
        // code 000, quantity 1 and amount 100. SaleAmount keeps the net 1000 and TotalAmount is
        // 1150, and the buyer's unknown details appear as empty elements.
        QCOMPARE(einvxmlIssue(sample()),
                 QStringLiteral(
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Invoice XDVersion=\"2.8\">"
                     "<InvoiceNumber>AB12345678</InvoiceNumber><InvoiceDate>2025/03/14</InvoiceDate><InvoiceTime>10:30:05</InvoiceTime>"
                     "<OrderId>A250314001</OrderId><OrderDate>2025/03/14</OrderDate><BuyerIdentifier>12345675</BuyerIdentifier>"
                     "<BuyerName>甲公司</BuyerName><BuyerAddress>台北市</BuyerAddress><BuyerPersonInCharge></BuyerPersonInCharge>"
                     "<BuyerTelephoneNumber></BuyerTelephoneNumber><BuyerFacsimileNumber></BuyerFacsimileNumber>"
                     "<BuyerEmailAddress></BuyerEmailAddress><CheckNumber></CheckNumber><Remark></Remark>"
                     "<InvoiceType>07</InvoiceType><TaxType>1</TaxType><TaxRate>0.05</TaxRate><DonateMark>0</DonateMark>"
                     "<CarrierType>3J0002</CarrierType><CarrierId1>/ABC+123</CarrierId1><CarrierId2>/ABC+123</CarrierId2>"
                     "<NPOBAN></NPOBAN><RandomNumber>0042</RandomNumber>"
                     "<SaleAmount>1000</SaleAmount><TaxAmount>50</TaxAmount><TotalAmount>1150</TotalAmount><PayWay>1</PayWay>"
                     "<Details>"
                     "<ProductItem><ProductionCode>P1</ProductionCode><Description>蘋果</Description><Quantity>2</Quantity>"
                     "<Unit>個</Unit><UnitPrice>52.5</UnitPrice><Amount>105</Amount></ProductItem>"
                     "<ProductItem><ProductionCode>P2</ProductionCode><Description>香蕉</Description><Quantity>1</Quantity>"
                     "<Unit>串</Unit><UnitPrice>895</UnitPrice><Amount>895</Amount></ProductItem>"
                     "<ProductItem><ProductionCode>000</ProductionCode><Description>服務費</Description><Quantity>1</Quantity>"
                     "<Unit>次</Unit><UnitPrice>100</UnitPrice><Amount>100</Amount></ProductItem>"
                     "</Details></Invoice>\r\n"));

        // Without a business number the buyer sees the total only.
        EinvoiceData d = sample();
        // With no buyer number, SaleAmount takes the total 1150 and TaxAmount is 0. A zero service
        // charge adds no item, leaving two ProductItems, and the given total is printed without
        // being recomputed.
        d.buyerNo.clear();
        d.serviceCharge = 0;
        const QString x = einvxmlIssue(d);
        QVERIFY(x.contains(QStringLiteral("<BuyerIdentifier></BuyerIdentifier>")));
        QVERIFY(x.contains(QStringLiteral("<SaleAmount>1150</SaleAmount><TaxAmount>0</TaxAmount><TotalAmount>1150</TotalAmount>")));
        QCOMPARE(x.count(QStringLiteral("<ProductItem>")), 2);
        QVERIFY(!x.contains(QStringLiteral("服務費")));
    }

    // The five XML specials in a description must come out as entities, and the remark's CR LF
    // must not appear raw. The count of one is the line's own terminator, yet the reader returns
    // both characters, so they are written as character references.
    void xmlTextIsEscaped()
    {
        EinvoiceData d = sample();
        const QString name = QStringLiteral("A&B <x> \"q\" 'y'");
        d.items[0].name = name;
        d.remark = QStringLiteral("一\r\n二");
        const QString x = einvxmlIssue(d);
        QVERIFY(x.contains(QStringLiteral("<Description>A&amp;B &lt;x&gt; &quot;q&quot; &apos;y&apos;</Description>")));
        QCOMPARE(x.count(QStringLiteral("\r\n")), 1);  // still one line
        // A reader gets the values back.
        QXmlStreamReader r(x);
        QStringList descriptions;
        QString remark;
        while (!r.atEnd()) {
            // Only start elements matter; readElementText reads on through the matching end
            // element.
            if (r.readNext() != QXmlStreamReader::StartElement) continue;
            if (r.name() == QLatin1String("Description")) descriptions << r.readElementText();
            else if (r.name() == QLatin1String("Remark")) remark = r.readElementText();
        }
        // A parse error would stop the loop early, so it is checked before the values are
        // compared.
        QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
        // value(0) gives an empty string when no Description was found, instead of indexing past
        // the end.
        QCOMPARE(descriptions.value(0), name);
        QCOMPARE(remark, QStringLiteral("一\r\n二"));
    }

    // The cancel time comes from the argument, 11:00:09. An empty reason becomes 發票作廢, an empty
    // remark becomes an empty element, and BuyerId carries the buyer number.
    void voidXml()
    {
        EinvoiceData d = sample();
        QCOMPARE(einvxmlVoid(d, QTime(11, 0, 9)),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Invoice XDVersion=\"2.8\">"
                                "<InvoiceNumber>AB12345678</InvoiceNumber><InvoiceDate>2025/03/14</InvoiceDate>"
                                "<BuyerId>12345675</BuyerId><CancelDate>2025/03/14</CancelDate><CancelTime>11:00:09</CancelTime>"
                                "<Reason>發票作廢</Reason><ReturnTaxDocumentNumber></ReturnTaxDocumentNumber><Remark></Remark>"
                                "</Invoice>\r\n"));
        // Once set, reason and remark take the places the defaults held.
        d.reason = QStringLiteral("客戶退貨");
        d.remark = QStringLiteral("備註");
        const QString x = einvxmlVoid(d, QTime(11, 0, 9));
        QVERIFY(x.contains(QStringLiteral("<Reason>客戶退貨</Reason><ReturnTaxDocumentNumber></ReturnTaxDocumentNumber><Remark>備註</Remark>")));
    }

    void codePage950()
    {
        // Mixes Chinese, ASCII letters and digits, a space, the euro sign and the CR LF the
        // settings line ends with. The independent iconv decode must give back the exact text.
        const QString text = QStringLiteral("發票開立,台北市,服務費,蘋果 A1 €\r\n");
        const auto bytes = encodeCp950(text);
        // Convertible text comes back as bytes, not a refusal.
        QVERIFY(std::holds_alternative<QByteArray>(bytes));
        QCOMPARE(std::get<QByteArray>(bytes).left(2), QByteArray("\xb5\x6f", 2));  // 發
        QCOMPARE(fromCp950(std::get<QByteArray>(bytes)), text);

        // What the code page lacks is refused, naming it.
        for (const auto &[text, bad] : {std::pair{"蘋果😀", "😀"}, std::pair{"한국", "한"}}) {
            // The refusal quotes the offending character itself. For the emoji that is one
            // character made of two UTF-16 units; for the Hangul text it is the first syllable,
            // not the whole string.
            const auto r = encodeCp950(QString::fromUtf8(text));
            QVERIFY2(std::holds_alternative<Refusal>(r), text);
            QCOMPARE(std::get<Refusal>(r), (Refusal{QStringLiteral("資料錯誤"),
                                                    QStringLiteral("電子發票資料含有無法轉換的字元「%1」!").arg(QString::fromUtf8(bad))}));
        }
    }

    // Files go in appDir/einvoice: the settings line as CP950 in einvset.txt and the XML as UTF-8
    // in einvxml.txt. The folder gets mode 0700 and each file 0600, and writeEinvoiceFiles returns
    // nullopt on success.
    void filesAreOwnerOnly()
    {
        QTemporaryDir app;
        // The folder is the fixed name einvoice inside the app folder.
        const QString folder = einvoiceFolder(app.path());
        QCOMPARE(folder, QDir(app.path()).filePath(QStringLiteral("einvoice")));
        const QString set = QStringLiteral("發票開立,B2C,\r\n");
        const QString xml = QStringLiteral("<Invoice>蘋果</Invoice>\r\n");
        QCOMPARE(writeEinvoiceFiles(app.path(), set, xml), std::nullopt);
        QCOMPARE(permissionsOf(folder), ownerOnly(true));
        for (const char *name : {"einvset.txt", "einvxml.txt"})
            QCOMPARE(permissionsOf(QDir(folder).filePath(QString::fromLatin1(name))), ownerOnly(false));
        QCOMPARE(fromCp950(readAll(QDir(folder).filePath(QStringLiteral("einvset.txt")))), set);
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("einvxml.txt"))), xml.toUtf8());

        // Left wider from before: narrowed again, and the files replaced.
        QFile::setPermissions(folder, ownerOnly(true) | QFile::ReadOther | QFile::ExeOther);
        QFile::setPermissions(QDir(folder).filePath(QStringLiteral("einvset.txt")), ownerOnly(false) | QFile::ReadOther);
        QCOMPARE(writeEinvoiceFiles(app.path(), QStringLiteral("x,\r\n"), xml), std::nullopt);
        QCOMPARE(permissionsOf(folder), ownerOnly(true));
        QCOMPARE(permissionsOf(QDir(folder).filePath(QStringLiteral("einvset.txt"))), ownerOnly(false));
        // ASCII bytes are the same in CP950, so the raw file can be compared directly.
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("einvset.txt"))), QByteArray("x,\r\n"));

        // A line the code page cannot carry writes nothing.
        QCOMPARE(writeEinvoiceFiles(app.path(), QStringLiteral("한,\r\n"), QStringLiteral("new")).has_value(), true);
        QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("einvxml.txt"))), xml.toUtf8());
    }

    // Creating the files under a plain file fails with ENOTDIR. The refusal carries caption 資料錯誤
    // and text made of that path, ": " and strerror's message.
    void writeFailureIsRefused()
    {
        QTemporaryDir app;
        // Something that is not a folder stands where the folder goes.
        QFile blocker(QDir(app.path()).filePath(QStringLiteral("einvoice")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const MaybeRefusal r = writeEinvoiceFiles(app.path(), QStringLiteral("a,\r\n"), QStringLiteral("b"));
        QVERIFY(r);
        QCOMPARE(r->caption, QStringLiteral("資料錯誤"));
        QCOMPARE(r->text, QStringLiteral("%1: %2").arg(blocker.fileName(), QString::fromLocal8Bit(strerror(ENOTDIR))));
    }

    // uploaderReady accepts only an existing executable file. An empty path, a missing file, a
    // file without the execute bit, a folder and a bare name all get the same setup refusal.
    void uploaderMustBeThere()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("invcrt"));
        const QString plain = dir.filePath(QStringLiteral("plain"));
        QCOMPARE(writeScript(script, "#!/bin/sh\nexit 0\n"), QString());
        QCOMPARE(writeScript(plain, "#!/bin/sh\nexit 0\n", false), QString());
        const Refusal setup{QStringLiteral("資料錯誤"), QStringLiteral("電子發票設定錯誤")};
        for (const QString &bad : {QString(), dir.filePath(QStringLiteral("missing")), plain, dir.path(), QStringLiteral("invcrt")})
            QCOMPARE(uploaderReady(bad), MaybeRefusal(setup));
        QCOMPARE(uploaderReady(script), std::nullopt);
        // startUploader gives the same refusal for a missing program.
        QCOMPARE(startUploader(dir.filePath(QStringLiteral("missing")), dir.path()), MaybeRefusal(setup));
    }

    // Only 外加 is refused, with caption 注意; inclusive, tax-free and an empty mode all pass.
    void taxModeMustInclude()
    {
        QCOMPARE(einvoiceTaxModeRefusal(QStringLiteral("外加")), MaybeRefusal(Refusal{QStringLiteral("注意"), QStringLiteral("需為內含")}));
        for (const char *mode : {"內含", "免稅", ""}) QCOMPARE(einvoiceTaxModeRefusal(QString::fromUtf8(mode)), std::nullopt);
    }
};

// The same, from the database.
class TestEinvoiceExport : public QObject {
    Q_OBJECT

    static void addSale(const Db &db, const QVariantMap &more = {})
    {
        // One sales document, N1 of company A, with inclusive tax, donation code 168 and no buyer
        // number. Its header sum of 200 plus 10 gives 210, which the two lines of 105 match.
        QVariantMap h{{"comp", "A"},
                      {"stock_type", kSale},
                      {"stock_no", "N1"},
                      {"stock_date", "2025/03/14"},
                      {"stock_invtype", "內含"},
                      {"stock_ivno", "AB12345678"},
                      {"stock_invdate", "2025/03/14"},
                      {"stock_invtime", "10:30:05"},
                      {"inv_rand", "0042"},
                      {"inv_love", "168"},
                      {"stock_name", "王先生"},
                      {"stock_sum", 200.0},
                      {"stock_text", 10.0},
                      {"stock_total", 210.0},
                      {"stock_4", ""}};
        // Entries in more replace the defaults of the same key, such as stock_invtype or stock_4
        // in the refusal and void tests.
        for (auto it = more.cbegin(); it != more.cend(); ++it) h.insert(it.key(), it.value());
        db.insert(QStringLiteral("stock_m"), h);
        // stock_sn is zero-padded, 001 then 002, so P2 is the first line in stock_sn order
        // although P1 sorts first by item number.
        int sn = 0;
        for (const auto &[no, name] : {std::pair{"P2", "香蕉"}, std::pair{"P1", "蘋果"}})
            db.insert(QStringLiteral("stock_item"), {{"comp", "A"},
                                                     {"stock_type", kSale},
                                                     {"stock_no", "N1"},
                                                     {"stock_sn", QStringLiteral("%1").arg(++sn, 3, 10, QLatin1Char('0'))},
                                                     {"item_no", QString::fromLatin1(no)},
                                                     {"item_name", QString::fromUtf8(name)},
                                                     {"item_ps", "個"},
                                                     {"item_q", 1.0},
                                                     {"item_p", 105.0},
                                                     {"item_s", 105.0}});
        // Company A's tax number and key fill fields 21 and 22 of the settings line.
        db.insert(QStringLiteral("company"), {{"comp_name", "A"}, {"comp_invno", "24549210"}, {"comp_key", "K1"}});
    }

    // Every job uses kNow, so the stamps and cancel times in the files are fixed.
    static EinvoiceJob job(const QString &appDir, const QString &uploader)
    {
        EinvoiceJob j;
        j.comp = QStringLiteral("A");
        j.kind = kSale;
        j.no = QStringLiteral("N1");
        j.appDir = appDir;
        j.uploader = uploader;
        j.now = kNow;
        return j;
    }

private slots:
    // QTest runs every test function once for each row added here, one per database engine.
    void initTestCase_data() { test::addEngines(); }

    void issueWritesBothFilesAndStartsTheUploader()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addSale(db);
        QTemporaryDir app;
        // The uploader says where it ran and with how many arguments.
        const QString uploader = QDir(app.path()).filePath(QStringLiteral("invcrt"));
        // The script records its argument count and working folder in a temporary file, then
        // renames it. Once started exists, it is complete.
        QCOMPARE(writeScript(uploader, "#!/bin/sh\necho \"$#\" > started.tmp && pwd >> started.tmp && mv started.tmp started\n"),
                 QString());
        // nullopt comes back once the files are written and the uploader started. The uploader
        // runs on its own, hence the polling below.
        QCOMPARE(exportEinvoiceIssue(db, job(app.path(), uploader)), std::nullopt);

        const QDir folder(einvoiceFolder(app.path()));
        const QStringList f = fields(fromCp950(readAll(folder.filePath(QStringLiteral("einvset.txt")))));
        QCOMPARE(f.size(), 26);
        QCOMPARE(f[2], QStringLiteral("電子"));  // a donation, chosen before
        // The document has no buyer number, so field 11 is "x".
        QCOMPARE(f[10], QStringLiteral("x"));
        QCOMPARE(f[14], QStringLiteral("P2"));  // lines in stock_sn order
        QCOMPARE(f[19], QStringLiteral("2"));
        QCOMPARE(f[20], QStringLiteral("24549210"));
        QCOMPARE(f[21], QStringLiteral("K1"));
        QCOMPARE(f[23], QStringLiteral("168"));
        QCOMPARE(f[24], QStringLiteral("x"));
        // Fields 24 to 26: donation 168 from inv_love, no carrier, no service charge.
        QCOMPARE(f[25], QStringLiteral("0"));
        const QString xml = QString::fromUtf8(readAll(folder.filePath(QStringLiteral("einvxml.txt"))));
        QVERIFY(xml.contains(QStringLiteral("<DonateMark>1</DonateMark>")));
        QVERIFY(xml.contains(QStringLiteral("<NPOBAN>168</NPOBAN>")));
        QVERIFY(xml.contains(QStringLiteral("<BuyerName>王先生</BuyerName>")));
        // Without a buyer number the XML shows the total 210 as the sale amount, with zero tax.
        QVERIFY(xml.contains(QStringLiteral("<SaleAmount>210</SaleAmount><TaxAmount>0</TaxAmount><TotalAmount>210</TotalAmount>")));

        // QTRY_VERIFY polls, spinning the event loop, up to its default timeout.
        QTRY_VERIFY(QFileInfo::exists(folder.filePath(QStringLiteral("started"))));
        // Zero arguments, and the working folder is the files' folder, compared by canonical path.
        QCOMPARE(QString::fromLocal8Bit(readAll(folder.filePath(QStringLiteral("started")))).split(QLatin1Char('\n')).mid(0, 2),
                 (QStringList{QStringLiteral("0"), QFileInfo(folder.path()).canonicalFilePath()}));
    }

    // The tax mode is checked before any file exists. The files are written before the uploader is
    // checked, so a missing uploader leaves both files behind.
    void issueRefusals()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addSale(db, {{"stock_invtype", "外加"}});
        QTemporaryDir app;
        const QString folder = einvoiceFolder(app.path());
        // Tax on top: nothing is written.
        QCOMPARE(exportEinvoiceIssue(db, job(app.path(), {})), MaybeRefusal(Refusal{QStringLiteral("注意"), QStringLiteral("需為內含")}));
        QVERIFY(!QFileInfo::exists(folder));
        // The counter does not ask; without an uploader the files stay written.
        EinvoiceJob counter = job(app.path(), QDir(app.path()).filePath(QStringLiteral("missing")));
        counter.requireInclusiveTax = false;
        QCOMPARE(exportEinvoiceIssue(db, counter),
                 MaybeRefusal(Refusal{QStringLiteral("資料錯誤"), QStringLiteral("電子發票設定錯誤")}));
        QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("einvset.txt"))));
        QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("einvxml.txt"))));
        // A document that is not there.
        EinvoiceJob gone = job(app.path(), {});
        // A missing document is refused with its own text while the uploader is empty too, so the
        // document is read before the uploader matters.
        gone.no = QStringLiteral("N9");
        gone.requireInclusiveTax = false;
        QCOMPARE(exportEinvoiceIssue(db, gone), MaybeRefusal(Refusal{QStringLiteral("資料錯誤"), QStringLiteral("單據不存在!")}));
    }

    // A document whose stock_4 holds a stamp was sent earlier. Voiding with a missing uploader
    // still writes the void line and cancel XML, then returns the setup refusal.
    void voidFilesAndConfirmation()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addSale(db, {{"stock_4", "2025/03/14-10:40"}, {"stock_memo2", "客戶退貨"}});
        QTemporaryDir app;
        QCOMPARE(exportEinvoiceVoid(db, job(app.path(), QDir(app.path()).filePath(QStringLiteral("missing")))),
                 MaybeRefusal(Refusal{QStringLiteral("資料錯誤"), QStringLiteral("電子發票設定錯誤")}));
        const QDir folder(einvoiceFolder(app.path()));
        const QStringList f = fields(fromCp950(readAll(folder.filePath(QStringLiteral("einvset.txt")))));
        QCOMPARE(f.mid(0, 3), (QStringList{QStringLiteral("發票作廢"), QStringLiteral("B2B"), QStringLiteral("紙本")}));
        // The statement clears stock_4, which is what voidConfirmed later looks for.
        QCOMPARE(f[22], QStringLiteral("update stock_m set stock_4='' where comp='A' and stock_type='銷貨' and stock_no='N1'"));
        QCOMPARE(f.mid(23), (QStringList{QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("0")}));
        const QString xml = QString::fromUtf8(readAll(folder.filePath(QStringLiteral("einvxml.txt"))));
        // CancelTime comes from the job's now, 10:31:09, and the reason from stock_memo2.
        QVERIFY(xml.contains(QStringLiteral("<CancelDate>2025/03/14</CancelDate><CancelTime>10:31:09</CancelTime><Reason>客戶退貨</Reason>")));

        // Sent before: the void goes through the uploader, and counts once stock_4 is empty.
        const auto header = db.rows(QStringLiteral("select * from stock_m"))[0];
        // needsTransmittedVoid holds while stock_4 is non-empty. voidConfirmed stays false until
        // the statement empties it.
        QVERIFY(needsTransmittedVoid(header));
        QVERIFY(!voidConfirmed(db, QStringLiteral("A"), kSale, QStringLiteral("N1")));
        db.exec(QStringLiteral("update stock_m set stock_4 = ''"));
        QVERIFY(voidConfirmed(db, QStringLiteral("A"), kSale, QStringLiteral("N1")));
        QVERIFY(!needsTransmittedVoid(db.rows(QStringLiteral("select * from stock_m"))[0]));
        // A null stock_4 counts as empty too.
        db.exec(QStringLiteral("update stock_m set stock_4 = null"));
        QVERIFY(voidConfirmed(db, QStringLiteral("A"), kSale, QStringLiteral("N1")));
        QVERIFY(!voidConfirmed(db, QStringLiteral("A"), kSale, QStringLiteral("N9")));  // gone: never confirmed
    }
};

int runEinvoiceTests(int argc, char **argv)
{
    // The QTRY macros need an application object for the event loop they spin.
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TestEinvoice t;
        // Both classes run with the same arguments and their results are OR-ed, so a failure in
        // either gives a non-zero status. Each object is destroyed in its block before the next
        // runs.
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestEinvoiceExport t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

ORBEL_TEST_CUSTOM_MAIN(runEinvoiceTests)
#include "test_einvoice.moc"
