/*
 * Turns the repair-job print data into report datasets and runs the report built from the repair
 * template. printRepairJobs loads the template first, then reads the jobs and fills the report,
 * and only then sends it out. A template that fails to load, or a DbError while reading, ends it
 * with false before anything is printed.
 */
#include "service/windows/repair_job_printing.h"

#include "platform/report/dataset.h"
#include "frame/session.h"
#include "frame/windows/messages.h"

namespace orbel {

namespace {

// Builds a dataset named after the report's own dataset name, holding the table's rows under its
// column list.
report::Dataset datasetOf(const QString &name, const PrintTable &t)
{
    return report::Dataset::fromRecords(name, t.rows, t.columns);
}

}  // namespace

void fillRepairJobReport(report::Report &report, const RepairJobPrintData &data)
{
    // Each of the six tables is added under its fixed dataset name, and the variables are set
    // after all of them.
    report.addDataset(datasetOf(repairprint::Jobs, data.jobs));
    report.addDataset(datasetOf(repairprint::Services, data.services));
    report.addDataset(datasetOf(repairprint::Company, data.company));
    report.addDataset(datasetOf(repairprint::Parts, data.parts));
    report.addDataset(datasetOf(repairprint::Receipts, data.receipts));
    report.addDataset(datasetOf(repairprint::Lines, data.lines));
    report.setVariables(data.variables);
}

bool printRepairJobs(QWidget *parent, const Session &s, const QStringList &jobNumbers,
                     const RepairPrintSettings &settings, const std::optional<PrintDestination> &destination)
{
    report::Report r;
    if (!loadReport(parent, r, reportTemplatePath(settings.appDir, repairprint::Template))) return false;
    try {
        // Reading and filling share one try, so a DbError from either shows the data error and
        // leaves the report unsent.
        fillRepairJobReport(r, loadRepairJobPrint(Db(conn::Main), s.comp, jobNumbers, settings));
    } catch (const DbError &e) {
        showMessage(parent, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return false;
    }
    // With a destination, its target and printer or path are used; without one the report goes to
    // the preview.
    if (destination) return runReport(parent, r, destination->target, destination->printerOrPath);
    return runReport(parent, r, ReportTarget::Preview);
}

}  // namespace orbel
