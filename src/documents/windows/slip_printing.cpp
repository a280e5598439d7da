/*
 * Prints a slip by filling a report template with datasets and variables. Both printSlip overloads
 * end in run, which loads the template, reads the slip through the main connection, adds the job's
 * captions and shows database errors itself. The paper invoice goes another way.
 * paperInvoiceRefusal and printPaperInvoice share paperTarget and paperWhere, so the check and the
 * print agree on the target and the printer. Their failures come back as refusals rather than
 * being shown.
 */
#include "documents/windows/slip_printing.h"

#include "platform/report/dataset.h"
#include "platform/report/report_output.h"
#include "platform/user_settings.h"
#include "frame/session.h"
#include "frame/windows/messages.h"

#include <QDir>
#include <QFileInfo>

namespace orbel {

namespace {

report::Dataset datasetOf(const QString &name, const PrintTable &t)
{
    return report::Dataset::fromRecords(name, t.rows, t.columns);
}

// The session's own appDir wins; folders.appDir is used only when appDir is empty.
QString appDirOf(const Session &s) { return s.appDir.isEmpty() ? s.folders.appDir : s.appDir; }

bool run(QWidget *parent, const Session &s, const SlipPrintJob &job, ReportTarget target, const QString &printerOrPath)
{
    report::Report r;
    // When the template does not load, run returns false before any slip data is read.
    if (!loadReport(parent, r, reportTemplatePath(appDirOf(s), job.slipTemplate.fileName))) return false;
    try {
        // The data is read through a fresh Db on conn::Main, not through a database the caller
        // passes.
        SlipPrintData d = loadSlipPrintData(Db(conn::Main), s.comp, job.title, job.stockType, job.stockNo, job.seeCost,
                                            job.currentLine);
        // These keys are assigned after the data is loaded, so the job's captions replace any
        // same-named variable the loaded data brought.
        d.variables[QStringLiteral("partner_caption")] = job.partnerCaption;
        d.variables[QStringLiteral("received_caption")] = job.receivedCaption;
        fillSlipReport(r, d);
    } catch (const DbError &e) {
        showMessage(parent, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return false;
    }
    return runReport(parent, r, target, printerOrPath);
}

}  // namespace

void fillSlipReport(report::Report &report, const SlipPrintData &data)
{
    report.addDataset(datasetOf(slipds::Header, data.header));
    report.addDataset(datasetOf(slipds::Lines, data.lines));
    report.addDataset(datasetOf(slipds::Company, data.company));
    report.addDataset(datasetOf(slipds::Bom, data.bom));
    report.setVariables(data.variables);
}

bool printSlip(QWidget *parent, const Session &s, const SlipPrintJob &job, const std::optional<PrintDestination> &destination)
{
    const SlipTemplate &t = job.slipTemplate;
    // A given destination decides. Otherwise the template's printDirect does: with no destination
    // and printDirect true the target is Printer, with printDirect false it is Preview.
    const ReportTarget target = destination ? destination->target : t.printDirect ? ReportTarget::Printer : ReportTarget::Preview;
    const QString where = destination ? destination->printerOrPath : QString();  // empty: the default printer
    return run(parent, s, job, target, where);
}

// The scalar arguments are packed into a SlipPrintJob. The captions keep the struct's defaults
// "客戶編號" and "收款".
bool printSlip(QWidget *parent, const Session &s, const QString &title, const QString &stockType,
               const QString &stockNo, bool seeCost, int currentLine, const QString &pos2,
               const std::optional<PrintDestination> &destination)
{
    SlipPrintJob job;
    job.title = title;
    job.stockType = stockType;
    job.stockNo = stockNo;
    job.seeCost = seeCost;
    job.currentLine = currentLine;
    job.slipTemplate = slipTemplateFor(pos2);
    return printSlip(parent, s, job, destination);
}

namespace {

ReportTarget paperTarget(const std::optional<PrintDestination> &destination)
{
    // Without a destination the invoice always goes to a printer, never to a preview.
    return destination ? destination->target : ReportTarget::Printer;
}

QString paperWhere(const UserSettings &settings, const std::optional<PrintDestination> &destination)
{
    // Without a destination the printer is the workstation's Prt1 setting.
    return destination ? destination->printerOrPath : settings.value(setting::Prt1);
}

// Every invoice refusal carries the title "資料錯誤".
Refusal printRefusal(const QString &text) { return {QStringLiteral("資料錯誤"), text}; }

}  // namespace

MaybeRefusal paperInvoiceRefusal(const Session &s, const UserSettings &settings,
                                 const std::optional<PrintDestination> &destination)
{
    const QString path = reportTemplatePath(appDirOf(s), kPaperInvoiceTemplate);
    // The template file is checked first, so a missing template is reported even when the printer
    // is missing too.
    if (!QFileInfo(path).isFile()) return printRefusal(QStringLiteral("找不到報表檔 %1").arg(QDir::toNativeSeparators(path)));
    // The printer is checked only for a Printer target. A destination that previews or writes a
    // file skips the check.
    if (paperTarget(destination) == ReportTarget::Printer)
        if (const QString missing = report::missingPrinter(paperWhere(settings, destination)); !missing.isEmpty())
            return printRefusal(missing);
    return std::nullopt;
}

MaybeRefusal printPaperInvoice(const Db &db, const Session &s, const QString &stockType, const QString &stockNo,
                               const UserSettings &settings, const std::optional<PrintDestination> &destination,
                               const std::vector<ExtraPrintLine> &extraLines)
{
    report::Report r;
    // A load failure comes back as the report's own error text, with nothing shown.
    if (!r.load(reportTemplatePath(appDirOf(s), kPaperInvoiceTemplate))) return printRefusal(r.error());
    // The slip loads under the title "統一發票" with cost hidden and currentLine -1. No try surrounds
    // this call, so an exception from loadSlipPrintData passes to the caller.
    fillSlipReport(r, loadSlipPrintData(db, s.comp, QStringLiteral("統一發票"), stockType, stockNo, false, -1, extraLines));
    // sendReport gives error text, and an empty string means the report went out.
    if (const QString error = sendReport(r, paperTarget(destination), paperWhere(settings, destination)); !error.isEmpty())
        return printRefusal(error);
    return std::nullopt;
}

}  // namespace orbel
