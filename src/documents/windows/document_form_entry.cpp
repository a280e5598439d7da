// The document form's lines: a new line with the header's values, the
// product lookup as a code is typed or scanned, the line's figures, the
// totals, Enter in the grid, the product pickers, and a document copied
// from another.

#include "document_form.h"
#include "document_form_lines.h"

#include "platform/numbers.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_fields.h"
#include "frame/windows/record_set_model.h"
#include "documents/document_queries.h"
#include "documents/document_types.h"
#include "documents/windows/document_pickers.h"
#include "documents/windows/stock_enquiry_dialog.h"
#include "masters/windows/product_pickers.h"

#include <QTimer>

namespace orbel {

using namespace formline;

// Ties a new line to the shown document by copying the header's key values onto it, then gives it
// the defaults every fresh line starts from: quantity 1, rec_type "S", item_ms 0, and empty
// item_sp, item_sp1 and stock_area texts.
void DocumentForm::setUpLine(int row)
{
    // The caller must have a current header row; appendLine checks this before calling here.
    const int h = head_->current();
    for (const char *c : {"stock_no", "stock_type", "stock_date", "comp", "stock_ip"})
        lines_->setValue(row, QLatin1String(c), head_->value(h, QLatin1String(c)));
    // The store the line moves stock in: a transfer's lines leave its source store.
    lines_->setValue(row, QStringLiteral("stock_store"), head_->value(h, service_.config().lineStoreColumn));
    lines_->setValue(row, QStringLiteral("item_cash"), head_->text(h, QStringLiteral("stock_cash")));
    // item_cash takes the header's currency and item_cash1 its rate, written as text, so each line
    // records what it was priced in.
    lines_->setValue(row, QStringLiteral("item_cash1"), shortestText(head_->value(h, QStringLiteral("stock_cash1")).toDouble()));
    lines_->setValue(row, QStringLiteral("rec_type"), QStringLiteral("S"));
    lines_->setValue(row, QStringLiteral("item_ms"), 0.0);
    lines_->setValue(row, Qty, 1.0);
    for (const char *c : {"item_sp", "item_sp1", "stock_area"}) lines_->setValue(row, QLatin1String(c), QString());
}

// Returns the new row, or -1 when no document is shown. applying_ is held while the defaults are
// written, so lineChanged does not take the form's own values for user edits.
int DocumentForm::appendLine()
{
    if (head_->current() < 0) return -1;
    applying_ = true;
    const int row = lines_->append();
    setUpLine(row);
    // The counter only rises here and removing a line does not lower it, so numbers are not
    // reused; with arg's width 3, counter 12 gives "012" and 1234 stays "1234".
    ++lineCounter_;
    // A grid that shows line numbers gives the new line its number at once.
    if (lines_->columnIndex(QStringLiteral("stock_sn")) >= 0 &&
        std::any_of(config_.lines.begin(), config_.lines.end(), [](const LineColumn &c) { return c.column == QStringLiteral("stock_sn"); }))
        lines_->setValue(row, QStringLiteral("stock_sn"), QStringLiteral("%1").arg(lineCounter_, 3, 10, QLatin1Char('0')));
    applying_ = false;
    // The toolbar and buttons follow the line count.
    refreshControls();
    return row;
}

void DocumentForm::setLineCode(int row, const QString &code)
{
    // The product lookup runs as the code is set.
    lines_->setValue(row, ItemNo, code.trimmed());
}

// Reacts to user edits of a line cell; column indexes lines_->columns(). Only the code, quantity,
// price and discount columns lead anywhere; any other column returns before the totals.
void DocumentForm::lineChanged(int row, int column)
{
    if (applying_ || row < 0 || column < 0) return;
    const QString name = lines_->columns().at(column);
    if (name == ItemNo) {
        const QString code = lines_->text(row, ItemNo);
        // A cleared code is left alone, with no lookup and no totals.
        if (code.isEmpty()) return;
        std::vector<QSqlRecord> found;
        try {
            // A database error shows its text and leaves the line and totals as they were.
            found = db_.rows(QStringLiteral("select * from item where comp = ? and item_no = ?"), {session().comp, code});
        } catch (const DbError &e) {
            showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
            return;
        }
        if (found.empty()) {
            refuseCode(row, code);
            return;
        }
        // The first matching product row is the one used.
        applyProduct(row, found.front());
        // Deferred through afterEdit: appending the entry line while the grid's editor is still
        // committing the code would pull the editor from under it.
        afterEdit([this] { keepEntryLine(); });
    } else if (name == Qty || name == Price) {
        // With NegativeQuantity::Zero a typed -3 becomes 0 before the figures are computed; the
        // flag keeps this write from re-entering here.
        if (name == Qty && config_.negativeQuantity == NegativeQuantity::Zero && lines_->value(row, Qty).toDouble() < 0) {
            applying_ = true;
            lines_->setValue(row, Qty, 0.0);
            applying_ = false;
        }
        recomputeLine(row);
    } else if (name == Discount) {
        // A typed discount sets the price from the list price through priceForDiscount and the
        // price pattern. The price is written under applying_ so it is not handled again as a
        // Price edit; recomputeLine then derives the amount.
        const double d = lines_->value(row, Discount).toDouble();
        applying_ = true;
        lines_->setValue(row, Price, priceForDiscount(lines_->value(row, ListPrice).toDouble(), d, pricePattern_));
        applying_ = false;
        recomputeLine(row);
    } else {
        return;
    }
    // The totals follow each scan and each typed figure; the line being
    // typed into stays.
    recomputeTotals(EmptyLines::Keep);
}

// Takes the name, unit, list price, price and cost from the product. The price comes from the
// header's customer level and rate, as config_.priceSource chooses. Quantity goes back to 1 even
// when the line had another.
void DocumentForm::applyProduct(int row, const QSqlRecord &item)
{
    const ProductLine p = productLine(item, text(QStringLiteral("stock_cuslevel")), number(QStringLiteral("stock_cash1")),
                                      pricePattern_, config_.priceSource);
    applying_ = true;
    lines_->setValue(row, ItemName, p.name);
    lines_->setValue(row, QStringLiteral("item_ps"), p.unit);
    lines_->setValue(row, ListPrice, p.listPrice);
    lines_->setValue(row, Price, p.price);
    lines_->setValue(row, Cost, p.cost);
    lines_->setValue(row, Qty, 1.0);
    // Read after setUpLine has filled stock_store, so the place belongs to the line's own store.
    if (config_.storagePlace) lines_->setValue(row, QStringLiteral("stock_area"), storagePlace(row, item));
    applying_ = false;
    // Called after applying_ is cleared; recomputeLine sets the flag itself while it writes.
    recomputeLine(row);
}

// The product's area in the line's store; after a database error the message is shown and the
// place is empty.
QString DocumentForm::storagePlace(int row, const QSqlRecord &item)
{
    try {
        return db_.scalar(QStringLiteral("select area from item_store where comp = ? and item_no = ? and store_no = ?"),
                          {session().comp, item.value(ItemNo), lines_->text(row, QStringLiteral("stock_store"))})
            .toString();
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return {};
    }
}

// Leaves the line untouched while its price or quantity is null or empty, so a half-typed line
// keeps its old figures. The document type's stock and account signs count as 0 when unset.
void DocumentForm::recomputeLine(int row)
{
    const QVariant p = lines_->value(row, Price), q = lines_->value(row, Qty);
    if (p.isNull() || q.isNull() || p.toString().isEmpty() || q.toString().isEmpty()) return;
    const DocumentConfig &c = service_.config();
    const LineFigures f = lineFigures(p.toDouble(), q.toDouble(), lines_->value(row, ListPrice).toDouble(),
                                      c.stockSign.value_or(0), c.type.accountSign.value_or(0), qtyPattern_, amountPattern_);
    // The flag is restored, not cleared, so a caller already holding applying_ keeps it.
    const bool was = applying_;
    applying_ = true;
    // Without computeAmounts the amount, discount and stock_acct stay as they are, but stock_num
    // is always written.
    if (c.computeAmounts) {
        lines_->setValue(row, Amount, f.amount);
        lines_->setValue(row, Discount, f.discount);
        lines_->setValue(row, QStringLiteral("stock_acct"), f.acct);
    }
    lines_->setValue(row, QStringLiteral("stock_num"), f.stockNum);
    // With costFollowsPrice a price of 120 also makes the cost 120.
    if (c.costFollowsPrice) lines_->setValue(row, Cost, p.toDouble());
    applying_ = was;
}

void DocumentForm::afterEdit(const std::function<void()> &step)
{
    // Typed into the grid, a value is still being handed over by its editor:
    // a message box or rows added or removed now would pull the editor from
    // under it.
    if (linesModel_->isCommitting()) QTimer::singleShot(0, this, step);
    else step();
}

// Deferred like other grid reactions. By the time it runs the lines may have changed, so the row
// is removed only if it still exists and still holds the refused code.
void DocumentForm::refuseCode(int row, const QString &code)
{
    afterEdit([this, row, code] {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("產品編號錯誤!"));
        if (row < lines_->count() && lines_->text(row, ItemNo) == code) lines_->remove(row);
        keepEntryLine();
        refreshControls();
    });
}

