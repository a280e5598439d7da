// 發票統計 driven as a shopkeeper would after a day of invoiced sales, on
// both engines: loading, loading again, clearing, typed rows, the print.

#include "invoice/invoice_books.h"
#include "invoice/windows/tax_register_window.h"
#include "masters/demo_masters.h"
#include "platform/numbers.h"
#include "shell/company_setup.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/toolbar.h"
#include "masters/windows/partner_lookup.h"
#include "support/pdf_text.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "app/demo_documents.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlField>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace orbel;

namespace {

const QString kComp = QStringLiteral("ACME");
const QString kSale = QStringLiteral("銷貨");
const QString kTwo = QStringLiteral("二聯式");

// The invoiced sales of the day: their numbers and the sum of their totals.
struct Day {
    // Invoice numbers read back from the saved sale heads, in the order the sales were written.
    QStringList numbers;
    // Sum of stock_total over the invoiced sales only.
    double total = 0;
};

// count sales on day at the head store, every one but the last invoiced at
// the counter from the store's book, as the slip window saves them.
Day sellOn(const Db &db, const QDate &day, int count)
{
    // Quantity and amount patterns of %.0f and a 5% tax rate keep the written sales in whole
    // amounts. The company invoice kind is 二聯式.
    DocumentContext c;
    c.comp = kComp;
    c.userName = QStringLiteral("管理者");
    c.store = kHeadStore;
    c.qtyPattern = c.amountPattern = QStringLiteral("%.0f");
    c.taxRate = 0.05;
    c.companyInvType = kTwo;
    DemoDocumentWriter w(db, c);
    // Given to the writer as onBookEmpty: it generates 50 二聯式 numbers for the period of the date
    // and store, starting at AB followed by the period's year and month and 001. It returns true
    // only when generation gives an int above zero.
    w.onBookEmpty = [](const Db &db, const QString &store, const QDate &date) {
        const InvoicePeriod p = invoicePeriod(date);
        const auto r = generateInvoiceNumbers(db, {kComp, p.year, p.month, kTwo, store, kComp},
                                              QStringLiteral("AB") + p.year + p.month + QStringLiteral("001"), QStringLiteral("50"));
        return std::holds_alternative<int>(r) && std::get<int>(r) > 0;
    };
    // Customers whose number starts with C are dealt out in turn, sale i going to customer i
    // modulo their count.
    const std::vector<DemoPartner> customers = demoPartners(db, kComp, QStringLiteral("C"));
    // The first three items by number with a positive item_p1 become the lines of every sale.
    const auto items = db.rows(QStringLiteral("select item_no, item_name, item_ps, item_p1, item_cost from item where comp = ? "
                                              "and item_p1 > 0 order by item_no limit 3"),
                               {kComp});
    Day out;
    for (int i = 0; i < count; ++i) {
        DemoDocument d;
        d.type = kSale;
        d.date = day;
        // Sales are written ten minutes apart from 10:00: sale 0 at 10:00, sale 1 at 10:10.
        d.time = QTime(10, 0).addSecs(600 * i);
        d.store = kHeadStore;
        d.partner = &customers[size_t(i) % customers.size()];
        for (const QSqlRecord &it : items) {
            const double p = it.value(QStringLiteral("item_p1")).toDouble();
            // Sale i sells 1 + i of each item at item_p1, so later sales carry larger totals.
            d.lines.push_back({text(it, QStringLiteral("item_no")), text(it, QStringLiteral("item_name")), text(it, QStringLiteral("item_ps")),
                               double(1 + i), p, p, it.value(QStringLiteral("item_cost")).toDouble()});
        }
        d.paidShare = 1.0;
        // Every sale but the last is invoiced, so a count of 6 yields 5 numbers.
        d.invoice = i + 1 < count;
        // Invoice times run 10:10:00, 10:11:00 and so on, one minute apart.
        d.invoiceTime = QStringLiteral("10:%1:00").arg(10 + i);
        d.invoiceRand = QStringLiteral("1234");
        const auto saved = w.write(d);
        // On a refusal the sale's text is logged and an empty Day is returned, which makes the
        // count checks in init fail.
        if (!std::holds_alternative<QString>(saved)) {
            qWarning() << std::get<Refusal>(saved).text;
            return {};
        }
        // The sale without an invoice adds neither a number nor its total.
        if (!d.invoice) continue;
        // The number and total are read back from stock_m by the saved document number, so the
        // expectations match what the writer stored.
        const auto head = db.rows(QStringLiteral("select stock_ivno, stock_total from stock_m where comp = ? and stock_type = ? "
                                                 "and stock_no = ?"),
                                  {kComp, kSale, std::get<QString>(saved)});
        out.numbers << text(head.front(), QStringLiteral("stock_ivno"));
        out.total += head.front().value(QStringLiteral("stock_total")).toDouble();
    }
    return out;
}

using test::pdfText;

}  // namespace

