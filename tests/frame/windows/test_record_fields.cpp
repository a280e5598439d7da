// Fields and grid cells bound to a record set keep to their length in
// characters: a character outside the basic plane counts as one and is never
// cut in two, whether it is typed into a field or into a grid's cell; what
// they hold is saved as it shows, on both engines.

#include "platform/characters.h"
#include "frame/record_set.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/record_set_model.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace orbel;

namespace {
// Text arriving in one go, as an input method commits it or a paste brings it.
void typeText(QWidget *w, const QString &text)
{
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text, Qt::NoModifier);
}

// Two notes, the set on the first.
void loadNotes(const Db &db, RecordSet &set)
{
    db.exec(QStringLiteral("create table note (no TEXT, body TEXT, kind TEXT)"));
    db.exec(QStringLiteral("insert into note (no, body, kind) values ('1', 'first\nline', 'B')"));
    db.exec(QStringLiteral("insert into note (no, body, kind) values ('2', '', 'Z')"));
    set.load(db, QStringLiteral("select * from note order by no"));
}

QString repeated(const QString &pattern, int characters)
{
    QString s;
    while (characterCount(s) < characters) s += pattern;
    return leftCharacters(s, characters);
}
}  // namespace

class TestRecordFields : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }

    void lengthCountsWholeCharacters_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        const QString flower = QStringLiteral("🌸"), rare = QStringLiteral("𠀋");
        QTest::newRow("a pair ends at the limit") << 3 << "ab" + flower << "ab" + flower;
        QTest::newRow("a pair where a unit count would halve it") << 4 << "abc" + flower + "d" << "abc" + flower;
        QTest::newRow("only pairs") << 3 << flower + flower + flower + flower << flower + flower + flower;
        QTest::newRow("extension B ends at the limit") << 2 << "中" + rare + "文" << "中" + rare;
        QTest::newRow("shorter than the limit") << 5 << "a" + flower << "a" + flower;
        QTest::newRow("no limit") << 0 << repeated(flower, 300) << repeated(flower, 300);
        QTest::newRow("60 mixed into 40") << 40 << repeated("台" + flower + rare + "台", 60)
                                          << repeated("台" + flower + rare + "台", 40);
        QTest::newRow("60 mixed into 50") << 50 << repeated("台" + flower + rare + "台", 60)
                                          << repeated("台" + flower + rare + "台", 50);
    }
    void lengthCountsWholeCharacters()
    {
        QFETCH(int, limit);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        db.exec(QStringLiteral("create table note (no TEXT, body TEXT, line TEXT)"));
        db.exec(QStringLiteral("insert into note (no, body, line) values ('1', '', '')"));
        RecordSet set(QStringLiteral("note"), {QStringLiteral("no")});
        set.load(db, QStringLiteral("select * from note"));

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        RecordFields fields(&set);
        QLineEdit *body = fields.edit(QStringLiteral("body"), limit);
        layout->addWidget(body);
        GridColumn line{QStringLiteral("line"), QStringLiteral("內容"), true, QString()};
        line.maxLength = limit;
        RecordSetModel model(&set, {line});
        auto *grid = new ColorGrid(&window);
        grid->setModel(&model);
        grid->setEditable(true);
        layout->addWidget(grid);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        body->setFocus();
        typeText(body, typed);
        QCOMPARE(body->text(), kept);
        QCOMPARE(set.text(0, QStringLiteral("body")), kept);

        grid->setFocus();
        grid->setCurrentIndex(model.index(0, 0));
        grid->edit(model.index(0, 0));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        typeText(editor, typed);
        QCOMPARE(editor->text(), kept);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(set.text(0, QStringLiteral("line")), kept);

        QCOMPARE(saveRecordSets(db, {&set}), std::nullopt);
        QCOMPARE(db.scalar(QStringLiteral("select body from note")).toString(), kept);
        QCOMPARE(db.scalar(QStringLiteral("select line from note")).toString(), kept);
        // Shown again, the saved text is what it was.
        set.load(db, QStringLiteral("select * from note"));
        QCOMPARE(body->text(), kept);
    }

    // Several lines go into the row as typed, and each row shows its own.
    void multiLineText()
    {
        ORBEL_TEST_DB(t);
        RecordSet set(QStringLiteral("note"), {QStringLiteral("no")});
        loadNotes(t.db(), set);
        RecordFields fields(&set);
        QSignalSpy edited(&fields, &RecordFields::edited);
        const std::unique_ptr<QPlainTextEdit> owned(fields.text(QStringLiteral("body")));
        QPlainTextEdit *body = owned.get();
        QCOMPARE(body->toPlainText(), QStringLiteral("first\nline"));
        set.setCurrent(1);
        QCOMPARE(body->toPlainText(), QString());
        QCOMPARE(edited.count(), 0);
        QVERIFY(!set.hasChanges());

        body->setPlainText(QStringLiteral("a\nb"));
        QCOMPARE(set.text(QStringLiteral("body")), QStringLiteral("a\nb"));
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.first().first().toString(), QStringLiteral("body"));
        set.setCurrent(0);
        QCOMPARE(body->toPlainText(), QStringLiteral("first\nline"));
        fields.setLocked(true);
        QVERIFY(body->isReadOnly());
        fields.setLocked(false);
        QVERIFY(!body->isReadOnly());
    }

    // A drop-down the window made keeps its choices; choosing one is typing,
    // offering other choices is not, and the row's value stays shown.
    void adoptedComboAndNewChoices()
    {
        ORBEL_TEST_DB(t);
        RecordSet set(QStringLiteral("note"), {QStringLiteral("no")});
        loadNotes(t.db(), set);
        RecordFields fields(&set);
        QSignalSpy edited(&fields, &RecordFields::edited);
        auto *box = new QComboBox;
        box->addItems({QString(), QStringLiteral("A"), QStringLiteral("B")});
        QWidget owner;
        box->setParent(&owner);
        QCOMPARE(fields.adopt(box, QStringLiteral("kind")), box);
        QCOMPARE(fields.field(QStringLiteral("kind")), box);
        QCOMPARE(box->currentText(), QStringLiteral("B"));
        QCOMPARE(box->count(), 3);

        box->setCurrentIndex(1);
        QCOMPARE(set.text(QStringLiteral("kind")), QStringLiteral("A"));
        QCOMPARE(edited.count(), 1);

        fields.setChoices(QStringLiteral("kind"), {QString(), QStringLiteral("C"), QStringLiteral("A")});
        QCOMPARE(set.text(QStringLiteral("kind")), QStringLiteral("A"));
        QCOMPARE(box->currentText(), QStringLiteral("A"));
        QCOMPARE(box->currentIndex(), 2);
        QCOMPARE(edited.count(), 1);

        // The other row's value is no longer offered, yet it is what the row holds.
        set.setCurrent(1);
        QCOMPARE(box->currentText(), QStringLiteral("Z"));
        fields.setChoices(QStringLiteral("kind"), {QString(), QStringLiteral("C")});
        QCOMPARE(box->currentText(), QStringLiteral("Z"));
        QCOMPARE(set.text(QStringLiteral("kind")), QStringLiteral("Z"));
        QCOMPARE(edited.count(), 1);
        QCOMPARE(set.text(0, QStringLiteral("kind")), QStringLiteral("A"));
        fields.setEnabled(false);
        QVERIFY(!box->isEnabled());
        fields.setEnabled(true);
        QVERIFY(box->isEnabled());
    }

    // A number typed in goes into the row as read, keeps its typing while the
    // field has it and shows by the mask once left; a text read as the value
    // already held is no change.
    void typedNumber()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        db.exec(QStringLiteral("create table price (no TEXT, p REAL)"));
        db.exec(QStringLiteral("insert into price (no, p) values ('1', 12.5)"));
        db.exec(QStringLiteral("insert into price (no, p) values ('2', NULL)"));
        RecordSet set(QStringLiteral("price"), {QStringLiteral("no")});
        set.load(db, QStringLiteral("select * from price order by no"));
        RecordFields fields(&set);
        QSignalSpy edited(&fields, &RecordFields::edited);
        // Reads a number, an empty text as none.
        auto parse = [](const QString &s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s.toDouble()); };
        const std::unique_ptr<QLineEdit> p(fields.numberEdit(QStringLiteral("p"), QStringLiteral("#,##0.00"), parse));
        QCOMPARE(p->text(), QStringLiteral("12.50"));
        QVERIFY(!p->isReadOnly());

        p->setText(QStringLiteral("12.5"));
        QCOMPARE(edited.count(), 0);
        QVERIFY(!set.hasChanges());

        p->setText(QStringLiteral("1234.5"));
        QCOMPARE(set.value(QStringLiteral("p")).toDouble(), 1234.5);
        QCOMPARE(p->text(), QStringLiteral("1234.5"));
        QCOMPARE(edited.count(), 1);
        emit p->editingFinished();
        QCOMPARE(p->text(), QStringLiteral("1,234.50"));

        p->setText(QString());
        QVERIFY(set.value(QStringLiteral("p")).isNull());
        QCOMPARE(edited.count(), 2);
        set.setCurrent(1);
        QCOMPARE(p->text(), QString());
        set.setCurrent(0);
        QCOMPARE(p->text(), QString());
    }
};

ORBEL_TEST_MAIN(TestRecordFields)
#include "test_record_fields.moc"
