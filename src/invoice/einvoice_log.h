#pragma once
// The transmission log of electronic invoices: which invoices the uploader
// has sent (stock_4 holds the time it sent them) and which not yet.

#include "masters/partners.h"  // SqlText
#include "platform/database.h"

#include <QString>
#include <QStringList>

namespace orbel {

// The kinds the log offers, the preset first: "銷貨", "進貨".
QStringList einvoiceLogKinds();

struct EinvoiceLogFilter {
    QString comp;
    QString fromDate, toDate;  // invoice dates 'yyyy/mm/dd'; empty: no bound
    QString fromNo, toNo;      // invoice numbers; empty: no bound
    QString store;             // stock_store; empty: every store
    QString kind;              // "銷貨" (repair jobs too) or "進貨"; empty: "銷貨"
    bool failuresOnly = false; // "僅列印異常": only invoices not sent yet
};

// The electronic invoices of the filter (documents of the stock, repair jobs
// too, that carry an invoice number), by customer and document.
SqlText einvoiceLogQuery(const EinvoiceLogFilter &f);

// The window that shows a listed document: 銷貨 astock, 維修 cservice,
// 進貨 astock_3; empty for any other kind.
QString einvoiceDocumentWindow(const QString &stockType);

}  // namespace orbel
