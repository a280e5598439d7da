// The templates of the workshop's lists, each given what its list gives over
// a small workshop (every job, the detail ticks on): it prepares with no
// name left unknown, no text runs out of its column, and the PDF shows the
// company, the caption, every job, the lines asked for and the totals.

#include "platform/numbers.h"
#include "platform/report/engine.h"
#include "platform/report/layout.h"
#include "platform/report/report_output.h"
#include "service/service_list_fixture.h"
#include "service/service_list_print.h"
#include "support/pdf_text.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace orbel;
namespace ws = orbel::test::workshop;

Q_DECLARE_METATYPE(orbel::ServiceListKind)

namespace {

using K = ServiceListKind;

// Texts that do not wrap and are wider than their box run into the next column.
QStringList overflowing(const report::ReportDocument &doc)
{
    const double toPx = report::detail::kMeasureDpi / 25.4;
    QStringList out;
    for (const report::Page &p : doc.pages)
        for (const report::PageItem &i : p.items) {
            if (i.kind != report::PageItem::Kind::Text || i.text.isEmpty() || i.style.wordWrap) continue;
            const double widthMm = report::detail::metricsFor(i.style).horizontalAdvance(i.text) / toPx;
            if (widthMm > i.rectMm.width() + 0.2)
                out << QStringLiteral("%1 (%2 mm in %3 mm)").arg(i.text).arg(widthMm, 0, 'f', 1).arg(i.rectMm.width());
        }
    return out;
}

}  // namespace

class TestServiceListTemplates : public QObject {
    Q_OBJECT
    QTemporaryDir out;

private slots:
    void eachListPrints_data()
    {
        QTest::addColumn<ServiceListKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("shown");  // beyond the company, the title and the job numbers
        QTest::newRow("slist1") << K::ItemStats << "維修項目統計"
                                << QStringList{"維修類別：保養", "換機油濾芯", ws::HostileItem, "5,000"};
        QTest::newRow("slist2") << K::Progress << "維修狀況查詢" << QStringList{ws::HostileState, "說明002", "共 4 筆"};
        QTest::newRow("slist3") << K::Accounts << "維修帳款查詢"
                                << QStringList{"維修明細", "零件明細", "收款明細", "零件P2", "1,702", "1,705"};
        QTest::newRow("slist5") << K::Profit << "維修利潤統計"
                                << QStringList{"維修明細", "零件明細", "1,135", "1,705"};
        QTest::newRow("slist6") << K::History << "維修歷史查詢" << QStringList{"煞車", "5,000"};
        QTest::newRow("slist10") << K::PartsUsage << "零件使用統計" << QStringList{"零件：P1", "零件P2", "455"};
    }

    void eachListPrints()
    {
        QFETCH(ServiceListKind, kind);
        QFETCH(QString, title);
        QFETCH(QStringList, shown);
        test::TestDb t(test::kSqlite);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const Db db = t.db();
        ws::open(db);
        ListFilter f;
        f.ticks[servicelist::Detail] = true;
        f.ticks[servicelist::Detail2] = true;
        const ListRows rows = runServiceList(kind, db, ws::A, f, true);
        QVERIFY(!rows.rows.empty());
        const SlipMasks masks{QStringLiteral("#,##0"), QStringLiteral("#,##0.00"), QStringLiteral("#,##0")};
        const ServiceListPrint p = serviceListPrint(kind, db, ws::A, f, rows, masks, true);

        report::Report r;
        QVERIFY2(r.load(QStringLiteral(ORBEL_SOURCE_DIR "/rep/") + serviceListTemplate(kind)), qPrintable(r.error()));
        for (const auto &[name, table] : p.datasets)
            r.addDataset(report::Dataset::fromRecords(name, table.rows, table.columns));
        // Only the names the list answers: any other is an error of prepare().
        r.setVariables([&p](const QString &name) -> std::optional<QVariant> {
            if (p.variables.contains(name)) return p.variables.value(name);
            return std::nullopt;
        });
        const auto doc = r.prepare();
        QVERIFY2(doc, qPrintable(r.error()));
        QVERIFY(!doc->pages.empty());
        const QStringList cut = overflowing(*doc);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));

        // Kept in ORBEL_LIST_PDF_DIR when that is set, to look at.
        const QString keep = qEnvironmentVariable("ORBEL_LIST_PDF_DIR");
        const QString pdf = QDir(keep.isEmpty() ? out.path() : keep)
                                .filePath(QFileInfo(serviceListTemplate(kind)).baseName() + QStringLiteral(".pdf"));
        QCOMPARE(report::writePdf(*doc, pdf), QString());
        if (!test::hasPdfText()) QSKIP("pdftotext is not installed: the PDF's text is not read back");
        const QString text = test::pdfText(pdf);
        QVERIFY(!text.isEmpty());
        QStringList expected{QStringLiteral("頂好汽車修護廠"), title};
        for (const QSqlRecord &row : rows.rows) expected << orbel::text(row, QStringLiteral("ser_no"));
        expected << shown;
        // The PDF's reader may drop the spaces between words.
        const QRegularExpression space(QStringLiteral("\\s"));
        const QString packed = QString(text).remove(space);
        for (QString e : expected)
            QVERIFY2(packed.contains(e.remove(space)), qPrintable(e + QStringLiteral(" missing from:\n") + text));
        QVERIFY(!text.contains(QStringLiteral("別家")));
    }
};

ORBEL_TEST_MAIN(TestServiceListTemplates)
#include "test_service_list_templates.moc"
