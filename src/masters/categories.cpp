#include "categories.h"

#include <QSet>

#include <algorithm>

namespace orbel {

namespace {

const QString kCatlog = QStringLiteral("catlog");

CategoryKind kind(const char *code, const char *caption)
{
    return {QString::fromLatin1(code), QString::fromUtf8(caption)};
}

// Imported lists may number from 0 or carry no number; only digits count.
int snNumber(const QString &sn)
{
    bool ok = false;
    const int n = sn.trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool isModel(const QString &k) { return k == catkind::CarKind; }

Refusal makeWithModelsRefusal(const QString &make)
{
    return {QStringLiteral("刪除錯誤"), QStringLiteral("廠牌「%1」尚有車型資料, 不可刪除!").arg(make)};
}

bool makeExists(const Db &db, const QString &comp, const QString &make)
{
    return db.exists(QStringLiteral("select 1 from catlog where comp = ? and cat_type = ? and cat_name = ?"),
                     {comp, catkind::CarBrand, make});
}

bool makeHasModels(const Db &db, const QString &comp, const QString &make)
{
    return db.exists(QStringLiteral("select 1 from catlog where comp = ? and cat_type = ? and car_brand = ?"),
                     {comp, catkind::CarKind, make});
}

// Models follow a renamed make. Their ids are collected before any of them
// moves, so two makes that swap names keep their own models.
struct MakeRename {
    QString from, to;
    QStringList modelIds;
};

std::vector<MakeRename> pendingRenames(const Db &db, const RecordSet &set, const QString &comp)
{
    std::vector<MakeRename> out;
    for (int i = 0; i < set.count(); ++i) {
        if (!set.isModified(i)) continue;
        const QString id = set.text(i, QStringLiteral("cat_id"));
        const QString was = db.scalar(QStringLiteral("select cat_name from catlog where cat_id = ?"), {id}).toString();
        const QString now = set.text(i, QStringLiteral("cat_name"));
        if (was.isEmpty() || was == now) continue;
        MakeRename r{was, now, {}};
        for (const QSqlRecord &m : db.rows(QStringLiteral("select cat_id from catlog where comp = ? and cat_type = ? and car_brand = ?"),
                                           {comp, catkind::CarKind, was}))
            r.modelIds << text(m, QStringLiteral("cat_id"));
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

const std::vector<CategoryKind> &categoryKinds()
{
    static const std::vector<CategoryKind> kinds{
        kind("ctype", "客戶類別"),   kind("C", "產品大類"),      kind("C1", "產品小類"),     kind("L", "產品品牌"),
        kind("cartype", "汽車車種"), kind("carbrand", "汽車廠牌"), kind("carkind", "汽車車型"), kind("M", "維修類別"),
        kind("S", "處理狀況"),       kind("mpay", "行動支付"),    kind("isu", "保險種類"),    kind("P", "單位"),
    };
    return kinds;
}

const std::vector<CategoryKind> &companyCategoryKinds()
{
    static const std::vector<CategoryKind> kinds{
        kind("C", "產品大類"), kind("C1", "產品小類"), kind("L", "品牌"), kind("P", "單位"), kind("A", "收款方式"),
    };
    return kinds;
}

RecordSet *newCategorySet(QObject *parent)
{
    auto *set = new RecordSet(kCatlog, {QStringLiteral("cat_id")}, parent);
    set->setGeneratedKey(QStringLiteral("cat_id"));
    return set;
}

void loadCategories(RecordSet &set, const Db &db, const QString &comp, const QString &kind, const QString &carBrand)
{
    if (!isModel(kind)) {
        set.load(db, QStringLiteral("select * from catlog where cat_type = ? and comp = ? order by sn"), {kind, comp});
    } else if (carBrand.isEmpty()) {
        // Models left without a make (older data) are still reachable.
        set.load(db,
                 QStringLiteral("select * from catlog where cat_type = ? and (car_brand is null or car_brand = '') "
                                "and comp = ? order by sn"),
                 {kind, comp});
    } else {
        set.load(db, QStringLiteral("select * from catlog where cat_type = ? and car_brand = ? and comp = ? order by sn"),
                 {kind, carBrand, comp});
    }
}

QString categorySn(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

int prepareCategorySave(RecordSet &set, const QString &comp, const QString &kind, bool renumber, const QString &carBrand)
{
    set.post();
    int dropped = 0;
    for (int i = set.count() - 1; i >= 0; --i)
        if (set.text(i, QStringLiteral("cat_name")).trimmed().isEmpty()) {
            set.remove(i);
            ++dropped;
        }
    // Without renumbering, new rows still go to the end of the list.
    int last = 0;
    for (int i = 0; i < set.count(); ++i) last = std::max(last, snNumber(set.text(i, QStringLiteral("sn"))));
    for (int i = 0; i < set.count(); ++i) {
        set.setValue(i, QStringLiteral("comp"), comp);
        set.setValue(i, QStringLiteral("cat_type"), kind);
        if (isModel(kind) && !carBrand.isEmpty() && set.isNew(i)) set.setValue(i, QStringLiteral("car_brand"), carBrand);
        if (renumber)
            set.setValue(i, QStringLiteral("sn"), categorySn(i + 1));
        else if (set.isNew(i) && set.text(i, QStringLiteral("sn")).isEmpty())
            set.setValue(i, QStringLiteral("sn"), categorySn(++last));
    }
    set.post();
    return dropped;
}

MaybeRefusal saveCategories(const Db &db, RecordSet &set, const QString &comp, const QString &kind, bool renumber,
                            const QString &carBrand)
{
    prepareCategorySave(set, comp, kind, renumber, carBrand);
    const bool makes = kind == catkind::CarBrand;
    if (makes) {
        // Models hang on the make's name: two makes of one name cannot be told apart.
        QSet<QString> seen;
        for (int i = 0; i < set.count(); ++i) {
            const QString name = set.text(i, QStringLiteral("cat_name"));
            if (seen.contains(name))
                return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("汽車廠牌「%1」重複!").arg(name)};
            seen.insert(name);
        }
    }
    if (!set.hasChanges()) return std::nullopt;
    try {
        Transaction tx(db);
        if (isModel(kind) && !carBrand.isEmpty()) {
            bool writesModels = false;
            for (int i = 0; i < set.count() && !writesModels; ++i) writesModels = set.isNew(i) || set.isModified(i);
            if (writesModels && !makeExists(db, comp, carBrand))
                return Refusal{QStringLiteral("資料錯誤"), QStringLiteral("汽車廠牌「%1」已不存在, 請重新選取!").arg(carBrand)};
        }
        QStringList makesWithModels;
        std::vector<MakeRename> renames;
        if (makes) {
            for (const QSqlRecord &r : db.rows(QStringLiteral("select distinct car_brand from catlog where comp = ? and cat_type = ? "
                                                              "and car_brand in (select cat_name from catlog where comp = ? and cat_type = ?)"),
                                               {comp, catkind::CarKind, comp, catkind::CarBrand}))
                makesWithModels << text(r, QStringLiteral("car_brand"));
            renames = pendingRenames(db, set, comp);
        }
        set.writeChanges(db);
        for (const MakeRename &r : renames)
            for (const QString &id : r.modelIds)
                db.exec(QStringLiteral("update catlog set car_brand = ? where cat_id = ?"), {r.to, id});
        // A make that had models must still be there, unless its models moved with a rename.
        for (const QString &make : std::as_const(makesWithModels))
            if (makeHasModels(db, comp, make) && !makeExists(db, comp, make)) return makeWithModelsRefusal(make);
        tx.commit();
    } catch (const ConflictError &) {
        return conflictRefusal();
    } catch (const DbError &e) {
        return Refusal{QStringLiteral("資料錯誤"), e.text()};
    }
    set.acceptChanges();
    return std::nullopt;
}

MaybeRefusal checkCategoryDelete(const Db &db, const QString &comp, const QString &kind, const QString &name)
{
    if (kind == catkind::CarBrand && !name.isEmpty() && makeHasModels(db, comp, name)) return makeWithModelsRefusal(name);
    return std::nullopt;
}

QStringList categoryNames(const Db &db, const QString &comp, const QString &kind)
{
    QStringList out;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select cat_name from catlog where cat_type = ? and comp = ? order by sn"),
                                       {kind, comp}))
        if (const QString name = text(r, QStringLiteral("cat_name")); !name.isEmpty()) out << name;
    return out;
}

QStringList carModelNames(const Db &db, const QString &comp, const QString &carBrand)
{
    QStringList out;
    for (const QSqlRecord &r :
         db.rows(QStringLiteral("select cat_name from catlog where cat_type = ? and car_brand = ? and comp = ? order by sn"),
                 {catkind::CarKind, carBrand, comp}))
        if (const QString name = text(r, QStringLiteral("cat_name")); !name.isEmpty()) out << name;
    return out;
}

bool categoryExists(const Db &db, const QString &comp, const QString &kind, const QString &name, const QString &carBrand)
{
    if (isModel(kind))
        return db.exists(
            QStringLiteral("select 1 from catlog where comp = ? and cat_type = ? and cat_name = ? and car_brand = ?"),
            {comp, kind, name, carBrand});
    return db.exists(QStringLiteral("select 1 from catlog where comp = ? and cat_type = ? and cat_name = ?"), {comp, kind, name});
}

QString addCategory(const Db &db, const QString &comp, const QString &kind, const QString &name, const QString &carBrand)
{
    if (name.trimmed().isEmpty()) return {};
    const auto rows = isModel(kind)
                          ? db.rows(QStringLiteral("select sn from catlog where comp = ? and cat_type = ? and car_brand = ?"),
                                    {comp, kind, carBrand})
                          : db.rows(QStringLiteral("select sn from catlog where comp = ? and cat_type = ?"), {comp, kind});
    int last = 0;
    for (const QSqlRecord &r : rows) last = std::max(last, snNumber(text(r, QStringLiteral("sn"))));
    const QString id = newRowId();
    QVariantMap values{{QStringLiteral("cat_id"), id},
                       {QStringLiteral("comp"), comp},
                       {QStringLiteral("cat_type"), kind},
                       {QStringLiteral("cat_name"), name},
                       {QStringLiteral("sn"), categorySn(last + 1)}};
    if (!carBrand.isEmpty()) values.insert(QStringLiteral("car_brand"), carBrand);
    db.insert(kCatlog, values);
    return id;
}

}  // namespace orbel
