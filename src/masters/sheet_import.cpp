/*
 * Turns a workbook's header row and data rows into import records. sheetLayout matches the trimmed
 * header captions to table columns and finds the number column; sheetRecords walks the data rows,
 * keyed by their trimmed number; fillFromSheet copies one record's cells into a row map. The
 * layout must be built first, because the other two steps read its numberAt and fields.
 */
#include "sheet_import.h"

#include "platform/numbers.h"

#include <QHash>
#include <algorithm>

namespace orbel {

Refusal importRefusal(const QString &text) { return {QStringLiteral("資料錯誤"), text}; }

std::variant<SheetLayout, Refusal> sheetLayout(const QStringList &header, const Table &table,
                                               const std::vector<ImportColumn> &columns, const QString &numberColumn,
                                               const QString &numberCaption, const QStringList &fixedColumns)
{
    // Only the sheet's captions are trimmed, so a header with stray spaces still matches; the
    // ImportColumn captions are compared as they stand.
    QStringList headers = header;
    for (QString &h : headers) h = h.trimmed();
    SheetLayout layout;
    layout.numberCaption = numberCaption;
    for (const ImportColumn &ic : columns) {
        const Column *col = table.column(ic.column);
        if (!col || fixedColumns.contains(ic.column)) continue;
        const qsizetype at = headers.indexOf(ic.caption);
        // The number column is noted even when the sheet lacks it (at is -1), so the refusal names
        // its grid caption. The passed-in caption is used only when that column is fixed, absent
        // from the table or not listed.
        if (ic.column == numberColumn) {
            layout.numberCaption = ic.caption;
            layout.numberAt = at;
        }
        if (at >= 0) layout.fields.push_back({at, col});
    }
    if (layout.numberAt < 0) return importRefusal(QStringLiteral("工作表第 1 列沒有「%1」欄!").arg(layout.numberCaption));
    return layout;
}

std::variant<SheetRecords, Refusal> sheetRecords(const QList<QStringList> &cells, const SheetLayout &layout)
{
    SheetRecords out;
    QHash<QString, qsizetype> rowOf;  // number -> the sheet row that brought it
    // Row 0 is the header, so data starts at index 1; sheetRow is i + 1, so cells[1] is reported
    // as sheet row 2.
    for (qsizetype i = 1; i < cells.size(); ++i) {
        const QStringList &line = cells[i];
        const qsizetype sheetRow = i + 1;
        // Spaces around a number are never meant.
        const QString number = line.value(layout.numberAt).trimmed();
        if (number.isEmpty()) {
            // Blank lines below the data are no records the user skipped.
            if (std::any_of(line.cbegin(), line.cend(), [](const QString &c) { return !c.trimmed().isEmpty(); }))
                ++out.withoutNumber;
            continue;
        }
        // The first row with a number keeps it. For example, "A1" on sheet rows 3 and 7 refuses
        // the whole sheet at row 7, naming row 3, and no records are returned.
        if (const auto seen = rowOf.constFind(number); seen != rowOf.cend())
            return importRefusal(QStringLiteral("第 %1 列: %2 %3 重覆! (與第 %4 列相同)")
                                     .arg(sheetRow)
                                     .arg(layout.numberCaption, number)
                                     .arg(*seen));
        rowOf.insert(number, sheetRow);
        out.records.push_back({sheetRow, number, line});
    }
    return out;
}

void fillFromSheet(QVariantMap &row, const SheetLayout &layout, const SheetRecord &record)
{
    for (const SheetLayout::Field &f : layout.fields) {
        const QString cell = record.cells.value(f.at);
        if (cell.trimmed().isEmpty()) continue;
        const Column &c = *f.column;
        if (c.type == ColType::Text || c.type == ColType::Memo)
            row[c.name] = cell;
        else if (const auto n = parseNumber(cell))
            row[c.name] = c.type == ColType::Integer ? QVariant(qint64(*n)) : QVariant(*n);
    }
}

}  // namespace orbel
