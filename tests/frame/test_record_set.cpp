/*
 * Exercises RecordSet, an in-memory copy of table rows keyed by named columns, against each
 * database engine added by test::addEngines. Rows are loaded whole, with some columns and
 * completed row by row, or a page at a time. Edits, appends and removes stay pending until
 * saveRecordSets writes the given sets together, returning std::nullopt on success or a Refusal
 * that leaves the pending changes in place. cancel returns a set to its last saved state. The
 * helpers build a doc table with a unique (comp, no) key, count rows, read a memo of company A and
 * load A's rows.
 */
#include "frame/record_set.h"
#include "support/test_db.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace orbel;

namespace {
// Two documents' worth of rows in a table of our own, keyed like the real ones.
void fixture(const Db &db)
{
    // Every test creates this table itself, so the tests do not depend on the program's real
    // tables.
    db.exec(QStringLiteral("create table doc (comp TEXT, no TEXT, memo TEXT, amount REAL)"));
    // The unique index is what makes the duplicate insert in failureInTheMiddleWritesNothing fail
    // part way through a save.
    db.exec(QStringLiteral("create unique index doc_key on doc (comp, no)"));
    // Row A/002 has a NULL memo and a NULL amount, used by the NULL-reads-empty and empty-key
    // tests. The B row checks that saving A's rows leaves other companies alone.
    db.exec(QStringLiteral("insert into doc values ('A', '001', 'first', 10.5), ('A', '002', NULL, NULL), ('B', '001', 'other', 1)"));
}

int rows(const Db &db, const QString &where = QStringLiteral("1=1"))
{
    // where is pasted into the SQL as it stands, so callers pass literal conditions. The default
    // 1=1 counts every row.
    return db.scalar(QStringLiteral("select count(*) from doc where ") + where).toInt();
}

QString memoOf(const Db &db, const QString &no)
{
    return db.scalar(QStringLiteral("select memo from doc where comp = 'A' and no = ?"), {no}).toString();
}

std::unique_ptr<RecordSet> loadA(const Db &db)
{
    // Keyed on comp and no, so saves find the database rows by those two columns.
    auto s = std::make_unique<RecordSet>(QStringLiteral("doc"), QStringList{QStringLiteral("comp"), QStringLiteral("no")});
    // The ? is bound to A, giving rows 001 and 002 as indexes 0 and 1 in that order.
    s->load(db, QStringLiteral("select * from doc where comp = ? order by no"), {QStringLiteral("A")});
    return s;
}
}  // namespace

class TestRecordSet : public QObject {
    Q_OBJECT
private slots:
    // Global test data: every test function below runs once per row added here, that is, once per
    // engine.
    void initTestCase_data() { test::addEngines(); }

    // A long list is loaded with a few columns; the row worked on gets them all.
    void rowsCompletedOneAtATime()
    {
        ORBEL_TEST_DB(t);
        fixture(t.db());
        const Db db = t.db();
        RecordSet s(QStringLiteral("doc"), QStringList{QStringLiteral("comp"), QStringLiteral("no")});
        // Only the two key columns are read, so memo and amount are unknown to the set at this
        // point.
        s.load(db, QStringLiteral("select comp, no from doc where comp = 'A' order by no"));
        // A query matching no rows still carries the table's record layout. It adds memo and
        // amount for four columns in all, and rows already loaded leave them empty.
        s.addColumns(db.exec(QStringLiteral("select * from doc where 1 = 0")).record());
        QCOMPARE(s.columns().size(), 4);
        QVERIFY(!s.isComplete(0));
        QVERIFY(s.value(0, QStringLiteral("memo")).isNull());
        // completeRow fills row 0 from one full database row. After it, the row reports complete,
        // and its saved values are the ones read here.
        s.completeRow(0, db.rows(QStringLiteral("select * from doc where comp = 'A' and no = '001'")).front());
        QVERIFY(s.isComplete(0));
        QCOMPARE(s.text(0, QStringLiteral("memo")), QStringLiteral("first"));
        QCOMPARE(s.savedValue(0, QStringLiteral("amount")).toDouble(), 10.5);

        // Only the changed column is written; the row that was never completed is deleted by its key.
        s.setValue(0, QStringLiteral("memo"), QStringLiteral("changed"));
        s.remove(1);
        // saveRecordSets returns an empty optional on success, so the negation reads as "saved".
        QVERIFY(!saveRecordSets(db, {&s}));
        QCOMPARE(memoOf(db, QStringLiteral("001")), QStringLiteral("changed"));
        QCOMPARE(db.scalar(QStringLiteral("select amount from doc where comp = 'A' and no = '001'")).toDouble(), 10.5);
        QCOMPARE(rows(db, QStringLiteral("comp = 'A'")), 1);

        // A new row has every column.
        s.append({{QStringLiteral("comp"), QStringLiteral("A")}, {QStringLiteral("no"), QStringLiteral("009")},
                  {QStringLiteral("amount"), 2.5}});
        // After the remove only one row is left, so the appended row lands at index 1 and already
        // has every column.
        QVERIFY(s.isComplete(1));
        QVERIFY(!saveRecordSets(db, {&s}));
        QCOMPARE(db.scalar(QStringLiteral("select amount from doc where comp = 'A' and no = '009'")).toDouble(), 2.5);
        s.setValue(0, QStringLiteral("memo"), QStringLiteral("again"));
        // cancel goes back to the last save, so memo reads 'changed' from the earlier save, not
        // 'first' as loaded.
        s.cancel();
        QCOMPARE(s.text(0, QStringLiteral("memo")), QStringLiteral("changed"));
    }

