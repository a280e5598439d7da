/*
 * Builds a start page that draws a workflow picture at a fixed design size, scaled and centred to
 * the widget. Tile buttons, five hint icons, three top buttons, a site button and a band of sales
 * figures with a two-bar chart sit on it at design coordinates. Hooks supplied by the caller
 * decide whether each tile's window is built, what every click does, and where the figures come
 * from. layoutChildren maps design rectangles to widget pixels through place(). It runs again on
 * each resize and whenever the mouse enters or leaves an icon.
 */
#include "shell/windows/wizard_page.h"

#include "platform/numbers.h"
#include "shell/menu_table.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QValueAxis>

namespace orbel {

// Built once and returned by reference. Its order must match tiles_, because layoutChildren pairs
// tiles_[i] with entry i. Click handlers also keep pointers into it, which its static lifetime
// keeps valid.
const std::vector<WizardTile> &wizardTiles()
{
    // The stock adjustment opens under its own program code, as from the menu.
    static const std::vector<WizardTile> tiles{
        {3, {609, 89}, QStringLiteral("cusinput"), QStringLiteral("B01"), QStringLiteral("C")},
        {7, {513, 89}, QStringLiteral("cardetial"), QStringLiteral("B04"), {}},
        {2, {703, 89}, QStringLiteral("iteminput"), QStringLiteral("B02"), {}},
        {21, {795, 89}, QStringLiteral("cusinput_2"), QStringLiteral("B03"), QStringLiteral("S")},
        {14, {470, 229}, QStringLiteral("cservice"), QStringLiteral("CD03"), {}},
        {4, {561, 229}, QStringLiteral("astock"), QStringLiteral("CD01"), QStringLiteral("銷貨")},
        {5, {654, 229}, QStringLiteral("astock_2"), QStringLiteral("CD02"), QStringLiteral("銷貨退回")},
        {22, {748, 229}, QStringLiteral("astock_3"), QStringLiteral("CD08"), QStringLiteral("進貨")},
        {1, {842, 229}, QStringLiteral("astock_4"), QStringLiteral("CD09"), QStringLiteral("進貨退回")},
        {12, {513, 355}, QStringLiteral("maintain_setup"), QStringLiteral("B06"), {}},
        {15, {609, 355}, QStringLiteral("storemg1"), QStringLiteral("CS02"), QStringLiteral("庫存調整")},
        {11, {703, 355}, QStringLiteral("pacctlist2"), QStringLiteral("CF01"), QStringLiteral("應收")},
        {6, {795, 355}, QStringLiteral("pacctlist3"), QStringLiteral("CF02"), QStringLiteral("應付")},
        {20, {430, 482}, QStringLiteral("serlist3"), QStringLiteral("M05"), {}},
        {17, {512, 482}, QStringLiteral("serlist2"), QStringLiteral("M04"), {}},
        {9, {594, 482}, QStringLiteral("serlist1"), QStringLiteral("M03"), {}},
        {8, {677, 482}, QStringLiteral("acctlist7"), QStringLiteral("CA3"), {}},
        {16, {759, 482}, QStringLiteral("stocklist2"), QStringLiteral("CA4"), {}},
        {10, {842, 482}, QStringLiteral("acctlist3"), QStringLiteral("CF04"), {}},
    };
    return tiles;
}

QString wizardTileCaption(const WizardTile &t)
{
    // Prefers the menu's window caption; with no menu entry, or an empty caption, the raw window
    // name is shown instead.
    const MenuEntry *e = menuEntryByWindow(t.windowName);
    return e && !e->windowCaption.isEmpty() ? e->windowCaption : t.windowName;
}

namespace {
// Indexed k - 1 for icon k, so the five hints line up with icons 1 to 5.
const QString kIconHints[5] = {QStringLiteral("備份並結束"), QStringLiteral("討論區"), QStringLiteral("操作說明"),
                               QStringLiteral("外部工具一"), QStringLiteral("外部工具二")};
constexpr int kIconLeft = 15, kIconTop = 512, kIconZoom = 100, kIconGap = 6;
// The band of today's figures, on the picture's free left part.
const QRectF kBandRect(15, 70, 395, 400);

// The rows of the workflow and the area behind each, at design size.
struct Stage {
    QString caption;
    QRectF rect;
};
const Stage kStages[] = {
    {QStringLiteral("基本資料"), QRectF(430, 62, 520, 112)},
    {QStringLiteral("進銷與維修"), QRectF(430, 196, 520, 118)},
    {QStringLiteral("保養、庫存與帳款"), QRectF(430, 330, 520, 110)},
    {QStringLiteral("查詢與報表"), QRectF(415, 458, 545, 115)},
};

QString money(double v) { return formatByMask(v, QStringLiteral("#,##0")); }
}  // namespace

WizardPage::WizardPage(const WindowContext &ctx, Hooks hooks, QWidget *parent) : TaskWindow(ctx, parent), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("flowimage"));
    setMouseTracking(true);
    const QDir pics(QDir(session().appDir).filePath(QStringLiteral("pic")));
    for (const WizardTile &t : wizardTiles()) {
        const QString caption = wizardTileCaption(t);
        // With no built hook set, every tile counts as built.
        const bool built = !hooks_.built || hooks_.built(t.windowName);
        QToolButton *b = makeButton(pics.filePath(QStringLiteral("dsb%101.png").arg(t.picture)), caption,
                                    built ? caption : caption + QStringLiteral(" 尚未提供"));
        b->setObjectName(QStringLiteral("tile_") + t.windowName);
        b->setProperty("built", built);
        if (!built) b->setText(caption + QStringLiteral("\n尚未提供"));
        // Points into the static table, so the pointer stays valid for the life of the program.
        const WizardTile *tile = &t;
        connect(b, &QToolButton::clicked, this, [this, tile] {
            if (hooks_.openTile) hooks_.openTile(*tile);
        });
        tiles_.push_back(b);
    }
    // The icons are numbered 1 to 5 when passed to hooks_.icon. The event filter drives their
    // hover zoom.
    for (int k = 1; k <= 5; ++k) {
        QToolButton *b = makeButton(pics.filePath(QStringLiteral("icon%1-1.png").arg(k)), kIconHints[k - 1], kIconHints[k - 1]);
        b->setObjectName(QStringLiteral("icon%1").arg(k));
        b->installEventFilter(this);
        connect(b, &QToolButton::clicked, this, [this, k] {
            if (hooks_.icon) hooks_.icon(k);
        });
        icons_.push_back(b);
    }
    // Binds a button to a Hooks member by pointer-to-member. The member is read at click time, so
    // a hook that is unset then does nothing.
    auto hook = [this](QToolButton *b, std::function<void()> Hooks::*member) {
        connect(b, &QToolButton::clicked, this, [this, member] {
            if (hooks_.*member) (hooks_.*member)();
        });
    };
    favour_ = makeButton(pics.filePath(QStringLiteral("favor.png")), QStringLiteral("我的最愛"), QStringLiteral("我的最愛"));
    logOut_ = makeButton(pics.filePath(QStringLiteral("logout0.png")), QStringLiteral("登出"), QStringLiteral("重新登錄"));
    leave_ = makeButton(pics.filePath(QStringLiteral("exit0.png")), QStringLiteral("離開"), QStringLiteral("離開系統"));
    // An empty picture path makes this button always show its text.
    site_ = makeButton(QString(), QStringLiteral("前往本公司官網"), QStringLiteral("前往本公司官網"));
    favour_->setObjectName(QStringLiteral("favourites"));
    logOut_->setObjectName(QStringLiteral("logOut"));
    leave_->setObjectName(QStringLiteral("leave"));
    site_->setObjectName(QStringLiteral("site"));
    hook(favour_, &Hooks::favourites);
    hook(logOut_, &Hooks::logOut);
    hook(leave_, &Hooks::leave);
    hook(site_, &Hooks::site);

    band_ = new QWidget(this);
    band_->setObjectName(QStringLiteral("figures"));
    band_->setAutoFillBackground(true);
    band_->setStyleSheet(QStringLiteral("#figures { background: rgba(255,255,255,225); border: 1px solid #7a9cc6; border-radius: 6px; }"));
    auto *grid = new QGridLayout(band_);
    // Each figure takes two grid columns, its title at col*2 and its value at col*2+1; col 1 uses
    // columns 2 and 3. The chart spans all four columns.
    auto addFigure = [this, grid](int row, int col, const QString &title, const QString &name) {
        auto *t = new QLabel(title, band_);
        auto *v = new QLabel(QStringLiteral("0"), band_);
        v->setObjectName(name);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(t, row, col * 2);
        grid->addWidget(v, row, col * 2 + 1);
        bandTitles_ << t;
        return v;
    };
    today_ = addFigure(0, 0, QStringLiteral("今日銷貨"), QStringLiteral("todaySales"));
    due_ = addFigure(0, 1, QStringLiteral("應收到期"), QStringLiteral("receivablesDue"));
    month_ = addFigure(1, 0, QStringLiteral("本月銷貨"), QStringLiteral("monthSales"));
    lastMonth_ = addFigure(1, 1, QStringLiteral("上月銷貨"), QStringLiteral("lastMonthSales"));
    bars_ = new QBarSet(QStringLiteral("銷貨"));
    *bars_ << 0 << 0;
    auto *series = new QBarSeries;
    series->append(bars_);
    auto *chart = new QChart;
    chart->addSeries(series);
    auto *axisX = new QBarCategoryAxis;
    axisX->append({QStringLiteral("上月"), QStringLiteral("本月")});
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    auto *axisY = new QValueAxis;
    axisY->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart_ = new QChartView(chart, band_);
    chart_->setObjectName(QStringLiteral("figuresChart"));
    chart_->setRenderHint(QPainter::Antialiasing);
    grid->addWidget(chart_, 2, 0, 1, 4);
    // The chart row takes all spare height in the band, so the figures above stay compact.
    grid->setRowStretch(2, 1);

    // Runs once at construction; without a figures hook every value label keeps its initial "0".
    refreshFigures();
}

