// The start page on the real main window (offscreen): tiles open windows
// through the main window's protocol, unbuilt ones say so, and the picture
// scales with the tiles in their places.

#include "app/all_tables.h"
#include "platform/password.h"
#include "frame/rights.h"
#include "shell/menu_table.h"
#include "shell/open_protocol.h"
#include "shell/windows/main_window.h"
#include "shell/windows/mdi_area.h"
#include "shell/windows/wizard_page.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace orbel;

namespace {

// Registered as the window for every name in kBuilt. While keepOpen is set, closeEvent ignores the
// close, so the window acts like one with unsaved edits that refuses to close.
class FakeWindow : public TaskWindow {
public:
    using TaskWindow::TaskWindow;
    bool keepOpen = false;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (keepOpen)
            e->ignore();
        else
            e->accept();
    }
};

// Windows this test's program has; every other tile's window is not built.
const QStringList kBuilt{QStringLiteral("astock"),   QStringLiteral("astock_2"),   QStringLiteral("astock_3"),
                         QStringLiteral("astock_4"), QStringLiteral("storemg1"),   QStringLiteral("pacctlist2"),
                         QStringLiteral("pacctlist3"), QStringLiteral("stocklist2"), QStringLiteral("inv"),
                         QStringLiteral("stocklist3"), QStringLiteral("astore")};

// Searches wizardTiles by window name. qFatal ends the run when no tile matches, so the function
// never returns without a tile.
const WizardTile &tile(const QString &name)
{
    for (const WizardTile &t : wizardTiles())
        if (t.windowName == name) return t;
    qFatal("no tile %s", qPrintable(name));
}

}  // namespace

// Each test opens a fresh SQLite fixture. made records every FakeWindow the registry's factories
// create, so tests can count opens; init clears it.
class TestWizardPage : public QObject {
    Q_OBJECT

    test::WindowFixture f;
    QTemporaryDir appDir;
    QList<FakeWindow *> made;

    // Starts a session for user in ACME at the head store, with appDir as the application folder.
    // The registry knows only the kBuilt names, so every other tile's window counts as not built.
    // The window is sized to 1280x800 and shown.
    std::unique_ptr<MainWindow> makeMain(const QString &user = kAdminUser)
    {
        LinkSettings l;
        l.kind = QStringLiteral("2");
        l.tempFolder = QStringLiteral("./temp/");
        Session s = startSession(f.db->db(), QStringLiteral("ACME"), user, kHeadStore, appDir.path(), l);
        WindowRegistry r;
        for (const QString &n : kBuilt)
            r.add(n, [this](const WindowContext &c) {
                auto *w = new FakeWindow(c);
                made.append(w);
                return w;
            });
        auto w = std::make_unique<MainWindow>(s, std::move(r), allTables(), nullptr);
        w->resize(1280, 800);
        w->show();
        return w;
    }

private slots:
    void init()
    {
        // The extra user norights has a password hash but no rights rows; tileChecksRights logs in
        // as that user.
        const QString err = f.open(test::kSqlite, QStringLiteral("secret"), QStringLiteral("Acme"));
        QVERIFY2(err.isEmpty(), qPrintable(err));
        Db(conn::Main).exec(QStringLiteral("insert into account (comp, user_no, user_name, user_pas, user_store) values (?,?,?,?,?)"),
                            {QStringLiteral("ACME"), QStringLiteral("norights"), QStringLiteral("Nobody"),
                             hashPassword(QStringLiteral("x")), kHeadStore});
        made.clear();
    }
    void cleanup() { f.close(); }

    void tableMatchesTheMenu()
    {
        // There are 19 tiles, and each must name a menu window with the same program code, and the
        // same kind when the tile sets one.
        QCOMPARE(wizardTiles().size(), size_t(19));
        // Each tile opens its window under the menu's program code and kind.
        for (const WizardTile &t : wizardTiles()) {
            const MenuEntry *e = menuEntryByWindow(t.windowName);
            QVERIFY2(e, qPrintable(t.windowName));
            QCOMPARE(t.progCode, e->progCode);
            if (!t.docKind.isEmpty()) QCOMPARE(t.docKind, e->docKind);
        }
    }

