#include "documents/document_queries.h"

#include "platform/schema.h"

namespace orbel {

namespace {

void addDateRange(SqlText &q, const QString &column, const QString &fromDate, const QString &toDate)
{
    if (!fromDate.isEmpty()) {
        q.sql += QStringLiteral(" and %1 >= ?").arg(column);
        q.values << fromDate;
    }
    if (!toDate.isEmpty()) {
        q.sql += QStringLiteral(" and %1 <= ?").arg(column);
        q.values << toDate;
    }
}

const QString kOpen = QStringLiteral(" and (stock_close = 'N' or stock_close is null or stock_close = '')");

}  // namespace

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
    SqlText q{QStringLiteral("select * from stock_m where stock_type = ? and comp = ?"), {type, comp}};
    addDateRange(q, QStringLiteral("stock_date"), fromDate, toDate);
    addContains(q, db,
                {QStringLiteral("stock_ip"), QStringLiteral("stock_no"), QStringLiteral("stock_name"),
                 QStringLiteral("stock_4"), QStringLiteral("stock_ivno")},
                text);
    q.sql += QStringLiteral(" order by stock_date desc, stock_no desc");
    return q;
}

SqlText openDocumentsQuery(const Db &db, const QString &comp, const QString &type, const QString &text)
{
    SqlText q{QStringLiteral("select * from stock_m where comp = ? and stock_type = ?") + kOpen, {comp, type}};
    addContains(q, db,
                {QStringLiteral("stock_ip"), QStringLiteral("stock_no"), QStringLiteral("stock_name"),
                 QStringLiteral("stock_ivno")},
                text);
    q.sql += QStringLiteral(" order by stock_date desc, stock_no desc");
    return q;
}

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
    if (!tableExists(db, QStringLiteral("service_m"))) return std::nullopt;
    SqlText q{QStringLiteral("select * from service_m where comp = ?"), {comp}};
    addDateRange(q, QStringLiteral("ser_date"), fromDate, toDate);
    addContains(q, db,
                {QStringLiteral("ser_ip"), QStringLiteral("ser_name"), QStringLiteral("car_no"),
                 QStringLiteral("car_brand"), QStringLiteral("ser_no"), QStringLiteral("ser_ivno"),
                 QStringLiteral("ser_tel1")},
                text);
    q.sql += QStringLiteral(" order by ser_date asc, ser_no asc");
    return q;
}

SqlText transactionHistoryQuery(const QString &comp, const QString &type, const QString &itemNo,
                                const QString &partner)
{
    SqlText q{QStringLiteral("select * from stock_item where comp = ?"), {comp}};
    if (type == QStringLiteral("銷貨") || type == QStringLiteral("銷貨退回")) {
        q.sql += QStringLiteral(" and stock_type like ?");
        q.values << QStringLiteral("銷%");
    } else if (type == QStringLiteral("進貨") || type == QStringLiteral("進貨退回")) {
        q.sql += QStringLiteral(" and stock_type like ?");
        q.values << QStringLiteral("進%");
    }
    q.sql += QStringLiteral(" and item_no = ? and stock_ip = ? order by stock_date desc, stock_no desc, stock_sn");
    q.values << itemNo << partner;
    return q;
}

}  // namespace orbel
