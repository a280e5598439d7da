// The templates of the stock and sales lists, each filled with two rows of
// its `list` dataset and the values its window answers: it prepares with no
// name left unknown, no text runs out of its column, and the PDF shows the
// caption, the filters, every row and the total.

#include "platform/numbers.h"
#include "platform/report/engine.h"
#include "platform/report/layout.h"
#include "platform/report/report_output.h"
#include "support/pdf_text.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QBuffer>
#include <QImage>
#include <QTest>

using namespace orbel;

namespace {

struct ListCase {
    QString file;             // under rep/
    QString title;            // the caption the window gives
    QStringList columns;      // of the `list` dataset
    QList<QVariantList> rows; // in the columns' order
    QVariantMap filters;      // the list's own values, shown in the page header
    QVariantMap flags;        // answered too, "true"/"false", not printed
    QString key;              // a column that tells the rows apart
    QString total;            // the column the summary totals
    QString totalMask;        // the mask variable of that column
};

const QVariantMap kMasks{{"sfor1", "#,##0"}, {"qfor1", "#,##0"}, {"pfor1", "#,##0.00"}};
const QString kCompany = QStringLiteral("晴天花藝有限公司");

QStringList columns(const char *names) { return QString::fromLatin1(names).split(u' '); }

const std::vector<ListCase> &cases()
{
    static const std::vector<ListCase> all{
        {"list2.xml", "庫存現量",
         columns("item_no item_name item_cat stock_num item_ps item_stock item_cost"),
         {{"P-1001", "紅玫瑰花束十二朵裝附緞帶與卡片", "花材", 1200, "束", 50, 350.5},
          // No cost for a user who may not see it.
          {"P-1002", "陶瓷花器", "器皿", 34, "個", 10, QVariant()}},
         {{"date1", "2025/03/31"}, {"store", "總公司"}},
         {{"u_cost", "true"}},
         "item_no", "stock_num", "qfor1"},
        {"list5.xml", "庫存分布",
         columns("item_no item_name stock_store stock_num item_ps"),
         {{"P-1001", "紅玫瑰花束", "台北倉", 1200, "束"}, {"P-1001", "紅玫瑰花束", "台中店", 34, "束"}},
         {{"date1", "2025/03/31"}},
         {{"u_cost", "false"}},
         "stock_store", "stock_num", "qfor1"},
        {"list18.xml", "庫存異動明細",
         columns("stock_date stock_store stock_type stock_no item_no item_name stock_num"),
         {{"2025/03/03", "總公司", "進貨", "IN250303001", "P-1001", "紅玫瑰花束", 1200},
          {"2025/03/05", "總公司", "銷貨退回", "SR250305001", "P-1002", "陶瓷花器", -34}},
         {{"itemno1", "P-1000"}, {"itemno2", "P-1999"}, {"date1", "2025/03/01"}, {"date2", "2025/03/31"},
          {"store", "總公司"}},
         {},
         "stock_no", "stock_num", "qfor1"},
        {"list3d.xml", "銷貨日報表",
         columns("stock_type stock_store stock_date stock_no stock_ip stock_name stock_cash stock_cash1 "
                 "stock_sum stock_text stock_acct stock_ivno stock_re stock_ar"),
         {{"銷貨", "總公司", "2025/03/03", "SA250303001", "C0001", "幸福婚禮顧問股份有限公司", "NT$", 1, 1234000, 61700,
           1295700, "AB12345678", 1000000, 295700},
          {"銷貨退回", "總公司", "2025/03/04", "SR250304001", "C0002", "雨林園藝", "NT$", 1, 200, 10, -210, "", 0,
           -210}},
         {{"date1", "2025/03/01"}, {"date2", "2025/03/31"}, {"cus1", "C0001"}, {"cus2", "C9999"}, {"cash1", "NT$"},
          {"store", "總公司"}},
         {{"dep", "false"}},
         "stock_no", "stock_acct", "sfor1"},
        {"list31.xml", "銷進貨明細表（銷貨）",
         columns("item_cat item_no item_name stock_date stock_type stock_no stock_store stock_ip item_cash "
                 "item_cash1 item_q item_p item_s memo1"),
         {{"花材", "P-1001", "紅玫瑰花束", "2025/03/03", "銷貨", "SA250303001", "總公司", "C0001", "NT$", 1, 1000, 1234.5,
           1234500, "婚禮會場布置，下午三點前送達"},
          {"花材", "P-1002", "白百合花束", "2025/03/04", "銷貨退回", "SR250304001", "總公司", "C0002", "NT$", 1, 2, 300,
           600, ""}},
         {{"date1", "2025/03/01"}, {"date2", "2025/03/31"}, {"store", "總公司"}, {"cus1", "C0001"},
          {"cus2", "C9999"}, {"item1", "P-1000"}, {"item2", "P-1999"}, {"cash1", "NT$"}},
         {},
         "stock_no", "item_s", "sfor1"},
        {"list13.xml", "銷貨利潤分析",
         columns("mgrp stock_no item_no item_name stock_date stock_type stock_store stock_sname stock_sale "
                 "stock_cash stock_cash1 item_q item_p stock_acct item_cost cost_total profit"),
         {{"P-1001", "SA250303001", "P-1001", "紅玫瑰花束", "2025/03/03", "銷貨", "總公司", "幸福婚顧", "王小明", "NT$", 1,
           1000, 1234.5, 1234500, 800.25, 800250, 434250},
          // A return: the amount, the cost and the profit all count against.
          {"P-1002", "SR250304001", "P-1002", "陶瓷花器", "2025/03/04", "銷貨退回", "總公司", "雨林園藝", "王小明",
           "NT$", 1, 2, 100, -200, 60, -120, -80}},
         {{"date1", "2025/03/01"}, {"date2", "2025/03/31"}, {"store", "總公司"}, {"cus1", "C0001"},
          {"cus2", "C9999"}, {"item1", "P-1000"}, {"item2", "P-1999"}, {"grp", "產品別"}},
         {},
         "stock_no", "profit", "sfor1"},
        {"list6.xml", "花具借出明細",
         columns("stock_type stock_store stock_date stock_no stock_ip cus_fname item_no item_name stock_num item_memo"),
         {{"借出", "總公司", "2025/03/03", "SA250303001", "C0001", "幸福婚禮顧問股份有限公司", "T-0001", "鐵藝拱門花架",
           -1250, "婚宴會場用"},
          {"歸還", "總公司", "2025/03/10", "SA250310001", "C0001", "幸福婚禮顧問股份有限公司", "T-0001", "鐵藝拱門花架",
           16, ""}},
         {{"date1", "2025/03/01"}, {"date2", "2025/03/31"}, {"cus1", "C0001"}, {"cus2", "C9999"},
          {"store", "總公司"}},
         {},
         "stock_no", "stock_num", "qfor1"},
    };
    return all;
}

const ListCase &caseNamed(const QString &file)
{
    for (const ListCase &c : cases())
        if (c.file == file) return c;
    qFatal("no list case %s", qPrintable(file));
}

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

class TestStockListTemplates : public QObject {
    Q_OBJECT
    QTemporaryDir out;

private slots:
    void eachListPrints_data()
    {
        QTest::addColumn<QString>("file");
        for (const ListCase &c : cases()) QTest::newRow(qPrintable(c.file)) << c.file;
    }

