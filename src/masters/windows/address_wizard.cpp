/*
 * Builds three dialogs around the postal-code table: the address wizard, a quick street search,
 * and an editor for the table. The wizard owns an AddressCascade and is only a view of it. Every
 * combo choice, keypad key and button goes into the cascade through run, and showCascade then
 * rewrites all five lists and both address boxes from the cascade. The quick search fills a
 * read-only ZipRowsModel from searchStreets and gives one ZipRow back, which the wizard passes to
 * takeRow. The editor edits ZIPCODE through a RecordSet. When it reports a save, the wizard
 * reopens the cascade and replays its earlier choices.
 */
#include "address_wizard.h"

#include "frame/windows/dialogs.h"

#include "frame/record_set.h"
#include "frame/rights.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_set_model.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace orbel {

namespace {

const QString kWizardCaption = QStringLiteral("地址輸入精靈V22");
const QString kBackKey = QStringLiteral("<--");

// The postal-code grids: odd records light green, even white, the current
// record's other cells pale pink.
const QColor kOddRow(221, 252, 205);
const QColor kEvenRow(255, 255, 255);
const QColor kCurrentRow(255, 238, 238);

// The grids use NoSelection, so this delegate draws every cell. Its colours come from the grid's
// current index, not from any selection state.
class ZipGridDelegate : public QStyledItemDelegate {
public:
    explicit ZipGridDelegate(QTableView *grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QModelIndex current = grid_->currentIndex();
        const bool currentCell = current == index;
        // The colour follows the record number, not the row index. Row 0 is record 1, which is
        // odd, so it is green; row 1 is record 2, so it is white.
        QColor background = (index.row() + 1) % 2 == 1 ? kOddRow : kEvenRow;
        // Pink is for the current row's other cells only. The current cell itself is overwritten
        // with the highlight colour on the next line.
        if (current.isValid() && current.row() == index.row() && !currentCell) background = kCurrentRow;
        if (currentCell) background = opt.palette.color(QPalette::Highlight);
        const QColor text = currentCell ? opt.palette.color(QPalette::HighlightedText) : QColor(Qt::black);
        p->fillRect(opt.rect, background);
        // With the selected and focus flags cleared, the style paints none of its own highlight
        // over the fill and colours chosen here.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        opt.backgroundBrush = background;
        opt.palette.setColor(QPalette::Text, text);
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
    }

private:
    QTableView *grid_;
};

// Shared setup for the search grid and the editor grid. There is no selection, so only the
// delegate marks the current row and cell. Rows are the font height plus 8 pixels tall.
QTableView *zipGrid(QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setItemDelegate(new ZipGridDelegate(grid));
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    // The delegate paints its own stripes, so the view's alternating colours stay off.
    grid->setAlternatingRowColors(false);
    return grid;
}

// The order matches ZipRowsModel's columns 0 to 4 and the editor's first five columns, which both
// index this list by position.
const QStringList kZipCaptions{QStringLiteral("郵遞區號"), QStringLiteral("縣（市）"), QStringLiteral("鄉鎮區（市）"),
                               QStringLiteral("街路村里"), QStringLiteral("號碼範圍")};

void sizeZipColumns(QTableView *grid)
{
    // These are the widths of the five postal-code columns only. The editor sets its English
    // columns itself.
    const int widths[] = {80, 80, 100, 220, 170};
    for (int i = 0; i < 5; ++i) grid->setColumnWidth(i, widths[i]);
}

// A drop-down list that says when it is about to open.
class AddressCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // This is called before the list is shown, so a hint message and the popup width are settled
    // before the popup opens.
    std::function<void()> aboutToOpen;
    void showPopup() override
    {
        if (aboutToOpen) aboutToOpen();
        QComboBox::showPopup();
    }
};

}  // namespace

