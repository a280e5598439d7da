// The electronic invoice allowance and its void: the settings line, the XML,
// and the road through the uploader, with a stand-in uploader that runs the
// settings line's statement on the test database as the real one does.

#include "invoice/einvoice_allowance.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cstdio>
#include <functional>
#include <tuple>

using namespace orbel;

namespace {

// Sales-return kind used by sample(), addReturn() and job(). It appears quoted as stock_type in
// both statements.
const QString kReturn = QStringLiteral("銷貨退回");
// Fixed clock; the void XML takes CancelTime 09:15:42 from it.
const QDateTime kNow(QDate(2025, 3, 20), QTime(9, 15, 42));
// As the first argument to the test binary, this makes it act as the uploader instead of running
// tests. standIn writes it into the script.
const char *kUploaderFlag = "--stand-in-uploader";

// A sales return of two lines against invoice AB12345678.
AllowanceData sample()
{
    // The original invoice is dated 2025/03/10 and the return 2025/03/20; the lines cite the
    // first, the allowance itself the second. The net 1000 equals the line amounts 105 + 895 and
    // becomes TotalAmount. Tax 50 is split over the lines, and companyName is the company's party
    // name.
    AllowanceData a;
    EinvoiceData &d = a.document;
    d.comp = QStringLiteral("A");
    d.kind = kReturn;
    d.no = QStringLiteral("R250320001");
    d.date = QStringLiteral("2025/03/20");
    d.invoiceNo = QStringLiteral("AB12345678");
    d.invoiceDate = QStringLiteral("2025/03/10");
    d.invoiceTime = QStringLiteral("10:30:05");
    d.random = QStringLiteral("0042");
    d.buyerNo = QStringLiteral("12345675");
    d.buyerName = QStringLiteral("甲公司");
    d.choiceCode = QStringLiteral("2");
    d.net = 1000;
    d.tax = 50;
    d.total = 1050;
    d.items = {{QStringLiteral("P1"), QStringLiteral("蘋果"), QStringLiteral("個"), 52.5, 2, 105},
               {QStringLiteral("P2"), QStringLiteral("香蕉"), QStringLiteral("串"), 895, 1, 895}};
    d.companyTaxNo = QStringLiteral("24549210");
    d.companyKey = QStringLiteral("KEY1");
    a.companyName = QStringLiteral("乙商行");
    return a;
}

// The fields of a settings line, which ends with a comma and CR LF.
QStringList fields(const std::variant<QString, Refusal> &line)
{
    // A refusal becomes one item carrying its text, which fails the 26-field check and shows why.
    if (const auto *r = std::get_if<Refusal>(&line)) return {QStringLiteral("refused: ") + r->text};
    const QString &l = std::get<QString>(line);
    if (!l.endsWith(QStringLiteral(",\r\n"))) return {QStringLiteral("bad end: ") + l};
    return l.chopped(3).split(QLatin1Char(','));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

// The owner's and others' permission bits (Qt mirrors the owner's as "user").
QFile::Permissions modeOf(const QString &path)
{
    return QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// Wraps the word in single quotes and turns each inner quote into '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s'. s is taken by value because replace changes it.
QString shellQuoted(QString s) { return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\''); }

// The stand-in uploader, started in the files' folder: reads the settings
// line and runs field 23 on the database, then says how it went in
// uploader.log.
int standInUploader(const QStringList &args)
{
    // Every outcome ends in uploader.log, which the tests wait for. Only the text ok gives exit
    // status 0.
    auto done = [](const QByteArray &result) {
        QFile log(QStringLiteral("uploader.log"));
        if (log.open(QIODevice::WriteOnly)) log.write(result);
        return result == "ok" ? 0 : 1;
    };
    int i = 0;
    const ConnectionParams p = test::connectionFromArguments(args, &i);
    // An empty error means the named connection is open.
    if (QString err = openConnection(QStringLiteral("uploader"), p); !err.isEmpty()) return done(err.toUtf8());
    const QStringList f = QString::fromUtf8(readAll(QStringLiteral("einvset.utf8"))).split(QLatin1Char(','));
    // Fewer than 23 fields means there is no statement to run.
    if (f.size() < 23) return done("no statement");
    try {
        Db(QStringLiteral("uploader")).exec(f[22]);
    } catch (const DbError &e) {
        return done(e.text().toUtf8());
    }
    return done("ok");
}

// A document of the kind, N1, with two lines against invoice AB12345678, and
// company A.
void addReturn(const Db &db, const QString &kind, const QVariantMap &more = {})
{
    // The header's 200 + 10 = 210 goes with lines of 150 and 50. stock_invname holds the buyer's
    // number 12345675, and stock_4 starts empty.
    QVariantMap h{{"comp", "A"},
                  {"stock_type", kind},
                  {"stock_no", "N1"},
                  {"stock_date", "2025/03/20"},
                  {"stock_ivno", "AB12345678"},
                  {"stock_invdate", "2025/03/10"},
                  {"stock_invname", "12345675"},
                  {"stock_name", "王先生"},
                  {"stock_sum", 200.0},
                  {"stock_text", 10.0},
                  {"stock_total", 210.0},
                  {"stock_4", ""}};
    // Entries in more override the defaults, such as stock_ivno and stock_4 in the refusal tests.
    for (auto it = more.cbegin(); it != more.cend(); ++it) h.insert(it.key(), it.value());
    db.insert(QStringLiteral("stock_m"), h);
    int sn = 0;
    // Zero-padded stock_sn puts P2 first, so OriginalSequenceNumber 1 in the XML is 香蕉.
    for (const auto &[no, name, amount] : {std::tuple{"P2", "香蕉", 150.0}, std::tuple{"P1", "蘋果", 50.0}})
        db.insert(QStringLiteral("stock_item"), {{"comp", "A"},
                                                 {"stock_type", kind},
                                                 {"stock_no", "N1"},
                                                 {"stock_sn", QStringLiteral("%1").arg(++sn, 3, 10, QLatin1Char('0'))},
                                                 {"item_no", QString::fromLatin1(no)},
                                                 {"item_name", QString::fromUtf8(name)},
                                                 {"item_ps", "個"},
                                                 {"item_q", 1.0},
                                                 {"item_p", amount},
                                                 {"item_s", amount}});
    // comp_title gives SellerName and comp_invno the company's identifier.
    db.insert(QStringLiteral("company"),
              {{"comp_name", "A"}, {"comp_title", "乙商行"}, {"comp_invno", "24549210"}, {"comp_key", "K1"}});
}

// kind defaults to the sales return; purchaseReturnIsTheBuyers passes 進貨退回.
EinvoiceJob job(const QString &appDir, const QString &uploader, const QString &kind = kReturn)
{
    EinvoiceJob j;
    j.comp = QStringLiteral("A");
    j.kind = kind;
    j.no = QStringLiteral("N1");
    j.appDir = appDir;
    j.uploader = uploader;
    j.now = kNow;
    return j;
}

// An uploader that runs the settings line's statement on the test's database.
QString standIn(const QString &dir, const test::TestDb &t)
{
    QStringList command{QCoreApplication::applicationFilePath()};
    command += test::childArguments(QStringList{QString::fromLatin1(kUploaderFlag)} + test::connectionArguments(t.params()));
    for (QString &word : command) word = shellQuoted(word);
    const QString path = QDir(dir).filePath(QStringLiteral("invcrt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write("#!/bin/sh\niconv -f CP950 -t UTF-8 einvset.txt > einvset.utf8 || { echo iconv > uploader.log; exit 1; }\nexec " + command.join(QLatin1Char(' ')).toUtf8() +
            "\n");
    f.close();
    // Owner-only with execute, as uploaderReady requires.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The document's transmission mark.
QString mark(const Db &db)
{
    return db.scalar(QStringLiteral("select stock_4 from stock_m where comp = 'A' and stock_no = 'N1'")).toString();
}

}  // namespace

// Builds settings lines and XML from sample() without a database.
class TestEinvoiceAllowance : public QObject {
    Q_OBJECT
private slots:
    // The allowance statement marks stock_4 and the void's clears it. Field 2 follows the
    // invoice's issue and void lines, B2C and B2B. Fields 6 to 8 hold the return's number and the
    // original invoice's number and date: 2025/03/10, not the return's 2025/03/20.
    void settingsLineFields()
    {
        const QString allowanceStatement =
            QStringLiteral("update stock_m set stock_4='折讓OK' where comp='A' and stock_type='銷貨退回' and stock_no='R250320001'");
        const QString voidStatement =
            QStringLiteral("update stock_m set stock_4='' where comp='A' and stock_type='銷貨退回' and stock_no='R250320001'");
        struct Case {
            const char *name;
            AllowanceAction action;
            int field;  // 1-based
            QString expected;
            // The default change does nothing, so most cases give only four values.
            std::function<void(EinvoiceData &)> change = [](EinvoiceData &) {};
        };
        const std::vector<Case> cases{
            {"allowance", AllowanceAction::Allowance, 1, QStringLiteral("發票折讓")},
            {"void", AllowanceAction::Void, 1, QStringLiteral("折讓作廢")},
            {"allowance statement", AllowanceAction::Allowance, 23, allowanceStatement},
            {"void statement", AllowanceAction::Void, 23, voidStatement},
            {"the return's number", AllowanceAction::Allowance, 6, QStringLiteral("R250320001")},
            {"the original invoice", AllowanceAction::Allowance, 7, QStringLiteral("AB12345678")},
            {"its date", AllowanceAction::Void, 8, QStringLiteral("2025/03/10")},
            {"as the invoice's issue", AllowanceAction::Allowance, 2, QStringLiteral("B2C")},
            {"as the invoice's void", AllowanceAction::Void, 2, QStringLiteral("B2B")},
            {"lines", AllowanceAction::Allowance, 20, QStringLiteral("2")},
            {"commas out of a name", AllowanceAction::Allowance, 16, QStringLiteral("蘋果大"),
             [](EinvoiceData &d) { d.items[0].name = QStringLiteral("蘋果,大"); }},
        };
        // Each case works on a fresh sample(); it checks for 26 fields first, then the 1-based
        // field.
        for (const Case &c : cases) {
            AllowanceData a = sample();
            c.change(a.document);
            const QStringList f = fields(allowanceSetLine(a.document, c.action, kNow));
            QVERIFY2(f.size() == 26, qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") + f.join(QLatin1Char('|'))));
            QVERIFY2(f[c.field - 1] == c.expected, qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") + f[c.field - 1]));
        }
    }

    // 4 values × 3 fields × 2 actions = 24 calls. Each must be refused with caption 資料錯誤 rather
    // than yield a statement.
    void unsafeValuesAreRefused()
    {
        for (const QString &bad : {QStringLiteral("R1' or '1'='1"), QStringLiteral("R1;drop"), QStringLiteral("R1\\"),
                                   QStringLiteral("R\n1")}) {
            for (int which = 0; which < 3; ++which) {
                for (AllowanceAction action : {AllowanceAction::Allowance, AllowanceAction::Void}) {
                    AllowanceData a = sample();
                    (which == 0 ? a.document.comp : which == 1 ? a.document.kind : a.document.no) = bad;
                    const auto r = allowanceSetLine(a.document, action, kNow);
                    QVERIFY2(std::holds_alternative<Refusal>(r), qPrintable(bad));
                    QCOMPARE(std::get<Refusal>(r).caption, QStringLiteral("資料錯誤"));
                }
            }
        }
    }

    // companyBuys swaps the two parties: the company's tax number and name move from seller to
    // buyer, and AllowanceType goes from 2 to 1.
    void allowanceXml_data()
    {
        QTest::addColumn<bool>("companyBuys");
        QTest::addColumn<QString>("parties");
        QTest::newRow("sales return: the company sells")
            << false
            << "<SellerIdentifier>24549210</SellerIdentifier><SellerName>乙商行</SellerName>"
               "<BuyerIdentifier>12345675</BuyerIdentifier><BuyerName>甲公司</BuyerName><AllowanceType>2</AllowanceType>";
        QTest::newRow("purchase return: the company buys")
            << true
            << "<SellerIdentifier>12345675</SellerIdentifier><SellerName>甲公司</SellerName>"
               "<BuyerIdentifier>24549210</BuyerIdentifier><BuyerName>乙商行</BuyerName><AllowanceType>1</AllowanceType>";
    }

    void allowanceXml()
    {
        QFETCH(bool, companyBuys);
        QFETCH(QString, parties);
        // Line positions number 1 and 2 in both OriginalSequenceNumber and
        // AllowanceSequenceNumber. TaxAmount is the header tax 50 and TotalAmount the net 1000,
        // not the total 1050.
        AllowanceData a = sample();
        a.companyBuys = companyBuys;
        // The tax of 50 goes 105 : 895 over the lines: 5.25 rounds to 5, the last takes 45.
        QCOMPARE(orbel::allowanceXml(a),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Allowance XDVersion=\"2.8\">"
                                "<AllowanceNumber>R250320001</AllowanceNumber><AllowanceDate>2025/03/20</AllowanceDate>") +
                     parties +
                     QStringLiteral(
                         "<Details>"
                         "<ProductItem><OriginalInvoiceDate>2025/03/10</OriginalInvoiceDate><OriginalInvoiceNumber>AB12345678</OriginalInvoiceNumber>"
                         "<OriginalSequenceNumber>1</OriginalSequenceNumber><OriginalDescription>蘋果</OriginalDescription>"
                         "<Quantity>2</Quantity><Unit>個</Unit><UnitPrice>52.5</UnitPrice><Amount>105</Amount><Tax>5</Tax>"
                         "<AllowanceSequenceNumber>1</AllowanceSequenceNumber><TaxType>1</TaxType></ProductItem>"
                         "<ProductItem><OriginalInvoiceDate>2025/03/10</OriginalInvoiceDate><OriginalInvoiceNumber>AB12345678</OriginalInvoiceNumber>"
                         "<OriginalSequenceNumber>2</OriginalSequenceNumber><OriginalDescription>香蕉</OriginalDescription>"
                         "<Quantity>1</Quantity><Unit>串</Unit><UnitPrice>895</UnitPrice><Amount>895</Amount><Tax>45</Tax>"
                         "<AllowanceSequenceNumber>2</AllowanceSequenceNumber><TaxType>1</TaxType></ProductItem>"
                         "</Details><TaxAmount>50</TaxAmount><TotalAmount>1000</TotalAmount></Allowance>\r\n"));
    }

    // A third line of amount 1 makes the shares uneven: 33 over 105, 895 and 1 is about 3.46,
    // 29.51 and 0.03. Whatever each rounds to, the three Tax elements must add up to exactly 33.
    void lineTaxesAddUp()
    {
        AllowanceData a = sample();
        a.document.items.push_back({QStringLiteral("P3"), QStringLiteral("梨"), QStringLiteral("個"), 1, 1, 1});
        a.document.tax = 33;
        QXmlStreamReader r(orbel::allowanceXml(a));
        double sum = 0;
        int lines = 0;
        while (!r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement || r.name() != QLatin1String("Tax")) continue;
            sum += r.readElementText().toDouble();
            ++lines;
        }
        QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
        QCOMPARE(lines, 3);
        // The parsed values are whole numbers, so an exact double comparison holds.
        QCOMPARE(sum, 33.0);
    }

    // Both the allowance and its cancel must stay on one line. The remark's CR LF may not appear
    // raw, yet reading the cancel XML gives it back whole.
    void textIsEscapedOnOneLine()
    {
        AllowanceData a = sample();
        const QString name = QStringLiteral("A&B <x> \"q\" 'y'");
        const QString remark = QStringLiteral("一\r\n二");
        a.document.items[0].name = name;
        a.document.remark = remark;
        const QString allowance = orbel::allowanceXml(a);
        const QString cancel = allowanceVoidXml(a, kNow);
        QVERIFY(allowance.contains(QStringLiteral("A&amp;B &lt;x&gt; &quot;q&quot; &apos;y&apos;")));
        for (const QString *x : {&allowance, &cancel}) QCOMPARE(x->count(QStringLiteral("\r\n")), 1);
        // A reader gets the values back.
        auto texts = [](const QString &x, QLatin1String element) {
            QXmlStreamReader r(x);
            QStringList found;
            while (!r.atEnd())
                if (r.readNext() == QXmlStreamReader::StartElement && r.name() == element) found << r.readElementText();
            return r.hasError() ? QStringList{r.errorString()} : found;
        };
        QCOMPARE(texts(allowance, QLatin1String("OriginalDescription")), (QStringList{name, QStringLiteral("香蕉")}));
        // The allowance XML has no Remark element, so the remark is read back from the cancel XML.
        QCOMPARE(texts(cancel, QLatin1String("Remark")), QStringList{remark});
    }

    // With companyBuys false the company's number is SellerId. The cancel reason defaults to 折讓作廢,
    // and the time is kNow's.
    void voidXml()
    {
        AllowanceData a = sample();
        QCOMPARE(allowanceVoidXml(a, kNow),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CancelAllowance XDVersion=\"2.8\">"
                                "<CancelAllowanceNumber>R250320001</CancelAllowanceNumber><AllowanceDate>2025/03/20</AllowanceDate>"
                                "<BuyerId>12345675</BuyerId><SellerId>24549210</SellerId>"
                                "<CancelDate>2025/03/20</CancelDate><CancelTime>09:15:42</CancelTime>"
                                "<CancelReason>折讓作廢</CancelReason><Remark></Remark></CancelAllowance>\r\n"));
        a.document.reason = QStringLiteral("客戶取消");
        // Setting companyBuys swaps BuyerId and SellerId, and a set reason replaces the default.
        a.companyBuys = true;
        const QString x = allowanceVoidXml(a, kNow);
        QVERIFY(x.contains(QStringLiteral("<BuyerId>24549210</BuyerId><SellerId>12345675</SellerId>")));
        QVERIFY(x.contains(QStringLiteral("<CancelReason>客戶取消</CancelReason>")));
    }

    // allowanceRefusal treats an invoice number of spaces as none. allowanceVoidRefusal passes
    // only the exact kAllowanceUploaded mark; empty, an issue stamp and a near value are refused
    // with an empty caption.
    void refusals()
    {
        QCOMPARE(allowanceRefusal(QStringLiteral(" ")), MaybeRefusal(Refusal{QStringLiteral("注意"), QStringLiteral("沒有發票號碼不可以折讓!")}));
        QCOMPARE(allowanceRefusal(QStringLiteral("AB12345678")), std::nullopt);
        for (const QString &mark : {QString(), QStringLiteral("2025/03/10-10:31"), QStringLiteral("折讓")})
            QCOMPARE(allowanceVoidRefusal(mark), MaybeRefusal(Refusal{QString(), QStringLiteral("尚未上傳折讓不可以作廢")}));
        QCOMPARE(allowanceVoidRefusal(kAllowanceUploaded), std::nullopt);
    }
};

// The same, from the database and through the uploader.
class TestEinvoiceAllowanceExport : public QObject {
    Q_OBJECT

private slots:
    // Every test runs once per database engine.
    void initTestCase_data() { test::addEngines(); }

    // The whole path: exportAllowance writes owner-only files and starts the script, which runs
    // field 23 and sets stock_4 to kAllowanceUploaded. The void can only follow, since it is
    // refused until that mark is there. The log is removed between runs so the second wait sees
    // only the void's outcome.
    void allowanceAndVoidThroughTheUploader()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addReturn(db, kReturn);
        QTemporaryDir app;
        const QString uploader = standIn(app.path(), t);
        QVERIFY(!uploader.isEmpty());
        const QDir folder(einvoiceFolder(app.path()));
        const QString log = folder.filePath(QStringLiteral("uploader.log"));

        QCOMPARE(exportAllowance(db, job(app.path(), uploader)), std::nullopt);
        QCOMPARE(modeOf(folder.path()), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const char *name : {"einvset.txt", "einvxml.txt"})
            QCOMPARE(modeOf(folder.filePath(QString::fromLatin1(name))), QFile::ReadOwner | QFile::WriteOwner);
        const QString xml = QString::fromUtf8(readAll(folder.filePath(QStringLiteral("einvxml.txt"))));
        QVERIFY(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Allowance XDVersion=\"2.8\">")));
        QVERIFY(xml.contains(QStringLiteral("<SellerIdentifier>24549210</SellerIdentifier><SellerName>乙商行</SellerName>"
                                            "<BuyerIdentifier>12345675</BuyerIdentifier><BuyerName>王先生</BuyerName>")));
        QVERIFY(xml.contains(QStringLiteral("<OriginalSequenceNumber>1</OriginalSequenceNumber><OriginalDescription>香蕉</OriginalDescription>")));
        QVERIFY(xml.contains(QStringLiteral("<Tax>8</Tax>")));  // 150 of 200: 7.5 away from zero
        // TaxAmount 10 comes from stock_text and TotalAmount 200 from stock_sum, which equals the
        // lines' 150 + 50.
        QVERIFY(xml.endsWith(QStringLiteral("<TaxAmount>10</TaxAmount><TotalAmount>200</TotalAmount></Allowance>\r\n")));
        // The script starts a second copy of the binary that connects to the database, so the wait
        // allows up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(log), 20000);
        QCOMPARE(readAll(log), QByteArray("ok"));
        // The mark changes because the script ran the statement; missingUploaderAfterTheFiles
        // shows it stays empty without an uploader.
        QCOMPARE(mark(db), kAllowanceUploaded);

