#pragma once
// What a slip's form computes while the clerk types: the price a customer
// pays for a product, a line's amount and discount, the totals with business
// tax, a change of currency, and which controls the form offers. Plain values
// in and out, so each rule is tested without a screen.

#include "platform/refusal.h"

#include <QSqlRecord>
#include <QString>
#include <optional>
#include <vector>

namespace orbel {

// Which of a product's prices a document sells or buys at.
enum class PriceSource {
    CustomerLevel,  // sales: the level's price, or the special price
    Cost,           // purchases: the product's cost
    ListPrice,      // transfers: the list price
};

// The price column of a customer level: "item_p1".."item_p4" for levels 1 to
// 4, the list price "item_p0" for any other level (a level that is no number too).
QString levelPriceColumn(const QString &level);

// The values a product gives a new line, converted to the document's
// currency (divided by its rate) and rounded by the unit-price pattern.
struct ProductLine {
    QString name;      // item_name
    QString unit;      // item_ps
    double listPrice;  // item_p0
    double price;      // item_p
    double cost;       // item_cost
};
ProductLine productLine(const QSqlRecord &item, const QString &level, double rate, const QString &pricePattern,
                        PriceSource source = PriceSource::CustomerLevel);

// A line's figures from its unit price and quantity.
struct LineFigures {
    double amount;    // item_s, rounded by the amount pattern
    int discount;     // item_dis: price / list price in percent, halves to even; 0 without a list price
    double acct;      // stock_acct = amount x account sign
    double stockNum;  // stock_num = quantity x stock sign, rounded by the quantity pattern
};
LineFigures lineFigures(double price, double quantity, double listPrice, int stockSign, int accountSign,
                        const QString &qtyPattern, const QString &amountPattern);
int discountPercent(double price, double listPrice);

// The unit price of a typed discount percentage.
double priceForDiscount(double listPrice, double percent, const QString &pricePattern);

// A typed number: what is not a number is 0, then rounded by the pattern.
double typedNumber(const QString &text, const QString &pattern);

// The totals of a document from the sum of its line amounts, by its tax mode
// ("外加", "內含"; anything else carries no tax) and rate (0.05). Worked out
// in double precision and rounded by the amount pattern.
struct DocumentTotals {
    double net;    // stock_sum
    double tax;    // stock_text
    double total;  // stock_total = option + net + tax, rounded once
};
DocumentTotals documentTotals(double lineSum, const QString &taxMode, double taxRate, double option,
                              const QString &amountPattern);

// A line's prices after the currency changed from oldRate to newRate (both
// above 0): the list price unrounded, the price and cost by the pattern.
struct ConvertedPrices {
    double listPrice, price, cost;
};
ConvertedPrices convertPrices(double listPrice, double price, double cost, double oldRate, double newRate,
                              const QString &pricePattern);

// A currency is usable only with a rate above 0.
MaybeRefusal currencyRateRefusal(const std::optional<double> &rate);

// The four digits of an invoice's random number (0..9998).
QString invoiceRandomText(int value);

// Why an invoice cannot be issued for the document now; nullopt: it can.
MaybeRefusal invoiceIssueRefusal(const QString &invoiceNo, const QString &taxMode);

// The checks before a document is saved, in their order: the partner, the
// store, the lines with a product. A document kind says what it checks.
struct SaveChecks {
    QString partnerMissing = QStringLiteral("客戶編號不可以為空!");  // empty: no partner needed
    QString storeMissing = QStringLiteral("倉庫編號不可以為空!");
    bool needsLines = true;
};
MaybeRefusal documentSaveRefusal(const QString &partner, const QStringList &stores, int productLines,
                                 const SaveChecks &checks);

// A typed line quantity: rounded by the quantity pattern; a negative one
// kept (adjustments) or made 0 (returned tools, which come back, never go).
enum class NegativeQuantity { Keep, Zero };
double lineQuantity(double typed, NegativeQuantity rule, const QString &qtyPattern);


// The controls of a slip's form, from its state.
struct SlipState {
    bool isNew = false;          // not yet saved
    bool headerEditing = false;  // header changed since loaded or saved
    bool linesEditing = false;   // lines changed since loaded or saved
    bool reviewed = false;       // stock_lock set
    bool shown = true;           // a slip is on the screen
    bool canAdd = false, canSave = false, canDelete = false, canPrint = false, canReview = false;
    QString invoiceMode;  // stock_invp: "手開", "列印"
    QString invoiceNo;    // stock_ivno
};
struct SlipControls {
    bool insert = false;   // also the quick-sale button
    bool remove = false;   // also the delete button beside the pictures
    bool save = false;
    bool cancel = false;
    bool print = false;
    bool review = false;
    bool unlock = false;
    bool newOnly = false;  // store, date button, partner lookup
    bool browse = false;   // the document browser, prior and next
    bool issueInvoice = false;
    bool voidInvoice = false;
    bool invoiceFields = false;  // "發票號碼", "發票總類"
    bool invoiceMode = false;    // "發票開立方式"
    bool payment = false;        // "結帳付款"
};
SlipControls slipControls(const SlipState &s);

}  // namespace orbel
