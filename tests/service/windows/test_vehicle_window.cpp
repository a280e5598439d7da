// The vehicles window and its lookups, driven as a user would, on both engines.

#include "service/vehicles.h"
#include "service/windows/vehicle_lookups.h"
#include "service/windows/vehicle_window.h"
#include "masters/categories.h"
#include "masters/partners.h"
#include "masters/windows/address_wizard.h"
#include "masters/windows/partner_lookup.h"
#include "shell/company_setup.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_history_tab.h"
#include "frame/windows/toolbar.h"
#include "support/fake_shell.h"
#include "support/picture_files.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace orbel;

// Drives the vehicle register window the way a user would: it fills fields, clicks toolbar and
// lookup buttons, and answers dialogs through the window fixture. Each test starts from an empty
// database, a fresh temporary folder for pictures and an empty list of shell drills. It then
// checks what the window shows, what it asks, and which rows reach the car and service tables. The
// second half opens the vehicle lookup, the maintenance package lookup and the car model chooser
// directly. These get a bare Session that carries only the company code.
Q_DECLARE_METATYPE(orbel::Rights)

namespace {

using test::FakeShell;

// Company code used by most rows; rows under "OTHER" check that each query stays inside the
// session's company.
const QString ACME = QStringLiteral("ACME");
// Puts an apostrophe, the SQL LIKE wildcards % and _, a backslash and a character outside the
// Basic Multilingual Plane into one value, so quoting, wildcard escaping, path building and UTF-16
// surrogate handling are all exercised at once.
const QString kHostile = QStringLiteral("O'Neil 50%_a\\b 𠀋");

using test::bytesOf;
using test::writeImage;

// Collects a combo box's entries in display order, blank entries included, so a whole list can be
// compared in one QCOMPARE.
QStringList items(const QComboBox *b)
{
    QStringList out;
    for (int i = 0; i < b->count(); ++i) out << b->itemText(i);
    return out;
}

}  // namespace

class TestVehicleWindow : public QObject {
    Q_OBJECT
    test::WindowFixture f;
    // Message boxes the window raised, in order; tests clear it before a step whose messages they
    // count.
    QList<MessageBoxQuestion> &messages = f.messages;
    // Reply the fixture gives to each yes/no question; false keeps the window open on close and
    // cancels a delete, true lets them go ahead.
    bool &answer = f.answer;
    // Records each drill-down request as a string in drills, so opening a repair job can be
    // checked without another window.
    FakeShell shell;
    std::unique_ptr<QTemporaryDir> folder;

    // Points the picture and temp folders into the per-test temporary directory, so copied
    // pictures land under folder/image and can be listed afterwards. The amount format "#,##0" is
    // what makes 12000 show as "12,000" in the repair history grid.
    WindowContext context(Rights r = test::kAllRights)
    {
        WindowContext c = test::adminContext(QStringLiteral("cardetial"), r);
        c.session.userName = QStringLiteral("王小明");
        c.session.amountFormat = QStringLiteral("#,##0");
        c.session.folders.pictureFolder = folder->filePath(QStringLiteral("image"));
        c.session.folders.tempFolder = folder->filePath(QStringLiteral("temp"));
        c.shell = &shell;
        return c;
    }
    static Db db() { return Db(conn::Main); }
    // Returns an empty QSqlRecord when the plate is absent, which tests use to check that a delete
    // took the row.
    static QSqlRecord vehicle(const QString &plate, const QString &comp = ACME)
    {
        const auto rows = db().rows(QStringLiteral("select * from car where comp = ? and car_no = ?"), {comp, plate});
        return rows.empty() ? QSqlRecord() : rows.front();
    }
    static int vehicles(const QString &comp = ACME)
    {
        return db().scalar(QStringLiteral("select count(*) from car where comp = ?"), {comp}).toInt();
    }
    // Every vehicle gets owner C001 unless more overrides it, because the extra fields are
    // inserted after car_no and cus_no.
    static void addVehicle(const QString &plate, const QVariantMap &more = {}, const QString &comp = ACME)
    {
        QVariantMap row = newVehicleRow(comp);
        row.insert(QStringLiteral("car_no"), plate);
        row.insert(QStringLiteral("cus_no"), QStringLiteral("C001"));
        for (auto it = more.cbegin(); it != more.cend(); ++it) row.insert(it.key(), it.value());
        db().insert(QStringLiteral("car"), row);
    }
    static void addCustomer(const QString &no, const QVariantMap &more = {}, const QString &comp = ACME)
    {
        QVariantMap row = newPartnerRow(comp, kCustomerKind, QStringLiteral("外加"), QStringLiteral("王小明"));
        row.insert(QStringLiteral("cus_no"), no);
        for (auto it = more.cbegin(); it != more.cend(); ++it) row.insert(it.key(), it.value());
        db().insert(QStringLiteral("custom"), row);
    }
    // Calls front() on the result, so the customer must have been added first.
    static QSqlRecord customer(const QString &no)
    {
        return db().rows(QStringLiteral("select * from custom where cus_no = ?"), {no}).front();
    }
    // Saves through the toolbar's post button rather than a method, so the rights check inside the
    // click handler is exercised too.
    void save(VehicleWindow &w) { w.toolbar()->postButton()->click(); }

private slots:
    void initTestCase_data() { test::addEngines(); }
    // A new QTemporaryDir per test means a picture left by one test can never trigger another
    // test's overwrite question.
    void init()
    {
        ORBEL_OPEN_WINDOW_FIXTURE(f);
        shell.drills.clear();
        folder = std::make_unique<QTemporaryDir>();
    }
    void cleanup() { f.close(); }

