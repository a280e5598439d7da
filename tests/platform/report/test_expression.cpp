/*
 * Tests the report expression language in two ways: parsing bracketed text into tokens, and
 * printing that text through a whole prepared report. The parse test turns tokens into a compact
 * string with describe() and compares it, or compares the error text when parsing must fail. The
 * values and unknownNames tests both go through print(). It wraps one text object in generated
 * report XML around a chosen band and adds the fixed datasets users, company and lines, a variable
 * lookup and a fixed print time. It then prepares the report and returns every printed text, or
 * the error from fromText or prepare.
 */
#include "platform/report/engine.h"
#include "platform/report/expression.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel::report;

namespace {

// File name handed to Report::fromText; unknown-name errors quote it followed by ":3", because the
// generated XML puts the text element on its third line.
const QString kFile = QStringLiteral("/forms/e.xml");

// Renders each token as "L:text", "F:dataset.field", "V:name", a built-in name, or
// "FUNC:argument", joined by '|', so one string comparison checks the whole token list.
QString describe(const Expression &e)
{
    QStringList parts;
    for (const Token &t : e.tokens()) {
        switch (t.kind) {
        case Token::Kind::Literal: parts << QStringLiteral("L:") + t.text; break;
        case Token::Kind::Field: parts << QStringLiteral("F:%1.%2").arg(t.dataset, t.field); break;
        case Token::Kind::Variable: parts << QStringLiteral("V:") + t.text; break;
        case Token::Kind::Page: parts << QStringLiteral("Page"); break;
        case Token::Kind::TotalPages: parts << QStringLiteral("TotalPages"); break;
        case Token::Kind::Date: parts << QStringLiteral("Date"); break;
        case Token::Kind::Time: parts << QStringLiteral("Time"); break;
        case Token::Kind::Line: parts << QStringLiteral("Line"); break;
        case Token::Kind::Aggregate: {
            // Indexed by int(t.fn), so this table must list the functions in the enumerators'
            // order; the SUM/COUNT/AVG rows of parse_data catch a mismatch.
            static const char *names[] = {"SUM", "COUNT", "AVG", "MIN", "MAX"};
            // COUNT() has no dataset or field and prints "COUNT:", COUNT(a) prints "COUNT:a", and
            // SUM(a.b) prints "SUM:a.b".
            const QString arg = t.field.isEmpty() ? t.dataset : t.dataset + u'.' + t.field;
            parts << QStringLiteral("%1:%2").arg(QLatin1String(names[int(t.fn)]), arg);
            break;
        }
        }
    }
    // An expression with no tokens yields an empty string, which is what the "empty" row expects.
    return parts.join(u'|');
}

// Three rows chosen for edge cases: a null note, an empty note, an invalid date and negative
// numbers. Amounts sum to 1234.5 + 0.1 - 3.0 = 1231.6 and qty averages (3 + 4 - 2) / 3 = 1.666….
Dataset users()
{
    Dataset d(QStringLiteral("users"), {"user_no", "user_name", "amount", "day", "qty", "note"});
    d.addRow({"001", "王小明", 1234.5, QDate(2026, 3, 5), 3, QVariant()});
    d.addRow({"002", "李大華", 0.1, QDate(2026, 12, 31), 4, "備註"});
    d.addRow({"003", "陳美玲", -3.0, QDate(), -2, ""});
    return d;
}

// The texts one object prints in a band ("masterData": once a row), in page order.
struct Printed {
    // One entry per printed item; empty when parsing or preparing failed.
    QStringList texts;
    // Parse error from fromText, or the report's error after prepare.
    QString error;
};

// In a masterData band the text prints once per users row. For any other band type an empty
// masterData band for users is appended, so users still counts as printed by a data band and can
// be totalled.
Printed print(const QString &bandType, const QString &expression, const QString &mask)
{
    const QString band = bandType == u"masterData" ? QStringLiteral("<band type=\"masterData\" dataset=\"users\" height=\"5\">")
                                                   : QStringLiteral("<band type=\"%1\" height=\"5\">").arg(bandType);
    // Mask and expression are HTML-escaped so quotes, '&' and '<' in them cannot break the XML
    // attribute or element.
    const QString xml = QStringLiteral("<report>\n%1\n<text x=\"0\" y=\"0\" width=\"150\" height=\"5\" mask=\"%2\">%3</text>\n"
                                       "</band>\n%4</report>")
                            .arg(band, mask.toHtmlEscaped(), expression.toHtmlEscaped(),
                                 bandType == u"masterData" ? QString()
                                                           : QStringLiteral("<band type=\"masterData\" dataset=\"users\" height=\"5\"/>"));
    Printed out;
    auto report = Report::fromText(xml, kFile, &out.error);
    // A parse failure leaves texts empty with the reason in out.error.
    if (!report)
        return out;
    report->addDataset(users());
    // company has one row and no band of its own, so its fields read that first row.
    Dataset company(QStringLiteral("company"), {"comp_name"});
    company.addRow({"歐貝爾"});
    report->addDataset(company);
    // lines has no rows and no band; totalling it must fail, as unknownNames expects.
    Dataset lines(QStringLiteral("lines"), {"qty"});
    report->addDataset(lines);
    // Returning std::nullopt means the name is unknown and an error follows. A null QVariant means
    // the variable exists but prints nothing, as in the "null variable" row.
    report->setVariables([](const QString &name) -> std::optional<QVariant> {
        if (name == u"comp_title")
            return QStringLiteral("歐貝爾商行");
        if (name == u"rate")
            return 0.05;
        if (name == u"nothing")
            return QVariant();
        return std::nullopt;
    });
    // Fixed so [Date] [Time] prints "2026/03/05 09:07"; the seconds are not shown.
    report->setPrintTime(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 30)));
    const auto doc = report->prepare();
    // Taken even when a document came back, because values() requires it to be empty.
    out.error = report->error();
    if (!doc)
        return out;
    // The report holds a single text object, so each collected text is one printing of it, in page
    // order.
    for (const Page &p : doc->pages) {
        for (const PageItem &i : p.items)
            out.texts << i.text;
    }
    return out;
}

} // namespace

