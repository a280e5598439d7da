/*
 * Holds the screen-free rules for a company's partners, customers and suppliers alike, all kept in
 * the custom table. The search helpers build one SqlText, which is the SQL with its bound values
 * in order. findPartners runs it directly and loadPartners hands it to a record set, so the
 * window, the lookups and the multi-select share one filter. New rows start from the schema's
 * empty custom row plus fixed defaults, and saves are checked for an empty or already used number.
 * Document listings query stock_m only once that table exists, and documentWindowFor maps a listed
 * document's type to the window that opens it.
 */
#include "partners.h"

#include "masters/masters_schema.h"
#include "platform/characters.h"
#include "platform/dates.h"
#include "platform/schema.h"

#include <QHash>

namespace orbel {

QVariantMap newPartnerRow(const QString &comp, const QString &kind, const QString &taxKind, const QString &userName,
                          const QDate &today)
{
    QVariantMap row;
    // Starting from the schema's empty row gives every custom column a key, so the insert names
    // them all; without a custom table in the schema the row holds only the values set below.
    if (const Table *t = findTable(mastersTables(), QStringLiteral("custom"))) row = emptyRow(*t);
    row.insert(QStringLiteral("comp"), comp);
    row.insert(QStringLiteral("cus_type"), kind);
    row.insert(QStringLiteral("cus_date"), dateText(today));
    // cus_text takes the given tax kind word and cus_sale the creating user; the other values are
    // fixed starting values for every new partner.
    row.insert(QStringLiteral("cus_text"), taxKind);
    row.insert(QStringLiteral("cus_level"), QStringLiteral("1"));
    row.insert(QStringLiteral("cus_rate"), 0.05);
    row.insert(QStringLiteral("cus_area"), QStringLiteral("國內"));
    row.insert(QStringLiteral("cus_1"), QStringLiteral("N"));
    row.insert(QStringLiteral("cus_acctdate"), QStringLiteral("0"));
    row.insert(QStringLiteral("cus_acctbase"), QStringLiteral("日結"));
    row.insert(QStringLiteral("cus_sale"), userName);
    return row;
}

QString shortNameFor(const QString &fullName, const QString &shortName)
{
    // A filled short name, or an empty full name, comes back unchanged; e.g. full name ABCDEFG
    // with an empty short name gives ABCD.
    if (!shortName.isEmpty() || fullName.isEmpty()) return shortName;
    return leftCharacters(fullName, 4);
}

MaybeRefusal checkPartnerSave(const Db &db, const QString &comp, const QString &cusNo, bool isNew)
{
    // An empty number refuses before any query runs. The duplicate query that follows has no
    // cus_type test, so a supplier with the same number also refuses a new customer. An edited
    // partner is not checked, since its own row would match.
    if (cusNo.isEmpty()) return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("客戶編號不可以為空!")};
    // Customers and suppliers share one numbering per company.
    if (isNew && db.exists(QStringLiteral("select * from custom where comp = ? and cus_no = ?"), {comp, cusNo}))
        return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("客戶編號重覆!")};
    return std::nullopt;
}

// Delegates to stampText, so partner saves stamp cus_chtime in the same form the product import
// stamps item_chtime.
QString partnerChangeStamp(const QDateTime &now) { return stampText(now); }

QStringList partnerSearchColumns(PartnerSearch scope)
{
    // Window gives cus_no, cus_name, cus_tel1, cus_add; Lookup gives cus_no, cus_name, cus_fname,
    // cus_tel2, cus_tel1, cus_add, cus_att; MultiSelect gives the Lookup list without cus_fname.
    QStringList cols{QStringLiteral("cus_no"), QStringLiteral("cus_name")};
    if (scope == PartnerSearch::Lookup) cols << QStringLiteral("cus_fname");
    if (scope != PartnerSearch::Window) cols << QStringLiteral("cus_tel2");
    cols << QStringLiteral("cus_tel1") << QStringLiteral("cus_add");
    if (scope != PartnerSearch::Window) cols << QStringLiteral("cus_att");
    return cols;
}

