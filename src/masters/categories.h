#pragma once
// The company's common categories (`catlog`): the short pick lists of every
// window, one list per kind ("C" 產品大類, "P" 單位, "carkind" 汽車車型, ...).
//
// A list is edited in a RecordSet keyed by cat_id and written with
// saveCategories(). Vehicle models (kind "carkind") belong to a make (kind
// "carbrand") by its name in car_brand, so the makes list guards its models:
// a make that still has models cannot be deleted, and renaming a make moves
// its models along in the same transaction.

#include "platform/database.h"
#include "platform/refusal.h"
#include "frame/record_set.h"

#include <vector>

namespace orbel {

struct CategoryKind {
    QString code;     // cat_type
    QString caption;  // tab or choice caption
};

namespace catkind {
inline const QString CarBrand = QStringLiteral("carbrand");
inline const QString CarKind = QStringLiteral("carkind");
}  // namespace catkind

// The lists of the categories window, in its tab order.
const std::vector<CategoryKind> &categoryKinds();
// The lists kept on the company settings window.
const std::vector<CategoryKind> &companyCategoryKinds();

// A record set over catlog, keyed by cat_id, which append() fills.
RecordSet *newCategorySet(QObject *parent = nullptr);

// The list of a kind ordered by sn. For kind "carkind" only the models of
// carBrand are loaded.
void loadCategories(RecordSet &set, const Db &db, const QString &comp, const QString &kind,
                    const QString &carBrand = {});

// Before writing: rows left without a value are dropped, every row gets comp,
// kind (and for models the make), and when renumber is set sn becomes
// "001", "002", ... in the order shown; otherwise sn is kept and new rows
// without one continue the numbering. Returns how many rows were dropped.
int prepareCategorySave(RecordSet &set, const QString &comp, const QString &kind, bool renumber,
                        const QString &carBrand = {});

// prepareCategorySave() and the write, in one transaction. Refused when a
// make that still has models would disappear, when two makes share a name,
// or when the make of the models being saved no longer exists. On refusal
// nothing is written and the set keeps its changes.
MaybeRefusal saveCategories(const Db &db, RecordSet &set, const QString &comp, const QString &kind, bool renumber,
                            const QString &carBrand = {});

// Whether the row may be taken off its list: a make with models may not.
MaybeRefusal checkCategoryDelete(const Db &db, const QString &comp, const QString &kind, const QString &name);

// The values of a list in order, for drop-downs; empty values left out.
QStringList categoryNames(const Db &db, const QString &comp, const QString &kind);
// The models of one make, in order.
QStringList carModelNames(const Db &db, const QString &comp, const QString &carBrand);
bool categoryExists(const Db &db, const QString &comp, const QString &kind, const QString &name,
                    const QString &carBrand = {});

// Appends a value to the end of its list (for models: of its make's list)
// with the next 3-digit sn; runs on the caller's transaction, if any.
// Returns the new cat_id, or empty when name is blank.
QString addCategory(const Db &db, const QString &comp, const QString &kind, const QString &name,
                    const QString &carBrand = {});

// "001" for 1: three digits at least.
QString categorySn(int n);

}  // namespace orbel
