#include "login.h"

#include "platform/password.h"
#include "shell/company_setup.h"

namespace orbel {

QStringList loginCompanies(const Db &db)
{
    QStringList out;
    // By code: PostgreSQL keeps no stable row order to show "table order" by.
    for (const QSqlRecord &r : db.rows(QStringLiteral("select comp_name from company order by comp_name")))
        out << text(r, QStringLiteral("comp_name"));
    return out;
}

QStringList loginStores(const Db &db, const QString &comp)
{
    QStringList out;
    for (const QSqlRecord &r :
         db.rows(QStringLiteral("select user_store as store_no from account where comp = ? group by user_store "
                                "order by user_store"),
                 {comp}))
        out << text(r, QStringLiteral("store_no"));
    return out;
}

QStringList loginUsers(const Db &db, const QString &comp, const QString &store, UserOrder order)
{
    QStringList out;
    const QString sql = order == UserOrder::ByName
        ? QStringLiteral("select user_no from account where comp = ? and user_store = ? order by user_name, user_no")
        : QStringLiteral("select user_no from account where comp = ? and user_store = ? order by user_no");
    for (const QSqlRecord &r : db.rows(sql, {comp, store})) out << text(r, QStringLiteral("user_no"));
    return out;
}

QString headStore(const Db &db, const QString &comp)
{
    QStringList stores;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select store_no from store where comp = ? order by store_no"), {comp}))
        stores << text(r, QStringLiteral("store_no"));
    if (stores.contains(kHeadStore)) return kHeadStore;
    return stores.isEmpty() ? QString() : stores.front();
}

LoginChoice firstLoginChoice(const Db &db)
{
    LoginChoice c;
    const QStringList companies = loginCompanies(db);
    if (companies.isEmpty()) return c;
    c.comp = companies.front();
    c.store = headStore(db, c.comp);
    if (db.exists(QStringLiteral("select 1 from account where comp = ? and user_no = ? and user_store = ?"),
                  {c.comp, kAdminUser, c.store}))
        c.user = kAdminUser;
    return c;
}

LoginResult attemptLogin(const Db &db, const LoginAttempt &a)
{
    if (a.user.isEmpty())
        return {LoginOutcome::EmptyUser, Refusal{QStringLiteral("確認"), QStringLiteral("\n\r請輸入使用者名稱!")}, LoginFocus::User};
    if (!db.exists(QStringLiteral("select 1 from company where comp_name = ?"), {a.comp}))
        return {LoginOutcome::UnknownCompany, Refusal{QStringLiteral("資料錯誤"), QStringLiteral("公司選擇錯誤!")},
                LoginFocus::Company};
    // One statement, so logins on two workstations both count.
    db.exec(QStringLiteral("update company set comp_no = coalesce(comp_no, 1) + 1 where comp_name = ?"), {a.comp});

    const LoginResult refused{LoginOutcome::BadCredentials,
                              Refusal{QStringLiteral("警告"), QStringLiteral("\n\r使用者名稱或密碼錯誤!請重新輸入!")},
                              LoginFocus::Password};
    auto rows = db.rows(QStringLiteral("select user_pas from account where comp = ? and user_no = ? and user_store = ?"),
                        {a.comp, a.user, a.store});
    if (rows.empty()) return refused;
    const QString stored = text(rows.front(), QStringLiteral("user_pas"));
    switch (checkPassword(a.password, stored)) {
    case PasswordMatch::No:
        return refused;
    case PasswordMatch::YesLegacyPlain:
        // Only the old plain value is replaced, so two workstations cannot undo each other.
        db.exec(QStringLiteral("update account set user_pas = ? where comp = ? and user_no = ? and user_pas = ?"),
                {hashPassword(a.password), a.comp, a.user, stored});
        break;
    case PasswordMatch::Yes:
        break;
    }
    return {LoginOutcome::Success, std::nullopt, LoginFocus::None};
}

}  // namespace orbel
