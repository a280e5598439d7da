/*
 * Maintains the company's service catalogue in service_list: the column list and captions that the
 * grid and the import share, queries that browse it by category, make, text or first rows, checks
 * and saves of edited rows, single-row deletes, and a spreadsheet import. Saving checks the row on
 * screen first, then the other changed rows. It refuses a new code that is already stored or
 * repeated among the new rows, and recounts the codes inside the write so a concurrent insert
 * undoes the save. Typed and imported prices are rounded by the amount pattern. The import then
 * adds to catlog any category, make or model value that service_list uses and catlog lacks.
 */
#include "service/service_items.h"

#include "frame/record_set.h"
#include "platform/numbers.h"
#include "platform/schema.h"
#include "service/service_schema.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <iterator>

namespace orbel {

namespace {

const QString kServiceComp = QStringLiteral("comp");
// The three price columns. newServiceItemRow sets them to 0, and the import parses and rounds only
// these.
const QString kServicePrices[] = {QStringLiteral("item_p"), QStringLiteral("item_p1"), QStringLiteral("item_cost")};

const Table &serviceListTable() { return *findTable(serviceTables(), serviceitem::Table); }

Refusal serviceItemRefusal(const QString &text) { return {QStringLiteral("資料錯誤"), text}; }
Refusal duplicateServiceCodeRefusal() { return serviceItemRefusal(QStringLiteral("編號重覆!")); }

bool serviceCodeTaken(const Db &db, const QString &comp, const QString &code)
{
    return db.exists(QStringLiteral("select 1 from service_list where comp = ? and car_serno = ?"), {comp, code});
}

SqlText serviceListOf(const QString &comp)
{
    return {QStringLiteral("select * from service_list where comp = ?"), {comp}};
}

// A catalogue kind and the service_list column its values come from.
struct ServiceCatalogueSync {
    const char *column;
    const char *kind;
};
// Each pair maps a service_list column to the catlog cat_type its distinct values are added under.
// For example, item_cat values become kind "M".
constexpr ServiceCatalogueSync kServiceCatalogueSyncs[] = {{"item_cat", "M"}, {"car_brand", "carbrand"}, {"car_kind", "carkind"}};

}  // namespace

const std::vector<ServiceItemColumn> &serviceItemColumns()
{
    static const std::vector<ServiceItemColumn> columns{
        {QStringLiteral("car_serno"), QStringLiteral("維修編號")},  {QStringLiteral("item_cat"), QStringLiteral("維修類別")},
        {QStringLiteral("item_name"), QStringLiteral("維修項目")},  {QStringLiteral("item_p"), QStringLiteral("維修價"), true},
        {QStringLiteral("item_p1"), QStringLiteral("保養價"), true}, {QStringLiteral("item_cost"), QStringLiteral("成本價"), true},
        {QStringLiteral("car_brand"), QStringLiteral("廠牌")},      {QStringLiteral("car_kind"), QStringLiteral("車型")},
        {QStringLiteral("car_year"), QStringLiteral("年份")},
    };
    return columns;
}

std::vector<ImportColumn> serviceItemImportColumns()
{
    std::vector<ImportColumn> out;
    // The import reuses the grid captions, so the sheet header must carry the same captions, for
    // example "維修編號" for car_serno.
    for (const ServiceItemColumn &c : serviceItemColumns()) out.push_back({c.caption, c.column});
    return out;
}

bool isServiceItemPriceColumn(const QString &column)
{
    return std::find(std::begin(kServicePrices), std::end(kServicePrices), column) != std::end(kServicePrices);
}

RecordSet *newServiceItemSet(QObject *parent)
{
    return new RecordSet(serviceitem::Table, {kServiceComp, serviceitem::Code}, parent);
}

QVariantMap newServiceItemRow(const QString &comp, const QString &category)
{
    QVariantMap row = emptyRow(serviceListTable());
    row[kServiceComp] = comp;
    row[serviceitem::Category] = category;
    // Prices start at 0.0 whatever emptyRow put there, so a new row always holds a number.
    for (const QString &p : kServicePrices) row[p] = 0.0;
    return row;
}

double serviceItemPrice(const QString &typed, const QString &amountPattern)
{
    // Text that cannot be parsed, or empty text, counts as 0 before rounding; for example "abc"
    // gives 0.
    return roundByPattern(parseNumber(typed).value_or(0.0), amountPattern);
}

SqlText serviceItemsQuery(const QString &comp)
{
    SqlText q = serviceListOf(comp);
    q.sql += QStringLiteral(" order by car_serno");
    return q;
}

SqlText serviceItemsOfCategoryQuery(const QString &comp, const QString &category)
{
    SqlText q = serviceListOf(comp);
    q.sql += QStringLiteral(" and item_cat = ? order by car_serno");
    q.values << category;
    return q;
}

SqlText serviceItemsOfMakeQuery(const QString &comp, const QString &make)
{
    SqlText q = serviceListOf(comp);
    q.sql += QStringLiteral(" and car_brand = ? order by car_serno");
    q.values << make;
    return q;
}

SqlText serviceItemSearchQuery(const Db &db, const QString &comp, const QString &text)
{
    SqlText q = serviceListOf(comp);
    addContains(q, db, {QStringLiteral("item_name"), QStringLiteral("car_serno"), QStringLiteral("item_cat")}, text);
    q.sql += QStringLiteral(" order by car_serno");
    return q;
}

SqlText firstServiceItemsQuery(const QString &comp, int limit)
{
    // The same rows on either engine: the first by code.
    SqlText q = serviceListOf(comp);
    // The limit is bound as the second value, after comp.
    q.sql += QStringLiteral(" order by car_serno limit ?");
    q.values << limit;
    return q;
}

void loadServiceItems(RecordSet &set, const Db &db, const SqlText &query) { set.load(db, query.sql, query.values); }

MaybeRefusal checkServiceItem(const Db &db, const QString &comp, const QString &code, const QString &category, bool isNew)
{
    // The rules are checked in order and the first failure is reported. The text is trimmed first,
    // so all-space text counts as empty, and the duplicate lookup uses the trimmed code.
    if (code.trimmed().isEmpty()) return serviceItemRefusal(QStringLiteral("編號不可以為空!"));
    if (category.trimmed().isEmpty()) return serviceItemRefusal(QStringLiteral("服務類別不可以為空!"));
    if (isNew && serviceCodeTaken(db, comp, code.trimmed())) return duplicateServiceCodeRefusal();
    return std::nullopt;
}

MaybeRefusal saveServiceItems(const Db &db, const QString &comp, RecordSet &items, int *refusedRow)
{
    items.post();
    // Nothing changed: no check, no write, and refusedRow is left as it was.
    if (!items.hasChanges()) return std::nullopt;
    // The row on screen is checked first: its message is the one the user expects.
    std::vector<int> pending;
    if (const int cur = items.current(); items.isNew(cur) || items.isModified(cur)) pending.push_back(cur);
    for (int i = 0; i < items.count(); ++i)
        if (i != items.current() && (items.isNew(i) || items.isModified(i))) pending.push_back(i);

    // refusedRow is optional. When given, it receives the row that was refused.
    auto refuse = [refusedRow](int row, const Refusal &r) -> MaybeRefusal {
        if (refusedRow) *refusedRow = row;
        return r;
    };
    QStringList newCodes;
    try {
        for (int row : pending) {
            const bool isNew = items.isNew(row);
            const QString code = items.text(row, serviceitem::Code).trimmed();
            // The pass stops at the first refusal, and nothing is written. A database error during
            // the lookups comes back as a refusal with no row set.
            if (auto r = checkServiceItem(db, comp, code, items.text(row, serviceitem::Category), isNew)) return refuse(row, *r);
            if (!isNew) continue;
            // A code repeated among new rows is refused even though neither row is stored yet. For
            // example, rows 3 and 5 both "A01" with row 5 current: pending order is 5 then 3, so
            // row 3 is refused.
            if (newCodes.contains(code)) return refuse(row, duplicateServiceCodeRefusal());
            newCodes << code;
        }
    } catch (const DbError &e) {
        return serviceItemRefusal(e.text());
    }
    for (int row : pending) {
        if (!items.isNew(row)) continue;
        // Only new rows are stamped with the company and a trimmed code. A modified existing row
        // keeps its code as it stands.
        items.setValue(row, kServiceComp, comp);
        // A code is never meant with spaces around it.
        const QString code = items.text(row, serviceitem::Code);
        if (code != code.trimmed()) items.setValue(row, serviceitem::Code, code.trimmed());
    }
    items.post();
    // Another workstation may have taken a code since the check: counted again
    // under the write, the save is undone.
    const auto recount = [&](const Db &d) -> MaybeRefusal {
        // A count above 1 means another row now shares the code. For example, the same code stored
        // by another workstation after the check gives 2.
        for (const QString &code : std::as_const(newCodes))
            if (d.scalar(QStringLiteral("select count(*) from service_list where comp = ? and car_serno = ?"), {comp, code})
                    .toInt() > 1)
                return duplicateServiceCodeRefusal();
        return std::nullopt;
    };
    // A refusal here reports the current row, not the row that holds the repeated code.
    if (auto r = saveRecordSets(db, {&items}, std::nullopt, recount)) return refuse(items.current(), *r);
    return std::nullopt;
}

MaybeRefusal deleteServiceItem(const Db &db, RecordSet &items)
{
    const int row = items.current();
    // No current row: there is nothing to delete, and no refusal.
    if (row < 0) return std::nullopt;
    // A row never saved is only dropped from the set, with no write.
    if (items.isNew(row)) {
        items.remove(row);
        return std::nullopt;
    }
    if (auto r = checkDeleteAlone(items, row)) return r;
    items.remove(row);
    // A failed write cancels the set's pending changes before the refusal is returned.
    if (auto r = saveRecordSets(db, {&items})) {
        items.cancel();
        return r;
    }
    return std::nullopt;
}

// ---- import -----------------------------------------------------------------

int addMissingServiceCatalogue(const Db &db, const QString &comp)
{
    int added = 0;
    for (const ServiceCatalogueSync &s : kServiceCatalogueSyncs) {
        const QString column = QString::fromLatin1(s.column);
        const QString kind = QString::fromLatin1(s.kind);
        QSet<QString> listed;
        // listed starts with the names already in catlog for this kind and company. The comparison
        // is exact, so a name differing only by spaces counts as new.
        for (const QSqlRecord &r : db.rows(QStringLiteral("select cat_name from catlog where cat_type = ? and comp = ?"), {kind, comp}))
            listed.insert(text(r, QStringLiteral("cat_name")));
        const auto used = db.rows(QStringLiteral("select distinct %1 from service_list where %1 <> '' and comp = ? order by %1")
                                      .arg(db.ident(column)),
                                  {comp});
        // Numbering restarts at 0 for each kind on every call, whatever sn values catlog already
        // holds. For example, two new makes get "0" and "1".
        int sn = 0;  // each kind's additions are numbered from 0
        for (const QSqlRecord &r : used) {
            const QString name = r.value(0).toString();
            if (name.trimmed().isEmpty() || listed.contains(name)) continue;
            listed.insert(name);
            db.insert(QStringLiteral("catlog"), {{QStringLiteral("cat_id"), newRowId()},
                                                 {kServiceComp, comp},
                                                 {QStringLiteral("cat_type"), kind},
                                                 {QStringLiteral("cat_name"), name},
                                                 {QStringLiteral("sn"), QString::number(sn++)}});
            ++added;
        }
    }
    return added;
}

std::variant<ServiceItemImportResult, Refusal> importServiceItems(const Db &db, const ServiceItemImportContext &ctx,
                                                                  const QList<QStringList> &cells,
                                                                  const std::vector<ImportColumn> &columns)
{
    const Table &table = serviceListTable();
    // The first sheet line is taken as the header. A layout refusal returns before any transaction
    // starts.
    const auto layout = sheetLayout(cells.value(0), table, columns, serviceitem::Code, QStringLiteral("維修編號"), {kServiceComp});
    if (const Refusal *r = std::get_if<Refusal>(&layout)) return *r;
    const SheetLayout &sheet = std::get<SheetLayout>(layout);
    QHash<QString, QString> captionOf;
    for (const ImportColumn &c : columns) captionOf.insert(c.column, c.caption);

    QString code;  // the row being written, for the message when writing fails
    try {
        // Read under the write lock, so no code can come in between.
        Transaction tx(db);
        // The stored codes are read inside the transaction, before any line is taken.
        QSet<QString> existing;
        for (const QSqlRecord &r : db.rows(QStringLiteral("select car_serno from service_list where comp = ?"), {ctx.comp}))
            existing.insert(text(r, serviceitem::Code));

        ServiceItemImportResult result;
        std::vector<std::pair<QString, QVariantMap>> added;
        for (qsizetype i = 1; i < cells.size(); ++i) {
            const QStringList &line = cells[i];
            // For example, i = 1, the first line below the header, is sheet row 2.
            const qsizetype sheetRow = i + 1;  // as the spreadsheet program numbers it
            const QString number = line.value(sheet.numberAt).trimmed();
            if (number.isEmpty()) {
                // Blank lines below the data are no rows the user skipped.
                if (std::any_of(line.cbegin(), line.cend(), [](const QString &c) { return !c.trimmed().isEmpty(); }))
                    ++result.withoutCode;
                continue;
            }
            // A code the sheet repeats finds the row its first line brought.
            if (existing.contains(number)) {
                // Lines whose code is stored already are counted and left unchanged, not updated.
                ++result.existing;
                continue;
            }
            existing.insert(number);

            // The category starts empty and comes only from the sheet.
            QVariantMap row = newServiceItemRow(ctx.comp, QString());
            const SheetRecord record{sheetRow, number, line};
            fillFromSheet(row, sheet, record);
            // Prices are read again from the cells after fillFromSheet. An empty price cell keeps
            // the 0 from newServiceItemRow. A non-number refuses the whole import, for example "第
            // 4 列: 維修價「abc」不是數字!". Since the inserts come later, no row is inserted then.
            for (const SheetLayout::Field &f : sheet.fields) {
                const QString cell = line.value(f.at).trimmed();
                if (!isServiceItemPriceColumn(f.column->name) || cell.isEmpty()) continue;
                const std::optional<double> price = parseNumber(cell);
                if (!price)
                    return importRefusal(QStringLiteral("第 %1 列: %2「%3」不是數字!")
                                             .arg(sheetRow)
                                             .arg(captionOf.value(f.column->name), cell));
                row[f.column->name] = roundByPattern(*price, ctx.amountPattern);
            }
            // The trimmed code overrides whatever fillFromSheet put there.
            row[serviceitem::Code] = number;
            added.emplace_back(number, std::move(row));
        }

        // Rows are inserted only after every line has passed, in sheet order. code names the row
        // being written, so a failing insert is reported as, for example, "A01匯入錯誤" followed by
        // the error text.
        for (const auto &[no, row] : added) {
            code = no;
            db.insert(table.name, row);
        }
        // Cleared so an error while adding catalogue entries is reported without a code.
        code.clear();
        // Catalogue entries are added inside the same transaction, before the commit.
        result.categoriesAdded = addMissingServiceCatalogue(db, ctx.comp);
        tx.commit();
        // added counts the inserted rows. existing and withoutCode count the skipped lines.
        result.added = int(added.size());
        return result;
    } catch (const DbError &e) {
        if (!code.isEmpty()) return importRefusal(QStringLiteral("%1匯入錯誤\n%2").arg(code, e.text()));
        return importRefusal(e.text());
    }
}

}  // namespace orbel
