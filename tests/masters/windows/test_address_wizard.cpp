// The address wizard, its quick search and the postal-code editor, driven as
// a user would.

#include "masters/windows/address_wizard.h"
#include "frame/record_set.h"
#include "frame/windows/messages.h"
#include "support/scripted_dialogs.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QApplication>
#include <QCompleter>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace orbel;

namespace {

// Postal rows in the column order of the insert in init: ZIP, CITY, AREA, ROAD, NUM, then the
// English city, district and road. Taipei has 中山路 in two districts and 民生路 twice in one district,
// so the tests can see which of two matching rows the wizard settles on.
const QList<QStringList> kRows{
    {"100001", "臺北市", "中正區", "中山路", "全", "Taipei City", "Zhongzheng Dist.", "Zhongshan Rd."},
    {"103001", "臺北市", "大同區", "中山路", "全", "Taipei City", "Datong Dist.", "Zhongshan Rd."},
    {"104002", "臺北市", "中山區", "民生路", "全", "Taipei City", "Zhongshan Dist.", "Minsheng Rd."},
    {"104003", "臺北市", "中山區", "民生路", "全", "Taipei City", "Zhongshan Dist.", "Minsheng Rd."},
    {"200001", "基隆市", "仁愛區", "愛一路", "全", "Keelung City", "Ren'ai Dist.", "Aiyi Rd."},
};

// Runs f on the modal dialog of type T as soon as it is showing; the
// watching ends with the test's guard object.
template <typename T>
void whenShown(QObject *guard, std::function<void(T *)> f, bool *seen = nullptr)
{
    // Counts the polls. After 200 misses, about two seconds at 10 ms apart, the watching stops, f
    // never runs and seen stays false.
    auto tries = std::make_shared<int>(0);
    // The poll function lives on the heap so that each retry timer can call it again after
    // whenShown has returned.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [guard, f, seen, tries, weak = std::weak_ptr<std::function<void()>>(poll)] {
        // Only a visible modal widget of type T counts, so a dialog still being built or already
        // hidden is not driven. Once one is found, f runs a single time and polling stops.
        if (auto *d = qobject_cast<T *>(QApplication::activeModalWidget()); d && d->isVisible()) {
            if (seen) *seen = true;
            f(d);
        } else if (++*tries < 200) {
            // The function holds itself only weakly, which avoids a shared_ptr cycle. Each pending
            // timer keeps the one strong copy, so the function is freed after the last timer
            // fires. The timers belong to guard, so destroying guard drops any pending poll.
            if (auto next = weak.lock()) QTimer::singleShot(10, guard, [next] { (*next)(); });
        }
    };
    // The first poll runs when the event loop next turns, which for a modal dialog is inside its
    // exec().
    QTimer::singleShot(0, guard, [poll] { (*poll)(); });
}

void choose(QComboBox *combo, const QString &text)
{
    const int i = combo->findText(text);
    // QVERIFY2 in a helper returns only from the helper; the failure is still recorded and the
    // calling test goes on.
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's pick, so it is
    // emitted by hand to imitate one.
    emit combo->activated(i);
}

QStringList items(QComboBox *combo)
{
    QStringList out;
    // The texts keep the combo's own order, so comparisons check order as well as content.
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

}  // namespace

