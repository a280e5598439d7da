#include "masters/partner_import.h"

#include "masters/categories.h"
#include "masters/masters_schema.h"
#include "masters/partners.h"
#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/schema.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace orbel {

namespace {

const QString kPartnerNumberColumn = QStringLiteral("cus_no");

// The window's new partner, with the session's tax rate and the time of the import.
QVariantMap newPartner(const PartnerImportContext &ctx, const QDate &today, const QString &now)
{
    QVariantMap row = newPartnerRow(ctx.comp, ctx.kind, ctx.taxKind, ctx.userName, today);
    if (const auto rate = parseNumber(ctx.taxRate)) row[QStringLiteral("cus_rate")] = *rate;
    row[QStringLiteral("cus_chtime")] = now;
    return row;
}

// Every partner category in use that the 'ctype' list lacks, appended to the list.
void addMissingCategories(const Db &db, const QString &comp)
{
    const QStringList listed = categoryNames(db, comp, QStringLiteral("ctype"));
    const auto used = db.rows(QStringLiteral("select distinct cus_ctype from custom where cus_ctype <> '' and comp = ? "
                                             "order by cus_ctype"),
                              {comp});
    for (const QSqlRecord &r : used)
        if (const QString name = text(r, QStringLiteral("cus_ctype")); !listed.contains(name))
            addCategory(db, comp, QStringLiteral("ctype"), name);
}

}  // namespace

std::variant<PartnerImportResult, Refusal> importPartners(const Db &db, const PartnerImportContext &ctx,
                                                          const QList<QStringList> &cells,
                                                          const std::vector<ImportColumn> &columns)
{
    const Table &custom = *findTable(mastersTables(), QStringLiteral("custom"));
    const auto layout = sheetLayout(cells.value(0), custom, columns, kPartnerNumberColumn, QStringLiteral("客戶編號"),
                                    {QStringLiteral("comp"), QStringLiteral("cus_type")});
    if (const Refusal *r = std::get_if<Refusal>(&layout)) return *r;
    const SheetLayout &sheet = std::get<SheetLayout>(layout);
    const auto read = sheetRecords(cells, sheet);
    if (const Refusal *r = std::get_if<Refusal>(&read)) return *r;
    const SheetRecords &records = std::get<SheetRecords>(read);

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
        std::vector<QVariantMap> added;
        PartnerImportResult result;
        result.skipped = records.withoutNumber;

        for (const SheetRecord &rec : records.records) {
            if (const auto existing = kindOf.constFind(rec.number); existing != kindOf.cend()) {
                if (*existing == ctx.kind) {
                    ++result.skipped;
                    continue;
                }
                return importRefusal(QStringLiteral("第 %1 列: %2 %3 重覆! (%4)")
                                         .arg(rec.sheetRow)
                                         .arg(sheet.numberCaption, rec.number, otherWords));
            }
            QVariantMap row = newPartner(ctx, today, now);
            fillFromSheet(row, sheet, rec);
            row[kPartnerNumberColumn] = rec.number;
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
        return importRefusal(e.text());
    }
}

}  // namespace orbel