class TestExpression : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void values_data();
    void values();
    void unknownNames_data();
    void unknownNames();
};

void TestExpression::parse_data()
{
    QTest::addColumn<QString>("text");
    // An empty value here means parsing must fail with the error column's text.
    QTest::addColumn<QString>("tokens");  // empty with an error
    QTest::addColumn<QString>("error");

    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("literal") << QStringLiteral("使用者清單") << QStringLiteral("L:使用者清單") << QString();
    QTest::newRow("page footer") << QStringLiteral("第 [Page] 頁 / 共 [TotalPages] 頁")
                                 << QStringLiteral("L:第 |Page|L: 頁 / 共 |TotalPages|L: 頁") << QString();
    QTest::newRow("field, spaces inside") << QStringLiteral("[ users.user_no ]") << QStringLiteral("F:users.user_no") << QString();
    QTest::newRow("built-ins ignore case") << QStringLiteral("[page][DATE][time][Line]") << QStringLiteral("Page|Date|Time|Line")
                                           << QString();
    // Function names ignore case and the spaces inside the parentheses are trimmed.
    QTest::newRow("functions") << QStringLiteral("[sum( a.b )][Count()][COUNT(a)][avg(a.b)][min(a.b)][max(a.b)]")
                               << QStringLiteral("SUM:a.b|COUNT:|COUNT:a|AVG:a.b|MIN:a.b|MAX:a.b") << QString();
    QTest::newRow("variable") << QStringLiteral("[comp_title]") << QStringLiteral("V:comp_title") << QString();
    // "[[" reads as a literal '[' while a lone "]" stays as typed, so "[[x]] [[" gives "[x]] [".
    QTest::newRow("escaped bracket") << QStringLiteral("[[x]] [[") << QStringLiteral("L:[x]] [") << QString();
    // The unclosed-bracket error quotes the whole input text.
    QTest::newRow("unclosed") << QStringLiteral("共 [COUNT() 筆") << QString() << QStringLiteral("unclosed [ in \"共 [COUNT() 筆\"");
    QTest::newRow("empty brackets") << QStringLiteral("x [ ] y") << QString() << QStringLiteral("empty []");
    QTest::newRow("unknown function") << QStringLiteral("[FOO(a.b)]") << QString() << QStringLiteral("unknown function FOO in [FOO(a.b)]");
    QTest::newRow("sum without field") << QStringLiteral("[SUM(a)]") << QString() << QStringLiteral("SUM takes dataset.field: [SUM(a)]");
    QTest::newRow("count of a field") << QStringLiteral("[COUNT(a.b)]") << QString()
                                      << QStringLiteral("COUNT takes nothing or a dataset name: [COUNT(a.b)]");
    QTest::newRow("two dots") << QStringLiteral("[a.b.c]") << QString() << QStringLiteral("bad field name [a.b.c]");
    QTest::newRow("two words") << QStringLiteral("[two words]") << QString() << QStringLiteral("bad name [two words]");
}

