/*
 * Builds the database-link dialog and fills it from the link file, or from the defaults when the
 * file cannot be read. Pressing 確定 runs confirm: check the fields, probe them, ask whether
 * switching is allowed, reconnect everything, then write the file. Values round-trip through
 * held_, so settings the form has no box for survive a fill and current cycle. The two modes
 * differ only in modality and in what 離開 does. Results leave through the switched and
 * leaveRequested signals.
 */
#include "setup_dialog.h"

#include "shell/startup.h"
#include "frame/windows/enter_moves_focus.h"
#include "frame/windows/messages.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbel {

SetupDialog::SetupDialog(const QString &appDir, Mode mode, std::vector<Table> tables, QWidget *parent)
    : QDialog(parent), appDir_(appDir), tables_(std::move(tables)), mode_(mode)
{
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("資料庫設定"));
    // Modal only at start; from the menu the dialog leaves the main window usable.
    setModal(mode == Mode::AtStart);
    kind_ = new QComboBox(this);
    kind_->addItems({QStringLiteral("Access"), QStringLiteral("SQL")});
    host_ = new QLineEdit(this);
    database_ = new QLineEdit(this);
    user_ = new QLineEdit(this);
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    dbFolder_ = new QLineEdit(this);
    picFolder_ = new QLineEdit(this);
    ok_ = new QPushButton(QStringLiteral("確定"), this);
    leave_ = new QPushButton(QStringLiteral("離開"), this);
    // With neither button auto-default, Enter in a field presses neither of them.
    for (QPushButton *b : {ok_, leave_}) b->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("資料庫類別"), kind_);
    form->addRow(QStringLiteral("資料庫主機"), host_);
    form->addRow(QStringLiteral("資料庫名稱"), database_);
    form->addRow(QStringLiteral("資料庫帳號"), user_);
    form->addRow(QStringLiteral("資料庫密碼"), password_);
    form->addRow(QStringLiteral("資料庫路徑"), dbFolder_);
    form->addRow(QStringLiteral("圖檔路徑"), picFolder_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(leave_);
    reason_ = new QLabel(this);
    reason_->setWordWrap(true);
    reason_->setStyleSheet(QStringLiteral("color: rgb(139,13,13);"));
    reason_->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(reason_);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setStyleSheet(QStringLiteral("QDialog#frmSetup { background: rgb(185,208,234); }"));
    setMinimumWidth(420);
    new EnterMovesFocus(this, {kind_, host_, database_, user_, password_, dbFolder_, picFolder_, ok_, leave_});

    connect(ok_, &QPushButton::clicked, this, &SetupDialog::confirm);
    connect(leave_, &QPushButton::clicked, this, &SetupDialog::leaveClicked);

    // A missing or unreadable file leaves settings unset, and the form then starts from
    // defaultLinkSettings.
    LinkReadResult read = readLinkFile(QDir(appDir_).filePath(kLinkFileName));
    fill(read.settings ? *read.settings : defaultLinkSettings());
}

void SetupDialog::setReason(const QString &text)
{
    reason_->setText(text);
    reason_->setVisible(!text.isEmpty());
}

void SetupDialog::fill(const LinkSettings &s)
{
    held_ = s;
    // Kind "1" selects SQL at index 1; any other kind, an empty one included, shows Access.
    kind_->setCurrentIndex(s.kind == QLatin1String("1") ? 1 : 0);
    host_->setText(s.host);
    database_->setText(s.database);
    user_->setText(s.user);
    password_->setText(s.password);
    dbFolder_->setText(s.databaseFolder);
    picFolder_->setText(s.pictureFolder);
}

LinkSettings SetupDialog::current() const
{
    LinkSettings s = held_;
    // The reverse mapping writes "2" for Access, so any kind other than "1" that was read in comes
    // back as "2".
    s.kind = kind_->currentIndex() == 1 ? QStringLiteral("1") : QStringLiteral("2");
    s.host = host_->text();
    s.database = database_->text();
    s.user = user_->text();
    s.password = password_->text();
    s.databaseFolder = dbFolder_->text();
    s.pictureFolder = picFolder_->text();
    return s;
}


void SetupDialog::confirm()
{
    const LinkSettings s = current();
    if (QString msg = validateLinkSettings(s); !msg.isEmpty()) {
        showMessage(this, MessageKind::Warning, QStringLiteral("資料錯誤"), msg);
        return;
    }
    const QString failed = QStringLiteral("資料庫連結錯誤請重新輸入");
    if (QString err = probeSettings(s, appDir_, tables_); !err.isEmpty()) {
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), failed, err);
        return;
    }
    // Asked only after the probe passed, so a mistyped setting is reported even while task windows
    // are open; an unset callback allows the switch.
    if (switchAllowed_ && !switchAllowed_()) {
        showMessage(this, MessageKind::Warning, QStringLiteral("資料錯誤"),
                    QStringLiteral("請先關閉所有作業視窗, 再變更資料庫連結!"));
        return;
    }
    // The file is written last, and whole (a failed write leaves the old
    // one), so it names new settings only once the program runs on them.
    QString err = connectAll(s, appDir_, tables_);
    if (err.isEmpty()) err = writeLinkFile(QDir(appDir_).filePath(kLinkFileName), s);
    // Either the reconnect or the file write failed. With no earlier working settings every
    // connection is closed; otherwise the old settings are reopened, and any failure of that is
    // added to the details shown.
    if (!err.isEmpty()) {
        if (!connected_) {
            closeAllConnections();
        } else if (QString back = connectAll(*connected_, appDir_, tables_); !back.isEmpty()) {
            err += QLatin1Char('\n') + back;
        }
        showMessage(this, MessageKind::Error, QStringLiteral("資料錯誤"), failed, err);
        return;
    }
    // Both held_ and connected_ take the new settings, so a later failed switch from this same
    // dialog falls back to them.
    held_ = s;
    connected_ = s;
    emit switched(s);
    accept();
}

void SetupDialog::leaveClicked()
{
    // At start, 離開 only rejects the dialog, and the caller decides what a rejection means.
    if (mode_ == Mode::AtStart) {
        reject();
        return;
    }
    // From the menu, leaving goes through the main window's own leaving.
    close();
    emit leaveRequested();
}

}  // namespace orbel