// The rows of a street search, read-only.
class ZipRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<ZipRow> rows)
    {
        // The reset makes any attached view drop its old rows and indexes before the new ones are
        // moved in.
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    // There is no bounds check here. Callers pass rows taken from this model's own valid indexes.
    const ZipRow &row(int r) const { return rows_[static_cast<size_t>(r)]; }

    // A valid parent gets 0 rows and 0 columns, which keeps the model a flat table.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole) return {};
        const ZipRow &r = row(index.row());
        switch (index.column()) {
        case 0: return r.zip;
        case 1: return r.city;
        case 2: return r.area;
        case 3: return r.road;
        // Column 4, the number range, is the last. columnCount limits the columns to 5.
        default: return r.num;
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 5) return kZipCaptions[section];
        return {};
    }

private:
    std::vector<ZipRow> rows_;
};

// ---------------------------------------------------------------- wizard

AddressWizard::AddressWizard(const Db &zipDb, bool canEditZipcodes, QWidget *parent)
    : QDialog(parent), db_(zipDb), canEdit_(canEditZipcodes), cascade_(zipDb)
{
    setWindowTitle(kWizardCaption);
    setModal(true);

    auto *fields = new QGridLayout;
    // Makes one combo for an AddressList and stores it in lists_ under that list. row, column and
    // span place it in the grid, and chars sets its minimum width in characters.
    auto addList = [&](AddressList l, const QString &caption, int row, int column, int span, int chars) {
        auto *combo = new AddressCombo(this);
        combo->setMinimumContentsLength(chars);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMaxVisibleItems(20);
        combo->aboutToOpen = [this, l, combo] {
            opening(l);
            // Ranges and streets can be longer than the box: the list shows them whole.
            combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) + 40);
        };
        // activated fires only on a user's choice. The chosen item's text is what reaches the
        // cascade.
        connect(combo, &QComboBox::activated, this, [this, l, combo](int i) { choose(l, combo->itemText(i)); });
        auto *label = new QLabel(caption, this);
        label->setBuddy(combo);
        fields->addWidget(label, row, column, Qt::AlignRight);
        fields->addWidget(combo, row, column + 1, 1, span);
        lists_.insert(l, combo);
    };
    // The first grid row holds city, district and zip. The second holds the street, spanning three
    // columns, and then the range.
    addList(AddressList::City, QStringLiteral("縣(市)"), 0, 0, 1, 6);
    addList(AddressList::District, QStringLiteral("鄉鎮區(市)"), 0, 2, 1, 6);
    addList(AddressList::Zip, QStringLiteral("郵遞區號"), 0, 4, 1, 6);
    addList(AddressList::Street, QStringLiteral("街路村里"), 1, 0, 3, 16);
    addList(AddressList::Range, QStringLiteral("號碼範圍"), 1, 4, 1, 12);
    // A city has thousands of streets: typing part of the name narrows the list.
    QComboBox *street = lists_.value(AddressList::Street);
    street->setEditable(true);
    // NoInsert keeps typed text from ever becoming a new item in the street list.
    street->setInsertPolicy(QComboBox::NoInsert);
    street->lineEdit()->setPlaceholderText(QStringLiteral("選擇或輸入街路名稱"));
    // The completer works on the combo's own model, so it filters whatever list showCascade loaded
    // last.
    auto *completer = new QCompleter(street->model(), street);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    street->setCompleter(completer);
    connect(completer, qOverload<const QString &>(&QCompleter::activated), this,
            [this](const QString &text) {
                // After the completer is done with the list that the choice refills.
                QTimer::singleShot(0, this, [this, text] {
                    // This is skipped when the cascade already holds that street, so the same
                    // choice is not made twice.
                    if (cascade_.chosen(AddressList::Street) != text) choose(AddressList::Street, text);
                });
            });
    // Text that names no street goes back to the chosen one.
    connect(street->lineEdit(), &QLineEdit::editingFinished, this, [this, street] {
        // The match must be exact and case-sensitive. A partial or differently cased text is
        // replaced with the cascade's chosen street.
        if (street->findText(street->currentText(), Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
            street->setEditText(cascade_.chosen(AddressList::Street));
    });
    address_ = new QLineEdit(this);
    english_ = new QLineEdit(this);
    fields->addWidget(new QLabel(QStringLiteral("地址"), this), 2, 0, Qt::AlignRight);
    fields->addWidget(address_, 2, 1, 1, 5);
    fields->addWidget(new QLabel(QStringLiteral("英文地址"), this), 3, 0, Qt::AlignRight);
    fields->addWidget(english_, 3, 1, 1, 5);
    fields->setColumnStretch(3, 1);
    // textEdited fires only on typing, not on setText. Because of that, showCascade writing the
    // boxes does not feed back into the cascade.
    connect(address_, &QLineEdit::textEdited, this, [this](const QString &t) { cascade_.setAddress(t); });
    connect(english_, &QLineEdit::textEdited, this, [this](const QString &t) { cascade_.setEnglish(t); });

    // The keypad: ten keys a row, the words below the numbers; the keys
    // leave the focus in the address box.
    auto *pad = new QGridLayout;
    pad->setSpacing(3);
    const QStringList keys = addressKeypadKeys();
    // These are the start indexes of the keypad rows. Row 0 holds keys 0–9, row 1 keys 10–19, row
    // 2 keys 20–25, row 3 keys 26–37, and row 4 keys 38 to the end.
    const int rowStarts[] = {0, 10, 20, 26, 38, static_cast<int>(keys.size())};
    for (int row = 0; row + 1 < static_cast<int>(std::size(rowStarts)); ++row) {
        for (int i = rowStarts[row]; i < rowStarts[row + 1]; ++i) {
            auto *b = new QPushButton(keys[i], this);
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoDefault(false);
            b->setMinimumSize(40, 32);
            // After each key the box is rewritten from the cascade rather than appended to, so it
            // always shows the cascade's address.
            connect(b, &QPushButton::clicked, this, [this, key = keys[i]] {
                cascade_.press(key);
                address_->setText(cascade_.address());
            });
            pad->addWidget(b, row, i - rowStarts[row]);
            // keys_ serves keyButton. If two keys shared a caption, only the later button would be
            // kept.
            keys_.insert(keys[i], b);
        }
    }
    auto *back = new QPushButton(kBackKey, this);
    back->setFocusPolicy(Qt::NoFocus);
    back->setAutoDefault(false);
    back->setMinimumSize(40, 32);
    connect(back, &QPushButton::clicked, this, [this] {
        cascade_.backspace();
        address_->setText(cascade_.address());
    });
    // Keypad row 2 holds only six keys, so the back key fills columns 6 and 7 after them.
    pad->addWidget(back, 2, 6, 1, 2);
    keys_.insert(kBackKey, back);

    ok_ = new QPushButton(QStringLiteral("確定"), this);
    edit_ = new QPushButton(QStringLiteral("編修資料庫"), this);
    restart_ = new QPushButton(QStringLiteral("重新輸入"), this);
    quick_ = new QPushButton(QStringLiteral("快速輸入"), this);
    // Enter in a box must not close the wizard.
    for (QPushButton *b : {ok_, edit_, restart_, quick_}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(34);
    }
    // The button is disabled without the right, and editDatabase checks the same flag again.
    edit_->setEnabled(canEdit_);
    if (!canEdit_) edit_->setToolTip(QStringLiteral("需要基本設定(A01)的存檔權限"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(quick_);
    buttons->addWidget(restart_);
    buttons->addWidget(edit_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    connect(ok_, &QPushButton::clicked, this, &AddressWizard::confirm);
    connect(edit_, &QPushButton::clicked, this, &AddressWizard::editDatabase);
    connect(restart_, &QPushButton::clicked, this, &AddressWizard::restart);
    connect(quick_, &QPushButton::clicked, this, &AddressWizard::quickInput);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(pad);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    // If opening fails, the error is shown and the dialog still opens with whatever lists the
    // cascade has.
    run([this] { cascade_.open(); });
    address_->setFocus();
}

std::optional<AddressResult> AddressWizard::getAddress(QWidget *parent, bool canEditZipcodes)
{
    // This overload only hands a PickAddress to the parent's dialogs object. The overload below is
    // the one that builds the wizard.
    return dialogsOf(parent).ask(parent, PickAddress{canEditZipcodes});
}

std::optional<AddressResult> AddressWizard::getAddress(QWidget *parent, bool canEditZipcodes, const Db &zipDb)
{
    AddressWizard w(zipDb, canEditZipcodes, parent);
    w.exec();
    // confirmed_ is set only by confirm, so closing any other way returns nullopt.
    return w.confirmed();
}

// Only DbError is caught, so other exceptions propagate. showCascade runs after success and after
// a caught error alike, so the screen matches the cascade even when a step fails partway.
template <typename F>
void AddressWizard::run(F &&step)
{
    try {
        step();
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    showCascade();
}

void AddressWizard::showCascade()
{
    for (auto it = lists_.cbegin(); it != lists_.cend(); ++it) {
        QComboBox *combo = it.value();
        // The blocker silences the combo's signals while it is cleared, refilled and given its
        // current item.
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(cascade_.list(it.key()));
        // When the chosen value is not in the list, findText gives -1 and the combo has no current
        // item.
        combo->setCurrentIndex(combo->findText(cascade_.chosen(it.key()), Qt::MatchFixedString | Qt::MatchCaseSensitive));
        if (combo->isEditable()) combo->setEditText(cascade_.chosen(it.key()));
    }
    address_->setText(cascade_.address());
    english_->setText(cascade_.english());
}

void AddressWizard::opening(AddressList l)
{
    // A hint is shown only when the cascade returns one for this list.
    if (auto hint = cascade_.hintOnOpening(l)) showMessage(this, MessageKind::Information, hint->caption, hint->text);
}

void AddressWizard::choose(AddressList l, const QString &value)
{
    // Capturing by reference is fine because run calls the step before returning.
    run([&] {
        switch (l) {
        case AddressList::City: cascade_.chooseCity(value); break;
        case AddressList::District: cascade_.chooseDistrict(value); break;
        case AddressList::Zip: cascade_.chooseZip(value); break;
        case AddressList::Street: cascade_.chooseStreet(value); break;
        case AddressList::Range: cascade_.chooseRange(value); break;
        }
    });
}

void AddressWizard::confirm()
{
    // The result is stored before accept, so getAddress finds it once exec returns.
    confirmed_ = cascade_.result();
    accept();
}

void AddressWizard::restart()
{
    run([this] { cascade_.restart(); });
}

void AddressWizard::quickInput()
{
    AddressSearchDialog search(db_, this);
    // If the search is cancelled or no row was taken, the cascade stays as it was.
    if (search.exec() != QDialog::Accepted || !search.chosenRow()) return;
    const ZipRow row = *search.chosenRow();
    run([&] { cascade_.takeRow(row); });
}

void AddressWizard::editDatabase()
{
    // The same right is checked here as well as on the disabled button, since the slot is public.
    if (!canEdit_) {
        showRefusal(this, noRightRefusal());
        return;
    }
    ZipcodeEditor editor(db_, this);
    editor.exec();
    // The lists are rebuilt only when the editor actually saved. A cancelled editor leaves the
    // cascade and the screen as they were.
    if (editor.saved()) replayChoices();
}

void AddressWizard::replayChoices()
{
    // This copy keeps the old choices while cascade_ is reopened from the edited table.
    const AddressCascade before = cascade_;
    run([&] {
        cascade_.open();
        auto again = [&](AddressList l, auto choose) {
            const QString v = before.chosen(l);
            // A choice is replayed only when it was made and its value is still in the freshly
            // reloaded list. The method is called through a member-function pointer.
            if (!v.isEmpty() && cascade_.list(l).contains(v)) (cascade_.*choose)(v);
        };
        // Each check reads cascade_.list after the earlier choices were replayed. So a value
        // missing from its reloaded list is skipped, and the later lists are checked against what
        // the cascade then offers.
        again(AddressList::City, &AddressCascade::chooseCity);
        again(AddressList::District, &AddressCascade::chooseDistrict);
        again(AddressList::Street, &AddressCascade::chooseStreet);
        again(AddressList::Range, &AddressCascade::chooseRange);
        again(AddressList::Zip, &AddressCascade::chooseZip);
    });
}

// ---------------------------------------------------------------- quick search

AddressSearchDialog::AddressSearchDialog(const Db &zipDb, QWidget *parent) : QDialog(parent), db_(zipDb)
{
    setWindowTitle(QStringLiteral("地址速查"));
    setModal(true);
    text_ = new QLineEdit(this);
    search_ = new QPushButton(QStringLiteral("查詢"), this);
    take_ = new QPushButton(QStringLiteral("選取"), this);
    // Neither button is default, so Enter in the text box only runs the search through
    // returnPressed.
    for (QPushButton *b : {search_, take_}) b->setAutoDefault(false);
    grid_ = zipGrid(this);
    model_ = new ZipRowsModel(this);
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sizeZipColumns(grid_);
    // The filter catches Enter in the grid so that it takes the current row.
    grid_->installEventFilter(this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("輸入地名"), this));
    top->addWidget(text_, 1);
    top->addWidget(search_);
    top->addWidget(take_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    resize(720, 460);

    connect(text_, &QLineEdit::returnPressed, this, &AddressSearchDialog::runSearch);
    connect(search_, &QPushButton::clicked, this, &AddressSearchDialog::runSearch);
    connect(take_, &QPushButton::clicked, this, &AddressSearchDialog::takeCurrent);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &AddressSearchDialog::takeIndex);
    text_->setFocus();
}

AddressSearchDialog::~AddressSearchDialog() = default;

void AddressSearchDialog::runSearch()
{
    try {
        // Text is trimmed before the search. If it fails, the message is shown and the grid keeps
        // its old rows.
        model_->setRows(searchStreets(db_, text_->text().trimmed()));
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    if (model_->rowCount() > 0) {
        // The first row becomes current and the grid takes the focus, so a second Enter takes that
        // row.
        grid_->setCurrentIndex(model_->index(0, 0));
        grid_->setFocus(Qt::OtherFocusReason);
    }
}

void AddressSearchDialog::takeCurrent()
{
    QModelIndex i = grid_->currentIndex();
    // With no current cell, the first row is taken. With an empty grid, the dialog is rejected as
    // if cancelled.
    if (!i.isValid() && model_->rowCount() > 0) i = model_->index(0, 0);
    if (i.isValid()) takeIndex(i);
    else reject();
}

void AddressSearchDialog::takeIndex(const QModelIndex &index)
{
    if (!index.isValid()) return;
    // The row is copied out of the model before accept, so chosenRow stays valid after the dialog
    // closes.
    chosen_ = model_->row(index.row());
    accept();
}

bool AddressSearchDialog::eventFilter(QObject *o, QEvent *e)
{
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            takeCurrent();
            // The key is consumed so the grid does not handle the Enter as well.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- editor

ZipcodeEditor::ZipcodeEditor(const Db &zipDb, QWidget *parent)
    : QDialog(parent), db_(zipDb), rows_(new RecordSet(QStringLiteral("ZIPCODE"), {QStringLiteral("zip_id")}, this))
{
    setWindowTitle(QStringLiteral("地址資料庫"));
    setModal(true);
    // zip_id is generated for new rows, which is how appended rows get their key.
    rows_->setGeneratedKey(QStringLiteral("zip_id"));
    auto col = [](const char *column, const QString &caption) {
        return GridColumn{QString::fromLatin1(column), caption, true, QString()};
    };
    // The English names too: an import leaves a street without a translation empty, and here it is mended.
    model_ = new RecordSetModel(rows_,
                                {col("ZIP", kZipCaptions[0]), col("CITY", kZipCaptions[1]), col("AREA", kZipCaptions[2]),
                                 col("ROAD", kZipCaptions[3]), col("NUM", kZipCaptions[4]),
                                 col("ECITY", QStringLiteral("縣市英文")), col("EAREA", QStringLiteral("鄉鎮區英文")),
                                 col("EROAD", QStringLiteral("街路英文"))},
                                this);
    grid_ = zipGrid(this);
    grid_->setModel(model_);
    // AnyKeyPressed makes typing in a cell start editing it straight away.
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    sizeZipColumns(grid_);
    // These widths are for the first two English columns. The third is the last section and
    // stretches.
    grid_->setColumnWidth(5, 110);
    grid_->setColumnWidth(6, 130);

    filter_ = new QLineEdit(this);
    filter_->setPlaceholderText(QStringLiteral("街路村里含…"));
    auto *find = new QPushButton(QStringLiteral("查詢"), this);
    // The find button is stored under its caption "查詢", so button() reaches it like the navigator
    // buttons.
    buttons_.insert(find->text(), find);
    auto *nav = new QHBoxLayout;
    nav->addWidget(new QLabel(QStringLiteral("輸入地名"), this));
    nav->addWidget(filter_, 1);
    nav->addWidget(find);
    nav->addSpacing(12);
    // These captions are also the keys into buttons_ that the connects and refresh use, so a
    // caption must be changed in every place.
    const QStringList captions{QStringLiteral("第一筆"), QStringLiteral("上一筆"), QStringLiteral("下一筆"),
                               QStringLiteral("最後一筆"), QStringLiteral("新增"),   QStringLiteral("刪除"),
                               QStringLiteral("存檔"),   QStringLiteral("取消")};
    for (const QString &c : captions) {
        auto *b = new QPushButton(c, this);
        b->setAutoDefault(false);
        nav->addWidget(b);
        buttons_.insert(c, b);
    }
    find->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(nav);
    layout->addWidget(grid_, 1);
    resize(1080, 560);

    connect(find, &QPushButton::clicked, this, &ZipcodeEditor::reload);
    connect(filter_, &QLineEdit::returnPressed, this, &ZipcodeEditor::reload);
    connect(buttons_[QStringLiteral("第一筆")], &QPushButton::clicked, this, [this] { moveTo(0); });
    connect(buttons_[QStringLiteral("上一筆")], &QPushButton::clicked, this, [this] { moveTo(rows_->current() - 1); });
    connect(buttons_[QStringLiteral("下一筆")], &QPushButton::clicked, this, [this] { moveTo(rows_->current() + 1); });
    connect(buttons_[QStringLiteral("最後一筆")], &QPushButton::clicked, this, [this] { moveTo(rows_->count() - 1); });
    connect(buttons_[QStringLiteral("新增")], &QPushButton::clicked, this, &ZipcodeEditor::insertRow);
    connect(buttons_[QStringLiteral("刪除")], &QPushButton::clicked, this, &ZipcodeEditor::deleteRow);
    connect(buttons_[QStringLiteral("存檔")], &QPushButton::clicked, this, &ZipcodeEditor::post);
    connect(buttons_[QStringLiteral("取消")], &QPushButton::clicked, this, &ZipcodeEditor::cancelChanges);
    connect(rows_, &RecordSet::stateChanged, this, [this](DataState) { refresh(); });
    connect(rows_, &RecordSet::rowChanged, this, [this](int, int) { refresh(); });
    // Moves the grid to the record set's current row and keeps the current column. The row check
    // stops it from ping-ponging with the grid's own currentChanged below.
    connect(rows_, &RecordSet::currentChanged, this, [this](int row) {
        if (row >= 0 && grid_->currentIndex().row() != row)
            grid_->setCurrentIndex(model_->index(row, std::max(0, grid_->currentIndex().column())));
        refresh();
    });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i, const QModelIndex &) {
        // Changing the grid's current cell moves the record set. The repaint lets the delegate
        // move the pink row.
        if (i.isValid()) rows_->setCurrent(i.row());
        grid_->viewport()->update();
    });
    reload();
}

void ZipcodeEditor::reload()
{
    // Reloading with unsaved edits asks first. A "no" keeps both the edits and the old rows.
    if (rows_->hasChanges() &&
        !askYesNo(this, MessageKind::Warning, QStringLiteral("取消確認"), QStringLiteral("資料尚未存檔, 確定要放棄修改嗎?")))
        return;
    const QString text = filter_->text().trimmed();
    try {
        // An empty filter loads the whole table. Otherwise rows whose ROAD contains the text are
        // loaded through the database's own like operator, with backslash as the escape character
        // for the pattern.
        if (text.isEmpty())
            rows_->load(db_, QStringLiteral("select * from ZIPCODE order by ZIP, CITY, AREA, ROAD, NUM"));
        else
            rows_->load(db_,
                        QStringLiteral("select * from ZIPCODE where ROAD %1 ? escape '\\' order by ZIP, CITY, AREA, ROAD, NUM")
                            .arg(db_.likeOperator()),
                        {Db::containsPattern(text)});
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    // This runs after an error too, so the grid and buttons follow whatever the record set holds.
    if (rows_->count() > 0) grid_->setCurrentIndex(model_->index(0, 0));
    refresh();
}

void ZipcodeEditor::moveTo(int row)
{
    // An out-of-range row is ignored, so 上一筆 on the first row does nothing.
    if (row < 0 || row >= rows_->count()) return;
    rows_->setCurrent(row);
    grid_->scrollTo(model_->index(row, 0));
}

void ZipcodeEditor::insertRow()
{
    // A new row starts in the current row's city and district: rows come in groups.
    QVariantMap values;
    // The new row copies ZIP, CITY, AREA and their English names from the current row. With no
    // current row it starts blank.
    if (rows_->current() >= 0)
        for (const char *c : {"ZIP", "CITY", "AREA", "ECITY", "EAREA"})
            values.insert(QString::fromLatin1(c), rows_->value(QString::fromLatin1(c)));
    const int row = rows_->append(values);
    // Column 3 is 街路村里, which is the field that differs within a group, so the cursor lands there.
    grid_->setCurrentIndex(model_->index(row, 3));
    grid_->scrollTo(grid_->currentIndex());
    grid_->setFocus();
}

void ZipcodeEditor::deleteRow()
{
    if (rows_->current() < 0) return;
    if (!askYesNo(this, MessageKind::Confirmation, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return;
    // The row is removed only from the record set. The database changes on 存檔.
    rows_->remove(rows_->current());
}

bool ZipcodeEditor::post()
{
    // An open cell editor hands its text over first.
    if (QWidget *w = QApplication::focusWidget(); w && grid_->isAncestorOf(w)) grid_->setFocus();
    // With nothing to save, post reports success. It returns false only when saveRecordSets
    // refuses, after showing the refusal.
    if (!rows_->hasChanges()) return true;
    if (auto r = saveRecordSets(db_, {rows_})) {
        showRefusal(this, *r);
        return false;
    }
    // saved_ stays true even if later edits are cancelled, so the wizard still reloads.
    saved_ = true;
    refresh();
    return true;
}

void ZipcodeEditor::cancelChanges()
{
    if (!rows_->hasChanges()) return;
    if (!askYesNo(this, MessageKind::Warning, QStringLiteral("取消確認"), QStringLiteral("確定要取消嗎?"))) return;
    rows_->cancel();
    refresh();
}

void ZipcodeEditor::refresh()
{
    const bool changes = rows_->hasChanges();
    const int row = rows_->current();
    // For example, with 3 rows and row 2 current, 下一筆 and 最後一筆 are disabled, while 第一筆 and 上一筆 are
    // enabled. With no row, only the save and cancel state can enable anything.
    buttons_[QStringLiteral("存檔")]->setEnabled(changes);
    buttons_[QStringLiteral("取消")]->setEnabled(changes);
    buttons_[QStringLiteral("刪除")]->setEnabled(row >= 0);
    buttons_[QStringLiteral("第一筆")]->setEnabled(row > 0);
    buttons_[QStringLiteral("上一筆")]->setEnabled(row > 0);
    buttons_[QStringLiteral("下一筆")]->setEnabled(row >= 0 && row + 1 < rows_->count());
    buttons_[QStringLiteral("最後一筆")]->setEnabled(row >= 0 && row + 1 < rows_->count());
}

void ZipcodeEditor::reject()
{
    // The close box and Escape both come here.
    if (rows_->hasChanges() &&
        !askLeave(this))
        return;
    // Cancelling before closing leaves rows_ with no pending changes. saved_ keeps any earlier
    // save.
    rows_->cancel();
    QDialog::reject();
}

}  // namespace orbel
