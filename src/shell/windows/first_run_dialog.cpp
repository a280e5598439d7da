/*
 * Collects a company short name, a title and a twice-typed admin password, and on 確定 hands them to
 * createCompany. The dialog is accepted only when the company was created. A password mismatch, a
 * refusal from createCompany or a database error each leave the dialog open with a message.
 */
#include "first_run_dialog.h"

#include "shell/company_setup.h"
#include "frame/windows/form_widgets.h"
#include "frame/windows/messages.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orbel {

FirstRunDialog::FirstRunDialog(const Db &db, QWidget *parent) : QDialog(parent), db_(db)
{
    setWindowTitle(QStringLiteral("建立公司"));
    comp_ = new QLineEdit(this);
    limitLength(comp_, 10);
    title_ = new QLineEdit(this);
    password_ = new QLineEdit(this);
    repeat_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    repeat_->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout(this);
    form->addRow(new QLabel(QStringLiteral("資料庫中還沒有公司, 請建立第一家公司與管理者 (admin) 密碼。"), this));
    form->addRow(QStringLiteral("公司簡稱"), comp_);
    form->addRow(QStringLiteral("公司抬頭"), title_);
    form->addRow(QStringLiteral("admin 密碼"), password_);
    form->addRow(QStringLiteral("再輸入一次"), repeat_);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("確定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("離開"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &FirstRunDialog::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void FirstRunDialog::confirm()
{
    // Checked before anything touches the database, so a typo in either password writes nothing.
    if (password_->text() != repeat_->text()) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), QStringLiteral("兩次輸入的密碼不同!"));
        return;
    }
    try {
        // createCompany answers with a refusal when it will not create the company and with
        // nothing when it did; only the short name is trimmed.
        if (auto r = createCompany(db_, {comp_->text().trimmed(), title_->text(), password_->text()})) {
            showRefusal(this, *r);
            return;
        }
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    // The password fields are emptied before accepting, so the typed password does not stay in the
    // dialog's widgets.
    password_->clear();
    repeat_->clear();
    accept();
}

}  // namespace orbel
