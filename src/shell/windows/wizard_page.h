#pragma once
// The start page: a workflow picture whose tiles open the main task windows,
// the tool icons, and a band with today's figures. Everything is laid out at
// the picture's design size and scaled with the window.

#include "frame/windows/task_window.h"
#include "shell/wizard_figures.h"

#include <QPointer>
#include <functional>
#include <vector>

class QLabel;
class QToolButton;
class QChartView;
class QBarSet;

namespace orbel {

struct WizardTile {
    int picture = 0;  // dsb<picture>01.png / dsb<picture>02.png
    QPoint pos;       // top left at design size
    QString windowName;
    QString progCode;
    QString docKind;  // empty: the session's stays
};

inline constexpr int kWizardDesignWidth = 1006;
inline constexpr int kWizardDesignHeight = 623;
inline constexpr int kWizardTileSize = 70;
// The start page lets fewer windows open than the menu (itself included).
inline constexpr int kWizardWindowLimit = 8;

const std::vector<WizardTile> &wizardTiles();
// The caption a tile shows: the menu's caption of its window.
QString wizardTileCaption(const WizardTile &t);

class WizardPage : public TaskWindow {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const WizardTile &)> openTile;
        std::function<bool(const QString &)> built;  // whether the program has the window
        std::function<void(int)> icon;               // 1..5
        std::function<void()> favourites, logOut, leave, site;
        std::function<WizardFigures()> figures;
    };
    WizardPage(const WindowContext &ctx, Hooks hooks, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {kWizardDesignWidth, kWizardDesignHeight}; }

    QToolButton *tileButton(const QString &windowName) const;
    QToolButton *iconButton(int k) const;
    // Where the picture is drawn inside the page, and its scale.
    QRectF pictureRect() const;
    double scale() const;
    void refreshFigures();
    const WizardFigures &figures() const { return figures_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect place(const QRectF &designRect) const;
    void layoutChildren();
    QToolButton *makeButton(const QString &picture, const QString &fallback, const QString &hint);

    Hooks hooks_;
    std::vector<QToolButton *> tiles_;
    std::vector<QToolButton *> icons_;
    QToolButton *favour_ = nullptr, *logOut_ = nullptr, *leave_ = nullptr, *site_ = nullptr;
    QWidget *band_ = nullptr;
    QLabel *today_ = nullptr, *month_ = nullptr, *lastMonth_ = nullptr, *due_ = nullptr;
    QList<QLabel *> bandTitles_;
    QChartView *chart_ = nullptr;
    QBarSet *bars_ = nullptr;
    WizardFigures figures_;
    int zoomedIcon_ = -1;
};

}  // namespace orbel
