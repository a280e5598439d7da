#include "user_rights.h"

#include "shell/company_setup.h"

#include <QSet>

namespace orbel {

const std::array<RightColumn, 7> &rightColumns()
{
    static const std::array<RightColumn, 7> cols{{{"u_view", "使用"},
                                                 {"u_add", "新增"},
                                                 {"u_delete", "刪除"},
                                                 {"u_save", "存檔"},
                                                 {"u_ptint", "列印"},
                                                 {"u_lock", "審核"},
                                                 {"u_cost", "成本"}}};
    return cols;
}

void loadUserRights(RecordSet &rights, const Db &db, const QString &comp, const QString &userNo, const QString &search,
                    bool byCodeOnly)
{
    QString sql = QStringLiteral("select * from acctright where comp = ? and user_no = ?");
    QVariantList v{comp, userNo};
    if (!search.isEmpty()) {
        sql += QStringLiteral(" and u_progname %1 ? escape '\\'").arg(db.likeOperator());
        v << Db::containsPattern(search);
    }
    sql += QStringLiteral(" and u_prog <> '000' and u_prog <> '001'");
    sql += byCodeOnly ? QStringLiteral(" order by u_prog") : QStringLiteral(" order by mainitem, u_prog");
    rights.load(db, sql, v);
}

MaybeRefusal checkUser(const Db &db, const QString &comp, const QString &userNo, const QString &userName,
                       const QString &store, bool isNew)
{
    const QString caption = QStringLiteral("資料錯誤");
    if (userNo.trimmed().isEmpty()) return Refusal{caption, QStringLiteral("帳號不可以為空!")};
    if (userName.trimmed().isEmpty()) return Refusal{caption, QStringLiteral("姓名不可以為空!")};
    if (store.trimmed().isEmpty()) return Refusal{caption, QStringLiteral("倉庫不可以為空!")};
    if (isNew && db.exists(QStringLiteral("select 1 from account where comp = ? and user_no = ?"), {comp, userNo}))
        return Refusal{caption, QStringLiteral("帳號不可以重複!")};
    return std::nullopt;
}

QString toggledRight(const QString &value)
{
    if (value == QLatin1String("Y")) return QStringLiteral("N");
    if (value == QLatin1String("N")) return QStringLiteral("Y");
    return value;
}

int mergeCatalogueRights(RecordSet &rights, const Db &db, const QString &comp, const QString &userNo)
{
    QSet<QString> have;
    for (const QSqlRecord &r :
         db.rows(QStringLiteral("select u_prog from acctright where comp = ? and user_no = ? order by u_prog"), {comp, userNo}))
        have.insert(text(r, QStringLiteral("u_prog")));
    for (int i = 0; i < rights.count(); ++i) have.insert(rights.text(i, QStringLiteral("u_prog")));
    int added = 0;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select * from sampleright where mainitem2 = 'pos' order by mainitem, u_prog"))) {
        const QString prog = text(r, QStringLiteral("u_prog"));
        if (prog.isEmpty() || have.contains(prog)) continue;
        have.insert(prog);
        QVariantMap row{{QStringLiteral("comp"), comp},
                        {QStringLiteral("user_no"), userNo},
                        {QStringLiteral("u_prog"), prog},
                        {QStringLiteral("u_progname"), text(r, QStringLiteral("u_progname"))},
                        {QStringLiteral("mainitem"), text(r, QStringLiteral("mainitem"))}};
        for (const RightColumn &c : rightColumns())
            row.insert(QString::fromLatin1(c.column), text(r, QString::fromLatin1(c.column)));
        for (const char *spare : {"u_s1", "u_s2", "u_s3"}) row.insert(QString::fromLatin1(spare), QString());
        rights.append(row);
        ++added;
    }
    rights.post();
    return added;
}

MaybeRefusal copyRights(const Db &db, const QString &comp, const QString &fromUser, const QString &toUser)
{
    const QString caption = QStringLiteral("資料錯誤");
    if (fromUser.isEmpty()) return Refusal{caption, QStringLiteral("請選取來源帳號!")};
    if (fromUser == toUser) return Refusal{caption, QStringLiteral("不可以選取同一人!")};
    Transaction tx(db);
    // The hidden "000"/"001" rows are not this window's to change.
    db.exec(QStringLiteral("delete from acctright where comp = ? and user_no = ? and u_prog <> '000' and u_prog <> '001'"),
            {comp, toUser});
    db.exec(QStringLiteral("insert into acctright (comp, user_no, u_prog, u_progname, u_view, u_add, u_delete, u_save, "
                           "u_ptint, u_lock, u_cost, u_s1, u_s2, u_s3, mainitem) "
                           "select comp, ?, u_prog, u_progname, u_view, u_add, u_delete, u_save, u_ptint, u_lock, u_cost, "
                           "'', '', '', '' from acctright where comp = ? and user_no = ? "
                           "and u_prog <> '000' and u_prog <> '001' order by u_prog"),
            {toUser, comp, fromUser});
    tx.commit();
    return std::nullopt;
}

MaybeRefusal deleteUser(const Db &db, const QString &comp, const QString &userNo)
{
    const Refusal refused{QStringLiteral("資料錯誤"), QStringLiteral("不可刪除!")};
    if (userNo == kAdminUser) return refused;
    Transaction tx(db);
    if (db.scalar(QStringLiteral("select count(*) from account where comp = ?"), {comp}).toInt() <= 1) return refused;
    db.exec(QStringLiteral("delete from acctright where comp = ? and user_no = ?"), {comp, userNo});
    db.exec(QStringLiteral("delete from account where comp = ? and user_no = ?"), {comp, userNo});
    tx.commit();
    return std::nullopt;
}

}  // namespace orbel
