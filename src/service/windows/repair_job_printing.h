#pragma once
// Printing repair job slips (rep/service1.xml): the jobs read from the main
// connection as they are saved, into the preview, a printer or a PDF file.

#include "service/repair_job_print.h"
#include "platform/report/engine.h"
#include "frame/windows/report_actions.h"

#include <QStringList>
#include <optional>

class QWidget;

namespace orbel {

struct Session;

// The datasets (service1 .. service5, service_lines) and the variables into
// a loaded report.
void fillRepairJobReport(report::Report &report, const RepairJobPrintData &data);

// The jobs, one slip each, to the preview (or to the destination given).
// Errors are shown; false when nothing went out.
bool printRepairJobs(QWidget *parent, const Session &s, const QStringList &jobNumbers,
                     const RepairPrintSettings &settings,
                     const std::optional<PrintDestination> &destination = std::nullopt);

}  // namespace orbel
