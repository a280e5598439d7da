/*
 * Holds the product master's rules: grid columns and prices, new-row defaults, save and delete
 * through record sets, copying from another company, stock and transaction listings, barcode check
 * digits and picture files. Screens keep products in a RecordSet keyed by comp and item_no, and
 * their component and spec lines in two more sets with generated keys. saveProduct posts the
 * product row and checks it, then fills empty prices from item_p0, renumbers the lines to the
 * product and writes all three sets through one saveRecordSets call. Screen lists load a page at a
 * time with only the grid's columns, and completeProduct reads the rest of a row on demand.
 * Picture names come from company, a letter and a key, and the file helpers keep each picture
 * inside its folder.
 */
#include "products.h"

#include "masters/masters_schema.h"
#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QHash>
#include <QSet>

#include <cmath>

namespace orbel {

namespace {

const QString kItem = QStringLiteral("item");
const QString kNo = QStringLiteral("item_no");
const QString kListPrice = QStringLiteral("item_p0");
// Rows per page when a screen list loads a page at a time.
const int kProductPage = 300;

Refusal productDataError(const QString &text) { return {QStringLiteral("資料錯誤"), text}; }

// Null and spaces-only values both count as empty, for the list price check and for filling
// prices.
bool isEmptyValue(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// Recognises a duplicate key by words in the error text, in any case.
bool isDuplicateKeyError(const QString &text)
{
    return text.contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("duplicate"), Qt::CaseInsensitive);
}

}  // namespace

const std::vector<ProductColumn> &productGridColumns()
{
    // Gives the grid's and the import's column order; the entries flagged true are exactly its
    // price columns.
    static const std::vector<ProductColumn> cols{
        {QStringLiteral("item_no"), QStringLiteral("產品編號")},
        {QStringLiteral("item_name"), QStringLiteral("產品名稱")},
        {QStringLiteral("item_cat"), QStringLiteral("產品大類")},
        {QStringLiteral("item_cat1"), QStringLiteral("產品小類")},
        {QStringLiteral("item_label"), QStringLiteral("產品品牌")},
        {QStringLiteral("item_ps"), QStringLiteral("單位")},
        {QStringLiteral("car_brand"), QStringLiteral("廠牌")},
        {QStringLiteral("car_kind"), QStringLiteral("車型")},
        {QStringLiteral("car_year"), QStringLiteral("年份")},
        {QStringLiteral("item_p0"), QStringLiteral("標準定價"), true},
        {QStringLiteral("item_p1"), QStringLiteral("零售價"), true},
        {QStringLiteral("item_p2"), QStringLiteral("維修價"), true},
        {QStringLiteral("item_pts"), QStringLiteral("特價否")},
        {QStringLiteral("item_pt"), QStringLiteral("特價"), true},
        {QStringLiteral("item_p3"), QStringLiteral("優惠價3"), true},
        {QStringLiteral("item_p4"), QStringLiteral("優惠價4"), true},
    };
    return cols;
}

const QStringList &productPriceColumns()
{
    // Wider than the grid's priced columns: item_p5, item_p6 and item_cost count as prices too.
    static const QStringList cols{QStringLiteral("item_p0"), QStringLiteral("item_p1"), QStringLiteral("item_p2"),
                                  QStringLiteral("item_p3"), QStringLiteral("item_p4"), QStringLiteral("item_p5"),
                                  QStringLiteral("item_p6"), QStringLiteral("item_pt"), QStringLiteral("item_cost")};
    return cols;
}

bool isProductPriceColumn(const QString &column) { return productPriceColumns().contains(column, Qt::CaseInsensitive); }

QVariant priceFromText(const QString &column, const QString &text, const QString &pricePattern)
{
    // item_p6 is the one price kept as a whole number.
    const bool whole = column.compare(QLatin1String("item_p6"), Qt::CaseInsensitive) == 0;
    // Empty text gives a typed null, LongLong for item_p6 and Double otherwise, so the column
    // receives null rather than 0.
    if (text.trimmed().isEmpty()) return whole ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(QMetaType(QMetaType::Double));
    // Text that does not parse becomes 0 before rounding.
    const double typed = parseNumber(text).value_or(0.0);
    const double rounded = roundByPattern(typed, pricePattern);
    // Rounded by the pattern first, then to a whole number half away from zero; e.g. a rounded
    // 12.5 becomes 13.
    if (whole) return QVariant(static_cast<qlonglong>(roundHalfAway(rounded, 0)));
    return QVariant(rounded);
}

QVariantMap newProductRow(const QString &comp, const QDate &today)
{
    QVariantMap row;
    // Starts from the schema's empty item row so every column has a key; without an item table
    // only the values below are set.
    if (const Table *t = findTable(mastersTables(), kItem)) row = emptyRow(*t);
    row.insert(QStringLiteral("comp"), comp);
    row.insert(QStringLiteral("item_date"), dateText(today));
    row.insert(QStringLiteral("item_open"), QStringLiteral("Y"));
    row.insert(QStringLiteral("item_pts"), QStringLiteral("否"));
    return row;
}

const QStringList &savePriceFillColumns()
{
    static const QStringList cols{QStringLiteral("item_p1"), QStringLiteral("item_p2"), QStringLiteral("item_p3"),
                                  QStringLiteral("item_p4"), QStringLiteral("item_cost"), QStringLiteral("item_pt")};
    return cols;
}

// The save list fills item_p1 to item_p4, item_cost and item_pt; the import list adds item_p5.
const QStringList &importPriceFillColumns()
{
    static const QStringList cols{QStringLiteral("item_p1"), QStringLiteral("item_p2"), QStringLiteral("item_p3"),
                                  QStringLiteral("item_p4"), QStringLiteral("item_p5"), QStringLiteral("item_pt"),
                                  QStringLiteral("item_cost")};
    return cols;
}

void fillEmptyPrices(RecordSet &items, int row, const QStringList &columns)
{
    const QVariant list = items.value(row, kListPrice);
    // Nothing is filled without a list price; each named column that is null or blank takes
    // item_p0 as it is, unrounded.
    if (isEmptyValue(list)) return;
    for (const QString &c : columns)
        if (isEmptyValue(items.value(row, c))) items.setValue(row, c, list);
}

// The same rule for a row that is not yet in a record set, as the import builds.
void fillEmptyPrices(QVariantMap &row, const QStringList &columns)
{
    const QVariant list = row.value(kListPrice);
    if (isEmptyValue(list)) return;
    for (const QString &c : columns)
        if (isEmptyValue(row.value(c))) row.insert(c, list);
}

Refusal duplicateProductRefusal() { return productDataError(QStringLiteral("產品編號重覆!")); }

MaybeRefusal checkProductSave(const Db &db, const QString &comp, const QString &itemNo, const QVariant &listPrice,
                              bool isNew)
{
    // Checks run in order and the first failure is returned: empty number, empty list price, then,
    // for a new product only, a number the company already has.
    if (itemNo.trimmed().isEmpty()) return productDataError(QStringLiteral("產品編號不可以為空!"));
    if (isEmptyValue(listPrice)) return productDataError(QStringLiteral("產品定價不可以為空!"));
    if (isNew && db.exists(QStringLiteral("select * from item where comp = ? and item_no = ?"), {comp, itemNo}))
        return duplicateProductRefusal();
    return std::nullopt;
}

// Digits at even indexes (positions 1, 3, ...) weigh one, the others three, and the digit brings
// the sum to a multiple of ten; e.g. 123456789012: 1+3+5+7+9+1=26, 3*(2+4+6+8+0+2)=66, 92, digit
// 8.
int ean13CheckDigit(const QString &twelveDigits)
{
    int odd = 0, even = 0;
    // Reads at most 12 characters and expects digits only, which withBarcodeCheckDigit verifies
    // first.
    for (int i = 0; i < 12 && i < twelveDigits.size(); ++i) {
        const int d = twelveDigits.at(i).unicode() - '0';
        // Positions count from 1: the 2nd, 4th, ... weigh three.
        if (i % 2 == 0)
            odd += d;
        else
            even += d;
    }
    const int s = 3 * even + odd;
    return s % 10 == 0 ? 0 : 10 - s % 10;
}

std::variant<QString, Refusal> withBarcodeCheckDigit(const QString &number)
{
    const QString t = number.trimmed();
    // Anything but 12 characters after trimming comes back as typed, untrimmed, with no digit
    // added.
    if (t.size() != 12) return number;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Refusal{QStringLiteral("確認"), QStringLiteral("\n\r條碼輸入有誤!請重新檢查資料是否正確!")};
    // The trimmed 12 digits plus the check digit make 13 characters.
    return t + QString::number(ean13CheckDigit(t));
}

// Rows are keyed by comp and item_no, the pair the product queries look up.
RecordSet *newProductSet(QObject *parent) { return new RecordSet(kItem, {QStringLiteral("comp"), kNo}, parent); }

namespace {

QString productSelect(ProductColumns columns)
{
    if (columns == ProductColumns::All) return QStringLiteral("select * from item");
    // The screen list reads comp, item_no, item_pic and the grid's columns, each once.
    QStringList names{QStringLiteral("comp"), kNo, QStringLiteral("item_pic")};
    for (const ProductColumn &c : productGridColumns())
        if (!names.contains(c.column)) names << c.column;
    return QStringLiteral("select %1 from item").arg(names.join(QStringLiteral(", ")));
}

// The columns a list does not read are still known, for new products. A
// list for the screen reads a page of products now and the next as the grid
// scrolls: fifty thousand take a third of a second to read.
void loadList(RecordSet &items, const Db &db, ProductColumns columns, const QString &where, const QVariantList &values)
{
    if (columns == ProductColumns::All) {
        items.load(db, productSelect(columns) + where + QStringLiteral(" order by item_no"), values);
        return;
    }
    // where 1 = 0 returns no rows, but its record carries every item column, which loadPaged takes
    // as the full layout.
    const QSqlRecord all = db.exec(QStringLiteral("select * from item where 1 = 0")).record();
    // item_no is passed as the paging key; this select has no order by of its own.
    items.loadPaged(db, productSelect(columns) + where, values, kNo, kProductPage, all);
}

}  // namespace

void loadProducts(RecordSet &items, const Db &db, const QString &comp, const QString &search, ProductColumns columns)
{
    QString sql = QStringLiteral(" where comp = ?");
    QVariantList values{comp};
    // The search covers item_label as well as number, name and category, each with its own bound
    // pattern.
    if (!search.isEmpty()) {
        const QString pattern = Db::containsPattern(search);
        QStringList ors;
        for (const char *c : {"item_no", "item_name", "item_cat", "item_label"}) {
            ors << QStringLiteral("%1 %2 ? escape '\\'").arg(QLatin1String(c), db.likeOperator());
            values << pattern;
        }
        sql += QStringLiteral(" and (") + ors.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    loadList(items, db, columns, sql, values);
}

void loadProductsOfCategory(RecordSet &items, const Db &db, const QString &comp, const QString &category,
                            ProductColumns columns)
{
    // item_cat is matched exactly, so an empty category matches only products whose item_cat is
    // empty.
    loadList(items, db, columns, QStringLiteral(" where comp = ? and item_cat = ?"), {comp, category});
}

void completeProduct(RecordSet &items, const Db &db, int row)
{
    // Out-of-range rows, rows already complete and unsaved new rows are left alone; a new row has
    // nothing in the database to read.
    if (row < 0 || row >= items.count() || items.isComplete(row) || items.isNew(row)) return;
    const auto rows = db.rows(QStringLiteral("select * from item where comp = ? and item_no = ?"),
                              {items.value(row, QStringLiteral("comp")), items.value(row, kNo)});
    // When no row is found the set's row stays as it was.
    if (!rows.empty()) items.completeRow(row, rows.front());
}

RecordSet *newComponentSet(QObject *parent)
{
    auto *set = new RecordSet(QStringLiteral("item_bom"), {QStringLiteral("bom_id")}, parent);
    // bom_id is marked as generated for this set.
    set->setGeneratedKey(QStringLiteral("bom_id"));
    return set;
}

RecordSet *newSpecSet(QObject *parent)
{
    auto *set = new RecordSet(QStringLiteral("item_spec"), {QStringLiteral("spec_id")}, parent);
    set->setGeneratedKey(QStringLiteral("spec_id"));
    return set;
}

void loadComponents(RecordSet &bom, const Db &db, const QString &comp, const QString &itemNo)
{
    // The extra item_no test means an empty number lists no lines.
    bom.load(db,
             QStringLiteral("select * from item_bom where comp = ? and item_no = ? and (item_no is not null and item_no <> '') "
                            "order by item_ano"),
             {comp, itemNo});
}

void loadSpecLines(RecordSet &specLines, const Db &db, const QString &comp, const QString &itemNo)
{
    specLines.load(db,
              QStringLiteral("select * from item_spec where comp = ? and item_no = ? and (item_no is not null and item_no <> '') "
                             "order by spec_type, sn"),
              {comp, itemNo});
}

int addComponents(RecordSet &bom, const QString &comp, const QString &itemNo, const std::vector<QSqlRecord> &picked,
                  const QString &pricePattern)
{
    // listed starts with the set's components and grows, so a number picked twice or already
    // present is added once.
    QSet<QString> listed;
    for (int i = 0; i < bom.count(); ++i) listed.insert(bom.text(i, QStringLiteral("item_ano")));
    int added = 0;
    for (const QSqlRecord &r : picked) {
        const QString no = text(r, kNo);
        // Empty numbers and the product itself are skipped; each new line starts with quantity 1
        // and the cost rounded by the pattern.
        if (no.isEmpty() || no == itemNo || listed.contains(no)) continue;
        listed.insert(no);
        const QVariant cost = r.value(QStringLiteral("item_cost"));
        bom.append({{QStringLiteral("comp"), comp},
                    {kNo, itemNo},
                    {QStringLiteral("item_ano"), no},
                    {QStringLiteral("item_name"), text(r, QStringLiteral("item_name"))},
                    {QStringLiteral("item_ps"), text(r, QStringLiteral("item_ps"))},
                    {QStringLiteral("item_q"), 1.0},
                    {QStringLiteral("item_cost"), roundByPattern(cost.toDouble(), pricePattern)},
                    {QStringLiteral("item_memo"), QString()},
                    {QStringLiteral("item_type"), QString()}});
        ++added;
    }
    return added;
}

void prepareProductLines(RecordSet &bom, RecordSet &specLines, const QString &comp, const QString &itemNo)
{
    // Posted first so edits in progress are part of the rows checked below.
    bom.post();
    specLines.post();
    // Removal walks backwards so the indexes still to visit stay valid; lines without a component
    // number, or specs without a memo, are dropped.
    for (int i = bom.count() - 1; i >= 0; --i)
        if (bom.text(i, QStringLiteral("item_ano")).trimmed().isEmpty()) bom.remove(i);
    for (int i = specLines.count() - 1; i >= 0; --i)
        if (specLines.text(i, QStringLiteral("spec_memo")).trimmed().isEmpty()) specLines.remove(i);
    // setValue leaves a row alone when the value is already there.
    for (int i = 0; i < bom.count(); ++i) {
        bom.setValue(i, QStringLiteral("comp"), comp);
        bom.setValue(i, kNo, itemNo);
    }
    for (int i = 0; i < specLines.count(); ++i) {
        specLines.setValue(i, QStringLiteral("comp"), comp);
        specLines.setValue(i, kNo, itemNo);
        // sn is the 1-based position padded to three digits, e.g. the 12th line gets 012.
        specLines.setValue(i, QStringLiteral("sn"), QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')));
    }
    // Posted again so the stamped values are part of the rows saved.
    bom.post();
    specLines.post();
}

MaybeRefusal saveProduct(const Db &db, const QString &comp, RecordSet &items, RecordSet &bom, RecordSet &specLines)
{
    const int row = items.current();
    // No current row means nothing to save and no refusal.
    if (row < 0) return std::nullopt;
    // Posted before the new-row test and the number are read, so an edit in progress counts.
    items.post();
    const bool isNew = items.isNew(row);
    // A number is never meant with spaces around it (a scanner may add them).
    if (isNew) items.setValue(row, kNo, items.text(row, kNo).trimmed());
    const QString no = items.text(row, kNo);
    try {
        // A database error during the duplicate check becomes a data-error refusal instead of
        // propagating.
        if (auto r = checkProductSave(db, comp, no, items.value(row, kListPrice), isNew)) return r;
    } catch (const DbError &e) {
        return productDataError(e.text());
    }
    // Only a new product gets comp set; an existing one keeps its own.
    if (isNew) items.setValue(row, QStringLiteral("comp"), comp);
    // Prices are filled before the second post, so the filled values are saved with the row.
    fillEmptyPrices(items, row, savePriceFillColumns());
    items.post();
    // The lines take the trimmed number, so they match the product row.
    prepareProductLines(bom, specLines, comp, no);
    if (auto r = saveRecordSets(db, {&items, &bom, &specLines})) {
        // Another workstation may have taken the number meanwhile.
        if (isNew && isDuplicateKeyError(r->text)) return duplicateProductRefusal();
        return r;
    }
    return std::nullopt;
}

MaybeRefusal deleteProduct(const Db &db, const QString &comp, RecordSet &items)
{
    const int row = items.current();
    // No current row, or a row never saved, gives no refusal and no database work.
    if (row < 0 || items.isNew(row)) return std::nullopt;
    const QString no = items.text(row, kNo);
    // Removed from the set first; saveRecordSets then writes the delete and also runs lines.
    items.remove(row);
    // Lines another workstation added go too: a later product of the same
    // number must not inherit them.
    auto lines = [&](const Db &d) -> MaybeRefusal {
        d.exec(QStringLiteral("delete from item_bom where comp = ? and item_no = ?"), {comp, no});
        d.exec(QStringLiteral("delete from item_spec where comp = ? and item_no = ?"), {comp, no});
        return std::nullopt;
    };
    if (auto r = saveRecordSets(db, {&items}, std::nullopt, lines)) {
        // On failure the set's pending changes are cancelled and the refusal returned.
        items.cancel();
        return r;
    }
    return std::nullopt;
}

QStringList copySourceCompanies(const Db &db, const QString &userNo)
{
    QStringList out;
    // Each company the user has an account row in, once, sorted, leaving out an empty comp.
    for (const QSqlRecord &r :
         db.rows(QStringLiteral("select distinct comp from account where user_no = ? and comp <> '' order by comp"), {userNo}))
        out << text(r, QStringLiteral("comp"));
    return out;
}

MaybeRefusal copyProduct(const Db &db, const QString &userNo, const QString &fromComp, const QString &sourceNo,
                         const QString &comp, const QString &newNo, const QDateTime &now)
{
    // The new number is trimmed; the source number is used as given.
    const QString no = newNo.trimmed();
    if (no.isEmpty()) return productDataError(QStringLiteral("產品編號不可以為空!"));
    try {
        // The checks and the insert share one transaction; each refusal returns before commit.
        Transaction tx(db);
        if (db.exists(QStringLiteral("select * from item where item_no = ? and comp = ?"), {no, comp}))
            return productDataError(QStringLiteral("產品編號重複!"));
        const Refusal noSource = productDataError(QStringLiteral("來源編號錯誤!"));
        // Only companies the user belongs to lend their products.
        if (!db.exists(QStringLiteral("select * from account where comp = ? and user_no = ?"), {fromComp, userNo}))
            return noSource;
        const auto source = db.rows(QStringLiteral("select * from item where item_no = ? and comp = ?"), {sourceNo, fromComp});
        if (source.empty()) return noSource;
        QVariantMap row;
        const QSqlRecord &r = source.front();
        // Every source column is copied under its lower-cased name; then stamp, date, an empty
        // picture, the new number and the target company override, so the copy does not point at
        // the source's picture.
        for (int i = 0; i < r.count(); ++i) row.insert(r.fieldName(i).toLower(), r.value(i));
        row.insert(QStringLiteral("item_chtime"), stampText(now));
        row.insert(QStringLiteral("item_date"), dateText(now.date()));
        row.insert(QStringLiteral("item_pic"), QString());
        row.insert(kNo, no);
        row.insert(QStringLiteral("comp"), comp);
        db.insert(kItem, row);
        tx.commit();
    } catch (const DbError &e) {
        // A duplicate reported by the insert itself gets the same refusal as the check above.
        if (isDuplicateKeyError(e.text())) return productDataError(QStringLiteral("產品編號重複!"));
        return productDataError(e.text());
    }
    return std::nullopt;
}

void loadProductTransactions(RecordSet &lines, const Db &db, const QString &comp, const QString &itemNo,
                             const QString &kind, const QString &fromDate, const QString &toDate)
{
    // The document lines arrive with the trade tables; until then there are none.
    if (!tableExists(db, QStringLiteral("stock_item"))) {
        lines.clear();
        return;
    }
    QString sql = QStringLiteral("select * from stock_item where comp = ?");
    QVariantList values{comp};
    static const QHash<QString, QString> families{{QStringLiteral("銷貨"), QStringLiteral("銷%")},
                                                  {QStringLiteral("進貨"), QStringLiteral("進%")},
                                                  {QStringLiteral("訂購"), QStringLiteral("訂%")}};
    // 銷貨, 進貨 and 訂購 restrict to types of that prefix; any other kind, empty too, keeps every type.
    if (const auto f = families.constFind(kind); f != families.cend()) {
        sql += QStringLiteral(" and stock_type like ?");
        values << *f;
    }
    sql += QStringLiteral(" and stock_type <> ? and stock_type <> ? and item_no = ?");
    // The two types bound here are always left out, whatever the kind.
    values << QStringLiteral("庫存調整") << QStringLiteral("轉貨調撥") << itemNo;
    if (!toDate.isEmpty()) {
        sql += QStringLiteral(" and stock_date <= ?");
        values << toDate;
    }
    if (!fromDate.isEmpty()) {
        sql += QStringLiteral(" and stock_date >= ?");
        values << fromDate;
    }
    lines.load(db, sql + QStringLiteral(" order by stock_date, stock_type, stock_no, stock_sn"), values);
}

std::optional<DocumentTarget> productDocumentTarget(const QString &stockType)
{
    // Each type maps to a window and a code; 銷貨 and 借出 share one target, and an unlisted type
    // gives nullopt.
    static const QHash<QString, DocumentTarget> targets{
        {QStringLiteral("銷貨"), {QStringLiteral("astock"), QStringLiteral("CD01")}},
        {QStringLiteral("借出"), {QStringLiteral("astock"), QStringLiteral("CD01")}},
        {QStringLiteral("銷貨退回"), {QStringLiteral("astock_2"), QStringLiteral("CD02")}},
        {QStringLiteral("進貨"), {QStringLiteral("astock_3"), QStringLiteral("CD08")}},
        {QStringLiteral("進貨退回"), {QStringLiteral("astock_4"), QStringLiteral("CD09")}},
        {QStringLiteral("組合"), {QStringLiteral("bstoremg1"), QStringLiteral("CS04")}},
        {QStringLiteral("歸還"), {QStringLiteral("astock_5"), QStringLiteral("CD10")}},
        {QStringLiteral("庫存調整"), {QStringLiteral("storemg1"), QStringLiteral("CS02")}},
        {QStringLiteral("轉貨調撥"), {QStringLiteral("astore"), QStringLiteral("CS01")}},
    };
    const auto it = targets.constFind(stockType);
    if (it == targets.cend()) return std::nullopt;
    return *it;
}

void loadProductStock(RecordSet &stock, const Db &db, const QString &comp, const QString &itemNo)
{
    if (!tableExists(db, QStringLiteral("stock_item"))) {
        stock.clear();
        return;
    }
    // Sums stock_num per store for the product, skipping lines with an empty store; one row per
    // store.
    stock.load(db,
               QStringLiteral("select comp, item_no, stock_store, sum(stock_num) as stock_num from stock_item "
                              "where comp = ? and item_no = ? and stock_store <> '' "
                              "group by comp, item_no, stock_store order by stock_store"),
               {comp, itemNo});
}

// E.g. comp A1, letter I, key x/y and source photo.JPG give A1Ix%2Fy.JPG; % itself is escaped, so
// escapes stay unambiguous.
QString pictureName(const QString &comp, const QString &letter, const QString &key, const QString &sourceFile)
{
    // Escaped as %XX, so two keys never share a file and none leaves the folder.
    static const QString reserved = QStringLiteral("%/\\:*?\"<>|");
    const auto escaped = [](QChar c) { return QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper(); };
    QString stem;
    for (const QChar c : comp + letter + key) {
        // Control characters, DEL and the reserved characters become % followed by two upper-case
        // hex digits.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || reserved.contains(c))
            stem += escaped(c);
        else
            stem += c;
    }
    QString ext;
    // Only ASCII letters and digits of the suffix are kept; e.g. the suffix j pg! gives jpg.
    for (const QChar c : QFileInfo(sourceFile).suffix())
        if (c.isLetterOrNumber() && c.unicode() < 0x80) ext += c;
    if (!ext.isEmpty()) return stem + QLatin1Char('.') + ext;
    // Some file systems drop a last dot or space, and two keys would meet.
    if (stem.endsWith(QLatin1Char('.')) || stem.endsWith(QLatin1Char(' '))) stem = stem.chopped(1) + escaped(stem.back());
    return stem;
}

QString productPictureName(const QString &comp, const QString &itemNo, const QString &sourceFile)
{
    return pictureName(comp, QStringLiteral("I"), itemNo, sourceFile);
}

QString pictureFilePath(const QString &folder, const QString &fileName)
{
    // Names that are empty, . or .., or that hold a separator are refused; the cleaned path must
    // then sit directly in the folder.
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
        fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
        return {};
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + fileName);
    if (QFileInfo(path).absolutePath() != base) return {};
    // A link in the folder may point anywhere: what it names must be in the folder too.
    const QFileInfo file(path);
    // A dangling link has no canonical path, so real is empty and the name is refused.
    if (file.isSymLink() || file.exists()) {
        const QString real = file.canonicalFilePath();
        const QString realBase = QDir(base).canonicalPath();
        if (real.isEmpty() || realBase.isEmpty() || QFileInfo(real).absolutePath() != realBase) return {};
    }
    // A name not yet in the folder passes on the first test alone.
    return path;
}

QString copyPictureFile(const QString &source, const QString &target)
{
    const QFileInfo from(source), to(target);
    if (!from.isFile()) return QStringLiteral("找不到檔案 %1").arg(source);
    // Choosing the picture that is already in place copies nothing.
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath()) return {};
    // mkpath also creates any missing parent folders.
    if (!QDir().mkpath(to.absolutePath())) return QStringLiteral("無法建立資料夾 %1").arg(to.absolutePath());
    // The old picture stays until the new one is complete.
    const QString part = target + QStringLiteral(".part");
    // A leftover .part from an earlier attempt is removed first, since QFile::copy does not
    // overwrite.
    QFile::remove(part);
    if (!QFile::copy(source, part)) return QStringLiteral("無法複製檔案到 %1").arg(target);
    // QFile::rename does not overwrite either, so the old target is removed just before the
    // rename.
    if (to.exists() && !QFile::remove(target)) {
        QFile::remove(part);
        return QStringLiteral("無法取代檔案 %1").arg(target);
    }
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return QStringLiteral("無法複製檔案到 %1").arg(target);
    }
    // An empty string means success; every failure returns a message naming the path.
    return {};
}

}  // namespace orbel
