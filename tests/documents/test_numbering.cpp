/*
 * Tests document numbering: how a date pattern is rendered, and how proposeNumber picks the next
 * number. proposals sets up, for company A, the C006 setting, an optional nosetup rule stored
 * under the sale type, and existing stock_m numbers. It then expects either a number or a refusal
 * whose text starts with the given prefix. A number is the prefix, the rendered date and a
 * zero-padded sequence one past the highest well-formed number with the same base. otherSeries
 * repeats this for a voucher series kept in a table of a second database.
 */
#include "support/test_db.h"
#include "support/test_main.h"
#include "documents/numbering.h"

#include <QTest>

using namespace orbel;

namespace {
const QString A = QStringLiteral("A");
}

class TestNumbering : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    // Letters match in either case, and longer runs are taken first. In YYYMMMDDD, YYY becomes YY
    // plus a lone Y, which is copied as is, while MMM becomes MM plus M and DDD becomes DD plus D,
    // giving 25 Y 03 3 04 4.
    void datePattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        const QDate d(2025, 3, 14), early(2025, 3, 4);
        QTest::newRow("YYMMDD") << "YYMMDD" << d << "250314";
        QTest::newRow("lower case is the same") << "yymmdd" << d << "250314";
        QTest::newRow("YYYYMM") << "YYYYMM" << d << "202503";
        QTest::newRow("M and D without zeros") << "YYYY.M.D-" << early << "2025.3.4-";
        QTest::newRow("longest first") << "YYYMMMDDD" << early << "25Y033044";
        // Characters that are not date letters, non-Latin ones included, are copied unchanged.
        QTest::newRow("other characters copied") << "單X/Q" << d << "單X/Q";
        QTest::newRow("empty") << "" << d << "";
    }

    void datePattern()
    {
        QFETCH(QString, pattern);
        QFETCH(QDate, date);
        QTEST(formatDatePattern(pattern, date), "text");
    }

    void proposals_data()
    {
        QTest::addColumn<QString>("rule");      // "prefix|pattern|width" for the nosetup row of 銷貨, "" for none
        QTest::addColumn<QString>("c006");      // company setting C006
        QTest::addColumn<QStringList>("existing");  // "comp|type|number"
        QTest::addColumn<QString>("type");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");  // the number, or "!" + the start of the refusal
        const QDate d(2025, 3, 14);
        const QString sale = QStringLiteral("銷貨");
        // With no nosetup row, the prefix comes from C006 and the date is YYMMDD with three
        // digits: A + 250314 + 001.
        QTest::newRow("no row: C006 prefix, sequence 1") << "" << "A" << QStringList{} << sale << d << "A250314001";
        // The highest existing sequence under the same base counts, so 007 gives 008.
        QTest::newRow("after the highest")
            << "" << "A" << QStringList{"A|銷貨|A250314003", "A|銷貨|A250314007"} << sale << d << "A250314008";
        QTest::newRow("other types and companies do not count")
            << "" << "A" << QStringList{"A|進貨|A250314009", "B|銷貨|A250314005"} << sale << d << "A250314001";
        // An empty C006 gives numbers with no prefix.
        QTest::newRow("empty prefix") << "" << "" << QStringList{"A|銷貨|250314001"} << sale << d << "250314002";
        QTest::newRow("another date restarts")
            << "" << "A" << QStringList{"A|銷貨|A250314007"} << sale << QDate(2025, 3, 15) << "A250315001";
        // The nosetup row wins over C006: prefix S, YYYYMM and four digits, so S2025030041 gives
        // S2025030042.
        QTest::newRow("nosetup row YYYYMM, 4 digits") << "S|YYYYMM|4" << "A" << QStringList{"A|銷貨|S2025030041"} << sale
                                                      << d << "S2025030042";
        QTest::newRow("M and D without zeros") << "P|YY-M-D-|3" << "" << QStringList{} << sale << QDate(2025, 3, 4)
                                               << "P25-3-4-001";
        // Sequence parts that are not all digits or not exactly three long are skipped: 0A9, ABC,
        // 00099 and ' 99'.
        QTest::newRow("hand-typed odd numbers are passed over")
            << "" << "A"
            << QStringList{"A|銷貨|A250314007", "A|銷貨|A2503140A9", "A|銷貨|A250314ABC", "A|銷貨|A25031400099",
                           "A|銷貨|A250314 99"}
            << sale << d << "A250314008";
        QTest::newRow("only odd numbers") << "" << "A" << QStringList{"A|銷貨|A250314XYZ"} << sale << d << "A250314001";
        // A250314001 starts with the base A2503, but its tail 14001 is not three digits, so only
        // A2503002 counts.
        QTest::newRow("a longer base is not this one")
            << "A|YYMM|3" << "" << QStringList{"A|銷貨|A250314001", "A|銷貨|A2503002"} << sale << d << "A2503003";
        QTest::newRow("width 0 counts as 3") << "A|YYMMDD|0" << "" << QStringList{} << sale << d << "A250314001";
        // Two digits end at 99, so no next number fits and the proposal is refused.
        QTest::newRow("width overflow refused")
            << "A|YYMMDD|2" << "" << QStringList{"A|銷貨|A25031499"} << sale << d << "!單號 A250314 的 2 位流水號已用完";
        // % and _ are matched literally, so AB%250314005 and A_X250314007 do not share the base
        // A_%250314.
        QTest::newRow("% and _ in the prefix are literal")
            << "A_%|YYMMDD|3" << ""
            << QStringList{"A|銷貨|AB%250314005", "A|銷貨|A_X250314007", "A|銷貨|A_%250314002"} << sale << d
            << "A_%250314003";
        // The tool-return type uses the rule stored under the sale type, but counts only its own
        // numbers. Its R250314001 gives 002, and the sale's 004 is ignored.
        QTest::newRow("a tool return borrows the sale's rule, counts its own")
            << "R|YYMMDD|3" << "A" << QStringList{"A|銷貨|R250314004", "A|歸還|R250314001"} << "歸還" << d
            << "R250314002";
    }

    void proposals()
    {
        QFETCH(QString, rule);
        QFETCH(QString, c006);
        QFETCH(QStringList, existing);
        QFETCH(QString, type);
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        // C006 is inserted on every row, as an empty value for the no-prefix rows.
        db.exec(QStringLiteral("insert into sysset (comp, sysno, sysval) values (?, ?, ?)"), {A, QStringLiteral("C006"), c006});
        if (!rule.isEmpty()) {
            const QStringList r = rule.split(QLatin1Char('|'));
            // The width text is turned into the integer no_num column.
            db.exec(QStringLiteral("insert into nosetup (comp, no_type, no_mark, no_date, no_num) values (?, ?, ?, ?, ?)"),
                    {A, QStringLiteral("銷貨"), r[0], r[1], r[2].toInt()});
        }
        for (const QString &e : existing) {
            const QStringList p = e.split(QLatin1Char('|'));
            db.exec(QStringLiteral("insert into stock_m (comp, stock_type, stock_no) values (?, ?, ?)"), {p[0], p[1], p[2]});
        }
        // The result is a variant holding either the proposed number or a Refusal.
        const auto got = proposeNumber(db, documentSeries(A, type), date);
        if (expected.startsWith(QLatin1Char('!'))) {
            const auto *r = std::get_if<Refusal>(&got);
            // Getting a number where a refusal was expected fails with that number in the message.
            if (!r) QFAIL(qPrintable(QStringLiteral("proposed ") + std::get<QString>(got)));
            QVERIFY2(r->text.startsWith(expected.mid(1)), qPrintable(r->text));
        } else {
            if (const auto *r = std::get_if<Refusal>(&got)) QFAIL(qPrintable(r->text));
            QCOMPARE(std::get<QString>(got), expected);
        }
    }

    // Vouchers: their own table and column, no type, their own defaults, in a second database.
    void otherSeries()
    {
        ORBEL_TEST_DB(t);
        ORBEL_TEST_DB(v);
        // The voucher table exists only in the second database v. The nosetup row inserted into t
        // further down still changes the result, so settings come from t and existing numbers from
        // v.
        v.db().exec(QStringLiteral("create table fincm (comp TEXT, finm_no TEXT)"));
        v.db().exec(QStringLiteral("insert into fincm (comp, finm_no) values ('A', 'F250314002'), ('B', 'F250314008')"));
        NumberSeries s;
        s.comp = A;
        s.kind = QStringLiteral("傳票");
        s.table = QStringLiteral("fincm");
        s.numberColumn = QStringLiteral("finm_no");
        // An empty typeColumn means the type plays no part. B's F250314008 is still ignored, so
        // A's F250314002 gives F250314003.
        s.typeColumn.clear();
        s.defaultPrefix = QStringLiteral("F");
        const QDate d(2025, 3, 14);
        QCOMPARE(std::get<QString>(proposeNumber(t.db(), v.db(), s, d)), QStringLiteral("F250314003"));
        // The company's own rule wins over the defaults.
        t.db().exec(QStringLiteral("insert into nosetup (comp, no_type, no_mark, no_date, no_num) values ('A', '傳票', 'V', 'YYYYMMDD', 2)"));
        QCOMPARE(numberRule(t.db(), s), (NumberRule{QStringLiteral("V"), QStringLiteral("YYYYMMDD"), 2}));
        QCOMPARE(std::get<QString>(proposeNumber(t.db(), v.db(), s, d)), QStringLiteral("V2025031401"));
        // An invalid QDate gives a refusal instead of a number.
        QVERIFY(std::holds_alternative<Refusal>(proposeNumber(t.db(), v.db(), s, QDate())));
    }
};

ORBEL_TEST_GUILESS_MAIN(TestNumbering)
#include "test_numbering.moc"
