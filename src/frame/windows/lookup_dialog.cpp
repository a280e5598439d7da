/*
 * A modal search-and-pick dialog. The user types text and presses "搜尋", which calls search();
 * search() either runs the set function or is overridden, and refills the grid's model. A double
 * click on a grid row, or Enter in the grid, goes through chooseIndex(). chooseIndex() maps the
 * row back to the source model, stores it in chosen_ and accepts. choose() clears chosen_, runs
 * the dialog and returns that row only when the dialog was accepted.
 */
#include "lookup_dialog.h"

#include "color_grid.h"
#include "enter_moves_focus.h"

#include <QAbstractProxyModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbel {

LookupDialog::LookupDialog(QWidget *parent) : QDialog(parent)
{
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(166, 202, 240));
    setPalette(pal);

    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("Edit1"));
    searchButton_ = new QPushButton(QStringLiteral("搜尋"), this);
    leaveButton_ = new QPushButton(QStringLiteral("離開"), this);
    // Enter moves on; it never presses a button.
    for (QPushButton *b : {searchButton_, leaveButton_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    grid_ = new ColorGrid(this);

    auto *top = new QHBoxLayout;
    top->addWidget(edit_, 1);
    top->addWidget(searchButton_);
    top->addWidget(leaveButton_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    resize(560, 420);

    setTabOrder(edit_, searchButton_);
    setTabOrder(searchButton_, leaveButton_);
    setTabOrder(leaveButton_, grid_);
    // The grid is left out of the list on purpose: its Enter is caught by this dialog's own filter
    // and chooses a row.
    new EnterMovesFocus(this, {edit_, searchButton_, leaveButton_});
    grid_->installEventFilter(this);

    connect(searchButton_, &QPushButton::clicked, this, &LookupDialog::runSearch);
    connect(leaveButton_, &QPushButton::clicked, this, &LookupDialog::reject);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &LookupDialog::chooseIndex);
}

void LookupDialog::setModel(QAbstractItemModel *model) { grid_->setModel(model); }

std::optional<int> LookupDialog::choose()
{
    // Clearing first keeps a choice from an earlier showing from coming back.
    chosen_.reset();
    edit_->setFocus();
    // Leaving by "離開" or Escape rejects, so the result is nullopt even if chosen_ held a row.
    return exec() == QDialog::Accepted ? chosen_ : std::nullopt;
}

void LookupDialog::runSearch()
{
    search(edit_->text());
    QAbstractItemModel *m = grid_->model();
    // Focus goes to the first cell only when the search found rows, so that Enter there picks at
    // once.
    if (m && m->rowCount() > 0 && m->columnCount() > 0) {
        grid_->setCurrentIndex(m->index(0, 0));
        grid_->setFocus(Qt::OtherFocusReason);
    }
}

void LookupDialog::search(const QString &text)
{
    // Without a set function, and without an override, searching does nothing.
    if (searchFunction_) searchFunction_(text);
}

void LookupDialog::chooseIndex(const QModelIndex &index)
{
    if (!index.isValid()) return;
    QModelIndex source = index;
    while (auto *proxy = qobject_cast<const QAbstractProxyModel *>(source.model())) source = proxy->mapToSource(source);
    chosen_ = source.row();
    accept();
}

bool LookupDialog::eventFilter(QObject *o, QEvent *e)
{
    // In the grid Enter chooses the row instead of walking its cells.
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // An invalid current index makes chooseIndex return without closing, but Enter is
            // still consumed.
            chooseIndex(grid_->currentIndex());
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

}  // namespace orbel