// Acts only on a shown, unreviewed document that is new or edited. It appends no line when the
// last line is already codeless, and gives the current line back afterwards so the cursor stays
// where the user was typing.
void DocumentForm::keepEntryLine()
{
    if (head_->current() < 0 || reviewed() || !(adding_ || editing())) return;
    const int last = lines_->count() - 1;
    if (last >= 0 && lines_->text(last, ItemNo).trimmed().isEmpty()) return;
    const int keep = lines_->current();
    appendLine();
    if (keep >= 0) lines_->setCurrent(keep);
}

// Walks from the end so that removals do not shift lines not yet visited. With keepEntry, lines A,
// "", B, "" become A, B, "": the trailing empty line is kept and the inner one goes.
void DocumentForm::dropCodelessLines(bool keepEntry)
{
    bool kept = !keepEntry;
    for (int i = lines_->count() - 1; i >= 0; --i) {
        if (!lines_->text(i, ItemNo).trimmed().isEmpty()) continue;
        // The last empty line waits for the next code.
        if (!kept && i == lines_->count() - 1) {
            kept = true;
            continue;
        }
        lines_->remove(i);
    }
}

// The public form keeps the one entry line that waits for the next code.
void DocumentForm::recomputeTotals() { recomputeTotals(EmptyLines::KeepEntry); }

