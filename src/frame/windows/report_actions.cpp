/*
 * Finds, loads and runs report templates, showing each failure as a data error. For the preview,
 * runReport() prepares the document and shows it in a ReportPreview through the parent's dialogs.
 * For printer and PDF, runReport() goes through sendReport(), which returns the error text instead
 * of showing it, so runReport() shows it once.
 */
#include "report_actions.h"

#include "platform/report/report_output.h"
#include "frame/windows/designer_access.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"
#include "frame/windows/report_preview.h"

#include <QDir>
#include <QFileInfo>

namespace orbel {

namespace {

QString missingTemplate(const QString &path) { return QStringLiteral("找不到報表檔 %1").arg(QDir::toNativeSeparators(path)); }

}  // namespace

QString reportTemplatePath(const QString &appDir, const QString &fileName)
{
    // cleanPath folds doubled separators and "..": appDir "/opt/app/" with "x.xml" gives
    // "/opt/app/rep/x.xml".
    return QDir::cleanPath(QDir(appDir).filePath(QStringLiteral("rep/") + fileName));
}

bool loadReport(QWidget *parent, report::Report &report, const QString &templatePath)
{
    // An empty path is reported like a missing file, with an empty path in the message.
    if (templatePath.isEmpty() || !QFileInfo(templatePath).isFile()) {
        showDataError(parent, missingTemplate(templatePath));
        return false;
    }
    if (!report.load(templatePath)) {
        showDataError(parent, report.error());
        return false;
    }
    return true;
}

bool runReport(QWidget *parent, report::Report &report, ReportTarget target, const QString &printerOrPath)
{
    if (target != ReportTarget::Preview) {
        const QString error = sendReport(report, target, printerOrPath);
        if (!error.isEmpty()) showDataError(parent, error);
        return error.isEmpty();
    }
    // A report that was never loaded shows its own error, or "沒有報表檔" when it has none.
    if (!report.isLoaded()) {
        showDataError(parent, report.error().isEmpty() ? QStringLiteral("沒有報表檔") : report.error());
        return false;
    }
    std::optional<report::ReportDocument> doc = report.prepare();
    if (!doc) {
        showDataError(parent, report.error());
        return false;
    }
    // The preview owns the prepared document and is destroyed when this function returns.
    ReportPreview preview(std::move(*doc), parent);
    dialogsOf(parent).ask(parent, PreviewQuestion{&preview});
    return true;
}

QString sendReport(report::Report &report, ReportTarget target, const QString &printerOrPath)
{
    if (!report.isLoaded()) return report.error().isEmpty() ? QStringLiteral("沒有報表檔") : report.error();
    std::optional<report::ReportDocument> doc = report.prepare();
    if (!doc) return report.error();
    switch (target) {
    // Preview needs a window, so it is refused here with an error text; runReport() never sends it
    // here.
    case ReportTarget::Preview: return QStringLiteral("預覽不能在此使用");
    case ReportTarget::Printer: return report::printDocument(*doc, printerOrPath);
    case ReportTarget::Pdf:
        // An empty PDF path is refused, while an empty printer name is passed on for the default
        // printer.
        return printerOrPath.isEmpty() ? QStringLiteral("沒有指定 PDF 檔名") : report::writePdf(*doc, printerOrPath);
    }
    return {};
}

bool openReportTemplate(QWidget *parent, const QString &templatePath, const UserSettings &s)
{
    // An empty path returns false silently, unlike loadReport(), which reports it.
    if (templatePath.isEmpty()) return false;
    if (!QFileInfo(templatePath).isFile()) {
        showDataError(parent, missingTemplate(templatePath));
        return false;
    }
    return openTemplateInDesigner(parent, templatePath, s);
}

}  // namespace orbel