    // Walks through one full entry: owner from the partner picker, make and model from the
    // chooser, address from the wizard and a picture from a file dialog. The saved row must then
    // carry every copied field.
    void enterAVehicleWithOwnerModelAndPicture()
    {
        addCustomer(QStringLiteral("C001"), {{"cus_fname", kHostile},
                                             {"cus_tel1", "02-1234"},
                                             {"cus_tel2", "0912"},
                                             {"cus_add", "台北市𠀋路1號"},
                                             {"cus_title", "王氏公司"},
                                             {"cus_inv", "12345678"},
                                             {"cus_ctype", "VIP"}});
        addCategory(db(), ACME, QStringLiteral("ctype"), QStringLiteral("VIP"));
        addCategory(db(), ACME, QStringLiteral("isu"), QStringLiteral("全險"));
        addCategory(db(), ACME, catkind::CarBrand, QStringLiteral("TOYOTA"));
        addCategory(db(), ACME, catkind::CarKind, QStringLiteral("VIOS"), QStringLiteral("TOYOTA"));
        addCategory(db(), ACME, catkind::CarKind, QStringLiteral("ALTIS"), QStringLiteral("TOYOTA"));
        addCategory(db(), ACME, QStringLiteral("cartype"), QStringLiteral("轎車"));

        // An empty register starts with its first vehicle.
        VehicleWindow w(context());
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("車輛資料資料"));
        QCOMPARE(w.titleLabel()->text(), QStringLiteral("車輛資料管理"));
        QCOMPARE(w.tabs()->tabText(0), QStringLiteral("車籍資料"));
        QCOMPARE(w.tabs()->tabText(1), QStringLiteral("公司及保險資料"));
        QCOMPARE(w.tabs()->tabText(2), QStringLiteral("維修記錄"));
        // With no vehicles on file the window opens straight into Insert with one blank row, so
        // the plate is editable at once.
        QCOMPARE(w.vehicles()->count(), 1);
        QCOMPARE(w.dataState(), DataState::Insert);
        QVERIFY(!w.field(QStringLiteral("car_no"))->isReadOnly());
        QVERIFY(w.plateDateButton()->isEnabled());
        // Owner and make fields are read-only and are filled only through their picker buttons.
        QVERIFY(w.field(QStringLiteral("cus_no"))->isReadOnly());
        QVERIFY(w.field(QStringLiteral("car_brand"))->isReadOnly());
        QCOMPARE(w.pictureBox()->text(), QStringLiteral("沒有圖片"));
        QCOMPARE(items(w.combo(QStringLiteral("use_type"))), (QStringList{"自用", "營業用"}));
        QVERIFY(items(w.combo(QStringLiteral("ins_kind"))).contains(QStringLiteral("全險")));

        w.field(QStringLiteral("car_no"))->setText(QStringLiteral("ABC-123"));
        f.dialogs.answer<PickPartner>([](QWidget *, const PickPartner &q) {
            // QCOMPARE returns from the enclosing function on failure, so it is wrapped in a void
            // lambda; otherwise its plain return would clash with the handler's std::optional
            // result.
            [&] { QCOMPARE(q.kind, kCustomerKind); }();
            return std::optional<QSqlRecord>(customer(QStringLiteral("C001")));
        });
        w.ownerButton()->click();
        // The owner picker copies customer columns under other names: cus_fname to cus_name,
        // cus_title to comp_name and cus_ctype to the cus_class combo.
        QCOMPARE(w.field(QStringLiteral("cus_no"))->text(), QStringLiteral("C001"));
        QCOMPARE(w.field(QStringLiteral("cus_name"))->text(), kHostile);
        QCOMPARE(w.field(QStringLiteral("comp_name"))->text(), QStringLiteral("王氏公司"));
        QCOMPARE(w.combo(QStringLiteral("cus_class"))->currentText(), QStringLiteral("VIP"));

