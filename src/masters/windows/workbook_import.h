#pragma once
// The window side of importing a workbook into a master list, shared by the
// partner and product windows: the file is asked for, its cells read, the
// list's import rule run on them, and the outcome shown.

#include "masters/sheet_import.h"
#include "platform/refusal.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace orbel {

class RecordSetModel;

// The rule that adds a sheet's new records; a refusal says why nothing was added.
using WorkbookImportRule = std::function<MaybeRefusal(const QList<QStringList> &cells)>;

// Asks for the workbook to import; empty when the user cancelled.
QString chooseImportWorkbook(QWidget *parent);
// Reads the workbook and runs the rule on its cells: an unreadable file, a
// refusal or a database error is shown, success says "匯入完畢!". True when imported.
bool importWorkbookFile(QWidget *parent, const QString &path, const WorkbookImportRule &rule);
// The grid's columns a sheet caption may fill; shown tells which (all when not given).
std::vector<ImportColumn> importColumnsOf(const RecordSetModel &model, const std::function<bool(int)> &shown = {});

}  // namespace orbel
