#pragma once
// What the document lookups ask the database.

#include "platform/sql_text.h"

#include <QSqlRecord>
#include <QStringList>

#include <optional>
#include <vector>

namespace orbel {

// "單據瀏覽" on opening: today's documents of the type not yet paid on the
// document (a payment never written counts as 0), newest number first.
SqlText unpaidTodayQuery(const QString &comp, const QString &type, const QString &today);
// Its search: documents dated within from..to (an empty bound is open) whose
// partner, number, name, invoice status or invoice number contain text;
// newest date first.
SqlText documentBrowseQuery(const Db &db, const QString &comp, const QString &type, const QString &fromDate,
                            const QString &toDate, const QString &text);

// Source documents for a return or an order carry-over: documents of the type
// not closed (stock_close 'N', '' or NULL) whose partner, number, name or
// invoice number contain text; newest date first.
SqlText openDocumentsQuery(const Db &db, const QString &comp, const QString &type, const QString &text);
// The document of the type with exactly this number unless it is closed
// ("Y"); an empty or never written stock_close counts as open.
SqlText openDocumentByNumberQuery(const QString &comp, const QString &type, const QString &stockNo);

// Repair jobs dated within from..to whose partner, name, plate, make, number,
// invoice number or telephone contain text, oldest first. nullopt while the
// repair tables do not exist yet.
std::optional<SqlText> repairJobsQuery(const Db &db, const QString &comp, const QString &fromDate,
                                       const QString &toDate, const QString &text);

// "交易查詢": the lines of one product with one partner; sales and sales
// returns for "銷貨"/"銷貨退回", purchases and purchase returns for
// "進貨"/"進貨退回", every type otherwise. Newest first.
SqlText transactionHistoryQuery(const QString &comp, const QString &type, const QString &itemNo,
                                const QString &partner);


}  // namespace orbel
