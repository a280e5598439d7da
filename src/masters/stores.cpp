/*
 * Rules of the store master. A store that other tables name can be neither deleted nor renamed,
 * new rows without a number are dropped, and numbers must be non-empty and distinct.
 * kStoreReferences lists each table and column that can name a store, and named() checks one of
 * them. Document tables give a different refusal than other data, so the user learns which kind
 * blocks the change.
 */
#include "stores.h"

#include "platform/schema.h"

#include <QSet>

namespace orbel {

Refusal duplicateStoreRefusal() { return {QStringLiteral("資料錯誤"), QStringLiteral("編號重複!")}; }

namespace {
// document marks columns of documents; their use gives the "已有單據" refusal rather than "已有資料".
struct StoreReference {
    const char *table, *column;
    bool document;
};
// Tables come with later parts of the program; a missing one names nothing.
constexpr StoreReference kStoreReferences[]{
    {"stock_m", "stock_store", true},  {"stock_m", "stock_store1", true}, {"account", "user_store", false},
    {"inv_set", "inv_store", false},   {"item_store", "store_no", false},
};

// tableExists is checked first, so a table not yet created counts as not naming the store instead
// of failing the query. The table name is quoted with db.ident, and the column comes from the
// constant list.
bool named(const Db &db, const StoreReference &ref, const QString &comp, const QString &storeNo)
{
    const QString table = QString::fromLatin1(ref.table);
    return tableExists(db, table) &&
           db.exists(QStringLiteral("select 1 from %1 where comp = ? and %2 = ?").arg(db.ident(table), QString::fromLatin1(ref.column)),
                     {comp, storeNo});
}
}  // namespace

MaybeRefusal checkStoreDelete(const Db &db, const QString &comp, const QString &storeNo, int storesOfCompany)
{
    const QString caption = QStringLiteral("資料錯誤");
    // A company's last store can never be deleted; this is checked before any query.
    if (storesOfCompany <= 1) return Refusal{caption, QStringLiteral("不可刪除!")};
    // Two passes let a document reference win over any other reference, whatever the order of the
    // list.
    for (const StoreReference &ref : kStoreReferences)
        if (ref.document && named(db, ref, comp, storeNo)) return Refusal{caption, QStringLiteral("已有單據不可刪除!")};
    for (const StoreReference &ref : kStoreReferences)
        if (!ref.document && named(db, ref, comp, storeNo)) return Refusal{caption, QStringLiteral("已有資料不可刪除!")};
    return std::nullopt;
}

bool storeInUse(const Db &db, const QString &comp, const QString &storeNo)
{
    for (const StoreReference &ref : kStoreReferences)
        if (named(db, ref, comp, storeNo)) return true;
    return false;
}

MaybeRefusal checkStoreRenames(const Db &db, const QString &comp, const RecordSet &stores)
{
    for (int i = 0; i < stores.count(); ++i) {
        if (!stores.isModified(i)) continue;
        const QString was = stores.savedValue(i, QStringLiteral("store_no")).toString();
        // The saved (old) number is what referencing tables hold. For example, renaming "A" to "B"
        // is refused while stock_m has a row with stock_store "A".
        if (was != stores.text(i, QStringLiteral("store_no")) && storeInUse(db, comp, was))
            return Refusal{QStringLiteral("資料錯誤"),
                           QStringLiteral("門市倉庫「%1」已有單據或使用者,不可更改名稱!").arg(was)};
    }
    return std::nullopt;
}

int dropUnnamedStores(RecordSet &stores, bool keepTyped)
{
    int n = 0;
    // Walking backwards keeps remove(i) from shifting rows not yet visited.
    for (int i = stores.count() - 1; i >= 0; --i) {
        // Only new rows are dropped. With keepTyped, the row currently being inserted is spared,
        // so a number still being typed is not lost.
        if (!stores.isNew(i) || (keepTyped && i == stores.current() && stores.state() == DataState::Insert)) continue;
        if (stores.text(i, QStringLiteral("store_no")).trimmed().isEmpty()) {
            stores.remove(i);
            ++n;
        }
    }
    return n;
}

MaybeRefusal checkStoreNames(const RecordSet &stores)
{
    QSet<QString> seen;
    for (int i = 0; i < stores.count(); ++i) {
        const QString name = stores.text(i, QStringLiteral("store_no"));
        // Blankness is judged on trimmed text, but duplicates below compare the exact text, so "A"
        // and "A " count as different stores.
        if (name.trimmed().isEmpty()) return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("倉庫名稱不可以為空!")};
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
    // Both placeholders take the same contains pattern, matched against store_no or store_tel with
    // backslash as the escape.
    const QString pattern = Db::containsPattern(search);
    const QString like = db.likeOperator();
    stores.load(db,
                QStringLiteral("select * from store where comp = ? and (store_no %1 ? escape '\\' or store_tel %1 ? escape '\\') "
                               "order by store_no")
                    .arg(like),
                {comp, pattern, pattern});
}

}  // namespace orbel
