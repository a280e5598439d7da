/*
 * Implements the partner lookup dialogs on top of LookupDialog. PartnerListDialog runs
 * findPartners for a search text and fills a LookupRowsModel, and a click on a column title sorts
 * that model. PartnerLookup picks one partner, either from a search result or by an exact number
 * typed with Enter. PartnerMultiLookup lists at once, marks rows by click or Enter, and gives them
 * back only after "選取後離開". SupplierLookup shows a wider set of supplier columns and picks one row.
 * The static helpers build a dialog, focus its search box, run it modally and read the chosen
 * record or records afterwards.
 */
#include "partner_lookup.h"

#include "frame/windows/dialogs.h"

#include "frame/windows/form_widgets.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_lookup.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace orbel {

namespace {

// Maps the columns one for one and keeps their order, so model column i is columns[i].
std::vector<LookupColumn> lookupColumns(const std::vector<PartnerListDialog::Column> &columns)
{
    std::vector<LookupColumn> out;
    for (const auto &c : columns) out.emplace_back(c.column, c.caption);
    return out;
}

std::vector<PartnerListDialog::Column> partnerColumns(const QString &kind)
{
    // Only the number column's caption depends on the kind: kCustomerKind gets the customer
    // caption and any other kind gets the supplier one.
    return {{QStringLiteral("cus_no"), kind == kCustomerKind ? QStringLiteral("客戶編號") : QStringLiteral("廠商編號")},
            {QStringLiteral("cus_name"), QStringLiteral("簡稱")},
            {QStringLiteral("cus_fname"), QStringLiteral("名稱")},
            {QStringLiteral("cus_tel1"), QStringLiteral("電話")},
            {QStringLiteral("cus_tel2"), QStringLiteral("手機")},
            {QStringLiteral("cus_att"), QStringLiteral("連絡人")},
            {QStringLiteral("cus_add"), QStringLiteral("地址")}};
}

}  // namespace

PartnerListDialog::PartnerListDialog(const Db &db, const QString &comp, const QString &kind, PartnerSearch scope,
                                     const std::vector<Column> &columns, QWidget *parent)
    : LookupDialog(parent), db_(db), comp_(comp), kind_(kind), scope_(scope),
      // A partner column sorts descending first.
      model_(new LookupRowsModel(lookupColumns(columns), this, true))
{
    setModel(model_);
    resize(820, 460);
    // A title click sorts here instead of opening the grid's menu.
    QHeaderView *titles = grid()->horizontalHeader();
    // Removes every connection from the header's sectionClicked signal to the grid, which turns
    // off the grid's own title menu. This must happen before connecting clickTitle, or a click
    // would do both.
    disconnect(titles, &QHeaderView::sectionClicked, grid(), nullptr);
    connect(titles, &QHeaderView::sectionClicked, this, &PartnerListDialog::clickTitle);
    titles->setSectionsClickable(true);
    titles->setStretchLastSection(true);
    const int widths[] = {90, 110, 170, 100, 100, 80};
    // Widths go to at most columns.size() - 1 columns and at most six, so the last column is left
    // to stretch. Example: seven partner columns give i = 0..5. SupplierLookup's ten columns also
    // get only these six, and its own constructor then replaces them.
    for (int i = 0; i < int(columns.size()) - 1 && i < int(std::size(widths)); ++i) grid()->setColumnWidth(i, widths[i]);
}

int PartnerListDialog::rowCount() const { return model_->rowCount(); }

QSqlRecord PartnerListDialog::record(int row) const { return model_->record(row); }

void PartnerListDialog::clickTitle(int column) { model_->clickTitle(column); }