    // Many new rows go in a few statements, each within the engines' limits.
    void manyNewRows()
    {
        ORBEL_TEST_DB(t);
        fixture(t.db());
        auto s = loadA(t.db());
        const int n = 16000;  // more than one statement's worth of four columns
        for (int i = 0; i < n; ++i)
            s->append({{QStringLiteral("comp"), QStringLiteral("C")}, {QStringLiteral("no"), QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'))},
                       {QStringLiteral("amount"), i % 100}});
        QVERIFY(!saveRecordSets(t.db(), {s.get()}));
        QCOMPARE(rows(t.db(), QStringLiteral("comp = 'C'")), n);
        // amount is i % 100, so each block of 100 rows sums 0 + 1 + ... + 99 = 4950. The 16000
        // rows make 160 such blocks, 792000 in all.
        QCOMPARE(t.db().scalar(QStringLiteral("select sum(amount) from doc where comp = 'C'")).toDouble(), (n / 100) * 4950.0);
        // A successful save clears every pending change.
        QVERIFY(!s->hasChanges());
    }

    void statesAndCancel()
    {
        ORBEL_TEST_DB(t);
        fixture(t.db());
        auto s = loadA(t.db());
        QCOMPARE(s->count(), 2);
        // Loading makes row 0 current and leaves the set browsing.
        QCOMPARE(s->current(), 0);
        QCOMPARE(s->state(), DataState::Browse);
        QCOMPARE(s->text(QStringLiteral("memo")), QStringLiteral("first"));
        // NULL reads as empty text.
        QCOMPARE(s->text(1, QStringLiteral("memo")), QString());

        QSignalSpy states(s.get(), &RecordSet::stateChanged);
        s->setValue(QStringLiteral("memo"), QStringLiteral("changed"));
        QCOMPARE(s->state(), DataState::Edit);
        QVERIFY(s->isModified(0));
        // Moving on posts the edit; the change stays pending.
        QVERIFY(s->next());
        QCOMPARE(s->state(), DataState::Browse);
        QVERIFY(s->hasChanges());

        // append returns the new row's index and makes it current. With two loaded rows, that
        // index is 2.
        const int r = s->append({{QStringLiteral("comp"), QStringLiteral("A")}, {QStringLiteral("no"), QStringLiteral("003")}});
        QCOMPARE(r, 2);
        QCOMPARE(s->current(), 2);
        QCOMPARE(s->state(), DataState::Insert);
        QVERIFY(s->isNew(2));
        // A number never set stays NULL, not 0.
        QVERIFY(s->value(QStringLiteral("amount")).isNull());
        // Removing row 0 drops the count from 3 to 2 and moves the later rows up one index.
        s->remove(0);
        QCOMPARE(s->count(), 2);

        // One cancel undoes the edit, the append and the remove together. The appended row goes,
        // and row 001 comes back with its loaded memo.
        s->cancel();
        QCOMPARE(s->state(), DataState::Browse);
        QCOMPARE(s->count(), 2);
        QCOMPARE(s->text(0, QStringLiteral("memo")), QStringLiteral("first"));
        QVERIFY(!s->hasChanges());
        // Going to Edit, back to Browse on next, and to Insert on append already makes three state
        // changes.
        QVERIFY(states.count() >= 3);
        QCOMPARE(rows(t.db()), 3);  // nothing reached the database
    }

    void saveWritesEveryChangeAndTheLog()
    {
        ORBEL_TEST_DB(t);
        fixture(t.db());
        auto s = loadA(t.db());
        // The quote in the text must reach the database unchanged.
        s->setValue(0, QStringLiteral("memo"), QStringLiteral("it's changed"));
        s->remove(1);
        s->append({{QStringLiteral("comp"), QStringLiteral("A")}, {QStringLiteral("no"), QStringLiteral("003")},
                   {QStringLiteral("amount"), 0.0}});
        // With a log entry given, the save also writes a syslog row. The check below finds it by
        // record number 001 and the log type given here.
        const WorkLogEntry log{QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("2026/12/13"),
                               QStringLiteral("銷貨"), QStringLiteral("存檔"), QStringLiteral("王")};
        QCOMPARE(saveRecordSets(t.db(), {s.get()}, log), std::nullopt);
        QCOMPARE(memoOf(t.db(), QStringLiteral("001")), QStringLiteral("it's changed"));
        // Row 002 was removed here, so the delete by key must have run.
        QCOMPARE(rows(t.db(), QStringLiteral("comp = 'A' and no = '002'")), 0);
        // A typed 0 stays 0; untyped text is '' (not NULL).
        QCOMPARE(t.db().scalar(QStringLiteral("select amount from doc where no = '003'")).toDouble(), 0.0);
        QCOMPARE(rows(t.db(), QStringLiteral("no = '003' and memo = ''")), 1);
        QCOMPARE(rows(t.db(), QStringLiteral("comp = 'B'")), 1);  // another company's row untouched
        QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from syslog where rec_no = '001' and log_type = '存檔'")).toInt(), 1);
        QVERIFY(!s->hasChanges());
        // Cancel now returns to what was saved, not to what was loaded.
        s->setValue(0, QStringLiteral("memo"), QStringLiteral("again"));
        s->cancel();
        QCOMPARE(s->text(0, QStringLiteral("memo")), QStringLiteral("it's changed"));
    }

    void failureInTheMiddleWritesNothing()
    {
        ORBEL_TEST_DB(t);
        fixture(t.db());
        auto s = loadA(t.db());
        // A second set over the same rows, so one save call spans two sets.
        auto lines = loadA(t.db());
        s->setValue(0, QStringLiteral("memo"), QStringLiteral("should not stay"));
        // The second set's insert breaks the unique key after the first set's update ran.
        lines->append({{QStringLiteral("comp"), QStringLiteral("A")}, {QStringLiteral("no"), QStringLiteral("002")}});
        const WorkLogEntry log{QStringLiteral("A"), QStringLiteral("001"), QString(), QString(), QStringLiteral("存檔"), QString()};
        // Both sets go in one call, so the failed insert of lines must also undo the update
        // already made for s.
        auto refusal = saveRecordSets(t.db(), {s.get(), lines.get()}, log);
        QVERIFY(refusal);
        QCOMPARE(refusal->caption, QStringLiteral("資料錯誤"));
        QCOMPARE(memoOf(t.db(), QStringLiteral("001")), QStringLiteral("first"));
        QCOMPARE(rows(t.db()), 3);
        // No syslog row either: the log is not written for a save that fails.
        QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from syslog")).toInt(), 0);
        // The edits are kept so the user can put them right and save again.
        QVERIFY(s->hasChanges());
        QCOMPARE(s->text(0, QStringLiteral("memo")), QStringLiteral("should not stay"));
        // Dropping the duplicate row from lines lets the kept edit of s be saved on the second
        // try.
        lines->cancel();
        QCOMPARE(saveRecordSets(t.db(), {s.get(), lines.get()}), std::nullopt);
        QCOMPARE(memoOf(t.db(), QStringLiteral("001")), QStringLiteral("should not stay"));
    }

    void changesByAnotherWorkstationAreNotOverwritten_data()
    {
        QTest::addColumn<QString>("otherChange");
        QTest::addColumn<bool>("deleteHere");
        QTest::addColumn<bool>("refused");
        // Each row makes a change as another workstation would, between the load and the save. The
        // save is refused when the same column of that row changed or the row is gone, but not
        // when only another column changed.
        QTest::newRow("same column changed") << QStringLiteral("update doc set memo = 'theirs' where no = '001' and comp = 'A'") << false << true;
        QTest::newRow("row deleted") << QStringLiteral("delete from doc where no = '001' and comp = 'A'") << false << true;
        QTest::newRow("deleting a changed row") << QStringLiteral("update doc set memo = 'theirs' where no = '001' and comp = 'A'") << true << true;
        QTest::newRow("other column changed") << QStringLiteral("update doc set amount = 99 where no = '001' and comp = 'A'") << false << false;
    }
    void changesByAnotherWorkstationAreNotOverwritten()
    {
        QFETCH(QString, otherChange);
        QFETCH(bool, deleteHere);
        QFETCH(bool, refused);
        ORBEL_TEST_DB(t);
        fixture(t.db());
        auto s = loadA(t.db());
        // The outside change comes after the load, so the set still holds the values read before
        // it.
        t.db().exec(otherChange);
        if (deleteHere)
            s->remove(0);
        else
            s->setValue(0, QStringLiteral("memo"), QStringLiteral("mine"));
        auto refusal = saveRecordSets(t.db(), {s.get()});
        QCOMPARE(bool(refusal), refused);
        if (refused) {
            // The refusal is exactly the fixed value conflictRefusal returns.
            QCOMPARE(*refusal, conflictRefusal());
            QVERIFY(memoOf(t.db(), QStringLiteral("001")) != QStringLiteral("mine"));
        } else {
            QCOMPARE(memoOf(t.db(), QStringLiteral("001")), QStringLiteral("mine"));
            // Their change to the other column stays.
            QCOMPARE(t.db().scalar(QStringLiteral("select amount from doc where comp = 'A' and no = '001'")).toDouble(), 99.0);
        }
    }

    // Half of a character is refused before anything is written; whole ones go in.
    void textWithHalfACharacterIsRefused_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<bool>("newRow");
        QTest::addColumn<bool>("refused");
        // A UTF-16 high surrogate and a low surrogate, each of which is only half a character when
        // it stands alone.
        const QString high(QChar(0xD83C)), low(QChar(0xDF38));
        QTest::newRow("first half at the end, changed row") << QStringLiteral("花") + high << false << true;
        QTest::newRow("second half first, new row") << low + QStringLiteral("花") << true << true;
        QTest::newRow("whole pair, changed row") << QStringLiteral("花🌸") << false << false;
        // Characters outside the basic plane are stored as surrogate pairs and must pass when the
        // pairs are whole.
        QTest::newRow("extension B, new row") << QStringLiteral("𠀋𠀋") << true << false;
    }
    void textWithHalfACharacterIsRefused()
    {
        QFETCH(QString, memo);
        QFETCH(bool, newRow);
        QFETCH(bool, refused);
        ORBEL_TEST_DB(t);
        fixture(t.db());
        auto s = loadA(t.db());
        // The extra change shows that bad text refuses the whole save, not only the row that holds
        // it.
        s->setValue(1, QStringLiteral("amount"), 7.0);  // another change in the same save
        if (newRow)
            s->append({{QStringLiteral("comp"), QStringLiteral("A")}, {QStringLiteral("no"), QStringLiteral("003")},
                       {QStringLiteral("memo"), memo}});
        else
            s->setValue(0, QStringLiteral("memo"), memo);
        const MaybeRefusal r = saveRecordSets(t.db(), {s.get()});
        const QString no = newRow ? QStringLiteral("003") : QStringLiteral("001");
        if (refused) {
            // The refusal names the column whose text is broken.
            QCOMPARE(r, MaybeRefusal(brokenTextRefusal(QStringLiteral("memo"))));
            QCOMPARE(r->text, QStringLiteral("memo 的文字有不完整的字元, 請重新輸入後再存檔!"));
            QVERIFY(s->hasChanges());
            QCOMPARE(rows(t.db()), 3);
            QCOMPARE(memoOf(t.db(), QStringLiteral("001")), QStringLiteral("first"));
            // amount on row 002 is still NULL, so the other change was not written either.
            QVERIFY(t.db().scalar(QStringLiteral("select amount from doc where comp = 'A' and no = '002'")).isNull());
        } else {
            QCOMPARE(r, std::nullopt);
            QCOMPARE(memoOf(t.db(), no), memo);
        }
    }