        QFile::remove(log);
        QCOMPARE(exportAllowanceVoid(db, job(app.path(), uploader)), std::nullopt);
        // CancelAllowanceNumber is the return's own number, N1.
        QVERIFY(readAll(folder.filePath(QStringLiteral("einvxml.txt"))).contains("<CancelAllowanceNumber>N1</CancelAllowanceNumber>"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(log), 20000);
        QCOMPARE(readAll(log), QByteArray("ok"));
        QCOMPARE(mark(db), QString());
    }

    // Loading a 進貨退回 document sets companyBuys, which makes the company the buyer in the XML.
    void purchaseReturnIsTheBuyers()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addReturn(db, QStringLiteral("進貨退回"));
        const auto a = loadAllowanceData(db, job({}, {}, QStringLiteral("進貨退回")));
        QVERIFY(std::holds_alternative<AllowanceData>(a));
        QVERIFY(std::get<AllowanceData>(a).companyBuys);
        QVERIFY(orbel::allowanceXml(std::get<AllowanceData>(a))
                    .contains(QStringLiteral("<BuyerIdentifier>24549210</BuyerIdentifier><BuyerName>乙商行</BuyerName>"
                                             "<AllowanceType>1</AllowanceType>")));
    }

    // Rows: an empty invoice number stops an allowance, a stock_4 holding an issue stamp instead
    // of the upload mark stops a void, and a missing document stops either.
    void refusedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QString>("ivno");
        QTest::addColumn<QString>("stock4");
        QTest::addColumn<bool>("voiding");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no invoice number") << "" << "" << false << "N1" << "沒有發票號碼不可以折讓!";
        QTest::newRow("void never sent") << "AB12345678" << "2025/03/10-10:31" << true << "N1" << "尚未上傳折讓不可以作廢";
        QTest::newRow("no such document") << "AB12345678" << "" << false << "N9" << "單據不存在!";
    }

    void refusedBeforeAnythingIsWritten()
    {
        QFETCH(QString, ivno);
        QFETCH(QString, stock4);
        QFETCH(bool, voiding);
        QFETCH(QString, no);
        QFETCH(QString, refusal);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // Overrides stock_ivno and stock_4 per row. N1 always exists, so in the third row it is
        // the job's N9 that is missing.
        addReturn(db, kReturn, {{"stock_ivno", ivno}, {"stock_4", stock4}});
        QTemporaryDir app;
        EinvoiceJob j = job(app.path(), QDir(app.path()).filePath(QStringLiteral("missing")));
        j.no = no;
        const MaybeRefusal r = voiding ? exportAllowanceVoid(db, j) : exportAllowance(db, j);
        QVERIFY(r);
        QCOMPARE(r->text, refusal);
        // Each refusal comes before the folder is created.
        QVERIFY(!QFileInfo::exists(einvoiceFolder(app.path())));
    }

    // The files are written before the uploader is checked, and the refusal leaves stock_4 empty
    // since no statement ran.
    void missingUploaderAfterTheFiles()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        addReturn(db, kReturn);
        QTemporaryDir app;
        QCOMPARE(exportAllowance(db, job(app.path(), QDir(app.path()).filePath(QStringLiteral("missing")))),
                 MaybeRefusal(Refusal{QStringLiteral("資料錯誤"), QStringLiteral("電子發票設定錯誤")}));
        QVERIFY(QFileInfo::exists(QDir(einvoiceFolder(app.path())).filePath(QStringLiteral("einvset.txt"))));
        QCOMPARE(mark(db), QString());
    }
};

int runEinvoiceAllowanceTests(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The flag must come first. The child gets the remaining connection arguments and runs no
    // tests.
    if (args.size() > 1 && args[1] == QLatin1String(kUploaderFlag)) return standInUploader(args.mid(2));
    int status = 0;
    {
        TestEinvoiceAllowance t;
        // Results of both classes are OR-ed, so a failure in either gives a non-zero status.
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestEinvoiceAllowanceExport t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

ORBEL_TEST_CUSTOM_MAIN(runEinvoiceAllowanceTests)
#include "test_einvoice_allowance.moc"