        f.dialogs.queue<PickCarModel>(CarModel{QStringLiteral("TOYOTA"), QStringLiteral("VIOS")});
        w.brandButton()->click();
        QCOMPARE(w.field(QStringLiteral("car_brand"))->text(), QStringLiteral("TOYOTA"));
        QCOMPARE(w.combo(QStringLiteral("car_kind"))->currentText(), QStringLiteral("VIOS"));
        // Dropping the lists down offers the make's models and the body types.
        QComboBox *model = w.combo(QStringLiteral("car_kind"));
        // The model list is built when it drops down; after the blank first entry come only the
        // models filed under the chosen make, and the chooser's model stays selected.
        model->showPopup();
        model->hidePopup();
        QCOMPARE(items(model), (QStringList{"", "VIOS", "ALTIS"}));
        QCOMPARE(model->currentText(), QStringLiteral("VIOS"));
        QComboBox *body = w.combo(QStringLiteral("car_type"));
        body->showPopup();
        body->hidePopup();
        QCOMPARE(items(body), (QStringList{"", "轎車"}));
        body->setCurrentIndex(1);
        w.field(QStringLiteral("car_mm"))->setText(QStringLiteral("12345"));
        w.combo(QStringLiteral("use_type"))->setCurrentText(QStringLiteral("營業用"));

        // The address wizard fills the company's address.
        f.dialogs.queue<PickAddress>(AddressResult{QStringLiteral("(100)台北市中正區"), {}, QStringLiteral("100")});
        w.companyAddressButton()->click();
        QCOMPARE(w.field(QStringLiteral("comp_add"))->text(), QStringLiteral("(100)台北市中正區"));

        // The picture is copied into the picture folder, named after the plate, and shown fitted.
        const QString source = folder->filePath(QStringLiteral("car.png"));
        writeImage(source, Qt::red, {400, 100});
        f.dialogs.queue<FileQuestion>(source);
        w.pickPictureButton()->click();
        // The stored name is the company code, a "C", the plate and the source file's suffix, so
        // "car.png" for plate ABC-123 becomes ACMECABC-123.png.
        const QString stored = folder->filePath(QStringLiteral("image/ACMECABC-123.png"));
        QCOMPARE(bytesOf(stored), bytesOf(source));
        QCOMPARE(w.field(QStringLiteral("car_pic"))->text(), QStringLiteral("ACMECABC-123.png"));
        // The picture is fitted keeping its aspect ratio: 400x100 is scaled by 0.7 to 280x70,
        // because the width reaches 280 first.
        QCOMPARE(w.pictureBox()->pixmap().size(), QSize(280, 70));
        QCOMPARE(w.pictureBox()->alignment(), Qt::AlignCenter);
        // The file dialog opens in the session's picture folder, not wherever the source file
        // lies.
        QCOMPARE(f.dialogs.asked<FileQuestion>().front().start, folder->filePath(QStringLiteral("image")));