QString PartnerListDialog::titleText(int column) const
{
    return model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void PartnerListDialog::search(const QString &text)
{
    try {
        // If findPartners throws, setRecords is never reached, so the grid keeps the rows of the
        // previous search and only the error message shows.
        model_->setRecords(findPartners(db_, comp_, kind_, scope_, text));
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
}

// ---- 對象查詢

PartnerLookup::PartnerLookup(const Db &db, const QString &comp, const QString &kind, QWidget *parent)
    : PartnerListDialog(db, comp, kind, PartnerSearch::Lookup, partnerColumns(kind), parent)
{
    setWindowTitle(QStringLiteral("對象查詢"));
    // Ahead of the base's Enter handling, which only moves on.
    searchEdit()->installEventFilter(this);
}

std::optional<QSqlRecord> PartnerLookup::pick(QWidget *parent, const Db &db, const QString &comp, const QString &kind)
{
    // Asks through the parent's Dialogs, so whatever answer is registered for PickPartner runs.
    // addMastersDialogs registers showModal for it.
    return dialogsOf(parent).ask(parent, PickPartner{db, comp, kind});
}

std::optional<QSqlRecord> PartnerLookup::showModal(QWidget *parent, const Db &db, const QString &comp, const QString &kind)
{
    PartnerLookup d(db, comp, kind, parent);
    d.searchEdit()->setFocus();
    // Any result other than Accepted, such as "離開" or closing the window, gives nullopt.
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.chosenRecord();
}

std::optional<QSqlRecord> PartnerLookup::chosenRecord() const
{
    // A partner loaded by number takes precedence over any grid row, because lookUpNumber accepts
    // without choosing a row.
    if (typed_) return typed_;
    // A chosen row at or beyond rowCount gives nullopt instead of reading outside the model.
    if (const std::optional<int> row = chosenRow(); row && *row < rowCount()) return record(*row);
    return std::nullopt;
}

void PartnerLookup::lookUpNumber()
{
    std::optional<QSqlRecord> found;
    try {
        // The whole search text is taken as one exact number, not as a contains-search.
        found = findPartnerByNumber(db_, comp_, kind_, searchEdit()->text());
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    // When the number is unknown, the box is cleared for a new attempt and the dialog stays open.
    if (!found) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("客戶不存在!"));
        searchEdit()->clear();
        return;
    }
    // Declining the confirmation leaves the dialog open and typed_ unset.
    if (!askYesNo(this, MessageKind::Confirmation, QStringLiteral("載入確認"), QStringLiteral("確定要載入客戶?"))) return;
    typed_ = found;
    accept();
}

bool PartnerLookup::eventFilter(QObject *o, QEvent *e)
{
    // Returning true consumes plain Enter in the search box, so the base never sees it. Every
    // other event goes on to the base filter.
    if (o == searchEdit() && isPlainEnter(e)) {
        lookUpNumber();
        return true;
    }
    return PartnerListDialog::eventFilter(o, e);
}

// ---- 瀏覽查詢

PartnerMultiLookup::PartnerMultiLookup(const Db &db, const QString &comp, const QString &kind, QWidget *parent)
    : PartnerListDialog(db, comp, kind, PartnerSearch::MultiSelect, partnerColumns(kind), parent)
{
    setWindowTitle(QStringLiteral("瀏覽查詢"));
    selectAll_ = new QPushButton(QStringLiteral("全部選取"), this);
    take_ = new QPushButton(QStringLiteral("選取後離開"), this);
    for (QPushButton *b : {selectAll_, take_}) {
        // Neither button can become the default, so Enter never presses "全部選取" or "選取後離開".
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Beside "搜尋", before "離開".
    if (auto *top = qobject_cast<QBoxLayout *>(layout()->itemAt(0)->layout())) {
        // Both buttons are inserted at the leave button's index, take_ first and then selectAll_,
        // which leaves the order 全部選取, 選取後離開, 離開. This happens only when the first layout item is
        // a box layout.
        const int at = top->indexOf(leaveButton());
        top->insertWidget(at, take_);
        top->insertWidget(at, selectAll_);
    }
    ColorGrid *g = grid();
    showMarks(g);
    // Clicks mark rows; a double click is two of them, not a pick.
    disconnect(g, &QAbstractItemView::doubleClicked, this, &LookupDialog::chooseIndex);
    // A single click toggles the row's mark. A click outside any row gives an invalid index and
    // does nothing.
    connect(g, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (i.isValid()) toggleRow(i.row());
    });
    // Routes the grid's events through eventFilter below, so Enter toggles the current row.
    g->installEventFilter(this);
    connect(selectAll_, &QPushButton::clicked, this, [this] {
        // Marks every row listed now; rows that are already marked stay marked.
        for (int r = 0; r < rowCount(); ++r) rows()->setMarked(r, true);
    });
    connect(take_, &QPushButton::clicked, this, [this] {
        // chosenRecords returns rows only when taken_ is set, so leaving the dialog any other way
        // yields none.
        taken_ = true;
        accept();
    });
    // Searches with an empty text as soon as the dialog is built, so the grid is filled before it
    // first shows.
    search(QString());
}

std::vector<QSqlRecord> PartnerMultiLookup::pickMany(QWidget *parent, const Db &db, const QString &comp,
                                                     const QString &kind)
{
    PartnerMultiLookup d(db, comp, kind, parent);
    d.searchEdit()->setFocus();
    // The exec result is not used; the outcome depends only on taken_ and the marks.
    d.exec();
    return d.chosenRecords();
}

std::vector<QSqlRecord> PartnerMultiLookup::chosenRecords() const
{
    std::vector<QSqlRecord> out;
    if (!taken_) return out;
    // Rows come in display order, so sorting by a title changes the order of the result.
    for (int r = 0; r < rowCount(); ++r)
        if (rows()->marked(r)) out.push_back(record(r));
    return out;
}

void PartnerMultiLookup::toggleRow(int row)
{
    // Out-of-range rows are ignored, such as -1 from an invalid current index.
    if (row >= 0 && row < rowCount()) rows()->setMarked(row, !rows()->marked(row));
}

bool PartnerMultiLookup::isMarked(int row) const { return row >= 0 && row < rowCount() && rows()->marked(row); }

bool PartnerMultiLookup::eventFilter(QObject *o, QEvent *e)
{
    // Enter in the grid marks the row, as a click does.
    if (o == grid() && isPlainEnter(e)) {
        // With no current row, row() is -1 and toggleRow ignores it.
        toggleRow(grid()->currentIndex().row());
        return true;
    }
    return PartnerListDialog::eventFilter(o, e);
}

// ---- 廠商查詢

SupplierLookup::SupplierLookup(const Db &db, const QString &comp, QWidget *parent)
    : PartnerListDialog(db, comp, kSupplierKind, PartnerSearch::MultiSelect,
                        {{QStringLiteral("cus_no"), QStringLiteral("廠商編號")},
                         {QStringLiteral("cus_name"), QStringLiteral("廠商名稱")},
                         {QStringLiteral("cus_tel1"), QStringLiteral("電話")},
                         {QStringLiteral("cus_tel2"), QStringLiteral("手機")},
                         {QStringLiteral("cus_add"), QStringLiteral("地址")},
                         {QStringLiteral("cus_fax"), QStringLiteral("傳真")},
                         {QStringLiteral("cus_mail"), QStringLiteral("電子郵件")},
                         {QStringLiteral("cus_inv"), QStringLiteral("統一編號")},
                         {QStringLiteral("cus_title"), QStringLiteral("發票抬頭")},
                         {QStringLiteral("cus_att"), QStringLiteral("連絡人")}},
                        parent)
{
    setWindowTitle(QStringLiteral("廠商查詢"));
    resize(1040, 460);
    // Stretching is turned off because each of the ten columns gets a fixed width below, replacing
    // the six the base set.
    grid()->horizontalHeader()->setStretchLastSection(false);
    const int widths[] = {75, 100, 90, 90, 160, 85, 120, 75, 120, 60};
    for (int i = 0; i < int(std::size(widths)); ++i) grid()->setColumnWidth(i, widths[i]);
}

std::optional<QSqlRecord> SupplierLookup::pick(QWidget *parent, const Db &db, const QString &comp)
{
    SupplierLookup d(db, comp, parent);
    d.searchEdit()->setFocus();
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.chosenRecord();
}

std::optional<QSqlRecord> SupplierLookup::chosenRecord() const
{
    // Only a row chosen in the grid counts; unlike PartnerLookup, no number can be typed in.
    if (const std::optional<int> row = chosenRow(); row && *row < rowCount()) return record(*row);
    return std::nullopt;
}

}  // namespace orbel
