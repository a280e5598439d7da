/*
 * Runs the login screen. setDatabase fills the company, store and user lists and preselects the
 * last saved login; changing the company or store refills the lists below it, and 登入 passes the
 * four values to attemptLogin. A refusal shows a message and moves the focus where the login
 * result says, while success saves the three choices to the user settings and accepts. The
 * filling_ flag marks list changes made by code, so they do not start a second refill.
 */
#include "login_dialog.h"

#include "shell/login.h"
#include "frame/windows/enter_moves_focus.h"
#include "frame/windows/messages.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QWindow>

namespace orbel {

// Builds the widgets through the other constructor, then fills the lists and enables 登入 at once.
LoginDialog::LoginDialog(const Db &db, UserSettings *settings, const QString &appDir, QWidget *parent)
    : LoginDialog(settings, appDir, parent)
{
    setDatabase(db);
}

LoginDialog::LoginDialog(UserSettings *settings, const QString &appDir, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), settings_(settings)
{
    setObjectName(QStringLiteral("loginForm"));
    setWindowTitle(QStringLiteral("使用者登入"));
    // A missing picture gives a null pixmap; both the fixed size and paintEvent handle that case.
    background_ = QPixmap(QDir(appDir).filePath(QStringLiteral("pic/login.png")));

    company_ = new QComboBox(this);
    store_ = new QComboBox(this);
    user_ = new QComboBox(this);
    company_->setObjectName(QStringLiteral("company"));
    store_->setObjectName(QStringLiteral("store"));
    user_->setObjectName(QStringLiteral("user"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    login_ = new QPushButton(QStringLiteral("登入"), this);
    leave_ = new QPushButton(QStringLiteral("離開"), this);
    // Enter moves on; it never presses a button.
    for (QPushButton *b : {login_, leave_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(40, 70, 40, 30);
    grid->setVerticalSpacing(10);
    const QString labels[] = {QStringLiteral("公司"), QStringLiteral("門市"), QStringLiteral("帳號"), QStringLiteral("密碼")};
    QWidget *fields[] = {company_, store_, user_, password_};
    for (int i = 0; i < 4; ++i) {
        auto *l = new QLabel(labels[i], this);
        l->setStyleSheet(QStringLiteral("color: rgb(20,40,90); font-size: 12pt;"));
        grid->addWidget(l, i, 0);
        grid->addWidget(fields[i], i, 1, 1, 2);
        fields[i]->setMinimumWidth(200);
    }
    grid->addWidget(login_, 4, 1);
    grid->addWidget(leave_, 4, 2);
    new EnterMovesFocus(this, {company_, store_, user_, password_, login_, leave_});
    setTabOrder(company_, store_);
    setTabOrder(store_, user_);
    setTabOrder(user_, password_);
    setTabOrder(password_, login_);
    setTabOrder(login_, leave_);
    // The window takes the picture's size but never less than 380 by 300, so a 500 by 250 picture
    // gives a 500 by 300 window.
    if (!background_.isNull())
        setFixedSize(background_.size().expandedTo(QSize(380, 300)));
    else
        setFixedSize(400, 300);

    // Filling a box by code also emits currentIndexChanged. Without the filling_ test, setDatabase
    // filling the company box would refill the stores and users and drop the saved choices.
    connect(company_, &QComboBox::currentIndexChanged, this, [this] { if (!filling_) companyChanged(); });
    connect(store_, &QComboBox::currentIndexChanged, this, [this] { if (!filling_) storeChanged(); });
    connect(login_, &QPushButton::clicked, this, &LoginDialog::tryLogin);
    connect(leave_, &QPushButton::clicked, this, &LoginDialog::reject);
    // Nothing to log in to until the database is there.
    login_->setEnabled(false);
    password_->setFocus();
}

void LoginDialog::setDatabase(const Db &db)
{
    db_ = db;
    login_->setEnabled(true);
    // The last login comes first; lists that no longer hold it start at their first item.
    filling_ = true;
    try {
        LoginChoice last{settings_->value(setting::Comp), settings_->value(setting::Store), settings_->value(setting::User)};
        // With no saved login at all, firstLoginChoice supplies the one to preselect.
        if (last.comp.isEmpty() && last.store.isEmpty() && last.user.isEmpty()) last = firstLoginChoice(db_);
        fillBox(company_, loginCompanies(db_), last.comp);
        // Stores are read for the company just selected, and users for both, so the three fills
        // must run in this order.
        fillBox(store_, loginStores(db_, company_->currentText()), last.store);
        fillBox(user_, loginUsers(db_, company_->currentText(), store_->currentText(), UserOrder::ByName), last.user);
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    // Cleared even after a database error, since the catch lets control reach here; a flag left
    // set would block every later refill.
    filling_ = false;
    password_->setFocus();
    // With no company in the list, the company box gets the focus instead of the password.
    if (company_->currentText().isEmpty()) company_->setFocus();
}

void LoginDialog::fillBox(QComboBox *box, const QStringList &items, const QString &wanted)
{
    box->clear();
    box->addItems(items);
    const int i = items.indexOf(wanted);
    // Examples: wanted 'B' in [A, B] selects index 1, a missing 'C' selects 0, and an empty list
    // selects -1, meaning no item.
    box->setCurrentIndex(i >= 0 ? i : (items.isEmpty() ? -1 : 0));
}

// A new company refills the stores at their first item, then the users. User lists refilled here
// are ordered by number, not by name as in setDatabase.
void LoginDialog::companyChanged()
{
    filling_ = true;
    try {
        fillBox(store_, loginStores(db_, company_->currentText()), QString());
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    filling_ = false;
    fillUsers(UserOrder::ByNumber);
}

void LoginDialog::storeChanged() { fillUsers(UserOrder::ByNumber); }

void LoginDialog::fillUsers(UserOrder order)
{
    filling_ = true;
    try {
        fillBox(user_, loginUsers(db_, company_->currentText(), store_->currentText(), order), QString());
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
    }
    filling_ = false;
}

void LoginDialog::tryLogin()
{
    // Before setDatabase there is no valid database, so a press does nothing.
    if (!db_.isValid()) return;
    LoginResult r;
    try {
        r = attemptLogin(db_, {company_->currentText(), store_->currentText(), user_->currentText(), password_->text()});
    } catch (const DbError &e) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return;
    }
    if (r.refusal) {
        // An empty user gets only a confirmation, an unknown company an error, and every other
        // refusal a warning.
        const MessageKind kind = r.outcome == LoginOutcome::EmptyUser        ? MessageKind::Confirmation
            : r.outcome == LoginOutcome::UnknownCompany                     ? MessageKind::Error
                                                                             : MessageKind::Warning;
        showRefusal(this, *r.refusal, kind);
        switch (r.focus) {
        case LoginFocus::User: user_->setFocus(); break;
        case LoginFocus::Company: company_->setFocus(); break;
        case LoginFocus::Password: password_->setFocus(); password_->selectAll(); break;
        case LoginFocus::None: break;
        }
        return;
    }
    // Saved only after a successful login; setDatabase reads these three back to preselect the
    // next login.
    settings_->setValue(setting::User, user_->currentText());
    settings_->setValue(setting::Comp, company_->currentText());
    settings_->setValue(setting::Store, store_->currentText());
    settings_->sync();
    password_->clear();
    accept();
}


void LoginDialog::mousePressEvent(QMouseEvent *e)
{
    // Borderless: dragging anywhere on the picture moves the dialog.
    if (e->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
    // The event still goes on to QDialog after the move starts.
    QDialog::mousePressEvent(e);
}

void LoginDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!background_.isNull()) {
        p.drawPixmap(0, 0, background_);
        return;
    }
    // Without the picture, the dialog draws its own background: a blue gradient, a border and the
    // title.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(166, 202, 240));
    g.setColorAt(1, QColor(225, 236, 248));
    p.fillRect(rect(), g);
    p.setPen(QColor(60, 90, 140));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont f = font();
    f.setPointSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(139, 13, 13));
    p.drawText(QRect(0, 15, width(), 40), Qt::AlignCenter, QStringLiteral("使用者登入"));
}

}  // namespace orbel