QToolButton *WizardPage::makeButton(const QString &picture, const QString &fallback, const QString &hint)
{
    auto *b = new QToolButton(this);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    // A missing picture is skipped: the button shows its caption instead.
    if (!picture.isEmpty() && QFileInfo(picture).isFile()) {
        b->setIcon(QIcon(picture));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        b->setText(fallback);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    return b;
}

QToolButton *WizardPage::tileButton(const QString &windowName) const
{
    // Found by the object name set in the constructor; an unknown window name gives null.
    return findChild<QToolButton *>(QStringLiteral("tile_") + windowName);
}

// Any k outside 1..5 gives null instead of indexing icons_.
QToolButton *WizardPage::iconButton(int k) const { return k >= 1 && k <= 5 ? icons_[k - 1] : nullptr; }

double WizardPage::scale() const
{
    // The smaller ratio keeps the aspect ratio. A page twice the design width but only the design
    // height gets scale 1.
    return std::min(width() / double(kWizardDesignWidth), height() / double(kWizardDesignHeight));
}

QRectF WizardPage::pictureRect() const
{
    const double s = scale();
    const double w = kWizardDesignWidth * s, h = kWizardDesignHeight * s;
    // The leftover width or height is split evenly, so the picture stays centred with equal
    // margins.
    return {(width() - w) / 2, (height() - h) / 2, w, h};
}

QRect WizardPage::place(const QRectF &r) const
{
    const QRectF p = pictureRect();
    const double s = scale();
    // Offsets by the picture's corner and multiplies by the scale. At scale 0.5 with the picture
    // at (20, 0), design rect (100, 40, 60, 60) becomes (70, 20, 30, 30).
    return QRectF(p.left() + r.left() * s, p.top() + r.top() * s, r.width() * s, r.height() * s).toRect();
}

void WizardPage::layoutChildren()
{
    const double s = scale();
    QFont f = font();
    // Font size has a floor: at s = 0.4, 13 * 0.4 gives 5, raised to 8 pixels.
    f.setPixelSize(std::max(8, int(13 * s)));
    const QString tileStyle = QStringLiteral(
        "QToolButton { background: %1; border: %2px solid #3d6aa2; border-radius: %3px; color: %4; }"
        "QToolButton:hover, QToolButton:pressed { background: #ffd966; border-color: #c07a00; }");
    for (size_t i = 0; i < tiles_.size(); ++i) {
        QToolButton *b = tiles_[i];
        // Relies on tiles_ having been filled in table order in the constructor.
        const QPoint pos = wizardTiles()[i].pos;
        b->setGeometry(place(QRectF(pos.x(), pos.y(), kWizardTileSize, kWizardTileSize)));
        b->setIconSize(b->size());
        b->setFont(f);
        const bool built = b->property("built").toBool();
        // The four arg calls fill %1 to %4 in order: background, border width (at least 1), corner
        // radius (at least 2) and text colour. Unbuilt tiles are grey.
        b->setStyleSheet(tileStyle.arg(built ? QStringLiteral("#e8f0fb") : QStringLiteral("#dddddd"))
                             .arg(std::max(1, int(2 * s)))
                             .arg(std::max(2, int(8 * s)))
                             .arg(built ? QStringLiteral("#123") : QStringLiteral("#777")));
    }
    // The hovered icon grows upwards and pushes those to its right along.
    double x = kIconLeft;
    // A zoomed icon is kIconZoom square and its top is raised by the growth, so its bottom edge
    // stays level with the others. x accumulates the actual size, so every icon after it shifts
    // right by the same growth.
    for (int i = 0; i < 5; ++i) {
        const bool zoom = i == zoomedIcon_;
        const int size = zoom ? kIconZoom : kWizardTileSize;
        const int top = zoom ? kIconTop - (kIconZoom - kWizardTileSize) : kIconTop;
        icons_[i]->setGeometry(place(QRectF(x, top, size, size)));
        icons_[i]->setIconSize(icons_[i]->size());
        icons_[i]->setFont(f);
        x += size + kIconGap;
    }
    const QRectF top[] = {QRectF(790, 6, 60, 46), QRectF(860, 6, 60, 46), QRectF(930, 6, 60, 46)};
    QToolButton *topButtons[] = {favour_, logOut_, leave_};
    for (int i = 0; i < 3; ++i) {
        topButtons[i]->setGeometry(place(top[i]));
        topButtons[i]->setIconSize(topButtons[i]->size());
        topButtons[i]->setFont(f);
    }
    site_->setGeometry(place(QRectF(15, 590, 150, 26)));
    site_->setFont(f);
    // The figures band keeps its design rectangle on the picture's free left part and scales with
    // it.
    band_->setGeometry(place(kBandRect));
    QFont big = f;
    big.setPixelSize(std::max(9, int(18 * s)));
    big.setBold(true);
    for (QLabel *l : {today_, month_, lastMonth_, due_}) l->setFont(big);
    for (QLabel *l : std::as_const(bandTitles_)) l->setFont(f);
    // Band margins scale with the picture, so the figures do not crowd its border when shrunk.
    if (auto *layout = band_->layout()) layout->setContentsMargins(int(10 * s), int(8 * s), int(10 * s), int(8 * s));
    QFont axisFont = f;
    axisFont.setPixelSize(std::max(8, int(11 * s)));
    for (QAbstractAxis *a : chart_->chart()->axes()) a->setLabelsFont(axisFont);
}

void WizardPage::refreshFigures()
{
    // With no figures hook the labels and bars keep whatever they last showed.
    if (!hooks_.figures) return;
    figures_ = hooks_.figures();
    today_->setText(money(figures_.todaySales));
    month_->setText(money(figures_.monthSales));
    lastMonth_->setText(money(figures_.lastMonthSales));
    due_->setText(money(figures_.receivablesDue));
    bars_->replace(0, figures_.lastMonthSales);
    bars_->replace(1, figures_.monthSales);
    // The 1.0 floor keeps the axis range above zero when both months are zero. With 900 and 1200
    // the top is 1200, so the range is 0 to 1320 before applyNiceNumbers rounds it.
    const double top = std::max({figures_.lastMonthSales, figures_.monthSales, 1.0});
    for (QAbstractAxis *a : chart_->chart()->axes(Qt::Vertical))
        if (auto *v = qobject_cast<QValueAxis *>(a)) {
            v->setTickCount(3);
            v->setRange(0, top * 1.1);
            v->applyNiceNumbers();
        }
}

void WizardPage::resizeEvent(QResizeEvent *event)
{
    // Base handling first, then the children are placed for the new size.
    TaskWindow::resizeEvent(event);
    layoutChildren();
}

bool WizardPage::eventFilter(QObject *watched, QEvent *event)
{
    // Entering sets the icon's index and leaving resets it to -1; either way layout reruns at once
    // to grow or shrink the icon.
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        for (int i = 0; i < 5; ++i)
            if (watched == icons_[i]) {
                zoomedIcon_ = event->type() == QEvent::Enter ? i : -1;
                layoutChildren();
            }
    }
    // The base filter's result is returned, so the event itself is never swallowed here.
    return TaskWindow::eventFilter(watched, event);
}

void WizardPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The whole widget is filled first, so the margins outside the centred picture get a flat
    // colour.
    p.fillRect(rect(), QColor(0xdc, 0xe6, 0xf2));
    const QRectF pic = pictureRect();
    const QString background = QDir(session().appDir).filePath(QStringLiteral("pic/backup.jpg"));
    if (QFileInfo(background).isFile()) {
        // An empty source rect draws the whole pixmap stretched into the picture rect. Returning
        // here skips the drawn workflow entirely.
        p.drawPixmap(pic, QPixmap(background), QRectF());
        return;
    }
    // No picture shipped: the workflow is drawn at design size and scaled.
    p.translate(pic.topLeft());
    // Translating and then scaling makes the design coordinates below land exactly where place()
    // puts the buttons.
    p.scale(scale(), scale());
    QLinearGradient g(0, 0, 0, kWizardDesignHeight);
    g.setColorAt(0, QColor(0xf7, 0xfa, 0xfe));
    g.setColorAt(1, QColor(0xd3, 0xe2, 0xf3));
    p.fillRect(QRectF(0, 0, kWizardDesignWidth, kWizardDesignHeight), g);
    QFont title = font();
    title.setPixelSize(26);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0x1f, 0x3f, 0x6b));
    p.drawText(QRectF(15, 10, 500, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("工作流程"));
    QFont label = font();
    label.setPixelSize(13);
    label.setBold(true);
    p.setFont(label);
    for (const Stage &st : kStages) {
        p.setPen(QPen(QColor(0x7a, 0x9c, 0xc6), 2));
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawRoundedRect(st.rect, 10, 10);
        p.setPen(QColor(0x1f, 0x3f, 0x6b));
        p.drawText(QRectF(st.rect.left() + 10, st.rect.top() + 2, st.rect.width() - 20, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   st.caption);
    }
    // Work flows from one stage down to the next.
    p.setPen(QPen(QColor(0x3d, 0x6a, 0xa2), 3));
    p.setBrush(QColor(0x3d, 0x6a, 0xa2));
    // Draws an arrow between consecutive stages near each one's right edge. From stage 0 (bottom
    // 174) to stage 1 (top 196) at x = 920, the line runs from 174 to 190 and the head fills 188
    // to 196. Gaps under 6 are skipped.
    for (size_t i = 0; i + 1 < std::size(kStages); ++i) {
        const double x = kStages[i].rect.right() - 30;
        const double y0 = kStages[i].rect.bottom(), y1 = kStages[i + 1].rect.top();
        if (y1 - y0 < 6) continue;
        p.drawLine(QPointF(x, y0), QPointF(x, y1 - 6));
        QPainterPath head;
        head.moveTo(x - 6, y1 - 8);
        head.lineTo(x + 6, y1 - 8);
        head.lineTo(x, y1);
        head.closeSubpath();
        p.drawPath(head);
    }
    // Along each row, left to right.
    for (const WizardTile &t : wizardTiles()) {
        for (const WizardTile &u : wizardTiles()) {
            if (u.pos.y() != t.pos.y() || u.pos.x() <= t.pos.x()) continue;
            bool nearest = true;
            for (const WizardTile &v : wizardTiles())
                if (v.pos.y() == t.pos.y() && v.pos.x() > t.pos.x() && v.pos.x() < u.pos.x()) nearest = false;
            if (!nearest) continue;
            // The connector runs at mid-tile height from the right edge of one tile to the left
            // edge of the next.
            const double y = t.pos.y() + kWizardTileSize / 2.0;
            p.drawLine(QPointF(t.pos.x() + kWizardTileSize, y), QPointF(u.pos.x(), y));
        }
    }
}

}  // namespace orbel
