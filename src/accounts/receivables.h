#pragma once
// The documents a settlement can still take ("載入未結款"): those of one
// counterparty whose outstanding amount (stock_ar) is not zero.

#include "platform/database.h"

#include <QString>
#include <QVariantList>
#include <vector>

namespace orbel {

struct OpenDocumentFilter {
    QString comp;
    QString counterparty;        // stock_ip
    QString currency;            // stock_cash; empty: every currency
    bool payables = false;       // acct_type ap... (應付) instead of ar... (應收)
    QString fromDate, toDate;    // stock_date "yyyy/mm/dd"; empty: open
    QString fromMonth, toMonth;  // stock_acctmon "yyyy/mm"; empty: open
};

// One settlement line as the document gives it: the columns a settlement
// line copies, named as the line names them.
struct OpenDocument {
    QString comp;
    QString stockNo;       // stock_no
    QString stockDate;     // stock_date
    QString stockType;     // stock_type
    double stockAcct = 0;  // stock_acct: the amount on account
    double stockAr = 0;    // stock_ar: still open
    QString stockIp;       // stock_ip: the counterparty
    QString stockName;     // the document's stock_sname
    QString stockCash;     // stock_cash: currency
    double stockCash1 = 0; // stock_cash1: rate
    QString acctType;
    QString acctStyle;
};

// The statement and its values: sales before returns (acct_style read as a
// number, descending), then by date and number. Its columns are OpenDocument's, in
// that order, so one row needs no lookup by name.
QString openDocumentsSql(const Db &db, const OpenDocumentFilter &f, QVariantList *values);
std::vector<OpenDocument> openDocuments(const Db &db, const OpenDocumentFilter &f);

// The customer's open receivables in every currency.
std::vector<OpenDocument> openReceivables(const Db &db, const QString &comp, const QString &cusNo);

}  // namespace orbel
