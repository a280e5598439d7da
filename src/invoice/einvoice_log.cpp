#include "einvoice_log.h"

namespace orbel {

namespace {
const QString kSale = QStringLiteral("銷貨");
const QString kPurchase = QStringLiteral("進貨");
const QString kRepair = QStringLiteral("維修");
}  // namespace

QStringList einvoiceLogKinds() { return {kSale, kPurchase}; }

SqlText einvoiceLogQuery(const EinvoiceLogFilter &f)
{
    SqlText q;
    // A repair job's document has no rec_type; its invoice is a sale's.
    q.sql = QStringLiteral("select * from stock_m where comp = ? and stock_invtype1 = ? "
                           "and stock_ivno <> '' and stock_ivno is not null");
    q.values << f.comp << QStringLiteral("電子發票");
    if (f.kind == kPurchase) {
        q.sql += QStringLiteral(" and rec_type = 'S' and stock_type = ?");
        q.values << kPurchase;
    } else {
        q.sql += QStringLiteral(" and ((rec_type = 'S' and stock_type = ?) or stock_type = ?)");
        q.values << kSale << kRepair;
    }
    const auto bound = [&](const QString &value, const char *condition) {
        if (value.trimmed().isEmpty()) return;
        q.sql += QLatin1String(condition);
        q.values << value.trimmed();
    };
    bound(f.fromNo, " and stock_ivno >= ?");
    bound(f.toNo, " and stock_ivno <= ?");
    bound(f.fromDate, " and stock_invdate >= ?");
    bound(f.toDate, " and stock_invdate <= ?");
    bound(f.store, " and stock_store = ?");
    if (f.failuresOnly) q.sql += QStringLiteral(" and (stock_4 = '' or stock_4 is null)");
    q.sql += QStringLiteral(" order by stock_ip, stock_no, stock_type");
    return q;
}

QString einvoiceDocumentWindow(const QString &stockType)
{
    if (stockType == kSale) return QStringLiteral("astock");
    if (stockType == kRepair) return QStringLiteral("cservice");
    if (stockType == kPurchase) return QStringLiteral("astock_3");
    return {};
}

}  // namespace orbel
