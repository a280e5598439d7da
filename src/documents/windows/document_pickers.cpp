/*
 * Look-up dialogs built on RecordLookup for browsing documents, picking return sources, store
 * orders and repair jobs, and viewing a product's trade history. Each class supplies its columns
 * and top-row widgets in its constructor and overrides search to build a query for showRows, while
 * onSearchEnter decides what Enter in the search box does. A static pick hands a request object to
 * dialogsOf(parent).ask, and showModal is the direct path: it builds the dialog, focuses a widget,
 * runs exec and returns the chosen number or record, or nothing when the dialog is rejected.
 * StoreOrderPicker reuses ReturnSourcePicker with a fixed document type.
 */
#include "document_pickers.h"

#include "frame/windows/dialogs.h"

#include "platform/dates.h"
#include "platform/numbers.h"
#include "frame/session.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"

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

// Shared by DocumentBrowser and ReturnSourcePicker; index 2 is stock_type, which both hide because
// each shows a single type, and the two amount columns take the session's amount format.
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

// ---- 單據瀏覽

DocumentBrowser::DocumentBrowser(const Db &db, const Session &session, const QString &type, QWidget *parent)
    : RecordLookup(db, session, documentColumns(session), parent), type_(type)
{
    setWindowTitle(QStringLiteral("單據瀏覽"));
    resize(980, 480);
    // The date range fields go into the top row before the label is placed, so the label is
    // inserted right in front of the search edit.
    dates_.build(this, topRow(), QStringLiteral("單據日期"));
    topRow()->insertWidget(topRow()->indexOf(searchEdit()), new QLabel(QStringLiteral("輸入搜尋"), this));
    grid()->setColumnHidden(2, true);  // one type only
    onSearchEnter([this] { searchTyped(); });
    // Before any search, the grid shows the rows unpaidTodayQuery gives for this type and today's
    // date.
    showRows(unpaidTodayQuery(comp_, type_, todayText()));
}

std::optional<QString> DocumentBrowser::pick(QWidget *parent, const Db &db, const Session &session, const QString &type)
{
    // Passes a PickDocument request to the dialogs object for parent rather than building the
    // dialog here; showModal is the path that builds it directly.
    return dialogsOf(parent).ask(parent, PickDocument{db, &session, type});
}

std::optional<QString> DocumentBrowser::showModal(QWidget *parent, const Db &db, const Session &session, const QString &type)
{
    DocumentBrowser d(db, session, type, parent);
    d.searchEdit()->setFocus();
    // A rejected dialog gives nullopt; an accepted one gives chosenNumber, which is itself nullopt
    // when no record was chosen.
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.chosenNumber();
}

std::optional<QString> DocumentBrowser::chosenNumber() const
{
    if (const auto r = chosenRecord()) return text(*r, QStringLiteral("stock_no"));
    return std::nullopt;
}

void DocumentBrowser::search(const QString &text)
{
    // Both ends of the date range come from the date fields through DateRangeFields::bound, and
    // the typed text narrows the result.
    showRows(documentBrowseQuery(db_, comp_, type_, DateRangeFields::bound(dates_.from),
                                 DateRangeFields::bound(dates_.to), text));
}

void DocumentBrowser::searchTyped()
{
    // When Enter finds nothing, the error is shown and the box is cleared and refocused, so the
    // next try starts from empty text.
    runSearch();
    if (rowCount() > 0) return;
    showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("單據不存在!"));
    searchEdit()->clear();
    searchEdit()->setFocus();
}

// ---- source documents

ReturnSourcePicker::ReturnSourcePicker(const Db &db, const Session &session, const QString &type, QWidget *parent)
    : RecordLookup(db, session, documentColumns(session), parent), type_(type)
{
    // The type is appended to the title, for example " - " plus the type; StoreOrderPicker
    // replaces this title afterwards.
    setWindowTitle(QStringLiteral("來源單據") + QStringLiteral(" - ") + type);
    resize(980, 480);
    topRow()->insertWidget(0, new QLabel(QStringLiteral("輸入單號或搜尋"), this));
    grid()->setColumnHidden(2, true);
    // Enter first tries the text as an exact open-document number (see lookUpNumber) before the
    // wider search.
    onSearchEnter([this] { lookUpNumber(); });
}

std::optional<QSqlRecord> ReturnSourcePicker::pick(QWidget *parent, const Db &db, const Session &session, const QString &type)
{
    return dialogsOf(parent).ask(parent, PickReturnSource{db, &session, type});
}

std::optional<QSqlRecord> ReturnSourcePicker::showModal(QWidget *parent, const Db &db, const Session &session, const QString &type)
{
    ReturnSourcePicker d(db, session, type, parent);
    d.searchEdit()->setFocus();
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.chosenRecord();
}

