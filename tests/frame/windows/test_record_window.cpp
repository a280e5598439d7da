// The record window base over a small head-and-lines table, on both engines:
// walking, cancelling, the close guard, and saving every set in one transaction.

#include "frame/record_set.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/record_window.h"
#include "frame/windows/toolbar.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace orbel;

namespace {
// Notes and their lines: the notes are the main set, the lines of every note the second.
class NoteWindow : public RecordWindow {
public:
    // The note set is keyed by no, the line set by (no, sn); the fields bind to the notes only, so
    // the lines change only through the set itself.
    explicit NoteWindow(const WindowContext &ctx)
        : RecordWindow(ctx), notes(QStringLiteral("note"), {QStringLiteral("no")}),
          lines(QStringLiteral("note_line"), {QStringLiteral("no"), QStringLiteral("sn")}), fields(&notes)
    {
        // The widths 10 and 20 match the VARCHAR lengths of the table built in init().
        key = fields.edit(QStringLiteral("no"), 10);
        body = fields.edit(QStringLiteral("body"), 20);
        auto *l = new QVBoxLayout(panel());
        l->addWidget(key);
        l->addWidget(body);
        // Ordered by no, so row 0 is note '1' with body 'first', the record every test starts on.
        notes.load(database(), QStringLiteral("select * from note order by no"));
        lines.load(database(), QStringLiteral("select * from note_line order by no, sn"));
        // Both sets go to the window together; the tests show a cancel restoring both and a save
        // writing both or neither.
        bindRecordSets({&notes, &lines});
    }
    RecordSet notes, lines;
    RecordFields fields;
    QLineEdit *key = nullptr, *body = nullptr;
    // When set, validate() hands it back and the save is refused with its caption and text; left
    // empty, saves go through.
    std::optional<Refusal> refuse;
    // Counts afterSave() calls, which the tests expect only after a save reaches the database.
    int saved = 0;

protected:
    MaybeRefusal validate() override { return refuse; }
    void afterSave() override { ++saved; }
};

// Reads straight from the main connection, to see what the database holds rather than what the set
// has cached.
QString stored(const QString &sql) { return Db(conn::Main).scalar(sql).toString(); }
}  // namespace

class TestRecordWindow : public QObject {
    Q_OBJECT
    test::WindowFixture f;

    WindowContext context() { return test::adminContext(QStringLiteral("note")); }
    int lineCount() { return Db(conn::Main).scalar(QStringLiteral("select count(*) from note_line")).toInt(); }

private slots:
    // Every test below runs once for each engine test::addEngines() adds.
    void initTestCase_data() { test::addEngines(); }
    // Tables are built fresh for every test and engine: three notes and a single line, (1, 1,
    // 'pen').
    void init()
    {
        ORBEL_OPEN_WINDOW_FIXTURE(f);
        const Db db(conn::Main);
        db.exec(QStringLiteral("create table note (no VARCHAR(10) primary key, body VARCHAR(20))"));
        // The composite key (no, sn) is what lets a second line numbered 1 for note '1' fail in
        // aFailingSecondSetUndoesTheFirst.
        db.exec(QStringLiteral("create table note_line (no VARCHAR(10) not null, sn INTEGER not null, "
                               "item VARCHAR(20) not null, primary key (no, sn))"));
        db.exec(QStringLiteral("insert into note (no, body) values ('1', 'first'), ('2', 'second'), ('3', 'third')"));
        db.exec(QStringLiteral("insert into note_line (no, sn, item) values ('1', 1, 'pen')"));
    }
    void cleanup() { f.close(); }

    void priorAndNextWalkTheMainSetWhileBrowsing()
    {
        NoteWindow w(context());
        w.show();
        TaskToolbar *bar = w.toolbar();
        QCOMPARE(w.body->text(), QStringLiteral("first"));
        // On row 0 there is nothing before, so prior is disabled.
        QVERIFY(!bar->priorButton()->isEnabled());
        bar->nextButton()->click();
        bar->nextButton()->click();
        // Two clicks from row 0 reach row 2, the last of three notes, which disables next.
        QCOMPARE(w.notes.current(), 2);
        QCOMPARE(w.body->text(), QStringLiteral("third"));
        QVERIFY(!bar->nextButton()->isEnabled());
        bar->priorButton()->click();
        QCOMPARE(w.notes.current(), 1);
        // Editing: the record stays put until saved or cancelled.
        w.body->setText(QStringLiteral("changed"));
        QCOMPARE(w.dataState(), DataState::Edit);
        // Both buttons are disabled while editing, and the prior key action is refused with false.
        QVERIFY(!bar->priorButton()->isEnabled());
        QVERIFY(!bar->nextButton()->isEnabled());
        QVERIFY(!w.runKeyAction(KeyAction::Prior));
        QCOMPARE(w.notes.current(), 1);
    }

