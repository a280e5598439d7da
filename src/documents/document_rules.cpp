/*
 * Pure calculations for a slip form: which product price a line starts with, a line's amount,
 * discount and stock figures, a document's totals with business tax, price conversion between
 * currencies, the refusals shown before an action, and which controls are enabled. Every function
 * takes plain values plus printf-style rounding patterns and rounds through roundByPattern; none
 * reads the database. productLine picks its column through levelPriceColumn, lineFigures derives
 * its discount with discountPercent, and slipControls derives all of its flags from one SlipState.
 */
#include "document_rules.h"

#include "platform/numbers.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

namespace orbel {

QString levelPriceColumn(const QString &level)
{
    bool ok = false;
    // Trimmed first, so " 3 " gives "item_p3"; "0", "5" or "" fall through to "item_p0".
    const int n = level.trimmed().toInt(&ok);
    if (ok && n >= 1 && n <= 4) return QStringLiteral("item_p%1").arg(n);
    return QStringLiteral("item_p0");
}

ProductLine productLine(const QSqlRecord &item, const QString &level, double rate, const QString &pricePattern,
                        PriceSource source)
{
    // A missing or NULL column converts to 0, so a product without a price yields 0, not an error.
    const auto number = [&](const char *column) { return item.value(QLatin1String(column)).toDouble(); };
    double price = 0;
    if (source == PriceSource::Cost) {
        price = number("item_cost");
    } else if (source == PriceSource::ListPrice) {
        price = number("item_p0");
    } else {
        price = item.value(levelPriceColumn(level)).toDouble();
        // The special price overrides the level price only on the customer-level path; cost and
        // list-price documents ignore item_pts.
        if (item.value(QStringLiteral("item_pts")).toString() == QStringLiteral("是")) price = number("item_pt");
    }
    // The negated test also catches NaN, so a zero, negative or undefined rate leaves prices
    // unconverted. For example, rate 4 turns a price of 100 into 25.
    if (!(rate > 0)) rate = 1;
    ProductLine p;
    p.name = item.value(QStringLiteral("item_name")).toString();
    p.unit = item.value(QStringLiteral("item_ps")).toString();
    // The list price and cost are divided by the same rate whatever the source, so all three stay
    // in the document's currency.
    p.listPrice = roundByPattern(number("item_p0") / rate, pricePattern);
    p.price = roundByPattern(price / rate, pricePattern);
    p.cost = roundByPattern(number("item_cost") / rate, pricePattern);
    return p;
}

int discountPercent(double price, double listPrice)
{
    // Guards the division; a list price of 0 shows no discount instead of infinity.
    if (listPrice == 0) return 0;
    // Halves to even, as the stored percentages always were.
    return static_cast<int>(std::nearbyint(price / listPrice * 100));
}

LineFigures lineFigures(double price, double quantity, double listPrice, int stockSign, int accountSign,
                        const QString &qtyPattern, const QString &amountPattern)
{
    LineFigures f;
    // The amount is rounded first, and acct is derived from the rounded value, so acct is always
    // exactly amount times the account sign.
    f.amount = roundByPattern(price * quantity, amountPattern);
    f.discount = discountPercent(price, listPrice);
    f.acct = f.amount * accountSign;
    // The sign is applied before rounding; the discount uses the unit price, not the amount.
    f.stockNum = roundByPattern(quantity * stockSign, qtyPattern);
    return f;
}

double priceForDiscount(double listPrice, double percent, const QString &pricePattern)
{
    // For example, a list price of 200 at 85 percent gives 170 before the pattern is applied.
    return roundByPattern(listPrice * percent / 100, pricePattern);
}

double typedNumber(const QString &text, const QString &pattern)
{
    // Text that does not parse becomes 0 before rounding, so the form never holds an invalid
    // number.
    return roundByPattern(parseNumber(text).value_or(0.0), pattern);
}

DocumentTotals documentTotals(double lineSum, const QString &taxMode, double taxRate, double option,
                              const QString &amountPattern)
{
    double net = lineSum, tax = 0;
    // Exclusive tax is added on top: a line sum of 100 at rate 0.05 gives net 100, tax 5, total
    // 105 plus option.
    if (taxMode == QStringLiteral("外加")) {
        tax = lineSum * taxRate;
    } else if (taxMode == QStringLiteral("內含")) {
        // Inclusive tax is taken out of the sum: 105 at 0.05 gives net 100 and tax 5, with the
        // total still 105 plus option.
        net = lineSum / (taxRate + 1);
        tax = lineSum - net;
    }
    // Each figure is rounded from its unrounded value, so the total is not built from the rounded
    // net and tax.
    return {roundByPattern(net, amountPattern), roundByPattern(tax, amountPattern),
            roundByPattern(option + net + tax, amountPattern)};
}

ConvertedPrices convertPrices(double listPrice, double price, double cost, double oldRate, double newRate,
                              const QString &pricePattern)
{
    // A move from rate 1 to rate 30 gives ratio 1/30, so a price of 300 becomes 10. A newRate of 0
    // would make the ratio infinite.
    const double ratio = oldRate / newRate;
    // The price passes through five decimals before its own pattern.
    const double price5 = roundByPattern(price * ratio, QStringLiteral("%.5f"));
    return {listPrice * ratio, roundByPattern(price5, pricePattern), roundByPattern(cost * ratio, pricePattern)};
}

MaybeRefusal currencyRateRefusal(const std::optional<double> &rate)
{
    // A missing rate, 0, a negative value or NaN all fail this test and get the refusal.
    if (rate && *rate > 0) return std::nullopt;
    return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("此幣別沒有匯率，請先設定匯率!")};
}

