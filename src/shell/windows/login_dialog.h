#pragma once
// "使用者登入": company, store and user from cascading lists, and the password.

#include "platform/database.h"
#include "platform/user_settings.h"
#include "shell/login.h"

#include <QDialog>
#include <QPixmap>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace orbel {

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    LoginDialog(const Db &db, UserSettings *settings, const QString &appDir, QWidget *parent = nullptr);
    // Shown before the database is open (the program's start): the lists
    // are filled, and 登入 works, once setDatabase() gives it.
    LoginDialog(UserSettings *settings, const QString &appDir, QWidget *parent = nullptr);
    void setDatabase(const Db &db);

    QComboBox *companyBox() const { return company_; }
    QComboBox *storeBox() const { return store_; }
    QComboBox *userBox() const { return user_; }
    QLineEdit *passwordEdit() const { return password_; }
    QPushButton *loginButton() const { return login_; }
    QPushButton *leaveButton() const { return leave_; }

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void companyChanged();
    void storeChanged();
    void fillUsers(UserOrder order);
    void tryLogin();
    static void fillBox(QComboBox *box, const QStringList &items, const QString &wanted);

    Db db_;
    UserSettings *settings_;
    QPixmap background_;
    QComboBox *company_, *store_, *user_;
    QLineEdit *password_;
    QPushButton *login_, *leave_;
    bool filling_ = false;
};

}  // namespace orbel
