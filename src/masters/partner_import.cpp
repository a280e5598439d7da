#include "masters/partner_import.h"

#include "masters/masters_schema.h"
#include "masters/partners.h"
#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/schema.h"
#include "shell/record_set.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace orbel {

namespace {

const QString kNumberColumn = QStringLiteral("cus_no");

Refusal dataError(const QString &text) { return {QStringLiteral("資料錯誤"), text}; }

// A sheet header matched to the custom column it fills.
struct Mapped {
    qsizetype sheetColumn;
    const Column *column;
};

// The window's new partner, with the session's tax rate and the time of the import.
QVariantMap newPartner(const PartnerImportContext &ctx, const QDate &today, const QString &now)
{
    QVariantMap row = newPartnerRow(ctx.comp, ctx.kind, ctx.taxKind, ctx.userName, today);
    if (const auto rate = parseNumber(ctx.taxRate)) row[QStringLiteral("cus_rate")] = *rate;
    row[QStringLiteral("cus_chtime")] = now;
    return row;
}

void setCell(QVariantMap &row, const Column &column, const QString &cell)
{
    if (column.type == ColType::Text || column.type == ColType::Memo) {
        row[column.name] = cell;
        return;
    }
    // A number column keeps its default when the cell is no number.
    if (const auto n = parseNumber(cell)) row[column.name] = column.type == ColType::Integer ? QVariant(qint64(*n)) : QVariant(*n);
}

// Every partner category in use that the 'ctype' list lacks, appended after
// the list's last numbered entry.
void addMissingCategories(const Db &db, const QString &comp)
{
    QSet<QString> listed;
    int lastSn = 0;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select cat_name, sn from catlog where cat_type = 'ctype' and comp = ?"), {comp})) {
        listed.insert(text(r, QStringLiteral("cat_name")));
        bool ok = false;
        const int sn = text(r, QStringLiteral("sn")).trimmed().toInt(&ok);
        if (ok && sn > lastSn) lastSn = sn;
    }
    const auto used = db.rows(QStringLiteral("select distinct cus_ctype from custom where cus_ctype <> '' and comp = ? "
                                             "order by cus_ctype"),
                              {comp});
    for (const QSqlRecord &r : used) {
        const QString name = text(r, QStringLiteral("cus_ctype"));
        if (listed.contains(name)) continue;
        listed.insert(name);
        db.insert(QStringLiteral("catlog"), {{QStringLiteral("cat_id"), newRowId()},
                                             {QStringLiteral("comp"), comp},
                                             {QStringLiteral("cat_type"), QStringLiteral("ctype")},
                                             {QStringLiteral("cat_name"), name},
                                             {QStringLiteral("sn"), QStringLiteral("%1").arg(++lastSn, 3, 10, QLatin1Char('0'))}});
    }
}

}  // namespace

std::variant<PartnerImportResult, Refusal> importPartners(const Db &db, const PartnerImportContext &ctx,
                                                          const QList<QStringList> &cells,
                                                          const std::vector<ImportColumn> &columns)
{
    const Table &custom = *findTable(mastersTables(), QStringLiteral("custom"));
    QStringList headers = cells.value(0);
    for (QString &h : headers) h = h.trimmed();

    // Which sheet column fills which partner column; captions the sheet lacks
    // and columns the table does not have are left out.
    std::vector<Mapped> mapped;
    qsizetype numberAt = -1;
    QString numberCaption = QStringLiteral("客戶編號");
    for (const ImportColumn &ic : columns) {
        const Column *col = custom.column(ic.column);
        if (!col || ic.column == QLatin1String("comp") || ic.column == QLatin1String("cus_type")) continue;
        const qsizetype at = headers.indexOf(ic.caption);
        if (ic.column == kNumberColumn) {
            numberCaption = ic.caption;
            numberAt = at;
        }
        if (at >= 0) mapped.push_back({at, col});
    }
    if (numberAt < 0) return dataError(QStringLiteral("工作表第 1 列沒有「%1」欄!").arg(numberCaption));

    try {
        // Read under the write lock, so the numbers cannot change before the rows go in.
        Transaction tx(db);
        // Numbers the company already uses, with their kind.
        QHash<QString, QString> kindOf;
        for (const QSqlRecord &r : db.rows(QStringLiteral("select cus_no, cus_type from custom where comp = ?"), {ctx.comp}))
            kindOf.insert(text(r, QStringLiteral("cus_no")), text(r, QStringLiteral("cus_type")));

        const QDate today = QDate::currentDate();
        const QString now = stampText(QDateTime::currentDateTime());
        const QString otherWords = ctx.kind == QLatin1String("S") ? QStringLiteral("已用於客戶資料") : QStringLiteral("已用於廠商資料");
        QHash<QString, qsizetype> sheetRowOf;  // number -> sheet row (1-based) that brought it
        std::vector<QVariantMap> added;
        PartnerImportResult result;

        for (qsizetype i = 1; i < cells.size(); ++i) {
            const QStringList &line = cells[i];
            const qsizetype sheetRow = i + 1;
            // Spaces around a number are never meant.
            const QString number = line.value(numberAt).trimmed();
            if (number.isEmpty()) {
                // Blank lines below the data are no partners the user skipped.
                if (std::any_of(line.cbegin(), line.cend(), [](const QString &c) { return !c.trimmed().isEmpty(); }))
                    ++result.skipped;
                continue;
            }
            if (const auto seen = sheetRowOf.constFind(number); seen != sheetRowOf.cend())
                return dataError(QStringLiteral("第 %1 列: %2 %3 重覆! (與第 %4 列相同)")
                                     .arg(sheetRow).arg(numberCaption, number).arg(*seen));
            sheetRowOf.insert(number, sheetRow);
            if (const auto existing = kindOf.constFind(number); existing != kindOf.cend()) {
                if (*existing == ctx.kind) {
                    ++result.skipped;
                    continue;
                }
                return dataError(QStringLiteral("第 %1 列: %2 %3 重覆! (%4)").arg(sheetRow).arg(numberCaption, number, otherWords));
            }

            QVariantMap row = newPartner(ctx, today, now);
            for (const Mapped &m : mapped) {
                const QString cell = line.value(m.sheetColumn);
                if (!cell.isEmpty()) setCell(row, *m.column, cell);
            }
            row[kNumberColumn] = number;
            row[QStringLiteral("cus_name")] = shortNameFor(row.value(QStringLiteral("cus_fname")).toString(),
                                                           row.value(QStringLiteral("cus_name")).toString());
            added.push_back(std::move(row));
        }

        for (const QVariantMap &row : added) db.insert(custom.name, row);
        addMissingCategories(db, ctx.comp);
        tx.commit();
        result.added = int(added.size());
        return result;
    } catch (const DbError &e) {
        return dataError(e.text());
    }
}

}  // namespace orbel