QString invoiceRandomText(int value)
{
    // The value is clamped first and then zero-padded to four digits: 7 gives "0007", -3 gives
    // "0000", 12000 gives "9998".
    return QStringLiteral("%1").arg(std::clamp(value, 0, 9998), 4, 10, QLatin1Char('0'));
}

MaybeRefusal invoiceIssueRefusal(const QString &invoiceNo, const QString &taxMode)
{
    // The invoice-number check comes first, so a tax-exempt document that already has a number
    // gets that message.
    if (!invoiceNo.trimmed().isEmpty()) return Refusal{QStringLiteral("注意"), QStringLiteral("已經輸入不可再開!")};
    if (taxMode == QStringLiteral("免稅")) return Refusal{QStringLiteral("注意"), QStringLiteral("免稅不可開發票!")};
    return std::nullopt;
}

MaybeRefusal documentSaveRefusal(const QString &partner, const QStringList &stores, int productLines,
                                 const SaveChecks &checks)
{
    const QString caption = QStringLiteral("資料錯誤");
    // An empty partnerMissing turns the partner check off for kinds that have no partner.
    if (!checks.partnerMissing.isEmpty() && partner.trimmed().isEmpty()) return Refusal{caption, checks.partnerMissing};
    // Every store listed must be filled, and the first blank one refuses. An empty list passes.
    for (const QString &store : stores)
        if (store.trimmed().isEmpty()) return Refusal{caption, checks.storeMissing};
    if (checks.needsLines && productLines <= 0) return Refusal{caption, QStringLiteral("產品內容不可以為空!")};
    return std::nullopt;
}

double lineQuantity(double typed, NegativeQuantity rule, const QString &qtyPattern)
{
    // Only the Zero rule clamps, and only negatives; Keep rounds a negative adjustment as typed.
    if (rule == NegativeQuantity::Zero && typed < 0) return 0;
    return roundByPattern(typed, qtyPattern);
}

SlipControls slipControls(const SlipState &s)
{
    SlipControls c;
    const bool editing = s.headerEditing || s.linesEditing;
    // Browsing means a saved slip is on screen and neither part is being edited; print, review,
    // unlock, remove and payment all require it.
    const bool browsing = s.shown && !s.isNew && !editing;
    const bool printed = s.invoiceMode == QStringLiteral("列印");
    // Insert does not require a slip on screen, so a new one can be started from an empty form.
    c.insert = !s.isNew && !editing && s.canAdd;
    c.remove = browsing && !s.reviewed && s.canDelete;
    // A new slip is always saveable, whatever canSave says. A saved one is saveable only while
    // edited, allowed and not reviewed.
    c.save = s.isNew || (editing && s.canSave && !s.reviewed);
    c.cancel = s.isNew || editing;
    c.print = browsing && s.canPrint;
    c.review = browsing && !s.reviewed && s.canReview;
    c.unlock = browsing && s.reviewed && s.canReview;
    c.newOnly = s.isNew;
    c.browse = !s.isNew && !editing;
    // A reviewed slip still takes the invoice it lacks (a full payment reviews
    // it before the invoice is issued), without being unlocked.
    c.issueInvoice = s.shown && !s.isNew && !s.headerEditing && printed && (!s.reviewed || s.invoiceNo.trimmed().isEmpty());
    // Voiding looks only at the print mode, visibility, saved state and review, not at pending
    // edits.
    c.voidInvoice = printed && s.shown && !s.isNew && !s.reviewed;
    c.invoiceFields = s.invoiceMode == QStringLiteral("手開");
    // The issuing method stays changeable only until a number is entered or the slip is reviewed.
    c.invoiceMode = s.invoiceNo.trimmed().isEmpty() && !s.reviewed;
    // Payments go on a saved slip that is not being edited.
    c.payment = browsing;
    return c;
}

}  // namespace orbel
