#include "stores.h"

#include "platform/schema.h"

#include <QSet>

namespace orbel {

Refusal duplicateStoreRefusal() { return {QStringLiteral("資料錯誤"), QStringLiteral("編號重複!")}; }

MaybeRefusal checkStoreDelete(const Db &db, const QString &comp, const QString &storeNo, int storesOfCompany)
{
    if (storesOfCompany <= 1) return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("不可刪除!")};
    // Documents exist only once the trade tables do.
    if (tableExists(db, QStringLiteral("stock_m")) &&
        db.exists(QStringLiteral("select 1 from stock_m where comp = ? and stock_store = ?"), {comp, storeNo}))
        return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("已有單據不可刪除!")};
    return std::nullopt;
}

int dropUnnamedStores(RecordSet &stores)
{
    int n = 0;
    for (int i = stores.count() - 1; i >= 0; --i)
        if (stores.text(i, QStringLiteral("store_no")).trimmed().isEmpty()) {
            stores.remove(i);
            ++n;
        }
    return n;
}

MaybeRefusal checkStoreNames(const RecordSet &stores)
{
    QSet<QString> seen;
    for (int i = 0; i < stores.count(); ++i) {
        const QString name = stores.text(i, QStringLiteral("store_no"));
        if (seen.contains(name)) return duplicateStoreRefusal();
        seen.insert(name);
    }
    return std::nullopt;
}

void loadStores(RecordSet &stores, const Db &db, const QString &comp, const QString &search)
{
    if (search.isEmpty()) {
        stores.load(db, QStringLiteral("select * from store where comp = ? order by store_no"), {comp});
        return;
    }
    const QString pattern = Db::containsPattern(search);
    const QString like = db.likeOperator();
    stores.load(db,
                QStringLiteral("select * from store where comp = ? and (store_no %1 ? escape '\\' or store_tel %1 ? escape '\\') "
                               "order by store_no")
                    .arg(like),
                {comp, pattern, pattern});
}

}  // namespace orbel
