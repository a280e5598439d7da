#pragma once
// The acct_stock rows of a document: payments taken on the document itself
// (acct_type = the document's type) and settlement lines (any other
// acct_type), and the small rules their writers share.

#include "platform/database.h"

#include <QSqlRecord>
#include <QString>
#include <QVariantMap>
#include <vector>

namespace orbel {

// Sums of a document's money rows; no rows read as 0.
struct DocumentPayments {
    double own = 0;      // taken on the document itself
    double settled = 0;  // applied later by receivable or payable settlement
};
DocumentPayments documentPayments(const Db &db, const QString &comp, const QString &stockType, const QString &stockNo);

// Whether settlement has applied money to the document.
bool hasSettlementRows(const Db &db, const QString &comp, const QString &stockType, const QString &stockNo);

// Deletes the document's own payment rows; settlement rows stay.
void deleteOwnPayments(const Db &db, const QString &comp, const QString &stockType, const QString &stockNo);

// Line numbers: "001", "002", ... for payments and deposits; "01", "02", ...
// for a settlement's checks and transfers.
QString paymentSn(int n);
QString settlementSn(int n);

// One payment taken on a document itself.
struct OwnPayment {
    QString date;        // acct_date, the day it was taken
    QString user;        // acct_sale, who took it
    QString kind;        // acct_retype: "現金", "刷卡", ...
    double amount = 0;   // stock_re; negative for a refund
    QString memo;        // acct_memo
};

// A whole acct_stock row for a payment on the document doc (a stock_m record):
// the document's key, currency and rate, acct_type = its type, acct_no empty.
QVariantMap ownPaymentRow(const QSqlRecord &doc, const OwnPayment &payment, const QString &sn);

// Replaces the document's own payment rows by payments, numbered "001".. in
// their order, and recomputes its money fields; on the caller's transaction.
// False (nothing written) when the document does not exist.
bool replaceOwnPayments(const Db &db, const QString &comp, const QString &stockType, const QString &stockNo,
                        const std::vector<OwnPayment> &payments, const QString &amountPattern);

// A settlement line for the open document doc (a stock_m record), as loading
// open documents makes it: the document's amounts at this moment, acct_type =
// the settlement's kind ("應收"/"應付"), nothing applied yet, sn empty.
QVariantMap settlementLineRow(const QSqlRecord &doc, const QString &kind, const QString &acctNo);

// Applying a payment to open amounts: first every negative open amount (a
// return) whole, which then shows as 0 and adds to the money; then the others
// in order, each taking its whole open amount while the money lasts, the line
// where it runs out the rest.
struct AppliedLine {
    double applied = 0;  // stock_re of the line
    double open = 0;     // stock_ar of the line
};
std::vector<AppliedLine> applyPayment(const std::vector<double> &openAmounts, double money,
                                      const QString &amountPattern);

// A settlement's payment total (acct_money).
double settlementMoney(double cash, double checks, double transfers, double allowance, double creditUsed,
                       double overpaid);

}  // namespace orbel
