/*
 * Imports products from a parsed workbook, then tops up the company's pick lists from what its
 * products use. importProducts has sheetLayout match the first row's captions to item columns and
 * sheetRecords read the other rows, and either one's refusal ends the import early. It then reads
 * the existing numbers and builds every new row in memory. All rows are inserted inside one
 * transaction, followed by addMissingProductCategories on that same transaction. A refusal inside
 * the try returns before commit. productImportColumns supplies the caption-to-column pairs from
 * the product grid.
 */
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

const QString kProductNumberColumn = QStringLiteral("item_no");
// Longest accepted product number, compared with QString::size; a longer one refuses the import.
const int kNumberWidth = 20;

// The lists the product columns draw from.
struct Harvest {
    const char *column;
    const char *kind;
};
// Each pair names an item column and the catlog cat_type whose list holds its values; car_kind is
// handled after the loop because a model is listed under its make.
constexpr Harvest kHarvests[] = {{"item_label", "L"}, {"item_ps", "P"},          {"item_cat", "C"},
                                 {"item_cat1", "C1"}, {"car_brand", "carbrand"}};

}  // namespace

std::vector<ImportColumn> productImportColumns()
{
    std::vector<ImportColumn> out;
    // Follows the product grid's column order.
    for (const ProductColumn &c : productGridColumns()) out.push_back({c.caption, c.column});
    return out;
}

int addMissingProductCategories(const Db &db, const QString &comp)
{
    int added = 0;
    for (const Harvest &h : kHarvests) {
        const QString column = QString::fromLatin1(h.column);
        const QString kind = QString::fromLatin1(h.kind);
        // listed starts from the names already in the kind's list and grows as names are added, so
        // a name many products use is added once.
        QSet<QString> listed;
        for (const QSqlRecord &r :
             db.rows(QStringLiteral("select cat_name from catlog where cat_type = ? and comp = ?"), {kind, comp}))
            listed.insert(text(r, QStringLiteral("cat_name")));
        // The column name cannot be a bound value, so it is spliced in through db.ident; arg fills
        // all three %1.
        const auto used = db.rows(QStringLiteral("select distinct %1 from item where %1 <> '' and comp = ? order by %1")
                                      .arg(db.ident(column)),
                                  {comp});
        for (const QSqlRecord &r : used) {
            const QString name = r.value(0).toString();
            // Names of only spaces pass the SQL <> '' test, so they are skipped here; matching is
            // exact, so a name differing only in case counts as new.
            if (name.trimmed().isEmpty() || listed.contains(name)) continue;
            listed.insert(name);
            // An empty result from addCategory is not counted; the loop goes on either way.
            if (!addCategory(db, comp, kind, name).isEmpty()) ++added;
        }
    }
    // A model belongs to its make's list.
    QSet<QString> models;  // make + '\n' + model
    // The key joins make and model with a newline, so a model listed under one make does not hide
    // the same model under another.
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
        // The model goes to the car-kind list with its make as the extra argument.
        if (!addCategory(db, comp, catkind::CarKind, model, make).isEmpty()) ++added;
    }
    return added;
}

std::variant<ProductImportResult, Refusal> importProducts(const Db &db, const ProductImportContext &ctx,
                                                          const QList<QStringList> &cells,
                                                          const std::vector<ImportColumn> &columns)
{
    // Precondition: the schema lists an item table; the pointer is used without a null test.
    const Table &item = *findTable(mastersTables(), QStringLiteral("item"));
    // cells.value(0) gives an empty list for a sheet with no rows, and sheetLayout judges that.
    const auto layout = sheetLayout(cells.value(0), item, columns, kProductNumberColumn, QStringLiteral("產品編號"),
                                    {QStringLiteral("comp")});
    if (const Refusal *r = std::get_if<Refusal>(&layout)) return *r;
    const SheetLayout &sheet = std::get<SheetLayout>(layout);
    const auto read = sheetRecords(cells, sheet);
    if (const Refusal *r = std::get_if<Refusal>(&read)) return *r;
    const SheetRecords &records = std::get<SheetRecords>(read);

    try {
        // Read under the write lock, so the numbers cannot change before the rows go in.
        Transaction tx(db);
        // Numbers the company already has are skipped, not updated, so an existing product keeps
        // its data.
        QSet<QString> existing;
        for (const QSqlRecord &r : db.rows(QStringLiteral("select item_no from item where comp = ?"), {ctx.comp}))
            existing.insert(text(r, kProductNumberColumn));

        // Taken once before the loop, so every imported row gets the same item_date and
        // item_chtime.
        const QString today = todayText();
        const QString now = stampText(QDateTime::currentDateTime());
        std::vector<QVariantMap> added;
        ProductImportResult result;
        // Starts with the rows sheetRecords found without a number, then counts each number the
        // company already has.
        result.skipped = records.withoutNumber;

        for (const SheetRecord &rec : records.records) {
            // E.g. a 21-unit number on sheet row 7 refuses with row 7, the number caption, the
            // number and 20 in the message.
            if (rec.number.size() > kNumberWidth)
                return importRefusal(QStringLiteral("第 %1 列: %2 %3 超過 %4 個字!")
                                         .arg(rec.sheetRow)
                                         .arg(sheet.numberCaption, rec.number)
                                         .arg(kNumberWidth));
            if (existing.contains(rec.number)) {
                ++result.skipped;
                continue;
            }

            // The order matters: newProductRow defaults, then date and stamp, then the sheet's
            // cells override them, then parsed prices replace raw price cells, then the number.
            QVariantMap row = newProductRow(ctx.comp);
            row[QStringLiteral("item_date")] = today;
            row[QStringLiteral("item_chtime")] = now;
            fillFromSheet(row, sheet, rec);
            // Prices are read and rounded as typed ones are.
            for (const SheetLayout::Field &f : sheet.fields)
                if (isProductPriceColumn(f.column->name) && !rec.cells.value(f.at).trimmed().isEmpty())
                    row[f.column->name] = priceFromText(f.column->name, rec.cells.value(f.at), ctx.pricePattern);
            // Written last, so the row holds rec.number whatever fillFromSheet put there.
            row[kProductNumberColumn] = rec.number;
            // Runs after the prices are parsed, so a parsed item_p0 fills the empty prices; with
            // no list price nothing is filled.
            fillEmptyPrices(row, importPriceFillColumns());
            added.push_back(std::move(row));
        }

        // Inserts start only after every record passed its checks, so a refusal in the loop writes
        // nothing.
        for (const QVariantMap &row : added) db.insert(item.name, row);
        // Runs after the inserts and inside the same transaction, so the new products' values are
        // collected too.
        result.categoriesAdded = addMissingProductCategories(db, ctx.comp);
        tx.commit();
        result.added = int(added.size());
        return result;
    } catch (const DbError &e) {
        // Any database error, whether reading, inserting or adding categories, becomes a refusal
        // carrying its text.
        return importRefusal(e.text());
    }
}

}  // namespace orbel