void DocumentForm::recomputeTotals(EmptyLines empty)
{
    if (head_->current() < 0) return;
    // The current line and its code are noted before lines are dropped, so the cursor can be put
    // back afterwards.
    const int keep = lines_->current();
    const QString keepCode = keep >= 0 ? lines_->text(keep, ItemNo) : QString();
    const bool dropEmptyLines = empty != EmptyLines::Keep;
    if (dropEmptyLines) dropCodelessLines(empty == EmptyLines::KeepEntry);
    // Example: stock_num 3 at price 10 plus stock_num 1 at price 5 gives 35, rounded by the amount
    // pattern, as both sum and total.
    if (service_.config().valueAtCost) {
        // Valued at cost: what the moved goods are worth, no tax.
        double value = 0;
        for (int i = 0; i < lines_->count(); ++i)
            if (!lines_->text(i, ItemNo).isEmpty())
                value += lines_->value(i, QStringLiteral("stock_num")).toDouble() * lines_->value(i, Price).toDouble();
        const double total = roundByPattern(value, amountPattern_);
        head_->setValue(QStringLiteral("stock_total"), total);
        head_->setValue(QStringLiteral("stock_sum"), total);
        head_->setValue(QStringLiteral("stock_text"), 0.0);
    } else {
        recomputeMoney();
    }
    // The line that was current stays current.
    if (dropEmptyLines && keep >= 0 && !keepCode.isEmpty() && lines_->count() > 0)
        lines_->setCurrent(std::min(keep, lines_->count() - 1));
    if (empty == EmptyLines::KeepEntry) keepEntryLine();
    // The header values are written directly, so the total fields are refreshed to show them.
    for (const TotalField &f : totalFields()) fields_->refresh(f.column);
    refreshControls();
}

