#include "masters/product_import.h"

#include "masters/categories.h"
#include "masters/masters_schema.h"
#include "masters/products.h"
#include "platform/dates.h"
#include "platform/schema.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace orbel {

namespace {

const QString kNumberColumn = QStringLiteral("item_no");
const int kNumberWidth = 20;

Refusal dataError(const QString &text) { return {QStringLiteral("資料錯誤"), text}; }

struct Mapped {
    qsizetype sheetColumn;
    const Column *column;
};

// The lists the product columns draw from.
struct Harvest {
    const char *column;
    const char *kind;
};
constexpr Harvest kHarvests[] = {{"item_label", "L"}, {"item_ps", "P"},          {"item_cat", "C"},
                                 {"item_cat1", "C1"}, {"car_brand", "carbrand"}};

}  // namespace

std::vector<ImportColumn> productImportColumns()
{
    std::vector<ImportColumn> out;
    for (const ProductColumn &c : productGridColumns()) out.push_back({c.caption, c.column});
    return out;
}

int addMissingProductCategories(const Db &db, const QString &comp)
{
    int added = 0;
    for (const Harvest &h : kHarvests) {
        const QString column = QString::fromLatin1(h.column);
        const QString kind = QString::fromLatin1(h.kind);
        QSet<QString> listed;
        for (const QSqlRecord &r :
             db.rows(QStringLiteral("select cat_name from catlog where cat_type = ? and comp = ?"), {kind, comp}))
            listed.insert(text(r, QStringLiteral("cat_name")));
        const auto used = db.rows(QStringLiteral("select distinct %1 from item where %1 <> '' and comp = ? order by %1")
                                      .arg(db.ident(column)),
                                  {comp});
        for (const QSqlRecord &r : used) {
            const QString name = r.value(0).toString();
            if (name.trimmed().isEmpty() || listed.contains(name)) continue;
            listed.insert(name);
            if (!addCategory(db, comp, kind, name).isEmpty()) ++added;
        }
    }
    // A model belongs to its make's list.
    QSet<QString> models;  // make + '\n' + model
    for (const QSqlRecord &r :
         db.rows(QStringLiteral("select cat_name, car_brand from catlog where cat_type = ? and comp = ?"), {catkind::CarKind, comp}))
        models.insert(text(r, QStringLiteral("car_brand")) + QLatin1Char('\n') + text(r, QStringLiteral("cat_name")));
    const auto used = db.rows(QStringLiteral("select distinct car_brand, car_kind from item where car_kind <> '' and comp = ? "
                                             "order by car_brand, car_kind"),
                              {comp});
    for (const QSqlRecord &r : used) {
        const QString make = text(r, QStringLiteral("car_brand"));
        const QString model = text(r, QStringLiteral("car_kind"));
        const QString key = make + QLatin1Char('\n') + model;
        if (model.trimmed().isEmpty() || models.contains(key)) continue;
        models.insert(key);
        if (!addCategory(db, comp, catkind::CarKind, model, make).isEmpty()) ++added;
    }
    return added;
}

std::variant<ProductImportResult, Refusal> importProducts(const Db &db, const ProductImportContext &ctx,
                                                          const QList<QStringList> &cells,
                                                          const std::vector<ImportColumn> &columns)
{
    const Table &item = *findTable(mastersTables(), QStringLiteral("item"));
    QStringList headers = cells.value(0);
    for (QString &h : headers) h = h.trimmed();

    std::vector<Mapped> mapped;
    qsizetype numberAt = -1;
    QString numberCaption = QStringLiteral("產品編號");
    for (const ImportColumn &ic : columns) {
        const Column *col = item.column(ic.column);
        if (!col || ic.column == QLatin1String("comp")) continue;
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
        QSet<QString> existing;
        for (const QSqlRecord &r : db.rows(QStringLiteral("select item_no from item where comp = ?"), {ctx.comp}))
            existing.insert(text(r, kNumberColumn));

        const QString today = todayText();
        const QString now = stampText(QDateTime::currentDateTime());
        QHash<QString, qsizetype> sheetRowOf;
        std::vector<QVariantMap> added;
        ProductImportResult result;

        for (qsizetype i = 1; i < cells.size(); ++i) {
            const QStringList &line = cells[i];
            const qsizetype sheetRow = i + 1;
            const QString number = line.value(numberAt).trimmed();
            if (number.isEmpty()) {
                // Blank lines below the data are no products the user skipped.
                if (std::any_of(line.cbegin(), line.cend(), [](const QString &c) { return !c.trimmed().isEmpty(); }))
                    ++result.skipped;
                continue;
            }
            if (const auto seen = sheetRowOf.constFind(number); seen != sheetRowOf.cend())
                return dataError(QStringLiteral("第 %1 列: %2 %3 重覆! (與第 %4 列相同)")
                                     .arg(sheetRow)
                                     .arg(numberCaption, number)
                                     .arg(*seen));
            sheetRowOf.insert(number, sheetRow);
            if (number.size() > kNumberWidth)
                return dataError(QStringLiteral("第 %1 列: %2 %3 超過 %4 個字!")
                                     .arg(sheetRow)
                                     .arg(numberCaption, number)
                                     .arg(kNumberWidth));
            if (existing.contains(number)) {
                ++result.skipped;
                continue;
            }

            QVariantMap row = newProductRow(ctx.comp);
            row[QStringLiteral("item_date")] = today;
            row[QStringLiteral("item_chtime")] = now;
            for (const Mapped &m : mapped) {
                const QString cell = line.value(m.sheetColumn);
                if (cell.trimmed().isEmpty()) continue;
                if (isProductPriceColumn(m.column->name))
                    row[m.column->name] = priceFromText(m.column->name, cell, ctx.pricePattern);
                else if (m.column->type == ColType::Text || m.column->type == ColType::Memo)
                    row[m.column->name] = cell;
            }
            row[kNumberColumn] = number;
            fillEmptyPrices(row, importPriceFillColumns());
            added.push_back(std::move(row));
        }

        for (const QVariantMap &row : added) db.insert(item.name, row);
        result.categoriesAdded = addMissingProductCategories(db, ctx.comp);
        tx.commit();
        result.added = int(added.size());
        return result;
    } catch (const DbError &e) {
        return dataError(e.text());
    }
}

}  // namespace orbel
