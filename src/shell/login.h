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
