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
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace orbel;

namespace {
// Text arriving in one go, as an input method commits it or a paste brings it.
void typeText(QWidget *w, const QString &text)
{
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text, Qt::NoModifier);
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
};

ORBEL_TEST_MAIN(TestRecordFields)
#include "test_record_fields.moc"