    void eachListPrints()
    {
        QFETCH(QString, file);
        const ListCase &c = caseNamed(file);

        report::Report r;
        QVERIFY2(r.load(QStringLiteral(ORBEL_SOURCE_DIR "/rep/") + c.file), qPrintable(r.error()));
        report::Dataset list(QStringLiteral("list"), c.columns);
        for (const QVariantList &row : c.rows) {
            QCOMPARE(row.size(), c.columns.size());
            list.addRow(row);
        }
        r.addDataset(list);
        // The chart picture every list is given (the window draws it for two of them).
        QImage picture(160, 70, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        report::Dataset chart(QStringLiteral("chart"), {QStringLiteral("image")});
        chart.addRow({png});
        r.addDataset(chart);
        // Only the names the window answers: any other is an error of prepare().
        r.setVariables([&c](const QString &name) -> std::optional<QVariant> {
            if (name == u"comp_title") return kCompany;
            if (name == u"title") return c.title;
            for (const QVariantMap *m : {&kMasks, &c.filters, &c.flags})
                if (m->contains(name)) return m->value(name);
            return std::nullopt;
        });
        const auto doc = r.prepare();
        QVERIFY2(doc, qPrintable(r.error()));
        QCOMPARE(doc->pages.size(), size_t(1));
        const QStringList cut = overflowing(*doc);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));

        // Kept in ORBEL_LIST_PDF_DIR when that is set, to look at.
        const QString keep = qEnvironmentVariable("ORBEL_LIST_PDF_DIR");
        const QString pdf =
            QDir(keep.isEmpty() ? out.path() : keep).filePath(QFileInfo(c.file).baseName() + QStringLiteral(".pdf"));
        QCOMPARE(report::writePdf(*doc, pdf), QString());
        QVERIFY(QFileInfo(pdf).size() > 0);
        if (!test::hasPdfText()) QSKIP("pdftotext is not installed: the PDF's text is not read back");

        QStringList expected{kCompany, c.title};
        for (const QVariant &v : c.filters) expected << v.toString();
        const int key = c.columns.indexOf(c.key), total = c.columns.indexOf(c.total);
        QVERIFY(key >= 0 && total >= 0);
        double sum = 0;
        for (const QVariantList &row : c.rows) {
            expected << row[key].toString();
            sum += row[total].toDouble();
        }
        expected << formatByMask(sum, kMasks.value(c.totalMask).toString());
        const QString text = test::pdfText(pdf);
        QVERIFY(!text.isEmpty());
        for (const QString &e : expected) QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" missing from:\n") + text));
    }
};

ORBEL_TEST_MAIN(TestStockListTemplates)
#include "test_stock_list_templates.moc"
