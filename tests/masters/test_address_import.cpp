// Filling ZIPCODE from the official files, in the encodings they come in,
// through the rules and through orbel-admin.

#include "masters/zipcode_import.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

namespace {

// Two data rows under the header, with CRLF line ends: the first road has an English name in
// kNamesUtf8 and the second has none, so a correct import reports 2 streets with 1 translated.
const QByteArray kPostUtf8 = QByteArray("ZIPCODE,CITY,AREA,ROAD,SCOOP\r\n") +
                             QString::fromUtf8("100001,臺北市,中正區,中山北路一段,單   1號至  15號\r\n"
                                               "103001,臺北市,大同區,無譯名街,全\r\n")
                                 .toUtf8();
// A translation file has no header, just quoted Chinese and English pairs; this one names the road
// without its section, so the post file's "一段" road only matches once the section is split off,
// giving "Sec. 1, " in front.
const QByteArray kNamesUtf8 = QString::fromUtf8("\"中山北路\",\"Zhongshan N. Rd.\"\r\n").toUtf8();
// The same two files as Big5 (code page 950).
const QByteArray kPostBig5 = QByteArray::fromHex(
    "5a4950434f44452c434954592c415245412c524f41442c53434f4f500d0a3130303030312cbb4fa55fa5ab2ca4a4a5bfb0cf2ca4a4a473a55f"
    "b8f4a440ac712cb3e620202031b8b9a6dc20203135b8b90d0a3130333030312cbb4fa55fa5ab2ca46aa650b0cf2cb54cc4b6a657b5f32ca5fe"
    "0d0a");
const QByteArray kNamesBig5 = QByteArray::fromHex("22a4a4a473a55fb8f4222c225a686f6e677368616e204e2e2052642e220d0a");

// Returns the path whether or not the file could be opened, so callers always get a usable name
// inside dir.
QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
}

// Each row becomes zip, city, district, road, number range and the three English columns joined by
// '|', ordered by ZIP, so one comparison checks the values, the translations and the row order.
QStringList zipRows(const Db &db)
{
    QStringList out;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select * from ZIPCODE order by ZIP"))) {
        const ZipRow z = zipRowOf(r);
        out << QStringList{z.zip, z.city, z.area, z.road, z.num, z.ecity, z.earea, z.eroad}.join(QLatin1Char('|'));
    }
    return out;
}

// The first road's English carries the section prefix built from the bare road translation; the
// second stays empty because no translation file names it.
const QStringList kImported{
    QString::fromUtf8("100001|臺北市|中正區|中山北路一段|單   1號至  15號|Taipei City|Zhongzheng Dist.|Sec. 1, Zhongshan N. Rd."),
    QString::fromUtf8("103001|臺北市|大同區|無譯名街|全|Taipei City|Datong Dist.|")};

// exitCode stays -1 when the tool cannot start, runs past the timeout or crashes, so checks for 0
// or 1 fail in those cases instead of passing on a default.
struct Run {
    int exitCode = -1;
    QString out, err;
};

