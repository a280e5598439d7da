#include "shell/windows/favourites_window.h"

#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"
#include "frame/windows/toolbar.h"
#include "platform/files.h"
#include "shell/favourites.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orbel {

namespace {
constexpr int kAddressRole = Qt::UserRole + 1;
}

FavouritesWindow::FavouritesWindow(const WindowContext &ctx, QWidget *parent)
    : ToolbarWindow(ctx, parent), db_(conn::Main), pages_(new QStackedWidget(panel()))
{
    setTitle(QStringLiteral("我的最愛"));
    toolbar()->hide();
    auto *outer = new QVBoxLayout(panel());
    outer->addWidget(pages_);

    // The page of buttons, over its picture when there is one.
    auto *page = new QWidget(pages_);
    auto *pageLayout = new QVBoxLayout(page);
    const QString picDir = QDir(session().appDir).filePath(QStringLiteral("pic"));
    const QPixmap background(QDir(picDir).filePath(QStringLiteral("myfavor.png")));
    if (!background.isNull()) {
        auto *pic = new QLabel(page);
        pic->setPixmap(background.scaledToHeight(80, Qt::SmoothTransformation));
        pageLayout->addWidget(pic);
    }
    auto *grid = new QGridLayout;
    const QIcon buttonPicture(QDir(picDir).filePath(QStringLiteral("favorbtn.png")));
    for (int n = 1; n <= kFavouriteButtons; ++n) {
        auto *b = new QPushButton(page);
        b->setObjectName(QStringLiteral("favor%1").arg(n));
        b->setMinimumSize(160, 56);
        if (!buttonPicture.isNull()) b->setIcon(buttonPicture);
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, n] { press(n); });
        grid->addWidget(b, (n - 1) / 5, (n - 1) % 5);
        buttons_.push_back(b);
    }
    pageLayout->addLayout(grid);
    pageLayout->addStretch();
    auto *pageButtons = new QHBoxLayout;
    edit_ = new QPushButton(QStringLiteral("編輯內容"), page);
    auto *exit = new QPushButton(QStringLiteral("離開"), page);
    const QIcon exitPicture(QDir(picDir).filePath(QStringLiteral("exit0.png")));
    if (!exitPicture.isNull()) exit->setIcon(exitPicture);
    pageButtons->addStretch();
    pageButtons->addWidget(edit_);
    pageButtons->addWidget(exit);
    pageLayout->addLayout(pageButtons);
    connect(edit_, &QPushButton::clicked, this, &FavouritesWindow::openEditPanel);
    connect(exit, &QPushButton::clicked, this, &FavouritesWindow::exitWindow);
    pages_->addWidget(page);

    // The edit panel.
    auto *editPage = new QWidget(pages_);
    auto *editLayout = new QVBoxLayout(editPage);
    grid_ = new QTableWidget(editPage);
    grid_->setColumnCount(1);
    grid_->setHorizontalHeaderLabels({QStringLiteral("功能名稱")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    editLayout->addWidget(grid_);
    auto *form = new QGridLayout;
    name_ = new QLineEdit(editPage);
    path_ = new QLineEdit(editPage);
    pick_ = new QPushButton(QStringLiteral("選取"), editPage);
    form->addWidget(new QLabel(QStringLiteral("外部程式"), editPage), 0, 0);
    form->addWidget(name_, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("程式路徑"), editPage), 1, 0);
    form->addWidget(path_, 1, 1);
    form->addWidget(pick_, 1, 2);
    editLayout->addLayout(form);
    auto *editButtons = new QHBoxLayout;
    add_ = new QPushButton(QStringLiteral("新增(&A)"), editPage);
    delete_ = new QPushButton(QStringLiteral("刪除(&D)"), editPage);
    save_ = new QPushButton(QStringLiteral("存檔(&S)"), editPage);
    leave_ = new QPushButton(QStringLiteral("離開"), editPage);
    for (QPushButton *b : {add_, delete_, save_, leave_}) editButtons->addWidget(b);
    editLayout->addLayout(editButtons);
    connect(pick_, &QPushButton::clicked, this, [this] {
        FileQuestion q;
        q.caption = QStringLiteral("選取");
        q.start = path_->text();
        if (auto file = dialogs().ask(this, q)) path_->setText(*file);
    });
    connect(add_, &QPushButton::clicked, this, &FavouritesWindow::addOutside);
    connect(delete_, &QPushButton::clicked, this, &FavouritesWindow::deleteRow);
    connect(save_, &QPushButton::clicked, this, &FavouritesWindow::saveList);
    connect(leave_, &QPushButton::clicked, this, &FavouritesWindow::leavePanel);
    pages_->addWidget(editPage);

    loadButtons();
}

