#include "platform/single_instance.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orbel;

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void oneCopyPerFolder()
    {
        QTemporaryDir a, b;
        SingleInstance first(a.path());
        QVERIFY(first.tryLock());
        // A second copy on the same folder is refused; another folder is free.
        SingleInstance second(a.path());
        QVERIFY(!second.tryLock());
        SingleInstance other(b.path());
        QVERIFY(other.tryLock());
        QVERIFY(first.lockPath() != other.lockPath());
        // Once the first copy ends, the folder can be used again.
        first.unlock();
        SingleInstance third(a.path());
        QVERIFY(third.tryLock());
    }
};

ORBEL_TEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