    // Rows alike in every column, made without their generated key, are keyed
    // when loaded; a change or a delete then touches one row only.
    void rowsWithoutTheirKeyAreToldApart_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("stored");  // name:sn, in name and sn order
        QTest::newRow("rename one twin") << "rename" << QStringList{"個:1", "盒:1", "箱:2"};
        QTest::newRow("renumber both twins") << "renumber" << QStringList{"個:001", "個:002", "箱:2"};
        QTest::newRow("delete one twin") << "delete" << QStringList{"個:1", "箱:2"};
    }
    void rowsWithoutTheirKeyAreToldApart()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, stored);
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        db.exec(QStringLiteral("create table twin (id TEXT, name TEXT, sn TEXT)"));
        // Two rows alike in every column with a NULL id, and one row with an empty id. The
        // distinct-id check below shows that an empty id also counts as no key.
        db.exec(QStringLiteral("insert into twin values (NULL, '個', '1'), (NULL, '個', '1'), ('', '箱', '2')"));
        RecordSet s(QStringLiteral("twin"), {QStringLiteral("id")});
        // The generated key is named before the load, so the load gives keys to rows that have
        // none.
        s.setGeneratedKey(QStringLiteral("id"));
        s.load(db, QStringLiteral("select * from twin order by name, sn"));
        QCOMPARE(s.count(), 3);
        // Loading wrote the new ids into the table itself: three distinct, non-empty ids.
        QCOMPARE(db.scalar(QStringLiteral("select count(distinct id) from twin where id <> ''")).toInt(), 3);
        for (int i = 0; i < 3; ++i) QVERIFY(!s.text(i, QStringLiteral("id")).isEmpty());
        if (action == "rename") s.setValue(1, QStringLiteral("name"), QStringLiteral("盒"));
        if (action == "renumber") {
            s.setValue(0, QStringLiteral("sn"), QStringLiteral("001"));
            s.setValue(1, QStringLiteral("sn"), QStringLiteral("002"));
        }
        if (action == "delete") s.remove(1);
        QCOMPARE(saveRecordSets(db, {&s}), std::nullopt);
        QStringList now;
        for (const QSqlRecord &r : db.rows(QStringLiteral("select name, sn from twin order by name, sn")))
            now << text(r, QStringLiteral("name")) + QLatin1Char(':') + text(r, QStringLiteral("sn"));
        // Only the twins named by the action change. When both are renumbered, they end up as two
        // distinct rows.
        QCOMPARE(now, stored);
    }

    // A row that still has no key is not written with its twins.
    void rowWithoutItsKeyIsNotWritten()
    {
        ORBEL_TEST_DB(t);
        const Db db = t.db();
        db.exec(QStringLiteral("create table twin (id TEXT, name TEXT)"));
        db.exec(QStringLiteral("insert into twin values (NULL, '個'), (NULL, '個')"));
        RecordSet s(QStringLiteral("twin"), {QStringLiteral("id")});
        s.load(db, QStringLiteral("select * from twin"));
        s.setGeneratedKey(QStringLiteral("id"));  // too late to key the rows loaded
        s.setValue(0, QStringLiteral("name"), QStringLiteral("盒"));
        const MaybeRefusal r = saveRecordSets(db, {&s});
        // The save is refused with a message naming the table, and neither twin is renamed.
        QVERIFY(r);
        QCOMPARE(r->text, QStringLiteral("twin 的資料列沒有識別碼, 請重新載入後再存檔!"));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from twin where name = '個'")).toInt(), 2);
    }

    void emptyTextAndNullAreTheSameKey()
    {
        ORBEL_TEST_DB(t);
        fixture(t.db());
        // Row 002 has a NULL memo; a row whose key holds '' or NULL is found either way.
        RecordSet s(QStringLiteral("doc"), {QStringLiteral("comp"), QStringLiteral("no"), QStringLiteral("memo")});
        // Memo is a key column here, and row 002 has a NULL memo.
        s.load(t.db(), QStringLiteral("select * from doc where comp = 'A' and no = '002'"));
        s.setValue(0, QStringLiteral("amount"), 5.0);
        // The update finds the row even though its key memo is NULL in the table.
        QCOMPARE(saveRecordSets(t.db(), {&s}), std::nullopt);
        QCOMPARE(t.db().scalar(QStringLiteral("select amount from doc where comp = 'A' and no = '002'")).toDouble(), 5.0);
    }

    // A long list read a page at a time: rows without a key first, then by
    // key; the next page when asked, when a later row is made current or
    // searched for; nothing read while a change waits to be saved.
    void pagedList()
    {
        ORBEL_TEST_DB(t);
        fixture(t.db());
        const Db db = t.db();
        // The P rows go in out of order, so the order of the paged list must come from its sort
        // column.
        for (const char *no : {"010", "004", "007", "003", "009", "005", "008", "006"})
            db.exec(QStringLiteral("insert into doc (comp, no, memo) values ('P', ?, ?)"),
                    {QString::fromLatin1(no), QStringLiteral("m") + QString::fromLatin1(no)});
        // A P row with a NULL number, which comes before the keyed rows as a row without a key.
        db.exec(QStringLiteral("insert into doc (comp, no, memo) values ('P', NULL, 'no key')"));
        RecordSet s(QStringLiteral("doc"), {QStringLiteral("comp"), QStringLiteral("no")});
        // The arguments are the query, its bound values, the sort column no, a page size of 3, and
        // the full record layout.
        s.loadPaged(db, QStringLiteral("select comp, no, memo from doc where comp = ? or comp = ?"),
                    {QStringLiteral("P"), QStringLiteral("none")}, QStringLiteral("no"), 3,
                    db.exec(QStringLiteral("select * from doc where 1 = 0")).record());
        const auto numbers = [&s] {
            QStringList out;
            for (int i = 0; i < s.count(); ++i) out << s.text(i, QStringLiteral("no"));
            return out;
        };
        // The first page is the keyless row plus three keyed rows, 003 to 005.
        QCOMPARE(numbers(), (QStringList{"", "003", "004", "005"}));
        QCOMPARE(s.columns().size(), 4);  // the columns not read are known
        QVERIFY(s.canFetchMore());

        QSignalSpy about(&s, &RecordSet::rowsAboutToBeFetched);
        QSignalSpy fetched(&s, &RecordSet::rowsFetched);
        // fetchMore returns the number of rows added, here 006 to 008.
        QCOMPARE(s.fetchMore(), 3);
        QCOMPARE(about.size(), 1);
        // The signal carries the first and last new index, 4 and 6.
        QCOMPARE(about.front(), (QList<QVariant>{4, 6}));
        QCOMPARE(fetched.size(), 1);
        QCOMPARE(numbers(), (QStringList{"", "003", "004", "005", "006", "007", "008"}));

        // A change waiting to be saved stops the reading; a save lets it go on.
        s.setValue(1, QStringLiteral("memo"), QStringLiteral("changed"));
        // With row 1's memo pending, fetching stops and returns 0 until the save.
        QVERIFY(!s.canFetchMore());
        QCOMPARE(s.fetchMore(), 0);
        QVERIFY(!saveRecordSets(db, {&s}));
        QCOMPARE(db.scalar(QStringLiteral("select memo from doc where comp = 'P' and no = '003'")).toString(),
                 QStringLiteral("changed"));

        // Moving past the rows read reads on; the last page is short.
        QVERIFY(s.setCurrent(8));
        QCOMPARE(s.text(QStringLiteral("no")), QStringLiteral("010"));
        QVERIFY(!s.canFetchMore());
        // Index 9 is past the last row, so setCurrent fails and the count stays at 9.
        QVERIFY(!s.setCurrent(9));
        QCOMPARE(s.count(), 9);

        // Searching reads pages until the row comes.
        s.loadPaged(db, QStringLiteral("select comp, no, memo from doc where comp = ?"), {QStringLiteral("P")},
                    QStringLiteral("no"), 2);
        // A page size of 2 plus the keyless row gives 3 rows.
        QCOMPARE(s.count(), 3);
        // find looks only at rows already read, so 009 is not found yet.
        QCOMPARE(s.find(QStringLiteral("no"), QStringLiteral("009")), -1);
        const int at = s.findFetching(QStringLiteral("no"), QStringLiteral("009"));
        QCOMPARE(s.text(at, QStringLiteral("no")), QStringLiteral("009"));
        QCOMPARE(s.text(at, QStringLiteral("memo")), QStringLiteral("m009"));
        // A value that never comes reads every page, leaving all nine rows loaded.
        QCOMPARE(s.findFetching(QStringLiteral("no"), QStringLiteral("nowhere")), -1);
        QCOMPARE(s.count(), 9);

        // A list read whole again forgets the pages.
        s.load(db, QStringLiteral("select * from doc where comp = 'P' and no = '003'"));
        // A plain load replaces the paged list, so there is nothing more to fetch.
        QVERIFY(!s.canFetchMore());
    }
};

ORBEL_TEST_GUILESS_MAIN(TestRecordSet)
#include "test_record_set.moc"