    void cancelRestoresEverySet()
    {
        NoteWindow w(context());
        w.show();
        w.body->setText(QStringLiteral("changed"));
        w.lines.append({{QStringLiteral("no"), QStringLiteral("1")}, {QStringLiteral("sn"), 2}, {QStringLiteral("item"), QStringLiteral("ink")}});
        // Appending to the second set is enough to put the window into Edit.
        QCOMPARE(w.dataState(), DataState::Edit);  // a line added is an edit of the note, not a new note
        // f.answer scripts the reply to the confirmation; false keeps the edits on screen.
        f.answer = false;
        w.toolbar()->cancelButton()->click();
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages.back().caption, QStringLiteral("取消確認"));
        QCOMPARE(w.body->text(), QStringLiteral("changed"));
        f.answer = true;
        w.toolbar()->cancelButton()->click();
        // Answering yes brings both sets back: the body returns to 'first' and the extra line is
        // gone.
        QCOMPARE(w.body->text(), QStringLiteral("first"));
        QCOMPARE(w.notes.text(QStringLiteral("body")), QStringLiteral("first"));
        QCOMPARE(w.lines.count(), 1);
        QCOMPARE(w.dataState(), DataState::Browse);
        QVERIFY(!w.hasUnsavedChanges());
    }

    void closingAsksOnlyWhenChanged_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("closed");
        // Only a changed record asks; the caption and text are checked whenever a question was
        // shown.
        QTest::newRow("unchanged") << false << false << 0 << true;
        QTest::newRow("changed, stay") << true << false << 1 << false;
        QTest::newRow("changed, leave") << true << true << 1 << true;
    }
    void closingAsksOnlyWhenChanged()
    {
        QFETCH(bool, change);
        QFETCH(bool, answer);
        QFETCH(int, asked);
        QFETCH(bool, closed);
        NoteWindow w(context());
        w.show();
        if (change) w.body->setText(QStringLiteral("changed"));
        f.answer = answer;
        // close() returns whether the window actually closed.
        QCOMPARE(w.close(), closed);
        QCOMPARE(f.messages.size(), asked);
        if (asked) {
            QCOMPARE(f.messages.back().caption, QStringLiteral("離開確認"));
            QCOMPARE(f.messages.back().text, QStringLiteral("確定要離開嗎?"));
        }
        // In every row the stored body stays 'first': leaving discards edits and never saves them.
        QCOMPARE(stored(QStringLiteral("select body from note where no = '1'")), QStringLiteral("first"));
    }

    void saveWritesEverySet()
    {
        NoteWindow w(context());
        w.show();
        w.body->setText(QStringLiteral("changed"));
        w.lines.append({{QStringLiteral("no"), QStringLiteral("1")}, {QStringLiteral("sn"), 2}, {QStringLiteral("item"), QStringLiteral("ink")}});
        // One post writes the changed note and the new line; afterSave then runs once.
        w.toolbar()->postButton()->click();
        QVERIFY(f.messages.isEmpty());
        QCOMPARE(w.saved, 1);
        QCOMPARE(stored(QStringLiteral("select body from note where no = '1'")), QStringLiteral("changed"));
        QCOMPARE(stored(QStringLiteral("select item from note_line where sn = 2")), QStringLiteral("ink"));
        QCOMPARE(w.dataState(), DataState::Browse);
        QVERIFY(!w.hasUnsavedChanges());
        QVERIFY(w.close());  // nothing left to ask about
        QCOMPARE(f.messages.size(), 0);
    }

    void refusedValidationWritesNothing()
    {
        NoteWindow w(context());
        w.show();
        // The refusal's caption and text become the message shown.
        w.refuse = Refusal{QStringLiteral("資料錯誤"), QStringLiteral("內容不可空白!")};
        w.body->setText(QStringLiteral("changed"));
        w.lines.append({{QStringLiteral("no"), QStringLiteral("1")}, {QStringLiteral("sn"), 2}, {QStringLiteral("item"), QStringLiteral("ink")}});
        w.toolbar()->postButton()->click();
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages.back().caption, QStringLiteral("資料錯誤"));
        QCOMPARE(f.messages.back().text, QStringLiteral("內容不可空白!"));
        QCOMPARE(w.saved, 0);
        QCOMPARE(stored(QStringLiteral("select body from note where no = '1'")), QStringLiteral("first"));
        // Neither the note nor the line reached the database, so validation runs before anything
        // is written.
        QCOMPARE(lineCount(), 1);
        // The edits stay on the screen to be mended.
        QCOMPARE(w.body->text(), QStringLiteral("changed"));
        QCOMPARE(w.dataState(), DataState::Edit);
    }

    void aNewRecordKeepsTheFormOpenUntilSaved_data()
    {
        QTest::addColumn<bool>("untilSaved");
        QTest::addColumn<bool>("insertingAfterRefusal");
        QTest::newRow("by default") << false << false;
        QTest::newRow("inserting until saved") << true << true;
    }
    // The key edit is open only for a new record, and the list is disabled while one is being
    // entered.
    void aNewRecordKeepsTheFormOpenUntilSaved()
    {
        QFETCH(bool, untilSaved);
        QFETCH(bool, insertingAfterRefusal);
        NoteWindow w(context());
        // An empty widget given as the list side of setRecordForm lets the test watch its enabled
        // state.
        auto *list = new QWidget(w.panel());
        w.setInsertingUntilSaved(untilSaved);
        w.setRecordForm(list, &w.fields, w.key);
        w.show();
        // Applies the record state once the window is shown, so the first checks see the browse
        // layout.
        w.refreshRecordState();
        // A saved note: the list open, its number shown but not typed into.
        QVERIFY(list->isEnabled());
        QVERIFY(w.body->isEnabled());
        QVERIFY(w.key->isReadOnly());
        // Appending to the main set enters Insert; number '1' is already taken, so the first post
        // fails in the database.
        w.notes.append({{QStringLiteral("no"), QStringLiteral("1")}});
        QCOMPARE(w.dataState(), DataState::Insert);
        QVERIFY(!list->isEnabled());
        QVERIFY(!w.key->isReadOnly());

        // The database refuses the taken number, after the sets were posted.
        w.toolbar()->postButton()->click();
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages.back().caption, QStringLiteral("資料錯誤"));
        // With setInsertingUntilSaved(true) the window stays in Insert; by default it drops to
        // Edit because the sets were already posted.
        QCOMPARE(w.dataState(), insertingAfterRefusal ? DataState::Insert : DataState::Edit);
        // Still a new note either way: its number stays open, the list waits.
        QVERIFY(!w.key->isReadOnly());
        QVERIFY(!list->isEnabled());

        // Number '4' is free, so this post succeeds and the window returns to browsing with the
        // list enabled again.
        w.key->setText(QStringLiteral("4"));
        w.toolbar()->postButton()->click();
        QCOMPARE(stored(QStringLiteral("select count(*) from note where no = '4'")), QStringLiteral("1"));
        QCOMPARE(w.dataState(), DataState::Browse);
        QVERIFY(list->isEnabled());
        QVERIFY(w.key->isReadOnly());
    }

    void deletingAsksThenWritesAtOnce_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("yes") << false << true << 1 << true;
        QTest::newRow("no") << false << false << 1 << false;
        // While editing, deleting asks nothing and changes nothing.
        QTest::newRow("while editing") << true << true << 0 << false;
    }
    void deletingAsksThenWritesAtOnce()
    {
        QFETCH(bool, editing);
        QFETCH(bool, answer);
        QFETCH(int, asked);
        QFETCH(bool, deleted);
        NoteWindow w(context());
        w.show();
        // Row 1 is note '2', the one each row deletes or keeps.
        w.notes.setCurrent(1);
        if (editing) w.body->setText(QStringLiteral("changed"));
        f.answer = answer;
        // deleteCurrentRecord() returns true only when the row was removed from the database.
        QCOMPARE(w.deleteCurrentRecord(), deleted);
        QCOMPARE(f.messages.size(), asked);
        if (asked) QCOMPARE(f.messages.back().text, QStringLiteral("確定要刪除嗎?"));
        QCOMPARE(stored(QStringLiteral("select count(*) from note where no = '2'")), deleted ? QStringLiteral("0") : QStringLiteral("1"));
        // The set loses the row together with the database, 3 becoming 2.
        QCOMPARE(w.notes.count(), deleted ? 2 : 3);
        QCOMPARE(w.dataState(), editing ? DataState::Edit : DataState::Browse);
    }

    void aFailingSecondSetUndoesTheFirst()
    {
        NoteWindow w(context());
        w.show();
        w.body->setText(QStringLiteral("changed"));
        // The same key as the stored line: the database refuses the lines after the note was written.
        w.lines.append({{QStringLiteral("no"), QStringLiteral("1")}, {QStringLiteral("sn"), 1}, {QStringLiteral("item"), QStringLiteral("ink")}});
        // The note is written first and the line second; the second write breaks the key.
        w.toolbar()->postButton()->click();
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages.back().caption, QStringLiteral("資料錯誤"));
        QCOMPARE(w.saved, 0);
        // The note's new body was undone with the failed line, so both writes were one
        // transaction.
        QCOMPARE(stored(QStringLiteral("select body from note where no = '1'")), QStringLiteral("first"));
        QCOMPARE(lineCount(), 1);
        QCOMPARE(stored(QStringLiteral("select item from note_line where sn = 1")), QStringLiteral("pen"));
        // The set keeps its edits as unsaved, so the values can be mended and posted again.
        QVERIFY(w.hasUnsavedChanges());
        QCOMPARE(w.notes.text(QStringLiteral("body")), QStringLiteral("changed"));
    }
};

ORBEL_TEST_MAIN(TestRecordWindow)
#include "test_record_window.moc"
