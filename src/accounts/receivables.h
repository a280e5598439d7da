#pragma once
// The documents a settlement can still take ("載入未結款"): those of one
// counterparty whose outstanding amount (stock_ar) is not zero.

#include "platform/database.h"

#include <QSqlRecord>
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

// The statement and its values: sales before returns (acct_style
// descending), then by date and number.
QString openDocumentsSql(const Db &db, const OpenDocumentFilter &f, QVariantList *values);
// Whole stock_m rows.
std::vector<QSqlRecord> openDocuments(const Db &db, const OpenDocumentFilter &f);

// The customer's open receivables in every currency.
std::vector<QSqlRecord> openReceivables(const Db &db, const QString &comp, const QString &cusNo);

}  // namespace orbel
