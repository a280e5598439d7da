#include "favourites.h"

namespace orbel {

FavouriteResult addFavourite(const Db &db, const QString &comp, const QString &userNo, const QString &windowName)
{
    const QString caption = QStringLiteral("加入最愛");
    // Catalogue rows of dialogs have no window name; they are no favourites.
    if (windowName.isEmpty()) return {FavouriteOutcome::NotInCatalogue, {}, 0};
    Transaction tx(db);
    if (db.exists(QStringLiteral("select 1 from myfavor where u_prog = ? and comp_no = ? and user_no = ?"),
                  {windowName, comp, userNo}))
        return {FavouriteOutcome::Duplicate, {caption, QStringLiteral("重複加入!")}, 0};
    const QVariant top =
        db.scalar(QStringLiteral("select max(sn) from myfavor where comp_no = ? and user_no = ?"), {comp, userNo});
    const int sn = top.isNull() ? 1 : top.toInt() + 1;
    auto cat = db.rows(QStringLiteral("select * from sampleright where form_name = ?"), {windowName});
    // Nothing in the catalogue: nothing to add, and nothing is said.
    if (cat.empty()) return {FavouriteOutcome::NotInCatalogue, {}, 0};
    const QSqlRecord &r = cat.front();
    db.exec(QStringLiteral("INSERT INTO myfavor (comp_no, user_no, sn, itemname, u_progname, u_prog, out_path, out_p) "
                           "VALUES (?, ?, ?, ?, ?, ?, '', '')"),
            {comp, userNo, sn, text(r, QStringLiteral("itemname")), text(r, QStringLiteral("u_progname")),
             text(r, QStringLiteral("form_name"))});
    tx.commit();
    return {FavouriteOutcome::Added, {caption, QStringLiteral("加入完成!")}, sn};
}

namespace {
Favourite favouriteFrom(const QSqlRecord &r)
{
    return {text(r, QStringLiteral("row_address")), r.value(QStringLiteral("sn")).toInt(),
            text(r, QStringLiteral("itemname")),    text(r, QStringLiteral("u_progname")),
            text(r, QStringLiteral("u_prog")),      text(r, QStringLiteral("out_path"))};
}

QString favouriteSelect(const Db &db)
{
    return QStringLiteral("select %1 as row_address, sn, itemname, u_progname, u_prog, out_path from myfavor ")
        .arg(db.rowAddress());
}

void renumber(const Db &db, const QString &comp, const QString &userNo, const QStringList &shownAddresses)
{
    const std::vector<int> sn = positionsForShownOrder(int(shownAddresses.size()));
    for (int i = 0; i < shownAddresses.size(); ++i)
        db.exec(QStringLiteral("update myfavor set sn = ? where comp_no = ? and user_no = ? and ") + db.rowAddressIs(),
                {sn[size_t(i)], comp, userNo, shownAddresses[i]});
}
}  // namespace

std::vector<Favourite> loadFavourites(const Db &db, const QString &comp, const QString &userNo)
{
    std::vector<Favourite> out;
    for (const QSqlRecord &r : db.rows(favouriteSelect(db) + QStringLiteral("where comp_no = ? and user_no = ? order by sn desc"),
                                       {comp, userNo}))
        out.push_back(favouriteFrom(r));
    return out;
}

std::optional<Favourite> favouriteAt(const Db &db, const QString &comp, const QString &userNo, int sn)
{
    const auto rows = db.rows(favouriteSelect(db) + QStringLiteral("where sn = ? and comp_no = ? and user_no = ? LIMIT 1"),
                              {sn, comp, userNo});
    if (rows.empty()) return std::nullopt;
    return favouriteFrom(rows.front());
}

std::vector<FavouriteButton> favouriteButtons(const std::vector<Favourite> &favourites)
{
    std::vector<FavouriteButton> out;
    for (const Favourite &f : favourites)
        if (f.sn >= 1 && f.sn <= kFavouriteButtons) out.push_back({f.sn, f.caption});
    return out;
}

std::vector<int> positionsForShownOrder(int count)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(count - i);
    return out;
}

MaybeRefusal checkOutsideFavourite(const QString &name, const QString &path)
{
    const QString caption = QStringLiteral("資料錯誤");
    if (name.trimmed().isEmpty()) return Refusal{caption, QStringLiteral("程式名稱不可以為空!")};
    if (path.trimmed().isEmpty()) return Refusal{caption, QStringLiteral("程式路徑不可以為空!")};
    return std::nullopt;
}

MaybeRefusal addOutsideFavourite(const Db &db, const QString &comp, const QString &userNo, const QString &name,
                                 const QString &path)
{
    if (auto refused = checkOutsideFavourite(name, path)) return refused;
    Transaction tx(db);
    const QVariant top =
        db.scalar(QStringLiteral("select max(sn) from myfavor where comp_no = ? and user_no = ?"), {comp, userNo});
    db.exec(QStringLiteral("INSERT INTO myfavor (comp_no, user_no, sn, itemname, u_progname, u_prog, out_path, out_p) "
                           "VALUES (?, ?, ?, '', ?, '', ?, '')"),
            {comp, userNo, top.isNull() ? 1 : top.toInt() + 1, name, path});
    QStringList shown;
    for (const Favourite &f : loadFavourites(db, comp, userNo)) shown << f.address;
    renumber(db, comp, userNo, shown);
    tx.commit();
    return std::nullopt;
}

void saveFavourites(const Db &db, const QString &comp, const QString &userNo, const QStringList &shownAddresses,
                    const QStringList &removedAddresses)
{
    Transaction tx(db);
    for (const QString &a : removedAddresses)
        db.exec(QStringLiteral("delete from myfavor where comp_no = ? and user_no = ? and ") + db.rowAddressIs(),
                {comp, userNo, a});
    renumber(db, comp, userNo, shownAddresses);
    tx.commit();
}

}  // namespace orbel