// Sums the amounts of lines that have a code and a non-empty amount. The header's stock_rate is
// used, or the session's tax rate when it is empty, and stock_invtype decides how tax is applied.
void DocumentForm::recomputeMoney()
{
    double sum = 0;
    for (int i = 0; i < lines_->count(); ++i) {
        const QVariant s = lines_->value(i, Amount);
        if (!s.isNull() && !s.toString().isEmpty() && !lines_->text(i, ItemNo).isEmpty()) sum += s.toDouble();
    }
    const QVariant rateValue = head_->value(QStringLiteral("stock_rate"));
    const double rate = rateValue.isNull() || rateValue.toString().isEmpty() ? session().taxRate.toDouble() : rateValue.toDouble();
    const DocumentTotals t = documentTotals(sum, text(QStringLiteral("stock_invtype")), rate, 0, amountPattern_);
    // An unset account sign counts as 0, which makes stock_acct 0.
    const int sign = service_.config().type.accountSign.value_or(0);
    head_->setValue(QStringLiteral("stock_sum"), t.net);
    head_->setValue(QStringLiteral("stock_text"), t.tax);
    // stock_option is set back to 0 on every recompute.
    head_->setValue(QStringLiteral("stock_option"), 0.0);
    head_->setValue(QStringLiteral("stock_total"), t.total);
    head_->setValue(QStringLiteral("stock_acct"), t.total * sign);
    // Received on the slip and settled later, as its type counts them.
    const double received = number(QStringLiteral("stock_re1"));
    head_->setValue(QStringLiteral("stock_ar"), outstandingWhileEditing(t.total * sign, received,
                                                                        number(QStringLiteral("stock_re")) - received,
                                                                        amountPattern_));
}

// Returns true only when it moved the cursor itself; false leaves Enter to the grid. In a figure
// column it recomputes the totals, dropping codeless lines except the entry line.
bool DocumentForm::enterAt(const QModelIndex &at)
{
    if (!at.isValid()) return false;
    const QString column = linesModel_->gridColumn(at.column()).column;
    if (column == Qty || column == Price || column == Discount) {
        recomputeTotals();
        return false;
    }
    // Only the code column moves on, plus the name column when enterOnNameAppends is set.
    if (column != ItemNo && !(column == ItemName && config_.enterOnNameAppends)) return false;
    // Enter after a code: a new line waits for the next scan.
    if (lines_->text(at.row(), ItemNo).isEmpty() || at.row() >= lines_->count()) return false;
    int row = lines_->count() - 1;
    // A trailing empty line is reused rather than adding a second one.
    if (!lines_->text(row, ItemNo).isEmpty()) row = appendLine();
    if (row < 0) return false;
    const QModelIndex target = linesModel_->index(row, linesModel_->gridColumnIndex(ItemNo));
    grid_->setCurrentIndex(target);
    grid_->scrollTo(target);
    return true;
}

// Refused with no current line or on a reviewed document. recomputeTotals then puts the entry line
// back if it was the one removed.
void DocumentForm::removeCurrentLine()
{
    const int row = lines_->current();
    if (row < 0 || reviewed()) return;
    lines_->remove(row);
    recomputeTotals();
}

// True when the configuration needs no partner or stock_ip is set; otherwise it says why and
// refuses.
bool DocumentForm::hasCustomer()
{
    if (!config_.productsNeedPartner || !text(QStringLiteral("stock_ip")).isEmpty()) return true;
    showMessage(this, MessageKind::Error, QStringLiteral("操作錯誤"), QStringLiteral("請選取客戶!"));
    return false;
}

void DocumentForm::pickProducts()
{
    if (head_->current() < 0 || reviewed() || !hasCustomer()) return;
    const std::vector<QSqlRecord> picked = ProductMultiPicker::pickMany(this, db_, session(), config_.pickerCategory);
    // Each product goes through setLineCode, so the same lookup as typing fills the line; the
    // picker's name is written over it afterwards.
    for (const QSqlRecord &item : picked) {
        // A product already on a line of its own (no colour or size) is not added twice.
        if (config_.pickedOnce) {
            bool listed = false;
            for (int i = 0; i < lines_->count() && !listed; ++i)
                listed = lines_->text(i, ItemNo) == item.value(ItemNo).toString() &&
                         lines_->text(i, QStringLiteral("item_sp")).isEmpty() && lines_->text(i, QStringLiteral("item_sp1")).isEmpty();
            if (listed) continue;
        }
        const int row = appendLine();
        setLineCode(row, item.value(ItemNo).toString());
        lines_->setValue(row, ItemName, item.value(ItemName));
    }
    // Nothing is recomputed when the picker returned nothing.
    if (!picked.empty()) recomputeTotals();
}

