/*
 * A window for entering and browsing one trade document. head_ holds the stock_m row and lines_
 * its stock_item rows; service_ loads, numbers, saves, reviews and deletes them, while fields_ and
 * the grid show them. Every state change of either record set runs refreshControls, which turns
 * the rights and the slip's state into controls_, and the toolbar handlers check controls_ before
 * acting. adding_ marks a document started but not yet saved: startDocument sets it, and loading,
 * saving, cancelling or deleting clears it. Header edits to the currency, tax mode and date are
 * carried into the lines and the totals.
 */
#include "document_form.h"
#include "document_form_lines.h"

#include "masters/windows/partner_lookup.h"
#include "platform/dates.h"
#include "platform/numbers.h"
#include "frame/rights.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/toolbar.h"
#include "frame/work_log.h"
#include "documents/document_types.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel {

using namespace formline;

namespace {

// The lines always carry the partner of the header they were saved with.
DocumentConfig formDocumentConfig(const QString &stockType)
{
    DocumentConfig c = documentConfig(stockType);
    c.linesTakePartner = true;
    return c;
}

}  // namespace


// service_ and lines_ are built from db_ and config_, so both must already hold their values when
// these initialisers run.
DocumentForm::DocumentForm(const WindowContext &ctx, DocumentFormConfig config, QWidget *parent)
    : ToolbarWindow(ctx, parent), db_(conn::Main), config_(std::move(config)),
      service_(db_, formDocumentConfig(config_.stockType), documentContext(ctx.session)),
      head_(new RecordSet(QStringLiteral("stock_m"), documentHeaderKeys(), this)),
      lines_(new RecordSet(QStringLiteral("stock_item"), documentLineKeys() + config_.extraLineKeys, this))
{
    const Session &s = session();
    qtyPattern_ = s.qtyPattern;
    pricePattern_ = s.pricePattern;
    amountPattern_ = s.amountPattern;
    qtyMask_ = s.qtyFormat;
    priceMask_ = s.priceFormat;
    amountMask_ = s.amountFormat;
    setTitle(config_.title);
    setWindowTitle(config_.title);

    // The columns exist before the first document is shown.
    try {
        // The 1 = 0 statements return no rows but give both sets their columns. On an error the
        // message is shown and the window is built anyway.
        head_->load(db_, QStringLiteral("select * from stock_m where 1 = 0"));
        lines_->load(db_, QStringLiteral("select * from stock_item where 1 = 0"));
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    fields_ = new RecordFields(head_, this);

    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setSpacing(4);
    auto *pictures = new QHBoxLayout;
    // Each configured caption becomes a button, stored in buttons_ under that caption, where the
    // connections below and refreshControls look it up.
    for (const QString &c : config_.pictureButtons) {
        auto *b = fieldButton(c, panel());
        b->setObjectName(QStringLiteral("picture_") + c);
        b->setMinimumSize(72, 34);
        buttons_.insert(c, b);
        pictures->addWidget(b);
    }
    pictures->addStretch(1);
    layout->addLayout(pictures);
    auto *headerBox = new QWidget(panel());
    buildHeader(headerBox);
    layout->addWidget(headerBox);
    auto *gridBox = new QWidget(panel());
    buildGrid(gridBox);
    layout->addWidget(gridBox, 1);
    totalsBox_ = new QWidget(panel());
    buildTotals(totalsBox_);
    layout->addWidget(totalsBox_);

    // The buttons the frame answers itself; parts answer the others.
    const auto on = [this](const char *caption, auto slot) {
        if (QPushButton *b = buttons_.value(QString::fromUtf8(caption))) connect(b, &QPushButton::clicked, this, slot);
    };
    on("產品", &DocumentForm::scanProducts);
    on("刪單", [this] { onDelete(); });
    on("刪除產品", &DocumentForm::removeCurrentLine);
    on("選取產品", &DocumentForm::pickProducts);
    on("選擇產品", &DocumentForm::pickProducts);
    on("庫存查詢", &DocumentForm::showLineStock);
    on("交易查詢", &DocumentForm::showHistory);
    on("刷取條碼", &DocumentForm::scanProducts);
    on("產品圖片", &DocumentForm::pictureProducts);

    connect(fields_, &RecordFields::edited, this, &DocumentForm::headerEdited);
    // A typed date is checked once typed, not at each key.
    if (auto *date = qobject_cast<QLineEdit *>(fields_->field(QStringLiteral("stock_date"))); date && !date->isReadOnly())
        connect(date, &QLineEdit::editingFinished, this, &DocumentForm::dateTyped);
    connect(lines_, &RecordSet::rowChanged, this, &DocumentForm::lineChanged);
    for (RecordSet *set : {head_, lines_})
        connect(set, &RecordSet::stateChanged, this, [this](DataState) { refreshControls(); });
    // Keeps the grid's selection on lines_' current row while keeping the column; with no current
    // column (-1) the first column is used.
    connect(lines_, &RecordSet::currentChanged, this, [this](int row) {
        if (row >= 0 && grid_->currentIndex().row() != row)
            grid_->setCurrentIndex(linesModel_->index(row, std::max(0, grid_->currentIndex().column())));
    });

    loadLists();
}

void DocumentForm::start()
{
    // A number asked for through the session is tried first. One that is not found, or fails to
    // load, falls back to the newest document.
    const QString given = session().openDocNo;
    if (given.isEmpty() || !showDocument(given)) showNewest();
}

DocumentForm::~DocumentForm() = default;

QWidget *DocumentForm::field(const QString &column) const { return fields_->field(column); }

QString DocumentForm::text(const QString &column) const
{
    // Both readers return empty or 0 when no document is shown, rather than reading a missing row.
    return head_->current() < 0 ? QString() : head_->text(column);
}

double DocumentForm::number(const QString &column) const
{
    return head_->current() < 0 ? 0.0 : head_->value(column).toDouble();
}

bool DocumentForm::reviewed() const { return isReviewed(text(QStringLiteral("stock_lock"))); }

bool DocumentForm::editing() const
{
    // Any pending edit in either set, an unsaved new document or a part's own changes counts as
    // editing; closing, reloading, saving and the data state all ask this.
    return adding_ || head_->state() != DataState::Browse || head_->hasChanges() || lines_->state() != DataState::Browse ||
           lines_->hasChanges() || hasOwnChanges();
}

void DocumentForm::writeLog(const QString &action)
{
    writeWorkLog(db_, WorkLogEntry{session().comp, text(QStringLiteral("stock_no")), text(QStringLiteral("stock_date")),
                                   config_.stockType, action, session().userName});
}

// --- showing -----------------------------------------------------------------

bool DocumentForm::showDocument(const QString &stockNo)
{
    try {
        service_.load(*head_, *lines_, stockNo);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return false;
    }
    adding_ = false;
    // The counter resumes from the last line's stock_sn, so it is 7 when the last line holds "7";
    // an empty document starts from 0.
    lineCounter_ = lines_->isEmpty() ? 0 : lines_->text(lines_->count() - 1, QStringLiteral("stock_sn")).toInt();
    currency_ = text(QStringLiteral("stock_cash"));
    fields_->refresh();
    refreshControls();
    // When the load leaves head_ empty, nothing is emitted and false is returned; start,
    // showNewest and onCancel fall back on this.
    if (!head_->isEmpty()) emit documentShown();
    return !head_->isEmpty();
}

void DocumentForm::partChanged() { refreshControls(); }

void DocumentForm::addSection(QWidget *section, int stretch)
{
    // Sections go just before totalsBox_; without a box layout the section is not added.
    auto *layout = qobject_cast<QVBoxLayout *>(panel()->layout());
    // Below the lines, above the totals.
    if (layout) layout->insertWidget(layout->indexOf(totalsBox_), section, stretch);
}

MaybeRefusal DocumentForm::saveCheck()
{
    QStringList stores;
    for (const QString &c : config_.requiredStores) stores << text(c);
    // The partner number, the values of the required store columns and the line count are checked
    // against the type's saveChecks.
    return documentSaveRefusal(text(QStringLiteral("stock_ip")), stores, lines_->count(), config_.saveChecks);
}

void DocumentForm::showNewest()
{
    QString no;
    try {
        // A read error leaves no number, which is then handled like an empty list.
        no = service_.newestNumber();
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    if (!no.isEmpty() && showDocument(no)) return;
    // With nothing to show, a user who may add gets a new document; others see an empty window.
    if (rights().canAdd) startDocument();
    else refreshControls();
}

void DocumentForm::showNeighbour(bool next)
{
    // The current number is taken before the lookup so that, at either end, the same document is
    // reloaded.
    const QString current = text(QStringLiteral("stock_no"));
    QString no;
    try {
        no = service_.neighbourNumber(current, next);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    // At either end the slip stays.
    showDocument(no.isEmpty() ? current : no);
}

void DocumentForm::onPrior()
{
    if (controls_.browse) showNeighbour(false);
}

void DocumentForm::onNext()
{
    if (controls_.browse) showNeighbour(true);
}

// --- the controls --------------------------------------------------------------

void DocumentForm::refreshControls()
{
    // Edits count as header or line editing only for a saved document; a new one is described by
    // isNew alone.
    SlipState s;
    s.isNew = adding_;
    s.shown = head_->current() >= 0;
    s.headerEditing = !adding_ && (head_->state() != DataState::Browse || head_->hasChanges());
    s.linesEditing = !adding_ && (lines_->state() != DataState::Browse || lines_->hasChanges());
    s.reviewed = reviewed();
    const Rights &r = rights();
    s.canAdd = r.canAdd;
    s.canSave = r.canSave;
    s.canDelete = r.canDelete;
    s.canPrint = r.canPrint;
    s.canReview = r.canLock;
    s.invoiceMode = text(QStringLiteral("stock_invp"));
    s.invoiceNo = text(QStringLiteral("stock_ivno"));
    controls_ = slipControls(s);

    // A reviewed slip takes no edit anywhere: nothing could save it.
    const bool locked = s.reviewed;
    fields_->setLocked(locked);
    grid_->setEditable(!locked);
    // Line buttons need a shown document that is not reviewed.
    for (const char *c : {"刪除產品", "選取產品", "選擇產品", "刷取條碼", "產品圖片", "產品"})
        if (QPushButton *b = buttons_.value(QString::fromUtf8(c))) b->setEnabled(s.shown && !locked);
    if (QPushButton *b = buttons_.value(QStringLiteral("刪單"))) b->setVisible(controls_.remove);
    for (const HeaderField &f : config_.header) {
        QPushButton *b = fieldButtons_.value(f.column);
        if (!b) continue;
        switch (f.button) {
        case HeaderField::Button::None: break;
        case HeaderField::Button::Address: b->setEnabled(s.shown && !locked); break;
        // The document's own date only while it is new; its other dates while it takes edits.
        case HeaderField::Button::Date:
            b->setEnabled(f.column == QStringLiteral("stock_date") ? controls_.newOnly : s.shown && !locked);
            break;
        case HeaderField::Button::Partner: b->setEnabled(controls_.newOnly); break;
        case HeaderField::Button::Browse: b->setEnabled(controls_.browse); break;
        }
    }
    // The stores can be changed only while the document is new.
    for (const char *store : {"stock_store", "stock_store1"})
        if (QWidget *w = fields_->field(QLatin1String(store))) w->setEnabled(controls_.newOnly);
    emit controlsRefreshed();
    // The state is Insert while the document is new, Edit while anything is pending, else Browse;
    // the reviewed flag goes with it.
    setDataState(adding_ ? DataState::Insert : (editing() ? DataState::Edit : DataState::Browse), s.reviewed);
}

void DocumentForm::adjustToolbar(TaskToolbar *bar)
{
    // Mirrors controls_ onto the toolbar; Reload only needs a document to be shown.
    bar->insertButton()->setEnabled(controls_.insert);
    bar->deleteButton()->setEnabled(controls_.remove);
    bar->postButton()->setEnabled(controls_.save);
    bar->cancelButton()->setEnabled(controls_.cancel);
    bar->printButton()->setEnabled(controls_.print);
    bar->lockButton()->setEnabled(controls_.review);
    bar->unlockButton()->setEnabled(controls_.unlock);
    bar->priorButton()->setEnabled(controls_.browse);
    bar->nextButton()->setEnabled(controls_.browse);
    bar->reloadButton()->setEnabled(head_->current() >= 0);
}

// --- a new document ------------------------------------------------------------

bool DocumentForm::startDocument()
{
    // A refusal from startNew leaves the window as it was.
    if (auto r = service_.startNew(*head_, *lines_, QDate::currentDate())) {
        showRefusal(this, *r);
        return false;
    }
    const Session &s = session();
    const QString store = s.store;
    head_->setValue(QStringLiteral("stock_invtype"), s.taxKind);
    head_->setValue(QStringLiteral("stock_cuslevel"), QStringLiteral("1"));
    // A walk-in configuration fills the partner with the fixed code and name, so a counter sale
    // needs no lookup.
    if (config_.walkInPartner) {
        head_->setValue(QStringLiteral("stock_ip"), QStringLiteral("000"));
        head_->setValue(QStringLiteral("stock_name"), QStringLiteral("門市客"));
        head_->setValue(QStringLiteral("stock_sname"), QStringLiteral("門市客"));
    }
    // adding_ is set before documentStarted, so handlers already see a new document; writeLog
    // records 新增 with whatever number and date startNew set.
    adding_ = true;
    emit documentStarted();
    lineCounter_ = 0;
    currency_ = text(QStringLiteral("stock_cash"));
    fields_->refresh();
    writeLog(QStringLiteral("新增"));
    // A line waits for the first code to be typed or scanned.
    const int row = appendLine();
    // A negative row means no line was added, and the focus is then left alone.
    if (row >= 0) {
        grid_->setCurrentIndex(linesModel_->index(row, linesModel_->gridColumnIndex(ItemNo)));
        grid_->setFocus();
    }
    refreshControls();
    return true;
}

void DocumentForm::onInsert()
{
    if (!controls_.insert) return;
    startDocument();
}

void DocumentForm::pickPartner()
{
    // The partner can be chosen only on a new document; a cancelled lookup changes nothing.
    if (!controls_.newOnly) return;
    const auto partner = PartnerLookup::pick(this, db_, session().comp, config_.partnerKind);
    if (!partner) return;
    const auto v = [&](const char *c) { return partner->value(QLatin1String(c)).toString(); };
    head_->setValue(QStringLiteral("stock_ip"), v("cus_no"));
    head_->setValue(QStringLiteral("stock_name"), v("cus_fname"));
    head_->setValue(QStringLiteral("stock_sname"), v("cus_name"));
    head_->setValue(QStringLiteral("stock_tel1"), v("cus_tel1"));
    head_->setValue(QStringLiteral("stock_add"), v("cus_add"));
    head_->setValue(QStringLiteral("stock_att"), v("cus_att"));
    head_->setValue(QStringLiteral("stock_invname"), v("cus_inv"));
    head_->setValue(QStringLiteral("stock_cuslevel"), v("cus_level"));
    head_->setValue(QStringLiteral("stock_title"), v("cus_title"));
    // A customer without a tax mode of its own takes the company's default.
    head_->setValue(QStringLiteral("stock_invtype"), v("cus_text").isEmpty() ? session().taxKind : v("cus_text"));
    // Every line takes the partner number. Totals are recomputed because the tax mode may have
    // changed.
    for (int i = 0; i < lines_->count(); ++i) lines_->setValue(i, QStringLiteral("stock_ip"), v("cus_no"));
    fields_->refresh();
    recomputeTotals();
}

// --- header changes ------------------------------------------------------------

void DocumentForm::headerEdited(const QString &column)
{
    // A new currency converts the prices, while a new tax mode only changes the totals.
    if (column == QStringLiteral("stock_cash")) {
        changeCurrency();
    } else if (column == QStringLiteral("stock_invtype")) {
        recomputeTotals();
    }
    refreshControls();
}

void DocumentForm::dateTyped()
{
    // A typed date is ignored when no document is shown or the document is reviewed.
    if (head_->current() < 0 || reviewed()) return;
    QString day = text(QStringLiteral("stock_date")).trimmed();
    const QDate date = parseDate(day);
    if (!date.isValid()) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("日期格式錯誤"));
        // An unreadable date is replaced by today's, which then goes through the same steps below.
        day = todayText();
    } else {
        day = dateText(date);  // as stored: 'yyyy/mm/dd'
        // When the header and every line already hold the normalised date, nothing is written, so
        // no new number is proposed.
        bool same = day == text(QStringLiteral("stock_date"));
        for (int i = 0; same && i < lines_->count(); ++i) same = lines_->text(i, QStringLiteral("stock_date")) == day;
        if (same) return;
    }
    head_->setValue(QStringLiteral("stock_date"), day);
    fields_->refresh(QStringLiteral("stock_date"));
    for (int i = 0; i < lines_->count(); ++i) lines_->setValue(i, QStringLiteral("stock_date"), day);
    // A new document's number carries its date.
    if (adding_) {
        // Only a new document is renumbered; a refused proposal leaves the number it had.
        const auto number = service_.proposeNumber(parseDate(day));
        if (const auto *n = std::get_if<QString>(&number)) {
            head_->setValue(QStringLiteral("stock_no"), *n);
            fields_->refresh(QStringLiteral("stock_no"));
        } else {
            showRefusal(this, std::get<Refusal>(number));
        }
    }
}

void DocumentForm::changeCurrency()
{
    const QString code = text(QStringLiteral("stock_cash"));
    // The old rate is read before the new one is written over it.
    const double oldRate = number(QStringLiteral("stock_cash1"));
    std::optional<double> rate;
    try {
        const QVariant v = db_.scalar(QStringLiteral("select cuery_num from cuery where comp = ? and cuery_no = ?"),
                                      {session().comp, code});
        // A missing cuery row or a failed read leaves rate empty for currencyRateRefusal to judge.
        if (!v.isNull()) rate = v.toDouble();
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    if (auto r = currencyRateRefusal(rate)) {
        // The currency the prices are in stays, with its rate and prices.
        head_->setValue(QStringLiteral("stock_cash"), currency_);
        fields_->refresh(QStringLiteral("stock_cash"));
        showRefusal(this, *r);
        return;
    }
    currency_ = code;
    head_->setValue(QStringLiteral("stock_cash1"), *rate);
    fields_->refresh(QStringLiteral("stock_cash1"));
    // A missing or non-positive old rate converts as if from rate 1.
    const double from = oldRate > 0 ? oldRate : 1;
    // applying_ stays set while every line is rewritten, and the totals are recomputed once at the
    // end rather than per line.
    applying_ = true;
    for (int i = 0; i < lines_->count(); ++i) {
        const ConvertedPrices c = convertPrices(lines_->value(i, ListPrice).toDouble(), lines_->value(i, Price).toDouble(),
                                                lines_->value(i, Cost).toDouble(), from, *rate, pricePattern_);
        lines_->setValue(i, ListPrice, c.listPrice);
        lines_->setValue(i, Price, c.price);
        lines_->setValue(i, Cost, c.cost);
        lines_->setValue(i, QStringLiteral("item_cash"), code);
        lines_->setValue(i, QStringLiteral("item_cash1"), shortestText(*rate));
        recomputeLine(i);
    }
    applying_ = false;
    recomputeTotals();
}

// --- saving and the rest of the toolbar ------------------------------------------

bool DocumentForm::mayWrite()
{
    if (head_->current() < 0) return false;
    // A user without the save right may still save a document while it is new. Only the reviewed
    // case gives a message; the other refusals return silently.
    if (!rights().canSave && !adding_) return false;
    if (reviewed()) {
        showRefusal(this, reviewedSaveRefusal());
        return false;
    }
    return true;
}

bool DocumentForm::saveDocument()
{
    if (head_->current() < 0) return false;
    // A cell still being typed is committed by its editor losing the focus.
    if (QWidget *f = QApplication::focusWidget(); f && f != grid_ && grid_->isAncestorOf(f)) grid_->setFocus();
    // A shown document with no changes counts as saved.
    if (!adding_ && !editing()) return true;  // nothing to write
    if (!mayWrite()) return false;
    // Both sets are posted first, so pending edits reach the totals and the checks.
    head_->post();
    lines_->post();
    recomputeTotals(EmptyLines::DropAll);
    if (auto r = saveCheck()) {
        // On either refusal keepEntryLine runs before the message, and nothing is saved.
        keepEntryLine();
        showRefusal(this, *r);
        return false;
    }
    prepareSave();
    const SaveOutcome out = service_.save(*head_, *lines_);
    if (out.refusal) {
        keepEntryLine();
        showRefusal(this, *out.refusal);
        return false;
    }
    // A save that found its number taken still succeeds, with a warning.
    if (out.renumbered) showRefusal(this, renumberedWarning(), MessageKind::Warning);
    adding_ = false;
    lineCounter_ = lines_->count();
    fields_->refresh();
    emit documentShown();
    refreshControls();
    return true;
}

void DocumentForm::onPost()
{
    if (!controls_.save) return;
    saveDocument();
}

void DocumentForm::onCancel()
{
    // The saved number is read before cancel discards it. A new document has none, and a current
    // row of -1 reads row 0.
    const QString no = adding_ ? QString() : head_->savedValue(std::max(0, head_->current()), QStringLiteral("stock_no")).toString();
    head_->cancel();
    lines_->cancel();
    adding_ = false;
    // When the saved document can no longer be read, the window clears and shows the newest.
    if (no.isEmpty() || !showDocument(no)) {
        // A new slip never saved: back to the newest there is.
        head_->clear();
        lines_->clear();
        showNewest();
        return;
    }
    refreshControls();
}

void DocumentForm::onReload()
{
    // The question is asked only when edits are pending; otherwise reloading is just a cancel.
    if (editing() &&
        !askYesNo(this, MessageKind::Question, QStringLiteral("操作提示"), QStringLiteral("目前修改中, 要重讀嗎?!")))
        return;
    onCancel();
}

void DocumentForm::onSearch(const QString &typed)
{
    const QString prefix = typed.trimmed();
    // An empty prefix, or a window that is not browsing, ignores the search.
    if (prefix.isEmpty() || !controls_.browse) return;
    QString no;
    try {
        no = service_.numberWithPrefix(prefix);
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return;
    }
    if (no.isEmpty()) showMessage(this, MessageKind::Information, QString(), QStringLiteral("單據不存在!"));
    else showDocument(no);
}

void DocumentForm::onDelete()
{
    if (!controls_.remove || head_->current() < 0) return;
    const QString no = text(QStringLiteral("stock_no"));
    try {
        // The stored header is read again rather than the window's copy; a row that has gone is a
        // conflict.
        const auto saved = service_.savedHeader(no);
        if (!saved) {
            showRefusal(this, conflictRefusal());
            return;
        }
        // The status decides both the type's refusal and the need for a second confirmation; the
        // stock-closing refusal is checked before either.
        const DocumentStatus status = documentStatus(*saved, amountPattern_);
        if (auto r = service_.stockClosedRefusal(*saved)) {
            showRefusal(this, *r);
            return;
        }
        if (auto r = deleteRefusal(service_.config().type, status)) {
            showRefusal(this, *r);
            return;
        }
        if (!askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("確定要刪除嗎?"))) return;
        if (deleteNeedsSecondConfirmation(status) &&
            !askYesNo(this, MessageKind::Warning, QStringLiteral("刪除確認"), QStringLiteral("已經拋轉傳票確定刪除嗎?")))
            return;
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    // A refused delete shows the document again as stored.
    if (auto r = service_.remove(*head_, *lines_)) {
        showRefusal(this, *r);
        showDocument(no);
        return;
    }
    showAfterDelete(no);
}

void DocumentForm::showAfterDelete(const QString &deletedNo)
{
    QString no;
    try {
        // After a delete the service names the document to show; with none, or on an error, the
        // window is cleared.
        no = service_.numberAfterDelete(deletedNo);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    if (no.isEmpty() || !showDocument(no)) {
        head_->clear();
        lines_->clear();
        adding_ = false;
        fields_->refresh();
        refreshControls();
    }
}

void DocumentForm::onLock()
{
    if (!controls_.review) return;
    // Lock and unlock refresh the fields and controls whether or not the service refused.
    if (auto r = service_.review(*head_)) showRefusal(this, *r);
    fields_->refresh();
    refreshControls();
}

void DocumentForm::onUnlock()
{
    if (!controls_.unlock) return;
    if (auto r = service_.unlock(*head_)) showRefusal(this, *r);
    fields_->refresh();
    refreshControls();
}

void DocumentForm::closeEvent(QCloseEvent *event)
{
    // An edited document closes only when the user agrees to leave.
    if (editing() && !askLeave(this)) {
        event->ignore();
        return;
    }
    event->accept();
}

void DocumentForm::resizeEvent(QResizeEvent *event)
{
    ToolbarWindow::resizeEvent(event);
    // The grid keeps to 930 on a narrow window, else to the window less 80;
    // the side buttons come on top of that.
    constexpr int kSideButtons = 100;
    // grid_ may not exist yet at the first resize. A window 1000 wide caps the grid at 1030, and
    // one 1200 wide caps it at 1120.
    if (grid_) grid_->setMaximumWidth(width() <= 1050 ? 930 + kSideButtons : width() - 80);
}

void DocumentForm::onPrint() { printDocument(); }

void DocumentForm::printDocument()
{
    if (!controls_.print || head_->current() < 0) return;
    SlipPrintJob job;
    job.title = config_.title;
    job.stockType = config_.stockType;
    job.stockNo = text(QStringLiteral("stock_no"));
    job.seeCost = rights().canSeeCost;
    // With no current line (-1), the first line's product is used for the components.
    job.currentLine = std::max(0, lines_->current());
    // A configured template always goes to the preview; otherwise the company's pos2 decides.
    job.slipTemplate = config_.printTemplate.isEmpty() ? slipTemplateFor(session().companyValue(QStringLiteral("pos2")))
                                                       : SlipTemplate{config_.printTemplate, false};
    job.partnerCaption = config_.partnerCaption;
    job.receivedCaption = config_.receivedCaption;
    // The destination is asked for in the print route dialog before printSlip runs.
    const auto destination = dialogsOf(this).ask(this, PrintRoute{job.slipTemplate.fileName});
    printSlip(this, session(), job, destination);
}

}  // namespace orbel