        save(w);
        // On failure the first message's text is printed, so a refused save shows its reason.
        QVERIFY2(messages.isEmpty(), messages.isEmpty() ? "" : qPrintable(messages.front().text));
        QCOMPARE(w.dataState(), DataState::Browse);
        QVERIFY(w.field(QStringLiteral("car_no"))->isReadOnly());
        QVERIFY(!w.plateDateButton()->isEnabled());
        const QSqlRecord r = vehicle(QStringLiteral("ABC-123"));
        // comp_inv comes from the customer's cus_inv and cus_tel2 from cus_tel2, although neither
        // field was typed into the window.
        const QList<std::pair<const char *, QString>> expected{
            {"cus_no", "C001"},       {"cus_name", kHostile},       {"cus_tel2", "0912"},
            {"cus_class", "VIP"},     {"car_brand", "TOYOTA"},      {"car_kind", "VIOS"},
            {"car_type", "轎車"},     {"car_mm", "12345"},          {"use_type", "營業用"},
            {"comp_inv", "12345678"}, {"comp_add", "(100)台北市中正區"}, {"car_pic", "ACMECABC-123.png"},
        };
        for (const auto &[c, v] : expected) QCOMPARE(text(r, QString::fromLatin1(c)), v);
    }

    // Dropping the model or body lists before a make is chosen shows a message instead, and the
    // model list stays empty.
    void listsAskForAMakeFirst()
    {
        VehicleWindow w(context());
        w.show();
        QCOMPARE(w.dataState(), DataState::Insert);
        w.combo(QStringLiteral("car_kind"))->showPopup();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.back().text, QStringLiteral("請先選擇汽車廠牌！"));
        w.combo(QStringLiteral("car_type"))->showPopup();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.back().text, QStringLiteral("請先選擇汽車廠牌或車型！"));
        QCOMPARE(w.combo(QStringLiteral("car_kind"))->count(), 0);
        // Leaving the untouched new vehicle asks first.
        answer = false;
        // Closing a new vehicle that was never touched still asks; answering No keeps the window
        // open.
        QVERIFY(!w.close());
        QCOMPARE(messages.back().text, QStringLiteral("確定要離開嗎?"));
        answer = true;
        QVERIFY(w.close());
    }

    // Each refused save must raise exactly one "資料錯誤" message and stay in Insert. The cases are a
    // blank plate, a blank owner, and a plate already on file for this company.
    void refusedSavesSayWhy()
    {
        addCustomer(QStringLiteral("C001"));
        addVehicle(QStringLiteral("ABC-123"));
        // A second company's vehicle whose plate is reused below, to show duplicates are checked
        // per company.
        addVehicle(QStringLiteral("XYZ-9"), {}, QStringLiteral("OTHER"));
        VehicleWindow w(context());
        w.show();
        QCOMPARE(w.dataState(), DataState::Browse);
        QVERIFY(w.field(QStringLiteral("car_no"))->isReadOnly());

        struct Case {
            QString plate, owner, message;
        };
        const QList<Case> cases{
            {QString(), QStringLiteral("C001"), QStringLiteral("車牌號碼不可以為空!")},
            {QStringLiteral("NEW-1"), QString(), QStringLiteral("車主編號不可以為空!")},
            {QStringLiteral("ABC-123"), QStringLiteral("C001"), QStringLiteral("車牌號碼重覆!")},
        };
        // The register is not empty, so it opens in Browse and a new row needs the insert button.
        w.toolbar()->insertButton()->click();
        QCOMPARE(w.dataState(), DataState::Insert);
        for (const Case &c : cases) {
            messages.clear();
            w.field(QStringLiteral("car_no"))->setText(c.plate);
            if (c.owner.isEmpty()) {
                // The owner is cleared on the record set directly, because enterOwner looks the
                // number up and would refuse a blank.
                w.vehicles()->setValue(QStringLiteral("cus_no"), QString());
            } else {
                w.enterOwner(c.owner);
            }
            save(w);
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages.front().caption, QStringLiteral("資料錯誤"));
            QCOMPARE(messages.front().text, c.message);
            QCOMPARE(w.dataState(), DataState::Insert);
        }
        // After a refusal, focus goes back to the plate field.
        QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.field(QStringLiteral("car_no"))));
        // None of the refused attempts wrote a row: only the vehicle added beforehand is there.
        QCOMPARE(vehicles(), 1);

        // An unknown owner changes nothing.
        messages.clear();
        // An unknown owner number raises a notice and keeps the owner already entered.
        w.enterOwner(QStringLiteral("NOPE"));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().caption, QStringLiteral("注意！"));
        QCOMPARE(messages.front().text, QStringLiteral("無此客戶資料"));
        QCOMPARE(w.field(QStringLiteral("cus_no"))->text(), QStringLiteral("C001"));

        // Another company's plate is free here; spaces around a plate are dropped.
        messages.clear();
        // Leading and trailing spaces are trimmed before the duplicate check and the save, so "
        // XYZ-9 " is stored as XYZ-9.
        w.field(QStringLiteral("car_no"))->setText(QStringLiteral(" XYZ-9 "));
        save(w);
        QVERIFY(messages.isEmpty());
        QCOMPARE(vehicles(), 2);
        QCOMPARE(text(vehicle(QStringLiteral("XYZ-9")), QStringLiteral("cus_no")), QStringLiteral("C001"));
        QCOMPARE(w.vehicles()->text(QStringLiteral("car_no")), QStringLiteral("XYZ-9"));
    }

    // The toolbar search matches plate, owner name, both phones, customer number and address, and
    // stays inside the company. OTHER-1 shares a phone with ABC-123 yet is never listed.
    void findByPlateOwnerAndPhone()
    {
        addVehicle(QStringLiteral("ABC-123"), {{"cus_name", "王大明"}, {"cus_tel1", "02-1111"}});
        addVehicle(QStringLiteral("B-2"), {{"cus_name", kHostile}, {"cus_tel2", "0912-222"}});
        addVehicle(QStringLiteral("C_3"), {{"cus_no", "C9"}, {"cus_add", "台中市"}});
        addVehicle(QStringLiteral("OTHER-1"), {{"cus_tel1", "02-1111"}}, QStringLiteral("OTHER"));
        VehicleWindow w(context());
        w.show();
        QCOMPARE(w.vehicles()->count(), 3);
        // The first vehicle is current, so only moving forward is possible.
        QVERIFY(!w.toolbar()->priorButton()->isEnabled());
        QVERIFY(w.toolbar()->nextButton()->isEnabled());

        // Matching ignores letter case ("abc" finds ABC-123), and % and _ are matched literally.
        // "_" finds B-2 through its owner name and C_3 through its plate, "%" finds only B-2, and
        // an empty search lists all three.
        const QList<std::pair<QString, QStringList>> cases{
            {QStringLiteral("abc"), {"ABC-123"}},    {QStringLiteral("王大"), {"ABC-123"}},
            {QStringLiteral("02-1111"), {"ABC-123"}}, {QStringLiteral("0912"), {"B-2"}},
            {QStringLiteral("50%_"), {"B-2"}},       {QStringLiteral("𠀋"), {"B-2"}},
            {QStringLiteral("C9"), {"C_3"}},         {QStringLiteral("台中"), {"C_3"}},
            {QStringLiteral("_"), {"B-2", "C_3"}},   {QStringLiteral("%"), {"B-2"}},
            {QString(), {"ABC-123", "B-2", "C_3"}},
        };
        for (const auto &[search, plates] : cases) {
            w.toolbar()->searchEdit()->setText(search);
            w.toolbar()->searchButton()->click();
            QStringList shown;
            for (int r = 0; r < w.vehicles()->count(); ++r) shown << w.vehicles()->text(r, QStringLiteral("car_no"));
            QCOMPARE(shown, plates);
        }

        // "查詢" moves to the vehicle picked, even one a search left out.
        w.toolbar()->searchEdit()->setText(QStringLiteral("abc"));
        w.toolbar()->searchButton()->click();
        // The vehicle lookup is asked without a customer filter. Its pick becomes current even
        // though the search had narrowed the list to ABC-123, and the grid's current row follows
        // it.
        f.dialogs.answer<PickVehicle>([](QWidget *, const PickVehicle &q) {
            [&] { QCOMPARE(q.customer, QString()); }();
            return std::optional<QSqlRecord>(vehicle(QStringLiteral("C_3")));
        });
        QVERIFY(w.lookupButton()->isEnabled());
        w.lookupButton()->click();
        QCOMPARE(w.vehicles()->text(QStringLiteral("car_no")), QStringLiteral("C_3"));
        QCOMPARE(w.grid()->currentIndex().row(), w.vehicles()->current());
        QVERIFY(messages.isEmpty());
    }

    // Deleting asks first. No keeps both rows; Yes removes the current vehicle but leaves its
    // repair job in service_m.
    void deleteAsksAndLeavesTheJobs()
    {
        addVehicle(QStringLiteral("ABC-123"));
        addVehicle(QStringLiteral("B-2"));
        db().insert(QStringLiteral("service_m"),
                    {{"comp", ACME}, {"ser_no", "J1"}, {"car_no", "ABC-123"}, {"ser_date", "2026/01/10"}});
        VehicleWindow w(context());
        w.show();
        QVERIFY(w.toolbar()->deleteButton()->isEnabled());
        answer = false;
        w.toolbar()->deleteButton()->click();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().caption, QStringLiteral("刪除確認"));
        QCOMPARE(messages.front().text, QStringLiteral("確定要刪除嗎?"));
        QVERIFY(messages.front().question);
        QCOMPARE(vehicles(), 2);
        answer = true;
        w.toolbar()->deleteButton()->click();
        QCOMPARE(vehicles(), 1);
        QVERIFY(vehicle(QStringLiteral("ABC-123")).isEmpty());
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from service_m where car_no = 'ABC-123'")).toInt(), 1);
        QCOMPARE(w.vehicles()->count(), 1);
        QCOMPARE(w.dataState(), DataState::Browse);
    }

    // Each row sets some of Rights' positional flags; the test reads canAdd, canSave and canDelete
    // by name.
    void buttonsFollowStateAndRights_data()
    {
        QTest::addColumn<Rights>("rights");
        QTest::newRow("all") << Rights{true, true, true, true, true, true};
        QTest::newRow("none") << Rights{};
        QTest::newRow("add only") << Rights{true, false, false, false, false, false};
        QTest::newRow("save only") << Rights{false, true, false, false, false, false};
        QTest::newRow("delete only") << Rights{false, false, true, true, false, false};
    }
    // In Browse, insert and delete follow the add and delete rights, and the picture button
    // follows the save right. Post, cancel and print stay off.
    void buttonsFollowStateAndRights()
    {
        QFETCH(Rights, rights);
        addVehicle(QStringLiteral("ABC-123"));
        addVehicle(QStringLiteral("B-2"));
        VehicleWindow w(context(rights));
        w.show();
        TaskToolbar *bar = w.toolbar();
        QCOMPARE(bar->insertButton()->isEnabled(), rights.canAdd);
        QVERIFY(!bar->postButton()->isEnabled());
        QVERIFY(!bar->cancelButton()->isEnabled());
        QCOMPARE(bar->deleteButton()->isEnabled(), rights.canDelete);
        QVERIFY(!bar->printButton()->isEnabled());
        QVERIFY(w.lookupButton()->isEnabled());
        QVERIFY(w.jobsTab()->queryButton()->isEnabled());
        QCOMPARE(w.pickPictureButton()->isEnabled(), rights.canSave);

        // Any change puts the vehicle into editing.
        w.field(QStringLiteral("car_color"))->setText(QStringLiteral("紅"));
        QCOMPARE(w.dataState(), DataState::Edit);
        QVERIFY(!bar->insertButton()->isEnabled());
        QCOMPARE(bar->postButton()->isEnabled(), rights.canSave);
        QVERIFY(bar->cancelButton()->isEnabled());
        QVERIFY(!bar->deleteButton()->isEnabled());
        QVERIFY(!bar->printButton()->isEnabled());
        QVERIFY(!bar->nextButton()->isEnabled());
        QVERIFY(!w.lookupButton()->isEnabled());
        QVERIFY(!w.grid()->isEnabled());
        // The handlers check the rights too.
        save(w);
        QCOMPARE(text(vehicle(QStringLiteral("ABC-123")), QStringLiteral("car_color")),
                 rights.canSave ? QStringLiteral("紅") : QString());
        if (w.dataState() != DataState::Browse) {
            bar->cancelButton()->click();  // asked, answered Yes
            QCOMPARE(w.field(QStringLiteral("car_color"))->text(), QString());
        }
        QCOMPARE(w.dataState(), DataState::Browse);
        // After moving to B-2, the last vehicle, only moving back is possible.
        bar->nextButton()->click();
        QCOMPARE(w.vehicles()->text(QStringLiteral("car_no")), QStringLiteral("B-2"));
        QVERIFY(bar->priorButton()->isEnabled());
        QVERIFY(!bar->nextButton()->isEnabled());
    }

    void repairHistoryOpensTheJob()
    {
        addVehicle(QStringLiteral("ABC-123"));
        addVehicle(QStringLiteral("B-2"));
        // Each job stores a 5% tax and a total of 1.05 times the sum, so 12000 is listed as 12,000
        // under the format set in context.
        auto job = [](const char *no, const char *plate, const char *date, double sum) {
            db().insert(QStringLiteral("service_m"), {{"comp", ACME}, {"ser_no", no}, {"car_no", plate}, {"ser_date", date},
                                                      {"ser_type", "一萬公里"}, {"ser_sum", sum}, {"ser_text", sum * 0.05},
                                                      {"ser_total", sum * 1.05}, {"ser_re", 0.0}});
        };
        job("J1", "ABC-123", "2026/01/10", 1000);
        job("J2", "ABC-123", "2026/02/10", 12000);
        job("J3", "ABC-123", "2026/03/10", 500);
        job("J4", "B-2", "2026/02/10", 500);
        VehicleWindow w(context());
        w.show();
        // The history tab opens empty with nothing to open until a query runs.
        w.tabs()->setCurrentIndex(2);
        QVERIFY(!w.jobsTab()->openButton()->isEnabled());
        w.jobsTab()->fromDateEdit()->setText(QStringLiteral("2026/02/01"));
        // The range takes the first vehicle's second and third jobs, includes the end day even
        // with an unpadded month, and lists them oldest first.
        w.jobsTab()->toDateEdit()->setText(QStringLiteral("2026/3/10"));
        w.jobsTab()->queryButton()->click();
        QCOMPARE(w.jobs()->count(), 2);
        QCOMPARE(w.jobs()->text(0, QStringLiteral("ser_no")), QStringLiteral("J2"));
        QCOMPARE(w.jobsTab()->grid()->model()->index(0, 3).data().toString(), QStringLiteral("12,000"));
        QCOMPARE(w.jobsTab()->grid()->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("已收金額"));
        QVERIFY(w.jobsTab()->openButton()->isEnabled());
        // Opening the second listed job asks the shell to drill into job J3.
        w.jobsTab()->grid()->setCurrentIndex(w.jobsTab()->grid()->model()->index(1, 0));
        w.jobsTab()->openButton()->click();
        QCOMPARE(shell.drills, QStringList{QStringLiteral("cservice|維修|J3")});

        // Another vehicle: its own jobs, after asking for them.
        w.toolbar()->nextButton()->click();
        QCOMPARE(w.jobs()->count(), 0);
        QVERIFY(!w.jobsTab()->openButton()->isEnabled());
        w.jobsTab()->fromDateEdit()->clear();
        w.jobsTab()->toDateEdit()->clear();
        w.jobsTab()->queryButton()->click();
        QCOMPARE(w.jobs()->count(), 1);
        QCOMPARE(w.jobs()->text(0, QStringLiteral("ser_no")), QStringLiteral("J4"));
        QVERIFY(messages.isEmpty());
    }

    // A first picture is stored and saved. A second picture for the same plate maps to the same
    // file name, which raises the overwrite question.
    void pictureReplaceOpenAndClear()
    {
        addVehicle(QStringLiteral("ABC-123"));
        const QString first = folder->filePath(QStringLiteral("first.png"));
        const QString second = folder->filePath(QStringLiteral("second.png"));
        writeImage(first, Qt::red, {400, 100});
        writeImage(second, Qt::blue, {100, 560});
        VehicleWindow w(context());
        w.show();
        QCOMPARE(w.pictureBox()->text(), QStringLiteral("沒有圖片"));
        QVERIFY(!w.openPictureButton()->isEnabled());
        w.choosePicture(first);
        save(w);
        const QString stored = folder->filePath(QStringLiteral("image/ACMECABC-123.png"));
        QCOMPARE(text(vehicle(QStringLiteral("ABC-123")), QStringLiteral("car_pic")), QStringLiteral("ACMECABC-123.png"));

        // The file exists: No keeps and shows it, Yes replaces it.
        answer = false;
        w.choosePicture(second);
        QCOMPARE(messages.back().caption, QStringLiteral("確認"));
        QCOMPARE(messages.back().text, QStringLiteral("檔案已經存在是否覆蓋?"));
        QCOMPARE(bytesOf(stored), bytesOf(first));
        // Answering No keeps the old file and its display.
        QCOMPARE(w.pictureBox()->pixmap().size(), QSize(280, 70));
        answer = true;
        w.choosePicture(second);
        QCOMPARE(bytesOf(stored), bytesOf(second));
        // The replacing 100x560 picture is scaled by 0.5 to 50x280, because its height reaches the
        // 280 limit first.
        QCOMPARE(w.pictureBox()->pixmap().size(), QSize(50, 280));

        QVERIFY(w.openPictureButton()->isEnabled());
        // The open button hands the stored file to the desktop, which the fixture captures instead
        // of launching a viewer.
        const QString opened = test::desktopOpenedBy(f.dialogs, w.openPictureButton());
        QCOMPARE(QFileInfo(opened).absoluteFilePath(), QFileInfo(stored).absoluteFilePath());

        // "刪除" forgets the picture; the file stays.
        w.clearPictureButton()->click();
        QCOMPARE(w.pictureBox()->text(), QStringLiteral("沒有圖片"));
        save(w);
        QCOMPARE(text(vehicle(QStringLiteral("ABC-123")), QStringLiteral("car_pic")), QString());
        QVERIFY(QFile::exists(stored));

        // A file that is no picture says so.
        db().exec(QStringLiteral("update car set car_pic = 'broken.png'"));
        test::writeNoPicture(folder->filePath(QStringLiteral("image/broken.png")));
        w.toolbar()->searchButton()->click();
        QCOMPARE(w.pictureBox()->text(), QStringLiteral("無法顯示圖片"));
    }

    // Plates holding path parts, "..", or the hostile string must still give a file name with no
    // slash or backslash. The picture must be written inside the image folder and saved with the
    // vehicle.
    void hostilePlatesKeepPicturesInTheFolder()
    {
        addCustomer(QStringLiteral("C001"));
        const QString source = folder->filePath(QStringLiteral("p.jpg"));
        writeImage(source, Qt::green, {40, 40});
        VehicleWindow w(context());
        w.show();
        for (const QString &plate : {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral(".."), kHostile}) {
            // The first pass starts in Insert on the empty register; each save returns to Browse,
            // so later passes insert first.
            if (w.dataState() == DataState::Browse) w.toolbar()->insertButton()->click();
            w.field(QStringLiteral("car_no"))->setText(plate);
            w.enterOwner(QStringLiteral("C001"));
            w.choosePicture(source);
            const QString name = w.field(QStringLiteral("car_pic"))->text();
            QVERIFY2(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')), qPrintable(name));
            save(w);
            QCOMPARE(text(vehicle(plate), QStringLiteral("car_pic")), name);
        }
        QVERIFY(messages.isEmpty());
        QStringList inside = QDir(folder->filePath(QStringLiteral("image"))).entryList(QDir::Files);
        inside.sort();
        // Slash, backslash and percent in a plate are percent-encoded (%2F, %5C, %25), while ".."
        // is kept as is between the prefix and the suffix.
        QCOMPARE(inside, (QStringList{QStringLiteral("ACMEC..%2Fx.jpg"), QStringLiteral("ACMEC...jpg"),
                                      QStringLiteral("ACMECO'Neil 50%25_a%5Cb 𠀋.jpg"), QStringLiteral("ACMECa%2Fb.jpg")}));
        // Nothing was written outside the image folder: the temp root holds only the source
        // picture.
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList{QStringLiteral("p.jpg")});
        QCOMPARE(vehicles(), 4);
    }

    // The lookups are opened directly. A row is taken by choosing an index in any column, and
    // leaving takes nothing.
    void lookupsPickWhatIsDoubleClicked()
    {
        addVehicle(QStringLiteral("B-2"), {{"cus_no", "C1"}, {"cus_name", kHostile}, {"car_brand", "BMW"}});
        addVehicle(QStringLiteral("A-1"), {{"cus_no", "C1"}});
        addVehicle(QStringLiteral("C-3"), {{"cus_no", "C2"}, {"cus_add", "台中"}});
        Session s;
        s.comp = ACME;
        {
            // Opened with customer C1, the vehicle lookup starts with that customer's two
            // vehicles.
            VehicleLookup d(db(), s, QStringLiteral("C1"));
            QCOMPARE(d.windowTitle(), QStringLiteral("車輛查詢"));
            QCOMPARE(d.rowCount(), 2);
            QCOMPARE(d.titleText(5), QStringLiteral("地址"));
            // A typed search drops the customer filter and matches address and owner name, with %
            // taken literally.
            d.searchEdit()->setText(QStringLiteral("台中"));
            d.runSearch();  // any customer's
            QCOMPARE(d.rowCount(), 1);
            d.searchEdit()->setText(QStringLiteral("50%"));
            d.runSearch();
            QCOMPARE(d.rowCount(), 1);
            d.chooseIndex(d.rows()->index(0, 0));
            QCOMPARE(text(*d.chosenRecord(), QStringLiteral("car_no")), QStringLiteral("B-2"));
        }
        {
            VehicleLookup d(db(), s);
            QCOMPARE(d.rowCount(), 3);
            d.leaveButton()->click();
            QVERIFY(!d.chosenRecord());
        }
        db().insert(QStringLiteral("maintain_m"), {{"comp", ACME}, {"main_no", "M1"}, {"main_name", kHostile},
                                                   {"main_brand", "BMW"}, {"main_kind", "X5"}});
        {
            // The maintenance lookup lists nothing until a search runs; the search ignores case
            // and matches main_kind.
            MaintenancePackageLookup d(db(), s);
            QCOMPARE(d.windowTitle(), QStringLiteral("保養查詢"));
            QCOMPARE(d.rowCount(), 0);  // opens empty
            QCOMPARE(d.titleText(2), QStringLiteral("適用廠牌"));
            d.searchEdit()->setText(QStringLiteral("x5"));
            d.runSearch();
            QCOMPARE(d.rowCount(), 1);
            d.chooseIndex(d.rows()->index(0, 1));
            QCOMPARE(text(*d.chosenRecord(), QStringLiteral("main_no")), QStringLiteral("M1"));
        }
    }

    // The chooser lists only the company's makes in alphabetical order, with the first make
    // current. Its models come from the selected make, also sorted.
    void chooserTakesAModelOfTheMake()
    {
        addCategory(db(), ACME, catkind::CarBrand, QStringLiteral("TOYOTA"));
        addCategory(db(), ACME, catkind::CarBrand, QStringLiteral("BMW"));
        addCategory(db(), ACME, catkind::CarBrand, QStringLiteral("AUDI"));
        addCategory(db(), QStringLiteral("OTHER"), catkind::CarBrand, QStringLiteral("FORD"));
        addCategory(db(), ACME, catkind::CarKind, QStringLiteral("VIOS"), QStringLiteral("TOYOTA"));
        addCategory(db(), ACME, catkind::CarKind, QStringLiteral("ALTIS"), QStringLiteral("TOYOTA"));
        addCategory(db(), ACME, catkind::CarKind, QStringLiteral("X5"), QStringLiteral("BMW"));
        Session s;
        s.comp = ACME;
        CarModelChooser d(db(), s);
        QCOMPARE(d.windowTitle(), QStringLiteral("汽車車種選擇"));
        QAbstractItemModel *brands = d.brandGrid()->model();
        QAbstractItemModel *models = d.modelGrid()->model();
        QCOMPARE(brands->rowCount(), 3);
        QCOMPARE(brands->index(0, 0).data().toString(), QStringLiteral("AUDI"));
        // A make without models offers nothing to take.
        QCOMPARE(models->rowCount(), 0);
        d.takeButton()->click();
        QVERIFY(!d.chosen());
        // Row 2 is the make with two models; model row 1 is the second of them in sorted order,
        // and take accepts the dialog with that make and model.
        d.brandGrid()->setCurrentIndex(brands->index(2, 0));
        QCOMPARE(models->rowCount(), 2);
        d.modelGrid()->setCurrentIndex(models->index(1, 0));
        d.takeButton()->click();
        QCOMPARE(d.chosen(), std::optional<CarModel>(CarModel{QStringLiteral("TOYOTA"), QStringLiteral("VIOS")}));
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
};

ORBEL_TEST_MAIN(TestVehicleWindow)
#include "test_vehicle_window.moc"