void TestExpression::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, tokens);
    QFETCH(QString, error);

    QString why;
    const auto e = Expression::parse(text, &why);
    // Parsing must succeed exactly when no error is expected; the error text is compared only on
    // failure.
    QCOMPARE(bool(e), error.isEmpty());
    if (e)
        QCOMPARE(describe(*e), tokens);
    else
        QCOMPARE(why, error);
}

void TestExpression::values_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("texts");

    // m prints once per users row; s prints once, after the data.
    const QString m = QStringLiteral("masterData");
    const QString s = QStringLiteral("summary");
    QTest::newRow("literal") << m << QStringLiteral("使用者") << QString() << QStringList{"使用者", "使用者", "使用者"};
    QTest::newRow("fields") << m << QStringLiteral("[users.user_no] [users.user_name]") << QString()
                            << QStringList{"001 王小明", "002 李大華", "003 陳美玲"};
    QTest::newRow("names ignore case") << m << QStringLiteral("[USERS.User_No]") << QString() << QStringList{"001", "002", "003"};
    QTest::newRow("number by mask") << m << QStringLiteral("[users.amount]") << QStringLiteral("#,##0.00")
                                    << QStringList{"1,234.50", "0.10", "-3.00"};
    // Without a mask, numbers use their shortest form: 1234.5, 0.1 and -3 rather than -3.0.
    QTest::newRow("number without mask") << m << QStringLiteral("[users.amount]") << QString() << QStringList{"1234.5", "0.1", "-3"};
    QTest::newRow("mask inside text") << m << QStringLiteral("數量 [users.qty] 個") << QStringLiteral("0.0")
                                      << QStringList{"數量 3.0 個", "數量 4.0 個", "數量 -2.0 個"};
    QTest::newRow("mask leaves text alone") << m << QStringLiteral("[users.user_name]") << QStringLiteral("#,##0")
                                            << QStringList{"王小明", "李大華", "陳美玲"};
    // The third row's invalid date prints an empty text, and empty results leave no item, so three
    // rows give two entries.
    QTest::newRow("dates, invalid prints nothing") << m << QStringLiteral("[users.day]") << QString()
                                                   << QStringList{"2026/03/05", "2026/12/31"};
    // Both the null note and the empty note print nothing, leaving only the second row's text.
    QTest::newRow("null and empty print nothing") << m << QStringLiteral("[users.note]") << QString() << QStringList{"備註"};
    QTest::newRow("variable") << m << QStringLiteral("[comp_title] 使用者清單") << QString()
                              << QStringList{"歐貝爾商行 使用者清單", "歐貝爾商行 使用者清單", "歐貝爾商行 使用者清單"};
    QTest::newRow("variable by mask") << s << QStringLiteral("稅率 [rate]") << QStringLiteral("0.00") << QStringList{"稅率 0.05"};
    QTest::newRow("null variable") << s << QStringLiteral("[nothing]x") << QString() << QStringList{"x"};
    QTest::newRow("dataset without band: its first row") << s << QStringLiteral("[company.comp_name]") << QString()
                                                        << QStringList{"歐貝爾"};
    QTest::newRow("escaped bracket") << s << QStringLiteral("[[備註] a]b") << QString() << QStringList{"[備註] a]b"};
    // Line counts data rows from 1, while all three rows fit on page 1 of 1.
    QTest::newRow("line, page, total pages") << m << QStringLiteral("[Line]/[Page]/[TotalPages]") << QString()
                                             << QStringList{"1/1/1", "2/1/1", "3/1/1"};
    QTest::newRow("date and time") << s << QStringLiteral("[Date] [Time]") << QString() << QStringList{"2026/03/05 09:07"};
    // A dataset field read in the summary band takes the last row, "003".
    QTest::newRow("summary field: the last row") << s << QStringLiteral("[users.user_no]") << QString() << QStringList{"003"};
    QTest::newRow("sum by mask") << s << QStringLiteral("[SUM(users.amount)]") << QStringLiteral("#,##0.00")
                                 << QStringList{"1,231.60"};
    // The double sum of 1234.5, 0.1 and -3.0 may carry rounding error, yet the unmasked output
    // must still read 1231.6.
    QTest::newRow("sum drops binary noise") << s << QStringLiteral("[SUM(users.amount)]") << QString() << QStringList{"1231.6"};
    QTest::newRow("counts") << s << QStringLiteral("[COUNT()] [COUNT(users)]") << QString() << QStringList{"3 3"};
    // 5 / 3 printed with ten decimals.
    QTest::newRow("average") << s << QStringLiteral("[AVG(users.qty)]") << QString() << QStringList{"1.6666666667"};
    QTest::newRow("average by mask") << s << QStringLiteral("[AVG(users.qty)]") << QStringLiteral("0.00") << QStringList{"1.67"};
    QTest::newRow("min and max") << s << QStringLiteral("[MIN(users.amount)]~[MAX(users.amount)]") << QString()
                                 << QStringList{"-3~1234.5"};
    // The notes are null, empty or text, so no numbers exist: SUM gives 0 and AVG gives nothing.
    QTest::newRow("sum of no numbers") << s << QStringLiteral("[SUM(users.note)]|[AVG(users.note)]") << QString()
                                       << QStringList{"0|"};
    // Inside the data band a total covers only the current row, so each row prints its own amount.
    QTest::newRow("data band total: its own row") << m << QStringLiteral("[SUM(users.amount)]") << QString()
                                                  << QStringList{"1234.5", "0.1", "-3"};
}