void ReturnSourcePicker::search(const QString &text) { showRows(openDocumentsQuery(db_, comp_, type_, text)); }

void ReturnSourcePicker::lookUpNumber()
{
    // Empty or blank text skips the exact lookup and goes straight to runSearch.
    const QString typed = searchEdit()->text().trimmed();
    std::vector<QSqlRecord> exact;
    if (!typed.isEmpty()) {
        try {
            exact = runQuery(db_, openDocumentByNumberQuery(comp_, type_, typed));
        } catch (const DbError &e) {
            showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
            // A database error stops here without falling back to the wider search.
            return;
        }
    }
    if (!exact.empty()) {
        // Exact matches replace the grid rows, and the first row becomes current with the grid
        // focused.
        rows()->setRecords(std::move(exact));
        grid()->setCurrentIndex(rows()->index(0, 0));
        grid()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Not a number: the text may be part of a name or an invoice number.
    runSearch();
    if (rowCount() > 0) return;
    showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("訂購單不存在!"));
    // The text is selected rather than cleared, so the user can correct or overwrite it.
    searchEdit()->selectAll();
    searchEdit()->setFocus();
}

// ---- 訂單轉入

StoreOrderPicker::StoreOrderPicker(const Db &db, const Session &session, QWidget *parent)
    : ReturnSourcePicker(db, session, QStringLiteral("訂購"), parent)
{
    // Overrides the title the base constructor built from the type.
    setWindowTitle(QStringLiteral("訂單轉入"));
}

std::optional<QSqlRecord> StoreOrderPicker::pick(QWidget *parent, const Db &db, const Session &session)
{
    return dialogsOf(parent).ask(parent, PickStoreOrder{db, &session});
}

std::optional<QSqlRecord> StoreOrderPicker::showModal(QWidget *parent, const Db &db, const Session &session)
{
    StoreOrderPicker d(db, session, parent);
    d.searchEdit()->setFocus();
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.chosenRecord();
}

// ---- repair jobs

RepairJobPicker::RepairJobPicker(const Db &db, const Session &session, QWidget *parent)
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
    // The date range fields bound the repair-job search like the document browser's.
    dates_.build(this, topRow(), QStringLiteral("維修日期"));
    topRow()->insertWidget(topRow()->indexOf(searchEdit()), new QLabel(QStringLiteral("輸入搜尋"), this));
    onSearchEnter([this] { runSearch(); });
}

std::optional<QSqlRecord> RepairJobPicker::pick(QWidget *parent, const Db &db, const Session &session)
{
    return dialogsOf(parent).ask(parent, PickRepairJob{db, &session});
}

std::optional<QSqlRecord> RepairJobPicker::showModal(QWidget *parent, const Db &db, const Session &session)
{
    RepairJobPicker d(db, session, parent);
    d.searchEdit()->setFocus();
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.chosenRecord();
}

void RepairJobPicker::search(const QString &text)
{
    std::optional<SqlText> q;
    try {
        // The query builder can throw DbError, which is reported and ends the search, or return
        // nothing, which empties the grid through showNothing.
        q = repairJobsQuery(db_, comp_, DateRangeFields::bound(dates_.from), DateRangeFields::bound(dates_.to), text);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    if (q) showRows(*q);
    else showNothing();
}

// ---- 交易查詢

TradeHistoryDialog::TradeHistoryDialog(const Db &db, const Session &session, const QString &type, const QString &itemNo,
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
    // The history is fixed by type, item and partner, so the search box and button are hidden and
    // the two labels show the filter.
    searchEdit()->hide();
    searchButton()->hide();
    partner_ = new QLabel(QStringLiteral("對象編號:") + partner, this);
    product_ = new QLabel(QStringLiteral("產品編號:") + itemNo, this);
    topRow()->insertWidget(0, partner_);
    topRow()->insertSpacing(1, 24);
    topRow()->insertWidget(2, product_);
    topRow()->insertStretch(3, 1);
    // For a look only: a double click picks nothing.
    disconnect(grid(), &QAbstractItemView::doubleClicked, this, &LookupDialog::chooseIndex);
    showRows(transactionHistoryQuery(comp_, type, itemNo, partner));
}

void TradeHistoryDialog::showHistory(QWidget *parent, const Db &db, const Session &session, const QString &type,
                             const QString &itemNo, const QString &partner)
{
    dialogsOf(parent).ask(parent, ShowTradeHistory{db, &session, type, itemNo, partner});
}

void TradeHistoryDialog::showModal(QWidget *parent, const Db &db, const Session &session, const QString &type,
                             const QString &itemNo, const QString &partner)
{
    TradeHistoryDialog d(db, session, type, itemNo, partner, parent);
    // Focus goes to the leave button, and the exec result is ignored because nothing is chosen.
    d.leaveButton()->setFocus();
    d.exec();
}

}  // namespace orbel