class TestTaxRegisterWindow : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // Short names for the fixture's message log and for the answer it gives to questions.
    QList<MessageBoxQuestion> &messages = f.messages;
    bool &answer = f.answer;
    // The 2025-01-02 sales written in init, against which loading and printing are checked.
    Day day;
    // Temporary folder used as the session's temp folder and, by default, as the place for the
    // printed PDF.
    QTemporaryDir out;

    // loadSession fills the session from the database first. The fields set after it then override
    // whatever was loaded.
    WindowContext context(Rights r = {true, true, true, true, true, true})
    {
        WindowContext c;
        c.session.comp = kComp;
        c.session.userNo = kAdminUser;
        c.session.store = kHeadStore;
        loadSession(Db(conn::Main), c.session);
        c.session.amountFormat = QStringLiteral("#,##0.00");  // whole dollars here, grouped
        // The source directory is used as the application directory, so that the window can find
        // the templates kept there.
        c.session.appDir = QStringLiteral(ORBEL_SOURCE_DIR);  // the shipped templates
        c.session.folders.tempFolder = out.path();
        c.session.windowName = QStringLiteral("inv");
        c.session.rights = r;
        return c;
    }

    // The window on the period 114/01-02, category 銷.
    std::unique_ptr<TaxRegisterWindow> open(Rights r = {true, true, true, true, true, true})
    {
        // Opens the window on the period 114/01/01 to 114/02/28 with category 銷 and lists it. The
        // messages are cleared so that each test sees only the ones its own steps raise.
        auto w = std::make_unique<TaxRegisterWindow>(context(r));
        w->show();
        w->fromEdit()->setText(QStringLiteral("114/01/01"));
        w->toEdit()->setText(QStringLiteral("114/02/28"));
        w->categoryBox()->setCurrentText(QStringLiteral("銷"));
        w->list();
        messages.clear();
        return w;
    }

    // Collects the inv_no of every listed row in grid order.
    QStringList listed(const TaxRegisterWindow &w)
    {
        QStringList n;
        for (int i = 0; i < w.rows()->count(); ++i) n << w.rows()->text(i, QStringLiteral("inv_no"));
        return n;
    }

    // Counts every row of the inv register, whatever its category or date.
    int registerRows() { return Db(conn::Main).scalar(QStringLiteral("select count(*) from inv")).toInt(); }

    // Joins caption and text with a bar, so a whole exchange of questions can be compared in one
    // QCOMPARE.
    QStringList texts() const
    {
        QStringList t;
        for (const MessageBoxQuestion &m : messages) t << m.caption + QLatin1Char('|') + m.text;
        return t;
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        if (test::currentEngine() == test::kPostgres && !test::postgresAvailable()) QSKIP("no PostgreSQL server given");
        // The company name given here is what the printed report is later expected to show.
        const QString err = f.open(test::currentEngine(), QStringLiteral("pw"), QStringLiteral("頂好汽車保養廠"));
        QVERIFY2(err.isEmpty(), qPrintable(err));
        const Db db(conn::Main);
        {
            // The demo masters are committed before any sale is written, since sellOn reads
            // customers and items from them.
            Transaction tx(db);
            addDemoMasters(db, kComp, QStringLiteral("管理者"));
            tx.commit();
        }
        // The last day of the old period, then a day of the new one.
        QCOMPARE(sellOn(db, QDate(2024, 12, 31), 2).numbers.size(), 1);
        // Six sales on the day give five invoiced ones, the last sale being left without an
        // invoice.
        day = sellOn(db, QDate(2025, 1, 2), 6);
        QCOMPARE(day.numbers.size(), 5);
        messages.clear();
    }
    void cleanup()
    {
        f.close();
    }

    void loadFillsTheRegisterOnceAndTotalsMatchTheSlips()
    {
        auto w = open();
        QCOMPARE(w->windowName(), QStringLiteral("inv"));
        QCOMPARE(w->titleLabel()->text(), QStringLiteral("發票統計"));
        QCOMPARE(w->rows()->count(), 0);

        // With the fixture answering yes, loading asks both clear questions and then fills the
        // register.
        w->loadButton()->click();
        QCOMPARE(texts(), (QStringList{"清除確認|確定要清除嗎?", "清除確認|清除後整期資料都會不見!!"}));
        QStringList numbers = day.numbers;
        numbers.sort();
        QStringList shown = listed(*w);
        shown.sort();
        QCOMPARE(shown, numbers);  // every invoiced sale of the period, once
        QCOMPARE(w->totals().total, day.total);
        // Amount and tax of the loaded rows add back up to the slips' totals.
        QCOMPARE(w->totals().amount + w->totals().tax, day.total);
        QCOMPARE(w->totalTotalText(), formatByMask(day.total, QStringLiteral("#,##0")));
        // The first loaded row is expected to carry inv_ft 32 and the source type 銷貨.
        QCOMPARE(w->rows()->text(0, QStringLiteral("inv_ft")), QStringLiteral("32"));
        QCOMPARE(w->rows()->text(0, QStringLiteral("inv_stype")), kSale);

        // Again, clearing first: the same rows. Again, not clearing: nothing added.
        messages.clear();
        // A second load that clears first still leaves five rows in the register, so the rows are
        // not doubled.
        w->loadButton()->click();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(registerRows(), 5);
        messages.clear();
        // Saying no at the first question stops there: a single question, and the register and
        // totals are unchanged.
        answer = false;
        w->loadButton()->click();
        QCOMPARE(texts(), QStringList{"清除確認|確定要清除嗎?"});
        QCOMPARE(registerRows(), 5);
        QCOMPARE(w->rows()->count(), 5);
        QCOMPARE(w->totals().total, day.total);

        // Open dates bring the last period's sale too, once.
        answer = true;
        // With both dates empty the period has no bounds, so the 2024-12-31 sale is loaded too: 5
        // + 1 = 6 rows.
        w->fromEdit()->clear();
        w->toEdit()->clear();
        w->loadButton()->click();
        QCOMPARE(registerRows(), 6);
    }

    void loadRefusesAnotherCategoryAndHalfTypedDates()
    {
        auto w = open();
        // An empty category is refused before anything is written.
        w->categoryBox()->setCurrentText(QString());
        w->loadButton()->click();
        QCOMPARE(texts(), QStringList{"資料錯誤|類別只可以為銷或進"});
        QCOMPARE(registerRows(), 0);
        messages.clear();
        w->categoryBox()->setCurrentText(QStringLiteral("銷"));
        // A date typed only to the month is refused with 日期格式錯誤, and nothing is loaded.
        w->fromEdit()->setText(QStringLiteral("114/01"));
        w->loadButton()->click();
        QCOMPARE(texts(), QStringList{"資料錯誤|日期格式錯誤"});
        QCOMPARE(registerRows(), 0);
    }

    void clearTakesWhatIsListed()
    {
        const Db db(conn::Main);
        auto w = open();
        w->loadButton()->click();
        // A purchase row of the period and a sale row of the period before.
        db.insert(QStringLiteral("inv"), {{"comp", kComp}, {"inv_sn", 90}, {"inv_st", "進"}, {"inv_dat", "114/01/03"}, {"inv_no", "XY00000001"}});
        db.insert(QStringLiteral("inv"), {{"comp", kComp}, {"inv_sn", 91}, {"inv_st", "銷"}, {"inv_dat", "113/12/31"}, {"inv_no", "AB11311001"}});
        messages.clear();

        // No to the second question: nothing goes.
        w->categoryBox()->setCurrentText(QStringLiteral("進"));
        // Under 進 only the purchase row is listed, and the cus_inv column is hidden.
        w->list();
        QCOMPARE(listed(*w), QStringList{"XY00000001"});
        QVERIFY(w->grid()->isColumnHidden(w->model()->gridColumnIndex(QStringLiteral("cus_inv"))));
        int asked = 0;
        // This answer says yes to the first question only, so clear stops at the second and the
        // register stays at 5 + 2 = 7.
        f.dialogs.answer<MessageBoxQuestion>([&](QWidget *, const MessageBoxQuestion &m) {
            messages << m;
            return ++asked == 1;
        });
        w->clearButton()->click();
        QCOMPARE(texts(), (QStringList{"清除確認|確定要清除嗎?", "清除確認|清除後整期資料都會不見!!"}));
        QCOMPARE(registerRows(), 7);

        // Yes to both: the purchases of the period only.
        answer = true;
        // The answer goes back to following the answer flag, which is now true.
        f.dialogs.answer<MessageBoxQuestion>([this](QWidget *, const MessageBoxQuestion &m) {
            messages << m;
            return answer;
        });
        // Clearing under 進 removes only the purchase row of the period: 7 - 1 = 6.
        w->clearButton()->click();
        QCOMPARE(registerRows(), 6);
        QCOMPARE(w->rows()->count(), 0);
        w->categoryBox()->setCurrentText(QStringLiteral("銷"));
        w->list();
        // Listing 銷 shows the cus_inv column again.
        QVERIFY(!w->grid()->isColumnHidden(w->model()->gridColumnIndex(QStringLiteral("cus_inv"))));
        QCOMPARE(w->rows()->count(), 5);
        // Clearing the sales of the period leaves only the 113/12/31 sale, which lies outside it.
        w->clearButton()->click();
        QCOMPARE(db.scalar(QStringLiteral("select inv_no from inv")).toString(), QStringLiteral("AB11311001"));
        QCOMPARE(registerRows(), 1);
    }

    void typedRows()
    {
        auto w = open();
        w->loadButton()->click();
        // The highest inv_sn in the register, so the inserted row can be expected to take the next
        // one.
        const int highest = Db(conn::Main).scalar(QStringLiteral("select max(inv_sn) from inv")).toInt();
        QStringList numbers = day.numbers;
        numbers.sort();
        messages.clear();
        // The kind chosen here decides which sale number the new row continues from.
        w->kindBox()->setCurrentText(kTwo);

        w->toolbar()->insertButton()->click();
        const int r = w->rows()->current();
        QCOMPARE(w->rows()->value(r, QStringLiteral("inv_sn")).toInt(), highest + 1);
        // The number after the last sale of the kind is proposed.
        QCOMPARE(w->rows()->text(r, QStringLiteral("inv_no")), nextInvoiceNumber(numbers.back()));
        QCOMPARE(w->rows()->text(r, QStringLiteral("inv_ft")), QStringLiteral("32"));
        QVERIFY(!w->loadButton()->isEnabled());  // not while a row waits to be saved

        QAbstractItemModel *m = w->grid()->model();
        const auto cell = [&](const char *column) { return m->index(r, w->model()->gridColumnIndex(QString::fromLatin1(column))); };
        // An amount of 1000 at 5% gives a tax of 50 and a total of 1050, and the window totals
        // grow by the same 1050.
        QVERIFY(m->setData(cell("inv_amou"), QStringLiteral("1000")));
        QCOMPARE(m->data(cell("inv_tax"), Qt::EditRole).toString(), QStringLiteral("50"));
        QCOMPARE(m->data(cell("inv_total"), Qt::EditRole).toString(), QStringLiteral("1050"));
        QCOMPARE(w->totals().total, day.total + 1050);
        // Typing a total works backwards: 2100 / 1.05 gives an amount of 2000 and a tax of 100.
        QVERIFY(m->setData(cell("inv_total"), QStringLiteral("2100")));
        QCOMPARE(m->data(cell("inv_amou"), Qt::EditRole).toString(), QStringLiteral("2000"));
        QCOMPARE(m->data(cell("inv_tax"), Qt::EditRole).toString(), QStringLiteral("100"));
        // A date typed as 114/1/9 is stored padded as 114/01/09.
        QVERIFY(m->setData(cell("inv_dat"), QStringLiteral("114/1/9")));
        QCOMPARE(m->data(cell("inv_dat"), Qt::EditRole).toString(), QStringLiteral("114/01/09"));

        // The lookup fills the partner's number and tax number.
        QSqlRecord partner;
        for (const char *c : {"cus_no", "cus_name", "cus_inv", "cus_title"}) partner.append(QSqlField(QString::fromLatin1(c)));
        partner.setValue(QStringLiteral("cus_no"), QStringLiteral("C9"));
        partner.setValue(QStringLiteral("cus_inv"), QStringLiteral("12345675"));
        QString askedKind;
        // The partner picker is answered with a record for C9, and the test captures the kind the
        // window asked for.
        f.dialogs.answer<PickPartner>([&](QWidget *, const PickPartner &q) {
            askedKind = q.kind;
            return std::optional<QSqlRecord>(partner);
        });
        w->pickPartner(r);
        QCOMPARE(askedKind, QStringLiteral("C"));
        QCOMPARE(m->data(cell("cus_no"), Qt::EditRole).toString(), QStringLiteral("C9"));
        QCOMPARE(m->data(cell("cus_inv"), Qt::EditRole).toString(), QStringLiteral("12345675"));

        // Posting saves the row without a message, bringing the register to 6, and enables loading
        // again.
        w->toolbar()->postButton()->click();
        QVERIFY(messages.isEmpty());
        QCOMPARE(registerRows(), 6);
        QVERIFY(w->loadButton()->isEnabled());

        // A row left without a number is not kept.
        w->toolbar()->insertButton()->click();
        // A second row has its number emptied before posting: it is not written, and the list
        // stays at six rows.
        QVERIFY(m->setData(cell("inv_no").siblingAtRow(w->rows()->current()), QString()));
        w->toolbar()->postButton()->click();
        QCOMPARE(registerRows(), 6);
        QCOMPARE(w->rows()->count(), 6);

        // Delete asks first.
        w->rows()->setCurrent(0);
        // With answer false, delete asks 確定要刪除嗎? and leaves the register alone. With answer true
        // the row goes, 6 - 1 = 5.
        answer = false;
        w->toolbar()->deleteButton()->click();
        QCOMPARE(texts(), QStringList{"刪除確認|確定要刪除嗎?"});
        QCOMPARE(registerRows(), 6);
        answer = true;
        w->toolbar()->deleteButton()->click();
        QCOMPARE(registerRows(), 5);
    }

    void withoutRightsNothingWrites()
    {
        // With every right unset the buttons are disabled. Calling loadInvoices and clearAll
        // directly must neither write nor show any message.
        auto w = open({false, false, false, false, false, false});
        QVERIFY(!w->loadButton()->isEnabled());
        QVERIFY(!w->clearButton()->isEnabled());
        QVERIFY(!w->toolbar()->insertButton()->isEnabled());
        w->loadInvoices();
        w->clearAll();
        QVERIFY(messages.isEmpty());
        QCOMPARE(registerRows(), 0);
    }

    void exportAndPrint()
    {
        // Reading the printed text needs pdftotext, so the test is skipped without it.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) QSKIP("pdftotext is not installed");
        auto w = open();
        w->loadButton()->click();
        QString opened;
        // The open-file request is answered, and its target is captured to check that the exported
        // xlsx exists and is not empty.
        f.dialogs.answer<DesktopOpen>([&](QWidget *, const DesktopOpen &q) {
            opened = q.target;
            return true;
        });
        w->excelButton()->click();
        QCOMPARE(opened, w->grid()->xlsxPath());
        QVERIFY(QFileInfo(opened).size() > 0);

        messages.clear();
        QCOMPARE(w->dailyReportAction()->text(), QStringLiteral("&列印日報表"));
        // Setting ORBEL_INV_PDF_DIR keeps the PDF in that folder. Otherwise it goes to the
        // temporary folder.
        const QString keep = qEnvironmentVariable("ORBEL_INV_PDF_DIR");
        const QString pdf = QDir(keep.isEmpty() ? out.path() : keep).filePath(QStringLiteral("invlist1.pdf"));
        QVERIFY(w->printDailyReport(ReportTarget::Pdf, pdf));
        QVERIFY2(messages.isEmpty(), qPrintable(texts().join(QLatin1Char('\n'))));
        const QString t = pdfText(pdf);
        QVERIFY2(t.contains(QStringLiteral("發票統計表")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("頂好汽車保養廠")));
        QVERIFY(t.contains(QStringLiteral("114/01/01 ～ 114/02/28")));
        for (const QString &n : day.numbers) QVERIFY2(t.contains(n), qPrintable(n));
        // Spaces are removed before searching, so spacing in the extracted text does not affect
        // the check for 共5張.
        QVERIFY(QString(t).remove(QLatin1Char(' ')).contains(QStringLiteral("共5張")));
        // The printed total matches the total text the window shows.
        QVERIFY(t.contains(w->totalTotalText()));
    }
};

ORBEL_TEST_MAIN(TestTaxRegisterWindow)
#include "test_tax_register_window.moc"