class TestAddressWizard : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDb> t;
    test::ScriptedDialogs dialogs;
    // The message boxes recorded by the scripted dialogs, in the order they came.
    QList<MessageBoxQuestion> &messages = dialogs.messages;

    Db db() const { return t->db(); }
    int count(const QString &where = {})
    {
        // The where text is appended as it is, so it must begin with a space.
        return db().scalar(QStringLiteral("select count(*) from ZIPCODE") + where).toInt();
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init()
    {
        // A PostgreSQL row with no server given is skipped rather than failed.
        if (test::currentEngine() == test::kPostgres && !test::postgresAvailable()) QSKIP("no PostgreSQL server given");
        t = std::make_unique<test::TestDb>(test::currentEngine(), false);
        QVERIFY2(t->ok(), qPrintable(t->error()));
        ensureSchema(db(), {zipcodeTable()});
        // zip_id is given the ZIP value: the ninth parameter reuses r[0].
        for (const QStringList &r : kRows)
            db().exec(QStringLiteral("insert into ZIPCODE (ZIP, CITY, AREA, ROAD, NUM, ECITY, EAREA, EROAD, zip_id) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[0]});
        dialogs.reset();
    }
    void cleanup()
    {
        dialogs.reset();
        t.reset();
    }

    void listsKeypadAndBoxes()
    {
        AddressWizard w(db(), true);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("地址輸入精靈V22"));
        QCOMPARE(items(w.list(AddressList::City)), QStringList({"臺北市", "基隆市"}));
        // No city is preselected.
        QCOMPARE(w.list(AddressList::City)->currentIndex(), -1);

        // The keypad alone, before anything is chosen.
        for (const char *k : {"1", "2", "巷", "<--", "<--", "<--", "<--"}) w.keyButton(QString::fromUtf8(k))->click();
        // Four backspaces after three keys leave nothing, so a backspace on empty text does no
        // harm.
        QCOMPARE(w.addressEdit()->text(), QString());

        choose(w.list(AddressList::City), QStringLiteral("臺北市"));
        QCOMPARE(items(w.list(AddressList::District)), QStringList({"中山區", "中正區", "大同區"}));
        choose(w.list(AddressList::Street), QStringLiteral("民生路"));
        // Choosing the street fills in the district, 中山區 being the only district with 民生路.
        QCOMPARE(w.list(AddressList::District)->currentText(), QStringLiteral("中山區"));
        choose(w.list(AddressList::Range), QStringLiteral("全"));
        // Both 104002 and 104003 match on city, district, street and range, and the wizard settles
        // on 104003.
        QCOMPARE(w.list(AddressList::Zip)->currentText(), QStringLiteral("104003"));
        QCOMPARE(w.addressEdit()->text(), QStringLiteral("(104003)臺北市中山區民生路"));
        // The Chinese address reads the zip in brackets, then city, district and street. The
        // English one runs the other way, road first, then city, zip and country.
        QCOMPARE(w.englishEdit()->text(), QStringLiteral("Minsheng Rd.,Zhongshan Dist.,Taipei City 104003, Taiwan (R.O.C)"));
        // The backspace removes 之, so these keys yield 12號5樓.
        for (const char *k : {"1", "2", "號", "之", "<--", "5", "樓"}) w.keyButton(QString::fromUtf8(k))->click();
        QCOMPARE(w.addressEdit()->text(), QStringLiteral("(104003)臺北市中山區民生路12號5樓"));

        // What is typed stays typed; the keypad goes on from it.
        QTest::keyClicks(w.addressEdit(), QStringLiteral("A"));
        w.keyButton(QStringLiteral("室"))->click();
        QCOMPARE(w.addressEdit()->text(), QStringLiteral("(104003)臺北市中山區民生路12號5樓A室"));

        // Part of a street's name, then its completion.
        QComboBox *street = w.list(AddressList::Street);
        // Select-all and Backspace empty the street's edit before the partial name goes in.
        QTest::keyClick(street->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(street->lineEdit(), Qt::Key_Backspace);
        street->lineEdit()->insert(QStringLiteral("中"));
        // Among Taipei's streets only 中山路 starts with 中; its two rows give a single completion.
        QCOMPARE(street->completer()->completionCount(), 1);
        emit street->completer()->activated(street->completer()->currentCompletion());
        // Taking the completion rebuilds the address, dropping the typed house number, and of the
        // two 中山路 rows it picks 103001 in 大同區. QTRY waits in case the change lands later in the
        // event loop.
        QTRY_COMPARE(w.addressEdit()->text(), QStringLiteral("(103001)臺北市大同區中山路"));
        // Text naming no street goes back to the chosen one.
        street->setEditText(QStringLiteral("無此路"));
        // Finishing the edit with unknown text brings back the street chosen last.
        emit street->lineEdit()->editingFinished();
        QCOMPARE(street->currentText(), QStringLiteral("中山路"));

        w.restartButton()->click();
        QCOMPARE(w.addressEdit()->text(), QString());
        QCOMPARE(w.englishEdit()->text(), QString());
        // Restart also empties the street list and refills the cities as on opening, and none of
        // these steps showed a message.
        QCOMPARE(w.list(AddressList::Street)->count(), 0);
        QCOMPARE(items(w.list(AddressList::City)), QStringList({"臺北市", "基隆市"}));
        QVERIFY(messages.isEmpty());
    }

    void hintsWhenOpeningTooEarly()
    {
        AddressWizard w(db(), true);
        w.show();
        // Each list is opened and closed before any city is chosen, as a user might click a box
        // too early.
        for (AddressList l : {AddressList::District, AddressList::Zip, AddressList::Street, AddressList::Range}) {
            w.list(l)->showPopup();
            w.list(l)->hidePopup();
        }
        choose(w.list(AddressList::City), QStringLiteral("基隆市"));
        w.list(AddressList::Street)->showPopup();
        w.list(AddressList::Street)->hidePopup();
        w.list(AddressList::Range)->showPopup();
        w.list(AddressList::Range)->hidePopup();
        // Six popups give five hints, so one popup opens without a hint. Every hint is an
        // information message, in the order compared below.
        QStringList texts;
        for (const MessageBoxQuestion &m : messages) {
            QCOMPARE(m.kind, MessageKind::Information);
            texts << m.text;
        }
        const QString city = QStringLiteral("請先選擇縣（市）！"), street = QStringLiteral("請先選擇街路村里！");
        QCOMPARE(texts, QStringList({city, city, city, street, street}));
    }

    void resultOnlyOnConfirm_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("handedBack");
        QTest::newRow("確定") << "ok" << true;
        QTest::newRow("close box") << "close" << false;
        QTest::newRow("Escape") << "escape" << false;
    }
    void resultOnlyOnConfirm()
    {
        QFETCH(QString, how);
        QFETCH(bool, handedBack);
        // The guard lives only for this test, so a poll still pending ends with it.
        QObject guard;
        bool seen = false;
        whenShown<AddressWizard>(
            &guard, [&](AddressWizard *w) {
                choose(w->list(AddressList::City), QStringLiteral("基隆市"));
                // Keelung has a single row, so its zip 200001 is filled in at once and key 8
                // follows the city.
                w->keyButton(QStringLiteral("8"))->click();
                if (how == QLatin1String("ok")) w->okButton()->click();
                else if (how == QLatin1String("close")) w->close();
                else QTest::keyClick(w, Qt::Key_Escape);
            },
            &seen);
        // getAddress shows the wizard modally and returns once it closes, after the watcher has
        // driven it. Only the ok button hands back the address, the English address and the zip.
        const auto r = AddressWizard::getAddress(nullptr, false, db());
        QVERIFY(seen);
        if (handedBack)
            QCOMPARE(r, (AddressResult{QStringLiteral("(200001)基隆市8"), QStringLiteral("Keelung City 200001, Taiwan (R.O.C)"),
                                       QStringLiteral("200001")}));
        else
            QCOMPARE(r, std::nullopt);

        // The next opening starts empty and, closed, hands back nothing.
        QString address = QStringLiteral("?");
        whenShown<AddressWizard>(&guard, [&](AddressWizard *w) {
            address = w->addressEdit()->text();
            w->close();
        });
        // The second wizard shows nothing typed into the first one, and closing it returns no
        // result.
        QCOMPARE(AddressWizard::getAddress(nullptr, false, db()), std::nullopt);
        QCOMPARE(address, QString());
    }

    void quickInput()
    {
        AddressWizard w(db(), true);
        w.show();
        // Closed without choosing: nothing changes.
        whenShown<AddressSearchDialog>(&w, [](AddressSearchDialog *s) {
            s->textEdit()->setText(QStringLiteral("民生"));
            s->searchButton()->click();
            s->close();
        });
        // The quick button opens the search dialog modally; the watcher searches and then closes
        // it without taking a row.
        w.quickButton()->click();
        QCOMPARE(w.addressEdit()->text(), QString());

        int rows = -1;
        whenShown<AddressSearchDialog>(&w, [&](AddressSearchDialog *s) {
            QCOMPARE(s->windowTitle(), QStringLiteral("地址速查"));
            s->textEdit()->setText(QStringLiteral("民生"));
            QTest::keyClick(s->textEdit(), Qt::Key_Return);  // Enter searches
            // Both 民生路 rows match the text, hence 2 rows.
            rows = s->grid()->model()->rowCount();
            // Row 1 of the hits is the 104003 row, as the lists show after it is taken.
            s->grid()->setCurrentIndex(s->grid()->model()->index(1, 2));
            s->takeButton()->click();
        });
        w.quickButton()->click();
        QCOMPARE(rows, 2);
        QCOMPARE(w.list(AddressList::City)->currentText(), QStringLiteral("臺北市"));
        QCOMPARE(w.list(AddressList::District)->currentText(), QStringLiteral("中山區"));
        QCOMPARE(w.list(AddressList::Street)->currentText(), QStringLiteral("民生路"));
        QCOMPARE(w.list(AddressList::Range)->currentText(), QStringLiteral("全"));
        QCOMPARE(w.list(AddressList::Zip)->currentText(), QStringLiteral("104003"));
        QCOMPARE(w.addressEdit()->text(), QStringLiteral("(104003)臺北市中山區民生路"));
        QCOMPARE(w.englishEdit()->text(), QStringLiteral("Minsheng Rd.,Zhongshan Dist.,Taipei City 104003, Taiwan (R.O.C)"));
    }

    void editorNeedsTheRight()
    {
        // Built with false, the wizard disables its edit button, and calling editDatabase directly
        // is still refused.
        AddressWizard w(db(), false);
        w.show();
        QVERIFY(!w.editButton()->isEnabled());
        bool opened = false;
        whenShown<ZipcodeEditor>(&w, [](ZipcodeEditor *e) { e->close(); }, &opened);
        w.editDatabase();  // as if the button had been pressed anyway
        // The wait gives the watcher time to see an editor, had one opened.
        QTest::qWait(50);
        QVERIFY(!opened);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.front().text, QStringLiteral("\n\r沒有權限!"));
    }

    void editorSavesAndTheWizardFollows()
    {
        AddressWizard w(db(), true);
        w.show();
        QVERIFY(w.editButton()->isEnabled());
        choose(w.list(AddressList::City), QStringLiteral("基隆市"));
        whenShown<ZipcodeEditor>(&w, [&](ZipcodeEditor *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("地址資料庫"));
            QAbstractItemModel *m = e->grid()->model();
            QCOMPARE(m->rowCount(), kRows.size());
            QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("街路村里"));
            // The Keelung row is the last by postal code; rename its street.
            e->button(QStringLiteral("最後一筆"))->click();
            // The grid holds the five rows by postal code, so the last one is index 4.
            QCOMPARE(e->rows()->current(), 4);
            QVERIFY(m->setData(m->index(4, 3), QStringLiteral("愛二路")));
            // A new row copies the city and district, then is given a street.
            e->button(QStringLiteral("新增"))->click();
            // The new row lands at index 5, after the last. Its city, district and zip come from
            // row 4, as the count query below confirms.
            QVERIFY(m->setData(m->index(5, 3), QStringLiteral("愛三路")));
            QVERIFY(m->setData(m->index(5, 4), QStringLiteral("全")));
            e->button(QStringLiteral("第一筆"))->click();
            e->button(QStringLiteral("刪除"))->click();  // answered Yes
            // Save is on while edits are unsaved and off again once they are written.
            QVERIFY(e->button(QStringLiteral("存檔"))->isEnabled());
            e->button(QStringLiteral("存檔"))->click();
            QVERIFY(!e->button(QStringLiteral("存檔"))->isEnabled());
            e->close();
        });
        w.editButton()->click();
        // Five rows, minus the deleted 100001, plus the new one, is still five.
        QCOMPARE(count(), kRows.size());
        QCOMPARE(count(QStringLiteral(" where ZIP = '100001'")), 0);
        QCOMPARE(count(QStringLiteral(" where CITY = '基隆市' and AREA = '仁愛區' and ROAD = '愛三路' and ZIP = '200001'")), 1);
        // The wizard's lists show the edited table, the city still chosen.
        QCOMPARE(w.list(AddressList::City)->currentText(), QStringLiteral("基隆市"));
        // 愛一路 is gone, renamed to 愛二路, and the new 愛三路 is listed, so the street list was reloaded
        // for the city still chosen.
        QCOMPARE(items(w.list(AddressList::Street)), QStringList({"愛三路", "愛二路"}));
    }

    void editorAsksBeforeDroppingChanges()
    {
        ZipcodeEditor e(db());
        e.show();
        QAbstractItemModel *m = e.grid()->model();
        QVERIFY(m->setData(m->index(0, 3), QStringLiteral("改名路")));
        dialogs.yes = false;  // No: stay
        e.close();
        // Answering no keeps the editor open with the edit still unsaved.
        QVERIFY(e.isVisible());
        QCOMPARE(messages.back().text, QStringLiteral("確定要離開嗎?"));
        dialogs.yes = true;
        e.close();
        QVERIFY(!e.isVisible());
        // Leaving after a yes discards the edit instead of saving it.
        QCOMPARE(count(QStringLiteral(" where ROAD = '改名路'")), 0);
    }
};

ORBEL_TEST_MAIN(TestAddressWizard)
#include "test_address_wizard.moc"
