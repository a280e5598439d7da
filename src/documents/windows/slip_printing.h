#pragma once
// Printing a trade slip (rep/astock1.xml in the preview, or the receipt
// rep/inv1.xml straight to the default printer) and its paper uniform invoice
// (rep/ainv1.xml on the invoice printer). Both read the slip from the main
// connection as it is saved.

#include "platform/database.h"
#include "platform/refusal.h"
#include "platform/report/engine.h"
#include "frame/windows/report_actions.h"
#include "documents/slip_print_data.h"

#include <QString>
#include <optional>

class QWidget;

namespace orbel {

struct Session;
class UserSettings;

// The datasets (stock_m, stock_item, company, item_bom) and variables of the
// slip into a loaded report.
void fillSlipReport(report::Report &report, const SlipPrintData &data);

// What a slip print shows: the slip of the type and number, under the
// window's title, with the caption of its partner.
struct SlipPrintJob {
    QString title, stockType, stockNo;
    bool seeCost = false;
    int currentLine = 0;
    SlipTemplate slipTemplate;
    QString partnerCaption = QStringLiteral("客戶編號");
    QString receivedCaption = QStringLiteral("收款");
};
bool printSlip(QWidget *parent, const Session &s, const SlipPrintJob &job,
               const std::optional<PrintDestination> &destination = std::nullopt);

// The toolbar's print of a slip: its template by pos2 (slipTemplateFor), its
// data by loadSlipPrintData. Errors are shown; false when nothing went out.
bool printSlip(QWidget *parent, const Session &s, const QString &title, const QString &stockType,
               const QString &stockNo, bool seeCost, int currentLine, const QString &pos2,
               const std::optional<PrintDestination> &destination = std::nullopt);

// The 三聯式 invoice of an issued slip goes, without a dialog, to the printer
// named by the workstation's setting::Prt1, or the default printer when it is
// empty (or to the destination given).
//
// Why it cannot go out now: its template or its printer is missing. Checked
// before an invoice number is taken, so a refused issue uses none.
MaybeRefusal paperInvoiceRefusal(const Session &s, const UserSettings &settings,
                                 const std::optional<PrintDestination> &destination = std::nullopt);
// Prints the invoice of the slip as db reads it (the issue's own transaction
// sees the number it took); the failure as a refusal, nothing shown.
// extraLines print after the document's own (a repair job's labour).
MaybeRefusal printPaperInvoice(const Db &db, const Session &s, const QString &stockType, const QString &stockNo,
                               const UserSettings &settings, const std::optional<PrintDestination> &destination = std::nullopt,
                               const std::vector<ExtraPrintLine> &extraLines = {});

}  // namespace orbel