// Each scanned product takes a new line looked up by its code. The dialog's quantity passes
// through lineQuantity, so the NegativeQuantity rule applies.
void DocumentForm::scanProducts()
{
    if (head_->current() < 0 || reviewed() || !hasCustomer()) return;
    // The dialog offers each product at the price the grid would give it.
    const auto list = BarcodePicker::pick(this, db_, session(), [this](const QSqlRecord &item) {
        return productLine(item, text(QStringLiteral("stock_cuslevel")), number(QStringLiteral("stock_cash1")), pricePattern_,
                           config_.priceSource)
            .price;
    });
    if (!list) return;
    for (const PickedProduct &p : *list) {
        const int row = appendLine();
        setLineCode(row, p.code);
        // The lookup removes a line whose code is unknown, so such a product is skipped.
        if (row >= lines_->count() || lines_->text(row, ItemNo) != p.code) continue;
        lines_->setValue(row, ItemName, p.name);
        lines_->setValue(row, Qty, lineQuantity(p.quantity, config_.negativeQuantity, qtyPattern_));
        // Bought goods keep their cost: the dialog's price is a sales price.
        if (config_.priceSource != PriceSource::Cost) lines_->setValue(row, Price, roundByPattern(p.unitPrice, pricePattern_));
        lines_->setValue(row, Memo, p.memo);
    }
    recomputeTotals();
}

// Unlike the other pickers, this needs no partner.
void DocumentForm::pictureProducts()
{
    if (head_->current() < 0 || reviewed()) return;
    const auto list = ProductPicturePicker::pick(this, db_, session());
    if (!list) return;
    for (const PickedProduct &p : *list) {
        const int row = appendLine();
        setLineCode(row, p.code);
        if (row >= lines_->count() || lines_->text(row, ItemNo) != p.code) continue;
        // Otherwise the lookup's quantity of 1 stays; a quantity of 0 is never taken.
        if (config_.pictureTakesQuantity && p.quantity != 0) lines_->setValue(row, Qty, roundByPattern(p.quantity, qtyPattern_));
        lines_->setValue(row, Memo, p.memo);
    }
    recomputeTotals();
}

void DocumentForm::showLineStock()
{
    const int row = lines_->current();
    // No dialog opens without a product code on the current line.
    if (row < 0 || lines_->text(row, ItemNo).isEmpty()) return;
    StockEnquiryDialog::showStock(this, session(), lines_->text(row, ItemNo));
}

void DocumentForm::showHistory()
{
    const int row = lines_->current();
    if (row < 0) return;
    TradeHistoryDialog::showHistory(this, db_, session(), config_.stockType, lines_->text(row, ItemNo), text(QStringLiteral("stock_ip")));
}

// --- a copy of another document ----------------------------------------------

bool DocumentForm::copyFrom(const QString &sourceType, const QString &sourceNo)
{
    // A database error or a missing source shows a message and returns false before any new
    // document is started.
    std::optional<SourceDocument> source;
    try {
        source = readSourceDocument(db_, session().comp, sourceType, sourceNo);
    } catch (const DbError &e) {
        showDataError(this, e.text());
        return false;
    }
    if (!source) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("單據不存在!"));
        return false;
    }
    // A new document being started anew is the caller's choice.
    if (!(controls_.insert || adding_) || !startDocument()) return false;
    for (const QString &c : copiedHeaderColumns()) head_->setValue(c, source->header.value(c));
    // The lines are priced in the copied currency.
    currency_ = text(QStringLiteral("stock_cash"));
    // All codeless lines go, including any entry line, so the copied lines come first.
    dropCodelessLines(false);
    for (const QSqlRecord &l : source->lines) {
        const int row = appendLine();
        if (row < 0) break;
        // The line's store and partner are set before the lookup, so a storage place is read in
        // the header's store.
        lines_->setValue(row, QStringLiteral("stock_store"), text(QStringLiteral("stock_store")));
        lines_->setValue(row, QStringLiteral("stock_ip"), text(QStringLiteral("stock_ip")));
        // The lookup first, as typing the code would; the source's figures then stand.
        setLineCode(row, l.value(ItemNo).toString());
        // A source line whose code the lookup refused is skipped.
        if (row >= lines_->count() || lines_->text(row, ItemNo) != l.value(ItemNo).toString()) continue;
        // Written without applying_, so Qty and Price trigger recomputeLine. Amount is written
        // last, so the source's amount stands over the computed one.
        for (const QString &c : {ItemName, Qty, Price, Amount, Memo}) lines_->setValue(row, c, l.value(c));
        lines_->setValue(row, QStringLiteral("srec_no"), sourceNo);
        lines_->setValue(row, QStringLiteral("srec_type"), sourceType);
    }
    fields_->refresh();
    // DropAll leaves no empty line for the save.
    recomputeTotals(EmptyLines::DropAll);
    // The result is whether the save wrote the new document.
    return saveDocument();
}

}  // namespace orbel
