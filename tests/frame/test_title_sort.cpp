// Sorting a lookup by its column titles.

#include "frame/title_sort.h"
#include "support/test_main.h"

#include <QTest>

using namespace orbel;

class TestTitleSort : public QObject {
    Q_OBJECT
private slots:
    // A fresh sorter marks no column. The first click sorts ascending and marks the title with ▲,
    // and a second click reverses it to ▼. Clicking another column moves the mark there,
    // ascending, and leaves the old title bare.
    void startsAscending()
    {
        TitleSort s;
        QCOMPARE(s.caption(0, QStringLiteral("產品編號")), QStringLiteral("產品編號"));
        s.click(0);
        QVERIFY(!s.descending());
        QCOMPARE(s.caption(0, QStringLiteral("產品編號")), QStringLiteral("產品編號 ▲"));
        s.click(0);
        QCOMPARE(s.caption(0, QStringLiteral("產品編號")), QStringLiteral("產品編號 ▼"));
        s.click(1);
        QCOMPARE(s.column(), 1);
        QVERIFY(!s.descending());
        QCOMPARE(s.caption(0, QStringLiteral("產品編號")), QStringLiteral("產品編號"));
    }

    void startsDescendingWhenAsked()
    {
        // Passing true makes each newly clicked column start descending. click returns whether the
        // order is now descending.
        TitleSort s{true};
        QCOMPARE(s.caption(0, QStringLiteral("客戶編號")), QStringLiteral("客戶編號"));
        QVERIFY(s.click(0));  // descending first
        QCOMPARE(s.caption(0, QStringLiteral("客戶編號")), QStringLiteral("客戶編號 ▼"));
        QCOMPARE(s.caption(1, QStringLiteral("電話")), QStringLiteral("電話"));
        QVERIFY(!s.click(0));
        QCOMPARE(s.caption(0, QStringLiteral("客戶編號")), QStringLiteral("客戶編號 ▲"));
        QVERIFY(s.click(0));
        // Another column starts descending again; the first loses its mark.
        QVERIFY(!s.click(0));
        // Clicking a different column restarts it descending, whatever the order of the column
        // before it.
        QVERIFY(s.click(1));
        QCOMPARE(s.column(), 1);
        QCOMPARE(s.caption(0, QStringLiteral("客戶編號")), QStringLiteral("客戶編號"));
        QCOMPARE(s.caption(1, QStringLiteral("電話")), QStringLiteral("電話 ▼"));
    }
};

ORBEL_TEST_GUILESS_MAIN(TestTitleSort)
#include "test_title_sort.moc"
