/*
 * Implements the lookup dialogs that document forms open: a table model over query records, a
 * common RecordLookup that fills it, and the pickers built on it for documents, source documents,
 * order transfer, repair jobs and transaction history. Rows flow from a query through runQuery
 * into LookupRowsModel::setRecords, which re-applies the current title sort before the grid shows
 * them. The chosen row comes back as a record or a document number. Each picker has a static pick
 * or showHistory function. When its static hook is set, the hook answers in place of the dialog.
 * Otherwise the dialog runs modally and returns nothing when cancelled.
 */
#include "document_lookups.h"

#include "platform/dates.h"
#include "platform/numbers.h"
#include "shell/session.h"
#include "shell/windows/color_grid.h"
#include "shell/windows/form_widgets.h"
#include "shell/windows/messages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <algorithm>

namespace orbel {

namespace {

// True only for a key press of Return or Enter whose modifiers, once the keypad flag is masked
// off, are empty. The number-pad Enter counts, while Shift+Enter or Ctrl+Enter fall through to
// normal handling.
bool isPlainEnter(const QEvent *e)
{
    // Other event types leave here, so the static_cast below only ever sees key events.
    if (e->type() != QEvent::KeyPress) return false;
    const auto *k = static_cast<const QKeyEvent *>(e);
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
           (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Marked rows in inverse colours; every other cell as the grid draws it.
class MarkDelegate : public QStyledItemDelegate {
public:
    // Keeps the grid's previous delegate so that unmarked cells are drawn exactly as before the
    // marking delegate was installed.
    MarkDelegate(QAbstractItemDelegate *base, QObject *parent) : QStyledItemDelegate(parent), base_(base) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Unmarked rows are handed to the kept delegate untouched.
        if (!index.data(LookupRowsModel::MarkedRole).toBool()) {
            base_->paint(p, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        p->fillRect(opt.rect, Qt::black);
        // Selected and focus states are cleared so the style's selection highlight cannot paint
        // over the inverse colours on the current row.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        opt.backgroundBrush = QBrush(Qt::black);
        opt.palette.setColor(QPalette::Text, Qt::white);
        // Uses the application style when the option carries no widget.
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
    }

private:
    QAbstractItemDelegate *base_;
};

// Text columns show the raw value. Number columns show nothing for a null or empty value rather
// than a formatted zero; otherwise the value is formatted with the column's mask.
QString cellText(const QSqlRecord &r, const LookupColumn &c)
{
    const QVariant v = r.value(c.column);
    if (!c.number) return v.toString();
    if (v.isNull() || v.toString().isEmpty()) return {};
    return formatByMask(v.toDouble(), c.mask);
}

// Columns shared by the document lookups. Only the total and unpaid columns are numbers, both
// formatted with the session's amount format. Index 2, stock_type, is the column Tshrec and
// Tshrec4 hide.
std::vector<LookupColumn> documentColumns(const Session &s)
{
    return {{QStringLiteral("stock_no"), QStringLiteral("單號"), 110},
            {QStringLiteral("stock_date"), QStringLiteral("日期"), 85},
            {QStringLiteral("stock_type"), QStringLiteral("單別"), 70},
            {QStringLiteral("stock_ip"), QStringLiteral("對象編號"), 80},
            {QStringLiteral("stock_name"), QStringLiteral("對象名稱"), 160},
            {QStringLiteral("stock_total"), QStringLiteral("總計"), 85, true, s.amountFormat},
            {QStringLiteral("stock_ar"), QStringLiteral("未收付"), 85, true, s.amountFormat},
            {QStringLiteral("stock_ivno"), QStringLiteral("發票號碼"), 95},
            {QStringLiteral("stock_4"), QStringLiteral("上傳狀態"), 80},
            {QStringLiteral("stock_memo1"), QStringLiteral("備註"), 120}};
}

}  // namespace

// ---- rows

LookupRowsModel::LookupRowsModel(std::vector<LookupColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), columns_(std::move(columns))
{
}

// Replaces every row and leaves each one unmarked. The current title sort is re-applied, so a new
// search keeps the order last chosen. The reset signals around it make views drop indexes into the
// old rows.
void LookupRowsModel::setRecords(std::vector<QSqlRecord> records)
{
    beginResetModel();
    rows_.clear();
    rows_.reserve(records.size());
    for (QSqlRecord &r : records) rows_.push_back({std::move(r), false});
    arrange();
    endResetModel();
}

// A flat table: a valid parent has no children.
int LookupRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int LookupRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant LookupRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row &r = rows_[size_t(index.row())];
    const LookupColumn &c = columns_[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return cellText(r.record, c);
    case Qt::TextAlignmentRole:
        // Numbers align right and text aligns left, both centred vertically.
        return int((c.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case MarkedRole:
        return r.marked;
    default:
        return {};
    }
}

// Horizontal titles are produced by sort_ from the column's own caption. Vertical titles number
// rows from 1, so row 0 shows 1.
QVariant LookupRowsModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return sort_.caption(section, columns_[size_t(section)].caption);
    if (o == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return {};
}

// Out-of-range rows read as unmarked.
bool LookupRowsModel::marked(int row) const { return row >= 0 && row < rowCount() && rows_[size_t(row)].marked; }

// Out-of-range rows are ignored. The change is signalled over the whole row so the delegate
// repaints it and MarkingLookup recounts.
void LookupRowsModel::setMarked(int row, bool on)
{
    if (row < 0 || row >= rowCount()) return;
    rows_[size_t(row)].marked = on;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// The empty check matters because index(rowCount() - 1, …) would otherwise ask for row -1.
void LookupRowsModel::markAll()
{
    if (rows_.empty()) return;
    for (Row &r : rows_) r.marked = true;
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Returned in display order, that is after any title sort.
std::vector<QSqlRecord> LookupRowsModel::markedRecords() const
{
    std::vector<QSqlRecord> out;
    for (const Row &r : rows_)
        if (r.marked) out.push_back(r.record);
    return out;
}

// sort_.click decides the new sort column and direction. The re-sort runs inside a reset, and the
// titles are signalled afterwards so they redraw from sort_. Marks move with their rows, so they
// survive the re-sort.
void LookupRowsModel::clickTitle(int column)
{
    if (column < 0 || column >= columnCount()) return;
    beginResetModel();
    sort_.click(column);
    arrange();
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// A negative sort column leaves rows in query order. stable_sort keeps rows with equal keys in
// their previous order.
void LookupRowsModel::arrange()
{
    const int c = sort_.column();
    if (c < 0) return;
    const LookupColumn &col = columns_[size_t(c)];
    const bool desc = sort_.descending();
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row &a, const Row &b) {
        if (col.number) {
            // Numbers compare as doubles, and a null or empty value becomes 0. Ascending values 5,
            // null and 3 therefore end up as null, 3, 5.
            const double x = a.record.value(col.column).toDouble(), y = b.record.value(col.column).toDouble();
            return desc ? x > y : x < y;
        }
        // Code-point order, as the databases sort text.
        const int cmp = text(a.record, col.column).compare(text(b.record, col.column));
        // A descending sort flips the comparison rather than the result, so equal rows still keep
        // their relative order.
        return desc ? cmp > 0 : cmp < 0;
    });
}

// ---- the common lookup

RecordLookup::RecordLookup(const Db &db, const Session &session, std::vector<LookupColumn> columns, QWidget *parent)
    : Tsbase(parent), db_(db), comp_(session.comp), model_(new LookupRowsModel(columns, this))
{
    // model_ is created as a child of the lookup, so it lives as long as the dialog.
    setModel(model_);
    grid()->setTempFolder(session.folders.tempFolder);
    // The columns parameter is still whole here because the model was given a copy of it, not a
    // moved-from vector.
    for (int i = 0; i < int(columns.size()); ++i) grid()->setColumnWidth(i, columns[size_t(i)].width);
    // The spare width goes to the last column, unless that is a number: a
    // number far from its row is hard to read, so the widest text column takes it.
    QHeaderView *titles = grid()->horizontalHeader();
    // With no columns, last is -1, stretch equals last and the header simply stretches its last
    // section. Ties for widest go to the first text column, because the comparison is strict. When
    // every column is a number, the last one stretches anyway.
    const int last = int(columns.size()) - 1;
    int stretch = last;
    if (last >= 0 && columns.back().number) {
        int widest = -1;
        for (int i = 0; i < last; ++i)
            if (!columns[size_t(i)].number && (widest < 0 || columns[size_t(i)].width > columns[size_t(widest)].width))
                widest = i;
        if (widest >= 0) stretch = widest;
    }
    if (stretch == last) {
        titles->setStretchLastSection(true);
    } else {
        titles->setStretchLastSection(false);
        titles->setSectionResizeMode(stretch, QHeaderView::Stretch);
    }
    // Ahead of the base's Enter handling, which only moves on.
    searchEdit()->installEventFilter(this);
}

int RecordLookup::rowCount() const { return model_->rowCount(); }

QSqlRecord RecordLookup::record(int row) const { return model_->record(row); }

// The chosen row is checked against the current row count, so a row left over from earlier rows
// yields nothing instead of a bad record.
std::optional<QSqlRecord> RecordLookup::chosenRecord() const
{
    if (const std::optional<int> row = chosenRow(); row && *row < rowCount()) return record(*row);
    return std::nullopt;
}

QString RecordLookup::titleText(int column) const
{
    return model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void RecordLookup::clickTitle(int column) { model_->clickTitle(column); }

// On a DbError the grid is emptied before the message is shown, so rows from a previous search
// never linger beside the error.
bool RecordLookup::showRows(const SqlText &q)
{
    try {
        model_->setRecords(runQuery(db_, q));
        return true;
    } catch (const DbError &e) {
        model_->setRecords({});
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return false;
    }
}

void RecordLookup::showNothing() { model_->setRecords({}); }

// Cuts every connection from the title click signal to the grid and routes title clicks to
// clickTitle instead. The model then sorts itself and keeps its sort_ state.
void RecordLookup::sortByTitles()
{
    QHeaderView *titles = grid()->horizontalHeader();
    disconnect(titles, &QHeaderView::sectionClicked, grid(), nullptr);
    connect(titles, &QHeaderView::sectionClicked, this, &RecordLookup::clickTitle);
    titles->setSectionsClickable(true);
}

QBoxLayout *RecordLookup::topRow() const { return qobject_cast<QBoxLayout *>(layout()->itemAt(0)->layout()); }

void RecordLookup::onSearchEnter(std::function<void()> f) { searchEnter_ = std::move(f); }

// Only a plain Enter in the search field, and only once a callback is set, is taken over.
// Returning true consumes it, so the base's own handling does not also run.
bool RecordLookup::eventFilter(QObject *o, QEvent *e)
{
    if (o == searchEdit() && searchEnter_ && isPlainEnter(e)) {
        searchEnter_();
        return true;
    }
    return Tsbase::eventFilter(o, e);
}

// ---- marking

MarkingLookup::MarkingLookup(const Db &db, const Session &session, std::vector<LookupColumn> columns, QWidget *parent)
    : RecordLookup(db, session, std::move(columns), parent)
{
    // Adds a take button and a mark counter, and turns clicks and Enter into marking instead of
    // picking.
    TfrmColorDBGrid *g = grid();
    take_ = fieldButton(QStringLiteral("選取後離開"), this);
    markCount_ = new QLabel(this);
    markCount_->setObjectName(QStringLiteral("markCount"));
    // take_ goes just before the leave button, then the counter just before take_, giving counter,
    // take, leave.
    topRow()->insertWidget(topRow()->indexOf(leaveButton()), take_);
    topRow()->insertWidget(topRow()->indexOf(take_), markCount_);
    // Recounts by scanning every row on each change or reset. Three marked rows show a count of 3,
    // and the label is blank at zero.
    const auto count = [this] {
        int n = 0;
        for (int r = 0; r < rowCount(); ++r) n += rows()->marked(r) ? 1 : 0;
        markCount_->setText(n ? QStringLiteral("已選 %1 筆").arg(n) : QString());
    };
    connect(rows(), &QAbstractItemModel::dataChanged, this, count);
    connect(rows(), &QAbstractItemModel::modelReset, this, count);
    g->setToolTip(QStringLiteral("按一下選取或取消"));
    // Wraps whatever delegate the grid had, so unmarked cells keep their look.
    g->setItemDelegate(new MarkDelegate(g->itemDelegate(), g));
    // Clicks mark rows; a double click is two of them, not a pick.
    disconnect(g, &QAbstractItemView::doubleClicked, this, &Tsbase::chooseIndex);
    // A click on empty space gives an invalid index and changes nothing.
    connect(g, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (i.isValid()) toggleRow(i.row());
    });
    // taken_ is set before accept so chosenRecords can tell this exit from any other accept, which
    // yields no records.
    connect(take_, &QPushButton::clicked, this, [this] {
        taken_ = true;
        accept();
    });
}

void MarkingLookup::toggleRow(int row) { rows()->setMarked(row, !rows()->marked(row)); }

bool MarkingLookup::isMarked(int row) const { return rows()->marked(row); }

// Marks made before the dialog is closed any other way give an empty list.
std::vector<QSqlRecord> MarkingLookup::chosenRecords() const
{
    if (!taken_) return {};
    return rows()->markedRecords();
}

bool MarkingLookup::eventFilter(QObject *o, QEvent *e)
{
    // Enter in the grid marks the row, as a click does.
    if (o == grid() && isPlainEnter(e)) {
        // With no current cell the row is -1, which setMarked ignores. Consuming the key keeps
        // Enter from picking a row.
        toggleRow(grid()->currentIndex().row());
        return true;
    }
    return RecordLookup::eventFilter(o, e);
}

// ---- date range

void DateRangeFields::build(QWidget *parent, QBoxLayout *row, const QString &caption)
{
    // Puts caption, from, calendar, "~", to, calendar at the front of the row, followed by a
    // 12-pixel gap.
    from = new QLineEdit(parent);
    to = new QLineEdit(parent);
    from->setObjectName(QStringLiteral("fromDate"));
    to->setObjectName(QStringLiteral("toDate"));
    for (QLineEdit *e : {from, to}) {
        e->setMaximumWidth(100);
        e->setPlaceholderText(QStringLiteral("yyyy/mm/dd"));
    }
    fromCalendar = fieldButton(QStringLiteral("日曆"), parent);
    toCalendar = fieldButton(QStringLiteral("日曆"), parent);
    for (QPushButton *b : {fromCalendar, toCalendar}) b->setFixedWidth(48);
    int at = 0;
    for (QWidget *w : std::initializer_list<QWidget *>{new QLabel(caption, parent), from, fromCalendar,
                                                       new QLabel(QStringLiteral("~"), parent), to, toCalendar})
        row->insertWidget(at++, w);
    row->insertSpacing(at, 12);
    // Each calendar button opens at its edit's current text and writes the picked date back. Using
    // the edit as the connection's context ends the connection when the edit goes.
    for (auto [edit, button] : {std::pair{from, fromCalendar}, std::pair{to, toCalendar}}) {
        QLineEdit *target = edit;
        QObject::connect(button, &QPushButton::clicked, target, [target] {
            popupCalendar(target, target->text(), [target](const QString &d) { target->setText(d); });
        });
    }
    // Defaults to the first of the current month through today; on the 17th the range covers the
    // 1st to the 17th.
    const QDate today = QDate::currentDate();
    from->setText(dateText(QDate(today.year(), today.month(), 1)));
    to->setText(dateText(today));
}

// A parseable entry is rewritten in the standard date text. Anything else is passed on trimmed but
// unchanged, so an empty field gives an empty bound and the query decides what that means.
QString DateRangeFields::bound(const QLineEdit *edit)
{
    const QString typed = edit->text().trimmed();
    const QDate d = parseDate(typed);
    return d.isValid() ? dateText(d) : typed;
}

// ---- 單據瀏覽

std::function<std::optional<QString>(QWidget *, const QString &)> Tshrec::pickHook;

Tshrec::Tshrec(const Db &db, const Session &session, const QString &type, QWidget *parent)
    : RecordLookup(db, session, documentColumns(session), parent), type_(type)
{
    setWindowTitle(QStringLiteral("單據瀏覽"));
    resize(980, 480);
    dates_.build(this, topRow(), QStringLiteral("單據日期"));
    topRow()->insertWidget(topRow()->indexOf(searchEdit()), new QLabel(QStringLiteral("輸入搜尋"), this));
    grid()->setColumnHidden(2, true);  // one type only
    onSearchEnter([this] { searchTyped(); });
    // Opens showing unpaidTodayQuery's rows for the type and today's date, before anything is
    // typed.
    showRows(unpaidTodayQuery(comp_, type_, todayText()));
}

// A set hook replaces the dialog entirely. Otherwise nothing comes back when the dialog is
// cancelled or accepted without a chosen row.
std::optional<QString> Tshrec::pick(QWidget *parent, const Db &db, const Session &session, const QString &type)
{
    if (pickHook) return pickHook(parent, type);
    Tshrec d(db, session, type, parent);
    d.searchEdit()->setFocus();
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.chosenNumber();
}

std::optional<QString> Tshrec::chosenNumber() const
{
    if (const auto r = chosenRecord()) return text(*r, QStringLiteral("stock_no"));
    return std::nullopt;
}

void Tshrec::search(const QString &text)
{
    // Both bounds are normalised by DateRangeFields::bound before they reach the query.
    showRows(documentBrowseQuery(db_, comp_, type_, DateRangeFields::bound(dates_.from),
                                 DateRangeFields::bound(dates_.to), text));
}

// When the search finds no rows, the error is shown and the field is cleared and refocused, ready
// for the next number.
void Tshrec::searchTyped()
{
    runSearch();
    if (rowCount() > 0) return;
    showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("單據不存在!"));
    searchEdit()->clear();
    searchEdit()->setFocus();
}

// ---- source documents

std::function<std::optional<QSqlRecord>(QWidget *, const QString &)> Tshrec4::pickHook;

Tshrec4::Tshrec4(const Db &db, const Session &session, const QString &type, QWidget *parent)
    : RecordLookup(db, session, documentColumns(session), parent), type_(type)
{
    setWindowTitle(QStringLiteral("來源單據") + QStringLiteral(" - ") + type);
    resize(980, 480);
    // There is no date range here, so the label is simply placed first in the row.
    topRow()->insertWidget(0, new QLabel(QStringLiteral("輸入單號或搜尋"), this));
    grid()->setColumnHidden(2, true);
    onSearchEnter([this] { lookUpNumber(); });
}

std::optional<QSqlRecord> Tshrec4::pick(QWidget *parent, const Db &db, const Session &session, const QString &type)
{
    if (pickHook) return pickHook(parent, type);
    Tshrec4 d(db, session, type, parent);
    d.searchEdit()->setFocus();
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.chosenRecord();
}

void Tshrec4::search(const QString &text) { showRows(openDocumentsQuery(db_, comp_, type_, text)); }

// An exact document number is tried first; empty text skips straight to the general search.
void Tshrec4::lookUpNumber()
{
    const QString typed = searchEdit()->text().trimmed();
    std::vector<QSqlRecord> exact;
    if (!typed.isEmpty()) {
        try {
            exact = runQuery(db_, openDocumentByNumberQuery(comp_, type_, typed));
        } catch (const DbError &e) {
            showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
            return;
        }
    }
    if (!exact.empty()) {
        // Exact hits replace the rows; the first row becomes current and focus moves to the grid.
        rows()->setRecords(std::move(exact));
        grid()->setCurrentIndex(rows()->index(0, 0));
        grid()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Not a number: the text may be part of a name or an invoice number.
    runSearch();
    if (rowCount() > 0) return;
    showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("訂購單不存在!"));
    // Unlike Tshrec, the text is selected rather than cleared, so it can be corrected in place.
    searchEdit()->selectAll();
    searchEdit()->setFocus();
}

// ---- 訂單轉入

std::function<std::optional<QSqlRecord>(QWidget *)> Tshrec2::pickHook;

// A Tshrec4 fixed to one type, with its own title. It keeps the number-first Enter handling.
Tshrec2::Tshrec2(const Db &db, const Session &session, QWidget *parent)
    : Tshrec4(db, session, QStringLiteral("訂購"), parent)
{
    setWindowTitle(QStringLiteral("訂單轉入"));
}

std::optional<QSqlRecord> Tshrec2::pick(QWidget *parent, const Db &db, const Session &session)
{
    // This hook is separate from Tshrec4's and is not given a type.
    if (pickHook) return pickHook(parent);
    Tshrec2 d(db, session, parent);
    d.searchEdit()->setFocus();
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.chosenRecord();
}

// ---- repair jobs

std::function<std::optional<QSqlRecord>(QWidget *)> Tshrec3::pickHook;

// None of these columns is a number, so the last one, ser_ivno, takes the spare width.
Tshrec3::Tshrec3(const Db &db, const Session &session, QWidget *parent)
    : RecordLookup(db, session,
                   {{QStringLiteral("ser_no"), QStringLiteral("工單號碼"), 110},
                    {QStringLiteral("ser_date"), QStringLiteral("日期"), 85},
                    {QStringLiteral("ser_ip"), QStringLiteral("客戶編號"), 80},
                    {QStringLiteral("ser_name"), QStringLiteral("客戶名稱"), 140},
                    {QStringLiteral("car_no"), QStringLiteral("車號"), 85},
                    {QStringLiteral("car_brand"), QStringLiteral("廠牌"), 80},
                    {QStringLiteral("ser_tel1"), QStringLiteral("電話"), 100},
                    {QStringLiteral("ser_ivno"), QStringLiteral("發票號碼"), 95}},
                   parent)
{
    setWindowTitle(QStringLiteral("維修單查詢"));
    resize(960, 480);
    dates_.build(this, topRow(), QStringLiteral("維修日期"));
    topRow()->insertWidget(topRow()->indexOf(searchEdit()), new QLabel(QStringLiteral("輸入搜尋"), this));
    // Enter only searches, with no message when nothing is found.
    onSearchEnter([this] { runSearch(); });
}

std::optional<QSqlRecord> Tshrec3::pick(QWidget *parent, const Db &db, const Session &session)
{
    if (pickHook) return pickHook(parent);
    Tshrec3 d(db, session, parent);
    d.searchEdit()->setFocus();
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.chosenRecord();
}

void Tshrec3::search(const QString &text)
{
    std::optional<SqlText> q;
    try {
        // Building the query takes db_, and a DbError raised while building it is shown here. In
        // that case the grid is left as it was.
        q = repairJobsQuery(db_, comp_, DateRangeFields::bound(dates_.from), DateRangeFields::bound(dates_.to), text);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    // An empty optional clears the grid instead of running a query.
    if (q) showRows(*q);
    else showNothing();
}

// ---- 交易查詢

std::function<void(QWidget *, const QString &, const QString &, const QString &)> Tshowitem3::showHook;

// A view of one product's past lines for one partner. There is no search, so the rows are loaded
// once, when the dialog opens.
Tshowitem3::Tshowitem3(const Db &db, const Session &session, const QString &type, const QString &itemNo,
                       const QString &partner, QWidget *parent)
    : RecordLookup(db, session,
                   {{QStringLiteral("stock_date"), QStringLiteral("日期"), 85},
                    {QStringLiteral("stock_type"), QStringLiteral("單別"), 70},
                    {QStringLiteral("stock_no"), QStringLiteral("單號"), 110},
                    {QStringLiteral("item_name"), QStringLiteral("產品名稱"), 160},
                    {QStringLiteral("item_q"), QStringLiteral("數量"), 70, true, session.qtyFormat},
                    {QStringLiteral("item_p"), QStringLiteral("單價"), 80, true, session.priceFormat},
                    {QStringLiteral("item_dis"), QStringLiteral("折數%"), 60, true, QString()},
                    {QStringLiteral("item_s"), QStringLiteral("金額"), 85, true, session.amountFormat},
                    {QStringLiteral("item_memo"), QStringLiteral("備註"), 100}},
                   parent)
{
    setWindowTitle(QStringLiteral("交易查詢"));
    resize(860, 440);
    // Searching is hidden; the partner and product labels head the row instead.
    searchEdit()->hide();
    searchButton()->hide();
    partner_ = new QLabel(QStringLiteral("對象編號:") + partner, this);
    product_ = new QLabel(QStringLiteral("產品編號:") + itemNo, this);
    topRow()->insertWidget(0, partner_);
    topRow()->insertSpacing(1, 24);
    topRow()->insertWidget(2, product_);
    // The stretch at index 3 pushes the remaining controls to the right of the two labels.
    topRow()->insertStretch(3, 1);
    // For a look only: a double click picks nothing.
    disconnect(grid(), &QAbstractItemView::doubleClicked, this, &Tsbase::chooseIndex);
    showRows(transactionHistoryQuery(comp_, type, itemNo, partner));
}

void Tshowitem3::showHistory(QWidget *parent, const Db &db, const Session &session, const QString &type,
                             const QString &itemNo, const QString &partner)
{
    // A set hook replaces the dialog entirely; nothing is returned either way.
    if (showHook) {
        showHook(parent, type, itemNo, partner);
        return;
    }
    Tshowitem3 d(db, session, type, itemNo, partner, parent);
    d.leaveButton()->setFocus();
    d.exec();
}

}  // namespace orbel
