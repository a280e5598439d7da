#pragma once
// The product master (`item`) with its components (`item_bom`) and
// 規格 lines (`item_spec`): the rules of the products window,
// without any screen.

#include "platform/database.h"
#include "platform/refusal.h"
#include "frame/record_set.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <variant>
#include <vector>

namespace orbel {

// A column of the product list: the window's grid, and the headers a
// workbook import recognises.
struct ProductColumn {
    QString column;
    QString caption;
    bool price = false;
};
const std::vector<ProductColumn> &productGridColumns();

// item_p0 .. item_p6, item_pt and item_cost: typed as text, stored rounded.
const QStringList &productPriceColumns();
bool isProductPriceColumn(const QString &column);

// A price as typed: empty text is no price (NULL); anything else is read as a
// number (not a number counts as 0) and rounded by the price pattern. The
// whole-number column item_p6 gets a whole number.
QVariant priceFromText(const QString &column, const QString &text, const QString &pricePattern);

// The values a new product starts with: every text '', comp, item_date today,
// item_open "Y", item_pts "否".
QVariantMap newProductRow(const QString &comp, const QDate &today = QDate::currentDate());

// Empty prices take the list price item_p0. On save: retail, repair,
// discount 3 and 4, cost and special price; on import also item_p5.
const QStringList &savePriceFillColumns();
const QStringList &importPriceFillColumns();
void fillEmptyPrices(RecordSet &items, int row, const QStringList &columns);
void fillEmptyPrices(QVariantMap &row, const QStringList &columns);

// Empty number "產品編號不可以為空!", no list price "產品定價不可以為空!", a new
// number the company has "產品編號重覆!" (caption "資料錯誤").
MaybeRefusal checkProductSave(const Db &db, const QString &comp, const QString &itemNo, const QVariant &listPrice,
                              bool isNew);
Refusal duplicateProductRefusal();

// EAN-13: the check digit of twelve digits.
int ean13CheckDigit(const QString &twelveDigits);
// "條碼檢查碼": a number of exactly 12 characters (after trimming) gets its check
// digit; any other length comes back unchanged; a non-digit among the 12 is
// refused (caption "確認").
std::variant<QString, Refusal> withBarcodeCheckDigit(const QString &number);

// Which columns a product list reads: all, or those the list shows (with the
// key and the picture); a row of such a list is completed (completeProduct)
// before it is shown in full or changed, so that thousands of products take
// little memory. A List is read a page at a time (RecordSet::loadPaged):
// find a product in it with findFetching().
enum class ProductColumns { All, List };

// The product list: every product, or those whose number, name, main
// category or brand contains the text (any letter case); by number.
void loadProducts(RecordSet &items, const Db &db, const QString &comp, const QString &search = {},
                  ProductColumns columns = ProductColumns::All);
// The products of one main category, by number.
void loadProductsOfCategory(RecordSet &items, const Db &db, const QString &comp, const QString &category,
                            ProductColumns columns = ProductColumns::All);
// Gives a row of a list read with ProductColumns::List all its columns.
void completeProduct(RecordSet &items, const Db &db, int row);
// A record set over item keyed by comp + item_no.
RecordSet *newProductSet(QObject *parent = nullptr);

// Components and 規格 lines of a product, keyed by bom_id and
// spec_id, which append() fills.
RecordSet *newComponentSet(QObject *parent = nullptr);
RecordSet *newSpecSet(QObject *parent = nullptr);
void loadComponents(RecordSet &bom, const Db &db, const QString &comp, const QString &itemNo);
void loadSpecLines(RecordSet &specLines, const Db &db, const QString &comp, const QString &itemNo);

// Adds the picked products (rows of item) as components: neither the product
// itself nor one already listed; quantity 1, cost rounded by the price
// pattern. Returns how many were added.
int addComponents(RecordSet &bom, const QString &comp, const QString &itemNo, const std::vector<QSqlRecord> &picked,
                  const QString &pricePattern);

// Before writing: components without a number and 規格 lines
// without text are dropped; the remaining lines belong to the product, and
// the 規格 lines are numbered "001", "002", ... in their order.
void prepareProductLines(RecordSet &bom, RecordSet &specLines, const QString &comp, const QString &itemNo);

// "存檔": the checks, the price fill, the lines, then product, components and
// 規格 lines in one transaction. On refusal nothing is written.
MaybeRefusal saveProduct(const Db &db, const QString &comp, RecordSet &items, RecordSet &bom, RecordSet &specLines);
// "刪除": the current product with its components and 規格 lines,
// in one transaction (the caller loads the lines of the product now current).
MaybeRefusal deleteProduct(const Db &db, const QString &comp, RecordSet &items);

// Companies a product may be copied from: those where the user has an account.
QStringList copySourceCompanies(const Db &db, const QString &userNo);
// "拷貝": the source product of fromComp, every column, becomes newNo of comp,
// stamped now, dated today, without its picture. A number comp already has:
// "產品編號重複!"; a source that is not there (or a company the user has no
// account in): "來源編號錯誤!".
MaybeRefusal copyProduct(const Db &db, const QString &userNo, const QString &fromComp, const QString &sourceNo,
                         const QString &comp, const QString &newNo,
                         const QDateTime &now = QDateTime::currentDateTime());

// "交易查詢": the product's document lines; kind "銷貨", "進貨" or "訂購"
// keeps that family, anything else all; stock adjustments and transfers are
// left out; an empty date bound is open. Cleared while the lines table does
// not exist yet.
inline const QStringList kTransactionKinds{QStringLiteral("全部"), QStringLiteral("訂購"), QStringLiteral("銷貨"),
                                           QStringLiteral("進貨")};
void loadProductTransactions(RecordSet &lines, const Db &db, const QString &comp, const QString &itemNo,
                             const QString &kind, const QString &fromDate, const QString &toDate);

// The window and program code that show a document of this type; nullopt
// when none does.
struct DocumentTarget {
    QString window;
    QString progCode;
    bool operator==(const DocumentTarget &) const = default;
};
std::optional<DocumentTarget> productDocumentTarget(const QString &stockType);

// "庫存查詢": the product's stock per store (stock_store, stock_num), stores
// by name, lines without a store left out. Cleared while the lines table
// does not exist yet.
void loadProductStock(RecordSet &stock, const Db &db, const QString &comp, const QString &itemNo);

// The file name a record's picture is copied to: comp + letter + key + the
// chosen file's extension (letter "I" products, "C" vehicles). A character
// that could lead out of the folder or is not allowed in a file name (and "%"
// itself) is written as "%" and its two hex digits, as is a last dot or space
// that some file systems drop. The name always starts with comp and letter
// and holds no separator, so a ".." in the key is a plain part of it.
QString pictureName(const QString &comp, const QString &letter, const QString &key, const QString &sourceFile);
// The picture of a product: pictureName(comp, "I", item_no, sourceFile).
QString productPictureName(const QString &comp, const QString &itemNo, const QString &sourceFile);
// The file of that name inside folder; empty when the name would leave it,
// also through a link: an existing file must really be in the folder.
QString pictureFilePath(const QString &folder, const QString &fileName);
// Copies source byte for byte to target, replacing target when it exists.
// Returns the error text, empty on success.
QString copyPictureFile(const QString &source, const QString &target);

}  // namespace orbel
