/*
 * Builds the parameterized SQL for the document lookups and runs the two reads that hand back
 * records directly. Each builder starts a SqlText with a fixed select and the values of its
 * placeholders. addRange and addContains then append date bounds and text matching with their own
 * values. The order by is appended last, so clauses and values stay in the same order. The
 * builders only return text and values for a caller to run; readSourceDocument and
 * lastInvoiceNumberInMonth query the database themselves, and repairJobsQuery checks the schema
 * first.
 */
#include "documents/document_queries.h"

#include "platform/schema.h"

namespace orbel {

namespace {

// Carries no placeholders, so appending it leaves a query's value list unchanged. It is stricter
// than openDocumentByNumberQuery: any stock_close other than 'N', NULL or '' is excluded here, but
// there only 'Y' counts as closed.
const QString kOpen = QStringLiteral(" and (stock_close = 'N' or stock_close is null or stock_close = '')");

}  // namespace

// The values run type, comp, today because the placeholders read stock_type, comp, stock_date;
// openDocumentsQuery binds comp before type instead, so each builder's list must follow its own
// text.
SqlText unpaidTodayQuery(const QString &comp, const QString &type, const QString &today)
{
    // Transfers and adjustments never write stock_re1: they are unpaid too.
    return {QStringLiteral("select * from stock_m where stock_type = ? and comp = ? and stock_date = ?"
                           " and coalesce(stock_re1, 0) = 0 order by stock_no desc"),
            {type, comp, today}};
}

SqlText documentBrowseQuery(const Db &db, const QString &comp, const QString &type, const QString &fromDate,
                            const QString &toDate, const QString &text)
{
    // Type is bound before comp to match this text; addRange and addContains push their values
    // after these two.
    SqlText q{QStringLiteral("select * from stock_m where stock_type = ? and comp = ?"), {type, comp}};
    // An empty bound adds no condition, so an empty fromDate and toDate browse every date.
    addRange(q, QStringLiteral("stock_date"), fromDate, toDate);
    addContains(q, db,
                {QStringLiteral("stock_ip"), QStringLiteral("stock_no"), QStringLiteral("stock_name"),
                 QStringLiteral("stock_4"), QStringLiteral("stock_ivno")},
                text);
    // Must come after the helpers, which extend the where clause; stock_no breaks ties between
    // documents of the same date.
    q.sql += QStringLiteral(" order by stock_date desc, stock_no desc");
    return q;
}

SqlText openDocumentsQuery(const Db &db, const QString &comp, const QString &type, const QString &text)
{
    // kOpen goes in before addContains so the text conditions follow it. Unlike the browse search,
    // stock_4 is not matched here.
    SqlText q{QStringLiteral("select * from stock_m where comp = ? and stock_type = ?") + kOpen, {comp, type}};
    addContains(q, db,
                {QStringLiteral("stock_ip"), QStringLiteral("stock_no"), QStringLiteral("stock_name"),
                 QStringLiteral("stock_ivno")},
                text);
    q.sql += QStringLiteral(" order by stock_date desc, stock_no desc");
    return q;
}

// A plain stock_close <> 'Y' is not true for NULL in SQL, so the explicit is null keeps
// never-written flags open.
SqlText openDocumentByNumberQuery(const QString &comp, const QString &type, const QString &stockNo)
{
    // Sales and purchases never write stock_close: NULL is open as '' is.
    return {QStringLiteral("select * from stock_m where comp = ? and stock_type = ? and stock_no = ?"
                           " and (stock_close is null or stock_close <> 'Y')"),
            {comp, type, stockNo}};
}

std::optional<SqlText> repairJobsQuery(const Db &db, const QString &comp, const QString &fromDate,
                                       const QString &toDate, const QString &text)
{
    // Checked on every call, so the browser works on a database without service_m and gets nullopt
    // instead of an SQL error.
    if (!tableExists(db, QStringLiteral("service_m"))) return std::nullopt;
    SqlText q{QStringLiteral("select * from service_m where comp = ?"), {comp}};
    addRange(q, QStringLiteral("ser_date"), fromDate, toDate);
    addContains(q, db,
                {QStringLiteral("ser_ip"), QStringLiteral("ser_name"), QStringLiteral("car_no"),
                 QStringLiteral("car_brand"), QStringLiteral("ser_no"), QStringLiteral("ser_ivno"),
                 QStringLiteral("ser_tel1")},
                text);
    // Oldest first, the opposite of the stock_m browsers above.
    q.sql += QStringLiteral(" order by ser_date asc, ser_no asc");
    return q;
}

SqlText transactionHistoryQuery(const QString &comp, const QString &type, const QString &itemNo,
                                const QString &partner)
{
    SqlText q{QStringLiteral("select * from stock_item where comp = ?"), {comp}};
    // A type and its return share one like pattern, so the filter matches every stock_type that
    // begins with that first character. Any other type adds no filter, so all lines of the item
    // and partner are listed.
    if (type == QStringLiteral("銷貨") || type == QStringLiteral("銷貨退回")) {
        q.sql += QStringLiteral(" and stock_type like ?");
        q.values << QStringLiteral("銷%");
    } else if (type == QStringLiteral("進貨") || type == QStringLiteral("進貨退回")) {
        q.sql += QStringLiteral(" and stock_type like ?");
        q.values << QStringLiteral("進%");
    }
    // The pattern's value was pushed before itemNo and partner, matching the placeholder order.
    // stock_sn orders the lines within one document.
    q.sql += QStringLiteral(" and item_no = ? and stock_ip = ? order by stock_date desc, stock_no desc, stock_sn");
    q.values << itemNo << partner;
    return q;
}

std::optional<SourceDocument> readSourceDocument(const Db &db, const QString &comp, const QString &type,
                                                 const QString &stockNo)
{
    const auto heads = db.rows(QStringLiteral("select * from stock_m where comp = ? and stock_type = ? and stock_no = ?"),
                               {comp, type, stockNo});
    // The lines are read only when the header exists, so a vanished document costs one query.
    if (heads.empty()) return std::nullopt;
    return SourceDocument{heads.front(),
                          db.rows(QStringLiteral("select * from stock_item where comp = ? and stock_type = ? and stock_no = ? "
                                                 "order by stock_sn"),
                                  {comp, type, stockNo})};
}

QStringList copiedHeaderColumns()
{
    // stock_type, stock_no, stock_date and stock_4 are absent, so a copy keeps its own identity,
    // date and upload stamp.
    return {QStringLiteral("stock_ip"),      QStringLiteral("stock_name"),     QStringLiteral("stock_sname"),
            QStringLiteral("stock_tel1"),    QStringLiteral("stock_add"),      QStringLiteral("stock_add1"),
            QStringLiteral("stock_att"),     QStringLiteral("stock_sale"),     QStringLiteral("stock_invtype"),
            QStringLiteral("stock_cash"),    QStringLiteral("stock_cash1"),    QStringLiteral("stock_memo1"),
            QStringLiteral("stock_cuslevel"), QStringLiteral("stock_store1"),  QStringLiteral("stock_store"),
            QStringLiteral("stock_invname"), QStringLiteral("stock_ivno"),     QStringLiteral("stock_invdate"),
            QStringLiteral("stock_invtime"), QStringLiteral("inv_rand")};
}

QString lastInvoiceNumberInMonth(const Db &db, const QString &comp, const QString &type, const QString &month)
{
    // substr(…, 1, 7) compares the 'yyyy/mm' prefix, so month must be exactly that form. "Highest"
    // is by string order: '00000123' beats '00000099', but a shorter '99' would beat '123'.
    const auto rows = db.rows(QStringLiteral("select stock_ivno from stock_m where comp = ? and stock_type = ? "
                                             "and substr(stock_date, 1, 7) = ? and stock_ivno <> '' and stock_ivno is not null "
                                             "order by stock_ivno desc limit 1"),
                              {comp, type, month});
    // An empty QString when the month has no invoiced document.
    return rows.empty() ? QString() : rows.front().value(0).toString();
}

}  // namespace orbel
