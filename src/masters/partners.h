#pragma once
// Customers ("C") and suppliers ("S") of a company: both live in `custom`.
// The rules of their windows and lookups, without any screen.

#include "platform/database.h"
#include "platform/refusal.h"
#include "platform/sql_text.h"
#include "frame/record_set.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace orbel {

inline const QString kCustomerKind = QStringLiteral("C");
inline const QString kSupplierKind = QStringLiteral("S");

// The values a new partner starts with.
QVariantMap newPartnerRow(const QString &comp, const QString &kind, const QString &taxKind, const QString &userName,
                          const QDate &today = QDate::currentDate());

// The short name after the full name was entered: an empty short name becomes
// the first four characters of the full name; a filled one stays.
QString shortNameFor(const QString &fullName, const QString &shortName);

// Empty number: "客戶編號不可以為空!". A new number that any partner of the
// company already has, customer or supplier: "客戶編號重覆!".
MaybeRefusal checkPartnerSave(const Db &db, const QString &comp, const QString &cusNo, bool isNew);

// cus_chtime of a save: "yyyy/mm/dd-hh:mm:ss".
QString partnerChangeStamp(const QDateTime &now = QDateTime::currentDateTime());

// Which columns a search text is looked for in.
enum class PartnerSearch {
    Window,       // cus_no, cus_name, cus_add, cus_tel1
    Lookup,       // the above and cus_fname, cus_tel2, cus_att
    MultiSelect,  // the lookup's without cus_fname (the supplier lookup's too)
};
QStringList partnerSearchColumns(PartnerSearch scope);

// The partners of a kind whose searched columns contain text, by number;
// empty text: all partners of the kind. Case-insensitive; % _ \ ' are plain
// characters.
SqlText partnerSearchQuery(const Db &db, const QString &comp, const QString &kind, PartnerSearch scope,
                           const QString &text);
std::vector<QSqlRecord> findPartners(const Db &db, const QString &comp, const QString &kind, PartnerSearch scope,
                                     const QString &text);
// Fills the window's record set (empty search: every partner of the kind).
void loadPartners(RecordSet &partners, const Db &db, const QString &comp, const QString &kind,
                  const QString &search = {});
// The partner of the kind with exactly this number.
std::optional<QSqlRecord> findPartnerByNumber(const Db &db, const QString &comp, const QString &kind,
                                              const QString &cusNo);

// The documents of a partner: sales and orders of a customer, purchases of a
// supplier, within the dates given (an empty bound is open). nullopt while the
// documents table does not exist yet.
std::optional<SqlText> partnerDocumentsQuery(const Db &db, const QString &comp, const QString &kind,
                                             const QString &cusNo, const QString &fromDate, const QString &toDate);
std::vector<QSqlRecord> partnerDocuments(const Db &db, const QString &comp, const QString &kind, const QString &cusNo,
                                         const QString &fromDate, const QString &toDate);

// The window that shows a document of this type; empty when none does.
QString documentWindowFor(const QString &stockType);

}  // namespace orbel