SqlText partnerSearchQuery(const Db &db, const QString &comp, const QString &kind, PartnerSearch scope,
                           const QString &text)
{
    // comp and kind bind first, so each value appended later lines up with its ? in the order the
    // text grows.
    SqlText q{QStringLiteral("select * from custom where comp = ? and cus_type = ?"), {comp, kind}};
    if (!text.isEmpty()) {
        // One pattern is bound once per searched column, because each LIKE has its own
        // placeholder; e.g. Window scope binds it four times, six values in all.
        const QString pattern = Db::containsPattern(text);
        QStringList ors;
        for (const QString &c : partnerSearchColumns(scope)) {
            // The operator comes from the database, and the escape clause names backslash, so the
            // escaped pattern can carry % and _ as plain characters.
            ors << QStringLiteral("%1 %2 ? escape '\\'").arg(c, db.likeOperator());
            q.values << pattern;
        }
        // The ORed conditions are parenthesised so they cannot loosen the comp and cus_type
        // filter.
        q.sql += QStringLiteral(" and (") + ors.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    q.sql += QStringLiteral(" order by cus_no");
    return q;
}

std::vector<QSqlRecord> findPartners(const Db &db, const QString &comp, const QString &kind, PartnerSearch scope,
                                     const QString &text)
{
    const SqlText q = partnerSearchQuery(db, comp, kind, scope, text);
    return db.rows(q.sql, q.values);
}

void loadPartners(RecordSet &partners, const Db &db, const QString &comp, const QString &kind, const QString &search)
{
    const SqlText q = partnerSearchQuery(db, comp, kind, PartnerSearch::Window, search);
    partners.load(db, q.sql, q.values);
}

std::optional<QSqlRecord> findPartnerByNumber(const Db &db, const QString &comp, const QString &kind,
                                              const QString &cusNo)
{
    // Exact equality, no pattern: when no row matches the result is nullopt, otherwise only the
    // first row by cus_no is kept.
    auto rows = db.rows(QStringLiteral("select * from custom where comp = ? and cus_type = ? and cus_no = ? order by cus_no"),
                        {comp, kind, cusNo});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

std::optional<SqlText> partnerDocumentsQuery(const Db &db, const QString &comp, const QString &kind,
                                             const QString &cusNo, const QString &fromDate, const QString &toDate)
{
    // The documents arrive with the trade tables; until then a partner has none.
    if (!tableExists(db, QStringLiteral("stock_m"))) return std::nullopt;
    // stock_ip holds the partner number; kind is no column filter here, it only picks which
    // stock_type prefixes count.
    SqlText q{QStringLiteral("select * from stock_m where comp = ? and stock_ip = ?"), {comp, cusNo}};
    if (kind == kCustomerKind) {
        // A customer's documents are types starting with 銷 or 訂, each prefix a bound LIKE value;
        // any other kind takes types starting with 進.
        q.sql += QStringLiteral(" and (stock_type like ? or stock_type like ?)");
        q.values << QStringLiteral("銷%") << QStringLiteral("訂%");
    } else {
        q.sql += QStringLiteral(" and stock_type like ?");
        q.values << QStringLiteral("進%");
    }
    // Each bound is added only when given; the to bound binds before the from bound, in the order
    // the conditions are appended.
    if (!toDate.isEmpty()) {
        q.sql += QStringLiteral(" and stock_date <= ?");
        q.values << toDate;
    }
    if (!fromDate.isEmpty()) {
        q.sql += QStringLiteral(" and stock_date >= ?");
        q.values << fromDate;
    }
    q.sql += QStringLiteral(" order by stock_date, stock_type, stock_no");
    return q;
}

std::vector<QSqlRecord> partnerDocuments(const Db &db, const QString &comp, const QString &kind, const QString &cusNo,
                                         const QString &fromDate, const QString &toDate)
{
    const std::optional<SqlText> q = partnerDocumentsQuery(db, comp, kind, cusNo, fromDate, toDate);
    // A missing table gives an empty list rather than a query error.
    if (!q) return {};
    return db.rows(q->sql, q->values);
}

QString documentWindowFor(const QString &stockType)
{
    // Built once on first use; a type not listed gives the empty string from value().
    static const QHash<QString, QString> windows{
        {QStringLiteral("訂購"), QStringLiteral("aorder_2")},
        // The sales slip until the flower-order window shows sales in its layout.
        {QStringLiteral("銷貨"), QStringLiteral("astock")},
        {QStringLiteral("銷貨退回"), QStringLiteral("astock_2")},
        {QStringLiteral("進貨"), QStringLiteral("astock_3")},
        {QStringLiteral("進貨退回"), QStringLiteral("astock_4")},
    };
    return windows.value(stockType);
}

}  // namespace orbel