    void tileOpensItsWindow()
    {
        auto w = makeMain();
        // showWizard returns the page, which lives in the child window named flowimage.
        WizardPage *page = w->showWizard();
        QVERIFY(page);
        QVERIFY(w->findChildWindow(QStringLiteral("flowimage")));
        QVERIFY(w->windowTitle().contains(QStringLiteral(" Ver:")));
        QToolButton *b = page->tileButton(QStringLiteral("astock_2"));
        QVERIFY(b && b->property("built").toBool());
        b->click();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.front()->windowName(), QStringLiteral("astock_2"));
        // The opened window's session carries the menu's program code and document kind for
        // astock_2.
        QCOMPARE(made.front()->session().progCode, QStringLiteral("CD02"));
        QCOMPARE(made.front()->session().docKind, QStringLiteral("銷貨退回"));
        QVERIFY(f.messages.isEmpty());
        // Again: the open window comes forward, no second one.
        b->click();
        QCOMPARE(made.size(), 1);
        // The home button's service brings the page back in front.
        w->showHome();
        QCOMPARE(w->mdiArea()->activeSubWindow(), w->findChildWindow(QStringLiteral("flowimage")));
    }

    void tileChecksRights()
    {
        auto w = makeMain(QStringLiteral("norights"));
        // The click is refused with the standard no-right box, and the factory is never called.
        w->showWizard()->tileButton(QStringLiteral("storemg1"))->click();
        QVERIFY(made.isEmpty());
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages.front().text, noRightRefusal().text);
    }

    void unbuiltTileSaysSo()
    {
        auto w = makeMain();
        // cardetial is not in kBuilt. Its tile is still shown, and both its tooltip and the box it
        // raises read caption plus the not-provided suffix.
        QToolButton *b = w->showWizard()->tileButton(QStringLiteral("cardetial"));
        QVERIFY(b);
        QVERIFY(b->isVisible());
        const QString caption = wizardTileCaption(tile(QStringLiteral("cardetial")));
        QCOMPARE(b->toolTip(), caption + QStringLiteral(" 尚未提供"));
        QVERIFY(b->text().contains(QStringLiteral("尚未提供")));
        b->click();
        QVERIFY(made.isEmpty());
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages.front().text, caption + QStringLiteral(" 尚未提供"));
    }

    void pageCountsTowardsItsLowerLimit()
    {
        auto w = makeMain();
        WizardPage *page = w->showWizard();
        // The seven windows opened through the menu path, together with the start page, reach
        // kWizardWindowLimit. The tile's open is therefore refused with the limit message, and
        // made stays at 7.
        for (const char *n : {"astock", "astock_2", "astock_3", "inv", "stocklist3", "astore", "pacctlist2"})
            QCOMPARE(w->openWindow(QString::fromLatin1(n)), OpenResult::Opened);
        QCOMPARE(w->childWindows().size(), qsizetype(kWizardWindowLimit));
        page->tileButton(QStringLiteral("astock_4"))->click();
        QCOMPARE(made.size(), 7);
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages.front().text, windowLimitMessage());
        // The menu's own limit is higher.
        QCOMPARE(w->openWindow(QStringLiteral("astock_4")), OpenResult::Opened);
    }

    void tilesKeepTheirPlaces_data()
    {
        QTest::addColumn<QSize>("size");
        // Sizes at the design size, a common desktop size, a very large one and one taller than
        // wide, so both fitting sides get exercised.
        QTest::newRow("design") << QSize(kWizardDesignWidth, kWizardDesignHeight);
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("3840x2100") << QSize(3840, 2100);
        QTest::newRow("narrow") << QSize(700, 900);
    }

    void tilesKeepTheirPlaces()
    {
        QFETCH(QSize, size);
        WizardPage page(test::adminContext(QStringLiteral("flowimage")), {});
        page.resize(size);
        page.show();
        const QRectF pic = page.pictureRect();
        // The picture lies within the page, allowing one pixel of slack for rounding.
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(-1, -1, 1, 1).contains(pic));
        // The picture keeps its proportions and fills one side.
        QVERIFY(qAbs(pic.width() / pic.height() - double(kWizardDesignWidth) / kWizardDesignHeight) < 0.01);
        // Filling one side means the width or the height matches the page to under a pixel.
        QVERIFY(qAbs(pic.width() - size.width()) < 1 || qAbs(pic.height() - size.height()) < 1);
        // scale is page pixels per design unit. A tile's offset from the picture's corner, divided
        // by the scale, must give back its design position within 1.5 units. For example, at scale
        // 2 a tile 200 pixels right of the picture's left edge sits at design x 100.
        const double s = page.scale();
        for (const WizardTile &t : wizardTiles()) {
            const QRect g = page.tileButton(t.windowName)->geometry();
            QVERIFY(qAbs((g.x() - pic.x()) / s - t.pos.x()) < 1.5);
            QVERIFY(qAbs((g.y() - pic.y()) / s - t.pos.y()) < 1.5);
            QVERIFY(qAbs(g.width() / s - kWizardTileSize) < 1.5);
        }
    }

    void screenshots_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("3840x2160") << QSize(3840, 2160);
    }

    void screenshots()
    {
        QFETCH(QSize, size);
        auto w = makeMain();
        w->resize(size);
        WizardPage *page = w->showWizard();
        // Pending layout events run first, so the sizes compared below are the settled ones.
        QCoreApplication::processEvents();
        // The page fills the work area whatever the window's size.
        QCOMPARE(page->parentWidget()->size(), w->mdiArea()->viewport()->size());
        const QImage shot = w->grab().toImage();
        // The grab is measured in device pixels, so its size is the window size times the device
        // pixel ratio; the image is saved in the temp folder as wizard_WxH.png.
        QCOMPARE(shot.size(), size * w->devicePixelRatio());
        const QString file = QDir(QDir::tempPath()).filePath(QStringLiteral("wizard_%1x%2.png").arg(size.width()).arg(size.height()));
        QVERIFY(shot.save(file));
    }

    void leavingKeepsAnEditedWindow()
    {
        auto w = makeMain();
        w->showWizard();
        QCOMPARE(w->openWindow(QStringLiteral("astock")), OpenResult::Opened);
        made.front()->keepOpen = true;
        // Every question is answered Yes, so any refusal to leave comes from the window ignoring
        // its close.
        f.answer = true;
        // leave returns false when a window stays open. Restart and log out are refused in the
        // same way, and both windows remain.
        QVERIFY(!w->leave(true));
        // The edited window and the start page are both still there.
        QVERIFY(w->findChildWindow(QStringLiteral("astock")));
        QVERIFY(w->findChildWindow(QStringLiteral("flowimage")));
        QVERIFY(!w->restartRequested());
        QVERIFY(!w->logOut());
        QVERIFY(w->findChildWindow(QStringLiteral("astock")));
        // keepOpen is cleared after the checks, so the window no longer refuses a close.
        made.front()->keepOpen = false;
    }
};

ORBEL_TEST_MAIN(TestWizardPage)
#include "test_wizard_page.moc"
