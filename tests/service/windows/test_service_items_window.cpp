// The service-item window, driven as a user would, on both engines.

#include "masters/categories.h"
#include "platform/grid_export.h"
#include "service/service_items.h"
#include "service/windows/service_items_window.h"
#include "shell/company_setup.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/toolbar.h"
#include "support/fake_shell.h"
#include "support/rights_letters.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace orbel;

namespace {

const QString ACME = QStringLiteral("ACME");
// Holds a quote mark, the LIKE wildcards % and _, a backslash and a character outside the Basic
// Multilingual Plane. Saving it as a name and as a memo checks that each comes back unchanged.
const QString kHostile = QStringLiteral("O'N%_\\𠀋");

// Starts from the row newServiceItemRow builds for the company and category, then sets code, make
// and name. The comp parameter lets tests put items in a second company.
void addItem(const QString &code, const QString &category, const QString &make = {}, const QString &name = {},
             const QString &comp = ACME)
{
    QVariantMap row = newServiceItemRow(comp, category);
    row.insert(QStringLiteral("car_serno"), code);
    row.insert(QStringLiteral("car_brand"), make);
    row.insert(QStringLiteral("item_name"), name);
    Db(conn::Main).insert(QStringLiteral("service_list"), row);
}

QStringList shownCodes(const ServiceItemsWindow &w)
{
    QStringList out;
    // Reads car_serno for each row in display order, so comparisons also check sorting.
    for (int i = 0; i < w.items()->count(); ++i) out << w.items()->text(i, QStringLiteral("car_serno"));
    return out;
}

void type(QLineEdit *e, const QString &text)
{
    e->setFocus();
    // setText alone does not emit editingFinished. The signal is emitted by hand so the window
    // formats and takes the value as if the user had left the box.
    e->setText(text);
    emit e->editingFinished();
}

// A locked code box is both read-only and styled silver; an editable one is styled white.
bool looksSilver(const QLineEdit *e) { return e->isReadOnly() && e->styleSheet().contains(QLatin1String("silver")); }

}  // namespace

