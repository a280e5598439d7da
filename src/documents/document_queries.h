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

// The document a return copies: its header and its own lines (of its type
// only; another type may use the same number), by line number. nullopt when
// it is gone.
struct SourceDocument {
    QSqlRecord header;
    std::vector<QSqlRecord> lines;
};
std::optional<SourceDocument> readSourceDocument(const Db &db, const QString &comp, const QString &type,
                                                 const QString &stockNo);
// The header columns a copy takes over: partner, contact, staff, tax mode,
// currency, memo, level, stores and the invoice the goods were sold on. The
// upload stamp stock_4 stays behind: it belongs to the source's invoice, and
// on the copy it would read as an allowance sent.
QStringList copiedHeaderColumns();

// The highest invoice number on documents of the type dated in the month
// ('yyyy/mm'); empty when there is none.
QString lastInvoiceNumberInMonth(const Db &db, const QString &comp, const QString &type, const QString &month);

}  // namespace orbel
