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

}  // namespace orbel
