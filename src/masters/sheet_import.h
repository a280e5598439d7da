#pragma once
// What every workbook import shares: row 1 names the columns by the grid's
// captions, one record per further row, identified by its number.

#include "platform/refusal.h"
#include "platform/schema.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <variant>
#include <vector>

namespace orbel {

// A grid column a sheet caption fills.
struct ImportColumn {
    QString caption;
    QString column;
};

struct SheetLayout {
    struct Field {
        qsizetype at;  // sheet column
        const Column *column;
    };
    std::vector<Field> fields;
    qsizetype numberAt = -1;
    QString numberCaption;
};

// Which sheet column fills which column of the table. Captions the sheet
// lacks, columns the table lacks and the fixed columns (set by the import
// itself) are left out. No number column: "工作表第 1 列沒有「<caption>」欄!".
std::variant<SheetLayout, Refusal> sheetLayout(const QStringList &header, const Table &table,
                                               const std::vector<ImportColumn> &columns, const QString &numberColumn,
                                               const QString &numberCaption, const QStringList &fixedColumns);

struct SheetRecord {
    qsizetype sheetRow;  // as the spreadsheet program numbers it: the first data row is 2
    QString number;      // trimmed
    QStringList cells;
};
struct SheetRecords {
    std::vector<SheetRecord> records;
    int withoutNumber = 0;  // rows with data but no number (blank rows are not counted)
};

// The rows that carry a number, in order. A number the sheet repeats
// refuses the whole sheet, naming both rows.
std::variant<SheetRecords, Refusal> sheetRecords(const QList<QStringList> &cells, const SheetLayout &layout);

// The layout's cells of a record into a row; empty cells leave the row's value.
// Text goes in as it stands; a number column keeps its value when the cell is no number.
void fillFromSheet(QVariantMap &row, const SheetLayout &layout, const SheetRecord &record);

Refusal importRefusal(const QString &text);

}  // namespace orbel