class TestServiceItemsWindow : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    QList<MessageBoxQuestion> &messages = f.messages;
    bool &answer = f.answer;
    test::FakeShell shell;
    std::unique_ptr<QTemporaryDir> folder;

    WindowContext context(Rights r = test::kAllRights)
    {
        WindowContext c = test::adminContext(QStringLiteral("service_base1"), r);
        // With pattern %.0f and format #,##0, an amount of 1234.5 shows as 1,235 and is stored as
        // 1235.
        c.session.amountPattern = QStringLiteral("%.0f");
        c.session.amountFormat = QStringLiteral("#,##0");
        // The temporary folder lies inside a directory that init recreates, so every test starts
        // without it.
        c.session.folders.tempFolder = folder->filePath(QStringLiteral("temp"));
        c.shell = &shell;
        return c;
    }
    static Db db() { return Db(conn::Main); }
    static int items(const QString &comp = ACME)
    {
        return db().scalar(QStringLiteral("select count(*) from service_list where comp = ?"), {comp}).toInt();
    }
    static QSqlRecord item(const QString &code)
    {
        const auto rows = db().rows(QStringLiteral("select * from service_list where comp = ? and car_serno = ?"), {ACME, code});
        return rows.empty() ? QSqlRecord() : rows.front();
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        ORBEL_OPEN_WINDOW_FIXTURE(f);
        // A new directory per test keeps files from one test out of the next.
        folder = std::make_unique<QTemporaryDir>();
    }
    void cleanup() { f.close(); }

    void addAnItem()
    {
        addCategory(db(), ACME, QStringLiteral("M"), QStringLiteral("保養"));
        addCategory(db(), ACME, QStringLiteral("M"), QStringLiteral("維修"));
        addCategory(db(), ACME, catkind::CarBrand, QStringLiteral("Toyota"));
        addCategory(db(), ACME, catkind::CarKind, QStringLiteral("Altis"), QStringLiteral("Toyota"));
        addCategory(db(), ACME, catkind::CarKind, QStringLiteral("March"), QStringLiteral("Nissan"));

        ServiceItemsWindow w(context());
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("維修資料設定"));
        QCOMPARE(w.titleLabel()->text(), QStringLiteral("維修項目資料設定"));
        QCOMPARE(w.tabs()->tabText(0), QStringLiteral("項目設定"));
        QCOMPARE(w.basicGroup()->title(), QStringLiteral("基本設定"));
        QCOMPARE(w.vehicleGroup()->title(), QStringLiteral("適用車型"));
        // Printing stays off while a new item is being added.
        QVERIFY(!w.toolbar()->printButton()->isEnabled());

        // A company without items starts with a new one, in the category shown.
        QCOMPARE(w.dataState(), DataState::Insert);
        QLineEdit *code = w.field(QStringLiteral("car_serno"));
        QVERIFY(!code->isReadOnly());
        QVERIFY(code->styleSheet().contains(QLatin1String("white")));
        QCOMPARE(w.combo(QStringLiteral("item_cat"))->currentText(), QStringLiteral("保養"));
        QVERIFY(!w.toolbar()->insertButton()->isEnabled());
        QVERIFY(w.toolbar()->postButton()->isEnabled());
        QVERIFY(!w.toolbar()->deleteButton()->isEnabled());
        // The category list is disabled while adding, so the category cannot change under the new
        // row.
        QVERIFY(!w.categoryGrid()->isEnabled());

        // The code is typed key by key, as a user would, instead of through the type helper.
        QTest::keyClicks(code, QStringLiteral("N1"));
        w.combo(QStringLiteral("item_cat"))->setCurrentText(QStringLiteral("維修"));
        type(w.field(QStringLiteral("item_name")), kHostile);
        type(w.field(QStringLiteral("item_p")), QStringLiteral("1234.5"));
        // Text that is not a number in a price box becomes 0 once the box is left.
        type(w.field(QStringLiteral("item_p1")), QStringLiteral("abc"));
        type(w.field(QStringLiteral("item_cost")), QStringLiteral("99.4"));
        QCOMPARE(w.field(QStringLiteral("item_p"))->text(), QStringLiteral("1,235"));  // the amount format, once left
        QCOMPARE(w.field(QStringLiteral("item_p1"))->text(), QStringLiteral("0"));
        // Models are those of the make in the box.
        QComboBox *make = w.combo(QStringLiteral("car_brand"));
        QComboBox *model = w.combo(QStringLiteral("car_kind"));
        // Opening and closing the popup loads the makes; the list is filled only when it drops
        // down.
        make->showPopup();
        make->hidePopup();
        QVERIFY(make->findText(QStringLiteral("Toyota")) >= 0);
        make->setCurrentText(QStringLiteral("Toyota"));
        model->showPopup();
        model->hidePopup();
        QVERIFY(model->findText(QStringLiteral("Altis")) >= 0);
        // March belongs to Nissan, so it must not be offered once Toyota is chosen.
        QCOMPARE(model->findText(QStringLiteral("March")), -1);
        model->setCurrentText(QStringLiteral("Altis"));
        type(w.field(QStringLiteral("car_year")), QStringLiteral("2020"));
        w.memoEdit()->setPlainText(kHostile);

        w.toolbar()->postButton()->click();
        QVERIFY2(messages.isEmpty(), messages.isEmpty() ? "" : qPrintable(messages.back().text));
        const QSqlRecord saved = item(QStringLiteral("N1"));
        QCOMPARE(text(saved, QStringLiteral("item_cat")), QStringLiteral("維修"));
        QCOMPARE(text(saved, QStringLiteral("item_name")), kHostile);
        // 1234.5 rounds to 1235 and 99.4 to 99: amounts are stored whole, as shown.
        QCOMPARE(saved.value(QStringLiteral("item_p")).toDouble(), 1235.0);
        QCOMPARE(saved.value(QStringLiteral("item_p1")).toDouble(), 0.0);
        QCOMPARE(saved.value(QStringLiteral("item_cost")).toDouble(), 99.0);
        QCOMPARE(text(saved, QStringLiteral("car_brand")), QStringLiteral("Toyota"));
        QCOMPARE(text(saved, QStringLiteral("car_kind")), QStringLiteral("Altis"));
        QCOMPARE(text(saved, QStringLiteral("car_year")), QStringLiteral("2020"));
        QCOMPARE(text(saved, QStringLiteral("car_memo")), kHostile);
        // Saved: the code is fixed, the list shows it, the toolbar is back to browsing.
        QCOMPARE(w.dataState(), DataState::Browse);
        QVERIFY(looksSilver(code));
        QCOMPARE(shownCodes(w), QStringList{QStringLiteral("N1")});
        QVERIFY(w.toolbar()->insertButton()->isEnabled());
        QVERIFY(w.toolbar()->deleteButton()->isEnabled());
        QVERIFY(!w.toolbar()->postButton()->isEnabled());
        QVERIFY(w.categoryGrid()->isEnabled());

        // Changing it leaves the code alone; adding while editing is allowed.
        type(w.field(QStringLiteral("item_name")), QStringLiteral("改過"));
        QCOMPARE(w.dataState(), DataState::Edit);
        QVERIFY(looksSilver(code));
        QVERIFY(w.toolbar()->insertButton()->isEnabled());
        QVERIFY(!w.toolbar()->deleteButton()->isEnabled());
        w.toolbar()->insertButton()->click();
        QCOMPARE(w.dataState(), DataState::Insert);
        QVERIFY(!code->isReadOnly());
        QTest::keyClicks(code, QStringLiteral("N2"));
        w.toolbar()->postButton()->click();
        QVERIFY(messages.isEmpty());
        QCOMPARE(items(), 2);
        // The pending rename of N1 was saved too, besides the new N2.
        QCOMPARE(text(item(QStringLiteral("N1")), QStringLiteral("item_name")), QStringLiteral("改過"));
        // After the save, the current row in the list is the new item.
        QCOMPARE(w.items()->text(QStringLiteral("car_serno")), QStringLiteral("N2"));
    }

    void refusedSavesKeepTheChanges_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("message");  // empty: saved
        QTest::newRow("no code") << QString() << QStringLiteral("保養") << QStringLiteral("編號不可以為空!");
        QTest::newRow("no category") << QStringLiteral("N1") << QString() << QStringLiteral("服務類別不可以為空!");
        QTest::newRow("code in use") << QStringLiteral("S01") << QStringLiteral("保養") << QStringLiteral("編號重覆!");
        // The same code under another company is no clash, so this row saves and both companies
        // keep their own.
        QTest::newRow("another company's code") << QStringLiteral("X01") << QStringLiteral("保養") << QString();
    }
    void refusedSavesKeepTheChanges()
    {
        QFETCH(QString, code);
        QFETCH(QString, category);
        QFETCH(QString, message);
        addItem(QStringLiteral("S01"), QStringLiteral("保養"));
        addItem(QStringLiteral("X01"), QStringLiteral("保養"), {}, {}, QStringLiteral("OTHER"));
        ServiceItemsWindow w(context());
        w.show();
        QCOMPARE(w.dataState(), DataState::Browse);
        w.toolbar()->insertButton()->click();
        QTest::keyClicks(w.field(QStringLiteral("car_serno")), code);
        w.combo(QStringLiteral("item_cat"))->setCurrentText(category);
        type(w.field(QStringLiteral("item_name")), QStringLiteral("新項目"));
        w.toolbar()->postButton()->click();
        if (message.isEmpty()) {
            QVERIFY(messages.isEmpty());
            QCOMPARE(items(), 2);
            QCOMPARE(items(QStringLiteral("OTHER")), 1);
            return;
        }
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.back().kind, MessageKind::Error);
        QCOMPARE(messages.back().caption, QStringLiteral("資料錯誤"));
        QCOMPARE(messages.back().text, message);
        // A refused save writes nothing: only the seeded S01 remains for ACME.
        QCOMPARE(items(), 1);
        // Still being added, as typed.
        QCOMPARE(w.dataState(), DataState::Insert);
        QCOMPARE(w.field(QStringLiteral("item_name"))->text(), QStringLiteral("新項目"));
        QVERIFY(!w.field(QStringLiteral("car_serno"))->isReadOnly());
        QVERIFY(w.toolbar()->postButton()->isEnabled());
    }

    void categoryMakeAndSearch()
    {
        addCategory(db(), ACME, QStringLiteral("M"), QStringLiteral("保養"));
        addCategory(db(), ACME, QStringLiteral("M"), QStringLiteral("維修"));
        addCategory(db(), ACME, catkind::CarBrand, QStringLiteral("Toyota"));
        addCategory(db(), ACME, catkind::CarBrand, QStringLiteral("Honda"));
        addItem(QStringLiteral("S03"), QStringLiteral("保養"), QStringLiteral("Honda"));
        addItem(QStringLiteral("S01"), QStringLiteral("保養"), QStringLiteral("Toyota"));
        addItem(QStringLiteral("S02"), QStringLiteral("維修"), QStringLiteral("Honda"), QStringLiteral("煞車 50%"));
        // S04 belongs to OTHER and must never be shown for ACME.
        addItem(QStringLiteral("S04"), QStringLiteral("保養"), QStringLiteral("Toyota"), {}, QStringLiteral("OTHER"));
        ServiceItemsWindow w(context());
        w.show();
        // Items are listed by code, whatever order they were added in.
        QCOMPARE(shownCodes(w), (QStringList{QStringLiteral("S01"), QStringLiteral("S02"), QStringLiteral("S03")}));
        QCOMPARE(w.categories()->count(), 2);

        // Moving in the categories lists the category.
        w.categoryGrid()->setCurrentIndex(w.categoryGrid()->model()->index(1, 0));
        QCOMPARE(shownCodes(w), QStringList{QStringLiteral("S02")});
        // A new item takes the category shown; the lists wait meanwhile.
        w.toolbar()->insertButton()->click();
        QCOMPARE(w.combo(QStringLiteral("item_cat"))->currentText(), QStringLiteral("維修"));
        QVERIFY(!w.categoryGrid()->isEnabled());
        QVERIFY(!w.makeFilter()->isEnabled());
        // Setting answer to true confirms the cancel question that follows.
        answer = true;
        w.toolbar()->cancelButton()->click();
        QCOMPARE(messages.back().text, QStringLiteral("確定要取消嗎?"));
        QCOMPARE(shownCodes(w), QStringList{QStringLiteral("S02")});
        QVERIFY(looksSilver(w.field(QStringLiteral("car_serno"))));
        QVERIFY(w.makeFilter()->isEnabled());

        // The make filter offers the makes when it drops down.
        QComboBox *makes = w.makeFilter();
        makes->showPopup();
        makes->hidePopup();
        const int honda = makes->findText(QStringLiteral("Honda"));
        QVERIFY(honda >= 0);
        makes->setCurrentIndex(honda);
        // setCurrentIndex does not emit activated; the signal is emitted by hand as a user's
        // choice would.
        emit makes->activated(honda);
        // Both Honda items are listed, across categories: S02 under 維修 and S03 under 保養.
        QCOMPARE(shownCodes(w), (QStringList{QStringLiteral("S02"), QStringLiteral("S03")}));

        // The search takes % as itself; an empty one lists everything.
        w.toolbar()->searchEdit()->setText(QStringLiteral("%"));
        w.toolbar()->searchButton()->click();
        QCOMPARE(shownCodes(w), QStringList{QStringLiteral("S02")});
        w.toolbar()->searchEdit()->setText(QStringLiteral("S0"));
        w.toolbar()->searchButton()->click();
        QCOMPARE(shownCodes(w), (QStringList{QStringLiteral("S01"), QStringLiteral("S02"), QStringLiteral("S03")}));
        w.toolbar()->searchEdit()->clear();
        w.toolbar()->searchButton()->click();
        QCOMPARE(w.items()->count(), 3);
    }

    void deleteAndLeaveAsk()
    {
        addItem(QStringLiteral("S01"), QStringLiteral("保養"));
        addItem(QStringLiteral("S02"), QStringLiteral("保養"));
        ServiceItemsWindow w(context());
        w.show();
        // Declining the question must leave both items in place.
        answer = false;
        w.toolbar()->deleteButton()->click();
        QCOMPARE(messages.back().kind, MessageKind::Question);
        QCOMPARE(messages.back().caption, QStringLiteral("刪除確認"));
        QCOMPARE(messages.back().text, QStringLiteral("確定要刪除嗎?"));
        QCOMPARE(items(), 2);
        answer = true;
        w.toolbar()->deleteButton()->click();
        QCOMPARE(items(), 1);
        // Once S01 is deleted, the list moves to S02.
        QCOMPARE(shownCodes(w), QStringList{QStringLiteral("S02")});

        // Leaving while editing asks first.
        type(w.field(QStringLiteral("item_name")), QStringLiteral("改"));
        answer = false;
        // With a change pending and the answer no, the window refuses to close.
        QVERIFY(!w.close());
        QCOMPARE(messages.back().kind, MessageKind::Warning);
        QCOMPARE(messages.back().caption, QStringLiteral("離開確認"));
        QCOMPARE(messages.back().text, QStringLiteral("確定要離開嗎?"));
        answer = true;
        w.toolbar()->cancelButton()->click();
        const int shown = messages.size();
        QVERIFY(w.close());
        // After the cancel nothing is pending, so closing asks nothing more.
        QCOMPARE(messages.size(), shown);
    }

    void buttonsFollowTheRights()
    {
        // Without the right to add nothing starts by itself and nothing is imported.
        ServiceItemsWindow w(context(test::rightsOf(QStringLiteral("sd"))));
        w.show();
        QCOMPARE(w.dataState(), DataState::Browse);
        QVERIFY(!w.toolbar()->insertButton()->isEnabled());
        QVERIFY(!w.importAction()->isEnabled());
        // Added after the first window opened, so only the second window lists S01.
        addItem(QStringLiteral("S01"), QStringLiteral("保養"));
        // Changes wait for the right to save.
        ServiceItemsWindow readOnly(context(test::rightsOf(QStringLiteral("a"))));
        readOnly.show();
        QVERIFY(!readOnly.toolbar()->deleteButton()->isEnabled());
        // Edits are still accepted and can be cancelled, but posting stays disabled.
        type(readOnly.field(QStringLiteral("item_name")), QStringLiteral("改"));
        QVERIFY(!readOnly.toolbar()->postButton()->isEnabled());
        QVERIFY(readOnly.toolbar()->cancelButton()->isEnabled());
        QVERIFY(messages.isEmpty());
    }

    void importThroughThePanel()
    {
        addItem(QStringLiteral("S01"), QStringLiteral("保養"), {}, QStringLiteral("舊"));
        addCategory(db(), ACME, QStringLiteral("M"), QStringLiteral("保養"));
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("items.xlsx"));
        // writeXlsxFile returns an empty string on success. The S01 row repeats an existing code;
        // the N1 row uses category 鈑金, which has no category row yet.
        QCOMPARE(writeXlsxFile(good, {QStringLiteral("維修編號"), QStringLiteral("維修類別"), QStringLiteral("維修項目"),
                                      QStringLiteral("維修價"), QStringLiteral("廠牌")},
                               {{QStringLiteral("S01"), QStringLiteral("保養"), QStringLiteral("改名"), QStringLiteral("1")},
                                {QStringLiteral("N1"), QStringLiteral("鈑金"), kHostile, QStringLiteral("1200.4"), QStringLiteral("Mazda")}},
                               {true, true, true, false, true}),
                 QString());
        const QString bad = dir.filePath(QStringLiteral("bad.xlsx"));
        QCOMPARE(writeXlsxFile(bad, {QStringLiteral("維修編號"), QStringLiteral("維修價")}, {{QStringLiteral("N9"), QStringLiteral("abc")}},
                               {true, true}),
                 QString());

        ServiceItemsWindow w(context());
        w.show();
        QVERIFY(w.importPanel()->isHidden());
        QCOMPARE(w.transferButton()->text(), QStringLiteral("匯入匯出"));
        QCOMPARE(w.importAction()->text(), QStringLiteral("資料&匯入"));
        QCOMPARE(w.exportAction()->text(), QStringLiteral("&資料匯出"));
        w.importAction()->trigger();
        QVERIFY(!w.importPanel()->isHidden());
        QVERIFY(!w.runImportButton()->isEnabled());

        // A file that is no workbook connects nothing.
        f.dialogs.queue<FileQuestion>(dir.filePath(QStringLiteral("missing.xls")));
        w.chooseFileButton()->click();
        QCOMPARE(messages.back().caption, QStringLiteral("資料錯誤"));
        QVERIFY(!w.runImportButton()->isEnabled());
        // The file question offers both .xls and .xlsx.
        const FileQuestion asked = f.dialogs.asked<FileQuestion>().back();
        QVERIFY(asked.filter.contains(QLatin1String("*.xls")));
        QVERIFY(asked.filter.contains(QLatin1String("*.xlsx")));

        // A price that is no number refuses the sheet; the panel stays for another.
        f.dialogs.queue<FileQuestion>(bad);
        w.chooseFileButton()->click();
        QCOMPARE(w.importFileEdit()->text(), bad);
        QVERIFY(w.runImportButton()->isEnabled());
        w.runImportButton()->click();
        QCOMPARE(messages.back().caption, QStringLiteral("資料錯誤"));
        // The single data row sits under the header row, so it is reported as row 2.
        QCOMPARE(messages.back().text, QStringLiteral("第 2 列: 維修價「abc」不是數字!"));
        // A refused sheet writes nothing, even rows that come before the bad value.
        QCOMPARE(items(), 1);
        QVERIFY(!w.importPanel()->isHidden());

        f.dialogs.queue<FileQuestion>(good);
        w.chooseFileButton()->click();
        const int before = messages.size();
        w.runImportButton()->click();
        QCOMPARE(messages.size(), before + 1);
        QCOMPARE(messages.back().caption, QStringLiteral("完成"));
        QCOMPARE(messages.back().text, QStringLiteral("匯入完畢!"));
        QVERIFY(w.importPanel()->isHidden());
        QCOMPARE(items(), 2);
        // The existing S01 keeps its old name 舊: importing does not replace items whose code is
        // already saved.
        QCOMPARE(text(item(QStringLiteral("S01")), QStringLiteral("item_name")), QStringLiteral("舊"));
        QCOMPARE(text(item(QStringLiteral("N1")), QStringLiteral("item_name")), kHostile);
        // 1200.4 is stored as 1200, the same rounding as typed amounts.
        QCOMPARE(item(QStringLiteral("N1")).value(QStringLiteral("item_p")).toDouble(), 1200.0);
        // The list and the categories are read again.
        QCOMPARE(shownCodes(w), (QStringList{QStringLiteral("N1"), QStringLiteral("S01")}));
        // The two categories are 保養 and the 鈑金 that the import brought in.
        QCOMPARE(w.categories()->count(), 2);
        QVERIFY(w.categories()->find(QStringLiteral("cat_name"), QStringLiteral("鈑金")) >= 0);

        // "離開" hides the panel.
        w.importAction()->trigger();
        QVERIFY(!w.importPanel()->isHidden());
        w.closePanelButton()->click();
        QVERIFY(w.importPanel()->isHidden());

        // "資料匯出" hands the item grid to the spreadsheet program.
        bool opened = false;
        f.dialogs.answer<DesktopOpen>([&opened](QWidget *, const DesktopOpen &) {
            opened = true;
            return true;
        });
        w.exportAction()->trigger();
        QVERIFY(opened);
        // The exported workbook has the grid's column headings in row 0 and N1, first by code, in
        // row 1.
        const auto cells = readXlsxCells(w.itemGrid()->xlsxPath());
        QVERIFY(cells);
        QCOMPARE(cells->value(0).value(0), QStringLiteral("維修編號"));
        QCOMPARE(cells->value(1).value(0), QStringLiteral("N1"));
    }
};

ORBEL_TEST_MAIN(TestServiceItemsWindow)
#include "test_service_items_window.moc"
