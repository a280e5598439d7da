// Counting and cutting text by characters: a character outside the basic
// plane is one character, and a cut never leaves half of it.

#include "platform/characters.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;

namespace {
const QString kFlower = QStringLiteral("🌸");     // U+1F338, a surrogate pair
const QString kRare = QStringLiteral("𠀋");       // U+2000B, extension B
const QString kHigh = QString(QChar(0xD83C));     // the first half of 🌸
const QString kLow = QString(QChar(0xDF38));      // the second half
}  // namespace

class TestCharacters : public QObject {
    Q_OBJECT
private slots:
    void leftCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("cut");
        QTest::addColumn<int>("count");  // characters of text
        // ab followed by the flower is four UTF-16 units but three characters, so a limit of 3
        // keeps all of it.
        QTest::newRow("pair ends at the limit") << "ab" + kFlower << 3 << "ab" + kFlower << 3;
        // The pair would be the fourth character, so it is dropped whole.
        QTest::newRow("pair just past the limit") << "abc" + kFlower << 3 << "abc" << 4;
        // With a limit of 4 the pair is the fourth character and is kept, five units in all, where
        // cutting at four units would split it.
        QTest::newRow("pair taken whole after a unit limit would split it") << "abc" + kFlower + "d" << 4 << "abc" + kFlower << 5;
        // Four pairs are eight units, and three characters are six.
        QTest::newRow("only pairs") << kFlower + kFlower + kFlower + kFlower << 3 << kFlower + kFlower + kFlower << 4;
        QTest::newRow("extension B among Han") << "中" + kRare + "文" << 2 << "中" + kRare << 3;
        QTest::newRow("shorter than the limit") << "a" + kFlower << 5 << "a" + kFlower << 2;
        QTest::newRow("nothing") << QString() << 3 << QString() << 0;
        // An unpaired half is a character of its own and is kept when it falls inside the limit.
        QTest::newRow("a lone half counts as one") << "ab" + kHigh + "c" << 3 << "ab" + kHigh << 4;
    }
    void leftCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, cut);
        QFETCH(int, count);
        // Qualified because the slot of the same name hides the free function inside the class.
        QCOMPARE(orbel::leftCharacters(text, n), cut);
        QCOMPARE(characterCount(text), qsizetype(count));
    }

    void brokenCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("broken");
        QTest::newRow("whole pairs") << kFlower + "x" + kRare << false;
        QTest::newRow("plain") << QStringLiteral("台北花卉") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("first half at the end") << "台北" + kHigh << true;
        QTest::newRow("second half at the start") << kLow + "台北" << true;
        // A second half placed before a first half pairs with neither.
        QTest::newRow("halves the wrong way round") << kLow + kHigh << true;
        // A first half must be followed by a second half, not by any other unit.
        QTest::newRow("first half before a plain character") << kHigh + "a" << true;
    }
    void brokenCharacters()
    {
        QFETCH(QString, text);
        QFETCH(bool, broken);
        QCOMPARE(hasBrokenCharacter(text), broken);
    }
};

ORBEL_TEST_APPLESS_MAIN(TestCharacters)
#include "test_characters.moc"