bool FavouritesWindow::editing() const { return pages_->currentIndex() == 1; }

void FavouritesWindow::loadButtons()
{
    for (QPushButton *b : buttons_) b->hide();
    for (const FavouriteButton &fb : favouriteButtons(loadFavourites(db_, session().comp, session().userNo))) {
        QPushButton *b = buttons_.at(size_t(fb.number - 1));
        b->setText(fb.caption);
        b->show();
    }
}

void FavouritesWindow::press(int number)
{
    const auto f = favouriteAt(db_, session().comp, session().userNo, number);
    if (!f) return;
    if (!f->itemName.isEmpty() && shell()) shell()->openMenuItem(f->itemName);
    if (!f->outPath.isEmpty()) openOutside(f->outPath);
}

void FavouritesWindow::openOutside(const QString &path)
{
    // A program is started directly with no arguments; anything else goes to the desktop's program for it.
    const QFileInfo fi(path);
    if (fi.isFile() && fi.isExecutable()) {
        if (const QString refusal = startOutsideProgram(path); !refusal.isEmpty())
            showRefusal(this, {QStringLiteral("錯誤"), refusal});
        return;
    }
    dialogs().ask(this, DesktopOpen{path, false});
}

void FavouritesWindow::openEditPanel()
{
    removed_.clear();
    fillGrid();
    pages_->setCurrentIndex(1);
}

void FavouritesWindow::fillGrid()
{
    const auto list = loadFavourites(db_, session().comp, session().userNo);
    grid_->setRowCount(int(list.size()));
    for (int i = 0; i < int(list.size()); ++i) {
        auto *item = new QTableWidgetItem(list[size_t(i)].caption);
        item->setData(kAddressRole, list[size_t(i)].address);
        grid_->setItem(i, 0, item);
    }
    if (!list.empty()) grid_->setCurrentCell(0, 0);
}

QStringList FavouritesWindow::shownAddresses() const
{
    QStringList out;
    for (int i = 0; i < grid_->rowCount(); ++i) out << grid_->item(i, 0)->data(kAddressRole).toString();
    return out;
}

void FavouritesWindow::addOutside()
{
    if (auto refused = checkOutsideFavourite(name_->text(), path_->text())) {
        showRefusal(this, *refused);
        return;
    }
    try {
        // The rows removed so far go first, so the new one is numbered with what is shown.
        saveFavourites(db_, session().comp, session().userNo, shownAddresses(), removed_);
        removed_.clear();
        addOutsideFavourite(db_, session().comp, session().userNo, name_->text().trimmed(), path_->text().trimmed());
    } catch (const DbError &e) {
        showRefusal(this, {QStringLiteral("錯誤"), e.text()});
    }
    name_->clear();
    path_->clear();
    fillGrid();
}

void FavouritesWindow::deleteRow()
{
    const int row = grid_->currentRow();
    if (row < 0) return;
    removed_ << grid_->item(row, 0)->data(kAddressRole).toString();
    grid_->removeRow(row);
}

void FavouritesWindow::saveList()
{
    try {
        saveFavourites(db_, session().comp, session().userNo, shownAddresses(), removed_);
    } catch (const DbError &e) {
        showRefusal(this, {QStringLiteral("錯誤"), e.text()});
    }
    removed_.clear();
    fillGrid();
}

void FavouritesWindow::leavePanel()
{
    pages_->setCurrentIndex(0);
    loadButtons();
}

}  // namespace orbel
