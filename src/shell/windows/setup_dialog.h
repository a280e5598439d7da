#pragma once
// "資料庫設定": the database kind, server, name, user, password and folders
// of link.txt. New settings are tried on a throw-away connection first, then
// the program switches over, and only then is the file written; a failure
// goes back to the connections and the file as they were.

#include "platform/link_file.h"
#include "platform/schema.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orbel {

class SetupDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { AtStart, FromMenu };
    // tables: every table of the program, made on the database switched to.
    SetupDialog(const QString &appDir, Mode mode, std::vector<Table> tables, QWidget *parent = nullptr);

    // The main window allows switching only while no task window is open.
    void setSwitchAllowed(std::function<bool()> f) { switchAllowed_ = std::move(f); }
    // The settings the connections are open on now; a failed switch reopens
    // them. Unset (the connection failed at start): a failed switch leaves
    // nothing open.
    void setConnectedSettings(const LinkSettings &s) { connected_ = s; }
    LinkSettings current() const;
    // Why the dialog opened by itself (the connection failed), shown above the fields.
    void setReason(const QString &text);
    void fill(const LinkSettings &s);

    QComboBox *kindBox() const { return kind_; }
    QLineEdit *hostEdit() const { return host_; }
    QLineEdit *databaseEdit() const { return database_; }
    QLineEdit *userEdit() const { return user_; }
    QLineEdit *passwordEdit() const { return password_; }
    QLineEdit *databaseFolderEdit() const { return dbFolder_; }
    QLineEdit *pictureFolderEdit() const { return picFolder_; }
    QPushButton *confirmButton() const { return ok_; }
    QPushButton *leaveButton() const { return leave_; }

signals:
    void switched(const LinkSettings &s);
    void leaveRequested();

private:
    void confirm();
    void leaveClicked();

    QString appDir_;
    std::vector<Table> tables_;
    Mode mode_;
    LinkSettings held_;  // port, mark and temporary folder travel along unchanged
    std::optional<LinkSettings> connected_;
    std::function<bool()> switchAllowed_;
    QComboBox *kind_;
    QLineEdit *host_, *database_, *user_, *password_, *dbFolder_, *picFolder_;
    QPushButton *ok_, *leave_;
    QLabel *reason_;
};

}  // namespace orbel
