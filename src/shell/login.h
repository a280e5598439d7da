#pragma once
// Who may log in: the lists of the login dialog and the login decision.

#include "platform/database.h"
#include "platform/refusal.h"

#include <QString>
#include <QStringList>

namespace orbel {

QStringList loginCompanies(const Db &db);
QStringList loginStores(const Db &db, const QString &comp);
enum class UserOrder { ByName, ByNumber };
QStringList loginUsers(const Db &db, const QString &comp, const QString &store, UserOrder order);

// The company's head store: the store a new company starts with (總公司)
// while it has it, else its first store by number; empty without stores.
QString headStore(const Db &db, const QString &comp);

// Where a workstation that remembers no login starts: the first company, its
// head store, and the administrator when that user works there. Empty values
// leave the lists on their first items.
struct LoginChoice {
    QString comp, store, user;
};
LoginChoice firstLoginChoice(const Db &db);

struct LoginAttempt {
    QString comp, store, user, password;
};

enum class LoginOutcome { EmptyUser, UnknownCompany, BadCredentials, Success };
enum class LoginFocus { None, User, Company, Password };

struct LoginResult {
    LoginOutcome outcome = LoginOutcome::BadCredentials;
    MaybeRefusal refusal;  // the message to show, when refused
    LoginFocus focus = LoginFocus::None;
};

// Empty user, then unknown company, then the login counter (counted before
// the password is checked, so failed attempts count too), then account and
// password. An old plain password that matches is replaced by its hash.
LoginResult attemptLogin(const Db &db, const LoginAttempt &a);

}  // namespace orbel