void TestExpression::values()
{
    QFETCH(QString, band);
    QFETCH(QString, expression);
    QFETCH(QString, mask);
    QFETCH(QStringList, texts);

    const Printed p = print(band, expression, mask);
    // The error is shown as the failure message, so a broken expression reports why.
    QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
    QCOMPARE(p.texts, texts);
}

void TestExpression::unknownNames_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("error");

    QTest::newRow("field") << "masterData" << QStringLiteral("名稱 [users.nosuch]")
                           << QStringLiteral("unknown field users.nosuch in /forms/e.xml:3");
    QTest::newRow("dataset") << "summary" << QStringLiteral("[nosuch.user_no]")
                             << QStringLiteral("unknown dataset nosuch in /forms/e.xml:3");
    QTest::newRow("variable") << "pageHeader" << QStringLiteral("[comp_titel]")
                              << QStringLiteral("unknown variable comp_titel in /forms/e.xml:3");
    QTest::newRow("field of a total") << "summary" << QStringLiteral("[SUM(users.nosuch)]")
                                      << QStringLiteral("unknown field users.nosuch in /forms/e.xml:3");
    // Even though lines is a known dataset, it has no data band, so SUM over it is refused.
    QTest::newRow("total of a dataset without band") << "summary" << QStringLiteral("[SUM(lines.qty)]")
                                                     << QStringLiteral("dataset lines is not printed by a data band, so it cannot be totalled in /forms/e.xml:3");
    QTest::newRow("count of an unknown dataset") << "pageFooter" << QStringLiteral("[COUNT(nosuch)]")
                                                 << QStringLiteral("unknown dataset nosuch in /forms/e.xml:3");
}

void TestExpression::unknownNames()
{
    QFETCH(QString, band);
    QFETCH(QString, expression);
    QFETCH(QString, error);

    const Printed p = print(band, expression, QString());
    QCOMPARE(p.error, error);
    // Any error leaves no printed text.
    QVERIFY(p.texts.isEmpty());
}

ORBEL_TEST_MAIN(TestExpression)
#include "test_expression.moc"
