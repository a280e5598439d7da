/*
 * Holds the window helpers for importing a workbook. chooseImportWorkbook asks for an .xls or
 * .xlsx file. importWorkbookFile reads its cells, runs the caller's rule on them and reports each
 * outcome in a message box. importColumnsOf lists a model's grid columns as caption and field
 * pairs.
 */
#include "workbook_import.h"

#include "platform/database.h"
#include "platform/workbook.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/messages.h"
#include "frame/windows/record_set_model.h"

namespace orbel {

QString chooseImportWorkbook(QWidget *parent)
{
    // A cancelled dialog gives no value, which is returned as an empty string.
    return dialogsOf(parent)
        .ask(parent, FileQuestion{FileQuestion::Mode::Open, QStringLiteral("資料匯入"), QString(),
                                  QStringLiteral("Excel 活頁簿 (*.xls *.xlsx)")})
        .value_or(QString());
}

bool importWorkbookFile(QWidget *parent, const QString &path, const WorkbookImportRule &rule)
{
    QString error;
    const std::optional<QList<QStringList>> cells = readWorkbookCells(path, &error);
    if (!cells) {
        showMessage(parent, MessageKind::Error, QStringLiteral("資料錯誤"), error);
        return false;
    }
    try {
        // The rule may throw DbError as well as refuse; either way the function returns false
        // after a message.
        if (auto r = rule(*cells)) {
            showRefusal(parent, *r);
            return false;
        }
    } catch (const DbError &e) {
        showMessage(parent, MessageKind::Error, QStringLiteral("資料錯誤"), e.text());
        return false;
    }
    showMessage(parent, MessageKind::Information, QStringLiteral("完成"), QStringLiteral("匯入完畢!"));
    return true;
}

std::vector<ImportColumn> importColumnsOf(const RecordSetModel &model, const std::function<bool(int)> &shown)
{
    std::vector<ImportColumn> columns;
    for (int i = 0; i < model.columnCount(); ++i)
        if (!shown || shown(i)) columns.push_back({model.gridColumn(i).caption, model.gridColumn(i).column});
    return columns;
}

}  // namespace orbel
