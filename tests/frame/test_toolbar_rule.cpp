/*
 * Checks toolbarRule, which turns a data state, a lock flag and a Rights value into the toolbar
 * buttons that are on. onButtons names the buttons that are on in a fixed order, and
 * expectedButtons restates the rule in the same order, so a failure prints the differing names.
 * everyCombination compares the two for every state, lock flag and subset of the six right
 * letters. namedCases pins down readable examples.
 */
#include "frame/toolbar_rule.h"
#include "support/rights_letters.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;
using orbel::test::rightsOf;

// Lets DataState be used as a QTest data column.
Q_DECLARE_METATYPE(orbel::DataState)

namespace {

// The buttons that are on, by name, so a failure shows which one differs.
QString onButtons(const ToolbarState &t)
{
    QStringList on;
    if (t.insert) on << QStringLiteral("insert");
    if (t.del) on << QStringLiteral("delete");
    if (t.post) on << QStringLiteral("post");
    if (t.cancel) on << QStringLiteral("cancel");
    if (t.print) on << QStringLiteral("print");
    if (t.lock) on << QStringLiteral("lock");
    if (t.unlock) on << QStringLiteral("unlock");
    if (t.showCost) on << QStringLiteral("cost");
    return on.join(QLatin1Char(' '));
}

// The rule stated once more, state by state, as the shop describes it.
QString expectedButtons(DataState state, bool locked, const QString &letters)
{
    const auto has = [&](char c) { return letters.contains(QLatin1Char(c)); };
    QStringList on;
    // In Browse, locking removes delete and shows unlock in place of lock. In Edit, post needs the
    // save right and an open document. Insert always offers post and cancel. Cost depends on the c
    // right alone, in every state.
    switch (state) {
    case DataState::Browse:
        if (has('a')) on << QStringLiteral("insert");
        if (!locked && has('d')) on << QStringLiteral("delete");
        if (has('p')) on << QStringLiteral("print");
        if (has('l')) on << (locked ? QStringLiteral("unlock") : QStringLiteral("lock"));
        break;
    case DataState::Edit:
        if (has('s') && !locked) on << QStringLiteral("post");
        on << QStringLiteral("cancel");
        break;
    case DataState::Insert:
        on << QStringLiteral("post") << QStringLiteral("cancel");
        break;
    }
    if (has('c')) on << QStringLiteral("cost");
    return on.join(QLatin1Char(' '));
}

const char *stateName(DataState s)
{
    switch (s) {
    case DataState::Browse: return "browse";
    case DataState::Edit: return "edit";
    case DataState::Insert: return "insert";
    }
    // Reached only for a value outside the three states.
    return "?";
}
}  // namespace

class TestToolbarRule : public QObject {
    Q_OBJECT

private slots:
    void everyCombination_data();
    void everyCombination();
    void namedCases_data();
    void namedCases();
};

void TestToolbarRule::everyCombination_data()
{
    QTest::addColumn<DataState>("state");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("rights");
    const QString letters = QStringLiteral("asdplc");
    int rows = 0;
    for (DataState s : {DataState::Browse, DataState::Edit, DataState::Insert})
        for (bool locked : {false, true})
            for (int mask = 0; mask < (1 << letters.size()); ++mask) {
                QString r;
                for (int i = 0; i < letters.size(); ++i)
                    if (mask & (1 << i)) r += letters[i];
                // Row names look like browse/locked/ad, and "-" marks the empty set of rights.
                QTest::addRow("%s/%s/%s", stateName(s), locked ? "locked" : "open", qPrintable(r.isEmpty() ? "-" : r))
                    << s << locked << r;
                ++rows;
            }
    // 3 states × 2 lock flags × 64 subsets = 384 rows.
    QCOMPARE(rows, 3 * 2 * 64);
}

void TestToolbarRule::everyCombination()
{
    QFETCH(DataState, state);
    QFETCH(bool, locked);
    QFETCH(QString, rights);
    QCOMPARE(onButtons(toolbarRule(state, locked, rightsOf(rights))), expectedButtons(state, locked, rights));
}

void TestToolbarRule::namedCases_data()
{
    QTest::addColumn<DataState>("state");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("on");

    QTest::newRow("browsing an open document, all rights")
        << DataState::Browse << false << "asdplc" << "insert delete print lock cost";
    QTest::newRow("browsing a locked document: no delete, unlock instead of lock")
        << DataState::Browse << true << "asdplc" << "insert print unlock cost";
    QTest::newRow("browsing without rights: nothing") << DataState::Browse << false << "" << "";
    QTest::newRow("editing an open document may be saved") << DataState::Edit << false << "s" << "post cancel";
    QTest::newRow("editing a locked document may only be cancelled") << DataState::Edit << true << "asdplc" << "cancel cost";
    QTest::newRow("editing without the save right") << DataState::Edit << false << "adpl" << "cancel";
    // A new record can be posted without the save right, and the next row shows it ignores the
    // lock flag.
    QTest::newRow("a new record is savable without the save right") << DataState::Insert << false << "" << "post cancel";
    QTest::newRow("a new record ignores the lock flag") << DataState::Insert << true << "asdpl" << "post cancel";
    QTest::newRow("cost alone") << DataState::Edit << false << "c" << "cancel cost";
}

void TestToolbarRule::namedCases()
{
    QFETCH(DataState, state);
    QFETCH(bool, locked);
    QFETCH(QString, rights);
    QFETCH(QString, on);
    QCOMPARE(onButtons(toolbarRule(state, locked, rightsOf(rights))), on);
}

ORBEL_TEST_GUILESS_MAIN(TestToolbarRule)
#include "test_toolbar_rule.moc"
