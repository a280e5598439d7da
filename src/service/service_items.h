#pragma once
// The service price list (`service_list`): what a repair job charges for an
// item of work, by category, with the vehicles it suits. The rules of its
// set-up window (new rows, typed prices, the checks before saving, the lists
// it shows) and of importing it from a workbook.

#include "masters/sheet_import.h"
#include "platform/database.h"
#include "platform/refusal.h"
#include "platform/sql_text.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <variant>
#include <vector>

class QObject;

namespace orbel {

class RecordSet;

namespace serviceitem {
inline const QString Table = QStringLiteral("service_list");
inline const QString Code = QStringLiteral("car_serno");
inline const QString Category = QStringLiteral("item_cat");
inline const QString Make = QStringLiteral("car_brand");
inline const QString Model = QStringLiteral("car_kind");
// The catalogue kind of the service categories.
inline const QString CategoryKind = QStringLiteral("M");
}  // namespace serviceitem

// A column of the item grid; a sheet's row 1 names the same columns by caption.
struct ServiceItemColumn {
    QString column;
    QString caption;
    bool price = false;
};
// 維修編號, 維修類別, 維修項目, 維修價, 保養價, 成本價, 廠牌, 車型, 年份.
const std::vector<ServiceItemColumn> &serviceItemColumns();
std::vector<ImportColumn> serviceItemImportColumns();
bool isServiceItemPriceColumn(const QString &column);

// A record set over service_list keyed by company and code (a saved row's
// code is never changed).
RecordSet *newServiceItemSet(QObject *parent = nullptr);
// Every text '', the three prices 0; sn stays unset.
QVariantMap newServiceItemRow(const QString &comp, const QString &category);
// A typed price: text that is no number counts 0; rounded by the amount pattern.
double serviceItemPrice(const QString &typed, const QString &amountPattern);

// The lists the window shows, each ordered by code; the searched text is
// found anywhere in 維修項目, 維修編號 or 維修類別, taken literally.
SqlText serviceItemsQuery(const QString &comp);
SqlText serviceItemsOfCategoryQuery(const QString &comp, const QString &category);
SqlText serviceItemsOfMakeQuery(const QString &comp, const QString &make);
SqlText serviceItemSearchQuery(const Db &db, const QString &comp, const QString &text);
// The first rows of the company's list (after an import), limit rows at most.
SqlText firstServiceItemsQuery(const QString &comp, int limit = 500);
void loadServiceItems(RecordSet &set, const Db &db, const SqlText &query);

// The checks of one row before it is saved, in this order: "編號不可以為空!",
// "服務類別不可以為空!", and for a new row "編號重覆!" when the company has
// the code already (another company's code is no concern here).
MaybeRefusal checkServiceItem(const Db &db, const QString &comp, const QString &code, const QString &category,
                              bool isNew);

// Checks every row waiting to be saved, the current one first (a code two new
// rows share is "編號重覆!" too), then writes them all in one transaction.
// New rows get the company and a trimmed code. On refusal nothing is written,
// the set keeps its changes and refusedRow (when given) names the row.
MaybeRefusal saveServiceItems(const Db &db, const QString &comp, RecordSet &items, int *refusedRow = nullptr);
// Deletes the current row at once (a row never saved just goes); refused
// while other changes wait. On refusal the set is as it was.
MaybeRefusal deleteServiceItem(const Db &db, RecordSet &items);

// ---- import from a workbook

struct ServiceItemImportContext {
    QString comp;
    QString amountPattern;  // prices are rounded as typed ones are
};

struct ServiceItemImportResult {
    int added = 0;
    int existing = 0;     // codes the company had (or an earlier sheet row brought): left as they were
    int withoutCode = 0;  // rows with data but no code
    int categoriesAdded = 0;
};

// Adds the sheet's rows whose code the company lacks, then the categories,
// makes and models the company's list uses that its catalogue lacks; all in
// one transaction. Row 1 holds the grid's captions (others are ignored);
// cells are taken as text and an empty cell leaves the new row's default.
// A price that is no number refuses the whole import, naming the sheet row
// and the column, and nothing is written.
std::variant<ServiceItemImportResult, Refusal> importServiceItems(const Db &db, const ServiceItemImportContext &ctx,
                                                                  const QList<QStringList> &cells,
                                                                  const std::vector<ImportColumn> &columns);

// The categories ("M"), makes ("carbrand") and models ("carkind", without
// a make) the company's service list uses that its catalogue lacks, added
// with sn "0", "1", ... counted per kind; runs on the caller's transaction.
// Returns how many were added.
int addMissingServiceCatalogue(const Db &db, const QString &comp);

}  // namespace orbel
