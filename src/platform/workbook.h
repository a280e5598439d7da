#pragma once
// Reading the first worksheet of a workbook the user picked for an import:
// the old binary .xls and the newer .xlsx.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orbel {

// Row by row from row 1, every row padded with empty texts to the widest row;
// numbers as their shortest text, dates as yyyy/mm/dd. nullopt when the file
// cannot be read as a workbook; error (when given) then says why, in words
// for the user.
std::optional<QList<QStringList>> readWorkbookCells(const QString &path, QString *error = nullptr);

}  // namespace orbel
