#pragma once
// The per-user settings file (organisation "marlowen", application "orbel")
// that keeps the last login and the workstation's tool settings.

#include <QSettings>
#include <QString>
#include <memory>

namespace orbel {

class UserSettings {
public:
    // Default: the user's own file. Tests pass a file of their own.
    UserSettings();
    explicit UserSettings(const QString &iniFile);

    QString value(const QString &name) const;
    void setValue(const QString &name, const QString &value);
    void sync();
    QString fileName() const;

private:
    std::unique_ptr<QSettings> s_;
};

// Names of values other windows read.
namespace setting {
inline const QString User = QStringLiteral("user");
inline const QString Comp = QStringLiteral("comp");
inline const QString Store = QStringLiteral("store");
inline const QString Tool1 = QStringLiteral("tool1");
inline const QString Tool2 = QStringLiteral("tool2");
inline const QString Prt1 = QStringLiteral("prt1");
inline const QString Prt2 = QStringLiteral("prt2");
inline const QString PrtCopy = QStringLiteral("prtcopy");
inline const QString InputMethod = QStringLiteral("uime");
inline const QString InvoiceMachine = QStringLiteral("inv_prtno");
// Outside programs, by absolute path; empty means not configured.
inline const QString BackupTool = QStringLiteral("backup_tool");
inline const QString TransferTool = QStringLiteral("trandata_tool");
inline const QString SmsTool = QStringLiteral("sendsms_tool");
inline const QString InvoiceUploader = QStringLiteral("invcrt_tool");
// The invoice printing tool: when set up, purchases number their invoices
// from the last one used and print them.
inline const QString InvoicePrinterTool = QStringLiteral("invprt_tool");
inline const QString SupportUrl = QStringLiteral("support_url");
inline const QString UpdateUrl = QStringLiteral("update_url");
}  // namespace setting

}  // namespace orbel