// Runs the executable named by the ORBEL_ADMIN environment variable and waits up to 120 seconds;
// out and err are decoded as UTF-8.
Run admin(const QStringList &args, const QString &input = {})
{
    QProcess p;
    p.start(qEnvironmentVariable("ORBEL_ADMIN"), args);
    Run r;
    if (!p.waitForStarted()) return r;
    // The default input is a null QString, so nothing is written; an empty but non-null string
    // would still send a lone newline.
    if (!input.isNull()) p.write((input + QLatin1Char('\n')).toUtf8());
    // Closing the write channel gives the tool end of input, so any further read it makes returns
    // instead of blocking until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace

class TestAddressImport : public QObject {
    Q_OBJECT
private slots:
    // Global data rows from test::addEngines make every test function below run once per database
    // engine.
    void initTestCase_data() { test::addEngines(); }

    void officialEncodings_data()
    {
        QTest::addColumn<QByteArray>("post");
        QTest::addColumn<QByteArray>("names");
        // The byte-order mark is put before both files, so the import must skip it before checking
        // the header and reading the first translation.
        QTest::newRow("utf-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF") + kPostUtf8 << QByteArray("\xEF\xBB\xBF") + kNamesUtf8;
        QTest::newRow("utf-8") << kPostUtf8 << kNamesUtf8;
        QTest::newRow("big5") << kPostBig5 << kNamesBig5;
    }
    void officialEncodings()
    {
        QFETCH(QByteArray, post);
        QFETCH(QByteArray, names);
        ORBEL_TEST_DB(t);
        QTemporaryDir dir;
        const auto r = importZipcodes(t.db(), write(dir, QStringLiteral("zip33.csv"), post),
                                      {write(dir, QStringLiteral("road.csv"), names)});
        // Prints the refusal text as the failure message, so a wrong rejection shows its reason.
        if (const auto *refused = std::get_if<Refusal>(&r)) QFAIL(qPrintable(refused->text));
        const auto &done = std::get<ZipcodeImportResult>(r);
        QCOMPARE(done.rows, 2);
        QCOMPARE(done.streets, 2);
        QCOMPARE(done.streetsTranslated, 1);
        // Cities and districts missing from the translations come from the shipped table.
        QCOMPARE(zipRows(t.db()), kImported);
    }

    void replacesTheRowsOrNothing()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        QTemporaryDir dir;
        const int shipped = prepareZipcodeDatabase(db);
        QVERIFY(shipped > 300);
        const QString bad = write(dir, QStringLiteral("bad.csv"),
                                  kPostUtf8 + QString::fromUtf8("104001,臺北市,中山區\r\n").toUtf8());
        const auto refused = importZipcodes(db, bad, {});
        QVERIFY(std::holds_alternative<Refusal>(refused));
        QCOMPARE(std::get<Refusal>(refused).text, QStringLiteral("bad.csv 第 4 列應有 5 欄, 讀到「104001,臺北市,中山區」"));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from ZIPCODE")).toInt(), shipped);

        const auto done = importZipcodes(db, write(dir, QStringLiteral("zip33.csv"), kPostUtf8), {});
        QVERIFY(std::holds_alternative<ZipcodeImportResult>(done));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from ZIPCODE")).toInt(), 2);
        // Each imported row gets its own zip_id.
        QCOMPARE(db.scalar(QStringLiteral("select count(distinct zip_id) from ZIPCODE")).toInt(), 2);
        // Without translation files the English road is left empty; comparing with QString() also
        // accepts a NULL read back.
        QCOMPARE(db.scalar(QStringLiteral("select EROAD from ZIPCODE where ZIP = '100001'")).toString(), QString());
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("post");
        QTest::addColumn<QByteArray>("names");
        QTest::addColumn<QString>("message");
        // The translation file passed as the post file fails the header check, and the message
        // quotes the first line as read.
        QTest::newRow("translations given as the directory")
            << kNamesUtf8 << QByteArray()
            << QString::fromUtf8("post.csv 不是中華郵政 3+3 郵遞區號檔: 第一列應為 ZIPCODE,CITY,AREA,ROAD,SCOOP, 讀到「\"中山北路\",\"Zhongshan N. Rd.\"」");
        QTest::newRow("directory given as translations")
            << kPostUtf8 << kPostUtf8
            << QString::fromUtf8("names.csv 不是中英文譯名檔: 第 1 列應為 \"中文\",\"English\", 讀到「ZIPCODE,CITY,AREA,ROAD,SCOOP」");
        // The expected message says these 0xFF bytes are read as neither UTF-8 nor Big5, so the
        // import stops before checking any row.
        QTest::newRow("neither utf-8 nor big5")
            << QByteArray("ZIPCODE,CITY,AREA,ROAD,SCOOP\n\xFF\xFF,\xFF\n") << QByteArray()
            << QString::fromUtf8("post.csv 的文字編碼無法辨認, 應為 UTF-8 或 Big5");
        QTest::newRow("postal code not digits")
            << QByteArray("ZIPCODE,CITY,AREA,ROAD,SCOOP\n") + QString::fromUtf8("10A,臺北市,中正區,中山路,全\n").toUtf8()
            << QByteArray() << QString::fromUtf8("post.csv 第 2 列的郵遞區號「10A」不是 3 到 6 位數字");
        // A header alone is refused rather than clearing the table for zero rows.
        QTest::newRow("no rows") << QByteArray("ZIPCODE,CITY,AREA,ROAD,SCOOP\r\n") << QByteArray()
                                 << QString::fromUtf8("post.csv 沒有郵遞區號資料");
    }
    void refusals()
    {
        QFETCH(QByteArray, post);
        QFETCH(QByteArray, names);
        QFETCH(QString, message);
        ORBEL_TEST_DB(t);
        QTemporaryDir dir;
        QStringList nameFiles;
        // An empty names column means no translation file is passed at all.
        if (!names.isEmpty()) nameFiles << write(dir, QStringLiteral("names.csv"), names);
        const auto r = importZipcodes(t.db(), write(dir, QStringLiteral("post.csv"), post), nameFiles);
        QVERIFY(std::holds_alternative<Refusal>(r));
        // The whole Refusal is compared, so both the title and the message must match.
        QCOMPARE(std::get<Refusal>(r), (Refusal{QStringLiteral("資料錯誤"), message}));
    }

    // Columns are found by header name, not position: City comes first here and the five-digit
    // Zip5 value still passes the 3-to-6-digit rule. The quotes around the road are removed, and
    // the English city and district are still filled in.
    void otherHeaderSpellings()
    {
        ORBEL_TEST_DB(t);
        QTemporaryDir dir;
        // The older directory names its columns Zip5 ... Scope; the order may differ too.
        const QByteArray post = QByteArray("City,Zip5,Area,Road,Scope\n") +
                                QString::fromUtf8("臺北市,10048,中正區,\"中山南路\",全\n").toUtf8();
        const auto r = importZipcodes(t.db(), write(dir, QStringLiteral("zip32.csv"), post), {});
        QVERIFY(std::holds_alternative<ZipcodeImportResult>(r));
        QCOMPARE(zipRows(t.db()), QStringList{QString::fromUtf8("10048|臺北市|中正區|中山南路|全|Taipei City|Zhongzheng Dist.|")});
    }

    void streetNames_data()
    {
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("english");
        // The translations below use the bare road, sections and Chinese numerals: "十二段" must
        // become "Sec. 12", "二街" must match a key written "2街", and a key that already holds "2段"
        // is split so its English gets the section prefix. A named section such as "三林段" is not a
        // number, so it gives no English at all rather than half a name.
        QTest::newRow("as written") << "中山北路" << "Zhongshan N. Rd.";
        QTest::newRow("a section") << "中山北路二段" << "Sec. 2, Zhongshan N. Rd.";
        QTest::newRow("a section over ten") << "中正路十二段" << "Sec. 12, Zhongzheng Rd.";
        QTest::newRow("numerals as digits") << "仁福二街" << "Renfu 2nd St.";
        QTest::newRow("a section named without it") << "豐原大道二段" << "Sec. 2, Fengyuan Blvd.";
        QTest::newRow("a named section") << "中正路三林段" << "";
        QTest::newRow("unknown") << "無譯名街" << "";
    }
    void streetNames()
    {
        QFETCH(QString, street);
        QFETCH(QString, english);
        NameTranslations n;
        n.add(QStringLiteral("中山北路"), QStringLiteral("Zhongshan N. Rd."));
        n.add(QStringLiteral("中正路"), QStringLiteral("Zhongzheng Rd."));
        n.add(QStringLiteral("仁福2街"), QStringLiteral("Renfu 2nd St."));
        n.add(QStringLiteral("豐原大道2段"), QStringLiteral("Fengyuan Blvd."));
        // A second English name for the same road is ignored; the "as written" row expects the
        // first one.
        n.add(QStringLiteral("中山北路"), QStringLiteral("later, ignored"));
        QCOMPARE(n.street(street), english);
    }

    void adminCommand()
    {
        // Postal codes live in a separate SQLite file, so only the SQLite engine run exercises the
        // command.
        if (test::currentEngine() != test::kSqlite) QSKIP("orbel-admin keeps the postal codes in SQLite");
        QTemporaryDir tmp;
        const QString app = tmp.filePath(QStringLiteral("app"));
        // Creates a new app folder for a company code, feeding the password on standard input
        // rather than as an argument.
        Run init = admin({QStringLiteral("init"), QStringLiteral("--dir"), app, QStringLiteral("--comp"), QStringLiteral("ACME")},
                         QStringLiteral("secret"));
        QVERIFY2(init.exitCode == 0, qPrintable(init.err));
        const QString zipFile = app + QStringLiteral("/database/zipcode.db");
        // Opens its own named connection on each call and closes it before returning, so the file
        // is not held while the tool runs; gives -1 when the file cannot be opened.
        auto count = [&] {
            ConnectionParams p;
            p.sqliteFile = zipFile;
            const QString name = QStringLiteral("zip-check");
            const QString err = openConnection(name, p);
            const int n = err.isEmpty() ? Db(name).scalar(QStringLiteral("select count(*) from ZIPCODE")).toInt() : -1;
            closeConnection(name);
            return n;
        };
        // A new folder has the districts before any import.
        QCOMPARE(count(), static_cast<int>(shippedDistricts().size()));

        // A Big5 post file with a UTF-8 translation file: each file's encoding is detected on its
        // own.
        const QString post = write(tmp, QStringLiteral("zip33.csv"), kPostBig5);
        const QString names = write(tmp, QStringLiteral("road.csv"), kNamesUtf8);
        // Passing the translation file as --post must fail with exit code 1 and the header refusal
        // on stderr.
        Run wrong = admin({QStringLiteral("import-zipcodes"), QStringLiteral("--dir"), app, QStringLiteral("--post"), names});
        QCOMPARE(wrong.exitCode, 1);
        QVERIFY2(wrong.err.contains(QStringLiteral("不是中華郵政 3+3 郵遞區號檔")), qPrintable(wrong.err));
        Run missing = admin({QStringLiteral("import-zipcodes"), QStringLiteral("--dir"), app});
        QCOMPARE(missing.exitCode, 1);
        // Neither failed run touched the shipped districts.
        QCOMPARE(count(), static_cast<int>(shippedDistricts().size()));

        // The same translation file is given twice; the report still says 1 of 2 streets, so a
        // repeated pair is not counted twice.
        Run ok = admin({QStringLiteral("import-zipcodes"), QStringLiteral("--dir"), app, QStringLiteral("--post"), post,
                        QStringLiteral("--names"), names, QStringLiteral("--names"), names});
        QVERIFY2(ok.exitCode == 0, qPrintable(ok.err));
        QVERIFY2(ok.out.contains(QStringLiteral("2 postal-code rows")), qPrintable(ok.out));
        QVERIFY2(ok.out.contains(QStringLiteral("English names for 1 of 2 streets")), qPrintable(ok.out));
        QCOMPARE(count(), 2);
    }
};

// The test class is declared in this .cpp, so its moc output is included right after for Q_OBJECT
// to link.
ORBEL_TEST_GUILESS_MAIN(TestAddressImport)
#include "test_address_import.moc"
