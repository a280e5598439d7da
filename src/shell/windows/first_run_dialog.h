#pragma once
// A database without any company gets its first company and administrator
// here; there is no built-in login.

#include "platform/database.h"

#include <QDialog>

class QLineEdit;

namespace orbel {

class FirstRunDialog : public QDialog {
    Q_OBJECT
public:
    explicit FirstRunDialog(const Db &db, QWidget *parent = nullptr);
    QLineEdit *compEdit() const { return comp_; }
    QLineEdit *titleEdit() const { return title_; }
    QLineEdit *passwordEdit() const { return password_; }
    QLineEdit *repeatEdit() const { return repeat_; }
    void confirm();

private:
    Db db_;
    QLineEdit *comp_, *title_, *password_, *repeat_;
};

}  // namespace orbel
