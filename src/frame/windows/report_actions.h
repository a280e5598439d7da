#pragma once
// How a window prints: the template found and loaded, the report prepared,
// errors told in a message box, then the preview, the printer or a PDF file.
//
//   report::Report r;
//   if (!loadReport(this, r, reportTemplatePath(session().appDir, "userlist.xml"))) return;
//   r.addDataset(...);
//   runReport(this, r, ReportTarget::Preview);

#include "platform/report/engine.h"
#include "platform/user_settings.h"

#include <QString>

class QWidget;

namespace orbel {

enum class ReportTarget { Preview, Printer, Pdf };

// Where a print goes instead of where the rules send it, e.g. a PDF file.
struct PrintDestination {
    ReportTarget target = ReportTarget::Pdf;
    QString printerOrPath;  // Printer: its name (empty: the default); Pdf: the file
};

// The template file: <appDir>/rep/<fileName> (run.sh copies the shipped
// templates into the application folder).
QString reportTemplatePath(const QString &appDir, const QString &fileName);

// Loads the template; a missing file says "找不到報表檔 <path>". False after
// the message.
bool loadReport(QWidget *parent, report::Report &report, const QString &templatePath);

// Prepares the report and sends it to the target: Printer takes a printer
// name (empty: the default printer), Pdf the file path. Any error is shown
// ("資料錯誤") and nothing goes out. True when the report went out (for the
// preview: when it was shown).
bool runReport(QWidget *parent, report::Report &report, ReportTarget target, const QString &printerOrPath = {});
// The same for the printer and a PDF file, without a word to the user: the
// error text, empty when the report went out.
QString sendReport(report::Report &report, ReportTarget target, const QString &printerOrPath = {});

// The template in the designer, behind the maintenance password; a missing
// template says "找不到報表檔 <path>" and asks nothing.
bool openReportTemplate(QWidget *parent, const QString &templatePath, const UserSettings &s);

}  // namespace orbel
